// Bit-rate rules, quality levels and the device and site presets of the
// catalogue.
#include "engine/model/QVConvertManager.h"

#include "platform/foundation/GeometryText.h"

#include <QHash>

#include <array>
#include <cmath>
#include <optional>

namespace engine {

namespace {

using Limits = std::array<int, 4>;

const QStringList kMobileDevices = {"iPhone", "iPad", "iPod", "Android  Generic", "Samsung  Galaxy S"};
const QStringList kDesktopDevices = {"Apple TV 4K", "Apple TV", "LG  1080P", "LG  4K"};
const QStringList kOtherDevices = {"PSP", "Xbox One", "Playstation"};

// A row of a rule table: the names it applies to, the codecs (none: any) and
// its four values, or none when the row fixes the answer otherwise.
struct Rule
{
    QStringList names;
    QStringList codecs;
    std::optional<Limits> values;
    int otherLevel = 0;
};

const Rule* firstMatch(const std::vector<Rule>& rules, const QString& name, const QString& codec)
{
    for (const Rule& rule : rules) {
        if (rule.names.contains(name) && (rule.codecs.isEmpty() || rule.codecs.contains(codec)))
            return &rule;
    }
    return nullptr;
}

const Limits kSmallSteps = {258, 768, 2400, 5000};
const Limits kMpeg2Steps = {258, 768, 2400, 3600};
const Limits kLargeSteps = {768, 3600, 12000, 35000};
const Limits kSiteSteps = {2000, 10000, 30000, 35000};

// Quality from bit rate: the first matching row's limits.
const std::vector<Rule>& qualityRules()
{
    static const std::vector<Rule> rules = {
        {{"WMV"}, {}, kSmallSteps},
        {{"AVI"}, {"MPEG-4"}, kSmallSteps},
        {{"TS", "VOB"}, {"MPEG2"}, kSmallSteps},
        {{"MTS"}, {"H264"}, kSmallSteps},
        {{"SWF"}, {"FLV1", "MJPEG"}, kSmallSteps},
        {{"SWF"}, {}, std::nullopt},
        {{"MPG"}, {"MPEG1VIDEO", "MPEG2VIDEO"}, kSmallSteps},
        {{"MPEG-2"}, {"MPEG2"}, kMpeg2Steps},
        {{"MP4", "MOV", "M4V", "MKV", "AVI", "FLV", "F4V", "TS", "MPEG-2", "MPEG-2 H263", "Apple ProRes",
          "3GP", "VOB", "MPG", "MTS"},
         {},
         kLargeSteps},
        {{"iPhone"}, {}, Limits{2000, 4000, 8000, 20000}},
        {{"iPad", "Apple TV 4K", "Apple TV"}, {}, Limits{1500, 4000, 8000, 20000}},
        {{"iPod"}, {}, Limits{512, 900, 3000, 4000}},
        {{"Android  Generic"}, {}, Limits{1000, 2000, 4000, 8000}},
        {{"Samsung  Galaxy S", "LG  1080P", "LG  4K"}, {}, Limits{2000, 6000, 10000, 20000}},
        {{"PSP"}, {}, Limits{100, 900, 1500, 4000}},
        {{"Youtube", "Vimeo", "Bilibili"}, {}, kSiteSteps},
    };
    return rules;
}

// Bit rate from quality: the first matching row's four levels, and the value
// of any other level.
const std::vector<Rule>& kbpsRules()
{
    static const std::vector<Rule> rules = {
        {{"WMV"}, {}, kSmallSteps, 2400},
        {{"AVI"}, {"MPEG-4"}, kSmallSteps, 5000},
        {{"SWF"}, {"FLV1"}, kSmallSteps, 5000},
        {{"MPG"}, {}, kSmallSteps, 5000},
        {{"TS", "VOB"}, {"MPEG2"}, kSmallSteps, 768},
        {{"SWF"}, {"MJPEG"}, kSmallSteps, 768},
        {{"MTS"}, {"H264"}, kSmallSteps, 768},
        {{"MPEG-2"}, {"MPEG2"}, kMpeg2Steps, 3600},
        {{"MP4", "M4V"}, {"H264", "H265", "MPEG-4"}, kLargeSteps, 3600},
        {{"MP4", "M4V"}, {}, Limits{0, 0, 0, 0}, 0},
        {{"SWF"}, {}, Limits{0, 0, 0, 0}, 0},
        {{"MOV", "MKV", "AVI", "FLV", "F4V", "TS", "MPEG-2", "MPEG-2 H263", "Apple ProRes", "3GP", "VOB",
          "MTS"},
         {},
         kLargeSteps,
         3600},
        {{"iPhone", "Samsung  Galaxy S", "LG  1080P", "LG  4K"}, {}, Limits{2000, 6000, 10000, 20000}, 6000},
        {{"iPad", "Apple TV 4K"}, {}, Limits{1500, 4000, 8000, 20000}, 4000},
        {{"Apple TV"}, {}, Limits{1200, 2000, 6000, 10000}, 2000},
        {{"iPod"}, {}, Limits{512, 900, 3000, 4000}, 900},
        {{"Android  Generic"}, {}, Limits{2000, 2000, 4000, 8000}, 2000},
        {{"PSP"}, {}, Limits{900, 900, 1500, 4000}, 4000},
        {{"Youtube", "Vimeo", "Bilibili"}, {}, kSiteSteps, 10000},
    };
    return rules;
}

const Rule kAudioKbpsRule = {{}, {}, Limits{24, 96, 192, 224}, 256};

float levelValue(const Rule& rule, int quality)
{
    if (quality >= 0 && quality <= 3)
        return float((*rule.values)[std::size_t(quality)]);
    return float(rule.otherLevel);
}

QStringList sizeTexts(std::initializer_list<std::pair<int, int>> sizes)
{
    QStringList texts;
    for (const auto& [width, height] : sizes)
        texts << platform::stringFromSize(QSizeF(width, height));
    return texts;
}

QStringList rateRange(int from, int to)
{
    QStringList texts;
    for (int rate = from; rate <= to; ++rate)
        texts << QString::number(rate);
    return texts;
}

struct VideoPreset
{
    QStringList codecs;
    QStringList sizes;
    QStringList rates;
    QStringList kbps;
};

struct AudioPreset
{
    QStringList channels;
    QStringList sampleRates;
    QStringList kbps;
};

const VideoPreset& videoPresetFor(const QString& name)
{
    static const QStringList h264 = {"H264"};
    static const QStringList phoneSizes = sizeTexts({{320, 240},
                                                     {480, 360},
                                                     {640, 480},
                                                     {720, 480},
                                                     {720, 576},
                                                     {1280, 720},
                                                     {1440, 1080},
                                                     {1920, 1080},
                                                     {3840, 2160}});
    static const QStringList tabletSizes = sizeTexts({{320, 240},
                                                      {640, 480},
                                                      {720, 480},
                                                      {720, 576},
                                                      {1280, 720},
                                                      {1440, 1080},
                                                      {1920, 1080},
                                                      {3840, 2160}});
    static const QStringList tv1080Sizes =
        sizeTexts({{320, 240}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080}});
    static const QStringList siteSizes =
        sizeTexts({{640, 480}, {1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}});
    static const QStringList twentyToThirty = rateRange(20, 30);
    static const QStringList tvRates = {"24", "25", "30", "50", "60"};
    static const QStringList phoneKbps = {"2000", "4000", "6000", "8000", "10000", "20000"};
    static const QStringList tabletKbps = {"1200", "1500", "2000", "4000", "6000", "8000", "10000", "20000"};
    static const QStringList siteKbps = {"2000", "5000", "10000", "20000", "30000", "35000"};

