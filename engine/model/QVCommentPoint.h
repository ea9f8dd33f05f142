#pragma once

#include "engine/model/QVComment.h"

#include <QList>
#include <QVariantMap>

#include <memory>

namespace engine {

// A point of a source at which comments were made. A source keeps its points
// as a list of these dictionaries under "comments" of its project-file entry.
// The start time is set by the caller and lives only in memory; the
// dictionary holds the trim time and the comments. Main-thread model object,
// not thread-safe.
class QVCommentPoint
{
public:
    using CommentList = QList<std::shared_ptr<QVComment>>;

    static inline const QString kTrimTimeKey = QStringLiteral("trimTime");
    static inline const QString kCommentsKey = QStringLiteral("comments");

    QVCommentPoint() = default;
    // A missing trim time reads as 0; elements of "comments" that are not
    // dictionaries are skipped. The start time stays 0.
    explicit QVCommentPoint(const QVariantMap& commentPointInfo);

    // The trim time and the comments in list order (an empty list when
    // there are none).
    QVariantMap commentPointInfo() const;
    // Copies every comment too.
    std::shared_ptr<QVCommentPoint> copy() const;

    // Seconds, single precision.
    float startTime() const { return m_startTime; }
    void setStartTime(float seconds) { m_startTime = seconds; }
    float trimTime() const { return m_trimTime; }
    void setTrimTime(float seconds) { m_trimTime = seconds; }
    CommentList& comments() { return m_comments; }
    const CommentList& comments() const { return m_comments; }
    void setComments(const CommentList& comments) { m_comments = comments; }

private:
    float m_startTime = 0;
    float m_trimTime = 0;
    CommentList m_comments;
};

} // namespace engine
