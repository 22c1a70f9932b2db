// Hatching objects and their settings, driven as a client drives them: made by name,
// members reached through GetIDsOfNames and Invoke.
#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_hatch_attr.h"
#include "cad/kernel/automation/aut_hatching.h"
#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/files/test_folder.h"

// A figure object as the pattern source takes one: it stands for its own figure.
class CAutTestFig : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutTestFig)

public:
    // The pointer leads into this object, so it stays valid only while the object lives. Whoever
    // keeps the figure has to hold a reference on the object as well.
    CQoFig* GetAutFig() override { return &fig; }
    CQoFig fig{-1, DefaultFigServices()};
};
const platform::com::DispatchMember autMembers_CAutTestFig[] = {
    platform::com::DispReadOnly<&CAutTestFig::GetObjTypeName>("ObjTypeName"),
};
// The class is not made by name; the pattern test creates it with new.
VT_IMPLEMENT_AUTOMATION_UNREGISTERED(CAutTestFig, CAutQoObject, "AutTestFig")

namespace {

using namespace platform::com;
using namespace aut_testing;

// An argument left out, in the form Automation gives it: VT_ERROR carrying DISP_E_PARAMNOTFOUND.
// The fixture's AddLoop passes it to close the loop being built.
VARIANT Missing() {
    VARIANT v = None();
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// An object result handed to a client, released when the test is done with it.
struct Held {
    // Takes over the reference that came with the result, without adding one. A result of another
    // type leaves d null, so a test checks d before using it where an object is required.
    explicit Held(VARIANT v) : d(v.vt == VT_DISPATCH ? v.pdispVal : nullptr) {}
    // A copy would release the same reference a second time.
    Held(const Held&) = delete;
    ~Held() {
        if (d) d->Release();
    }
    Host host() { return Host(d); }
    IDispatch* d;
};

// The object comes back with the reference it was created with, and the caller releases it.
IDispatch* MakeLine(double x0, double y0, double x1, double y1) {
    auto* line = new CAutQoDtLine(DtLine{{x0, y0}, {x1, y1}});
    return line->GetIDispatch();
}

TEST(AutHatchSettings, KindObjectsByNameAndTheirIndexes) {
    // The attribute object answers a type name of its own.
    IDispatch* attr = Make("AutQoHatchAttr");
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(Host(attr).GetText(0), "HATCHATTR");
    attr->Release();
    EXPECT_EQ(Make("AutQoHatchSxfAttr"), nullptr);  // handed out only by an SXF line

    IDispatch* line = Make("AutQoHatchLine");
    ASSERT_NE(line, nullptr);
    Host l(line);
    EXPECT_EQ(l.GetText(0), "AutQoHatchLine");
    struct Count { std::int32_t put, stored; };
    // 3 fits and is stored as it is, 7 is cut to 4, the size of the arrays, and -1 is raised to 0.
    for (Count c : {Count{3, 3}, Count{7, 4}, Count{-1, 0}}) {
        l.Put("nPitch", {I4(c.put)});
        EXPECT_EQ(l.GetI4("nPitch"), c.stored) << c.put;
        l.Put("nAngle", {I4(c.put)});
        EXPECT_EQ(l.GetI4("nAngle"), c.stored) << c.put;
    }
    // An indexed put passes the index first and the new value last. The pitch count is 0 at this
    // point, left by the put of -1, yet index 3 still takes 2.5: the members check the index
    // against the four slots, not against the count.
    l.Put("Pitch", {I4(3), R8(2.5)});
    l.Put("Pitch", {I4(4), R8(9.0)});  // outside the record: nothing changes
    EXPECT_EQ(l.GetR8("Pitch", {I4(3)}), 2.5);
    EXPECT_EQ(l.GetR8("Pitch", {I4(4)}), 0.0);
    EXPECT_EQ(l.GetR8("Angle", {I4(-1)}), 0.0);
    // The base point is the record's own: changing it changes the record.
    {
        // The point object holds a reference on the line object, so the block gives it back before
        // the line itself is released.
        Held base(l.Call("Base", DISPATCH_PROPERTYGET));
        ASSERT_NE(base.d, nullptr);
        base.host().Put("x", {R8(4.0)});
    }
    // Find leads from the client's interface pointer to the C++ object behind it. This line object
    // is not bound to a hatching, so Record() is its own copy, and the 4.0 put through the point
    // object has to show there.
    EXPECT_EQ(static_cast<CAutQoHatchLine*>(CAutQoCollection::Find(line, nullptr))->Record().Base.x, 4.0);
    // A get-only member refuses a put.
    l.Put("Base", {R8(1.0)});
    EXPECT_EQ(l.exception.scode, CTL_E_SETNOTSUPPORTED);
    line->Release();

    IDispatch* pattern = Make("AutQoHatchPattern");
    Host p(pattern);
    {
        Held zoom(p.Call("Zoom", DISPATCH_PROPERTYGET));
        EXPECT_EQ(zoom.host().GetR8("x"), 1.0);
        EXPECT_EQ(zoom.host().GetR8("y"), 1.0);
    }
    EXPECT_EQ(p.GetI4("PatternNo"), 0);
    // The pattern record has three pitch slots, so 2 is the last index and 3 lies outside. The
    // pattern answers -1.0 there, where the line object answers 0.0.
    p.Put("PitchDist", {I4(2), R8(6.0)});
    EXPECT_EQ(p.GetR8("PitchDist", {I4(2)}), 6.0);
    EXPECT_EQ(p.GetR8("PitchDist", {I4(3)}), -1.0);
    EXPECT_EQ(p.GetR8("PitchAngle", {I4(-1)}), -1.0);
    pattern->Release();

    IDispatch* sxf = Make("AutQoHatchSxfLine");
    Host s(sxf);
    // Same limits as the counts of the line object: 9 is stored as 4 and -3 as 0.
    for (Count c : {Count{2, 2}, Count{9, 4}, Count{-3, 0}}) {
        s.Put("nLine", {I4(c.put)});
        EXPECT_EQ(s.GetI4("nLine"), c.stored) << c.put;
    }
    VARIANT none = s.Call("Line", DISPATCH_PROPERTYGET, {I4(4)});
    // Either a result that is no object or a null object pointer counts as no line.
    EXPECT_EQ(none.vt == VT_DISPATCH ? static_cast<void*>(none.pdispVal) : nullptr, nullptr);
    {
        Held entry(s.Call("Line", DISPATCH_PROPERTYGET, {I4(3)}));
        ASSERT_NE(entry.d, nullptr);
        Host e = entry.host();
        EXPECT_EQ(e.GetText(0), "AutQoHatchSxfAttr");
        e.Put("Pitch", {R8(1.5)});
        // Two bindings in a row: the attribute finds its place through the line entry, and the
        // entry finds its own through the SXF object. 300 also needs more than eight bits; stored
        // in a byte it would read back as 44.
        Held a(e.Call("Attr", DISPATCH_PROPERTYGET));
        a.host().Put("ColorNo", {I4(300)});
    }
    // Read from the SXF object's own record once the entry and the attribute object are released,
    // so the values cannot come from copies those two kept.
    const _HatchSxfLine& rec = static_cast<CAutQoHatchSxfLine*>(CAutQoCollection::Find(sxf, nullptr))->Record();
    EXPECT_EQ(rec.Line[3].Pitch, 1.5);
    EXPECT_EQ(rec.Line[3].Attr.ColorNo, 300);
    sxf->Release();
}

TEST(AutHatchSettings, DuplicateIsUnboundAndSubObjectsKeepTheirOwnerAlive) {
    IDispatch* fill = Make("AutQoHatchFill");
    Host f(fill);
    f.Put("Type", {I4(3)});
    // The copy takes the values and no binding: it starts with Type 3, and putting 5 into it
    // leaves the 3 in the original.
    Held copy(f.Call("Duplicate", DISPATCH_METHOD));
    Host c = copy.host();
    EXPECT_EQ(c.GetI4("Type"), 3);
    c.Put("Type", {I4(5)});
    EXPECT_EQ(f.GetI4("Type"), 3);

    // The attribute outlives the client's hold on the fill object it is bound to.
    Held attr(f.Call("Attr", DISPATCH_PROPERTYGET));
    // This gives up the client's only reference. The fill object lives on through the one the
    // attribute object holds, and the put and get below still reach its record.
    fill->Release();
    Host a = attr.host();
    // SetPen casts to an unsigned byte and does not clamp: 0x1FF is 511, and its low eight bits
    // leave 255.
    a.Put("Pen", {I4(0x1FF)});
    EXPECT_EQ(a.GetI4("Pen"), 0xFF);  // 8 bits
}

struct AutHatching : ::testing::Test {
    void SetUp() override {
        hatching = Make("AutQoDtHatching");
        ASSERT_NE(hatching, nullptr);
    }
    void TearDown() override { hatching->Release(); }
    // With loop and index both -1 the element goes to the loop being built. With a loop number it
    // goes into that finished loop, before the element at index, or without a given place when
    // index is -1. A null element is sent as a missing argument and closes the loop being built.
    bool AddLoop(IDispatch* element, std::int32_t loop = -1, std::int32_t index = -1) {
        VARIANT r = Host(hatching).Call("AddLoop", DISPATCH_METHOD,
                                        {element ? Obj(element) : Missing(), I4(loop), I4(index)});
        // Automation's true is -1, not 1, so the value is only compared with 0.
        return r.vt == VT_BOOL && r.boolVal != 0;
    }
    // A closed square of four lines, as one loop.
    void AddSquare(double side) {
        // The first corner is repeated at the end, so side i always runs from p[i] to p[i + 1] and
        // the fourth side returns to the start.
        const double p[5][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            IDispatch* line = MakeLine(p[i][0], p[i][1], p[i + 1][0], p[i + 1][1]);
            EXPECT_TRUE(AddLoop(line));
            line->Release();
        }
        EXPECT_TRUE(AddLoop(nullptr));
    }
    IDispatch* hatching = nullptr;
};

TEST_F(AutHatching, LoopsBuiltFromElements) {
    Host h(hatching);
    // Asked for loop -1, GetLoopCount answers the number of closed loops. Asked for a loop number
    // it answers that loop's element count, or -1 when there is no such loop.
    VARIANT minus1 = I4(-1);
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {minus1}).lVal, 0);
    IDispatch* line = MakeLine(0, 0, 10, 0);
    auto* arc = new CAutQoDtArc(DtArc{{5, 0}, 5, 0, 180, 0});
    EXPECT_TRUE(AddLoop(line));
    EXPECT_TRUE(AddLoop(arc->GetIDispatch()));
    // A loop counts once it is closed.
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {minus1}).lVal, 0);
    EXPECT_TRUE(AddLoop(nullptr));
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {minus1}).lVal, 1);
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {I4(0)}).lVal, 2);
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {I4(1)}).lVal, -1);
    // Inserted before element 0 of loop 0.
    IDispatch* first = MakeLine(-1, -1, 0, 0);
    // Loop 0 was line, arc and becomes first, line, arc. That is why element 0 below starts at x =
    // -1 and the arc is found at index 2 instead of 1.
    EXPECT_TRUE(AddLoop(first, 0, 0));
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {I4(0)}).lVal, 3);
    {
        Held got(h.Call("GetLoopElem", DISPATCH_METHOD, {I4(0), I4(0)}));
        ASSERT_NE(got.d, nullptr);
        EXPECT_EQ(got.host().GetText(0), "AutQoDtLine");
        Held start(got.host().Call("Start", DISPATCH_PROPERTYGET));
        EXPECT_EQ(start.host().GetR8("x"), -1.0);
        Held second(h.Call("GetLoopElem", DISPATCH_METHOD, {I4(0), I4(2)}));
        EXPECT_EQ(second.host().GetText(0), "AutQoDtArc");
        EXPECT_EQ(second.host().GetR8("R"), 5.0);
    }
    VARIANT beyond = h.Call("GetLoopElem", DISPATCH_METHOD, {I4(0), I4(5)});
    EXPECT_TRUE(beyond.vt != VT_DISPATCH || beyond.pdispVal == nullptr);
    // A record object adds its geometry.
    auto* record = new CAutQoDtbRecord;
    // The record object needs both the element type and the geometry in its own record before
    // AddLoop can take a line from it. The line runs from (10, 0) to (-1, -1) and raises the count
    // of loop 0 from 3 to 4.
    record->OwnRecord().SetEtype(kEtypeLine);
    const DtLine closing{{10, 0}, {-1, -1}};
    record->OwnRecord().SetDtLine(&closing);
    EXPECT_TRUE(AddLoop(record->GetIDispatch(), 0, -1));
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {I4(0)}).lVal, 4);
    record->Release();
    // Another kind of object is no loop element.
    IDispatch* fill = Make("AutQoHatchFill");
    EXPECT_FALSE(AddLoop(fill));
    fill->Release();

    EXPECT_EQ(h.GetI4("LoopOption", {I4(-1)}), 0);
    h.Put("LoopOption", {I4(0), I4(1)});
    EXPECT_EQ(h.GetI4("LoopOption", {I4(0)}), 1);
    {
        Held attr(h.Call("LoopAttr", DISPATCH_PROPERTYGET, {I4(0)}));
        ASSERT_NE(attr.d, nullptr);
        // Loops added after the attribute was handed out move the table; it follows.
        AddSquare(20);
        attr.host().Put("Pen", {I4(7)});
        // Read from the hatching itself and not through the attribute object, which shows that the
        // put reached loop 0 in the table and not the object's own copy.
        _HatchAttr got{};
        ASSERT_TRUE(static_cast<CAutQoDtHatching*>(CAutQoCollection::Find(hatching, nullptr))
                        ->GetHatching()
                        ->GetLoopAttr(0, &got, nullptr));
        EXPECT_EQ(got.Pen, 7);
        VARIANT none = h.Call("LoopAttr", DISPATCH_PROPERTYGET, {I4(5)});
        EXPECT_TRUE(none.vt != VT_DISPATCH || none.pdispVal == nullptr);
    }
    // Element index -1 removes the whole loop. Of the two loops only the square added above is
    // left.
    VARIANT removed = h.Call("RemoveLoop", DISPATCH_METHOD, {I4(0), I4(-1)});
    EXPECT_TRUE(removed.boolVal);
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {minus1}).lVal, 1);
    // AddLoop did not take over the client's references, so the test still releases each element
    // object it made.
    for (IDispatch* d : {line, first}) d->Release();
    arc->Release();
}

