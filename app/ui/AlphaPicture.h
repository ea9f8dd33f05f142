#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>

class QWidget;

namespace app {

// Draws a child view and its parts at an opacity from one picture of them,
// for views that move a lot while translucent (a dragged copy of a clip).
// An opacity effect renders the view afresh on every paint, and every such
// render walks the whole window first; this picture is taken again only
// when the view changes size or gains, loses, shows or hides a part, or a
// part repaints for a reason of its own rather than because the view moved.
// A new picture is taken once the event at hand is done, and shows from the
// next paint on.
//
// While the opacity is below 1 neither the view nor its parts paint on
// screen, backgrounds included: the view's paint draws the picture. At 1
// everything paints as usual.
//
// Main thread only; a child of the view it draws, made through LayerStyle.
class AlphaPicture : public QObject
{
    Q_OBJECT

public:
    explicit AlphaPicture(QWidget* view);

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget);
    void viewPainted();
    void partPainted();
    void pictureChanged();
    void retake();
    void takePicture();
    // Qt fills a view's background (its palette's, its style sheet's) apart
    // from its paint: while translucent, only the picture holds them.
    void holdBackBackgrounds();
    void restoreBackgrounds();

    QWidget* m_view;
    qreal m_opacity = 1;
    QPixmap m_picture;
    bool m_retakePending = false;
    bool m_taking = false;
    // What happened since the view last painted, and so what the current
    // paint pass is for: a pass after a move or a new picture repaints the
    // parts unchanged.
    bool m_moved = false;
    bool m_pictureTaken = false;
    bool m_passAfterMove = false;
    bool m_passAfterPicture = false;
    struct HeldBackground
    {
        QPointer<QWidget> widget;
        bool filled = false;
        bool opaque = false;
        bool styled = false;
    };
    QList<HeldBackground> m_heldBackgrounds;
};

} // namespace app
