#pragma once

#include <QLineEdit>
#include <QRectF>

namespace app {

// A text field whose text sits at the same, vertically centred height when
// drawn, edited and selected: the text rectangle is the field's rectangle
// inset at top and bottom by an offset that depends on the font's ascent and
// descent. Main thread only.
class VerticalTextFieldCell : public QLineEdit
{
    Q_OBJECT

public:
    explicit VerticalTextFieldCell(QWidget* parent = nullptr);

    // The text rectangle for a cell rectangle and font metrics (the descent
    // negative, as fonts state it): inset vertically by
    // floor(height / 2 - (ascender + descender)) + 2.
    static QRectF adjustedFrameToVerticallyCenterText(const QRectF& frame, qreal ascender, qreal descender);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTextRect();
};

} // namespace app
