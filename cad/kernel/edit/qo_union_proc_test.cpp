#include "cad/kernel/edit/qo_union_proc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_draw_testing.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;

CQoUnionProc& Proc() {
    return *static_cast<CQoUnionProc*>(qoGetEntityProcRegistry().GetEntityProc("CQoUnionProc"));
}

class Union : public ::testing::Test {
protected:
    void SetUp() override {
        no = fig.dtbCtrl.Create("STANDARD DTB");
        const int open = fig.dtbCtrl.WriteUnionNodeBegin(no, 2, "U", 3, 5, 0, &node);
        const LinAttr attr{5, 7, 1, 0, 0, 0};
        child = static_cast<std::uint32_t>(fig.dtbCtrl.Write(no, 2, DtLine{{0, 0}, {1, 0}}, attr));
        fig.dtbCtrl.WriteUnionNodeEnd(no, open);
        ASSERT_GE(fig.dtbCtrl.Read(no, node, &rec), 0);
    }
    // A mask that passes everything but the given pens.
    static CQoElemMask OnlyPen(int pen) {
        CQoElemMask mask;
        mask.SetBitAllOn(0);
        const std::uint32_t none[8] = {};
        mask.SetPen(none, 0);
        mask.SetPenON(pen, 0);
        return mask;
    }

    CTestEditFig fig;
    int no = -1;
    std::uint32_t node = 0;
    std::uint32_t child = 0;
    CQoDtbRecord rec;
};

}  // namespace

TEST_F(Union, StoredAttributeOfANewUnion) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(rec.GetExAttr("CQoUnionProc", &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, data + size),
              HexBytes("0a000000 03000000 05000000 ffffffff ffffffff"
                       "00000000 00000000 00000000 00000000"));
    const _UnionExAttr* u = CQoUnionProc::GetExAttr(&rec);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Pen, 3);
    EXPECT_EQ(u->ColorNo, 5);
    EXPECT_STREQ(Proc().GetName(&rec), "ユニオン");
    EXPECT_EQ(Proc().CanParm(&rec), 1);
    const DPoint ofs{1, 1};
    EXPECT_EQ(Proc().PrllRecord(&rec, &ofs), 0);
}

