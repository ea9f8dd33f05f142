#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// What a start of the program asks of it: open a file as a document (it
// plays in a player window), open it through one of the two services of the
// desktop entry ("edit" opens it in the editor, "convert" in the
// converter), or, with none of these, only bring the program forward (the
// way a click on its icon does).
//
// Command line: "<file>", "--edit <file>" or "--convert <file>"; a relative
// file is taken from the working folder. A lone argument that begins with
// "-" is an option, never a file ("./-take.mp4" names such a file).
// Values; thread-safe.
struct ServiceRequest
{
    static inline const QString kEditUserData = QStringLiteral("edit");
    static inline const QString kConvertUserData = QStringLiteral("convert");
    static inline const QString kOpenUserData = QStringLiteral("open");

    QString userData; // "open", "edit", "convert", or empty for a plain start
    QString url;      // the file as URL text ("file:///..."), empty for a plain start

    bool isReopen() const { return userData.isEmpty(); }

    // The request of a command line (arguments without the program name);
    // nullopt when the arguments are not understood (an option without its
    // file, an unknown option, more than one file).
    static std::optional<ServiceRequest> fromArguments(const QStringList& arguments,
                                                       const QString& workingFolder);

    // One line of the single-instance channel, and back. fromWire answers
    // nullopt for anything that is not such a line.
    QByteArray toWire() const;
    static std::optional<ServiceRequest> fromWire(const QByteArray& line);

    bool operator==(const ServiceRequest&) const = default;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::ServiceRequest)
