#include "engine/annotation/DottedView.h"
#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVTextSource.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace engine;

namespace {

const QColor kDottedNodeColor(0x10, 0x20, 0xf0);
const QColor kDottedLineColor(0xf0, 0x20, 0x10);

// A 200 x 100 frame view with a band of 5 and 10-point handles of style 1,
// the shared configuration put back afterwards.
class DottedViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = QVSourceItemViewConfig::defaultConfig();
        config().setWidth(4);
        config().setLineWidth(1);
        config().setFrameNodeType(1);
        config().setNodeWidth(10);
        config().setNodeColor(kDottedNodeColor);
        config().setLineColor(kDottedLineColor);
        config().setIsDotted(true);
    }
    void TearDown() override { QVSourceItemViewConfig::defaultConfig() = m_saved; }

    static QVSourceItemViewConfig& config() { return QVSourceItemViewConfig::defaultConfig(); }

    // The colour of the pixel whose lower-left corner is (x, y), y up.
    static QColor pixel(const QImage& image, int x, int y)
    {
        return image.pixelColor(x, image.height() - 1 - y);
    }

    static bool isBlank(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() != 0)
                    return false;
        return true;
    }

    DottedView view{QRectF(0, 0, 200, 100)};

private:
    QVSourceItemViewConfig m_saved;
};

// Records which presses reach it.
class DottedItemProbe : public platform::LayerView
{
public:
    void mouseDown(platform::LayerEvent&) override
    {
        received.push_back(platform::LayerEvent::Type::MouseDown);
    }
    void mouseDragged(platform::LayerEvent&) override
    {
        received.push_back(platform::LayerEvent::Type::MouseDragged);
    }
    void mouseUp(platform::LayerEvent&) override { received.push_back(platform::LayerEvent::Type::MouseUp); }
    void rightMouseDown(platform::LayerEvent&) override
    {
        received.push_back(platform::LayerEvent::Type::RightMouseDown);
    }
    std::vector<platform::LayerEvent::Type> received;
};

} // namespace

TEST_F(DottedViewTest, PutsHandlesOnTheFrameInsideTheBand)
{
    EXPECT_FALSE(view.verticesP());
    const QImage image = view.snapshot();
    ASSERT_TRUE(view.verticesP());
    const DottedView::Vertices& v = *view.verticesP();
    const QPointF expected[] = {{5, 5},    {100, 5}, {195, 5},  {5, 50},  {100, 50},
                                {195, 50}, {5, 95},  {100, 95}, {195, 95}};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(v[i], expected[i]) << i;

    // Handle 8: square (190, 90, 10, 10), filled (191, 91, 8, 8).
    EXPECT_EQ(pixel(image, 191, 91), kDottedNodeColor);
    EXPECT_EQ(pixel(image, 198, 98), kDottedNodeColor);
    EXPECT_EQ(pixel(image, 190, 95).alpha(), 0);
    EXPECT_EQ(pixel(image, 199, 95).alpha(), 0);
    // The frame line stops at the handle's square.
    EXPECT_EQ(pixel(image, 195, 90).alpha(), 0);
    // No handle in the middle, nor outside the frame line.
    EXPECT_EQ(pixel(image, 100, 50).alpha(), 0);
    EXPECT_EQ(pixel(image, 2, 30).alpha(), 0);
    // The other handles of the corners and edges.
    for (int i : {0, 1, 2, 3, 5, 6, 7})
        EXPECT_EQ(pixel(image, int(v[i].x()), int(v[i].y())), kDottedNodeColor) << i;
}

TEST_F(DottedViewTest, DrawsASolidFrameLineAlongTheBand)
{
    // Without a configured size the handles keep their own 10-point squares.
    config().setNodeWidth(0);
    EXPECT_EQ(DottedView::nodeHalfWidth(), 5);
    config().setIsDotted(false);
    config().setWidth(3);
    config().setLineWidth(2);
    const QImage image = view.snapshot();
    // Inset 5, 2 wide: the columns and rows 4 and 5 away from the handles.
    for (const QPoint p : {QPoint(4, 30), QPoint(5, 70), QPoint(150, 4), QPoint(50, 95), QPoint(195, 30)})
        EXPECT_EQ(pixel(image, p.x(), p.y()), kDottedLineColor) << p.x() << "," << p.y();
    EXPECT_EQ(pixel(image, 7, 30).alpha(), 0);
}

