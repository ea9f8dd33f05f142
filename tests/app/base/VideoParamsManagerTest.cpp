#include "app/base/VideoParamsManager.h"
#include "app/base/ResolutionPresets.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace app {

namespace {

class VideoParamsManagerTest : public vdtest::TempHomeTest
{
protected:
    ~VideoParamsManagerTest() override { VideoParamsManager::setConvertQueue({}); }

    static platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

    static QStringList titles(const QList<std::shared_ptr<VideoParams>>& list)
    {
        QStringList result;
        for (const std::shared_ptr<VideoParams>& params : list)
            result << params->title();
        return result;
    }

    static QStringList asideFiles()
    {
        const QFileInfo file(VideoParamsManager::videoParamsSavePath());
        return file.dir().entryList({file.fileName() + ".unreadable-*"}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(VideoParamsManagerTest, FirstRunBuildsThePresetsFromTheBundle)
{
    auto goable = VideoParams::defaultParams();
    goable->setFilePath(home.filePath("out"));
    goable->setTitle("Whatever");
    VideoParamsManager::setConvertQueue({[goable] { return goable; }, {}});

    VideoParamsManager store;
    ASSERT_GT(store.allVideoParams().size(), 1);
    const std::shared_ptr<VideoParams> first = store.allVideoParams().first();
    EXPECT_NE(first, goable);
    EXPECT_EQ(first->allValuesInfoString(), goable->allValuesInfoString());
    EXPECT_EQ(first->title(), "Original");
    EXPECT_FALSE(store.deviceParams().isEmpty());
    EXPECT_TRUE(store.recentParamsArrM().isEmpty());

    // Every bundle preset is ready for the output folder, titled by its size
    // and rated by its bit rate: high from 5000 kbps, medium from 2400.
    QList<std::shared_ptr<VideoParams>> bundle = store.allVideoParams().mid(1);
    bundle << store.deviceParams();
    QSet<std::int64_t> levels;
    for (const std::shared_ptr<VideoParams>& params : bundle) {
        EXPECT_EQ(params->filePath(), goable->filePath());
        EXPECT_TRUE(params->supportVideo() && params->supportAudio());
        EXPECT_EQ(params->title(), params->videoQualityString());
        EXPECT_FALSE(params->fileType().isEmpty());
        const std::uint64_t kbps = params->videoBitRate();
        const std::int64_t expected = kbps < 2400 ? 2 : kbps < 5000 ? 1 : 0;
        EXPECT_EQ(params->qualityIndex(), expected) << kbps;
        levels << params->qualityIndex();
    }
    EXPECT_EQ(levels, (QSet<std::int64_t>{0, 1, 2}));
    for (const std::shared_ptr<VideoParams>& device : store.deviceParams())
        EXPECT_TRUE(VideoParamsManager::supportDevicelist().contains(device->paramsType()))
            << device->paramsType().toStdString();

    EXPECT_TRUE(QFileInfo::exists(VideoParamsManager::videoParamsSavePath()));
    EXPECT_EQ(defaults().objectForKey(VideoParamsManager::kVideoParamsSaveKey), "YES");
    EXPECT_EQ(defaults().objectForKey(VideoParamsManager::kVideoParamsSaveKeyNew), "YES");

    // The next start reads the file.
    VideoParamsManager again;
    EXPECT_EQ(titles(again.allVideoParams()), titles(store.allVideoParams()));
    EXPECT_EQ(again.deviceParams().size(), store.deviceParams().size());
}

TEST_F(VideoParamsManagerTest, AnExistingFileIsReadEvenWithoutTheDefaults)
{
    {
        VideoParamsManager store;
        auto mine = VideoParams::defaultParams();
        mine->setTitle("Mine");
        store.recentParamsArrM().prepend(mine);
        store.addVideoParams(mine->copy());
        store.saveData();
    }
    defaults().removeObjectForKey(VideoParamsManager::kVideoParamsSaveKey);
    defaults().removeObjectForKey(VideoParamsManager::kVideoParamsSaveKeyNew);

    VideoParamsManager store;
    EXPECT_EQ(titles(store.recentParamsArrM()), QStringList{"Mine"});
    EXPECT_EQ(store.allVideoParams().last()->title(), "Mine");
    EXPECT_EQ(defaults().objectForKey(VideoParamsManager::kVideoParamsSaveKeyNew), "YES");
}

TEST_F(VideoParamsManagerTest, AnUnreadableFileIsSetAsideBeforeTheRebuild)
{
    const QString path = VideoParamsManager::videoParamsSavePath();
    // Two in a row (within a second, most likely): each keeps its own copy.
    QSet<QByteArray> damagedFiles;
    for (const QByteArray& damaged : {QByteArray("<?xml version=\"1.0\"?><plist><dict><key>allVid"),
                                      platform::PropertyList::toData(QVariantList{1, 2})}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        damagedFiles << damaged;

        VideoParamsManager store;
        EXPECT_GT(store.allVideoParams().size(), 1);
        EXPECT_TRUE(platform::PropertyList::read(path).canConvert<QVariantMap>());
        QSet<QByteArray> kept;
        for (const QString& aside : asideFiles()) {
            QFile keptFile(QFileInfo(path).dir().filePath(aside));
            ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
            kept << keptFile.readAll();
        }
        EXPECT_EQ(kept, damagedFiles);
    }
}

TEST_F(VideoParamsManagerTest, ListEditsSaveOnlyWhenTheyChangeSomething)
{
    VideoParamsManager store;
    const QString path = VideoParamsManager::videoParamsSavePath();
    const std::shared_ptr<VideoParams> listed = store.allVideoParams().first();
    const qsizetype count = store.allVideoParams().size();

    QFile::remove(path);
    store.addVideoParams(listed);
    store.addVideoParams(VideoParams::defaultParams(), count); // an index equal to the count never appends
    store.replaceVideoParams(VideoParams::defaultParams(), VideoParams::defaultParams());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(store.allVideoParams().size(), count);

    const auto inserted = VideoParams::defaultParams();
    store.addVideoParams(inserted, 1);
    EXPECT_EQ(store.allVideoParams().at(1), inserted);
    EXPECT_TRUE(QFileInfo::exists(path));

    QFile::remove(path);
    const auto replacement = VideoParams::defaultParams();
    store.replaceVideoParams(inserted, replacement);
    EXPECT_EQ(store.allVideoParams().at(1), replacement);
    EXPECT_TRUE(QFileInfo::exists(path));

    QFile::remove(path);
    store.removeVideoParams(inserted); // not listed any more, saved all the same
    EXPECT_TRUE(QFileInfo::exists(path));
    store.removeVideoParams(replacement);
    EXPECT_EQ(store.allVideoParams().size(), count);
}

// A preset made for a device joins the device presets, and the file holds
// it at once; one already listed is not added again.
TEST_F(VideoParamsManagerTest, ADevicePresetIsAddedOnceAndSaved)
{
    VideoParamsManager store;
    const QString path = VideoParamsManager::videoParamsSavePath();
    const qsizetype formats = store.allVideoParams().size();
    const qsizetype devices = store.deviceParams().size();
    auto made = VideoParams::defaultParams();
    made->setParamsType("PSP");
    made->setTitle("MP4-custom 1");

    QFile::remove(path);
    store.addDeviceParams(store.deviceParams().first());
    store.addDeviceParams(nullptr);
    EXPECT_FALSE(QFileInfo::exists(path));
    store.addDeviceParams(made);
    ASSERT_EQ(store.deviceParams().size(), devices + 1);
    EXPECT_EQ(store.deviceParams().last(), made);
    EXPECT_EQ(store.allVideoParams().size(), formats);

    VideoParamsManager reread;
    ASSERT_EQ(reread.deviceParams().size(), devices + 1);
    EXPECT_EQ(reread.deviceParams().last()->title(), "MP4-custom 1");
    EXPECT_EQ(reread.deviceParams().last()->paramsType(), "PSP");
}

TEST_F(VideoParamsManagerTest, PresetsAreFoundByContainerAndValues)
{
    VideoParamsManager store;
    auto custom = VideoParams::defaultParams();
    custom->setQuality(ResolutionPresets::Custom);
    custom->setCustomVideoSize({800, 600});
    store.addVideoParams(custom);
    auto mov = VideoParams::defaultParams();
    mov->setFileType("MOV");
    store.addVideoParams(mov);

    const QList<std::shared_ptr<VideoParams>> mp4 = store.videoParamsWithParamsType("MP4");
    ASSERT_GE(mp4.size(), 3);
    EXPECT_EQ(mp4.first()->quality(), ResolutionPresets::Original);
    EXPECT_EQ(mp4.last(), custom);
    for (qsizetype i = 0; i < mp4.size(); ++i) {
        EXPECT_EQ(mp4[i]->fileType(), "MP4");
        if (i > 0) {
            EXPECT_LE(mp4[i - 1]->quality(), mp4[i]->quality());
        }
    }

    const std::shared_ptr<VideoParams> same = custom->copy();
    same->setTitle("Another name");
    EXPECT_TRUE(store.exitSameParamsWithParams(same));
    same->setFps(12);
    EXPECT_FALSE(store.exitSameParamsWithParams(same));
}

TEST_F(VideoParamsManagerTest, JobsThatDifferFromTheGlobalSetAreFound)
{
    auto goable = VideoParams::defaultParams();
    QList<std::shared_ptr<VideoParams>> outputs;
    VideoParamsManager::setConvertQueue({[goable] { return goable; },
                                         [&outputs] {
                                             return outputs;
                                         }});
    VideoParamsManager store;
    EXPECT_FALSE(store.exitDifferentParamsCompareToDefaultParams());
    outputs = {goable, goable->copy()};
    EXPECT_FALSE(store.exitDifferentParamsCompareToDefaultParams());
    outputs.last()->setAudioBitRate(256);
    EXPECT_TRUE(store.exitDifferentParamsCompareToDefaultParams());
}

TEST_F(VideoParamsManagerTest, ContainerDefaultsComeFromTheCatalogue)
{
    const std::shared_ptr<VideoParams> mkv = VideoParamsManager::defaultVideoParamsWithVideoType("MKV");
    EXPECT_EQ(mkv->fileType(), "MKV");
    EXPECT_EQ(mkv->paramsType(), "MP4");
    EXPECT_EQ(mkv->videoFormart(), "H264");
    EXPECT_EQ(mkv->audioFormart(), "AAC");
    EXPECT_EQ(mkv->audioChannel(), "Stereo");
    EXPECT_EQ(mkv->sampleRate(), 44100u);
    EXPECT_EQ(mkv->audioBitRate(), 128u);
    EXPECT_EQ(mkv->videoBitRate(), 0u);
    EXPECT_EQ(mkv->quality(), ResolutionPresets::Original);

    const std::shared_ptr<VideoParams> phone = VideoParamsManager::defaultVideoParamsWithVideoType("3GP");
    EXPECT_EQ(phone->videoFormart(), "H263");
    EXPECT_EQ(phone->quality(), ResolutionPresets::Custom);
    EXPECT_EQ(phone->customVideoSize(), QSizeF(176, 144));
    EXPECT_EQ(phone->audioChannel(), "Mono");
    EXPECT_EQ(phone->sampleRate(), 8000u);
}

} // namespace

} // namespace app
