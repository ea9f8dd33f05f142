#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QMouseEvent;

namespace Ui {
class ShapeLineItemView;
}

namespace app {

// A line-style item of the shape panels: a plain view with an image at each
// end. Presses, drags and releases on it stop here, so none reaches the
// views behind it.
//
// Main thread only.
class ShapeLineItemView : public QWidget
{
public:
    explicit ShapeLineItemView(QWidget* parent = nullptr);
    ~ShapeLineItemView() override;

    QLabel* leftImage() const;
    QLabel* rightImage() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::ShapeLineItemView> ui;
};

} // namespace app
