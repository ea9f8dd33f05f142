#include "app/library/ExportProgressPanel.h"

#include "app/ui/WindowPresentation.h"

#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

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

// A window whose job runs holds still under the panel: it cannot be closed,
// minimised or resized and its buttons are off; when the sheet ends, the
// window is as it was, a button disabled before staying disabled.
struct JobWindow
{
    QWidget window;
    QPushButton* save = new QPushButton(QStringLiteral("Save"), &window);
    QPushButton* share = new QPushButton(QStringLiteral("Share"), &window);
    JobWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(save);
        layout->addWidget(share);
        share->setEnabled(false);
        window.resize(480, 320);
        window.setMinimumSize(200, 100);
    }
};

TEST(ExportProgressPanel, AsAJobSheetHoldsTheWindowUntilItEnds)
{
    JobWindow job;
    ASSERT_TRUE(vdtest::showPassive(&job.window));
    auto panel = ExportProgressPanel::panel();
    panel->setTitleString(QStringLiteral("Saving GIF..."));

    panel->beginSheetForJob(job.save);
    EXPECT_EQ(WindowPresentation::attachedSheet(&job.window), panel.get());
    EXPECT_EQ(panel->sheetParent(), &job.window);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(job.save->isEnabled());
    EXPECT_FALSE(job.window.close());
    EXPECT_TRUE(job.window.isVisible());
    EXPECT_EQ(job.window.minimumSize(), QSize(480, 320));
    EXPECT_EQ(job.window.maximumSize(), QSize(480, 320));
    job.window.showMinimized();
    EXPECT_TRUE(vdtest::waitUntil([&] { return !job.window.isMinimized(); }));

    panel->setProgress(0.5f);
    panel->endSheet();
    EXPECT_EQ(WindowPresentation::attachedSheet(&job.window), nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(job.save->isEnabled());
    EXPECT_FALSE(job.share->isEnabled());
    EXPECT_EQ(job.window.minimumSize(), QSize(200, 100));
    EXPECT_EQ(job.window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_TRUE(job.window.close());
}

// A panel put away without ending its sheet lets its window go; a job that
// keeps the window's buttons leaves them alone but still holds the window.
TEST(ExportProgressPanel, DestroyedAsASheetReleasesTheWindow)
{
    JobWindow job;
    ASSERT_TRUE(vdtest::showPassive(&job.window));
    auto panel = ExportProgressPanel::panel();
    panel->beginSheetForJob(&job.window, WindowJobLock::Buttons::Keep);
    EXPECT_TRUE(job.save->isEnabled());
    EXPECT_FALSE(job.window.close());
    panel.reset();
    EXPECT_EQ(WindowPresentation::attachedSheet(&job.window), nullptr);
    EXPECT_TRUE(job.save->isEnabled());
    EXPECT_TRUE(job.window.close());
}

} // namespace
} // namespace app