    // 970 wide and 200000 kbps are the presets' own values, kept as they are.
    static const QHash<QString, VideoPreset> presets = {
        {"iPhone", {h264, phoneSizes, twentyToThirty, phoneKbps}},
        {"iPad", {h264, tabletSizes, tvRates, tabletKbps}},
        {"iPod",
         {h264, sizeTexts({{320, 240}, {640, 480}}), {"24", "30"}, {"512", "900", "1500", "3000", "4000"}}},
        {"Android  Generic",
         {h264,
          sizeTexts({{320, 240}, {480, 360}, {640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}}),
          twentyToThirty,
          {"2000", "4000", "8000"}}},
        {"Samsung  Galaxy S",
         {h264, phoneSizes, twentyToThirty, {"2000", "4000", "6000", "8000", "10000", "200000"}}},
        {"Apple TV 4K",
         {h264,
          sizeTexts(
              {{640, 480}, {720, 480}, {970, 540}, {1280, 720}, {1440, 1080}, {1920, 1080}, {3840, 2160}}),
          tvRates, tabletKbps}},
        {"Apple TV",
         {h264, tabletSizes, {"24", "30"}, {"900", "1200", "1500", "2000", "4000", "6000", "8000", "10000"}}},
        {"LG  1080P", {h264, tv1080Sizes, twentyToThirty, phoneKbps}},
        {"LG  4K",
         {h264,
          sizeTexts({{320, 240},
                     {640, 480},
                     {720, 480},
                     {970, 540},
                     {1280, 720},
                     {1440, 1080},
                     {1920, 1080},
                     {3840, 2160}}),
          twentyToThirty, phoneKbps}},
        {"PSP",
         {h264,
          sizeTexts({{320, 240}, {352, 240}, {480, 272}, {720, 480}, {1280, 720}}),
          {"24", "30"},
          {"900", "1500", "4000"}}},
        {"Xbox One", {h264, tv1080Sizes, twentyToThirty, phoneKbps}},
        {"Playstation",
         {h264, sizeTexts({{720, 480}, {1280, 720}, {1920, 1080}}), {"24"}, {"2000", "4000", "6000"}}},
        {"Youtube", {h264, siteSizes, {"24", "25", "30"}, siteKbps}},
        {"Vimeo",
         {{"H264", "Apple ProRes 422 HQ", "H265"},
          sizeTexts({{640, 480}, {640, 360}, {1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}}),
          {"23.98", "24", "25", "29.97", "30", "50", "59.94", "60"},
          siteKbps}},
        {"Instagram", {h264, siteSizes, {"30"}, siteKbps}},
        {"FaceBook",
         {h264, sizeTexts({{640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}}), twentyToThirty, siteKbps}},
        {"Twitter",
         {h264,
          sizeTexts({{720, 1280}, {1280, 720}, {1280, 720}}),
          twentyToThirty,
          {"5000", "10000", "20000", "30000", "35000"}}},
        {"Bilibili", {h264, sizeTexts({{640, 480}, {1280, 720}, {1920, 1080}}), twentyToThirty, siteKbps}},
        {"Tiktok", {h264, sizeTexts({{1080, 1920}, {1280, 720}}), twentyToThirty, siteKbps}},
    };
    static const VideoPreset other = {h264, sizeTexts({{1280, 720}}), {"24"}, {"2000", "4000", "6000"}};
    const auto it = presets.constFind(name);
    return it == presets.constEnd() ? other : *it;
}

const AudioPreset& audioPresetFor(const QString& name)
{
    static const QStringList both = {"Stereo", "Mono"};
    static const QStringList fourRates = {"22050", "32000", "44100", "48000"};
    static const QStringList wideKbps = {"96", "128", "160", "192", "256", "320"};
    static const QStringList shortKbps = {"96", "128", "160", "192"};
    static const QHash<QString, AudioPreset> presets = [] {
        QHash<QString, AudioPreset> table;
        for (const char* name : {"iPhone", "iPad", "Samsung  Galaxy S", "Apple TV 4K", "Apple TV",
                                 "LG  1080P", "LG  4K", "Xbox One"})
            table.insert(name, {both, fourRates, wideKbps});
        for (const char* name : {"Twitter", "Bilibili", "Tiktok"})
            table.insert(name, {both, {"44100"}, wideKbps});
        table.insert("iPod", {both, fourRates, {"64", "80", "96", "128", "160", "192"}});
        table.insert("Android  Generic", {both, fourRates, shortKbps});
        table.insert("Playstation", {both, fourRates, shortKbps});
        table.insert("PSP", {{"Stereo"}, fourRates, shortKbps});
        table.insert("Youtube", {both, {"44100"}, {"128", "160", "256"}});
        table.insert("Vimeo", {both, {"48000"}, {"320"}});
        table.insert("FaceBook", {both, {"44100"}, {"128", "160", "192", "256", "320"}});
        table.insert("Instagram", {both, {"44100"}, {"96", "128", "160", "192", "256"}});
        return table;
    }();
    static const AudioPreset other = {both, fourRates, {"96", "128", "160", "192", "256"}};
    const auto it = presets.constFind(name);
    return it == presets.constEnd() ? other : *it;
}

} // namespace

