#include "undo/ImagesUndoManager.h"

#include "support/ChildTestRun.h"
#include "support/Files.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <semaphore>

using inkpane::ImagesUndoManager;

namespace {

constexpr QFileDevice::Permissions kUndoManagerImagesOwnerBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kUndoManagerImagesOtherBits =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
    QFileDevice::WriteOther | QFileDevice::ExeOther;

// Distinct bytes for every snapshot number below 256.
QByteArray undoManagerImagesSnapshot(int n)
{
    QByteArray data(4096, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((n * 31 + i) & 0xff);
    return data;
}

QStringList undoManagerImagesFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Steps back (or forward) as far as the history goes, letting every pending
// write end first, and gives the snapshot of each state landed on.
QList<QByteArray> undoManagerImagesWalk(ImagesUndoManager& manager, bool forward)
{
    QList<QByteArray> seen;
    while (true) {
        manager.waitForPendingWrites();
        if (!(forward ? manager.redo() : manager.undo()))
            return seen;
        seen.append(manager.currentImageDataOfItem());
    }
}

QList<QByteArray> undoManagerImagesSnapshots(int from, int to)
{
    QList<QByteArray> list;
    for (int n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1)
        list.append(undoManagerImagesSnapshot(n));
    return list;
}

// Holds the manager's file worker until opened, so that the file work queued
// behind it stays pending. Declared after the manager, it opens before the
// manager goes.
class UndoManagerImagesGate
{
public:
    explicit UndoManagerImagesGate(ImagesUndoManager& manager)
    {
        manager.asynOperator([this] { m_gate.acquire(); });
    }
    ~UndoManagerImagesGate() { open(); }
    void open()
    {
        if (!m_opened)
            m_gate.release();
        m_opened = true;
    }

private:
    std::binary_semaphore m_gate{0};
    bool m_opened = false;
};

class UndoManagerImagesTest : public vdtest::TempHomeTest
{
protected:
    // A manager as the drawing view keeps it: snapshot 0 as its first state,
    // files without extension.
    static std::unique_ptr<ImagesUndoManager> makeManager(uint64_t stepCount = 100)
    {
        auto manager = std::make_unique<ImagesUndoManager>(undoManagerImagesSnapshot(0));
        manager->setFilePathExtension(QString());
        if (stepCount != 100)
            manager->setUndoStepCount(stepCount);
        return manager;
    }

    static void addSnapshots(ImagesUndoManager& manager, int from, int to)
    {
        for (int n = from; n <= to; ++n)
            ASSERT_TRUE(manager.addItemWithImageData(undoManagerImagesSnapshot(n)));
    }
};

} // namespace

TEST_F(UndoManagerImagesTest, MakesAFreshPrivateFolderAndTakesItAway)
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    ASSERT_TRUE(caches.startsWith(home.path()));
    // Most names are taken: the managers must draw until they find free ones.
    for (int n = 0; n < 9000; ++n)
        ASSERT_TRUE(QDir().mkpath(
            QDir(caches).filePath(QStringLiteral("TempDirectory%1").arg(n, 4, 10, QLatin1Char('0')))));

    auto first = makeManager();
    auto second = makeManager();
    const QRegularExpression name(QStringLiteral("^TempDirectory(\\d{4})$"));
    for (const ImagesUndoManager* manager : {first.get(), second.get()}) {
        const QFileInfo folder(manager->tempDirectory());
        EXPECT_EQ(folder.absolutePath(), QDir(caches).absolutePath());
        const QRegularExpressionMatch match = name.match(folder.fileName());
        ASSERT_TRUE(match.hasMatch()) << folder.fileName().toStdString();
        EXPECT_GE(match.captured(1).toInt(), 9000);
        EXPECT_TRUE(folder.isDir());
        EXPECT_EQ(folder.permissions() & (kUndoManagerImagesOwnerBits | kUndoManagerImagesOtherBits),
                  kUndoManagerImagesOwnerBits);
    }
    EXPECT_NE(first->tempDirectory(), second->tempDirectory());

    const QString firstFolder = first->tempDirectory();
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    EXPECT_TRUE(QFileInfo(second->tempDirectory()).isDir());
    EXPECT_EQ(QDir(caches).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 9001);
}