TEST_F(AutHatching, KindAndSettingsObjects) {
    Host h(hatching);
    EXPECT_EQ(h.GetText(0), "AutQoDtHatching");
    // The refused 4 leaves the earlier kind in place, so 1 is read back.
    h.Put("Type", {I4(1)});
    h.Put("Type", {I4(4)});  // not a kind a client may set
    EXPECT_EQ(h.GetI4("Type"), 1);
    {
        Held data(h.Call("GetHatchData", DISPATCH_METHOD));
        ASSERT_NE(data.d, nullptr);
        EXPECT_EQ(data.host().GetText(0), "AutQoHatchLine");
        data.host().Put("nPitch", {I4(2)});  // bound: the hatching's own record changes
    }
    auto* self = static_cast<CAutQoDtHatching*>(CAutQoCollection::Find(hatching, nullptr));
    // The settings object is already released here, so the 2 can only come from the hatching's
    // record.
    EXPECT_EQ(self->GetHatching()->GetInfo()->Param.Line.nPitch, 2);

    // Kind 5 uses the same record as kind 0. The type name shows that the object is chosen by the
    // kind and not by the record type.
    h.Put("Type", {I4(5)});
    {
        Held data(h.Call("GetHatchData", DISPATCH_METHOD));
        EXPECT_EQ(data.host().GetText(0), "AutQoHatchSxfArea");
    }

    // Handing a settings object over sets the kind and copies its record.
    IDispatch* sxf = Make("AutQoHatchSxfLine");
    Host(sxf).Put("nLine", {I4(2)});
    // The class of the object handed over decides the kind: the hatching goes from 5 to 3, and the
    // two lines set in the object arrive in its record.
    EXPECT_TRUE(h.Call("SetHatchData", DISPATCH_METHOD, {Obj(sxf)}).boolVal);
    EXPECT_EQ(h.GetI4("Type"), 3);
    EXPECT_EQ(self->GetHatching()->GetInfo()->Param.SxfLine.nLine, 2);
    sxf->Release();
    IDispatch* area = Make("AutQoHatchSxfArea");
    // The area class derives from the fill class, so a check for a fill object would match it too.
    // Kind 5 instead of 0 shows that the two are told apart.
    EXPECT_TRUE(h.Call("SetHatchData", DISPATCH_METHOD, {Obj(area)}).boolVal);
    EXPECT_EQ(h.GetI4("Type"), 5);
    area->Release();
    IDispatch* point = Make("AutPoint");
    // A point object is no settings object. The call fails and the kind stays as the area object
    // set it.
    EXPECT_FALSE(h.Call("SetHatchData", DISPATCH_METHOD, {Obj(point)}).boolVal);
    EXPECT_EQ(h.GetI4("Type"), 5);
    point->Release();

    // The forced frame colour is one for every hatching.
    int was = CQoHatching::GetForceAreaCtrlColor();
    IDispatch* other = Make("AutQoDtHatching");
    h.Put("ACFrameForceColor", {I4(3)});
    EXPECT_EQ(Host(other).GetI4("ACFrameForceColor"), 3);
    other->Release();
    CQoHatching::SetForceAreaCtrlColor(was);
}

