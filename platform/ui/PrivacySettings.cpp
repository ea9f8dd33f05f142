#include "platform/ui/PrivacySettings.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcPrivacy, "vd.platform.ui")

struct Command
{
    const char* program;
    QStringList arguments;
};

QList<Command> commandsFor(PrivacyPane pane)
{
    switch (pane) {
    case PrivacyPane::Microphone:
        return {{"gnome-control-center", {QStringLiteral("microphone")}},
                {"gnome-control-center", {QStringLiteral("sound")}},
                {"systemsettings", {QStringLiteral("kcm_pulseaudio")}}};
    case PrivacyPane::Camera:
        return {{"gnome-control-center", {QStringLiteral("camera")}},
                {"gnome-control-center", {QStringLiteral("privacy")}}};
    case PrivacyPane::ScreenCapture:
        return {{"gnome-control-center", {QStringLiteral("privacy")}}};
    }
    return {};
}

} // namespace

bool openPrivacySettings(PrivacyPane pane)
{
    // The first installed program that starts is used; a desktop that lacks
    // the named page shows its settings overview instead.
    for (const Command& command : commandsFor(pane)) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(command.program));
        if (program.isEmpty())
            continue;
        if (QProcess::startDetached(program, command.arguments))
            return true;
    }
    qCInfo(lcPrivacy) << "no desktop settings program to open for permission pane" << int(pane);
    return false;
}

} // namespace platform
