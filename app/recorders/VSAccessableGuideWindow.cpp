#include "app/recorders/VSAccessableGuideWindow.h"

#include "ui_VSAccessableGuideWindow.h"

#include "app/capture/XRAccessableTool.h"
#include "app/recorders/PrivacySettingsOpener.h"
#include "app/recorders/VSAccessableGuideModel.h"
#include "app/recorders/VSAccessableGuideView.h"
#include "app/recorders/VSAceGuideOperationExampleView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WNPageIndicator.h"
#include "app/ui/WindowStyle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <utility>

namespace app {

namespace {

// The hint line's distance from the top: the content starts below the
// window manager's title bar, so no title bar lies inside it.
constexpr qreal kGuideHintTop = 16;
constexpr qreal kGuideHintHeight = 14;
constexpr qreal kGuideIndicatorWidth = 200;
constexpr qreal kGuideIndicatorHeight = 18;
constexpr qreal kGuideButtonGap = 16;
constexpr qreal kGuideButtonHeight = 32;
constexpr qreal kGuidePairButtonWidth = 175;
constexpr qreal kGuideSingleButtonWidth = 300;

platform::UserDefaults& guideDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

void storeGuideFlag(const QString& key)
{
    guideDefaults().setBool(true, key);
    guideDefaults().synchronize();
}

void postProjectUpdate()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(
        VSAccessableGuideWindow::kProjectUpdateNotification);
}

// Where the menu entry of the guide is: the text carries %1 where the key
// shows the word param1; a translation without it is shown as it is.
QString guideHintText()
{
    const QString format = platform::localized("Check it at \"Help\" -> \"param1\"");
    if (!format.contains(QLatin1String("%1")))
        return format;
    return format.arg(platform::localized("Dedudo Recording Guide"));
}

} // namespace

VSAccessableGuideWindow* VSAccessableGuideWindow::window()
{
    return windowWithSize(kWindowSize);
}

VSAccessableGuideWindow* VSAccessableGuideWindow::windowWithSize(const QSizeF& size)
{
    static QPointer<VSAccessableGuideWindow> shared;
    if (!shared) {
        shared = WNBaseWindow::windowWithSize<VSAccessableGuideWindow>(size).release();
        StyleMask mask = styleMask(shared);
        mask.resizable = false;
        setStyleMask(shared, mask);
    }
    return shared;
}

VSAccessableGuideWindow::VSAccessableGuideWindow() = default;

VSAccessableGuideWindow::~VSAccessableGuideWindow() = default;

// Set-up ------------------------------------------------------------------------------------------

void VSAccessableGuideWindow::initDefaultValue()
{
    WNBaseWindow::initDefaultValue();
    setLayer(this, Layer{HexColors::hex("#36353D"), 0, 0, {}});
    setWindowTitle(platform::localized("Dedudo Recording Guide Title"));
    // Only recorded: the pages are not built yet.
    setCurrentPage(0);
}

void VSAccessableGuideWindow::initSubViews()
{
    WNBaseWindow::initSubViews();
    ui = std::make_unique<Ui::VSAccessableGuideWindow>();
    ui->setupUi(myContentView());
    myContentView()->setGeometry(rect());
    styleControls();
    connect(ui->nextBtn, &QPushButton::clicked, this, &VSAccessableGuideWindow::nextBtnAction);
    connect(ui->preBtn, &QPushButton::clicked, this, &VSAccessableGuideWindow::preBtnAction);
    initData();
    layoutGuide();
}

