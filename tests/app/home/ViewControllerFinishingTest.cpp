#include "HomeControllerFixture.h"

#include "app/home/RatePrompt.h"
#include "app/library/ExportProgressPanel.h"
#include "app/ui/FileNotFoundWindow.h"
#include "platform/media/MediaAsset.h"

#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/TmpfsMount.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

namespace app {

namespace {

using platform::media::MediaAsset;
using platform::media::MediaType;

class FinishingTest : public HomeControllerTest
{
protected:
    QString inRecordings(const QString& name) const { return QDir(recordings).filePath(name); }

    // The screen recorder's completion, as a finished recording gives it.
    void finishScreen(const QString& video, const QString& audio)
    {
        controller->setRecodeType(ViewController::Screen);
        controller->screenRecorderFinished(video.isEmpty() ? QUrl() : QUrl::fromLocalFile(video),
                                           audio.isEmpty() ? QUrl() : QUrl::fromLocalFile(audio));
    }

    QStringList filesInRecordings() const { return QDir(recordings).entryList(QDir::Files, QDir::Name); }

    static int shownAlerts()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<FileNotFoundWindow*>(widget) && widget->isVisible();
        return count;
    }
};

bool hasStreams(const QString& path, bool picture, bool sound)
{
    const std::optional<MediaAsset> asset = MediaAsset::open(path);
    return asset && asset->tracksWithMediaType(MediaType::Video).isEmpty() != picture &&
           asset->tracksWithMediaType(MediaType::Audio).isEmpty() != sound;
}

// A rating prompt that notes what it was asked.
class CountingPrompt : public RatePrompt
{
public:
    bool isBigVersionUpdate() const override { return bigUpdate; }
    void clearAllStatus() override { ++cleared; }
    void checkAndShow() override { ++shown; }

    bool bigUpdate = false;
    int cleared = 0;
    int shown = 0;
};

} // namespace

// A picture and its separate sound become one movie under the final name,
// with both streams; the parts go; it is registered; the bit is cleared.
TEST_F(FinishingTest, MuxedRecordingIsNamedRegisteredAndItsPartsGo)
{
    const QString video = inRecordings(QStringLiteral("take.mp4"));
    const QString audio = inRecordings(QStringLiteral("take.m4a"));
    ASSERT_TRUE(vdtest::makeMedia(video, {.seconds = 1.0}));
    ASSERT_TRUE(vdtest::makeMedia(audio, {.seconds = 1.0, .audioFrequency = 440, .video = false}));

    finishScreen(video, audio);
    EXPECT_EQ(controller->runningCombines(), 1);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !finished->isEmpty(); }, 20000));

    const QString finalPath = inRecordings(kFixedName + QStringLiteral(".mp4"));
    EXPECT_EQ(finished->first().first().toString(), finalPath);
    EXPECT_TRUE(hasStreams(finalPath, true, true));
    EXPECT_EQ(filesInRecordings(), QStringList{kFixedName + QStringLiteral(".mp4")});
    EXPECT_EQ(controller->recodeType(), 0);
    EXPECT_EQ(controller->runningCombines(), 0);
    EXPECT_EQ(shownFolders.size(), 1);
    EXPECT_EQ(shownAlerts(), 0);
}

