/*
 * Drives the three SXF automation objects by member name, as a script client would, and looks at
 * the C++ objects behind them where the result is not visible through the members. DispatchHost
 * holds the reference, so assigning an empty host drops it; the lifetime checks use this to
 * release a parent before its child. Within a test the steps build on each other, because later
 * checks rely on values set earlier.
 */
#include "cad/converters/sxf/automation/sxf_automation.h"

#include <gtest/gtest.h>

#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_host_testing.h"

namespace {

using namespace aut_testing;
using namespace platform::com;

TEST(SxfAutomation, NamesIdsAndInterfaces) {
    struct Case {
        const char* name;
        const char* last;  // the last member
        // Equals the number of members, so one added or removed without updating this table is
        // noticed.
        DISPID lastId;
        IID iid;
    } cases[] = {
        {"AutQoSxfAttr", "Value", 6, MakeGuid("DAA438C1-D5D8-4ADC-B770-52BA32F32095")},
        {"AutQoSxfFigure", "SetContourAttr", 8, MakeGuid("DEF1E697-6462-4D73-B0E0-D293C7066449")},
        {"AutQoSxfMarker", "IsMarker", 13, MakeGuid("2019B16E-7F49-4490-8C4E-1155FB95C2E7")},
    };
    for (const auto& c : cases) {
        DispatchHost host = MakeByName(c.name);
        ASSERT_NE(host.get(), nullptr) << c.name;
        EXPECT_EQ(host.Text("ObjTypeName"), c.name);
        EXPECT_EQ(host.Id("ObjTypeName"), 1);
        EXPECT_EQ(host.Id(c.last), c.lastId);
        // Writing a read-only member fails in two layers: the call reports an exception, and the
        // actual code is in the exception data.
        host.Put("ObjTypeName", {Str("x")});
        EXPECT_EQ(host.last, DISP_E_EXCEPTION) << c.name;
        EXPECT_EQ(host.exception.scode, CTL_E_SETNOTSUPPORTED) << c.name;
        void* same = nullptr;
        EXPECT_EQ(host.get()->QueryInterface(c.iid, &same), S_OK) << c.name;
        // A successful QueryInterface adds a reference, which has to be released here.
        if (same != nullptr) static_cast<IDispatch*>(same)->Release();
    }
}

TEST(SxfAutomation, AttributeAndFigureTags) {
    DispatchHost attr = MakeByName("AutQoSxfAttr");
    // Both values lie just outside 0 to 2, so the initial 0 must remain.
    for (std::int32_t bad : {3, -1}) attr.Put("ImpType", {I4(bad)});
    EXPECT_EQ(attr.I4("ImpType"), 0);
    attr.Put("ImpType", {I4(2)});
    EXPECT_EQ(attr.I4("ImpType"), 2);
    attr.Put("Value", {Str("値")});
    EXPECT_EQ(attr.Text("Value"), "値");

    // The contour attribute of a kind-1 tag: the type follows the unit.
    DispatchHost fig = MakeByName("AutQoSxfFigure");
    // Kind 1 keeps its contour attribute in GetAttr(), which is where the checks below look.
    fig.Put("ImpType", {I4(1)});
    EXPECT_TRUE(fig.Bool("SetContourAttr", {Str("100"), Str("")}));
    auto* tag = CAutQoObject::FindArg<CAutQoSxfFigure>(fig.get());
    ASSERT_NE(tag, nullptr);
    EXPECT_STREQ(tag->GetTag().GetAttr().GetName(), "等高線");
    EXPECT_STREQ(tag->GetTag().GetAttr().GetType(), "");
    EXPECT_TRUE(fig.Bool("SetContourAttr", {Str("100"), Str("m")}));
    EXPECT_STREQ(tag->GetTag().GetAttr().GetType(), "LEN");
    // Kind 2 has neither a single attribute nor sets to search here, so the call must return
    // false.
    fig.Put("ImpType", {I4(2)});
    EXPECT_FALSE(fig.Bool("SetContourAttr", {Str("1"), Str("m")}));
    // 7 is refused without an error, and the 2 from above stays.
    fig.Put("ImpType", {I4(7)});
    EXPECT_EQ(fig.I4("ImpType"), 2);

    // FindAttr with an empty set name searches every set; the attribute it hands out
    // outlives the figure object.
    DispatchHost zero = MakeByName("AutQoSxfFigure");
    auto* z = CAutQoObject::FindArg<CAutQoSxfFigure>(zero.get());
    z->GetTag().SetAttributes("1", "F");
    // Only set B contains the contour name, so a search that stopped at the first set would miss
    // it.
    for (const char* setName : {"A", "B"}) {
        auto* set = new CQoSxfAttributeSetTag;
        set->SetAttributes(setName, "1", "D");
        auto* a = new CQoSxfAttrTag;
        a->SetAttributes(setName[0] == 'A' ? "x" : "等高線", "", "");
        a->SetValue(setName);
        set->Add(a);
        z->GetTag().Add(set);
    }
    // The kind was not changed, so this takes the path that searches the sets; it overwrites the
    // value "B" with "5".
    EXPECT_TRUE(zero.Bool("SetContourAttr", {Str("5"), Str("km")}));
    DispatchHost found = zero.Object("FindAttr", {Str("等高線"), Str("")});
    ASSERT_NE(found.get(), nullptr);
    EXPECT_EQ(found.Text("Value"), "5");
    // Set A holds just "x", so naming it must give null although B has a match.
    DispatchHost none = zero.Object("FindAttr", {Str("等高線"), Str("A")});
    EXPECT_EQ(none.get(), nullptr);
    zero = DispatchHost(nullptr);  // the figure object's last reference goes
    EXPECT_EQ(found.Text("Unit"), "km");
    // Writing after the figure's release shows that the tag behind the attribute is still there,
    // not merely a copied text.
    found.Put("Value", {Str("6")});
    EXPECT_EQ(found.Text("Value"), "6");
}

TEST(SxfAutomation, MarkersOnTheirOwnAndAttachedRecords) {
    DispatchHost marker = MakeByName("AutQoSxfMarker");
    // A new marker object already works on a record of its own, a marker of type 0 and scale 0.
    EXPECT_EQ(marker.I4("Type"), 0);
    EXPECT_EQ(marker.R8("Scale"), 0.0);
    EXPECT_TRUE(marker.Bool("IsMarker"));
    // The record's checks refuse 7, so the type stays 0, while 5 below is accepted.
    marker.Put("Type", {I4(7)});
    EXPECT_EQ(marker.I4("Type"), 0);
    marker.Put("Type", {I4(5)});
    marker.Put("x", {R8(12.5)});
    EXPECT_EQ(marker.I4("Type"), 5);
    EXPECT_EQ(marker.R8("x"), 12.5);

    // Attaching something that is no record keeps the working record.
    DispatchHost attr = MakeByName("AutQoSxfAttr");
    // The argument is a valid automation object but holds no record, so this reaches the last null
    // return of the lookup.
    EXPECT_FALSE(marker.Bool("Attach", {Obj(attr.get())}));
    EXPECT_EQ(marker.I4("Type"), 5);

    // A record object: a line is no marker until InitMarker; Detach gives it back.
    DispatchHost record = MakeByName("AutQoDtbRecord");
    ASSERT_NE(record.get(), nullptr);
    auto* r = CAutQoObject::FindArg<CAutQoDtbRecord>(record.get());
    r->GetDtbRecord()->SetEtype(kEtypeLine);
    ASSERT_TRUE(marker.Bool("Attach", {Obj(record.get())}));
    EXPECT_FALSE(marker.Bool("IsMarker"));
    // Type needs a marker and gives -1 for the line, while LayNo below works on it and changes the
    // client's record directly.
    EXPECT_EQ(marker.I4("Type"), -1);
    marker.Put("LayNo", {I4(4)});
    EXPECT_EQ(r->GetDtbRecord()->GetLayNo(), 4u);
    EXPECT_TRUE(marker.Bool("InitMarker"));
    EXPECT_TRUE(SxfIsMarker(*r->GetDtbRecord()));
    DispatchHost back = marker.Object("Detach");
    // The same pointer comes back, not a new wrapper.
    EXPECT_EQ(back.get(), record.get());
    // The type set before Attach is still in the marker's own record.
    EXPECT_EQ(marker.I4("Type"), 5);

    // The figure tag travels through a record object.
    DispatchHost fig = MakeByName("AutQoSxfFigure");
    fig.Put("ID", {Str("9")});
    fig.Put("Name", {Str("扉")});
    EXPECT_TRUE(fig.Bool("SetRecordSubExAttr", {Obj(record.get())}));
    // A second figure object reads the tag, so the name can only have come from the record.
    DispatchHost other = MakeByName("AutQoSxfFigure");
    EXPECT_TRUE(other.Bool("GetRecordSubExAttr", {Obj(record.get())}));
    EXPECT_EQ(other.Text("Name"), "扉");
    EXPECT_FALSE(other.Bool("GetRecordSubExAttr", {Obj(attr.get())}));

    // Unattached, Detach hands out a record object over the marker's own record, which
    // stays valid after the marker object's last reference goes.
    DispatchHost own = marker.Object("Detach");
    ASSERT_NE(own.get(), nullptr);
    // The host lets go of the marker, while the record object still refers to a record that is a
    // member of it.
    marker = DispatchHost(nullptr);
    auto* ownRecord = CAutQoObject::FindArg<CAutQoDtbRecord>(own.get());
    ASSERT_NE(ownRecord, nullptr);
    EXPECT_TRUE(SxfIsMarker(*ownRecord->GetDtbRecord()));
    // The 5 set through the marker shows that the handed-out object refers to that same record.
    EXPECT_EQ(SxfMarkerParam(*ownRecord->GetDtbRecord())->kind, 5);
}

}  // namespace
