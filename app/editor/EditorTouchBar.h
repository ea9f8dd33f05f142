#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorViews.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace app {

// The editor window's touch-bar items: play controls and export by default,
// and, when a bar asks for them, a time slider (the play head as a
// percentage of the project's duration, which seeks when moved) and a close
// button.
//
// Main thread only. The item views belong to `window`; the slider is kept
// in the editor's views so that the timeline fit moves it with the play
// head.
class EditorTouchBar : public platform::TouchBarDelegate
{
public:
    static inline const QString kPlayIdentifier = QStringLiteral("com.vidlark.convertedit.play");
    static inline const QString kProgressIdentifier = QStringLiteral("com.vidlark.convertedit.progress");
    static inline const QString kCancelIdentifier = QStringLiteral("com.vidlark.convertedit.cancel");
    static inline const QString kExportIdentifier = QStringLiteral("com.vidlark.convertedit.export");
    static constexpr int kProgressSliderWidth = 250;

    EditorTouchBar(QWidget* window, EditorViews& views, EditorCanvas& canvas, EditorModes& modes);

    // A new bar with this as delegate and the play and export items.
    platform::TouchBar& makeTouchBar();
    platform::TouchBar* touchBar() const { return m_touchBar.get(); }
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

    // The slider moved to `value` percent: a forced, inaccurate seek there.
    void progressChanged(int value);

    QWidget* closeBarView() const { return m_closeBarView; }
    QPushButton* tb_closeBtn() const { return m_closeBtn; }

private:
    std::unique_ptr<platform::TouchBarItem> makeProgressItem(const QString& identifier);
    std::unique_ptr<platform::TouchBarItem> makeCancelItem(const QString& identifier);

    QPointer<QWidget> m_window;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    QPointer<QWidget> m_closeBarView;
    QPointer<QPushButton> m_closeBtn;
};

} // namespace app
