#include "platform/ui/ServiceRequest.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace platform {

namespace {

const QString kUserDataField = QStringLiteral("userData");
const QString kURLField = QStringLiteral("url");

// The desktop entry hands over a path; a file URL is taken as well. Any
// other text is a (possibly relative) path, colons and all.
QString requestFileURL(const QString& file, const QString& workingFolder)
{
    const QUrl given(file, QUrl::StrictMode);
    const QUrl url = given.isLocalFile()
                         ? given
                         : QUrl::fromLocalFile(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(file)));
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

std::optional<ServiceRequest> ServiceRequest::fromArguments(const QStringList& arguments,
                                                            const QString& workingFolder)
{
    if (arguments.isEmpty())
        return ServiceRequest{};
    if (arguments.size() == 1) {
        const QString& file = arguments.at(0);
        if (file.isEmpty() || file.startsWith(QLatin1Char('-')))
            return std::nullopt;
        return ServiceRequest{kOpenUserData, requestFileURL(file, workingFolder)};
    }
    if (arguments.size() != 2)
        return std::nullopt;
    const QString& option = arguments.at(0);
    QString userData;
    if (option == QLatin1String("--edit"))
        userData = kEditUserData;
    else if (option == QLatin1String("--convert"))
        userData = kConvertUserData;
    else
        return std::nullopt;

    const QString& file = arguments.at(1);
    if (file.isEmpty())
        return std::nullopt;
    return ServiceRequest{userData, requestFileURL(file, workingFolder)};
}

QByteArray ServiceRequest::toWire() const
{
    QJsonObject object;
    object.insert(kUserDataField, userData);
    object.insert(kURLField, url);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<ServiceRequest> ServiceRequest::fromWire(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue userData = object.value(kUserDataField);
    const QJsonValue url = object.value(kURLField);
    if (!userData.isString() || !url.isString())
        return std::nullopt;
    ServiceRequest request{userData.toString(), url.toString()};
    const bool known = request.userData.isEmpty() || request.userData == kEditUserData ||
                       request.userData == kConvertUserData || request.userData == kOpenUserData;
    if (!known || request.isReopen() != request.url.isEmpty())
        return std::nullopt;
    return request;
}

} // namespace platform
