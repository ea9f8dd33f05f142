#include "engine/model/QVASSGenerater.h"

#include "engine/model/FontFaces.h"
#include "engine/model/ModelLog.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/ZTSubtitleASSStyles.h"

#include "platform/foundation/UserFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace engine {

namespace {

// "%lld_%d.ass": whole seconds since 1970 and a random number below 10000,
// drawn again while the name is taken.
QString freshFilePath(const QDir& folder)
{
    QString path;
    do {
        const QString name = QStringLiteral("%1_%2.ass")
                                 .arg(QDateTime::currentSecsSinceEpoch())
                                 .arg(QRandomGenerator::global()->generate() % 10000);
        path = folder.filePath(name);
    } while (QFileInfo::exists(path));
    return path;
}

} // namespace

QVASSGenerater::QVASSGenerater()
{
    addHeaderWithFont(fontWithFamily(QStringLiteral("ArialMT"), 54), Qt::white, 2);
}

QVASSGenerater::QVASSGenerater(const QFont& font, const QColor& color, float scale)
{
    addHeaderWithFont(scaledFont(font, scale), color, 2);
}

QVASSGenerater::QVASSGenerater(const QVProjectSubtitle& subtitle)
    : QVASSGenerater(subtitle.font().value_or(systemFont(12)), subtitle.color(), subtitle.scale())
{}

QVASSGenerater::~QVASSGenerater()
{
    for (const QString& path : std::as_const(m_writtenFiles))
        QFile::remove(path);
}

QFont QVASSGenerater::scaledFont(const QFont& font, float scale)
{
    if (!(scale > 0))
        return font;
    QFont scaled = font;
    scaled.setPointSizeF(fontSize(font) * double(scale));
    return scaled;
}

void QVASSGenerater::addHeaderWithFont(const QFont& font, const QColor& color, int alignmentType)
{
    ZTSubtitleASSStyles style;
    style.setPrimaryColour(color);
    style.setFont(font);
    style.setAlignment(alignmentType);
    m_assContent += kScriptInfo + style.description() + kEventsHeader;
}

void QVASSGenerater::addSubtitle(const QString& line)
{
    m_assContent += line + QStringLiteral("\r\n");
}

bool QVASSGenerater::end(platform::Error* error)
{
    const QDir folder(platform::userFolder(platform::UserFolder::Temporary));
    m_outputPath = freshFilePath(folder);
    QSaveFile file(m_outputPath);
    const QByteArray bytes = m_assContent.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        qCWarning(lcModel) << "cannot write subtitle file" << m_outputPath << reason;
        platform::setError(error, platform::Error::make(kErrorDomain, 1, reason));
        return false;
    }
    m_writtenFiles << m_outputPath;
    return true;
}

} // namespace engine
