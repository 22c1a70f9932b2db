/*
 * Checks curve records by their stored bytes, their return codes and the geometry made from them.
 * A curve's definition lives in one extended attribute, named after its entity proc: a 24-byte
 * head, 16 bytes for a point, then an optional NURBS block. SetCurveAttr writes that entry, the
 * getters give pointers into it, and MakePolyline turns it into the points kept beside it in the
 * record. The CurveProc tests run the edit operations through the registered proc and look at both
 * the definition and the polyline afterwards. Byte-for-byte comparisons fix the layout, so a
 * change to a field's size or order shows here first.
 */
#include "cad/kernel/edit/qo_curve_proc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/edit/qo_edit_testing.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"
#include "cad/kernel/geom/nurbs.h"
#include "platform/mfc/archive_testing.h"

namespace {

using platform::mfc::testing::Bytes;
using platform::mfc::testing::HexBytes;
using Curve = CQoCurveRec::tDTPOLYLINE_EXCURVEATTR;
using Nurbs = CQoCurveRec::tDTPOLYLINE_NURBSATTR;

// Copies the entry out, so the result stays good after the record is changed or released. A record
// without the entry gives empty Bytes, which differs from the 40 zero bytes of an empty curve.
Bytes EntryOf(const CQoDtbRecord& rec) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(rec.GetExAttr("CQoCurveProc", &size));
    return data != nullptr ? Bytes(data, data + size) : Bytes{};
}

// An order-3 NURBS block with knots and weights for `count` points, as bytes.
Bytes NurbsBlock(int count, std::uint32_t flags, std::vector<double> knots) {
    // Size is the 56-byte head, 8 bytes a knot and, with the weights flag, 8 bytes a point: 6
    // knots and 3 weights give 56 + 48 + 24 = 128. The block stays zero where nothing is set, so
    // EndTangent is (0, 0).
    const bool weights = (flags & CQoCurveRec::kNurbsWeights) != 0;
    const std::size_t size = 56 + knots.size() * 8 + (weights ? count * 8 : 0);
    Bytes bytes(size, 0);
    auto* n = reinterpret_cast<Nurbs*>(bytes.data());
    n->Size = static_cast<std::int32_t>(size);
    std::memcpy(n->Tag, "NRBS", 4);
    n->Flags = flags;
    n->Order = 3;
    n->KnotCount = static_cast<std::int32_t>(knots.size());
    n->StartTangent = {1, 0};
    // An empty vector may return null from data(), and memcpy must not be given null even for 0
    // bytes.
    if (!knots.empty()) std::memcpy(n->GetKnots(), knots.data(), knots.size() * 8);
    // Weights follow directly after the last knot, so they are reached through GetKnots() with an
    // index past KnotCount. They run 1, 2, 3 so that a shifted read shows up as a wrong value.
    if (weights)
        for (int i = 0; i < count; ++i) n->GetKnots()[knots.size() + i] = 1.0 + i;
    return bytes;
}

const DPoint kThree[] = {{0, 0}, {10, 10}, {20, 0}};

// The cast is unchecked: it relies on the registry holding a CQoCurveProc under this name, the
// same name that keys the entry on the record.
CQoCurveProc& Proc() {
    return *static_cast<CQoCurveProc*>(qoGetEntityProcRegistry().GetEntityProc("CQoCurveProc"));
}

}  // namespace

TEST(CurveRec, FreshRecordIsAnEmptyCurve) {
    CQoCurveRec rec;
    EXPECT_EQ(rec.GetEtype(), kEtypePolyLine);
    EXPECT_EQ(rec.GetCondition(), 0x80000040u);
    EXPECT_EQ(rec.IsCurveRec(), 1);
    EXPECT_EQ(EntryOf(rec), Bytes(40, 0));
    // 40 zero bytes hold a curve of 0 points: no NURBS block, no polyline to make.
    EXPECT_EQ(rec.GetCurveType(), 0);
    // The code -3 stands for too few points; a curve of one point gets it too, while an unknown
    // curve type gets -1.
    EXPECT_EQ(rec.MakePolyline(), -3);
}

