#include "platform/display/Displays.h"

#include "platform/display/XcbConnection.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/randr.h>

namespace platform {

namespace {

QList<DisplayInfo> queryDisplays()
{
    QList<DisplayInfo> result;
    xcb_connection_t* c = sharedXcbConnection();
    xcb_screen_t* screen = sharedXcbScreen();
    if (!c || !screen)
        return result;

    XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr));
    XcbReply<xcb_randr_get_output_primary_reply_t> primary(
        xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, screen->root), nullptr));
    const xcb_randr_output_t primaryOutput = primary ? primary->output : XCB_NONE;

    if (resources) {
        const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
            XcbReply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
            if (!output || output->connection != XCB_RANDR_CONNECTION_CONNECTED || output->crtc == XCB_NONE)
                continue;
            XcbReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
                c, xcb_randr_get_crtc_info(c, output->crtc, resources->config_timestamp), nullptr));
            if (!crtc || crtc->width == 0 || crtc->height == 0)
                continue;
            DisplayInfo info;
            info.displayID = outputs[i];
            info.name =
                QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get())),
                                  xcb_randr_get_output_info_name_length(output.get()));
            info.bounds = QRect(crtc->x, crtc->y, crtc->width, crtc->height);
            info.isMain = outputs[i] == primaryOutput;
            result.append(info);
        }
    }
    if (result.isEmpty()) {
        // A server without RandR outputs still has its root window.
        DisplayInfo info;
        info.displayID = 1;
        info.name = QStringLiteral("screen");
        info.bounds = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        result.append(info);
    }
    auto main = std::find_if(result.begin(), result.end(), [](const DisplayInfo& d) { return d.isMain; });
    if (main == result.end()) {
        result.first().isMain = true;
    } else if (main != result.begin()) {
        const DisplayInfo m = *main;
        result.erase(main);
        result.prepend(m);
    }
    return result;
}

} // namespace

QList<DisplayInfo> Displays::onlineDisplays(int maxCount)
{
    QList<DisplayInfo> all = queryDisplays();
    if (all.size() > maxCount)
        all.resize(std::max(0, maxCount));
    return all;
}

DisplayID Displays::mainDisplayID()
{
    const QList<DisplayInfo> all = queryDisplays();
    return all.isEmpty() ? 0 : all.first().displayID;
}

std::optional<DisplayInfo> Displays::display(DisplayID displayID)
{
    for (const DisplayInfo& info : queryDisplays()) {
        if (info.displayID == displayID)
            return info;
    }
    return std::nullopt;
}

QScreen* Displays::screenForDisplay(DisplayID displayID)
{
    const auto info = display(displayID);
    if (!info || !qGuiApp)
        return nullptr;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* s : screens) {
        if (s->name() == info->name)
            return s;
    }
    for (QScreen* s : screens) {
        if (s->geometry() == info->bounds)
            return s;
    }
    return nullptr;
}

DisplayID Displays::displayIDForScreen(const QScreen* screen)
{
    if (!screen)
        return 0;
    const QList<DisplayInfo> all = queryDisplays();
    for (const DisplayInfo& info : all) {
        if (info.name == screen->name())
            return info.displayID;
    }
    for (const DisplayInfo& info : all) {
        if (info.bounds == screen->geometry())
            return info.displayID;
    }
    return 0;
}

QString Displays::x11DisplayName()
{
    const QString name = qEnvironmentVariable("DISPLAY");
    return name.isEmpty() ? QStringLiteral(":0") : name;
}

} // namespace platform
