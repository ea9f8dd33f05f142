#include "engine/model/QVCommentPoint.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

QVCommentPoint::QVCommentPoint(const QVariantMap& commentPointInfo)
    : m_trimTime(platform::storedFloat(commentPointInfo.value(kTrimTimeKey)))
{
    for (const QVariant& entry : commentPointInfo.value(kCommentsKey).toList()) {
        if (entry.typeId() == QMetaType::QVariantMap)
            m_comments << std::make_shared<QVComment>(entry.toMap());
    }
}

QVariantMap QVCommentPoint::commentPointInfo() const
{
    QVariantList comments;
    for (const auto& comment : m_comments)
        comments << comment->commentInfo();
    return {{kTrimTimeKey, m_trimTime}, {kCommentsKey, comments}};
}

std::shared_ptr<QVCommentPoint> QVCommentPoint::copy() const
{
    auto copied = std::make_shared<QVCommentPoint>();
    copied->setStartTime(m_startTime);
    copied->setTrimTime(m_trimTime);
    for (const auto& comment : m_comments)
        copied->comments() << comment->copy();
    return copied;
}

} // namespace engine
