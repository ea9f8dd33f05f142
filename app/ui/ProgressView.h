#pragma once

#include <QRectF>
#include <QWidget>

#include <functional>

namespace app {

// A slider for a value from 0 to 1, horizontal or vertical: a filled part
// before the knob, an empty part after it and a round knob. Its parts are
// child views whose thickness and knob size callers may change.
//
// The parts follow the view's size (layouts resize views after they are made).
// Disabling the widget (QWidget::setEnabled) fades it to half opacity and
// makes it ignore the mouse. Main thread only.
class ProgressView : public QWidget
{
    Q_OBJECT

public:
    // Phase of the last mouse event.
    enum State : int { Pressed = 0, Dragged = 1, Released = 2 };
    using ValueHander = std::function<void(int state, float value)>;

    explicit ProgressView(QWidget* parent = nullptr);

    // Frames of the three parts for a value, in bottom-left view terms.
    struct Layout
    {
        QRectF left;
        QRectF right;
        QRectF bar;
    };
    static Layout layoutFor(const QSizeF& viewSize, bool vertical, float value, const QSizeF& leftSize,
                            const QSizeF& rightSize, const QSizeF& barSize);
    // The value for a pointer location (bottom-left view terms).
    static float valueForLocation(const QSizeF& viewSize, bool vertical, const QPointF& location);

    float currentValue() const { return m_currentValue; }
    // Clamps to 0..1 and lays the parts out; reports nothing.
    void setCurrentValue(float value);
    bool isVertical() const { return m_isVertical; }
    void setIsVertical(bool vertical);
    int state() const { return m_state; }
    void setValueHander(ValueHander hander) { m_valueHander = std::move(hander); }

    QWidget* leftView() const { return m_leftView; }
    QWidget* rightView() const { return m_rightView; }
    QWidget* barView() const { return m_barView; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutParts();
    void track(QMouseEvent* event, State state);

    QWidget* m_leftView = nullptr;
    QWidget* m_rightView = nullptr;
    QWidget* m_barView = nullptr;
    float m_currentValue = 1.0f;
    bool m_isVertical = false;
    bool m_orientationChosen = false;
    int m_state = Released;
    ValueHander m_valueHander;
};

} // namespace app
