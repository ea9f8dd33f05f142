#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

namespace app {

// Takes one received control message apart: a request line, header lines
// and a blank line, each ended by CR LF, then an optional body of any bytes.
// Every accessor reads the whole buffer and answers a new value; none
// changes it, and none fails: a buffer of any bytes gives some answer.
//
// The head is read one character per byte (Latin-1), so body bytes of any
// value never spoil it.
class ReceivedMessage
{
public:
    // Header name -> value; names compare exactly, case included.
    using Headers = QMap<QString, QString>;

    // The head as text: everything before the first blank line, or the whole
    // buffer when there is none.
    static QString xmlString(const QByteArray& message);
    // The request line: the head up to its first line end.
    static QString headString(const QByteArray& message);
    // The header lines: each line of the head holding ": " gives its name
    // (before the first ": ") and value (up to a second ": ", whatever
    // follows that dropped); a later line replaces an earlier one.
    static Headers info(const QByteArray& message);
    // The body: the last "Content-Length" bytes of the buffer (none for a
    // missing, zero or negative length); nothing when the buffer is shorter.
    static std::optional<QByteArray> contentData(const QByteArray& message);
    // The "key: value" lines of a text body: the text after the last blank
    // line (all of it without one), split at line feeds, so CR LF ends leave
    // a CR on the values.
    static Headers infos(const QByteArray& message);

    // A header's integer the way the protocol's peers read one: leading
    // blanks skipped, an optional sign, then decimal digits up to the first
    // other character; 0 without digits, clamped to the 64-bit range.
    static qint64 integerValue(QStringView text);

    // The header "CSeq" as a number, 0 when missing.
    static qint64 sequenceNumber(const QByteArray& message);
};

} // namespace app
