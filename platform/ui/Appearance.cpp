#include "platform/ui/Appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>

namespace platform {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
// A portal that is not running must not hold up the first paint.
constexpr int kPortalReadTimeoutMs = 300;

// Read answers the value wrapped in one or two variants, by portal version.
std::optional<uint> schemeFromVariant(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}

std::optional<uint> readPortalScheme()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings,
                                                       QStringLiteral("Read"));
    call << kAppearanceGroup << kColorSchemeKey;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kPortalReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return schemeFromVariant(reply.arguments().constFirst());
}

} // namespace

Appearance* Appearance::shared()
{
    static Appearance* appearance = new Appearance;
    return appearance;
}

Appearance::Appearance()
    : m_portalScheme(readPortalScheme())
{
    QDBusConnection::sessionBus().connect(kPortalService, kPortalPath, kPortalSettings,
                                          QStringLiteral("SettingChanged"), this,
                                          SLOT(portalSettingChanged(QDBusMessage)));
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool Appearance::isDark() const
{
    return isDarkScheme(m_portalScheme, QGuiApplication::palette());
}

bool Appearance::isDarkScheme(std::optional<uint> portalScheme, const QPalette& palette)
{
    if (portalScheme)
        return *portalScheme == 1;
    return palette.color(QPalette::Window).lightness() < 128;
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        emit changed();
    return QObject::eventFilter(watched, event);
}

void Appearance::portalSettingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 3 || arguments[0].toString() != kAppearanceGroup ||
        arguments[1].toString() != kColorSchemeKey)
        return;
    m_portalScheme = schemeFromVariant(arguments[2]);
    emit changed();
}

} // namespace platform
