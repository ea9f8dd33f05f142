#include "engine/metal/QVMetalImageAdjustFilter.h"
#include "engine/metal/QVMetalImageCustomFilter01.h"
#include "engine/metal/QVMetalImageCustomFilter03.h"
#include "engine/metal/QVMetalImageCustomFilter09.h"
#include "engine/metal/QVMetalImageLinearBlurFilter.h"
#include "engine/metal/QVMetalImageLookupFilter.h"
#include "engine/metal/QVMetalImageMaskFilter.h"
#include "engine/metal/QVMetalImageMosaicFilter.h"
#include "engine/metal/QVMetalImageRadialBlurFilter.h"
#include "engine/metal/QVMetalImageShakeFilter.h"
#include "engine/metal/QVMetalImageVerticleOpeningFilter.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/LookupImageFiles.h"
#include "engine/render/QVCustomLookupFilter.h"
#include "engine/render/QVFilterSource.h"
#include "engine/render/QVLightNessFilter.h"
#include "engine/render/QVLinearBlurFilter.h"
#include "engine/render/QVMaskFilter.h"
#include "engine/render/QVMosaicFilter.h"
#include "engine/render/QVRadialBlurFilter.h"
#include "engine/render/QVVideoEffectFilter.h"

#include "support/TempHome.h"
#include "tests/engine/metal/MetalTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <typeinfo>

using namespace engine;

namespace {

QVMetalImageOutputPtr nodeOf(const QVFilterSource::FilterObject& fetched)
{
    const auto* node = std::get_if<QVMetalImageOutputPtr>(&fetched);
    return node ? *node : nullptr;
}

// Fails when the fetch answered a compute node.
VitrelFilterList listOf(const QVFilterSource::FilterObject& fetched)
{
    const auto* list = std::get_if<VitrelFilterList>(&fetched);
    EXPECT_TRUE(list) << "a compute node on the OpenGL path";
    return list ? *list : VitrelFilterList{};
}

template <class Kind> std::shared_ptr<Kind> madeKind(int filterType)
{
    return std::dynamic_pointer_cast<Kind>(QVFilterSource::filterWithType(filterType));
}

// Forces the OpenGL path for the lifetime of the object.
struct OpenGLPathForced
{
    OpenGLPathForced() { QVVideoGeneral::defaultGeneral().setIsUseOpenGL(true); }
    ~OpenGLPathForced() { QVVideoGeneral::defaultGeneral().setIsUseOpenGL(false); }
};

} // namespace

TEST(FilterSourceComputeFetch, BaseNodeIsKeptUntilCleared)
{
    VD_REQUIRE_METAL_DEVICE();
    ASSERT_TRUE(QVVideoGeneral::isSupportMetal());
    const auto source = QVFilterSource::filterWithType(3);
    const QVMetalImageOutputPtr first = nodeOf(source->fetchFilterObject());
    ASSERT_TRUE(std::dynamic_pointer_cast<QVMetalImageCustomFilter03>(first));
    EXPECT_EQ(nodeOf(source->fetchFilterObject()), first);
    EXPECT_EQ(source->filterObj(), first);

    source->setFilterType(22);
    EXPECT_EQ(nodeOf(source->fetchFilterObject()), first) << "a type change keeps the node";
    source->setFilterObj(nullptr);
    const QVMetalImageOutputPtr rebuilt = nodeOf(source->fetchFilterObject());
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, first);
    EXPECT_FALSE(std::dynamic_pointer_cast<QVMetalImageCustomFilter01>(rebuilt));
}

