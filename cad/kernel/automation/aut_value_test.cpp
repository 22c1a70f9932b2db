// A host that knows nothing but IDispatch: objects made by registered name, members
// reached through GetIDsOfNames and Invoke.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/automation/aut_type_info.h"
#include "cad/kernel/automation/aut_value.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// Creation by name is case-sensitive, while member lookup is not: "x" and "Y" are both found, but
// "autpoint" creates nothing.
TEST(AutomationCollection, CreatesOnlyByExactRegisteredName) {
    IDispatch* point = Make("AutPoint");
    ASSERT_NE(point, nullptr);
    Host host(point);
    EXPECT_EQ(host.GetI4("x"), 0);
    EXPECT_EQ(host.GetI4("Y"), 0);
    // Dispatch id 0 is the default value, which the member table makes an alias of ObjTypeName.
    EXPECT_EQ(host.GetText(0), "AutPoint");
    EXPECT_EQ(host.GetText(host.Id("objtypename")), "AutPoint");
    point->Release();

    // "AutQoDimText" is a known class that is not creatable, and "CAutPoint" is the C++ class name
    // rather than the registered one; both must be refused just like unknown text.
    for (const char* refused : {"autpoint", "AutQoDimText", "", "CAutPoint"})
        EXPECT_EQ(Make(refused), nullptr) << refused;
    EXPECT_EQ(CAutQoCollection::CreateAutObject(nullptr), nullptr);
}

TEST(AutomationCollection, AddFindRemoveKeepIdentityAndClass) {
    auto* point = new CAutPoint;
    auto* rect = new CAutRect;
    // GetIDispatch lends the pointer without adding a reference, so the single Release on p
    // further down destroys the point.
    IDispatch* p = point->GetIDispatch();
    EXPECT_TRUE(CAutQoCollection::Add(point, p));
    EXPECT_FALSE(CAutQoCollection::Add(rect, p));  // the first entry stays
    EXPECT_FALSE(CAutQoCollection::Add(rect, nullptr));
    EXPECT_EQ(CAutQoCollection::Find(p, nullptr), point);
    EXPECT_EQ(CAutQoCollection::Find(p, VT_RUNTIME_CLASS(CAutPoint)), point);
    // A class that does not match gives null, which is what makes a static_cast after a filtered
    // Find valid.
    EXPECT_EQ(CAutQoCollection::Find(p, VT_RUNTIME_CLASS(CAutRect)), nullptr);
    EXPECT_EQ(CAutQoCollection::Find(point), p);
    // Not entered, still found as an automation object of this process.
    EXPECT_EQ(CAutQoCollection::Find(rect->GetIDispatch(), VT_RUNTIME_CLASS(CAutRect)), rect);
    // The lookup by object sees only entered objects, although the lookup by pointer just above
    // did find this rectangle.
    EXPECT_EQ(CAutQoCollection::Find(rect), nullptr);

    std::size_t before = CAutQoCollection::GetMaps().dispatches.size();
    rect->Release();  // never entered: nothing changes
    EXPECT_EQ(CAutQoCollection::GetMaps().dispatches.size(), before);
    p->Release();  // destroyed: leaves the table
    EXPECT_EQ(CAutQoCollection::GetMaps().dispatches.size(), before - 1);
    // The table by object moves with the table by dispatch pointer.
    EXPECT_EQ(CAutQoCollection::GetMaps().objects.size(), CAutQoCollection::GetMaps().dispatches.size());
}

TEST(AutomationCollection, AnObjectUnderTwoPointersLeavesThemOneByOne) {
    auto* point = new CAutPoint;
    auto* rect = new CAutRect;
    IDispatch* p = point->GetIDispatch();
    IDispatch* r = rect->GetIDispatch();
    ASSERT_TRUE(CAutQoCollection::Add(point, p));
    // r is the rectangle's own pointer, entered here for the point. While the entry stands it
    // takes precedence; once removed, Find(r) falls back to the object behind the pointer.
    ASSERT_TRUE(CAutQoCollection::Add(point, r));
    EXPECT_TRUE(CAutQoCollection::Remove(point, r));
    EXPECT_EQ(CAutQoCollection::Find(r, nullptr), rect);  // no longer the point's
    EXPECT_EQ(CAutQoCollection::Find(point), p);
    // Without a pointer argument, Remove takes out the entry still left under p; the repeated call
    // further down finds nothing and returns false.
    EXPECT_TRUE(CAutQoCollection::Remove(point));
    EXPECT_EQ(CAutQoCollection::Find(point), nullptr);
    EXPECT_FALSE(CAutQoCollection::Remove(point));
    rect->Release();
    p->Release();
}

