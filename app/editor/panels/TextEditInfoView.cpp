#include "app/editor/panels/TextEditInfoView.h"

#include "ui_TextEditInfoView.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/panels/AniTextItemView.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ColorPanel.h"
#include "app/ui/ColorPopMenu.h"
#include "app/ui/ColorSwatchButton.h"
#include "app/ui/HexColorField.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ProgressView.h"
#include "app/ui/UiImages.h"
#include "engine/model/FontFaces.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLoggingCategory>
#include <QMouseEvent>

#include <cstdio>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcTextPanel, "vd.editor.textpanel")

bool swatchColorEditing = false;

// printf's rounding, which the value fields have always shown.
QString wholeNumber(double value, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f%s", value, unit);
    return QString::fromUtf8(text);
}

// An on/off button: accent-tinted while on.
void styleOnOffButton(QAbstractButton* button)
{
    const auto restyle = [button](bool on) {
        QColor tint = HexColors::accentColor();
        tint.setAlphaF(0.25);
        setLayer(button, Layer{on ? tint : QColor(255, 255, 255, 13), 4, 1,
                               on ? HexColors::accentColor() : QColor(255, 255, 255, 40)});
    };
    QObject::connect(button, &QAbstractButton::toggled, button, restyle);
    restyle(button->isChecked());
    setTextColor(button, Qt::white);
}

} // namespace

struct TextEditInfoView::Channel
{
    QPushButton* button = nullptr;
    BasePopView* pop = nullptr;
    QLineEdit* field = nullptr;
    QColor (engine::QVTextParameter::*get)() const = nullptr;
    void (engine::QVTextParameter::*set)(const QColor&) = nullptr;
    void (SnapwellModel::*setDefault)(const QColor&) = nullptr;
};

QStringList TextEditInfoView::colorItems()
{
    return {ColorPopMenu::kNoColor, QStringLiteral("#3B99FC"), QStringLiteral("#FF4D49"), QStringLiteral("#FF9549"),
            QStringLiteral("#FFFFFF"), QStringLiteral("#000000"), ColorPopMenu::kSystemColor};
}

QList<QVariantMap> TextEditInfoView::animationItems()
{
    return {
        {{QStringLiteral("name"), platform::localized("None")}, {QStringLiteral("textType"), QStringLiteral("0")}},
        {{QStringLiteral("name"), platform::localized("Fly in Left")}, {QStringLiteral("textType"), QStringLiteral("1")}},
        {{QStringLiteral("name"), platform::localized("Fly in Right")},
         {QStringLiteral("textType"), QStringLiteral("2")}},
    };
}

QRect TextEditInfoView::aniTextItemFrame(int index)
{
    // Three to a row across the tool column.
    return QRect(4 + 90 * (index % 3), 120 * (index / 3), 86, 120);
}

bool TextEditInfoView::isSwatchColorEditing()
{
    return swatchColorEditing;
}

TextEditInfoView::TextEditInfoView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TextEditInfoView>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setLayer(this, Layer{HexColors::hex("#29272E")});
    swatchColorEditing = false;
    connect(&ColorPanel::sharedColorPanel(), &ColorPanel::willClose, this, &TextEditInfoView::colorPanelWillClose);
    loadFontLists();
    setUpControls();
    setUpSliders();
    setUpAnimationItems();
    setAnimationType(0);
    m_currentTextColor = HexColors::hex("#3B99FC");
    m_currentFillColor = QColor(Qt::transparent);
    m_currentBordColor = QColor(Qt::transparent);
    setUpColorPops();
}

TextEditInfoView::~TextEditInfoView()
{
    ColorPanel::sharedColorPanel().releaseTarget(this);
}

