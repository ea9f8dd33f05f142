#include "app/editor/ClipRecordReplay.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoClipRecord.h"

#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSourceParameter.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace app {

namespace {

using engine::QVProject;
using engine::QVSourcePtr;

QVSourcePtr plainClip(double start, double duration, std::int64_t track)
{
    QVSourcePtr source = engine::QVSource::create();
    source->setStartTime(start);
    source->setDuration(duration);
    source->setTrackIndex(track);
    return source;
}

// Two tracks: clips a (0-2) and b (2-4) on the first, a sticker (5-6) on
// the second. An owner of "UpdateSourceInfoType" applies the records and
// files their inverse, as the editor window does.
class ClipRecordReplayTest : public ::testing::Test
{
protected:
    ClipRecordReplayTest()
    {
        project->addTrack();
        project->addTrack();
        sticker->setSubType(engine::QVSource::StickerSubType);
        sticker->setDuration(1);
        for (const QVSourcePtr& source : {a, b})
            EXPECT_TRUE(
                project->addSource(source, source->startTime(), 0, QVProject::QVSourceHandleTypeNone));
        EXPECT_TRUE(project->addSourceOnTrack(sticker, 5, 1, QVProject::QVSourceHandleTypeNone));
        expectConsistent();
        m_owner = platform::NotificationCenter::defaultCenter().addObserverForName(
            QVUndoManager::kUndoManagerNotification, &undo, [this](const platform::Notification& note) {
                const std::optional<UndoPayload> payload = UndoPayload::fromNotification(note);
                if (payload && payload->type == UndoPayload::kUpdateSourceInfoType)
                    undo.changeSourceInfoWithDictArrM(
                        ClipRecordReplay(*project).apply(payload->data.toList()));
            });
    }

    void expectConsistent() const { EXPECT_EQ(project->checkConsistency(), QStringList()); }