TEST_F(Union, AttributeOnlyUnderTheUnionProcess) {
    // The same 36 bytes under another process's name are no union attribute.
    std::uint32_t size = 0;
    const void* data = rec.GetExAttr("CQoUnionProc", &size);
    const Bytes bytes(static_cast<const std::uint8_t*>(data),
                      static_cast<const std::uint8_t*>(data) + size);
    CQoDtbRecord other;
    other.SetEtype(kEtypeNode);
    other.SetEntityProc("CQoEntityProc", bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_EQ(CQoUnionProc::GetExAttr(&other), nullptr);
    int verdict = 7;
    EXPECT_EQ(Proc().MaskTest(&other, CQoElemMask(), &verdict), 0);
    EXPECT_EQ(verdict, 0);
    const LinAttr attr{1, 2, 3, 0, 0, 0};
    EXPECT_EQ(Proc().SetLineAttrRecord(&other, &attr), 0);
}

TEST_F(Union, LineAttributeGoesIntoTheUnionNotTheChildren) {
    const LinAttr attr{9, 11, 4, 0, 0, 0};
    EXPECT_EQ(Proc().SetLineAttrRecord(&rec, &attr), 1);
    const _UnionExAttr* u = CQoUnionProc::GetExAttr(&rec);
    EXPECT_EQ(u->Pen, 9);
    EXPECT_EQ(u->ColorNo, 11);
    EXPECT_EQ(u->LineStyle, 4);
    EXPECT_EQ(u->FontStyle, -1);
    CQoDtbRecord line;
    ASSERT_GE(fig.dtbCtrl.Read(no, child, &line), 0);
    EXPECT_EQ(line.GetLineAttr()->Pen, 5);
}

TEST_F(Union, MaskDecidesByTheLentAttributes) {
    struct Case {
        const char* what;
        CQoElemMask mask;
        int verdict;
    };
    CQoElemMask noUnions;
    noUnions.SetBitAllOn(0);
    noUnions.SetNodeUniOFF(0);
    CQoElemMask all;
    all.SetBitAllOn(0);
    CQoElemMask noColour5 = all;
    noColour5.SetColorNoOFF(5, 0);
    const Case cases[] = {
        {"everything", all, 1},
        {"the union's pen 3 only", OnlyPen(3), 1},
        {"the child's pen 5 only", OnlyPen(5), 0},
        {"no union nodes", noUnions, 0},
        {"not the union's colour", noColour5, 0},
    };
    for (const Case& c : cases) {
        int verdict = -1;
        EXPECT_EQ(Proc().MaskTest(&rec, c.mask, &verdict), 1) << c.what;
        EXPECT_EQ(verdict, c.verdict) << c.what;
    }
    // Open attributes are not tested: a union lending no pen passes a mask without pens.
    _UnionExAttr* u = CQoUnionProc::GetExAttr(&rec);
    u->Pen = -1;
    int verdict = -1;
    EXPECT_EQ(Proc().MaskTest(&rec, OnlyPen(5), &verdict), 1);
    EXPECT_EQ(verdict, 1);
}

TEST_F(Union, LentLineStyleIsMarkedUsed) {
    CQoLineStyleCtrl styles;
    CQoLineStyle style;
    style.SetName("dash");
    ASSERT_GE(styles.Add(style, 4), 0);
    EXPECT_EQ(Proc().SetUseStyle(&rec, &styles), 1);  // no line style lent: nothing marked
    EXPECT_EQ(styles.GetStyle(static_cast<std::uint16_t>(4))->IsUsed(), 0);
    CQoUnionProc::GetExAttr(&rec)->LineStyle = 4;
    EXPECT_EQ(Proc().SetUseStyle(&rec, &styles), 1);
    EXPECT_EQ(styles.GetStyle(static_cast<std::uint16_t>(4))->IsUsed(), 1);
    CQoDtbRecord plain;
    plain.SetEtype(kEtypeNode);
    EXPECT_EQ(Proc().SetUseStyle(&plain, &styles), 0);
}

TEST_F(Union, TemplateCheckLendsLayerPenAndColourToTheChildren) {
    CQoArrangeParam param;
    unsigned long violations = 0;
    EXPECT_EQ(Proc().TemplateCheck(&rec, &violations, &param), 0);
    EXPECT_EQ(param.LayNo, 2);
    EXPECT_NE(param.Cond & SMBCOND_LAYER, 0u);
    EXPECT_EQ(param.Pen, 3);
    EXPECT_EQ(param.Color, 5);

    // A parameter that forces a colour and a layer keeps them.
    CQoArrangeParam forced;
    forced.Color = 7;
    forced.LayNo = 9;
    forced.Cond |= SMBCOND_LAYER;
    EXPECT_EQ(Proc().TemplateCheck(&rec, &violations, &forced), 0);
    EXPECT_EQ(forced.Color, 7);
    EXPECT_EQ(forced.LayNo, 9);
    EXPECT_EQ(forced.Pen, 3);

    // A union without a layer leaves the children's layers in force.
    rec.SetLayNo(0xFFFF);
    CQoArrangeParam free;
    EXPECT_EQ(Proc().TemplateCheck(&rec, &violations, &free), 0);
    EXPECT_EQ(free.Cond & SMBCOND_LAYER, 0u);
    EXPECT_EQ(free.LayNo, 0xFFFF);
}

namespace {

using cad::kernel::view::testing::RecordingFigure;

// The colour the view gets for one line, drawn plain or inside a union lending colour 5.
int LineColour(bool inUnion, int unionPen, int unionColour, int lineColour) {
    RecordingFigure f;
    CQoDtbCtrl& d = f.fig.dtbCtrl;
    LinAttr attr{};
    attr.ColorNo = static_cast<std::uint16_t>(lineColour);
    int open = 0;
    if (inUnion) open = d.WriteUnionNodeBegin(f.fig.standard, -1, "U", unionPen, unionColour, 0, nullptr);
    d.Write(f.fig.standard, -1, DtLine{{0, 0}, {10, 10}}, attr);
    if (inUnion) d.WriteUnionNodeEnd(f.fig.standard, open);
    CQoViewCtrl& v = f.fig.viewCtrl;
    f.view->calls.clear();  // what the writes drew
    EXPECT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    EXPECT_EQ(f.view->calls.size(), 1u);
    return f.view->calls.empty() ? -99 : f.view->calls[0].colour;
}

}  // namespace

TEST(UnionDrawing, ChildrenTakeTheLentColour) {
    // A line of colour 2 inside a union of colour 5 draws as a line of colour 5 would.
    EXPECT_EQ(LineColour(true, -1, 5, 2), LineColour(false, -1, 0, 5));
    EXPECT_NE(LineColour(true, -1, 5, 2), LineColour(false, -1, 0, 2));
    // A union that lends no colour leaves the child's own.
    EXPECT_EQ(LineColour(true, -1, -1, 2), LineColour(false, -1, 0, 2));
}

namespace {

// How many lines the view gets for a union lending pen 3 whose child line has pen 5, drawn
// under a draw mask that lets only the given pen through.
int LinesDrawnUnderPenMask(int pen) {
    RecordingFigure f;
    CQoDtbCtrl& d = f.fig.dtbCtrl;
    const int open = d.WriteUnionNodeBegin(f.fig.standard, -1, "U", 3, -1, 0, nullptr);
    LinAttr attr{};
    attr.Pen = 5;
    attr.ColorNo = 2;
    d.Write(f.fig.standard, -1, DtLine{{0, 0}, {10, 10}}, attr);
    d.WriteUnionNodeEnd(f.fig.standard, open);
    CQoElemMask mask;
    mask.SetBitAllOn(0);
    const std::uint32_t none[8] = {};
    mask.SetPen(none, 0);
    mask.SetPenON(pen, 0);
    f.fig.figInt.SetDrawMask(mask);
    CQoViewCtrl& v = f.fig.viewCtrl;
    f.view->calls.clear();
    EXPECT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
    v.Draw(-1, 0, -1);
    v.DrawEnd();
    return static_cast<int>(f.view->calls.size());
}

}  // namespace

TEST(UnionDrawing, DrawMaskTestsTheLentPen) {
    // The union's pen stands for its children: a mask of that pen draws the child, a mask
    // of the child's own pen hides both.
    EXPECT_EQ(LinesDrawnUnderPenMask(3), 1);
    EXPECT_EQ(LinesDrawnUnderPenMask(5), 0);
}

TEST_F(Union, SearchHitsChildrenUnderTheLentPen) {
    // The child's own pen 5 is masked out; the union's pen 3 passes and is lent to it.
    struct Case {
        const char* what;
        CQoElemMask mask;
        int hits;
    } cases[] = {
        {"the union's pen 3 only", OnlyPen(3), 1},
        {"the child's pen 5 only", OnlyPen(5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQoSch sch(&fig, no);
        CQoElemMask all;
        all.SetBitAllOn(0);
        sch.SetDrawMask(all);
        sch.SetElemMask(c.mask);
        sch.SetMode(kSchModeEntry | kSchModeTop);
        ArrangeParam before{};
        sch.GetArrangeParam(&before);
        const DPoint p{0.5, 0.01};
        sch.SchElem(-2, &p, 0.1);
        ASSERT_EQ(sch.GetSchElemCount(), c.hits);
        if (c.hits > 0) {
            ::SchElem hit{};
            sch.GetSchElem(0, &hit);
            EXPECT_EQ(hit.ElemNo, node);
        }
        // The search gets its mask and placement parameter back.
        EXPECT_EQ(sch.GetElemMask().TestPen(5, 0), c.mask.TestPen(5, 0));
        EXPECT_EQ(sch.GetElemMask().TestPen(3, 0), c.mask.TestPen(3, 0));
        ArrangeParam after{};
        sch.GetArrangeParam(&after);
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    }
    CQoSch sch(&fig, no);
    CQoDtbRecord plain;
    double dist = 0;
    int bits = 0;
    EXPECT_EQ(Proc().DistCheckAll(&plain, nullptr, &sch, &dist, &bits), 0);  // no union attribute
}
