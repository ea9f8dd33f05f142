#pragma once

#include "platform/media/CaptureDevice.h"
#include "platform/media/V4l2Io.h"

#include <QList>

namespace platform::media {

// The cameras among the video nodes, described from what their drivers
// answer (capabilities, picture encodings, sizes and frame intervals).
//
// A node is offered when it captures pictures by streaming (what FFmpeg's
// v4l2 input reads) in at least one encoding the capture path decodes: a
// camera's metadata node, an output-only node and a loopback device that
// nothing feeds yet are left out, as is a node that cannot be opened
// (logged with the reason). Each is named by its driver's card name; nodes
// that share a name are told apart by a number from the second on
// ("Camera", "Camera (2)").
//
// Formats are one per encoding and picture size, with the lowest and highest
// frame rate the driver offers for it. They are listed from the smallest
// picture to the largest, at one size from the lowest top rate to the
// highest, and at one size and rate a compressed encoding before a raw one
// (raw costs no decoding): the last format is the one a camera serves best.
// Sizes a driver gives as a range become the common sizes within it (the
// range's largest when none is).
//
// Stateless; thread-safe as far as `io` is.
class V4l2DeviceList
{
public:
    static QList<CaptureDevice::Description> descriptions(V4l2Io& io);
};

} // namespace platform::media
