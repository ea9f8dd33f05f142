#pragma once

#include "engine/model/ZTSubtitle.h"
#include "engine/model/ZTSubtitleLyricInfo.h"

#include <memory>

namespace engine {

// A lyric (LRC) document: tag lines "[ti:Title]", "[ar:...]", "[al:...]",
// "[by:...]", "[offset:...]" and timed lines "[mm:ss.xx]text" (several time
// tags on one line give one item each). Older files of this program begin
// with an encoding word ("utf8") on a line of its own, which this reader takes
// as such when the first line is no tag; files are written without it, since
// other programs refuse lyrics that do not open with a tag. Written files end
// with an "offset=" line, which readers pass over. Each item lasts until the
// next one starts; the last lasts to the end (ZTSubtitleItem::kOpenEnd).
//
// Reading never fails: an unreadable file gives a document without items,
// lines that are neither tags nor times are skipped. One caller at a time.
class ZTSubtitleLyric : public ZTSubtitle
{
public:
    // An empty document of type LRC.
    ZTSubtitleLyric();

    static std::shared_ptr<ZTSubtitleLyric> subtitleInfoWithLRCFilePath(const QString& path);

    // Reads the file at lrcFilePath() into the header and the items.
    void decodeLRC();

    const std::shared_ptr<ZTSubtitleLyricInfo>& titleInfo() const { return m_titleInfo; }
    void setTitleInfo(std::shared_ptr<ZTSubtitleLyricInfo> info) { m_titleInfo = std::move(info); }
    QString lrcFilePath() const { return filePath(); }
    void setLrcFilePath(const QString& path) { setFilePath(path); }

    // The document as LRC text, lines ended by line feeds.
    QString lrcString() const override;
    QString string() const override { return lrcString(); }

private:
    void readLines(const QStringList& lines);

    std::shared_ptr<ZTSubtitleLyricInfo> m_titleInfo = std::make_shared<ZTSubtitleLyricInfo>();
};

} // namespace engine
