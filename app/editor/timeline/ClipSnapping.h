#pragma once

#include <QList>

#include <functional>
#include <optional>

namespace app {

// Where a trimmed edge or a dragged clip snaps on a row: to a boundary that
// lies less than kSnapPoints away on screen at the current zoom. Candidates
// come in the order they are tried: the row's own clips first, then time 0
// (for a head and for a body), then the clips of other rows; within a pass
// the first near candidate wins, even when a later one is nearer. Pure.
class ClipSnapping
{
public:
    // Exactly this far is no longer near.
    static constexpr double kSnapPoints = 10;

    enum Edge { Head, Tail };

    // A clip that may be snapped to: its start and its end, in seconds.
    struct Span
    {
        double start = 0;
        double end = 0;
    };

    // Where a dragged clip lands: its new start, and the boundary that
    // places it (its start there, or with `alignsEnd` its end there).
    struct BodySnap
    {
        float showStartTime = 0;
        double boundary = 0;
        bool alignsEnd = false;
    };

    explicit ClipSnapping(double pixPerSeconds) : m_pixPerSeconds(pixPerSeconds) {}

    bool isNear(double a, double b) const;

    // The time an edge at `edgeTime` snaps to: the facing boundary of a row
    // neighbour (a clip's end for the head, its start for the tail), time 0
    // for the head, then either boundary of an outside clip, start first.
    // `reaches` passes over times the clip's media cannot cover.
    std::optional<double> edgeTarget(Edge edge, double edgeTime, const QList<Span>& row,
                                     const QList<Span>& outside,
                                     const std::function<bool(double)>& reaches) const;

    // Where a body dragged to `showStart` (`showDuration` long, its clip
    // `duration` long) snaps: its start to a row neighbour's end or its end
    // to a neighbour's start, then its start to time 0, then its start to
    // an outside clip's start or end.
    std::optional<BodySnap> bodyTarget(float showStart, float showDuration, double duration,
                                       const QList<Span>& row, const QList<Span>& outside) const;

private:
    double m_pixPerSeconds;
};

} // namespace app
