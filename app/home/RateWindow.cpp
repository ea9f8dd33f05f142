#include "app/home/RateWindow.h"

#include "app/base/VersionInfo.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include "ui_RateWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QVersionNumber>

#include <cmath>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcRatePrompt, "vidlark.home.rate")

constexpr double kSecondPromptWait = 259200; // 3 days
constexpr double kThirdPromptWait = 604800;  // 7 days
constexpr double kSecondsPerDay = 86400;
constexpr int kMaxPromptsPerVersion = 3;
constexpr int kRateButtonFontSize = 14;
constexpr qreal kRateCornerRadius = 4;
const QColor kRateTouchBarGrey(74, 75, 77);

double secondsSince1970(const QDateTime& time)
{
    return time.isValid() ? double(time.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

platform::UserDefaults& rateDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

} // namespace

RateWindow* RateWindow::window()
{
    static RateWindow* const s_window = new RateWindow();
    return s_window;
}

RateWindow::RateWindow()
    : ui(std::make_unique<Ui::RateWindow>()), m_clock([] { return QDateTime::currentDateTime(); }),
      m_currentVersion(VersionInfo::currentVersion())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(size());
    setWindowTitle(QString());
    setLayerBackground(this, HexColors::hex("#29272E"));
    setWindowLevel(this, kMainMenuWindowLevel);
    m_links.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    buildTouchBarViews();
    styleButtons();

    setLayer(ui->headIV, Layer{std::nullopt, kRateCornerRadius});
    QPixmap icon = QApplication::windowIcon().pixmap(ui->headIV->size(), devicePixelRatio());
    if (icon.isNull())
        icon = UiImages::pixmap(QStringLiteral("AppIcon"), ui->headIV->size(), devicePixelRatio());
    ui->headIV->setPixmap(icon);

    setTextColor(ui->descTF, Qt::white);
    ui->descTF->setText(
        platform::localized("Please take a minute of your time to review Vidlark Dedudo on our "
                            "website to help other people make a right decision."));
    connect(ui->rateusBtn, &QPushButton::clicked, this, &RateWindow::rateAction);
    connect(ui->feedBtn, &QPushButton::clicked, this, &RateWindow::feedbackAction);
    loadData();
}

RateWindow::~RateWindow() = default;

void RateWindow::buildTouchBarViews()
{
    m_touchBarView = new QWidget(this);
    m_tbRateusBtn = new QPushButton(m_touchBarView);
    m_tbFeedBtn = new QPushButton(m_touchBarView);
    auto* row = new QHBoxLayout(m_touchBarView);
    row->addWidget(m_tbRateusBtn);
    row->addWidget(m_tbFeedBtn);
    m_closeBarView = new QWidget(this);
    m_tbCloseBtn = new QPushButton(QStringLiteral("×"), m_closeBarView);
    m_tbCloseBtn->setFixedSize(30, 30);
    for (QWidget* view : {m_touchBarView, m_closeBarView})
        view->hide();
    connect(m_tbRateusBtn, &QPushButton::clicked, this, &RateWindow::rateAction);
    connect(m_tbFeedBtn, &QPushButton::clicked, this, &RateWindow::feedbackAction);
    connect(m_tbCloseBtn, &QPushButton::clicked, this, &RateWindow::closeAction);
}

void RateWindow::styleButtons()
{
    const QFont font = UiFonts::named(QStringLiteral("Helvetica Bold"), kRateButtonFontSize);
    const QColor blue = HexColors::hex("#3B99FC");
    QColor faintBlue = blue;
    faintBlue.setAlphaF(0.1f);
    for (QPushButton* button : {ui->rateusBtn, m_tbRateusBtn}) {
        button->setText(platform::localized("Rate us"));
        button->setFont(font);
        setTextColor(button, Qt::white);
        setLayer(button, Layer{blue, kRateCornerRadius});
    }
    for (QPushButton* button : {ui->feedBtn, m_tbFeedBtn}) {
        button->setText(platform::localized("Feedback"));
        button->setFont(font);
        setTextColor(button, blue);
        setLayer(button, Layer{faintBlue, kRateCornerRadius, 1, blue});
    }
}

void RateWindow::setLinks(RateLinks links)
{
    if (!links.open)
        links.open = m_links.open;
    m_links = std::move(links);
}

bool RateWindow::isBiggerVersion(const QString& a, const QString& b)
{
    const QVersionNumber left = QVersionNumber::fromString(a);
    const QVersionNumber right = QVersionNumber::fromString(b);
    return QVersionNumber(left.majorVersion(), left.minorVersion()) >
           QVersionNumber(right.majorVersion(), right.minorVersion());
}

QDateTime RateWindow::installationTime()
{
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    const QDateTime birth = executable.birthTime();
    return birth.isValid() ? birth : executable.lastModified();
}

void RateWindow::checkAndShow()
{
    checkAndShowWithResult(nullptr);
}

