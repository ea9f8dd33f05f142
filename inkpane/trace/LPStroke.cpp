#include "inkpane/LPStroke.h"

#include "InkpaneLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace inkpane {

_LPParaObj _lpDefaultParaObj;
_LPParaObj* _lpParaObj = &_lpDefaultParaObj;
LPTrace _lpTrace;
std::vector<LPPoint> _lpPoints;
uint32_t _lpNumberOfPoints = 0;
bool needStartDur = false;
bool needEnd = false;
float minRadius = 0.0f;
float newSegPressure = 1.0f;
float newSegAltitude = 1.0f;
float newSegSpeed = 1.0f;

namespace {

constexpr float kStrokePi = 3.14159265358979323846f;

// The control point of a curve is pulled towards the curve's start when the
// previous input point lies closer than this to it, which flattens the curve.
constexpr float kStrokeControlPull = 30.0f;

enum class StrokeFieldKind { Int, Float, Bool };

struct StrokeField
{
    void* field = nullptr;
    StrokeFieldKind kind = StrokeFieldKind::Float;
};

StrokeField strokeField(int id)
{
    _LPParaObj& o = *_lpParaObj;
    switch (id) {
    case 1:
        return {&o.radius, StrokeFieldKind::Float};
    case 2:
        return {&o.pointsDistanceEnabled, StrokeFieldKind::Bool};
    case 3:
        return {&o.pointsDistance, StrokeFieldKind::Float};
    case 5:
        return {&o.radiusTingle, StrokeFieldKind::Float};
    case 6:
        return {&o.radiusControl.speed, StrokeFieldKind::Float};
    case 7:
        return {&o.radiusControl.pressure, StrokeFieldKind::Float};
    case 8:
        return {&o.radiusControl.altitude, StrokeFieldKind::Float};
    case 9:
        return {&o.minRadius, StrokeFieldKind::Float};
    case 10:
        return {&o.maxRadius, StrokeFieldKind::Float};
    case 11:
        return {&o.smoothEnabled, StrokeFieldKind::Bool};
    case 13:
        return {&o.speedSencitive, StrokeFieldKind::Float};
    case 14:
        return {&o.sensitivity, StrokeFieldKind::Float};
    case 15:
        return {&o.startRadius, StrokeFieldKind::Float};
    case 16:
        return {&o.endRadius, StrokeFieldKind::Float};
    case 17:
        return {&o.trackNum, StrokeFieldKind::Int};
    case 18:
        return {&o.strokeControlValue, StrokeFieldKind::Float};
    case 20:
        return {&o.minPointsDistance, StrokeFieldKind::Float};
    default:
        return {};
    }
}

template <typename T> void strokeWriteProperty(int id, T value)
{
    const StrokeField f = strokeField(id);
    if (!f.field)
        return;
    switch (f.kind) {
    case StrokeFieldKind::Int:
        *static_cast<int32_t*>(f.field) = static_cast<int32_t>(value);
        break;
    case StrokeFieldKind::Float:
        *static_cast<float*>(f.field) = static_cast<float>(value);
        break;
    case StrokeFieldKind::Bool:
        *static_cast<bool*>(f.field) = static_cast<bool>(value);
        break;
    }
}

template <typename T> T strokeReadProperty(int id)
{
    const StrokeField f = strokeField(id);
    if (!f.field)
        return T(0);
    switch (f.kind) {
    case StrokeFieldKind::Int:
        return static_cast<T>(*static_cast<const int32_t*>(f.field));
    case StrokeFieldKind::Float:
        return static_cast<T>(*static_cast<const float*>(f.field));
    case StrokeFieldKind::Bool:
        return static_cast<T>(*static_cast<const bool*>(f.field));
    }
    return T(0);
}

float strokeClamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

// How far along a piece a distance lies. A piece without length is at its end,
// so a repeated input point still gets finite stamp values.
float strokeFraction(float distance, float length)
{
    return length > 0.0f ? distance / length : 1.0f;
}

// Walks a piece of `length`, stamping every stamp size times the spacing
// (never less than the smallest spacing) from where the last stamp left off.
template <typename PositionAt> uint32_t strokeWalk(float length, LPTrace* trace, PositionAt positionAt)
{
    _LPParaObj& o = *_lpParaObj;
    // The floor holds for the first stamp of a piece too, so that stamps do
    // not bunch up at the input points of a small brush.
    const float spacing = std::max(o.lastSize * o.pointsDistance, o.minPointsDistance);
    const float carried = o.distanceSinceStamp;
    uint32_t added = 0;
    if (carried + length <= spacing - 0.001f) {
        o.distanceSinceStamp = carried + length;
    } else {
        // Seen from the last stamp before this piece.
        float lastStamp = -carried;
        float d = spacing - carried;
        while (d < length + 0.001f) {
            const float size = lpDoStroke(positionAt(d), trace, d, length);
            if (size > 0.0f)
                ++added;
            ++o.stampCount;
            lastStamp = d;
            const float next = d + std::max(o.pointsDistance * size, o.minPointsDistance);
            // A spacing of zero (or one lost in rounding) would never get to
            // the end of the piece.
            if (!(next > d))
                break;
            d = next;
        }
        const float rest = length - lastStamp;
        o.distanceSinceStamp = std::fabs(rest) < 0.001f ? 0.0f : rest;
    }
    o.strokeLength += length;
    return added;
}

} // namespace