void TextEditInfoView::setUpControls()
{
    for (QPushButton* button : {ui->leftAlignmtnBtn, ui->centerAlignmentBtn, ui->rightAlignmentBtn,
                                ui->bothAlignmentBtn, ui->boldTypeBtn, ui->italicTypeBtn, ui->underlineTypeBtn}) {
        styleOnOffButton(button);
        button->setChecked(false);
    }
    const struct
    {
        QPushButton* button;
        int tag;
        const char* image;
    } alignments[] = {{ui->leftAlignmtnBtn, LeftTag, "text_align_left"},
                      {ui->centerAlignmentBtn, CenterTag, "text_align_center"},
                      {ui->rightAlignmentBtn, RightTag, "text_align_right"},
                      {ui->bothAlignmentBtn, JustifiedTag, "text_align_justify"}};
    for (const auto& alignment : alignments) {
        alignment.button->setProperty("tag", alignment.tag);
        alignment.button->setIcon(UiImages::icon(QString::fromLatin1(alignment.image)));
        connect(alignment.button, &QPushButton::clicked, this,
                [this, button = alignment.button] { textAlignmentClick(button); });
    }
    QFont bold = ui->boldTypeBtn->font();
    bold.setBold(true);
    ui->boldTypeBtn->setFont(bold);
    QFont italic = ui->italicTypeBtn->font();
    italic.setItalic(true);
    ui->italicTypeBtn->setFont(italic);
    QFont underline = ui->underlineTypeBtn->font();
    underline.setUnderline(true);
    ui->underlineTypeBtn->setFont(underline);
    for (QPushButton* button : {ui->boldTypeBtn, ui->italicTypeBtn, ui->underlineTypeBtn})
        connect(button, &QPushButton::clicked, this, &TextEditInfoView::decorationInfoClick);

    for (QPushButton* button : {ui->textColorBtn, ui->fillColorBtn, ui->borderColorBtn}) {
        ColorSwatchButton::style(button);
        connect(button, &QPushButton::clicked, this, [this, button] { selectColor(button); });
    }
    for (QWidget* background : {ui->textColorBG, ui->fillColorBG, ui->borderColorBG})
        HexColorField::styleBackground(background);
    for (const qint64 type : {TextChannel, FillChannel, BorderChannel}) {
        QLineEdit* field = channel(type).field;
        setLayer(field, Layer{QColor(Qt::transparent)});
        setTextColor(field, Qt::white);
        HexColorField::watch(
            field,
            [this, type] {
                const Channel c = channel(type);
                return m_sourceParameter ? HexColorField::stringForColor((*m_sourceParameter->textParameter().*c.get)())
                                         : QString();
            },
            [this, type](const QColor& color) {
                applyChannelColor(type, color);
                setCurrentColor(type, color);
                refresh(true);
            });
    }

    const struct
    {
        QLabel* label;
        const char* key;
    } titles[] = {{ui->alignmentTitleLbl, "Align"},          {ui->decorationtTitleLbl, "Style"},
                  {ui->fillColorTitleLbl, "Fill Color"},     {ui->textColorTitleLbl, "Font Color"},
                  {ui->textBoardTitleLbl, "Font Border"},    {ui->boardWidthTitleLbl, "Text Border Width"},
                  {ui->opacityTitleLbl, "Opacity"}};
    for (const auto& title : titles) {
        title.label->setText(platform::localized(title.key));
        setTextColor(title.label, QColor(255, 255, 255, 153));
    }
    for (QLineEdit* value : {ui->thicknessValueField, ui->opacityValueField}) {
        setLayer(value, Layer{QColor(Qt::transparent)});
        setTextColor(value, Qt::white);
    }
}

void TextEditInfoView::setUpSliders()
{
    const QPointer<TextEditInfoView> self(this);
    ui->opacityProgressView->setEnabled(true);
    ui->opacityProgressView->setValueHander([self](int, float value) {
        if (!self || !self->m_sourceParameter)
            return;
        swatchColorEditing = false;
        self->ui->opacityValueField->setText(wholeNumber(value * 100.0, "%"));
        self->m_sourceParameter->textParameter()->setTextOpacity(value);
        SnapwellModel::shareModel().setTextOpacity(value);
        self->refresh(false);
    });
    ui->thicknessProgressView->setEnabled(true);
    ui->thicknessProgressView->setValueHander([self](int, float value) {
        if (!self || !self->m_sourceParameter)
            return;
        swatchColorEditing = false;
        const double thickness = double(value) * 10.0;
        self->m_sourceParameter->textParameter()->setThickness(thickness);
        self->ui->thicknessValueField->setText(wholeNumber(thickness, "px"));
        SnapwellModel::shareModel().setTextBorderWidth(thickness);
        self->refresh(false);
    });
}