// What is kept, named and registered when the sound is missing or broken, the
// join fails, the picture is missing, or the final name is taken.
TEST_F(FinishingTest, FinishingKeepsWhatItCannotJoin)
{
    struct Case
    {
        const char* what;
        bool video;
        enum { NoSound, GoodSound, BrokenSound } sound;
        bool nameTaken;
        bool joinFails; // a folder stands where the joined movie is written
        QStringList expectedFiles; // besides a taken name's file
        QString registered;        // empty: nothing
        bool alert;
    };
    const QString n = kFixedName;
    const Case cases[] = {
        {"no sound", true, Case::NoSound, false, false, {n + ".mp4"}, n + ".mp4", false},
        {"broken sound", true, Case::BrokenSound, false, false, {n + ".m4a", n + ".mp4"}, n + ".mp4", true},
        {"join fails", true, Case::GoodSound, false, true, {n + ".m4a", n + ".mp4"}, n + ".mp4", true},
        {"no picture", false, Case::GoodSound, false, false, {"take.m4a"}, {}, false},
        {"name taken", true, Case::GoodSound, true, false, {n + " 1.mp4", n + ".mp4"}, n + " 1.mp4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(recordings).removeRecursively();
        QDir().mkpath(recordings);
        finished->clear();
        const QString video = inRecordings(QStringLiteral("take.mp4"));
        const QString audio = inRecordings(QStringLiteral("take.m4a"));
        if (c.video) {
            ASSERT_TRUE(vdtest::makeMedia(video, {.seconds = 1.0}));
        }
        if (c.sound == Case::GoodSound) {
            ASSERT_TRUE(vdtest::makeMedia(audio, {.seconds = 1.0, .audioFrequency = 440, .video = false}));
        }
        if (c.sound == Case::BrokenSound) {
            ASSERT_TRUE(vdtest::writeFile(audio, QByteArray(4096, '\x5a')));
        }
        const QByteArray older = "an older recording, byte for byte";
        if (c.nameTaken) {
            ASSERT_TRUE(vdtest::writeFile(inRecordings(n + ".mp4"), older));
        }
        if (c.joinFails) {
            ASSERT_TRUE(QDir().mkpath(inRecordings(QStringLiteral("take-final.mp4"))));
        }

        finishScreen(c.video ? video : QString(), c.sound == Case::NoSound ? QString() : audio);
        ASSERT_TRUE(vdtest::waitUntil([&] { return controller->recodeType() == 0; }, 20000));

        EXPECT_EQ(filesInRecordings(), c.expectedFiles);
        if (c.registered.isEmpty()) {
            EXPECT_TRUE(finished->isEmpty());
        } else {
            ASSERT_EQ(finished->size(), 1);
            EXPECT_EQ(finished->first().first().toString(), inRecordings(c.registered));
        }
        if (c.nameTaken) {
            EXPECT_EQ(vdtest::readFile(inRecordings(n + ".mp4")), older);
        }
        EXPECT_EQ(shownAlerts(), c.alert ? 1 : 0);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* alert = qobject_cast<FileNotFoundWindow*>(widget); alert && alert->isVisible()) {
                const QList<QLabel*> labels = alert->findChildren<QLabel*>();
                EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
                    return label->text().contains(inRecordings(n + ".m4a"));
                })) << "the alert says where the sound is";
                alert->close();
            }
        }
    }
}

// Two recordings finished at once each have their join and panel; both
// report, under names of their own.
TEST_F(FinishingTest, TwoRecordingsFinishedAtOnceBothComplete)
{
    for (const char* stem : {"one", "two"}) {
        const QString video = inRecordings(QString::fromLatin1(stem) + ".mp4");
        const QString audio = inRecordings(QString::fromLatin1(stem) + ".m4a");
        ASSERT_TRUE(vdtest::makeMedia(video, {.seconds = 1.0}));
        ASSERT_TRUE(vdtest::makeMedia(audio, {.seconds = 1.0, .audioFrequency = 440, .video = false}));
        finishScreen(video, audio);
    }
    EXPECT_EQ(controller->runningCombines(), 2);
    int panels = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        panels += qobject_cast<ExportProgressPanel*>(widget) && widget->isVisible();
    EXPECT_EQ(panels, 2);

    ASSERT_TRUE(vdtest::waitUntil([&] { return finished->size() == 2; }, 20000));
    QStringList outputs{finished->at(0).first().toString(), finished->at(1).first().toString()};
    outputs.sort();
    EXPECT_EQ(outputs, (QStringList{inRecordings(kFixedName + " 1.mp4"), inRecordings(kFixedName + ".mp4")}));
    for (const QString& output : outputs)
        EXPECT_TRUE(hasStreams(output, true, true)) << output.toStdString();
    EXPECT_EQ(filesInRecordings(), (QStringList{kFixedName + " 1.mp4", kFixedName + ".mp4"}));
    EXPECT_EQ(controller->runningCombines(), 0);
}

