#include "app/home/TutorialCloseAlertWindow.h"
#include "app/ui/HexColors.h"
#include "app/ui/WindowPresentation.h"

#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace app {

namespace {

// Takes the addresses the desktop would open.
class TutorialAlertUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class TutorialCloseAlertWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        parent.resize(600, 400);
        ASSERT_TRUE(vdtest::showPassive(&parent));
        alert = TutorialCloseAlertWindow::window();
    }
    void TearDown() override
    {
        if (alert)
            WindowPresentation::closeAndRelease(alert);
    }

    QWidget parent;
    QPointer<TutorialCloseAlertWindow> alert;
};

} // namespace

TEST_F(TutorialCloseAlertWindowTest, VariantsWriteTheirTextsAndOthersOnlyStore)
{
    EXPECT_EQ(alert->typeIndex(), 1);
    EXPECT_EQ(alert->titleLbl()->text(), QStringLiteral("Are you sure to exit this video tutorial?"));
    EXPECT_EQ(alert->closeBtn()->text(), QStringLiteral("Close"));
    EXPECT_EQ(alert->cancelBtn()->text(), QStringLiteral("Cancel"));

    alert->setTypeIndex(2);
    EXPECT_EQ(alert->titleLbl()->text(),
              QStringLiteral("Sure to open the video tutorial about how to trim video?"));
    EXPECT_EQ(alert->closeBtn()->text(), QStringLiteral("Open"));

    alert->setTypeIndex(3);
    EXPECT_EQ(alert->typeIndex(), 3);
    EXPECT_EQ(alert->closeBtn()->text(), QStringLiteral("Open"));
}

TEST_F(TutorialCloseAlertWindowTest, OnlyTheOnlineHelpPhraseIsABlueUnderlinedLink)
{
    const AttributedString& hint = alert->userGuide();
    const QString phrase = QStringLiteral("「Online Help」");
    const qsizetype at = hint.string().indexOf(phrase);
    ASSERT_GT(at, 0);
    for (qsizetype i = 0; i < hint.length(); ++i) {
        SCOPED_TRACE(i);
        const TextAttributes attributes = hint.attributesAt(i);
        const bool inPhrase = i >= at && i < at + phrase.length();
        ASSERT_TRUE(attributes.foregroundColor);
        if (inPhrase) {
            EXPECT_EQ(*attributes.foregroundColor, HexColors::accentColor());
            EXPECT_EQ(attributes.underlineStyle, 1);
            EXPECT_EQ(attributes.link, QUrl(QString::fromUtf8(TutorialCloseAlertWindow::kTrimHelpAddress)));
        } else {
            EXPECT_EQ(attributes.foregroundColor->rgb(), QColor(Qt::white).rgb());
            EXPECT_NEAR(attributes.foregroundColor->alphaF(), 0.6, 0.01);
            EXPECT_FALSE(attributes.underlineStyle.value_or(0) > 0);
        }
    }
}

TEST_F(TutorialCloseAlertWindowTest, EachButtonAnswersOnceEndsTheSheetAndReleasesTheWindow)
{
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        if (!alert)
            alert = TutorialCloseAlertWindow::window();
        std::optional<bool> answer;
        int calls = 0;
        alert->setHandle([&](bool confirmed, TutorialCloseAlertWindow* from) {
            EXPECT_EQ(from, alert.data());
            answer = confirmed;
            ++calls;
        });
        alert->beginSheetModalForWindow(&parent);
        EXPECT_EQ(WindowPresentation::attachedSheet(&parent), alert.data());
        EXPECT_TRUE(alert->isVisible());

        vdtest::click(confirm ? alert->closeBtn() : alert->cancelBtn());
        EXPECT_EQ(answer, confirm);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(WindowPresentation::attachedSheet(&parent), nullptr);
        EXPECT_TRUE(vdtest::waitDeleted(alert));
        EXPECT_TRUE(parent.isVisible());
    }
}

TEST_F(TutorialCloseAlertWindowTest, WithoutAHandleTheButtonsOnlyEndTheSheet)
{
    alert->beginSheetModalForWindow(&parent);
    alert->cancelAction();
    EXPECT_EQ(WindowPresentation::attachedSheet(&parent), nullptr);
    EXPECT_TRUE(vdtest::waitDeleted(alert));
}

TEST_F(TutorialCloseAlertWindowTest, TheLinkOpensTheHelpArticleAndTheSheetStays)
{
    TutorialAlertUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    alert->beginSheetModalForWindow(&parent);
    emit alert->enterUserGuidLbl()->linkActivated(
        QString::fromUtf8(TutorialCloseAlertWindow::kTrimHelpAddress));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    EXPECT_EQ(catcher.opened,
              QList<QUrl>{QUrl(QString::fromUtf8(TutorialCloseAlertWindow::kTrimHelpAddress))});
    EXPECT_EQ(WindowPresentation::attachedSheet(&parent), alert.data());
    EXPECT_TRUE(alert->isVisible());
    WindowPresentation::endSheet(&parent, alert);
}

} // namespace app

#include "TutorialCloseAlertWindowTest.moc"