void TextEditInfoView::setUpAnimationItems()
{
    m_aniTextItemArr.clear();
    const QPointer<TextEditInfoView> self(this);
    const QList<QVariantMap> items = animationItems();
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new AniTextItemView(ui->aniTextContendView);
        item->setGeometry(aniTextItemFrame(i));
        item->setInfoDict(items[i]);
        item->setIsSeleted(false);
        item->setHandle([self](AniTextItemView*, int type) {
            if (!self)
                return;
            self->setAnimationType(type);
            if (self->m_animationTypeHandler)
                self->m_animationTypeHandler(type);
        });
        m_aniTextItemArr << item;
    }
}

void TextEditInfoView::setUpColorPops()
{
    const QPointer<TextEditInfoView> self(this);
    for (const qint64 type : {TextChannel, FillChannel, BorderChannel}) {
        BasePopView* pop = channel(type).pop;
        pop->setIsColorPop(true);
        pop->setItems(colorItems());
        pop->setColorString(type == TextChannel ? HexColorField::colorString(m_currentTextColor)
                                                : ColorPopMenu::kNoColor);
        pop->setHander([self, type](quint64 index) {
            if (!self)
                return;
            const QStringList items = colorItems();
            if (index + 1 == quint64(items.size()))
                self->borderColorPopViewSystem(type);
            else if (index < quint64(items.size()))
                self->changePopSelectColor(items[qsizetype(index)], type);
        });
    }
}

void TextEditInfoView::loadFontLists()
{
    const QPointer<TextEditInfoView> self(this);
    platform::Dispatch::global()->async([self] {
        const QStringList families = TextFontStyles::families();
        const QStringList sizes = TextFontStyles::sizes();
        const QList<TextFontStyle> styles = TextFontStyles::fontStyleArr();
        platform::Dispatch::async([self, families, sizes, styles] {
            if (self)
                self->installFontLists(families, sizes, styles);
        });
    });
}

void TextEditInfoView::installFontLists(const QStringList& families, const QStringList& sizes,
                                        const QList<TextFontStyle>& styles)
{
    m_fontStyleArr = styles;
    const QPointer<TextEditInfoView> self(this);

    ui->namePopView->setItems(families);
    ui->namePopView->setHander([self](quint64 index) {
        if (!self || index >= quint64(self->ui->namePopView->items().size()))
            return;
        self->setCurrentFontName(self->ui->namePopView->items()[qsizetype(index)]);
        SnapwellModel::shareModel().setTextFoneName(self->m_currentFontName);
        self->refresh(true);
    });
    setCurrentFontName(m_currentFontName);

    ui->sizePopView->setItems(sizes);
    ui->sizePopView->setHander([self](quint64 index) {
        if (!self || index >= quint64(self->ui->sizePopView->items().size()))
            return;
        self->setCurFontSize(self->ui->sizePopView->items()[qsizetype(index)].toInt());
        SnapwellModel::shareModel().setTextFontSize(self->m_curFontSize);
        self->refresh(true);
    });
    setCurFontSize(m_curFontSize);

    QStringList names;
    for (const TextFontStyle& style : styles)
        names << style.name;
    ui->stylePopView->setItems(names);
    ui->stylePopView->setHander([self](quint64 index) {
        if (!self || index >= quint64(self->m_fontStyleArr.size()))
            return;
        self->m_fontStyleDict = self->m_fontStyleArr[qsizetype(index)];
        self->refresh(true);
    });
}

