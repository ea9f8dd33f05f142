#include "app/editor/SingleShotDelay.h"

#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

TEST(SingleShotDelayTest, ABurstOfRestartsRunsTheLastStepOnceAfterTheLastRestart)
{
    app::SingleShotDelay delay;
    QStringList runs;
    QElapsedTimer clock;
    clock.start();
    qint64 lastRestart = 0;
    // What had run before each restart: on a busy machine one restart may
    // come later than the delay after the one before, whose step then ran
    // in its time.
    QList<QStringList> ranBefore;
    for (int restart = 0; restart < 3; ++restart) {
        ranBefore << runs;
        lastRestart = clock.elapsed();
        delay.restart(0.15, [&runs, restart] { runs << QString::number(restart); });
        vdtest::spin(50);
    }
    ASSERT_TRUE(vdtest::waitUntil([&] { return runs.size() > ranBefore.last().size(); }, 2000));
    EXPECT_GE(clock.elapsed() - lastRestart, 140);
    // Past the longest delay started: a step that was replaced would have run.
    ASSERT_TRUE(vdtest::waitForMainQueueDelay(0.2));
    EXPECT_EQ(runs, ranBefore.last() + QStringList{"2"}) << "the last step, once";
    for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
        const int restart = runs[i].toInt();
        EXPECT_TRUE(ranBefore[restart + 1].contains(runs[i]))
            << "step " << restart << " ran after its restart";
    }

    delay.restart(0.05, [&runs] { runs << "cancelled"; });
    delay.cancel();
    ASSERT_TRUE(vdtest::waitForMainQueueDelay(0.1));
    EXPECT_FALSE(runs.contains("cancelled"));
}
