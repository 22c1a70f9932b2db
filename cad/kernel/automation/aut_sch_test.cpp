// The search object as a host drives it: searches by shape and over a layer, the text and
// ex-attribute tests on the candidates, a node that does not find its own children, and
// the hit and search-point values.
#include "cad/kernel/automation/aut_sch.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// The lines written in these tests share this attribute set, so attributes never tell one line
// from another.
constexpr LinAttr kAttr{1, 2, 0, 0, 0, 0};

// Each test gets a fresh figure with layers 1 and 2, so element numbers and hits never carry over
// between tests.
struct AutSch : ::testing::Test {
    void SetUp() override {
        for (int no : {1, 2}) {
            CQoLayer layer;
            layer.SetName(no == 1 ? "one" : "two");
            ASSERT_GE(fig.GetLayerCtrl()->Add(layer, no), 0);
        }
    }
    // Writes a text of height 2 at (x, 0) into database 0 and returns its element number, which
    // the tests compare with the hits.
    long Text(double x, const char* text, int layer = 1) {
        ChrInfo info{};
        info.Height = 2;
        info.Width = 2;
        return fig.GetDtbCtrl()->Write(0, layer, DPoint{x, 0}, info, text);
    }
    // A search bound to the figure's database 0 that takes every element.
    DispatchHost Bound() {
        DispatchHost sch = MakeByName("AutQoSch");
        // EXPECT rather than ASSERT, because the fatal macros return without a value and this
        // function must return the host.
        EXPECT_TRUE(sch.Bool("SetFig", {Obj(figure.get()), I4(0)}));
        DispatchHost mask = MakeByName("AutQoElemMask");
        mask.Call("SetBitAllOn");
        sch.Call("SetElemMask", {Obj(mask.get())});
        return sch;
    }
    // Type 3 is VT_I4, so the hits come back as an array of longs, and -1 sets no database filter.
    // The tests compare whole vectors, so the order of the hits counts as well.
    std::vector<int> Hits(DispatchHost& sch) {
        return IntsOf(sch.Call("GetSchElemArray", {I4(3), I4(-1)}));
    }

    // The figure object holds a pointer to fig. Members are destroyed in reverse order, so with
    // fig declared first the object is released while the figure still exists.
    CQoFig fig{-1, DefaultFigServices()};
    DispatchHost figure = TestFigureObject::Make(&fig);
};

// Covers a search that was never bound: the defaults can be read, and the searching members answer
// with failure values.
TEST_F(AutSch, CreatedByNameAndUnbound) {
    DispatchHost sch = MakeByName("AutQoSch");
    EXPECT_EQ(sch.Text("ObjTypeName"), "AutQoSch");
    EXPECT_EQ(sch.GetI4("Mode"), 0x120010);
    EXPECT_EQ(sch.GetI4("Condition"), 0);
    EXPECT_EQ(sch.GetI4("CmdType"), 0);
    // The number itself is checked because clients that bind early carry dispatch identifiers
    // compiled in, so a moved member would break them.
    EXPECT_EQ(sch.Id("SetExAttrTest"), 15);
    EXPECT_EQ(sch.GetText(0), "AutQoSch");
    EXPECT_FALSE(sch.Bool("SchElem", {I4(-1), None(), R8(1), I4(100)}));
    EXPECT_FALSE(sch.Bool("SetFig", {Obj(sch.get()), I4(0)}));             // not a figure object
    EXPECT_EQ(sch.Call("GetSchElemArray", {I4(3), I4(-1)}).vt, VT_EMPTY);  // no hits
    // Hit objects cannot be made by name; a client gets them from a search through GetSchElem.
    EXPECT_EQ(MakeByName("AutQoSchElem").get(), nullptr);
}

