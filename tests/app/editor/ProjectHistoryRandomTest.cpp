#include "EditorSourceMakers.h"
#include "SavedProjectFields.h"

#include "app/editor/ClipEdits.h"
#include "app/editor/ClipRecordReplay.h"
#include "app/editor/EditorChangeState.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/UndoPayload.h"
#include "app/editor/timeline/TrackLayerIndex.h"
#include "app/editor/timeline/TrackRowSwitch.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVTextParameter.h"
#include "engine/model/QVVideoSource.h"

#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

// Random sequences of edits, undos, redos, saves and reopens of a project
// and its undo history, with no window: the edits change the project as the
// editor's views do and file their steps through the same code; a stand-in
// for the editor applies the replayed steps to the project as the editor
// does. After every step the project's invariants hold; every undo gives
// back, field by field, the project as it was before the step it undoes, and
// so undoing back to the start gives the opened project; every redo gives
// back the project after that step; a saved project reopens as it was saved.
//
// A seed that fails is printed with the steps it took; add it to
// kFoundSeeds. VD_PROJECT_HISTORY_SEEDS=first:count runs other seeds.

using namespace vdtest;
using app::ClipEdits;
using app::QVUndoManager;
using app::TrackLayerIndex;
using app::UndoClipRecord;
using engine::QVProject;
using engine::QVSourcePtr;

namespace {

constexpr auto kNoPlacement = QVProject::QVSourceHandleTypeNone;
constexpr int kSequences = 300;
constexpr int kShortest = 30;
constexpr int kLongest = 50;
// Seeds that once failed, run before the others.
const QList<quint32> kFoundSeeds{};
// A reopened project's times are read from the file: within a float's
// rounding of what was saved.
constexpr double kReadBackTolerance = 1e-6;


// The fields the undoable edits change, source by source in list order:
// the undo history restores exactly these (the board's volume and the
// styles file no step).
QVariantMap undoableFields(const QVProject& project)
{
    QVariantMap fields;
    fields.insert(QStringLiteral("duration"), project.duration());
    const auto add = [&fields](const QString& list, const QVProject::SourceList& sources) {
        fields.insert(list + QStringLiteral("/count"), sources.size());
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const QVSourcePtr& source = sources[i];
            const QString at = QStringLiteral("%1/%2/").arg(list).arg(i);
            fields.insert(at + "source", QString::asprintf("%p", static_cast<const void*>(source.get())));
            fields.insert(at + "startTime", source->startTime());
            fields.insert(at + "duration", source->duration());
            fields.insert(at + "trimLocation", source->trimLocation());
            fields.insert(at + "speed", source->parameter()->speed());
            fields.insert(at + "isMute", source->parameter()->isMute());
            fields.insert(at + "hidden", source->hidden());
            fields.insert(at + "layerIndex", qlonglong(source->annotaionLayerIndex()));
            fields.insert(at + "trackIndex", qlonglong(source->trackIndex()));
        }
    };
    add(QStringLiteral("assets"), project.assetClips());
    add(QStringLiteral("annotations"), project.annotations());
    for (const engine::QVTrackItemPtr& track : project.tracks())
        fields.insert(QStringLiteral("tracks/%1/isMute").arg(track->trackIndex()), track->isMute());
    return fields;
}

// What the editor does with the steps it owns, done to the project alone: a
// source put back where it records, or taken out; clip records applied and
// their inverse filed.
class ProjectStepOwner
{
public:
    explicit ProjectStepOwner(const std::shared_ptr<QVProject>& project) : m_project(project)
    {
        m_token = platform::NotificationCenter::defaultCenter().addObserverForName(
            QVUndoManager::kUndoManagerNotification, nullptr,
            [this](const platform::Notification& note) { apply(note); });
    }
    void setProject(const std::shared_ptr<QVProject>& project) { m_project = project; }

private:
    void apply(const platform::Notification& note)
    {
        const std::optional<app::UndoPayload> payload = app::UndoPayload::fromNotification(note);
        if (!payload)
            return;
        if (payload->type == app::UndoPayload::kSourceType) {
            const QVSourcePtr source = payload->data.value<QVSourcePtr>();
            if (payload->action == app::UndoPayload::kAddAction)
                ClipEdits::putBack(*m_project, source);
            else if (payload->action == app::UndoPayload::kDeleteAction)
                m_project->removeSource(source, kNoPlacement);
        } else if (payload->type == app::UndoPayload::kUpdateSourceInfoType) {
            QVUndoManager::defaultManager().changeSourceInfoWithDictArrM(
                app::ClipRecordReplay(*m_project).apply(payload->data.toList()));
        }
    }