void lpInitTrace(LPTrace* trace)
{
    if (trace->capacity != 0)
        std::free(trace->points);
    trace->count = 0;
    trace->points = static_cast<LPPoint*>(std::malloc(10 * sizeof(LPPoint)));
    if (!trace->points) {
        qCWarning(lcInkpane, "Failed to allocate the trace's stamps (%s:%d)", __FILE__, __LINE__);
        trace->capacity = 0;
        return;
    }
    trace->capacity = 10;
}

void lpClrTrace(LPTrace* trace)
{
    trace->count = 0;
}

void lpFreeTrace(LPTrace* trace)
{
    if (trace->capacity != 0)
        std::free(trace->points);
    trace->points = nullptr;
    trace->count = 0;
    trace->capacity = 0;
}

bool lpReAllocTrace(LPTrace* trace)
{
    const uint32_t capacity = trace->capacity + (trace->capacity < 16 ? 16 : 30);
    auto* points = static_cast<LPPoint*>(std::realloc(trace->points, capacity * sizeof(LPPoint)));
    if (!points) {
        qCWarning(lcInkpane, "Failed to grow the trace's stamps, keeping the old ones (%s:%d)", __FILE__,
                  __LINE__);
        return false;
    }
    trace->points = points;
    trace->capacity = capacity;
    return true;
}

bool lpAddPointInTrace(LPTrace* trace, const LPPoint* point)
{
    if (trace->count >= trace->capacity && !lpReAllocTrace(trace))
        return false;
    trace->points[trace->count++] = *point;
    return true;
}

_LPParaObj* lpSetParaObj(_LPParaObj* paraObj)
{
    _LPParaObj* previous = _lpParaObj;
    _lpParaObj = paraObj ? paraObj : &_lpDefaultParaObj;
    return previous;
}

void* lpGetPropertyPointer(int id)
{
    return strokeField(id).field;
}

void lpSetPropertyi(int id, int32_t value)
{
    strokeWriteProperty(id, value);
}

void lpSetPropertyf(int id, float value)
{
    strokeWriteProperty(id, value);
}

void lpSetPropertyb(int id, bool value)
{
    strokeWriteProperty(id, value);
}

void lpSetPropertyd(int id, double value)
{
    strokeWriteProperty(id, static_cast<float>(value));
}

int32_t lpGetPropertyi(int id)
{
    return strokeReadProperty<int32_t>(id);
}

float lpGetPropertyf(int id)
{
    return strokeReadProperty<float>(id);
}

bool lpGetPropertyb(int id)
{
    return strokeReadProperty<bool>(id);
}

double lpGetPropertyd(int id)
{
    return strokeReadProperty<float>(id);
}

void lpStartLineWithParams(LPPosition position, float pressure, float altitude)
{
    _LPParaObj& o = *_lpParaObj;
    needStartDur = false;
    needEnd = false;
    o.segmentState = 0;
    o.lastInputPosition = position;
    o.previousInputPosition = position;
    o.lastMidPosition = position;
    o.lastSpeed = 1.0f;
    o.lastPressure = pressure;
    o.lastAltitude = altitude;
    if (std::fabs(o.startRadius) >= 0.001f) {
        if (std::fabs(o.strokeControlValue) >= 0.001f)
            needStartDur = true;
        else
            o.lastSpeed = o.startRadius;
    }
    o.pendingInputCount = 0;
    o.pendingDistance = 0.0f;
    o.pendingPressureSum = 0.0f;
    o.pendingAltitudeSum = 0.0f;
    o.previousPendingDistance = 0.0f;
    o.distanceSinceStamp = 0.0f;
    o.strokeLength = 0.0f;
    o.stampCount = 0;
    o.lastSize = 0.0f;
    lpInitTrace(&_lpTrace);
    minRadius = o.minRadius * o.radius;
}

