#include "app/editor/panels/MusicFiles.h"

#include "app/base/SnapwellModel.h"
#include "platform/foundation/FileTimes.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace app {

bool MusicFiles::isValidMusicFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    return !extension.isEmpty() &&
           SnapwellModel::supportAudioExtensions().contains(extension, Qt::CaseSensitive);
}

QStringList MusicFiles::newestFirst(const QStringList& paths)
{
    std::vector<std::pair<QDateTime, QString>> dated;
    dated.reserve(std::size_t(paths.size()));
    for (const QString& path : paths)
        dated.emplace_back(platform::fileCreationDate(path), path);
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
        if (a.first.isValid() != b.first.isValid())
            return a.first.isValid();
        return a.first > b.first;
    });
    QStringList sorted;
    sorted.reserve(paths.size());
    for (auto& [date, path] : dated)
        sorted << std::move(path);
    return sorted;
}

} // namespace app