// StringTest is static and is called directly, so no figure or search object is needed. Mode 7
// stands for the modes outside 0 to 2: "AB" is not in "A", yet the row passes.
TEST(AutSchString, Modes) {
    struct Case {
        int mode;
        const char *find, *text;
        bool passes;
    } cases[] = {
        {0, "AB", "XABY", true},
        {0, "AB", "A", false},
        {1, "AB", "XABY", false},
        {1, "AB", "A", true},
        {2, "A*", "ABC", true},
        {2, "A*", "BA", false},
        {7, "AB", "A", true},
        {0, "AB", nullptr, false},
        // "表" is 95 5C: a 0x5C trail byte is no match for a backslash.
        {0, "\\", "\x95\x5C", false},
    };
    // EXPECT lets the remaining rows run after a failure, and the message names the row.
    for (const Case& c : cases)
        EXPECT_EQ(CAutQoSch::StringTest(c.find, c.text, c.mode), c.passes)
            << c.mode << " " << c.find << " " << (c.text ? c.text : "(null)");
}

// Runs three text tests and one switched-off test over the same four texts. "AB" lies in XABY and
// ABC, mode 1 gives the other two, and "A*" takes A and ABC but not XABY, since the pattern must
// match from the first character.
TEST_F(AutSch, TextTestOnCandidates) {
    const long xaby = Text(0, "XABY"), a = Text(10, "A"), abc = Text(20, "ABC"),
               ba = Text(30, "BA");
    DispatchHost sch = Bound();
    sch.Call("SetStringTest", {I4(0), Str("AB")});
    ASSERT_TRUE(sch.Bool("SchElemAll", {I4(-1)}));
    EXPECT_EQ(Hits(sch), (std::vector<int>{int(xaby), int(abc)}));

    // The reset comes before each new run, so the list compared holds that run's hits alone. The
    // figure and the mask set by Bound stay in force, as the later runs find elements without
    // being bound again.
    sch.Call("ResetSchElem");
    sch.Call("SetStringTest", {I4(1), Str("AB")});
    sch.Bool("SchElemAll", {I4(-1)});
    EXPECT_EQ(Hits(sch), (std::vector<int>{int(a), int(ba)}));

    sch.Call("ResetSchElem");
    sch.Call("SetStringTest", {I4(2), Str("A*")});
    sch.Bool("SchElemAll", {I4(-1)});
    EXPECT_EQ(Hits(sch), (std::vector<int>{int(a), int(abc)}));

    // A negative mode empties the text: the test is off.
    sch.Call("ResetSchElem");
    sch.Call("SetStringTest", {I4(-1), Str("AB")});
    sch.Bool("SchElemAll", {I4(-1)});
    // All four texts are back, including A and BA, which do not contain "AB".
    EXPECT_EQ(Hits(sch).size(), 4u);
}

// Both lines lie in database 0 with equal attributes, one on layer 2 and one on layer 1. A search
// over layer 1 must give the second and leave out the first.
TEST_F(AutSch, LayerTestKeepsTheSearchLayer) {
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    const long other = dtbs->Write(0, 2, DtLine{{0, 0}, {5, 0}}, kAttr);
    const long mine = dtbs->Write(0, 1, DtLine{{0, 1}, {5, 1}}, kAttr);
    DispatchHost sch = Bound();
    sch.Bool("SchElemAll", {I4(1)});
    const std::vector<int> hits = Hits(sch);
    EXPECT_NE(std::find(hits.begin(), hits.end(), int(mine)), hits.end());
    EXPECT_EQ(std::find(hits.begin(), hits.end(), int(other)), hits.end());
}

TEST_F(AutSch, ExAttrAndSubAttrTests) {
    ChrInfo info{};
    info.Height = 2;
    info.Width = 2;
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    // This overload writes the text together with an ex-attribute named "MyTag".
    const long tagged = dtbs->Write(0, 1, DPoint{0, 0}, info, "T", "MyTag", "x", 1);
    Text(10, "U");
    CQoDtbRecord withSub;
    // The sub-attribute is set on a record read from the database. It reaches the stored element
    // only through Update, so without that call the second search would find nothing.
    ASSERT_GE(dtbs->Read(0, static_cast<std::uint32_t>(Text(20, "V")), &withSub), 0);
    ASSERT_NE(withSub.SetSubExAttr("Road::Width", "abcd", 4), 0);
    ASSERT_NE(dtbs->Update(withSub), 0);

    DispatchHost sch = Bound();
    // Mode 0 is the contains test here too: "Tag" lies inside "MyTag".
    sch.Call("SetExAttrTest", {I4(0), Str("Tag"), Str("")});
    sch.Bool("SchElemAll", {I4(-1)});
    EXPECT_EQ(Hits(sch), (std::vector<int>{int(tagged)}));

    sch.Call("ResetSchElem");
    // Mode 2 treats the sub-attribute text as a wildcard pattern, so "Road::*" matches
    // "Road::Width".
    sch.Call("SetExAttrTest", {I4(2), Str(""), Str("Road::*")});
    sch.Bool("SchElemAll", {I4(-1)});
    EXPECT_EQ(Hits(sch), (std::vector<int>{int(withSub.GetElemNo())}));
}

