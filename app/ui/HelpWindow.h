#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class HelpWindow;
}

namespace app {

class TitleBar;

// The user guide. The guide is a page of the program's web site, shown in
// the user's web browser; this window is its one place in the program: it
// opens the guide when it is made, offers to open it again, and stands in
// the Window menu under "<program> User Guide". Asking for the guide again
// replaces the window with a fresh one.
//
// Links are told apart as a browser view would tell them: an address inside
// the guide becomes the guide's current page, any other is only handed to
// the browser.
//
// The class owns the one window. Main thread only.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // The English address of the guide, also the key of its translation.
    static const char* const kGuideAddressKey;

    // Closes the window made last, makes a fresh one and returns it hidden.
    static HelpWindow* window();
    ~HelpWindow() override;

    // Whether `address` stays within the guide (contains the English guide
    // address).
    static bool staysInGuide(const QUrl& address);
    // Where links open; the desktop's browser unless replaced (tests).
    static void setBrowserOpener(std::function<bool(const QUrl&)> opener);

    // The guide page shown last.
    QUrl currentAddress() const { return m_currentAddress; }
    // Opens a link by the rule above.
    void openAddress(const QUrl& address);

    QLabel* titleLbl() const;
    QProgressBar* indicator() const;
    QWidget* conventCV() const;
    QPushButton* openBtn() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    HelpWindow();
    void loadGuide();

    std::unique_ptr<Ui::HelpWindow> ui;
    TitleBar* m_titleBar = nullptr;
    QUrl m_currentAddress;
};

} // namespace app
