#pragma once

#include <QColor>
#include <QWidget>

namespace app {

// A separator line of a given colour at 87 % opacity, its corners rounded by
// its full thickness. Main thread only.
class SepLine : public QWidget
{
    Q_OBJECT

public:
    explicit SepLine(QWidget* parent = nullptr, const QColor& color = Qt::white);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLook();

    QColor m_color;
};

} // namespace app
