#pragma once

#include <deque>
#include <optional>
#include <utility>

namespace platform::media {

// Times the blocks of a live sound source from the count of its samples.
// A sound card's clock is steady, but the moment a block reaches the program
// is not: it comes late by however long the reader was kept waiting, and the
// sound server's own time stamps need about a second to settle after the
// source opens (they start hundreds of milliseconds early). The clock
// therefore counts samples from an anchor, the earliest start that any block
// of the last few seconds allows (a block cannot have begun later than its
// arrival less its length). The window lets the anchor follow a card whose
// clock runs slow, or that lost samples; a fast card moves it at once.
class SoundClock
{
public:
    // The time of the first sample of a block of `frames` samples at `rate`
    // that arrived at `arrival` (seconds on the session clock).
    double blockTime(double arrival, int frames, int rate);

private:
    static constexpr double kWindow = 3.0;

    long long m_counted = 0; // samples before this block, at m_rate
    int m_rate = 0;
    // (arrival, anchor this block allows), anchors increasing: the front is
    // the window's earliest.
    std::deque<std::pair<double, double>> m_anchors;
};

} // namespace platform::media
