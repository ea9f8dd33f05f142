#include "app/airplay/AirRecordingRules.h"

#include "app/capture/AVCombiner.h"
#include "app/capture/RecordingQuality.h"
#include "app/capture/ScreenRecorder.h"

#include <QDir>
#include <QFileInfo>

namespace app::AirRecordingRules {

QSize recordedSize(QSizeF videoSize, int exportQuality)
{
    // The window-capture rule is the same: short side 1080 or 720, not
    // enlarged, 1280 × 960 for an unknown size.
    return RecordingQuality::windowBox(videoSize.toSize(), exportQuality == 1 ? 1 : 2, false).box;
}

QString recordingName(const QUuid& uuid, qint64 secondsSince1970)
{
    return QStringLiteral("%1-%2").arg(uuid.toString(QUuid::WithoutBraces).toUpper()).arg(secondsSince1970);
}

Files files(const QString& name, int recordFileType)
{
    const QString extention = recordFileType == 0 ? QStringLiteral("mp4") : QStringLiteral("mov");
    return {ScreenRecorder::videoPathForName(name, extention),
            ScreenRecorder::audioPathForName(name, QStringLiteral("wav"))};
}

QString segmentPath(const QString& audioBasePath, qsizetype index)
{
    const QFileInfo base(audioBasePath);
    return base.dir().filePath(
        QStringLiteral("%1-%2.%3").arg(base.completeBaseName()).arg(index).arg(base.suffix()));
}

QString mergedPath(const QString& firstSegmentPath)
{
    return AVCombiner::finalPathForPath(firstSegmentPath, QStringLiteral("m4a"));
}

} // namespace app::AirRecordingRules