TEST_F(DottedViewTest, HandleStylesFillOrOutlineTheirSquare)
{
    config().setNodeOuterCircle(Qt::white);
    config().setWidth(9);
    config().setNodeWidth(20); // square (180, 80, 20, 20) about handle 8 at (190, 90); S1 (181, 81, 18, 18)
    EXPECT_EQ(DottedView::nodeHalfWidth(), 10);
    struct Case
    {
        std::int64_t type;
        bool centreFilled; // (190, 90)
        bool cornerFilled; // (181, 81), inside S1's corner
        bool edgeDrawn;    // (181, 90), on S1's left side
    };
    const Case cases[] = {
        {1, true, true, true},  {2, false, true, true},  {3, true, false, true},   {4, false, false, true},
        {5, true, false, true}, {6, false, false, true}, {7, false, false, false}, {42, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        config().setFrameNodeType(c.type);
        const QImage image = view.snapshot();
        EXPECT_EQ(pixel(image, 190, 90).alpha() != 0, c.centreFilled);
        EXPECT_EQ(pixel(image, 181, 81).alpha() != 0, c.cornerFilled);
        EXPECT_EQ(pixel(image, 181, 90).alpha() != 0, c.edgeDrawn);
    }

    // Style 5: a white ring around a filled dot.
    config().setFrameNodeType(5);
    const QImage ringed = view.snapshot();
    EXPECT_EQ(pixel(ringed, 190, 90), kDottedNodeColor);
    EXPECT_EQ(pixel(ringed, 181, 90).red(), 255);

    // Style 7 draws the picture, upright.
    QImage picture(18, 18, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    for (int x = 0; x < 18; ++x)
        picture.setPixelColor(x, 0, Qt::red); // top row
    config().setNodeImage(picture);
    config().setFrameNodeType(7);
    const QImage pictured = view.snapshot();
    EXPECT_EQ(pixel(pictured, 190, 90), QColor(Qt::green));
    EXPECT_EQ(pixel(pictured, 190, 98), QColor(Qt::red));
    EXPECT_EQ(pixel(pictured, 190, 81), QColor(Qt::green));
}

TEST_F(DottedViewTest, LeavesOutFrameOrHandlesWhileEditingTurningOrWithoutStyle)
{
    auto text = std::make_shared<QVTextSource>();
    auto drawing = std::make_shared<QVImageSource>();
    drawing->setSubType(QVSource::DrawingSubType);
    auto sticker = std::make_shared<QVImageSource>();
    sticker->setSubType(QVSource::StickerSubType);

    struct Case
    {
        const char* name;
        std::shared_ptr<QVSource> source;
        std::int64_t state;
        bool command;
        std::int64_t operation;
        bool frame;
        bool handles;
    };
    const Case cases[] = {
        {"text editing", text, 2, false, 0, false, false},
        {"drawing editing", drawing, 2, false, 0, false, false},
        {"sticker state 2", sticker, 2, false, 0, true, true},
        {"text with command", text, 1, true, 0, true, false},
        {"sticker with command", sticker, 1, true, 0, true, true},
        {"turning", sticker, 1, false, DottedView::kRotateOperation, true, false},
        {"text selected", text, 1, false, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.setSource(c.source);
        view.setState(c.state);
        view.setIsHodleCommand(c.command);
        view.setGestureOperationType(c.operation);
        const QImage image = view.snapshot();
        if (!c.frame) {
            EXPECT_TRUE(isBlank(image));
            continue;
        }
        EXPECT_EQ(pixel(image, 195, 95).alpha() != 0, c.handles);
        EXPECT_EQ(pixel(image, 5, 50).alpha() != 0, c.handles);
        EXPECT_TRUE(view.verticesP()); // kept from an earlier drawing when hidden
    }
}

TEST_F(DottedViewTest, StyleZeroDropsTheHandlePoints)
{
    view.snapshot();
    ASSERT_TRUE(view.verticesP());
    config().setFrameNodeType(0);
    const QImage image = view.snapshot();
    EXPECT_FALSE(view.verticesP());
    EXPECT_EQ(pixel(image, 195, 95).alpha(), 0);
    EXPECT_FALSE(isBlank(image));
}

TEST_F(DottedViewTest, IgnoresUnusableFramesAndPassesPressesToItsItem)
{
    view.setFrame(QRectF(0, 0, 200, 0.5));
    EXPECT_EQ(view.frame(), QRectF(0, 0, 200, 100));
    view.setFrame(QRectF(std::numeric_limits<double>::infinity(), 0, 200, 50));
    EXPECT_EQ(view.frame(), QRectF(0, 0, 200, 100));
    view.setFrame(QRectF(1, 2, 150, 50));
    EXPECT_EQ(view.frame(), QRectF(1, 2, 150, 50));

    DottedItemProbe item;
    item.addSubview(&view);
    view.setItemView(&item);
    using Type = platform::LayerEvent::Type;
    for (Type type : {Type::MouseDown, Type::MouseDragged, Type::MouseUp, Type::RightMouseDown}) {
        platform::LayerEvent event = platform::LayerEvent::mouse(type, QPointF(10, 10));
        view.dispatchEvent(event);
    }
    EXPECT_EQ(item.received,
              (std::vector<Type>{Type::MouseDown, Type::MouseDragged, Type::MouseUp, Type::RightMouseDown}));
}
