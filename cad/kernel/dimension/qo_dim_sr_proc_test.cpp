// The processes of progressive dimensions against stored bytes: the node's DimSRAttr, the
// part's DimSRPartAttr and the leader's DimSRLeaderAttr in their current and older layouts,
// the rewriting of float blocks on load, and the leader's transforms of its stored points.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_sr.h"
#include "cad/kernel/dimension/qo_dim_sr_part.h"
#include "cad/kernel/dimension/qo_dim_sr_part_proc.h"
#include "cad/kernel/dimension/qo_dim_sr_proc.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// Turns pairs of hex digits into bytes. Spaces may stand between pairs but not inside one; the
// inner increment steps over the second digit.
std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        ++i;
    }
    return out;
}

// The setting of the tests (texts 2.5 wide and high, space 0.25, line space 1, two
// decimals, tips 1, Attr 3) as a progressive dimension's node stores it.
const std::string kSetting =
    "00 00 00 00 00 00 04 40  00 00 00 00 00 00 04 40  00 00 00 00 00 00 d0 3f"
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 f0 3f"
    "00 00 00 00 00 00 00 00  00 00 02 00  00 00 00 00 01 01 00 00  03 00 00 00";
const std::string kNodeHead = "00 40 01 00 00 00 00 00 ";  // progressive, top level
// Head 8, version 4, setting 72 and 2 closing bytes give the 86 bytes the tests expect.
const std::string kNode30 = kNodeHead + "1e 00 00 00 " + kSetting + " 00 00";
const std::string kNode10 = kNodeHead + "0a 00 00 00 " + kSetting + " 00 00";
// Version 20 with the six numbers as floats: 62 bytes.
const std::string kNodeFloat =
    kNodeHead + "14 00 00 00  00 00 20 40 00 00 20 40 00 00 80 3e 00 00 00 00 00 00 00 00 00 00 80 3f"
                "00 00 00 00 00 00 00 00  00 00 02 00  00 00 00 00 01 01 00 00  03 00 00 00  00 00";

// The leader of the point (30, 0) of a dimension whose line lies at y = 20.
const std::string kLeaderFields =
    "00 00 00 00  01 00 00 00"
    "00 00 00 00 00 00 3e 40  00 00 00 00 00 00 00 00"   // SpecPoint (30, 0)
    "00 00 00 00 00 00 3e 40  00 00 00 00 00 00 34 40"   // FootPoint (30, 20)
    "00 00 00 00 00 00 3e 40  00 00 00 00 00 00 34 40"   // DirPoint (30, 20)
    "00 00 00 00 00 00 00 00  00 00 00 00 00 00 34 40";  // BasePoint (0, 20)
const std::string kLeaderHead = "10 00 40 00 00 00 00 00 ";
const std::string kLeader20 = kLeaderHead + "14 00 00 00 " + kLeaderFields +
                              "00 00 00 00 00 00 04 40  00 00 00 00 00 00 00 40  00 00 00 00 00 00 f0 3f";
// Only the three closing lengths are floats here; the points are doubles in both layouts, so the
// block is 12 bytes shorter than kLeader20.
const std::string kLeader10 = kLeaderHead + "0a 00 00 00 " + kLeaderFields + "00 00 20 40  00 00 00 40  00 00 80 3f";

template <class T>
std::vector<std::uint8_t> BytesOf(const T& v) {
    std::vector<std::uint8_t> out(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
    return out;
}

// A copy of the block stored under name, or an empty vector when there is none, so a missing block
// shows up as a failed comparison.
std::vector<std::uint8_t> Stored(CQoDtbRecord& rec, const char* name) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(rec.GetExAttr(name, &size));
    return data != nullptr ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

// Stores raw bytes past the process classes, so that layouts they would not write can be tested. A
// failing ASSERT here ends only this helper, not the test that called it.
void Put(CQoDtbRecord& rec, const char* name, const std::vector<std::uint8_t>& bytes) {
    ASSERT_NE(rec.SetEntityProc(name, bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0);
}

// Each test starts from a written dimension with its origin at (0, 0), one point at (30, 0) and
// its line through (0, 20). The process objects are called directly on records read from the
// database, and the checks look at those records.
class ProgressiveProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
        setting = DimLineSetting();
        // The setting goes in before the layout, because its values are what the node's block is
        // compared with later.
        node.SetDimInfo(&setting);
        CDPointArray points;
        points.Add(DPoint{0, 0});
        points.Add(DPoint{30, 0});
        ASSERT_EQ(node.MakeDimension(points, DPoint{0, 20}, nullptr), 1);
        no = node.Write(&fig.dtbCtrl, dtb, 0);
        ASSERT_GT(no, 0);
    }
    // Null when child i is not a CQoDimSRPart. Index 0 is the origin, 1 the point at x = 30.
    CQoDimSRPart* Part(int i) { return dynamic_cast<CQoDimSRPart*>(node.FindDimension(i)); }
    // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value; after a failed read the test goes on.
    CQoDtbRecord Record(unsigned long elemNo) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(elemNo), &rec), 0);
        return rec;
    }

    // Declared before node, which is built with its address, so that the figure also outlives it.
    CTestSettingsFig fig;
    int dtb = -1;
    DimInfo setting{};
    CQoDimSR node{&fig};
    long no = 0;
    CQoDimSRProc nodeProc;
    CQoDimSRPartProc partProc;
    CQoDimSRLeaderProc leaderProc;
};