// Searches with a node as the shape. Its children lie at distance 0 from it, so they would always
// be hits if the entry test did not drop them.
TEST_F(AutSch, NodeSearchDropsItsOwnChildren) {
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    std::uint32_t node = 0;
    // Elements written between WriteNodeBegin and NodeEnd become children of this node.
    ASSERT_GT(dtbs->WriteNodeBegin(0, 1, "BaseModule::Group::g", 0, &node), 0);
    dtbs->Write(0, 1, DtLine{{0, 0}, {10, 0}}, kAttr);
    dtbs->Write(0, 1, DtLine{{10, 0}, {10, 10}}, kAttr);
    dtbs->NodeEnd(0, -1);
    DispatchHost ctrl = DispatchHost::Owning((new CAutQoDtbCtrl(dtbs))->GetIDispatch());
    DispatchHost record = ctrl.Object("ReadRecord", {I4(0), I4(static_cast<int>(node))});
    ASSERT_NE(record.get(), nullptr);

    DispatchHost sch = Bound();
    // Nothing but the node's own children lies near it.
    EXPECT_FALSE(sch.Bool("SchElem", {I4(-1), Obj(record.get()), R8(0.5), I4(100)}));
    EXPECT_EQ(sch.I4("GetSchElemCount"), 0);

    // Written after NodeEnd, so it is no child. It cuts the first child at (5, 0), which puts it
    // at distance 0 and within the 0.5 allowed.
    const long crossing = dtbs->Write(0, 1, DtLine{{5, -5}, {5, 5}}, kAttr);
    sch.Call("ResetSchElem");
    EXPECT_TRUE(sch.Bool("SchElem", {I4(-1), Obj(record.get()), R8(0.5), I4(100)}));
    EXPECT_EQ(Hits(sch), (std::vector<int>{int(crossing)}));

    DispatchHost hit = sch.Object("GetSchElem", {I4(0)});
    EXPECT_EQ(hit.Text("ObjTypeName"), "AutQoSchElem");
    EXPECT_EQ(hit.GetI4("DtbNo"), 0);
    EXPECT_EQ(hit.GetI4("ElemNo"), crossing);
    // There is one hit, so index 5 is out of range and gives a null object instead of an error.
    EXPECT_EQ(sch.Call("GetSchElem", {I4(5)}).pdispVal, nullptr);
    // An array of VARIANTs for any other type; a database filter that matches nothing.
    EXPECT_EQ(IntsOf(sch.Call("GetSchElemArray", {I4(12), I4(0)})),
              (std::vector<int>{int(crossing)}));
    EXPECT_EQ(sch.Call("GetSchElemArray", {I4(3), I4(4)}).vt, VT_EMPTY);
}

TEST_F(AutSch, ShapesAndTheirClasses) {
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    const long line = dtbs->Write(0, 1, DtLine{{0, 0}, {10, 0}}, kAttr);
    DispatchHost sch = Bound();
    DispatchHost point = MakeByName("AutQoDtPoint");
    point.Put("x", {R8(5)});
    point.Put("y", {R8(0.2)});
    // The point (5, 0.2) lies 0.2 above the line, inside the search distance of 0.5.
    EXPECT_TRUE(sch.Bool("SchElem", {I4(-1), Obj(point.get()), R8(0.5), I4(100)}));
    EXPECT_EQ(Hits(sch), (std::vector<int>{int(line)}));
    // An object of a class that gives no shape, and no object at all.
    DispatchHost grid = MakeByName("AutQoGrid");
    // The same search has just found the line, so false here comes from the argument and not from
    // a missing figure or mask.
    EXPECT_FALSE(sch.Bool("SchElem", {I4(-1), Obj(grid.get()), R8(0.5), I4(100)}));
    EXPECT_FALSE(sch.Bool("SchElem", {I4(-1), I4(3), R8(0.5), I4(100)}));
}