TEST_F(AutHatching, PatternFileSourceOutlivesThePatternObject) {
    platform::files::TestFolder dir("aut-hatch-pattern");
    const std::string file = dir.path() + "/pattern.qfg";
    {
        CQoFig source{-1, DefaultFigServices()};
        CQoDtbCtrl* dtbs = source.GetDtbCtrl();
        ASSERT_GT(dtbs->Write(dtbs->GetActiveDtbNo(), 0, DtLine{{0, 0}, {1, 1}}, LinAttr{}), 0);
        ASSERT_EQ(source.Save(file.c_str(), 0, nullptr), 1);
    }

    IDispatch* pattern = Make("AutQoHatchPattern");
    Host p(pattern);
    // Valid only until the pattern object is released further down. After that the figure is
    // reached through the hatching.
    auto* self = static_cast<CAutQoHatchPattern*>(CAutQoCollection::Find(pattern, nullptr));
    IDispatch* base = (new CAutQoDtPoint(DPoint{2, 3}))->GetIDispatch();
    auto setFile = [&](const std::string& path) {
        VARIANT name = Str(path);
        VARIANT r = p.Call("SetPatternFile", DISPATCH_METHOD, {name, Obj(base), I4(1)});
        // The arguments of a call stay the caller's, so the string is freed here once the call has
        // returned.
        VariantClear(&name);
        return r.vt == VT_BOOL && r.boolVal != 0;
    };
    EXPECT_FALSE(setFile(""));
    EXPECT_FALSE(setFile(std::string(300, 'a')));  // longer than a file name
    // Neither refused name created a figure: the checks on the name come before anything is
    // loaded.
    EXPECT_EQ(self->GetSource().fig, nullptr);
    ASSERT_TRUE(setFile(file));
    CQoFig* loaded = self->GetSource().fig;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(self->GetSource().base.x, 2.0);
    EXPECT_EQ(self->GetSource().replace, 1);
    // A source from a file takes the active database of the loaded figure, as the client has no
    // way to name one in this call.
    EXPECT_EQ(self->GetSource().dtbNo, loaded->GetDtbCtrl()->GetActiveDtbNo());
    // A file that cannot be loaded keeps the figure, emptied.
    EXPECT_FALSE(setFile(dir.path() + "/missing.qfg"));
    // The figure is reused and not replaced, so the pointer taken before the failed load is still
    // the right one to compare with.
    EXPECT_EQ(self->GetSource().fig, loaded);
    // Loaded again because the failed load emptied the figure, and the hatching below needs a
    // pattern to write.
    ASSERT_TRUE(setFile(file));

    // The hatching has to take its own share in the source's figure here. The next line ends the
    // pattern object, and its share goes with it.
    EXPECT_TRUE(Host(hatching).Call("SetHatchData", DISPATCH_METHOD, {Obj(pattern)}).boolVal);
    pattern->Release();
    // The hatching still holds the loaded figure.
    CQoFig* held = nullptr;
    static_cast<CAutQoDtHatching*>(CAutQoCollection::Find(hatching, nullptr))
        ->GetHatching()
        ->GetPattern(&held, nullptr, nullptr, nullptr);
    EXPECT_EQ(held, loaded);
    ASSERT_NE(held->GetDtbCtrl(), nullptr);
    EXPECT_GE(held->GetDtbCtrl()->GetDtbCount(), 1);
    // The hatching is written with its pattern from the loaded figure.
    AddSquare(10);
    CQoFig target{-1, DefaultFigServices()};
    CQoDtbCtrl* dtbs = target.GetDtbCtrl();
    // Build returns the number of the node written, so only a value above 0 is a success.
    const long node = static_cast<CAutQoDtHatching*>(CAutQoCollection::Find(hatching, nullptr))
                          ->GetHatching()
                          ->Build(dtbs, dtbs->GetActiveDtbNo(), 0, 1);
    EXPECT_GT(node, 0);

    // A figure object's figure: its active database, and the object held by the source.
    auto* figure = new CAutTestFig;
    IDispatch* figureArg = figure->GetIDispatch();
    IDispatch* given = Make("AutQoHatchPattern");
    // Database -1 asks for the figure's active one, and the null base object is accepted.
    EXPECT_TRUE(Host(given).Call("SetPattern", DISPATCH_METHOD,
                                 {Obj(figureArg), I4(-1), Obj(nullptr), I4(0)}).boolVal);
    auto* third = static_cast<CAutQoHatchPattern*>(CAutQoCollection::Find(given, nullptr));
    EXPECT_EQ(third->GetSource().fig, &figure->fig);
    EXPECT_EQ(third->GetSource().dtbNo, figure->fig.GetDtbCtrl()->GetActiveDtbNo());
    EXPECT_FALSE(third->GetSource().loaded);
    // One reference from creating the object and one held by the source, which points at a figure
    // inside it. The release that follows therefore leaves the figure alive until the pattern
    // object goes.
    EXPECT_EQ(figure->ReferenceCount(), 2u);
    figure->Release();
    given->Release();  // the last hold on the figure object goes with the source

    // A figure argument that is no figure object leaves the source without a figure.
    IDispatch* other = Make("AutQoHatchPattern");
    // The point object serves as both arguments: it gives no figure but does give the base (2, 3).
    // The call still answers true, and the database number stays -1 because there is no figure
    // whose active database could be taken.
    EXPECT_TRUE(Host(other).Call("SetPattern", DISPATCH_METHOD,
                                 {Obj(base), I4(-1), Obj(base), I4(0)}).boolVal);
    auto* second = static_cast<CAutQoHatchPattern*>(CAutQoCollection::Find(other, nullptr));
    EXPECT_EQ(second->GetSource().fig, nullptr);
    EXPECT_EQ(second->GetSource().dtbNo, -1);
    EXPECT_EQ(second->GetSource().base.y, 3.0);
    other->Release();
    base->Release();
}

