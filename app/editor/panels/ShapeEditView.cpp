#include "app/editor/panels/ShapeEditView.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoPayload.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ColorPanel.h"
#include "app/ui/ColorSwatchButton.h"
#include "app/ui/HexColorField.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ProgressView.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Localized.h"

#include "ui_ShapeEditView.h"

#include <QMouseEvent>

namespace app {

namespace {

const char* const kShapePaletteTagProperty = "tag";
constexpr int kShapePaletteFirstTag = 8800;

QString shapeWidthText(double width)
{
    return QString::asprintf("%.0f", width) + QStringLiteral("px");
}

// A colour text of the dictionary: "None" or hex.
QColor shapeColorOfText(const QString& text)
{
    if (text == ShapeInfoDict::kNoColor)
        return QColor(Qt::transparent);
    return HexColors::colorWithHexString(text).value_or(QColor(Qt::transparent));
}

} // namespace

QList<QColor> ShapeEditView::originalButtonColors()
{
    QList<QColor> colors;
    for (const char* hex : {"#FF4D49", "#FF9549", "#FFDB43", "#8C63F6", "#BB35FF", "#FF5DB3", "#3497FF", "#4BE1FF",
                            "#00E7BC", "#FFFFFF", "#323138", "#000000"})
        colors << HexColors::hex(hex);
    return colors;
}

QStringList ShapeEditView::colorPopItems()
{
    return {ShapeInfoDict::kNoColor, QStringLiteral("#00E7BC"), QStringLiteral("#FF4D49"), QStringLiteral("#FF9549"),
            QStringLiteral("#8C63F6"), QStringLiteral("#FFFFFF"), QStringLiteral("系统颜色")};
}

ShapeEditView::ShapeEditView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ShapeEditView>())
{
    ui->setupUi(this);
    setUpControls();
    setCurrentColor(HexColors::hex("#00E7BC"));
    setCurrentFillColor(Qt::transparent);

    const QPointer<ShapeEditView> self(this);
    m_undoObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        QVUndoManager::kUndoManagerNotification, nullptr, [self](const platform::Notification& notification) {
            if (const std::optional<UndoPayload> payload = UndoPayload::fromNotification(notification); self && payload)
                self->replayReset(*payload);
        });
    connect(&ColorPanel::sharedColorPanel(), &ColorPanel::willClose, this,
            [] { SnapwellModel::shareModel().setColorPanelEnabled(false); });
    setUpPopView(ui->borderColorPopView, HexColorField::colorString(m_currentColor), BorderColorView);
    setUpPopView(ui->fillColorPopView, ShapeInfoDict::kNoColor, FillColorView);
}

ShapeEditView::~ShapeEditView()
{
    ColorPanel::sharedColorPanel().releaseTarget(this);
    SnapwellModel::shareModel().setColorPanelEnabled(false);
}