TEST(CurveRec, StoredBytesOfASplineAndOfANurbs) {
    CQoCurveRec spline;
    const DPoint two[] = {{1, 2}, {-1, 0.5}};
    // The return value is the size of the entry in bytes: 24 for the head and 2 * 16 for the
    // points make 56. The bytes below are, in order, version 100, count 2, type 0, flags 1, pitch
    // 0.5 and the two points, all little-endian.
    EXPECT_EQ(spline.SetCurveAttr(2, two, 0, 0x1, 0.5), 56);
    EXPECT_EQ(EntryOf(spline),
              HexBytes("64000000 02000000 00000000 01000000 000000000000e03f"
                       "000000000000f03f 0000000000000040 000000000000f0bf 000000000000e03f"));

    CQoCurveRec nurbs;
    const Bytes block = NurbsBlock(3, 0x40, {0, 0, 0, 1, 1, 1});
    ASSERT_EQ(block.size(), 128u);
    EXPECT_EQ(nurbs.SetCurveAttr(3, kThree, 2, 0, 1.0, reinterpret_cast<const Nurbs*>(block.data())),
              24 + 48 + 128);
    const Bytes entry = EntryOf(nurbs);
    EXPECT_EQ(Bytes(entry.begin(), entry.begin() + 24),
              HexBytes("64000000 03000000 02000000 00000000 000000000000f03f"));
    // The block starts right after the points, at 24 + 3 * 16 = 72, and is stored unchanged.
    EXPECT_EQ(Bytes(entry.begin() + 72, entry.end()), block);
    const Nurbs* n = nurbs.GetNurbsAttr();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Order, 3);
    EXPECT_EQ(n->KnotCount, 6);
    EXPECT_EQ(n->GetKnots()[6 + 2], 3.0);  // the third weight
}

TEST(CurveRec, SetCurveAttrRefusals) {
    CQoCurveRec rec;
    const Bytes before = EntryOf(rec);
    // A count of 0 is refused before anything is written, so the old entry must still be there
    // byte for byte.
    EXPECT_EQ(rec.SetCurveAttr(0, kThree, 0, 0, 1.0), -1);
    EXPECT_EQ(EntryOf(rec), before);

    // A block without the tag turns the NURBS into a Bezier without the block.
    Bytes block = NurbsBlock(3, 0, {0, 1});
    // The tag sits at offset 4, after the 4-byte Size. With the block dropped the entry is 24 + 48
    // = 72 bytes, and the stored type goes from 2 to 1.
    std::memcpy(block.data() + 4, "NRBX", 4);
    EXPECT_EQ(rec.SetCurveAttr(3, kThree, 2, 0, 1.0, reinterpret_cast<const Nurbs*>(block.data())),
              72);
    EXPECT_EQ(rec.GetCurveType(), 1);
    EXPECT_EQ(rec.GetNurbsAttr(), nullptr);

    // Another extended attribute already on the record.
    CQoDtbRecord other;
    other.SetEtype(kEtypePolyLine);
    const int word = 7;
    other.SetExAttr("Other", &word, 4);
    CQoCurveRec view(other.GetDtbRecordPtr());
    EXPECT_EQ(view.SetCurveAttr(3, kThree, 0, 0, 1.0), -2);
    // The DtbRecord belongs to other, and view only borrowed it. Letting go here keeps view's
    // destructor from acting on a record that other still holds.
    view.Detach();
}

