#pragma once

#include "app/ui/WNBaseWindow.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
namespace Ui {
class VSAccessableGuideWindow;
}

namespace app {

class VSAccessableGuideModel;
class WNPageIndicator;

// The permission guide: four pages that lead the user through the camera,
// microphone and screen-recording permissions and end with how to start a
// recording so that its sound works. A showing walks only the pages with
// something to tell (VSAccessableGuideModel::isNeeded): where every check
// passes, the guide is its sound page alone. Each permission page has one
// main button that follows the permission's status: ask for it, open the
// desktop's privacy settings, or go on; "Previous Step" goes back. While the
// screen page shows, the screen's status is probed every 2 seconds.
//
// The guide hands nothing back: after an access request, a settings visit
// and each poll it posts "kProjectUpdateNotification" so that the menus
// that mark missing permissions are rebuilt.
//
// One guide serves the whole run (`window()`); closing only hides it and
// stops the polling. Main thread only.
class VSAccessableGuideWindow : public WNBaseWindow
{
    Q_OBJECT

public:
    static inline const QString kProjectUpdateNotification = QStringLiteral("kProjectUpdateNotification");
    static constexpr QSizeF kWindowSize{664, 506};
    static constexpr int kScreenPollIntervalMs = 2000;

    // The shared guide, made on the first call at kWindowSize.
    static VSAccessableGuideWindow* window();
    // The shared guide, made on the first call at `size`; later calls
    // return it whatever the size.
    static VSAccessableGuideWindow* windowWithSize(const QSizeF& size);
    ~VSAccessableGuideWindow() override;

    // Shows the guide at `page`, as after a failed permission check.
    void showWithGuide(quint64 page);
    // Shows the guide at `page`, or at the first page after it that has
    // something to tell, centred on the main screen, in front. With
    // `flag` it records that a permission check opened it. With `done` the
    // guide is that page alone (no Previous Step, no page dots), and `done`
    // runs once when the user leaves it by its Done button (not when it is
    // closed otherwise), so that the recording that opened it goes on.
    // Pages past the last are ignored.
    void showWithGuide(quint64 page, bool flag, std::function<void()> done = nullptr);

    quint64 currentPage() const { return m_currentPage; }
    // Shows `page` and refreshes its status; pages past the last are ignored.
    void setCurrentPage(quint64 page);
    void nextBtnAction();
    void preBtnAction();
    // Reads the current page's status again (probing the screen when it was
    // probed before) and refreshes the main button.
    void updateData();
    // Sets the main button's title on the next pass of the main queue.
    void refreshUI();
    std::shared_ptr<VSAccessableGuideModel> fetchModelFromSourceDataWithGid(quint64 page) const;
    void adjustButtonsFrame();
    void setFrame(const QRectF& frame, bool display) override;

    // Parts, for tests.
    QLabel* descLbl() const;
    QStackedWidget* sview() const;
    WNPageIndicator* pageIndicatorView() const;
    QPushButton* nextBtn() const;
    QPushButton* preBtn() const;
    const QList<QWidget*>& guideViews() const { return m_guideViews; }

protected:
    void initDefaultValue() override;
    void initSubViews() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class WNBaseWindow;
    VSAccessableGuideWindow();

    void initData();
    void layoutGuide();
    void styleControls();
    void pollScreenStatus();
    // The main button's reaction once a permission was asked for or its
    // settings were opened: it says "Next Step" from then on.
    void permissionActedOn(const std::shared_ptr<VSAccessableGuideModel>& model);
    void openPrivacySettingsFor(quint64 kind);
    // The pages of the walk next to the current one, when there are.
    std::optional<quint64> nextPage() const;
    std::optional<quint64> previousPage() const;

    std::unique_ptr<Ui::VSAccessableGuideWindow> ui;
    const quint64 m_numberOfPages = 4;
    const qreal m_aceGuideViewH = 348;
    quint64 m_currentPage = 0;
    // The pages this showing walks through, in order; every page until the
    // guide is first shown.
    QList<quint64> m_walk{0, 1, 2, 3};
    QList<QWidget*> m_guideViews;
    QList<std::shared_ptr<VSAccessableGuideModel>> m_datas;
    QTimer m_timer;
    std::function<void()> m_done;
};

} // namespace app
