#include "PlayerViewMedia.h"

#include "engine/annotation/LyricView.h"
#include "engine/model/ZTSubtitleItem.h"

using namespace engine;
using namespace playerviewtest;

namespace {

const QByteArray kPlayerSubtitlesSrt = "1\n00:00:00,000 --> 00:00:01,500\nFirst line\n\n"
                                       "2\n00:00:01,500 --> 00:00:03,000\nSecond line\n\n";
const QByteArray kPlayerSubtitlesOtherSrt = "1\n00:00:00,000 --> 00:00:03,000\nOutside line\n\n";
const QByteArray kPlayerSubtitlesAss =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n"
    "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
    "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
    "MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,40,&H0000FFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1\n\n"
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:00.00,0:00:03.00,Default,,0,0,0,,Styled line\n";

// Movies with a built-in subtitle track, and subtitle files beside them.
class PlayerViewSubtitles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        made = writeText(path("inside.srt"), kPlayerSubtitlesSrt) &&
               writeText(path("outside.srt"), kPlayerSubtitlesOtherSrt) &&
               writeText(path("styled.ass"), kPlayerSubtitlesAss) && writeText(path("notes.txt"), "1\nnot one\n") &&
               makeColourMovie(path("srt.mkv"), {"-i", path("inside.srt"), "-metadata:s:s:0", "language=eng"}) &&
               makeColourMovie(path("ass.mkv"), {"-i", path("styled.ass"), "-metadata:s:s:0", "language=eng"});
        usePlayingItems();
    }
    static void TearDownTestSuite()
    {
        restoreProbingItems();
        folder.reset();
    }
    void SetUp() override { ASSERT_TRUE(made) << "the test files could not be made"; }

    static QString path(const QString& name) { return folder->filePath(name); }

    // A shown player of the movie, at the size given, after a seek to `time`.
    static std::unique_ptr<QVPlayerView> playerAt(const QString& movie, QSize size, float time)
    {
        auto player = std::make_unique<QVPlayerView>(path(movie));
        player->resize(size);
        player->show();
        player->seekToTime(time, true);
        EXPECT_TRUE(vdtest::waitUntil([&] { return std::abs(player->currentTime() - time) < 0.05f; }));
        return player;
    }
    // Waits for the built-in strip to show `text`.
    static bool builtInShows(const QVPlayerView& player, const QString& text)
    {
        return vdtest::waitUntil(
            [&] { return player.builtInLyricView() && player.builtInLyricView()->text() == text; });
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline bool made = false;
};

TEST_F(PlayerViewSubtitles, BuiltInTrackShowsOnThePicturesLowerEdge)
{
    // A 320 x 240 picture in a 320 x 360 player starts 60 points up.
    auto player = playerAt("srt.mkv", {320, 360}, 0.5f);
    EXPECT_EQ(player->subtitleTracksAry(), QStringList{"eng"});
    player->setCurrentSubtitleTrack("eng");
    player->seekToTime(0.6f, true);
    ASSERT_TRUE(builtInShows(*player, "First line"));
    LyricView& strip = *player->builtInLyricView();
    EXPECT_EQ(player->lyricBottomConstr(), -60);
    EXPECT_EQ(strip.frame(), QRectF(0, 60, 320, QVPlayerView::kSubtitleStripHeight));
    EXPECT_FALSE(strip.isHidden());
    EXPECT_EQ(strip.scale(), 1.0f);
    // The strip's white letters lie over the red picture in the window.
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const QImage window = player->grab().toImage();
        int white = 0;
        for (int y = 360 - 60 - 75; y < 360 - 60; ++y) {
            for (int x = 0; x < window.width(); ++x)
                white += vdtest::closeColour(window.pixelColor(x, y), Qt::white, 30);
        }
        return white > 20;
    }));

    player->seekToTime(2.0f, true);
    EXPECT_TRUE(builtInShows(*player, "Second line"));
    EXPECT_EQ(strip.frame().y(), 60) << "showing an item keeps the strip on the picture";

    // Twice as wide and a little higher: the picture is 640 x 480, 100 up.
    player->resize(640, 680);
    EXPECT_EQ(strip.frame(), QRectF(0, 100, 640, QVPlayerView::kSubtitleStripHeight));
    EXPECT_EQ(strip.widthConstr(), 620);
    EXPECT_EQ(strip.scale(), 2.0f);
}

