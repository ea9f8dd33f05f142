#include "TransitionReference.h"

#include "tests/engine/metal/MetalTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const QVector4D kClear(0, 0, 0, 0);
const QVector4D kWhite(1, 1, 1, 1);

QVector4D toVector(const vdtest::metal::Rgba& colour)
{
    return {colour[0], colour[1], colour[2], colour[3]};
}

// Where the picture leaves the output bare the pattern still covers it.
QVector4D blackFill(QVector4D color, float threshold = 0.01f)
{
    return color.w() < threshold ? QVector4D(0, 0, 0, 1) : color;
}

// The fade of the radial and sliding types: alpha only, as the clip
// filters ask.
QVector4D fade(QVector4D color, float f)
{
    return {color.x(), color.y(), color.z(), color.w() * f};
}

// The picture where the distance lies beyond the progress, fading over the
// last fifth before it, and nothing nearer.
QVector4D showBeyond(float d, float p, QVector4D color)
{
    if (d > p)
        return color;
    if (d > 0.8f * p)
        return fade(color, (d / p - 0.8f) * 5.0f);
    return kClear;
}

// The angle from the upward direction about the centre, 0 to 2 pi, the
// centre itself -100.
float angleAbout(QVector2D point)
{
    const QVector2D d = point - QVector2D(0.5f, 0.5f);
    const float n = 0.5f * d.length();
    if (n <= 0.000001f)
        return -100;
    const float dot = QVector2D::dotProduct(QVector2D(0, -0.5f), d);
    const float turn = std::acos(std::clamp(dot / n, -1.0f, 1.0f));
    return point.x() > 0.5f ? 2 * kPi - turn : turn;
}

// The triangle-weighted blur over `length`: `color` scaled, then per pass k
// the two samples at (k + 1) steps either side.
QVector4D triangleBlur(QVector4D color, float length, int passes, QVector2D step,
                       const std::function<QVector4D(QVector2D)>& sampleAt)
{
    const float count = ((length + 1) + 1) / 2 * (length + 1);
    const float radius = 1 - (length + 1) / count;
    const float degree = 0.5f * radius / count;
    color *= 1 - radius;
    for (int k = 0; k < passes; ++k) {
        const QVector2D t = float(k + 1) * step;
        const float weight = degree * (length - float(k));
        color += weight * sampleAt(t) + weight * sampleAt(-t);
    }
    return color;
}

float cross(QVector2D a, QVector2D b)
{
    return a.x() * b.y() - a.y() * b.x();
}

bool insideTriangle(QVector2D p, QVector2D a, QVector2D b, QVector2D c)
{
    const QVector2D u = a - p;
    const QVector2D v = b - p;
    const QVector2D w = c - p;
    const float t1 = cross(u, v);
    const float t2 = cross(v, w);
    const float t3 = cross(w, u);
    return t1 * t2 >= 0 && t1 * t3 > 0;
}

