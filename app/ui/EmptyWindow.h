#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class EmptyWindow;
}

namespace app {

// An empty, almost transparent window (white at 10 %): laid over the area
// being recorded to mark it. Owned by the caller; each call makes a new one.
// Main thread only.
class EmptyWindow : public QWidget
{
    Q_OBJECT

public:
    static std::unique_ptr<EmptyWindow> emptyWindow();
    ~EmptyWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EmptyWindow();

    std::unique_ptr<Ui::EmptyWindow> ui;
};

} // namespace app
