// The screen recorder's one-time set-up, its picker callbacks and the
// settings panel: size, quality, frame-rate and recording-type menus and the
// panel's place beside the area.

#include "app/recorders/ScreenRecorderWindow.h"

#include "ui_RecordControlWindow.h"
#include "ui_ScreenRecorderSettingPanel.h"
#include "ui_ScreenRecorderWindow.h"

#include "app/capture/ScreenRecorder.h"
#include "app/recorders/RecorderPanelRules.h"
#include "app/recorders/RecordingControlRules.h"
#include "app/recorders/SelectRectView.h"
#include "app/recorders/TimerView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/PopMenuEntry.h"
#include "app/ui/SizeInputView.h"
#include "app/ui/UiImages.h"
#include "app/ui/VolumeBtn.h"
#include "app/ui/WindowLevel.h"
#include "platform/display/WindowDesktops.h"
#include "platform/foundation/Localized.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace app {

namespace {

// A frameless, clear top-level window: the recorder itself, its panel and
// its control bar.
void makeClearRecorderWindow(QWidget* window, Qt::WindowFlags kind)
{
    window->setWindowFlags(kind | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_NoSystemBackground);
}

} // namespace

// Set-up ------------------------------------------------------------------------------------------

void ScreenRecorderWindow::setUpWindow()
{
    makeClearRecorderWindow(this, Qt::Window);
    setWindowLevel(this, kMainMenuWindowLevel);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

void ScreenRecorderWindow::setUpPicker()
{
    QPointer<ScreenRecorderWindow> self(this);
    SelectRectView* picker = selectView();
    picker->setQuitHander([self] {
        if (self)
            self->exit();
    });
    picker->setShouldUpdateHander([self](bool flag, std::function<void(bool)> completion) {
        if (self)
            self->pickerShouldUpdate(flag, completion);
    });
    picker->setSelectHander([self](bool finished, quint32 window, const QRectF& rect) {
        if (self)
            self->pickerSelected(finished, window, rect);
    });
    picker->setScaleSelectRectHandle([self] {
        if (self)
            self->refreshTransformStatus();
    });
}

void ScreenRecorderWindow::setUpSettingPanel()
{
    makeClearRecorderWindow(m_settingWindow.get(), Qt::Tool);
    setWindowLevel(m_settingWindow.get(), kMainMenuWindowLevel);
    ChildWindows::addChildWindow(this, m_settingWindow.get());
    setLayer(panelUi->settingBGView, Layer{QColor(Qt::transparent), 6, 0, {}});
    setLayer(panelUi->settingBG,
             Layer{HexColors::colorWithHexStringAndAlphaValue("#201F24", 0.88), 6, 0, {}});
    m_settingWindow->hide();
    ui->tb_recordBtn->setIcon(UiImages::icon(QStringLiteral("record_btn_start")));

    setTextColor(panelUi->sizeTimesLbl, Qt::white);
    setLayer(panelUi->recordBtn, Layer{HexColors::accentColor(), 6, 0, {}});
    setTextColor(panelUi->recordBtn, Qt::white);
    panelUi->recordBtn->setText(platform::localized("Record"));
    setLayer(panelUi->cancelBtn, Layer{QColor(Qt::transparent), 6, 1, HexColors::hex("#5A5960")});
    setTextColor(panelUi->cancelBtn, Qt::white);
    panelUi->cancelBtn->setText(platform::localized("Cancel"));
    panelUi->helpBtn->setIcon(UiImages::icon(QStringLiteral("record_help.pdf")));
    panelUi->filelistBtn->setToolTip(platform::localized("File List"));
    panelUi->filelistBtn->setText(QStringLiteral("☰"));
    panelUi->gobleSettingBtn->setToolTip(platform::localized("Preferences"));
    panelUi->gobleSettingBtn->setText(QStringLiteral("⚙"));
    for (QPushButton* button : {panelUi->filelistBtn, panelUi->gobleSettingBtn, panelUi->helpBtn}) {
        setLayer(button, Layer{QColor(Qt::transparent), 4, 0, {}});
        setTextColor(button, Qt::white);
    }

    connect(panelUi->recordBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::recordAction);
    connect(panelUi->cancelBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::cancelAction);
    connect(panelUi->gobleSettingBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::settingAction);
    connect(panelUi->filelistBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::showFilelistAction);
    connect(panelUi->helpBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::helpAction);
    connect(panelUi->sizeSelectBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::sizeSelectAction);
    setUpScheduleControls();
}

void ScreenRecorderWindow::setUpSizeControls()
{
    setLayer(panelUi->sizeSelectBtn, Layer{HexColors::hex("#2D2C33"), 4, 0.5, HexColors::hex("#1A1A1A")});
    setTextColor(panelUi->sizeSelectBtn, Qt::white);
    setExtraStyleRules(panelUi->sizeSelectBtn, QStringLiteral("text-align:left; padding-left:8px;"));
    panelUi->selectIV->setPixmap(UiImages::pixmap(QStringLiteral("popview_arrow"), QSize(12, 12)));

    QPointer<ScreenRecorderWindow> self(this);
    m_sizeSelectPop = PopMenu::menu();
    updateSizeSelectPopForCropRect(cropRect());
    m_sizeSelectPop->setComplention([self](PopMenuWindow*, qint64, const std::optional<QString>& title) {
        if (self && title)
            self->sizeMenuChosen(*title);
    });
    m_sizeSelectPop->setHiddenHander([self](PopMenuWindow*) {
        if (!self)
            return;
        setAlphaValue(self->panelUi->sizeSelectBtn, 1.0);
        setAlphaValue(self->panelUi->selectIV, 1.0);
    });

    // A field reports pixels; the area is in points.
    auto fieldChanged = [self](bool isWidth, SizeInputView* field, qint32 value) {
        if (!self)
            return;
        SelectRectView* picker = self->selectView();
        picker->setNeedScaleLock(false);
        self->updateSizeSelectPopForCropRect(picker->cropRect());
        self->m_audioDeviceSelectPopMenu->hidden();
        self->hideCameraMenu();
        const qreal points = float(value) / field->scale();
        const QRectF area = picker->cropRect();
        if (isWidth)
            self->applyCropSize(points, area.height());
        else
            self->applyCropSize(area.width(), points);
    };
    panelUi->widthInput->setHander(
        [fieldChanged](SizeInputView* field, qint32 value) { fieldChanged(true, field, value); });
    panelUi->heightInput->setHander(
        [fieldChanged](SizeInputView* field, qint32 value) { fieldChanged(false, field, value); });
}

void ScreenRecorderWindow::setUpQualityAndRateMenus()
{
    QPointer<ScreenRecorderWindow> self(this);
    exportSelectPop()->setItems(RecorderPanelRules::allQualities());
    exportSelectPop()->setIndexOfSelected(1);
    exportSelectPop()->setHander([self](quint64) {
        if (self)
            self->updateFPSMenuForCropRect(self->cropRect(), true);
    });

    fpsSelectPop()->setItems({QStringLiteral("15FPS")});
    m_selectFPS = QStringLiteral("15FPS");
    fpsSelectPop()->setHander([self](quint64 index) {
        if (self)
            self->m_selectFPS = self->fpsSelectPop()->items().value(qsizetype(index));
    });

    recordTypePop()->setMaxWidth(265);
    recordTypePop()->setItems({platform::localized("Window Recording"), platform::localized("Custom area")});
    recordTypePop()->setSubItems(
        {platform::localized(
             "Record a specified window. All activities in the window are recorded though it is covered."),
         platform::localized("Customize recording areas. Directly drag the window to adjust.")});
    recordTypePop()->setHander([self](quint64 index) {
        if (self)
            self->typeMenuChosen(index);
    });
}

void ScreenRecorderWindow::setUpHint()
{
    QLabel* label = ui->helpAlertTF;
    label->setText(platform::localized("Click anywhere to start"));
    setTextColor(label, Qt::white);
    const QSize fitting =
        label->fontMetrics().boundingRect(QRect(0, 0, 280, 10000), Qt::TextWordWrap, label->text()).size();
    QWidget* view = ui->helpAlertView;
    view->resize(view->width() - label->width() + fitting.width() + 5,
                 view->height() - label->height() + fitting.height());
    label->setGeometry(QRect(
        QPoint((view->width() - fitting.width()) / 2, (view->height() - fitting.height()) / 2), fitting));
    view->move((width() - view->width()) / 2, (height() - view->height()) / 2);
    setLayer(view, Layer{QColor(0, 0, 0, 204), 4, 0, {}});
    view->show();
}

void ScreenRecorderWindow::setUpControlWindow()
{
    QWidget* bar = m_recordControlWindow.get();
    makeClearRecorderWindow(bar, Qt::Tool);
    setLayer(controlUi->recordControlWindowBG,
             Layer{HexColors::colorWithHexStringAndAlphaValue("#201F24", 0.88), 4, 0, {}});
    // The bar's stop button.
    QPushButton* stop = controlUi->rcStartBtn;
    setLayer(stop, Layer{HexColors::hex("#FF6157"), stop->width() / 2.0, 1, HexColors::hex("#E24640")});
    stop->setIcon(UiImages::icon(QStringLiteral("record_btn_stop")));
    setLayer(controlUi->rcPauseBtn, Layer{QColor(Qt::transparent), 0, 0, {}});
    controlUi->rcPauseBtn->setIconSize(controlUi->rcPauseBtn->size());
    setTextColor(controlUi->rcTimeLbl, Qt::white);
    controlUi->rcTimeLbl->setText(RecordingControlRules::timeText(0, -1));
    setIsPausing(false);
    bar->hide();
    setWindowLevel(bar, kMainMenuWindowLevel);
    // Above the recorder, which lets clicks through while it records.
    ChildWindows::addChildWindow(this, bar);

    connect(controlUi->rcPauseBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::pauseAction);
    connect(controlUi->rcStartBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::recordAction);
    connect(ui->tb_recordBtn, &QPushButton::clicked, this, &ScreenRecorderWindow::recordAction);
    m_controlTouchBar = makeTouchBar();
    setEnableControl(false);
}

// Picker callbacks ------------------------------------------------------------------------------------

void ScreenRecorderWindow::pickerShouldUpdate(bool flag, const std::function<void(bool)>& completion)
{
    if (!flag && m_startSeconds >= 0) {
        cancelWithComplention(completion);
        return;
    }
    if (completion)
        completion(true);
}

void ScreenRecorderWindow::pickerSelected(bool finished, quint32 window, const QRectF& rect)
{
    if (!finished) {
        ChildWindows::removeChildWindow(this, m_settingWindow.get());
        hideScheduleWindow();
        ui->helpAlertView->hide();
        hideTips();
        setStartSeconds(-1);
        setRecordDuration(-1);
        stopPreview();
        closeMenus();
        setCollectionBehavior(m_collectionBehavior | kJoinAllSpaces);
    } else {
        if (ChildWindows::parentWindow(m_settingWindow.get()) != this)
            ChildWindows::addChildWindow(this, m_settingWindow.get());
        if (window != 0 && recordTypePop()->indexOfSelected() == 0)
            setCollectionBehavior(m_collectionBehavior & ~kJoinAllSpaces);
        else
            setCollectionBehavior(m_collectionBehavior | kJoinAllSpaces);
        makeRecorderIfNeeded();
        if (!m_recorder->isPreviewRunning() && m_isPipOpen)
            startPreview();
        showAudioAlertWithBlock([] {});
    }

    ui->helpAlertView->setVisible(!finished);
    if (!finished) {
        recordTypePop()->setIndexOfSelected(1);
        selectView()->setCancelWindowRecord(true);
        m_settingWindow->hide();
    } else {
        if (m_useWindowDirect && window != 0)
            recordTypePop()->setIndexOfSelected(0);
        m_useWindowDirect = false;
        selectView()->setCancelWindowRecord(recordTypePop()->indexOfSelected() == 1);
        if (!isRecording())
            m_settingWindow->show();
    }
    m_recordControlWindow->setVisible(isRecording());
    if (isRecording())
        ui->tb_recordBtn->setIcon(UiImages::icon(QStringLiteral("record_btn_stop")));
    else if (finished)
        ui->tb_recordBtn->setIcon(UiImages::icon(QStringLiteral("record_btn_start")));
    applyCropSize(rect.width(), rect.height());
}

bool ScreenRecorderWindow::windowRecordingChosen() const
{
    return selectView()->selectWindow() != 0 && recordTypePop()->indexOfSelected() == 0;
}

void ScreenRecorderWindow::applyCropSize(qreal width, qreal height)
{
    const QRectF r = selectView() ? selectView()->updateCropSize(QSizeF(width, height)) : QRectF();
    if (windowRecordingChosen())
        setCollectionBehavior(m_collectionBehavior & ~kJoinAllSpaces);
    else
        setCollectionBehavior(m_collectionBehavior | kJoinAllSpaces);
    updateSettingViewWithCropRect(r);
    if (!selectView()->needScaleLock())
        updateSizeSelectPopForCropRect(r);
    if (m_timerView)
        m_timerView->updateFrame(r);
    updateCameraInScreenFrameWithCropRect(r);
    updateControlWindowFrameWithCropRect(r);
}

void ScreenRecorderWindow::setCollectionBehavior(unsigned behavior)
{
    m_collectionBehavior = behavior;
    m_controlBarCollectionBehavior = behavior & kJoinAllSpaces;
    // Joining all spaces is being on every virtual desktop; the window and
    // the bar are made first so that the bit reaches them before they show.
    const bool onAllDesktops = behavior & kJoinAllSpaces;
    for (QWidget* window : {static_cast<QWidget*>(this), m_recordControlWindow.get()}) {
        if (!window)
            continue;
        window->winId();
        platform::setOnAllDesktops(window->windowHandle(), onAllDesktops);
    }
}

// Size menu ----------------------------------------------------------------------------------------------

void ScreenRecorderWindow::updateSizeSelectPopForCropRect(const QRectF& rect)
{
    if (!m_sizeSelectPop)
        return;
    if (!m_sizeSelectPop->items().isEmpty() && m_sizeSelectPop->indexOfSelectedForGroup(0) == 0)
        return;
    const QString label = RecorderPanelRules::sizeLabelFor(rect.size(), windowSizeF());
    PopMenuEntryList items;
    for (const QString& title : RecorderPanelRules::sizePresetTitles(windowSizeF()))
        items.append(PopMenuItems::itemForTitle(title, title == label, false));
    m_sizeSelectPop->setItems(items);
    panelUi->sizeSelectBtn->setText(label);
}

void ScreenRecorderWindow::sizeMenuChosen(const QString& title)
{
    SelectRectView* picker = selectView();
    const RecorderPanelRules::SizeChoice choice =
        RecorderPanelRules::sizeChoiceFor(title, picker->cropRect().size(), windowSizeF());
    picker->setNeedScaleLock(choice.lock);
    picker->setLockScale(choice.scale);
    QSizeF size = choice.size;
    if (choice.lock)
        size = RecorderPanelRules::lockedSize(choice.scale, picker->cropRect().width(),
                                              picker->minSizeForLockScale(choice.scale),
                                              picker->maxSizeForLockScale(choice.scale));
    panelUi->sizeSelectBtn->setText(title);
    applyCropSize(size.width(), size.height());
    m_sizeSelectPop->hidden();
}

void ScreenRecorderWindow::sizeSelectAction()
{
    m_audioDeviceSelectPopMenu->hidden();
    hideCameraMenu();
    hideAdvice();
    if (m_sizeSelectPop->isVisible()) {
        m_sizeSelectPop->hidden();
        setAlphaValue(panelUi->selectIV, 1.0);
        setAlphaValue(panelUi->sizeSelectBtn, 1.0);
        return;
    }
    m_sizeSelectPop->showInView(panelUi->sizeSelectBtn);
    setAlphaValue(panelUi->selectIV, 0.5);
    setAlphaValue(panelUi->sizeSelectBtn, 0.5);
}

// Recording type and frame rate ----------------------------------------------------------------------------

void ScreenRecorderWindow::typeMenuChosen(quint64 index)
{
    SelectRectView* picker = selectView();
    if (picker->selectWindow() != 0 || index != 0) {
        picker->setCancelWindowRecord(index == 1);
        updateFPSMenuForCropRect(cropRect(), true);
        if (index != 0)
            setCollectionBehavior(m_collectionBehavior | kJoinAllSpaces);
        else
            setCollectionBehavior(m_collectionBehavior & ~kJoinAllSpaces);
        return;
    }
    // Window recording chosen before a window was picked: the next pick is a window.
    m_useWindowDirect = true;
    picker->cancelPickerAction();
}

float ScreenRecorderWindow::displayScaleFactor() const
{
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return RecorderPanelRules::displayScale(shown ? shown->devicePixelRatio() : 1.0);
}

void ScreenRecorderWindow::updateFPSMenuForCropRect(const QRectF& rect, bool needResetFPS)
{
    const int quality = RecorderPanelRules::qualityIndexOf(
        exportSelectPop()->items().value(qsizetype(exportSelectPop()->indexOfSelected())));
    const RecorderPanelRules::RateMenu menu = RecorderPanelRules::rateMenuFor(
        int(recordTypePop()->indexOfSelected()),
        RecorderPanelRules::shorterPixelSide(rect.size(), displayScaleFactor()), quality);
    fpsSelectPop()->setItems(menu.entries);
    const int selected = RecorderPanelRules::rateSelection(menu, m_selectFPS, needResetFPS);
    fpsSelectPop()->setIndexOfSelected(quint64(selected));
    fpsSelectPop()->setEnabled(menu.entries.size() >= 2);
    m_selectFPS = menu.entries.value(selected);
}

// Panel lay-out -------------------------------------------------------------------------------------------

void ScreenRecorderWindow::updateSettingViewWithCropRect(const QRectF& rect)
{
    const float scale = displayScaleFactor();
    const float shorter = RecorderPanelRules::shorterPixelSide(rect.size(), scale);

    BasePopView* quality = exportSelectPop();
    const QStringList entries = RecorderPanelRules::qualityEntriesFor(shorter);
    if (quality->items().size() != entries.size()) {
        const QString previous = quality->items().value(qsizetype(quality->indexOfSelected()));
        quality->setItems(entries);
        const qsizetype kept = entries.indexOf(previous);
        quality->setIndexOfSelected(quint64(kept >= 0 ? kept : entries.indexOf(QStringLiteral("1080P"))));
    }
    fpsSelectPop()->setEnabled(fpsSelectPop()->items().size() >= 2);

    // The rate menu takes the quality menu's place when that one is hidden.
    QWidget* qualityView = panelUi->exportSettingView;
    const int rateLeft = shorter > RecorderPanelRules::kSmallPixelSide
                             ? qualityView->x() + quality->x() + quality->width() + 8
                             : qualityView->x() + quality->x();
    const QRect rate = fpsSelectPop()->geometry();
    fpsSelectPop()->setGeometry(rateLeft, rate.y(), rate.right() + 1 - rateLeft, rate.height());

    SelectRectView* picker = selectView();
    for (SizeInputView* field : {widthInput(), heightInput()})
        field->setScale(scale);
    widthInput()->setSize(qint32(rect.width() * scale));
    heightInput()->setSize(qint32(rect.height() * scale));
    widthInput()->setAddEnable(picker->maxSize().width() * scale > widthInput()->size());
    widthInput()->setDecEnable(widthInput()->size() > picker->minSize().width() * scale);
    heightInput()->setAddEnable(picker->maxSize().height() * scale > heightInput()->size());
    heightInput()->setDecEnable(heightInput()->size() > picker->minSize().height() * scale);

    recordTypePop()->setEnabled(true);
    setAlphaValue(recordTypePop(), 1.0);
    quality->setVisible(shorter > RecorderPanelRules::kSmallPixelSide);
    qualityView->show();

    if (m_settingWindow->isVisible()) {
        if (shorter <= RecorderPanelRules::kSmallPixelSide)
            quality->setIndexOfSelected(quint64(quality->items().indexOf(QStringLiteral("720P"))));
        if (picker->selectWindow() == 0)
            recordTypePop()->setIndexOfSelected(1);
        placeSettingPanel(rect);
    }
    updateFPSMenuForCropRect(rect, !m_settingWindow->isVisible());
}

void ScreenRecorderWindow::placeSettingPanel(const QRectF& rect)
{
    QWidget* panel = m_settingWindow.get();
    const QSizeF panelSize(RecorderPanelRules::kPanelWidth, panel->height());
    // The panel's origin relative to this window, y up, as it stands now.
    const QPointF current(panel->x() - x(), height() - (panel->y() - y()) - panelSize.height());
    const QPointF origin = RecorderPanelRules::clampedPanelOrigin(
        RecorderPanelRules::panelOrigin(rect, windowSizeF(), panelSize.height()).value_or(current),
        windowSizeF(), panelSize);
    panel->setGeometry(
        QRectF(QPointF(x() + origin.x(), y() + height() - origin.y() - panelSize.height()), panelSize)
            .toRect());
}

} // namespace app
