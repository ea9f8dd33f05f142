#include "app/home/GeneralSettingWindow.h"

#include "app/recorders/RecorderSurroundings.h"
#include "platform/foundation/Localized.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace app {

namespace {

// The preferences window as the recorders see it.
class GeneralSettingPresenter : public PreferencesPresenter
{
public:
    QWidget* preferencesWindow() override { return GeneralSettingWindow::window(); }
    void setDisapperHander(std::function<void(QWidget* window)> hander) override
    {
        GeneralSettingWindow::window()->setDisapperHander(
            [hander = std::move(hander)](GeneralSettingWindow* window) {
                if (hander)
                    hander(window);
            });
    }
};

} // namespace

GeneralSettingWindow* GeneralSettingWindow::window()
{
    // Made once; hidden, never closed, until the process ends.
    static GeneralSettingWindow* window = new GeneralSettingWindow;
    return window;
}

void GeneralSettingWindow::install()
{
    static GeneralSettingPresenter presenter;
    RecorderSurroundings::setPreferences(&presenter);
}

GeneralSettingWindow::GeneralSettingWindow()
{
    setWindowTitle(platform::localized("Preferences"));
    // A stand-in until the preferences' panes are built.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(platform::localized("The preferences are not part of this build."), this), 0,
                      Qt::AlignCenter);
    resize(480, 240);
}

void GeneralSettingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
    if (m_disapperHander) {
        // A copy, so that a handler that installs another one runs to its end.
        const DisapperHander hander = m_disapperHander;
        hander(this);
    }
}

} // namespace app
