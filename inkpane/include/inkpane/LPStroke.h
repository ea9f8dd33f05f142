#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/LPTypes.h"

#include <cstdint>
#include <vector>

// The stroke trace: turns the raw input points of one stroke into evenly
// spaced brush stamps. Input is smoothed by quadratic Bezier curves through the
// midpoints of consecutive points, each curve is walked by its length, and each
// stamp is sized from the brush's size range, its pressure, speed and altitude
// responses, the start and end tapers and a random size jitter.
//
// A plain-function module with module-wide state: every operation works on
// the current parameter record (lpSetParaObj), and the trace, the tapers and
// the segment estimates are shared by all records. Not thread-safe: strokes
// are fed from the drawing view's thread, one append at a time.
//
// One stroke: lpSetParaObj(record), lpStartLineWithParams; then for each
// further input point lpSetParaObj(record), lpAppendingLineWithParams(...,
// false, ...), lpGetLastLineSegmentPoints1V; for the last point the same with
// isEnd true.

namespace inkpane {

// One line's settings, followed by the running state of the stroke being
// drawn. A value-initialised record holds the defaults with all running state
// zero. The settings are addressed by the property IDs in the comments; IDs 4,
// 12, 19 and every value outside 1 to 20 have no field.
struct _LPParaObj
{
    float radius = 20.0f;              // 1: brush size R in pixels (the stamp width at factor 1)
    bool pointsDistanceEnabled = true; // 2: space stamps along the curve, else one stamp per input point
    float pointsDistance = 0.15f;      // 3: stamp spacing as a fraction of the stamp size
    float radiusTingle = 0.0f;         // 5: random size reduction, up to this fraction of the size
    LPControlParams radiusControl;     // 7 pressure, 8 altitude, 6 speed: how they act on the size
    float minRadius = 0.2f;            // 9: smallest size factor
    float maxRadius = 1.0f;            // 10: largest size factor
    bool smoothEnabled = true;         // 11: Bezier smoothing, else straight segments
    float speedSencitive = 0.3f;       // 13: weight of the newest speed estimate
    float sensitivity = 50.0f;         // 14: input-point spacing at which the speed value reaches 0
    float startRadius = 0.0f;          // 15: size factor at the start of the start taper
    float endRadius = 0.1f;            // 16: size factor reached at the end of the end taper
    int32_t trackNum = 0;              // 17: input points held back before a segment is formed
    float strokeControlValue = 100.0f; // 18: length in pixels of the start taper

    // Running state of the stroke.
    int32_t segmentState = 0; // 0 no segment yet, 1 first segment made, 2 later segments, 3 stroke ended
    LPPosition lastInputPosition;
    LPPosition previousInputPosition;
    LPPosition lastMidPosition;
    float distanceSinceStamp = 0.0f;
    float strokeLength = 0.0f;
    uint32_t stampCount = 0;
    float lastSize = 0.0f;
    float lastPressure = 0.0f;
    float lastAltitude = 0.0f;
    float lastSpeed = 0.0f;
    int32_t pendingInputCount = 0;
    float pendingDistance = 0.0f;
    float pendingPressureSum = 0.0f;
    float pendingAltitudeSum = 0.0f;
    float previousPendingDistance = 0.0f;

