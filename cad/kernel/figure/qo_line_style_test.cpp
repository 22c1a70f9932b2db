/*
 * Checks line styles from their pitch and base number, through the numbered table, to the dots on
 * a surface and the bytes of an archive. Styles are built with Style and added to a table,
 * UpdateGdi fills a CQoGdi, and Bits reads a slot back as a string of 0 and 1. The expected dots
 * follow from length x scale + 0.5, cut to a whole number. The archive tests load a fixed block or
 * a stored table, some with single bytes changed to reach the dropping and failing paths. No test
 * shares a table or surface with another.
 */
#include "cad/kernel/figure/qo_line_style.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_table_testing.h"
#include "cad/kernel/view/qo_gdi.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// Count doubles as the write index, so at most 8 pairs may be given. The style keeps number 0
// until Add files a copy under the number asked for.
CQoLineStyle Style(const char* name, std::initializer_list<std::pair<float, float>> pairs,
                   std::uint16_t base = 0) {
    CQoLineStyle style;
    style.SetName(name);
    LinePitch pitch{};
    for (const auto& [dash, gap] : pairs) {
        pitch.Pair[pitch.Count].Dash = dash;
        pitch.Pair[pitch.Count].Gap = gap;
        ++pitch.Count;
    }
    style.SetPitch(&pitch);
    style.SetBaseNo(base);
    return style;
}

// Bit 0 comes first in the string, so it reads in drawing order. The caller keeps from + count
// within the pattern.
std::string Bits(const CQoGdi::_DGSTYLE& s, int from, int count) {
    std::string out;
    for (int i = from; i < from + count; ++i) out += CQoGdi::IsBit(s.dwPattern, i) ? '1' : '0';
    return out;
}

TEST(LineStyle, PitchSolidAndBase) {
    EXPECT_EQ(Style("a", {}).IsSolid(), 1);
    // Dashes with no gap between them run together into a solid line; the next case needs just one
    // real gap to break it.
    EXPECT_EQ(Style("a", {{3, 0}, {1, 0}}).IsSolid(), 1);
    EXPECT_EQ(Style("a", {{3, 0}, {1, 1}}).IsSolid(), 0);
    LinePitch twelve{};
    twelve.Count = 12;
    CQoLineStyle style = Style("a", {{1, 1}});
    // The twelve claimed pairs are cut to 8. These are all zero and overwrite the {1, 1} the style
    // began with, which the Dash check after the null call relies on.
    style.SetPitch(&twelve);
    EXPECT_EQ(style.GetDivision(), 8);
    style.SetPitch(nullptr);
    EXPECT_EQ(style.GetDivision(), 0);
    EXPECT_EQ(static_cast<float>(static_cast<LinePitch*>(style)->Pair[0].Dash), 0.0f);  // taken from the 12
    EXPECT_EQ(style.GetPitch(nullptr), 0);
    EXPECT_EQ(style.SetName(""), 0);
    EXPECT_EQ(style.SetName(nullptr), 0);
    // The two refused names must have left the old one in place.
    EXPECT_STREQ(style.GetName(), "a");

    CQoLineStyleCtrl ctrl;
    ctrl.SetDefault();
    EXPECT_EQ(ctrl[3].GetBaseNo(), 3);
    // Add returns the index, not the number: number 20 sits at index 7, behind the seven system
    // styles.
    EXPECT_EQ(ctrl.Add(Style("利用者4", {}, 4), 20), 7);
    EXPECT_EQ(ctrl.Add(Style("利用者9", {}, 9), 21), 8);
    EXPECT_EQ(ctrl.GetStyle(std::uint16_t{20})->GetBaseNo(), 4);
    // The stored base 9 is above the last system number 6, so it maps to 0.
    EXPECT_EQ(ctrl.GetStyle(std::uint16_t{21})->GetBaseNo(), 0);
    EXPECT_STREQ(CQoLineStyle::GetBaseName(7), "");
    EXPECT_STREQ(CQoLineStyle::GetBaseName(5), "三点鎖線");

    style.SetUsed(1);
    style.SetUsed(1);
    EXPECT_EQ(style.IsUsed(), 1);
    EXPECT_EQ(style.GetUsedCount(), 2u);
    style.SetUsed(0);
    // The whole flag word is 0 because kUsed was the only bit ever set in it.
    EXPECT_EQ(style.GetFlags(), 0u);
    EXPECT_EQ(style.GetUsedCount(), 0u);
}

