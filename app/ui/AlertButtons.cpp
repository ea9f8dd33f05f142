#include "app/ui/AlertButtons.h"

#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"

#include <QPushButton>

#include <algorithm>

namespace app {

namespace AlertButtons {

namespace {

constexpr qreal kAlertButtonMinWidth = 96;
constexpr qreal kAlertButtonHeight = 32;
constexpr qreal kAlertButtonGap = 12;
constexpr int kTipButtonHeight = 26;

// Gives the button its centred title in `color` and returns the title's
// measured width.
qreal setAlertButtonTitle(QPushButton* button, const QString& title, const QColor& color)
{
    const QFont font = UiFonts::ownOr(button, UiFonts::named(QStringLiteral("Helvetica Bold"), 13));
    setAttributedTitle(button, AttributedString(title, TextAttributes{.font = font,
                                                                      .foregroundColor = color,
                                                                      .alignment = Qt::AlignHCenter,
                                                                      .lineSpacing = 0}));
    return boundingSizeForText(title, font, QSizeF(1000, button->height())).width();
}

} // namespace

qreal widthFor(qreal titleWidth)
{
    return std::max(kAlertButtonMinWidth, titleWidth + 20);
}

void styleConfirmAndCancel(QPushButton* confirm, const QString& confirmTitle, QPushButton* cancel,
                           const QString& cancelTitle)
{
    const QColor accent = HexColors::accentColor();

    const qreal confirmWidth = widthFor(setAlertButtonTitle(confirm, confirmTitle, QColor(Qt::white)));
    const QRectF confirmFrame = viewFrame(confirm);
    setViewFrame(confirm, QRectF(confirmFrame.right() - confirmWidth, confirmFrame.y(), confirmWidth,
                                 kAlertButtonHeight));
    setLayer(confirm, Layer{accent, 2, 0, {}});

    const qreal cancelWidth = widthFor(setAlertButtonTitle(cancel, cancelTitle, accent));
    setViewFrame(cancel, QRectF(viewFrame(confirm).x() - cancelWidth - kAlertButtonGap, viewFrame(cancel).y(),
                                cancelWidth, kAlertButtonHeight));
    setLayer(cancel, Layer{QColor(Qt::transparent), 2, 1, accent});
}

void styleCloseButton(QPushButton* close)
{
    setLayer(close, Layer{HexColors::hex("#FF6157"), close->width() / 2.0, 1, HexColors::hex("#E24640")});
}

void styleTipButton(QPushButton* button, const QString& title)
{
    const qreal titleWidth = setAlertButtonTitle(button, title, HexColors::accentColor());
    button->resize(qRound(titleWidth + 20), kTipButtonHeight);
    setLayer(button, Layer{QColor(Qt::white), 2, 0, {}});
}

} // namespace AlertButtons

} // namespace app