// A caller's record whose buffers are its own (not the record's): the entry of an
// initialised or defined curve lives as long as the record, in the caller's memory when
// it is large enough, else in memory the record takes as its own; never at the address
// of bytes that are gone when the call returns.
TEST(CurveRec, ABorrowedRecordKeepsNoAddressOfPassingBytes) {
    CQoCurveRec owned;
    owned.SetCurveAttr(3, kThree, 1, 0, 0.0);
    const Bytes defined = EntryOf(owned);
    // Overwrites the stack area that the calls before it used. An entry still pointing at one of
    // their locals would then read back as 0xA5 bytes instead of the wanted ones. The array is
    // volatile so that the compiler keeps the writes.
    const auto scribble = [] {
        volatile unsigned char noise[4096];
        for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = 0xA5;
        return noise[7];
    };
    // The entries here are 40 bytes when initialised and 72 when defined. Room 0 offers no buffer,
    // 16 is too small for either, and 512 holds both, so only the last may leave the entry in the
    // caller's memory.
    for (const std::uint32_t room : {0u, 16u, 512u}) {
        for (const bool init : {true, false}) {
            SCOPED_TRACE(testing::Message() << "caller's room " << room << (init ? ", initialised" : ", defined"));
            std::vector<char> callers(room == 0 ? 1 : room);
            DtbRecord flat{};
            flat.ExAttr.Ptr = room != 0 ? callers.data() : nullptr;
            flat.ExAttr.Capacity = room;
            CQoCurveRec view(&flat);
            Bytes want = defined;
            if (init) {
                view.InitCurveRec();
                want = Bytes(40, 0);
            } else {
                // This path skips InitCurveRec, so the zeroed record must be given its entity type
                // by hand before IsCurveRec can accept it.
                view.SetEtype(kEtypePolyLine);
                EXPECT_EQ(view.SetCurveAttr(3, kThree, 1, 0, 0.0), static_cast<int>(defined.size()));
            }
            scribble();
            const DtbBuffer& b = flat.ExAttr;
            const bool inCallers = b.Ptr == callers.data() && room >= want.size();
            EXPECT_TRUE((b.Flags & kDtbBufOwned) != 0 || inCallers);
            EXPECT_EQ(view.IsCurveRec(), 1);
            EXPECT_EQ(EntryOf(view), want);
            // The order matters: view lets go of flat first, then qoDtbRecordTerm releases what
            // flat took as its own. The callers vector frees its own memory at the end of the loop
            // body, after both.
            view.Detach();
            qoDtbRecordTerm(&flat);
        }
    }
}