void ShapeEditView::setUpControls()
{
    setLayerBackground(ui->contendView, HexColors::hex("#29272E"));
    ColorSwatchButton::style(ui->colorSelBtn);
    ui->colorSelImg->setPixmap(UiImages::pixmap(QStringLiteral("ic_color"), ui->colorSelImg->size()));
    ui->colorSelImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    HexColorField::styleBackground(ui->colorBGView);
    HexColorField::styleBackground(ui->fillBGView);
    HexColorField::watch(
        ui->colorTextField, [this] { return HexColorField::stringForColor(m_currentColor); },
        [this](const QColor& color) { colorTyped(ui->colorTextField, color); });
    HexColorField::watch(
        ui->fillColorTF, [this] { return HexColorField::stringForColor(m_currentFillColor); },
        [this](const QColor& color) { colorTyped(ui->fillColorTF, color); });

    for (ProgressView* slider : {ui->sizeProgressView, ui->opacityProgressView})
        slider->setEnabled(true);
    ui->sizeProgressView->setValueHander([this](int state, float value) { widthChanged(state, value); });
    ui->opacityProgressView->setValueHander([this](int state, float value) { opacityChanged(state, value); });

    const QList<QColor> palette = originalButtonColors();
    for (QAbstractButton* swatch : paletteButtons()) {
        const int index = swatch->property(kShapePaletteTagProperty).toInt() - kShapePaletteFirstTag;
        setLayer(swatch, Layer{palette.value(index), 4});
        connect(swatch, &QAbstractButton::clicked, this, [this, swatch] { selectExitColor(swatch); });
    }
    connect(ui->colorSelBtn, &QAbstractButton::clicked, this, [this] { colorBtnClick(); });

    ui->sizeTitleLbl->setText(platform::localized("Shape Border Width"));
    ui->opacityTitleLbl->setText(platform::localized("Opacity"));
    ui->colorTitleLbl->setText(platform::localized("Color"));
    ui->fillColorLabel->setText(platform::localized("Fill Color"));
    const struct
    {
        ShapeStyle style;
        const char* tip;
    } kinds[] = {{Rectangle, "Draw Rectangle"}, {Oval, "Draw Oval"}, {Arrow, "Draw Arrow"}, {Line, "Draw Line"}};
    for (const auto& kind : kinds) {
        QAbstractButton* button = kindButton(kind.style);
        button->setToolTip(platform::localized(kind.tip));
        connect(button, &QAbstractButton::clicked, this, [this, button] { typeSelAction(button); });
    }
}

void ShapeEditView::setUpPopView(BasePopView* popView, const QString& color, int type)
{
    popView->setIsColorPop(true);
    popView->setColorString(color);
    popView->setItems(colorPopItems());
    popView->setHander([this, type](quint64 index) {
        const QStringList items = colorPopItems();
        if (index + 1 == quint64(items.size())) {
            m_colorViewType = type;
            openColorPanel();
        } else {
            applyPopItem(items.value(qsizetype(index)), type);
        }
    });
}

// --- Controls --------------------------------------------------------------

QAbstractButton* ShapeEditView::kindButton(ShapeStyle style) const
{
    switch (style) {
    case Rectangle:
        return ui->squareBtn;
    case Oval:
        return ui->circleBtn;
    case Arrow:
        return ui->arrowBtn;
    case Line:
        return ui->lineBtn;
    }
    return nullptr;
}

QAbstractButton* ShapeEditView::colorSelBtn() const
{
    return ui->colorSelBtn;
}

QList<QAbstractButton*> ShapeEditView::paletteButtons() const
{
    return ui->colorBtnInfoView->findChildren<QAbstractButton*>();
}

QLineEdit* ShapeEditView::colorTextField() const
{
    return ui->colorTextField;
}

QLineEdit* ShapeEditView::fillColorTF() const
{
    return ui->fillColorTF;
}

BasePopView* ShapeEditView::borderColorPopView() const
{
    return ui->borderColorPopView;
}

BasePopView* ShapeEditView::fillColorPopView() const
{
    return ui->fillColorPopView;
}

QWidget* ShapeEditView::sizeProgressView() const
{
    return ui->sizeProgressView;
}

QWidget* ShapeEditView::opacityProgressView() const
{
    return ui->opacityProgressView;
}

QString ShapeEditView::sizeValueText() const
{
    return ui->sizeValueField->text();
}

QString ShapeEditView::opacityValueText() const
{
    return ui->opacityValueField->text();
}

QList<QWidget*> ShapeEditView::fillControls() const
{
    return {ui->fillColorLabel, ui->fillBGView, ui->fillColorTF, ui->fillColorPopView};
}

void ShapeEditView::hiddenFillBG(bool hidden)
{
    for (QWidget* control : fillControls())
        control->setHidden(hidden);
}

bool ShapeEditView::isEditColor() const
{
    return HexColorField::isEditing({ui->colorTextField, ui->fillColorTF});
}

// --- State -----------------------------------------------------------------

