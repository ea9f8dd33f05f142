#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

namespace engine {

// A source's position among the sources of its track (0 first, by start
// time), with an optional title and description. Stored under "container"
// of the source's project-file entry; the index is rewritten whenever a
// track's sources are gathered. Main-thread model object, not thread-safe.
class QVContainer
{
public:
    static inline const QString kIndexKey = QStringLiteral("index");
    static inline const QString kTitleKey = QStringLiteral("title");
    static inline const QString kDescribeKey = QStringLiteral("describe");

    QVContainer() = default;
    explicit QVContainer(const QVariantMap& info);

    // "index" always; "title" and "describe" only when set.
    QVariantMap containerInfo() const;
    std::shared_ptr<QVContainer> copy() const;

    std::int64_t index() const { return m_index; }
    void setIndex(std::int64_t index) { m_index = index; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString describe() const { return m_describe; }
    void setDescribe(const QString& describe) { m_describe = describe; }

private:
    std::int64_t m_index = 0;
    QString m_title;
    QString m_describe;
};

} // namespace engine
