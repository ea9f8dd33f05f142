#include "app/ui/LinkCallout.h"

#include "app/ui/CalloutWindowSetUp.h"
#include "app/ui/ControlText.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QtMath>

namespace app {

namespace LinkCallout {

namespace {

// Room added to the measured message.
constexpr qreal kLinkCalloutTextPadding = 4;
// How far the arrow reaches down over the panel.
constexpr int kLinkCalloutArrowOverlap = 7;

QFont linkCalloutLinkFont()
{
    return UiFonts::named(QStringLiteral("Helvetica Neue Bold"), 14);
}

} // namespace

void setUp(QWidget* window, QWidget* panel, QLabel* arrow, QLabel* message, QPushButton* link)
{
    setUpCalloutWindow(window, panel, arrow);
    message->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 14));
    setTextColor(message, Qt::white);
    link->setFont(linkCalloutLinkFont());
    setLayer(link, Layer{});
    setExtraStyleRules(link, QStringLiteral("text-align:left;"));
}

void setLinkTitle(QPushButton* link, const QString& title)
{
    const QFont font = UiFonts::ownOr(link, linkCalloutLinkFont());
    setAttributedTitle(link, AttributedString(title, TextAttributes{.font = font,
                                                                    .foregroundColor = QColor(Qt::white),
                                                                    .alignment = Qt::AlignLeft}));
    const qreal width = QFontMetricsF(link->font()).horizontalAdvance(title);
    link->resize(qCeil(width) + 2, 25);
}

void fitToMessage(QWidget* window, QWidget* panel, const QLabel* arrow, QLabel* message,
                  const QPushButton* link, qreal fittedWidth)
{
    const qreal chrome = window->width() - message->width();
    const qreal height = link->isHidden() ? kHeightWithoutLink : kHeightWithLink;
    setWindowFrame(window, QRectF(0, 0, fittedWidth + kLinkCalloutTextPadding + chrome, height));
    panel->setGeometry(0, arrow->height() - kLinkCalloutArrowOverlap, window->width(),
                       window->height() - arrow->height() + kLinkCalloutArrowOverlap);
    message->resize(qRound(fittedWidth + kLinkCalloutTextPadding), message->height());
}

bool linkContains(const QPushButton* link, const QPointF& globalPos)
{
    return !link->isHidden() && link->rect().contains(link->mapFromGlobal(globalPos).toPoint());
}

} // namespace LinkCallout

} // namespace app
