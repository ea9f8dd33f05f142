#pragma once

#include <QSizeF>
#include <QWidget>

#include <memory>

class QLabel;
namespace Ui {
class ZTAlertWindow;
}

// A dark, rounded window with a short text that shows over the middle of a
// parent window and goes away by itself: 2 s after it becomes visible it
// hides, and 0.3 s later it leaves its parent and is deleted.
//
// Owns itself from `window()` on; callers hold it only weakly (QPointer).
// Main thread only.
class ZTAlertWindow : public QWidget
{
    Q_OBJECT

public:
    static ZTAlertWindow* window();
    // Shows `text` centred over `parent`, above it.
    static ZTAlertWindow* showAlert(const QString& text, QWidget* parent);
    ~ZTAlertWindow() override;

    // The window's size for a text that fits in `textSize` (at most 400 wide).
    static QSizeF sizeForTextSize(const QSizeF& textSize);

    void setAlertString(const QString& text);
    QString alertString() const { return m_alertString; }
    QLabel* alertTF() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ZTAlertWindow();

    std::unique_ptr<Ui::ZTAlertWindow> ui;
    QString m_alertString;
};