// The one call leaves every byte of the record, and the entry's room, as InitCurveRec and
// SetCurveAttr do, from whatever the record held before.
TEST(CurveRec, InitCurveAttrIsInitThenSet) {
    // 100 points need 24 + 1600 = 1624 bytes, which makes the entry grow past its first room; the
    // test compares the resulting capacity as well as the contents.
    std::vector<DPoint> many(100);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = {0.5 * i, std::sin(0.1 * i)};
    const Bytes block = NurbsBlock(3, 0x40, {0, 0, 0, 1, 1, 1});
    Bytes untagged = NurbsBlock(3, 0, {0, 1});
    std::memcpy(untagged.data() + 4, "NRBX", 4);
    const auto* nurbs = reinterpret_cast<const Nurbs*>(block.data());
    const auto* bad = reinterpret_cast<const Nurbs*>(untagged.data());
    struct Case {
        const char* what;
        int count;
        const DPoint* points;
        int type;
        std::uint32_t flags;
        double pitch;
        const Nurbs* nurbs;
    };
    const Case cases[] = {
        {"one point", 1, kThree, 1, 0, 0.0, nullptr},
        {"Bezier", 3, kThree, 1, 0, 0.0, nullptr},
        {"entry past the first room", 100, many.data(), 1, 0x2, 0.0, nullptr},
        {"closed spline", 3, kThree, 0, 0x1, 0.25, nullptr},
        {"NURBS", 3, kThree, 2, 0, 1.0, nurbs},
        {"untagged block", 3, kThree, 2, 0, 1.0, bad},
        {"block on a Bezier", 3, kThree, 1, 0, 1.0, nurbs},
        {"no points", 0, kThree, 1, 0, 0.0, nullptr},
        {"null points", 3, nullptr, 1, 0, 0.0, nullptr},
    };
    // What the record held: nothing, a longer curve, another entry with text and a
    // sub-extended attribute.
    auto longer = [&](CQoCurveRec& r) { r.SetCurveAttr(100, many.data(), 1, 0, 0.0); };
    auto other = [](CQoCurveRec& r) {
        r.Clear();
        r.SetEtype(kEtypeLine);
        r.SetLayNo(3);
        const int word = 7;
        r.SetExAttr("Other", &word, 4);
        qoDtbRecordSetString(r.GetDtbRecordPtr(), "text", 4);
        r.InsertSubExAttr("Sub", &word, 4, 0);
    };
    const std::function<void(CQoCurveRec&)> befores[] = {[](CQoCurveRec&) {}, longer, other};
    for (const Case& c : cases) {
        for (std::size_t b = 0; b < std::size(befores); ++b) {
            SCOPED_TRACE(testing::Message() << c.what << ", before " << b);
            // Both records get the same history, then one takes the two calls and the other the
            // single one. The expected code comes from the first record, so the test fixes that
            // the two ways agree, not which code a case returns.
            CQoCurveRec old;
            CQoCurveRec now;
            befores[b](old);
            befores[b](now);
            old.InitCurveRec();
            const int expected = old.SetCurveAttr(c.count, c.points, c.type, c.flags, c.pitch, c.nurbs);
            EXPECT_EQ(now.InitCurveAttr(c.count, c.points, c.type, c.flags, c.pitch, c.nurbs), expected);
            const DtbRecord& o = *old.GetDtbRecordPtr();
            const DtbRecord& n = *now.GetDtbRecordPtr();
            // The fixed parts are compared as raw bytes, padding included. The buffers hold
            // addresses that differ between the two records, so they are compared by length,
            // capacity or contents instead.
            EXPECT_EQ(std::memcmp(&o.Rec, &n.Rec, sizeof o.Rec), 0);
            EXPECT_EQ(std::memcmp(&o.Kind, &n.Kind, sizeof o.Kind), 0);
            EXPECT_EQ(std::memcmp(o.ExAttrName, n.ExAttrName, sizeof o.ExAttrName), 0);
            EXPECT_EQ(EntryOf(now), EntryOf(old));
            EXPECT_EQ(n.ExAttr.Capacity, o.ExAttr.Capacity);
            EXPECT_EQ(n.Text.Length, o.Text.Length);
            EXPECT_EQ(n.SubExAttr.Length, o.SubExAttr.Length);
            EXPECT_EQ(now.MakePolyline(), old.MakePolyline());
            ASSERT_EQ(n.Points.Count, o.Points.Count);
            // A curve that makes no polyline may have a null Ptr, which memcmp must not be given.
            if (o.Points.Count > 0) {
                EXPECT_EQ(std::memcmp(n.Points.Ptr, o.Points.Ptr, o.Points.Count * sizeof(DPoint)), 0);
            }
        }
    }
}

// Counts and sizes that the entry cannot hold leave the record without a definition.
TEST(CurveRec, CountsAreCheckedAgainstTheEntry) {
    struct Case {
        const char* what;
        std::size_t offset;  // in the entry
        std::int32_t value;
        bool curve;
        bool nurbs;
    };
    // The intact entry is 200 bytes with its block at 72. Count 12 would need 24 + 192 = 216
    // bytes, so there is no curve at all. Count 4 fits, but moves the place of the block to 88,
    // where no tag is found. KnotCount 7 needs 56 + 56 + 24 = 136 bytes in a block of 128. Size
    // 136 would end at 208, and Size 40 is less than the 56-byte head. A bad block costs the NURBS
    // part only; the head and points stay readable.
    const Case cases[] = {
        {"Count beyond the entry", 4, 12, false, false},
        {"Count one more: no block where it should be", 4, 4, true, false},
        {"Count negative", 4, -1, false, false},
        {"KnotCount beyond the block", 72 + 20, 7, true, false},
        {"KnotCount negative", 72 + 20, -3, true, false},
        {"Size beyond the entry", 72, 136, true, false},
        {"Size below the head", 72, 40, true, false},
        {"Size as written", 72, 128, true, true},
    };
    const Bytes block = NurbsBlock(3, 0x40, {0, 0, 0, 1, 1, 1});
    for (const Case& c : cases) {
        CQoCurveRec rec;
        rec.SetCurveAttr(3, kThree, 2, 0, 1.0, reinterpret_cast<const Nurbs*>(block.data()));
        // The value is patched into the stored bytes after SetCurveAttr, so the getters themselves
        // have to check the entry when they read it.
        std::memcpy(rec.GetDtbRecordPtr()->ExAttr.Ptr + c.offset, &c.value, 4);
        EXPECT_EQ(rec.GetCurveAttr() != nullptr, c.curve) << c.what;
        EXPECT_EQ(rec.GetNurbsAttr() != nullptr, c.nurbs) << c.what;
        // Starts at a value no case expects, which shows that a refusal sets the count to 0 rather
        // than leaving it alone.
        int knots = 99;
        double* k = nullptr;
        EXPECT_EQ(CQoCurveProc::GetKnotNotArray(&rec, &knots, &k), c.nurbs ? 1 : 0) << c.what;
        EXPECT_EQ(knots, c.nurbs ? 6 : 0) << c.what;
    }
}