void TextEditInfoView::setSourceParameter(engine::QVSourceParameterPtr parameter)
{
    m_sourceParameter = std::move(parameter);
    if (!m_sourceParameter)
        return;
    const engine::QVTextParameter& text = *m_sourceParameter->textParameter();
    const std::optional<QFont>& font = text.textFont();

    QString family = font ? font->family() : QString();
    if (family.isEmpty() && !ui->namePopView->items().isEmpty())
        family = ui->namePopView->items()[qsizetype(ui->namePopView->indexOfSelected())];
    setCurrentFontName(family);

    int size = font ? int(engine::fontSize(*font)) : 0;
    if (size == 0 && !ui->sizePopView->items().isEmpty())
        size = int(ui->sizePopView->items()[qsizetype(ui->sizePopView->indexOfSelected())].toDouble());
    setCurFontSize(size);

    ColorSwatchButton::setColor(ui->textColorBtn, text.textColor());
    ColorSwatchButton::setColor(ui->borderColorBtn, text.outlineColor());
    ColorSwatchButton::setColor(ui->fillColorBtn, text.fieldColor());
    ui->textColorField->setText(HexColorField::stringForColor(text.textColor()));
    ui->fillColorField->setText(HexColorField::stringForColor(text.fieldColor()));
    ui->borderColorField->setText(HexColorField::stringForColor(text.outlineColor()));

    SnapwellModel& model = SnapwellModel::shareModel();
    model.setTextFieldColor(text.fieldColor());
    model.setTextStringColor(text.textColor());
    model.setTextBorderColor(text.outlineColor());

    ui->opacityProgressView->setCurrentValue(float(text.textOpacity()));
    ui->thicknessProgressView->setCurrentValue(float(text.thickness() / 10.0));
    showSliderValues();

    // The loaded text's decoration becomes the panel's, so that the next
    // font change keeps its bold, italic and underline.
    m_isBold = font && engine::fontIsBold(*font);
    m_isItalic = font && engine::fontIsItalic(*font);
    m_isUnderline = text.textAttributed() == engine::QVTextParameter::kUnderline;
    ui->boldTypeBtn->setChecked(m_isBold);
    ui->italicTypeBtn->setChecked(m_isItalic);
    ui->underlineTypeBtn->setChecked(m_isUnderline);
    m_fontStyleDict = TextFontStyles::styleForDecoration(m_isBold, m_isItalic);

    for (QPushButton* button : {ui->leftAlignmtnBtn, ui->centerAlignmentBtn, ui->rightAlignmentBtn,
                                ui->bothAlignmentBtn})
        button->setChecked(false);
    switch (text.textAligment()) {
    case engine::QVTextParameter::Left:
        ui->leftAlignmtnBtn->setChecked(true);
        break;
    case engine::QVTextParameter::Right:
        ui->rightAlignmentBtn->setChecked(true);
        break;
    case engine::QVTextParameter::Center:
        ui->centerAlignmentBtn->setChecked(true);
        break;
    case engine::QVTextParameter::Justified:
        ui->bothAlignmentBtn->setChecked(true);
        break;
    default:
        break;
    }

    setCurrentTextColor(text.textColor());
    setCurrentFillColor(text.fieldColor());
    setCurrentBordColor(text.outlineColor());
}

void TextEditInfoView::showSliderValues()
{
    if (!m_sourceParameter)
        return;
    const engine::QVTextParameter& text = *m_sourceParameter->textParameter();
    ui->opacityValueField->setText(wholeNumber(text.textOpacity() * 100.0, "%"));
    ui->thicknessValueField->setText(wholeNumber(text.thickness(), "px"));
}

void TextEditInfoView::setAnimationType(int type)
{
    m_animationType = type;
    for (AniTextItemView* item : std::as_const(m_aniTextItemArr))
        item->setIsSeleted(item->animationType() == type);
}

void TextEditInfoView::setCurrentFontName(const QString& name)
{
    m_currentFontName = name;
    const QStringList& families = ui->namePopView->items();
    if (families.isEmpty())
        return;
    // A face's full name ("Helvetica-Bold") names its family before the dash.
    if (!families.contains(name) && name.contains(QLatin1Char('-')))
        m_currentFontName = name.section(QLatin1Char('-'), 0, 0);
    // The text keeps the family it names; the list shows the one it is drawn
    // in, which differs where the family is not installed.
    const QString drawn =
        families.contains(m_currentFontName) ? m_currentFontName : engine::drawnFontFamily(QFont(m_currentFontName));
    if (const qsizetype index = families.indexOf(drawn); index >= 0)
        ui->namePopView->setIndexOfSelected(quint64(index));
    else
        ui->namePopView->setTitle(drawn);
}

