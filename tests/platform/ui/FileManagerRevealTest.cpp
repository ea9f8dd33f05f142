#include "platform/ui/FileManagerReveal.h"
#include "platform/ui/SharingService.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::FileManagerReveal;
using platform::SharingService;

// A file manager of the test's own, on a connection of its own, under a name
// no other test uses.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    FakeFileManager()
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-file-manager"))),
          serviceName(QStringLiteral("org.vidlark.test.FileManager.p%1").arg(QCoreApplication::applicationPid()))
    {
        connection.registerObject(FileManagerReveal::kObjectPath, this, QDBusConnection::ExportAllSlots);
        registered = connection.registerService(serviceName);
    }
    ~FakeFileManager() override
    {
        connection.unregisterService(serviceName);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
    }

    QDBusConnection connection;
    QString serviceName;
    bool registered = false;
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

TEST(FileManagerRevealTest, TheFileManagerSelectsTheFilesAndNoFolderOpens)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "no session bus";
    FakeFileManager manager;
    ASSERT_TRUE(manager.registered);
    QStringList opened;
    QStringList notShown;
    FileManagerReveal::revealFiles(
        {QStringLiteral("/tmp/a b/clip #1.mp4"), QStringLiteral("/tmp/c.mp4")}, QDBusConnection::sessionBus(),
        manager.serviceName, [&](const QString& folder, const FileManagerReveal::Opened&) { opened << folder; },
        [&](const QStringList& paths) { notShown << paths; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return !manager.shown.isEmpty(); }, 10000));
    // File names travel as encoded URIs, so spaces and '#' survive.
    EXPECT_EQ(manager.shown.first(),
              QStringList({QStringLiteral("file:///tmp/a%20b/clip%20%231.mp4"), QStringLiteral("file:///tmp/c.mp4")}));
    vdtest::spin(100);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(notShown.isEmpty());
}

TEST(FileManagerRevealTest, WithoutAFileManagerEachFolderOpensOnceAndTheFilesOfFoldersNoProgramTookAreReported)
{
    const QStringList files{QStringLiteral("/tmp/x/a.mp4"), QStringLiteral("/tmp/x/b.mp4"), QStringLiteral("/tmp/y/c.mp4")};
    struct Case
    {
        const char* name;
        QStringList taken; // the folders a program opens
        QStringList notShown;
    } cases[] = {
        {"both folders open", {"/tmp/x", "/tmp/y"}, {}},
        {"one does not", {"/tmp/y"}, {"/tmp/x/a.mp4", "/tmp/x/b.mp4"}},
        {"none does", {}, files},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList opened;
        QList<QStringList> notShown;
        const auto open = [&](const QString& folder, const FileManagerReveal::Opened& answered) {
            opened << folder;
            answered(c.taken.contains(folder));
        };
        const auto report = [&](const QStringList& paths) { notShown << paths; };
        // Nobody answers on the bus under that name.
        if (QDBusConnection::sessionBus().isConnected()) {
            FileManagerReveal::revealFiles(files, QDBusConnection::sessionBus(),
                                           QStringLiteral("org.vidlark.test.NoFileManager"), open, report);
            ASSERT_TRUE(vdtest::waitUntil([&] { return opened.size() == 2; }, 6000));
            EXPECT_EQ(opened, QStringList({QStringLiteral("/tmp/x"), QStringLiteral("/tmp/y")}));
            EXPECT_EQ(notShown, c.notShown.isEmpty() ? QList<QStringList>() : QList<QStringList>{c.notShown});
            opened.clear();
            notShown.clear();
        }
        // No bus at all: the folders open at once.
        FileManagerReveal::revealFiles(files, QDBusConnection(QStringLiteral("no-such-connection")),
                                       FileManagerReveal::kService, open, report);
        EXPECT_EQ(opened, QStringList({QStringLiteral("/tmp/x"), QStringLiteral("/tmp/y")}));
        EXPECT_EQ(notShown, c.notShown.isEmpty() ? QList<QStringList>() : QList<QStringList>{c.notShown});
    }
}

TEST(FileManagerRevealTest, TheDesktopsOpenerSaysWhetherAProgramTookTheFolder)
{
    // Stand-ins for the desktop's opener, found on the path as it is.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    qputenv("PATH", bin.path().toLocal8Bit());
    struct Case
    {
        const char* name;
        const char* script; // none: no opener at all
        bool taken;
    } cases[] = {
        {"a program took it", "#!/bin/sh\nexit 0\n", true},
        {"no program for folders", "#!/bin/sh\necho 'no method available' >&2\nexit 3\n", false},
        {"no opener", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        opener.remove();
        if (c.script) {
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            opener.write(c.script);
            opener.close();
            opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        std::optional<bool> taken;
        FileManagerReveal::openFolder(QDir::tempPath(), [&](bool opened) { taken = opened; });
        ASSERT_TRUE(vdtest::waitUntil([&] { return taken.has_value(); }, 10000));
        EXPECT_EQ(*taken, c.taken);
    }
}

class SharingServiceTest : public vdtest::TempHomeTest
{
};

TEST_F(SharingServiceTest, MailAttachesEveryFileThroughAnArgumentList)
{
    // A stand-in for the mail helper that writes down the arguments it got,
    // one a line.
    const QString script = home.filePath(QStringLiteral("mail-helper"));
    const QString record = home.filePath(QStringLiteral("arguments"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp' && mv '%1.tmp' '%1'\n")
                       .arg(record)
                       .toUtf8());
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const SharingService mail(SharingService::ComposeEmail, script);
    const QList<QUrl> items{QUrl::fromLocalFile(QStringLiteral("/tmp/it's; rm -rf x.mp4")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/b.mov"))};
    ASSERT_TRUE(mail.performWithItems(items));
    ASSERT_TRUE(vdtest::waitUntil([&] { return QFile::exists(record); }, 5000));
    QFile written(record);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              QStringLiteral("--attach\n/tmp/it's; rm -rf x.mp4\n--attach\n/tmp/b.mov\n"));
}

TEST_F(SharingServiceTest, ServicesTheDesktopLacksOrItemsItCannotTakeAreRefused)
{
    const QList<QUrl> file{QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp4"))};
    EXPECT_FALSE(SharingService::sharingServiceNamed(SharingService::ComposeMessage).performWithItems(file));
    EXPECT_FALSE(SharingService::sharingServiceNamed(SharingService::SendViaAirDrop).isAvailable());
    const SharingService mail(SharingService::ComposeEmail, home.filePath(QStringLiteral("missing-helper")));
    EXPECT_FALSE(mail.performWithItems({}));
    EXPECT_FALSE(mail.performWithItems({QUrl(QStringLiteral("https://example.org/a.mp4"))}));
    EXPECT_FALSE(mail.performWithItems(file));
}

} // namespace

#include "FileManagerRevealTest.moc"