TEST(CurveRec, NurbsOfNoPointsLooksAfterOnePoint) {
    // The block after one point slot: 24 + 16 + 56 bytes.
    Bytes entry(24 + 16 + 56, 0);
    // The entry is built by hand because SetCurveAttr refuses a count of 0. Count stays 0 here,
    // yet the block is looked for at 24 + 16 = 40: the room of one point is kept even when there
    // are none.
    auto* c = reinterpret_cast<Curve*>(entry.data());
    c->Version = 100;
    c->CurveType = 2;
    const Bytes block = NurbsBlock(0, 0, {});
    std::memcpy(entry.data() + 40, block.data(), block.size());
    CQoCurveRec rec;
    rec.SetEntityProc("CQoCurveProc", entry.data(), static_cast<std::uint32_t>(entry.size()));
    const Nurbs* n = rec.GetNurbsAttr();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(n) -
                  reinterpret_cast<const std::uint8_t*>(rec.GetCurveAttr()),
              40);
}

TEST(CurveRec, NurbsRecordRoundTripsThroughTheDatabase) {
    CTestEditFig fig;
    const int no = fig.dtbCtrl.Create("STANDARD DTB");
    CQoCurveRec rec;
    const Bytes block = NurbsBlock(3, 0x60, {0, 0, 0, 1, 1, 1});
    rec.SetCurveAttr(3, kThree, 2, 0, 2.0, reinterpret_cast<const Nurbs*>(block.data()));
    // The polyline differs from the definition on purpose: its middle point is (10, 5) and the
    // control point is (10, 10). Reading y = 10 from GetControlPoint at the end shows that it
    // comes from the entry and not from the polyline.
    const DPoint poly[] = {{0, 0}, {10, 5}, {20, 0}};
    DtPolyLine pl{3, const_cast<DPoint*>(poly), 0};
    rec.SetDtPolyLine(&pl);
    const LinAttr attr{2, 3, 1, 0, 0, 0};
    rec.SetLineAttr(&attr);
    rec.SetLayNo(4);
    const Bytes written = EntryOf(rec);
    const long n = fig.dtbCtrl.Write(no, rec);
    ASSERT_GT(n, 0);

    CQoCurveRec back;
    ASSERT_GE(fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(n), &back), 0);
    EXPECT_EQ(back.IsCurveRec(), 1);
    EXPECT_EQ(back.GetCondition() & 0x80000040u, 0x80000040u);
    EXPECT_EQ(EntryOf(back), written);
    EXPECT_EQ(back.GetPolyLineCount(), 3);
    const Nurbs* nb = back.GetNurbsAttr();
    ASSERT_NE(nb, nullptr);
    EXPECT_EQ(nb->Flags, 0x60u);
    EXPECT_EQ(nb->StartTangent.x, 1.0);
    int count = 0;
    DPoint* pts = nullptr;
    ASSERT_EQ(CQoCurveProc::GetControlPoint(&back, &count, &pts), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(pts[1].y, 10.0);
}

