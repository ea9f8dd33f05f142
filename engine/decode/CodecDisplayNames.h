#pragma once

#include <QString>

namespace engine {

// The names the program shows for FFmpeg codecs, and the codecs those names
// stand for. The names key the catalogue and are stored in presets and job
// lists, so a name once shown never changes. Both directions read one table;
// thread-safe.
namespace CodecDisplayNames {

// The name shown for an FFmpeg codec id; empty for a codec without one.
QString displayName(int avCodecId);

// The FFmpeg codec id a shown or stored name stands for (a few older names
// too); 0 (no codec) for an unknown or empty name.
int codecId(const QString& name);

} // namespace CodecDisplayNames

} // namespace engine