    std::shared_ptr<QVProject> m_project;
    platform::ObserverToken m_token;
};

// One sequence: a project of three main clips, a music and a voice-over
// clip on two sound rows and a text and a shape on two object rows; then
// the seed's steps.
class Sequence
{
public:
    Sequence(quint32 seed, const QString& folder) : m_random(seed), m_folder(folder) {}

    void run()
    {
        open(makeProject());
        const int steps = int(m_random.bounded(kShortest, kLongest + 1));
        for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
            takeStep();
            if (::testing::Test::HasFailure())
                return;
        }
        // Back to the oldest state the history still reaches.
        while (history().canUndo() && !::testing::Test::HasFailure())
            undo();
        if (m_undone.empty() && m_stepsSinceOpen <= qsizetype(QVUndoManager::kLevelsOfUndo))
            expectFields(m_opened, "undone back to the opened project");
    }
    const QStringList& log() const { return m_log; }

private:
    using Edit = std::function<bool()>;

    static QVUndoManager& history() { return QVUndoManager::defaultManager(); }
    // Ends the history's step as a turn of the event loop does, without the
    // project's queued writes of its folder: the sequence saves when its
    // steps say so.
    static void endTurn() { QCoreApplication::sendPostedEvents(&history().manager(), QEvent::MetaCall); }

    double uniform(double low, double high) { return low + (high - low) * m_random.generateDouble(); }
    template <typename T>
    T pick(const QList<T>& list)
    {
        return list.at(qsizetype(m_random.bounded(quint32(list.size()))));
    }
    QVProject::SourceList sources(const std::function<bool(const QVSourcePtr&)>& wanted) const
    {
        QVProject::SourceList found;
        for (const QVSourcePtr& source : m_project->assetClips() + m_project->annotations()) {
            if (wanted(source))
                found << source;
        }
        return found;
    }
    static bool isMedia(const QVSourcePtr& source)
    {
        return source->sourceType() == engine::QVSource::VideoSource ||
               source->sourceType() == engine::QVSource::AudioSource;
    }
    static TrackLayerIndex::Kind kindOf(const QVSourcePtr& source) { return TrackLayerIndex::kindOfSource(*source); }
    qsizetype rowsOf(TrackLayerIndex::Kind kind) const
    {
        qsizetype rows = 0;
        for (const QVSourcePtr& source : sources([kind](const QVSourcePtr& s) { return kindOf(s) == kind; }))
            rows = std::max(rows, qsizetype(TrackLayerIndex::row(source->annotaionLayerIndex()) + 1));
        return rows;
    }
    QVProject::SourceList rowClips(TrackLayerIndex::Kind kind, std::int64_t row) const
    {
        return sources([kind, row](const QVSourcePtr& source) {
            return kindOf(source) == kind &&
                   (kind == TrackLayerIndex::Video ? source->trackIndex() == row
                                                   : TrackLayerIndex::row(source->annotaionLayerIndex()) == row);
        });
    }

    std::shared_ptr<QVProject> makeProject()
    {
        auto project = QVProject::create();
        // Before the sources: the library's copies take the folder of the
        // project being made.
        project->setProjectPath(m_folder);
        project->setFps(25);
        double start = 0;
        for (const double length : {uniform(2, 6), uniform(2, 6), uniform(2, 6)}) {
            auto clip = engine::QVVideoSource::sourceWithFilePath(QStringLiteral("/nowhere/clip.mp4"), false);
            clip->setDuration(length);
            clip->setOriginalDuration(30);
            clip->setTrimLocation(uniform(0, 5));
            EXPECT_TRUE(project->addSource(clip, start, 0, kNoPlacement));
            start += length;
        }
        const auto overlay = [&project](const QVSourcePtr& source, std::int64_t layerIndex) {
            source->setAnnotaionLayerIndex(layerIndex);
            EditorSourceMakers::add(project, source);
        };
        overlay(sound(engine::QVSource::MusicSubType, uniform(0, 3), uniform(3, 8)), TrackLayerIndex::Audio);
        overlay(sound(engine::QVSource::VoiceSubType, uniform(0, 3), uniform(2, 5)), TrackLayerIndex::Audio + 1);
        overlay(EditorSourceMakers::text(uniform(0, 4), uniform(1, 4)), TrackLayerIndex::Objects);
        overlay(EditorSourceMakers::shape(uniform(0, 4), uniform(1, 4)), TrackLayerIndex::Objects + 1);
        return project;
    }
    QVSourcePtr sound(std::int32_t subType, double start, double duration)
    {
        auto source = engine::QVAudioSource::sourceWithFilePath(QStringLiteral("/nowhere/sound.m4a"), false);
        source->setSubType(subType);
        source->setStartTime(start);
        source->setDuration(duration);
        source->setOriginalDuration(float(duration + uniform(0, 10)));
        return source;
    }

    void open(const std::shared_ptr<QVProject>& project)
    {
        ASSERT_TRUE(project);
        m_project = project;
        m_owner.setProject(project);
        history().clearActions();
        m_changes = std::make_unique<app::EditorChangeState>([] { return true; });
        m_undone.clear();
        m_redone.clear();
        m_stepsSinceOpen = 0;
        m_opened = undoableFields(*m_project);
        expectConsistent("opened");
    }

    void takeStep()
    {
        struct Kind
        {
            const char* name;
            quint32 weight;
            std::function<void()> step;
        };
        const QList<Kind> kinds{
            {"split", 3, [this] { edit("split", [this] { return split(); }); }},
            {"delete", 2, [this] { edit("delete", [this] { return remove(false); }); }},
            {"move along a row", 3, [this] { edit("move along a row", [this] { return moveAlongRow(); }); }},
            {"move between rows", 2, [this] { edit("move between rows", [this] { return moveBetweenRows(); }); }},
            {"trim the head", 3, [this] { edit("trim the head", [this] { return trim(true); }); }},
            {"trim the tail", 3, [this] { edit("trim the tail", [this] { return trim(false); }); }},
            {"speed", 2, [this] { edit("speed", [this] { return speed(); }); }},
            {"cut", 1, [this] { edit("cut", [this] { return remove(true); }); }},
            {"paste", 1, [this] { edit("paste", [this] { return paste(); }); }},
            {"mute", 2, [this] { edit("mute", [this] { return switchRow(true); }); }},
            {"hide", 2, [this] { edit("hide", [this] { return switchRow(false); }); }},
            {"voice-over", 1, [this] { edit("voice-over", [this] { return addSound(engine::QVSource::VoiceSubType); }); }},
            {"music", 1, [this] { edit("music", [this] { return addSound(engine::QVSource::MusicSubType); }); }},
            {"volume", 1, [this] { restyle("volume", [this] { return volume(); }); }},
            {"text style", 1, [this] { restyle("text style", [this] { return textStyle(); }); }},
            {"shape style", 1, [this] { restyle("shape style", [this] { return shapeStyle(); }); }},
            {"undo", 5, [this] { undo(); }},
            {"redo", 3, [this] { redo(); }},
            {"save", 1, [this] { save(); }},
            {"reopen", 1, [this] { reopen(); }},
        };
        quint32 total = 0;
        for (const Kind& kind : kinds)
            total += kind.weight;
        quint32 draw = m_random.bounded(total);
        for (const Kind& kind : kinds) {
            if (draw < kind.weight) {
                kind.step();
                return;
            }
            draw -= kind.weight;
        }
    }

    // An undoable edit: one step filed, the project changed, redo forgotten.
    void edit(const char* name, const Edit& change)
    {
        const QVariantMap before = undoableFields(*m_project);
        if (!change())
            return;
        endTurn();
        m_log << name;
        SCOPED_TRACE(m_log.join(", ").toStdString());
        expectConsistent(name);
        EXPECT_TRUE(m_changes->isChanged()) << name << " leaves the project changed";
        EXPECT_TRUE(history().canUndo());
        EXPECT_FALSE(history().canRedo()) << name << " forgets what could be redone";
        EXPECT_FALSE(differingFields(before, undoableFields(*m_project)).isEmpty()) << name << " changed nothing";
        m_undone.push_back({before, undoableFields(*m_project)});
        // The history keeps the newest steps only.
        if (m_undone.size() > QVUndoManager::kLevelsOfUndo)
            m_undone.pop_front();
        m_redone.clear();
        ++m_stepsSinceOpen;
    }
    // An edit that files no step: the project changes, the history stays.
    void restyle(const char* name, const Edit& change)
    {
        if (!change())
            return;
        m_log << name;
        m_changes->markChanged();
        expectConsistent(name);
    }

    void undo()
    {
        if (!history().canUndo())
            return;
        m_log << "undo";
        SCOPED_TRACE(m_log.join(", ").toStdString());
        history().undo();
        endTurn();
        ASSERT_FALSE(m_undone.empty()) << "the history undid a step no edit filed";
        const auto [before, after] = m_undone.back();
        m_undone.pop_back();
        expectFields(before, "undone");
        expectConsistent("undone");
        EXPECT_TRUE(history().canRedo());
        m_redone.push_back({before, after});
    }
    void redo()
    {
        if (!history().canRedo())
            return;
        m_log << "redo";
        SCOPED_TRACE(m_log.join(", ").toStdString());
        history().redo();
        endTurn();
        ASSERT_FALSE(m_redone.empty());
        const auto [before, after] = m_redone.back();
        m_redone.pop_back();
        expectFields(after, "redone");
        expectConsistent("redone");
        m_undone.push_back({before, after});
    }
    void save()
    {
        m_log << "save";
        EXPECT_TRUE(m_project->save());
        m_changes->markSaved();
        EXPECT_FALSE(m_changes->isChanged());
    }
    void reopen()
    {
        save();
        m_log << "reopen";
        SCOPED_TRACE(m_log.join(", ").toStdString());
        const QVariantMap saved = savedProjectFields(*m_project);
        // The editor lets go of the project before the next one opens.
        m_project.reset();
        const std::shared_ptr<QVProject> reopened = QVProject::projectWithFilePath(m_folder, false);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(differingFields(withoutBookkeeping(saved),
                                  withoutBookkeeping(savedProjectFields(*reopened)), kReadBackTolerance),
                  QStringList())
            << "the reopened project is the one saved";
        open(reopened);
    }

    bool split()
    {
        const QVProject::SourceList splittable = sources([](const QVSourcePtr& source) {
            return isMedia(source) && source->duration() > 0.3;
        });
        if (splittable.isEmpty())
            return false;
        const QVSourcePtr source = pick(splittable);
        const double time = uniform(source->startTime() + 0.11, source->endTime() - 0.11);
        QVariantList records;
        const QVSourcePtr piece = ClipEdits::split(*m_project, source, time, records);
        if (!piece)
            return false;
        // The row files the piece on the first piece's row.
        piece->setAnnotaionLayerIndex(source->annotaionLayerIndex());
        history().changeSourceInfoWithDictArrM(records);
        return true;
    }
    bool remove(bool cut)
    {
        // The last main clip stays, as the editor keeps it.
        const QVProject::SourceList removable = sources([this](const QVSourcePtr& source) {
            return kindOf(source) != TrackLayerIndex::Video || m_project->assetClips().size() > 1;
        });
        if (removable.isEmpty())
            return false;
        const QVSourcePtr source = pick(removable);
        history().removeSource(source);
        m_project->removeSource(source, kNoPlacement);
        if (cut)
            m_kept = source;
        return true;
    }
    bool paste()
    {
        if (!m_kept)
            return false;
        const QVSourcePtr pasted = m_kept->copy();
        const double start = uniform(0, m_project->duration());
        if (!m_project->addSource(pasted, start, pasted->trackIndex(), kNoPlacement))
            return false;
        // An overlay goes onto a new row of its kind.
        if (kindOf(pasted) != TrackLayerIndex::Video)
            pasted->setAnnotaionLayerIndex(TrackLayerIndex::index(rowsOf(kindOf(pasted)), kindOf(pasted)));
        history().addSource(pasted);
        return true;
    }
    // The room a clip has on its row: from the end of the main clip before
    // it to the start of the one after it, as the main row's views allow;
    // overlays have the whole timeline.
    std::pair<double, double> roomOf(const QVSourcePtr& source) const
    {
        double earliest = 0;
        double latest = m_project->duration() + 5;
        if (kindOf(source) != TrackLayerIndex::Video)
            return {earliest, latest};
        for (const QVSourcePtr& other : rowClips(TrackLayerIndex::Video, source->trackIndex())) {
            if (other == source)
                continue;
            if (other->startTime() <= source->startTime())
                earliest = std::max(earliest, other->endTime());
            else
                latest = std::min(latest, other->startTime());
        }
        return {std::min(earliest, source->startTime()), std::max(latest, source->endTime())};
    }

    bool moveAlongRow()
    {
        const QVSourcePtr source = pick(m_project->assetClips() + m_project->annotations());
        const auto [earliest, latest] = roomOf(source);
        if (latest - earliest <= source->duration())
            return false;
        const double start = uniform(earliest, latest - source->duration());
        if (start == source->startTime())
            return false;
        const QVariantList records{UndoClipRecord::byIdentifier(source, source->startTime(), std::nullopt)};
        if (!m_project->moveSource(source, start, source->trackIndex(), source->trackIndex(),
                                   QVProject::MoveSourceOptions{{}, kNoPlacement}))
            return false;
        history().changeSourceInfoWithDictArrM(records);
        return true;
    }
    // An overlay dropped on another row of its kind: out of the project and
    // back in at its new start, as the drop does.
    bool moveBetweenRows()
    {
        const QVProject::SourceList overlays = m_project->annotations();
        if (overlays.isEmpty())
            return false;
        const QVSourcePtr source = pick(overlays);
        const TrackLayerIndex::Kind kind = kindOf(source);
        const std::int64_t from = source->annotaionLayerIndex();
        const std::int64_t to = TrackLayerIndex::index(m_random.bounded(quint32(rowsOf(kind) + 1)), kind);
        if (to == from)
            return false;
        const double start = source->startTime();
        m_project->removeSource(source, kNoPlacement);
        source->setStartTime(uniform(0, m_project->duration()));
        EXPECT_TRUE(ClipEdits::putBack(*m_project, source));
        source->setAnnotaionLayerIndex(to);
        QVariantMap move = UndoClipRecord::onRow(source, from, UndoClipRecord::kSourceUpdateAction, start);
        move.insert(UndoClipRecord::kSubActionKey, UndoClipRecord::kDeleteAction);
        history().changeSourceInfoWithDictArrM({move});
        return true;
    }
    // An edge dragged as the clip view drags it: a media clip's in-point
    // follows its head, within the media.
    bool trim(bool head)
    {
        const QVSourcePtr source = pick(m_project->assetClips() + m_project->annotations());
        const QVariantMap before = UndoClipRecord::timingOf(source);
        const double length = source->duration();
        const auto [earliest, latest] = roomOf(source);
        if (head) {
            const double media = isMedia(source) ? -source->trimLocation() : -source->startTime();
            const double step = uniform(std::max(media, earliest - source->startTime()), length - 0.5);
            const double out = source->trimLocation() + length;
            source->setStartTime(source->startTime() + step);
            source->setDuration(length - step);
            if (isMedia(source))
                source->setTrimLocation(out - source->duration());
        } else {
            const double media = isMedia(source) && source->originalDuration() > 0
                                     ? source->originalDuration() - source->trimLocation() - length
                                     : 5.0;
            const double rest = std::min(media, latest - source->endTime());
            source->setDuration(length + uniform(0.5 - length, std::max(0.0, rest)));
        }
        return ClipEdits::fileTimingChange(source, before);
    }
    bool speed()
    {
        const QVProject::SourceList media = sources(isMedia);
        if (media.isEmpty())
            return false;
        return ClipEdits::setSpeed(*m_project, pick(media), pick(QList<double>{0.5, 1.0, 1.5, 2.0}));
    }
    bool switchRow(bool sound)
    {
        const TrackLayerIndex::Kind kind =
            sound ? pick(QList{TrackLayerIndex::Video, TrackLayerIndex::Audio}) : TrackLayerIndex::Objects;
        const std::int64_t row = m_random.bounded(quint32(std::max<qsizetype>(1, rowsOf(kind))));
        const QVProject::SourceList clips = rowClips(kind, row);
        QVariantList records;
        if (sound) {
            const engine::QVTrackItemPtr track = kind == TrackLayerIndex::Video ? m_project->trackAtIndex(row) : nullptr;
            records = app::TrackRowSwitch::switchSound(clips, !app::TrackRowSwitch::soundIsOn(clips), track.get());
        } else {
            records = app::TrackRowSwitch::switchVisibility(clips, !app::TrackRowSwitch::isShown(clips, nullptr));
        }
        if (records.isEmpty())
            return false;
        history().changeSourceInfoWithDictArrM(records);
        return true;
    }
    bool addSound(std::int32_t subType)
    {
        const QVSourcePtr added = sound(subType, uniform(0, m_project->duration()), uniform(1, 4));
        added->setAnnotaionLayerIndex(TrackLayerIndex::index(rowsOf(TrackLayerIndex::Audio), TrackLayerIndex::Audio));
        if (!m_project->addSource(added, added->startTime(), m_project->annotations().size(), kNoPlacement))
            return false;
        history().addSource(added);
        return true;
    }
    bool volume()
    {
        const float level = float(uniform(0, 1));
        for (const QVSourcePtr& source : sources(isMedia))
            source->parameter()->setVolume(level);
        return true;
    }
    bool textStyle()
    {
        const QVProject::SourceList texts =
            sources([](const QVSourcePtr& source) { return source->sourceType() == engine::QVSource::TextSource; });
        if (texts.isEmpty())
            return false;
        pick(texts)->parameter()->textParameter()->setTextColor(QColor::fromRgb(m_random.generate()));
        return true;
    }
    bool shapeStyle()
    {
        const QVProject::SourceList shapes =
            sources([](const QVSourcePtr& source) { return app::EditorSourceKinds::isShape(*source); });
        if (shapes.isEmpty())
            return false;
        QVariantMap style = pick(shapes)->parameter()->customParameter().toMap();
        style.insert(QStringLiteral("kShapeLineWidthKey"), QString::number(m_random.bounded(1, 21)));
        pick(shapes)->parameter()->setCustomParameter(style);
        return true;
    }

    void expectConsistent(const char* when) const
    {
        EXPECT_EQ(m_project->checkConsistency(), QStringList()) << when;
    }
    void expectFields(const QVariantMap& expected, const char* when) const
    {
        EXPECT_EQ(differingFields(expected, undoableFields(*m_project)), QStringList()) << when;
    }

    QRandomGenerator m_random;
    QString m_folder;
    std::shared_ptr<QVProject> m_project;
    ProjectStepOwner m_owner{nullptr};
    std::unique_ptr<app::EditorChangeState> m_changes;
    // The fields before and after each step the history can undo, newest
    // last, and those it can redo.
    std::deque<std::pair<QVariantMap, QVariantMap>> m_undone;
    std::deque<std::pair<QVariantMap, QVariantMap>> m_redone;
    qsizetype m_stepsSinceOpen = 0;
    QVariantMap m_opened;
    QVSourcePtr m_kept;
    QStringList m_log;
};