// Checks the node's block from both sides: what a written dimension stores, and what GetExAttr and
// SetExAttr make of other versions.
TEST_F(ProgressiveProcesses, TheNodeStoresItsSettingAsEightySixBytes) {
    const std::vector<std::uint8_t> current = Hex(kNode30);
    ASSERT_EQ(current.size(), 86u);
    CQoDtbRecord rec = Record(static_cast<unsigned long>(no));
    EXPECT_EQ(Stored(rec, "CQoDimSRProc"), current);
    EXPECT_STREQ(nodeProc.GetName(&rec), "累進寸法");

    // The version-10 block is read with its version kept and stored anew as version 30.
    Put(rec, "CQoDimSRProc", Hex(kNode10));
    DimSRAttr attr{};
    ASSERT_EQ(nodeProc.GetExAttr(&rec, &attr), 1);
    EXPECT_EQ(attr.Settings.Version, 10);
    EXPECT_EQ(attr.Settings.CharInfo.Height, 2.5);
    EXPECT_EQ(attr.Settings.Fpunder, 2);
    EXPECT_EQ(attr.Settings.Attr, 3u);
    ASSERT_EQ(nodeProc.SetExAttr(&rec, &attr), 1);
    const std::vector<std::uint8_t> rewritten = Stored(rec, "CQoDimSRProc");
    ASSERT_EQ(rewritten.size(), 86u);
    // Byte 8 is the low byte of the version word, right behind the 8-byte head.
    EXPECT_EQ(rewritten[8], 30);

    // Other versions are refused: 1 to 29 report version 0.
    for (const char* version : {"14 00 00 00 ", "1f 00 00 00 "}) {
        // Each pass replaces the block, so the invalid mark of the pass before does not carry
        // over. The versions are 20, reported as 0, and 31, reported as it is.
        Put(rec, "CQoDimSRProc", Hex(kNodeHead + version + kSetting + " 00 00"));
        EXPECT_EQ(nodeProc.GetExAttr(&rec, &attr), 0) << version;
        EXPECT_EQ(attr.Settings.Version, version[0] == '1' && version[1] == '4' ? 0 : 31);
        // The result is 1 although nothing was stored; the mark checked next is the sign of the
        // refusal.
        EXPECT_EQ(nodeProc.SetExAttr(&rec, &attr), 1);
        EXPECT_NE(nodeProc.GetDimAttr(&rec) & DIMATTR_INVALID, 0u);
    }
}

// Length decides first: 62 bytes are rewritten as 86, while a block of 86 bytes is left alone even
// under version 10.
TEST_F(ProgressiveProcesses, FloatBlocksAreWidenedOnLoad) {
    CQoDtbRecord rec = Record(static_cast<unsigned long>(no));
    const std::vector<std::uint8_t> floats = Hex(kNodeFloat);
    ASSERT_EQ(floats.size(), 62u);
    Put(rec, "CQoDimSRProc", floats);
    EXPECT_EQ(nodeProc.TranslateRecord(&rec), 1);
    EXPECT_EQ(Stored(rec, "CQoDimSRProc"), Hex(kNode30));
    // A version-10 block of the current length is read as it stands, not reinterpreted.
    Put(rec, "CQoDimSRProc", Hex(kNode10));
    EXPECT_EQ(nodeProc.TranslateRecord(&rec), 0);
    EXPECT_EQ(Stored(rec, "CQoDimSRProc"), Hex(kNode10));
    // Too short for either layout: only the invalid head remains.
    Put(rec, "CQoDimSRProc", std::vector<std::uint8_t>(floats.begin(), floats.begin() + 40));
    // 1 means that the block was replaced, not that its values survived: 40 bytes cannot hold the
    // setting.
    EXPECT_EQ(nodeProc.TranslateRecord(&rec), 1);
    DimSRAttr attr{};
    ASSERT_EQ(nodeProc.GetExAttr(&rec, &attr), 1);
    EXPECT_NE(attr.Settings.Head.DimAttr & DIMATTR_INVALID, 0u);

    // The leader's 96-byte float block becomes the 108-byte one; a shorter one is invalid.
    CQoDtbRecord lead = Record(Part(1)->GetEntLeader()->GetElemNo());
    ASSERT_EQ(Hex(kLeader10).size(), 96u);
    Put(lead, "CQoDimSRLeaderProc", Hex(kLeader10));
    EXPECT_EQ(leaderProc.TranslateRecord(&lead), 1);
    EXPECT_EQ(Stored(lead, "CQoDimSRLeaderProc"), Hex(kLeader20));
    EXPECT_EQ(leaderProc.TranslateRecord(&lead), 0);  // already current
    const std::vector<std::uint8_t> cut = Hex(kLeader10);
    Put(lead, "CQoDimSRLeaderProc", std::vector<std::uint8_t>(cut.begin(), cut.begin() + 90));
    EXPECT_EQ(leaderProc.TranslateRecord(&lead), 1);
    EXPECT_NE(leaderProc.GetDimAttr(&lead) & DIMATTR_INVALID, 0u);
}

