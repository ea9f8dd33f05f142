#include "ExportAudioSupport.h"
#include "ExportCompositionFixture.h"

#include "engine/export/ExportClipReader.h"
#include "engine/render/RenderCallBackObject.h"

#include "engine/decode/QVAssetDecode.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/metal/QVMetalShared.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/model/ImageFromPixelBuffer.h"
#include "engine/render/QVFilterSource.h"
#include "platform/gl/GLThread.h"

#include "support/ForcedOpenGLPath.h"
#include "support/Images.h"

#include <QProcess>

#include <variant>

using engine::ExportClipReader;

namespace {

using Access = exportcomposition::CompositionRig;
using Reader = engine::ExportSourceState::Reader;

class ExportCompositionTracksTest : public exportcomposition::CompositionMediaTest
{
protected:
    void SetUp() override
    {
        CompositionMediaTest::SetUp();
        if (!engine::QVMetalShared::sharedDevice())
            GTEST_SKIP() << "no compute device (needs an X display with OpenGL 4.3 compute shaders)";
    }

    static std::unique_ptr<Access> exporterOf(const engine::QVProjectPtr& project, Access::Setup setup = {})
    {
        return std::make_unique<Access>(project, setup);
    }

    static bool holds(const Reader& reader) { return !std::holds_alternative<std::monostate>(reader); }

    // The size of a track's compute node; (-1, -1) for no entry.
    static QSizeF outputSize(Access& exporter, std::int64_t track)
    {
        const auto outputs = exporter.trackOutputs();
        const auto found = outputs.find(track);
        if (found == outputs.end())
            return {-1, -1};
        const auto* node = std::get_if<engine::QVMetalImageOutputPtr>(&found->second);
        return node && *node ? (*node)->outputSize() : QSizeF(0, 0);
    }
};

TEST_F(ExportCompositionTracksTest, EveryTrackHasAPictureUnlessAFilterTrackCoversIt)
{
    const QSizeF empty(100, 100);
    const QSizeF exportSize(160, 90);
    auto project = makeProject(5);
    addClip(project, 0, 0, 1);
    addClip(project, 1, 0, 1);
    project->trackAtIndex(1)->setIsVisible(false);
    auto filter = engine::QVFilterSource::filterWithType(1);
    filter->setDuration(1);
    project->addSource(filter, 0, 3, engine::QVProject::QVSourceHandleTypeNone);
    // A clip whose frame cannot be placed is drawn as an empty clip.
    auto unplaced = addClip(project, 4, 0, 1);
    unplaced->setOriginalSize(QSizeF(0, 0));
    unplaced->setBaseFrame(QRectF());

    auto exporter = exporterOf(project);
    struct Case
    {
        float time;
        QSizeF expected[5];
    };
    const Case cases[] = {
        // playing clip, hidden track, empty track, filter covers, empty clip
        {0.5f, {exportSize, empty, empty, {-1, -1}, exportSize}},
        // every clip and the filter have ended
        {1.5f, {empty, empty, empty, empty, empty}},
    };
    for (const Case& c : cases) {
        exporter->step(c.time);
        for (int track = 0; track < 5; ++track) {
            SCOPED_TRACE(testing::Message() << "t " << c.time << " track " << track);
            EXPECT_EQ(outputSize(*exporter, track), c.expected[track]);
        }
    }
}

TEST_F(ExportCompositionTracksTest, OpenGLPathHandsEmptyTracksABlankPictureWithItsInputs)
{
    if (!platform::gl::GLThread::isAvailable())
        GTEST_SKIP() << "no OpenGL 4.3 here";
    vdtest::ForcedOpenGLPath forced;
    auto project = makeProject(2);
    project->trackAtIndex(1)->setIsVisible(false);
    addClip(project, 1, 0, 1);
    auto filter = engine::QVFilterSource::filterWithType(1);
    filter->setDuration(1);
    project->addSource(filter, 0, 0, engine::QVProject::QVSourceHandleTypeNone);
    auto exporter = exporterOf(project);

    struct Case
    {
        float time;
        bool track0HasEntry;
    };
    // Track 0 holds only a filter track, which keeps its entry free while it lasts.
    for (const Case c : {Case{0.5f, false}, Case{1.5f, true}}) {
        SCOPED_TRACE(c.time);
        exporter->step(c.time);
        const auto outputs = exporter->trackOutputs();
        const auto records = exporter->trackRecords();
        EXPECT_EQ(outputs.count(0), c.track0HasEntry ? 1u : 0u);
        ASSERT_EQ(outputs.count(1), 1u);
        ASSERT_EQ(records.count(1), 1u);
        const auto* output = std::get_if<engine::QVTrackRender::VitrelOutputPtr>(&outputs.at(1));
        const auto* recorded = std::get_if<engine::QVTrackRender::VitrelOutputPtr>(&records.at(1)->lastOutput());
        ASSERT_TRUE(output && recorded && *output);
        EXPECT_EQ(*output, *recorded);
        EXPECT_EQ(records.at(1)->orbit(), 1);
        EXPECT_FALSE(records.at(1)->inputs().empty());
    }
}

TEST_F(ExportCompositionTracksTest, EmptyClipAloneStillCountsAsADrawnTrack)
{
    auto project = makeProject(1);
    auto unplaced = addClip(project, 0, 0, 1);
    unplaced->setOriginalSize(QSizeF(0, 0));
    unplaced->setBaseFrame(QRectF());
    auto exporter = exporterOf(project);
    exporter->step(0.5f);
    EXPECT_FALSE(exporter->isNoneTracks());
    exporter->step(1.5f);
    EXPECT_TRUE(exporter->isNoneTracks());
}

TEST_F(ExportCompositionTracksTest, VideoClipGetsOneDecoderAndMixerTrackAndJoinsTheSoundMixWhenHeard)
{
    auto project = makeProject(3);
    auto heard = addClip(project, 0, 0, 1);
    auto muted = addClip(project, 1, 0, 1);
    muted->parameter()->setIsMute(true);
    auto reversed = addClip(project, 2, 0, 1);
    reversed->setIsRewind(true);
    auto exporter = exporterOf(project);

    exporter->step(0);
    const auto& heardReader = exporter->stateOf(heard.get()).exportObj;
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<engine::QVAssetDecode>>(heardReader));
    const auto decoder = std::get<std::shared_ptr<engine::QVAssetDecode>>(heardReader);
    const QString heardTrack = heard->trackId();
    EXPECT_FALSE(heardTrack.isEmpty());
    EXPECT_TRUE(holds(exporter->stateOf(muted.get()).exportObj));
    EXPECT_TRUE(holds(exporter->stateOf(reversed.get()).exportObj));
    EXPECT_FALSE(std::holds_alternative<std::shared_ptr<engine::QVAssetDecode>>(
        exporter->stateOf(reversed.get()).exportObj));
    EXPECT_EQ(exporter->mergeSources(), QList<engine::QVSourcePtr>{heard});

