#pragma once

#include <QString>

namespace app {

// One saved output preset of the converter: what the rest of the program
// reads of it, its title and its container type. The converter completes it
// with the encoding settings. A plain value; not thread-safe.
class VideoParams
{
public:
    VideoParams() = default;
    VideoParams(QString title, QString fileType) : m_title(std::move(title)), m_fileType(std::move(fileType))
    {}

    // The title as the user sees it ("MP4-custom 1").
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The container type as text ("MP4", "MOV", "MKV").
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& fileType) { m_fileType = fileType; }

private:
    QString m_title;
    QString m_fileType;
};

} // namespace app
