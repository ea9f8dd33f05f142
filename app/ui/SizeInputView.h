#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
namespace Ui {
class SizeInputView;
}

namespace app {

// A whole-number field with increase and decrease buttons. Decreasing never
// goes below 20 × the scale (the screen's pixel ratio); increasing and typing
// are not bounded. Every change is reported through the handler, which owns
// the value: the view shows a new size only when `setSize` is called.
//
// Main thread only.
class SizeInputView : public QWidget
{
    Q_OBJECT

public:
    using Hander = std::function<void(SizeInputView* view, qint32 size)>;

    explicit SizeInputView(QWidget* parent = nullptr);
    ~SizeInputView() override;

    // What a press on decrease yields.
    static qint32 decreasedSize(qint32 size, float scale);
    // The leading whole number of typed text, as the field reads it: 0 when
    // the text does not begin with one.
    static qint32 intValueOf(const QString& text);

    qint32 size() const { return m_size; }
    void setSize(qint32 size);
    float scale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }
    bool addEnable() const { return m_addEnable; }
    void setAddEnable(bool enable);
    bool decEnable() const { return m_decEnable; }
    void setDecEnable(bool enable);
    void setHander(Hander hander) { m_hander = std::move(hander); }

    void ascAction();
    void decAction();

    QWidget* contentCV() const;
    QLineEdit* inputTF() const;
    QPushButton* ascBtn() const;
    QPushButton* decBtn() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void endEditing();
    void layoutContent();
    void report(qint32 size);

    std::unique_ptr<Ui::SizeInputView> ui;
    qint32 m_size = 0;
    float m_scale = 1.0f;
    bool m_addEnable = true;
    bool m_decEnable = true;
    Hander m_hander;
};

} // namespace app
