#include "app/editor/QVUndoManager.h"

#include "engine/model/QVTextSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/QtApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace app {

namespace {

// The payloads and status posts one manager sends, and the event-loop turns
// that separate its steps.
class UndoManagerFixture : public ::testing::Test
{
protected:
    UndoManagerFixture()
    {
        auto& center = platform::NotificationCenter::defaultCenter();
        m_payloadToken = center.addObserverForName(
            QVUndoManager::kUndoManagerNotification, &undo, [this](const platform::Notification& note) {
                const std::optional<UndoPayload> payload = UndoPayload::fromNotification(note);
                ASSERT_TRUE(payload);
                payloads.push_back(*payload);
                if (onPayload)
                    onPayload(*payload);
            });
        m_statusToken = center.addObserverForName(QVUndoManager::kUndoManagerStatusChangeNotification,
                                                  nullptr, [this](const platform::Notification& note) {
                                                      EXPECT_EQ(note.object, nullptr);
                                                      statusPosts.push_back(sinceStart.elapsed());
                                                  });
        sinceStart.start();
    }

    static void nextTurn() { QCoreApplication::processEvents(); }

    QStringList actions() const
    {
        QStringList list;
        for (const UndoPayload& payload : payloads)
            list << payload.type + QLatin1Char('/') + payload.action;
        return list;
    }

    QVUndoManager undo;
    std::vector<UndoPayload> payloads;
    std::vector<qint64> statusPosts;
    std::function<void(const UndoPayload&)> onPayload;
    QElapsedTimer sinceStart;

private:
    platform::ObserverToken m_payloadToken;
    platform::ObserverToken m_statusToken;
};

using QVUndoManagerTest = UndoManagerFixture;

TEST_F(QVUndoManagerTest, ASourceStepAlternatesDeleteAndAddWithTheSameObject)
{
    const engine::QVSourcePtr source = engine::QVSource::create();
    undo.addSource(source);
    nextTurn();
    for (int i = 0; i < 3; ++i) {
        if (i % 2 == 0)
            undo.undo();
        else
            undo.redo();
        EXPECT_EQ(undo.canRedo(), i % 2 == 0);
        EXPECT_EQ(undo.canUndo(), i % 2 == 1);
    }
    EXPECT_EQ(actions(), (QStringList{"QVSource/Delete", "QVSource/Add", "QVSource/Delete"}));
    for (const UndoPayload& payload : payloads)
        EXPECT_EQ(payload.data.value<engine::QVSourcePtr>(), source);

    // A removal starts from the other end.
    payloads.clear();
    undo.removeSource(source);
    nextTurn();
    undo.undo();
    EXPECT_EQ(actions(), (QStringList{"QVSource/Add"}));
}

TEST_F(QVUndoManagerTest, AnEmptyTextIsNotBroughtBack)
{
    const auto text = engine::QVTextSource::create();
    ASSERT_TRUE(text->text().isEmpty());
    undo.addSource(text);
    nextTurn();
    undo.undo();
    ASSERT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_EQ(actions(), (QStringList{"QVSource/Delete"}));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());

    // A text with words comes back.
    text->setText(QStringLiteral("Title"));
    undo.addSource(text);
    nextTurn();
    undo.undo();
    undo.redo();
    EXPECT_EQ(actions(), (QStringList{"QVSource/Delete", "QVSource/Delete", "QVSource/Add"}));
}