TEST(AutHatchingRecord, StoredHatchingRefusesLoopChanges) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    const int dtb = dtbs->GetActiveDtbNo();
    // The hatching is built and written first and then read back into a record, because only a
    // hatching taken from a record is attached to stored data.
    CQoHatching built;
    const DRect square{{0, 0}, {10, 10}};
    built.AddLoop(&square);
    const long node = built.Build(dtbs, dtb, 0, 1);
    ASSERT_GT(node, 0);
    CQoDtbRecord record;
    ASSERT_GE(dtbs->Read(dtb, static_cast<std::uint32_t>(node), &record), 0);

    // The object works on the caller's record and not on a copy: the changes below are read back
    // from that record, and clearing the record shows in the object.
    auto* object = new CAutQoDtHatching(&record);
    Host h(object->GetIDispatch());
    ASSERT_EQ(object->GetHatching()->IsAttached(), 1);
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {I4(-1)}).lVal, 1);
    IDispatch* line = MakeLine(0, 0, 1, 1);
    VARIANT added = h.Call("AddLoop", DISPATCH_METHOD, {Obj(line), I4(-1), I4(-1)});
    EXPECT_FALSE(added.boolVal);
    VARIANT removed = h.Call("RemoveLoop", DISPATCH_METHOD, {I4(-1), I4(-1)});
    // The answer is true although the loop stays. Only the count on the next line shows that
    // nothing was removed.
    EXPECT_TRUE(removed.boolVal);
    EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {I4(-1)}).lVal, 1);
    // Settings changes go to the record's block.
    h.Put("Option", {I4(4)});
    // Read straight from the record, past the automation object, to show that the put was written
    // there.
    EXPECT_EQ(CQoHatching::GetInfo(&record, 0)->Param.Option, 4u);
    {
        Held fill(h.Call("GetHatchData", DISPATCH_METHOD));
        ASSERT_NE(fill.d, nullptr);
        fill.host().Put("Type", {I4(2)});
        EXPECT_EQ(CQoHatching::GetInfo(&record, 0)->Param.Fill.Type, 2);

        // The client's record stops holding a hatching: failure values, no stale block.
        record.ClearExAttr();
        EXPECT_EQ(h.GetI4("Type"), -9);
        EXPECT_EQ(h.Call("GetLoopCount", DISPATCH_METHOD, {I4(-1)}).lVal, -9);
        EXPECT_FALSE(h.Call("RemoveLoop", DISPATCH_METHOD, {I4(-1), I4(-1)}).boolVal);
        // The own copy was made when the fill object was bound, before the put of 2. That put went
        // only to the record, so the copy still reads 0.
        EXPECT_EQ(fill.host().GetI4("Type"), 0);  // its own copy, taken when handed out
    }
    line->Release();
    object->Release();
}

}  // namespace

