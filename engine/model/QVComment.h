#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

namespace engine {

// One comment made at a comment point of a source: who made it, its text, an
// optional picture and its time. Unset texts are null strings and are left
// out of the dictionary. Main-thread model object, not thread-safe.
class QVComment
{
public:
    static inline const QString kStartTimeKey = QStringLiteral("startTime");
    static inline const QString kUserIDKey = QStringLiteral("userID");
    static inline const QString kUserNameKey = QStringLiteral("userName");
    static inline const QString kImageStringKey = QStringLiteral("imageString");
    static inline const QString kDescribeKey = QStringLiteral("describe");

    QVComment() = default;
    // A text entry that is missing or not a text leaves that text unset; a
    // missing time reads as 0.
    explicit QVComment(const QVariantMap& commentInfo);

    QVariantMap commentInfo() const;
    std::shared_ptr<QVComment> copy() const;

    // Seconds, single precision.
    float startTime() const { return m_startTime; }
    void setStartTime(float seconds) { m_startTime = seconds; }
    QString userID() const { return m_userID; }
    void setUserID(const QString& id) { m_userID = id; }
    QString userName() const { return m_userName; }
    void setUserName(const QString& name) { m_userName = name; }
    QString imageString() const { return m_imageString; }
    void setImageString(const QString& image) { m_imageString = image; }
    // The comment's text.
    QString describe() const { return m_describe; }
    void setDescribe(const QString& text) { m_describe = text; }

private:
    float m_startTime = 0;
    QString m_userID;
    QString m_userName;
    QString m_imageString;
    QString m_describe;
};

} // namespace engine
