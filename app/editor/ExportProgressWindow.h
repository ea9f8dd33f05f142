#pragma once

#include "platform/ui/TouchBar.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class ExportProgressWindow;
}

namespace app {

// The sheet the editor shows while it exports a project: a title, a bar with
// the percentage done and a Cancel control, with a matching Cancel on the
// touch bar. It only shows and forwards: the export pushes its progress in,
// Cancel calls the cancel handle, and the editor keeps here what it runs once
// the export has succeeded (the window itself never calls that).
//
// One window for the process, made on first use and never released; closing
// only hides it. The handles stay until they are replaced. Main thread only.
class ExportProgressWindow : public QWidget, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    using Handle = std::function<void()>;

    static inline const QString kCancelItemIdentifier = QStringLiteral("com.vidlark.exporting.cancel");

    static ExportProgressWindow* window();
    ~ExportProgressWindow() override;

    // The fraction done, shown as it is given (not limited to 0 to 1). The
    // bar and the percentage follow in a later turn of the main queue.
    double progress() const { return m_progress; }
    void setProgress(double progress);

    Handle complentionHandle() const { return m_complentionHandle; }
    void setComplentionHandle(Handle handle) { m_complentionHandle = std::move(handle); }
    Handle cancelHandle() const { return m_cancelHandle; }
    void setCancelHandle(Handle handle) { m_cancelHandle = std::move(handle); }

    // The Cancel controls' action: the cancel handle when one is set, then
    // the window closes.
    void cancelBtnClick();

    platform::TouchBar& makeTouchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

    QWidget* contendView() const;
    QLabel* titleLabel() const;
    // The bar's track; its width is the bar's full width.
    QWidget* progressView() const;
    // The filled part of the bar, whose width proWidthConst() sets.
    QWidget* progressFillView() const;
    double proWidthConst() const { return m_proWidthConst; }
    QLabel* progressLabel() const;
    QWidget* cancelExportView() const;
    QPushButton* cancelField() const;
    QWidget* touchBarView() const;
    QPushButton* tb_cancelBtn() const;

private:
    ExportProgressWindow();
    void awakeFromNib();
    void updateProgressViews();

    std::unique_ptr<Ui::ExportProgressWindow> ui;
    double m_progress = 0;
    double m_proWidthConst = 0;
    Handle m_complentionHandle;
    Handle m_cancelHandle;
    std::unique_ptr<platform::TouchBar> m_touchBar;
};

} // namespace app