// Masks are passed by copy: switching pen 1 off in the first mask object must leave the second
// search's mask as it was.
TEST_F(AutSch, MaskCopiesTravelBetweenSearches) {
    DispatchHost first = Bound();
    DispatchHost mask = first.Object("GetElemMask");
    ASSERT_NE(mask.get(), nullptr);
    DispatchHost second = MakeByName("AutQoSch");
    second.Call("SetElemMask", {Obj(mask.get())});
    mask.Call("SetPenOff", {I4(1)});  // the copy given is not changed afterwards
    // Reaches the object behind the dispatch pointer to read the kernel search's own mask. The
    // second search has no figure, which setting a mask does not need.
    auto* target = CAutQoObject::FindArg<CAutQoSch>(second.get());
    EXPECT_NE(target->pGetData()->GetElemMask().TestPen(1, 0), 0);
}

// Uses a heap figure of its own, so that it can be destroyed while the search object is still
// held.
TEST_F(AutSch, DeletedFigureGivesFailureValues) {
    auto doomed = std::make_unique<CQoFig>(-1, DefaultFigServices());
    CQoLayer layer;
    layer.SetName("one");
    doomed->GetLayerCtrl()->Add(layer, 1);
    doomed->GetDtbCtrl()->Write(0, 1, DtLine{{0, 0}, {10, 0}}, kAttr);
    DispatchHost doomedFigure = TestFigureObject::Make(doomed.get());
    DispatchHost sch = MakeByName("AutQoSch");
    ASSERT_TRUE(sch.Bool("SetFig", {Obj(doomedFigure.get()), I4(0)}));
    DispatchHost mask = MakeByName("AutQoElemMask");
    mask.Call("SetBitAllOn");
    sch.Call("SetElemMask", {Obj(mask.get())});
    // There must be a hit before the figure goes; otherwise the count of 0 below would prove
    // nothing.
    ASSERT_TRUE(sch.Bool("SchElemAll", {I4(-1)}));
    doomed.reset();
    EXPECT_EQ(sch.I4("GetSchElemCount"), 0);
    EXPECT_FALSE(sch.Bool("SchElemAll", {I4(-1)}));
}

// A search point has two element slots, 0 and 1. Only slot 0 gets an element, so DtbNo gives 0 for
// it, -7 for the empty slot 1, and -8 for an index outside the two.
TEST(AutSchPoint, SlotsAndOutOfRangeIndexes) {
    CQoFig fig{-1, DefaultFigServices()};
    SchPoint p{};
    p.Kind = 4;
    p.LayNo = 3;
    p.Point = {1.5, 2.5};
    p.ElemNo1 = 7;
    p.Dist1 = 0.25;
    SchElem hit{fig.GetDtbCtrl()->GetPtr(0), 7, 0.25};
    // Gives slot 0 its database, which DtbNo needs to answer with a number instead of -7.
    SchPointSetElem(&p, 0, &hit);
    DispatchHost point = DispatchHost::Owning((new CAutQoSchPoint(p))->GetIDispatch());
    EXPECT_EQ(point.GetI4("Kind"), 4);
    EXPECT_EQ(point.GetI4("LayNo"), 3);
    EXPECT_DOUBLE_EQ(point.GetR8("Dist", {I4(0)}), 0.25);
    EXPECT_DOUBLE_EQ(point.GetR8("Dist", {I4(2)}), -8.0);
    EXPECT_EQ(point.GetI4("DtbNo", {I4(0)}), 0);
    EXPECT_EQ(point.GetI4("DtbNo", {I4(1)}), -7);
    EXPECT_EQ(point.GetI4("DtbNo", {I4(2)}), -8);
    EXPECT_EQ(point.GetI4("ElemNo", {I4(0)}), 7);
    EXPECT_EQ(point.GetI4("ElemNo", {I4(-1)}), -8);
    DispatchHost at = point.Object("Point");
    EXPECT_DOUBLE_EQ(at.GetR8("y"), 2.5);
    EXPECT_EQ(MakeByName("AutQoSchPoint").GetI4("Kind"), 0);
}

}  // namespace
