#pragma once

#include "app/ui/PopMenuEntry.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class BasePopMenuTopCell;
}

namespace app {

// A group header row of the pop-up menus: a title, an optional button right
// after the title's text, and a separator line along its top. The menu that
// shows it makes, configures and owns it. Main thread only.
class BasePopMenuTopCell : public QWidget
{
    Q_OBJECT

public:
    static std::unique_ptr<BasePopMenuTopCell> cell();
    ~BasePopMenuTopCell() override;

    // The width a header needs; the button narrows the title's room only.
    static float widthForTitle(const QString& title, float maxWidth, bool needBtn);
    static float widthForTitle(const QString& title);
    static float widthForTitle(const QString& title, float maxWidth);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setDisableSepLine(bool disable);
    bool disableSepLine() const { return m_disableSepLine; }
    // Fades the header; its button keeps working.
    void setEditEnable(bool enable);
    bool editEnable() const { return m_editEnable; }
    void setBtnImage(const QString& imageName);
    QString btnImage() const { return m_btnImage; }
    void updateBtnFrame();
    void setMaxWidth(float width) { m_maxWidth = width; }
    void setData(const PopMenuEntryPtr& data) { m_data = data; }
    const PopMenuEntryPtr& data() const { return m_data; }
    void setTapHander(std::function<void(BasePopMenuTopCell*)> hander) { m_tapHander = std::move(hander); }

    void tapAction();

    QWidget* singleLine() const;
    QLabel* titleLbl() const;
    QPushButton* button() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    BasePopMenuTopCell();
    void layoutTitle();

    std::unique_ptr<Ui::BasePopMenuTopCell> ui;
    float m_maxWidth = 400;
    bool m_disableSepLine = false;
    PopMenuEntryPtr m_data;
    QString m_title;
    bool m_editEnable = true;
    QString m_btnImage;
    std::function<void(BasePopMenuTopCell*)> m_tapHander;
};

} // namespace app