    // Every timeline source with its place, in a fixed order.
    QStringList places() const
    {
        QStringList lines;
        for (const auto* list : {&project->assetClips(), &project->annotations()}) {
            for (const QVSourcePtr& source : *list)
                lines << QString::asprintf("%p %.3f+%.3f @%ld", static_cast<const void*>(source.get()),
                                           source->startTime(), source->duration(),
                                           long(source->trackIndex()));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Records the edit for undo, then checks undo and redo give the places
    // before and after it, twice over.
    void checkUndoAndRedo(const std::function<engine::ProjectEdit()>& edit)
    {
        const QStringList before = places();
        const engine::ProjectEdit done = edit();
        ASSERT_TRUE(done);
        const QStringList after = places();
        ASSERT_NE(before, after);
        undo.changeSourceInfoWithDictArrM(UndoClipRecord::recordsUndoing(done));
        QCoreApplication::processEvents();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            undo.undo();
            EXPECT_EQ(places(), before);
            expectConsistent();
            ASSERT_TRUE(undo.canRedo());
            undo.redo();
            EXPECT_EQ(places(), after);
            expectConsistent();
            ASSERT_TRUE(undo.canUndo());
        }
    }

    // A move as the timeline records it: the project reports the sources
    // placement moved, the mover adds the one it moved itself.
    engine::ProjectEdit moved(const QVSourcePtr& source, double startTime, std::int64_t toTrack)
    {
        engine::SourceChangeModel record = engine::SourceChangeModel::before(source);
        engine::ProjectEdit edit =
            project->moveSource(source, startTime, source->trackIndex(), toTrack,
                                QVProject::MoveSourceOptions{{}, QVProject::QVSourceHandleTypeNone});
        record.finish();
        edit.changed.prepend(record);
        return edit;
    }

    QVUndoManager undo;
    const std::shared_ptr<QVProject> project = QVProject::create();
    const QVSourcePtr a = plainClip(0, 2, 0);
    const QVSourcePtr b = plainClip(2, 2, 0);
    const std::shared_ptr<engine::QVImageSource> sticker = engine::QVImageSource::create();

private:
    platform::ObserverToken m_owner;
};

TEST_F(ClipRecordReplayTest, EditsUndoAndRedoThroughTheirRecords)
{
    const auto none = QVProject::QVSourceHandleTypeNone;
    const struct Case
    {
        const char* name;
        std::function<engine::ProjectEdit()> edit;
    } cases[] = {
        {"split",
         [&] {
             return project->cutSource(a, 0.5, none);
         }},
        {"move along the row",
         [&] {
             return moved(b, 7, 0);
         }},
        {"move to another row",
         [&] {
             return moved(sticker, 8, 0);
         }},
        {"removal",
         [&] {
             return project->removeSource(b, none);
         }},
        {"addition",
         [&] {
             return project->addSourceOnTrack(plainClip(9, 1, 1), 9, 1, none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checkUndoAndRedo(c.edit);
        undo.clearActions();
    }
}

TEST_F(ClipRecordReplayTest, RecordsCarryTheirNumbersAsText)
{
    a->setSourceID(QString());
    const QVariantMap byIdentifier = UndoClipRecord::byIdentifier(a, 1.25, std::nullopt);
    EXPECT_EQ(byIdentifier.value("startTime").toString(), "1.25");
    EXPECT_FALSE(byIdentifier.contains("duration"));
    EXPECT_EQ(byIdentifier.value("action").toString(), "update");
    // A source without an identifier is given a new one of its own: two
    // such sources in the same second must not share it.
    EXPECT_EQ(byIdentifier.value("sourceID").toString().size(), 36);
    EXPECT_EQ(byIdentifier.value("sourceID").toString(), a->sourceID());
    b->setSourceID(QString());
    EXPECT_NE(UndoClipRecord::byIdentifier(b, 1.25, std::nullopt).value("sourceID"), a->sourceID());

    const QVariantMap onRow = UndoClipRecord::onRow(sticker, 3, "sourceUpdate", 2.5);
    EXPECT_EQ(onRow.value("layerIndex").toString(), "3");
    EXPECT_EQ(onRow.value("startTime").toString(), "2.5");
    EXPECT_EQ(UndoClipRecord::source(onRow, "source"), sticker);

    const QVariantMap clip = UndoClipRecord::clip(b, 4, "delete", 0);
    EXPECT_EQ(clip.value("type").toString(), "QVVideoSourceUpdate");
    EXPECT_EQ(clip.value("duration").toString(), "4");
    EXPECT_EQ(clip.value("layerIndex").toString(), "0");

    // The whole timing, and the row switch's flags as 1 and 0.
    a->setTrimLocation(0.1 + 0.2);
    const QVariantMap timing = UndoClipRecord::timingOf(a);
    EXPECT_EQ(timing.value("startTime").toString(), "0");
    EXPECT_EQ(timing.value("duration").toString(), "2");
    EXPECT_EQ(timing.value("trimLocation").toString(), "0.30000000000000004") << "every digit a double needs";
    EXPECT_EQ(timing.value("speed").toString(), "1");
    a->parameter()->setIsMute(true);
    EXPECT_EQ(UndoClipRecord::muteOf(a).value("isMute").toString(), "1");
    EXPECT_EQ(UndoClipRecord::hiddenOf(a).value("hidden").toString(), "0");
    EXPECT_EQ(UndoClipRecord::trackMuteOf(*project->trackAtIndex(1)),
              (QVariantMap{{"trackIndex", "1"}, {"isMute", "0"}}));
}

TEST_F(ClipRecordReplayTest, ReadsTimesExactlyAndSkipsWhatItCannotApply)
{
    EXPECT_EQ(UndoClipRecord::time({{"startTime", "0.1"}}, "startTime"), 0.1);
    EXPECT_EQ(UndoClipRecord::time({{"startTime", UndoClipRecord::timeText(1.0 / 3)}}, "startTime"), 1.0 / 3);
    EXPECT_EQ(UndoClipRecord::flag({{"hidden", "1"}}, "hidden"), true);
    EXPECT_EQ(UndoClipRecord::flag({{"hidden", "no"}}, "hidden"), std::nullopt);
    EXPECT_EQ(UndoClipRecord::time({{"startTime", "soon"}}, "startTime"), std::nullopt);
    EXPECT_EQ(UndoClipRecord::row({{"layerIndex", "2"}}), 2);
    EXPECT_EQ(UndoClipRecord::row({}), std::nullopt);

    const QStringList before = places();
    const QVSourcePtr stranger = plainClip(0, 1, 0);
    const QVariantList records{
        QVariantMap{{"sourceID", "no such source"}, {"startTime", "3.000000"}, {"action", "update"}},
        UndoClipRecord::onRow(stranger, 0, "delete"),
        UndoClipRecord::onRow(a, 7, "add"),
        UndoClipRecord::onRow(b, 0, "sourceUpdate"),
        UndoClipRecord::clip(stranger, 9),
        QVariantMap{{"action", "add"}},
        QVariantMap{{"trackIndex", "5"}, {"isMute", "1"}},
    };
    EXPECT_TRUE(ClipRecordReplay(*project).apply(records).isEmpty());
    EXPECT_EQ(places(), before);
    expectConsistent();
}

TEST_F(ClipRecordReplayTest, TheWholeTimingAndTheRowSwitchComeBackExactlyBothWays)
{
    a->setTrimLocation(1.0 / 3);
    const engine::QVTrackItemPtr track = project->trackAtIndex(0);
    const QVariantList records{UndoClipRecord::timingOf(a), UndoClipRecord::muteOf(b),
                               UndoClipRecord::hiddenOf(sticker), UndoClipRecord::trackMuteOf(*track)};
    // The edits they restore: a trimmed at its head and sped up, b muted,
    // the sticker hidden and the track muted.
    a->setStartTime(0.7);
    a->setTrimLocation(1.0 / 3 + 0.7);
    a->parameter()->setSpeed(2);
    a->setDuration(0.65);
    b->parameter()->setIsMute(true);
    sticker->setHidden(true);
    track->setIsMute(true);

    const QVariantList inverse = ClipRecordReplay(*project).apply(records);
    EXPECT_EQ(a->startTime(), 0);
    EXPECT_EQ(a->duration(), 2) << "the length it had, not the one the speed gives";
    EXPECT_EQ(a->trimLocation(), 1.0 / 3);
    EXPECT_EQ(a->parameter()->speed(), 1);
    EXPECT_FALSE(b->parameter()->isMute());
    EXPECT_FALSE(sticker->hidden());
    EXPECT_FALSE(track->isMute());
    expectConsistent();

    ClipRecordReplay(*project).apply(inverse);
    EXPECT_EQ(a->startTime(), 0.7);
    EXPECT_EQ(a->duration(), 0.65);
    EXPECT_EQ(a->trimLocation(), 1.0 / 3 + 0.7);
    EXPECT_EQ(a->parameter()->speed(), 2);
    EXPECT_TRUE(b->parameter()->isMute());
    EXPECT_TRUE(sticker->hidden());
    EXPECT_TRUE(track->isMute());
    expectConsistent();
}

TEST_F(ClipRecordReplayTest, AClipRecordSetsTheDurationAndTakesTheClipOffAndBack)
{
    const QVariantList inverse = ClipRecordReplay(*project).apply(
        {UndoClipRecord::clip(b, 1.5), UndoClipRecord::clip(a, std::nullopt, "delete", 0)});
    EXPECT_FALSE(project->holds(a));
    EXPECT_EQ(b->duration(), 1.5);
    expectConsistent();
    // The inverse, in the order the changes were made: a back on its row, b's old length.
    ASSERT_EQ(inverse.size(), 2);
    EXPECT_EQ(inverse[0].toMap().value("action").toString(), "add");
    EXPECT_EQ(inverse[1].toMap().value("duration").toString(), "2");
    ClipRecordReplay(*project).apply(inverse);
    EXPECT_TRUE(project->holds(a));
    EXPECT_EQ(b->duration(), 2);
    expectConsistent();
}

} // namespace

} // namespace app
