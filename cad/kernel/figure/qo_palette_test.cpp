// The default colour record, the nearest-colour search, the pen repair and the colour
// operations of the figure settings.
#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/view/qo_gdi.h"
#include "platform/mfc/archive_testing.h"

namespace {

// Red goes to the low byte, green to bits 8 to 15 and blue to bits 16 to 23, so Rgb(255, 64, 0) is
// 0x40FF. Nothing is masked: a component above 255 would spill into the next one.
std::uint32_t Rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

// The record is filled with 0xCD first, so a field that qoGetDefaultColorInfo failed to write
// would hold a conspicuous value instead of a zero that happens to match.
ColorInfo Default() {
    ColorInfo c;
    std::memset(&c, 0xCD, sizeof(c));
    qoGetDefaultColorInfo(&c);
    return c;
}

TEST(Palette, DefaultRecordHoldsTheTables) {
    const ColorInfo c = Default();
    // The colours stand here as full levels and not as the level codes of the implementation, so a
    // mistake in either the codes or the level list shows. Entry 9, coded {4, 1, 0} there, must
    // come out as {255, 64, 0}.
    const int expected[41][3] = {
        {0, 0, 255},     {64, 0, 255},    {128, 0, 255},   {192, 0, 255},   {255, 0, 255},
        {255, 0, 192},   {255, 0, 128},   {255, 0, 64},    {255, 0, 0},     {255, 64, 0},
        {255, 128, 0},   {255, 192, 0},   {255, 255, 0},   {192, 255, 0},   {128, 255, 0},
        {64, 255, 0},    {0, 255, 0},     {0, 255, 64},    {0, 255, 128},   {0, 255, 192},
        {0, 255, 255},   {0, 192, 255},   {0, 128, 255},   {0, 64, 255},    {0, 0, 128},
        {64, 0, 128},    {128, 0, 128},   {128, 0, 64},    {128, 0, 0},     {128, 64, 0},
        {128, 128, 0},   {64, 128, 0},    {0, 128, 0},     {0, 128, 64},    {0, 128, 128},
        {0, 64, 128},    {0, 0, 0},       {64, 64, 64},    {128, 128, 128}, {192, 192, 192},
        {255, 255, 255}};
    for (int i = 0; i < 41; ++i)
        EXPECT_EQ(c.Palette[i], Rgb(expected[i][0], expected[i][1], expected[i][2])) << i;
    for (int i = 41; i < 256; ++i) EXPECT_EQ(c.Palette[i], 0xFFFFFFu) << i;
    const int pens[16] = {16, 20, 40, 4, 0, 32, 34, 26, 30, 39, 16, 20, 40, 4, 0, 39};
    // The last four system pens name no palette colour. That -1 is also what ends the repair loop
    // in qoCheckPaletteIndex.
    const int sys[16] = {36, 10, 8, 12, 38, 4, 40, 28, 4, 40, 38, 4, -1, -1, -1, -1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(c.Pen[i].PenIndex, pens[i]) << i;
        EXPECT_EQ(c.Pen[i].PenWidth, 0.0f);
        EXPECT_EQ(c.SysPen[i].SysPenIndex, sys[i]) << i;
        EXPECT_EQ(c.SysPen[i].SysPenWidth, i == 4 ? 3.0f : 1.0f) << i;
    }
}

TEST(Palette, PensAreSixBytes) {
    const ColorInfo c = Default();
    // The record is checked as raw bytes, least significant byte first. The palette takes 256 * 4
    // = 1024 bytes and the pens 16 * 6 = 96, so the system pens begin at 1120; system pen 4 lies
    // 24 bytes further and system pen 12 lies 72 further. Padding inside a pen would shift all of
    // this.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&c);
    using platform::mfc::testing::Bytes;
    using platform::mfc::testing::HexBytes;
    // Pens 0 and 1, then system pens 4 and 12: i16 index, f32 width.
    EXPECT_EQ(Bytes(bytes + 1024, bytes + 1036), HexBytes("1000 00000000  1400 00000000"));
    // Index 38 is 0x26, and the width 3.0f is stored as 00 00 40 40.
    EXPECT_EQ(Bytes(bytes + 1120 + 24, bytes + 1120 + 30), HexBytes("2600 00004040"));
    EXPECT_EQ(Bytes(bytes + 1120 + 72, bytes + 1120 + 78), HexBytes("ffff 0000803f"));
    // Colours red in the low byte: entry 8 red, 20 cyan, 40 white.
    EXPECT_EQ(Bytes(bytes + 32, bytes + 36), HexBytes("ff000000"));
    EXPECT_EQ(Bytes(bytes + 80, bytes + 84), HexBytes("00ffff00"));
    EXPECT_EQ(Bytes(bytes + 160, bytes + 164), HexBytes("ffffff00"));
}

TEST(Palette, FindsExactThenNearestEntry) {
    const ColorInfo c = Default();
    std::uint32_t palette[256];
    std::memcpy(palette, c.Palette, sizeof(palette));
    // A result of 1 means that the colour itself is in the palette, 2 that the index is only the
    // nearest entry. White fills entries 40 to 255 and the scan returns at the first match, hence
    // 40; (129, 128, 128) is one step of red away from the grey of entry 38, hence 2.
    struct Case {
        std::uint32_t colour;
        int result, index;
    } cases[] = {
        {Rgb(255, 255, 255), 1, 40},  // the first of the white entries
        {Rgb(250, 0, 0), 2, 8},
        {Rgb(129, 128, 128), 2, 38},
        {Rgb(255, 0, 192), 1, 5},
    };
    for (const Case& k : cases) {
        // No search can answer -5, so an index that was never written cannot pass for a result.
        int index = -5;
        EXPECT_EQ(qoFindPaletteIndex(palette, k.colour, &index, 10), k.result) << k.colour;
        EXPECT_EQ(index, k.index) << k.colour;
    }
    int index = 7;
    // With a count of 0 the loop never runs, yet the index must still be overwritten: 7 becomes
    // -1.
    EXPECT_EQ(qoFindPaletteIndex2(palette, 0, 0, &index), 2);
    EXPECT_EQ(index, -1);
    // Two entries at the same distance: the lower index wins.
    const std::uint32_t twins[3] = {Rgb(0, 0, 10), Rgb(0, 0, 10), Rgb(0, 0, 20)};
    EXPECT_EQ(qoFindPaletteIndex2(twins + 1, 2, Rgb(0, 0, 12), &index), 2);
    EXPECT_EQ(index, 0);
}

TEST(Palette, NearestEntryFollowsEachSearchsOwnPalette) {
    // Searches one after another in palettes that differ in a few entries: each answer
    // comes from the colours the search is given.
    const ColorInfo c = Default();
    std::uint32_t palette[256];
    std::memcpy(palette, c.Palette, sizeof(palette));
    const std::uint32_t wanted = Rgb(250, 10, 10);
    // The search keeps the Lab value of each entry between calls and recomputes it when the
    // entry's colour differs. Changing one entry at a time leaves the others to be reused. In the
    // third step a stale value for entry 200 would win again and give 200 instead of 28.
    struct Step {
        int entry;
        std::uint32_t colour;
        int nearest;
    } steps[] = {
        {-1, 0, 28},                    // dark red, as this distance weighs it
        {200, Rgb(248, 12, 10), 200},   // a closer red further on
        {200, Rgb(255, 255, 255), 28},  // gone again
        {28, Rgb(0, 0, 0), 8},          // dark red gone: red
        {28, Rgb(250, 10, 11), 28},     // back, closer than before
    };
    for (const Step& step : steps) {
        // Entry -1 searches the palette as it stands. Changes add up from step to step, so the
        // order of the steps matters.
        if (step.entry >= 0) palette[step.entry] = step.colour;
        int index = -5;
        // The wanted colour is never in the palette exactly, so every step goes through the
        // distance comparison and must answer 2.
        EXPECT_EQ(qoFindPaletteIndex(palette, wanted, &index, 10), 2);
        EXPECT_EQ(index, step.nearest) << step.entry;
    }
}

TEST(Palette, RepairsPensOutsideThePalette) {
    ColorInfo c = Default();
    // The default record needs no repair although system pens 12 to 15 hold -1: the loop ends at
    // 12, where the default itself names no colour.
    EXPECT_EQ(qoCheckPaletteIndex(&c), 0);
    // Indexes are compared as unsigned 16-bit values, so -1 reads as 65535 and falls outside the
    // palette just as 300 does. System pen 13 lies behind the point where the loop ends and
    // therefore keeps its -1.
    c.Pen[3].PenIndex = -1;
    c.SysPen[2].SysPenIndex = 300;
    c.SysPen[13].SysPenIndex = -1;
    EXPECT_EQ(qoCheckPaletteIndex(&c), 1);
    EXPECT_EQ(c.Pen[3].PenIndex, 4);     // magenta
    EXPECT_EQ(c.SysPen[2].SysPenIndex, 8);  // red
    EXPECT_EQ(c.SysPen[13].SysPenIndex, -1);

    // Repaired against the record's own palette: magenta moved to entry 100.
    c.Pen[3].PenIndex = -1;
    // The colour to look for still comes from the default palette, where pen 3 has entry 4,
    // magenta. Only the search runs in the changed palette, so blackening entry 4 here does not
    // change what is wanted.
    c.Palette[4] = 0;
    c.Palette[100] = Rgb(255, 0, 255);
    EXPECT_EQ(qoCheckPaletteIndex(&c), 1);
    EXPECT_EQ(c.Pen[3].PenIndex, 100);
}

TEST(Palette, FigureColourOperations) {
    CQoFigInt fig;
    EXPECT_EQ(fig.GetColorPalette(0x4005), 0x003FFF00u);
    // Here 0x105 gives the colour of entry 5, the number in its low byte.
    EXPECT_EQ(fig.GetColorPalette(0x105), Rgb(255, 0, 192));
    // Without kSystemColorBit a negative code comes back unchanged and 6 gives 0. With the bit,
    // 0x10006 means system pen 6, whose default palette index is 40.
    EXPECT_EQ(fig.GetSystemColor(-3), -3);
    EXPECT_EQ(fig.GetSystemColor(6), 0);
    EXPECT_EQ(fig.GetSystemColor(0x10006), 40);
    EXPECT_EQ(fig.GetPenColor(0), 16);
    // The limit for colours is inclusive, 256 still being one, while pens end at 15.
    EXPECT_EQ(CQoFigInt::IsColor(256), 1);
    EXPECT_EQ(CQoFigInt::IsColor(257), 0);
    EXPECT_EQ(CQoFigInt::IsPen(16), 0);
    EXPECT_EQ(fig.SetColorInfo(nullptr), 0);
    EXPECT_EQ(fig.SetSaveColorInfo(nullptr), 0);
    ColorInfo c = Default();
    // Entry 3 is changed in the save record alone, so reading both records back tells whether they
    // are kept apart.
    c.Palette[3] = 0x123456;
    ASSERT_EQ(fig.SetSaveColorInfo(&c), 1);
    ColorInfo back{};
    fig.GetColorInfo(&back);
    EXPECT_EQ(back.Palette[3], Rgb(192, 0, 255));  // the live record is another one
    fig.GetSaveColorInfo(&back);
    EXPECT_EQ(back.Palette[3], 0x123456u);
    ASSERT_EQ(fig.SetColorInfo(&c), 1);
    EXPECT_EQ(fig.GetColorPalette(3), 0x123456u);
    // A copied figure setting must carry both records. The save record is compared byte for byte,
    // which covers the pens and widths as well as the palette.
    const CQoFigInt copy(fig);
    ColorInfo copied{};
    copy.GetSaveColorInfo(&copied);
    EXPECT_EQ(std::memcmp(&copied, &c, sizeof(c)), 0);
    EXPECT_EQ(copy.GetColorPalette(3), 0x123456u);

    fig.SetUsedPenAndColor(1);
    EXPECT_EQ(fig.IsUsedPenAndColor(), 1);
    EXPECT_EQ(fig.RefFigCtrl()->Status, 1u);
    // With the relation switched on, the update raises colour number 0 to 1 and leaves 9 alone.
    // Once it is switched off, the same call sets the numbers back to 0, the one in the
    // dimension's line attributes included.
    fig.RefLinAttr()->ColorNo = 0;
    fig.RefPntAttr()->ColorNo = 9;
    fig.PenAndColorRelationUpdate();
    EXPECT_EQ(fig.RefLinAttr()->ColorNo, 1);
    EXPECT_EQ(fig.RefPntAttr()->ColorNo, 9);
    fig.SetUsedPenAndColor(0);
    EXPECT_EQ(fig.IsUsedPenAndColor(), 0);
    fig.PenAndColorRelationUpdate();
    EXPECT_EQ(fig.RefPntAttr()->ColorNo, 0);
    EXPECT_EQ(fig.RefDimInfo()->LineAttr.ColorNo, 0);
}

TEST(Palette, UpdateGdiHandsTheColoursToTheDevice) {
    CQoFigInt fig;
    CQoGdi gdi;
    EXPECT_EQ(fig.UpdateGdi(nullptr, nullptr, 0xFFFFFFFF), 0);
    ColorInfo c = Default();
    // Each entry gets a colour of its own, so an entry handed over at the wrong index cannot go
    // unnoticed.
    for (int i = 0; i < 256; ++i) c.Palette[i] = Rgb(i, 255 - i, 7);
    // The background is the palette colour that system pen 0 points to: entry 77 gives (77, 255 -
    // 77, 7), which is (77, 178, 7).
    c.SysPen[0].SysPenIndex = 77;
    ASSERT_EQ(fig.UpdateGdi(&gdi, &c, 0xFFFFFFFF), 1);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(gdi.GetColor(i), Rgb(i, 255 - i, 7)) << i;
    EXPECT_EQ(gdi.GetBkColor(), Rgb(77, 178, 7));

    // Without a record the live one is handed over.
    ASSERT_EQ(fig.UpdateGdi(&gdi, nullptr, 0), 1);
    // Red again at entry 8: the record passed in the call before went to the device only and did
    // not replace the figure's live one.
    EXPECT_EQ(gdi.GetColor(8), Rgb(255, 0, 0));
    EXPECT_EQ(gdi.GetBkColor(), 0u);  // system pen 0: entry 36, black
}

}  // namespace
