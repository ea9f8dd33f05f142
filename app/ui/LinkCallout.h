#pragma once

#include <QtGlobal>

class QLabel;
class QPointF;
class QPushButton;
class QString;
class QWidget;

namespace app {

// The body shared by the callouts that show a short message with an
// optional link row below it (the link tip, the recorder's action alert): a
// callout look, the message in white, the link as a bold white title, and a
// size that follows the message's width and whether the link shows.
//
// Main thread only.
namespace LinkCallout {

// The callout's height with and without its link row.
inline constexpr int kHeightWithLink = 100;
inline constexpr int kHeightWithoutLink = 75;

// Gives the callout its look: the callout window and panel, the message's
// font and colour, a borderless left-aligned link.
void setUp(QWidget* window, QWidget* panel, QLabel* arrow, QLabel* message, QPushButton* link);

// Titles the link (its own font, else bold 14, white) and sizes it to the
// title, 25 high, keeping its place.
void setLinkTitle(QPushButton* link, const QString& title);

// Sizes the callout for a message `fittedWidth` wide: the room around the
// message stays, 4 points are added, and the height is that of a callout
// with or without its link. The frame is put at the origin; showing the
// callout places it. The panel and the message follow the new size.
void fitToMessage(QWidget* window, QWidget* panel, const QLabel* arrow, QLabel* message,
                  const QPushButton* link, qreal fittedWidth);

// True when the link shows and the global point lies on it.
bool linkContains(const QPushButton* link, const QPointF& globalPos);

} // namespace LinkCallout

} // namespace app
