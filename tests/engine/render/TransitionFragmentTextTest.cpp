#include "engine/render/PVTransitionFragmentString.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using engine::PVTransitionFragmentString;

namespace {

using Generator = std::function<QString(const PVTransitionFragmentString&)>;
using Prologue = PVTransitionFragmentString::Prologue;

struct TransitionTextCase
{
    int type;
    Generator generator;
    Prologue prologue;
    QStringList extras;
    bool endsWithColor;
};

#define FAMILY(name)                                                                                         \
    [](const PVTransitionFragmentString& g) {                                                                \
        return g.name();                                                                                     \
    }
#define TYPED_FAMILY(name, type)                                                                             \
    [](const PVTransitionFragmentString& g) {                                                                \
        return g.name(type);                                                                                 \
    }

const QString kAngle = QStringLiteral("Angle");
const QString kRecent = QStringLiteral("mappingTheRecentColor");
const QString kTriangle = QStringLiteral("isInsideTriAngle");
const QString kIntersert = QStringLiteral("intersert");

QString extraText(const QString& name)
{
    if (name == kAngle)
        return PVTransitionFragmentString::angleMethodString();
    if (name == kRecent)
        return PVTransitionFragmentString::mappingTheRecentColor();
    if (name == kTriangle)
        return PVTransitionFragmentString::isInsideTriangle();
    return PVTransitionFragmentString::intersert();
}

std::vector<TransitionTextCase> transitionTextCases()
{
    const auto filled = Prologue::Filled;
    const auto plain = Prologue::Plain;
    const auto own = Prologue::Own;
    const QStringList none;
    const QStringList triangles{kTriangle, kIntersert};
    return {
        {1, FAMILY(brightnessFragmentShaderString), filled, none, true},
        {2, FAMILY(brightnessBlackFragmentShaderString), filled, none, true},
        {3, FAMILY(alphaFragmentShaderString), plain, none, true},
        {4, FAMILY(radialFragmentShaderString), filled, none, false},
        {5, FAMILY(scrollLeftFragmentShaderString), filled, none, false},
        {6, FAMILY(scrollRightFragmentShaderString), filled, none, false},
        {7, FAMILY(motionBlurVFragmentShaderString), plain, {kRecent}, true},
        {8, FAMILY(motionBlurHFragmentShaderString), plain, {kRecent}, true},
        {9, FAMILY(gradientBlurFragmentShaderString), plain, {kAngle, kRecent}, true},
        {10, FAMILY(circleFragmentShaderString), filled, none, true},
        {11, FAMILY(sectorFragmentSharedString), filled, {kAngle}, false},
        {12, FAMILY(waterRippleFragmentShaderString), own, {kRecent}, true},
        {13, FAMILY(rotateBlurFragmentShaderString), own, none, false},
        {14, TYPED_FAMILY(blurryCrossFragmentShaderStringWithType, 14), own, {kRecent}, true},
        {15, TYPED_FAMILY(blurryCrossFragmentShaderStringWithType, 15), own, {kRecent}, true},
        {16, TYPED_FAMILY(blurryCrossFragmentShaderStringWithType, 16), own, {kRecent}, true},
        {17, TYPED_FAMILY(blurryCrossFragmentShaderStringWithType, 17), own, {kRecent}, true},
        {18, TYPED_FAMILY(blurryRollFragmentShaderStringWithType, 18), own, {kRecent}, true},
        {19, TYPED_FAMILY(blurryRollFragmentShaderStringWithType, 19), own, {kRecent}, true},
        {20, TYPED_FAMILY(blurryRollFragmentShaderStringWithType, 20), own, {kRecent}, true},
        {21, TYPED_FAMILY(blurryRollFragmentShaderStringWithType, 21), own, {kRecent}, true},
        {22, FAMILY(colMergeRippleFragmentShaderString), filled, none, true},
        {23, FAMILY(colSplitFragmentShaderString), filled, none, true},
        {24, FAMILY(colSplit2FragmentShaderString), filled, none, true},
        {25, FAMILY(colWhiskFragmentShaderString), filled, none, true},
        {26, FAMILY(crossWhiskFragmentShaderString), filled, none, true},
        {27, FAMILY(crossShutter1FragmentShaderString), filled, none, true},
        {28, FAMILY(crossShutter2FragmentShaderString), filled, none, true},
        {29, FAMILY(gridZoomInFragmentShaderString), filled, none, true},
        {30, FAMILY(gridZoomOutFragmentShaderString), filled, none, true},
        {31, FAMILY(moveRectangle1FragmentShaderString), filled, none, true},
        {32, FAMILY(moveRectangle2FragmentShaderString), filled, none, true},
        {33, FAMILY(pinwheelFragmentShaderString), filled, {kTriangle}, true},
        {34, FAMILY(linearWipeFragmentShaderString), filled, triangles, true},
        {35, FAMILY(linearWipeDownFragmentShaderString), filled, none, true},
        {36, FAMILY(linearWipeRightFragmentShaderString), filled, none, true},
        {37, FAMILY(skewLeftMergeFragmentShaderString), filled, triangles, true},
        {38, FAMILY(skewLeftSplitFragmentShaderString), filled, triangles, true},
        {39, FAMILY(skewRightMergeFragmentShaderString), filled, triangles, true},
        {40, FAMILY(skewRightSplitFragmentShaderString), filled, triangles, true},
        {41, FAMILY(rowMergeFragmentSharderString), filled, none, true},
        {42, FAMILY(rowSplitFragmentShaderString), filled, none, true},
        {43, FAMILY(rowSplit2FragmentShaderString), filled, none, true},
        {44, FAMILY(rowWhiskFragmentShaderString), filled, none, true},
        {45, FAMILY(rollAnticlockwiseFragmentShaderString), filled, triangles, true},
        {46, FAMILY(rollClockwiseFragmentShaderString), filled, triangles, true},
        {47, TYPED_FAMILY(evaporateFragmentShaderStringWithType, 47), filled, none, true},
        {48, TYPED_FAMILY(evaporateFragmentShaderStringWithType, 48), filled, none, true},
        {49, FAMILY(polkaDatFragmentShaderString), filled, none, true},
    };
}

} // namespace

