#pragma once

#include "app/ui/PopMenuEntry.h"

#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class BasePopMenuCell;
}

namespace app {

// An item row of the pop-up menus: a check mark, an optional image, a title
// and an optional second line. It is highlighted in the accent colour while
// the pointer is over it (when enabled) and reports a click to its handler.
// The menu that shows it makes, configures and owns it. Main thread only.
class BasePopMenuCell : public QWidget
{
    Q_OBJECT

public:
    static std::unique_ptr<BasePopMenuCell> cell();
    ~BasePopMenuCell() override;

    // The size an item row needs within the width limit `maxWidth`.
    static QSizeF sizeForTitle(const QString& title, const QString& subTitle, bool needImage, float maxWidth);
    static QSizeF sizeForTitle(const QString& title);
    static QSizeF sizeForTitle(const QString& title, bool needImage);
    static QSizeF sizeForTitle(const QString& title, const QString& subTitle, bool needImage);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // Needs `maxWidth` and the image set first: they decide the wrap width.
    void setSubTitle(const QString& subTitle);
    QString subTitle() const { return m_subTitle; }
    void setMarkImage(const QString& imageName);
    QString markImage() const { return m_markImage; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    void setEditEnable(bool enable);
    bool editEnable() const { return m_editEnable; }
    // Colour rows paint their title's colour (hex text) as a swatch. Turning
    // it off later changes nothing.
    void setIsonlyColor(bool onlyColor);
    bool isonlyColor() const { return m_isonlyColor; }
    void setMaxWidth(float width) { m_maxWidth = width; }
    float maxWidth() const { return m_maxWidth; }
    void setData(const PopMenuEntryPtr& data) { m_data = data; }
    const PopMenuEntryPtr& data() const { return m_data; }
    void setGroupIndex(qint64 index) { m_groupIndex = index; }
    qint64 groupIndex() const { return m_groupIndex; }
    void setHander(std::function<void(BasePopMenuCell*)> hander) { m_hander = std::move(hander); }
    // Loads the check mark image.
    void loadCheckMark();
    bool isHighlighted() const { return m_highlighted; }

    // The row's click.
    void toggleAction();

    QLabel* toggleIV() const;
    QLabel* markIV() const;
    QLabel* titleLbl() const;
    QLabel* subTitleLbl() const;
    QPushButton* allBtn() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BasePopMenuCell();
    void setHighlighted(bool highlighted);
    void placeLabels();

    std::unique_ptr<Ui::BasePopMenuCell> ui;
    float m_maxWidth = 400;
    PopMenuEntryPtr m_data;
    qint64 m_groupIndex = -1;
    QString m_markImage;
    QString m_title;
    QString m_subTitle;
    bool m_selected = false;
    bool m_editEnable = true;
    bool m_isonlyColor = false;
    bool m_highlighted = false;
    std::function<void(BasePopMenuCell*)> m_hander;
};

} // namespace app
