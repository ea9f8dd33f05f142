#pragma once

#include <QWidget>

#include <functional>

namespace app {

// The preferences window. For now an empty window titled "Preferences"; its
// pages come later. Closing it hides it: the window is made once and serves
// the whole process.
//
// Main thread only.
class GeneralSettingWindow : public QWidget
{
    Q_OBJECT

public:
    using DisapperHander = std::function<void(GeneralSettingWindow* window)>;

    static GeneralSettingWindow* window();
    // Lets the recorder windows open the preferences (RecorderSurroundings);
    // the window itself is made when they first ask for it.
    static void install();

    // Called with the window when the user closes it.
    void setDisapperHander(DisapperHander hander) { m_disapperHander = std::move(hander); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    GeneralSettingWindow();

    DisapperHander m_disapperHander;
};

} // namespace app