TEST_F(PlayerViewSubtitles, AssTrackStyleGivesTheStripsFontsAndColour)
{
    auto player = playerAt("ass.mkv", {320, 240}, 0.5f);
    player->setCurrentSubtitleTrack("eng");
    player->seekToTime(0.6f, true);
    ASSERT_TRUE(builtInShows(*player, "Styled line"));
    const LyricView& strip = *player->builtInLyricView();
    EXPECT_EQ(strip.font().pointSizeF(), 40);
    EXPECT_NEAR(strip.subFont().pointSizeF(), 26, 1e-4);
    EXPECT_EQ(strip.color(), QColor(255, 255, 0));
}

TEST_F(PlayerViewSubtitles, ChoosingATrackShowsItsStripAndHidesTheOther)
{
    auto player = playerAt("srt.mkv", {320, 240}, 0.5f);
    // Without a document no choice hides the built-in strip.
    for (const QString& track : {QStringLiteral("eng"), QStringLiteral("unknown"), QString()}) {
        player->setCurrentSubtitleTrack(track);
        EXPECT_FALSE(player->isHiddenBuiltInSubtitle()) << track.toStdString();
    }
    player->setCurrentSubtitleTrack("eng");
    player->seekToTime(0.6f, true);
    ASSERT_TRUE(builtInShows(*player, "First line"));

    const QString outside = path("outside.srt");
    player->setExternalSubtitleFromFilePath(outside, QFont("DejaVu Sans", 30), QFont("DejaVu Sans", 12),
                                            QColor(Qt::yellow));
    EXPECT_EQ(player->subtitleTracksAry(), (QStringList{"eng", outside}));
    ASSERT_NE(player->lyricView(), nullptr);
    LyricView& external = *player->lyricView();
    EXPECT_EQ(external.frame(), QRectF(0, 0, 320, QVPlayerView::kSubtitleStripHeight));
    EXPECT_EQ(external.font().pointSizeF(), 30);
    EXPECT_EQ(external.subFont().pointSizeF(), 12);
    EXPECT_EQ(external.color(), QColor(Qt::yellow));
    EXPECT_EQ(external.text(), "Outside line");

    const auto item = std::dynamic_pointer_cast<QVPlayerItem>(player->source()->playerItem());
    player->setCurrentSubtitleTrack(outside);
    EXPECT_TRUE(player->isHiddenBuiltInSubtitle());
    EXPECT_TRUE(player->builtInLyricView()->isHidden());
    EXPECT_FALSE(external.isHidden());
    EXPECT_EQ(item->currentSubtitleTrack(), "eng") << "the item keeps decoding its track";

    player->setCurrentSubtitleTrack("eng");
    EXPECT_FALSE(player->isHiddenBuiltInSubtitle());
    EXPECT_FALSE(player->builtInLyricView()->isHidden());
    EXPECT_TRUE(external.isHidden());

    // The external strip follows the player's width.
    player->resize(500, 240);
    EXPECT_EQ(external.frame(), QRectF(0, 0, 500, QVPlayerView::kSubtitleStripHeight));
    EXPECT_EQ(external.widthConstr(), 480);
}

TEST_F(PlayerViewSubtitles, ExternalStripIsRetimedInStepsOfMoreThanAFraction)
{
    QVPlayerView player(path("srt.mkv"));
    player.setExternalSubtitleFromFilePath(path("inside.srt"));
    LyricView& strip = *player.lyricView();
    player.setCurrentTime(0.5f);
    EXPECT_EQ(strip.currentTime(), 0.5);
    player.setCurrentTime(0.65f);
    EXPECT_EQ(strip.currentTime(), 0.5) << "0.15 s away";
    player.setCurrentTime(0.7f);
    EXPECT_EQ(strip.currentTime(), 0.7f);
    EXPECT_EQ(player.currentTime(), 0.7f);
}

TEST_F(PlayerViewSubtitles, UnreadableDocumentsGiveAnEmptyStrip)
{
    auto player = playerAt("srt.mkv", {320, 240}, 0.5f);
    // Fonts set before the strip exists stay with the player only.
    player->setSubtitlesFont(QFont("DejaVu Sans", 33));
    player->setExternalSubtitleFromFilePath(path("notes.txt"));
    ASSERT_NE(player->lyricView(), nullptr);
    EXPECT_EQ(player->externalSubtitle(), nullptr);
    EXPECT_EQ(player->lyricView()->text(), "");
    EXPECT_NE(player->lyricView()->font().pointSizeF(), 33);
    EXPECT_EQ(player->subtitleTracksAry(), QStringList{"eng"});

    // A file of a subtitle kind that holds no subtitles shows nothing either.
    player->setExternalSubtitleFromFilePath(path("missing.srt"));
    player->setCurrentTime(2.0f);
    EXPECT_EQ(player->lyricView()->text(), "");
}

} // namespace
