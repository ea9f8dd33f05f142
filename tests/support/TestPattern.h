#pragma once

#include "support/Images.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace vdtest {

// A window painted in known colours for capture tests: its left half red,
// its right half blue, and a green bar that moves across the bottom quarter
// so that successive frames differ.
class TestPatternWindow : public QWidget
{
public:
    static inline const QColor kLeft = QColor(255, 0, 0);
    static inline const QColor kRight = QColor(0, 0, 255);
    static inline const QColor kBar = QColor(0, 255, 0);

    explicit TestPatternWindow(QRect geometry, Qt::WindowFlags flags = Qt::FramelessWindowHint)
        : QWidget(nullptr, flags)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
        m_timer.setInterval(16);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const QRect old = bar();
            m_step = (m_step + 8) % std::max(1, width());
            update(old.united(bar()));
        });
        m_timer.start();
    }

    // True once the screen shows the window's two halves where Qt believes it
    // stands: shown, painted, placed and not covered there.
    bool isShownOnScreen() const
    {
        const auto screenColour = [this](QPoint local) {
            const QPoint at = mapToGlobal(local);
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, at.x(), at.y(), 1, 1)
                .toImage()
                .pixelColor(0, 0);
        };
        return isVisible() && closeColour(screenColour({width() / 4, height() / 4}), kLeft, 8) &&
               closeColour(screenColour({width() * 3 / 4, height() / 4}), kRight, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), kLeft);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), kRight);
        painter.fillRect(bar(), kBar);
    }

private:
    QRect bar() const { return QRect(m_step, height() * 3 / 4, 40, height() / 4); }

    QTimer m_timer;
    int m_step = 0;
};

// True when a colour read back from a recording is the pattern's `expected`
// colour (the encoders' 4:2:0 pictures blur colours a little).
inline bool closeColour(const QColor& actual, const QColor& expected)
{
    return closeColour(actual, expected, 40);
}

} // namespace vdtest
