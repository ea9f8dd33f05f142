#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

namespace app {

// A row of thin vertical bars showing recent levels between 0 and 1, newest
// at the left: each bar is centred vertically and as tall as its value; a
// bar without a value is 2 points tall. One bar per 5 points of width.
//
// The bars sit on half points (their frames are views()), so the graph
// draws them itself rather than as child widgets. Created from its
// window's form (a promoted widget). Main thread only.
class GraphView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kBarWidth = 2;
    static constexpr double kBarSpacing = 5;
    static constexpr float kMinimumBarHeight = 2;

    explicit GraphView(QWidget* parent = nullptr);

    // One bar per 5 points of the current width.
    void reloadViews();
    quint64 step() const { return m_step; }
    // Makes `count` bars (added or removed at the right) and shows the
    // values again on them.
    void setStep(quint64 count);
    // Shows the first step() values (the rest are dropped), newest first.
    void setItems(const QList<float>& items);
    const QList<float>& items() const { return m_items; }
    // Puts the value in front; the oldest beyond step() drops off.
    void addValue(float value);
    // The bars' frames, left to right.
    const QList<QRectF>& views() const { return m_views; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    quint64 m_step = 0;
    QList<float> m_items;
    QList<QRectF> m_views;
};

} // namespace app