TEST(AutomationCollection, LaterRegistrationWins) {
    CAutQoCollection::AddAutRuntime(VT_RUNTIME_CLASS(CAutRect), "AutTestSwap");
    CAutQoCollection::AddAutRuntime(VT_RUNTIME_CLASS(CAutPoint), "AutTestSwap");
    IDispatch* made = Make("AutTestSwap");
    ASSERT_NE(made, nullptr);
    // The default text tells which class was made: the point registered second, not the rectangle.
    EXPECT_EQ(Host(made).GetText(0), "AutPoint");
    made->Release();
}

TEST(AutomationDispatch, MembersByPositionPutAndErrors) {
    IDispatch* point = Make("AutPoint");
    Host host(point);
    // Ids follow the position in the member table, starting at 1: ObjTypeName 1, x 2, y 3,
    // Duplicate 4. Reordering a table therefore changes the ids a host may have stored.
    EXPECT_EQ(host.Id("ObjTypeName"), 1);
    EXPECT_EQ(host.Id("x"), 2);
    EXPECT_EQ(host.Id("Duplicate"), 4);
    EXPECT_EQ(host.Id("z"), DISPID_UNKNOWN);
    EXPECT_EQ(host.last, DISP_E_UNKNOWNNAME);

    host.Put("x", {I4(7)});
    // Rounding gives -3 where plain truncation would give -2.
    host.Put("y", {R8(-2.6)});  // a real is rounded to the integer property
    EXPECT_EQ(host.GetI4("x"), 7);
    EXPECT_EQ(host.GetI4("y"), -3);

    // One reference level is followed.
    std::int32_t referred = 12;
    VARIANT byRef;
    VariantInit(&byRef);
    // The variant only points at the local variable, so that variable must live through the Put,
    // and there is nothing to clear afterwards.
    byRef.vt = VT_BYREF | VT_I4;
    byRef.plVal = &referred;
    host.Put("x", {byRef});
    EXPECT_EQ(host.GetI4("x"), 12);

    // Writing a read-only property is reported in two parts: Invoke returns DISP_E_EXCEPTION and
    // the actual code sits in the exception record.
    host.Put("ObjTypeName", {I4(1)});
    EXPECT_EQ(host.last, DISP_E_EXCEPTION);
    EXPECT_EQ(host.exception.scode, CTL_E_SETNOTSUPPORTED);
    host.Call("x", DISPATCH_PROPERTYGET, {I4(1)});
    EXPECT_EQ(host.last, DISP_E_BADPARAMCOUNT);
    // Position 5 belongs to the default-value entry, which has no name of its own, so it can only
    // be tried by calling Invoke directly.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT v;
    EXPECT_EQ(point->Invoke(5, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);  // the alias's own position
    point->Release();
}

TEST(AutomationValues, DuplicateCopiesTheValueInUse) {
    IDispatch* point = Make("AutPoint");
    Host host(point);
    host.Put("x", {I4(3)});
    host.Put("y", {I4(4)});
    // The returned variant owns a reference to the duplicate; VariantClear below gives it up.
    VARIANT copy = host.Call("Duplicate", DISPATCH_METHOD);
    ASSERT_EQ(copy.vt, VT_DISPATCH);
    Host dup(copy.pdispVal);
    EXPECT_EQ(dup.GetI4("x"), 3);
    EXPECT_EQ(dup.GetI4("y"), 4);
    dup.Put("x", {I4(9)});
    EXPECT_EQ(host.GetI4("x"), 3);
    EXPECT_EQ(CAutQoCollection::Find(copy.pdispVal, VT_RUNTIME_CLASS(CAutPoint)) != nullptr, true);
    // Looking up by pointer also succeeds for objects never entered, so the lookup back from
    // object to pointer is what proves that the duplicate was entered.
    EXPECT_NE(CAutQoCollection::Find(CAutQoCollection::Find(copy.pdispVal, nullptr)), nullptr);
    VariantClear(&copy);
    point->Release();

    // The structure is on the stack and the rectangle refers into it, so the rectangle is released
    // before the scope ends.
    platform::win::RECT kernel{1, 2, 3, 4};
    auto* rect = new CAutRect(&kernel);
    Host r(rect->GetIDispatch());
    r.Put("right", {I4(30)});
    EXPECT_EQ(kernel.right, 30);  // written in place
    VARIANT rc = r.Call("Duplicate", DISPATCH_METHOD);
    Host rdup(rc.pdispVal);
    EXPECT_EQ(rdup.GetI4("left"), 1);
    EXPECT_EQ(rdup.GetI4("bottom"), 4);
    // 30 exists only in the kernel structure; the copy taken at construction still holds 3. The
    // duplicate must therefore have been made from the record in use.
    EXPECT_EQ(rdup.GetI4("right"), 30);
    VariantClear(&rc);
    rect->Release();
}

TEST(AutomationValues, ColourTableIndexesAndSinglePrecisionWidths) {
    IDispatch* colours = Make("AutQoColorInfo");
    Host host(colours);
    // For an indexed property the index comes first and the new value last.
    host.Put("Palette", {I4(5), I4(0x00FF8040)});
    EXPECT_EQ(host.GetI4("Palette", {I4(5)}), 0x00FF8040);
    EXPECT_EQ(host.GetI4("Palette", {I4(256)}), 0);
    EXPECT_EQ(host.GetI4("PenIndex", {I4(-1)}), -1);
    host.Put("PenIndex", {I4(3), I4(7)});
    // 300 is not accepted as a palette index, so the 7 stored just before has to survive.
    host.Put("PenIndex", {I4(3), I4(300)});  // ignored
    EXPECT_EQ(host.GetI4("PenIndex", {I4(3)}), 7);
    host.Put("PenWidth", {I4(0), R8(0.1)});
    // The expected value goes through float as well; comparing with the double 0.1 would fail.
    EXPECT_EQ(host.GetR8("PenWidth", {I4(0)}), static_cast<double>(0.1f));
    // An integer value given for a real property is converted as a number.
    host.Put("SysPenWidth", {I4(2), I4(3)});
    EXPECT_EQ(host.GetR8("SysPenWidth", {I4(2)}), 3.0);
    EXPECT_EQ(host.GetR8("SysPenWidth", {I4(16)}), 0.0);
    colours->Release();
}

TEST(AutomationValues, CharacterAttributesReferIntoTheirInformation) {
    IDispatch* info = Make("AutQoChrInfo");
    Host host(info);
    host.Put("Height", {I4(5)});  // an integer for an R8 member: a real conversion
    EXPECT_EQ(host.GetR8("Height"), 5.0);
    VARIANT attr = host.Call("Attr", DISPATCH_PROPERTYGET);
    ASSERT_EQ(attr.vt, VT_DISPATCH);
    Host a(attr.pdispVal);
    // 257 is 0x101, of which the low byte, 1, is kept.
    a.Put("Pen", {I4(257)});
    EXPECT_EQ(a.GetI4("Pen"), 1);
    a.Put("ColorNo", {I4(0x12345)});
    EXPECT_EQ(a.GetI4("ColorNo"), 0x2345);
    // The class filter makes the downcast valid, and reading the record directly shows that the
    // write through the attribute object landed in the information object.
    auto* infoObject = static_cast<CAutQoChrInfo*>(
        CAutQoCollection::Find(info, VT_RUNTIME_CLASS(CAutQoChrInfo)));
    EXPECT_EQ(infoObject->GetData().Attr.Pen, 1);

    // The attribute object keeps its information alive after the host lets go of it.
    info->Release();
    a.Put("FontNo", {I4(4)});
    EXPECT_EQ(a.GetI4("FontNo"), 4);
    std::size_t before = CAutQoCollection::GetMaps().dispatches.size();
    VariantClear(&attr);
    EXPECT_EQ(CAutQoCollection::GetMaps().dispatches.size(), before - 1);
}

}  // namespace