TEST(LineStyleCtrl, SystemStylesNamesAndNumbers) {
    CQoLineStyleCtrl ctrl;
    ctrl.SetDefault();
    ASSERT_EQ(ctrl.GetCount(), 7);
    const char* names[] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線", "三点鎖線", "補助線"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(ctrl[i].GetName(), names[i]);
        EXPECT_EQ(ctrl[i].GetStyleNo(), i);
        EXPECT_EQ(ctrl[i].IsReserved(), 1);
    }
    EXPECT_EQ(ctrl[5].GetDivision(), 4);
    // The name is already held, so asking for a free number does not help.
    EXPECT_EQ(ctrl.Add(Style("破線", {{2, 2}}), -1), -1);
    EXPECT_EQ(ctrl.Add(Style("破線 ", {{2, 2}}), -1), 7);  // names compare exactly
    // With 0 to 6 taken, the request for a free number is met with 7.
    EXPECT_EQ(ctrl[7].GetStyleNo(), 7);
    // The name is new but number 3 is taken. A taken number within 0 to 255 is refused, not
    // replaced by a free one.
    EXPECT_EQ(ctrl.Add(Style("x", {}), 3), -1);
    EXPECT_EQ(ctrl.GetIndex("補助線"), 6);
    EXPECT_EQ(ctrl.Remove(7), 1);
    // Index 7 was the last entry, so the second call points past the end.
    EXPECT_EQ(ctrl.Remove(7), 0);
    EXPECT_THROW(ctrl[7], CInvalidArgException);
}

TEST(LineStyleCtrl, UpdateGdiTurnsPitchesIntoDots) {
    CQoLineStyleCtrl ctrl;
    ctrl.SetDefault();
    ctrl.Add(Style("長い", {{400, 200}}), 40);
    ctrl.Add(Style("少し長い", {{300, 100}}), 41);
    CQoGdi gdi;
    // A marker in a slot no style uses: it must survive the refused calls and be reset to solid by
    // the first one that succeeds.
    gdi.SetStyle(100, 0x0Fu, 1, 0);
    EXPECT_EQ(ctrl.UpdateGdi(nullptr, 3.78), 0);
    // This table belongs to no figure, so there is no screen resolution to fall back on.
    EXPECT_EQ(ctrl.UpdateGdi(&gdi, 0), 0);
    EXPECT_EQ(gdi.GetStyle(100)->dwPattern[0], 0x0Fu);  // untouched on refusal
    ASSERT_EQ(ctrl.UpdateGdi(&gdi, 3.78), 1);

    const CQoGdi::_DGSTYLE* dashed = gdi.GetStyle(1);
    // 3 mm is 11 dots and 1 mm is 4, together 15.
    EXPECT_EQ(dashed->nBits, 15);
    EXPECT_EQ(dashed->nPitch, 1);
    EXPECT_EQ(Bits(*dashed, 0, 15), "111111111110000");
    // Dash-dot: 23 (6 mm), 2, 2, 2 dots.
    EXPECT_EQ(gdi.GetStyle(3)->nBits, 29);
    // The window opens on the last two dots of the 23-dot dash, bits 21 and 22, then shows gap,
    // dot and gap of two bits each.
    EXPECT_EQ(Bits(*gdi.GetStyle(3), 21, 8), "11001100");
    const CQoGdi::_DGSTYLE* solid = gdi.GetStyle(0);
    // Style 0 has no pairs and gets the 32 set bits that stand for a solid line.
    EXPECT_EQ(solid->nBits, 32);
    EXPECT_EQ(solid->dwPattern[0], 0xFFFFFFFFu);
    EXPECT_TRUE(solid->bSolid);
    EXPECT_EQ(gdi.GetStyle(100)->dwPattern[0], 0xFFFFFFFFu);

    // 1512 + 756 dots at unit 1, cut at 2048 bits.
    const CQoGdi::_DGSTYLE* longer = gdi.GetStyle(40);
    EXPECT_EQ(longer->nPitch, 1);
    EXPECT_EQ(longer->nBits, 2048);
    // The dash ends at bit 1511, so the window straddles its edge.
    EXPECT_EQ(Bits(*longer, 1510, 4), "1100");

    ASSERT_EQ(ctrl.UpdateGdi(&gdi, 10), 1);
    // 4000 dots: unit 1 still (4000 / 2048), 6000 dots: unit 2, 2000 ones then gap.
    EXPECT_EQ(gdi.GetStyle(41)->nPitch, 1);
    EXPECT_EQ(gdi.GetStyle(40)->nPitch, 2);
    // 2000 dash bits and 1000 gap bits would make 3000; the gap is cut after 48.
    EXPECT_EQ(gdi.GetStyle(40)->nBits, 2048);
    EXPECT_EQ(Bits(*gdi.GetStyle(40), 1998, 4), "1100");
}

