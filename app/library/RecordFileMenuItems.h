#pragma once

#include "app/library/RecordListRules.h"

#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

namespace app {

// The entries of the recordings list's context menu, its share menu and
// its list of video sites, as the item dictionaries the menu rows show
// (keys in app/ui/FileRightMenuView.h, plus kFileRightMenuURLKey), and the
// rules that enable them. No window involved; any thread.

// The address a site entry opens.
inline const QString kFileRightMenuURLKey = QStringLiteral("url");

// The actions of the list, by the numbers the menus, the header and the
// keys use.
enum FileMenuAction : int {
    FileMenuPlay = 1,
    FileMenuDelete = 2,
    FileMenuEdit = 3,
    FileMenuSaveAs = 4,
    FileMenuGif = 5,
    FileMenuConvertOthers = 6,
    FileMenuCompress = 7,
    FileMenuMediumQuality = 9,
    FileMenuLowQuality = 10,
    FileMenuShowInFinder = 11,
    FileMenuTencentVideo = 12,
    FileMenuYouTube = 13,
    FileMenuIQIYI = 14,
    FileMenuOtherSite = 15,
    FileMenuConvertMovOrMp4 = 16,
    FileMenuConvertMkv = 17,
    FileMenuVimeo = 18,
    FileMenuEmail = 19,
    FileMenuMessage = 20,
    FileMenuAirdrop = 21,
    FileMenuWebsite = 22,
    FileMenuShare = 23,
};

// What the menus are built for: the selection's kind, the first selected
// recording's file name and the paths of everything selected.
struct RecordMenuSelection
{
    RecordSelectionKind kind = SelectNothing;
    QString fileName;
    QStringList filePaths;
};

// One video recording that compresses and makes GIFs: an MP4 or QuickTime
// movie by its extension as written.
bool isMovieLikeSelection(const RecordMenuSelection& selection);
// The file's extension is "mp4" or "MP4".
bool isMp4Named(const QString& fileName);
// Whether the video sites that take only videos may be offered: never for
// one recording of sound or of another kind; for several, when one of them
// is a video.
bool isUploadableSelection(const RecordMenuSelection& selection);

// One menu entry.
QVariantMap fileMenuItem(const QString& text, int action, bool enabled, bool subMenu = false,
                         const QVariantList& subMenuInfo = {});

// The context menu's entries, top level first, each with its sub-menu's
// entries under kFileRightMenuSubMenuInfoKey.
QVariantList contextMenuItems(const RecordMenuSelection& selection);
// The share menu's entries; its "Website" entry opens the site list.
QVariantList shareMenuItems();
// The video sites, each with its address; the Chinese localisations put
// the Chinese sites first.
QVariantList uploadSiteItems(bool uploadable, bool chineseOrder);
// Whether the user's language lists the Chinese sites first.
bool prefersChineseSites();
// The page a site entry opens; empty for any other action.
QUrl uploadSiteURL(int action);

// The titles after which the context menu draws a separator.
QStringList contextMenuSeparatorTitles();

} // namespace app
