#include "app/airplay/crypto/ReceiverKeyFile.h"
#include "app/airplay/crypto/RsaKey.h"

#include "platform/foundation/UserFolders.h"
#include "support/TempHome.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace app {

namespace {

class ReceiverKeyFileTest : public vdtest::TempHomeTest
{
};

mode_t permissionBits(const QString& path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 07777;
}

bool loadsWithCrt(const QByteArray& text)
{
    rsakey_s* key = rsakey_load_pem(text.constData());
    const bool loaded = key && key->keylen == 256 && key->use_crt;
    rsakey_destroy(key);
    return loaded;
}

} // namespace

TEST_F(ReceiverKeyFileTest, TheKeyIsMadeOnceIntoThePrivateDataFolder)
{
    const QString path = ReceiverKeyFile::path();
    EXPECT_EQ(QFileInfo(path).absolutePath(), platform::userFolder(platform::UserFolder::Library));
    EXPECT_FALSE(QFileInfo::exists(path));

    const QByteArray text = ReceiverKeyFile::pemText();
    ASSERT_TRUE(loadsWithCrt(text));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(permissionBits(path), mode_t(0600));
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), text);

    // Later connections read the same key.
    EXPECT_EQ(ReceiverKeyFile::pemText(), text);
}

TEST_F(ReceiverKeyFileTest, AnUnusableFileIsReplacedByANewKey)
{
    const QByteArray first = ReceiverKeyFile::pemText();
    ASSERT_FALSE(first.isEmpty());
    QByteArray damaged = first;
    damaged[100] = damaged[100] == 'A' ? 'B' : 'A';
    damaged.truncate(800);
    {
        QFile file(ReceiverKeyFile::path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    const QByteArray replacement = ReceiverKeyFile::pemText();
    EXPECT_TRUE(loadsWithCrt(replacement));
    EXPECT_NE(replacement, first);
    EXPECT_EQ(permissionBits(ReceiverKeyFile::path()), mode_t(0600));
}

} // namespace app