    // Later steps read on from the same decoder and keep the track.
    exporter->step(0.1f);
    exporter->step(0.2f);
    EXPECT_EQ(std::get<std::shared_ptr<engine::QVAssetDecode>>(exporter->stateOf(heard.get()).exportObj), decoder);
    EXPECT_EQ(heard->trackId(), heardTrack);
    EXPECT_EQ(exporter->mergeSources().size(), 1);
}

TEST_F(ExportCompositionTracksTest, GifExportTakesNoClipSound)
{
    auto project = makeProject(1);
    addClip(project, 0, 0, 1);
    Access::Setup setup;
    setup.gif = true;
    auto exporter = exporterOf(project, setup);
    exporter->step(0);
    EXPECT_TRUE(exporter->mergeSources().isEmpty());
}

TEST_F(ExportCompositionTracksTest, ClipWhoseFileWentAwayDrawsNothingAndKeepsOneMixerTrack)
{
    const QString copy = QDir(folder()).filePath(QStringLiteral("going.mp4"));
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(moviePath(), copy));
    auto project = makeProject(1);
    auto clip = addClip(project, 0, 0, 1, copy);
    ASSERT_TRUE(clip->hasPlayerItem());
    ASSERT_TRUE(QFile::remove(copy));

    auto exporter = exporterOf(project);
    QString firstTrack;
    for (float time : {0.0f, 0.1f, 0.2f, 0.3f}) {
        SCOPED_TRACE(time);
        exporter->step(time);
        EXPECT_FALSE(holds(exporter->stateOf(clip.get()).exportObj));
        EXPECT_EQ(outputSize(*exporter, 0), QSizeF(-1, -1));
        if (firstTrack.isEmpty())
            firstTrack = clip->trackId();
        EXPECT_FALSE(clip->trackId().isEmpty());
        EXPECT_EQ(clip->trackId(), firstTrack);
    }
}