void TextEditInfoView::setCurFontSize(int size)
{
    m_curFontSize = size;
    const QStringList& sizes = ui->sizePopView->items();
    if (sizes.isEmpty())
        return;
    const qsizetype index = sizes.indexOf(QString::number(size));
    ui->sizePopView->setIndexOfSelected(index >= 0 ? quint64(index) : quint64(sizes.size() - 1));
    // A size off the list shows its own number, not the list's last.
    if (index < 0)
        ui->sizePopView->setTitle(QString::number(size));
}

void TextEditInfoView::decorationInfoClick()
{
    m_isBold = ui->boldTypeBtn->isChecked();
    m_isItalic = ui->italicTypeBtn->isChecked();
    m_isUnderline = ui->underlineTypeBtn->isChecked();
    m_fontStyleDict = TextFontStyles::styleForDecoration(m_isBold, m_isItalic);
    refresh(true);
}

void TextEditInfoView::textAlignmentClick(QPushButton* sender)
{
    for (QPushButton* button : {ui->leftAlignmtnBtn, ui->centerAlignmentBtn, ui->rightAlignmentBtn,
                                ui->bothAlignmentBtn})
        button->setChecked(false);
    if (sender)
        sender->setChecked(true);
    std::optional<qint64> alignment;
    switch (sender ? sender->property("tag").toInt() : 0) {
    case LeftTag:
        alignment = engine::QVTextParameter::Left;
        break;
    case CenterTag:
        alignment = engine::QVTextParameter::Center;
        break;
    case RightTag:
        alignment = engine::QVTextParameter::Right;
        break;
    case JustifiedTag:
        alignment = engine::QVTextParameter::Justified;
        break;
    default:
        break;
    }
    if (alignment && m_sourceParameter)
        m_sourceParameter->textParameter()->setTextAligment(*alignment);
    refresh(false);
}

TextEditInfoView::Channel TextEditInfoView::channel(qint64 type) const
{
    using P = engine::QVTextParameter;
    switch (type) {
    case TextChannel:
        return {ui->textColorBtn, ui->textColorPop, ui->textColorField, &P::textColor, &P::setTextColor,
                &SnapwellModel::setTextStringColor};
    case FillChannel:
        return {ui->fillColorBtn, ui->fillColorPop, ui->fillColorField, &P::fieldColor, &P::setFieldColor,
                &SnapwellModel::setTextFieldColor};
    case BorderChannel:
        return {ui->borderColorBtn, ui->bordColorPop, ui->borderColorField, &P::outlineColor, &P::setOutlineColor,
                &SnapwellModel::setTextBorderColor};
    default:
        return {};
    }
}

void TextEditInfoView::setCurrentTextColor(const QColor& color)
{
    setCurrentColor(TextChannel, color);
}

void TextEditInfoView::setCurrentFillColor(const QColor& color)
{
    setCurrentColor(FillChannel, color);
}

void TextEditInfoView::setCurrentBordColor(const QColor& color)
{
    setCurrentColor(BorderChannel, color);
}

void TextEditInfoView::setCurrentColor(qint64 type, const QColor& color)
{
    const Channel c = channel(type);
    if (!c.pop)
        return;
    (type == TextChannel ? m_currentTextColor : type == FillChannel ? m_currentFillColor : m_currentBordColor) = color;
    c.pop->setColorString(HexColorField::colorString(color));
    if (m_sourceParameter)
        c.field->setText(HexColorField::stringForColor((*m_sourceParameter->textParameter().*c.get)()));
}

void TextEditInfoView::applyChannelColor(qint64 type, const QColor& color)
{
    const Channel c = channel(type);
    if (!c.pop || !m_sourceParameter)
        return;
    (*m_sourceParameter->textParameter().*c.set)(color);
    c.field->setText(HexColorField::stringForColor(color));
    (SnapwellModel::shareModel().*c.setDefault)(color);
}

