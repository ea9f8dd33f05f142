#pragma once

#include <QVariantMap>

#include <functional>
#include <memory>

class QWidget;

namespace app {

// How the editor asks the user: the general alert, filled with an alert
// info dictionary, as a sheet on a window or application-modal. The answer
// (0 cancel-key button, 1 confirm-key button, 2 other button) comes once the
// alert has ended and closed. The program uses FileNotFoundWindow; tests may
// install their own.
//
// Main thread only.
class EditorAlerts
{
public:
    using Answer = std::function<void(qint64 code)>;

    virtual ~EditorAlerts() = default;

    virtual void showSheet(QWidget* window, const QVariantMap& info, Answer answered) = 0;
    // Returns once the alert has been answered and `answered` has run.
    virtual void runModal(const QVariantMap& info, Answer answered) = 0;

    // The alerts every editor uses; the general alert unless replaced.
    static EditorAlerts& shared();
    // Replaces them (null: back to the general alert).
    static void setShared(std::shared_ptr<EditorAlerts> alerts);
};

} // namespace app
