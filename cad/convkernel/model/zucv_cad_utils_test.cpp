// The CAD utilities: colour numbers and the palette, pens, point and fill styles, lengths
// and areas as text, and the colour cache.
#include "cad/convkernel/model/zucv_cad_utils.h"

#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "platform/win/system/sys_colors.h"

namespace {

ColorInfo Colors(CQoFig& fig) {
    ColorInfo info;
    fig.GetFigInt()->GetSaveColorInfo(&info);
    return info;
}

void SetColors(CQoFig& fig, const ColorInfo& info) {
    fig.GetFigInt()->SetSaveColorInfo(&info);
    fig.GetFigInt()->SetColorInfo(&info);
}

// A palette without white whose entries 16 to 255 are distinct, each drawn by one line
// record unless `free` names it; the pens use entries 0 to 15.
void FillPalette(CZuCvFig& fig, int free) {
    ColorInfo info = Colors(fig);
    for (int i = 0; i < 256; ++i) info.Palette[i] = 0x010000u * static_cast<unsigned>(i + 1) + 5;
    for (int i = 0; i < 16; ++i) info.Pen[i].PenIndex = info.SysPen[i].SysPenIndex = static_cast<std::int16_t>(i);
    SetColors(fig, info);
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    for (int i = 16; i < 256; ++i) {
        if (i == free) continue;
        CQoDtbRecord rec;
        DtLine line{{0, 0}, {1, 1}};
        rec.SetDtLine(&line);
        rec.SetColorNo(i + 1);
        rec.SetFillNo(-1);
        ASSERT_GT(fig.GetDtbCtrl()->Write(dtb, &rec), 0u);
    }
}

TEST(ZuCvCadUtils, ColourOfANumber) {
    CZuCvFig fig;
    ColorInfo info = Colors(fig);
    info.Palette[0] = 0x112233;
    info.Palette[255] = 0x445566;
    info.Palette[7] = 0x778899;
    info.Pen[2].PenIndex = 7;
    SetColors(fig, info);
    const struct {
        int colorNo, pen;
        std::int32_t want;
    } cases[] = {{1, 0, 0x112233}, {256, 0, 0x445566}, {0, 2, 0x778899}, {257, 0, -1},
                 {-3, 0, -1},      {0, 16, -1},        {0, -1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CZuCvCadUtils::GetNoToColor(&fig, c.colorNo, c.pen), c.want) << c.colorNo << "/" << c.pen;
}

TEST(ZuCvCadUtils, PaletteLookupAndNewColours) {
    CZuCvFig fig;
    FillPalette(fig, 255);
    const ColorInfo before = Colors(fig);
    EXPECT_EQ(GetWhiteNo(&fig), -1);
    EXPECT_EQ(CZuCvCadUtils::GetColorToNo(&fig, 0xFFFFFF, 0), 0);
    const ColorInfo after = Colors(fig);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(CZuCvCadUtils::GetColorNo(&fig, before.Palette[40], 0), 40);
    // A system colour compares by its current colour.
    ColorInfo sys = before;
    sys.Palette[20] = platform::win::GetSysColor(platform::win::COLOR_BTNFACE);
    SetColors(fig, sys);
    EXPECT_EQ(CZuCvCadUtils::GetColorNo(&fig, 0x80000000u | platform::win::COLOR_BTNFACE, 0), 20);

    std::int32_t used[256];
    EXPECT_EQ(CZuCvCadUtils::GetUseColorPalette(&fig, used), 1);
    EXPECT_EQ(used[254], 1);
    EXPECT_EQ(used[255], 0);
    EXPECT_EQ(CZuCvCadUtils::GetColorNo(&fig, 0xFFFFFF, 1), 255);
    EXPECT_EQ(Colors(fig).Palette[255], 0xFFFFFFu);
    EXPECT_EQ(GetWhiteNo(&fig), 255);
}

TEST(ZuCvCadUtils, NewColourTakesTheLowestFreeIndexWhenOnlyItIsFree) {
    CZuCvFig fig;
    FillPalette(fig, 16);
    int index = -1;
    EXPECT_EQ(CZuCvCadUtils::GetUnuseColorNo(&fig, &index), 1);
    EXPECT_EQ(index, 16);
    EXPECT_EQ(CZuCvCadUtils::GetColorNo(&fig, 0xABCDEF, 1), 16);
    // Now every index of 16 to 255 is in use.
    CQoDtbRecord rec;
    DtLine line{{0, 0}, {1, 1}};
    rec.SetDtLine(&line);
    rec.SetColorNo(17);
    fig.GetDtbCtrl()->Write(fig.GetDtbCtrl()->FindName("STANDARD DTB"), &rec);
    index = -7;
    EXPECT_EQ(CZuCvCadUtils::GetUnuseColorNo(&fig, &index), 0);
    EXPECT_EQ(index, -7);
    EXPECT_EQ(CZuCvCadUtils::GetColorNo(&fig, 0x010203, 1), -1);
}

// New colours asked for one after the other, before any record uses them, each keep an
// index of their own, also through the cache; an entry whose colour was changed since is
// free again.
TEST(ZuCvCadUtils, NewColoursNeverShareAnIndex) {
    CZuCvFig fig;
    const std::uint32_t colours[] = {0x102030, 0x405060, 0x708090};
    int indexes[3];
    for (int i = 0; i < 3; ++i) {
        indexes[i] = CZuCvCadUtils::GetColorNo(&fig, colours[i], 1);
        ASSERT_GE(indexes[i], 16);
    }
    EXPECT_NE(indexes[0], indexes[1]);
    EXPECT_NE(indexes[1], indexes[2]);
    EXPECT_NE(indexes[0], indexes[2]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Colors(fig).Palette[indexes[i]], colours[i]);
    CZuCvRGB2ColorNoUtils cache;
    cache.Init(&fig);
    const int fourth = cache.GetColorNo(0x0A0B0C, 1);
    const int fifth = cache.GetColorNo(0x0D0E0F, 1);
    EXPECT_NE(fourth, fifth);
    EXPECT_EQ(cache.GetColorNo(0x0A0B0C, 0), fourth);
    EXPECT_EQ(Colors(fig).Palette[fourth], 0x0A0B0Cu);
    EXPECT_EQ(Colors(fig).Palette[fifth], 0x0D0E0Fu);
    // The first colour's entry is given another colour: it is free for the next one.
    ColorInfo info = Colors(fig);
    info.Palette[indexes[0]] = 0xFFFFFF;
    SetColors(fig, info);
    int unused = -1;
    ASSERT_EQ(CZuCvCadUtils::GetUnuseColorNo(&fig, &unused), 1);
    EXPECT_EQ(unused, indexes[0]);
}

TEST(ZuCvCadUtils, ColourCacheAnswersEachColourAsFirstLookedUp) {
    CZuCvFig fig;
    CZuCvRGB2ColorNoUtils cache;
    EXPECT_EQ(cache.GetColorNo(0x123456, 0), 0);  // no drawing yet
    cache.Init(&fig);
    EXPECT_EQ(cache.GetColorNo(0x123456, 0), -1);
    // A miss stays a miss, also when asked with adding: the palette does not change.
    const ColorInfo before = Colors(fig);
    EXPECT_EQ(cache.GetColorNo(0x123456, 1), -1);
    EXPECT_EQ(std::memcmp(Colors(fig).Palette, before.Palette, sizeof before.Palette), 0);
    // A colour first asked with adding is added once and answered from the cache.
    const int added = cache.GetColorNo(0x654321, 1);
    EXPECT_GE(added, 16);
    EXPECT_EQ(Colors(fig).Palette[added], 0x654321u);
    EXPECT_EQ(cache.GetColorNo(0x654321, 0), added);
    // A found colour is answered from the cache, even after the palette changed.
    ColorInfo info = Colors(fig);
    info.Palette[added] = 0;
    SetColors(fig, info);
    EXPECT_EQ(cache.GetColorNo(0x654321, 0), added);
    // Init forgets: the colour missed before is added now.
    cache.Init(&fig);
    const int now = cache.GetColorNo(0x123456, 1);
    EXPECT_GE(now, 16);
    EXPECT_EQ(Colors(fig).Palette[now], 0x123456u);
}

TEST(ZuCvCadUtils, PensAndFonts) {
    CZuCvFig fig;
    ColorInfo info = Colors(fig);
    for (int i = 0; i < 16; ++i) info.Pen[i].PenWidth = 0.1f * static_cast<float>(i + 1);
    info.Pen[3].PenWidth = 0.35f;
    info.Pen[5].PenWidth = 0.35f;
    SetColors(fig, info);
    EXPECT_EQ(CZuCvCadUtils::GetPenNoNearWidth(&fig, 0.35f), 3);
    EXPECT_EQ(CZuCvCadUtils::GetPenNoNearWidth(&fig, 5.0f), 15);

    EXPECT_EQ(GetGothicFontNo(nullptr), 0);
    const int count = fig.GetFontStyleCtrl()->GetCount();
    const int gothic = GetGothicFontNo(&fig);
    EXPECT_EQ(GetGothicFontNo(&fig), gothic);
    EXPECT_LE(fig.GetFontStyleCtrl()->GetCount(), count + 1);
    CQoFontStyle other;
    other.SetFaceName("ＭＳ 明朝");
    EXPECT_EQ(CZuCvCadUtils::GetFontNo(&fig, other, 0), -1);
    EXPECT_EQ(CZuCvCadUtils::GetFontNo(nullptr, other, 1), -1);
}

// A style's number is that of the table's form of it (the stroke font's face cleared,
// double width, detailed where a face is left, no double spacing), whatever was asked
// before: forms of one name share a number, a style that differs in its name gets its own.
TEST(ZuCvCadUtils, FontNumbersFollowTheTableFormOfTheStyle) {
    CZuCvFig fig;
    const struct {
        const char* face;
        std::uint32_t flags;
        const char* name;
    } cases[] = {
        {"", 0, "(Vector) W"},
        {"(Vector)", 0, "(Vector) W"},
        {"", CQoFontStyle::kTwiceSpace, "(Vector) W"},
        {"", CQoFontStyle::kBold, "(Vector) B\xA5W"},
        {"(Vector)", CQoFontStyle::kBold | CQoFontStyle::kDetailed, "(Vector) B\xA5W"},
        {"Arial", 0, "Arial W\xA5" "D"},
        {"Arial Black", 0, "Arial Black W\xA5" "D"},
        {"", 0, "(Vector) W"},
        {"Arial", CQoFontStyle::kItalic, "Arial I\xA5W\xA5" "D"},
        {"Arial", CQoFontStyle::kTwice | CQoFontStyle::kDetailed, "Arial W\xA5" "D"},
        {"", 0, "(Vector) W"},
    };
    std::map<std::string, int> numbers;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.flags));
        CQoFontStyle style;
        style.SetFaceName(c.face);
        style.SetFlags(c.flags);
        const int number = CZuCvCadUtils::GetFontNo(&fig, style, 1);
        const CQoFontStyle* found = fig.GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(number));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetName(3).str(), c.name);
        EXPECT_EQ(CZuCvCadUtils::GetFontNo(&fig, style, 0), number);
        const auto [at, added] = numbers.emplace(c.name, number);
        EXPECT_EQ(at->second, number);
    }
}

