#include "app/home/GeneralSettingWindow.h"

#include "app/recorders/RecorderSurroundings.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include "ui_GeneralSettingGeneralPage.h"
#include "ui_GeneralSettingRecordingPage.h"
#include "ui_GeneralSettingShortcutsPage.h"
#include "ui_GeneralSettingWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>

namespace app {

namespace {

// How long the window takes to grow or shrink to a page picked in the bar.
constexpr int kPageSwitchAnimationMs = 200;

// The preferences window as the recorders see it.
class GeneralSettingPresenter : public PreferencesPresenter
{
public:
    QWidget* preferencesWindow() override { return GeneralSettingWindow::window(); }
    void setDisapperHander(std::function<void(QWidget* window)> hander) override
    {
        GeneralSettingWindow* window = GeneralSettingWindow::window();
        if (!hander) {
            window->setDisapperHander(nullptr);
            return;
        }
        window->setDisapperHander([hander = std::move(hander)](GeneralSettingWindow* shown) { hander(shown); });
    }
};

} // namespace

GeneralSettingWindow* GeneralSettingWindow::window()
{
    // Made once; hidden, never closed, until the process ends.
    static GeneralSettingWindow* window = new GeneralSettingWindow;
    return window;
}

void GeneralSettingWindow::install()
{
    static GeneralSettingPresenter presenter;
    RecorderSurroundings::setPreferences(&presenter);
}

GeneralSettingWindow::GeneralSettingWindow()
    : ui(std::make_unique<Ui::GeneralSettingWindow>()),
      m_generalPage(std::make_unique<Ui::GeneralSettingGeneralPage>()),
      m_shortcutsPage(std::make_unique<Ui::GeneralSettingShortcutsPage>()),
      m_recordingPage(std::make_unique<Ui::GeneralSettingRecordingPage>())
{
    ui->setupUi(this);
    setWindowTitle(platform::localized("Preferences"));
    setFixedWidth(width());
    styleShell();
    m_settingViews = {ui->generalSettingView, ui->shortCutSettingView, ui->recordSetSettingView};

    setUpGeneralSettingViews();
    loadShortCutsSettingViews();
    loadRecordSettingViews();

    setType(GeneralPage);
    centerWindow(this);
    // Once more when the pages have settled into their first layout.
    const QPointer<GeneralSettingWindow> self(this);
    platform::Dispatch::main()->after(0.1, [self] {
        if (self)
            self->setType(GeneralPage);
    });
    ui->settingMenu->setHander([self](GeneralSettingMenu*, int type) {
        if (self)
            self->setType(type, true);
    });
    addMonitor();
}

GeneralSettingWindow::~GeneralSettingWindow()
{
    removeMonitor();
}

void GeneralSettingWindow::styleShell()
{
    setLayerBackground(this, HexColors::hex("#36353D"));
    setLayerBackground(ui->menuView, HexColors::hex("#26252B"));
    setLayerBackground(ui->settingContentView, HexColors::hex("#36353D"));
    // The pages lie on the bar's edge, a shade above it.
    auto* shadow = new QGraphicsDropShadowEffect(ui->settingContentView);
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(6);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.5f));
    ui->settingContentView->setGraphicsEffect(shadow);
}

void GeneralSettingWindow::setType(int type, bool animated)
{
    m_type = type;
    ui->settingMenu->setType(type);
    int pageHeight = 0;
    for (int index = 0; index < m_settingViews.size(); ++index) {
        QWidget* page = m_settingViews[index];
        page->setHidden(index != type);
        if (!page->isHidden())
            pageHeight = page->height();
    }
    const QRect current = geometry();
    setPageFrame(QRect(current.left(), current.top(), current.width(), ui->menuView->height() + pageHeight),
                 animated);
    setIsModifyStopShortCut(false);
    setIsModifyPausingShortCut(false);
}

void GeneralSettingWindow::setPageFrame(const QRect& frame, bool animated)
{
    if (m_frameAnimation)
        m_frameAnimation->stop();
    // A hidden or minimised window takes its new frame without being drawn.
    if (!animated || !isVisible() || isMinimized()) {
        setFixedHeight(frame.height());
        setGeometry(frame);
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(kPageSwitchAnimationMs);
    animation->setStartValue(geometry());
    animation->setEndValue(frame);
    connect(animation, &QPropertyAnimation::finished, this, [this, frame] {
        setFixedHeight(frame.height());
        setGeometry(frame);
    });
    m_frameAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void GeneralSettingWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar spans the top; the pages fill the rest at their own heights.
    ui->menuView->resize(width(), ui->menuView->height());
    ui->settingMenu->resize(width(), ui->settingMenu->height());
    ui->settingContentView->setGeometry(0, ui->menuView->height(), width(),
                                        qMax(0, height() - ui->menuView->height()));
    for (QWidget* page : m_settingViews)
        page->resize(width(), page->height());
}

void GeneralSettingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
    if (m_disapperHander) {
        // A copy, so that a handler that installs another one runs to its end.
        const DisapperHander hander = m_disapperHander;
        hander(this);
    }
}

void GeneralSettingWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Keys typed elsewhere never become a shortcut.
    setIsModifyStopShortCut(false);
    setIsModifyPausingShortCut(false);
}

void GeneralSettingWindow::addMonitor()
{
    if (m_monitorInstalled)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_monitorInstalled = true;
}

void GeneralSettingWindow::removeMonitor()
{
    if (!m_monitorInstalled)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    m_monitorInstalled = false;
    m_lastKeyDown.reset();
}

bool GeneralSettingWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyRelease) {
        m_lastKeyDown.reset();
        return false;
    }
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !isActiveWindow())
        return QWidget::eventFilter(watched, event);
    // One press reaches the filter several times: as the shortcut check, as
    // the press sent to the window and to each widget it propagates to. The
    // capture sees it once; the press it takes is taken whole.
    auto* key = static_cast<QKeyEvent*>(event);
    const KeyDownStamp stamp{key->timestamp(), key->nativeScanCode(), key->key(), int(key->modifiers())};
    if (m_lastKeyDown != stamp) {
        m_lastKeyDown = stamp;
        m_lastKeyDownTaken = handleKeyDown(key);
    }
    if (!m_lastKeyDownTaken)
        return false;
    event->accept();
    return true;
}

} // namespace app
