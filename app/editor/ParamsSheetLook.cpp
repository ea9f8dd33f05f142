#include "app/editor/ParamsSheetLook.h"

#include "app/ui/BasePopView.h"
#include "app/ui/CustomWindow.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TitleBar.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Localized.h"

#include <QLabel>
#include <QPushButton>

namespace app {

namespace {

const QColor kSheetTouchBarGrey(74, 75, 77);
constexpr qreal kSheetButtonRadius = 4;
constexpr qreal kSheetBoxRadius = 8;
constexpr int kSheetTitlePadding = 8;
constexpr int kSheetRadioSize = 20;

QColor sheetFrameColor()
{
    QColor black(Qt::black);
    black.setAlphaF(0.87f);
    return black;
}

QColor sheetFaintAccent()
{
    QColor faint = HexColors::accentColor();
    faint.setAlphaF(0.1f);
    return faint;
}

// The outlined look of Cancel, in the window and on the touch bar.
Layer sheetCancelLayer()
{
    return Layer{sheetFaintAccent(), kSheetButtonRadius, 1, HexColors::accentColor()};
}

Layer sheetMainLayer()
{
    return Layer{HexColors::accentColor(), kSheetButtonRadius};
}

} // namespace

void ParamsSheetLook::styleWindow(CustomWindow* window)
{
    window->setTitle(QString());
    setLayerBackground(window, HexColors::hex("#36343D"));
    if (auto* titleBar = window->findChild<TitleBar*>(QString(), Qt::FindDirectChildrenOnly))
        titleBar->setBackground(Qt::transparent);
}

void ParamsSheetLook::styleBox(QLabel* title, QWidget* frame, const char* text)
{
    title->setText(platform::localized(text));
    setTextColor(title, Qt::white);
    setLayerBackground(title, HexColors::hex("#36343D"));
    title->setAlignment(Qt::AlignCenter);
    title->resize(title->sizeHint().width() + kSheetTitlePadding, title->height());
    setLayer(frame, Layer{std::nullopt, kSheetBoxRadius, 1, sheetFrameColor()});
}

void ParamsSheetLook::styleSeparator(QWidget* line)
{
    setLayerBackground(line, sheetFrameColor());
}

void ParamsSheetLook::styleButtons(QWidget* cancelView, QPushButton* cancel, QWidget* mainView,
                                   QPushButton* main)
{
    setLayer(cancelView, sheetCancelLayer());
    setLayer(mainView, sheetMainLayer());
    setTextColor(cancel, HexColors::accentColor());
    setTextColor(main, Qt::white);
}

void ParamsSheetLook::setButtonTitles(QPushButton* cancel, QPushButton* main, const TouchBarViews& touchBar,
                                      const char* cancelText, const char* mainText,
                                      const char* touchBarMainText)
{
    cancel->setText(platform::localized(cancelText));
    main->setText(platform::localized(mainText));
    touchBar.tb_cancelBtn->setText(cancel->text());
    setTextColor(touchBar.tb_cancelBtn, HexColors::accentColor());
    touchBar.tb_continueBtn->setText(touchBarMainText ? platform::localized(touchBarMainText) : main->text());
    setTextColor(touchBar.tb_continueBtn, Qt::white);
}

void ParamsSheetLook::styleLabel(QLabel* label, const char* text)
{
    label->setText(platform::localized(text));
    setTextColor(label, Qt::white);
}

std::unique_ptr<platform::TouchBarItem> ParamsSheetLook::makeTouchBarItem(const QString& identifier,
                                                                          TouchBarItemKind kind,
                                                                          const TouchBarViews& views)
{
    switch (kind) {
    case TouchBarItemKind::Quality:
        setLayer(views.qualityTouchBarView, Layer{kSheetTouchBarGrey, kSheetButtonRadius});
        return std::make_unique<platform::TouchBarItem>(identifier, views.qualityTouchBarView);
    case TouchBarItemKind::Buttons:
        setLayer(views.tb_continueBtn, sheetMainLayer());
        setLayer(views.tb_cancelBtn, sheetCancelLayer());
        return std::make_unique<platform::TouchBarItem>(identifier, views.touchBarView);
    case TouchBarItemKind::Close:
        setLayer(views.tb_closeBtn,
                 Layer{kSheetTouchBarGrey, views.tb_closeBtn->width() / 2.0, 1, QColor(Qt::white)});
        return std::make_unique<platform::TouchBarItem>(identifier, views.closeBarView);
    }
    return nullptr;
}

QStringList ParamsSheetEntries::withUnit(const QStringList& values, const QString& unit)
{
    QStringList entries;
    for (const QString& value : values)
        entries << value + unit;
    return entries;
}

QStringList ParamsSheetEntries::localizedNames(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names)
        shown << platform::localized(name);
    return shown;
}

bool ParamsSheetEntries::selectEntry(BasePopView* popView, const QString& entry)
{
    const qsizetype index = popView->items().indexOf(entry);
    if (index < 0)
        return false;
    popView->setIndexOfSelected(quint64(index));
    return true;
}

ParamsSheetQualityButtons::ParamsSheetQualityButtons(const Views& views, std::function<void(int tag)> chosen)
    : m_views(views)
{
    const struct
    {
        QPushButton* button;
        QPushButton* touchBarButton;
        QLabel* label;
        const char* text;
        int tag;
    } rows[] = {
        {views.highQuaBtn, views.tb_HighBtn, views.highQuaLbl, "High", kHighTag},
        {views.midQuaBtn, views.tb_midBtn, views.mediamQuaLbl, "Medium", kMediumTag},
        {views.lowQuaBtn, views.tb_lowBtn, views.lowQuaLbl, "Low", kLowTag},
    };
    for (const auto& row : rows) {
        ParamsSheetLook::styleLabel(row.label, row.text);
        row.touchBarButton->setText(platform::localized(row.text));
        row.button->setIconSize(QSize(kSheetRadioSize, kSheetRadioSize));
        for (QPushButton* button : {row.button, row.touchBarButton}) {
            button->setProperty("tag", row.tag);
            QObject::connect(button, &QPushButton::clicked, button, [chosen, tag = row.tag] {
                if (chosen)
                    chosen(tag);
            });
        }
    }
    showSelected(std::nullopt);
}

void ParamsSheetQualityButtons::showSelected(std::optional<Button> selected)
{
    m_selected = selected;
    for (Button each : {HighButton, MediumButton, LowButton}) {
        const QIcon image = UiImages::icon(each == selected ? QStringLiteral("btn_radio_select")
                                                            : QStringLiteral("btn_radio"));
        button(each)->setIcon(image);
        touchBarButton(each)->setIcon(image);
    }
}

QPushButton* ParamsSheetQualityButtons::button(Button button) const
{
    switch (button) {
    case HighButton:
        return m_views.highQuaBtn;
    case MediumButton:
        return m_views.midQuaBtn;
    case LowButton:
        return m_views.lowQuaBtn;
    }
    return nullptr;
}

QPushButton* ParamsSheetQualityButtons::touchBarButton(Button button) const
{
    switch (button) {
    case HighButton:
        return m_views.tb_HighBtn;
    case MediumButton:
        return m_views.tb_midBtn;
    case LowButton:
        return m_views.tb_lowBtn;
    }
    return nullptr;
}

} // namespace app
