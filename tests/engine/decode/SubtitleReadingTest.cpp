#include "engine/decode/VideoDecode.h"

#include "DecoderFixtures.h"
#include "support/Files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace engine;

namespace {

class SubtitleReading : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        movie = decodetest::makeSubtitledMovie(folder->path());
        made = !movie.isEmpty();
    }
    static void TearDownTestSuite() { folder.reset(); }
    void SetUp() override { ASSERT_TRUE(made) << "the subtitled movie could not be made"; }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString movie;
    static inline bool made = false;
};

TEST_F(SubtitleReading, TracksAreNamedByLanguageElseByNumberAndCarryTheirHeaders)
{
    VideoDecode decoder;
    const std::vector<SubtitleTrack> tracks = decoder.openSubtitleStreams(movie);
    ASSERT_EQ(tracks.size(), 5u);
    const QStringList names{"eng", "chi", "subtitle3", "fre", "ger"};
    for (size_t i = 0; i < tracks.size(); ++i)
        EXPECT_EQ(tracks[i].name, names[int(i)]) << i;
    EXPECT_EQ(decoder.subtitleCount(), 5);
    EXPECT_EQ(decoder.subtitleNames(), names);
    // The ASS tracks keep their own script header; the SRT track gets the
    // converter's; a bitmap track has none.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(tracks[i].assHeader.contains("Style: Default,Arial,20"))
            << tracks[i].assHeader.constData();
    EXPECT_TRUE(tracks[3].assHeader.startsWith("[Script Info]"));
    EXPECT_TRUE(tracks[3].assHeader.contains("Format: Layer, Start, End"));
    EXPECT_TRUE(tracks[4].assHeader.isEmpty());
}

TEST_F(SubtitleReading, EventsComeOutAsAssDialogueLinesInFileOrder)
{
    VideoDecode decoder;
    ASSERT_EQ(decoder.openSubtitleStreams(movie).size(), 5u);
    std::map<QString, QStringList> texts;
    int bitmapEntries = 0;
    QStringList order;
    bool end = false;
    int calls = 0;
    while (!end && ++calls < 1000) {
        for (const SubtitleEvent& event : decoder.decodeNextSubtitle(end)) {
            if (event.name.isEmpty() && event.text.isEmpty()) {
                ++bitmapEntries;
                continue;
            }
            texts[event.name] << event.text;
            order << event.text.section(',', 1, 1);
        }
    }
    ASSERT_TRUE(end);
    const QStringList assEvents{decodetest::kAssFirstEvent, decodetest::kAssSecondEvent};
    EXPECT_EQ(texts["eng"], assEvents);
    EXPECT_EQ(texts["chi"], assEvents);
    EXPECT_EQ(texts["subtitle3"], assEvents);
    EXPECT_EQ(texts["fre"], QStringList{QStringLiteral("Dialogue: 0,0:00:00.70,0:00:01.20,Default,,0,0,0,,%1")
                                            .arg(decodetest::kSrtText)});
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(bitmapEntries, 2);
    QStringList sorted = order;
    sorted.sort();
    EXPECT_EQ(order, sorted);

    // The end stays the end.
    end = false;
    EXPECT_TRUE(decoder.decodeNextSubtitle(end).empty());
    EXPECT_TRUE(end);
}

TEST_F(SubtitleReading, DecodeAllHandsEveryTextEventToTheCallback)
{
    VideoDecode decoder;
    ASSERT_EQ(decoder.openSubtitleStreams(movie).size(), 5u);
    QStringList received;
    decoder.setSubtitleCallback(
        [&](const QString& track, const QString& text) { received << track + "|" + text; });
    decoder.decodeAllSubtitles();
    ASSERT_EQ(received.size(), 7);
    EXPECT_EQ(received.filter("eng|Dialogue: ").size(), 2);
    EXPECT_EQ(received.filter("subtitle3|Dialogue: ").size(), 2);
    EXPECT_EQ(received.filter("fre|Dialogue: ").size(), 1);
}

TEST(SubtitleReadingInput, FilesWithoutReadableSubtitlesGiveNoTracks)
{
    QTemporaryDir folder;
    const QString plain = decodetest::decoderFixture("h264.mp4");
    const QString playlist = folder.filePath("remote.m3u8");
    ASSERT_TRUE(vdtest::writeFile(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n"
                                            "http://127.0.0.1:9/segment.ts\n#EXT-X-ENDLIST\n"));
    const QString text = folder.filePath("text.mkv");
    ASSERT_TRUE(vdtest::writeFile(text, "not a movie at all\n"));
    const QString empty = folder.filePath("empty.mkv");
    ASSERT_TRUE(vdtest::writeFile(empty));

    for (const QString& path : {plain, playlist, text, empty, folder.filePath("missing.mkv")}) {
        SCOPED_TRACE(path.toStdString());
        VideoDecode decoder;
        EXPECT_TRUE(decoder.openSubtitleStreams(path).empty());
        EXPECT_EQ(decoder.subtitleCount(), 0);
        bool end = false;
        for (int i = 0; i < 1000 && !end; ++i)
            EXPECT_TRUE(decoder.decodeNextSubtitle(end).empty());
        decoder.decodeAllSubtitles();
    }
}

} // namespace
