#pragma once

#include "platform/foundation/VolumeInfo.h"

#include <QString>

namespace app {

// The rules of the preferences' recording-folder rows, free of any window.
// Stateless.

// What becomes of a folder the user chose, from the facts of its disk: a
// read-only disk is refused; a FAT disk (files of at most 4 GB) and then a
// removable one are taken only when the user confirms; any other is taken.
enum class SavedFolderCheck { RefuseReadOnly, ConfirmFat, ConfirmRemovable, Apply };
SavedFolderCheck savedFolderCheck(const platform::VolumeFacts& facts);

// The text a row shows for `folder`: a folder inside the videos folder
// (compared by path components) without its leading slash, any other in
// full.
QString savedFolderDisplayText(const QString& folder, const QString& moviesFolder);

} // namespace app