TEST(ZuCvCadUtils, StyleCodes) {
    const int kernel[] = {-5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 40};
    const int corlatt[] = {19, 19, 19, 20, 18, 18, 23, 22, 18, 18, 18, 21, 21, 21, 17, 17, 20, 16, 40};
    for (std::size_t i = 0; i < std::size(kernel); ++i)
        EXPECT_EQ(CZuCvCadUtils::GetQoToCorlattPointStyle(kernel[i]), corlatt[i]) << kernel[i];
    const int back[][2] = {{17, 13}, {18, 3}, {19, 0}, {20, 2}, {21, 10}, {22, 6}, {23, 5}, {16, -1}, {0, -1}};
    for (const auto& b : back) EXPECT_EQ(CZuCvCadUtils::GetCorlattToQoPointStyle(b[0]), b[1]) << b[0];
    const int fill[][2] = {{2, 4}, {3, 3}, {4, 5}, {5, 6}, {6, 1}, {7, 2}, {1, 0}, {8, 0}};
    for (const auto& f : fill) EXPECT_EQ(CZuCvCadUtils::GetExCvToQoFillStyle(f[0]), f[1]) << f[0];
    EXPECT_EQ(CZuCvCadUtils::GetPaintStyle(3), 2);
    EXPECT_EQ(CZuCvCadUtils::GetPaintStyle(0), 0);
    EXPECT_EQ(CZuCvCadUtils::GetPaintStyle(-2), -2);
}