TEST_F(ExportCompositionTracksTest, MutedClipLetsItsDecoderGoOneAndAHalfFramesAfterItsEnd)
{
    auto project = makeProject(2);
    auto muted = addClip(project, 0, 0, 1);
    muted->parameter()->setIsMute(true);
    auto heard = addClip(project, 1, 0, 1);
    auto exporter = exporterOf(project);
    struct Case
    {
        float time;
        bool mutedHeld;
        bool heardHeld;
    };
    // At 10 fps one and a half frame periods are 0.15 s.
    const Case cases[] = {{0.5f, true, true}, {1.1f, true, true}, {1.2f, false, true}, {1.9f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        exporter->step(c.time);
        EXPECT_EQ(holds(exporter->stateOf(muted.get()).exportObj), c.mutedHeld);
        EXPECT_EQ(holds(exporter->stateOf(heard.get()).exportObj), c.heardHeld);
    }
}

TEST_F(ExportCompositionTracksTest, DecoderChoiceFallsBackToThePlayerItemAndEachKindGivesFrames)
{
    // The movie reader refuses ".3gp" files by name; the player item takes
    // them by their content.
    const QString renamed = QDir(folder()).filePath(QStringLiteral("pattern.3gp"));
    if (!QFile::exists(renamed)) {
        ASSERT_TRUE(QFile::copy(moviePath(), renamed));
    }
    auto project = makeProject(1);
    auto forward = addClip(project, 0, 0, 1);
    auto refused = engine::QVVideoSource::sourceWithFilePath(renamed, true);
    refused->setDuration(1);
    auto reversed = engine::QVVideoSource::sourceWithFilePath(moviePath(), true);
    reversed->setDuration(1);
    reversed->setIsRewind(true);
    auto missing = engine::QVVideoSource::sourceWithFilePath(moviePath(), true);
    missing->setFilePath(QDir(folder()).filePath(QStringLiteral("none.mp4")));
    auto exporter = exporterOf(project);

    const Reader forwardReader = ExportClipReader::open(forward, *exporter->settings);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<engine::QVAssetDecode>>(forwardReader));
    const Reader refusedReader = ExportClipReader::open(refused, *exporter->settings);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<engine::QVPlayerItem>>(refusedReader));
    const Reader reversedReader = ExportClipReader::open(reversed, *exporter->settings);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<engine::QVAVPlayer>>(reversedReader) ||
                std::holds_alternative<std::shared_ptr<engine::QVPlayerItem>>(reversedReader));
    EXPECT_FALSE(holds(ExportClipReader::open(missing, *exporter->settings)));

    for (const auto& [reader, source] : {std::pair{forwardReader, engine::QVSourcePtr(forward)},
                                         std::pair{refusedReader, engine::QVSourcePtr(refused)},
                                         std::pair{reversedReader, engine::QVSourcePtr(reversed)}}) {
        SCOPED_TRACE(source->filePath().toStdString() + (source == reversed ? " reversed" : ""));
        for (float time : {0.0f, 0.3f})
            EXPECT_TRUE(ExportClipReader::frameAt(reader, source, 0, time)) << time;
    }
    EXPECT_FALSE(ExportClipReader::frameAt(Reader(), forward, 0, 0));
}

TEST_F(ExportCompositionTracksTest, AudioOnlyExportMakesDecodersAndMixerTracksButDrawsNothing)
{
    auto project = makeProject(1);
    auto clip = addClip(project, 0, 0, 1);
    auto sound = addSound(project, 0, 1);
    Access::Setup setup;
    setup.onlyAudio = true;
    auto exporter = exporterOf(project, setup);
    exporter->step(0);

    EXPECT_TRUE(exporter->trackOutputs().empty());
    EXPECT_FALSE(exporter->canvas());
    EXPECT_TRUE(holds(exporter->stateOf(clip.get()).exportObj));
    EXPECT_FALSE(clip->trackId().isEmpty());
    EXPECT_EQ(exporter->mergeSources(), QList<engine::QVSourcePtr>{clip});
    ASSERT_TRUE(holds(exporter->stateOf(sound.get()).exportObj));
    EXPECT_FALSE(sound->trackId().isEmpty());
    // The overlay sound is read ahead into its mixer track.
    EXPECT_GT(exporter->merge().cacheAudioDataNumberWithId(sound->trackId()), 0);
}

