#include "app/library/RecordFileMenuItems.h"

#include "app/ui/FileRightMenuView.h"
#include "engine/model/QVConvertManager.h"

#include "platform/foundation/Localized.h"

#include <QFileInfo>

#include <algorithm>

namespace app {

namespace {

QString menuText(const char* text)
{
    return platform::localized(text);
}

QString menuFlag(bool on)
{
    return on ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString menuFileExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QVariantMap siteItem(const char* text, int action, bool enabled)
{
    QVariantMap item = fileMenuItem(menuText(text), action, enabled);
    item.insert(kFileRightMenuURLKey, uploadSiteURL(action).toString());
    return item;
}

} // namespace

bool isMovieLikeSelection(const RecordMenuSelection& selection)
{
    static const QStringList movieExtensions{QStringLiteral("mp4"), QStringLiteral("MP4"), QStringLiteral("mov"),
                                             QStringLiteral("MOV")};
    return selection.kind == SelectVideo && movieExtensions.contains(menuFileExtension(selection.fileName));
}

bool isMp4Named(const QString& fileName)
{
    const QString extension = menuFileExtension(fileName);
    return extension == QLatin1String("mp4") || extension == QLatin1String("MP4");
}

bool isUploadableSelection(const RecordMenuSelection& selection)
{
    switch (selection.kind) {
    case SelectAudio:
    case SelectOther:
        return false;
    case SelectSeveral: {
        // As for the selection's kind, "CLIP.MP4" is the video it is.
        const QStringList videos = engine::QVConvertManager::defaultManager().supportVideoExtensions();
        return std::any_of(selection.filePaths.cbegin(), selection.filePaths.cend(), [&](const QString& path) {
            const QString extension = QFileInfo(path).suffix();
            return !extension.isEmpty() && videos.contains(extension, Qt::CaseInsensitive);
        });
    }
    case SelectNothing:
    case SelectVideo:
        return true;
    }
    return true;
}

QVariantMap fileMenuItem(const QString& text, int action, bool enabled, bool subMenu,
                         const QVariantList& subMenuInfo)
{
    QVariantMap item{{kFileRightMenuTextKey, text},
                     {kFileRightMenuSubMenuKey, menuFlag(subMenu)},
                     {kFileRightMenuEnabledKey, menuFlag(enabled)},
                     {kFileRightMenuActionKey, QString::number(action)}};
    if (!subMenuInfo.isEmpty())
        item.insert(kFileRightMenuSubMenuInfoKey, subMenuInfo);
    return item;
}

QVariantList contextMenuItems(const RecordMenuSelection& selection)
{
    const RecordSelectionKind kind = selection.kind;
    const bool movieLike = isMovieLikeSelection(selection);
    const bool uploadable = isUploadableSelection(selection);

    QVariantList compress;
    if (movieLike)
        compress = {fileMenuItem(menuText("Medium Quality"), FileMenuMediumQuality, true),
                    fileMenuItem(menuText("Low Quality"), FileMenuLowQuality, true)};
    QVariantList saveAs;
    if (kind == SelectVideo)
        saveAs = {fileMenuItem(QStringLiteral("GIF"), FileMenuGif, movieLike),
                  fileMenuItem(isMp4Named(selection.fileName) ? QStringLiteral("MOV") : QStringLiteral("MP4"),
                               FileMenuConvertMovOrMp4, true),
                  fileMenuItem(QStringLiteral("MKV"), FileMenuConvertMkv, true),
                  fileMenuItem(menuText("Others"), FileMenuConvertOthers, true)};
    // Here the sites keep one order whatever the language.
    const QVariantList sites{siteItem("Tencent Video", FileMenuTencentVideo, uploadable),
                             siteItem("iQIYI", FileMenuIQIYI, uploadable),
                             siteItem("YouTube", FileMenuYouTube, true),
                             siteItem("Vimeo", FileMenuVimeo, uploadable),
                             siteItem("Others", FileMenuOtherSite, true)};
    QVariantList share = shareMenuItems();
    QVariantMap website = share.takeLast().toMap();
    website.insert(kFileRightMenuSubMenuInfoKey, sites);
    share << website;

    return {fileMenuItem(menuText("Play"), FileMenuPlay, kind == SelectVideo || kind == SelectAudio),
            fileMenuItem(menuText("Edit"), FileMenuEdit, kind == SelectVideo),
            fileMenuItem(menuText("Delete"), FileMenuDelete, true),
            fileMenuItem(menuText("Compress"), FileMenuCompress, movieLike, true, compress),
            fileMenuItem(menuText("Save As"), FileMenuSaveAs, kind == SelectVideo, true, saveAs),
            fileMenuItem(menuText("Share"), FileMenuShare, true, true, share),
            fileMenuItem(menuText("Show in Finder"), FileMenuShowInFinder, true)};
}

QVariantList shareMenuItems()
{
    // This desktop has no service that sends a message or sends to a
    // nearby device: those entries show, disabled.
    return {fileMenuItem(menuText("Email"), FileMenuEmail, true),
            fileMenuItem(menuText("Message"), FileMenuMessage, false),
            fileMenuItem(menuText("Airdrop"), FileMenuAirdrop, false),
            fileMenuItem(menuText("Website"), FileMenuWebsite, true, true)};
}

QVariantList uploadSiteItems(bool uploadable, bool chineseOrder)
{
    const QVariantMap tencent = siteItem("Tencent Video", FileMenuTencentVideo, uploadable);
    const QVariantMap youTube = siteItem("YouTube", FileMenuYouTube, true);
    const QVariantMap iqiyi = siteItem("iQIYI", FileMenuIQIYI, uploadable);
    const QVariantMap others = siteItem("Others", FileMenuOtherSite, true);
    const QVariantMap vimeo = siteItem("Vimeo", FileMenuVimeo, uploadable);
    if (chineseOrder)
        return {tencent, iqiyi, youTube, vimeo, others};
    return {youTube, vimeo, tencent, iqiyi, others};
}

bool prefersChineseSites()
{
    // The Chinese localisations translate this key to the script they use.
    const QString script = menuText("Language");
    return script == QLatin1String("Simplified") || script == QLatin1String("Traditional");
}

QUrl uploadSiteURL(int action)
{
    switch (action) {
    case FileMenuTencentVideo:
        return QUrl(QStringLiteral("https://v.qq.com/u/upload.html"));
    case FileMenuYouTube:
        return QUrl(QStringLiteral("https://www.youtube.com/"));
    case FileMenuIQIYI:
        return QUrl(QStringLiteral("https://mp.iqiyi.com/"));
    case FileMenuOtherSite:
        return QUrl(QStringLiteral("https://duckduckgo.com/"));
    case FileMenuVimeo:
        return QUrl(QStringLiteral("https://vimeo.com/upload"));
    default:
        return {};
    }
}

QStringList contextMenuSeparatorTitles()
{
    return {menuText("Edit"), menuText("Delete"), menuText("Save As"), menuText("Share")};
}

} // namespace app