void RateWindow::checkAndShowWithResult(const Result& result)
{
    const auto answer = [&](const QString& reason) {
        if (result)
            result(false, reason);
    };
    const double installed = secondsSince1970(installationTime());
    const double nowSeconds = secondsSince1970(now());
    if (nowSeconds - installed <= 0)
        return answer(QStringLiteral("未达到首次弹出要求！"));

    if (!m_info) {
        m_info = QVariantMap{{kVersionKey, m_currentVersion},
                             {kPopTimeIntervalKey, installed},
                             {kPopDidTapKey, false},
                             {kPopDidFeedbackKey, false},
                             {kPopVersionCountKey, 0},
                             {kPopCountKey, 0}};
        saveData();
    }
    if (isBigVersion())
        clearAllStatus();

    const double t = std::floor(m_info->value(kPopTimeIntervalKey).toDouble());
    const qint64 n = m_info->value(kPopVersionCountKey).toLongLong();
    const double waited = nowSeconds - t;
    QString reason;
    if (m_info->value(kPopDidTapKey).toBool())
        reason = QStringLiteral("当前版本已经评分过！");
    else if (m_info->value(kPopDidFeedbackKey).toBool())
        reason = QStringLiteral("当前版本已经反馈过！");
    else if (n >= kMaxPromptsPerVersion)
        reason = QStringLiteral("%1已经弹跳过%2次！").arg(QStringLiteral("当前版本")).arg(kMaxPromptsPerVersion);
    else if ((n == 2 && waited < kThirdPromptWait) || (n == 1 && waited < kSecondPromptWait)) {
        qCInfo(lcRatePrompt) << QString::asprintf("还未到弹跳时间(下次%f天后弹跳)",
                                                  (t - nowSeconds + kSecondPromptWait) / kSecondsPerDay);
        return answer(QStringLiteral("还未到弹跳时间"));
    }
    if (!reason.isEmpty()) {
        qCInfo(lcRatePrompt) << reason;
        return answer(reason);
    }
    if (result)
        result(true, QString());
    showPop();
}

QVariantMap& RateWindow::recordForCurrentVersion()
{
    if (!m_info)
        m_info = QVariantMap();
    m_info->insert(kVersionKey, m_currentVersion);
    return *m_info;
}

void RateWindow::showPop()
{
    QVariantMap& info = recordForCurrentVersion();
    info.insert(kPopTimeIntervalKey, secondsSince1970(now()));
    info.insert(kPopDidTapKey, false);
    info.insert(kPopDidFeedbackKey, false);
    info.insert(kPopVersionCountKey, info.value(kPopVersionCountKey).toLongLong() + 1);
    info.insert(kPopCountKey, info.value(kPopCountKey).toLongLong() + 1);
    setVisible(true);
    saveData();
    qCInfo(lcRatePrompt) << "显示评分窗口";
}

void RateWindow::record(bool didTap, bool didFeedback, const char* logText)
{
    QVariantMap& info = recordForCurrentVersion();
    info.insert(kPopTimeIntervalKey, secondsSince1970(now()));
    info.insert(kPopDidTapKey, didTap);
    info.insert(kPopDidFeedbackKey, didFeedback);
    saveData();
    qCInfo(lcRatePrompt) << logText;
}

void RateWindow::setDidTapForCurrentVersion()
{
    record(true, false, "点击评分");
}

void RateWindow::cancelForCurrentVersion()
{
    record(false, true, "取消该版本以后所有的弹跳");
}

void RateWindow::cancelPop()
{
    record(false, true, "取消以后所有的弹跳");
}

void RateWindow::clearAllStatus()
{
    QVariantMap& info = recordForCurrentVersion();
    if (!info.contains(kPopTimeIntervalKey))
        info.insert(kPopTimeIntervalKey, secondsSince1970(installationTime()));
    info.insert(kPopDidTapKey, false);
    info.insert(kPopDidFeedbackKey, false);
    info.insert(kPopVersionCountKey, 0);
    saveData();
}

bool RateWindow::isBigVersion() const
{
    const QString recorded = m_info ? m_info->value(kVersionKey).toString() : QString();
    return isBiggerVersion(m_currentVersion, recorded.isEmpty() ? QStringLiteral("0.0") : recorded);
}

bool RateWindow::isBigVersionUpdate() const
{
    if (m_info)
        return isBigVersion();
    const QStringList versions = VersionInfo::versions();
    return versions.size() > 1 && isBiggerVersion(versions[0], versions[1]);
}

int RateWindow::popCount() const
{
    return m_info ? int(m_info->value(kPopVersionCountKey).toLongLong()) : 0;
}

void RateWindow::loadData()
{
    const QVariant stored = rateDefaults().objectForKey(kInfoKey);
    m_info = stored.isValid() ? std::optional<QVariantMap>(stored.toMap()) : std::nullopt;
}

void RateWindow::saveData()
{
    if (!m_info)
        return;
    rateDefaults().setObject(*m_info, kInfoKey);
    rateDefaults().synchronize();
}

void RateWindow::rateAction()
{
    m_links.open(m_links.reviewPage);
    setDidTapForCurrentVersion();
    hide();
}

void RateWindow::feedbackAction()
{
    m_links.open(m_links.feedbackMail);
    cancelForCurrentVersion();
    hide();
}

void RateWindow::closeAction()
{
    hide();
}

void RateWindow::closeEvent(QCloseEvent* event)
{
    hide();
    event->ignore();
}

QPushButton* RateWindow::rateusBtn() const
{
    return ui->rateusBtn;
}

QPushButton* RateWindow::feedBtn() const
{
    return ui->feedBtn;
}

QLabel* RateWindow::headIV() const
{
    return ui->headIV;
}

QLabel* RateWindow::descTF() const
{
    return ui->descTF;
}

platform::TouchBar& RateWindow::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<platform::TouchBar>();
        m_touchBar->setDelegate(this);
        m_touchBar->setDefaultItemIdentifiers({kRateItemIdentifier});
    }
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> RateWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                          const QString& identifier)
{
    if (identifier == kRateItemIdentifier)
        return std::make_unique<platform::TouchBarItem>(identifier, m_touchBarView);
    if (identifier == kCancelItemIdentifier) {
        setLayer(m_tbCloseBtn, Layer{kRateTouchBarGrey, m_tbCloseBtn->width() / 2.0, 1, QColor(Qt::white)});
        return std::make_unique<platform::TouchBarItem>(identifier, m_closeBarView);
    }
    return nullptr;
}

} // namespace app