void VSAccessableGuideWindow::styleControls()
{
    QColor hint(Qt::white);
    hint.setAlphaF(0.6f);
    ui->descLbl->setFont(UiFonts::system(10));
    setTextColor(ui->descLbl, hint);
    ui->descLbl->setText(guideHintText());

    setLayer(ui->sview, Layer{HexColors::hex("#36353D"), 0, 0, {}});

    WNPageIndicator* dots = ui->pageIndicatorView;
    dots->setNumberOfPages(quint64(m_walk.size()));
    dots->setPageIndicatorSize(QSizeF(8, 8));
    dots->setSelectedColor(HexColors::hex("#fe764c"));
    dots->setNormalColor(HexColors::hex("#d8d8d8"));
    dots->setIndicatorMargin(10);
    dots->setCanClick(false);

    setLayer(ui->nextBtn, Layer{QColor(Qt::transparent), 5, 0, {}});
    setExtraStyleRules(ui->nextBtn, QStringLiteral("border-image:url(\"%1\") 0 0 0 0 stretch stretch;")
                                        .arg(UiImages::path(QStringLiteral("btn_bg"))));
    ui->nextBtn->setFont(UiFonts::system(14));
    setTextColor(ui->nextBtn, Qt::white);

    QColor border(Qt::white);
    border.setAlphaF(0.87f);
    setLayer(ui->preBtn, Layer{HexColors::hex("#36353D"), 5, 1, border});
    ui->preBtn->setFont(UiFonts::system(14));
    setTextColor(ui->preBtn, Qt::white);
    ui->preBtn->setText(platform::localized("Previous Step"));
}

void VSAccessableGuideWindow::initData()
{
    for (quint64 page = 0; page < m_numberOfPages; ++page) {
        std::shared_ptr<VSAccessableGuideModel> model = VSAccessableGuideModel::modelWithId(page);
        m_datas.append(model);
        QWidget* view = nullptr;
        if (page == 3) {
            view = new VSAceGuideOperationExampleView;
        } else {
            auto* permissionView = new VSAccessableGuideView;
            permissionView->setModel(model);
            view = permissionView;
        }
        ui->sview->addWidget(view);
        m_guideViews.append(view);
    }
    m_timer.setInterval(kScreenPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &VSAccessableGuideWindow::pollScreenStatus);
}

// Layout ------------------------------------------------------------------------------------------------

void VSAccessableGuideWindow::setFrame(const QRectF& frame, bool display)
{
    WNBaseWindow::setFrame(frame, display);
    layoutGuide();
}

void VSAccessableGuideWindow::resizeEvent(QResizeEvent* event)
{
    WNBaseWindow::resizeEvent(event);
    layoutGuide();
}

void VSAccessableGuideWindow::layoutGuide()
{
    if (!ui)
        return;
    const qreal width = myContentView()->width();
    const QRectF hint(0, kGuideHintTop, width - 20, kGuideHintHeight);
    ui->descLbl->setGeometry(hint.toRect());
    const QRectF pages(0, hint.bottom() + 5, width, m_aceGuideViewH);
    ui->sview->setGeometry(pages.toRect());
    ui->pageIndicatorView->setGeometry(QRectF((width - kGuideIndicatorWidth) / 2, pages.bottom(),
                                              kGuideIndicatorWidth, kGuideIndicatorHeight)
                                           .toRect());
    adjustButtonsFrame();
}

void VSAccessableGuideWindow::adjustButtonsFrame()
{
    if (!ui)
        return;
    const qreal width = myContentView()->width();
    const QRect dots = ui->pageIndicatorView->geometry();
    const qreal y = dots.y() + dots.height() + 27;
    const qreal pairLeft = (width - 2 * kGuidePairButtonWidth - kGuideButtonGap) / 2;
    ui->preBtn->setGeometry(QRectF(pairLeft, y, kGuidePairButtonWidth, kGuideButtonHeight).toRect());
    // No way back from the walk's first page. Opened for a recording, the
    // guide is its one page: no way back to pages about permissions, nor
    // dots that count them.
    const bool onePage = !previousPage() || m_done;
    ui->preBtn->setHidden(onePage);
    ui->pageIndicatorView->setHidden(m_done || m_walk.size() < 2);
    const QRectF next = onePage ? QRectF((width - kGuideSingleButtonWidth) / 2, y, kGuideSingleButtonWidth,
                                         kGuideButtonHeight)
                                : QRectF(pairLeft + kGuidePairButtonWidth + kGuideButtonGap, y,
                                         kGuidePairButtonWidth, kGuideButtonHeight);
    ui->nextBtn->setGeometry(next.toRect());
}

