#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>

namespace app {

class VideoParams;

// What a job row shows, worked out without a window: the size and length
// texts, the estimate of the converted file's size, the look of the status
// area for each job status and which context-menu items are enabled.
//
// Stateless; any thread.
class ConvertItemRules
{
public:
    // The status area's states. A succeeded job whose file has gone is ready
    // again; a status the queue never sets leaves the whole area hidden.
    enum class State { Hidden, Ready, Waiting, Converting, Succeeded, Failed };

    // The views of the status area that a state shows.
    enum View : unsigned {
        ConvertBGView = 1u << 0,
        EditView = 1u << 1,
        AudioPopView = 1u << 2,
        ConvertStatusBtn = 1u << 3,
        ConvertStatusLabel = 1u << 4,
        ConvertTimeLabel = 1u << 5,
        ProgressField = 1u << 6,
        ProgressView = 1u << 7,
    };

    // How the status area looks in one state.
    struct Look
    {
        unsigned views = 0;
        QString title;
        QColor titleColor;
        qreal borderWidth = 0;
        QColor borderColor;
        QColor background;
        int conBGHeight = 36;
        int convertBGCenterY = 0;
        QString statusText;
        QColor statusColor;
        QString statusImage;
    };

    // The context menu's items, in menu order.
    enum class MenuItem { ConvertNow, Play, OpenFileLocation, RemoveCurrentTask, ClearAll };

    static constexpr int kRowHeight = 186;
    static constexpr int kStatusCenterY = -25;

    static State stateFor(std::int32_t status, bool outputExists);
    // Texts untranslated; the row localises them.
    static Look lookFor(State state);
    static bool isMenuItemEnabled(MenuItem item, std::int32_t status, qsizetype jobsInQueue);

    // "%.2f M", or in gigabytes ("%.2f G") above 1024 megabytes.
    static QString sizeText(double megabytes);
    // A byte count as sizeText shows it.
    static QString fileSizeText(std::uint64_t bytes);
    // The length in whole seconds, as the recordings show lengths; the
    // placeholder below one second.
    static QString lengthText(float seconds);
    // "1920x1080".
    static QString pictureSizeText(double width, double height);
    // A set's container, "MP4" when it names none.
    static QString formatText(const QString& fileType);

    // The video rate a conversion of `input` to `output` at `outputSize`
    // writes: the set's own, the source's for the source-rate marker, the
    // default for the size and the set's quality level for "Auto".
    static std::uint64_t estimatedVideoKbps(const VideoParams& output, const VideoParams& input,
                                            double outputWidth, double outputHeight);
    // Megabytes of a file of `seconds` at the two rates (kilobits a second).
    static double estimatedMegabytes(std::uint64_t videoKbps, std::uint64_t audioKbps, double seconds);
};

} // namespace app