std::int64_t QVConvertManager::videoBitRateWithExportSize(const QSizeF& size, float fps, int quailty) const
{
    const double base = std::trunc(double(fps) * (size.width() * size.height()) * 24.0 / 1000.0 / 80.0);
    double rate = base;
    if (quailty == 0)
        rate = std::trunc(base * 0.2);
    else if (quailty == 1)
        rate = std::trunc(base * 0.4);
    return std::int64_t(std::trunc(rate * 0.75));
}

float QVConvertManager::caculateExportingFileSizeWithVideoBiteRate(float videoKbps, float audioKbps,
                                                                   float duration) const
{
    return float(double(duration) * (double(videoKbps) + double(audioKbps)) / 1000.0 * 0.125);
}

float QVConvertManager::recommendBitRateWithTotalSize(float totalSize, float duration, float audioKbps) const
{
    return totalSize * 8.0f / duration * 1000.0f - audioKbps;
}

int QVConvertManager::qualityWithFormatType(const QString& name, float kbps, const QString& codec) const
{
    static const Rule fallback = {{}, {}, Limits{32, 96, 192, 256}};
    const Rule* rule = firstMatch(qualityRules(), name, codec);
    if (!rule)
        rule = &fallback;
    if (!rule->values)
        return 1;
    const Limits& limits = *rule->values;
    for (int level = 0; level < 4; ++level) {
        if (kbps <= float(limits[std::size_t(level)]))
            return level;
    }
    // Above the top limit the answer falls back to the second level.
    return 1;
}

