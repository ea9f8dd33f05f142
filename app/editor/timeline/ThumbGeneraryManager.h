#pragma once

#include "engine/decode/QVThumbnailGeneral.h"

#include <QHash>
#include <QString>

#include <memory>

namespace app {

// A shared registry of frame generators, one per media file, that several
// users may hold under keys of their own; a generator goes when its last
// key is freed. The timeline's clip views make their own generators per
// request and do not use it.
//
// Main thread only (the generators are used there).
class ThumbGeneraryManager
{
public:
    using GeneralPtr = std::shared_ptr<engine::QVThumbnailGeneral>;

    static ThumbGeneraryManager& defaultManager();

    // The file's generator (made on first use), recorded for `key`; null
    // when none can be made for the path.
    GeneralPtr generalForPath(const QString& path, const QString& key);
    // Drops the key; the generator leaves the registry once no key holds it.
    void freeGeneral(const GeneralPtr& general, const QString& key);

    qsizetype pathCount() const { return m_generalInfo.size(); }
    qsizetype keyCount() const { return m_generalUseInfo.size(); }

private:
    QHash<QString, GeneralPtr> m_generalInfo;
    QHash<QString, GeneralPtr> m_generalUseInfo;
};

} // namespace app