// Without a scale a figure's styles are drawn at its screen resolution, those above the
// seven system styles as well; the settings hand them to a surface when asked to.
TEST(LineStyleCtrl, WithoutAScaleTheFiguresScreenResolutionIsTaken) {
    CQoFig fig(-1, DefaultFigServices());
    CQoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
    ASSERT_NE(styles, nullptr);
    // The style is numbered 9, above the system styles, to show that the fallback scale reaches
    // added styles too.
    ASSERT_GE(styles->Add(Style("長い一点鎖線", {{6, 1}, {0.5f, 1}}), 9), 0);
    fig.GetFigInt()->SetDisplayFactor(3.78);
    CQoGdi gdi;
    ASSERT_EQ(styles->UpdateGdi(&gdi, 0), 1);
    EXPECT_EQ(Bits(*gdi.GetStyle(1), 0, 15), "111111111110000");
    // 23 dots on, 4 off, 2 on, 4 off.
    EXPECT_EQ(gdi.GetStyle(9)->nBits, 33);
    EXPECT_EQ(Bits(*gdi.GetStyle(9), 21, 12), "110000110000");
    fig.GetFigInt()->SetDisplayFactor(0);
    // The marker is set after the successful fill. Now neither the scale of -1 nor the display
    // factor of 0 is above 0, so the call must leave it alone.
    gdi.SetStyle(9, 0x0Fu, 1, 0);
    EXPECT_EQ(styles->UpdateGdi(&gdi, -1), 0);
    EXPECT_EQ(gdi.GetStyle(9)->dwPattern[0], 0x0Fu);

    fig.GetFigInt()->SetDisplayFactor(3.78);
    // A new surface, so that the pattern found in slot 9 cannot be left over from the calls above.
    CQoGdi plain;
    ASSERT_EQ(fig.GetFigInt()->UpdateGdi(&plain, nullptr, 0), 1);
    EXPECT_EQ(plain.GetStyle(9)->dwPattern[0], 0xFFFFFFFFu);  // colours only
    ASSERT_EQ(fig.GetFigInt()->UpdateGdi(&plain, nullptr, CQoFigInt::kUpdateGdiLineStyles), 1);
    EXPECT_EQ(plain.GetStyle(9)->nBits, 33);
}

// A file's lengths can be anything a float holds: huge dashes and gaps add up without
// overflow (each held to 2^40 dots), NaN counts as no length.
TEST(LineStyleCtrl, UpdateGdiTakesAnyLengthsOfAFile) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CQoLineStyleCtrl ctrl;
    ctrl.Add(Style("huge", {{3e38f, 3e38f}, {3e38f, 3e38f}, {3e38f, 3e38f}, {3e38f, 3e38f},
                            {3e38f, 3e38f}, {3e38f, 3e38f}, {3e38f, 3e38f}, {3e38f, 3e38f}}), 10);
    // Both lengths count as 0 dots; the dash is raised to 1 and the gap stays 0, which leaves a
    // pattern of one bit.
    ctrl.Add(Style("nan", {{nan, nan}}), 11);
    // The first gap is held to -2^40 dots and pulls the total below zero; the unit is then raised
    // to 1, so the second pair keeps its full 8 and 4 dots.
    ctrl.Add(Style("negative", {{-inf, -3e38f}, {2, 1}}), 12);
    CQoGdi gdi;
    ASSERT_EQ(ctrl.UpdateGdi(&gdi, 3.78), 1);
    // 16 x 2^40 dots: unit 2^33 (held to 32 by the surface); each dash 128 bits, each gap 128.
    const CQoGdi::_DGSTYLE* huge = gdi.GetStyle(10);
    EXPECT_EQ(huge->nBits, 2048);
    // The first dash fills bits 0 to 127 and its gap 128 to 255, so the two windows straddle the
    // end of the dash and the start of the next.
    EXPECT_EQ(Bits(*huge, 126, 4), "1100");
    EXPECT_EQ(Bits(*huge, 254, 4), "0011");
    EXPECT_EQ(gdi.GetStyle(11)->nBits, 1);
    // A dash of at least one dot, a gap of none; then 8 dots and 4.
    EXPECT_EQ(gdi.GetStyle(12)->nBits, 13);
    EXPECT_EQ(Bits(*gdi.GetStyle(12), 0, 13), "1111111110000");
}