// Pages ------------------------------------------------------------------------------------------------

void VSAccessableGuideWindow::showWithGuide(quint64 page)
{
    showWithGuide(page, true);
}

void VSAccessableGuideWindow::showWithGuide(quint64 page, bool flag, std::function<void()> done)
{
    if (page >= m_numberOfPages)
        return;
    m_done = std::move(done);
    if (flag)
        storeGuideFlag(kHasInvalidClickedKey);
    // The walk starts at the page asked for, or at the first page after it
    // that has anything to tell (the sound page at the latest).
    m_walk.clear();
    for (quint64 each = 0; each < m_numberOfPages; ++each) {
        if (VSAccessableGuideModel::isNeeded(each))
            m_walk.append(each);
    }
    if (ui)
        ui->pageIndicatorView->setNumberOfPages(quint64(m_walk.size()));
    setCurrentPage(
        *std::find_if(m_walk.cbegin(), m_walk.cend(), [page](quint64 each) { return each >= page; }));
    const QSizeF screen = mainScreenFrame().size();
    const QRectF frame = windowFrame(this);
    setFrame(QRectF((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2,
                    frame.width(), frame.height()),
             true);
    show();
    raise();
    activateWindow();
}

void VSAccessableGuideWindow::setCurrentPage(quint64 page)
{
    if (page > m_numberOfPages - 1)
        return;
    m_currentPage = page;
    if (page == 3)
        storeGuideFlag(kAudioSettingPageShowFlagKey);
    if (ui) {
        ui->sview->setCurrentWidget(m_guideViews.value(qsizetype(page)));
        ui->pageIndicatorView->setCurrentPage(quint64(
            std::count_if(m_walk.cbegin(), m_walk.cend(), [page](quint64 each) { return each < page; })));
    }
    adjustButtonsFrame();
    updateData();
    if (page == 2) {
        // Due at once, then every interval.
        m_timer.start();
        QPointer<VSAccessableGuideWindow> self(this);
        platform::Dispatch::async([self] {
            if (self)
                self->pollScreenStatus();
        });
    } else {
        m_timer.stop();
    }
}

std::shared_ptr<VSAccessableGuideModel>
VSAccessableGuideWindow::fetchModelFromSourceDataWithGid(quint64 page) const
{
    for (const std::shared_ptr<VSAccessableGuideModel>& model : m_datas) {
        if (model->gid() == page)
            return model;
    }
    return nullptr;
}

void VSAccessableGuideWindow::updateData()
{
    const std::shared_ptr<VSAccessableGuideModel> model = fetchModelFromSourceDataWithGid(m_currentPage);
    if (!model)
        return;
    if (m_currentPage == 2) {
        if (XRAccessableTool::checkAuthStatus(XRAccessableTool::ScreenRecording) !=
            XRAccessableTool::NotDetermined) {
            QPointer<VSAccessableGuideWindow> self(this);
            XRAccessableTool::checkAuthStatusForScreenWithCompletion([self, model](unsigned status) {
                model->setStatus(status);
                if (self)
                    self->refreshUI();
            });
            return;
        }
        // Never probed: a new user is asked first, anyone else was asked before.
        model->setStatus(XRAccessableTool::isNewUser() ? XRAccessableTool::NotDetermined
                                                       : XRAccessableTool::Denied);
    } else if (m_currentPage != 3) {
        model->setStatus(XRAccessableTool::checkAuthStatus(unsigned(model->type())));
    }
    refreshUI();
}

void VSAccessableGuideWindow::refreshUI()
{
    QPointer<VSAccessableGuideWindow> self(this);
    platform::Dispatch::async([self] {
        if (!self || !self->ui)
            return;
        const std::shared_ptr<VSAccessableGuideModel> model =
            self->fetchModelFromSourceDataWithGid(self->m_currentPage);
        self->ui->nextBtn->setText(model ? model->btnText().value_or(QString()) : QString());
    });
}

void VSAccessableGuideWindow::pollScreenStatus()
{
    if (m_currentPage != 2 || XRAccessableTool::checkAuthStatus(XRAccessableTool::ScreenRecording) ==
                                  XRAccessableTool::NotDetermined)
        return;
    XRAccessableTool::checkAuthStatusForScreenWithCompletion([](unsigned) { postProjectUpdate(); });
}

// Buttons ------------------------------------------------------------------------------------------------

void VSAccessableGuideWindow::nextBtnAction()
{
    const std::shared_ptr<VSAccessableGuideModel> model = fetchModelFromSourceDataWithGid(m_currentPage);
    if (!model)
        return;
    QPointer<VSAccessableGuideWindow> self(this);
    switch (model->btnType()) {
    case VSAccessableGuideModel::AllowBtn:
        XRAccessableTool::requestAccessable(unsigned(model->type()), [self, model](bool) {
            // Whatever the answer, and on whichever thread it comes: the
            // reaction belongs to the main thread.
            platform::Dispatch::async([self, model] {
                if (self)
                    self->permissionActedOn(model);
            });
        });
        break;
    case VSAccessableGuideModel::PreferencesBtn:
        openPrivacySettingsFor(model->type());
        permissionActedOn(model);
        break;
    case VSAccessableGuideModel::NextStepBtn:
        if (const std::optional<quint64> next = nextPage())
            setCurrentPage(*next);
        break;
    case VSAccessableGuideModel::DoneBtn: {
        std::function<void()> done = std::exchange(m_done, nullptr);
        close();
        if (done)
            done();
        break;
    }
    default:
        break;
    }
}

void VSAccessableGuideWindow::preBtnAction()
{
    if (const std::optional<quint64> previous = previousPage())
        setCurrentPage(*previous);
}

std::optional<quint64> VSAccessableGuideWindow::nextPage() const
{
    const auto next =
        std::find_if(m_walk.cbegin(), m_walk.cend(), [this](quint64 page) { return page > m_currentPage; });
    return next == m_walk.cend() ? std::nullopt : std::optional(*next);
}

std::optional<quint64> VSAccessableGuideWindow::previousPage() const
{
    const auto previous =
        std::find_if(m_walk.crbegin(), m_walk.crend(), [this](quint64 page) { return page < m_currentPage; });
    return previous == m_walk.crend() ? std::nullopt : std::optional(*previous);
}

void VSAccessableGuideWindow::permissionActedOn(const std::shared_ptr<VSAccessableGuideModel>& model)
{
    postProjectUpdate();
    model->setBtnType(VSAccessableGuideModel::NextStepBtn);
    QPointer<VSAccessableGuideWindow> self(this);
    platform::Dispatch::after(0.3, [self] {
        if (self)
            self->refreshUI();
    });
}

void VSAccessableGuideWindow::openPrivacySettingsFor(quint64 kind)
{
    openPrivacySettingsOrAdvise(this, kind);
}

void VSAccessableGuideWindow::closeEvent(QCloseEvent* event)
{
    m_timer.stop();
    // Closed without Done: the road that opened the guide ends here.
    m_done = nullptr;
    WNBaseWindow::closeEvent(event);
}

// Parts ----------------------------------------------------------------------------------------------------

QLabel* VSAccessableGuideWindow::descLbl() const
{
    return ui->descLbl;
}

QStackedWidget* VSAccessableGuideWindow::sview() const
{
    return ui->sview;
}

WNPageIndicator* VSAccessableGuideWindow::pageIndicatorView() const
{
    return ui->pageIndicatorView;
}

QPushButton* VSAccessableGuideWindow::nextBtn() const
{
    return ui->nextBtn;
}

QPushButton* VSAccessableGuideWindow::preBtn() const
{
    return ui->preBtn;
}

} // namespace app
