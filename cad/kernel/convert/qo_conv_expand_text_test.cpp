#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/font/qo_vfont_rec.h"

namespace {

struct TextExpansion : ::testing::Test {
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        no = ctrl->FindName(kStandardDtbName);
        CQoFontStyle stroke;
        ASSERT_GE(fig.GetFontStyleCtrl()->Add(stroke, 1), 0);
    }
    void TearDown() override {
        for (INT_PTR i = 0; i < out.GetSize(); ++i) delete out[i];
    }
    CQoDtbRecord Text(const char* s, std::uint8_t option = 0, std::uint8_t hbase = 0, std::uint8_t vbase = 0) {
        ChrInfo info{};
        info.Height = 3;
        info.Width = 2;
        info.Space = 1;
        info.LineSpace = 1;
        info.Attr.Pen = 2;
        info.Attr.ColorNo = 5;
        info.Attr.FontNo = 1;
        info.Attr.Option = option;
        info.Attr.Hbase = hbase;
        info.Attr.Vbase = vbase;
        const long n = ctrl->Write(no, 1, DPoint{10, 20}, info, s);
        CQoDtbRecord rec;
        EXPECT_GE(ctrl->Read(no, static_cast<std::uint32_t>(n), &rec), 0);
        return rec;
    }
    int Expand(const CQoDtbRecord& rec, unsigned long flags) {
        return CQoConverter::ExpandString(rec, out, fig.GetFontStyleCtrl(), flags);
    }
    std::string TextOf(INT_PTR i) {
        CString s;
        out[i]->GetDtCharString(s);
        return s.GetString();
    }
    // The first character cell of a laid-out text record.
    DPoint FirstCell(const CQoDtbRecord& rec) {
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        rec.GetDtChar(&base, &info, &style);
        CString s;
        rec.GetDtCharString(s);
        CQoRecVFont layout(fig.GetFontStyleCtrl());
        EXPECT_EQ(layout.MakeData(&base, &info, s, 0, 1, 0), 1);
        return layout.GetVlCount() > 0 ? layout.RefVlData()[0].ptCell[3] : DPoint{};
    }
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = nullptr;
    int no = -1;
    CQoConverter::RecordArray out;
};

TEST_F(TextExpansion, EachLineBecomesARecordWhereItWasLaidOut) {
    const CQoDtbRecord rec = Text("AB\x1b_CDE", 0, 1, 2);
    ASSERT_EQ(Expand(rec, 0), 2);
    EXPECT_EQ(TextOf(0), "AB");
    EXPECT_EQ(TextOf(1), "CDE");
    CString whole;
    rec.GetDtCharString(whole);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    rec.GetDtChar(&base, &info, &style);
    CQoRecVFont layout(fig.GetFontStyleCtrl());
    ASSERT_EQ(layout.MakeData(&base, &info, whole, 0, 1, 0), 1);
    const DPoint first = layout.RefVlData()[0].ptCell[3];
    const DPoint second = layout.RefVlData()[2].ptCell[3];
    EXPECT_NEAR(FirstCell(*out[0]).x, first.x, 1e-9);
    EXPECT_NEAR(FirstCell(*out[0]).y, first.y, 1e-9);
    EXPECT_NEAR(FirstCell(*out[1]).x, second.x, 1e-9);
    EXPECT_NEAR(FirstCell(*out[1]).y, second.y, 1e-9);
    EXPECT_EQ(out[1]->GetLayNo(), 1u);
}

TEST_F(TextExpansion, ASingleRunKeepsTheTextsOwnPlace) {
    const CQoDtbRecord rec = Text("ABC", 0, 1, 2);
    ASSERT_EQ(Expand(rec, 0), 1);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    out[0]->GetDtChar(&base, &info, &style);
    EXPECT_EQ(base.x, 10);
    EXPECT_EQ(base.y, 20);
    EXPECT_EQ(info.Attr.Hbase, 1);
    EXPECT_EQ(info.Attr.Vbase, 2);
    EXPECT_EQ(TextOf(0), "ABC");
}

// Three characters stored in four bytes, width 2 and spacing 1: (2 + 8) / (2 + 6).
TEST_F(TextExpansion, FittedRunsWidenByTheirBytes) {
    ASSERT_EQ(Expand(Text("A\x82\xa0" "B"), 0x2), 1);
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    out[0]->GetDtChar(&base, &info, &style);
    EXPECT_DOUBLE_EQ(info.Width, 2.5);
    EXPECT_DOUBLE_EQ(info.Space, 1.25);
    EXPECT_DOUBLE_EQ(info.Height, 3);
}

TEST_F(TextExpansion, VerticalTextsSplitPerCharacterUnlessKept) {
    ASSERT_EQ(Expand(Text("AB", 1), 0), 2);
    for (INT_PTR i = 0; i < 2; ++i) {
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        out[i]->GetDtChar(&base, &info, &style);
        EXPECT_EQ(info.Attr.Option & 1, 0);
    }
    EXPECT_EQ(TextOf(1), "B");
    EXPECT_GT(FirstCell(*out[0]).y, FirstCell(*out[1]).y);  // A stays above B
    CQoConverter::RecordArray kept;
    ASSERT_EQ(CQoConverter::ExpandString(Text("AB", 1), kept, fig.GetFontStyleCtrl(), 0x1), 1);
    delete kept[0];
}

TEST_F(TextExpansion, FrameSeparatorsBecomeBoxesWhenAsked) {
    ASSERT_GE(Expand(Text("A\\U+E0FF"), 0x400), 2);
    const CQoDtbRecord* box = out[out.GetSize() - 1];
    ASSERT_EQ(box->GetEtype(), kEtypePolyLine);
    EXPECT_EQ(box->GetElemNo(), static_cast<std::uint32_t>(-1));
    EXPECT_EQ(box->GetDtPolyLine()->Count, 4);
    EXPECT_EQ(box->GetLineAttr()->Pen, 2);
    EXPECT_EQ(box->GetLineAttr()->ColorNo, 5);
    CQoConverter::RecordArray plain;
    ASSERT_GE(CQoConverter::ExpandString(Text("A\\U+E0FF"), plain, fig.GetFontStyleCtrl(), 0), 1);
    for (INT_PTR i = 0; i < plain.GetSize(); ++i) {
        EXPECT_EQ(plain[i]->GetEtype(), kEtypeChar);
        delete plain[i];
    }
}

TEST_F(TextExpansion, EmptyTextsGiveNothing) {
    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    EXPECT_EQ(Expand(line, 0), -1);
    EXPECT_EQ(out.GetSize(), 0);
}

}  // namespace
