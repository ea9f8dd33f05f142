#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class GeneralSettingWindow;
class GeneralSettingGeneralPage;
class GeneralSettingShortcutsPage;
class GeneralSettingRecordingPage;
} // namespace Ui

namespace app {

// The preferences window: a bar of page buttons over three pages (general,
// shortcuts, recording). Every control writes the settings at the moment it
// changes, so the window only shows and edits. One window serves the whole
// process; closing it hides it and calls the disappear handler.
//
// Each page has its own form and source file besides this shell:
// GeneralSettingWindowGeneral.cpp, GeneralSettingWindowShortcuts.cpp and
// GeneralSettingWindowRecording.cpp. Main thread only.
class GeneralSettingWindow : public QWidget
{
    Q_OBJECT

public:
    using DisapperHander = std::function<void(GeneralSettingWindow* window)>;

    static GeneralSettingWindow* window();
    // Lets the recorder windows open the preferences (RecorderSurroundings);
    // the window itself is made when they first ask for it.
    static void install();
    ~GeneralSettingWindow() override;

    // Called with the window when the user closes it.
    void setDisapperHander(DisapperHander hander) { m_disapperHander = std::move(hander); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    GeneralSettingWindow();

    // The pages' loaders, each run once while the window is made.
    void loadGeneralSettingViews();
    void loadShortCutsSettingViews();
    void loadRecordSettingViews();

    std::unique_ptr<Ui::GeneralSettingWindow> ui;
    DisapperHander m_disapperHander;

    // General page.
    std::unique_ptr<Ui::GeneralSettingGeneralPage> m_generalPage;

    // Shortcuts page.
    std::unique_ptr<Ui::GeneralSettingShortcutsPage> m_shortcutsPage;

    // Recording page.
    std::unique_ptr<Ui::GeneralSettingRecordingPage> m_recordingPage;
};

} // namespace app
