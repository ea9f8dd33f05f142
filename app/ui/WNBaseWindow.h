#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QWidget>

#include <memory>

namespace app {

// The content view of a base window. Its coordinates run from the top left,
// as Qt's always do; it fills the window's content area.
class WNBaseWindow_contentView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    bool isFlipped() const { return true; }
};

// A titled window that makes its own frame centred on the main screen and
// carries a content view (`myContentView`) that always fills it. Subclasses
// lay their controls out in that view and extend the two set-up steps,
// calling this class's version first; both steps must give the same result
// when run again.
//
// A closed window is kept, so it can be shown again; its owner decides its
// lifetime. Main thread only.
class WNBaseWindow : public QWidget
{
    Q_OBJECT

public:
    // A window of half the main screen's size, of class T.
    template <typename T = WNBaseWindow> static std::unique_ptr<T> window();
    // A window of `size`, of class T, centred on the main screen's size
    // (without its origin: a size larger than the screen gives a negative
    // origin).
    template <typename T = WNBaseWindow> static std::unique_ptr<T> windowWithSize(const QSizeF& size);
    // The content rectangle that `windowWithSize` uses, bottom-left terms.
    static QRectF contentRectForSize(const QSizeF& size, const QSizeF& screenSize);

    ~WNBaseWindow() override;

    WNBaseWindow_contentView* myContentView();
    void setMyContentView(WNBaseWindow_contentView* view);

    // Sets the frame (bottom-left screen terms); the content view follows.
    virtual void setFrame(const QRectF& frame, bool display);
    // Shows the window when hidden.
    void showWindow();
    // Moves the window's origin to `point` (the zero point keeps it), then
    // shows it.
    void showInPosition(const QPointF& point);
    void showInFitPosition();
    void hideIsClose(bool close);
    // Hears the user switch to another virtual desktop, until
    // removeObservers (or the window's end); each switch calls
    // workspaceActiveSpaceDidChange. Adding twice registers once.
    void addObservers();
    void removeObservers();

protected:
    WNBaseWindow();
    // Runs the set-up steps; the factories call it once the object is whole.
    void setUp();
    virtual void initDefaultValue();
    virtual void initSubViews();
    // The user switched to another virtual desktop; nothing here, for
    // subclasses that follow the desktop.
    virtual void workspaceActiveSpaceDidChange() {}
    void resizeEvent(QResizeEvent* event) override;

private:
    static QSizeF mainScreenSize();

    QPointer<WNBaseWindow_contentView> m_myContentView;
    platform::ObserverToken m_activeSpaceObserver;
};

template <typename T> std::unique_ptr<T> WNBaseWindow::window()
{
    return windowWithSize<T>(mainScreenSize() / 2);
}

template <typename T> std::unique_ptr<T> WNBaseWindow::windowWithSize(const QSizeF& size)
{
    std::unique_ptr<T> window(new T);
    window->setFrame(contentRectForSize(size, mainScreenSize()), false);
    window->setUp();
    return window;
}

} // namespace app
