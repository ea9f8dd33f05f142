#pragma once

#include <QtGlobal>

namespace app {

// A presentation time as a rational number of seconds: value ÷ timescale.
struct MediaTime
{
    qint64 value = 0;
    qint32 timescale = 1;

    double seconds() const { return timescale != 0 ? double(value) / timescale : 0.0; }
};

} // namespace app
