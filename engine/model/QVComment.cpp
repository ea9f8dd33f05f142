#include "engine/model/QVComment.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

namespace {

void insertCommentText(QVariantMap& info, const QString& key, const QString& text)
{
    if (!text.isNull())
        info.insert(key, text);
}

} // namespace

QVComment::QVComment(const QVariantMap& commentInfo)
    : m_startTime(platform::storedFloat(commentInfo.value(kStartTimeKey))),
      m_userID(platform::storedString(commentInfo.value(kUserIDKey))),
      m_userName(platform::storedString(commentInfo.value(kUserNameKey))),
      m_imageString(platform::storedString(commentInfo.value(kImageStringKey))),
      m_describe(platform::storedString(commentInfo.value(kDescribeKey)))
{}

QVariantMap QVComment::commentInfo() const
{
    QVariantMap info{{kStartTimeKey, m_startTime}};
    insertCommentText(info, kUserIDKey, m_userID);
    insertCommentText(info, kDescribeKey, m_describe);
    insertCommentText(info, kUserNameKey, m_userName);
    insertCommentText(info, kImageStringKey, m_imageString);
    return info;
}

std::shared_ptr<QVComment> QVComment::copy() const
{
    return std::make_shared<QVComment>(*this);
}

} // namespace engine