TEST(FilterSourceComputeFetch, ColourLooksFollowTheIntensity)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto look = QVFilterSource::filterWithType(1);
    look->setIntensity(0.3f);
    const auto node = std::dynamic_pointer_cast<QVMetalImageCustomFilter01>(nodeOf(look->fetchFilterObject()));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->intensity(), 0.3f);
    look->setIntensity(0.8f);
    look->fetchFilterObject();
    EXPECT_EQ(node->intensity(), 0.8f) << "every fetch hands the intensity on";

    const auto table = QVFilterSource::filterWithType(14);
    table->setIntensity(0.6f);
    const auto lookup = std::dynamic_pointer_cast<QVMetalImageLookupFilter>(nodeOf(table->fetchFilterObject()));
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->intensity(), 0.6f);
    EXPECT_FALSE(lookup->loogupImage().isNull());

    const auto blur = QVFilterSource::filterWithType(9);
    blur->setIntensity(0.2f);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVMetalImageCustomFilter09>(nodeOf(blur->fetchFilterObject())));
}

TEST(FilterSourceComputeFetch, TypesWithoutANodePassThrough)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const int type : {0, 46, 44, -3, 60}) {
        SCOPED_TRACE(type);
        const auto source = std::make_shared<QVFilterSource>();
        source->init();
        source->setFilterType(type);
        const QVMetalImageOutputPtr node = nodeOf(source->fetchFilterObject());
        ASSERT_TRUE(node);
        EXPECT_EQ(typeid(*node), typeid(QVMetalImageOutput));
    }
}