void lpStartLine(LPPosition position)
{
    lpStartLineWithParams(position, 1.0f, 1.0f);
}

void lpStartLineWithPressure(LPPosition position, float pressure)
{
    lpStartLineWithParams(position, pressure, 1.0f);
}

uint32_t lpAppendingLineWithParams(LPPosition position, bool isEnd, float pressure, float altitude)
{
    _LPParaObj& o = *_lpParaObj;
    const int32_t held = o.pendingInputCount;
    const int32_t n = held + 1;
    const int32_t state = o.segmentState;
    o.pendingInputCount = n;
    o.pendingDistance += lpEuclidDistanceOfTwoPosition(o.lastInputPosition, position);
    o.lastInputPosition = position;
    o.pendingPressureSum += pressure;
    o.pendingAltitudeSum += altitude;

    float speed = o.lastSpeed;
    LPPosition segmentEnd = position;
    if (isEnd) {
        o.segmentState = 3;
        if (std::fabs(o.endRadius) >= 0.001f)
            needEnd = true;
        lpClrTrace(&_lpTrace);
    } else {
        if (held < o.trackNum) {
            _lpPoints.clear();
            _lpNumberOfPoints = 0;
            return 0;
        }
        segmentEnd = lpGetMidPosition(position, o.previousInputPosition);
        lpClrTrace(&_lpTrace);
        float distance = o.pendingDistance;
        int32_t inputs = n;
        if (state == 0) {
            o.segmentState = 1;
        } else {
            o.segmentState = 2;
            distance += o.previousPendingDistance;
            inputs = o.trackNum + n + 1;
        }
        // The mean spacing of recent input points: wide spacing means fast.
        const float spacing = distance / static_cast<float>(inputs);
        speed = spacing < 0.1f * o.sensitivity ? 1.0f : std::max(0.0f, 1.0f - spacing / o.sensitivity);
    }

    newSegSpeed = speed * o.speedSencitive + o.lastSpeed * (1.0f - o.speedSencitive);
    newSegPressure = 0.2f * (o.pendingPressureSum / static_cast<float>(n)) + 0.8f * o.lastPressure;
    newSegAltitude = o.pendingAltitudeSum / static_cast<float>(n);

    uint32_t produced = 0;
    if (!o.pointsDistanceEnabled) {
        const float size = lpDoStroke(position, &_lpTrace, o.pendingDistance, o.pendingDistance);
        ++o.stampCount;
        o.strokeLength += o.pendingDistance;
        produced = size > 0.0f ? 1 : 0;
    } else if (!o.smoothEnabled) {
        produced = state == 0 ? lpDoStartStroke(o.previousInputPosition, position, &_lpTrace)
                              : lpDoSegment(o.previousInputPosition, position, &_lpTrace);
    } else if (state == 0) {
        produced = lpDoStartStroke(o.previousInputPosition, segmentEnd, &_lpTrace);
    } else {
        const LPPosition& previous = o.previousInputPosition;
        const LPPosition& curveStart = o.lastMidPosition;
        const float pull =
            std::sqrt(std::min(lpEuclidDistanceOfTwoPosition(curveStart, previous), kStrokeControlPull) /
                      kStrokeControlPull);
        const LPPosition control{previous.x * pull + curveStart.x * (1.0f - pull),
                                 previous.y * pull + curveStart.y * (1.0f - pull)};
        produced = lpDoBezierCurve(curveStart, control, segmentEnd, &_lpTrace);
    }

    o.lastMidPosition = segmentEnd;
    o.previousInputPosition = position;
    o.lastPressure = newSegPressure;
    o.lastAltitude = newSegAltitude;
    o.lastSpeed = newSegSpeed;
    o.pendingInputCount = 0;
    o.previousPendingDistance = o.pendingDistance;
    o.pendingDistance = 0.0f;
    o.pendingPressureSum = 0.0f;
    o.pendingAltitudeSum = 0.0f;

    // A stamp that could not be stored is counted but not in the trace.
    const uint32_t handed = std::min(produced, _lpTrace.count);
    _lpPoints.assign(_lpTrace.points + (_lpTrace.count - handed), _lpTrace.points + _lpTrace.count);
    _lpNumberOfPoints = handed;
    if (handed != 0)
        o.lastSize = _lpPoints.back().size;
    if (isEnd)
        lpFreeTrace(&_lpTrace);
    return handed;
}

uint32_t lpAppendingLine(LPPosition position, bool isEnd)
{
    return lpAppendingLineWithParams(position, isEnd, 1.0f, 0.0f);
}

