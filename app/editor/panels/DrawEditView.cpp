#include "app/editor/panels/DrawEditView.h"

#include "app/base/InterfaceColors.h"
#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoPayload.h"
#include "app/editor/panels/QVDrawContendView.h"
#include "app/editor/panels/ShapeEditView.h"
#include "app/ui/ColorPanel.h"
#include "app/ui/ColorSwatchButton.h"
#include "app/ui/DrawAlertWindow.h"
#include "app/ui/HexColorField.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ProgressView.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include "ui_DrawEditView.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace app {

namespace {

const QString kBrushColorKey = QStringLiteral("color");
const QString kBrushTypeTextKey = QStringLiteral("brushType");
const QString kBrushRadiusKey = QStringLiteral("radius");
const QString kBrushOpacityKey = QStringLiteral("opacity");
const char* const kBrushSwatchTagProperty = "tag";
constexpr int kFirstBrushSwatchTag = 8800;
constexpr int kCheckMarkInset = 5;
constexpr QSize kTypeIconSize(22, 22);

SnapwellModel& brushModel()
{
    return SnapwellModel::shareModel();
}

void postAreaFlagChange()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(QVDrawContendView::kDrawStickerSelectChangeNoti);
}

QVariantMap brushDictionary(const QColor& color, std::uint64_t type, double size, const QString& opacity)
{
    return {{kBrushColorKey, HexColors::hexStringWithColor(color, true)},
            {kBrushTypeTextKey, QString::number(type)},
            {kBrushRadiusKey, QString::asprintf("%.0f", size)},
            {kBrushOpacityKey, opacity}};
}

} // namespace

QVariantMap DrawEditView::originalInfoDict()
{
    return {{kBrushColorKey, HexColors::hexStringWithColor(brushModel().brushColor())},
            {kBrushTypeTextKey, QStringLiteral("0")},
            {kBrushRadiusKey, QStringLiteral("44")},
            {kBrushOpacityKey, QStringLiteral("1")}};
}

DrawEditView::DrawEditView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::DrawEditView>())
{
    ui->setupUi(this);
    setUpControls();
    setCurrentColor(brushModel().brushColor());
    setDrawBrushType(Pen);
    observe();
    showTipOnce();
    // The editor gives the starting dictionary right after making the
    // panel; until then it shows the default one.
    setBrushDict(originalInfoDict());
}

DrawEditView::~DrawEditView()
{
    ColorPanel::sharedColorPanel().releaseTarget(this);
    brushModel().setColorPanelEnabled(false);
    if (m_alertWindow)
        m_alertWindow->hidden();
}

void DrawEditView::setUpControls()
{
    setLayerBackground(this, HexColors::hex("#29272E"));
    ColorSwatchButton::style(ui->colorSelBtn);
    HexColorField::styleBackground(ui->fieldBGView);
    HexColorField::watch(
        ui->colorValueField, [this] { return HexColorField::stringForColor(m_currentColor); },
        [this](const QColor& color) { colorTyped(color); });
    const QList<QColor> palette = ShapeEditView::originalButtonColors();
    for (QAbstractButton* swatch : swatches()) {
        const int index = swatch->property(kBrushSwatchTagProperty).toInt() - kFirstBrushSwatchTag;
        setLayer(swatch, Layer{palette.value(index), 4});
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] { exitColorBtnClick(swatch); });
    }
    ui->colorSelImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayerBackground(ui->operateMaskView, QColor::fromRgbF(0x29 / 255.0, 0x27 / 255.0, 0x2E / 255.0, 0.4));
    // The mask only dims the colour while the pen is not in use: a colour
    // chosen under it takes the pen up again.
    ui->operateMaskView->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (ProgressView* slider : {ui->sizeProgressView, ui->opacityProgressView})
        slider->setEnabled(true);
    ui->sizeProgressView->setValueHander([this](int state, float value) { sizeChanged(state, value); });
    ui->opacityProgressView->setValueHander([this](int state, float value) { opacityChanged(state, value); });

    // A click's own toggle is overruled: the panel sets all three states.
    const std::pair<QAbstractButton*, const char*> typeButtons[] = {
        {brushBtn(), "edit_ic_draw_select"}, {eraserBtn(), "edit_ic_eraser_select"}, {areaSelBtn(), "edit_ic_draw_area"}};
    for (const auto& [button, image] : typeButtons) {
        button->setIcon(UiImages::icon(QString::fromLatin1(image)));
        button->setIconSize(kTypeIconSize);
        connect(button, &QAbstractButton::clicked, this, [this, button = button] { brushBtnClick(button); });
    }
    connect(ui->colorSelBtn, &QAbstractButton::clicked, this, [this] { colorSelBtnClick(); });

    ui->sizeTitleLbl->setText(platform::localized("Thickness"));
    ui->opacityTitleLbl->setText(platform::localized("Opacity"));
    ui->colorTitleLbl->setText(platform::localized("Color"));
    ui->brushBtn->setToolTip(platform::localized("Pen"));
    ui->eraserBtn->setToolTip(platform::localized("Eraser"));
    ui->areaSelBtn->setToolTip(platform::localized("Quit edit mode"));
}