TEST_F(ExportCompositionTracksTest, OverlaySoundIsLeftOutWhenMutedOnAMutedTrackOrInAGif)
{
    struct Case
    {
        const char* name;
        bool mutedSource;
        bool mutedTrack;
        bool gif;
        bool heard;
    };
    const Case cases[] = {{"plain", false, false, false, true},
                          {"muted source", true, false, false, false},
                          {"muted track", false, true, false, false},
                          {"gif", false, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = makeProject(1);
        auto sound = addSound(project, 0, 1);
        sound->parameter()->setIsMute(c.mutedSource);
        if (auto track = project->trackAtIndex(sound->trackIndex()))
            track->setIsMute(c.mutedTrack);
        Access::Setup setup;
        setup.onlyAudio = !c.gif;
        setup.gif = c.gif;
        auto exporter = exporterOf(project, setup);
        exporter->step(0);
        exporter->step(0.1f);
        EXPECT_EQ(holds(exporter->stateOf(sound.get()).exportObj), c.heard);
        EXPECT_EQ(c.heard && exporter->merge().cacheAudioDataNumberWithId(sound->trackId()) > 0, c.heard);
    }
}

// The sound mix lets a clip's reader go once nothing of the clip is left to
// show or to mix. These need no render path: the exports are audio-only.
class ExportCompositionSoundReadersTest : public exportcomposition::CompositionMediaTest
{
protected:
    static bool holds(const Reader& reader) { return !std::holds_alternative<std::monostate>(reader); }

    // A reader of the pattern movie's sound that has read all of it up to
    // `last` seconds.
    static std::shared_ptr<engine::QVAssetDecode> drainedReader(float last)
    {
        std::shared_ptr<engine::QVAssetDecode> reader =
            engine::QVAssetDecode::initWithFilePath(moviePath(), 44100, 1024);
        if (!reader)
            return nullptr;
        reader->setAudioLastPosition(last);
        reader->start();
        for (int read = 0; read < 50 && !reader->isStopDecode(); ++read)
            exportaudiotest::release(reader->readNextAudioWithMaxTime(0.2f));
        return reader;
    }
};

TEST_F(ExportCompositionSoundReadersTest, ReaderGoesOnlyWhenItsClipHasEndedAndItsSoundIsAllRead)
{
    auto project = makeProject(4);
    // Clips end at 0.5 s but the one that runs on to 1.5 s.
    auto drained = addClip(project, 0, 0, 0.5);
    auto soundDue = addClip(project, 1, 0, 0.5);
    auto running = addClip(project, 2, 0, 1.5);
    auto stoppedItem = addClip(project, 3, 0, 0.5);
    Access::Setup setup;
    setup.onlyAudio = true;
    Access exporter(project, setup);

    std::shared_ptr<engine::QVAssetDecode> full =
        engine::QVAssetDecode::initWithFilePath(moviePath(), 44100, 1024);
    ASSERT_TRUE(full);
    full->start();
    std::shared_ptr<engine::QVPlayerItem> item = engine::QVPlayerItem::create(moviePath(), 44100, 1024);
    ASSERT_TRUE(item);
    item->setIsStopDecode(true);
    const auto drainedDecode = drainedReader(0.5f);
    const auto runningDecode = drainedReader(0.5f);
    ASSERT_TRUE(drainedDecode && drainedDecode->isStopDecode());
    exporter.stateOf(drained.get()).exportObj = drainedDecode;
    exporter.stateOf(soundDue.get()).exportObj = full;
    exporter.stateOf(running.get()).exportObj = runningDecode;
    exporter.stateOf(stoppedItem.get()).exportObj = item;
    for (const auto& clip : {drained, soundDue, running, stoppedItem})
        exporter.soundMix->mixClipSound(clip, true);

    // At the clips' very end nothing goes yet.
    exporter.soundMix->doMergeSourceAryWithTime(0.5);
    EXPECT_EQ(exporter.mergeSources().size(), 4);

    struct Case
    {
        const char* name;
        engine::QVSourcePtr clip;
        bool held;
    };
    exporter.soundMix->doMergeSourceAryWithTime(0.6);
    const Case cases[] = {
        {"ended and drained", drained, false},
        {"ended with sound still due", soundDue, true},
        {"drained but still shown", running, true},
        {"ended, player item stopped", stoppedItem, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(holds(exporter.stateOf(c.clip.get()).exportObj), c.held);
        EXPECT_EQ(exporter.mergeSources().contains(c.clip), c.held);
    }

    exporter.soundMix->doMergeSourceAryWithTime(1.6);
    EXPECT_FALSE(holds(exporter.stateOf(running.get()).exportObj));
    EXPECT_EQ(exporter.mergeSources(), QList<engine::QVSourcePtr>{soundDue});
}

TEST_F(ExportCompositionSoundReadersTest, MixingPastAClipsEndLetsItsDrainedReaderGo)
{
    auto project = makeProject(2);
    auto early = addClip(project, 0, 0, 0.5);
    auto late = addClip(project, 1, 0, 2);
    Access::Setup setup;
    setup.onlyAudio = true;
    Access exporter(project, setup);
    exporter.step(0);
    ASSERT_TRUE(holds(exporter.stateOf(early.get()).exportObj));
    ASSERT_EQ(exporter.mergeSources().size(), 2);

    // The sound after the pictures, block by block, as the export writes it.
    engine::ExportSoundMix& mix = *exporter.soundMix;
    while (mix.merge().location() < 1.0 && mix.writeNextSoundBlock()) {
        if (mix.merge().location() <= 0.5) {
            ASSERT_TRUE(holds(exporter.stateOf(early.get()).exportObj)) << "at " << mix.merge().location();
        }
    }
    EXPECT_FALSE(holds(exporter.stateOf(early.get()).exportObj));
    EXPECT_TRUE(holds(exporter.stateOf(late.get()).exportObj));
    EXPECT_EQ(exporter.mergeSources(), QList<engine::QVSourcePtr>{late});
}

} // namespace

namespace {

// What a decoder handed out, as a picture of the movie's size.
QImage pictureOf(const engine::QVFramePtr& frame)
{
    QImage picture = frame->content();
    if (picture.isNull())
        if (const auto* buffered = dynamic_cast<const engine::QVPixelBufferFrame*>(frame.get()))
            picture = engine::imageFromPixelBuffer(buffered->pixelBuffer());
    return picture.isNull() ? picture
                            : picture.scaled(160, 90, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB32);
}

// Every picture of a movie as the ffmpeg program decodes it, in order.
QList<QImage> ffmpegPictures(const QString& file, const QString& folder)
{
    QDir().mkpath(folder);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", file, "-vsync", "0",
                            QDir(folder).filePath("%03d.png")});
    QList<QImage> pictures;
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return pictures;
    for (int index = 1;; ++index) {
        const QImage picture(QDir(folder).filePath(QString::asprintf("%03d.png", index)));
        if (picture.isNull())
            break;
        pictures << picture.convertToFormat(QImage::Format_RGB32);
    }
    return pictures;
}

