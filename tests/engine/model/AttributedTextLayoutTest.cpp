#include "engine/model/AttributedTextLayout.h"
#include "engine/model/FontFaces.h"
#include "engine/model/QVTextSource.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

QVTextAttributes textDrawingAttributes(double strokeWidth)
{
    QVTextAttributes attributes;
    attributes.font = fontWithFamily(QStringLiteral("DejaVu Sans"), 48);
    attributes.foregroundColor = Qt::red;
    attributes.strokeColor = Qt::blue;
    attributes.strokeWidth = strokeWidth;
    attributes.underlineStyle = QStringLiteral("0");
    return attributes;
}

QImage drawnText(const QVAttributedText& text, const QRectF& rect, QSize size = {500, 300})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawAttributedText(painter, text, rect);
    return image;
}

// The bounding box of the pixels that `wanted` picks, empty when none.
QRect textDrawingBox(const QImage& image, const std::function<bool(const QColor&)>& wanted)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool textDrawingInk(const QColor& c)
{
    return c.alpha() > 0;
}
bool textDrawingFill(const QColor& c)
{
    return c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
bool textDrawingOutline(const QColor& c)
{
    return c.alpha() > 200 && c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

} // namespace

TEST(AttributedTextDrawing, DrawsFillAndOutlineInsideTheMeasuredSize)
{
    // Thickness 20 as the text overlays give it: an outline 6 % of 48 points.
    const QVAttributedText text{QStringLiteral("Hello\nWorld"), textDrawingAttributes(-6)};
    const QSizeF measured = QVTextSource::calculateRowHeight(text.string, text.attributes, {1e9, 1e9});
    const QPointF origin(10, 20);
    const QImage image = drawnText(text, QRectF(origin, QSizeF(480, 270)));

    const QRect ink = textDrawingBox(image, textDrawingInk);
    ASSERT_FALSE(ink.isEmpty());
    // Half the outline may stand outside the glyphs' advance.
    const QRectF measuredBox = QRectF(origin, measured).adjusted(-2, -2, 2, 2);
    EXPECT_TRUE(measuredBox.contains(QRectF(ink))) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                   << ink.height();
    EXPECT_GT(ink.width(), 0.8 * measured.width());
    EXPECT_GT(ink.height(), 0.7 * measured.height());
    EXPECT_FALSE(textDrawingBox(image, textDrawingFill).isEmpty());
    EXPECT_FALSE(textDrawingBox(image, textDrawingOutline).isEmpty());
}

TEST(AttributedTextDrawing, StrokeWidthChoosesOutlineAndFill)
{
    const struct
    {
        double strokeWidth;
        bool filled;
        bool outlined;
    } cases[] = {{-6, true, true}, {6, false, true}, {0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strokeWidth);
        const QImage image = drawnText({QStringLiteral("H"), textDrawingAttributes(c.strokeWidth)}, {0, 0, 500, 300});
        EXPECT_EQ(!textDrawingBox(image, textDrawingFill).isEmpty(), c.filled);
        EXPECT_EQ(!textDrawingBox(image, textDrawingOutline).isEmpty(), c.outlined);
    }
}

TEST(AttributedTextDrawing, UnderlinesBelowTheGlyphsAcrossTheText)
{
    QVTextAttributes attributes = textDrawingAttributes(0);
    const QRect plain = textDrawingBox(drawnText({QStringLiteral("ace"), attributes}, {0, 0, 500, 300}),
                                       textDrawingInk);
    attributes.underlineStyle = QStringLiteral("1");
    const QImage underlined = drawnText({QStringLiteral("ace"), attributes}, {0, 0, 500, 300});
    const QRect below = textDrawingBox(underlined, [&](const QColor& c) { return c.alpha() > 200; })
                            .intersected(QRect(0, plain.bottom() + 1, 500, 300));
    ASSERT_FALSE(below.isEmpty());
    EXPECT_GT(below.width(), 0.8 * plain.width());
    EXPECT_LT(below.height(), 8);
}

TEST(AttributedTextDrawing, AlignsLinesInTheRectangle)
{
    QVTextAttributes attributes = textDrawingAttributes(0);
    const QRectF rect(50, 0, 400, 100);
    attributes.paragraphStyle.alignment = 2;
    const QRect centred = textDrawingBox(drawnText({QStringLiteral("Hi"), attributes}, rect), textDrawingInk);
    EXPECT_NEAR(centred.center().x(), rect.center().x(), 4);
    attributes.paragraphStyle.alignment = 1;
    const QRect right = textDrawingBox(drawnText({QStringLiteral("Hi"), attributes}, rect), textDrawingInk);
    EXPECT_NEAR(right.right(), rect.right(), 8);
    EXPECT_GT(right.left(), rect.center().x());
}

TEST(AttributedTextLayoutScale, ATextBreaksAtTheSameCharactersAtEveryScale)
{
    // Widths just around a break, so that an advance rounded otherwise at
    // one scale would move it.
    const struct
    {
        const char* text;
        double width; // at 40 points
    } texts[] = {{"Hi", 300}, {"Hello world", 160}, {"Hello world", 161}, {"one\ntwo three four", 120},
                 {"Wrapping by character", 93.5}};
    for (const char* family : {"Liberation Sans", "DejaVu Serif"}) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(family) + " " + t.text + " " + std::to_string(t.width));
            QVTextAttributes attributes = textDrawingAttributes(0);
            attributes.font = fontWithFamily(QString::fromLatin1(family), 40);
            attributes.kern = 1.5;
            attributes.paragraphStyle.lineSpacing = 6;
            const QSizeF unscaled = AttributedTextLayout({QString::fromLatin1(t.text), attributes}, t.width).size();
            for (const double scale : {0.31, 0.5, 1.7, 3.0}) {
                QVTextAttributes scaled = attributes;
                scaled.font.setPointSizeF(40 * scale);
                scaled.kern = attributes.kern * scale;
                scaled.paragraphStyle.lineSpacing = attributes.paragraphStyle.lineSpacing * scale;
                const QSizeF size =
                    AttributedTextLayout({QString::fromLatin1(t.text), scaled}, t.width * scale).size();
                EXPECT_NEAR(size.width(), unscaled.width() * scale, 1e-6 * size.width()) << scale;
                EXPECT_NEAR(size.height(), unscaled.height() * scale, 1e-6 * size.height()) << scale;
            }
        }
    }
}

