// Work databases, the input database and record heads as a host drives them.
#include "cad/kernel/automation/aut_work_dtb.h"

#include <gtest/gtest.h>

#include <memory>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_input_dtb.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// Every record the tests write directly to the figure shares these attributes.
constexpr LinAttr kAttr{1, 2, 0, 0, 0, 0};

// Stands for the figure object a host gets from the figure manager.
class FigureObject : public CAutQoObject {
public:
    // A reference object is held instead of the raw pointer, because one test deletes the figure
    // while host objects still exist.
    explicit FigureObject(CQoFig* fig) : m_Fig(fig) {}
    CQoFig* GetAutFig() override { return m_Fig.Get(); }
    // The empty table adds no members, since the object serves only as the argument of Open. It is
    // static because a reference to it is returned.
    const DispatchTable& GetDispatchTable() const override {
        static const DispatchTable none{nullptr, 0, nullptr};
        return none;
    }

private:
    CAutQoFigRef m_Fig;
};

// Flattens a returned array of VARIANTs and clears it, so the caller must not use the value again.
// Anything but such an array gives an empty vector, and an element that isn't VT_I4 shows up as
// -999, so a wrong type fails the comparison.
std::vector<int> Ints(VARIANT v) {
    std::vector<int> out;
    if (v.vt != (VT_ARRAY | VT_VARIANT)) return out;
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        VARIANT e;
        VariantInit(&e);
        SafeArrayGetElement(v.parray, &i, &e);
        out.push_back(e.vt == VT_I4 ? e.lVal : -999);
    }
    VariantClear(&v);
    return out;
}

// Each test starts with a figure holding one line record, whose element number `base` serves as
// the target of base links. The hosts are locals of the test body, so they are released before the
// figure is destroyed.
struct AutWorkDtb : ::testing::Test {
    void SetUp() override {
        base = static_cast<int>(fig.GetDtbCtrl()->Write(0, 1, DtLine{{0, 0}, {4, 0}}, kAttr));
        ASSERT_GT(base, 0);
    }
    CQoFig fig{-1, DefaultFigServices()};
    int base = 0;
};

TEST_F(AutWorkDtb, OpenWriteReadAndBaseLinks) {
    DispatchHost work = MakeByName("AutQoWorkDtb");
    ASSERT_NE(work.get(), nullptr);
    EXPECT_EQ(work.Text("ObjTypeName"), "AutQoWorkDtb");
    EXPECT_EQ(work.I4("GetDtbNo"), -1);  // not opened yet
    EXPECT_EQ(work.I4("GetCount"), 0);

    auto* figure = new FigureObject(&fig);
    DispatchHost figureHost = DispatchHost::Owning(figure->GetIDispatch());
    DispatchHost notFigure = MakeByName("AutQoDtbCtrl");
    // An object without a figure is refused, and the refusal leaves the work database closed: the
    // next Open succeeds.
    EXPECT_EQ(work.I4("Open", {Obj(notFigure.get()), I4(3), I4(0), I4(0)}), -1);
    int no = work.I4("Open", {Obj(figureHost.get()), I4(3), I4(2), I4(0)});
    ASSERT_GE(no, 0);
    EXPECT_EQ(work.I4("GetDtbNo"), no);
    // Open on a database that is already open gives -1 and doesn't replace it.
    EXPECT_EQ(work.I4("Open", {Obj(figureHost.get()), I4(3), I4(2), I4(0)}), -1);
    EXPECT_EQ(work.Call("Order", DISPATCH_PROPERTYGET).lVal, 3);

    // A copy of the figure's record, linked to it.
    int copied = work.I4("Write", {None(), I4(0), I4(base), I4(1)});
    // With no record given, the base record itself is copied. Element numbers start at 1, which
    // leaves 0 free to mean "not found" in FindBaseLink.
    EXPECT_EQ(copied, 1);
    EXPECT_LT(work.I4("Write", {None(), I4(0), I4(99), I4(0)}), 0);  // no such base record
    EXPECT_LT(work.I4("Write", {None(), I4(8), I4(base), I4(0)}), 0);  // no such database
    // The link comes back as database number, element number and the opDiv value passed to Write.
    EXPECT_EQ(Ints(work.Call("GetBaseLink", {I4(copied)})), (std::vector<int>{0, base, 1}));
    EXPECT_EQ(work.Call("GetBaseLink", {I4(42)}).vt, VT_EMPTY);
    EXPECT_EQ(work.I4("FindBaseLink", {I4(0), I4(base)}), copied);
    EXPECT_EQ(work.I4("FindBaseLink", {I4(0), I4(77)}), 0);

    DispatchHost rec = work.Object("Read", {I4(copied)});
    ASSERT_NE(rec.get(), nullptr);
    EXPECT_EQ(rec.Text("ObjTypeName"), "AutQoDtbRecord");
    EXPECT_EQ(work.Object("Read", {I4(9)}).get(), nullptr);
    // A record object written with a link of its own choosing; anything else is refused.
    int second = work.I4("Write", {Obj(rec.get()), I4(0), I4(base), I4(0)});
    EXPECT_EQ(second, 2);
    // A figure object is a valid dispatch object but no record, so Write gives -1.
    EXPECT_EQ(work.I4("Write", {Obj(figureHost.get()), I4(0), I4(base), I4(0)}), -1);
    // Three writes were refused and two succeeded; the count of 2 shows that a refused write
    // leaves no record behind.
    EXPECT_EQ(work.I4("GetCount"), 2);
    EXPECT_TRUE(work.Bool("SetBaseLink", {I4(second), I4(0), I4(base), I4(1)}));
    EXPECT_TRUE(work.Bool("RemoveAll", {I4(0)}));
    EXPECT_EQ(work.I4("GetCount"), 0);

    EXPECT_TRUE(work.Bool("Close"));
    // Close destroys the kernel database too, so the controller no longer finds its number.
    EXPECT_EQ(fig.GetDtbCtrl()->GetPtr(no), nullptr);
}

