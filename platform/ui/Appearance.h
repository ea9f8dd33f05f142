#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QPalette>

#include <optional>

namespace platform {

// Whether the desktop is dark: the desktop portal's colour scheme (the
// "org.freedesktop.appearance" "color-scheme" setting, 1 = prefer dark) when
// a portal answers, else the lightness of the application palette's window
// colour. changed() follows the portal's SettingChanged signal and the
// application's palette changes.
//
// Main thread only.
class Appearance : public QObject
{
    Q_OBJECT

public:
    static Appearance* shared();

    bool isDark() const;

    // The rule itself: a portal scheme decides (1 dark, 0 and 2 light);
    // without one, a window colour darker than middle grey is dark.
    static bool isDarkScheme(std::optional<uint> portalScheme, const QPalette& palette);

signals:
    void changed();

public slots:
    // The portal's SettingChanged signal: group, key and the new value.
    void portalSettingChanged(const QDBusMessage& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Appearance();

    std::optional<uint> m_portalScheme;
};

} // namespace platform
