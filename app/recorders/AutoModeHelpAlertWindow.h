#pragma once

#include "app/recorders/AutoModePoints.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class AutoModeHelpAlertWindow;
}

namespace app {

// A small dark window that explains the automatic audio mode of the
// recording preferences in four points, links to the help pages through the
// words "go FAQ", and closes with "OK". The preferences window centres it
// over itself and attaches it as a child window; it reports nothing.
//
// The class keeps one shared window, laid out once when it is made. "OK"
// detaches, closes and releases it, so the next window() makes a fresh one;
// callers hold it weakly (QPointer). Main thread only.
class AutoModeHelpAlertWindow : public QWidget
{
    Q_OBJECT

public:
    // The shared window, made on first use.
    static AutoModeHelpAlertWindow* window();
    ~AutoModeHelpAlertWindow() override;

    // Opens the help pages; the window stays.
    void faqAction();
    // Detaches the window from its parent, closes and releases it.
    void cancelAction();

    QWidget* descCV() const;
    // markView01 to markView04 with lbl01 to lbl04.
    AutoModePoints::Points points() const;
    QPushButton* faqBtn() const;
    QPushButton* cancelBtn() const;

private:
    AutoModeHelpAlertWindow();
    void layOut();

    std::unique_ptr<Ui::AutoModeHelpAlertWindow> ui;
};

} // namespace app
