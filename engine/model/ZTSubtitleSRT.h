#pragma once

#include "engine/model/ZTSubtitle.h"
#include "engine/model/ZTSubtitleItemSRT.h"

namespace engine {

// An SRT subtitle document. Cues are read with their encoding detected, with
// LF, CR LF or CR line ends and any number of blank lines between them; the
// cue number may be missing, a full stop may stand for the comma before the
// milliseconds, and position hints after the end time are ignored. The first
// text line of a cue is the item's `text`, any further lines its `subText`.
class ZTSubtitleSRT : public ZTSubtitle
{
public:
    ZTSubtitleSRT();

    static std::shared_ptr<ZTSubtitleSRT> subtitleInfoWithSRTFilePath(const QString& path);

    // Reads the file at `srtFilePath`: the title is the file name without its
    // extension; an unreadable file gives no items.
    void decodeSRT();

    QString filePath() const override { return m_srtFilePath; }
    QString string() const override { return srtString(); }

    QString srtFilePath() const { return m_srtFilePath; }
    void setSrtFilePath(const QString& path) { m_srtFilePath = path; }

private:
    QString m_srtFilePath;
};

} // namespace engine