void TextEditInfoView::changePopSelectColor(const QString& text, qint64 type)
{
    if (!channel(type).pop)
        return;
    const QColor color = text == ColorPopMenu::kNoColor
                             ? QColor(Qt::transparent)
                             : HexColors::colorWithHexString(text).value_or(QColor(Qt::transparent));
    setCurrentColor(type, color);
    applyChannelColor(type, color);
    refresh(false);
}

void TextEditInfoView::borderColorPopViewSystem(qint64 type)
{
    m_colorViewType = type;
    SnapwellModel::shareModel().setColorPanelEnabled(true);
    ColorPanel& panel = ColorPanel::sharedColorPanel();
    // Colours picked for a channel are opaque: the chooser offers no opacity.
    panel.setShowsAlpha(false);
    panel.setTarget(this, [this](const QColor& color) { changeColor(color); });
    panel.orderFront();
}

void TextEditInfoView::changeColor(const QColor& color)
{
    changePopSelectColor(HexColors::hexStringWithColor(color), m_colorViewType);
}

void TextEditInfoView::showColorPanelFor(QPushButton* button)
{
    swatchColorEditing = true;
    m_tempBtn = button;
    ColorPanel::sharedColorPanel().setColor(ColorSwatchButton::color(button));
}

void TextEditInfoView::selectColor(QPushButton* button)
{
    SnapwellModel::shareModel().setColorPanelEnabled(true);
    ColorPanel& panel = ColorPanel::sharedColorPanel();
    panel.setShowsAlpha(true);
    showColorPanelFor(button);
    panel.setTarget(this, [this](const QColor& color) { changeTextInfoColor(color); });
    panel.center();
    panel.orderFront();
}

void TextEditInfoView::changeTextInfoColor(const QColor& color)
{
    if (!swatchColorEditing || !m_tempBtn)
        return;
    setLayerBackground(m_tempBtn, color);
    for (const qint64 type : {TextChannel, FillChannel, BorderChannel}) {
        const Channel c = channel(type);
        if (c.button != m_tempBtn)
            continue;
        applyChannelColor(type, color);
        ColorSwatchButton::setColor(c.button, color);
    }
    refresh(true);
}

void TextEditInfoView::changeColorPanelColor(QPushButton* button)
{
    if (SnapwellModel::shareModel().colorPanelEnabled())
        showColorPanelFor(button);
}

void TextEditInfoView::colorPanelWillClose()
{
    swatchColorEditing = false;
    SnapwellModel::shareModel().setColorPanelEnabled(false);
}

QPushButton* TextEditInfoView::textColorBtn() const
{
    return ui->textColorBtn;
}

bool TextEditInfoView::isEditColor() const
{
    return HexColorField::isEditing({ui->textColorField, ui->fillColorField, ui->borderColorField});
}

void TextEditInfoView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    for (QLineEdit* field : {ui->textColorField, ui->fillColorField, ui->borderColorField})
        HexColorField::endEditing(field);
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
}

void TextEditInfoView::refresh(bool needRefresh)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(EditorNotices::kProjectStopPlayNoti);
    const QString family = !m_currentFontName.isEmpty() ? m_currentFontName : engine::systemFont(12).family();
    const std::optional<QFont> font = TextFontStyles::fontWithStyle(family, m_fontStyleDict, m_curFontSize);
    if (!font)
        qCWarning(lcTextPanel) << "fasd" << family;
    ui->textColorPop->setColorString(HexColorField::colorString(m_currentTextColor));
    ui->fillColorPop->setColorString(HexColorField::colorString(m_currentFillColor));
    ui->bordColorPop->setColorString(HexColorField::colorString(m_currentBordColor));
    if (m_sourceParameter) {
        engine::QVTextParameter& text = *m_sourceParameter->textParameter();
        // Without a face for the choice the text keeps the font it has.
        if (font)
            text.setTextFont(font);
        text.setTextAttributed(m_isUnderline ? engine::QVTextParameter::kUnderline : 0);
        text.setFieldColor(SnapwellModel::shareModel().textFieldColor());
    }
    if (m_refreshHandler)
        m_refreshHandler(needRefresh);
}

} // namespace app
