#include "engine/annotation/QVBaseAnnotationItemView.h"

#include "AnnotationItemFixture.h"

#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "platform/ui/LayerViewHost.h"
#include "tests/support/QtApp.h"
#include "tests/support/SyntheticInput.h"

#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using vdtest::SyntheticInput::click;
using vdtest::SyntheticInput::drag;

namespace {

// A sticker item in a shown layer host, driven by the X server's pointer: the
// project shows at scale 0.5 and the item's band is 4, so the item's frame is
// (46, 46, 108, 58) in the host's y-up coordinates. Handles are red squares.
class AnnotationItemPointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs the X display with XTEST";
        m_saved = annotationtest::useItemTestLook(Qt::red);
        project = annotationtest::makeCurrentItemTestProject();
        source = annotationtest::makeItemTestSticker(project, QRectF(100, 100, 200, 100));
        EXPECT_TRUE(project->appendSource(source));

        host.setGeometry(200, 200, 400, 300);
        host.rootView()->addSubview(&item);
        item.setSource(source);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(vdtest::waitUntil([&] { return host.windowHandle() && host.windowHandle()->isExposed(); }));
    }

    void TearDown() override
    {
        if (project) {
            QVSourceItemViewConfig::defaultConfig() = m_saved;
            QVProjectManager::defaultManager().setCurrentProject(nullptr);
        }
    }

    // A point of the item on the screen.
    QPoint onScreen(const QPointF& itemPoint) const
    {
        return host.mapToGlobal(host.widgetPoint(item.convertPoint(itemPoint, nullptr)).toPoint());
    }
    // The handle point of the top-right corner, on the frame line.
    QPointF topRightHandle() const { return {item.bounds().width() - 4, item.bounds().height() - 4}; }
    bool frameIs(const QRectF& rect) const
    {
        const QRectF f = item.frame();
        return std::abs(f.x() - rect.x()) < 1e-3 && std::abs(f.y() - rect.y()) < 1e-3 &&
               std::abs(f.width() - rect.width()) < 1e-3 && std::abs(f.height() - rect.height()) < 1e-3;
    }

    QVProjectPtr project;
    std::shared_ptr<QVImageSource> source;
    platform::LayerViewHost host;
    QVBaseAnnotationItemView item;

private:
    QVSourceItemViewConfig m_saved;
};

} // namespace

TEST_F(AnnotationItemPointerTest, AClickSelectsADragMovesAndTheCornerHandleResizes)
{
    // Idle: no handles on screen.
    const QPoint handlePixel = host.widgetPoint(item.convertPoint(topRightHandle(), nullptr)).toPoint();
    EXPECT_NE(host.grab().toImage().pixelColor(handlePixel), QColor(Qt::red));

    click(onScreen(item.bounds().center()));
    ASSERT_TRUE(vdtest::waitUntil([&] { return source->selected() && item.isSelected(); }));
    ASSERT_TRUE(vdtest::waitUntil([&] { return host.grab().toImage().pixelColor(handlePixel) == Qt::red; }));
    // Past the item's click sequence, so the next press starts a gesture.
    ASSERT_TRUE(vdtest::waitUntil([&] { return item.clickNumber() == 0; }));

    // Screen y grows downward: 30 down on the screen is 30 down in the tree.
    const QPoint centre = onScreen(item.bounds().center());
    drag(centre, centre + QPoint(60, 30));
    ASSERT_TRUE(vdtest::waitUntil([&] { return frameIs(QRectF(106, 16, 108, 58)) && !item.isPressDown(); }));
    EXPECT_EQ(source->baseFrame(), QRectF(220, 40, 200, 100));
    ASSERT_TRUE(vdtest::waitUntil([&] { return item.clickNumber() == 0; }));

    const QPoint corner = onScreen(topRightHandle());
    drag(corner, corner + QPoint(40, -10));
    ASSERT_TRUE(vdtest::waitUntil([&] { return frameIs(QRectF(106, 16, 148, 68)) && !item.isPressDown(); }));
    EXPECT_EQ(item.scaleIndex(), 8);
    EXPECT_NEAR(source->scalePoint().x(), 1.4, 1e-6);
    EXPECT_NEAR(source->scalePoint().y(), 1.2, 1e-6);
}
