#pragma once

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class BasePopView;
}

namespace app {

class ColorPopMenu;
class PopMenu;

// The selector control: a dark rounded box showing the chosen entry's title
// that opens a pop-up menu of all entries, the chosen one checked. In colour
// mode it shows a colour swatch and opens a row of swatches instead.
//
// Windows configure it through its setters and learn the choice through
// `hander`; `disapperHandle` hears false when its list opens and true when
// it has closed. At most one selector's list is open at a time.
//
// Disabling the widget (QWidget::setEnabled) greys its title; its button
// works only with at least one entry. Main thread only.
class BasePopView : public QWidget
{
    Q_OBJECT

public:
    explicit BasePopView(QWidget* parent = nullptr);
    ~BasePopView() override;

    // The title label's frame for a selector of `size` (bottom-left terms).
    static QRectF titleFrameFor(const QSizeF& size, qsizetype entries);
    // The selector whose list is open now, if any.
    static BasePopView* openSelector();

    void setItems(const QStringList& items);
    const QStringList& items() const { return m_items; }
    void setIndexOfSelected(quint64 index);
    quint64 indexOfSelected() const { return m_indexOfSelected; }
    void setTitle(const QString& title);
    void setSubItems(const QStringList& subItems);
    void setImages(const QStringList& images);
    void setPlaceHoldString(const QString& text) { m_placeHoldString = text; }
    QString placeHoldString() const { return m_placeHoldString; }
    // -1: centred with fewer than two entries, left-aligned otherwise; any
    // other value is a Qt::Alignment.
    void setAlignment(int alignment) { m_alignment = alignment; }
    int alignment() const { return m_alignment; }
    void setMaxWidth(float width) { m_maxWidth = width; }
    void setMaxHeight(float height) { m_maxHeight = height; }
    void setLengthOfTitle(quint64 length) { m_lengthOfTitle = length; }
    quint64 lengthOfTitle() const { return m_lengthOfTitle; }
    void setNeedCover(bool cover) { m_needCover = cover; }
    void setEditEnable(bool enable);
    bool editEnable() const { return m_editEnable; }
    void setIsColorPop(bool colorPop);
    bool isColorPop() const { return m_isColorPop; }
    // Hex colour text, or "None".
    void setColorString(const QString& color);
    QString colorString() const { return m_colorString; }
    void setBoardColor(const QColor& color);
    void setBorderWidth(quint8 width);
    void setBorderColor(const QColor& color);
    void setLayerBoardColor(const QColor& color);
    void setBtnImage(const QPixmap& image);
    void setHander(std::function<void(quint64 index)> hander) { m_hander = std::move(hander); }
    void setDisapperHandle(std::function<void(bool closed)> handle) { m_disapperHandle = std::move(handle); }

    // The button: opens or closes the menu.
    void itemAction();
    // Closes the list menu.
    void reset();

    PopMenu* popMenu() const { return m_popMenu.get(); }
    ColorPopMenu* colorMenu() const { return m_colorMenu.get(); }
    QWidget* contentView() const { return m_contentView; }
    QLabel* titleLbl() const;
    QLabel* selectIV() const;
    QLabel* colorIV() const;
    QWidget* colorView() const;
    QLabel* clearColorIcon() const;
    QPushButton* btn() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadViews();
    void updateButton();
    void updateTitleColor();
    void showColor();
    void reloadMenu();
    void listChosen();
    void listHidden();

    std::unique_ptr<Ui::BasePopView> ui;
    QWidget* m_contentView = nullptr;
    QStringList m_items;
    QStringList m_subItems;
    QStringList m_images;
    quint64 m_indexOfSelected = 0;
    QString m_placeHoldString;
    int m_alignment = -1;
    float m_maxWidth = 400;
    float m_maxHeight = 400;
    quint64 m_lengthOfTitle = 0;
    bool m_needCover = false;
    bool m_editEnable = true;
    bool m_isColorPop = false;
    QString m_colorString;
    std::function<void(quint64)> m_hander;
    std::function<void(bool)> m_disapperHandle;
    std::unique_ptr<PopMenu> m_popMenu;
    bool m_menuStale = true;
    std::unique_ptr<ColorPopMenu> m_colorMenu;
};

} // namespace app