namespace {

// DISPIDs are the members' positions; the SXF area object answers an interface of its own.
TEST(AutHatchIdentities, DispidsByPositionAndTheAreaInterface) {
    // A member put into the middle of a member table shifts the ids of those after it, and clients
    // that stored the numbers would then call the wrong member. Ids belong to one object each:
    // Duplicate is 5 on the attribute and 11 on the pattern.
    const struct {
        const char* object;
        const char* member;
        DISPID id;
    } table[] = {
        {"AutQoHatchAttr", "Duplicate", 5},     {"AutQoHatchFill", "Option", 4},
        {"AutQoHatchSxfArea", "Duplicate", 5},  {"AutQoHatchLine", "Pitch", 8},
        {"AutQoHatchLine", "Angle", 9},         {"AutQoHatchPattern", "SetPatternFile", 10},
        {"AutQoHatchPattern", "Duplicate", 11}, {"AutQoHatchSxfLine", "Line", 6},
        {"AutQoDtHatching", "LoopOption", 13},  {"AutQoDtHatching", "GetHatchData", 6},
        {"AutQoDtPicture", "SaveAs", 15},       {"AutQoDtPicture", "strPictureFile", 7},
        {"AutQoDimInfo", "strTolerance", 15},   {"AutQoDimInfo", "SetDefArrowScale", 20},
    };
    for (const auto& row : table) {
        IDispatch* made = Make(row.object);
        ASSERT_NE(made, nullptr) << row.object;
        EXPECT_EQ(Host(made).Id(row.member), row.id) << row.object << "." << row.member;
        made->Release();
    }
    IDispatch* area = Make("AutQoHatchSxfArea");
    void* answered = nullptr;
    // A successful QueryInterface adds a reference, which is released below. The pointer must
    // equal the one asked, so this interface is served by the same dispatch pointer. The second id
    // has to be refused.
    EXPECT_EQ(area->QueryInterface(MakeGuid("971a9685-8216-436d-9a99-8ba74a3b9712"), &answered), S_OK);
    EXPECT_EQ(answered, area);
    if (answered) static_cast<IDispatch*>(answered)->Release();
    EXPECT_NE(area->QueryInterface(MakeGuid("e7dac0a5-4a63-4b85-ac69-c45ef5c4495d"), &answered), S_OK);
    area->Release();
}

}  // namespace