TEST(TransitionFragmentText, EveryTypeIsHeaderExtrasInOrderMainPrologueAndBody)
{
    for (const bool view : {false, true}) {
        PVTransitionFragmentString generator;
        generator.isGPUViewShader = view;
        for (const TransitionTextCase& c : transitionTextCases()) {
            SCOPED_TRACE(QStringLiteral("type %1 view %2").arg(c.type).arg(view).toStdString());
            const QString text =
                PVTransitionFragmentString::fragmentShaderStringForTransitionType(c.type, view);
            EXPECT_EQ(text, c.generator(generator));

            QString expectedStart = PVTransitionFragmentString::fragmentShaderHeader();
            for (const QString& extra : c.extras)
                expectedStart += extraText(extra);
            expectedStart += QStringLiteral("void main(){\n");
            expectedStart += c.prologue == Prologue::Own
                                 ? generator.gidParameterString()
                                 : generator.textureSampleStringWithIsFillBG(c.prologue == Prologue::Filled);
            ASSERT_TRUE(text.startsWith(expectedStart));
            // Nothing but the named extras is defined ahead of main.
            const QString beforeMain = text.left(text.indexOf(QStringLiteral("void main(){")));
            for (const QString& name : {kAngle, kRecent, kTriangle, kIntersert})
                EXPECT_EQ(beforeMain.contains(QLatin1Char(' ') + name + QLatin1Char('(')),
                          c.extras.contains(name))
                    << name.toStdString();

            const QString body = text.mid(expectedStart.size());
            EXPECT_EQ(body.endsWith(QStringLiteral("    gl_FragColor = color;\n}\n")), c.endsWithColor);
            EXPECT_TRUE(body.endsWith(QStringLiteral("}\n")));
            EXPECT_EQ(body.count(QLatin1Char('{')), body.count(QLatin1Char('}')) - 1);
        }
    }
}

