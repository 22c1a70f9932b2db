// The import converters' load frame: base-128 fields, colours, the walkers and the
// preparation of the drawing, through a small converter that records what it is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/converters/front/import_base.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/win/system/sys_colors.h"

namespace {

// Lines starting with "X" take the digit after it as continuation lines; "E" sets the
// error word; "N" reads a number field at 1, which a cut line does not hold.
class RecordingConverter : public CZuCvBaseConverter {
public:
    std::vector<int> drawn;
    std::vector<double> values;

    using CZuCvBaseConverter::Draw;
    using CZuCvBaseConverter::DrawGData;
    using CZuCvBaseConverter::InitLayerList;
    using CZuCvBaseConverter::InitLoad;
    using CZuCvBaseConverter::TranslateElemColorNo;

    void SetLines(const std::vector<std::string>& lines) {
        m_Lines.RemoveAll();
        for (const std::string& l : lines) m_Lines.AddTail(l.c_str());
    }

protected:
    // The kind is the line's first character, so an empty line has kind 0, which DrawInvalidElem
    // rejects with -1.
    int GetDataType(const char* line, int /*index*/) override { return line[0]; }
    int DrawInvalidElem(const char* line, int index, int kind, int* error) override {
        if (kind == 0) return -1;
        // The field is read before the index is recorded. On a cut line the read does not return,
        // so neither values nor drawn gains an entry for it.
        if (kind == 'N') values.push_back(dFrom128X(line, 1));
        drawn.push_back(index);
        if (kind == 'E') *error = 1;
        // "X2" gives 2, and the walk then passes over the two lines after it.
        if (kind == 'X') return line[1] - '0';
        return 0;
    }
};

struct Loaded {
    CZuCvFig fig;
    RecordingConverter conv;
    Loaded() {
        fig.InitZuCvFig();
        conv.SetFig(&fig);
        EXPECT_EQ(conv.InitLoad(), 1);
    }
};

TEST(ImportBase, Base128Fields) {
    RecordingConverter conv;
    conv.SetArea(CDtRect(0, 0, 420, 297));
    // The low seven bits are 0, 0, 0, 7 and 104: 7 * 128 + 104 = 1000 thousandths, which is 1.0.
    // With an area 297 high, the Y reader measures from the other side and gives 297 - 1 = 296.
    const char thousand[] = "\x80\x80\x80\x87\xE8";
    EXPECT_DOUBLE_EQ(conv.dFrom128X(thousand, 0), 1.0);
    EXPECT_DOUBLE_EQ(conv.dFrom128Y(thousand, 0), 296.0);
    // Bit 7 does not count.
    EXPECT_DOUBLE_EQ(conv.dFrom128X("z\x01\x02\x03\x04\x05", 1), conv.dFrom128X("\x81\x82\x83\x84\x85", 0));
    EXPECT_DOUBLE_EQ(conv.dFrom128X("\x01\x02\x03\x04\x05", 0), ((((1 * 128 + 2) * 128 + 3) * 128 + 4) * 128 + 5) / 1000.0);
    // 127 * 2^28 is 0x7F0000000; its low 32 bits, 0xF0000000, are negative as a signed number, so
    // the field reads as -268435.456.
    const char high[] = "\x7F\x80\x80\x80\x80";
    // Of the first character only four bits stay inside 32 bits.
    EXPECT_DOUBLE_EQ(conv.dFrom128X(high, 0), static_cast<int>(0xF0000000u) / 1000.0);
    EXPECT_TRUE(CZuCvBaseConverter::Has128(thousand, 0));
    // A field takes five characters, and from position 1 just four are left before the terminator.
    EXPECT_FALSE(CZuCvBaseConverter::Has128(thousand, 1));
    EXPECT_FALSE(CZuCvBaseConverter::Has128(nullptr, 0));
}

TEST(ImportBase, ZoomAndSettings) {
    RecordingConverter conv;
    platform::win::POINT scale{2, 4};
    // SetZoom takes a scale and keeps its reciprocal: 2 and 4 become 0.5 and 0.25. A refused scale
    // returns 0 and leaves the zoom as it was.
    EXPECT_EQ(conv.SetZoom(&scale), 1);
    EXPECT_DOUBLE_EQ(conv.GetZoom().x, 0.5);
    EXPECT_DOUBLE_EQ(conv.GetZoom().y, 0.25);
    platform::win::POINT zero{0, 4};
    EXPECT_EQ(conv.SetZoom(&zero), 0);  // would divide by zero
    EXPECT_DOUBLE_EQ(conv.GetZoom().x, 0.5);
    EXPECT_EQ(conv.SetZoom(static_cast<platform::win::POINT*>(nullptr)), 0);
    EXPECT_EQ(conv.SetZoom(static_cast<const DPoint*>(nullptr)), 0);
    EXPECT_EQ(conv.GetDtbNo(), -1);  // no drawing
    EXPECT_EQ(conv.ForZuCad300Convert("x", nullptr), 0);
    EXPECT_EQ(conv.InitLoad(), 0);
}

TEST(ImportBase, StyleTables) {
    // Each row is the tip bits, the form and the expected style. The bits 5 give the same style as
    // 1: callers may pass a digit whose higher bits belong to the other end of the line.
    const int arrows[][3] = {{0, 0, 0}, {1, 0, 2}, {2, 0, 3}, {3, 0, 1}, {5, 0, 2}, {1, 1, 16}, {2, 1, 17}, {3, 1, 8}, {4, 1, 0}};
    for (const auto& a : arrows) EXPECT_EQ(CZuCvBaseConverter::GetArrowStyle(a[0], a[1]), a[2]) << a[0] << "," << a[1];
    const int lines[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 6}, {7, 0}};
    for (const auto& l : lines) EXPECT_EQ(CZuCvBaseConverter::GetLineStyleNo(l[0]), l[1]) << l[0];
    EXPECT_EQ(CZuCvBaseConverter::GetPointStyleFromZuCad(0), 19);
    EXPECT_EQ(CZuCvBaseConverter::GetPointStyleFromZuCad(6), 24);
    EXPECT_EQ(CZuCvBaseConverter::GetPointStyleFromZuCad(13), 23);
    EXPECT_EQ(CZuCvBaseConverter::GetPointStyleFromZuCad(14), -1);
    EXPECT_EQ(CZuCvBaseConverter::GetPointStyleFromZuCad(-1), -1);
}

