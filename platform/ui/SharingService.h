#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace platform {

// The desktop's ways of passing files on. Composing an e-mail goes through
// the freedesktop mail helper (xdg-email), which opens the user's mail
// program with the files attached; this desktop has no service for sending
// a message or sending to a nearby device, so those two cannot perform.
//
// Values; main thread (performing starts a detached process).
class SharingService
{
public:
    enum Name {
        ComposeEmail,
        ComposeMessage,
        SendViaAirDrop,
    };

    static inline const QString kMailProgram = QStringLiteral("xdg-email");

    static SharingService sharingServiceNamed(Name name) { return SharingService(name); }
    // A service that runs `program` in place of the desktop's helper.
    SharingService(Name name, const QString& program);

    Name name() const { return m_name; }
    // Whether the desktop offers the service at all.
    bool isAvailable() const { return m_name == ComposeEmail; }
    // Whether it can pass on these items: local files, at least one.
    bool canPerformWithItems(const QList<QUrl>& items) const;
    // Starts the service with the items; false when it is not offered here,
    // an item is not a local file, or its program would not start. The
    // arguments go to the program as a list, never through a shell.
    bool performWithItems(const QList<QUrl>& items) const;

    // The helper's arguments for the items.
    static QStringList mailArguments(const QList<QUrl>& items);

private:
    explicit SharingService(Name name) : m_name(name), m_program(kMailProgram) {}

    Name m_name;
    QString m_program;
};

} // namespace platform