class ExportCompositionMediaTimeTest : public exportcomposition::CompositionMediaTest
{
};

TEST_F(ExportCompositionMediaTimeTest, ClipsReadTheMediaTimeOfTheRangeForwardAndBackward)
{
    struct Case
    {
        const char* name;
        bool reversed;
        double rangeStart;
        float clipTime;
        double mediaTime;
    };
    // A 2 s clip of a 10 fps movie from 0 s; a reversed clip reads from the
    // end of its media backwards. Each picture must be nearer the movie's
    // picture at the media time than the one at the time mirrored about the
    // middle, which the wrong direction or a missed range start would show.
    const Case cases[] = {
        {"forward", false, 0, 0.5f, 0.5},
        {"forward, range from 1 s", false, 1, 0.3f, 1.3},
        {"reversed", true, 0, 0.2f, 1.8},
        {"reversed, range from 0.5 s", true, 0.5, 0.2f, 1.3},
    };
    // The movie runs at 10 fps: picture k shows k / 10 s.
    const QList<QImage> movie = ffmpegPictures(moviePath(), QDir(folder()).filePath("pictures"));
    ASSERT_EQ(movie.size(), 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = makeProject(1);
        auto clip = addClip(project, 0, 0, 2);
        clip->setIsRewind(c.reversed);
        Access::Setup setup;
        setup.onlyAudio = true;
        setup.rangeStart = c.rangeStart;
        setup.rangeDuration = 2 - c.rangeStart;
        Access exporter(project, setup);
        const engine::ExportSourceState::Reader reader = ExportClipReader::open(clip, *exporter.settings);
        ASSERT_FALSE(std::holds_alternative<std::monostate>(reader));
        const engine::QVFramePtr frame = ExportClipReader::frameAt(reader, clip, c.rangeStart, c.clipTime);
        ASSERT_TRUE(frame);
        const QImage picture = pictureOf(frame);
        ASSERT_FALSE(picture.isNull());
        const QImage& expected = movie[qRound(c.mediaTime * 10)];
        const QImage& mirrored = movie[qRound((2 - c.mediaTime) * 10)];
        EXPECT_LT(vdtest::meanChannelDifference(picture, expected), vdtest::meanChannelDifference(picture, mirrored));
    }
}

} // namespace
