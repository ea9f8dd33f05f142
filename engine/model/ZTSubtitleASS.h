#pragma once

#include "engine/model/FontFaces.h"
#include "engine/model/ZTSubtitle.h"
#include "engine/model/ZTSubtitleASSAegisubProjectGarbage.h"
#include "engine/model/ZTSubtitleASSScriptInfo.h"
#include "engine/model/ZTSubtitleASSStyles.h"
#include "engine/model/ZTSubtitleItemASS.h"

#include <QStringList>

#include <optional>

namespace engine {

// An ASS (or SSA) subtitle document: its script info, project garbage and
// style sections and one ZTSubtitleItemASS per "Dialogue:" line.
//
// Files are read with their encoding detected and with LF, CR LF or CR line
// ends; sections may come in any order, and sections this document does not
// keep (fonts, graphics) are skipped. The player feeds embedded tracks with
// `appendHeadInfoWithString` once and `appendItemWithString` per line, on its
// decode queue; every such call publishes a fresh item list.
class ZTSubtitleASS : public ZTSubtitle
{
public:
    ZTSubtitleASS();

    static std::shared_ptr<ZTSubtitleASS> subtitleInfoWithASSFilePath(const QString& path);

    // Reads the file at `assFilePath` into sections and items. A file that
    // cannot be read gives default sections and no items.
    void decodeAss();

    // Reads the sections of an ASS header; when it has an "[Events]" section
    // its "Format:" line gives the keys and the item list starts empty.
    void appendHeadInfoWithString(const QString& header);
    // Reads one "Dialogue:" line into a new item appended to the items. None
    // when there are no keys yet or the line is no dialogue line.
    std::shared_ptr<ZTSubtitleItemASS> appendItemWithString(const QString& line);

    QString filePath() const override { return m_assFilePath; }
    QString string() const override { return assString(); }
    // The whole document as ASS text, CR LF lines. Raises the script info's
    // timer to the end of the last item.
    QString assString() const override;
    // The three header sections and the events header, without the line end
    // after the "Format:" line.
    QString headInfoString() const;
    QString stringForItem(const ZTSubtitleItem& item) const;
    // The empty text when `index` is out of range.
    QString stringForIndex(qsizetype index) const;

    // The installed faces of a font family.
    static QList<FontFace> fontNamesWithFamilyName(const QString& family);

    std::shared_ptr<ZTSubtitleASSScriptInfo> scriptInfo() const { return m_scriptInfo; }
    void setScriptInfo(std::shared_ptr<ZTSubtitleASSScriptInfo> info) { m_scriptInfo = std::move(info); }
    std::shared_ptr<ZTSubtitleASSAegisubProjectGarbage> apgInfo() const { return m_apgInfo; }
    void setApgInfo(std::shared_ptr<ZTSubtitleASSAegisubProjectGarbage> info) { m_apgInfo = std::move(info); }
    std::shared_ptr<ZTSubtitleASSStyles> stylesInfo() const { return m_stylesInfo; }
    void setStylesInfo(std::shared_ptr<ZTSubtitleASSStyles> info) { m_stylesInfo = std::move(info); }
    QString assFilePath() const { return m_assFilePath; }
    void setAssFilePath(const QString& path) { m_assFilePath = path; }
    QStringList keys() const { return m_keys; }
    void setKeys(const QStringList& keys) { m_keys = keys; }

private:
    // Parses the header sections found in `lines` into this document and
    // returns the lines of its "[Events]" section, if any.
    std::optional<QStringList> readSections(const QStringList& lines);
    std::shared_ptr<ZTSubtitleItemASS> itemFromLine(const QString& line) const;
    QString headerText(double timer) const;

    std::shared_ptr<ZTSubtitleASSScriptInfo> m_scriptInfo;
    std::shared_ptr<ZTSubtitleASSAegisubProjectGarbage> m_apgInfo;
    std::shared_ptr<ZTSubtitleASSStyles> m_stylesInfo;
    QString m_assFilePath;
    QStringList m_keys;
};

} // namespace engine
