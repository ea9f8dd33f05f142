#pragma once

#include <QString>

namespace engine {

// The header of a lyric (LRC) file: the encoding word of its first line and
// the title, artist, album, lyric-author and offset tags. A null text stands
// for a tag the file does not have. The offset is kept in the file's units
// and written back; it never moves the times. Plain value object.
class ZTSubtitleLyricInfo
{
public:
    QString encoding() const { return m_encoding; }
    void setEncoding(const QString& encoding) { m_encoding = encoding; }
    QString ti() const { return m_ti; }
    void setTi(const QString& ti) { m_ti = ti; }
    QString ar() const { return m_ar; }
    void setAr(const QString& ar) { m_ar = ar; }
    QString al() const { return m_al; }
    void setAl(const QString& al) { m_al = al; }
    QString by() const { return m_by; }
    void setBy(const QString& by) { m_by = by; }
    float offset() const { return m_offset; }
    void setOffset(float offset) { m_offset = offset; }

private:
    QString m_encoding = QStringLiteral("utf8");
    QString m_ti;
    QString m_ar;
    QString m_al;
    QString m_by;
    float m_offset = 0;
};

} // namespace engine
