#include "app/home/GeneralSettingWindow.h"

#include "app/recorders/RecorderSurroundings.h"
#include "platform/foundation/Localized.h"

#include "ui_GeneralSettingGeneralPage.h"
#include "ui_GeneralSettingRecordingPage.h"
#include "ui_GeneralSettingShortcutsPage.h"
#include "ui_GeneralSettingWindow.h"

#include <QCloseEvent>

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
    : ui(std::make_unique<Ui::GeneralSettingWindow>()),
      m_generalPage(std::make_unique<Ui::GeneralSettingGeneralPage>()),
      m_shortcutsPage(std::make_unique<Ui::GeneralSettingShortcutsPage>()),
      m_recordingPage(std::make_unique<Ui::GeneralSettingRecordingPage>())
{
    ui->setupUi(this);
    setWindowTitle(platform::localized("Preferences"));
    loadGeneralSettingViews();
    loadShortCutsSettingViews();
    loadRecordSettingViews();
}

GeneralSettingWindow::~GeneralSettingWindow() = default;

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
