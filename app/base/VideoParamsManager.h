#pragma once

#include "app/base/VideoParams.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace app {

// The converter's output presets: the format presets listed by container,
// the device presets listed by device, and the recent list of output sets
// that converted well (newest first, never trimmed). On a first run the
// format and device presets are built from the bundle's "ConvertConfig" and
// "DeviceParamsConfig" lists; after that they live in "videoParams.plist"
// under "~/Movies/Vidlark Dedudo/Convert/param". Lists find their members by
// identity: the same object, not an equal one.
//
// The job queue lies above this store, so the store reads what it needs of
// it (the global output set, each job's output set) through ConvertQueue,
// which the queue fills; with none filled it reads a default global set and
// no jobs.
//
// The one shared store is created on first use from any thread; everything
// else is main thread only. The store owns the lists; the sets in them are
// shared with the jobs that made them.
class VideoParamsManager
{
public:
    static inline const QString kVideoParamsSaveKey = QStringLiteral("videoParamsSaveKey");
    static inline const QString kVideoParamsSaveKeyNew = QStringLiteral("videoParamsSaveKeyNew");
    static inline const QString kAllVideoParamsKey = QStringLiteral("allVideoParamsKey");
    static inline const QString kRecentParamsKey = QStringLiteral("recentParamsKey");
    static inline const QString kDeviceParamsKey = QStringLiteral("deviceParamsKey");

    // What the store reads of the job queue.
    struct ConvertQueue
    {
        std::function<std::shared_ptr<VideoParams>()> goableOutputParams;
        std::function<QList<std::shared_ptr<VideoParams>>()> taskOutputParams;
    };
    static void setConvertQueue(ConvertQueue queue);

    static VideoParamsManager& defaultManager();

    // A store as the shared one is made: the preset file read, or the
    // presets built from the bundle when it is missing, unreadable or not
    // yet built.
    VideoParamsManager();
    VideoParamsManager(const VideoParamsManager&) = delete;
    VideoParamsManager& operator=(const VideoParamsManager&) = delete;

    // The preset file; its folder is made when missing.
    static QString videoParamsSavePath();
    // Fills the three lists from the preset file; false when it is missing
    // or unreadable (the lists are then left empty).
    bool readData();
    void saveData() const;

    // "iPhone", "iPad", "Apple TV", "iPod", "Huawei", "Galaxy S", "Andriod",
    // "Xbox one", "PSP".
    static QStringList supportDevicelist();

    // Appends and saves, unless already listed.
    void addVideoParams(const std::shared_ptr<VideoParams>& params);
    // Appends a device preset and saves, unless already listed.
    void addDeviceParams(const std::shared_ptr<VideoParams>& params);
    // Inserts and saves when not yet listed and `index` is below the count.
    void addVideoParams(const std::shared_ptr<VideoParams>& params, qsizetype index);
    // Removes when listed; saves in every case.
    void removeVideoParams(const std::shared_ptr<VideoParams>& params);
    // Puts `newParams` in the place of `oldParams` and saves, when that is
    // listed.
    void replaceVideoParams(const std::shared_ptr<VideoParams>& oldParams,
                            const std::shared_ptr<VideoParams>& newParams);
    // The format presets of a container (by fileType), by size preset.
    QList<std::shared_ptr<VideoParams>> videoParamsWithParamsType(const QString& fileType) const;
    // Whether some job's output set differs from the global output set.
    bool exitDifferentParamsCompareToDefaultParams() const;
    // Whether a format preset has the same container and signature.
    bool exitSameParamsWithParams(const std::shared_ptr<VideoParams>& params) const;
    // The defaults for a container with the catalogue's default codecs and
    // sound, bit rate Auto, and the largest fixed size for a codec that
    // takes no other.
    static std::shared_ptr<VideoParams> defaultVideoParamsWithVideoType(const QString& fileType);

    // Format presets; callers change the list in place.
    QList<std::shared_ptr<VideoParams>>& allVideoParams() { return m_allVideoParams; }
    // Output sets of successful conversions, newest first; callers change
    // the list in place and then saveData.
    QList<std::shared_ptr<VideoParams>>& recentParamsArrM() { return m_recentParamsArrM; }
    QList<std::shared_ptr<VideoParams>>& deviceParams() { return m_deviceParams; }

private:
    // The format and device presets of a first run.
    void buildFromBundle();
    // Appends and saves, unless null or already listed.
    void appendUnlisted(QList<std::shared_ptr<VideoParams>>& list, const std::shared_ptr<VideoParams>& params);

    QList<std::shared_ptr<VideoParams>> m_allVideoParams;
    QList<std::shared_ptr<VideoParams>> m_recentParamsArrM;
    QList<std::shared_ptr<VideoParams>> m_deviceParams;
};

} // namespace app