TEST(ImportBase, InitLoadPreparesLayerSheetAndPens) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    ColorInfo before{};
    fig.GetFigInt()->GetColorInfo(&before);
    RecordingConverter conv;
    conv.SetFig(&fig);
    ASSERT_EQ(conv.InitLoad(), 1);
    // The drawing's template, a new kernel figure, brings its standard layer and filters.
    CQoLayerCtrl* layers = fig.GetLayerCtrl();
    ASSERT_EQ(layers->GetCount(), 1);
    EXPECT_STREQ(layers->GetAt(0)->GetName(), "標準");
    ASSERT_EQ(layers->GetFilterCount(), 2);
    EXPECT_STREQ(layers->GetFilter(0)->GetName(), "全て");
    EXPECT_STREQ(layers->GetFilter(1)->GetName(), "使用中");
    // The converter's own list: the standard layer with the filters of all and of it.
    layers->Remove(-1);
    conv.InitLayerList();
    ASSERT_EQ(layers->GetCount(), 1);
    EXPECT_STREQ(layers->GetAt(0)->GetName(), "標準");
    ASSERT_EQ(layers->GetFilterCount(), 2);
    EXPECT_STREQ(layers->GetFilter(0)->GetName(), "全て");
    EXPECT_STREQ(layers->GetFilter(0)->GetFilterString(), "*");
    EXPECT_STREQ(layers->GetFilter(1)->GetName(), "標準");
    EXPECT_STREQ(layers->GetFilter(1)->GetFilterString(), "標準*");
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&fig);
    EXPECT_NE(sheets->GetSheet("新規シート1"), nullptr);
    // A second load finds the sheet and adds no database.
    const int databases = sheets->GetDtbCount();
    ASSERT_EQ(conv.InitLoad(), 1);
    EXPECT_EQ(sheets->GetDtbCount(), databases);
    EXPECT_EQ(layers->GetCount(), 1);
    EXPECT_EQ(conv.GetSheetNo(), sheets->GetLayoutPaper()->GetSheetNo());
    EXPECT_EQ(conv.GetDtbNo(), sheets->GetLayoutPaper()->GetDtbNo());
    const ColorInfo& c = conv.RefColorInfo();
    EXPECT_FLOAT_EQ(c.Pen[0].PenWidth, 0.0f);
    EXPECT_FLOAT_EQ(c.Pen[10].PenWidth, 2.4f);
    ColorInfo fresh{};
    // A figure with the colour setup alone gives the widths to compare with: entry 5 has the width
    // found at 4 there, while entry 15 keeps its own.
    CZuCvFig other;
    other.InitZuCvFig();
    other.GetZuCvFigInt()->ZuCvSetColorInfo();
    other.GetFigInt()->GetColorInfo(&fresh);
    EXPECT_FLOAT_EQ(c.Pen[5].PenWidth, fresh.Pen[4].PenWidth);
    EXPECT_FLOAT_EQ(c.Pen[15].PenWidth, fresh.Pen[15].PenWidth);
    ColorInfo saved{};
    fig.GetFigInt()->GetSaveColorInfo(&saved);
    EXPECT_FLOAT_EQ(saved.Pen[10].PenWidth, 2.4f);
}

