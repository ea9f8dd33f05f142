#include "app/library/PlayWindow.h"
#include "app/library/PlayWindow_Pro.h"
#include "app/library/VideoDocument.h"
#include "app/ui/FileNotFoundWindow.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/model/SourcePlayerItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace app {

namespace {

class VideoDocumentTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The engine's sources play through the decoding module's items, as
        // the program sets up at launch.
        engine::SourcePlayerItem::setFactory(
            [](const QString& path) -> engine::SourcePlayerItemPtr { return engine::QVPlayerItem::create(path); });
        engine::SourcePlayerItem::setBaseInfoProvider(&engine::QVPlayerItem::baseInfoWithFilePath);
    }
    void TearDown() override
    {
        engine::SourcePlayerItem::setFactory({});
        engine::SourcePlayerItem::setBaseInfoProvider({});
        for (PlayerWindowBase* window : opened)
            window->close();
        if (FileNotFoundWindow* alert = VideoDocument::shownAlert())
            alert->openFolder();
        vdtest::waitForMainQueue();
    }

    QString makeMedia(const QString& name, bool video)
    {
        const QString path = home.filePath(name);
        vdtest::MediaSpec spec;
        spec.seconds = 1.5;
        spec.width = 160;
        spec.height = 120;
        spec.video = video;
        spec.audioFrequency = video ? 0 : 440;
        QString log;
        EXPECT_TRUE(vdtest::makeMedia(path, spec, &log)) << log.toStdString();
        return path;
    }

    std::vector<PlayerWindowBase*> opened;
};

TEST_F(VideoDocumentTest, EachFileOpensInThePlayerThatTakesItAndIsRemembered)
{
    const QString movie = makeMedia("movie.mp4", true);
    const QString avi = makeMedia("old.avi", true);
    int announcements = 0;
    const platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        PlayerWindowBase::kProjectUpdateNotification, nullptr,
        [&](const platform::Notification&) { ++announcements; });

    const VideoDocument::Opened platformPlayer = VideoDocument::readFromURL(QUrl::fromLocalFile(movie));
    ASSERT_NE(platformPlayer.window, nullptr);
    opened.push_back(platformPlayer.window);
    EXPECT_FALSE(platformPlayer.error.has_value());
    EXPECT_NE(qobject_cast<PlayWindow*>(platformPlayer.window), nullptr);
    EXPECT_TRUE(platformPlayer.window->isVisible());
    EXPECT_TRUE(PlayWindow::hasPlayWindow());
    // The recent list names it at once; its menu hears of it a moment later.
    EXPECT_EQ(PlayWindow::cacheFiles().value(0), movie);
    EXPECT_EQ(announcements, 0);

    const VideoDocument::Opened enginePlayer = VideoDocument::readFromURL(QUrl::fromLocalFile(avi));
    ASSERT_NE(enginePlayer.window, nullptr);
    opened.push_back(enginePlayer.window);
    EXPECT_NE(qobject_cast<PlayWindow_Pro*>(enginePlayer.window), nullptr);
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(PlayWindow::cacheFiles().mid(0, 2), QStringList({avi, movie}));
    EXPECT_EQ(VideoDocument::shownAlert(), nullptr);
}

TEST_F(VideoDocumentTest, AVideoWithoutPictureIsRefusedAsDamagedAndUnreadableFilesOpenNothingQuietly)
{
    // A sound file plays; a file named as a video that holds only sound
    // does not.
    const VideoDocument::Opened song = VideoDocument::readFromURL(QUrl::fromLocalFile(makeMedia("song.m4a", false)));
    ASSERT_NE(song.window, nullptr);
    song.window->close();
    const QString silent = makeMedia("silent.mp4", false);
    const VideoDocument::Opened refused = VideoDocument::readFromURL(QUrl::fromLocalFile(silent));
    EXPECT_EQ(refused.window, nullptr);
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->domain, "The video file is damaged.");
    EXPECT_EQ(refused.error->code, 0);
    ASSERT_NE(VideoDocument::shownAlert(), nullptr);
    EXPECT_EQ(VideoDocument::shownAlert()->subtitleLbl()->text(), "The video file is damaged.");
    VideoDocument::shownAlert()->openFolder();
    EXPECT_EQ(VideoDocument::shownAlert(), nullptr);

    const QString text = home.filePath("notes.mp4");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();
    for (const QString& path : {text, home.filePath("missing.mov")}) {
        SCOPED_TRACE(path.toStdString());
        const VideoDocument::Opened nothing = VideoDocument::readFromURL(QUrl::fromLocalFile(path));
        EXPECT_EQ(nothing.window, nullptr);
        EXPECT_FALSE(nothing.error.has_value());
        EXPECT_EQ(VideoDocument::shownAlert(), nullptr);
    }
    EXPECT_FALSE(PlayWindow::cacheFiles().contains(silent));
    EXPECT_TRUE(vdtest::waitUntil([] { return !PlayWindow::hasPlayWindow(); })) << "only the sound's player opened";
}

} // namespace

} // namespace app
