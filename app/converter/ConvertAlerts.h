#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace app {

// The converter's alerts: the general alert as a sheet on a converter
// window, shown a moment after the event that raised it, so that a click or
// a closing panel has ended first. Main thread only.
class ConvertAlerts
{
public:
    static constexpr double kAlertDelay = 0.3;

    // "Note" with `message` and the two buttons; either ends the sheet and
    // closes the alert, then `answered` hears whether the confirm button was
    // pressed. Nothing is shown when `window` has gone by then.
    static void showSheet(QWidget* window, const QString& message, const QString& cancelTitle,
                          const QString& confirmTitle, std::function<void(bool confirmed)> answered,
                          double delay = kAlertDelay);
    // The alert about a file the converter cannot read or that has gone,
    // offering to remove its job.
    static void showImportErrorAlert(QWidget* window, std::function<void(bool confirmed)> answered);
};

} // namespace app