// Where the line through a and b crosses the one through c and d; the
// origin for parallel lines.
QVector2D crossing(QVector2D a, QVector2D b, QVector2D c, QVector2D d)
{
    const float a1 = b.y() - a.y();
    const float b1 = a.x() - b.x();
    const float c1 = a.x() * b.y() - b.x() * a.y();
    const float a2 = d.y() - c.y();
    const float b2 = c.x() - d.x();
    const float c2 = c.x() * d.y() - d.x() * c.y();
    const float det = a1 * b2 - a2 * b1;
    if (det == 0)
        return {0, 0};
    return {(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
}

// A soft edge between two lines along the ray from `corner` through the
// pixel: len to the pixel, len1 to the first line (a1-b1), len2 to the
// second (a2-b2).
struct SoftEdge
{
    float len;
    float len1;
    float len2;

    SoftEdge(QVector2D corner, QVector2D gid, QVector2D a1, QVector2D b1, QVector2D a2, QVector2D b2)
        : len(corner.distanceToPoint(gid)), len1(corner.distanceToPoint(crossing(corner, gid, a1, b1))),
          len2(corner.distanceToPoint(crossing(corner, gid, a2, b2)))
    {}

    // Growing from the first line to the second.
    QVector4D rising(QVector4D color) const
    {
        return len > len1 && len < len2 ? color * ((len - len1) / (len2 - len1)) : color;
    }
    // Fading from the second line back to the first.
    QVector4D falling(QVector4D color) const
    {
        return len > len2 && len < len1 ? color * (1 - (len - len2) / (len1 - len2)) : color;
    }
    // Growing from the second line to the first.
    QVector4D risingBack(QVector4D color) const
    {
        return len > len2 && len < len1 ? color * ((len - len2) / (len1 - len2)) : color;
    }
};

bool odd(int m)
{
    return m - 2 * (m / 2) == 1;
}

int fixedPoint(float x)
{
    return int(x * 10000);
}

} // namespace

TransitionReference::TransitionReference(const QImage& picture, const QImage& mask)
    : m_picture(picture.convertToFormat(QImage::Format_ARGB32)),
      m_mask(mask.convertToFormat(QImage::Format_ARGB32)), m_width(float(picture.width())),
      m_height(float(picture.height()))
{}

QImage TransitionReference::render(int type, float progress) const
{
    return vdtest::metal::cpuImage(m_picture.size(), [&](int x, int y) {
        // Pixel positions are measured from the bottom left.
        const QVector4D colour =
            pixel(type, progress, QVector2D(float(x) + 0.5f, m_height - (float(y) + 0.5f)));
        return vdtest::metal::Rgba{colour.x(), colour.y(), colour.z(), colour.w()};
    });
}

QVector4D TransitionReference::sample(QVector2D position) const
{
    return toVector(vdtest::metal::sampleBilinear(m_picture, position.x(), 1 - position.y()));
}

QVector4D TransitionReference::maskAt(QVector2D pos) const
{
    return toVector(vdtest::metal::sampleBilinear(m_mask, pos.x(), 1 - pos.y()));
}

QVector4D TransitionReference::pixel(int type, float p, QVector2D gid) const
{
    const QVector2D pos = gid / QVector2D(m_width, m_height);
    if (type >= 12 && type <= 21)
        return ownPlacement(type, p, pos);
    // The picture fills the output: each pixel its own, and nothing where it
    // is transparent (no background).
    QVector4D color = sample(pos);
    if (color.w() < 0.01f)
        color = kClear;
    if ((type >= 1 && type <= 6) || type == 10 || type == 11 || (type >= 47 && type <= 49))
        return tone(type, p, gid, pos, color);
    if (type >= 7 && type <= 9)
        return blurred(type, p, gid, pos, color);
    if ((type >= 25 && type <= 30) || type == 44)
        return stripesAndCells(type, p, gid, pos, color);
    if (type == 31 || type == 32)
        return movingRectangles(type, p, pos, color);
    if (type == 33 || type == 34 || (type >= 37 && type <= 40) || type == 45 || type == 46)
        return diagonals(type, p, gid, color);
    if ((type >= 22 && type <= 24) || type == 35 || type == 36 || (type >= 41 && type <= 43))
        return bands(type, p, pos, color);
    return color;
}

QVector4D TransitionReference::tone(int type, float p, QVector2D gid, QVector2D pos, QVector4D color) const
{
    const QVector2D size(m_width, m_height);
    switch (type) {
    case 1:
        return {color.x() + p, color.y() + p, color.z() + p, color.w()};
    case 2:
        return {color.x() - p, color.y() - p, color.z() - p, color.w()};
    case 3:
        return color.w() > 0.01f ? color * (1 - p) : kClear;
    case 4:
        return showBeyond((gid - size * 0.5f).length() / (size * 0.5f).length(), p, color);
    case 5: {
        const float d = std::abs(gid.x() / m_width);
        const float q = 1 - p;
        if (d > q)
            return kClear;
        if (d > 0.8f * q)
            return fade(color, (1 - d / q) * 5);
        return color;
    }
    case 6:
        return showBeyond(std::abs(gid.x() / m_width), p, color);
    case 10: {
        static const QVector2D centres[10] = {{0.3f, 0.3f}, {0.8f, 0.0f}, {0.2f, 0.9f}, {0.6f, 0.7f},
                                              {0.7f, 0.8f}, {0.1f, 0.6f}, {0.2f, 0.5f}, {0.8f, 0.0f},
                                              {0.1f, 0.9f}, {0.4f, 0.6f}};
        // Ten stages of a tenth each; the last runs on to the end.
        int stage = 0;
        while (stage < 9 && !(0.1f * float(stage + 1) > p))
            ++stage;
        const float grown = std::sqrt((p - 0.1f * float(stage)) * 10);
        const float distance = (gid - size * centres[stage]).length() / (size * 0.3f).length();
        if (distance < grown)
            return kWhite;
        return kWhite * grown * 0.5f + color * (1 - grown * 0.5f);
    }
    case 11: {
        const float q = 1 - p;
        float a = angleAbout(QVector2D(pos.x(), 1 - pos.y()));
        if (a < -10)
            return q > 0.5f ? color : kClear;
        a += 1.5f * kPi;
        if (a >= 2 * kPi)
            a -= 2 * kPi;
        return a < q * 2 * kPi ? color : kClear;
    }
    case 47: {
        const QVector4D m = maskAt(pos);
        const float v = p + 0.05f;
        return m.x() < v && m.y() < v && m.z() < v ? kClear : color;
    }
    case 48: {
        const QVector4D m = maskAt(pos);
        if (m.x() < p - 0.2f)
            return kClear;
        const float a = p < 0.65f ? m.x() * (5 - 3 * (p / 0.5f)) : m.x() * 2 - p * 0.7f;
        return color * std::clamp(a, 0.0f, 1.0f);
    }
    default: {
        const QVector4D m = maskAt(pos);
        return m.x() < p && m.y() < p && m.z() < p ? kClear : color;
    }
    }
}

QVector4D TransitionReference::blurred(int type, float p, QVector2D gid, QVector2D pos, QVector4D color) const
{
    if (!(color.w() > 0.01f))
        return kClear;
    const QVector2D size(m_width, m_height);
    const int passes = std::max(0, int(p));
    const auto around = [&](QVector2D t) {
        return sample(pos + t);
    };
    if (type == 9) {
        const float a = angleAbout(pos);
        if (a < -10)
            return color;
        const float offset = ((gid - size / 2) / m_width).length() * 4;
        const QVector2D step = QVector2D(std::sin(a), std::cos(a)) / std::max(m_width, m_height) * offset;
        color = triangleBlur(color, p, passes, step, around);
        return kWhite * (1 - color.w()) + color;
    }
    const QVector2D step = (type == 7 ? QVector2D(2, 0) : QVector2D(0, 2)) / size;
    color = triangleBlur(color, p, passes, step, around);
    return color.w() > 0.001f ? kWhite * (1 - color.w()) + color : color;
}

QVector4D TransitionReference::ownPlacement(int type, float p, QVector2D pos) const
{
    // The picture fills the output: its position inside is the pixel's own.
    if (type == 12) {
        const float front = (1 - p) * 0.6f;
        const QVector2D dv = (pos - QVector2D(0.5f, 0.5f)) * QVector2D(m_width / m_height, 1);
        const float dis = dv.length();
        const float sinFactor = std::sin(dis * 60 + (-60.0f) * (-60.0f)) * 0.15f;
        const float discardFactor = std::clamp(1 - std::abs(front - dis), 0.0f, 1.0f);
        return sample(pos + dv.normalized() * sinFactor * discardFactor);
    }
    if (type == 13) {
        const float r = (pos - QVector2D(0.5f, 0.5f)).length();
        float a = std::atan2(pos.y() - 0.5f, pos.x() - 0.5f);
        const QVector4D base = sample(pos);
        QVector3D rgb = base.toVector3D();
        const int number = 5 + int(30 * p);
        for (int i = 0; i < number; ++i) {
            a += 0.1f;
            rgb += sample(QVector2D(std::clamp(r * std::cos(a) + 0.5f, 0.0f, 1.0f),
                                    std::clamp(r * std::sin(a) + 0.5f, 0.0f, 1.0f)))
                       .toVector3D();
        }
        return QVector4D(rgb / float(number), base.w());
    }
    QVector2D step;
    float length = 0;
    QVector2D start = pos;
    if (type <= 17) {
        const float o = 1 - std::max(0.5f, p);
        const QVector2D offset = QVector2D(type == 14 || type == 17 ? -o : o, o) * 50;
        step = offset / QVector2D(m_width, m_height);
        length = p > 0.5f ? (1 - p) * 81 : (p + 0.3f) * 81;
        const float v = p >= 0.5f ? p : 0.5f + (p / 0.5f) * 0.15f;
        start = pos * v;
        if (type == 14 || type == 15)
            start.setY(start.y() + 1 - v);
        if (type == 15 || type == 17)
            start.setX(start.x() + 1 - v);
    } else {
        const float offset = (1 - std::max(0.5f, p)) * 50;
        step = QVector2D(0, offset) / QVector2D(m_width, m_height);
        length = p > 0.5f ? (1 - 0.6f * p) * 81 : (p + 0.2f) * 81;
        const float v = p > 0.5f ? (1 - p) * 1.5f : 1 - p;
        if (type == 18) {
            start.setY(start.y() + v);
            if (start.y() > 1)
                start.setY(1 - (start.y() - 1));
        } else if (type == 19) {
            start.setX(start.x() - v);
            if (start.x() < 0)
                start.setX(-start.x());
        } else if (type == 20) {
            start.setX(start.x() + v);
            if (start.x() > 1)
                start.setX(1 - (start.x() - 1));
        } else {
            start.setY(start.y() - v);
            if (start.y() < 0)
                start.setY(-start.y());
        }
    }
    return triangleBlur(sample(start), length, int(length), step,
                        [&](QVector2D t) { return sample(start + t); });
}

QVector4D TransitionReference::bands(int type, float p, QVector2D pos, QVector4D color) const
{
    const float x = pos.x();
    const float y = pos.y();
    switch (type) {
    case 22:
        return x < p / 2 || x > 1 - p / 2 ? kClear : blackFill(color);
    case 23:
        return x > 0.5f - p / 2 && x < 0.5f + p / 2 ? kClear : blackFill(color);
    case 24:
        if (p < 0.5f) {
            color = blackFill(color, 0.001f);
            return x > 0.5f - p && x < 0.5f + p ? color * 0.85f : color;
        }
        return x < p / 2 || x > 1 - p / 2 ? kClear : color * 0.85f;
    case 35:
        if (1 - y < p)
            return kClear;
        return 1 - y < p + 0.3f ? color * ((1 - y - p) / 0.3f) : color;
    case 36:
        if (x < p)
            return kClear;
        return x < p + 0.3f ? color * ((x - p) / 0.3f) : color;
    case 41:
        return y < 0.5f * p || y > 0.5f + (1 - p) * 0.5f ? kClear : color;
    case 42:
        return y > 0.5f - 0.5f * p && y < 0.5f + 0.5f * p ? kClear : color;
    default:
        if (p < 0.5f)
            return y > 0.5f - p && y < 0.5f + p ? color * 0.85f : color;
        return y < p - 0.5f || y > 0.5f + (1 - p) ? kClear : color * 0.85f;
    }
}

QVector4D TransitionReference::stripesAndCells(int type, float p, QVector2D gid, QVector2D pos,
                                               QVector4D color) const
{
    const int stripe = std::max(1, int(m_width * 0.015f));
    const bool oddX = odd(int(gid.x()) / stripe);
    const bool oddY = odd(int(gid.y()) / stripe);
    const int cell = std::max(1, int(m_width * 0.04f));
    const int x = int(gid.x()) % cell;
    const int y = int(gid.y()) % cell;
    if (type == 44) {
        if (pos.x() < p || pos.x() > 1 - p) {
            if (pos.x() < 0.5f ? oddY : !oddY)
                color = kClear;
        }
        return p > 0.5f && pos.x() > 1 - p && pos.x() < p ? kClear : color;
    }
    color = blackFill(color);
    switch (type) {
    case 25:
        if (p < 0.5f) {
            if ((pos.y() < p && oddX) || (pos.y() > 1 - p && !oddX))
                return kClear;
            return color;
        }
        if (pos.y() < 0.5f ? oddX : !oddX)
            return kClear;
        return std::abs(pos.y() - 0.5f) < p - 0.5f ? kClear : color;
    case 26:
        if (p < 0.5f) {
            if (pos.y() < p || pos.y() > 1 - p) {
                if ((pos.y() < 0.5f && oddX) || (pos.y() > 0.5f && !oddX))
                    color = kClear;
            }
            if (pos.x() < p || pos.x() > 1 - p) {
                if ((pos.x() < 0.5f && !oddY) || (pos.x() > 0.5f && oddY))
                    color = kClear;
            }
            return color;
        }
        if (pos.y() > 0.5f ? !oddX : oddX)
            return kClear;
        if (pos.x() < 0.5f ? !oddY : oddY)
            return kClear;
        return std::abs(pos.y() - 0.5f) < p - 0.5f || std::abs(pos.x() - 0.5f) < p - 0.5f ? kClear : color;
    case 27: {
        const int space = int(p * 0.875f * float(cell));
        return x < space || y < space ? kClear : color;
    }
    case 28: {
        const int space = int(p * float(cell) * 0.875f);
        return x <= space && y <= space ? kClear : color;
    }
    case 29: {
        const int space = int(p * float(cell));
        const int middle = cell / 2;
        const auto within = [&](int offset) {
            return offset >= middle - space && offset <= middle + space;
        };
        return within(x) && within(y) ? kClear : color;
    }
    default: {
        const int space = int(p * float(cell));
        return x < space || x > cell - space || y < space || y > cell - space ? kClear : color;
    }
    }
}

QVector4D TransitionReference::movingRectangles(int type, float p, QVector2D pos, QVector4D color) const
{
    color = blackFill(color);
    const bool first = type == 31;
    const float middleSpace = first ? p / 2 : std::min(0.42f, std::max(p / 4, 0.03f));
    const float a = middleSpace * 3;
    const float xSpace = first ? (p + 0.1f) * 0.1f : (a + 0.1f) * 0.05f;
    float gridW = first ? (0.9f - 0.01f * 8) / 9 * (1 - p) : (1 - 0.03f * 8) / 9 * (1 - a);
    float gridH = first ? (1 - 0.03f * 6) / 7 * (1 - p) : (1 - 0.09f * 5) / 6 * (1 - a);
    if (!first && p > 0.8f) {
        gridH = 0.09f * (1 - p);
        gridW = gridH;
    }
    const float w = xSpace + gridW;
    if (pos.x() >= 0.5f - middleSpace && pos.x() <= 0.5f + middleSpace) {
        if (first)
            return kClear;
        const float centre = 0.55f + p;
        const bool square = pos.x() > 0.475f && pos.x() < 0.525f && pos.y() > centre - gridH / 2 &&
                            pos.y() < centre + gridH / 2;
        return square ? color : kClear;
    }
    // The columns, counted outwards from the centre band.
    int nearest = 0;
    if (pos.x() < 0.5f - middleSpace) {
        int total = int((0.5f - middleSpace) / w);
        const float r = (0.5f - middleSpace) - w * float(total);
        if (r > 0)
            total += 1;
        int column = 0;
        if (pos.x() > r) {
            const int fx = fixedPoint(pos.x() - r);
            const int fw = fixedPoint(w);
            if (fx - fw * (fx / fw) < fixedPoint(xSpace))
                color = kClear;
            column = fx / fw + (r > 0 ? 1 : 0);
        } else if (pos.x() - (r - w) < xSpace) {
            color = kClear;
        }
        nearest = total - 1 - column;
    } else {
        const int fx = fixedPoint(pos.x() - (0.5f + middleSpace));
        const int fw = fixedPoint(w);
        if (float(fx - fw * (fx / fw)) / 10000 > w - xSpace)
            color = kClear;
        nearest = fx / fw;
    }
    const auto remainder = [](float m, float n) {
        const int fm = fixedPoint(m);
        const int fn = fixedPoint(n);
        return float(fm - fn * (fm / fn)) / 10000;
    };
    if (first) {
        static const float spacings[] = {1.3f, 1.1f, 0.8f};
        const float spacing = (nearest >= 0 && nearest < 3 ? spacings[nearest] : 0.3f) * (p + 0.06f);
        if (pos.y() < 0.5f) {
            if (pos.y() > 0.5f - spacing / 2)
                return kClear;
            return remainder((0.5f - spacing / 2) - pos.y(), spacing + gridH) > gridH ? kClear : color;
        }
        if (pos.y() < 0.5f + spacing / 2)
            return kClear;
        return remainder(pos.y() - (0.5f + spacing / 2), spacing + gridH) > gridH ? kClear : color;
    }
    static const float spacings[] = {1.3f, 1.2f, 0.95f, 0.8f, 0.6f};
    static const float offsets[] = {0.04f, 0.025f, 0.015f, 0, 0};
    const bool listed = nearest >= 0 && nearest < 5;
    const float spacing = (listed ? spacings[nearest] : 0.5f) * (p < 0.5f ? p + 0.05f : 1 - p + 0.05f);
    const float y0 = 0.5f + (listed ? offsets[nearest] : 0);
    if (pos.y() < y0 - gridH / 2)
        return remainder((y0 - gridH / 2) - pos.y(), spacing + gridH) < spacing ? kClear : color;
    if (pos.y() > y0 + gridH / 2)
        return remainder(pos.y() - (y0 + gridH / 2), spacing + gridH) < spacing ? kClear : color;
    return color;
}

QVector4D TransitionReference::diagonals(int type, float p, QVector2D gid, QVector4D color) const
{
    if (type == 33)
        return pinwheel(p, gid, color);
    // Every other diagonal but type 40 measures from the top.
    if (type != 40)
        gid.setY(m_height - gid.y());
    if (type == 34)
        return linearWipe(p, gid, color);
    if (type >= 37 && type <= 40)
        return skew(type, p, gid, color);
    return roll(type, p, gid, color);
}

QVector4D TransitionReference::pinwheel(float p, QVector2D gid, QVector4D color) const
{
    const float W = m_width;
    const float H = m_height;
    const QVector2D o(W / 2, H / 2);
    const bool quarter1 = gid.x() > o.x() && gid.y() < o.y();
    const bool quarter2 = gid.x() < o.x() && gid.y() < o.y();
    const bool quarter3 = gid.x() < o.x() && gid.y() > o.y();
    if (p < 0.5f) {
        const float k = p / 0.5f;
        QVector2D a(o.x(), H);
        QVector2D b(o.x() + k * o.x(), H);
        if (quarter1) {
            a = {W, o.y()};
            b = {W, o.y() - o.y() * k};
        } else if (quarter2) {
            a = {o.x(), 0};
            b = {o.x() - o.x() * k, 0};
        } else if (quarter3) {
            a = {0, o.y()};
            b = {0, o.y() + o.y() * k};
        }
        return insideTriangle(gid, o, a, b) ? kClear : color;
    }
    const float k = (p - 0.5f) / 0.5f;
    QVector2D a(W, o.y());
    QVector2D b(W, H - o.y() * k);
    if (quarter1) {
        a = {o.x(), 0};
        b = {W - o.x() * k, 0};
    } else if (quarter2) {
        a = {0, o.y()};
        b = {0, o.y() * k};
    } else if (quarter3) {
        a = {o.x(), H};
        b = {o.x() * k, H};
    }
    return insideTriangle(gid, o, a, b) ? color : kClear;
}

QVector4D TransitionReference::linearWipe(float p, QVector2D gid, QVector4D color) const
{
    const float W = m_width;
    const float H = m_height;
    const QVector2D origin(0, 0);
    if (p < 0.5f) {
        const float xv = (p / 0.5f) * W;
        const float yv = (p / 0.5f) * H;
        if (insideTriangle(gid, origin, {xv, 0}, {0, yv}))
            return kClear;
        return SoftEdge(origin, gid, {xv, 0}, {0, yv}, {xv + 0.5f * W, 0}, {0, yv + 0.5f * H}).rising(color);
    }
    const float xv = ((p - 0.5f) / 0.5f) * W;
    const float yv = ((p - 0.5f) / 0.5f) * H;
    if (!insideTriangle(gid, {W, H}, {xv, H}, {W, yv}))
        return kClear;
    return SoftEdge(origin, gid, {xv, H}, {W, yv}, {xv + 0.5f * W, H}, {W, yv + 0.5f * H}).rising(color);
}

// The corners and edge points of the skewed wipes: the triangle (cornerA,
// p1, p2) with its soft edge line p5-p6, and (cornerB, p3, p4) with p7-p8.
struct SkewPoints
{
    QVector2D cornerA, cornerB, p1, p2, p3, p4, p5, p6, p7, p8;
};

SkewPoints TransitionReference::skewPoints(int type, float p) const
{
    const float W = m_width;
    const float H = m_height;
    SkewPoints s;
    switch (type) {
    case 37:
        s.cornerA = {0, H};
        s.cornerB = {W, 0};
        s.p1 = {0, (1 - p) * H};
        s.p2 = {p * W, H};
        s.p3 = {(1 - p) * W, 0};
        s.p4 = {W, p * H};
        s.p5 = {s.p1.x(), s.p1.y() - 0.1f * H};
        s.p6 = {s.p2.x() + 0.1f * W, s.p2.y()};
        s.p7 = {s.p3.x() - 0.1f * W, 0};
        s.p8 = {W, s.p4.y() + 0.1f * H};
        break;
    case 38:
        s.cornerA = {0, H};
        s.cornerB = {W, 0};
        s.p1 = {0, p * H};
        s.p2 = {(1 - p) * W, H};
        s.p3 = {p * W, 0};
        s.p4 = {W, (1 - p) * H};
        s.p5 = {s.p1.x(), s.p1.y() + 0.1f * H};
        s.p6 = {s.p2.x() - 0.1f * W, s.p2.y()};
        s.p7 = {s.p3.x() + 0.1f * W, 0};
        s.p8 = {W, s.p4.y() - 0.1f * H};
        break;
    case 39:
        s.cornerA = {0, 0};
        s.cornerB = {W, H};
        s.p1 = {0, p * H};
        s.p2 = {p * W, 0};
        s.p3 = {(1 - p) * W, H};
        s.p4 = {W, (1 - p) * H};
        s.p5 = {s.p1.x(), s.p1.y() + 0.1f * H};
        s.p6 = {s.p2.x() + 0.1f * W, s.p2.y()};
        s.p7 = {s.p3.x() - 0.1f * W, s.p3.y()};
        s.p8 = {s.p4.x(), s.p4.y() - 0.1f * H};
        break;
    default:
        s.cornerA = {0, 0};
        s.cornerB = {W, H};
        s.p1 = {0, (1 - p) * H};
        s.p2 = {(1 - p) * W, 0};
        s.p3 = {p * W, H};
        s.p4 = {W, p * H};
        s.p5 = {s.p1.x(), s.p1.y() - 0.1f * H};
        s.p6 = {s.p2.x() - 0.1f * W, s.p2.y()};
        s.p7 = {s.p3.x() + 0.1f * W, s.p3.y()};
        s.p8 = {s.p4.x(), s.p4.y() + 0.1f * H};
        break;
    }
    return s;
}

QVector4D TransitionReference::skew(int type, float p, QVector2D gid, QVector4D color) const
{
    const SkewPoints s = skewPoints(type, p);
    const bool insideA = insideTriangle(gid, s.cornerA, s.p1, s.p2);
    const bool insideB = insideTriangle(gid, s.cornerB, s.p3, s.p4);
    if (type == 37 || type == 39) {
        // The merges clear two corner triangles that grow, a soft edge
        // beyond each.
        if (insideA || insideB)
            return kClear;
        if (!(color.w() > 0.01f))
            return color;
        if (insideTriangle(gid, s.cornerA, s.p5, s.p6))
            return SoftEdge(s.cornerA, gid, s.p1, s.p2, s.p5, s.p6).rising(color);
        if (insideTriangle(gid, s.cornerB, s.p7, s.p8))
            return SoftEdge(s.cornerB, gid, s.p3, s.p4, s.p7, s.p8).rising(color);
        return color;
    }
    // The splits keep two corner triangles that shrink, a soft rim inside each.
    if (!insideA && !insideB)
        return kClear;
    if (!(color.w() > 0.01f))
        return color;
    if (insideA && !insideTriangle(gid, s.cornerA, s.p5, s.p6))
        return SoftEdge(s.cornerA, gid, s.p1, s.p2, s.p5, s.p6).falling(color);
    if (insideB && !insideTriangle(gid, s.cornerB, s.p7, s.p8))
        return SoftEdge(s.cornerB, gid, s.p3, s.p4, s.p7, s.p8).falling(color);
    return color;
}

QVector4D TransitionReference::roll(int type, float p, QVector2D gid, QVector4D color) const
{
    const float W = m_width;
    const float H = m_height;
    const QVector2D topLeft(0, H);
    const QVector2D origin(0, 0);
    const QVector2D far(W, H);
    if (type == 45) {
        if (p < 0.5f) {
            const QVector2D q1(W, (1 - p) * H);
            const QVector2D q2(q1.x(), q1.y() - 0.5f * H);
            if (insideTriangle(gid, topLeft, far, q1))
                return kClear;
            if (insideTriangle(gid, topLeft, far, q2))
                return SoftEdge(far, gid, topLeft, q1, topLeft, q2).rising(color);
            return color;
        }
        const QVector2D q1(W * (1 - (p - 0.5f) * 2), 0);
        const QVector2D q2(q1.x() + 0.5f * W, q1.y());
        if (insideTriangle(gid, topLeft, origin, q1))
            return color;
        if (insideTriangle(gid, topLeft, origin, q2))
            return SoftEdge(far, gid, topLeft, q1, topLeft, q2).risingBack(color);
        return kClear;
    }
    if (p < 0.5f) {
        const QVector2D q1(2 * p * W, 0);
        const QVector2D q2(q1.x() - 0.3f * W, q1.y());
        if (!insideTriangle(gid, topLeft, origin, q1) || !(q2.x() > 0))
            return color;
        if (insideTriangle(gid, topLeft, origin, q2))
            return kClear;
        return SoftEdge(origin, gid, topLeft, q1, topLeft, q2).risingBack(color);
    }
    const QVector2D q1(W, (p - 0.5f) * 2 * H);
    const QVector2D q2(q1.x(), q1.y() - 0.5f * H);
    if (insideTriangle(gid, topLeft, far, q1))
        return color;
    if (insideTriangle(gid, topLeft, far, q2))
        return SoftEdge(origin, gid, topLeft, q1, topLeft, q2).risingBack(color);
    return kClear;
}
