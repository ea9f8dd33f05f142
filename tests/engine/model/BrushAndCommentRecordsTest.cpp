#include "ProjectFixtures.h"

#include "engine/model/QVBrush.h"
#include "engine/model/QVCommentPoint.h"
#include "engine/model/QVProject.h"

#include <gtest/gtest.h>

using namespace engine;
using projectfixtures::throughPropertyList;

namespace {

const QVariantMap kDefaultBrushItemInfo{
    {"brushType", "0"}, {"opacity", "1.0"}, {"size", "10.0"}, {"colorHexString", "ffffff"}};

const QStringList kBrushToolKeys{"brush", "eraser", "marker", "pen", "pencil"};

} // namespace

TEST(BrushRecords, FreshSetAndNewProjectHoldFiveDefaultTools)
{
    const QVariantMap fresh = QVBrush().brushInfo();
    EXPECT_EQ(fresh.keys(), kBrushToolKeys);
    for (const QVariant& tool : fresh)
        EXPECT_EQ(tool.toMap(), kDefaultBrushItemInfo);

    EXPECT_EQ(QVProject::create()->brush(), fresh);
}

TEST(BrushRecords, SavedSetLoadsBackWithOneDecimal)
{
    QVBrush brush;
    brush.marker()->setBrushType(3);
    brush.marker()->setColorHexString("FF8000");
    brush.marker()->setSize(12.34);
    brush.marker()->setOpacity(0.47);
    brush.marker()->setBrushImageName("chalk");

    const QVariantMap info = brush.brushInfo();
    EXPECT_EQ(info.value("marker").toMap(),
              (QVariantMap{
                  {"brushType", "3"}, {"opacity", "0.5"}, {"size", "12.3"}, {"colorHexString", "FF8000"}}));

    QVBrush loaded(throughPropertyList(info));
    const auto& marker = loaded.marker();
    EXPECT_EQ(marker->brushType(), 3);
    EXPECT_EQ(marker->colorHexString(), "FF8000");
    EXPECT_EQ(marker->size(), double(12.3f));
    EXPECT_EQ(marker->opacity(), double(0.5f));
    EXPECT_TRUE(marker->brushImageName().isNull());
    EXPECT_EQ(loaded.pen()->brushItemInfo(), kDefaultBrushItemInfo);
}