void ShapeEditView::setSourceDict(const ShapeInfoDict& dict)
{
    m_sourceDict = dict;
    setShapeStyle(std::uint64_t(std::max(0, dict.value(ShapeInfoDict::kShapeStyleKey).toString().toInt())));
    const double width = dict.value(ShapeInfoDict::kShapeLineWidthKey).toString().toDouble();
    ui->sizeProgressView->setCurrentValue(float((width - kMinLineWidth) / (kMaxLineWidth - kMinLineWidth)));
    ui->sizeValueField->setText(shapeWidthText(width));
    const double opacity = dict.value(ShapeInfoDict::kShapeOcapityKey).toString().toDouble();
    ui->opacityProgressView->setCurrentValue(float(opacity));
    ui->opacityValueField->setText(QString::asprintf("%.0f%%", 100 * opacity));
    // A dictionary without a colour leaves the one shown (and the defaults
    // for new shapes) as they were.
    const QVariantMap values = dict.toMap();
    if (values.contains(ShapeInfoDict::kShapeLineColorKey))
        setCurrentColor(shapeColorOfText(values.value(ShapeInfoDict::kShapeLineColorKey).toString()));
    if (values.contains(ShapeInfoDict::kShapeFillColorKey))
        setCurrentFillColor(shapeColorOfText(values.value(ShapeInfoDict::kShapeFillColorKey).toString()));
}

void ShapeEditView::setShapeStyle(std::uint64_t style)
{
    m_shapeStyle = style;
    for (const ShapeStyle kind : {Rectangle, Oval, Arrow, Line})
        kindButton(kind)->setChecked(kind == style);
    SnapwellModel::shareModel().setShapeStyle(style);
    m_sourceDict.insert(ShapeInfoDict::kShapeStyleKey, QString::number(style));
}

void ShapeEditView::setCurrentColor(const QColor& color)
{
    m_currentColor = color;
    ui->colorTextField->setText(HexColorField::stringForColor(color));
    // A colour shown without a change (a picked shape, an undo) shows on the
    // pop-up's swatch as well as in the field.
    ui->borderColorPopView->setColorString(HexColorField::colorString(color));
    SnapwellModel::shareModel().setShapeColor(color);
}

void ShapeEditView::setCurrentFillColor(const QColor& color)
{
    m_currentFillColor = color;
    ui->fillColorTF->setText(HexColorField::stringForColor(color));
    ui->fillColorPopView->setColorString(HexColorField::colorString(color));
    SnapwellModel::shareModel().setShapeFillColor(color);
}

void ShapeEditView::refresh()
{
    if (m_beginInputHandle)
        m_beginInputHandle();
    if (m_refreshHandle)
        m_refreshHandle(this);
}

void ShapeEditView::recordStateBeforeChange()
{
    if (!m_delegate)
        return;
    if (m_delegate->isShapeAreaViewSelectSourceWithShapeEditView())
        SnapwellModel::shareModel().setTempDict(m_sourceDict.toMap());
    else
        QVUndoManager::defaultManager().undoWithShapeEditView(m_sourceDict.toMap());
}

// --- Changes ---------------------------------------------------------------

void ShapeEditView::typeSelAction(QAbstractButton* sender)
{
    recordStateBeforeChange();
    for (const ShapeStyle kind : {Rectangle, Oval, Arrow, Line}) {
        if (sender == kindButton(kind)) {
            hiddenFillBG(kind == Arrow || kind == Line);
            setShapeStyle(kind);
        }
    }
    refresh();
}

void ShapeEditView::widthChanged(int state, float value)
{
    if (state == ProgressView::Pressed)
        recordStateBeforeChange();
    const double width = value * (kMaxLineWidth - kMinLineWidth) + kMinLineWidth;
    ui->sizeValueField->setText(shapeWidthText(width));
    m_sourceDict.insert(ShapeInfoDict::kShapeLineWidthKey, QString::asprintf("%.0f", width));
    SnapwellModel::shareModel().setShapeLineWidth(width);
    refresh();
}

