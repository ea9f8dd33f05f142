#pragma once

#include <QSizeF>
#include <QWidget>

#include <memory>

class QLabel;

namespace app {

class VSAccessableGuideModel;

// The page of the permission guide that asks for one permission: the
// model's picture, centred at the model's distance from the top, and its
// explanation in the bottom 56 points. Main thread only.
class VSAccessableGuideView : public QWidget
{
    Q_OBJECT

public:
    explicit VSAccessableGuideView(QWidget* parent = nullptr);

    const std::shared_ptr<VSAccessableGuideModel>& model() const { return m_model; }
    // Shows the model's text at once and its picture on the next pass of the
    // main queue.
    void setModel(std::shared_ptr<VSAccessableGuideModel> model);
    QSizeF ivSize() const { return m_ivSize; }
    void setIvSize(const QSizeF& size);

    QLabel* iv() const { return m_iv; }
    QLabel* descLbl() const { return m_descLbl; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPage();

    std::shared_ptr<VSAccessableGuideModel> m_model;
    QLabel* m_iv = nullptr;
    QLabel* m_descLbl = nullptr;
    QSizeF m_ivSize;
};

} // namespace app
