#pragma once

#include <QPushButton>

namespace app {

// A small rounded toggle button that shows the selected-button colour while
// its state is on. Main thread only.
class NormalBtn : public QPushButton
{
    Q_OBJECT

public:
    enum State : int { Off = 0, On = 1, Mixed = -1 };

    explicit NormalBtn(QWidget* parent = nullptr);

    int state() const { return m_state; }
    void setState(int state);

private:
    int m_state = Off;
};

} // namespace app