uint32_t lpAppendingLineWithPressure(LPPosition position, bool isEnd, float pressure)
{
    return lpAppendingLineWithParams(position, isEnd, pressure, 0.0f);
}

uint32_t lpGetLastLineSegmentPoints1V(std::vector<LPPoint>* out)
{
    if (out)
        *out = _lpPoints;
    return _lpNumberOfPoints;
}

uint32_t lpDoStartStroke(const LPPosition& from, const LPPosition& to, LPTrace* trace)
{
    _LPParaObj& o = *_lpParaObj;
    const uint32_t before = trace->count;
    const float size = lpDoStroke(from, trace, 0.0f, 1.0f);
    o.lastSize = trace->count > before ? size : 0.0f;
    o.stampCount = 1;
    const uint32_t started = trace->count;
    return started + lpDoSegment(from, to, trace);
}

uint32_t lpDoSegment(const LPPosition& from, const LPPosition& to, LPTrace* trace)
{
    const float length = lpEuclidDistanceOfTwoPosition(from, to);
    return strokeWalk(length, trace, [&](float d) {
        return lpGetPositionInSegmentGivenLength(strokeFraction(d, length), from, to);
    });
}

uint32_t lpDoBezierCurve(const LPPosition& p0, const LPPosition& p1, const LPPosition& p2, LPTrace* trace)
{
    if (lp3PositionInLineWithOrder(p0, p1, p2))
        return lpDoSegment(p0, p2, trace);
    float k2 = 0, k1 = 0, k0 = 0;
    lpGetParaOfBezierLength(p0, p1, p2, k2, k1, k0);
    const float length = lpLengthOfQuadraticBezierGivenParam(k2, k1, k0, 1.0f);
    float t = 0.0f;
    return strokeWalk(length, trace, [&](float d) {
        t = lpGetTInBezierGivenLengthAndParam(k2, k1, k0, d, t);
        return lpGetPositionInBezierGivenT(t, p0, p1, p2);
    });
}

float lpDoStroke(const LPPosition& position, LPTrace* trace, float distance, float length)
{
    const _LPParaObj& o = *_lpParaObj;
    const float f = strokeFraction(distance, length);
    const float pressure =
        newSegPressure == -1.0f
            ? -1.0f
            : strokeClamp(o.lastPressure + (newSegPressure - o.lastPressure) * f, 0.0f, 1.0f);
    const float altitude = strokeClamp(o.lastAltitude + (newSegAltitude - o.lastAltitude) * f, 0.0f, 1.0f);
    const float speed = strokeClamp(o.lastSpeed + (newSegSpeed - o.lastSpeed) * f, 0.0f, 1.0f);

    const float mn = o.minRadius;
    const float mx = o.maxRadius;
    const float g0 = (mn + mx) / 2.0f;
    float g = g0;
    const float cp = o.radiusControl.pressure;
    if (cp != 0.0f && pressure != -1.0f) {
        const float q = std::cos(pressure * kStrokePi / 2.0f);
        if (cp > 0.0f) {
            const float base = mn * cp + (1.0f - cp) * g0;
            const float top = std::min(g0 + cp, mx);
            g = base + (1.0f - q) * (top - base);
        } else {
            const float base = std::max(0.0f, g0 - std::sqrt(std::fabs(cp)));
            g = base + q * (g0 - base);
        }
    }
    const float cs = o.radiusControl.speed;
    if (cs > 0.0f) {
        const float b = cs * mn + (1.0f - cs) * g;
        g = b + std::sqrt(speed) * (g - b);
    } else if (cs < 0.0f) {
        const float b = (1.0f + cs) * g - cs * mn;
        g = b + (1.0f - std::sqrt(speed)) * (g - b);
    }
    g = strokeClamp(g, mn, mx);
    const float ca = o.radiusControl.altitude;
    if (altitude >= 0.7f && ca != 0.0f)
        g += (altitude - 0.7f) * ca / 0.3f;

    const float radius = o.radius;
    float size = g * radius;
    if (needStartDur) {
        const float along = distance + o.strokeLength;
        if (o.strokeControlValue >= along)
            size = std::min(size,
                            ((1.0f - o.startRadius) * along / o.strokeControlValue + o.startRadius) * radius);
        else
            needStartDur = false;
    }
    if (needEnd)
        size = o.lastSize + (o.endRadius * radius - o.lastSize) * f;
    if (std::fabs(o.radiusTingle) >= 0.001f) {
        const float lo = (1.0f - o.radiusTingle) * size;
        size = lo + lpRandom() * (size - lo);
        if (size < minRadius)
            size = minRadius;
    }
    if (size > 0.0f) {
        const LPPoint stamp{position, size, {pressure, altitude, speed}};
        lpAddPointInTrace(trace, &stamp);
    }
    return size;
}