// The part's block is only a head and a version, 12 bytes, and the origin differs from the other
// part only in its head. The leader's block is read, stored again and turned into an object.
TEST_F(ProgressiveProcesses, PartAndLeaderBlocks) {
    CQoDtbRecord origin = Record(Part(0)->GetElemNo());
    EXPECT_EQ(Stored(origin, "CQoDimSRPartProc"), Hex("00 10 10 00 00 00 00 00 0a 00 00 00"));
    CQoDtbRecord other = Record(Part(1)->GetElemNo());
    EXPECT_EQ(Stored(other, "CQoDimSRPartProc"), Hex("00 10 00 00 00 00 00 00 0a 00 00 00"));
    DimSRPartAttr part{};
    // Bytes to store, the expected result of GetExAttr and the version it reports. The last row is
    // marked invalid, so it is accepted in spite of its version 5, and the version stays 0 because
    // only the head is filled.
    const struct {
        const char* bytes;
        int result;
        std::int32_t version;
    } parts[] = {{"00 10 00 00 00 00 00 00 0a 00 00 00", 1, 10},
                 {"00 10 00 00 00 00 00 00 05 00 00 00", 0, 0},
                 {"00 10 00 00 00 00 00 00 0b 00 00 00", 0, 11},
                 {"00 10 00 08 00 00 00 00 05 00 00 00", 1, 0}};
    for (const auto& c : parts) {
        Put(other, "CQoDimSRPartProc", Hex(c.bytes));
        EXPECT_EQ(partProc.GetExAttr(&other, &part), c.result) << c.bytes;
        EXPECT_EQ(part.Version, c.version) << c.bytes;
    }
    Put(other, "CQoDimSRPartProc", Hex("00 10 00 00 00 00 00 00 0b 00 00 00"));
    // Version 11 is not stored over: the call returns 1 and the record ends up marked invalid.
    EXPECT_EQ(partProc.SetExAttr(&other, &part), 1);
    EXPECT_NE(partProc.GetDimAttr(&other) & DIMATTR_INVALID, 0u);

    CQoDtbRecord lead = Record(Part(1)->GetEntLeader()->GetElemNo());
    EXPECT_EQ(lead.GetCondition() & DIMCOND_FIXEDPART, DIMCOND_FIXEDPART);
    Put(lead, "CQoDimSRLeaderProc", Hex(kLeader20));
    DimSRLeaderAttr attr{};
    ASSERT_EQ(leaderProc.GetExAttr(&lead, &attr), 1);
    EXPECT_EQ(attr.Side, 1);
    EXPECT_EQ(attr.FootPoint.y, 20);
    EXPECT_EQ(attr.ELOffset, 1);
    ASSERT_EQ(leaderProc.SetExAttr(&lead, &attr), 1);
    EXPECT_EQ(Stored(lead, "CQoDimSRLeaderProc"), Hex(kLeader20));
    // The leader object takes the stored points.
    std::unique_ptr<CQoDimEntity> object(leaderProc.CreateDimObject(&lead));
    auto* leader = dynamic_cast<CQoDimSRLeader*>(object.get());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetBasePoint().y, 20);
    EXPECT_EQ(leader->GetWidth(), 2.5);
    // GetExAttr does not widen a float block by itself: version 10 lies below the leader's 20, so
    // the read fails with version 0 until TranslateRecord has run.
    Put(lead, "CQoDimSRLeaderProc", Hex(kLeader10));
    EXPECT_EQ(leaderProc.GetExAttr(&lead, &attr), 0);
    EXPECT_EQ(attr.Version, 0);
}

