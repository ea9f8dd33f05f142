#include "app/recorders/AudioSettingGuideWindow.h"

#include "app/base/SNAnalytics.h"
#include "app/recorders/AudioGuideLayout.h"
#include "app/ui/HexColors.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Images.h"
#include "support/QtPrinters.h"
#include "support/SyntheticInput.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

void deleteTours()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<AudioSettingGuideWindow*>(widget))
            delete widget;
    }
}

QRectF globalFrameOf(const QWidget* view)
{
    return QRectF(view->mapToGlobal(QPoint(0, 0)), view->size());
}

// The rectangle the four panels leave free, in Qt's global terms. In the
// window's bottom-left terms "top" is the panel at its origin, which is the
// lowest one on screen.
QRectF tourHole(const AudioSettingGuideWindow* tour)
{
    const QRectF left = globalFrameOf(tour->leftView());
    const QRectF right = globalFrameOf(tour->rightView());
    const QRectF above = globalFrameOf(tour->bottomView());
    const QRectF below = globalFrameOf(tour->topView());
    return QRectF(QPointF(left.right(), above.bottom()), QPointF(right.left(), below.top()));
}

std::string tourRectText(const QRectF& rect)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

AudioGuideItem tourItem(const char* description, const QRectF& rect)
{
    return AudioGuideItem::itemForDescription(QString::fromUtf8(description), QStringLiteral("Next"), rect);
}

TEST(AudioGuideLayoutRules, PanelsLeaveAOnePointMarginRoundTheHighlight)
{
    struct Case
    {
        const char* where;
        QRectF highlight;
        AudioGuideLayout::Panels panels;
    };
    const QSizeF window(800, 600);
    const Case cases[] = {
        {"in the middle",
         {100, 50, 200, 30},
         {{0, 0, 800, 49}, {0, 49, 99, 32}, {301, 49, 499, 32}, {0, 81, 800, 519}}},
        {"touching the bottom edge",
         {10, 0.5, 50, 20},
         {{0, 0, 800, 0}, {0, 0, 9, 21.5}, {61, 0, 739, 21.5}, {0, 21.5, 800, 578.5}}},
        {"at the left edge",
         {0, 100, 40, 20},
         {{0, 0, 800, 99}, {0, 99, 0, 22}, {41, 99, 759, 22}, {0, 121, 800, 479}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const AudioGuideLayout::Panels panels = AudioGuideLayout::panelFrames(c.highlight, window);
        EXPECT_EQ(panels.top, c.panels.top);
        EXPECT_EQ(panels.left, c.panels.left);
        EXPECT_EQ(panels.right, c.panels.right);
        EXPECT_EQ(panels.bottom, c.panels.bottom);
    }
    EXPECT_EQ(AudioGuideLayout::cropViewFrame({100, 50, 200, 30}), QRectF(100, 48, 200, 34));
}

TEST(AudioGuideLayoutRules, TheCalloutGoesLeftOnlyWhenItFitsThere)
{
    struct Case
    {
        qreal highlightX;
        QPointF origin;
        bool pointsRight;
    };
    const QSizeF callout(220, 100);
    const Case cases[] = {
        {300, {80, 65}, true},
        {220, {420, 65}, false}, // exactly its width is not room enough
        {10, {210, 65}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highlightX);
        const auto placement =
            AudioGuideLayout::calloutPlacement(QRectF(c.highlightX, 100, 200, 30), callout);
        EXPECT_EQ(placement.origin, c.origin);
        EXPECT_EQ(placement.pointsRight, c.pointsRight);
    }
}

class AudioGuideWindowTest : public vdtest::TempHomeTest
{
protected:
    void TearDown() override
    {
        deleteTours();
        SNAnalytics::setTracker({});
    }

    // The tour over the whole primary screen, its first step laid out.
    static AudioSettingGuideWindow* showTour(const QList<AudioGuideItem>& items)
    {
        AudioSettingGuideWindow* tour = AudioSettingGuideWindow::window();
        setWindowLevel(tour, kStatusWindowLevel);
        tour->setGuideItems(items);
        tour->setFrame(mainScreenFrame(), false);
        tour->setVisible(true);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tour));
        EXPECT_TRUE(vdtest::waitUntil([tour] { return tour->descContentView()->isVisible(); }));
        return tour;
    }
};

TEST_F(AudioGuideWindowTest, ShowingOrHidingRecordsTheTour)
{
    EXPECT_FALSE(AudioSettingGuideWindow::didShowAudioGuide());
    // Hidden before it ever showed: an interrupted tour counts all the same.
    AudioSettingGuideWindow::window()->setVisible(false);
    EXPECT_TRUE(AudioSettingGuideWindow::didShowAudioGuide());
    platform::UserDefaults stored(platform::UserDefaults::standardFilePath());
    EXPECT_TRUE(stored.boolForKey(AudioSettingGuideWindow::kDidShowAudioGuideKey));

    AudioSettingGuideWindow::setDidShowAudioGuide(false);
    EXPECT_FALSE(AudioSettingGuideWindow::didShowAudioGuide());
}