TEST(ImportBase, ColoursSwapBlackAndWhiteAndFillFromEntry16) {
    Loaded l;
    // The two functions count palette entries from 0 and colour numbers count from 1, hence the +
    // 1; the assertions stop the test if either entry is missing.
    const int black = GetBlackNo(&l.fig) + 1;
    const int white = GetWhiteNo(&l.fig) + 1;
    ASSERT_GT(black, 0);
    ASSERT_GT(white, 0);
    EXPECT_EQ(l.conv.TranslateElemColorNo(0), white);
    EXPECT_EQ(l.conv.TranslateElemColorNo(0x1FFFFFFF), black);
    // System colour 5 is the window's white, so it turns into black; 13 is neither.
    EXPECT_EQ(l.conv.TranslateElemColorNo(static_cast<int>(0x80000005u)), black);
    // The top bit marks a system colour and the low part is its index, here 13. The colour number
    // minus 1 is the palette entry.
    const int sys = l.conv.TranslateElemColorNo(static_cast<int>(0x8000000Du));
    ASSERT_GT(sys, 0);
    EXPECT_EQ(l.conv.RefColorInfo().Palette[sys - 1], platform::win::GetSysColor(13));
}

TEST(ImportBase, NewColoursFromEntry16) {
    Loaded l;
    // A colour new to the palette goes to entry 16, the next to 17; a known one is found.
    EXPECT_EQ(l.conv.GetPalleteIndex(0x123456, 0), -1);
    // With 0 as the second argument, as above, the palette is just searched; with 1 a missing
    // colour is also added.
    const int first = l.conv.GetPalleteIndex(0x123456, 1);
    EXPECT_EQ(first, 16);
    EXPECT_EQ(l.conv.GetPalleteIndex(0x654321, 1), 17);
    EXPECT_EQ(l.conv.GetPalleteIndex(0x123456, 1), 16);
    EXPECT_EQ(l.conv.GetPalleteIndex(l.conv.RefColorInfo().Palette[3], 1), 3);
    ColorInfo live{};
    l.fig.GetFigInt()->GetColorInfo(&live);
    EXPECT_EQ(live.Palette[17], 0x654321u);
    // A full palette gives colour number 0.
    int n = 0;
    // Each step asks for a new colour until none can be added; the bound of 300 ends the loop in
    // case that does not happen. 0x0F0E0D is not in the series, so its translation finds no entry.
    for (std::uint32_t rgb = 0x010101; l.conv.GetPalleteIndex(rgb, 1) >= 0 && n < 300; rgb += 0x000101) ++n;
    EXPECT_EQ(l.conv.TranslateElemColorNo(0x0F0E0D), 0);
}