// The move, the mirror and the line attribute add up on one record; each zoom below starts from a
// record read afresh.
TEST_F(ProgressiveProcesses, TheLeaderCarriesItsPointsThroughTransforms) {
    CQoDtbRecord lead = Record(Part(1)->GetEntLeader()->GetElemNo());
    const DPoint ofs{5, -3};
    ASSERT_EQ(leaderProc.PrllRecord(&lead, &ofs), 1);
    DimSRLeaderAttr attr{};
    ASSERT_EQ(leaderProc.GetExAttr(&lead, &attr), 1);
    // (30, 0) moved by (5, -3) is (35, -3), and the base point (0, 20) becomes (0, 17).
    EXPECT_NEAR(attr.SpecPoint.x, 35, 1e-9);
    EXPECT_NEAR(attr.BasePoint.y, 17, 1e-9);
    const DtLine axis{{0, 0}, {0, 10}};
    ASSERT_EQ(leaderProc.MirrRecord(&lead, &axis, 0), 1);
    ASSERT_EQ(leaderProc.GetExAttr(&lead, &attr), 1);
    EXPECT_NEAR(attr.DirPoint.x, -35, 1e-9);
    LinAttr line{1, 2, 3, 4, 5, 0};
    ASSERT_EQ(leaderProc.SetLineAttrRecord(&lead, &line), 1);
    EXPECT_EQ(lead.GetLineAttr()->Pen, 1);
    EXPECT_EQ(lead.GetLineAttr()->Tips, 0);
    EXPECT_EQ(lead.GetLineAttr()->Tipe, 0);

    // A zoom of the shapes scales the stored lengths with it.
    CQoDtbRecord shaped = Record(Part(1)->GetEntLeader()->GetElemNo());
    const DPoint origin{0, 0}, twice{2, 2};
    leaderProc.ZoomRecord(&shaped, &origin, &twice, 1);
    ASSERT_EQ(leaderProc.GetExAttr(&shaped, &attr), 1);
    // The foot point goes from 20 to 40, the width from 2.5 to 5 and the extension from 2 to 4.
    EXPECT_NEAR(attr.FootPoint.y, 40, 1e-9);
    EXPECT_NEAR(attr.Width, 5, 1e-9);
    EXPECT_NEAR(attr.ELExtension, 4, 1e-9);

    // Shrunk without its shapes, the extension line stays long enough for its text.
    CQoDtbRecord small = Record(Part(1)->GetEntLeader()->GetElemNo());
    const DPoint fifth{0.2, 0.2};
    EXPECT_EQ(leaderProc.ZoomRecord(&small, &origin, &fifth, 0), 1);
    ASSERT_EQ(leaderProc.GetExAttr(&small, &attr), 1);
    EXPECT_NEAR(attr.SpecPoint.y, 0, 1e-9);
    // The factor alone would leave the foot at 4; it is pushed out to the minimum length while the
    // measured point stays at 0.
    EXPECT_NEAR(attr.FootPoint.y, 7.75, 1e-9);
    CDtPolyLine pl;
    ASSERT_EQ(small.GetDtPolyLine(&pl), 1);
    DPoint end{};
    pl.GetPoint(1, &end);
    // Point 1 of the polyline has to move with the foot point: x is 30 * 0.2 = 6, unchanged by
    // lengthening along a vertical line.
    EXPECT_NEAR(end.x, 6, 1e-9);
    EXPECT_NEAR(end.y, 7.75, 1e-9);
}

// An uneven scale passes through both processes untouched, and the text height follows only a zoom
// with bit 0 of flags set.
TEST_F(ProgressiveProcesses, TheNodeTakesUnevenZoomsAndScalesItsTexts) {
    CQoDtbRecord rec = Record(static_cast<unsigned long>(no));
    DPoint uneven{2, 1};
    EXPECT_EQ(nodeProc.GetZoomScale(&rec, &uneven), 1);
    EXPECT_EQ(uneven.x, 2);
    CQoDtbRecord part = Record(Part(1)->GetElemNo());
    EXPECT_EQ(partProc.GetZoomScale(&part, &uneven), 1);
    const DPoint origin{0, 0}, twice{2, 2};
    nodeProc.ZoomRecord(&rec, &origin, &twice, 1);
    DimSRAttr attr{};
    ASSERT_EQ(nodeProc.GetExAttr(&rec, &attr), 1);
    EXPECT_NEAR(attr.Settings.CharInfo.Height, 5, 1e-9);
    // Without the bit the height stays at the 5 left by the first zoom, although the factor is 2
    // again.
    nodeProc.ZoomRecord(&rec, &origin, &twice, 0);
    ASSERT_EQ(nodeProc.GetExAttr(&rec, &attr), 1);
    EXPECT_NEAR(attr.Settings.CharInfo.Height, 5, 1e-9);
}

}  // namespace