namespace {

TEST(AutomationCharStyle, UseFlagsNameInfoAndDuplicate) {
    IDispatch* style = Make("AutQoCharStyle");
    ASSERT_NE(style, nullptr);
    Host host(style);
    // The ids are table positions again, so this fails if a member is inserted before SetInfo.
    EXPECT_EQ(host.Id("SetInfo"), 18);
    EXPECT_EQ(host.Id("Duplicate"), 19);
    EXPECT_EQ(host.GetI4("Attr"), 0);
    VARIANT on;
    VariantInit(&on);
    on.vt = VT_BOOL;
    on.boolVal = VARIANT_TRUE;
    host.Put("bUseFont", {on});
    // Attr collects the use flags as bits: the font flag is 0x20, and line distance adds 0x200000,
    // giving 0x200020 with both set.
    EXPECT_EQ(host.GetI4("Attr"), 0x20);
    host.Put("bLineDist", {on});
    EXPECT_EQ(host.GetI4("Attr"), 0x200020);

    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocStringCp932("\x95\xb6\x8e\x9a");  // 文字
    host.Put("Name", {name});
    // Clearing frees the string that was passed in, so the read that follows works only if the
    // style made its own copy.
    VariantClear(&name);
    VARIANT back = host.Call("Name", DISPATCH_PROPERTYGET);
    EXPECT_EQ(BstrToCp932(back.bstrVal), "\x95\xb6\x8e\x9a");
    VariantClear(&back);

    IDispatch* info = Make("AutQoChrInfo");
    Host(info).Put("Height", {R8(2.5)});
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_DISPATCH;
    // The variant borrows the pointer without AddRef and is therefore not cleared; the two
    // explicit Release calls balance the two Make calls.
    arg.pdispVal = info;
    VARIANT ok = host.Call("SetInfo", DISPATCH_METHOD, {arg, I4(0)});
    EXPECT_EQ(ok.vt, VT_BOOL);
    EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
    arg.pdispVal = Make("AutPoint");  // not character information
    // A dispatch object of the wrong class is refused with FALSE rather than an error, and the
    // height of 2.5 set before must remain, as the Info check below confirms.
    ok = host.Call("SetInfo", DISPATCH_METHOD, {arg, I4(0)});
    EXPECT_EQ(ok.boolVal, VARIANT_FALSE);
    arg.pdispVal->Release();
    info->Release();

    VARIANT styleInfo = host.Call("Info", DISPATCH_PROPERTYGET);
    EXPECT_EQ(Host(styleInfo.pdispVal).GetR8("Height"), 2.5);
    VARIANT copy = host.Call("Duplicate", DISPATCH_METHOD);
    style->Release();  // the info object still holds the style
    EXPECT_EQ(Host(styleInfo.pdispVal).GetR8("Height"), 2.5);
    Host dup(copy.pdispVal);
    EXPECT_EQ(dup.GetI4("Attr"), 0x200020);
    VariantClear(&styleInfo);
    VariantClear(&copy);
}

}  // namespace