// The dashed style under 1 with base 0: "@LineStyleCtrl@", one "@LineStyle@" record.
const char* const kBlock =
    "0F 404C696E655374796C654374726C40 01000000 01000000"
    "0B 404C696E655374796C6540 01000000 04 946A 90FC 0100 00000000"
    "01 00004040 0000803F 0000000000000000 0000000000000000 0000000000000000"
    "0000000000000000 0000000000000000 0000000000000000 0000000000000000"
    "0000 0000000000000000000000000000";

TEST(LineStyleCtrl, BlockRoundTripsByteForByte) {
    const Bytes bytes = HexBytes(kBlock);
    CQoLineStyleCtrl ctrl;
    Load(bytes, [&](CArchive& ar) { ctrl.Serialize(ar); });
    ASSERT_EQ(ctrl.GetCount(), 1);
    EXPECT_STREQ(ctrl[0].GetName(), "破線");
    EXPECT_EQ(static_cast<float>(static_cast<LinePitch*>(ctrl[0])->Pair[0].Dash), 3.0f);
    // Storing must give back the very bytes loaded, so any change to field order, widths or
    // reserved bytes shows here.
    EXPECT_EQ(Store([&](CArchive& ar) { ctrl.Serialize(ar); }), bytes);

    CQoLineStyleCtrl defaults;
    defaults.SetDefault();
    const Bytes all = Store([&](CArchive& ar) { defaults.Serialize(ar); });
    CQoLineStyleCtrl read;
    Load(all, [&](CArchive& ar) { read.Serialize(ar); });
    // Comparing the stored bytes checks every stored field of all seven styles at once.
    EXPECT_EQ(Store([&](CArchive& ar) { read.Serialize(ar); }), all);
}

TEST(LineStyleCtrl, RepeatsDropAndDamageFails) {
    CQoLineStyleCtrl two;
    two.Add(Style("破線", {{3, 1}}), 1);
    two.Add(Style("別", {{3, 1}}), 2);
    Bytes bytes = Store([&](CArchive& ar) { two.Serialize(ar); });
    // The second record takes the first one's number; the first one's pitch count of 9 is
    // read as 8.
    const std::size_t second = bytes.size() - 106;
    // The second record is 106 bytes: tag 12, version 4, name 3, number 2, flags 4, pitch 65, base
    // 2, reserve 14. Its number therefore starts at 12 + 4 + 3 = 19, low byte first.
    ASSERT_EQ(bytes[second + 19], 2);
    bytes[second + 19] = 1;
    // The block's head takes 24 bytes, and tag 12, version 4, name 5, number 2 and flags 4 come
    // before the first record's pitch: 24 + 27 = 51.
    ASSERT_EQ(bytes[51], 1);
    bytes[51] = 9;
    CQoLineStyleCtrl read;
    Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    // The second name was free, so it is the repeated number alone that drops the record. The
    // earlier record wins and the load goes on without an exception.
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_STREQ(read[0].GetName(), "破線");
    EXPECT_EQ(read[0].GetDivision(), 8);

    const Bytes good = HexBytes(kBlock);
    // The offsets fall, in order, in the block's tag and version, the record's tag and version,
    // its pitch, and the last reserved byte. Wrong tags give badIndex, wrong versions badSchema
    // and missing bytes endOfFile.
    qo_table_testing::ExpectDamageFails<CQoLineStyleCtrl>(
        good,
        {
            {2, 'X', CArchiveException::badIndex},
            {16, 0, CArchiveException::badSchema},
            {27, 'X', CArchiveException::badIndex},
            {36, 2, CArchiveException::badSchema},
            {60, -1, CArchiveException::endOfFile},  // inside the pitch
            {good.size() - 1, -1, CArchiveException::endOfFile},
        },
        21, [](CQoLineStyleCtrl& t) { t.SetDefault(); },
        [](const CQoLineStyleCtrl& t) { return t.GetCount(); });
}

}  // namespace
