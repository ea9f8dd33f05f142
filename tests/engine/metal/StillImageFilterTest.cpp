#include "engine/metal/MetalFilterTypes.h"
#include "engine/metal/MetalStillImageFilter.h"
#include "engine/metal/QVMetalImageAdjustFilter.h"
#include "engine/metal/QVMetalImageBeautifyFilterGroup.h"
#include "engine/metal/QVMetalImageCustomFilter01.h"
#include "engine/metal/QVMetalImageCustomFilter02.h"
#include "engine/metal/QVMetalImageCustomFilter03.h"
#include "engine/metal/QVMetalImageCustomFilter04.h"
#include "engine/metal/QVMetalImageCustomFilter05.h"
#include "engine/metal/QVMetalImageCustomFilter06.h"
#include "engine/metal/QVMetalImageCustomFilter07.h"
#include "engine/metal/QVMetalImageCustomFilter08.h"
#include "engine/metal/QVMetalImageCustomFilter09.h"
#include "engine/metal/QVMetalImageCustomFilter10.h"
#include "engine/metal/QVMetalImageFishEyeFilter.h"
#include "engine/metal/QVMetalImageFlipFilter.h"
#include "engine/metal/QVMetalImageGhostFilter.h"
#include "engine/metal/QVMetalImageGlitchFilter.h"
#include "engine/metal/QVMetalImageHorizontalClosing.h"
#include "engine/metal/QVMetalImageLinearBlurFilter.h"
#include "engine/metal/QVMetalImageLookupFilter.h"
#include "engine/metal/QVMetalImageMaskFilter.h"
#include "engine/metal/QVMetalImageMirrorFilter.h"
#include "engine/metal/QVMetalImageMosaicFilter.h"
#include "engine/metal/QVMetalImageNeonFilter.h"
#include "engine/metal/QVMetalImageOpening01.h"
#include "engine/metal/QVMetalImageOpening02.h"
#include "engine/metal/QVMetalImageRadialBlurFilter.h"
#include "engine/metal/QVMetalImageReliefFilter.h"
#include "engine/metal/QVMetalImageShakeFilter.h"
#include "engine/metal/QVMetalImageSwirlFilter.h"
#include "engine/metal/QVMetalImageTVWallFilter.h"
#include "engine/metal/QVMetalImageTriangleFilter.h"
#include "engine/metal/QVMetalImageVerticleOpeningFilter.h"
#include "engine/metal/QVMetalImageVideoWallFilter.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/metal/QVMetalImageWaveFilter.h"
#include "engine/metal/QVMetalImageWhirlpoolFilter.h"
#include "engine/model/QVVideoGeneral.h"

#include "CropAndLookupReferences.h"
#include "MetalTestSupport.h"
#include "support/ChildTestRun.h"
#include "support/QtApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <thread>
#include <typeindex>

using namespace engine;

namespace {

constexpr const char* kStillFiltersWithoutDeviceOrder = "VD_STILL_FILTERS_NO_DEVICE_CHILD";

using Kind = QVVideoGeneral::PreviewViewKind;

// The compute path's still-image filters installed as the program does at
// launch; the handler's picture, once it came, from whichever thread.
class StillImageFilterRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VD_REQUIRE_METAL_DEVICE();
        QVVideoGeneral::setStillImageFilterFactory(Kind::Metal,
                                                   [] { return std::make_unique<MetalStillImageFilter>(); });
    }
    void TearDown() override { QVVideoGeneral::setStillImageFilterFactory(Kind::Metal, {}); }

    QVVideoGeneral::StillImageFilter::Completion receiver()
    {
        return [this](const QImage& image) {
            std::lock_guard lock(m_mutex);
            m_result = image;
        };
    }
    // The picture delivered; none when no call came in time.
    std::optional<QImage> waitForResult()
    {
        vdtest::waitUntil(
            [&] {
                std::lock_guard lock(m_mutex);
                return m_result.has_value();
            },
            20000);
        std::lock_guard lock(m_mutex);
        return m_result;
    }

    std::mutex m_mutex;
    std::optional<QImage> m_result;
};

} // namespace

