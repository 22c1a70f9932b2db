#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

struct UnionFig {
    UnionFig() : ctrl(fig.GetDtbCtrl()), no(ctrl->FindName("STANDARD DTB")) {}
    std::uint32_t Union(int layer, const char* name, int pen, int colour) {
        std::uint32_t n = 0;
        EXPECT_GT(ctrl->WriteUnionNodeBegin(no, layer, name, pen, colour, 0, &n), 0);
        return n;
    }
    std::uint32_t Line(int layer, int pen, int colour) {
        return static_cast<std::uint32_t>(ctrl->Write(
            no, layer, DtLine{{0, 0}, {1, 0}},
            LinAttr{static_cast<std::uint8_t>(pen), static_cast<std::uint16_t>(colour), 0, 0, 0, 0}));
    }
    CQoDtbRecord Get(std::uint32_t n) {
        CQoDtbRecord rec(0u);
        EXPECT_GE(ctrl->Read(no, n, &rec), 0) << n;
        return rec;
    }
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl;
    int no;
};

// An outer union lends its layer, pen and colour to everything below it, an inner one
// only what the outer leaves open; every union becomes a group of the same name.
TEST(DtbUnionToGroup, UnionsBecomeGroupsLendingWhatTheyHold) {
    UnionFig f;
    ASSERT_GE(f.no, 0);
    std::uint32_t plain = 0;
    ASSERT_GT(f.ctrl->WriteNodeBegin(f.no, 1, "BaseModule::Group::plain", 0, &plain), 0);
    const std::uint32_t outer = f.Union(3, "外", -1, 7);
    const std::uint32_t line = f.Line(1, 1, 2);
    ChrInfo info{};
    info.Attr.Pen = 1;
    info.Attr.ColorNo = 2;
    const std::uint32_t text = static_cast<std::uint32_t>(f.ctrl->Write(f.no, 1, DPoint{0, 0}, info, "文字"));
    const std::uint32_t inner = f.Union(4, "内", 5, 9);
    const std::uint32_t point = static_cast<std::uint32_t>(f.ctrl->Write(f.no, 1, DPoint{2, 2}, PntAttr{1, 2, 0}));
    f.ctrl->WriteUnionNodeEnd(f.no, -1);
    f.ctrl->WriteUnionNodeEnd(f.no, -1);
    f.ctrl->WriteNodeEnd(f.no, -1);
    const std::uint32_t outside = f.Line(1, 1, 2);
    // A union that lends nothing but its name, on no layer.
    const std::uint32_t bare = f.Union(0xFFFF, "空", -1, -1);
    const std::uint32_t kept = f.Line(6, 4, 8);
    f.ctrl->WriteUnionNodeEnd(f.no, -1);

    ASSERT_EQ(f.ctrl->UpdateUnionToGroup(f.no), 1);
    const struct {
        std::uint32_t n;
        const char* name;  // nodes
        unsigned layer;
        int pen, colour;  // -1: not a record with them
    } expected[] = {
        {plain, "BaseModule::Group::plain", 1, -1, -1},
        {outer, "BaseModule::Group::外", 3, -1, -1},
        {inner, "BaseModule::Group::内", 3, -1, -1},
        {bare, "BaseModule::Group::空", 0xFFFF, -1, -1},
        {line, nullptr, 3, 1, 7},
        {text, nullptr, 3, 1, 7},
        {point, nullptr, 3, 5, 7},  // the pen from the inner union, the rest from the outer
        {outside, nullptr, 1, 1, 2},
        {kept, nullptr, 6, 4, 8},
    };
    for (const auto& e : expected) {
        CQoDtbRecord rec = f.Get(e.n);
        EXPECT_EQ(rec.GetLayNo(), e.layer) << e.n;
        if (e.name != nullptr) {
            EXPECT_STREQ(rec.GetDtNode(), e.name);
            EXPECT_EQ(rec.GetCondition(), 0u) << e.name;
            EXPECT_EQ(rec.GetExAttrSize(), 0u) << e.name;
            continue;
        }
        int pen = -1, colour = -1;
        if (LinAttr* a = rec.RefLineAttr()) pen = a->Pen, colour = a->ColorNo;
        if (PntAttr* p = rec.RefPointAttr()) pen = p->Pen, colour = p->ColorNo;
        if (rec.GetEtype() == kEtypeChar) pen = rec.RefDtbRecChar()->Info.Attr.Pen, colour = rec.RefDtbRecChar()->Info.Attr.ColorNo;
        EXPECT_EQ(pen, e.pen) << e.n;
        EXPECT_EQ(colour, e.colour) << e.n;
    }
    // Nothing is left to turn, and a database that is not there is refused.
    EXPECT_EQ(f.ctrl->UpdateUnionToGroup(-1), 1);
    EXPECT_STREQ(f.Get(outer).GetDtNode(), "BaseModule::Group::外");
    EXPECT_EQ(f.ctrl->UpdateUnionToGroup(f.no + 40), 0);
}

}  // namespace
