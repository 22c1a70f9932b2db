/*
 * Checks the stored SXF dimension blocks and the processes that act on them. The first tests
 * compare byte images and field offsets; the next ones run the node processes on loose records,
 * starting from the blocks of Linear() and Angular(), and then try the sub-entity marks. The
 * SxfDimFigure fixture adds a figure with a database, in which marks are released up the parents,
 * blocks go through a save and a load, and Resolve replaces records. Those tests read a record
 * back before editing or resolving it, so that it carries its place in the database.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cad/converters/sxf/procs/sxf_dim_param.h"
#include "cad/converters/sxf/procs/sxf_dim_proc.h"
#include "cad/converters/sxf/procs/sxf_dim_sub_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_tip_info.h"

namespace {

// Turns pairs of hex digits into bytes. Spaces are skipped between pairs, so they may group the
// fields but not split a pair; a single digit left at the end is ignored.
std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

// Copies the value out, because the packed layouts put doubles at offsets such as 52 that are not
// multiples of 8. The offset is not checked, so the callers assert the image size first.
template <class V>
V At(const std::vector<std::uint8_t>& image, std::size_t offset) {
    V v{};
    std::memcpy(&v, image.data() + offset, sizeof v);
    return v;
}

// ---- stored layouts -------------------------------------------------------------------------

TEST(SxfDimParam, ArrowTipBlockAndLabelBlockMatchTheirHexImages) {
    // Both images are little-endian and have no padding: flags 0x100008 appear as 08 00 10 00, and
    // startSize follows the 4-byte startCode at once, at byte 12. The tip block adds up to 4 + 4 +
    // 4 + 8 + 4 + 8 + 8 = 40 bytes.
    SxfDimEntParam tip;
    tip.version = 1;
    tip.flags = 0x100008;
    tip.startCode = 2;
    tip.startSize = 1.0;
    tip.endCode = 1;
    tip.endSize = 0.5;
    const std::vector<std::uint8_t> tipHex =
        Hex("01000000 08001000 02000000 000000000000F03F 01000000 000000000000E03F 0000000000000000");
    EXPECT_EQ(SxfDimImage(tip), tipHex);
    SxfDimEntParam back;
    // Reading the written bytes back checks the reader against the same image as the writer.
    ASSERT_EQ(SxfReadDimBlock(tipHex.data(), 40, &back), 1);
    EXPECT_EQ(back.flags, 0x100008u);
    EXPECT_EQ(back.startCode, 2);
    EXPECT_EQ(back.endSize, 0.5);

    // The flags are not set, so the second word of the image also checks that their default is 0.
    SxfDimLabelParam label;
    label.version = 1;
    label.count = 3;
    label.first = {1.0, 2.0};
    label.second = {0.5, 4.0};
    label.mark = 9;
    label.size = 3.0;
    label.text = 1;
    const std::vector<std::uint8_t> labelHex = Hex(
        "01000000 00000000 03000000 000000000000F03F 0000000000000040 000000000000E03F 0000000000001040 "
        "09000000 0000000000000840 01000000");
    EXPECT_EQ(SxfDimImage(label), labelHex);
}

// Each node layout: its size and, at the offsets of its table, the values written.
TEST(SxfDimParam, NodeLayoutsPutEachFieldAtItsOffset) {
    // The offsets follow from the sizes of the parts: two words and two points make 40 bytes, an
    // extension line takes 4 + 3 * 16 = 52 and an arrow 32. So ext2 starts at 40 + 52 = 92, the
    // arrows at 144 and 176, and the text word at 208.
    SxfDimLinearParam lin;
    lin.version = 1;
    lin.end = {7, 8};
    lin.ext2.present = 1;
    lin.ext2.end = {5, 6};
    lin.arrow1.mark = 3;
    lin.arrow2.size = 2.5;
    lin.text = 1;
    const auto l = SxfDimImage(lin);
    ASSERT_EQ(l.size(), 212u);
    EXPECT_EQ(At<double>(l, 24), 7);
    EXPECT_EQ(At<std::uint32_t>(l, 92), 1u);
    // Inside ext2 the end point comes after the present word and two points: 92 + 4 + 32 = 128.
    EXPECT_EQ(At<double>(l, 128), 5);
    EXPECT_EQ(At<std::uint32_t>(l, 144), 3u);
    EXPECT_EQ(At<double>(l, 200), 2.5);
    EXPECT_EQ(At<std::uint32_t>(l, 208), 1u);

    // The arc takes 8 to 48: centre, radius and two angles. The two extension lines and two arrows
    // then follow as in the linear block, eight bytes further on, which puts the position of
    // arrow2 at 184 + 8 = 192.
    SxfDimAngularParam ang;
    ang.radius = 4;
    ang.endAngle = 90;
    ang.ext1.present = 1;
    ang.arrow2.position = {3, 3};
    ang.text = 1;
    const auto a = SxfDimImage(ang);
    ASSERT_EQ(a.size(), 220u);
    EXPECT_EQ(At<double>(a, 24), 4);
    EXPECT_EQ(At<double>(a, 40), 90);
    EXPECT_EQ(At<std::uint32_t>(a, 48), 1u);
    EXPECT_EQ(At<double>(a, 192), 3);
    EXPECT_EQ(At<std::uint32_t>(a, 216), 1u);

    // With a single arrow at 40, its direction is at 44 and its size at 40 + 24 = 64, which leaves
    // the text word at 72.
    SxfDimRadiusParam rad;
    rad.arrow.direction = 2;
    rad.arrow.size = 1.5;
    rad.text = 1;
    const auto r = SxfDimImage(rad);
    ASSERT_EQ(r.size(), 76u);
    EXPECT_EQ(At<std::uint32_t>(r, 44), 2u);
    EXPECT_EQ(At<double>(r, 64), 1.5);
    EXPECT_EQ(At<std::uint32_t>(r, 72), 1u);

    // The second arrow starts at 40 + 32 = 72, and its size lies 24 bytes in, at 96.
    SxfDimDiameterParam dia;
    dia.arrow2.mark = 5;
    dia.arrow2.size = 2;
    dia.text = 1;
    const auto d = SxfDimImage(dia);
    ASSERT_EQ(d.size(), 108u);
    EXPECT_EQ(At<std::uint32_t>(d, 72), 5u);
    EXPECT_EQ(At<double>(d, 96), 2);
    EXPECT_EQ(At<std::uint32_t>(d, 104), 1u);

    // The count word at 32 pushes the points off 8-byte boundaries: first starts at 36 and last at
    // 52.
    SxfDimBalloonParam bal;
    bal.radius = 6;
    bal.count = 2;
    bal.last = {9, 9};
    bal.size = 1.25;
    bal.text = 1;
    const auto b = SxfDimImage(bal);
    ASSERT_EQ(b.size(), 84u);
    EXPECT_EQ(At<double>(b, 24), 6);
    EXPECT_EQ(At<std::uint32_t>(b, 32), 2u);
    EXPECT_EQ(At<double>(b, 52), 9);
    EXPECT_EQ(At<double>(b, 72), 1.25);
    EXPECT_EQ(At<std::uint32_t>(b, 80), 1u);
}

// ---- node processes -------------------------------------------------------------------------

double StoredDouble(const CQoDtbRecord& r, const char* key, std::size_t offset) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(r.GetExAttr(key, &size));
    double v = -1;
    if (data != nullptr && size >= offset + 8) std::memcpy(&v, data + offset, 8);
    return v;
}

// The starting block for most linear tests: a span from (0, 0) to (10, 0), one extension line and
// one drawn arrow. ext2 is left at its default.
SxfDimLinearParam Linear() {
    SxfDimLinearParam b;
    b.version = 1;
    b.start = {0, 0};
    b.end = {10, 0};
    b.ext1 = {1, {0, -5}, {0, -4}, {0, 1}};
    b.arrow1 = {1, 1, {0, 0}, 1.0};
    b.arrow2 = {1, 0, {3, 3}, 1.0};  // not drawn: its point stays
    return b;
}

// A quarter arc with its centre off the origin, so that a turn about the origin has to move both
// the centre and the angles.
SxfDimAngularParam Angular() {
    SxfDimAngularParam b;
    b.version = 1;
    b.centre = {1, 1};
    b.radius = 5;
    b.startAngle = 0;
    b.endAngle = 90;
    return b;
}

// Builds a loose node record that belongs to no database, with the image attached under the key.
// The key has to be the class name of the process that is to read it.
CQoDtbRecord Node(const char* key, const std::vector<std::uint8_t>& image) {
    CQoDtbRecord r;
    r.SetEtype(kEtypeNode);
    r.SetDtNode("BaseModule::Dimension::LINEAR_DIMENSION_[#1]");
    r.SetEntityProc(key, image.data(), static_cast<std::uint32_t>(image.size()));
    return r;
}

TEST(SxfDimNodeProc, RegisteredUnderTheirClassNames) {
    for (const char* name : {"CQoSxfDimEntProc", "CQoSxfDimLinearProc", "CQoSxfDimAngularProc",
                             "CQoSxfDimRadiusProc", "CQoSxfDimDiameterProc", "CQoSxfDimLabelProc",
                             "CQoSxfDimBalloonProc"}) {
        // Looks each process up by name and checks that its runtime class carries the same name,
        // since that name is also the key of its blocks.
        const CQoEntityProc* p = qoGetFigManager().GetEntityProc(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_STREQ(p->GetRuntimeClass()->m_lpszClassName, name);
    }
    for (const char* name : {"CQoSxfDimEntitySubProc", "CQoSxfDimLinearSubProc", "CQoSxfDimAngularSubProc",
                             "CQoSxfDimRadiusSubProc", "CQoSxfDimDiameterSubProc", "CQoSxfDimLabelSubProc",
                             "CQoSxfDimBalloonSubProc", "CQoSxfDimCurveSubProc"})
        EXPECT_NE(qoGetFigManager().GetSubEntityProc(name), nullptr) << name;
}

TEST(SxfDimNodeProc, AccessorsSeeOnlyVersionOneAndNeverCreate) {
    CQoSxfDimLinearProc proc;
    SxfDimLinearParam b = Linear();
    CQoDtbRecord plain;
    plain.SetEtype(kEtypeNode);
    // Setting on a node without a block must fail and must not leave an attribute behind.
    EXPECT_EQ(proc.SetDimParam(&plain, &b), 0);
    EXPECT_EQ(plain.IsExAttrEmpty(), 1);
    EXPECT_EQ(proc.GetDimParam(&plain, nullptr), 0);

    CQoDtbRecord rec = Node("CQoSxfDimLinearProc", SxfDimImage(b));
    SxfDimLinearParam got;
    ASSERT_EQ(proc.GetDimParam(&rec, &got), 1);
    EXPECT_EQ(got.end.x, 10);
    EXPECT_STREQ(proc.GetName(&rec), "SXF直線寸法");
    b.end = {20, 0};
    EXPECT_EQ(proc.SetDimParam(&rec, &b), 1);
    proc.GetDimParam(&rec, &got);
    EXPECT_EQ(got.end.x, 20);

    // A block of version 2 is invisible to the accessors, the name and the transforms, but
    // an update still drops it once it is detached.
    SxfDimLinearParam v2 = Linear();
    v2.version = 2;
    v2.flags = kSxfDimDetached;
    CQoDtbRecord old = Node("CQoSxfDimLinearProc", SxfDimImage(v2));
    EXPECT_EQ(proc.GetDimParam(&old, &got), 0);
    // A refused read still shows the version it found, while the other fields are back at their
    // defaults: end.x is 0 and not the stored 10.
    EXPECT_EQ(got.version, 2u);
    EXPECT_EQ(got.end.x, 0);
    EXPECT_EQ(proc.SetDimParam(&old, &b), 0);
    EXPECT_STRNE(proc.GetName(&old), "SXF直線寸法");
    const DPoint ofs{1, 1};
    proc.PrllRecord(&old, &ofs);
    // Byte 24 holds end.x. It is still 10, so the move by (1, 1) did not touch the version 2
    // block.
    EXPECT_EQ(StoredDouble(old, "CQoSxfDimLinearProc", 24), 10);
    proc.DtbUpdate(&old);
    EXPECT_EQ(old.IsExAttrEmpty(), 1);
}

// The edits run one after another on the same record, so every expected value builds on the step
// before: end.x goes 10, 20 by the zoom, 21 by the move, -21 by the mirror and 21 again by the
// half turn.
TEST(SxfDimNodeProc, TransformsFollowOrDetach) {
    CQoSxfDimLinearProc linear;
    CQoSxfDimAngularProc angular;
    CQoSxfDimBalloonProc balloon;
    const DPoint origin{0, 0};

    CQoDtbRecord rec = Node("CQoSxfDimLinearProc", SxfDimImage(Linear()));
    const DPoint two{2, 2};
    linear.ZoomRecord(&rec, &origin, &two, 1);
    SxfDimLinearParam l;
    ASSERT_EQ(linear.GetDimParam(&rec, &l), 1);
    EXPECT_EQ(l.end.x, 20);
    // The extension line is present, so its reference y goes from -5 to -10.
    EXPECT_EQ(l.ext1.reference.y, -10);
    EXPECT_EQ(l.arrow2.position.x, 3);  // direction 0: kept
    const DPoint ofs{1, 0};
    linear.PrllRecord(&rec, &ofs);
    linear.GetDimParam(&rec, &l);
    // The start was at 0 and stayed there under the zoom about the origin, so the move alone
    // brings it to 1.
    EXPECT_EQ(l.start.x, 1);
    EXPECT_EQ(l.arrow2.position.x, 3);
    // An axis through (0, 0) and (0, 1), so the mirror changes the sign of x.
    const DtLine axisY{{0, 0}, {0, 1}};
    linear.MirrRecord(&rec, &axisY, 0);
    linear.GetDimParam(&rec, &l);
    EXPECT_NEAR(l.end.x, -21, 1e-9);
    EXPECT_EQ(l.flags & kSxfDimDetached, 0u);
    linear.RoteRecord(&rec, &origin, 180);
    linear.GetDimParam(&rec, &l);
    EXPECT_NEAR(l.end.x, 21, 1e-9);

    // Unequal factors only detach; a detached block follows nothing and the next update
    // drops it.
    const DPoint uneven{2, 2.0000001};
    linear.ZoomRecord(&rec, &origin, &uneven, 1);
    linear.GetDimParam(&rec, &l);
    EXPECT_NE(l.flags & kSxfDimDetached, 0u);
    EXPECT_NEAR(l.end.x, 21, 1e-9);
    // The block is detached by now, so end.x remains 21 although the move adds 1 to the record.
    linear.PrllRecord(&rec, &ofs);
    linear.GetDimParam(&rec, &l);
    EXPECT_NEAR(l.end.x, 21, 1e-9);
    linear.DtbUpdate(&rec);
    EXPECT_EQ(linear.GetDimParam(&rec, &l), 0);
    EXPECT_STRNE(linear.GetName(&rec), "SXF直線寸法");

    // The angular arc: a turn moves the arc whole, (-2, -2) scales the radius by 2, and a
    // mirror detaches, leaving the arc as it was.
    CQoDtbRecord arc = Node("CQoSxfDimAngularProc", SxfDimImage(Angular()));
    SxfDimAngularParam g;
    angular.RoteRecord(&arc, &origin, 90);
    angular.GetDimParam(&arc, &g);
    // The centre (1, 1) turned by 90 about the origin lands on (-1, 1), and the angles 0 and 90
    // become 90 and 180.
    EXPECT_NEAR(g.centre.x, -1, 1e-9);
    EXPECT_NEAR(g.startAngle, 90, 1e-9);
    EXPECT_NEAR(g.endAngle, 180, 1e-9);
    const DPoint minusTwo{-2, -2};
    angular.ZoomRecord(&arc, &origin, &minusTwo, 1);
    angular.GetDimParam(&arc, &g);
    // The radius follows the size of the factor, 5 * 2 = 10, while the centre follows its sign,
    // from (-1, 1) to (2, -2).
    EXPECT_EQ(g.radius, 10);
    EXPECT_NEAR(g.centre.x, 2, 1e-9);
    angular.MirrRecord(&arc, &axisY, 0);
    angular.GetDimParam(&arc, &g);
    EXPECT_NE(g.flags & kSxfDimDetached, 0u);
    EXPECT_NEAR(g.centre.x, 2, 1e-9);

    SxfDimBalloonParam bb;
    bb.version = 1;
    bb.centre = {1, 1};
    bb.radius = 3;
    CQoDtbRecord ball = Node("CQoSxfDimBalloonProc", SxfDimImage(bb));
    balloon.ZoomRecord(&ball, &origin, &two, 1);
    balloon.GetDimParam(&ball, &bb);
    // The balloon keeps a radius of its own, which has to be zoomed along with the centre: 3
    // becomes 6 and (1, 1) becomes (2, 2).
    EXPECT_EQ(bb.radius, 6);
    EXPECT_EQ(bb.centre.x, 2);
    // This edit detaches the block whatever its arguments, so a null window serves as well as a
    // real one.
    balloon.ParmRecord(&ball, &ofs, nullptr, 0, 0);
    balloon.GetDimParam(&ball, &bb);
    EXPECT_NE(bb.flags & kSxfDimDetached, 0u);
}

// ---- sub-entity marks ---------------------------------------------------------------------

TEST(SxfDimSubProc, NullEditsKeepTheMarkOthersDropIt) {
    // Each case starts from a fresh marked record, so a mark dropped by one edit cannot affect the
    // next. An edit that changes nothing keeps the mark, and the update drops it without any
    // change of geometry.
    const CQoSxfDimEntitySubProc& sub = SxfDimSub<CQoSxfDimEntitySubProc>();
    CQoSxfDimEntitySubProc proc;
    struct Case {
        const char* what;
        std::function<void(CQoDtbRecord*)> edit;
        bool kept;
    };
    const DPoint origin{0, 0}, none{0, 0}, right{1, 0}, one{1, 1}, stretch{1, 2};
    const Case cases[] = {
        {"move (0, 0)", [&](CQoDtbRecord* r) { proc.PrllRecord(r, &none); }, true},
        {"move (1, 0)", [&](CQoDtbRecord* r) { proc.PrllRecord(r, &right); }, false},
        {"turn 0", [&](CQoDtbRecord* r) { proc.RoteRecord(r, &origin, 0); }, true},
        {"turn 1", [&](CQoDtbRecord* r) { proc.RoteRecord(r, &origin, 1); }, false},
        {"zoom (1, 1)", [&](CQoDtbRecord* r) { proc.ZoomRecord(r, &origin, &one, 0); }, true},
        {"zoom (1, 2)", [&](CQoDtbRecord* r) { proc.ZoomRecord(r, &origin, &stretch, 0); }, false},
        {"update", [&](CQoDtbRecord* r) { proc.DtbUpdate(r); }, false},
    };
    for (const Case& c : cases) {
        CQoDtbRecord r;
        r.SetEtype(kEtypeLine);
        ASSERT_NE(sub.SetSubEntity(&r, 0x100004), 0);
        c.edit(&r);
        // The untyped read returns null once the mark is gone.
        EXPECT_EQ(sub.GetSubExAttr(&r) != nullptr, c.kept) << c.what;
    }
    // The word's stored image.
    CQoDtbRecord r;
    sub.SetSubEntity(&r, 0x100004);
    std::uint32_t size = 0;
    const void* data = r.GetSubExAttr("CQoSxfDimEntitySubProc", &size);
    ASSERT_EQ(size, 4u);
    // The mark is a plain four-byte word, stored little-endian: 0x100004 becomes 04 00 10 00.
    EXPECT_EQ(std::memcmp(data, Hex("04001000").data(), 4), 0);
}

TEST(SxfDimSubProc, TypedReadRefusesOtherVersions) {
    const CQoSxfDimLinearSubProc& sub = SxfDimSub<CQoSxfDimLinearSubProc>();
    SxfDimLinearParam b = Linear();
    b.version = 2;
    CQoDtbRecord r;
    r.SetEtype(kEtypeNode);
    // Storing accepts any version; it is the typed read that refuses version 2.
    ASSERT_NE(sub.SetSubEntity(&r, &b), 0);
    SxfDimLinearParam got;
    // Filled beforehand, so that the 0 expected below shows that the read reset it.
    got.end = {5, 5};
    EXPECT_EQ(sub.GetSubExAttr(&r, &got), 0);
    EXPECT_EQ(got.version, 2u);
    EXPECT_EQ(got.end.x, 0);
    // The cast gives the null output a block type, which selects the typed read.
    EXPECT_EQ(sub.GetSubExAttr(&r, static_cast<SxfDimLinearParam*>(nullptr)), 0);
    // The curve mark keys by its own name even though it shares the angular layout.
    SxfDimAngularParam a = Angular();
    SxfDimSub<CQoSxfDimCurveSubProc>().SetSubEntity(&r, &a);
    SxfDimAngularParam back;
    EXPECT_EQ(SxfDimSub<CQoSxfDimAngularSubProc>().GetSubExAttr(&r, &back), 0);
    EXPECT_EQ(SxfDimSub<CQoSxfDimCurveSubProc>().GetSubExAttr(&r, &back), 1);
    EXPECT_EQ(back.endAngle, 90);
}

class SxfDimFigure : public ::testing::Test {
protected:
    // The members are set up in the order they are declared: ctrl needs fig, and no needs ctrl.
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    int no = ctrl->FindName("STANDARD DTB");

    // A node marked as a linear SXF dimension with a marked line and a marked text inside.
    std::uint32_t WriteMarkedDimension(std::uint32_t* line, std::uint32_t* text) {
        // The node has to be written first, as NodeBegin takes its record number; what is written
        // before NodeEnd becomes its child. Returns the node's number and puts those of the two
        // children into line and text.
        CQoDtbRecord node;
        node.SetEtype(kEtypeNode);
        node.SetDtNode("BaseModule::Dimension::Linear");
        const SxfDimLinearParam b = Linear();
        SxfDimSub<CQoSxfDimLinearSubProc>().SetSubEntity(&node, &b);
        const long n = ctrl->Write(no, node);
        ctrl->NodeBegin(no, static_cast<std::uint32_t>(n));
        CQoDtbRecord l;
        const DtLine geometry{{0, 0}, {10, 0}};
        l.SetDtLine(&geometry);
        SxfDimSub<CQoSxfDimEntitySubProc>().SetSubEntity(&l, 1);
        *line = static_cast<std::uint32_t>(ctrl->Write(no, l));
        CQoDtbRecord t;
        // The part called text is a second line element as well; the tests use just its mark and
        // its place under the node.
        const DtLine other{{0, 5}, {10, 5}};
        t.SetDtLine(&other);
        SxfDimSub<CQoSxfDimEntitySubProc>().SetSubEntity(&t, 2);
        *text = static_cast<std::uint32_t>(ctrl->Write(no, t));
        ctrl->NodeEnd(no, -1);
        return static_cast<std::uint32_t>(n);
    }
    int CountRecords() {
        // The address of the counter travels through the callback's long argument, and the comma
        // expression counts before it returns 0.
        int n = 0;
        ctrl->LoopRead(no, 0, [](std::uint32_t, CQoDtbRecord*, long data) { return ++*reinterpret_cast<int*>(data), 0; },
                       reinterpret_cast<long>(&n));
        return n;
    }
    CQoDtbRecord Read(std::uint32_t n) {
        // A failed read marks the test as failed but does not end it; the caller then gets the
        // record as it is.
        CQoDtbRecord r;
        EXPECT_GE(ctrl->Read(no, n, &r), 0);
        return r;
    }
};

TEST_F(SxfDimFigure, AnEditedPartReleasesTheMarksUpItsParents) {
    std::uint32_t line = 0, text = 0;
    const std::uint32_t node = WriteMarkedDimension(&line, &text);
    // Reads the node from the database on each call, so it shows the stored mark and not that of
    // an earlier copy.
    auto nodeMarked = [&] {
        CQoDtbRecord r = Read(node);
        SxfDimLinearParam b;
        return SxfDimSub<CQoSxfDimLinearSubProc>().GetSubExAttr(&r, &b) == 1;
    };
    ASSERT_TRUE(nodeMarked());

    // A record without the mark releases nothing and leaves the parent alone.
    CQoDtbRecord plainText = Read(text);
    CQoSxfDimLinearSubProc linearSub;
    linearSub.ReleaseSubEntity(&plainText);
    EXPECT_TRUE(nodeMarked());

    // Moving the text drops its mark and then the node's.
    CQoDtbRecord moved = Read(text);
    CQoSxfDimEntitySubProc proc;
    const DPoint ofs{1, 0};
    // The edit is made on a copy read from the database and is not written back, yet the node's
    // stored mark goes, as the release itself works on the parents in the database.
    proc.PrllRecord(&moved, &ofs);
    EXPECT_EQ(SxfDimSub<CQoSxfDimEntitySubProc>().GetSubExAttr(&moved), nullptr);
    EXPECT_FALSE(nodeMarked());
    // The line's own mark stays: only the edited part and its parents lose theirs.
    CQoDtbRecord l = Read(line);
    EXPECT_NE(SxfDimSub<CQoSxfDimEntitySubProc>().GetSubExAttr(&l), nullptr);
}

TEST_F(SxfDimFigure, BlocksSurviveAFigureSaveAndReload) {
    std::uint32_t line = 0, text = 0;
    const std::uint32_t node = WriteMarkedDimension(&line, &text);
    CQoDtbRecord l = Read(line);
    SxfDimEntParam tip;
    tip.version = 1;
    tip.flags = 1;
    tip.startCode = 2;
    tip.startSize = 1.5;
    const auto tipImage = SxfDimImage(tip);
    // The line now holds two kinds of data, its sub-entity mark and an entity process block, so
    // one file covers both ways of storing.
    l.SetEntityProc(kSxfDimEntProcName, tipImage.data(), 40);
    ctrl->UpdateRecord(l, 0, 0);
    const auto dir = std::filesystem::path(::testing::TempDir()) / "sxfdim_blocks";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "dim.fig").string();
    ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    // A second figure, so that the data can come from the file alone.
    CQoFig back{-1, DefaultFigServices()};
    ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
    CQoDtbRecord r;
    const int backNo = back.GetDtbCtrl()->FindName("STANDARD DTB");
    // The record numbers from before the save are used again, so this also relies on them staying
    // the same across the reload.
    ASSERT_GE(back.GetDtbCtrl()->Read(backNo, node, &r), 0);
    std::uint32_t size = 0;
    const auto* stored = static_cast<const std::uint8_t*>(r.GetSubExAttr("CQoSxfDimLinearSubProc", &size));
    ASSERT_EQ(size, 212u);
    // The comparison is byte for byte, which would also show a change in fields that no accessor
    // test looks at.
    EXPECT_EQ(std::vector<std::uint8_t>(stored, stored + size), SxfDimImage(Linear()));
    ASSERT_GE(back.GetDtbCtrl()->Read(backNo, line, &r), 0);
    const auto* tipStored = static_cast<const std::uint8_t*>(r.GetExAttr(kSxfDimEntProcName, &size));
    ASSERT_EQ(size, 40u);
    EXPECT_EQ(std::vector<std::uint8_t>(tipStored, tipStored + size), tipImage);
    std::filesystem::remove_all(dir);
}

// ---- the arrow-tip process ------------------------------------------------------------------

TEST_F(SxfDimFigure, ResolvingATippedLineWritesTheLineAndItsTipElements) {
    // Sets the tip size explicitly, so the tip shapes do not depend on the figure's defaults.
    const DSize tipSize{3.0, 1.0};
    fig.GetTipInfoCtrl()->SetTipSize(&tipSize, 0);
    fig.GetTipInfoCtrl()->SetTipSize(1.0, 0);
    CQoDtbRecord l;
    const DtLine geometry{{0, 0}, {20, 0}};
    l.SetDtLine(&geometry);
    // Layer, pen, colour and line style all have distinct values, so the checks below can tell
    // which ones the tip elements take over.
    l.SetLayNo(1);
    l.SetPen(3);
    l.SetColorNo(5);
    l.SetLineStyle(2);
    l.SetTip(1, 1);
    SxfDimEntParam tip;
    tip.version = 1;
    tip.flags = 1;
    tip.startCode = 1;
    tip.startSize = 1.0;
    // The two ends differ on purpose: the start tip is plain at size 1, the end tip is reversed at
    // size 2.
    tip.endCode = 2;
    tip.endSize = 2.0;
    const auto image = SxfDimImage(tip);
    l.SetEntityProc(kSxfDimEntProcName, image.data(), 40);
    const long n = ctrl->Write(no, l);
    // Read back so that it knows its database and number, which sends Resolve down its in-place
    // path: the old record is deleted and the line and tips are written as new ones.
    CQoDtbRecord rec = Read(static_cast<std::uint32_t>(n));
    CQoSxfDimEntProc proc;
    const int work = no;
    ASSERT_EQ(proc.Resolve(&rec, nullptr, ctrl, work), 1);
    // The line went without its tips and its block; the tip elements follow it.
    std::vector<CQoDtbRecord> written;
    ctrl->LoopRead(work, 0, [](std::uint32_t, CQoDtbRecord* r, long data) {
        reinterpret_cast<std::vector<CQoDtbRecord>*>(data)->push_back(*r);
        return 0;
    }, reinterpret_cast<long>(&written));
    // One line and at least one element for each of the two tips.
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written[0].GetEtype(), kEtypeLine);
    EXPECT_EQ(written[0].GetTips(), 0);
    EXPECT_EQ(written[0].GetTipe(), 0);
    EXPECT_EQ(written[0].IsExAttrEmpty(), 1);
    for (std::size_t i = 1; i < written.size(); ++i) {
        EXPECT_EQ(written[i].GetLayNo(), 1u);
        EXPECT_EQ(written[i].GetPen(), 3);
        EXPECT_EQ(written[i].GetColorNo(), 5);
        // The line has style 2, so 0 shows that the style is not passed on.
        EXPECT_EQ(written[i].GetLineStyle(), 0);
    }

    // A line without tips resolved into its own database stays as it was, unless an end
    // of its block points inward: that end counts as tipped (without a shape), and the
    // line is written again without its block.
    for (int endCode : {1, 2}) {
        // With end code 1 both tip codes stay 0, and Resolve returns 1 without storing anything.
        // End code 2 puts the reversed bit on an end without a tip, so the code is no longer 0 and
        // the record is deleted and written again.
        tip.endCode = endCode;
        const auto block = SxfDimImage(tip);
        CQoDtbRecord plain;
        plain.SetDtLine(&geometry);
        plain.SetEntityProc(kSxfDimEntProcName, block.data(), 40);
        const long p = ctrl->Write(no, plain);
        CQoDtbRecord pr = Read(static_cast<std::uint32_t>(p));
        const int before = CountRecords();
        ASSERT_EQ(proc.Resolve(&pr, nullptr, ctrl, no), 1);
        // The count is the same in both cases: one record kept, or one deleted and one written
        // with no tip elements.
        EXPECT_EQ(CountRecords(), before) << endCode;
        CQoDtbRecord again;
        // Number p counts as kept when it can still be read and is not deleted.
        const bool kept = ctrl->Read(no, static_cast<std::uint32_t>(p), &again) >= 0 && again.IsDelete() == 0;
        EXPECT_EQ(kept, endCode == 1) << endCode;
        if (kept) {
            // The kept record was not updated, so its block is still in the database.
            EXPECT_EQ(again.IsExAttrEmpty(), 0);
        }
    }
}

}  // namespace

namespace {

// Builds a node with a linear block and one tipped line inside, and resolves it in place. The node
// is updated under its own number, and the line is reached through ResolveChildElem, which the
// element counts at the end confirm.
TEST_F(SxfDimFigure, ResolvingANodeDropsItsProcessAndResolvesItsChildren) {
    const DSize tipSize{3.0, 1.0};
    fig.GetTipInfoCtrl()->SetTipSize(&tipSize, 0);
    fig.GetTipInfoCtrl()->SetTipSize(1.0, 0);
    const auto block = SxfDimImage(Linear());
    CQoDtbRecord node = Node("CQoSxfDimLinearProc", block);
    const long n = ctrl->Write(no, node);
    ctrl->NodeBegin(no, static_cast<std::uint32_t>(n));
    CQoDtbRecord l;
    const DtLine geometry{{0, 0}, {10, 0}};
    l.SetDtLine(&geometry);
    // A tip at the start alone, so one tip is to be turned into elements.
    l.SetTip(1, 0);
    SxfDimEntParam tip;
    tip.version = 1;
    tip.flags = 1;
    tip.startCode = 1;
    tip.startSize = 1.0;
    const auto tipImage = SxfDimImage(tip);
    l.SetEntityProc(kSxfDimEntProcName, tipImage.data(), 40);
    ctrl->Write(no, l);
    ctrl->NodeEnd(no, -1);

    // Read back so that its database and number match the target, which leads Resolve to update
    // the node and not write a second one.
    CQoDtbRecord rec = Read(static_cast<std::uint32_t>(n));
    CQoSxfDimLinearProc proc;
    EXPECT_EQ(proc.Resolve(&rec, nullptr, ctrl, no), 1);
    // The node stays as a plain node; its line lost its tip to an element of its own.
    CQoDtbRecord after = Read(static_cast<std::uint32_t>(n));
    SxfDimLinearParam gone;
    // The process was removed before the update, so the stored node no longer has a block under
    // the linear key.
    EXPECT_EQ(proc.GetDimParam(&after, &gone), 0);
    EXPECT_EQ(after.GetEtype(), kEtypeNode);
    int counts[2] = {0, 0};  // elements, lines that still carry a tip
    ctrl->LoopRead(no, 0, [](std::uint32_t, CQoDtbRecord* r, long data) {
        auto* c = reinterpret_cast<int*>(data);
        if (r->GetEtype() != kEtypeNode) ++c[0];
        if (r->GetEtype() == kEtypeLine && r->GetTips() != 0) ++c[1];
        return 0;
    }, reinterpret_cast<long>(counts));
    // The bare line and at least one tip element; nodes are not counted.
    EXPECT_GE(counts[0], 2);
    EXPECT_EQ(counts[1], 0);

    // Without an entity process there is nothing to resolve.
    CQoDtbRecord plain;
    plain.SetEtype(kEtypeNode);
    // Resolve looks for the process on the record itself, so calling it through a linear process
    // does not help a node that has none.
    EXPECT_EQ(proc.Resolve(&plain, nullptr, ctrl, no), 0);
}

}  // namespace