TEST_F(UndoManagerImagesTest, SnapshotFilesAreNamedAfterTheirStates)
{
    struct Case
    {
        QString extension;
        QString file;
    };
    const Case cases[] = {
        {QStringLiteral("png"), QStringLiteral("20240102030405006.png")},
        {QStringLiteral("raw"), QStringLiteral("20240102030405006.raw")},
        {QString(), QStringLiteral("20240102030405006")},
        {QStringLiteral(""), QStringLiteral("20240102030405006")},
    };
    ImagesUndoManager manager;
    EXPECT_EQ(manager.filePathExtension(), QStringLiteral("png"));
    for (const Case& c : cases) {
        manager.setFilePathExtension(c.extension);
        EXPECT_EQ(manager.pathWithName(QStringLiteral("20240102030405006")),
                  QDir(manager.tempDirectory()).filePath(c.file));
    }
}

// Past the step limit the oldest state goes, memory and file alike, and every
// state left, in memory or spilled, reads back as it was stored.
TEST_F(UndoManagerImagesTest, KeepsAHundredStepsAndReadsEverySnapshotBack)
{
    auto manager = makeManager();
    addSnapshots(*manager, 1, 101);
    EXPECT_EQ(undoManagerImagesWalk(*manager, false), undoManagerImagesSnapshots(100, 1));
    EXPECT_FALSE(QFileInfo::exists(manager->pathWithName(QStringLiteral("InitString"))));
    EXPECT_LE(manager->curCacheCount(), 51u);
    EXPECT_EQ(undoManagerImagesWalk(*manager, true), undoManagerImagesSnapshots(2, 101));
}