TEST(ImportBase, DrawSkipsContinuationsAndStopsAtAnError) {
    Loaded l;
    l.conv.SetLines({"X2", "a", "b", "c", "E", "d"});
    // Index 0 takes 1 and 2 with it, 3 is drawn, and 4 is drawn but sets the error, so 5 is not
    // reached.
    EXPECT_EQ(l.conv.Draw(), -1);
    EXPECT_EQ(l.conv.drawn, (std::vector<int>{0, 3, 4}));
    l.conv.drawn.clear();
    l.conv.SetLines({});
    EXPECT_EQ(l.conv.Draw(), 1);
    EXPECT_TRUE(l.conv.drawn.empty());
}

TEST(ImportBase, CutLineIsRejectedAndTheLoadGoesOn) {
    Loaded l;
    l.conv.SetLines({"N\x80\x80", "N\x80\x80\x80\x87\xE8", "a"});
    // The first line has two of the five characters a field needs. Losing it does not count as a
    // failure: Draw still gives 1.
    EXPECT_EQ(l.conv.Draw(), 1);
    EXPECT_EQ(l.conv.drawn, (std::vector<int>{1, 2}));
    EXPECT_EQ(l.conv.values, (std::vector<double>{1.0}));
}

TEST(ImportBase, GroupsDrawTheirLinesInsideOneNode) {
    Loaded l;
    l.conv.SetLines({"a", "b", "c", "d"});
    const int dtbNo = l.conv.GetDtbNo();
    CQoDtbCtrl* db = l.fig.GetDtbCtrl();
    const long start = db->GetRecordCount(dtbNo);
    const struct {
        std::vector<std::string> groups;
        std::vector<int> drawn;
        bool node;
    } cases[] = {
        {{"00020003"}, {1, 2}, true},
        {{"0002"}, {1}, false},
        {{"000"}, {}, false},
        {{"0001", "00040009"}, {0, 3}, true},  // line 8 names nothing: the empty line is rejected
    };
    long before = start;
    for (const auto& c : cases) {
        l.conv.drawn.clear();
        CStringList groups;
        for (const std::string& g : c.groups) groups.AddTail(g.c_str());
        EXPECT_EQ(l.conv.DrawGData(groups), 1);
        EXPECT_EQ(l.conv.drawn, c.drawn) << c.groups[0];
        // The drawers here write nothing: only a group node adds records.
        const long now = db->GetRecordCount(dtbNo);
        EXPECT_EQ(now > before, c.node) << c.groups[0];
        before = now;
    }
    CStringList failing;
    failing.AddTail("00050001");
    l.conv.SetLines({"a", "b", "c", "d", "E"});
    l.conv.drawn.clear();
    EXPECT_EQ(l.conv.DrawGData(failing), 0);
    EXPECT_EQ(l.conv.drawn, (std::vector<int>{4}));
}

TEST(ImportBase, ListStrings) {
    CStringList list;
    list.AddTail("a");
    list.AddTail("b");
    EXPECT_STREQ(CZuCvBaseConverter::GetSLString(&list, 1), "b");
    // An index outside the list gives an empty string, not an error; a converter that looks at the
    // lines after the current one relies on this.
    EXPECT_STREQ(CZuCvBaseConverter::GetSLString(&list, 2), "");
    EXPECT_STREQ(CZuCvBaseConverter::GetSLString(&list, -1), "");
    EXPECT_EQ(CZuCvBaseConverter::LoadFile(nullptr, "x.QVX"), 0);
}

}  // namespace
