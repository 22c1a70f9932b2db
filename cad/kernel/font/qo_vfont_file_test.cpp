#include "cad/kernel/font/qo_vfont_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/font/qo_vfont_testing.h"
#include "platform/files/test_folder.h"

namespace {

using W = std::vector<std::uint16_t>;
constexpr int kEntryA = 220;     // "Ａ", JIS 0x2341
constexpr int kEntryHira = 283;  // "あ", JIS 0x2422
constexpr int kEntryKanji = 1410;  // "亜", JIS 0x3021
constexpr unsigned short kCodeHira = 0xA082;   // 0x82 0xA0 as they stand in a string
constexpr unsigned short kCodeKanji = 0x9F88;  // 0x88 0x9F

W Pt(W words, int x, int y) {
    words.push_back(VfdImage::Value(x));
    words.push_back(VfdImage::Value(y));
    return words;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// An authored font whose every glyph is written back the same by SetData: polylines,
// arcs reached by a pen move, a full circle; widths as trunc(max x / 10).
VfdImage Authored() {
    VfdImage img;
    // "Ａ": polyline (0,0)-(100,300)-(200,0), then a pen move and a line.
    img.AddGlyph(kEntryA, 20, Pt(Pt(Pt(W{3}, 0, 0), 100, 300), 200, 0));
    // "あ": pen move to (300,100), counter-clockwise arc about (200,100) from 0 to 90 deg.
    img.AddGlyph(kEntryHira, 30, W{0x2001, 300, 100, 0x6000 | 100, 0, 900, 200, 200});
    // "亜": pen move to (250,175), clockwise full circle of radius 75 at angle 0.
    img.AddGlyph(kEntryKanji, 25, W{0x2001, 250, 175, 0x8000 | 75, 0}, true);
    return img;
}

TEST(VfdFormat, EntryNumbersFollowKutenOrder) {
    struct Case {
        unsigned short code;
        int entry;
    } cases[] = {
        {0x41, kEntryA},           // ASCII widened to "Ａ" first
        {0x6082, kEntryA},         // "Ａ" itself
        {kCodeHira, kEntryHira},
        {kCodeKanji, kEntryKanji},
        {0x4081, 0},               // the ideographic space, JIS 0x2121
        {0x4581, 5},               // 0x81 0x45, JIS 0x2126
        {0xFCEF, 93 * 94 + 93},    // 0xEF 0xFC, the last cell, JIS 0x7E7E
        {0, -1},
        {0x7F, -1},                // no full-width form
        {0x40F0, -1},              // user-defined area beyond JIS X 0208
        {0x7F88, -1},              // 0x7F is no trail byte
    };
    for (const Case& c : cases) EXPECT_EQ(qoVfdEntryOfCode(c.code), c.entry) << std::hex << c.code;
}

class VFontFileTest : public ::testing::Test {
protected:
    platform::files::TestFolder dir{"vfont"};
    std::string Path(const char* name) const { return dir.path() + "/" + name; }
    std::string Write(const char* name, const std::string& bytes) const {
        WriteAll(Path(name), bytes);
        return Path(name);
    }
};

TEST_F(VFontFileTest, GetDataDecodesEachStrokeKind) {
    VfdImage img;
    // Section B: 32 bytes of padding, then the record, so that offset 0x80000010 names it.
    img.PadSection(32, true);
    W words = Pt(Pt(W{2}, 10, 20), 30, 40);                  // 2-point polyline
    words.push_back(0xC123);                                 // skipped word
    words.insert(words.end(), {0x2001, 100, 0});             // pen move to (100,0)
    words.insert(words.end(), {0x4000 | 50, 0, VfdImage::Value(-900), 50, VfdImage::Value(-50)});
    words.insert(words.end(), {0xA000 | 25, 1800});          // ccw circle at 180 deg
    img.AddGlyph(kEntryKanji, 10, words, true);
    CQoVFontFile f;
    ASSERT_EQ(f.Load(Write("k.vfd", img.Bytes()).c_str()), 1);
    VFDINDEX e;
    ASSERT_TRUE(f.GetSections().Entry(kEntryKanji, &e));
    EXPECT_EQ(std::uint32_t(e.Offset), 0x80000010u);

    CQoElemArray out;
    ASSERT_EQ(f.GetData(kCodeKanji, &out), 1);
    ASSERT_EQ(out.GetCount(), 3);
    CQoElem el;
    ASSERT_TRUE(out.GetElem(0, &el, nullptr));
    const DtPolyLine* p = el;
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Count, 2);
    EXPECT_EQ(p->Points[1].x, 30);
    ASSERT_TRUE(out.GetElem(1, &el, nullptr));
    const DtArc* a = el;
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->Center.x, 50, 1e-9);
    EXPECT_NEAR(a->Center.y, 0, 1e-9);
    EXPECT_EQ(a->R, 50);
    EXPECT_EQ(a->As, 0);
    EXPECT_EQ(a->Ae, -90);
    EXPECT_EQ(a->Condition, kDtClockwise);
    ASSERT_TRUE(out.GetElem(2, &el, nullptr));
    a = el;
    ASSERT_NE(a, nullptr);
    // The circle passes through the arc's end (50,-50) at 180 degrees.
    EXPECT_NEAR(a->Center.x, 75, 1e-9);
    EXPECT_NEAR(a->Center.y, -50, 1e-9);
    EXPECT_EQ(a->Ae - a->As, 360);
    EXPECT_EQ(a->Condition, kDtFull);
}

