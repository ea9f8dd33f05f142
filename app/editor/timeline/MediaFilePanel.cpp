#include "app/editor/timeline/MediaFilePanel.h"

#include "platform/foundation/Localized.h"
#include "platform/foundation/UserFolders.h"

#include <QFileDialog>

namespace app {

namespace {

MediaFilePanel::DialogRunner& installedRunner()
{
    static MediaFilePanel::DialogRunner runner;
    return runner;
}

} // namespace

void MediaFilePanel::setDialogRunner(DialogRunner runner)
{
    installedRunner() = std::move(runner);
}

QStringList MediaFilePanel::namePatterns(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension.toLower() << QStringLiteral("*.") + extension.toUpper();
    patterns.removeDuplicates();
    return patterns;
}

std::optional<QStringList> MediaFilePanel::chooseFiles(QWidget* parent, const QString& kindName,
                                                       const QStringList& extensions)
{
    QFileDialog dialog(parent, platform::localized("Tap Shift to choose more files"),
                       platform::userFolder(platform::UserFolder::Home));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Files are picked here, never made: no new folders.
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setNameFilter(kindName + QStringLiteral(" (%1)").arg(namePatterns(extensions).join(' ')));
    const DialogRunner& runner = installedRunner();
    const int answer = runner ? runner(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}

} // namespace app
