#include "app/recorders/AudioSettingGuideWindow.h"

#include "ui_AudioSettingGuideWindow.h"

#include "app/base/SNAnalytics.h"
#include "app/recorders/AudioGuideLayout.h"
#include "app/recorders/DashedBorderLayer.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "platform/display/WindowDesktops.h"
#include "platform/display/WindowShape.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

QPointer<AudioSettingGuideWindow>& sharedAudioGuide()
{
    static QPointer<AudioSettingGuideWindow> guide;
    return guide;
}

// What the tour keeps from the program's other windows: clicks, pointer
// moves and keys, and the shortcuts that keys would trigger.
bool isTourSwallowedEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

QFont tourButtonFont()
{
    return UiFonts::boldSystem(13);
}

} // namespace

AudioGuideItem AudioGuideItem::itemForDescription(const std::optional<QString>& description,
                                                  const std::optional<QString>& buttonTitle,
                                                  const QRectF& showRect)
{
    return AudioGuideItem{description.value_or(QString()), buttonTitle.value_or(platform::localized(" OK ")),
                          showRect};
}

bool AudioSettingGuideWindow::didShowAudioGuide()
{
    return platform::UserDefaults::standardUserDefaults().boolForKey(kDidShowAudioGuideKey);
}

void AudioSettingGuideWindow::setDidShowAudioGuide(bool didShow)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(didShow, kDidShowAudioGuideKey);
    defaults.synchronize();
}

AudioSettingGuideWindow* AudioSettingGuideWindow::window()
{
    if (!sharedAudioGuide())
        sharedAudioGuide() = new AudioSettingGuideWindow;
    return sharedAudioGuide();
}

AudioSettingGuideWindow::AudioSettingGuideWindow() : ui(std::make_unique<Ui::AudioSettingGuideWindow>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setUpLook();
    ui->descContentView->hide();
    addMonitor();
    setDescButtonTitle(platform::localized("Next"));
    ui->descBtn->move(120, ui->descBtn->y());

    const QString skip = platform::localized("Skip");
    const QFont skipFont = UiFonts::ownOr(ui->skipBtn, UiFonts::named(QStringLiteral("Helvetica Neue"), 14));
    ui->skipBtn->setFont(skipFont);
    ui->skipBtn->setText(skip);
    const qreal skipWidth =
        boundingSizeForText(skip, skipFont, QSizeF(1000, ui->skipBtn->height())).width() + 6;
    ui->skipBtn->setGeometry(16, ui->skipBtn->y(), int(std::ceil(skipWidth)), ui->skipBtn->height());

    connect(ui->descBtn, &QPushButton::clicked, this, &AudioSettingGuideWindow::nextAction);
    connect(ui->skipBtn, &QPushButton::clicked, this, &AudioSettingGuideWindow::skipAction);
    trackGuideEvent(QStringLiteral("Start"));
}

AudioSettingGuideWindow::~AudioSettingGuideWindow()
{
    removeMonitor();
}

void AudioSettingGuideWindow::setUpLook()
{
    QColor shade(Qt::black);
    shade.setAlphaF(0.3f);
    for (QWidget* panel : {ui->topView, ui->leftView, ui->rightView, ui->bottomView})
        setLayer(panel, Layer{shade, 0, 0, {}});
    setLayer(ui->cropView, Layer{QColor(Qt::transparent), 0, 0, {}});
    setLayer(ui->descContentView, Layer{QColor(Qt::transparent), 0, 0, {}});
    setLayer(ui->bgView, Layer{HexColors::accentColor(), 4, 0, {}});
    setLayer(ui->descBtn, Layer{QColor(Qt::white), 2, 0, {}});
    ui->direcLeft->setPixmap(
        UiImages::pixmap(QStringLiteral("guide_arrow_left"), ui->direcLeft->size(), devicePixelRatioF()));
    ui->direcRight->setPixmap(
        UiImages::pixmap(QStringLiteral("guide_arrow_right"), ui->direcRight->size(), devicePixelRatioF()));
    ui->descLbl->setFont(UiFonts::system(13));
    setTextColor(ui->descLbl, Qt::white);
    QColor skip(Qt::white);
    skip.setAlphaF(0.87f);
    setLayer(ui->skipBtn, Layer{QColor(Qt::transparent), 0, 0, {}});
    setTextColor(ui->skipBtn, skip);
    setExtraStyleRules(ui->skipBtn, QStringLiteral("text-align:right;"));
}

// Steps ---------------------------------------------------------------------------------------------------

void AudioSettingGuideWindow::setGuideItems(const QList<AudioGuideItem>& items)
{
    m_guideItems = items;
    setSelectIndex(0);
}

