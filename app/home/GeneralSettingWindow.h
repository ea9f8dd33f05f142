#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QPushButton;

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
    friend class GeneralSettingShortcutsTest;

    // Capture modes: while one is on, the next key combination with a
    // modifier becomes that shortcut. At most one is on.
    void setIsModifyPausingShortCut(bool modify);
    void setIsModifyStopShortCut(bool modify);
    // A key press (or Qt's shortcut check before it, QEvent::ShortcutOverride)
    // while this window is active. Answers true when capture takes the
    // combination: the event must then go no further, so that the
    // combination's own shortcut in the program does not act.
    bool handleKeyDown(QKeyEvent* event);

    void setEnabledRecordShortCut(bool enabled);
    void setPausingCuts(const QStringList& shortcut);
    void setStopCuts(const QStringList& shortcut);
    // Shows the shortcut text centred on the button, with `color` behind the
    // text (none: nothing).
    void setString(const QString& text, const std::optional<QColor>& color, QPushButton* button);
    void enabledRecordShortCutAction();
    void modifyPausingShortCutAction();
    void modifyStopShortCutAction();
    void resetShortCutAction();
    // The page's height: the switch block, plus the shortcut block when the
    // shortcuts are on.
    void updateShortCutPageHeight();
    // The combination of the key event, when capture would take it: one with
    // a modifier and a named key.
    static std::optional<QStringList> capturedCombination(const QKeyEvent* event);

    std::unique_ptr<Ui::GeneralSettingShortcutsPage> m_shortcutsPage;
    bool m_isModifyPausingShortCut = false;
    bool m_isModifyStopShortCut = false;

    // Recording page.
    std::unique_ptr<Ui::GeneralSettingRecordingPage> m_recordingPage;
};

} // namespace app