// Damaged sets and items read as far as they make sense: a tool entry that
// is no dictionary is made with defaults, unreadable values start from zero.
TEST(BrushRecords, MissingOrMalformedEntriesNeverFail)
{
    QVBrush onlyPen(QVariantMap{{"pen", QVariantMap{{"brushType", "2"}, {"size", "4"}}},
                                {"pencil", "thin"},
                                {"eraser", QVariantList{1, 2}}});
    EXPECT_EQ(onlyPen.pen()->brushType(), 2);
    EXPECT_EQ(onlyPen.pen()->size(), 4.0);
    EXPECT_EQ(onlyPen.pencil()->brushItemInfo(), kDefaultBrushItemInfo);
    EXPECT_EQ(onlyPen.eraser()->brushItemInfo(), kDefaultBrushItemInfo);
    EXPECT_EQ(onlyPen.brush()->brushItemInfo(), kDefaultBrushItemInfo);

    struct Case
    {
        const char* name;
        QVariantMap info;
        std::int64_t type;
        double size;
        double opacity;
        QString color;
    };
    const Case cases[] = {
        {"empty", {}, 0, 0, 0, QString()},
        {"no colour", {{"brushType", "1"}, {"size", "7.5"}}, 1, 7.5, 0, QString()},
        {"numbers as numbers",
         {{"brushType", 4}, {"opacity", 0.5}, {"colorHexString", "000000"}},
         4,
         0,
         0.5,
         "000000"},
        {"wrong types",
         {{"brushType", QVariantMap{}}, {"size", "big"}, {"colorHexString", 255}},
         0,
         0,
         0,
         QString()},
        {"leading numbers", {{"brushType", "12px"}, {"size", " 2.5pt"}}, 12, 2.5, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVBrushItem item(c.info);
        EXPECT_EQ(item.brushType(), c.type);
        EXPECT_EQ(item.size(), c.size);
        EXPECT_EQ(item.opacity(), c.opacity);
        EXPECT_EQ(item.colorHexString(), c.color);
        EXPECT_EQ(item.colorHexString().isNull(), c.color.isNull());
        // Without a colour the entry is left out rather than written empty.
        EXPECT_EQ(item.brushItemInfo().contains("colorHexString"), !c.color.isNull());
    }
}

TEST(BrushRecords, CopiesAreIndependent)
{
    QVBrush original;
    original.pen()->setSize(3);
    original.pen()->setBrushImageName("ink");
    const auto copied = original.copy();
    EXPECT_EQ(copied->brushInfo(), original.brushInfo());
    EXPECT_TRUE(copied->pen()->brushImageName().isNull());

    copied->pen()->setSize(20);
    copied->setEraser(nullptr);
    EXPECT_EQ(original.pen()->size(), 3);
    EXPECT_EQ(copied->eraser()->brushItemInfo(), kDefaultBrushItemInfo);
}

TEST(CommentRecords, PointRoundTripKeepsTrimTimeAndCommentsOnly)
{
    const QVariantMap full{{"startTime", 1.5},
                           {"userID", "u1"},
                           {"userName", "Ann"},
                           {"imageString", "a.png"},
                           {"describe", "too dark"}};
    const QVariantMap anonymous{{"startTime", 2.0}, {"userID", "u2"}, {"describe", "ok"}};
    QVCommentPoint point(
        throughPropertyList({{"trimTime", 12.3456789}, {"comments", QVariantList{full, anonymous}}}));
    EXPECT_EQ(point.startTime(), 0.0f);
    EXPECT_EQ(point.trimTime(), 12.345679f);
    ASSERT_EQ(point.comments().size(), 2);
    EXPECT_EQ(point.comments()[0]->userName(), "Ann");
    EXPECT_TRUE(point.comments()[1]->userName().isNull());

    point.setStartTime(7);
    const QVariantMap written = throughPropertyList(point.commentPointInfo());
    EXPECT_EQ(written.keys(), (QStringList{"comments", "trimTime"}));
    EXPECT_EQ(written.value("trimTime").toFloat(), 12.345679f);
    EXPECT_EQ(written.value("comments").toList(), (QVariantList{full, anonymous}));
    EXPECT_EQ(QVCommentPoint(written).startTime(), 0.0f);
}

TEST(CommentRecords, MissingOrMalformedEntriesGiveEmptyValues)
{
    const QVCommentPoint bare(QVariantMap{});
    EXPECT_EQ(bare.trimTime(), 0.0f);
    EXPECT_TRUE(bare.comments().isEmpty());
    EXPECT_EQ(bare.commentPointInfo(), (QVariantMap{{"trimTime", 0.0f}, {"comments", QVariantList{}}}));

    const QVCommentPoint damaged(QVariantMap{
        {"trimTime", "3.5s"}, {"comments", QVariantList{"text", 4, QVariantMap{{"describe", 9}}}}});
    EXPECT_EQ(damaged.trimTime(), 3.5f);
    ASSERT_EQ(damaged.comments().size(), 1);
    EXPECT_EQ(damaged.comments()[0]->commentInfo(), (QVariantMap{{"startTime", 0.0f}}));

    EXPECT_TRUE(QVCommentPoint(QVariantMap{{"comments", "none"}}).comments().isEmpty());
}

TEST(CommentRecords, CopiesAreDeep)
{
    QVCommentPoint point;
    point.setStartTime(4);
    point.setTrimTime(1.25f);
    auto comment = std::make_shared<QVComment>();
    comment->setDescribe("first");
    comment->setStartTime(0.5f);
    point.comments() << comment;

    const auto copied = point.copy();
    EXPECT_EQ(copied->startTime(), 4.0f);
    EXPECT_EQ(copied->commentPointInfo(), point.commentPointInfo());
    ASSERT_EQ(copied->comments().size(), 1);
    EXPECT_NE(copied->comments()[0], comment);
    copied->comments()[0]->setDescribe("changed");
    EXPECT_EQ(comment->describe(), "first");
}