float lpEuclidDistanceOfTwoPosition(const LPPosition& a, const LPPosition& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

LPPosition lpGetMidPosition(const LPPosition& a, const LPPosition& b)
{
    return {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
}

float lpDotProduct(const LPPosition& o, const LPPosition& a, const LPPosition& b)
{
    return (a.x - o.x) * (b.x - o.x) + (a.y - o.y) * (b.y - o.y);
}

float lpCrossProduct(const LPPosition& o, const LPPosition& a, const LPPosition& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool lp3PositionInLineWithOrder(const LPPosition& p0, const LPPosition& p1, const LPPosition& p2)
{
    return std::fabs(lpCrossProduct(p0, p1, p2)) < 0.101f && lpDotProduct(p1, p0, p2) < 0.101f;
}

LPPosition lpGetPositionInSegmentGivenLength(float fraction, const LPPosition& a, const LPPosition& b)
{
    return {a.x + (b.x - a.x) * fraction, a.y + (b.y - a.y) * fraction};
}

LPPosition lpGetPositionInBezierGivenT(float t, const LPPosition& p0, const LPPosition& p1,
                                       const LPPosition& p2)
{
    const float u = 1.0f - t;
    return {u * u * p0.x + 2.0f * t * u * p1.x + t * t * p2.x,
            u * u * p0.y + 2.0f * t * u * p1.y + t * t * p2.y};
}

void lpGetParaOfBezierLength(const LPPosition& p0, const LPPosition& p1, const LPPosition& p2, float& K2,
                             float& K1, float& K0)
{
    const float ax = p0.x - 2.0f * p1.x + p2.x;
    const float ay = p0.y - 2.0f * p1.y + p2.y;
    const float bx = 2.0f * (p1.x - p0.x);
    const float by = 2.0f * (p1.y - p0.y);
    K2 = 4.0f * (ax * ax + ay * ay);
    K1 = 4.0f * (ax * bx + ay * by);
    K0 = bx * bx + by * by;
}

float lpLengthOfQuadraticBezierGivenParam(float K2, float K1, float K0, float t)
{
    // The closed-form integral of sqrt(K2 t^2 + K1 t + K0); the 0.001 terms
    // keep the logarithms and the division finite for flat curves.
    const float q = std::sqrt(K2 * t * t + K1 * t + K0);
    const float rootK2 = std::sqrt(K2);
    const float rootK0 = std::sqrt(K0);
    const float head = 2.0f * rootK2 * (K1 * (q - rootK0) + 2.0f * K2 * t * q);
    const float tail =
        (K1 * K1 - 4.0f * K2 * K0) * (std::log(K1 + 2.0f * std::sqrt(K2 * K0) + 0.001f) -
                                      std::log(2.0f * K2 * t + K1 + 2.0f * rootK2 * q + 0.001f));
    return (head + tail) / (8.0f * K2 * rootK2 + 0.001f);
}

float lpGetTInBezierGivenLengthAndParam(float K2, float K1, float K0, float length, float startT)
{
    float lo = startT;
    float hi = 1.001f;
    while (hi > lo + 0.001f) {
        const float mid = (lo + hi) / 2.0f;
        const float at = lpLengthOfQuadraticBezierGivenParam(K2, K1, K0, mid);
        if (std::fabs(at - length) < 0.01f)
            return mid;
        if (at < length)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

float lpRandom()
{
    static const bool seeded = [] {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        return true;
    }();
    (void)seeded;
    // rand() / 2^31, kept to float precision so that it stays below 1.
    return static_cast<float>(std::rand() >> 7) * 0x1p-24f;
}

float lpUniformRandom(float low, float high)
{
    return low + lpRandom() * (high - low);
}

float lpGaussianRandom(float mean, float deviation)
{
    // The polar method makes two normal numbers at a time; the second is kept
    // for the next call.
    static bool haveSecond = false;
    static float second = 0.0f;
    static float scale = 0.0f;
    if (haveSecond) {
        haveSecond = false;
        return mean + deviation * second * scale;
    }
    float u1 = 0.0f;
    float s = 0.0f;
    do {
        u1 = 2.0f * lpRandom() - 1.0f;
        second = 2.0f * lpRandom() - 1.0f;
        s = u1 * u1 + second * second;
    } while (s >= 1.0f || s == 0.0f);
    scale = std::sqrt(-2.0f * std::log(s) / s);
    haveSecond = true;
    return mean + deviation * u1 * scale;
}

} // namespace inkpane