void DrawEditView::observe()
{
    const QPointer<DrawEditView> self(this);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    m_areaObserver = center.addObserverForName(QVDrawContendView::kDrawStickerSelectChangeNoti, nullptr,
                                               [self](const platform::Notification&) {
                                                   if (self)
                                                       self->showAreaFlag();
                                               });
    m_undoObserver = center.addObserverForName(
        QVUndoManager::kUndoManagerNotification, nullptr, [self](const platform::Notification& notification) {
            if (const std::optional<UndoPayload> payload = UndoPayload::fromNotification(notification); self && payload)
                self->replayReset(*payload);
        });
    connect(&ColorPanel::sharedColorPanel(), &ColorPanel::willClose, this,
            [] { brushModel().setColorPanelEnabled(false); });
}

void DrawEditView::showTipOnce()
{
    if (platform::UserDefaults::standardUserDefaults().boolForKey(DrawAlertWindow::kAlertWindowDrawKey))
        return;
    const QPointer<DrawEditView> self(this);
    platform::Dispatch::after(kTipDelay, [self] {
        if (!self || self->m_alertWindow)
            return;
        DrawAlertWindow* tip = DrawAlertWindow::window();
        self->m_alertWindow = tip;
        tip->setDisapperHandle([self] {
            if (self)
                self->m_alertWindow = nullptr;
        });
        tip->showForView(self->ui->areaSelBtn);
    });
}

// --- Controls --------------------------------------------------------------

QAbstractButton* DrawEditView::brushBtn() const
{
    return ui->brushBtn;
}

QAbstractButton* DrawEditView::eraserBtn() const
{
    return ui->eraserBtn;
}

QAbstractButton* DrawEditView::areaSelBtn() const
{
    return ui->areaSelBtn;
}

QAbstractButton* DrawEditView::colorSelBtn() const
{
    return ui->colorSelBtn;
}

QList<QAbstractButton*> DrawEditView::swatches() const
{
    QList<QAbstractButton*> buttons = ui->colorBGView->findChildren<QAbstractButton*>();
    std::sort(buttons.begin(), buttons.end(), [](const QAbstractButton* a, const QAbstractButton* b) {
        return a->property(kBrushSwatchTagProperty).toInt() < b->property(kBrushSwatchTagProperty).toInt();
    });
    return buttons;
}

ProgressView* DrawEditView::sizeProgressView() const
{
    return ui->sizeProgressView;
}

ProgressView* DrawEditView::opacityProgressView() const
{
    return ui->opacityProgressView;
}

QLineEdit* DrawEditView::colorValueField() const
{
    return ui->colorValueField;
}

QString DrawEditView::sizeValueText() const
{
    return ui->sizeValueField->text();
}

QString DrawEditView::opacityValueText() const
{
    return ui->opacityValueLabel->text();
}