TEST(FilterSourceComputeFetch, KindsKeepOneNodeSetFromTheirFields)
{
    VD_REQUIRE_METAL_DEVICE();
    struct Case
    {
        const char* name;
        int type;
        std::function<void(QVFilterSource&)> change;
        std::function<void(const QVMetalImageOutputPtr&)> check;
    };
    const Case cases[] = {
        {"linear blur", 24,
         [](QVFilterSource& s) {
             auto& blur = dynamic_cast<QVLinearBlurFilter&>(s);
             blur.setCenter({0.2, 0.4});
             blur.setAngle(45);
             blur.setWidth(0.3f);
             blur.setStrength(9);
         },
         [](const QVMetalImageOutputPtr& n) {
             const auto node = std::dynamic_pointer_cast<QVMetalImageLinearBlurFilter>(n);
             ASSERT_TRUE(node);
             EXPECT_EQ(node->center(), QPointF(0.2, 0.4));
             EXPECT_EQ(node->angle(), 45.0f);
             EXPECT_EQ(node->width(), 0.3f);
             EXPECT_EQ(node->strength(), 9);
         }},
        {"radial blur", 23,
         [](QVFilterSource& s) {
             auto& blur = dynamic_cast<QVRadialBlurFilter&>(s);
             blur.setCenter({0.7, 0.1});
             blur.setRadius(1.25f);
             blur.setStrength(11);
         },
         [](const QVMetalImageOutputPtr& n) {
             const auto node = std::dynamic_pointer_cast<QVMetalImageRadialBlurFilter>(n);
             ASSERT_TRUE(node);
             EXPECT_EQ(node->center(), QPointF(0.7, 0.1));
             EXPECT_EQ(node->radius(), 1.25f);
             EXPECT_EQ(node->strength(), 11);
         }},
        {"mosaic", 28,
         [](QVFilterSource& s) {
             auto& mosaic = dynamic_cast<QVMosaicFilter&>(s);
             mosaic.setStrength(20);
             mosaic.setAlpha(50);
             mosaic.setStartX(0.2f);
             mosaic.setStartY(0.3f);
             mosaic.setWidth(0.4f);
             mosaic.setHeight(0.5f);
             mosaic.setRotation(45);
             mosaic.setMosaicType(4);
         },
         [](const QVMetalImageOutputPtr& n) {
             const auto node = std::dynamic_pointer_cast<QVMetalImageMosaicFilter>(n);
             ASSERT_TRUE(node);
             EXPECT_EQ(node->strength(), 20.0f);
             EXPECT_EQ(node->alpha(), 50.0f);
             EXPECT_EQ(node->startX(), 0.2f);
             EXPECT_EQ(node->startY(), 0.3f);
             EXPECT_EQ(node->width(), 0.4f);
             EXPECT_EQ(node->height(), 0.5f);
             EXPECT_EQ(node->rotation(), 45.0f);
             EXPECT_EQ(node->mosaicType(), 4);
         }},
        {"mask", 25,
         [](QVFilterSource& s) {
             auto& mask = dynamic_cast<QVMaskFilter&>(s);
             mask.setX(0.25f);
             mask.setY(-0.5f);
             mask.setScaleX(0.5f);
             mask.setScaleY(0.75f);
             mask.setBlurStrength(4);
             mask.setInvertMask(true);
         },
         [](const QVMetalImageOutputPtr& n) {
             const auto node = std::dynamic_pointer_cast<QVMetalImageMaskFilter>(n);
             ASSERT_TRUE(node);
             EXPECT_FALSE(node->maskImage().isNull());
             EXPECT_EQ(vdtest::metal::floatAt(node->buffer(), 0), 0.25f);
             EXPECT_EQ(vdtest::metal::floatAt(node->buffer(), 4), -0.5f);
             EXPECT_EQ(vdtest::metal::floatAt(node->buffer(), 8), 0.5f);
             EXPECT_EQ(vdtest::metal::floatAt(node->buffer(), 12), 0.75f);
             EXPECT_EQ(vdtest::metal::floatAt(node->buffer(), 16), 4.0f);
             EXPECT_EQ(vdtest::metal::int32At(node->buffer(), 20), 1);
         }},
        {"lightness", 39, [](QVFilterSource& s) { dynamic_cast<QVLightNessFilter&>(s).setLightness(0.5f); },
         [](const QVMetalImageOutputPtr& n) {
             const auto node = std::dynamic_pointer_cast<QVMetalImageAdjustFilter>(n);
             ASSERT_TRUE(node);
             // Reset first: the factor is not compounded with the one before.
             EXPECT_EQ(node->colorMatrix()[0][0], 0.5f);
             EXPECT_EQ(node->colorMatrix()[1][1], 0.5f);
             EXPECT_EQ(node->colorMatrix()[3][3], 1.0f);
         }},
        {"custom lookup", 46, [](QVFilterSource& s) { s.setIntensity(0.35f); },
         [](const QVMetalImageOutputPtr& n) {
             const auto node = std::dynamic_pointer_cast<QVMetalImageLookupFilter>(n);
             ASSERT_TRUE(node);
             EXPECT_EQ(node->intensity(), 0.35f);
             EXPECT_FALSE(node->loogupImage().isNull());
         }},
        {"vertical open", 50, [](QVFilterSource& s) { s.updateVideoEffectAspectRatio(0.4f); },
         [](const QVMetalImageOutputPtr& n) {
             const auto node = std::dynamic_pointer_cast<QVMetalImageVerticleOpeningFilter>(n);
             ASSERT_TRUE(node);
             EXPECT_EQ(node->aspectRatio(), 0.4f);
         }},
        {"shaking", 51, [](QVFilterSource& s) { s.updateVideoEffectAspectRatio(0.9f); },
         [](const QVMetalImageOutputPtr& n) {
             const auto node = std::dynamic_pointer_cast<QVMetalImageShakeFilter>(n);
             ASSERT_TRUE(node);
             EXPECT_EQ(node->aspectRatio(), 0.9f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = QVFilterSource::filterWithType(c.type);
        const QVMetalImageOutputPtr first = nodeOf(source->fetchFilterObject());
        ASSERT_TRUE(first);
        c.change(*source);
        // A base-class source of the type would get a node with default values.
        const QVMetalImageOutputPtr second = nodeOf(source->fetchFilterObject());
        EXPECT_EQ(second, first);
        EXPECT_EQ(source->filterObj(), first);
        c.check(second);
        // A further fetch sets the same values again, not on top of them.
        source->fetchFilterObject();
        c.check(second);
    }
}

TEST(FilterSourceOpenGLFetch, EveryFetchMakesANewList)
{
    const OpenGLPathForced openGL;
    const auto source = QVFilterSource::filterWithType(22);
    const VitrelFilterList first = listOf(source->fetchFilterObject());
    const VitrelFilterList second = listOf(source->fetchFilterObject());
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first.front(), second.front());
    EXPECT_FALSE(source->filterObj()) << "the OpenGL path keeps nothing";

    const auto blur = QVFilterSource::filterWithType(24);
    const VitrelFilterList blurFirst = listOf(blur->fetchFilterObject());
    const VitrelFilterList blurSecond = listOf(blur->fetchFilterObject());
    ASSERT_EQ(blurFirst.size(), 1u);
    ASSERT_EQ(blurSecond.size(), 1u);
    EXPECT_NE(blurFirst.front(), blurSecond.front());
}

TEST(FilterSourceOpenGLFetch, MosaicKeepsOneFilterPerStyle)
{
    const OpenGLPathForced openGL;
    const auto mosaic = madeKind<QVMosaicFilter>(28);
    mosaic->setMosaicType(0);
    const VitrelFilterList pixel = listOf(mosaic->fetchFilterObject());
    ASSERT_EQ(pixel.size(), 1u);
    EXPECT_EQ(listOf(mosaic->fetchFilterObject()), pixel);
    mosaic->setMosaicType(6);
    const VitrelFilterList vertical = listOf(mosaic->fetchFilterObject());
    ASSERT_EQ(vertical.size(), 1u);
    EXPECT_NE(vertical, pixel);
    mosaic->setMosaicType(0);
    EXPECT_EQ(listOf(mosaic->fetchFilterObject()), pixel);
    for (const int style : {7, -1}) {
        mosaic->setMosaicType(style);
        EXPECT_TRUE(listOf(mosaic->fetchFilterObject()).empty()) << style;
    }
}

TEST(FilterSourceOpenGLFetch, KindsWithoutAnOpenGLFormGiveNoFilters)
{
    const OpenGLPathForced openGL;
    for (const int type : {25, 39, 46, 47, 48, 49, 50, 51}) {
        SCOPED_TRACE(type);
        const auto source = QVFilterSource::filterWithType(type);
        EXPECT_TRUE(listOf(source->fetchFilterObject()).empty());
        EXPECT_FALSE(source->filterObj());
    }
}

class LookupImageFileTest : public vdtest::TempHomeTest
{
};

TEST_F(LookupImageFileTest, DecodedOncePerPathAndFileTime)
{
    const QString path = home.filePath("warm.png");
    ASSERT_TRUE(vdtest::metal::makeFilledImage(64, 64, qRgb(10, 20, 30)).save(path));
    const QImage first = lookupImageFromFile(path);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(lookupImageFromFile(path).cacheKey(), first.cacheKey());

    ASSERT_TRUE(vdtest::metal::makeFilledImage(64, 64, qRgb(200, 20, 30)).save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    const QImage changed = lookupImageFromFile(path);
    ASSERT_FALSE(changed.isNull());
    EXPECT_NE(changed.cacheKey(), first.cacheKey());
    EXPECT_EQ(qRed(changed.pixel(0, 0)), 200);
}

TEST_F(LookupImageFileTest, OnlyRegularPictureFilesOfBoundedSizeAreRead)
{
    const QString fifo = home.filePath("pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = home.filePath("large.png");
    ASSERT_TRUE(vdtest::metal::makeFilledImage(kMaxLookupImageSide + 1, 4, qRgb(1, 2, 3)).save(large));
    const QString notPicture = home.filePath("text.png");
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const QString huge = home.filePath("huge.png");
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(kMaxLookupFileBytes + 1));
    big.close();

    for (const QString& path : {fifo, large, notPicture, huge, home.path(), home.filePath("missing.png"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(lookupImageFromFile(path).isNull());
    }
}
