#include "app/base/VideoParamsManager.h"

#include "app/base/BaseLogging.h"
#include "app/base/DictionaryFile.h"
#include "app/base/ResolutionPresets.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserFolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace app {

namespace {

// The value of both user defaults once the presets are built.
const QString kBuiltMark = QStringLiteral("YES");

VideoParamsManager::ConvertQueue& convertQueue()
{
    static VideoParamsManager::ConvertQueue queue;
    return queue;
}

std::mutex& convertQueueMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<VideoParams> goableOutputParams()
{
    std::function<std::shared_ptr<VideoParams>()> read;
    {
        std::lock_guard lock(convertQueueMutex());
        read = convertQueue().goableOutputParams;
    }
    std::shared_ptr<VideoParams> params = read ? read() : nullptr;
    return params ? params : VideoParams::defaultParams();
}

QList<std::shared_ptr<VideoParams>> taskOutputParams()
{
    std::function<QList<std::shared_ptr<VideoParams>>()> read;
    {
        std::lock_guard lock(convertQueueMutex());
        read = convertQueue().taskOutputParams;
    }
    return read ? read() : QList<std::shared_ptr<VideoParams>>();
}

QVariantList infoList(const QList<std::shared_ptr<VideoParams>>& list)
{
    QVariantList infos;
    infos.reserve(list.size());
    for (const std::shared_ptr<VideoParams>& params : list)
        infos << params->info();
    return infos;
}

QList<std::shared_ptr<VideoParams>> paramsList(const QVariant& infos)
{
    QList<std::shared_ptr<VideoParams>> list;
    for (const QVariant& info : infos.toList()) {
        if (std::shared_ptr<VideoParams> params = VideoParams::videoParamsWithInfo(info))
            list << std::move(params);
    }
    return list;
}

// The quality level of a preset with a set bit rate: low below 2400 kbps,
// medium below 5000, high from there (the source-rate marker counts as the
// highest).
std::int64_t qualityIndexForBitRate(std::uint64_t kbps)
{
    if (kbps < 2400)
        return 2;
    return kbps < 5000 ? 1 : 0;
}

// The presets of one bundle list, made ready for the output folder.
QList<std::shared_ptr<VideoParams>> bundlePresets(const QString& name, const QString& folder)
{
    const QString path = platform::Bundle::mainBundle().pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty())
        return {};
    platform::Error error;
    const QVariant root = platform::PropertyList::read(path, &error);
    if (root.typeId() != QMetaType::QVariantList)
        qCWarning(lcBase).noquote() << "preset list" << path << "unreadable:" << error.message();
    QList<std::shared_ptr<VideoParams>> presets = paramsList(root);
    for (const std::shared_ptr<VideoParams>& params : presets) {
        params->setFilePath(folder);
        params->setSupportVideo(true);
        params->setSupportAudio(true);
        if (params->videoBitRate() != 0)
            params->setQualityIndex(qualityIndexForBitRate(params->videoBitRate()));
        params->setTitle(params->videoQualityString());
    }
    return presets;
}

} // namespace

void VideoParamsManager::setConvertQueue(ConvertQueue queue)
{
    std::lock_guard lock(convertQueueMutex());
    convertQueue() = std::move(queue);
}

VideoParamsManager& VideoParamsManager::defaultManager()
{
    // A function-local static: its creation is serialised across threads.
    static VideoParamsManager manager;
    return manager;
}

VideoParamsManager::VideoParamsManager()
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    // The presets the user made live only in the file: a file that is there
    // is read whatever the defaults say, and only a missing or unreadable
    // one (set aside first) is rebuilt from the bundle.
    if (readData()) {
        if (defaults.objectForKey(kVideoParamsSaveKey).toString() != kBuiltMark ||
            defaults.objectForKey(kVideoParamsSaveKeyNew).toString() != kBuiltMark) {
            defaults.setObject(kBuiltMark, kVideoParamsSaveKey);
            defaults.setObject(kBuiltMark, kVideoParamsSaveKeyNew);
            defaults.synchronize();
        }
        return;
    }
    buildFromBundle();
    saveData();
    defaults.setObject(kBuiltMark, kVideoParamsSaveKey);
    defaults.setObject(kBuiltMark, kVideoParamsSaveKeyNew);
    defaults.synchronize();
}

QString VideoParamsManager::videoParamsSavePath()
{
    const QString folder = platform::resolveUserPath(QStringLiteral("~/Movies/Vidlark Dedudo/Convert/param"));
    QDir().mkpath(folder);
    return folder + QStringLiteral("/videoParams.plist");
}

bool VideoParamsManager::readData()
{
    const std::optional<QVariantMap> root = readDictionaryFile(videoParamsSavePath());
    if (!root)
        return false;
    m_recentParamsArrM = paramsList(root->value(kRecentParamsKey));
    m_deviceParams = paramsList(root->value(kDeviceParamsKey));
    m_allVideoParams = paramsList(root->value(kAllVideoParamsKey));
    return true;
}

void VideoParamsManager::saveData() const
{
    const QVariantMap root{
        {kAllVideoParamsKey, infoList(m_allVideoParams)},
        {kRecentParamsKey, infoList(m_recentParamsArrM)},
        {kDeviceParamsKey, infoList(m_deviceParams)},
    };
    platform::Error error;
    if (!platform::PropertyList::write(root, videoParamsSavePath(), platform::PropertyList::Format::Xml,
                                       &error))
        qCWarning(lcBase).noquote() << "presets not saved:" << error.message();
}