QWidget* DrawEditView::operateMaskView() const
{
    return ui->operateMaskView;
}

QWidget* DrawEditView::colorSelImg() const
{
    return ui->colorSelImg;
}

bool DrawEditView::isEditColor() const
{
    return HexColorField::isEditing({ui->colorValueField});
}

void DrawEditView::mousePressEvent(QMouseEvent* event)
{
    HexColorField::abortEditing(ui->colorValueField);
    QWidget::mousePressEvent(event);
}

// --- State -----------------------------------------------------------------

void DrawEditView::setBrushDict(const QVariantMap& dict)
{
    m_brushDict = dict;
    setDrawBrushType(std::uint64_t(std::max(0, dict.value(kBrushTypeTextKey).toString().toInt())));
    setCurrentColor(HexColors::colorWithHexString(dict.value(kBrushColorKey).toString()).value_or(QColor(0, 0, 0, 0)));
    setSizeValue(dict.value(kBrushRadiusKey).toString().toFloat());
    setOpacityValue(dict.value(kBrushOpacityKey).toString().toFloat());
}

void DrawEditView::setDrawBrushType(std::uint64_t type)
{
    m_drawBrushType = type;
    ui->brushBtn->setChecked(type == Pen);
    ui->eraserBtn->setChecked(type == Eraser);
    ui->areaSelBtn->setChecked(type == AreaSelection);
    ui->operateMaskView->setHidden(type == Pen);
}

void DrawEditView::setCurrentColor(const QColor& color)
{
    m_currentColor = color;
    ColorSwatchButton::setColor(ui->colorSelBtn, color);
    ui->colorValueField->setText(HexColorField::stringForColor(color));

    const QList<QAbstractButton*> buttons = swatches();
    const auto match = std::find_if(buttons.begin(), buttons.end(), [&color](const QAbstractButton* swatch) {
        return layerOf(swatch).background == color;
    });
    if (match == buttons.end()) {
        ui->colorSelImg->hide();
    } else {
        const QRect frame = (*match)->geometry().adjusted(kCheckMarkInset, kCheckMarkInset, -kCheckMarkInset,
                                                          -kCheckMarkInset);
        ui->colorSelImg->setGeometry(frame);
        const QString mark = isWhiteColor(color) ? QStringLiteral("edit_ic_right_bule")
                                                 : QStringLiteral("edit_ic_right_white");
        ui->colorSelImg->setPixmap(UiImages::pixmap(mark, frame.size()));
        ui->colorSelImg->show();
        ui->colorSelImg->raise();
    }
    brushModel().setBrushColor(color);
}

void DrawEditView::setSizeValue(double size)
{
    m_sizeValue = std::clamp(std::isnan(size) ? kMinSize : size, kMinSize, kMaxSize);
    ui->sizeProgressView->setCurrentValue(float((m_sizeValue - kMinSize) / (kMaxSize - kMinSize)));
    ui->sizeValueField->setText(QString::asprintf("%.0f", m_sizeValue) + QStringLiteral("px"));
}

void DrawEditView::setOpacityValue(double opacity)
{
    m_opacityValue = opacity;
    ui->opacityProgressView->setCurrentValue(float(opacity));
    ui->opacityValueLabel->setText(QString::asprintf("%.0f", opacity * 100) + QStringLiteral("%"));
}

QVariantMap DrawEditView::stateRecord() const
{
    return brushDictionary(m_currentColor, m_drawBrushType, m_sizeValue, QString::asprintf("%f", m_opacityValue));
}

void DrawEditView::takeRecord() const
{
    QVUndoManager::defaultManager().undoWithQVDrawViewInfo(stateRecord());
}

void DrawEditView::refresh()
{
    if (m_beginInputHandle)
        m_beginInputHandle();
    setBrushDict(
        brushDictionary(m_currentColor, m_drawBrushType, m_sizeValue, QString::asprintf("%.2f", m_opacityValue)));
    if (m_refreshHandle)
        m_refreshHandle(m_brushDict);
}

