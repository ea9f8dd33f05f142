#include "app/editor/speech/SpeechRequest.h"

#include "app/base/TextEncoding.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#include <QSslSocket>
#endif

#include <functional>
#include <memory>

namespace app {

namespace {

QNetworkRequest requestFor(const QUrl& url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // A redirect would carry the body, with its credentials and audio, to an
    // address nobody configured.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
#if QT_CONFIG(ssl)
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
#endif
    return request;
}

// The body as text in its declared character set, or in `fallback`.
QString replyText(const QByteArray& body, const QByteArray& contentType, SpeechRequest::Charset fallback)
{
    for (const QByteArray& parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (!trimmed.toLower().startsWith("charset="))
            continue;
        QStringDecoder decoder(trimmed.mid(8).replace('"', "").constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return fallback == SpeechRequest::Charset::Utf8 ? QString::fromUtf8(body) : QString::fromLatin1(body);
}

platform::Error requestError(QNetworkReply::NetworkError code, const QVariant& httpStatus)
{
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    QString message = QStringLiteral("The speech service request failed (%1)")
                          .arg(QString::fromLatin1(name ? name : "UnknownNetworkError"));
    platform::Error error = platform::Error::make(SpeechRequest::kErrorDomain, int(code), message);
    if (httpStatus.isValid())
        error.userInfo.insert(SpeechRequest::kHTTPStatusKey, httpStatus.toInt());
    return error;
}

SpeechRequest::Reply send(const std::function<QNetworkReply*(QNetworkAccessManager&)>& post,
                          SpeechRequest::Charset charset)
{
    // A manager of this thread's own, driven by a local loop: the worker
    // thread has no event loop of its own to serve a shared one.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(post(network));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    SpeechRequest::Reply result;
    const QString text =
        replyText(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), charset);
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isNull())
        result.json = document.toVariant();
    if (reply->error() != QNetworkReply::NoError)
        result.error =
            requestError(reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute));
    return result;
}

} // namespace

SpeechRequest::Reply SpeechRequest::postForm(const QUrl& url, const Fields& fields, int timeoutMs,
                                             Charset charset)
{
    QByteArrayList pairs;
    for (const auto& [name, value] : fields)
        pairs << (URLEncode(name) + QLatin1Char('=') + URLEncode(value)).toLatin1();
    const QByteArray body = pairs.join('&');
    return send(
        [&](QNetworkAccessManager& network) {
            QNetworkRequest request = requestFor(url, timeoutMs);
            request.setRawHeader("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
            return network.post(request, body);
        },
        charset);
}

SpeechRequest::Reply SpeechRequest::postMultipart(const QUrl& url, const Fields& fields,
                                                  const QString& fileField, const QByteArray& file,
                                                  int timeoutMs, Charset charset)
{
    return send(
        [&](QNetworkAccessManager& network) {
            auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            QHttpPart filePart;
            filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                               QStringLiteral("form-data; name=\"%1\"; filename=\"file\"").arg(fileField));
            filePart.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
            filePart.setBody(file);
            multipart->append(filePart);
            for (const auto& [name, value] : fields) {
                QHttpPart part;
                part.setHeader(QNetworkRequest::ContentDispositionHeader,
                               QStringLiteral("form-data; name=\"%1\"").arg(name));
                part.setBody(value.toUtf8());
                multipart->append(part);
            }
            QNetworkReply* reply = network.post(requestFor(url, timeoutMs), multipart);
            multipart->setParent(reply);
            return reply;
        },
        charset);
}

SpeechRequest::Reply SpeechRequest::postJson(const QUrl& url, const QJsonObject& body, int timeoutMs,
                                             Charset charset)
{
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return send(
        [&](QNetworkAccessManager& network) {
            QNetworkRequest request = requestFor(url, timeoutMs);
            request.setRawHeader("Content-Type", "application/json");
            return network.post(request, bytes);
        },
        charset);
}

SpeechRequest::Reply SpeechRequest::postEmpty(const QUrl& url, int timeoutMs, Charset charset)
{
    return send(
        [&](QNetworkAccessManager& network) {
            QNetworkRequest request = requestFor(url, timeoutMs);
            request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
            return network.post(request, QByteArray());
        },
        charset);
}

} // namespace app