void VideoParamsManager::buildFromBundle()
{
    const std::shared_ptr<VideoParams> goable = goableOutputParams();
    std::shared_ptr<VideoParams> first = goable->copy();
    if (first->quality() == ResolutionPresets::Original)
        first->setTitle(QStringLiteral("Original"));
    m_allVideoParams = {first};
    m_allVideoParams << bundlePresets(QStringLiteral("ConvertConfig"), goable->filePath());
    m_deviceParams = bundlePresets(QStringLiteral("DeviceParamsConfig"), goable->filePath());
}

QStringList VideoParamsManager::supportDevicelist()
{
    return {QStringLiteral("iPhone"),  QStringLiteral("iPad"),     QStringLiteral("Apple TV"),
            QStringLiteral("iPod"),    QStringLiteral("Huawei"),   QStringLiteral("Galaxy S"),
            QStringLiteral("Andriod"), QStringLiteral("Xbox one"), QStringLiteral("PSP")};
}

void VideoParamsManager::addVideoParams(const std::shared_ptr<VideoParams>& params)
{
    appendUnlisted(m_allVideoParams, params);
}

void VideoParamsManager::addDeviceParams(const std::shared_ptr<VideoParams>& params)
{
    appendUnlisted(m_deviceParams, params);
}

void VideoParamsManager::appendUnlisted(QList<std::shared_ptr<VideoParams>>& list,
                                        const std::shared_ptr<VideoParams>& params)
{
    if (!params || list.contains(params))
        return;
    list << params;
    saveData();
}

void VideoParamsManager::addVideoParams(const std::shared_ptr<VideoParams>& params, qsizetype index)
{
    if (!params || m_allVideoParams.contains(params) || index < 0 || index >= m_allVideoParams.size())
        return;
    m_allVideoParams.insert(index, params);
    saveData();
}

void VideoParamsManager::removeVideoParams(const std::shared_ptr<VideoParams>& params)
{
    m_allVideoParams.removeAll(params);
    saveData();
}

void VideoParamsManager::replaceVideoParams(const std::shared_ptr<VideoParams>& oldParams,
                                            const std::shared_ptr<VideoParams>& newParams)
{
    const qsizetype index = m_allVideoParams.indexOf(oldParams);
    if (index < 0 || !newParams)
        return;
    m_allVideoParams[index] = newParams;
    saveData();
}

QList<std::shared_ptr<VideoParams>>
VideoParamsManager::videoParamsWithParamsType(const QString& fileType) const
{
    QList<std::shared_ptr<VideoParams>> presets;
    for (const std::shared_ptr<VideoParams>& params : m_allVideoParams) {
        if (params->fileType() == fileType)
            presets << params;
    }
    std::stable_sort(presets.begin(), presets.end(),
                     [](const auto& a, const auto& b) { return a->quality() < b->quality(); });
    return presets;
}

bool VideoParamsManager::exitDifferentParamsCompareToDefaultParams() const
{
    const QString goable = goableOutputParams()->allValuesInfoString();
    const QList<std::shared_ptr<VideoParams>> outputs = taskOutputParams();
    return std::any_of(outputs.begin(), outputs.end(), [&goable](const std::shared_ptr<VideoParams>& params) {
        return params && params->allValuesInfoString() != goable;
    });
}

bool VideoParamsManager::exitSameParamsWithParams(const std::shared_ptr<VideoParams>& params) const
{
    if (!params)
        return false;
    const QString signature = params->allValuesInfoString();
    return std::any_of(
        m_allVideoParams.begin(), m_allVideoParams.end(), [&](const std::shared_ptr<VideoParams>& p) {
            return p->fileType() == params->fileType() && p->allValuesInfoString() == signature;
        });
}

std::shared_ptr<VideoParams> VideoParamsManager::defaultVideoParamsWithVideoType(const QString& fileType)
{
    const QVariantMap defaults =
        engine::QVConvertManager::deafultManager().defalutConfigurationInfoWithFormat(fileType);
    auto params = VideoParams::defaultParams();
    params->setFileType(fileType);
    params->setVideoFormart(defaults.value(engine::QVConvertManager::kEncodeInfoVideoCodec).toString());
    params->setAudioFormart(defaults.value(engine::QVConvertManager::kEncodeInfoAudioCodec).toString());
    params->setAudioChannel(defaults.value(engine::QVConvertManager::kEncodeInfoChannels).toString());
    params->setSampleRate(defaults.value(engine::QVConvertManager::kEncodeInfoSample).toULongLong());
    params->setAudioBitRate(defaults.value(engine::QVConvertManager::kEncodeInfoAudioBitRate).toULongLong());
    params->setVideoBitRate(0);
    if (params->supportCustomOutputSize()) {
        params->setQuality(ResolutionPresets::Original);
    } else {
        params->setQuality(ResolutionPresets::Custom);
        params->setCustomVideoSize(
            platform::sizeFromString(params->supportSizes().value(params->supportSizes().size() - 1)));
    }
    return params;
}

} // namespace app