TEST(MetalFilterTypes, EachTypeHasItsNode)
{
    VD_REQUIRE_METAL_DEVICE();
    const struct
    {
        int type;
        std::type_index node;
    } cases[] = {
        {0, typeid(QVMetalImageOutput)},
        {1, typeid(QVMetalImageCustomFilter01)},
        {2, typeid(QVMetalImageCustomFilter02)},
        {3, typeid(QVMetalImageCustomFilter03)},
        {4, typeid(QVMetalImageCustomFilter04)},
        {5, typeid(QVMetalImageCustomFilter05)},
        {6, typeid(QVMetalImageCustomFilter06)},
        {7, typeid(QVMetalImageCustomFilter07)},
        {8, typeid(QVMetalImageCustomFilter08)},
        {9, typeid(QVMetalImageCustomFilter09)},
        {10, typeid(QVMetalImageCustomFilter10)},
        {11, typeid(QVMetalImageLookupFilter)},
        {20, typeid(QVMetalImageLookupFilter)},
        {21, typeid(QVMetalImageBeautifyFilterGroup)},
        {22, typeid(QVMetalImageReliefFilter)},
        {23, typeid(QVMetalImageRadialBlurFilter)},
        {24, typeid(QVMetalImageLinearBlurFilter)},
        {25, typeid(QVMetalImageMaskFilter)},
        {26, typeid(QVMetalImageFlipFilter)},
        {27, typeid(QVMetalImageMirrorFilter)},
        {28, typeid(QVMetalImageMosaicFilter)},
        {29, typeid(QVMetalImageTriangleFilter)},
        {30, typeid(QVMetalImageNeonFilter)},
        {31, typeid(QVMetalImageGhostFilter)},
        {32, typeid(QVMetalImageSwirlFilter)},
        {33, typeid(QVMetalImageFishEyeFilter)},
        {34, typeid(QVMetalImageWaveFilter)},
        {35, typeid(QVMetalImageWhirlpoolFilter)},
        {36, typeid(QVMetalImageGlitchFilter)},
        {37, typeid(QVMetalImageTVWallFilter)},
        {38, typeid(QVMetalImageVideoWallFilter)},
        {39, typeid(QVMetalImageAdjustFilter)},
        {40, typeid(QVMetalImageOutput)},
        {46, typeid(QVMetalImageOutput)},
        {47, typeid(QVMetalImageOpening01)},
        {48, typeid(QVMetalImageOpening02)},
        {49, typeid(QVMetalImageHorizontalClosing)},
        {50, typeid(QVMetalImageVerticleOpeningFilter)},
        {51, typeid(QVMetalImageShakeFilter)},
        {52, typeid(QVMetalImageOutput)},
        {-1, typeid(QVMetalImageOutput)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QVMetalImageOutputPtr node = nodeForFilterType(c.type);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(std::type_index(typeid(*node)), c.node);
    }
}

TEST(MetalFilterTypes, LookupTypesTakeTheirLooksTables)
{
    const struct
    {
        int type;
        const char* name;
    } cases[] = {{10, ""}, {11, "Licorice"}, {16, "Kyoto"}, {17, "BlueVelvet"}, {20, "Thames"}, {21, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(lookupFilterName(c.type), QString::fromLatin1(c.name)) << c.type;
    EXPECT_EQ(lookupFilterNames().size(), 10);
    EXPECT_TRUE(lookupImagePath(QStringLiteral("NoSuchLook")).isEmpty());

    VD_REQUIRE_METAL_DEVICE();
    const auto kyoto = std::dynamic_pointer_cast<QVMetalImageLookupFilter>(nodeForFilterType(16));
    ASSERT_NE(kyoto, nullptr);
    EXPECT_EQ(kyoto->loogupImage(), QImage(lookupImagePath(QStringLiteral("Kyoto"))));
}

TEST_F(StillImageFilterRun, FilterTypeGivesItsNodesResultAlsoOffTheMainThread)
{
    const QImage picture = vdtest::metal::makeTestImage(37, 23, false, 8);
    const QImage expected = vdtest::metal::runNode(nodeForFilterType(3), picture);
    ASSERT_FALSE(expected.isNull());
    ASSERT_FALSE(vdtest::metal::imagesClose(expected, picture, 8));

    QVVideoGeneral::filterImage(picture, 3, receiver());
    const std::optional<QImage> onMain = waitForResult();
    ASSERT_TRUE(onMain);
    EXPECT_TRUE(vdtest::metal::imagesClose(*onMain, expected, 0));

    m_result.reset();
    std::thread([&] { QVVideoGeneral::filterImage(picture, 3, receiver()); }).join();
    const std::optional<QImage> offMain = waitForResult();
    ASSERT_TRUE(offMain);
    EXPECT_TRUE(vdtest::metal::imagesClose(*offMain, expected, 0));
}

TEST_F(StillImageFilterRun, MosaicCoversTheWholePicture)
{
    const QImage picture = vdtest::metal::makeTestImage(37, 23, false, 9);
    const auto mosaic = QVMetalImageOutput::make<QVMetalImageMosaicFilter>();
    ASSERT_NE(mosaic, nullptr);
    mosaic->setMosaicType(2);
    mosaic->setStartX(0);
    mosaic->setStartY(0);
    mosaic->setWidth(1);
    mosaic->setHeight(1);
    const QImage expected = vdtest::metal::runNode(mosaic, picture);

    std::thread([&] { QVVideoGeneral::filterGpuMasicImage(picture, 28, 2, receiver()); }).join();
    const std::optional<QImage> result = waitForResult();
    ASSERT_TRUE(result);
    EXPECT_TRUE(vdtest::metal::imagesClose(*result, expected, 0));
    // Cells near both far corners: the region is the whole picture.
    EXPECT_NE(result->pixel(1, 1), picture.pixel(1, 1));
    EXPECT_NE(result->pixel(35, 21), picture.pixel(35, 21));
}

TEST_F(StillImageFilterRun, LookupFileRecoloursThePicture)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table.png"));
    const QImage table = references::lookupTable([](int red, int green, int blue) {
        return QColor(references::lookupLevelByte(blue), 255 - 4 * red, 4 * green);
    });
    ASSERT_TRUE(table.save(path));
    const QImage picture = vdtest::metal::makeTestImage(37, 23, true, 10);

    QVVideoGeneral::filterGpuLookUpFilterImage(picture, 0, path, receiver());
    const std::optional<QImage> result = waitForResult();
    ASSERT_TRUE(result);
    EXPECT_TRUE(vdtest::metal::imagesClose(*result, references::lookupReference(picture, table, 1.0f)));

    m_result.reset();
    QVVideoGeneral::filterGpuLookUpFilterImage(picture, 0, folder.filePath(QStringLiteral("missing.png")),
                                               receiver());
    const std::optional<QImage> missing = waitForResult();
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isNull());
}

TEST_F(StillImageFilterRun, NoPictureGivesNone)
{
    QVVideoGeneral::filterImage(QImage(), 3, receiver());
    const std::optional<QImage> result = waitForResult();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isNull());
}

