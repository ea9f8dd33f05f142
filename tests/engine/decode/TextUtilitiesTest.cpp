#include "engine/decode/TextUtilities.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(DecoderText, SplitString)
{
    const struct
    {
        QString text;
        QStringList pieces;
    } cases[] = {
        {",a,,b", {"a", "#", "b"}}, {"a,b", {"a", "b"}}, {"a,", {"a", "#"}}, {",,", {"#", "#"}}, {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitString(c.text, QLatin1Char(',')), c.pieces) << c.text.toStdString();
}

TEST(DecoderText, SplitByAny)
{
    EXPECT_EQ(splitByAny("Dialogue: 0,0:00:01.00", ":, "),
              (QStringList{"Dialogue", "0", "0", "00", "01.00"}));
    EXPECT_EQ(splitByAny(",,;,", ",;"), QStringList());
    EXPECT_EQ(splitByAny("plain", ","), QStringList{"plain"});
}

TEST(DecoderText, TimesAndNumbers)
{
    const struct
    {
        QString text;
        double seconds;
    } times[] = {
        {"01:02:03.5", 3723.5}, {"0:00:01.25", 1.25}, {"1:2:3:4", 3723}, {"02:03", 0}, {"", 0},
    };
    for (const auto& c : times)
        EXPECT_DOUBLE_EQ(timeStringToSeconds(c.text), c.seconds) << c.text.toStdString();

    const struct
    {
        QString text;
        double value;
    } numbers[] = {
        {"3.5abc", 3.5}, {"  -2.25", -2.25}, {"+4", 4}, {"1e2", 100}, {"x1", 0}, {"", 0},
    };
    for (const auto& c : numbers)
        EXPECT_DOUBLE_EQ(stringToFloat(c.text), c.value) << c.text.toStdString();
}