TEST_F(VFontFileTest, InvalidRecordsHaveNoGlyph) {
    VfdImage img;
    img.AddGlyph(kEntryA, 10, W{0});                     // polyline of count 0
    img.AddGlyph(kEntryHira, 10, W{3, 1, 2, 3, 4});      // three points promised, two given
    img.AddGlyph(kEntryKanji, 10, W{0x4000 | 5, 0, 1});  // arc cut short
    img.SetEntry(5, 10, 0x1000);                         // record beyond section A
    CQoVFontFile f;
    ASSERT_EQ(f.Load(Write("bad.vfd", img.Bytes()).c_str()), 1);
    CQoElemArray out;
    for (unsigned short code : {static_cast<unsigned short>(0x41), kCodeHira, kCodeKanji,
                                static_cast<unsigned short>(0x4581 /* entry 5: 0x8145 */)})
        EXPECT_EQ(f.GetData(code, &out), 0) << std::hex << code;
    EXPECT_EQ(f.GetData(0x4081, &out), 0);  // absent entry
    CQoVFontFile empty;
    EXPECT_EQ(empty.GetData(0x41, &out), 0);
    EXPECT_EQ(empty.Save(nullptr), 0);
}

TEST_F(VFontFileTest, DamagedHeadersAreRefused) {
    const std::string good = Authored().Bytes();
    auto withField = [&](std::size_t at, std::uint32_t v) {
        std::string b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    const std::string cases[] = {
        withField(8, 0x7FFFFFFF),                    // index beyond the file
        withField(12, 0xFFFFFFF0),                   // section A beyond the file
        withField(16, std::uint32_t(good.size())),   // section B beyond the file
        good.substr(0, good.size() - 1),             // cut short by one byte
        good.substr(0, 30),                          // a header cut off: read as legacy, too short
        std::string(),                               // empty
    };
    int k = 0;
    for (const std::string& bytes : cases) {
        CQoVFontFile f;
        const std::string path = Write(("d" + std::to_string(k++) + ".vfd").c_str(), bytes);
        EXPECT_EQ(f.Load(path.c_str()), 0) << k;
        EXPECT_TRUE(f.GetFilePath().empty());
    }
    CQoVFontFile f;
    EXPECT_EQ(f.Load(Path("missing.vfd").c_str()), 0);
}

TEST_F(VFontFileTest, LaterVersionIsReadAsLegacyWithHeaderInFront) {
    // A legacy image: the fixed sections, their index at byte 0.
    std::string bytes(kVfdLegacyIndexSize + kVfdLegacySizeA + kVfdLegacySizeB, '\0');
    const std::uint8_t head[8] = {'Q', 'O', 'T', '7', 0x20, 0x00, 0x03, 0x00};  // version 196640
    std::memcpy(bytes.data(), head, 8);
    CQoVFontFile f;
    ASSERT_EQ(f.Load(Write("legacy.vfd", bytes).c_str()), 1);
    EXPECT_EQ(f.GetSize(), bytes.size() + 52);
    const auto* base = static_cast<const std::uint8_t*>(f.GetBasePtr());
    EXPECT_EQ(std::memcmp(base, "QOT7", 4), 0);
    EXPECT_EQ(std::memcmp(base + 52, head, 8), 0);
    EXPECT_EQ(f.GetSections().IndexSize, kVfdLegacyIndexSize);
    EXPECT_EQ(f.GetSections().SizeB, kVfdLegacySizeB);
    // One byte short of the legacy sections is refused.
    CQoVFontFile g;
    EXPECT_EQ(g.Load(Write("short.vfd", bytes.substr(1)).c_str()), 0);
}

TEST_F(VFontFileTest, AuthoredFontRoundTripsByteForByte) {
    const std::string original = Authored().Bytes();
    CQoVFontFile f;
    ASSERT_EQ(f.Load(Write("in.vfd", original).c_str()), 1);
    for (unsigned short code : {static_cast<unsigned short>(0x41), kCodeHira, kCodeKanji}) {
        CQoElemArray glyph;
        ASSERT_EQ(f.GetData(code, &glyph), 1) << std::hex << code;
        ASSERT_EQ(f.SetData(code, &glyph), 1) << std::hex << code;
    }
    ASSERT_EQ(f.Save(Path("out.vfd").c_str()), 1);
    EXPECT_EQ(ReadAll(Path("out.vfd")), original);
    // A null path writes back to the loaded file.
    ASSERT_EQ(f.Save(nullptr), 1);
    EXPECT_EQ(ReadAll(Path("in.vfd")), original);
}

TEST_F(VFontFileTest, LongerGlyphMovesLaterRecordsOfItsSectionOnly) {
    VfdImage img = Authored();
    img.AddGlyph(kEntryHira + 1, 10, Pt(Pt(W{2}, 0, 0), 100, 50));         // behind "あ" in A
    img.AddGlyph(kEntryKanji + 1, 10, Pt(Pt(W{2}, 5, 5), 60, 60), true);   // in B
    CQoVFontFile f;
    ASSERT_EQ(f.Load(Write("m.vfd", img.Bytes()).c_str()), 1);
    VFDINDEX hira0, next0, b0;
    f.GetSections().Entry(kEntryHira, &hira0);
    f.GetSections().Entry(kEntryHira + 1, &next0);
    f.GetSections().Entry(kEntryKanji + 1, &b0);
    const std::uint32_t sizeA = f.GetSections().SizeA;

    // "Ａ" (first in A) becomes a 4-point polyline: 2 words longer.
    CQoElemArray longer;
    const DPoint pts[4] = {{0, 0}, {100, 300}, {200, 0}, {310, 10}};
    longer.AddDt(pts, 4, 0, 0.0f, 0);
    ASSERT_EQ(f.SetData(0x41, &longer), 1);
    VFDINDEX a, hira, next, b;
    f.GetSections().Entry(kEntryA, &a);
    f.GetSections().Entry(kEntryHira, &hira);
    f.GetSections().Entry(kEntryHira + 1, &next);
    f.GetSections().Entry(kEntryKanji + 1, &b);
    EXPECT_EQ(a.Width, 31);
    EXPECT_EQ(hira.Offset, hira0.Offset + 2);
    EXPECT_EQ(next.Offset, next0.Offset + 2);
    EXPECT_EQ(b.Offset, b0.Offset);
    EXPECT_EQ(f.GetSections().SizeA, sizeA + 4);
    CQoElemArray moved;
    ASSERT_EQ(f.GetData(kCodeHira, &moved), 1);
    EXPECT_EQ(moved.GetCount(), 1);
    ASSERT_EQ(f.GetData(0x41, &moved), 1);
    CQoElem el;
    ASSERT_TRUE(moved.GetElem(0, &el, nullptr));
    EXPECT_EQ(static_cast<const DtPolyLine*>(el)->Count, 4);

    // Back to the original glyph: the image is the loaded one again.
    CQoElemArray original;
    CQoVFontFile g;
    ASSERT_EQ(g.Load(Path("m.vfd").c_str()), 1);
    ASSERT_EQ(g.GetData(0x41, &original), 1);
    ASSERT_EQ(f.SetData(0x41, &original), 1);
    ASSERT_EQ(f.Save(Path("m2.vfd").c_str()), 1);
    EXPECT_EQ(ReadAll(Path("m2.vfd")), img.Bytes());
}

TEST_F(VFontFileTest, SetDataSplitsLongPolylinesAndRefusesFieldOverflow) {
    CQoVFontFile f;
    ASSERT_EQ(f.Load(Write("s.vfd", Authored().Bytes()).c_str()), 1);
    std::vector<DPoint> many(3000);
    for (int k = 0; k < 3000; ++k) many[k] = {double(k % 300), double(k / 10)};
    CQoElemArray longLine;
    longLine.AddDt(many.data(), many.size(), 0, 0.0f, 0);
    ASSERT_EQ(f.SetData(0x41, &longLine), 1);
    CQoElemArray back;
    ASSERT_EQ(f.GetData(0x41, &back), 1);
    // Two strokes: 2047 points, then 954 from the last point written.
    std::vector<DPoint> joined;
    CQoElem el;
    for (int i = 0; i < back.GetCount(); ++i) {
        if (!back.GetElem(i, &el, nullptr)) continue;
        const DtPolyLine* p = el;
        ASSERT_NE(p, nullptr);
        for (int k = joined.empty() ? 0 : 1; k < p->Count; ++k) joined.push_back(p->Points[k]);
    }
    ASSERT_EQ(joined.size(), many.size());
    EXPECT_EQ(joined.back().x, many.back().x);
    EXPECT_EQ(joined.back().y, many.back().y);

    const std::string before = (f.Save(Path("before.vfd").c_str()), ReadAll(Path("before.vfd")));
    const DtLine far{{0, 0}, {40000, 0}};
    const DtArc wide{{0, 0}, 9000, 0, 90, 0};
    CQoElemArray bad1, bad2, none;
    bad1.AddDt(&far, 0);
    bad2.AddDt(&wide, 0);
    EXPECT_EQ(f.SetData(0x41, &bad1), 0);
    EXPECT_EQ(f.SetData(0x41, &bad2), 0);
    EXPECT_EQ(f.SetData(0x41, &none), 0);
    EXPECT_EQ(f.SetData(0x4081, &longLine), 0);  // an absent entry is not filled
    ASSERT_EQ(f.Save(Path("after.vfd").c_str()), 1);
    EXPECT_EQ(ReadAll(Path("after.vfd")), before);
}

TEST_F(VFontFileTest, CopyOwnsItsImage) {
    CQoVFontFile f;
    ASSERT_EQ(f.Load(Write("c.vfd", Authored().Bytes()).c_str()), 1);
    CQoVFontFile g;
    g = f;
    EXPECT_EQ(g.GetFilePath(), f.GetFilePath());
    EXPECT_NE(g.GetSections().Index, f.GetSections().Index);
    CQoElemArray line;
    const DtLine l{{0, 0}, {100, 100}};
    line.AddDt(&l, 0);
    ASSERT_EQ(g.SetData(0x41, &line), 1);
    CQoElemArray fromF;
    ASSERT_EQ(f.GetData(0x41, &fromF), 1);
    CQoElem el;
    ASSERT_TRUE(fromF.GetElem(0, &el, nullptr));
    EXPECT_EQ(static_cast<const DtPolyLine*>(el)->Count, 3);
}

TEST_F(VFontFileTest, BuiltInFontIsSharedAndAlignsLoadedFonts) {
    // The built-in font lacks "あ" and keeps "亜" in section B at its own offset.
    VfdImage builtIn;
    builtIn.AddGlyph(kEntryA, 20, Pt(Pt(W{2}, 0, 0), 200, 0));
    builtIn.PadSection(8, true);
    builtIn.AddGlyph(kEntryKanji, 25, W{0x2001, 250, 175, 0x8000 | 75, 0}, true);
    CQoVFont::SetBuiltInPath(Write("builtin.vfd", builtIn.Bytes()).c_str());
    {
        CQoVFont first;
        CQoVFont second;
        ASSERT_NE(CQoVFont::RefBuiltIn(), nullptr);
        CQoVFontFile f;
        ASSERT_EQ(f.Load(Write("own.vfd", Authored().Bytes()).c_str()), 1);
        VFDINDEX hira, kanji;
        f.GetSections().Entry(kEntryHira, &hira);
        f.GetSections().Entry(kEntryKanji, &kanji);
        EXPECT_EQ(hira.Width, -1);
        EXPECT_EQ(hira.Offset, -1);
        EXPECT_EQ(std::uint32_t(kanji.Offset), 0x80000004u);
    }
    EXPECT_EQ(CQoVFont::RefBuiltIn(), nullptr);
    // A font too short for its sections gives no reference.
    CQoVFont::SetBuiltInPath(Write("cut.vfd", builtIn.Bytes().substr(0, 100)).c_str());
    {
        CQoVFont font;
        EXPECT_EQ(CQoVFont::RefBuiltIn(), nullptr);
    }
    CQoVFont::SetBuiltInPath(nullptr);
    EXPECT_NE(CQoVFont::BuiltInPath().find(".vfd"), std::string::npos);
}

}  // namespace
