#pragma once

#include <QString>
#include <QStringConverter>

// Text encodings used across the application: percent escapes for addresses
// and mail links, MD5 digests of names, and Base64 of text. "None" results are
// null QStrings (QString::isNull). All functions are stateless and thread-safe.
namespace app {

// Escapes every character except letters, digits and "-._~", so the result can
// stand as one query value or path component ("a b&c" gives "a%20b%26c").
QString URLEncode(const QString& text);
QString URLEncodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding);
// Replaces every escape; escapes that do not form valid text in the encoding
// give none.
QString URLDecode(const QString& text);
QString URLDecodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding);

// The usual escaping of a whole address: the reserved delimiters and "#" stay
// as they are; "%" is escaped like any other character.
QString UTF8Encode(const QString& text);
QString UTF8Decode(const QString& text);

// 32 lower-case hexadecimal digits of the MD5 of the UTF-8 bytes up to the
// first NUL; none for empty text.
QString MD5String(const QString& text);

// Standard Base64 (RFC 4648, "=" padding, no line breaks) of the UTF-8 bytes.
QString base64EncodeString(const QString& text);
// Decodes standard Base64, skipping white space; the decoded bytes are read as
// UTF-8 up to the first NUL. Input that is not Base64, or bytes that are not
// UTF-8, give the input back unchanged.
QString base64DecodeString(const QString& text);

} // namespace app