TEST(TransitionFragmentText, VariantsDifferOnlyInGidPosAndImageFrame)
{
    for (const TransitionTextCase& c : transitionTextCases()) {
        SCOPED_TRACE(c.type);
        const QStringList picture =
            PVTransitionFragmentString::fragmentShaderStringForTransitionType(c.type, false)
                .split(QLatin1Char('\n'));
        const QStringList view =
            PVTransitionFragmentString::fragmentShaderStringForTransitionType(c.type, true)
                .split(QLatin1Char('\n'));
        ASSERT_EQ(picture.size(), view.size());
        QStringList differing;
        for (qsizetype i = 0; i < picture.size(); ++i) {
            if (picture[i] != view[i])
                differing.append(picture[i].trimmed().section(QLatin1Char(' '), 0, 1));
        }
        const QStringList expected = c.prologue == Prologue::Own
                                         ? QStringList{QStringLiteral("vec2 gid")}
                                         : QStringList{QStringLiteral("vec2 gid"), QStringLiteral("vec2 pos"),
                                                       QStringLiteral("imageFrame =")};
        EXPECT_EQ(differing, expected);
    }
    const QString viewPrologue = [] {
        PVTransitionFragmentString generator;
        generator.isGPUViewShader = true;
        return generator.textureSampleStringWithIsFillBG(true);
    }();
    EXPECT_TRUE(viewPrologue.contains(QStringLiteral("vec2 gid = gl_FragCoord.xy;")));
    EXPECT_TRUE(viewPrologue.contains(QStringLiteral("vec2 pos = gl_FragCoord.xy / coordSize;")));
    EXPECT_TRUE(viewPrologue.contains(
        QStringLiteral("scale = scal * scaleAspect; imageFrame = vec4(centerAspect, scale);")));
}

TEST(TransitionFragmentText, TypesOutsideTheCatalogueGetTheDefaultShader)
{
    for (const bool view : {false, true}) {
        PVTransitionFragmentString generator;
        generator.isGPUViewShader = view;
        const QString expected = PVTransitionFragmentString::fragmentShaderHeader() +
                                 QStringLiteral("void main(){\n") +
                                 generator.textureSampleStringWithIsFillBG(true) +
                                 QStringLiteral("    gl_FragColor = color;\n}\n");
        EXPECT_EQ(generator.defaultFragmentShaderString(), expected);
        for (const int type : {0, -1, 50, 51, 1000})
            EXPECT_EQ(PVTransitionFragmentString::fragmentShaderStringForTransitionType(type, view), expected)
                << type;
    }
}

TEST(TransitionFragmentText, MotionBlurStepIsWrittenWithTwoDecimals)
{
    const QString code = PVTransitionFragmentString::motionBlurCodeWithStep(QPointF(2, 0.125));
    EXPECT_TRUE(code.startsWith(QStringLiteral("    vec2 step = vec2(2.00, 0.13)/coordSize;\n")));
    EXPECT_TRUE(PVTransitionFragmentString::fragmentShaderStringForTransitionType(7, false).contains(
        QStringLiteral("vec2 step = vec2(2.00, 0.00)/coordSize;")));
    EXPECT_TRUE(PVTransitionFragmentString::fragmentShaderStringForTransitionType(8, false).contains(
        QStringLiteral("vec2 step = vec2(0.00, 2.00)/coordSize;")));
}

TEST(TransitionFragmentText, HeaderDeclaresTheUniformsInOrder)
{
    const QStringList names{"inputImageTexture", "inputImageTexture2",
                            "coordSize",         "scal",
                            "aspectValue",       "aspectCount",
                            "blurRadius",        "interfaceOrientation",
                            "bgColor",           "centerAspect",
                            "scaleAspect",       "rotateImage",
                            "isProcessImage",    "rotate",
                            "opacity",           "isHorizontalMirror",
                            "isVerticalMirror",  "isEmptyTexture",
                            "isOnlyShowBG"};
    const QStringList lines = PVTransitionFragmentString::fragmentShaderHeader().split(QLatin1Char('\n'));
    QStringList declared;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("uniform ")))
            declared.append(line.section(QLatin1Char(' '), 2).chopped(1));
    }
    EXPECT_EQ(declared, names);
    EXPECT_TRUE(lines.contains(QStringLiteral("varying vec2 textureCoordinate;")));
}

TEST(TransitionFragmentText, BackgroundBlurTakesAtMostFortySamplesASide)
{
    // Samples a side of the shader's loop: i from -6r to 6r in steps of 2.5.
    const auto samplesASide = [](float radius) {
        const float range = radius * 6.0f;
        int count = 0;
        for (float i = -range; i <= range; i += 2.5f)
            ++count;
        return count;
    };
    const struct
    {
        float radius;
        float bounded;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, 2.0f}, {8.0f, 8.0f}, {100.0f, 39.0f / 4.8f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_FLOAT_EQ(PVTransitionFragmentString::boundedBlurRadius(c.radius), c.bounded);
    }
    EXPECT_EQ(samplesASide(PVTransitionFragmentString::boundedBlurRadius(1e6f)), 40);
}