TEST(ZuCvCadUtils, LengthsAndAreasAsText) {
    const struct {
        double value;
        int places, fixed, minimum, unit, unitText, separator;
        const char* want;
    } lengths[] = {
        {1234.5, 2, 0, 0, 0, 1, 0, "1234.5mm"}, {1234.5, 2, 0, 0, 2, 1, 0, "1.23m"},
        {1234.5, 0, 0, 0, 0, 1, 0, "1235mm"},   {1234.5, 2, 1, 2, 0, 1, 0, "1234.50mm"},
        {1234.5, 2, 0, 0, 7, 0, 0, "1234.5"},   {1234567.0, 1, 0, 0, 0, 0, 1, "1,234,567"},
        {25.0, 1, 0, 0, 1, 1, 0, "2.5cm"},
    };
    for (const auto& c : lengths) {
        CString out = "old";
        CZuCvCadUtils::GetZuCvDlgDtoStr(c.value, c.places, c.fixed, c.minimum, c.unit, out, c.unitText, c.separator);
        EXPECT_EQ(out.str(), c.want) << c.value << " unit " << c.unit;
    }
    CString out;
    CZuCvCadUtils::GetZuCvFormatToStr(2.5, 3, 0, 0, 9, 0, out, 1, 0);
    EXPECT_EQ(out.str(), "2500mm");
    CZuCvCadUtils::GetZuCvFormatToStr(1.5, 1, 0, 0, 0, 1, out, 1, 0);
    EXPECT_EQ(out.str(), "1500m");
    CZuCvCadUtils::GetZuCvDlgAreatoStr(2500000.0, 1, 0, 0, 2, out, 1, 1, 0);
    EXPECT_EQ(out.str(), "2.5m2");
    CZuCvCadUtils::GetZuCvDlgAreatoStr(2500000.0, 1, 0, 0, 2, out, 1, 0, 0);
    EXPECT_EQ(out.str(), "2.5㎡");

    EXPECT_EQ(CZuCvCadUtils::GetUnitIndex("mm"), 0);
    EXPECT_EQ(CZuCvCadUtils::GetUnitIndex("m"), 2);
    EXPECT_EQ(CZuCvCadUtils::GetUnitIndex("MM"), -1);
    EXPECT_EQ(CZuCvCadUtils::GetUnitIndex(10.0), 1);
    EXPECT_EQ(CZuCvCadUtils::GetUnitIndex(100.0), -1);

    const _ZuNumStrFormat format{1, 0, 0, 0, 0, 1};
    CString prefix, suffix;
    EXPECT_EQ(GetDimTextPrefix("R1,234.5(参考)", 1234.5, format, prefix, suffix), 1);
    EXPECT_EQ(prefix.str(), "R");
    EXPECT_EQ(suffix.str(), "(参考)");
    EXPECT_EQ(GetDimTextPrefix("φ12", 99.0, format, prefix, suffix), 1);
    EXPECT_EQ(prefix.str(), "φ");
    EXPECT_EQ(suffix.str(), "");
    // A stored line break (ESC "_") before the value is no prefix; with a letter it stays.
    EXPECT_EQ(GetDimTextPrefix("\x1b_ 1,234.5", 1234.5, format, prefix, suffix), 1);
    EXPECT_EQ(prefix.str(), "");
    EXPECT_EQ(GetDimTextPrefix("R\x1b_1,234.5", 1234.5, format, prefix, suffix), 1);
    EXPECT_EQ(prefix.str(), "R\x1b_");
}

TEST(ZuCvCadUtils, SpecialCharacters) {
    const SpecalChar* table = CZuCvCadUtils::GetSpecalChar();
    EXPECT_EQ(table->Flags, 1);
    EXPECT_EQ(table->Count, 6);
    const char* texts[6] = {"[", "]", "\r\n", "@", "^", "~"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(table->Entry[i].Text, texts[i]);
    EXPECT_EQ(table->Entry[6].Text[0], 0);
}

}  // namespace
