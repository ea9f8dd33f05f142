#pragma once

#include "platform/foundation/Guarded.h"
#include "platform/media/CaptureDevice.h"

#include <QSize>

#include <memory>
#include <utility>

namespace platform::media {

// What a capture session reads from: a display (or an area of it) or a
// device. An input only describes the source; the session opens and reads it
// while it runs. Inputs are configured on the owning thread before the
// session starts; their getters are thread-safe.
class CaptureInput
{
public:
    virtual ~CaptureInput() = default;

    // The media the input delivers; the session makes one connection per
    // type for every output that takes it.
    virtual QList<MediaType> portMediaTypes() const = 0;
    // How the session opens it through libavdevice.
    virtual CaptureSourceSpec sourceSpec() const = 0;
    // Channels of the sound port, 0 without one.
    virtual int audioChannelCount() const { return 0; }
    // False while the underlying device is not connected; the session then
    // leaves the input unopened.
    virtual bool isAvailable() const { return true; }

    // The size of the last picture the input delivered while its session ran;
    // empty before the first. Thread-safe.
    QSize deliveredPictureSize() const { return m_deliveredPictureSize.copy(); }

private:
    friend class CaptureSession;
    // True when the size differs from the one before.
    bool noteDeliveredPictureSize(QSize size)
    {
        return m_deliveredPictureSize.with([size](QSize& last) { return std::exchange(last, size) != size; });
    }

    Guarded<QSize> m_deliveredPictureSize;
};

// Posted on the default notification center, on the reader thread, with the
// input as sender, when the pictures of an input change size: its first
// picture, and every picture that differs from the one before (a phone turned
// on its side). The user info holds the new size and, for a device input, the
// device's unique id.
inline const QString kCaptureInputPortFormatDescriptionDidChangeNotification =
    QStringLiteral("CaptureInputPortFormatDescriptionDidChangeNotification");
inline const QString kCaptureInputPictureWidthKey = QStringLiteral("width");
inline const QString kCaptureInputPictureHeightKey = QStringLiteral("height");

using CaptureInputPtr = std::shared_ptr<CaptureInput>;

} // namespace platform::media