namespace {

TEST(AutomationIdentities, SeventyOneClassesEachAnsweringItsInterface) {
    // Adding or dropping a class means changing this count too.
    EXPECT_EQ(AutTypeInfos().size(), 71u);
    const AutTypeInfo* text = FindAutTypeInfo("AutQoDimText");
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->creatable);
    EXPECT_EQ(FindAutTypeInfo("AutQoHatchSxfArea"), nullptr);
    for (const char* name : {"AutPoint", "AutRect", "AutQoColorInfo", "AutQoChrAttr",
                             "AutQoChrInfo", "AutQoCharStyle", "AutQoCharStyleCtrl"}) {
        const AutTypeInfo* info = FindAutTypeInfo(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->creatable);
        IDispatch* made = Make(name);
        ASSERT_NE(made, nullptr) << name;
        void* asked = nullptr;
        // A successful QueryInterface adds a reference, hence the two Release calls at the end of
        // the loop.
        EXPECT_EQ(made->QueryInterface(info->iid, &asked), S_OK) << name;
        EXPECT_EQ(asked, made);
        // The class id is no interface id, so the object must refuse it; no reference is added.
        EXPECT_EQ(made->QueryInterface(info->clsid, &asked), E_NOINTERFACE);
        EXPECT_EQ(Host(made).GetText(0), name);
        made->Release();
        made->Release();
    }
    EXPECT_EQ(FindAutTypeInfo("AutPoint")->iid,
              MakeGuid("c6771950-87a2-4ea4-8bd8-2c1e4e75b381"));
}

}  // namespace

namespace {

TEST(AutomationCollection, ObjectArraysStartAtZeroAndHoldTheOnlyReferences) {
    std::size_t before = CAutQoCollection::GetMaps().dispatches.size();
    platform::win::POINT a{1, 2}, b{3, 4};
    // The array takes over the one reference each new object starts with, so clearing the array
    // destroys both points.
    VARIANT array = CAutQoObject::HandOutArray({new CAutPoint(a), new CAutPoint(b)});
    ASSERT_EQ(array.vt, VT_ARRAY | VT_VARIANT);
    // Starting at -1 makes the checks fail if a bound is never written.
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(array.parray, 1, &lower);
    SafeArrayGetUBound(array.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1);
    VARIANT second;
    VariantInit(&second);
    LONG index = 1;
    // SafeArrayGetElement copies the variant and adds a reference, so second needs a VariantClear
    // of its own before the array's count is tested.
    ASSERT_EQ(SafeArrayGetElement(array.parray, &index, &second), S_OK);
    ASSERT_EQ(second.vt, VT_DISPATCH);
    EXPECT_EQ(Host(second.pdispVal).GetI4("y"), 4);
    VariantClear(&second);
    EXPECT_EQ(CAutQoCollection::GetMaps().dispatches.size(), before + 2);
    VariantClear(&array);
    EXPECT_EQ(CAutQoCollection::GetMaps().dispatches.size(), before);

    // One null element fails the whole call, and the unchanged table size shows that the point
    // beside it does not stay entered.
    EXPECT_THROW(CAutQoObject::HandOutArray({new CAutPoint, nullptr}), DispatchException);
    EXPECT_EQ(CAutQoCollection::GetMaps().dispatches.size(), before);
}

}  // namespace