TEST(CurveRec, MakePolylineFromTheDefinition) {
    CQoCurveRec one;
    one.SetCurveAttr(1, kThree, 0, 0, 1.0);
    EXPECT_EQ(one.MakePolyline(), -3);

    CQoCurveRec spline;
    spline.SetCurveAttr(3, kThree, 0, 0, 1.0);
    const int made = spline.MakePolyline();
    // MakePolyline returns the number of points it stored. More than 3 means that the curve was
    // really subdivided and not just copied from its defining points.
    ASSERT_GT(made, 3);
    EXPECT_EQ(spline.GetPolyLineCount(), made);
    const DtPolyLine* pl = spline.GetDtPolyLine();
    EXPECT_EQ(pl->Points[0].x, 0.0);
    EXPECT_NEAR(pl->Points[made - 1].x, 20.0, 1e-9);

    CQoCurveRec odd;
    // SetCurveAttr stores a type it does not know; only making the polyline reports it, with -1.
    odd.SetCurveAttr(3, kThree, 5, 0, 1.0);
    EXPECT_EQ(odd.MakePolyline(), -1);
}

TEST(CurveProc, NamesByCurveType) {
    struct Case {
        int type;
        const char* name;
    };
    // A curve type without a name of its own, such as 7, gets the general word for a curve. A
    // record that is no curve is named after its entity type and is not valid for this proc.
    const Case cases[] = {{0, "スプライン"}, {1, "ベジェ"}, {2, "ナーブス"}, {7, "曲線"}};
    for (const Case& c : cases) {
        CQoCurveRec rec;
        rec.SetCurveAttr(3, kThree, c.type, 0, 1.0);
        EXPECT_STREQ(Proc().GetName(&rec), c.name) << c.type;
    }
    CQoDtbRecord line;
    line.SetEtype(kEtypeLine);
    EXPECT_STREQ(Proc().GetName(&line), "線");
    EXPECT_EQ(Proc().IsValid(&line), 0);
}

TEST(CurveProc, ZoomScalesPointsAndKnots) {
    CQoCurveRec rec;
    const Bytes block = NurbsBlock(3, 0, {0, 0, 0, 1, 1, 1});
    rec.SetCurveAttr(3, kThree, 2, 0, 1.0, reinterpret_cast<const Nurbs*>(block.data()));
    // The factors differ so that the axes can be told apart: (10, 10) becomes (20, 30) about the
    // origin. The knots of 1 become 2, so they follow the x factor.
    const DPoint factors{2, 3};
    EXPECT_EQ(Proc().ZoomRecord(&rec, nullptr, &factors, 0), 1);
    const Curve* c = rec.GetCurveAttr();
    EXPECT_EQ(c->GetPoints()[1].x, 20.0);
    EXPECT_EQ(c->GetPoints()[1].y, 30.0);
    const Nurbs* n = rec.GetNurbsAttr();
    EXPECT_EQ(n->GetKnots()[3], 2.0);
    EXPECT_EQ(n->GetKnots()[5], 2.0);
}

TEST(CurveProc, RotationTurnsPointsAndTangents) {
    CQoCurveRec rec;
    const Bytes block = NurbsBlock(3, 0x20, {});
    rec.SetCurveAttr(3, kThree, 2, 0, 1.0, reinterpret_cast<const Nurbs*>(block.data()));
    // The angle is in degrees, counterclockwise. The point (0, 0) lies at (-10, 0) from the
    // centre, turns to (0, -10) and lands on (10, -10). The tangent (1, 0) is a direction, so it
    // turns to (0, 1) without the centre; turned as a point it would become (10, -9).
    const DPoint centre{10, 0};
    EXPECT_EQ(Proc().RoteRecord(&rec, &centre, 90), 1);
    const Curve* c = rec.GetCurveAttr();
    EXPECT_NEAR(c->GetPoints()[0].x, 10.0, 1e-12);
    EXPECT_NEAR(c->GetPoints()[0].y, -10.0, 1e-12);
    const Nurbs* n = rec.GetNurbsAttr();
    EXPECT_NEAR(n->StartTangent.x, 0.0, 1e-12);
    EXPECT_NEAR(n->StartTangent.y, 1.0, 1e-12);
    EXPECT_EQ(n->EndTangent.x, 0.0);  // none stays none
    EXPECT_EQ(n->EndTangent.y, 0.0);
}