// The other recorders' finishing: a movie and its sound take the final name
// side by side; an audio recording moves into the audio folder, also on
// another file system, and takes the next free name when its name is taken.
TEST_F(FinishingTest, MoviesAndAudioRecordingsOfTheOtherRecorders)
{
    const QString movie = inRecordings(QStringLiteral("camera.mov"));
    const QString sound = inRecordings(QStringLiteral("camera.m4a"));
    ASSERT_TRUE(vdtest::writeFile(movie, "picture"));
    ASSERT_TRUE(vdtest::writeFile(sound, "sound"));
    EXPECT_EQ(controller->finishMovie(movie, sound), inRecordings(kFixedName + ".mov"));
    EXPECT_EQ(filesInRecordings(), (QStringList{kFixedName + ".m4a", kFixedName + ".mov"}));

    const QString audioFolder = home.filePath(QStringLiteral("AudioOnTmpfs"));
    vdtest::TmpfsMount mount(audioFolder, 4);
    if (!mount.mounted())
        GTEST_SKIP() << mount.reason().toStdString();
    SnapwellModel::shareModel().setDefaultRecordAudioFilePath(audioFolder);
    const QString recorded = inRecordings(QStringLiteral("voice.m4a"));
    const QString target = QDir(audioFolder).filePath(QStringLiteral("Vidlark 20261214101500.m4a"));
    ASSERT_TRUE(vdtest::writeFile(recorded, "voice"));
    EXPECT_EQ(controller->finishAudio(recorded), target);
    EXPECT_EQ(vdtest::readFile(target), "voice");
    EXPECT_FALSE(QFile::exists(recorded));

    ASSERT_TRUE(vdtest::writeFile(recorded, "second voice"));
    const QString next = QDir(audioFolder).filePath(QStringLiteral("Vidlark 20261214101500 1.m4a"));
    EXPECT_EQ(controller->finishAudio(recorded), next) << "the name is taken: the next free one";
    EXPECT_EQ(vdtest::readFile(target), "voice");
    EXPECT_EQ(vdtest::readFile(next), "second voice");
    EXPECT_EQ(finished->size(), 3);
}

// The rating prompt: counted per finished screen recording, considered from
// the third within three days or any after them; a major update restarts.
TEST_F(FinishingTest, RatingIsConsideredByCountAndDays)
{
    CountingPrompt prompt;
    RatePrompt::setRatePrompt(&prompt);
    SnapwellModel& model = SnapwellModel::shareModel();
    model.setScreenRecordCount(0);
    QDateTime now = fixedNow();
    controller->setClock([&now] { return now; });
    const auto finishOne = [&] {
        const QString video = inRecordings(QStringLiteral("take.mp4"));
        EXPECT_TRUE(vdtest::writeFile(video, "picture"));
        finishScreen(video, QString());
        QFile::remove(finished->last().first().toString());
    };

    finishOne();
    EXPECT_EQ(model.screenRecordCount(), 1);
    EXPECT_EQ(model.firstScreenRecordDate(), now);
    finishOne();
    EXPECT_EQ(prompt.shown, 0);
    finishOne();
    EXPECT_EQ(prompt.shown, 1) << "third within three days";
    now = now.addDays(3);
    finishOne();
    EXPECT_EQ(prompt.shown, 2) << "any after three days";

    prompt.bigUpdate = true;
    finishOne();
    EXPECT_EQ(prompt.cleared, 1);
    EXPECT_EQ(model.screenRecordCount(), 1);
    EXPECT_EQ(model.firstScreenRecordDate(), now);
    EXPECT_EQ(prompt.shown, 2);
    RatePrompt::setRatePrompt(nullptr);
}

} // namespace app
