#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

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

TEST(Localized, KeysThatAreLabelsShowTheirEnglishText)
{
    EXPECT_EQ(platform::localized("Access Guide Allow"), "Allow");
    EXPECT_EQ(platform::localized(QStringLiteral("Check it at \"Help\" -> \"param1\"")), "Check it at \"Help\" -> \"%1\"");
}

namespace {
// A translation into another language for one key.
class OneTextTranslator : public QTranslator
{
public:
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return QByteArray(source) == "Access Guide Allow" ? QStringLiteral("Zulassen") : QString();
    }
    bool isEmpty() const override { return false; }
};
} // namespace

TEST(Localized, ATranslationWinsOverTheEnglishTextOfALabel)
{
    OneTextTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(platform::localized("Access Guide Allow"), "Zulassen");
    EXPECT_EQ(platform::localized("Access Guide Done"), "Done");
    QCoreApplication::removeTranslator(&translator);
}