TEST(CurveProc, StretchMovesDefiningPointsInTheWindow) {
    CQoCurveRec rec;
    rec.SetCurveAttr(3, kThree, 0, 0, 1.0);
    ASSERT_GT(rec.MakePolyline(), 0);
    const int before = rec.GetPolyLineCount();
    // Taken by value, since a stretch can make the polyline anew and leave a pointer into the old
    // points dangling.
    const DPoint last = rec.GetDtPolyLine()->Points[before - 1];
    const DPoint ofs{0, 5};

    // A window that holds no defining point is no failure: the call returns 1 and both the
    // definition and the polyline keep their end.
    const DRect empty{{100, 100}, {110, 110}};
    EXPECT_EQ(Proc().ParmRecord(&rec, &ofs, &empty, 0, 0), 1);
    EXPECT_EQ(rec.GetCurveAttr()->GetPoints()[2].y, 0.0);
    EXPECT_EQ(rec.GetDtPolyLine()->Points[before - 1].y, last.y);

    const DRect end{{20, 0}, {30, 10}};  // holds the last point on its border
    EXPECT_EQ(Proc().ParmRecord(&rec, &ofs, &end, 0, 0), 1);
    EXPECT_EQ(rec.GetCurveAttr()->GetPoints()[2].y, 5.0);
    // The count is read again because the remade polyline need not have as many points as before.
    const int after = rec.GetPolyLineCount();
    EXPECT_NEAR(rec.GetDtPolyLine()->Points[after - 1].y, 5.0, 1e-9);

    CQoDtbRecord plain;
    plain.SetEtype(kEtypeLine);
    EXPECT_EQ(Proc().ParmRecord(&plain, &ofs, &end, 0, 0), 1);
}

TEST(CurveRec, BezierControlPoints) {
    CQoCurveRec rec;
    const DPoint four[] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    rec.SetCurveAttr(4, four, 1, 0, 1.0);
    DPoint* pts = nullptr;
    // The pointer starts as a non-null dummy, so the check below proves that the call wrote null
    // for a curve without weights.
    double* w = reinterpret_cast<double*>(1);
    const int n = rec.MakeBezeir3(&pts, &w);
    EXPECT_EQ(w, nullptr);
    ASSERT_NE(pts, nullptr);
    // Cubic pieces share their end points, so k pieces have 3k + 1 points: 4 for one, 7 for two.
    // The array belongs to the caller, who releases it with free.
    EXPECT_EQ((n - 1) % 3, 0);
    EXPECT_EQ(pts[0].x, 0.0);
    EXPECT_EQ(pts[n - 1].x, 4.0);
    std::free(pts);

    CQoCurveRec closed;
    closed.SetCurveAttr(4, four, 0, CQoCurveRec::kClosed, 1.0);
    pts = reinterpret_cast<DPoint*>(1);
    // A closed spline is refused with -1, and the output is set to null, so a caller can pass it
    // to free in either case. The weights output may be null when it is not wanted.
    EXPECT_EQ(closed.MakeBezeir3(&pts, nullptr), -1);
    EXPECT_EQ(pts, nullptr);
}

TEST(CurveRec, CanConvertToControlPoints) {
    CQoCurveRec rec;
    Bytes block = NurbsBlock(3, 0x10, {});
    reinterpret_cast<Nurbs*>(block.data())->Order = 4;
    rec.SetCurveAttr(3, kThree, 2, 0, 1.0, reinterpret_cast<const Nurbs*>(block.data()));
    EXPECT_EQ(rec.CanConvertToControlPoints(), 1);
    // The order stays 4 in both halves, so the flag alone changes the answer. Setting the curve
    // again replaces the block on the same record.
    reinterpret_cast<Nurbs*>(block.data())->Flags = 0;
    rec.SetCurveAttr(3, kThree, 2, 0, 1.0, reinterpret_cast<const Nurbs*>(block.data()));
    EXPECT_EQ(rec.CanConvertToControlPoints(), 0);
}