TEST_F(AudioGuideWindowTest, ATourIsCountedOnlyForAUserNewInThisVersion)
{
    enum class User { NewInThisVersion, Known, NewInAnOlderVersion };
    struct Ending
    {
        const char* name;
        int steps;
        int nextPresses;
        bool skip;
        QStringList events; // for a user new in this version
    };
    const Ending endings[] = {
        {"one step, next", 1, 1, false, {"Start", "Done"}},
        {"two steps, skipped at the first", 2, 0, true, {"Start", "Skip"}},
        {"two steps, skipped at the last", 2, 1, true, {"Start", "Done"}},
    };
    QStringList types;
    SNAnalytics::setTracker([&](const QString& event, const QVariantMap& properties) {
        EXPECT_EQ(event, AudioSettingGuideWindow::kAnalyticsEvent);
        EXPECT_EQ(properties.size(), 1);
        types << properties.value(AudioSettingGuideWindow::kAnalyticsTypeKey).toString();
    });
    for (const User user : {User::NewInThisVersion, User::Known, User::NewInAnOlderVersion}) {
        SNAnalytics::setIsNewUser(user != User::Known);
        if (user == User::NewInAnOlderVersion)
            platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("0.0.1"),
                                                                     SNAnalytics::kAppVersionKey);
        for (const Ending& ending : endings) {
            SCOPED_TRACE(testing::Message() << int(user) << " " << ending.name);
            types.clear();
            QPointer<AudioSettingGuideWindow> tour = AudioSettingGuideWindow::window();
            QList<AudioGuideItem> items;
            for (int i = 0; i < ending.steps; ++i)
                items << tourItem("Step", QRectF(100 + 300 * i, 100, 200, 30));
            int closed = 0;
            tour->setCloseHander([&] { ++closed; });
            tour->setGuideItems(items);
            for (int i = 0; i < ending.nextPresses; ++i)
                tour->nextAction();
            if (ending.skip)
                tour->skipAction();
            EXPECT_EQ(types, user == User::NewInThisVersion ? ending.events : QStringList());
            EXPECT_EQ(closed, 1);
            EXPECT_TRUE(vdtest::waitDeleted(tour));
            EXPECT_NE(AudioSettingGuideWindow::window(), tour.data()) << "a new tour loads afresh";
            deleteTours();
        }
    }
}

TEST_F(AudioGuideWindowTest, EachStepFramesItsRectangleWithTheCalloutBeside)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    const QString longer = QStringLiteral(
        "A much longer description of this step, which needs several lines at the callout's width");
    const QList<AudioGuideItem> items{
        tourItem("Short", QRectF(900, 500, 200, 30)),
        AudioGuideItem::itemForDescription(longer, QStringLiteral("Next"), QRectF(100, 300, 150, 24)),
        // Touching the bottom edge, with the defaults of an item.
        AudioGuideItem::itemForDescription(std::nullopt, std::nullopt, QRectF(400, 0, 120, 20)),
    };
    AudioSettingGuideWindow* tour = showTour(items);
    QPointer<AudioSettingGuideWindow> alive(tour);
    int closed = 0;
    tour->setCloseHander([&] { ++closed; });
    QWidget* callout = tour->descContentView();
    const QFont font = tour->descLbl()->font();
    const auto neededHeight = [&](const QString& text) {
        return std::ceil(
            boundingSizeForText(text, font, QSizeF(AudioSettingGuideWindow::kDescriptionWidth, 0)).height());
    };
    qreal firstCalloutHeight = 0;

    for (qsizetype step = 0; step < items.size(); ++step) {
        SCOPED_TRACE(step);
        const AudioGuideItem& item = items[step];
        const QRectF highlight = globalRectFromScreen(item.showRect);
        // The margin round it, as far as the screen reaches.
        const QRectF hole = highlight.adjusted(-1, -1, 1, 1).intersected(globalFrameOf(tour));
        ASSERT_TRUE(vdtest::waitUntil([&] {
            return tour->selectIndex() == step && tourHole(tour) == hole && callout->isVisible() &&
                   std::abs(globalFrameOf(callout).center().y() - highlight.center().y()) <= 1;
        })) << tourRectText(tourHole(tour))
            << " " << tourRectText(globalFrameOf(callout));
        EXPECT_EQ(tour->cropRect(), item.showRect) << "the screen's origin is the window's";
        EXPECT_EQ(globalFrameOf(tour->cropView()), highlight.adjusted(0, -2, 0, 2));
        EXPECT_EQ(tour->descLbl()->text(), item.description);
        EXPECT_EQ(tour->descBtn()->text(), item.buttonTitle);
        EXPECT_GE(tour->descBtn()->width(), 68);
        EXPECT_EQ(tour->skipBtn()->isHidden(), step == items.size() - 1);

        const QRectF beside = globalFrameOf(callout);
        const bool left = item.showRect.x() > callout->width();
        EXPECT_EQ(tour->direcRight()->isVisible(), left);
        EXPECT_EQ(tour->direcLeft()->isVisible(), !left);
        if (left)
            EXPECT_EQ(beside.right(), highlight.left());
        else
            EXPECT_EQ(beside.left(), highlight.right());

        if (step == 0)
            firstCalloutHeight = callout->height();
        if (step == 1) {
            // Taller by exactly what the extra lines need.
            EXPECT_GT(neededHeight(longer), neededHeight(QStringLiteral("Short")));
            EXPECT_EQ(callout->height(),
                      firstCalloutHeight + neededHeight(longer) - neededHeight(QStringLiteral("Short")));
        }
        if (step == 2) {
            EXPECT_EQ(item.buttonTitle, QStringLiteral(" OK "));
            EXPECT_EQ(tour->topView()->height(), 0);
        }
        vdtest::click(tour->descBtn());
    }
    EXPECT_TRUE(vdtest::waitDeleted(alive));
    EXPECT_EQ(closed, 1);
}

