#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace app {

// The hh:mm:ss input of the scheduled-recording window: three two-digit
// fields with an up and a down button that step the field clicked last.
// While typing, a field keeps at most two characters, minutes and seconds at
// most 59, hours at most 23. Main thread only.
class TimerInputView : public QWidget
{
    Q_OBJECT

public:
    explicit TimerInputView(QWidget* parent = nullptr);

    // -1 (and the largest value, the "not found" marker) show 00:00:00.
    void setSeconds(qint64 seconds);
    qint64 seconds() const;

    void upAction();
    void downAction();

    QLineEdit* hourTF() const { return m_hourTF; }
    QLineEdit* minTF() const { return m_minTF; }
    QLineEdit* secTF() const { return m_secTF; }
    QPushButton* upBtn() const { return m_upBtn; }
    QPushButton* downloadBtn() const { return m_downloadBtn; }
    QLineEdit* selectedTF() const { return m_selectedTF; }

    // The editing rules, as the fields call them.
    bool textShouldBeginEditing(QLineEdit* field);
    void textDidChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* activeField() const;
    void step(int delta);

    QLineEdit* m_hourTF;
    QLineEdit* m_minTF;
    QLineEdit* m_secTF;
    QPushButton* m_upBtn;
    QPushButton* m_downloadBtn;
    QPointer<QLineEdit> m_selectedTF;
};

} // namespace app