TEST_F(AutWorkDtb, WorkDatabaseOfADeletedFigureAnswersNothing) {
    // Held by pointer so that the figure can be destroyed in mid-test while the work database is
    // still open on it.
    auto doomed = std::make_unique<CQoFig>(-1, DefaultFigServices());
    long n = doomed->GetDtbCtrl()->Write(0, 1, DtLine{{0, 0}, {1, 1}}, kAttr);
    DispatchHost work = MakeByName("AutQoWorkDtb");
    DispatchHost figureHost = DispatchHost::Owning((new FigureObject(doomed.get()))->GetIDispatch());
    ASSERT_GE(work.I4("Open", {Obj(figureHost.get()), I4(3), I4(2), I4(0)}), 0);
    ASSERT_EQ(work.I4("Write", {None(), I4(0), I4(static_cast<int>(n)), I4(0)}), 1);

    doomed.reset();
    // The failure value depends on the member: -1 for the count, -9 for Write, null for Read,
    // FALSE for Draw and 0 for the property.
    EXPECT_EQ(work.I4("GetCount"), -1);
    EXPECT_EQ(work.I4("Write", {None(), I4(0), I4(1), I4(0)}), -9);
    EXPECT_EQ(work.Object("Read", {I4(1)}).get(), nullptr);
    EXPECT_FALSE(work.Bool("Draw", {I4(0)}));
    EXPECT_EQ(work.Call("Condition", DISPATCH_PROPERTYGET).lVal, 0);
}  // the object is released here without touching the deleted figure

TEST_F(AutWorkDtb, WorkDatabaseDestroyedThroughTheControllerReadsClosed) {
    DispatchHost work = MakeByName("AutQoWorkDtb");
    DispatchHost figureHost = DispatchHost::Owning((new FigureObject(&fig))->GetIDispatch());
    int no = work.I4("Open", {Obj(figureHost.get()), I4(3), I4(2), I4(0)});
    ASSERT_GE(no, 0);
    ASSERT_EQ(work.I4("Write", {None(), I4(0), I4(base), I4(0)}), 1);
    // The database goes away without the automation object being told, while its figure lives on.
    // The count then reads 0, not the -1 of a deleted figure, and the object can be opened again.
    ASSERT_NE(fig.GetDtbCtrl()->Destroy(no), 0);
    EXPECT_EQ(work.I4("GetCount"), 0);
    EXPECT_EQ(work.Object("Read", {I4(1)}).get(), nullptr);
    EXPECT_EQ(work.I4("GetDtbNo"), -1);
    EXPECT_GE(work.I4("Open", {Obj(figureHost.get()), I4(3), I4(2), I4(0)}), 0);  // again
}