TEST_F(AudioGuideWindowTest, TheProgramsOtherWindowsGetNoInputWhileTheTourShows)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    vdtest::HostWindow host(QPoint(300, 300), QSize(320, 200));
    QPushButton* button = host.addButton(QStringLiteral("Press"), QRect(20, 20, 140, 40));
    auto* field = new QLineEdit(&host);
    field->setGeometry(20, 100, 200, 30);
    ASSERT_TRUE(vdtest::showPassive(&host));
    QSignalSpy presses(button, &QPushButton::clicked);
    const QPoint buttonCentre = button->mapToGlobal(button->rect().center());

    const bool display = vdtest::SyntheticInput::available();
    const auto giveInput = [&] {
        vdtest::click(button);
        if (display)
            vdtest::SyntheticInput::click(buttonCentre);
        QTest::keyClicks(field, QStringLiteral("abc"));
        vdtest::spin(300);
    };

    QPointer<AudioSettingGuideWindow> tour = showTour({tourItem("Step", QRectF(1400, 200, 200, 30))});
    giveInput();
    EXPECT_EQ(presses.count(), 0);
    EXPECT_TRUE(field->text().isEmpty());

    // Its own button does react, and ends the tour; then input flows again.
    vdtest::click(tour->descBtn());
    ASSERT_TRUE(vdtest::waitDeleted(tour));
    giveInput();
    EXPECT_EQ(presses.count(), display ? 2 : 1);
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
}

TEST_F(AudioGuideWindowTest, ItsLook)
{
    ASSERT_TRUE(vdtest::hasDisplay());
    AudioSettingGuideWindow* tour = showTour({tourItem("Step", QRectF(900, 500, 200, 30))});
    const QImage image = tour->grab().toImage();
    const auto at = [&](const QWidget* view, QPoint local) {
        return image.pixelColor(view->mapTo(tour, local));
    };

    // The shade round the highlight: black at alpha 0.3; clear inside it.
    const QColor shade = at(tour->leftView(), tour->leftView()->rect().center());
    EXPECT_NEAR(shade.alpha(), 77, 3);
    EXPECT_TRUE(vdtest::closeColour(shade, Qt::black, 2));
    const QRect frame = tour->cropView()->geometry();
    EXPECT_EQ(image.pixelColor(frame.center()).alpha(), 0);

    // The frame's top line is dashed in the accent colour.
    int dashes = 0;
    int gaps = 0;
    for (int x = frame.left() + 4; x < frame.right() - 4; ++x) {
        const QColor pixel = image.pixelColor(x, frame.top() + 1);
        if (vdtest::closeColour(pixel, HexColors::accentColor(), 12) && pixel.alpha() > 200)
            ++dashes;
        else if (pixel.alpha() < 40)
            ++gaps;
    }
    EXPECT_GT(dashes, frame.width() / 4);
    EXPECT_GT(gaps, frame.width() / 4);

    // The callout: blue, with its white button.
    EXPECT_TRUE(vdtest::closeColour(at(tour->bgView(), QPoint(6, tour->bgView()->height() / 2)),
                                    HexColors::accentColor(), 6));
    EXPECT_TRUE(vdtest::closeColour(at(tour->descBtn(), QPoint(4, 4)), Qt::white, 6));
}

} // namespace

} // namespace app
