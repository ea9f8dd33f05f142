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
    for (int restart = 0; restart < 3; ++restart) {
        lastRestart = clock.elapsed();
        delay.restart(0.15, [&runs, restart] { runs << QString::number(restart); });
        vdtest::spin(50);
    }
    ASSERT_TRUE(vdtest::waitUntil([&] { return !runs.isEmpty(); }, 2000));
    EXPECT_GE(clock.elapsed() - lastRestart, 140);
    vdtest::spin(250);
    EXPECT_EQ(runs, QStringList{"2"});

    delay.restart(0.05, [&runs] { runs << "cancelled"; });
    delay.cancel();
    vdtest::spin(150);
    EXPECT_EQ(runs, QStringList{"2"});
}
