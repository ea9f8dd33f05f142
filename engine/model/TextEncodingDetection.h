#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace engine {

// Text files that other programs wrote (subtitles above all) come in whatever
// encoding their authors' systems used. The encoding is chosen as follows:
//   1. a byte-order mark (UTF-8, UTF-16 or UTF-32, either byte order) decides;
//   2. without one, NUL bytes at every other position mean UTF-16;
//   3. bytes that are valid UTF-8 are UTF-8;
//   4. bytes that are valid GB18030 (which covers GBK and GB2312) are that;
//   5. anything else is Windows-1252 (Latin-1 for its five unused bytes).
// The byte-order mark is never part of the text. Thread-safe.
QString decodeDetectingEncoding(const QByteArray& bytes);

// The whole file decoded as above; no value when it cannot be read.
std::optional<QString> readTextFileDetectingEncoding(const QString& path);

// Splits text at LF, CR LF or a lone CR.
QStringList splitLines(const QString& text);

} // namespace engine