TEST(AttributedTextLayoutScale, CharacterBreaksSplitAWordWhereWordBreaksKeepIt)
{
    QVTextAttributes attributes = textDrawingAttributes(0);
    const QString text = QStringLiteral("Hello world");
    const double oneLine = AttributedTextLayout({text, attributes}, 1e6).size().height();
    const double helloWo = AttributedTextLayout({QStringLiteral("Hello wo"), attributes}, 1e6).size().width();
    const double width = helloWo + 1;
    const QSizeF byCharacter = AttributedTextLayout({text, attributes}, width).size();
    EXPECT_NEAR(byCharacter.height(), 2 * oneLine, 0.01) << "two lines";
    EXPECT_NEAR(byCharacter.width(), helloWo, 0.01) << "the first ends inside the second word";
    attributes.paragraphStyle.lineBreakByCharacter = false;
    const QSizeF byWord = AttributedTextLayout({text, attributes}, width).size();
    EXPECT_LT(byWord.width(), 0.8 * helloWo) << "the first line holds one word";
}

TEST(AttributedTextLayoutScale, ThePictureAtOneScaleIsThePictureAtAnotherScaled)
{
    QVTextAttributes attributes = textDrawingAttributes(-6);
    attributes.font = fontWithFamily(QStringLiteral("DejaVu Serif"), 30);
    const QString text = QStringLiteral("Scaled lines wrap alike");
    const QImage big = drawnText({text, attributes}, {0, 0, 240, 200}, {240, 200});
    attributes.font.setPointSizeF(15);
    const QImage small = drawnText({text, attributes}, {0, 0, 120, 100}, {120, 100});
    const QImage shrunk = big.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int inked = 0;
    int differ = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            const bool a = small.pixelColor(x, y).alpha() > 128;
            const bool b = shrunk.pixelColor(x, y).alpha() > 128;
            inked += a || b;
            differ += a != b;
        }
    }
    ASSERT_GT(inked, 200);
    EXPECT_LT(differ, inked / 8) << differ << " of " << inked;
}
