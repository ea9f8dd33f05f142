#pragma once

#include "platform/ui/TouchBar.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace app {

class BasePopView;
class CustomWindow;

// The look the two parameter sheets share (the converter's preset sheet and
// the editor's export parameter sheet): a dark window under a see-through
// title bar, titled boxes with rounded frames, an outlined Cancel beside a
// filled main button, and the touch-bar items of the quality buttons, the
// two buttons and the escape key. Stateless; main thread only.
class ParamsSheetLook
{
public:
    static inline const QString kBackgroundColor = QStringLiteral("#36343D");

    // The sheet's own views of its touch bar (kept hidden in the window).
    struct TouchBarViews
    {
        QWidget* qualityTouchBarView = nullptr;
        QWidget* touchBarView = nullptr;
        QPushButton* tb_continueBtn = nullptr;
        QPushButton* tb_cancelBtn = nullptr;
        QWidget* closeBarView = nullptr;
        QPushButton* tb_closeBtn = nullptr;
    };
    enum class TouchBarItemKind { Quality, Buttons, Close };

    // Dark background, see-through title bar, no title.
    static void styleWindow(CustomWindow* window);
    // A titled box: `title` (localised) sized to fit on the window's colour
    // over the rounded `frame`.
    static void styleBox(QLabel* title, QWidget* frame, const char* text);
    static void styleSeparator(QWidget* line);
    // The outlined Cancel and the filled main button, on their backgrounds.
    static void styleButtons(QWidget* cancelView, QPushButton* cancel, QWidget* mainView, QPushButton* main);
    // The button texts (localised), which the touch bar's two buttons repeat.
    // The touch bar's main button reads `touchBarMainText`, or the main
    // button's text when none is given.
    static void setButtonTitles(QPushButton* cancel, QPushButton* main, const TouchBarViews& touchBar,
                                const char* cancelText, const char* mainText,
                                const char* touchBarMainText = nullptr);
    // Labels in white on the dark boxes.
    static void styleLabel(QLabel* label, const char* text);

    // The touch-bar item of `kind` under `identifier`, styled.
    static std::unique_ptr<platform::TouchBarItem>
    makeTouchBarItem(const QString& identifier, TouchBarItemKind kind, const TouchBarViews& views);
};

// The selectors' entries of both sheets: catalogue values with their unit
// (" kbps", " Hz", " FPS"), and layout names shown localised. Stateless;
// main thread only.
class ParamsSheetEntries
{
public:
    static inline const QString kKbps = QStringLiteral(" kbps");
    static inline const QString kHz = QStringLiteral(" Hz");
    static inline const QString kFps = QStringLiteral(" FPS");

    static QStringList withUnit(const QStringList& values, const QString& unit);
    static QStringList localizedNames(const QStringList& names);
    // Selects `entry` when the selector lists it; false (the selection left
    // as it was) when it does not.
    static bool selectEntry(BasePopView* popView, const QString& entry);
};

// The High, Medium and Low radio buttons of a parameter sheet and their
// touch-bar twins: the selected one shows "btn_radio_select", the others
// "btn_radio", and a click reports the button's tag (8800 High, 8801 Medium,
// 8802 Low). The buttons never select themselves: the sheet decides what a
// click means and shows the outcome. The views belong to the sheet, which
// outlives this object. Main thread only.
class ParamsSheetQualityButtons
{
public:
    enum Button { HighButton, MediumButton, LowButton };
    static constexpr int kHighTag = 8800;
    static constexpr int kMediumTag = 8801;
    static constexpr int kLowTag = 8802;

    struct Views
    {
        QPushButton* highQuaBtn = nullptr;
        QPushButton* midQuaBtn = nullptr;
        QPushButton* lowQuaBtn = nullptr;
        QLabel* highQuaLbl = nullptr;
        QLabel* mediamQuaLbl = nullptr;
        QLabel* lowQuaLbl = nullptr;
        QPushButton* tb_HighBtn = nullptr;
        QPushButton* tb_midBtn = nullptr;
        QPushButton* tb_lowBtn = nullptr;
    };

    ParamsSheetQualityButtons(const Views& views, std::function<void(int tag)> chosen);

    // Marks `button`, or none.
    void showSelected(std::optional<Button> button);
    std::optional<Button> selected() const { return m_selected; }
    QPushButton* button(Button button) const;
    QPushButton* touchBarButton(Button button) const;

private:
    Views m_views;
    std::optional<Button> m_selected;
};

} // namespace app
