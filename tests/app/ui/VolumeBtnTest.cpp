#include "app/ui/VolumeBtn.h"

#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ProgressView.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "support/Images.h"
#include "support/Widgets.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <utility>

namespace app {

namespace {

using VolumeReports = QList<std::pair<int, float>>;

bool showsVolumeImage(const VolumeBtn& button, const QString& name)
{
    const QImage shown = button.icon().pixmap(QSize(20, 20)).toImage();
    return !shown.isNull() && shown == UiImages::icon(name).pixmap(QSize(20, 20)).toImage();
}

// A volume button in a plain window, with another button beside it to click.
class VolumeBtnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        button = new VolumeBtn(&host);
        button->setGeometry(200, 200, 30, 30);
        elsewhere = host.addButton(QStringLiteral("elsewhere"), QRect(20, 20, 80, 30));
        ASSERT_TRUE(vdtest::showPassive(&host));
        button->setValueHander([this](int state, float value) { reports.append({state, value}); });
    }

    // The slider's point for a value along its length (top-left terms).
    QPoint sliderPoint(float value) const
    {
        const ProgressView* slider = button->sliderView();
        return QPoint(slider->width() / 2, qRound(slider->height() - 10 - value * (slider->height() - 20)));
    }

    void open()
    {
        vdtest::click(button);
        ASSERT_TRUE(button->isExpend());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button->sliderWindow()));
    }

    vdtest::HostWindow host{QPoint(300, 300), QSize(500, 400)};
    VolumeBtn* button = nullptr;
    QPushButton* elsewhere = nullptr;
    VolumeReports reports;
};

TEST_F(VolumeBtnTest, SlidingToZeroTurnsSoundOffAndUpAgainOn)
{
    button->setVolume(0.8f);
    EXPECT_TRUE(showsVolumeImage(*button, VolumeBtn::kSoundImage));
    open();
    reports.clear();

    ProgressView* slider = button->sliderView();
    vdtest::press(slider, sliderPoint(0.5f));
    vdtest::move(slider, sliderPoint(0.0f));
    vdtest::release(slider, sliderPoint(0.0f));
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0].first, 0);
    EXPECT_NEAR(reports[0].second, 0.5f, 0.02f);
    EXPECT_EQ(reports[1], std::make_pair(1, 0.0f));
    EXPECT_EQ(reports[2], std::make_pair(2, 0.0f));
    EXPECT_FALSE(button->audioEnabled());
    EXPECT_EQ(button->volume(), 0.0f);
    EXPECT_EQ(slider->currentValue(), 0.0f);
    EXPECT_TRUE(showsVolumeImage(*button, VolumeBtn::kSoundNoneImage));
    EXPECT_TRUE(button->isExpend()) << "sliding inside the pop-up keeps it open";

    vdtest::press(slider, sliderPoint(0.7f));
    vdtest::release(slider, sliderPoint(0.7f));
    EXPECT_TRUE(button->audioEnabled());
    EXPECT_NEAR(button->volume(), 0.7f, 0.02f);
    EXPECT_EQ(slider->currentValue(), button->volume());
    EXPECT_TRUE(showsVolumeImage(*button, VolumeBtn::kSoundImage));
}

TEST_F(VolumeBtnTest, MutingKeepsTheVolumeToComeBackTo)
{
    button->setVolume(0.6f);
    button->setAudioEnabled(false);
    EXPECT_FALSE(button->audioEnabled());
    EXPECT_FLOAT_EQ(button->volume(), 0.6f);
    EXPECT_FLOAT_EQ(button->latestValue(), 0.6f);
    EXPECT_EQ(button->sliderView()->currentValue(), 0.0f);
    EXPECT_TRUE(showsVolumeImage(*button, VolumeBtn::kSoundNoneImage));

    button->setAudioEnabled(true);
    EXPECT_FLOAT_EQ(button->sliderView()->currentValue(), 0.6f);
    EXPECT_FLOAT_EQ(button->volume(), 0.6f);
    EXPECT_TRUE(reports.isEmpty()) << "only the slider and opening report";
}

TEST_F(VolumeBtnTest, TheSilenceThresholdDecidesWhetherSoundIsOn)
{
    const std::pair<float, bool> cases[] = {{0.0005f, false}, {0.001f, false}, {0.0011f, true}, {1.0f, true}};
    for (const auto& [volume, on] : cases) {
        SCOPED_TRACE(volume);
        button->setVolume(0.5f);
        button->setVolume(volume);
        EXPECT_EQ(button->audioEnabled(), on);
        EXPECT_FLOAT_EQ(button->volume(), volume);
        EXPECT_FLOAT_EQ(button->sliderView()->currentValue(), on ? volume : 0.0f);
    }
}

TEST_F(VolumeBtnTest, OpeningReportsTheVolumeAndPutsTheSliderOverTheButton)
{
    button->setVolume(0.3f);
    open();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].first, 2);
    EXPECT_FLOAT_EQ(reports[0].second, 0.3f);
    EXPECT_DOUBLE_EQ(alphaValue(button), 0.5);

    const QRectF anchor = viewRectInScreen(button);
    const QSizeF size(button->sliderCV()->size());
    const QRectF expected(anchor.center().x() - size.width() / 2, anchor.bottom() - 15, size.width(),
                          size.height());
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const QRectF frame = windowFrame(button->sliderWindow());
        return std::abs(frame.x() - expected.x()) <= 1 && frame.y() == expected.y() &&
               frame.size() == expected.size();
    })) << "slider window at "
        << windowFrame(button->sliderWindow()).x() << "," << windowFrame(button->sliderWindow()).y();

    // The look: the panel's colour around the slider, the white filled part.
    const QImage image = button->sliderWindow()->grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(image.pixelColor(3, image.height() / 2), HexColors::hex("#36353D"), 3));
    const QWidget* filled = button->sliderView()->leftView();
    const QPoint inFilled = filled->mapTo(button->sliderWindow(), filled->rect().center());
    EXPECT_GT(image.pixelColor(inFilled).lightness(), 180);
}

TEST_F(VolumeBtnTest, ClicksOutsideThePopUpCloseIt)
{
    struct Case
    {
        const char* where;
        std::function<void()> click;
        bool staysOpen;
    };
    const Case cases[] = {
        {"the slider", [&] { vdtest::click(button->sliderCV(), QPoint(2, 2)); }, true},
        {"the button", [&] { vdtest::click(button); }, false},
        {"another control", [&] { vdtest::click(elsewhere); }, false},
        {"another program", [] { emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        open();
        c.click();
        EXPECT_EQ(button->isExpend(), c.staysOpen);
        EXPECT_EQ(button->sliderWindow()->isVisible(), c.staysOpen);
        EXPECT_DOUBLE_EQ(alphaValue(button), c.staysOpen ? 0.5 : 1.0);
        button->hiddenMenu();
        EXPECT_FALSE(button->sliderWindow()->isVisible());
    }
}

} // namespace

} // namespace app
