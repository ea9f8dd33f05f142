#include "app/airplay/HexBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(HexBytes, EncodeLowerWritesTwoLowerDigitsPerByte)
{
    EXPECT_EQ(app::hex_encode_lower(QByteArray::fromHex("001c42abcdef")), "001c42abcdef");
    EXPECT_EQ(app::hex_encode_lower(QByteArray("\xff\x0a", 2)), "ff0a");
    EXPECT_EQ(app::hex_encode_lower({}), "");
}

TEST(HexBytes, DecodePairsReadsEitherCaseAndCountsOtherCharactersAsZero)
{
    const struct
    {
        QByteArray text;
        QByteArray bytes;
    } cases[] = {
        {"001C42abCDef", QByteArray::fromHex("001c42abcdef")},
        {"fF", "\xff"},
        // A final odd character is left over.
        {"a1b", "\xa1"},
        {"", ""},
        // Not rejected: "g" and "-" read as 0.
        {"g1-f", QByteArray("\x01\x0f", 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::hex_decode_pairs(c.text), c.bytes) << c.text.constData();
}

TEST(HexBytes, ColonLowerNeedsRoomForEveryPairAndItsEnd)
{
    const std::uint8_t address[] = {0x00, 0x1c, 0x42, 0xab, 0xcd, 0xef};
    char out[32];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(app::hex_colon_lower(out, 17, address, 6), -1);
    EXPECT_EQ(out[0], 'x') << "nothing written";
    EXPECT_EQ(app::hex_colon_lower(out, 0, address, 0), -1);

    EXPECT_EQ(app::hex_colon_lower(out, 18, address, 6), 18);
    EXPECT_STREQ(out, "00:1c:42:ab:cd:ef");
    EXPECT_EQ(app::hex_colon_lower(out, 1, address, 0), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(app::hex_colon_lower(out, 3, address + 5, 1), 3);
    EXPECT_STREQ(out, "ef");
}

} // namespace