// Run as a child on Qt's offscreen platform, where there is no OpenGL.
TEST(StillFiltersWithoutDeviceChild, MakeNothing)
{
    if (qEnvironmentVariableIsEmpty(kStillFiltersWithoutDeviceOrder))
        GTEST_SKIP() << "runs only as the child process of the test without a device";
    int nullResults = 0;
    MetalStillImageFilter filter;
    const QImage picture = vdtest::metal::makeTestImage(8, 8);
    const auto count = [&](const QImage& image) {
        nullResults += image.isNull() ? 1 : 0;
    };
    filter.filterImage(picture, 3, count);
    filter.filterMosaicImage(picture, 28, 1, count);
    filter.filterLookUpImage(picture, 0, QStringLiteral("/nowhere/table.png"), count);
    QVMetalImageView view(QRect(0, 0, 40, 40));
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("stillfilters"),
        {QStringLiteral("nodes=%1")
             .arg(nodeForFilterType(3) || nodeForFilterType(16) || nodeForFilterType(0)),
         QStringLiteral("nulls=%1").arg(nullResults),
         QStringLiteral("viewTarget=%1").arg(view.target() != nullptr)});
}

TEST(StillFiltersWithoutDevice, MakeNoNodeAndCompleteWithNoPicture)
{
    vdtest::ChildTestRun child(QStringLiteral("StillFiltersWithoutDeviceChild.MakeNothing"),
                               kStillFiltersWithoutDeviceOrder, QStringLiteral("1"),
                               {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    const auto report = child.waitForReport(QStringLiteral("stillfilters"), 60000);
    ASSERT_TRUE(report) << child.output();
    EXPECT_EQ(report->value(QStringLiteral("nodes")), QStringLiteral("0"));
    EXPECT_EQ(report->value(QStringLiteral("nulls")), QStringLiteral("3"));
    EXPECT_EQ(report->value(QStringLiteral("viewTarget")), QStringLiteral("0"));
    EXPECT_TRUE(child.waitForExit(30000));
}
