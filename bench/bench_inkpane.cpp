// The drawing view's speed on a 1920x1080 buffer with its default brush
// (radius 32): one stroke of 2,000 points through the value operations.
//
// - Stamps per second: the whole stroke drawn and the canvas read back once,
//   beside QPainter drawing the same stamps (the same soft tip, scaled to each
//   stamp's size, smoothly) into a QImage of the same size.
// - Latency of one move: from the move to the canvas read back and painted for
//   display (a grab of the view), median and 95th percentile.
//
// The stamps are counted by feeding the same points through the stroke trace
// with the view's default settings for the main line, before the view draws.

#include "bench/BenchSupport.h"
#include "inkpane/Inkpane.h"
#include "inkpane/LPStroke.h"
#include "inkpane/QVDrawView.h"
#include "platform/foundation/Bundle.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kBufferWidth = 1920;
constexpr int kBufferHeight = 1080;
constexpr int kStrokePoints = 2000;
constexpr int kTipSide = 32;

// An ellipse walked for about one and a half turns, 2 to 4 pixels a step, so
// that no point falls under the view's one-pixel filter.
std::vector<QPointF> strokePoints()
{
    std::vector<QPointF> points;
    points.reserve(kStrokePoints);
    for (int i = 0; i < kStrokePoints; ++i) {
        const double t = i * 0.005;
        points.emplace_back(960 + 800 * std::cos(t), 540 + 420 * std::sin(t));
    }
    return points;
}

// The stamps the view's main line makes of `points`: its default settings,
// its dropping of the first stamp of the first append.
std::vector<inkpane::LPPoint> stampsOf(const std::vector<QPointF>& points)
{
    inkpane::_LPParaObj record;
    record.radius = 32.0f;
    record.pointsDistance = 0.15f;
    record.minRadius = 0.23f;
    record.startRadius = 0.3f;
    record.endRadius = 0.23f;
    record.strokeControlValue = 0.0f;
    record.speedSencitive = 0.3f;
    record.sensitivity = 50.0f;
    inkpane::_LPParaObj* previous = inkpane::lpSetParaObj(&record);
    const auto position = [](QPointF p) { return inkpane::LPPosition{float(p.x()), float(p.y())}; };
    inkpane::lpStartLineWithParams(position(points.front()), -1.0f, 0.0f);
    std::vector<inkpane::LPPoint> stamps;
    for (size_t i = 1; i < points.size(); ++i) {
        inkpane::lpAppendingLineWithParams(position(points[i]), i + 1 == points.size(), -1.0f, 0.0f);
        std::vector<inkpane::LPPoint> segment;
        inkpane::lpGetLastLineSegmentPoints1V(&segment);
        stamps.insert(stamps.end(), segment.begin() + (i == 1 && !segment.empty() ? 1 : 0), segment.end());
    }
    inkpane::lpSetParaObj(previous);
    return stamps;
}

// The view's default tip (a soft disc: alpha falls as the square of the
// distance from the centre), in the view's starting colour, red.
QImage softRedTip()
{
    QImage tip(kTipSide, kTipSide, QImage::Format_ARGB32_Premultiplied);
    const double mid = kTipSide / 2;
    for (int y = 0; y < kTipSide; ++y)
        for (int x = 0; x < kTipSide; ++x) {
            const double a = std::clamp(1.0 - std::hypot(x - mid, y - mid) / mid, 0.0, 1.0);
            const int alpha = int(a * a * 255);
            tip.setPixel(x, y, qRgba(alpha, 0, 0, alpha));
        }
    return tip;
}

double painterSeconds(const std::vector<inkpane::LPPoint>& stamps)
{
    const QImage tip = softRedTip();
    QImage canvas(kBufferWidth, kBufferHeight, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const inkpane::LPPoint& stamp : stamps) {
        const double half = stamp.size / 2;
        painter.drawImage(QRectF(stamp.position.x - half, stamp.position.y - half, stamp.size, stamp.size), tip);
    }
    painter.end();
    return timer.nsecsElapsed() / 1e9;
}

struct ViewFigures
{
    double strokeSeconds = 0;
    std::vector<double> moveMilliseconds;
};

inkpane::QVDrawView* makeView()
{
    inkpane::InkpaneSetResourceFolder(platform::Bundle::mainBundle().resourcePath());
    return inkpane::QVDrawView::create(QRect(0, 0, kBufferWidth, kBufferHeight));
}

// The whole stroke, then one read-back, which waits for the drawing to finish.
double viewStrokeSeconds(inkpane::QVDrawView& view, const std::vector<QPointF>& points)
{
    view.clear();
    QElapsedTimer timer;
    timer.start();
    view.drawingWithBeginPoint(points.front());
    for (size_t i = 1; i + 1 < points.size(); ++i)
        view.drawingWithMoveToPoint(points[i]);
    view.drawingWithEndPoint(points.back());
    const QImage canvas = view.image();
    benchmark::DoNotOptimize(canvas.constBits());
    return timer.nsecsElapsed() / 1e9;
}

// Each move timed until the canvas has been read back and painted.
std::vector<double> moveLatencies(inkpane::QVDrawView& view, const std::vector<QPointF>& points)
{
    view.clear();
    std::vector<double> latencies;
    latencies.reserve(points.size());
    view.drawingWithBeginPoint(points.front());
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        view.drawingWithMoveToPoint(points[i]);
        const QPixmap shown = view.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
        latencies.push_back(timer.nsecsElapsed() / 1e6);
    }
    view.drawingWithEndPoint(points.back());
    return latencies;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[size_t(fraction * (values.size() - 1))];
}

void BM_DrawingViewStrokeVersusPainter(benchmark::State& state)
{
    bench::application();
    inkpane::QVDrawView* view = makeView();
    if (!view) {
        state.SkipWithError("no drawing view: run under an X display with OpenGL 3.2 core");
        return;
    }
    const std::vector<QPointF> points = strokePoints();
    const std::vector<inkpane::LPPoint> stamps = stampsOf(points);
    for (auto _ : state) {
        const double ours = viewStrokeSeconds(*view, points);
        const double theirs = painterSeconds(stamps);
        const std::vector<double> latencies = moveLatencies(*view, points);
        const double ourRate = stamps.size() / ours;
        const double painterRate = stamps.size() / theirs;
        const double median = percentile(latencies, 0.5);
        const double p95 = percentile(latencies, 0.95);
        std::fprintf(stderr,
                     "%zu stamps of a %d-point stroke on %dx%d: view %.3f s (%.0f stamps/s), QPainter %.3f s "
                     "(%.0f stamps/s), ratio %.3f; move to display: median %.2f ms, 95th percentile %.2f ms\n",
                     stamps.size(), kStrokePoints, kBufferWidth, kBufferHeight, ours, ourRate, theirs, painterRate,
                     ourRate / painterRate, median, p95);
        state.counters["stamps"] = double(stamps.size());
        state.counters["viewStampsPerSecond"] = ourRate;
        state.counters["painterStampsPerSecond"] = painterRate;
        state.counters["stampRatio"] = ourRate / painterRate;
        state.counters["moveMedianMs"] = median;
        state.counters["moveP95Ms"] = p95;
    }
    delete view;
}
BENCHMARK(BM_DrawingViewStrokeVersusPainter)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
