#include "engine/render/PVTransitionFragmentString.h"

#include "engine/render/TransitionShaderPieces.h"

namespace engine {

namespace {

const QString kWipeShaderEnd = QStringLiteral("    gl_FragColor = color;\n}\n");

// The columns left of the centre band of the moving rectangles: clears the
// gap before each column and sets `column`, counted from the left, and
// `total`, the number of columns.
const QString kWipeLeftColumns = QStringLiteral(R"(        int total = int((0.5 - middleSpace) / w);
        float r = (0.5 - middleSpace) - w * float(total);
        if (r > 0.0) total += 1;
        int column = 0;
        if (pos.x > r) {
            int fx = int((pos.x - r) * 10000.0);
            int fw = int(w * 10000.0);
            if (fx - fw * (fx / fw) < int(xSpace * 10000.0)) color = vec4(0.0);
            column = fx / fw;
            if (r > 0.0) column += 1;
        } else if (pos.x - (r - w) < xSpace) {
            color = vec4(0.0);
        }
)");

// The columns right of the centre band: clears the gap after each column
// and sets `column`, counted from the band.
const QString kWipeRightColumns =
    QStringLiteral(R"(        int fx = int((pos.x - (0.5 + middleSpace)) * 10000.0);
        int fw = int(w * 10000.0);
        if (float(fx - fw * (fx / fw)) / 10000.0 > w - xSpace) color = vec4(0.0);
        int column = fx / fw;
)");

// Clears the gaps between the rows of a column: rows of `gridH` around
// `rowCentre`, `spacing` apart.
QString wipeShaderRows(const QString& rowCentre)
{
    return QStringLiteral(R"(        if (pos.y < %1 - gridH / 2.0) {
            int m = int(((%1 - gridH / 2.0) - pos.y) * 10000.0);
            int n = int((spacing + gridH) * 10000.0);
            if (float(m - n * (m / n)) / 10000.0 < spacing) color = vec4(0.0);
        } else if (pos.y > %1 + gridH / 2.0) {
            int m = int((pos.y - (%1 + gridH / 2.0)) * 10000.0);
            int n = int((spacing + gridH) * 10000.0);
            if (float(m - n * (m / n)) / 10000.0 < spacing) color = vec4(0.0);
        }
)")
        .arg(rowCentre);
}

// Two corner triangles that clear and grow, each with a soft edge beyond.
QString wipeShaderSkewMerge(bool flipped, const QString& points, const QString& cornerA,
                            const QString& cornerB)
{
    return transitionPixelFrame(flipped) + points +
           QStringLiteral(
               R"(    if (isInsideTriAngle(gid, %1, p1, p2) || isInsideTriAngle(gid, %2, p3, p4)) color = vec4(0.0);
    if (color.a > 0.01) {
        if (isInsideTriAngle(gid, %1, p5, p6)) )")
               .arg(cornerA, cornerB) +
           transitionSoftEdge(cornerA, QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p5"),
                              QStringLiteral("p6"), QStringLiteral("len1"), QStringLiteral("len2"),
                              QStringLiteral("(len - len1) / (len2 - len1)")) +
           QStringLiteral("        else if (isInsideTriAngle(gid, %1, p7, p8)) ").arg(cornerB) +
           transitionSoftEdge(cornerB, QStringLiteral("p3"), QStringLiteral("p4"), QStringLiteral("p7"),
                              QStringLiteral("p8"), QStringLiteral("len1"), QStringLiteral("len2"),
                              QStringLiteral("(len - len1) / (len2 - len1)")) +
           QStringLiteral("    }\n") + kWipeShaderEnd;
}

// Two corner triangles that keep the picture and shrink, with a soft rim
// inside each.
QString wipeShaderSkewSplit(bool flipped, const QString& points, const QString& cornerA,
                            const QString& cornerB)
{
    const QString scale = QStringLiteral("1.0 - (len - len2) / (len1 - len2)");
    return transitionPixelFrame(flipped) + points +
           QStringLiteral(R"(    bool insideA = isInsideTriAngle(gid, %1, p1, p2);
    bool insideB = isInsideTriAngle(gid, %2, p3, p4);
    if (!insideA && !insideB) color = vec4(0.0);
    if (color.a > 0.01) {
        if (insideA && !isInsideTriAngle(gid, %1, p5, p6)) )")
               .arg(cornerA, cornerB) +
           transitionSoftEdge(cornerA, QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p5"),
                              QStringLiteral("p6"), QStringLiteral("len2"), QStringLiteral("len1"), scale) +
           QStringLiteral("        else if (insideB && !isInsideTriAngle(gid, %1, p7, p8)) ").arg(cornerB) +
           transitionSoftEdge(cornerB, QStringLiteral("p3"), QStringLiteral("p4"), QStringLiteral("p7"),
                              QStringLiteral("p8"), QStringLiteral("len2"), QStringLiteral("len1"), scale) +
           QStringLiteral("    }\n") + kWipeShaderEnd;
}

const int kWipeTriangles =
    PVTransitionFragmentString::WithTriangle | PVTransitionFragmentString::WithIntersert;

} // namespace

QString PVTransitionFragmentString::colMergeRippleFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     QStringLiteral("    if (pos.x < aspectValue / 2.0 || pos.x > 1.0 - aspectValue / 2.0) "
                                    "color = vec4(0.0);\n    else ") +
                         transitionBlackFill().trimmed() + QStringLiteral("\n") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::colSplitFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     QStringLiteral("    if (pos.x > 0.5 - aspectValue / 2.0 && pos.x < 0.5 + aspectValue / "
                                    "2.0) color = vec4(0.0);\n    else ") +
                         transitionBlackFill().trimmed() + QStringLiteral("\n") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::colSplit2FragmentShaderString() const
{
    return assembled(
        NoExtras, Prologue::Filled,
        QStringLiteral("    if (aspectValue < 0.5) {\n    ") + transitionBlackFill(QStringLiteral("0.001")) +
            QStringLiteral(
                R"(        if (pos.x > 0.5 - aspectValue && pos.x < 0.5 + aspectValue) color = color * 0.85;
    } else {
        color = color * 0.85;
        if (pos.x < aspectValue / 2.0 || pos.x > 1.0 - aspectValue / 2.0) color = vec4(0.0);
    }
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::colWhiskFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     transitionBlackFill() + transitionStripes() +
                         QStringLiteral(R"(    if (aspectValue < 0.5) {
        if (pos.y < aspectValue) {
            if (oddX) color = vec4(0.0);
        } else if (pos.y > 1.0 - aspectValue) {
            if (!oddX) color = vec4(0.0);
        }
    } else {
        if (pos.y < 0.5) {
            if (oddX) color = vec4(0.0);
        } else if (!oddX) {
            color = vec4(0.0);
        }
        float v = aspectValue - 0.5;
        if (pos.y > 0.5 - v && pos.y < 0.5 + v) color = vec4(0.0);
    }
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::crossWhiskFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     transitionBlackFill() + transitionStripes() +
                         QStringLiteral(R"(    float p = aspectValue;
    if (p < 0.5) {
        if (pos.y < p || pos.y > 1.0 - p) {
            if (pos.y < 0.5) {
                if (oddX) color = vec4(0.0);
            } else if (pos.y > 0.5 && !oddX) {
                color = vec4(0.0);
            }
        }
        if (pos.x < p || pos.x > 1.0 - p) {
            if (pos.x < 0.5) {
                if (!oddY) color = vec4(0.0);
            } else if (pos.x > 0.5 && oddY) {
                color = vec4(0.0);
            }
        }
    } else {
        if (pos.y > 0.5) {
            if (!oddX) color = vec4(0.0);
        } else if (oddX) {
            color = vec4(0.0);
        }
        if (pos.x < 0.5) {
            if (!oddY) color = vec4(0.0);
        } else if (oddY) {
            color = vec4(0.0);
        }
        float v = p - 0.5;
        if (abs(pos.y - 0.5) < v || abs(pos.x - 0.5) < v) color = vec4(0.0);
    }
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::crossShutter1FragmentShaderString() const
{
    return assembled(
        NoExtras, Prologue::Filled,
        transitionGridCell() + QStringLiteral(R"(    int space = int(aspectValue * 0.875 * float(w));
)") + transitionBlackFill() +
            QStringLiteral("    if (x < space || y < space) color = vec4(0.0);\n") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::crossShutter2FragmentShaderString() const
{
    return assembled(
        NoExtras, Prologue::Filled,
        transitionGridCell() + QStringLiteral(R"(    int space = int(aspectValue * float(w) * 0.875);
)") + transitionBlackFill() +
            QStringLiteral("    if (x <= space && y <= space) color = vec4(0.0);\n") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::gridZoomInFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     transitionGridCell() + QStringLiteral(R"(    int space = int(aspectValue * float(w));
)") + transitionBlackFill() +
                         QStringLiteral(R"(    int middle = w / 2;
    if (x >= middle - space && x <= middle + space && y >= middle - space && y <= middle + space) color = vec4(0.0);
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::gridZoomOutFragmentShaderString() const
{
    return assembled(
        NoExtras, Prologue::Filled,
        transitionGridCell() + QStringLiteral(R"(    int space = int(aspectValue * float(w));
)") + transitionBlackFill() +
            QStringLiteral(
                R"(    if (x < space || x > w - space || y < space || y > w - space) color = vec4(0.0);
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::moveRectangle1FragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     transitionBlackFill() + QStringLiteral(R"(    float p = aspectValue;
    float middleSpace = p / 2.0;
    float xSpace = (p + 0.1) * 0.1;
    float gridW = (0.9 - 0.01 * 8.0) / 9.0 * (1.0 - p);
    float gridH = (1.0 - 0.03 * 6.0) / 7.0 * (1.0 - p);
    float w = xSpace + gridW;
    float spacing = 0.3;
    if (pos.x >= 0.5 - middleSpace && pos.x <= 0.5 + middleSpace) {
        color = vec4(0.0);
    } else {
        if (pos.x < 0.5 - middleSpace) {
)") + kWipeLeftColumns + QStringLiteral(R"(            if (column == total - 1) spacing = 1.3;
            else if (column == total - 2) spacing = 1.1;
            else if (column == total - 3) spacing = 0.8;
        } else {
)") + kWipeRightColumns + QStringLiteral(R"(            if (column == 0) spacing = 1.3;
            else if (column == 1) spacing = 1.1;
            else if (column == 2) spacing = 0.8;
        }
        spacing *= p + 0.06;
        if (pos.y < 0.5) {
            if (pos.y > 0.5 - spacing / 2.0) {
                color = vec4(0.0);
            } else {
                int m = int(((0.5 - spacing / 2.0) - pos.y) * 10000.0);
                int n = int((spacing + gridH) * 10000.0);
                if (float(m - n * (m / n)) / 10000.0 > gridH) color = vec4(0.0);
            }
        } else {
            if (pos.y < 0.5 + spacing / 2.0) {
                color = vec4(0.0);
            } else {
                int m = int((pos.y - (0.5 + spacing / 2.0)) * 10000.0);
                int n = int((spacing + gridH) * 10000.0);
                if (float(m - n * (m / n)) / 10000.0 > gridH) color = vec4(0.0);
            }
        }
    }
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::moveRectangle2FragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     transitionBlackFill() + QStringLiteral(R"(    float p = aspectValue;
    float middleSpace = min(0.42, max(p / 4.0, 0.03));
    float a = middleSpace * 3.0;
    float xSpace = (a + 0.1) * 0.05;
    float gridW = (1.0 - 0.03 * 8.0) / 9.0 * (1.0 - a);
    float gridH = (1.0 - 0.09 * 5.0) / 6.0 * (1.0 - a);
    if (p > 0.8) {
        gridH = 0.09 * (1.0 - p);
        gridW = gridH;
    }
    float w = xSpace + gridW;
    float spacing = 0.5;
    float offset = 0.0;
    if (pos.x >= 0.5 - middleSpace && pos.x <= 0.5 + middleSpace) {
        float centre = 0.55 + p;
        if (!(pos.x > 0.475 && pos.x < 0.525 && pos.y > centre - gridH / 2.0 && pos.y < centre + gridH / 2.0)) color = vec4(0.0);
    } else {
        int nearest = 0;
        if (pos.x < 0.5 - middleSpace) {
)") + kWipeLeftColumns + QStringLiteral(R"(            nearest = total - 1 - column;
        } else {
)") + kWipeRightColumns + QStringLiteral(R"(            nearest = column;
        }
        if (nearest == 0) {
            spacing = 1.3;
            offset = 0.04;
        } else if (nearest == 1) {
            spacing = 1.2;
            offset = 0.025;
        } else if (nearest == 2) {
            spacing = 0.95;
            offset = 0.015;
        } else if (nearest == 3) {
            spacing = 0.8;
        } else if (nearest == 4) {
            spacing = 0.6;
        }
        spacing *= p < 0.5 ? p + 0.05 : 1.0 - p + 0.05;
        float y0 = 0.5 + offset;
)") + wipeShaderRows(QStringLiteral("y0")) +
                         QStringLiteral("    }\n") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::pinwheelFragmentShaderString() const
{
    return assembled(WithTriangle, Prologue::Filled,
                     transitionPixelFrame(false) + QStringLiteral(R"(    vec2 o = vec2(W / 2.0, H / 2.0);
    vec2 a;
    vec2 b;
    if (aspectValue < 0.5) {
        float k = aspectValue / 0.5;
        if (gid.x > o.x && gid.y < o.y) {
            a = vec2(W, o.y);
            b = vec2(W, o.y - o.y * k);
        } else if (gid.x < o.x && gid.y < o.y) {
            a = vec2(o.x, 0.0);
            b = vec2(o.x - o.x * k, 0.0);
        } else if (gid.x < o.x && gid.y > o.y) {
            a = vec2(0.0, o.y);
            b = vec2(0.0, o.y + o.y * k);
        } else {
            a = vec2(o.x, H);
            b = vec2(o.x + k * o.x, H);
        }
        if (isInsideTriAngle(gid, o, a, b)) color = vec4(0.0);
    } else {
        float k = (aspectValue - 0.5) / 0.5;
        if (gid.x > o.x && gid.y < o.y) {
            a = vec2(o.x, 0.0);
            b = vec2(W - o.x * k, 0.0);
        } else if (gid.x < o.x && gid.y < o.y) {
            a = vec2(0.0, o.y);
            b = vec2(0.0, o.y * k);
        } else if (gid.x < o.x && gid.y > o.y) {
            a = vec2(o.x, H);
            b = vec2(o.x * k, H);
        } else {
            a = vec2(W, o.y);
            b = vec2(W, H - o.y * k);
        }
        if (!isInsideTriAngle(gid, o, a, b)) color = vec4(0.0);
    }
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::linearWipeFragmentShaderString() const
{
    const QString forward = QStringLiteral("(len - len1) / (len2 - len1)");
    return assembled(
        kWipeTriangles, Prologue::Filled,
        transitionPixelFrame(true) + QStringLiteral(R"(    if (aspectValue < 0.5) {
        float xv = (aspectValue / 0.5) * W;
        float yv = (aspectValue / 0.5) * H;
        if (isInsideTriAngle(gid, vec2(0.0, 0.0), vec2(xv, 0.0), vec2(0.0, yv))) color = vec4(0.0);
        else )") +
            transitionSoftEdge(QStringLiteral("vec2(0.0, 0.0)"), QStringLiteral("vec2(xv, 0.0)"),
                               QStringLiteral("vec2(0.0, yv)"), QStringLiteral("vec2(xv + 0.5 * W, 0.0)"),
                               QStringLiteral("vec2(0.0, yv + 0.5 * H)"), QStringLiteral("len1"),
                               QStringLiteral("len2"), forward) +
            QStringLiteral(R"(    } else {
        float xv = ((aspectValue - 0.5) / 0.5) * W;
        float yv = ((aspectValue - 0.5) / 0.5) * H;
        if (!isInsideTriAngle(gid, vec2(W, H), vec2(xv, H), vec2(W, yv))) color = vec4(0.0);
        else )") +
            transitionSoftEdge(QStringLiteral("vec2(0.0, 0.0)"), QStringLiteral("vec2(xv, H)"),
                               QStringLiteral("vec2(W, yv)"), QStringLiteral("vec2(xv + 0.5 * W, H)"),
                               QStringLiteral("vec2(W, yv + 0.5 * H)"), QStringLiteral("len1"),
                               QStringLiteral("len2"), forward) +
            QStringLiteral("    }\n") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::linearWipeDownFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled, QStringLiteral(R"(    float y = 1.0 - pos.y;
    if (y < aspectValue) color = vec4(0.0);
    else if (y < aspectValue + 0.3) color = color * ((y - aspectValue) / 0.3);
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::linearWipeRightFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     QStringLiteral(R"(    if (pos.x < aspectValue) color = vec4(0.0);
    else if (pos.x < aspectValue + 0.3) color = color * ((pos.x - aspectValue) / 0.3);
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::skewLeftMergeFragmentShaderString() const
{
    return assembled(kWipeTriangles, Prologue::Filled,
                     wipeShaderSkewMerge(true, QStringLiteral(R"(    float p = aspectValue;
    vec2 p1 = vec2(0.0, (1.0 - p) * H);
    vec2 p2 = vec2(p * W, H);
    vec2 p3 = vec2((1.0 - p) * W, 0.0);
    vec2 p4 = vec2(W, p * H);
    vec2 p5 = vec2(p1.x, p1.y - 0.1 * H);
    vec2 p6 = vec2(p2.x + 0.1 * W, p2.y);
    vec2 p7 = vec2(p3.x - 0.1 * W, 0.0);
    vec2 p8 = vec2(W, p4.y + 0.1 * H);
)"),
                                         QStringLiteral("vec2(0.0, H)"), QStringLiteral("vec2(W, 0.0)")));
}

QString PVTransitionFragmentString::skewLeftSplitFragmentShaderString() const
{
    return assembled(kWipeTriangles, Prologue::Filled,
                     wipeShaderSkewSplit(true, QStringLiteral(R"(    float p = aspectValue;
    vec2 p1 = vec2(0.0, p * H);
    vec2 p2 = vec2((1.0 - p) * W, H);
    vec2 p3 = vec2(p * W, 0.0);
    vec2 p4 = vec2(W, (1.0 - p) * H);
    vec2 p5 = vec2(p1.x, p1.y + 0.1 * H);
    vec2 p6 = vec2(p2.x - 0.1 * W, p2.y);
    vec2 p7 = vec2(p3.x + 0.1 * W, 0.0);
    vec2 p8 = vec2(W, p4.y - 0.1 * H);
)"),
                                         QStringLiteral("vec2(0.0, H)"), QStringLiteral("vec2(W, 0.0)")));
}

QString PVTransitionFragmentString::skewRightMergeFragmentShaderString() const
{
    return assembled(kWipeTriangles, Prologue::Filled,
                     wipeShaderSkewMerge(true, QStringLiteral(R"(    float p = aspectValue;
    vec2 p1 = vec2(0.0, p * H);
    vec2 p2 = vec2(p * W, 0.0);
    vec2 p3 = vec2((1.0 - p) * W, H);
    vec2 p4 = vec2(W, (1.0 - p) * H);
    vec2 p5 = vec2(p1.x, p1.y + 0.1 * H);
    vec2 p6 = vec2(p2.x + 0.1 * W, p2.y);
    vec2 p7 = vec2(p3.x - 0.1 * W, p3.y);
    vec2 p8 = vec2(p4.x, p4.y - 0.1 * H);
)"),
                                         QStringLiteral("vec2(0.0, 0.0)"), QStringLiteral("vec2(W, H)")));
}

QString PVTransitionFragmentString::skewRightSplitFragmentShaderString() const
{
    return assembled(kWipeTriangles, Prologue::Filled,
                     wipeShaderSkewSplit(false, QStringLiteral(R"(    float p = aspectValue;
    vec2 p1 = vec2(0.0, (1.0 - p) * H);
    vec2 p2 = vec2((1.0 - p) * W, 0.0);
    vec2 p3 = vec2(p * W, H);
    vec2 p4 = vec2(W, p * H);
    vec2 p5 = vec2(p1.x, p1.y - 0.1 * H);
    vec2 p6 = vec2(p2.x - 0.1 * W, p2.y);
    vec2 p7 = vec2(p3.x + 0.1 * W, p3.y);
    vec2 p8 = vec2(p4.x, p4.y + 0.1 * H);
)"),
                                         QStringLiteral("vec2(0.0, 0.0)"), QStringLiteral("vec2(W, H)")));
}

QString PVTransitionFragmentString::rowMergeFragmentSharderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     QStringLiteral("    if (pos.y < 0.5 * aspectValue || pos.y > 0.5 + (1.0 - aspectValue) "
                                    "* 0.5) color = vec4(0.0);\n") +
                         kWipeShaderEnd);
}

QString PVTransitionFragmentString::rowSplitFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     QStringLiteral("    if (pos.y > 0.5 - 0.5 * aspectValue && pos.y < 0.5 + 0.5 * "
                                    "aspectValue) color = vec4(0.0);\n") +
                         kWipeShaderEnd);
}

QString PVTransitionFragmentString::rowSplit2FragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled, QStringLiteral(R"(    if (aspectValue < 0.5) {
        if (pos.y > 0.5 - aspectValue && pos.y < 0.5 + aspectValue) color = color * 0.85;
    } else {
        if (pos.y < aspectValue - 0.5 || pos.y > 0.5 + (1.0 - aspectValue)) color = vec4(0.0);
        else color = color * 0.85;
    }
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::rowWhiskFragmentShaderString() const
{
    return assembled(NoExtras, Prologue::Filled,
                     transitionStripes() +
                         QStringLiteral(R"(    if (pos.x < aspectValue || pos.x > 1.0 - aspectValue) {
        if (pos.x < 0.5) {
            if (oddY) color = vec4(0.0);
        } else if (!oddY) {
            color = vec4(0.0);
        }
    }
    if (aspectValue > 0.5 && pos.x > 1.0 - aspectValue && pos.x < aspectValue) color = vec4(0.0);
)") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::rollAnticlockwiseFragmentShaderString() const
{
    return assembled(
        kWipeTriangles, Prologue::Filled,
        transitionPixelFrame(true) + QStringLiteral(R"(    if (aspectValue < 0.5) {
        vec2 q1 = vec2(W, (1.0 - aspectValue) * H);
        vec2 q2 = vec2(q1.x, q1.y - 0.5 * H);
        if (isInsideTriAngle(gid, vec2(0.0, H), vec2(W, H), q1)) color = vec4(0.0);
        else if (isInsideTriAngle(gid, vec2(0.0, H), vec2(W, H), q2)) )") +
            transitionSoftEdge(QStringLiteral("vec2(W, H)"), QStringLiteral("vec2(0.0, H)"),
                               QStringLiteral("q1"), QStringLiteral("vec2(0.0, H)"), QStringLiteral("q2"),
                               QStringLiteral("len1"), QStringLiteral("len2"),
                               QStringLiteral("(len - len1) / (len2 - len1)")) +
            QStringLiteral(R"(    } else {
        vec2 q1 = vec2(W * (1.0 - (aspectValue - 0.5) * 2.0), 0.0);
        vec2 q2 = vec2(q1.x + 0.5 * W, q1.y);
        if (isInsideTriAngle(gid, vec2(0.0, H), vec2(0.0, 0.0), q1)) {
        } else if (isInsideTriAngle(gid, vec2(0.0, H), vec2(0.0, 0.0), q2)) )") +
            transitionSoftEdge(QStringLiteral("vec2(W, H)"), QStringLiteral("vec2(0.0, H)"),
                               QStringLiteral("q1"), QStringLiteral("vec2(0.0, H)"), QStringLiteral("q2"),
                               QStringLiteral("len2"), QStringLiteral("len1"),
                               QStringLiteral("(len - len2) / (len1 - len2)")) +
            QStringLiteral("        else color = vec4(0.0);\n    }\n") + kWipeShaderEnd);
}

QString PVTransitionFragmentString::rollClockwiseFragmentShaderString() const
{
    const QString edge = transitionSoftEdge(
        QStringLiteral("vec2(0.0, 0.0)"), QStringLiteral("vec2(0.0, H)"), QStringLiteral("q1"),
        QStringLiteral("vec2(0.0, H)"), QStringLiteral("q2"), QStringLiteral("len2"), QStringLiteral("len1"),
        QStringLiteral("(len - len2) / (len1 - len2)"));
    return assembled(kWipeTriangles, Prologue::Filled,
                     transitionPixelFrame(true) + QStringLiteral(R"(    if (aspectValue < 0.5) {
        vec2 q1 = vec2(2.0 * aspectValue * W, 0.0);
        vec2 q2 = vec2(q1.x - 0.3 * W, q1.y);
        if (isInsideTriAngle(gid, vec2(0.0, H), vec2(0.0, 0.0), q1) && q2.x > 0.0) {
            if (isInsideTriAngle(gid, vec2(0.0, H), vec2(0.0, 0.0), q2)) color = vec4(0.0);
            else )") + edge +
                         QStringLiteral(R"(        }
    } else {
        vec2 q1 = vec2(W, (aspectValue - 0.5) * 2.0 * H);
        vec2 q2 = vec2(q1.x, q1.y - 0.5 * H);
        if (isInsideTriAngle(gid, vec2(0.0, H), vec2(W, H), q1)) {
        } else if (isInsideTriAngle(gid, vec2(0.0, H), vec2(W, H), q2)) )") +
                         edge + QStringLiteral("        else color = vec4(0.0);\n    }\n") + kWipeShaderEnd);
}

} // namespace engine