TEST_F(UndoManagerImagesTest, TheFiftySecondSnapshotSpillsTheOldestStep)
{
    auto manager = makeManager();
    addSnapshots(*manager, 1, 50);
    manager->waitForPendingWrites();
    EXPECT_EQ(manager->curCacheCount(), 51u);
    EXPECT_TRUE(undoManagerImagesFiles(manager->tempDirectory()).isEmpty());

    addSnapshots(*manager, 51, 51);
    manager->waitForPendingWrites();
    EXPECT_EQ(manager->curCacheCount(), 51u);
    EXPECT_EQ(undoManagerImagesFiles(manager->tempDirectory()), QStringList{QStringLiteral("InitString")});
    const QString spilled = manager->pathWithName(QStringLiteral("InitString"));
    EXPECT_EQ(vdtest::readFile(spilled), undoManagerImagesSnapshot(0));
    EXPECT_EQ(QFileInfo(spilled).permissions() & (kUndoManagerImagesOwnerBits | kUndoManagerImagesOtherBits),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(UndoManagerImagesTest, PendingWritesHoldUndoAndRedo)
{
    // Step count 2 keeps one snapshot in memory beyond the limit of 1.
    auto manager = makeManager(2);
    {
        UndoManagerImagesGate gate(*manager);
        addSnapshots(*manager, 1, 2); // the second spills "InitString"
        const QString current = manager->currentStringItem();
        EXPECT_FALSE(manager->undo());
        EXPECT_EQ(manager->currentStringItem(), current);
        EXPECT_EQ(manager->currentImageDataOfItem(), undoManagerImagesSnapshot(2));
        gate.open();
        manager->waitForPendingWrites();
        EXPECT_TRUE(manager->undo());
        EXPECT_EQ(manager->currentImageDataOfItem(), undoManagerImagesSnapshot(1));
    }
    {
        UndoManagerImagesGate gate(*manager);
        manager->didReceiveMemoryWarning(); // spills what is cached
        EXPECT_EQ(manager->curCacheCount(), 0u);
        const QString current = manager->currentStringItem();
        EXPECT_FALSE(manager->redo());
        EXPECT_EQ(manager->currentStringItem(), current);
        gate.open();
        manager->waitForPendingWrites();
        EXPECT_TRUE(manager->redo());
        EXPECT_EQ(manager->currentImageDataOfItem(), undoManagerImagesSnapshot(2));
    }
}

TEST_F(UndoManagerImagesTest, AFailedSpillLosesNoStep)
{
    struct Case
    {
        const char* what;
        std::function<void(ImagesUndoManager&, const vdtest::TempHome&)> spoil;
    };
    const Case cases[] = {
        {"a folder stands where the file goes",
         [](ImagesUndoManager& manager, const vdtest::TempHome&) {
             ASSERT_TRUE(QDir().mkdir(manager.pathWithName(QStringLiteral("InitString"))));
         }},
        {"the folder cannot be made",
         [](ImagesUndoManager& manager, const vdtest::TempHome& home) {
             ASSERT_TRUE(vdtest::writeFile(home.filePath(QStringLiteral("plain file")), "x"));
             manager.setTempDirectory(home.filePath(QStringLiteral("plain file/snapshots")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto manager = makeManager(2);
        c.spoil(*manager, home);
        addSnapshots(*manager, 1, 2);
        manager->waitForPendingWrites();
        EXPECT_EQ(undoManagerImagesWalk(*manager, false), undoManagerImagesSnapshots(1, 0));
        EXPECT_EQ(undoManagerImagesWalk(*manager, true), undoManagerImagesSnapshots(1, 2));
    }
}

TEST_F(UndoManagerImagesTest, RecordingAfterUndoForgetsTheStatesAhead)
{
    auto manager = makeManager(7); // three snapshots stay in memory, and one more
    addSnapshots(*manager, 1, 6);
    QStringList ahead;
    for (int n = 0; n < 4; ++n) {
        ahead.append(manager->currentStringItem());
        manager->waitForPendingWrites();
        ASSERT_TRUE(manager->undo());
        ASSERT_EQ(manager->currentImageDataOfItem(), undoManagerImagesSnapshot(5 - n));
    }
    manager->waitForPendingWrites();
    const QStringList spilledBefore = undoManagerImagesFiles(manager->tempDirectory());
    ASSERT_TRUE(std::any_of(ahead.begin(), ahead.end(), [&](const QString& name) {
        return spilledBefore.contains(name);
    })) << "some states ahead should have been spilled";

    addSnapshots(*manager, 7, 7);
    EXPECT_FALSE(manager->canRedo());
    manager->waitForPendingWrites();
    for (const QString& file : undoManagerImagesFiles(manager->tempDirectory()))
        EXPECT_FALSE(ahead.contains(file)) << file.toStdString();
    EXPECT_EQ(undoManagerImagesWalk(*manager, false), undoManagerImagesSnapshots(2, 0));
}

TEST_F(UndoManagerImagesTest, StepCountSetsDepthAndMemory)
{
    struct Case
    {
        uint64_t stepCount;
        int depth;
        uint64_t cached; // after ten new states: the memory limit and one more
    };
    const Case cases[] = {{0, 1, 2}, {7, 7, 4}, {100, 10, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step count " << c.stepCount);
        auto manager = makeManager();
        manager->setUndoStepCount(c.stepCount);
        addSnapshots(*manager, 1, 10);
        EXPECT_EQ(manager->curCacheCount(), c.cached);
        EXPECT_EQ(undoManagerImagesWalk(*manager, false), undoManagerImagesSnapshots(9, 10 - c.depth));
    }
}

TEST_F(UndoManagerImagesTest, ResetKeepsTheNameAndTakesNewDataUnderIt)
{
    auto manager = makeManager(2);
    addSnapshots(*manager, 1, 4);
    manager->waitForPendingWrites();
    ASSERT_TRUE(manager->undo());
    const QString name = manager->currentStringItem();

    manager->resetWithImageDataOfCurrentItem(undoManagerImagesSnapshot(9));
    EXPECT_EQ(manager->currentStringItem(), name);
    EXPECT_EQ(manager->currentImageDataOfItem(), undoManagerImagesSnapshot(9));
    EXPECT_FALSE(manager->canUndo());
    EXPECT_FALSE(manager->canRedo());
    manager->waitForPendingWrites();
    for (const QString& file : undoManagerImagesFiles(manager->tempDirectory()))
        EXPECT_EQ(file, name) << "the snapshot of a state that left the history is still on disk";
}

TEST_F(UndoManagerImagesTest, PicturesAreKeptAsPngFiles)
{
    QImage picture(8, 4, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(QColor(200, 40, 10));
    ImagesUndoManager manager(picture);
    EXPECT_EQ(manager.curCacheCount(), 0u);
    manager.waitForPendingWrites();
    const QString file = manager.currentPathOfItem();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/InitString.png")));
    EXPECT_TRUE(vdtest::readFile(file).startsWith("\x89PNG"));
    EXPECT_EQ(manager.currentImageItem(), picture);

    QImage next = picture;
    next.fill(QColor(0, 0, 255));
    EXPECT_TRUE(manager.addItemWithImage(next));
    EXPECT_EQ(QImage::fromData(manager.currentImageDataOfItem()).convertToFormat(next.format()), next);
}

// A folder the host hands over is the host's: the manager takes away only the
// snapshot files it wrote there, when it moves on and when it goes.
TEST_F(UndoManagerImagesTest, AHostFolderSurvivesTheManager)
{
    struct Case
    {
        const char* what;
        std::function<void(std::unique_ptr<ImagesUndoManager>&)> leave;
    };
    const Case cases[] = {
        {"the manager goes",
         [](std::unique_ptr<ImagesUndoManager>& manager) {
             manager.reset();
         }},
        {"the manager moves to another folder",
         [this](std::unique_ptr<ImagesUndoManager>& manager) {
             manager->setTempDirectory(home.filePath(QStringLiteral("elsewhere")));
         }},
    };
    const QString host = home.filePath(QStringLiteral("host"));
    ASSERT_TRUE(vdtest::writeFile(host + QStringLiteral("/keep.txt"), "the host's"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto manager = makeManager(2);
        const QString ownFolder = manager->tempDirectory();
        manager->setTempDirectory(host);
        EXPECT_FALSE(QFileInfo::exists(ownFolder));
        addSnapshots(*manager, 1, 3);
        manager->waitForPendingWrites();
        ASSERT_GT(undoManagerImagesFiles(host).size(), 1);

        c.leave(manager);
        EXPECT_EQ(undoManagerImagesFiles(host), QStringList{QStringLiteral("keep.txt")});
        EXPECT_EQ(vdtest::readFile(host + QStringLiteral("/keep.txt")), QByteArray("the host's"));
    }
}

TEST_F(UndoManagerImagesTest, DeletesOnlyFilesItWrote)
{
    ImagesUndoManager manager;
    const QString own = home.filePath(QStringLiteral("own"));
    const QString foreign = home.filePath(QStringLiteral("foreign"));
    ASSERT_TRUE(vdtest::writeFile(foreign, "not ours"));
    manager.writeData(QByteArray("ours"), own);
    manager.waitForPendingWrites();
    EXPECT_EQ(vdtest::readFile(own), QByteArray("ours"));

    manager.writeData(QByteArray(), own);
    manager.writeData(QByteArray(), foreign);
    manager.waitForPendingWrites();
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_EQ(vdtest::readFile(foreign), QByteArray("not ours"));
}

namespace {

constexpr char kUndoManagerImagesQuitOrder[] = "VD_UNDO_MANAGER_QUIT_ORDER";

} // namespace

// The child: spills snapshots, quits the event loop and ends the process at
// once, as the application does after its last quit handler.
TEST(UndoManagerImagesQuitChild, CleansUpWhenTheApplicationQuits)
{
    if (qEnvironmentVariableIsEmpty(kUndoManagerImagesQuitOrder))
        GTEST_SKIP() << "runs only as the child process of the quit test";
    auto* manager = new ImagesUndoManager(undoManagerImagesSnapshot(0));
    manager->setUndoStepCount(2);
    for (int n = 1; n <= 3; ++n)
        manager->addItemWithImageData(undoManagerImagesSnapshot(n));
    manager->waitForPendingWrites();
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("folder"),
        {QStringLiteral("path=") + manager->tempDirectory(),
         QStringLiteral("files=") +
             QString::number(undoManagerImagesFiles(manager->tempDirectory()).size())});
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    std::_Exit(0);
}

TEST_F(UndoManagerImagesTest, QuittingTheApplicationDeletesTheSnapshotFilesFirst)
{
    vdtest::ChildTestRun child(QStringLiteral("UndoManagerImagesQuitChild.*"), kUndoManagerImagesQuitOrder,
                               QStringLiteral("quit"));
    const auto report = child.waitForReport(QStringLiteral("folder"), 30000);
    ASSERT_TRUE(report) << child.output();
    ASSERT_TRUE(child.waitForExit(30000)) << child.output();
    const QString folder = report->value(QStringLiteral("path"));
    ASSERT_TRUE(folder.startsWith(home.path())) << folder.toStdString();
    ASSERT_GT(report->value(QStringLiteral("files")).toInt(), 0) << "the child spilled nothing";
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(undoManagerImagesFiles(folder).isEmpty())
        << undoManagerImagesFiles(folder).join(u' ').toStdString();
}
