#pragma once

#include <QByteArray>
#include <QString>

// The receiver's RSA key lives in the program's data folder rather than in
// the program: a 2048-bit PKCS#1 key made with OpenSSL the first time it is
// needed, readable only by the user, written on one line (a space, the begin
// line, the Base64 body, the end line) as the key reader expects.
namespace app {

class ReceiverKeyFile
{
public:
    static QString path();
    // The key text, made and stored when the file is missing or holds no key
    // the reader accepts; empty when it can be neither read nor made.
    static QByteArray pemText();
    // A new key in the one-line form; empty when OpenSSL fails.
    static QByteArray generatePemText();
};

} // namespace app
