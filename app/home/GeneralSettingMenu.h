#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class GeneralSettingMenu;
}

namespace app {

class GeneralSettingMenuItem;

// Keys of a page's entry in the preferences window's bar.
inline const QString kSettingMenuImageNameKey = QStringLiteral("imageName");
inline const QString kSettingMenuTitleKey = QStringLiteral("title");

// The bar of page buttons along the top of the preferences window: nine item
// slots, the first ones showing one page each from left to right with no gap,
// the rest hidden; one item is selected at a time. Main thread only.
class GeneralSettingMenu : public QWidget
{
    Q_OBJECT

public:
    using Hander = std::function<void(GeneralSettingMenu* menu, int type)>;

    explicit GeneralSettingMenu(QWidget* parent = nullptr);
    ~GeneralSettingMenu() override;

    // The nine item slots, in order.
    const QList<GeneralSettingMenuItem*>& itemViews() const { return m_itemViews; }

    QVariantList itemsInfo() const { return m_itemsInfo; }
    // One dictionary per page ("imageName", "title"); lays the items out.
    void setItemsInfo(const QVariantList& itemsInfo);
    int type() const { return m_type; }
    // Selects the item of that index and no other.
    void setType(int type);
    // Called after a click with the menu and the clicked item's index.
    void setHander(Hander hander) { m_hander = std::move(hander); }

private:
    void itemAction(GeneralSettingMenuItem* item);

    std::unique_ptr<Ui::GeneralSettingMenu> ui;
    QList<GeneralSettingMenuItem*> m_itemViews;
    QVariantList m_itemsInfo;
    int m_type = 0;
    Hander m_hander;
};

} // namespace app