TEST_F(QVUndoManagerTest, StrokesAndOwnerInvertedStepsPostTheirPayloads)
{
    const QVariantMap brush{
        {"color", "#3497FF"}, {"brushType", "0"}, {"radius", "44"}, {"opacity", "1.000000"}};
    const QVariantMap shape{{"kShapeStyleKey", 2}};
    const QVariantMap area{{"frame", "{{0, 0}, {10, 10}}"}};
    const QVariantList records{
        QVariantMap{{"sourceID", "A"}, {"startTime", "1.000000"}, {"action", "update"}}};
    const struct Case
    {
        std::function<void()> record;
        QString type;
        QVariant data;
        QString action;
    } cases[] = {
        {[&] { undo.undoWithQVDrawView(); }, "QVDrawView", "QVDrawView", "undo"},
        {[&] { undo.undoWithQVDrawViewInfo(brush); }, "QVDrawEditView", brush, "reset"},
        {[&] { undo.undoWithQVDrawViewInfo({}); }, "QVDrawEditView", QVariantMap(), "reset"},
        {[&] { undo.undoWithShapeEditView(shape); }, "QVShapeEditView", shape, "reset"},
        {[&] { undo.undoWithShapeAreaView(area); }, "QVShapeAreaView", area, "reset"},
        {[&] { undo.changeSourceInfoWithDictArrM(records); }, "UpdateSourceInfoType", records, "Update"},
        {[&] { undo.changeSourceInfoWithDictArrM({}); }, "UpdateSourceInfoType", QVariantList(), "Update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        payloads.clear();
        c.record();
        nextTurn();
        undo.undo();
        ASSERT_EQ(payloads.size(), 1u);
        EXPECT_EQ(payloads[0].type, c.type);
        EXPECT_EQ(payloads[0].action, c.action);
        EXPECT_EQ(payloads[0].data, c.data);
        undo.clearActions();
    }
}

TEST_F(QVUndoManagerTest, AStrokeRedoesItselfButAResetNeedsItsOwnerToRegister)
{
    undo.undoWithQVDrawView();
    nextTurn();
    undo.undo();
    undo.redo();
    undo.undo();
    EXPECT_EQ(actions(), (QStringList{"QVDrawView/undo", "QVDrawView/redo", "QVDrawView/undo"}));

    // No owner: the reset step is gone once undone.
    undo.clearActions();
    undo.undoWithShapeEditView({{"kShapeStyleKey", 1}});
    nextTurn();
    undo.undo();
    EXPECT_FALSE(undo.canRedo());

    // An owner that files its state while it applies the payload can be redone.
    QVariantMap panel{{"kShapeStyleKey", 2}};
    onPayload = [&](const UndoPayload& payload) {
        undo.undoWithShapeEditView(panel);
        panel = payload.data.toMap();
    };
    undo.undoWithShapeEditView({{"kShapeStyleKey", 1}});
    nextTurn();
    undo.undo();
    EXPECT_EQ(panel.value("kShapeStyleKey").toInt(), 1);
    ASSERT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_EQ(panel.value("kShapeStyleKey").toInt(), 2);
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(QVUndoManagerTest, ThirtyOfThirtyOneStepsCanBeUndone)
{
    for (int step = 0; step < 31; ++step) {
        undo.addSource(engine::QVSource::create());
        nextTurn();
    }
    for (int step = 0; step < 31; ++step)
        undo.undo();
    EXPECT_EQ(payloads.size(), 30u);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(QVUndoManagerTest, StatusFollowsEachRegistrationAndReplayByATenthOfASecond)
{
    // Status posts carry no sender: let those of earlier managers pass first.
    ASSERT_TRUE(vdtest::waitForMainQueueDelay(QVUndoManager::kStatusDelay));
    statusPosts.clear();
    sinceStart.restart();
    undo.addSource(engine::QVSource::create());
    undo.addSource(engine::QVSource::create());
    EXPECT_TRUE(statusPosts.empty());
    ASSERT_TRUE(vdtest::waitUntil([&] { return statusPosts.size() == 2; }));
    EXPECT_GE(statusPosts[0], 95);

    // An undo of both (one turn, one step) replays two targets: two posts.
    statusPosts.clear();
    undo.undo();
    ASSERT_TRUE(vdtest::waitForMainQueueDelay(0.2));
    EXPECT_EQ(statusPosts.size(), 2u);

    // Clearing and replaying nothing post nothing.
    statusPosts.clear();
    undo.clearActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    undo.redo();
    ASSERT_TRUE(vdtest::waitForMainQueueDelay(0.2));
    EXPECT_TRUE(statusPosts.empty());
    EXPECT_EQ(payloads.size(), 2u);
}

} // namespace

} // namespace app
