#include "platform/ui/FileManagerReveal.h"
#include "platform/ui/SharingService.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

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
    FileManagerReveal::revealFiles({QStringLiteral("/tmp/a b/clip #1.mp4"), QStringLiteral("/tmp/c.mp4")},
                                   QDBusConnection::sessionBus(), manager.serviceName,
                                   [&](const QString& folder) { opened << folder; });
    ASSERT_TRUE(vdtest::waitUntil([&] { return !manager.shown.isEmpty(); }, 10000));
    // File names travel as encoded URIs, so spaces and '#' survive.
    EXPECT_EQ(manager.shown.first(),
              QStringList({QStringLiteral("file:///tmp/a%20b/clip%20%231.mp4"), QStringLiteral("file:///tmp/c.mp4")}));
    vdtest::spin(100);
    EXPECT_TRUE(opened.isEmpty());
}

TEST(FileManagerRevealTest, WithoutAFileManagerEachFolderOpensOnce)
{
    QStringList opened;
    const QStringList files{QStringLiteral("/tmp/x/a.mp4"), QStringLiteral("/tmp/x/b.mp4"), QStringLiteral("/tmp/y/c.mp4")};
    auto record = [&](const QString& folder) { opened << folder; };

    // Nobody answers on the bus under that name.
    if (QDBusConnection::sessionBus().isConnected()) {
        FileManagerReveal::revealFiles(files, QDBusConnection::sessionBus(),
                                       QStringLiteral("org.vidlark.test.NoFileManager"), record);
        ASSERT_TRUE(vdtest::waitUntil([&] { return opened.size() == 2; }, 6000));
        EXPECT_EQ(opened, QStringList({QStringLiteral("/tmp/x"), QStringLiteral("/tmp/y")}));
        opened.clear();
    }
    // No bus at all: the folders open at once.
    FileManagerReveal::revealFiles(files, QDBusConnection(QStringLiteral("no-such-connection")),
                                   FileManagerReveal::kService, record);
    EXPECT_EQ(opened, QStringList({QStringLiteral("/tmp/x"), QStringLiteral("/tmp/y")}));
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
