#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using platform::Bundle;

TEST(Bundle, IdentityAndVersion)
{
    const Bundle& bundle = Bundle::mainBundle();
    EXPECT_EQ(bundle.displayName(), "Vidlark Dedudo");
    EXPECT_FALSE(bundle.shortVersionString().isEmpty());
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString"), bundle.shortVersionString());
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleVersion"), bundle.bundleVersion());
}

TEST(Bundle, FindsResourcesOfTheSourceTreeFromABuildTree)
{
    const Bundle& bundle = Bundle::mainBundle();
    ASSERT_TRUE(QFileInfo(bundle.resourcePath()).isDir()) << bundle.resourcePath().toStdString();
    const QString desktop = bundle.pathForResource("vidlark-dedudo", "desktop");
    EXPECT_TRUE(desktop.endsWith("/vidlark-dedudo.desktop")) << desktop.toStdString();
    EXPECT_TRUE(bundle.pathForResource("no-such-resource", "png").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("", "").isEmpty());
}

TEST(Error, CarriesItsMessage)
{
    const auto error = platform::Error::make("QVExport", 3, "Disk full");
    EXPECT_EQ(error.message(), "Disk full");
    EXPECT_EQ(error.userInfo.value("message"), "Disk full");
    EXPECT_TRUE(platform::Error{}.message().isEmpty());
}

TEST(Localized, UntranslatedTextIsTheEnglishKey)
{
    EXPECT_EQ(platform::localized("Recording failed"), "Recording failed");
    EXPECT_EQ(platform::localized(QString::fromUtf8("Über ⌘")), QString::fromUtf8("Über ⌘"));
}
