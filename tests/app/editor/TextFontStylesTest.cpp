#include "app/editor/panels/TextFontStyles.h"

#include "engine/model/FontFaces.h"

#include "FontconfigMatch.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using app::TextFontRequest;
using app::TextFontStyle;
using app::TextFontStyles;

namespace {

TEST(TextFontStylesTest, TheStyleRowsAskForTheirTraitsAndWeights)
{
    const QList<TextFontStyle> rows = TextFontStyles::fontStyleArr();
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[3], (TextFontStyle{QStringLiteral("Italic"), 1, 2}));
    EXPECT_EQ(rows[9], (TextFontStyle{QStringLiteral("Italic"), 1, 7}));

    struct Case
    {
        std::optional<TextFontStyle> style;
        quint64 traits;
        int weight;
    };
    const Case cases[] = {
        {rows[3], 1, 2},  // the first "Italic"
        {rows[9], 1, 7},  // the second
        {rows[2], 8, 5},  // "Light" sets weight 0: asked as regular
        {rows[7], 8, 40}, // "Heavy"
        {rows[1], 8, 8},  // no trait: neither bold nor italic
        {rows[6], 2, 5},  // "Bold": no weight
        {std::nullopt, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style ? c.style->name.toStdString() : "no style");
        QList<TextFontRequest> asked;
        const auto find = [&](const TextFontRequest& request) -> std::optional<QFont> {
            asked << request;
            return QFont(request.family);
        };
        EXPECT_TRUE(TextFontStyles::fontWithStyle(QStringLiteral("Foo"), c.style, 30, find));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], (TextFontRequest{QStringLiteral("Foo"), c.traits, c.weight, 30}));
    }
}

TEST(TextFontStylesTest, AMissingFaceIsAskedBoldThenItalicThenPlain)
{
    struct Case
    {
        TextFontStyle style;
        QList<quint64> asked;
    };
    const Case cases[] = {
        {{QStringLiteral("Bold Italic"), 3, 0}, {3, 2, 1, 8}},
        {{QStringLiteral("Bold"), 2, 0}, {2, 2, 8}},
        {{QStringLiteral("Heavy Italic"), 1, 40}, {1, 1, 8}},
        {{QStringLiteral("Medium"), 0, 8}, {8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style.name.toStdString());
        QList<quint64> asked;
        const auto none = [&](const TextFontRequest& request) -> std::optional<QFont> {
            asked << request.traits;
            return std::nullopt;
        };
        EXPECT_FALSE(TextFontStyles::fontWithStyle(QStringLiteral("Foo"), c.style, 30, none));
        EXPECT_EQ(asked, c.asked);
    }
    // The first face found ends the search.
    QList<quint64> asked;
    const auto plainOnly = [&](const TextFontRequest& request) -> std::optional<QFont> {
        asked << request.traits;
        return request.traits == 8 ? std::optional<QFont>(QFont(request.family)) : std::nullopt;
    };
    EXPECT_TRUE(TextFontStyles::fontWithStyle(QStringLiteral("Foo"), TextFontStyle{QStringLiteral("Bold Italic"), 3, 0},
                                              30, plainOnly));
    EXPECT_EQ(asked, (QList<quint64>{3, 2, 1, 8}));
}

TEST(TextFontStylesTest, WeightsMapByTheTableAndSizesRunByFours)
{
    const QList<QPair<int, QFont::Weight>> table = {
        {0, QFont::Light},     {2, QFont::Light},    {3, QFont::Normal}, {5, QFont::Normal},
        {6, QFont::Medium},    {8, QFont::Medium},   {9, QFont::DemiBold}, {10, QFont::DemiBold},
        {11, QFont::Bold},     {12, QFont::Bold},    {13, QFont::ExtraBold}, {14, QFont::ExtraBold},
        {15, QFont::Black},    {40, QFont::Black},
    };
    for (const auto& [weight, expected] : table)
        EXPECT_EQ(TextFontStyles::fontWeight(weight), expected) << weight;

    const QStringList sizes = TextFontStyles::sizes();
    ASSERT_EQ(sizes.size(), 199);
    EXPECT_EQ(sizes.first(), QStringLiteral("8"));
    EXPECT_EQ(sizes[8], QStringLiteral("40"));
    EXPECT_EQ(sizes.last(), QStringLiteral("800"));

    EXPECT_EQ(TextFontStyles::styleForDecoration(true, true), (TextFontStyle{QStringLiteral("Bold Italic"), 3, 0}));
    EXPECT_EQ(TextFontStyles::styleForDecoration(true, false), (TextFontStyle{QStringLiteral("Bold"), 2, 0}));
    EXPECT_EQ(TextFontStyles::styleForDecoration(false, true), (TextFontStyle{QStringLiteral("Italic"), 1, 0}));
    EXPECT_EQ(TextFontStyles::styleForDecoration(false, false), (TextFontStyle{QStringLiteral("Regular"), 0, 5}));
}

TEST(TextFontStylesTest, TheInstalledFacesAnswerByTraitAndNearestWeight)
{
    const QString family = QStringLiteral("Liberation Sans");
    ASSERT_FALSE(engine::fontFacesOfFamily(family).isEmpty()) << "the test machine's fonts";
    struct Case
    {
        quint64 traits;
        bool bold;
        bool italic;
    };
    for (const Case& c : {Case{8, false, false}, Case{2, true, false}, Case{1, false, true}, Case{3, true, true}}) {
        SCOPED_TRACE(c.traits);
        const std::optional<QFont> font = TextFontStyles::fontForRequest({family, c.traits, 5, 30});
        ASSERT_TRUE(font);
        EXPECT_EQ(font->family(), family);
        EXPECT_EQ(font->pointSize(), 30);
        EXPECT_EQ(engine::fontIsBold(*font), c.bold) << font->styleName().toStdString();
        EXPECT_EQ(engine::fontIsItalic(*font), c.italic) << font->styleName().toStdString();
    }
    EXPECT_TRUE(TextFontStyles::families().contains(family));

    // A family that is not installed answers with the faces of the one drawn
    // in its place, under its own name.
    const QString missing = QStringLiteral("No Such Family");
    const QString standIn = vdtest::fontconfigFamily(missing);
    ASSERT_FALSE(engine::fontFacesOfFamily(standIn).isEmpty());
    const std::optional<QFont> bold = TextFontStyles::fontForRequest({missing, 2, 5, 30});
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->family(), missing);
    EXPECT_TRUE(engine::fontIsBold(*bold));
    EXPECT_TRUE(QFontInfo(*bold).family().startsWith(standIn));
    EXPECT_TRUE(QFontInfo(*bold).bold());
}

} // namespace
