#include "app/home/GeneralSettingMenu.h"

#include "app/home/GeneralSettingMenuItem.h"
#include "platform/foundation/Localized.h"

#include "ui_GeneralSettingMenu.h"

#include <QPointer>

namespace app {

namespace {

QVariantMap settingMenuEntry(const char* imageName, const char* title)
{
    return {{kSettingMenuImageNameKey, QString::fromLatin1(imageName)},
            {kSettingMenuTitleKey, platform::localized(title)}};
}

} // namespace

GeneralSettingMenu::GeneralSettingMenu(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::GeneralSettingMenu>())
{
    ui->setupUi(this);
    m_itemViews = {ui->menuItem00, ui->menuItem01, ui->menuItem02, ui->menuItem03, ui->menuItem04,
                   ui->menuItem05, ui->menuItem06, ui->menuItem07, ui->menuItem08};
    setItemsInfo({settingMenuEntry("set_ic_general.pdf", "General"),
                  settingMenuEntry("set_ic_shortcuts.pdf", "Shortcuts"),
                  settingMenuEntry("set_ic_recordset.pdf", "Recording Settings")});
    setType(0);
}

GeneralSettingMenu::~GeneralSettingMenu() = default;

void GeneralSettingMenu::setItemsInfo(const QVariantList& itemsInfo)
{
    m_itemsInfo = itemsInfo;
    const QPointer<GeneralSettingMenu> menu(this);
    int x = m_itemViews.first()->x();
    for (int index = 0; index < m_itemViews.size(); ++index) {
        GeneralSettingMenuItem* item = m_itemViews[index];
        if (index < itemsInfo.size()) {
            const QVariantMap info = itemsInfo[index].toMap();
            item->setImageName(info.value(kSettingMenuImageNameKey).toString());
            item->setTitle(info.value(kSettingMenuTitleKey).toString());
            item->show();
        } else {
            item->hide();
        }
        item->setHander([menu](GeneralSettingMenuItem* clicked) {
            if (menu)
                menu->itemAction(clicked);
        });
        item->move(x, item->y());
        x = item->geometry().right() + 1;
    }
}

void GeneralSettingMenu::setType(int type)
{
    m_type = type;
    for (int index = 0; index < m_itemViews.size(); ++index)
        m_itemViews[index]->setSelected(index == type);
}

void GeneralSettingMenu::itemAction(GeneralSettingMenuItem* item)
{
    setType(int(m_itemViews.indexOf(item)));
    if (m_hander)
        m_hander(this, m_type);
}

} // namespace app