    float minPointsDistance = 0.5f; // 20: smallest stamp spacing in pixels
};

// Module-wide state, one set for all records.
INKPANE_EXPORT extern _LPParaObj* _lpParaObj;         // the current record
INKPANE_EXPORT extern _LPParaObj _lpDefaultParaObj;   // used when no record is selected
INKPANE_EXPORT extern LPTrace _lpTrace;               // the stamps of the current append
INKPANE_EXPORT extern std::vector<LPPoint> _lpPoints; // the stamps of the last append
INKPANE_EXPORT extern uint32_t _lpNumberOfPoints;     // how many there are
INKPANE_EXPORT extern bool needStartDur;              // the start taper is active
INKPANE_EXPORT extern bool needEnd;                   // the end taper is active
INKPANE_EXPORT extern float minRadius;                // smallest stamp size after the size jitter
INKPANE_EXPORT extern float newSegPressure;           // estimates of the segment being stamped
INKPANE_EXPORT extern float newSegAltitude;
INKPANE_EXPORT extern float newSegSpeed;

// Trace buffer. A trace's array is allocated with malloc and freed with free.
INKPANE_EXPORT void lpInitTrace(LPTrace* trace);
INKPANE_EXPORT void lpClrTrace(LPTrace* trace);
INKPANE_EXPORT void lpFreeTrace(LPTrace* trace);
INKPANE_EXPORT bool lpReAllocTrace(LPTrace* trace);
INKPANE_EXPORT bool lpAddPointInTrace(LPTrace* trace, const LPPoint* point);

// Parameters. lpSetParaObj makes the record current (null selects
// _lpDefaultParaObj) and returns the previous one; the caller owns its records.
INKPANE_EXPORT _LPParaObj* lpSetParaObj(_LPParaObj* paraObj);
// The field of the current record for the ID, or null.
INKPANE_EXPORT void* lpGetPropertyPointer(int id);
// Each setter converts its value to the field's type and each getter converts
// the field's value to its own; an ID without a field ignores writes and
// reads as 0.
INKPANE_EXPORT void lpSetPropertyi(int id, int32_t value);
INKPANE_EXPORT void lpSetPropertyf(int id, float value);
INKPANE_EXPORT void lpSetPropertyb(int id, bool value);
INKPANE_EXPORT void lpSetPropertyd(int id, double value);
INKPANE_EXPORT int32_t lpGetPropertyi(int id);
INKPANE_EXPORT float lpGetPropertyf(int id);
INKPANE_EXPORT bool lpGetPropertyb(int id);
INKPANE_EXPORT double lpGetPropertyd(int id);

// Stroke. Pressure -1 means that no pressure is known.
INKPANE_EXPORT void lpStartLineWithParams(LPPosition position, float pressure, float altitude);
INKPANE_EXPORT void lpStartLine(LPPosition position);
INKPANE_EXPORT void lpStartLineWithPressure(LPPosition position, float pressure);
// Returns the number of stamps the point produced.
INKPANE_EXPORT uint32_t lpAppendingLineWithParams(LPPosition position, bool isEnd, float pressure,
                                                  float altitude);
INKPANE_EXPORT uint32_t lpAppendingLine(LPPosition position, bool isEnd);
INKPANE_EXPORT uint32_t lpAppendingLineWithPressure(LPPosition position, bool isEnd, float pressure);
// Copies the stamps of the last append into `out` (when not null) and returns
// their number. They stay published until the next append replaces them.
INKPANE_EXPORT uint32_t lpGetLastLineSegmentPoints1V(std::vector<LPPoint>* out);

// Stamping steps on the current record; each returns the number of stamps it
// added to the trace.
INKPANE_EXPORT uint32_t lpDoStartStroke(const LPPosition& from, const LPPosition& to, LPTrace* trace);
INKPANE_EXPORT uint32_t lpDoSegment(const LPPosition& from, const LPPosition& to, LPTrace* trace);
INKPANE_EXPORT uint32_t lpDoBezierCurve(const LPPosition& p0, const LPPosition& p1, const LPPosition& p2,
                                        LPTrace* trace);
// Builds one stamp at `distance` along a piece of `length` and returns its
// size; a stamp of size 0 or less is not added.
INKPANE_EXPORT float lpDoStroke(const LPPosition& position, LPTrace* trace, float distance, float length);

// Geometry.
INKPANE_EXPORT float lpEuclidDistanceOfTwoPosition(const LPPosition& a, const LPPosition& b);
INKPANE_EXPORT LPPosition lpGetMidPosition(const LPPosition& a, const LPPosition& b);
// (a - o).(b - o) and the z component of (a - o) x (b - o).
INKPANE_EXPORT float lpDotProduct(const LPPosition& o, const LPPosition& a, const LPPosition& b);
INKPANE_EXPORT float lpCrossProduct(const LPPosition& o, const LPPosition& a, const LPPosition& b);
// Whether p1 lies on the line p0-p2 and not beyond either end.
INKPANE_EXPORT bool lp3PositionInLineWithOrder(const LPPosition& p0, const LPPosition& p1,
                                               const LPPosition& p2);
// a + (b - a) * fraction.
INKPANE_EXPORT LPPosition lpGetPositionInSegmentGivenLength(float fraction, const LPPosition& a,
                                                            const LPPosition& b);
INKPANE_EXPORT LPPosition lpGetPositionInBezierGivenT(float t, const LPPosition& p0, const LPPosition& p1,
                                                      const LPPosition& p2);
// The squared speed along the curve p0-p1-p2 is K2 t^2 + K1 t + K0.
INKPANE_EXPORT void lpGetParaOfBezierLength(const LPPosition& p0, const LPPosition& p1, const LPPosition& p2,
                                            float& K2, float& K1, float& K0);
// The curve's length from 0 to t.
INKPANE_EXPORT float lpLengthOfQuadraticBezierGivenParam(float K2, float K1, float K0, float t);
// The parameter at which the curve's length from 0 reaches `length`, searched
// from `startT` on.
INKPANE_EXPORT float lpGetTInBezierGivenLengthAndParam(float K2, float K1, float K0, float length,
                                                       float startT);

// Random numbers from the C library's rand, seeded with the time on first use.
INKPANE_EXPORT float lpRandom();
INKPANE_EXPORT float lpGaussianRandom(float mean, float deviation);
INKPANE_EXPORT float lpUniformRandom(float low, float high);

} // namespace inkpane
