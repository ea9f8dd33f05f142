#include "app/editor/MusicImport.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorNotices.h"
#include "app/editor/EditorPrompts.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserFolders.h"
#include "platform/media/MediaAsset.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace app {

namespace {

MusicImport::OpenPanel& openPanel()
{
    static MusicImport::OpenPanel panel;
    return panel;
}

} // namespace

QString MusicImport::importedMusicFolder()
{
    return platform::userFolder(platform::UserFolder::Music) + QLatin1Char('/') + platform::kProgramFolderName;
}

void MusicImport::setOpenPanel(OpenPanel panel)
{
    openPanel() = std::move(panel);
}

MusicImport::MusicImport(QWidget* window, SnapwellModel& model) : m_window(window), m_model(model) {}

QStringList MusicImport::openInFileDialog(QWidget* window, const QString& folder, const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    QFileDialog dialog(window, platform::localized("Tap Shift to choose more files"), folder);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // No new folders from here.
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setNameFilter(platform::localized("Audio") + QStringLiteral(" (%1)").arg(patterns.join(' ')));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void MusicImport::importFiles()
{
    const OpenPanel& panel = openPanel() ? openPanel() : OpenPanel(&MusicImport::openInFileDialog);
    const QStringList paths =
        panel(m_window, m_model.importMusicFilePath(), SnapwellModel::supportAudioExtensions());
    if (paths.isEmpty())
        return;
    const QPointer<QWidget> window = m_window;
    SnapwellModel* model = &m_model;
    platform::Dispatch::async([window, model, paths] {
        if (window)
            MusicImport(window, *model).importChosenFiles(paths);
    });
}

void MusicImport::importChosenFiles(const QStringList& paths)
{
    const QString folder = importedMusicFolder();
    for (const QString& path : paths)
        importFile(path, folder);
    platform::NotificationCenter::defaultCenter().postNotificationName(EditorNotices::kMusicListDidUpdateNoti);
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(m_model.addMusicArr(), kAddMusicArrKey);
    defaults.synchronize();
}

void MusicImport::importFile(const QString& path, const QString& folder)
{
    QDir().mkpath(folder);
    const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
    if (!asset || !(asset->duration() > 0)) {
        EditorAlerts::shared().showSheet(m_window, EditorPrompts::damagedAudio(), {});
        return;
    }
    const QString target = folder + QLatin1Char('/') + QFileInfo(path).fileName();
    const bool copied = !platform::copyFileReplacing(path, target).has_value();
    if (!copied && !QFileInfo::exists(target))
        return;
    QStringList added = m_model.addMusicArr();
    if (!added.contains(path)) {
        added.prepend(path);
        m_model.setAddMusicArr(added);
    }
}

} // namespace app