// Adds an input database on the same figure, with layer 5 active so that a point added without a
// layer of its own can be told apart.
struct AutInputDtb : AutWorkDtb {
    void SetUp() override {
        AutWorkDtb::SetUp();
        CQoLayer layer;
        layer.SetName("L5");
        ASSERT_GE(fig.GetLayerCtrl()->Add(layer, 5), 0);
        ASSERT_NE(fig.GetLayerCtrl()->SetActive(5), 0);
        ASSERT_GE(input.Open(&fig), 0);
    }
    // The fixture owns the input database, so no owner is passed. The host object must be released
    // before the fixture goes.
    DispatchHost Input() {
        return DispatchHost::Owning((new CAutQoInputDtb(&input, nullptr))->GetIDispatch());
    }
    DispatchHost Point(double x, double y) {
        DispatchHost p = MakeByName("AutQoDtPoint");
        p.Put("x", {R8(x)});
        p.Put("y", {R8(y)});
        return p;
    }
    // Declared in the derived fixture, so it is destroyed before the figure it is opened on.
    CQoInputDtb input;
};

TEST_F(AutInputDtb, AddPutsPointsOnTheirLayerOrTheActiveOne) {
    DispatchHost host = Input();
    DispatchHost p = Point(1, 2);
    // Layer -1 means the active layer, here 5, while the second point names layer 3 and keeps it.
    // The last argument comes back as the point's Kind.
    int first = host.I4("Add", {Obj(p.get()), I4(-1), I4(1)});
    int second = host.I4("Add", {Obj(p.get()), I4(3), I4(0)});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    SchPoint hit{};
    int step = 0;
    ASSERT_EQ(input.GetPoint(first, &hit, &step), 1);
    EXPECT_EQ(hit.LayNo, 5);
    EXPECT_EQ(hit.Kind, 1);
    ASSERT_EQ(input.GetPoint(second, &hit, &step), 1);
    EXPECT_EQ(hit.LayNo, 3);
    EXPECT_EQ(hit.Point.x, 1);

    DispatchHost notPoint = MakeByName("AutQoDtLine");
    // A wrong kind of object gives -8; an object made by name, which has no input database, gives
    // -9 even for a valid point.
    EXPECT_EQ(host.I4("Add", {Obj(notPoint.get()), I4(0), I4(0)}), -8);
    DispatchHost none = MakeByName("AutQoInputDtb");
    EXPECT_EQ(none.I4("Add", {Obj(p.get()), I4(0), I4(0)}), -9);
    EXPECT_FALSE(none.Bool("DeletePointAll"));
    EXPECT_EQ(none.Object("qoWorkDtb").get(), nullptr);

    // The returned pointer carries a reference that the host takes over. The object shows the
    // input's own database rather than a copy, so count and number agree.
    DispatchHost work = DispatchHost::Owning(host.Call("qoWorkDtb", DISPATCH_PROPERTYGET).pdispVal);
    ASSERT_NE(work.get(), nullptr);
    EXPECT_EQ(work.I4("GetCount"), input.GetCount());
    EXPECT_GE(work.I4("GetCount"), second);
    EXPECT_EQ(work.I4("GetDtbNo"), input.GetDtbNo());
}

TEST_F(AutInputDtb, DeleteByNumberPointOrNothing) {
    DispatchHost host = Input();
    DispatchHost a = Point(1, 1), b = Point(2, 2), c = Point(3, 3), missing = Point(9, 9);
    int na = host.I4("Add", {Obj(a.get()), I4(0), I4(0)});
    host.I4("Add", {Obj(b.get()), I4(4), I4(0)});
    host.I4("Add", {Obj(c.get()), I4(0), I4(0)});

    EXPECT_TRUE(host.Bool("Delete", {I4(na), I4(0)}));
    EXPECT_EQ(input.GetPoint(na, nullptr, nullptr), 0);
    // The point was added on layer 4 and is found with layer 0, which matches any layer.
    EXPECT_TRUE(host.Bool("Delete", {Obj(b.get()), I4(0)}));  // on any layer
    EXPECT_FALSE(host.Bool("Delete", {Obj(missing.get()), I4(0)}));
    // A floating-point value is neither an element number nor a point object, so nothing is
    // deleted.
    EXPECT_FALSE(host.Bool("Delete", {R8(2.0), I4(0)}));
    VARIANT omitted = None();
    // Automation passes an omitted optional argument as VT_ERROR with this code. Delete takes it
    // as a request to remove all points.
    omitted.vt = VT_ERROR;
    omitted.scode = DISP_E_PARAMNOTFOUND;
    EXPECT_FALSE(host.Bool("Delete", {omitted, I4(0)}));  // all deleted, still FALSE
    EXPECT_EQ(input.FindPoint(DPoint{3, 3}, -1, nullptr), 0);
    // Succeeds even though no points are left.
    EXPECT_TRUE(host.Bool("DeletePointAll"));
}

}  // namespace
