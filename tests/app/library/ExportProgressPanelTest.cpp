#include "app/library/ExportProgressPanel.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <limits>

namespace app {
namespace {

struct ProgressCase
{
    float progress;
    int barValue; // thousandths
    const char* label;
};

class ExportProgressPanelProgress : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(ExportProgressPanelProgress, BarAndPercentageFollowTheClampedFraction)
{
    const ProgressCase& c = GetParam();
    auto panel = ExportProgressPanel::panel();
    panel->setTitleString(QStringLiteral("Process Video..."));
    panel->setProgress(c.progress);
    EXPECT_EQ(panel->progressIndicator()->value(), c.barValue);
    EXPECT_EQ(panel->titleLbl()->text(), QString::fromUtf8(c.label));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportProgressPanelProgress,
    ::testing::Values(ProgressCase{0.4f, 400, "Process Video...(40%)"},
                      ProgressCase{1.5f, 1000, "Process Video...(100%)"},
                      ProgressCase{-0.2f, 0, "Process Video...(0%)"},
                      // Shown as done while the bar is not quite full.
                      ProgressCase{0.996f, 996, "Process Video...(100%)"},
                      ProgressCase{std::numeric_limits<float>::quiet_NaN(), 1000, "Process Video...(100%)"}));

TEST(ExportProgressPanel, StartsEmptyAndATitleSetLaterKeepsThePercentage)
{
    auto panel = ExportProgressPanel::panel();
    EXPECT_EQ(panel->progressIndicator()->value(), 0);
    panel->setTitleString(QStringLiteral("Saving GIF..."));
    EXPECT_EQ(panel->titleLbl()->text(), QStringLiteral("Saving GIF...(0%)"));
    panel->setProgress(0.5f);
    panel->setTitleString(QStringLiteral("Export to MP4"));
    EXPECT_EQ(panel->titleLbl()->text(), QStringLiteral("Export to MP4(50%)"));
    EXPECT_EQ(panel->titleString(), QStringLiteral("Export to MP4"));
    EXPECT_NE(ExportProgressPanel::panel().get(), panel.get());
}

} // namespace
} // namespace app