float QVConvertManager::KbpsFromQuality(int quality, const QString& name, const QString& codec) const
{
    const Rule* rule = firstMatch(kbpsRules(), name, codec);
    return levelValue(rule ? *rule : kAudioKbpsRule, quality);
}

float QVConvertManager::KbpsFromQuality(int quality, const QString& format) const
{
    Rule rule = kAudioKbpsRule;
    if (format == QLatin1String("WMV"))
        rule = {{}, {}, kSmallSteps, 2400};
    else if (format == QLatin1String("MPEG-2"))
        rule = {{}, {}, kMpeg2Steps, 3600};
    else if (formatDict().contains(format))
        rule = {{}, {}, kLargeSteps, 3600};
    return levelValue(rule, quality);
}

QStringList QVConvertManager::getSupportDevices() const
{
    return {"Mobile", "TV", "Other"};
}

QStringList QVConvertManager::mobileDevices() const
{
    return kMobileDevices;
}

QStringList QVConvertManager::desktopDevices() const
{
    return kDesktopDevices;
}

QStringList QVConvertManager::otherDevcies() const
{
    return kOtherDevices;
}

QStringList QVConvertManager::supportDevicesWithClassName(const QString& className) const
{
    if (className == QLatin1String("Mobile"))
        return kMobileDevices;
    if (className == QLatin1String("TV"))
        return kDesktopDevices;
    if (className == QLatin1String("Other"))
        return kOtherDevices;
    return {};
}

QString QVConvertManager::classNameForDevcieName(const QString& device) const
{
    if (kMobileDevices.contains(device))
        return QStringLiteral("Mobile");
    if (kDesktopDevices.contains(device))
        return QStringLiteral("TV");
    if (kOtherDevices.contains(device))
        return QStringLiteral("Other");
    return {};
}

QStringList QVConvertManager::videoCodeCWithDeviceName(const QString& device) const
{
    return videoPresetFor(device).codecs;
}

QStringList QVConvertManager::videoSizeWithDevcieName(const QString& device) const
{
    return videoPresetFor(device).sizes;
}

QStringList QVConvertManager::videoFPSWithDevcieName(const QString& device) const
{
    return videoPresetFor(device).rates;
}

QStringList QVConvertManager::videoKbpsWithDevcieName(const QString& device) const
{
    return videoPresetFor(device).kbps;
}

QStringList QVConvertManager::audioCodeCWithDevcieName(const QString&) const
{
    return {"AAC"};
}

QStringList QVConvertManager::audioChannelWithDevcieName(const QString& device) const
{
    return audioPresetFor(device).channels;
}

QStringList QVConvertManager::audioSampleRateWithDevcieName(const QString& device) const
{
    return audioPresetFor(device).sampleRates;
}

QStringList QVConvertManager::audioKbpsWithDevcieName(const QString& device) const
{
    return audioPresetFor(device).kbps;
}

QStringList QVConvertManager::propertionFromName(const QString& name) const
{
    const bool portrait = name == QLatin1String("Instagram") || name == QLatin1String("Tiktok");
    return {portrait ? QStringLiteral("9:16") : QStringLiteral("4:3"), QStringLiteral("16:9")};
}

} // namespace engine
