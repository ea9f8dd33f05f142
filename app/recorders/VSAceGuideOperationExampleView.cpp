#include "app/recorders/VSAceGuideOperationExampleView.h"

#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "platform/foundation/Localized.h"

#include <QLabel>

#include <algorithm>

namespace app {

namespace {

constexpr int kStepHeight = 40;
constexpr int kStepTitleWidth = 150;
constexpr int kStepTextLeft = 166;
constexpr int kExampleContentTop = 96;
constexpr int kExampleContentWidth = 488;
// The title is measured at this width, and the panel, 30 points wider, is
// placed as if it were this wide.
constexpr qreal kExampleTextWidth = 458;

AttributedString exampleTitleText()
{
    return AttributedString(
        platform::localized(
            "To ensure the stability of the sound when you record, please follow the below steps:"),
        TextAttributes{.font = UiFonts::boldSystem(20),
                       .foregroundColor = HexColors::hex("#fcfcfc"),
                       .alignment = Qt::AlignHCenter,
                       .lineSpacing = 6});
}

} // namespace

VSAceGuideOperationExampleView_stepView::VSAceGuideOperationExampleView_stepView(const QString& title,
                                                                                 const QString& text,
                                                                                 QWidget* parent)
    : QWidget(parent), m_titleLbl(new QLabel(title, this)), m_descLbl(new QLabel(text, this))
{
    m_titleLbl->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_titleLbl->setFont(UiFonts::boldSystem(16));
    setTextColor(m_titleLbl, HexColors::accentColor());
    m_descLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_descLbl->setFont(UiFonts::system(14));
    setTextColor(m_descLbl, HexColors::hex("#fcfcfc"));
}

void VSAceGuideOperationExampleView_stepView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_titleLbl->setGeometry(0, 0, kStepTitleWidth, 18);
    m_descLbl->setGeometry(kStepTextLeft, 0, std::max(0, width() - kStepTextLeft), height());
}

VSAceGuideOperationExampleView::VSAceGuideOperationExampleView(QWidget* parent)
    : QWidget(parent), m_contentView(new VSAceGuideOperationExampleView_contentView(this)),
      m_titleLbl(new QLabel(m_contentView))
{
    m_titleLbl->setWordWrap(true);
    setAttributedStringValue(m_titleLbl, exampleTitleText());
    const auto step = [this](const char* title, const char* text) {
        return new VSAceGuideOperationExampleView_stepView(platform::localized(title),
                                                           platform::localized(text), m_contentView);
    };
    m_step1 = step("Access Guide Step1", "Launch Vidlark Dedudo first");
    m_step2 = step("Access Guide Step2", "Then Launch the software you want to record");
    m_step3 = step("Access Guide Step3", "Start your recording");
}

void VSAceGuideOperationExampleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_contentView->setGeometry((width() - int(kExampleTextWidth)) / 2, kExampleContentTop,
                               kExampleContentWidth, std::max(0, height() - kExampleContentTop));
    const int titleHeight = int(exampleTitleText().boundingSize(QSizeF(kExampleTextWidth, 0)).height());
    m_titleLbl->setGeometry(0, 0, kExampleContentWidth, titleHeight);
    int y = titleHeight + 32;
    for (QWidget* step : {m_step1, m_step2, m_step3}) {
        step->setGeometry(0, y, kExampleContentWidth, kStepHeight);
        y += kStepHeight;
    }
}

} // namespace app
