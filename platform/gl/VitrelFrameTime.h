#pragma once

#include <QtGlobal>

namespace platform::gl {

// A media time as the filter chains pass it along: value / timescale seconds,
// with the flags telling a real time from an indefinite one. A still picture
// sends the indefinite time, which tells two-input filters that its input
// stays as it is while the other input moves.
struct VitrelFrameTime
{
    enum Flag : quint32 { Valid = 1, Indefinite = 16 };

    qint64 value = 0;
    qint32 timescale = 0;
    quint32 flags = 0;
    qint64 epoch = 0;

    static VitrelFrameTime make(qint64 value, qint32 timescale) { return {value, timescale, Valid, 0}; }
    static VitrelFrameTime indefinite() { return {0, 0, Valid | Indefinite, 0}; }

    bool isIndefinite() const { return (flags & Indefinite) != 0; }
};

} // namespace platform::gl
