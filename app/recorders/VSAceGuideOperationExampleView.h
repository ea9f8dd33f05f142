#pragma once

#include <QWidget>

class QLabel;

namespace app {

// The plain panel that holds the sound page's title and steps.
class VSAceGuideOperationExampleView_contentView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// One numbered step: its title at the right of a 150-point column, its text
// beside it.
class VSAceGuideOperationExampleView_stepView : public QWidget
{
    Q_OBJECT

public:
    explicit VSAceGuideOperationExampleView_stepView(const QString& title, const QString& text,
                                                     QWidget* parent = nullptr);

    QLabel* titleLbl() const { return m_titleLbl; }
    QLabel* descLbl() const { return m_descLbl; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_titleLbl = nullptr;
    QLabel* m_descLbl = nullptr;
};

// The last page of the permission guide: how to start a recording so that
// its sound works, as a title over three steps. Main thread only.
class VSAceGuideOperationExampleView : public QWidget
{
    Q_OBJECT

public:
    explicit VSAceGuideOperationExampleView(QWidget* parent = nullptr);

    VSAceGuideOperationExampleView_contentView* contentView() const { return m_contentView; }
    QLabel* titleLbl() const { return m_titleLbl; }
    VSAceGuideOperationExampleView_stepView* step1() const { return m_step1; }
    VSAceGuideOperationExampleView_stepView* step2() const { return m_step2; }
    VSAceGuideOperationExampleView_stepView* step3() const { return m_step3; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VSAceGuideOperationExampleView_contentView* m_contentView = nullptr;
    QLabel* m_titleLbl = nullptr;
    VSAceGuideOperationExampleView_stepView* m_step1 = nullptr;
    VSAceGuideOperationExampleView_stepView* m_step2 = nullptr;
    VSAceGuideOperationExampleView_stepView* m_step3 = nullptr;
};

} // namespace app