void AudioSettingGuideWindow::setSelectIndex(qsizetype index)
{
    m_selectIndex = index;
    if (index >= 0 && index < m_guideItems.size() && isVisible()) {
        const AudioGuideItem& item = m_guideItems[index];
        setDescButtonTitle(item.buttonTitle);
        ui->descLbl->setText(item.description);
        fitCalloutToDescription();
        // The window covers its screen, so the screen's origin is its own.
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRectF screenFrame = screen ? screenRectFromGlobal(QRectF(screen->geometry())) : QRectF();
        setCropRect(item.showRect.translated(-screenFrame.x(), -screenFrame.y()));
    }
    ui->skipBtn->setHidden(AudioGuideLayout::skipHidden(index, m_guideItems.size()));
}

void AudioSettingGuideWindow::setDescButtonTitle(const QString& title)
{
    QPushButton* button = ui->descBtn;
    button->setFont(tourButtonFont());
    setTextColor(button, HexColors::accentColor());
    button->setText(title);
    const qreal needed = boundingSizeForText(title, tourButtonFont(), QSizeF(1000, button->height())).width();
    button->resize(int(std::ceil(AudioGuideLayout::buttonWidth(needed))), button->height());
}

// The callout keeps its bottom edge and grows upwards with the text; the
// text keeps its distance from the top, the buttons theirs from the bottom.
void AudioSettingGuideWindow::fitCalloutToDescription()
{
    QLabel* label = ui->descLbl;
    const qreal lines = QFontMetricsF(label->font()).lineSpacing() * kDescriptionMaxLines;
    const qreal needed = std::min(
        lines, boundingSizeForText(label->text(), label->font(), QSizeF(kDescriptionWidth, 0)).height());
    const int delta = int(std::ceil(needed)) - label->height();
    if (delta == 0)
        return;
    QWidget* callout = ui->descContentView;
    QRect frame = callout->geometry();
    frame.setTop(frame.top() - delta);
    callout->setGeometry(frame);
    label->resize(label->width(), label->height() + delta);
    ui->bgView->resize(ui->bgView->width(), ui->bgView->height() + delta);
    for (QWidget* button : {static_cast<QWidget*>(ui->descBtn), static_cast<QWidget*>(ui->skipBtn)})
        button->move(button->x(), button->y() + delta);
    for (QLabel* arrow : {ui->direcLeft, ui->direcRight})
        arrow->move(arrow->x(), arrow->y() + delta / 2);
}

// Highlight -----------------------------------------------------------------------------------------------

void AudioSettingGuideWindow::setCropRect(const QRectF& rect)
{
    m_cropRect = rect;
    QPointer<AudioSettingGuideWindow> self(this);
    auto place = [self] {
        if (self)
            self->placeCallout();
    };
    // A callout that is not shown yet waits for the window to settle.
    if (ui->descContentView->isHidden())
        platform::Dispatch::after(0.1, place);
    else
        platform::Dispatch::async(place);

    setViewFrame(ui->cropView, AudioGuideLayout::cropViewFrame(rect));
    const AudioGuideLayout::Panels panels = AudioGuideLayout::panelFrames(rect, size());
    setViewFrame(ui->topView, panels.top);
    setViewFrame(ui->leftView, panels.left);
    setViewFrame(ui->rightView, panels.right);
    setViewFrame(ui->bottomView, panels.bottom);
    refreshShape();
}

void AudioSettingGuideWindow::placeCallout()
{
    QWidget* callout = ui->descContentView;
    const AudioGuideLayout::Callout placement =
        AudioGuideLayout::calloutPlacement(m_cropRect, callout->size());
    setViewFrame(callout, QRectF(placement.origin, callout->size()));
    ui->direcRight->setVisible(placement.pointsRight);
    ui->direcLeft->setVisible(!placement.pointsRight);
    callout->setVisible(isVisible());
    drawLineOfDashByCAShapeLayer(ui->cropView, kDashLength, kDashSpacing, HexColors::accentColor());
    refreshShape();
}

void AudioSettingGuideWindow::drawLineOfDashByCAShapeLayer(QWidget* view, int lineLength, int lineSpacing,
                                                           const QColor& lineColor)
{
    if (!m_shapeLayer)
        m_shapeLayer = new DashedBorderLayer(view);
    else if (m_shapeLayer->parentWidget() != view)
        m_shapeLayer->setParent(view);
    m_shapeLayer->setDash(lineLength, lineSpacing, lineColor);
}

