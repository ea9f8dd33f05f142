#include "app/ui/VideoOpenDialog.h"

#include "platform/foundation/Localized.h"
#include "platform/foundation/UserFolders.h"

#include <QFileDialog>

namespace app {

namespace {

QFileDialog* makeOpenDialog(QWidget* parent, const QString& filterName, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    patterns.removeDuplicates();
    auto* dialog = new QFileDialog(parent, platform::localized("Open"),
                                   platform::userFolder(platform::UserFolder::Home));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(filterName + QStringLiteral(" (%1)").arg(patterns.join(' ')));
    dialog->setOption(QFileDialog::DontResolveSymlinks);
    return dialog;
}

} // namespace

QFileDialog* makeVideoOpenDialog(QWidget* parent, const QStringList& extensions)
{
    return makeOpenDialog(parent, platform::localized("Videos"), extensions);
}

QFileDialog* makePlayableOpenDialog(QWidget* parent, const QStringList& extensions)
{
    return makeOpenDialog(parent, platform::localized("Videos and Sounds"), extensions);
}

} // namespace app
