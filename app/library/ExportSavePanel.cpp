#include "app/library/ExportSavePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>

namespace app {

QFileDialog* openExportSavePanel(QWidget* window, const QString& title, const QString& folder,
                                 const QString& name, const QString& nameFilter, const QString& suffix,
                                 QWidget* accessory)
{
    auto* panel = new QFileDialog(window, title, folder);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setWindowModality(Qt::WindowModal);
    panel->setNameFilter(nameFilter);
    panel->setDefaultSuffix(suffix);
    if (accessory) {
        addPanelAccessory(panel, accessory);
        accessory->show();
    }
    panel->selectFile(QDir(folder).filePath(name));
    panel->open();
    return panel;
}

void addPanelAccessory(QFileDialog* panel, QWidget* accessory)
{
    panel->setOption(QFileDialog::DontUseNativeDialog);
    // The accessory keeps its own size, across the panel's whole width.
    accessory->setParent(panel);
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    else if (panel->layout())
        panel->layout()->addWidget(accessory);
}

} // namespace app