QList<quint32> seedsToRun()
{
    QList<quint32> seeds = kFoundSeeds;
    quint32 first = 1;
    quint32 count = kSequences;
    const QStringList asked = qEnvironmentVariable("VD_PROJECT_HISTORY_SEEDS").split(':');
    if (asked.size() == 2) {
        first = asked[0].toUInt();
        count = asked[1].toUInt();
    }
    for (quint32 seed = first; seed < first + count; ++seed)
        seeds << seed;
    return seeds;
}

} // namespace

class ProjectHistoryRandomTest : public TempHomeTest
{
protected:
    ~ProjectHistoryRandomTest() override { QVUndoManager::defaultManager().clearActions(); }
};

TEST_F(ProjectHistoryRandomTest, EveryStepKeepsTheProjectWholeAndUndoRedoSaveAndReopenGiveItBackExactly)
{
    // The sequences write their projects hundreds of times, each file synced
    // to its disk: in memory, where there is room, that costs nothing.
    const QTemporaryDir inMemory(QStringLiteral("/dev/shm/vd-project-history-XXXXXX"));
    const QDir folders(inMemory.isValid() ? inMemory.path() : home.path());
    for (const quint32 seed : seedsToRun()) {
        Sequence sequence(seed, folders.filePath(QStringLiteral("project-%1").arg(seed)));
        sequence.run();
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed << " failed after: " << sequence.log().join(", ").toStdString();
            return;
        }
    }
}
