#include "app/recorders/DiskSpaceRules.h"

#include <gtest/gtest.h>

namespace app {

namespace {

using DiskCheck = DiskSpaceRules::DiskCheck;

TEST(DiskSpaceRules, HourOfRecordingByQuality)
{
    EXPECT_EQ(DiskSpaceRules::getMemorySize(0), 4.5e9);
    EXPECT_EQ(DiskSpaceRules::getMemorySize(1), 7.2e9);
    EXPECT_EQ(DiskSpaceRules::getMemorySize(2), 1.44e10);
    EXPECT_EQ(DiskSpaceRules::getMemorySize(3), 2.0e9);
    EXPECT_EQ(DiskSpaceRules::getMemorySize(-1), 2.0e9);
}

TEST(DiskSpaceRules, RecordButtonDecision)
{
    struct Case
    {
        qint64 freeBytes;
        int quality;
        DiskCheck expected;
    };
    const Case cases[] = {
        {14'500'000'000, 2, DiskCheck::Start}, // plenty of room: no check at all
        {14'400'000'000, 2, DiskCheck::Start}, // exactly one hour's worth
        {14'000'000'000, 2, DiskCheck::Estimate},
        {5'000'000'000, 0, DiskCheck::Start},
        {4'600'000'000, 0, DiskCheck::Start},
        {4'500'000'000, 0, DiskCheck::Estimate}, // in single precision just under an hour
        {4'400'000'000, 0, DiskCheck::Estimate},
        {5'000'000'000, 2, DiskCheck::Estimate},
        {7'000'000'000, 1, DiskCheck::Estimate},
        {3'000'000'000, 7, DiskCheck::Start},
        {1'900'000'000, 7, DiskCheck::Estimate},
        {700'000'000, 7, DiskCheck::Estimate}, // 700 MB itself may still record
        {699'000'000, 7, DiskCheck::CannotStart},
        {0, 0, DiskCheck::CannotStart},
        {-1, 0, DiskCheck::Start}, // free space that cannot be measured
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeBytes << " bytes at quality " << c.quality);
        EXPECT_EQ(DiskSpaceRules::diskCheckFor(c.freeBytes, c.quality), c.expected);
    }
}

TEST(DiskSpaceRules, EstimateTextGivesGigabytesAndMinutes)
{
    struct Case
    {
        qint64 freeBytes;
        int quality;
        const char* gigabytes;
        const char* minutes;
    };
    const Case cases[] = {
        {5'000'000'000, 2, "5.0", "21"}, // 60 x 5e9 / 1.44e10 = 20.8
        {1'000'000'000, 7, "1.0", "30"},
        {4'449'000'000, 0, "4.4", "59"},
        {700'000'000, 1, "0.7", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeBytes << " bytes at quality " << c.quality);
        EXPECT_EQ(DiskSpaceRules::remainingTimeText(c.freeBytes, c.quality),
                  QStringLiteral("The remaining disk space is %1GB. Under the current recording quality "
                                 "selection, you can record for about %2 mins. If you need to change the "
                                 "recording quality, please go to Preferences to modify.")
                      .arg(QLatin1String(c.gigabytes), QLatin1String(c.minutes)));
    }
}

} // namespace

} // namespace app
