#include "app/recorders/RecorderPanelRules.h"

#include "platform/foundation/Localized.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

const QString kPanelFixedLarge = QStringLiteral("1920×1080");
const QString kPanelFixedSmall = QStringLiteral("960×720");

// The number a text starts with, read as leniently as a float field: leading
// blanks skipped, nothing readable giving 0.
double panelLeadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

} // namespace

const QStringList& RecorderPanelRules::allQualities()
{
    static const QStringList qualities{QStringLiteral("4K"), QStringLiteral("1080P"), QStringLiteral("720P")};
    return qualities;
}

QStringList RecorderPanelRules::sizePresetTitles(const QSizeF& windowSize)
{
    QStringList titles{platform::localized("Custom"), platform::localized("Full Dedudo")};
    if (windowSize.width() > 1920 && windowSize.height() > 1080)
        titles << kPanelFixedLarge;
    if (windowSize.width() > 960 && windowSize.height() > 720)
        titles << kPanelFixedSmall;
    titles << platform::localized("9:16(Portrait)") << platform::localized("16:9(Widesreen)")
           << platform::localized("4:3(Standard)") << platform::localized("21:9(Cinema)")
           << platform::localized("1:1(Instagram)");
    return titles;
}

QString RecorderPanelRules::sizeLabelFor(const QSizeF& area, const QSizeF& windowSize)
{
    if (area == windowSize)
        return platform::localized("Full Dedudo");
    if (area == QSizeF(1920, 1080))
        return kPanelFixedLarge;
    if (area == QSizeF(960, 720))
        return kPanelFixedSmall;
    return platform::localized("Custom");
}

RecorderPanelRules::SizeChoice RecorderPanelRules::sizeChoiceFor(const QString& title, const QSizeF& area,
                                                                 const QSizeF& windowSize)
{
    if (title == platform::localized("Full Dedudo"))
        return {windowSize};
    if (title == kPanelFixedLarge)
        return {QSizeF(1920, 1080)};
    if (title == kPanelFixedSmall)
        return {QSizeF(960, 720)};
    if (title == platform::localized("Custom"))
        return {area};
    const QStringList parts = title.split(QLatin1Char(':'));
    QSizeF scale(1, 1);
    if (parts.size() >= 2)
        scale = QSizeF(float(panelLeadingNumber(parts.first())), float(panelLeadingNumber(parts.last())));
    return {area, true, scale};
}

QSizeF RecorderPanelRules::lockedSize(const QSizeF& scale, qreal areaWidth, const QSizeF& minSize,
                                      const QSizeF& maxSize)
{
    const qreal width = float(std::max(minSize.width(), std::min(areaWidth, maxSize.width())));
    // Half to even, as the picker rounds: 9 × 1000 ÷ 16 = 562.5 gives 562.
    const qreal height = std::rint(scale.height() * (width / scale.width()));
    return {width, height};
}

float RecorderPanelRules::displayScale(qreal backingScaleFactor)
{
    return std::max(1.0f, float(backingScaleFactor));
}

float RecorderPanelRules::shorterPixelSide(const QSizeF& area, float scale)
{
    return std::min(float(area.width()) * scale, float(area.height()) * scale);
}

QStringList RecorderPanelRules::qualityEntriesFor(float shorterPixels)
{
    if (shorterPixels > kLargePixelSide)
        return allQualities();
    return allQualities().mid(1);
}

int RecorderPanelRules::qualityIndexOf(const QString& text)
{
    return int(allQualities().indexOf(text));
}

QSize RecorderPanelRules::qualityBox(int quality)
{
    switch (quality) {
    case 0:
        return {7680, 4320};
    case 1:
        return {1920, 1080};
    default:
        return {1280, 720};
    }
}

bool RecorderPanelRules::needsBestResolution(int quality, const QSizeF& selectSize)
{
    const QSize box = qualityBox(quality);
    return qreal(std::min(box.width(), box.height())) > std::min(selectSize.width(), selectSize.height());
}

RecorderPanelRules::RateMenu RecorderPanelRules::rateMenuFor(int typeIndex, float shorterPixels, int quality)
{
    if (typeIndex != 0) {
        return {{QStringLiteral("15fps"), QStringLiteral("23.976fps"), QStringLiteral("24fps"),
                 QStringLiteral("25fps"), QStringLiteral("29.97fps"), QStringLiteral("30fps"),
                 QStringLiteral("50fps"), QStringLiteral("59.97fps"), QStringLiteral("60fps")},
                5};
    }
    if (shorterPixels > kLargePixelSide && quality == 0)
        return {{QStringLiteral("12fps"), QStringLiteral("15fps")}, 0};
    if (shorterPixels > kSmallPixelSide)
        return {{QStringLiteral("15fps"), QStringLiteral("20fps")}, 0};
    return {{QStringLiteral("15fps"), QStringLiteral("23.976fps"), QStringLiteral("24fps"),
             QStringLiteral("25fps")},
            3};
}

int RecorderPanelRules::rateSelection(const RateMenu& menu, const QString& current, bool reset)
{
    if (reset)
        return menu.defaultIndex;
    const qsizetype found = menu.entries.indexOf(current);
    return found < 0 ? menu.defaultIndex : int(found);
}

quint64 RecorderPanelRules::fpsFromEntry(const QString& entry)
{
    const float rate = float(panelLeadingNumber(entry));
    return rate > 0 ? quint64(rate) : 0;
}

std::optional<QPointF> RecorderPanelRules::panelOrigin(const QRectF& r, const QSizeF& windowSize,
                                                       qreal panelHeight)
{
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    const qreal room = panelHeight + kPanelGap;
    if (y > room)
        return QPointF(x + w - kPanelRoom, y - panelHeight - kPanelGap);
    if (x > kPanelRoom)
        return QPointF(x - kPanelRoom, y + kPanelGap);
    if (windowSize.width() - (x + w) > kPanelRoom)
        return QPointF(x + w + kPanelGap, y + kPanelGap);
    if (h > room && w > kPanelRoom)
        return QPointF(x + w - kPanelRoom, y + kPanelGap);
    if (windowSize.height() - (y + h) > room)
        return QPointF(x + w - kPanelRoom, y + h + kPanelGap);
    return std::nullopt;
}

QPointF RecorderPanelRules::clampedPanelOrigin(const QPointF& origin, const QSizeF& windowSize,
                                               const QSizeF& panelSize)
{
    return {std::max(0.0, std::min(origin.x(), windowSize.width() - panelSize.width())),
            std::max(0.0, std::min(origin.y(), windowSize.height() - panelSize.height()))};
}

} // namespace app
