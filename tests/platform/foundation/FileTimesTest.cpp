#include "platform/foundation/FileTimes.h"

#include "support/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A file whose modification time lies far in the past gives its birth time
// where the file system keeps one, else that modification time; a missing
// file gives no date.
TEST(FileTimes, CreationDateIsTheBirthTimeElseTheModification)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    ASSERT_TRUE(vdtest::writeFile(path, "clip"));
    const QDateTime modified(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    const QDateTime created = platform::fileCreationDate(path);
    if (QFileInfo(path).birthTime().isValid())
        EXPECT_GE(created, before) << "the birth time, not the changed modification";
    else
        EXPECT_EQ(created, modified);
    EXPECT_FALSE(platform::fileCreationDate(folder.filePath(QStringLiteral("gone.mp4"))).isValid());
}
