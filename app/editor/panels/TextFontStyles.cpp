#include "app/editor/panels/TextFontStyles.h"

#include "engine/model/FontFaces.h"

#include <QFontDatabase>

#include <cstdlib>

namespace app {

namespace {

constexpr int kFirstSize = 8;
constexpr int kLastSize = 800;
constexpr int kSizeStep = 4;

} // namespace

QList<TextFontStyle> TextFontStyles::fontStyleArr()
{
    return {
        {QStringLiteral("Regular"), 0, 5},        {QStringLiteral("Medium"), 0, 8},
        {QStringLiteral("Light"), 0, 0},          {QStringLiteral("Italic"), 1, 2},
        {QStringLiteral("Medium Italic"), 1, 5},  {QStringLiteral("Semibold"), 0, 10},
        {QStringLiteral("Bold"), 2, 0},           {QStringLiteral("Heavy"), 0, 40},
        {QStringLiteral("Semibold Italic"), 1, 10}, {QStringLiteral("Italic"), 1, 7},
        {QStringLiteral("Bold Italic"), 3, 0},    {QStringLiteral("Heavy Italic"), 1, 40},
    };
}

QStringList TextFontStyles::sizes()
{
    QStringList sizes;
    for (int size = kFirstSize; size <= kLastSize; size += kSizeStep)
        sizes << QString::number(size);
    return sizes;
}

QStringList TextFontStyles::families()
{
    return engine::installedFontFamilies();
}

TextFontStyle TextFontStyles::styleForDecoration(bool bold, bool italic)
{
    if (bold && italic)
        return {QStringLiteral("Bold Italic"), kBoldTrait | kItalicTrait, 0};
    if (bold)
        return {QStringLiteral("Bold"), kBoldTrait, 0};
    if (italic)
        return {QStringLiteral("Italic"), kItalicTrait, 0};
    return {QStringLiteral("Regular"), 0, kRegularWeight};
}

QFont::Weight TextFontStyles::fontWeight(int weight)
{
    if (weight <= 2)
        return QFont::Light;
    if (weight <= 5)
        return QFont::Normal;
    if (weight <= 8)
        return QFont::Medium;
    if (weight <= 10)
        return QFont::DemiBold;
    if (weight <= 12)
        return QFont::Bold;
    if (weight <= 14)
        return QFont::ExtraBold;
    return QFont::Black;
}

std::optional<QFont> TextFontStyles::fontForRequest(const TextFontRequest& request)
{
    const bool italic = request.traits & kItalicTrait;
    const bool bold = request.traits & kBoldTrait;
    const int wanted = fontWeight(request.weight);
    // A family that is not installed is drawn in the one that stands in for
    // it: its faces are that family's, its name stays the one asked for.
    QList<engine::FontFace> faces = engine::fontFacesOfFamily(request.family);
    if (faces.isEmpty())
        faces = engine::fontFacesOfFamily(engine::drawnFontFamily(QFont(request.family)));
    std::optional<engine::FontFace> best;
    for (const engine::FontFace& face : std::as_const(faces)) {
        if (face.italic != italic || face.bold != bold)
            continue;
        if (!best || std::abs(face.weight - wanted) < std::abs(best->weight - wanted))
            best = face;
    }
    if (!best)
        return std::nullopt;
    QFont font = QFontDatabase::font(best->family, best->styleName, request.size);
    font.setFamily(request.family);
    // The face's name keeps bold and italic with the font, as the panel reads
    // them back.
    font.setStyleName(best->styleName);
    font.setPointSize(request.size);
    return font;
}

std::optional<QFont> TextFontStyles::fontWithStyle(const QString& family, const std::optional<TextFontStyle>& style,
                                                   int size, const FontFinder& find)
{
    TextFontRequest request;
    request.family = family;
    request.traits = style && style->trait != 0 ? style->trait : kNoTrait;
    request.weight = style && style->weight != 0 ? style->weight : kRegularWeight;
    request.size = size;
    std::optional<QFont> font = find(request);
    const QString name = style ? style->name : QString();
    if (!font && name.contains(QLatin1String("Bold"))) {
        request.traits = kBoldTrait;
        font = find(request);
    }
    if (!font && name.contains(QLatin1String("Italic"))) {
        request.traits = kItalicTrait;
        font = find(request);
    }
    if (!font) {
        request.traits = kNoTrait;
        font = find(request);
    }
    return font;
}

} // namespace app