void ShapeEditView::opacityChanged(int state, float value)
{
    if (state == ProgressView::Pressed)
        recordStateBeforeChange();
    ui->opacityValueField->setText(value == 0 ? QStringLiteral("0") : QString::asprintf("%.0f%%", 100.0 * value));
    m_sourceDict.insert(ShapeInfoDict::kShapeOcapityKey, QString::asprintf("%.2f", value));
    SnapwellModel::shareModel().setShapeLineOpacity(value);
    refresh();
}

void ShapeEditView::applyPopItem(const QString& text, int type)
{
    recordStateBeforeChange();
    const QColor color = shapeColorOfText(text);
    if (type == BorderColorView) {
        setCurrentColor(color);
        m_sourceDict.insert(ShapeInfoDict::kShapeLineColorKey, text);
    } else if (type == FillColorView) {
        setCurrentFillColor(color);
        m_sourceDict.insert(ShapeInfoDict::kShapeFillColorKey, text);
    }
    refresh();
}

void ShapeEditView::selectExitColor(QAbstractButton* swatch)
{
    recordStateBeforeChange();
    const int index = swatch->property(kShapePaletteTagProperty).toInt() - kShapePaletteFirstTag;
    const QColor color = originalButtonColors().value(index);
    setCurrentColor(color);
    m_sourceDict.insert(ShapeInfoDict::kShapeLineColorKey, HexColors::hexStringWithColor(color));
    refresh();
}

void ShapeEditView::colorBtnClick()
{
    // Until a pop-up has chosen, the chooser edits the border colour.
    if (m_colorViewType == NoColorView)
        m_colorViewType = BorderColorView;
    openColorPanel();
}

void ShapeEditView::openColorPanel()
{
    recordStateBeforeChange();
    SnapwellModel::shareModel().setColorPanelEnabled(true);
    ColorPanel& panel = ColorPanel::sharedColorPanel();
    panel.setTarget(this, [this](const QColor& color) { colorPanelPicked(color); });
    panel.orderFront();
}

void ShapeEditView::colorPanelPicked(const QColor& color)
{
    if (m_colorViewType == BorderColorView) {
        setCurrentColor(color);
        m_sourceDict.insert(ShapeInfoDict::kShapeLineColorKey, HexColors::hexStringWithColor(color));
    } else if (m_colorViewType == FillColorView) {
        setCurrentFillColor(color);
        m_sourceDict.insert(ShapeInfoDict::kShapeFillColorKey, HexColors::hexStringWithColor(color));
    }
    refresh();
}

void ShapeEditView::colorTyped(QLineEdit* field, const QColor& color)
{
    if (field == ui->colorTextField) {
        setCurrentColor(color);
        m_sourceDict.insert(ShapeInfoDict::kShapeLineColorKey, HexColorField::colorString(color));
    } else {
        setCurrentFillColor(color);
        m_sourceDict.insert(ShapeInfoDict::kShapeFillColorKey, HexColorField::colorString(color));
    }
    refresh();
}

void ShapeEditView::replayReset(const UndoPayload& payload)
{
    if (payload.type != UndoPayload::kShapeEditViewType || payload.action != UndoPayload::kResetAction)
        return;
    // Recorded first, so that the replay can itself be taken back.
    QVUndoManager::defaultManager().undoWithShapeEditView(m_sourceDict.toMap());
    // The recorded style goes back into the dictionary being edited, which a
    // picked shape shares, rather than into a copy of its own.
    const QVariantMap recorded = payload.data.toMap();
    for (auto entry = recorded.begin(); entry != recorded.end(); ++entry)
        m_sourceDict.insert(entry.key(), entry.value());
    setSourceDict(m_sourceDict);
    refresh();
}

void ShapeEditView::mousePressEvent(QMouseEvent* event)
{
    // A press beside the border field drops what was typed there.
    HexColorField::abortEditing(ui->colorTextField);
    QWidget::mousePressEvent(event);
}

} // namespace app