TEST(CurveRec, NurbsThroughPointsConvertsThroughTheLibrary) {
    // Stops the test at once when the library cannot be loaded, because the conversions below
    // depend on it.
    ASSERT_EQ(CQo2DNurbs::IsEnable(), 1) << "the NURBS library beside the kernel";
    const DPoint four[] = {{0, 0}, {2, 3}, {5, 3}, {7, 0}};
    Bytes block = NurbsBlock(4, CQoCurveRec::kNurbsPassPoints, {});
    reinterpret_cast<Nurbs*>(block.data())->Order = 4;
    // NurbsBlock puts (1, 0) here; zero means that no start tangent is given, so the points alone
    // shape the curve.
    reinterpret_cast<Nurbs*>(block.data())->StartTangent = {0, 0};
    CQoCurveRec rec;
    rec.SetCurveAttr(4, four, 2, 0, 0.5, reinterpret_cast<const Nurbs*>(block.data()));
    const int made = rec.MakePolyline();
    ASSERT_GT(made, 4);
    const DtPolyLine* pl = rec.GetDtPolyLine();
    // The curve passes through its points, so the polyline must begin at x = 0 and end at x = 7;
    // the Bezier points below must do the same.
    EXPECT_NEAR(pl->Points[0].x, 0, 1e-9);
    EXPECT_NEAR(pl->Points[made - 1].x, 7, 1e-9);
    DPoint* pts = nullptr;
    const int n = rec.MakeBezeir3(&pts, nullptr);
    ASSERT_NE(pts, nullptr);
    EXPECT_EQ((n - 1) % 3, 0) << n;
    EXPECT_NEAR(pts[0].x, 0, 1e-9);
    EXPECT_NEAR(pts[n - 1].x, 7, 1e-9);
    std::free(pts);
    // An open spline is taken as the same kind of curve.
    CQoCurveRec spline;
    spline.SetCurveAttr(4, four, 0, 0, 0.5);
    pts = nullptr;
    EXPECT_GT(spline.MakeBezeir3(&pts, nullptr), 0);
    std::free(pts);
}

TEST(CurveProc, ResolveInPlaceLeavesThePolylineAlone) {
    CTestEditFig fig;
    const int no = fig.dtbCtrl.Create("STANDARD DTB");
    const int other = fig.dtbCtrl.Create("OTHER");
    CQoCurveRec rec;
    rec.SetCurveAttr(3, kThree, 0, 0, 1.0);
    ASSERT_GT(rec.MakePolyline(), 3);
    const int points = rec.GetPolyLineCount();
    const LinAttr attr{1, 2, 0, 0, 0, 0};
    rec.SetLineAttr(&attr);
    rec.SetLayNo(1);
    const long n = fig.dtbCtrl.Write(no, rec);
    ASSERT_GT(n, 0);

    // Into another database: a plain polyline there, the curve stays.
    CQoCurveRec read;
    ASSERT_GE(fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(n), &read), 0);
    // With a different target database the result is written there and the record passed in is
    // left as a curve. The new database was empty, so the copy is its record 1.
    EXPECT_EQ(Proc().Resolve(&read, nullptr, &fig.dtbCtrl, other), 1);
    EXPECT_EQ(read.IsCurveRec(), 1);
    ASSERT_GT(fig.dtbCtrl.GetRecordCount(other), 0);
    CQoCurveRec copy;
    ASSERT_GE(fig.dtbCtrl.Read(other, 1, &copy), 0);
    EXPECT_EQ(copy.GetEtype(), kEtypePolyLine);
    EXPECT_EQ(copy.GetCondition() & 0x80000040u, 0u);
    EXPECT_EQ(copy.GetPolyLineCount(), points);

    // In place (the whole database through the controller): the curve becomes its polyline.
    EXPECT_EQ(CQoProcCtrl::ResolveDtb(nullptr, &fig, fig.dtbCtrl.GetPtr(no)), 1);
    // The record keeps its number n. Its curve condition bits and its entry are gone, while the
    // polyline has the same number of points as before.
    ASSERT_GE(fig.dtbCtrl.Read(no, static_cast<std::uint32_t>(n), &read), 0);
    EXPECT_EQ(read.IsCurveRec(), 0);
    EXPECT_EQ(read.GetCondition() & 0x80000040u, 0u);
    EXPECT_EQ(read.GetPolyLineCount(), points);
    EXPECT_EQ(read.GetExAttrSize(), 0u);
}
