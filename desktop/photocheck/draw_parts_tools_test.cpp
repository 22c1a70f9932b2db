/*
 * Checks the record number readers, the kind tables and the range-checked setters with small
 * literal cases. N5 builds the input as the inverse of DecodeN5, so numbers can be written
 * plainly, while a few byte strings spelled by hand test the decoder independently of that helper.
 */
#include "desktop/photocheck/draw_parts_tools.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace vcl = platform::vcl;

namespace {

// Five characters spelling Value in 7-bit groups, with the high bit of each set when
// asked (the readers must ignore it).
std::string N5(std::uint32_t Value, bool HighBits = false) {
    // Filled from the last character backwards, as the lowest seven bits come off first. Value is
    // unsigned, so a negative number shifts in zeros and its first character keeps just four bits.
    std::string s(5, '\0');
    for (int i = 4; i >= 0; --i) {
        s[static_cast<size_t>(i)] = static_cast<char>((Value & 0x7F) | (HighBits ? 0x80 : 0));
        Value >>= 7;
    }
    return s;
}

TEST(DrawPartsTools, FiveCharacterNumbers) {
    // The explicit length is needed because the string would otherwise end at its first zero byte.
    EXPECT_EQ(DecodeN5(std::string("\0\0\0\0\x64", 5)), 100);
    EXPECT_EQ(DecodeN5(std::string("\x80\x80\x80\x80\xE4", 5)), 100);
    EXPECT_EQ(ReadLength("x" + N5(100), 2), 1.0);
    // Bit 3 of the first character is the sign; its top three bits fall away.
    EXPECT_EQ(DecodeN5(N5(static_cast<std::uint32_t>(-1234))), -1234);
    // 0x78 has bit 3 set, which lands on bit 31 and gives the smallest integer. 0x70 below has
    // only the three bits that fall away, leaving 5.
    EXPECT_EQ(DecodeN5(std::string("\x78\0\0\0\0", 5)), static_cast<std::int32_t>(0x80000000u));
    EXPECT_EQ(DecodeN5(std::string("\x70\0\0\0\x05", 5)), 5);
    // Missing characters at the end of the line count as 0.
    EXPECT_EQ(DecodeN5(std::string("\0\0\x01", 3)), 1 << 14);
    // Both positions lie beyond the text, the second because an empty line has no position 1.
    EXPECT_EQ(ReadN5("abc", 10), 0);
    EXPECT_EQ(ReadN5("", 1), 0);
}

TEST(DrawPartsTools, RoundedLengthsTakeHalvesToEven) {
    struct Case {
        std::int32_t raw;
        // Raw 250 is 2.5 and goes down to 2, while 350 is 3.5 and goes up to 4; 249 and 251 are no
        // ties.
        int want;
    } cases[] = {{250, 2}, {350, 4}, {249, 2}, {251, 3}, {-250, -2}, {-350, -4}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadLengthRounded("F" + N5(static_cast<std::uint32_t>(c.raw)), 2), c.want) << c.raw;
    EXPECT_DOUBLE_EQ(ReadLength("F" + N5(static_cast<std::uint32_t>(-250), true), 2), -2.5);
}

TEST(DrawPartsTools, LineAndFillKinds) {
    // Kinds 0 and 7 lie on either side of the listed ones and must come out solid.
    const std::pair<int, std::uint32_t> lines[] = {{1, 0xFFFFFFFFu}, {2, 0xFF00FF00u}, {3, 0xF0F0F0F0u},
                                                   {4, 0xFE38FE38u}, {5, 0xF888F888u}, {6, 0},
                                                   {7, 0xFFFFFFFFu}, {0, 0xFFFFFFFFu}};
    for (auto [kind, want] : lines) EXPECT_EQ(LineKindPattern(kind), want) << kind;
    const std::pair<int, vcl::TBrushStyle> fills[] = {
        {1, vcl::bsSolid},      {2, vcl::bsBDiagonal}, {3, vcl::bsFDiagonal}, {4, vcl::bsCross},
        {5, vcl::bsDiagCross}, {6, vcl::bsHorizontal}, {7, vcl::bsVertical}, {8, vcl::bsSolid}};
    for (auto [kind, want] : fills) EXPECT_EQ(FillKindBrush(kind), want) << kind;
}

TEST(DrawPartsTools, ArrowSettersIgnoreOutOfRange) {
    TArrow a;
    a.SetStyle(5);
    // Each refused value follows an accepted one, so the check shows that the earlier setting
    // survives.
    a.SetStyle(16);
    a.SetStyle(-1);
    EXPECT_EQ(a.Style(), 5);
    a.SetStyle(15);
    EXPECT_EQ(a.Style(), 15);
    a.SetAngle(1.0);
    // 3.2 is just above pi, which itself is accepted below.
    a.SetAngle(3.2);
    a.SetAngle(-0.1);
    EXPECT_EQ(a.Angle(), 1.0);
    a.SetAngle(std::numbers::pi);
    EXPECT_EQ(a.Angle(), std::numbers::pi);
    a.SetLength(4);
    a.SetLength(-1);
    EXPECT_EQ(a.Length(), 4);

    a.Switch = true;
    a.Paint = true;
    TArrow b;
    // b starts with defaults that differ from all five settings of a, so equal values prove the
    // copy. Style and angle sit on their upper limits and must still pass the setters.
    b.Assign(&a);
    EXPECT_TRUE(b.Switch && b.Paint);
    EXPECT_EQ(b.Style(), 15);
    EXPECT_EQ(b.Length(), 4);
    EXPECT_EQ(b.Angle(), std::numbers::pi);

    TMeasureLine m;
    m.SetOverHang(3);
    m.SetOverHang(-2);
    m.SetClearance(2);
    m.SetClearance(-1);
    EXPECT_EQ(m.OverHang(), 3);
    EXPECT_EQ(m.Clearance(), 2);
}

}  // namespace