void DrawEditView::resetData()
{
    brushBtnClick(ui->brushBtn);
}

// --- Changes ---------------------------------------------------------------

void DrawEditView::sizeChanged(int state, float value)
{
    if (state == ProgressView::Pressed)
        takeRecord();
    setSizeValue(value * 99.0f + 1.0f);
    afterSliderChange();
}

void DrawEditView::opacityChanged(int state, float value)
{
    if (state == ProgressView::Pressed)
        takeRecord();
    setOpacityValue(value);
    afterSliderChange();
}

void DrawEditView::afterSliderChange()
{
    refresh();
    if (brushModel().isDrawAreaSelected()) {
        brushModel().setIsDrawAreaSelected(false);
        postAreaFlagChange();
    }
}

void DrawEditView::brushBtnClick(QAbstractButton* sender)
{
    if (sender == ui->brushBtn || sender == ui->eraserBtn) {
        if (brushModel().isDrawAreaSelected()) {
            brushModel().setIsDrawAreaSelected(false);
            postAreaFlagChange();
        }
        setDrawBrushType(sender == ui->brushBtn ? Pen : Eraser);
        refresh();
        ui->areaSelBtn->setChecked(false);
    } else if (sender == ui->areaSelBtn) {
        if (m_drawBrushType == AreaSelection) {
            ui->areaSelBtn->setChecked(true);
            ui->brushBtn->setChecked(false);
            ui->eraserBtn->setChecked(false);
            return;
        }
        setDrawBrushType(AreaSelection);
        brushModel().setIsDrawAreaSelected(!brushModel().isDrawAreaSelected());
        if (brushModel().isDrawAreaSelected()) {
            ui->areaSelBtn->setChecked(true);
        } else {
            setDrawBrushType(Pen);
            ui->areaSelBtn->setChecked(false);
            refresh();
        }
        ui->brushBtn->setChecked(false);
        ui->eraserBtn->setChecked(false);
        postAreaFlagChange();
    }
    if (m_operateHander)
        m_operateHander(this, int(m_drawBrushType));
}

void DrawEditView::backToPenForColor()
{
    if (m_drawBrushType == Eraser)
        brushBtnClick(ui->brushBtn);
    if (brushModel().isDrawAreaSelected())
        brushBtnClick(ui->brushBtn);
}

void DrawEditView::exitColorBtnClick(QAbstractButton* swatch)
{
    takeRecord();
    setCurrentColor(layerOf(swatch).background.value_or(QColor(0, 0, 0, 0)));
    backToPenForColor();
    refresh();
}

void DrawEditView::colorSelBtnClick()
{
    takeRecord();
    brushModel().setColorPanelEnabled(true);
    ColorPanel& panel = ColorPanel::sharedColorPanel();
    panel.setTarget(this, [this](const QColor& color) { changeColor(color); });
    panel.orderFront();
}

void DrawEditView::changeColor(const QColor& color)
{
    setCurrentColor(color);
    backToPenForColor();
    refresh();
}

void DrawEditView::colorTyped(const QColor& color)
{
    setCurrentColor(color);
    setBrushDict(stateRecord());
    if (m_drawBrushType == Eraser)
        brushBtnClick(ui->brushBtn);
    refresh();
}

void DrawEditView::showAreaFlag()
{
    const bool selected = brushModel().isDrawAreaSelected();
    ui->areaSelBtn->setChecked(selected);
    ui->brushBtn->setChecked(!selected && m_drawBrushType == Pen);
    ui->eraserBtn->setChecked(!selected && m_drawBrushType == Eraser);
}

void DrawEditView::replayReset(const UndoPayload& payload)
{
    if (payload.type != UndoPayload::kDrawEditViewType || payload.action != UndoPayload::kResetAction)
        return;
    // Recorded first: the undo manager makes it the step that takes the
    // replay back.
    takeRecord();
    setBrushDict(payload.data.toMap());
    refresh();
}

} // namespace app
