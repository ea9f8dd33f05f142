#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QLabel;
namespace Ui {
class ZTAlertWindow;
}

namespace app {

// A dark, rounded window with a short text that shows over the middle of a
// parent window and goes away by itself: 2 s after it becomes visible it
// hides, and 0.3 s later it leaves its parent and is deleted. It keeps to
// the middle of its parent while shown, also when the window manager places
// the new window by rules of its own after mapping it.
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
    // The frame of that size centred over a parent's frame (bottom-left
    // screen terms).
    static QRectF frameCentredOver(const QRectF& parentFrame, const QSizeF& size);

    void setAlertString(const QString& text);
    QString alertString() const { return m_alertString; }
    QLabel* alertTF() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ZTAlertWindow();
    // Moves the window over the middle of its parent; false when it is
    // there already or has no parent.
    bool centreOverParent();

    std::unique_ptr<Ui::ZTAlertWindow> ui;
    QString m_alertString;
};

} // namespace app
