#include "engine/render/TransitionShaderPieces.h"

namespace engine {

QString transitionTriangleBlur(const QString& length, const QString& passes, const QString& plusSample,
                               const QString& minusSample)
{
    return QStringLiteral(R"(    float count = ((%1 + 1.0) + 1.0) / 2.0 * (%1 + 1.0);
    float radius = 1.0 - (%1 + 1.0) / count;
    float degree = 0.5 * radius / count;
    color = color * (1.0 - radius);
    for (int k = 0; k < %2; k++) {
        vec2 t = float(k + 1) * step;
        float weight = degree * (%1 - float(k));
        color += weight * %3;
        color += weight * %4;
    }
)")
        .arg(length, passes, plusSample, minusSample);
}

QString transitionSoftEdge(const QString& corner, const QString& a1, const QString& b1, const QString& a2,
                           const QString& b2, const QString& low, const QString& high, const QString& scale)
{
    return QStringLiteral(R"({
            vec2 corner = %1;
            vec2 c1 = intersert(corner, gid, %2, %3);
            vec2 c2 = intersert(corner, gid, %4, %5);
            float len = distance(corner, gid);
            float len1 = distance(corner, c1);
            float len2 = distance(corner, c2);
            if (len > %6 && len < %7) color = color * (%8);
        }
)")
        .arg(corner, a1, b1, a2, b2, low, high, scale);
}

QString transitionBlackFill(const QString& threshold)
{
    return QStringLiteral("    if (color.a < %1) color = vec4(0.0, 0.0, 0.0, 1.0);\n").arg(threshold);
}

QString transitionPixelFrame(bool flipped)
{
    QString text = QStringLiteral("    float W = coordSize.x;\n    float H = coordSize.y;\n");
    if (flipped)
        text += QStringLiteral("    gid.y = H - gid.y;\n");
    return text;
}

QString transitionStripes()
{
    return QStringLiteral(R"(    int g = max(1, int(coordSize.x * 0.015));
    int mX = int(gid.x) / g;
    int mY = int(gid.y) / g;
    bool oddX = mX - 2 * (mX / 2) == 1;
    bool oddY = mY - 2 * (mY / 2) == 1;
)");
}

QString transitionGridCell()
{
    return QStringLiteral(R"(    int w = max(1, int(coordSize.x * 0.04));
    int x = int(gid.x) - w * (int(gid.x) / w);
    int y = int(gid.y) - w * (int(gid.y) / w);
)");
}

} // namespace engine
