#include "app/converter/PresetListTexts.h"
#include "app/base/VideoParams.h"
#include "app/converter/PresetInUse.h"
#include "engine/model/QVConvertManager.h"

#include <gtest/gtest.h>

namespace app {

TEST(PresetListTexts, FormatsComeInTheFixedOrderWithUnnamedOnesLast)
{
    const QStringList catalogue = engine::QVConvertManager::deafultManager().videoFormat();
    const QStringList ordered = PresetListTexts::orderedVideoFormats(catalogue);
    ASSERT_EQ(ordered.size(), catalogue.size());
    EXPECT_EQ(ordered.first(), "MP4");
    EXPECT_EQ(ordered.mid(0, 3), QStringList({"MP4", "MOV", "MKV"}));
    EXPECT_EQ(ordered.last(), "MTS");
    EXPECT_LT(ordered.indexOf("FLV"), ordered.indexOf("TS"));

    // Formats the order does not name keep their own order after the rest.
    EXPECT_EQ(PresetListTexts::orderedVideoFormats({"ZZZ", "TS", "AAA", "MP4", "MOV"}),
              QStringList({"MP4", "MOV", "TS", "ZZZ", "AAA"}));
}

TEST(PresetListTexts, BitRatesAndSoundReadAsTheListsShowThem)
{
    struct Case
    {
        std::uint64_t kbps;
        const char* text;
    };
    for (const Case& each : {Case{0, "Auto"}, Case{VideoParams::kSourceVideoBitRate, "Original KBPS"},
                             Case{5000, "5000kbps"}, Case{1, "1kbps"}}) {
        SCOPED_TRACE(each.text);
        EXPECT_EQ(PresetListTexts::bitRateText(each.kbps), each.text);
    }

    VideoParams params;
    params.setQuality(2);
    params.setVideoBitRate(0);
    EXPECT_EQ(PresetListTexts::presetSizeText(params), "HD 1080P,Auto");
    params.setVideoBitRate(VideoParams::kSourceVideoBitRate);
    EXPECT_EQ(PresetListTexts::presetSizeText(params), "HD 1080P,Original KBPS");
    params.setQuality(7);
    params.setCustomVideoSize(QSizeF(640, 360));
    params.setVideoBitRate(5000);
    EXPECT_EQ(PresetListTexts::presetSizeText(params), "{640, 360},5000kbps");
    params.setAudioFormart("MP3");
    params.setAudioChannel("Mono");
    EXPECT_EQ(PresetListTexts::audioText(params), "MP3,Mono");

    params.setFileType(QString());
    EXPECT_EQ(PresetListTexts::recentNameText(params), "MP4");
    params.setFileType("MKV");
    EXPECT_EQ(PresetListTexts::recentNameText(params), "MKV");
}

// Presets written in one second share an identifier; the set in use names
// the one with its values.
TEST(PresetInUse, TheSetItselfOrTheOneWithItsIdentifierAndValues)
{
    const auto preset = [](const char* id, std::uint64_t kbps) {
        auto params = std::make_shared<VideoParams>("P", "MP4");
        params->setParamsID(id);
        params->setVideoBitRate(kbps);
        return params;
    };
    const auto low = preset("20240101120000", 1600);
    const auto high = preset("20240101120000", 8000);
    const auto other = preset("20240101120500", 3000);
    const QList<std::shared_ptr<VideoParams>> presets{low, high, other};

    EXPECT_EQ(PresetInUse::find(presets, high), high);
    EXPECT_EQ(PresetInUse::find(presets, high->copy()), high);
    EXPECT_EQ(PresetInUse::find(presets, other->copy()), other);
    // The only preset with the identifier, though its values changed since.
    const auto edited = other->copy();
    edited->setVideoBitRate(9000);
    EXPECT_EQ(PresetInUse::find(presets, edited), other);
    // Shared identifier, values of none of them: none is meant.
    const auto neither = low->copy();
    neither->setVideoBitRate(2000);
    EXPECT_EQ(PresetInUse::find(presets, neither), nullptr);
    // A set without a stored identifier names no copy.
    auto fresh = std::make_shared<VideoParams>("P", "MP4");
    fresh->setParamsID(QString());
    fresh->setVideoBitRate(1600);
    EXPECT_EQ(PresetInUse::find(presets, fresh), nullptr);
    EXPECT_EQ(PresetInUse::find(presets, nullptr), nullptr);
}

} // namespace app
