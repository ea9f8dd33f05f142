#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace app {

class VideoParams;

// What the output settings pane's lists show, worked out without a window:
// the order of the format list and the texts of the recent rows and the
// preset items.
//
// Stateless; any thread.
class PresetListTexts
{
public:
    // The formats in the lists' fixed order (MP4, MOV, MKV, M4V, AVI, WMV,
    // "MPEG-2", "MPEG-2 H263", "Apple ProRes", VOB, MPG, 3GP, FLV, F4V, SWF,
    // TS); formats the order does not name follow, in their given order.
    static QStringList orderedVideoFormats(const QStringList& formats);
    // A video bit rate: "Auto" for 0, "Original KBPS" for the source's own,
    // otherwise the number followed by "kbps" ("5000kbps").
    static QString bitRateText(std::uint64_t kbps);
    // A preset item's second line: its size preset and its bit rate.
    static QString presetSizeText(const VideoParams& params);
    // The sound of a set: its audio codec and channel layout.
    static QString audioText(const VideoParams& params);
    // The container a recent row names: the set's, or "MP4".
    static QString recentNameText(const VideoParams& params);
};

} // namespace app
