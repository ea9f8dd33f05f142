#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

namespace app {

// A rolling plot of a sound's level: every buffer of samples given becomes
// one value (its root mean square), the newest at the right edge, the last
// kHistoryLength of them across the width. Drawn in white, mirrored about
// the centre line and filled, each value scaled by kGain of the half height.
// Transparent around the plot. Main thread only.
class RollingLevelPlot : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHistoryLength = 128;
    static constexpr float kGain = 0.5f;

    explicit RollingLevelPlot(QWidget* parent = nullptr);

    // Adds one buffer of 32-bit float samples; an empty buffer adds nothing.
    void updateBuffer(const float* samples, qsizetype count);
    // Forgets every value: the plot shows a flat line.
    void clear();
    // The values shown, oldest first.
    const QList<float>& history() const { return m_history; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<float> m_history;
};

} // namespace app
