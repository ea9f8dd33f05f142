#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QTimer;
namespace Ui {
class EditWindowProcessWindow;
}

namespace app {

// The small window that shows the engine's GPU kernels being built before
// a file opens for editing: a bar and a percentage under "The file is
// loading, please wait patiently...". It knows nothing of files or
// editors: its host says, through the dismiss block, what happens once the
// loading has finished, and through the close block what happens when the
// user closes the window.
//
// Closing never closes the window itself: with a close block it notes the
// close (a later end of loading then dismisses nothing) and runs the block,
// whose host hides the window; without one it stays on screen.
//
// The loader reports from its own queue; the bar follows on the main queue,
// and the dismiss block runs on the loader's queue, so a host does its
// window work on the main queue. The window is used on the main thread;
// every call makes a new one, which its host owns.
class EditWindowProcessWindow : public QWidget
{
    Q_OBJECT

public:
    using Block = std::function<void()>;
    using LoadingProgress = std::function<void(std::int32_t done, std::uint64_t total, const QString& name)>;
    using LoadingCompletion = std::function<void(bool finished)>;
    // What startProcess runs: the engine's kernel build unless one is set.
    using Loader = std::function<void(LoadingProgress, LoadingCompletion)>;

    // The full width of the fill, at 100 %, and its height.
    static constexpr int kFillSpan = 309;
    static constexpr int kFillHeight = 10;
    // The fill's growth per step of the timed progress, which ends at step 100.
    static constexpr double kTimedStepWidth = 2.09;
    static constexpr int kTimedSteps = 100;

    static EditWindowProcessWindow* window();
    ~EditWindowProcessWindow() override;

    Block dismissBlock() const { return m_dismissBlock; }
    void setDismissBlock(Block block) { m_dismissBlock = std::move(block); }
    Block closeBlock() const { return m_closeBlock; }
    void setCloseBlock(Block block) { m_closeBlock = std::move(block); }
    bool isClosed() const { return m_isClosed; }
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    // Builds the kernels and follows the build on the bar.
    void startProcess();
    // `done` of `total` on the bar and as a percentage, in a later turn of
    // the main queue.
    void processing(std::int64_t done, std::int64_t total);

    // The timed progress, for a host that moves the bar by time instead of
    // by the loader: one step every `interval` seconds, dismissing after
    // the last.
    void startTimedProcess(double interval);
    // One step of it.
    void processTimeToPlay();
    std::int64_t timeIndex() const { return m_timeIndex; }
    QTimer* timer() const { return m_timer; }

    QWidget* processView() const;
    QLabel* processViewLabel() const;
    QWidget* processViewBGLineV() const;
    QWidget* processViewValueLineV() const;
    QLabel* processVIewValueLabel() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    EditWindowProcessWindow();
    void awakeFromNib();
    void processViewConfig();
    void showProgress(std::int64_t done, std::int64_t total);
    void showFill(int width, std::int64_t percent);

    std::unique_ptr<Ui::EditWindowProcessWindow> ui;
    Block m_dismissBlock;
    Block m_closeBlock;
    Loader m_loader;
    bool m_isClosed = false;
    std::int64_t m_timeIndex = 0;
    QPointer<QTimer> m_timer;
};

} // namespace app
