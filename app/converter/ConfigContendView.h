#pragma once

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPropertyAnimation;
namespace Ui {
class ConfigContendView;
}

namespace app {

class DeviceConfigView;
class RecentConfigView;
class VideoConfigView;
class VideoParams;

// The output settings pane: laid over a window's content, a panel with the
// tabs "Recent", "Video" and "Device" in which the user picks an output set.
// The pane hands the picked set, or nothing when the user clicks outside the
// panel, to its disappear handler exactly once and then removes itself;
// what the set is used for is the opener's business.
//
// While a preset editor opened from the Video or Device list is open,
// outside clicks do not close the pane but bring the editor forward; that
// state is shared by every pane of the process and a new pane starts
// closable. Each tab change builds the new tab's list afresh. The pane
// fills its parent and follows its size. Main thread only.
class ConfigContendView : public QWidget
{
    Q_OBJECT

public:
    enum SettingConfigType : std::uint64_t { Recent = 0, Video = 1, Device = 3 };
    using DisapperHandle = std::function<void(const std::shared_ptr<VideoParams>& chosen)>;

    explicit ConfigContendView(QWidget* parent = nullptr);
    ~ConfigContendView() override;

    // Whether a click outside the panel closes a pane now.
    static bool closesOnOutsideClick();

    // The set the pane starts from (the object itself).
    void selectVideoParams(const std::shared_ptr<VideoParams>& params) { m_videoParams = params; }
    const std::shared_ptr<VideoParams>& videoParams() const { return m_videoParams; }
    void setOriginVideoSize(const QSizeF& size) { m_originVideoSize = size; }
    QSizeF originVideoSize() const { return m_originVideoSize; }
    void setDisapperHandle(DisapperHandle handle) { m_disapperHandle = std::move(handle); }

    std::uint64_t settingConfigType() const { return m_settingConfigType; }
    // Shows the tab of that type with a new list; any other type shows none.
    void setSettingConfigType(std::uint64_t type);
    // The tabs' actions: nothing when the tab is already shown.
    void selectRecent();
    void selectVideo();
    void selectDevice();
    // Drops the current tab's list; the Video list's open editor closes
    // with it, the Device list's stays open.
    void removeListContendView();

    // The current tab's list; null for the other tabs.
    RecentConfigView* recentConfigView() const;
    VideoConfigView* videoConfigView() const;
    DeviceConfigView* deviceConfigView() const;
    QWidget* editInfoView() const;
    QWidget* typeInfoView() const;
    QLabel* recentField() const;
    QLabel* videoField() const;
    QLabel* deviceField() const;
    QWidget* typeSeplineView() const;
    QLabel* markView() const;
    QWidget* listContendView() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void awakeFromNib();
    // Hands the set (or nothing) to the disappear handler once and removes
    // the pane.
    void closeWithParams(const std::shared_ptr<VideoParams>& chosen);
    std::function<void(const std::shared_ptr<VideoParams>&)> closingHandler();
    void addList(QWidget* list);
    void moveMarkTo(QLabel* title);
    void fillParent();

    std::unique_ptr<Ui::ConfigContendView> ui;
    std::uint64_t m_settingConfigType = Recent;
    std::shared_ptr<VideoParams> m_videoParams;
    QSizeF m_originVideoSize;
    DisapperHandle m_disapperHandle;
    bool m_closed = false;
    QPointer<RecentConfigView> m_recentConfigView;
    QPointer<VideoConfigView> m_videoConfigView;
    QPointer<DeviceConfigView> m_deviceConfigView;
    QPropertyAnimation* m_markAnimation = nullptr;
};

} // namespace app
