#pragma once

#include "app/base/VideoAndAudioParams.h"

#include <QSizeF>
#include <QString>

#include <cstdint>

namespace app {

// One set of output parameters of the converter: what the rest of the
// program reads of it - its title, its container type, its folder and the
// output size it makes of a picture. The converter completes it with the
// encoding settings. Not thread-safe.
class VideoParams : public VideoAndAudioParams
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
    // The output folder (of a finished conversion: the written file).
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& filePath) { m_filePath = filePath; }
    // The size preset, a ResolutionPresets::Preset (0 "Original" .. 7
    // "Custom").
    std::int32_t quality() const { return m_quality; }
    void setQuality(std::int32_t quality) { m_quality = quality; }
    // The output size of "Custom".
    QSizeF customVideoSize() const { return m_customVideoSize; }
    void setCustomVideoSize(const QSizeF& size) { m_customVideoSize = size; }

    // The output picture size for a source of `size`: the source's own for
    // "Original", the custom size for "Custom", otherwise the source scaled
    // to the preset's shorter side. A quality outside the presets keeps the
    // source size.
    QSizeF outputSizeForVideoSize(const QSizeF& size) const;

private:
    QString m_title;
    QString m_fileType;
    QString m_filePath;
    std::int32_t m_quality = 0;
    QSizeF m_customVideoSize = QSizeF(0, 0);
};

} // namespace app
