#include "InkpaneTestEnvironment.h"
#include "inkpane/Inkpane.h"
#include "platform/foundation/Bundle.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(InkpaneLibraryTest, VersionSymbolsAgree)
{
    EXPECT_GT(InkpaneVersionNumber, 0.0);
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(InkpaneVersionString));
    EXPECT_EQ(text, QStringLiteral("Inkpane ") + QString::number(InkpaneVersionNumber, 'f', 1));
}

TEST(InkpaneLibraryTest, ResourcesComeFromTheFolderTheHostHandsOver)
{
    const QString original = inkpane::InkpaneResourceFolder();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Shaders.bundle")));
    QFile file(folder.filePath(QStringLiteral("Shaders.bundle/Probe.fsh")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    inkpane::InkpaneSetResourceFolder(folder.path());
    EXPECT_EQ(inkpane::InkpaneResourcePath(QStringLiteral("Shaders.bundle/Probe.fsh")), file.fileName());
    EXPECT_TRUE(inkpane::InkpaneResourcePath(QStringLiteral("Shaders.bundle/Missing.fsh")).isEmpty());
    // A folder is no resource.
    EXPECT_TRUE(inkpane::InkpaneResourcePath(QStringLiteral("Shaders.bundle")).isEmpty());
    inkpane::InkpaneSetResourceFolder(original);
    EXPECT_EQ(inkpane::InkpaneResourceFolder(), platform::Bundle::mainBundle().resourcePath());
}