// Without a compositor the translucent panels would show black, so only the
// frame and the callout are part of the window then; the filter keeps the
// program's other windows from the clicks that pass through.
void AudioSettingGuideWindow::refreshShape()
{
    QWindow* host = windowHandle();
    if (!host || !host->handle())
        return;
    if (platform::WindowShape::compositorRunning()) {
        platform::WindowShape::clearShapes(host);
        return;
    }
    const QRect frame = ui->cropView->geometry();
    const int line = int(std::ceil(DashedBorderLayer::kLineWidth));
    QRegion shape = QRegion(frame) - QRegion(frame.adjusted(line, line, -line, -line));
    if (ui->descContentView->isVisible())
        shape += ui->descContentView->geometry();
    platform::WindowShape::setBoundingShape(host, shape);
    platform::WindowShape::setInputShape(host, shape);
}

// Window ---------------------------------------------------------------------------------------------------

void AudioSettingGuideWindow::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    setDidShowAudioGuide(true);
    setSelectIndex(m_selectIndex);
}

void AudioSettingGuideWindow::setFrame(const QRectF& frame, bool display)
{
    setWindowFrame(this, frame);
    if (display)
        update();
    QPointer<AudioSettingGuideWindow> self(this);
    platform::Dispatch::after(0.3, [self] {
        if (!self)
            return;
        self->setSelectIndex(self->m_selectIndex);
        self->ui->descContentView->setVisible(self->isVisible());
        self->refreshShape();
    });
}

void AudioSettingGuideWindow::setCanJoinAllSpaces(bool canJoin)
{
    winId();
    platform::setOnAllDesktops(windowHandle(), canJoin);
}

// Input
// ------------------------------------------------------------------------------------------------------

void AudioSettingGuideWindow::addMonitor()
{
    if (m_monitoring)
        return;
    qApp->installEventFilter(this);
    m_monitoring = true;
}

void AudioSettingGuideWindow::removeMonitor()
{
    if (!m_monitoring)
        return;
    qApp->removeEventFilter(this);
    m_monitoring = false;
}

bool AudioSettingGuideWindow::belongsToTour(const QObject* object) const
{
    if (const auto* widget = qobject_cast<const QWidget*>(object))
        return widget->window() == this;
    if (const auto* window = qobject_cast<const QWindow*>(object))
        return window == windowHandle();
    return false;
}

bool AudioSettingGuideWindow::eventFilter(QObject* watched, QEvent* event)
{
    return isVisible() && isTourSwallowedEvent(event->type()) && !belongsToTour(watched);
}

// Ending
// -------------------------------------------------------------------------------------------------------

void AudioSettingGuideWindow::nextAction()
{
    if (m_selectIndex + 1 < m_guideItems.size()) {
        setSelectIndex(m_selectIndex + 1);
        return;
    }
    endTour(QStringLiteral("Done"));
}

void AudioSettingGuideWindow::skipAction()
{
    endTour(m_selectIndex + 1 < m_guideItems.size() ? QStringLiteral("Skip") : QStringLiteral("Done"));
}

void AudioSettingGuideWindow::endTour(const QString& analyticsType)
{
    trackGuideEvent(analyticsType);
    if (m_closeHander) {
        const CloseHander hander = m_closeHander;
        hander();
    }
    hide();
    close();
    removeMonitor();
    if (sharedAudioGuide() == this)
        sharedAudioGuide() = nullptr;
    deleteLater();
}

void AudioSettingGuideWindow::trackGuideEvent(const QString& type)
{
    if (SNAnalytics::isNewUserForCurrentVersion())
        SNAnalytics::trackEvent(kAnalyticsEvent, {{kAnalyticsTypeKey, type}});
}

// Parts
// -----------------------------------------------------------------------------------------------------------

QWidget* AudioSettingGuideWindow::cropView() const
{
    return ui->cropView;
}

QWidget* AudioSettingGuideWindow::topView() const
{
    return ui->topView;
}

QWidget* AudioSettingGuideWindow::leftView() const
{
    return ui->leftView;
}

QWidget* AudioSettingGuideWindow::rightView() const
{
    return ui->rightView;
}

QWidget* AudioSettingGuideWindow::bottomView() const
{
    return ui->bottomView;
}

QWidget* AudioSettingGuideWindow::descContentView() const
{
    return ui->descContentView;
}

QWidget* AudioSettingGuideWindow::bgView() const
{
    return ui->bgView;
}

QLabel* AudioSettingGuideWindow::direcRight() const
{
    return ui->direcRight;
}

QLabel* AudioSettingGuideWindow::direcLeft() const
{
    return ui->direcLeft;
}

QLabel* AudioSettingGuideWindow::descLbl() const
{
    return ui->descLbl;
}

QPushButton* AudioSettingGuideWindow::descBtn() const
{
    return ui->descBtn;
}

QPushButton* AudioSettingGuideWindow::skipBtn() const
{
    return ui->skipBtn;
}

} // namespace app
