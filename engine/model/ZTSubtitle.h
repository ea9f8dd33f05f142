#pragma once

#include "engine/model/ZTSubtitleItem.h"

#include "platform/foundation/Guarded.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

// A subtitle or lyric document in memory: a title, a kind and the timed items
// in file order. The kinds (ZTSubtitleASS, ZTSubtitleSRT, ZTSubtitleLyric)
// read their own files; the base writes any document as ASS, SRT or LRC text
// and converts it into another kind.
//
// Threads: a document is built and written by one caller at a time, except
// that the player may append items on its decode queue while other threads
// read them; `items`/`setItems` are therefore guarded, and a list handed out
// is never changed afterwards.
class ZTSubtitle : public std::enable_shared_from_this<ZTSubtitle>
{
public:
    // Values of `type`.
    enum Type : std::int32_t { NoType = 0, ASSType = 1, SRTType = 2, LRCType = 3 };

    ZTSubtitle() = default;
    virtual ~ZTSubtitle() = default;
    ZTSubtitle(const ZTSubtitle&) = delete;
    ZTSubtitle& operator=(const ZTSubtitle&) = delete;

    // Opens a file by its extension, case ignored: "lrc"/"lrcx", "srt",
    // "ass"/"ssa". Nothing for other extensions or an empty path. A file that
    // cannot be read gives a document of its kind without items.
    static std::shared_ptr<ZTSubtitle> subtitleInfoWithFilePath(const QString& path);

    std::int32_t type() const { return m_type; }
    void setType(std::int32_t type) { m_type = type; }
    // The path the document was opened from; each kind answers its own.
    virtual QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QVariantMap pramas() const { return m_pramas; }
    void setPramas(const QVariantMap& pramas) { m_pramas = pramas; }

    QList<ZTSubtitleItemPtr> items() const { return m_items.copy(); }
    void setItems(QList<ZTSubtitleItemPtr> items);

    // The document in its own format; empty in the base.
    virtual QString string() const { return {}; }
    virtual QByteArray data() const { return string().toUtf8(); }

    // By type code: 1 ASS, 2 SRT, 3 LRC, anything else the own format.
    QString stringForType(std::int32_t type) const;
    QByteArray dataForType(std::int32_t type) const;
    std::shared_ptr<ZTSubtitle> subtitleForType(std::int32_t type);

    // The items written in each format (UTF-8 for the data forms).
    virtual QString assString() const;
    virtual QString srtString() const;
    virtual QString lrcString() const;
    QByteArray assData() const { return assString().toUtf8(); }
    QByteArray srtData() const { return srtString().toUtf8(); }
    QByteArray lrcData() const { return lrcString().toUtf8(); }

    // This document when it already is of the kind, else a new document of
    // that kind with the title and fresh copies of the items.
    std::shared_ptr<ZTSubtitle> assSubtitle();
    std::shared_ptr<ZTSubtitle> srtSubtitle();
    std::shared_ptr<ZTSubtitle> lrcSubtitle();

protected:
    // The written end of the last item, or 0: the running time that headers
    // record.
    double lastItemEnd() const;

private:
    std::int32_t m_type = NoType;
    QString m_filePath;
    QString m_title;
    QVariantMap m_pramas;
    platform::Guarded<QList<ZTSubtitleItemPtr>> m_items;
};

using ZTSubtitlePtr = std::shared_ptr<ZTSubtitle>;

} // namespace engine
