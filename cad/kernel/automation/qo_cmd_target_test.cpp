/*
 * Checks access by member name on real automation objects, first through the static functions of
 * CQoCmdTarget and then through CQoDispatchDriver. Values are written by name and read back
 * through the objects' typed getters, so a wrong conversion shows up directly. The last test also
 * registers a running object and finds it by program name and by class id.
 */
#include "cad/kernel/automation/qo_cmd_target.h"

#include <gtest/gtest.h>

#include "cad/kernel/automation/aut_testing.h"
#include "cad/kernel/automation/aut_value.h"

namespace {

using namespace platform::com;
using namespace aut_testing;


TEST(QoCmdTarget, ByNameReadWriteAndCall) {
    auto* point = new CAutPoint;
    VARIANT seven = I4(7);
    VARIANT* args[] = {&seven};
    CQoCmdTarget::sInvoke(point, "x@Put", 1, args);
    EXPECT_EQ(point->GetX(), 7);
    EXPECT_EQ(CQoCmdTarget::sInvoke(point, "x@Get", 0, nullptr).lVal, 7);
    // Without a suffix a property is read, and "X" finds the member "x".
    EXPECT_EQ(CQoCmdTarget::sInvoke(point, "X", 0, nullptr).lVal, 7);
    // Fewer arguments than parameters: the missing value is 0.
    CQoCmdTarget::sInvoke(point, "y@PropPut", 0, nullptr);
    EXPECT_EQ(point->GetY(), 0);
    // One character over the limit of 127.
    EXPECT_EQ(CQoCmdTarget::sInvoke(point, std::string(128, 'x'), 0, nullptr).vt, VT_EMPTY);
    EXPECT_EQ(CQoCmdTarget::sInvoke(nullptr, "x", 0, nullptr).vt, VT_EMPTY);

    VARIANT type = CQoCmdTarget::sGetProperty(point, "objtypename", None());
    ASSERT_EQ(type.vt, VT_BSTR);
    EXPECT_EQ(BstrToCp932(type.bstrVal), "AutPoint");
    VariantClear(&type);

    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"5");
    // The strict write refuses text for a number, whereas sInvoke would convert it.
    EXPECT_FALSE(CQoCmdTarget::sSetProperty(point, "x", text, None()));  // BSTR on I4
    EXPECT_EQ(point->GetX(), 7);
    VariantClear(&text);
    EXPECT_FALSE(CQoCmdTarget::sSetProperty(point, "nothing", I4(1), None()));
    point->Release();
}

TEST(QoCmdTarget, RealMembersTakeRealValuesFromIntegers) {
    auto* info = new CAutQoChrInfo;
    EXPECT_TRUE(CQoCmdTarget::sSetProperty(info, "Height", I4(5), None()));
    EXPECT_EQ(info->GetHeight(), 5.0);
    VARIANT real;
    VariantInit(&real);
    real.vt = VT_R8;
    real.dblVal = 2.5;
    EXPECT_TRUE(CQoCmdTarget::sSetProperty(info, "Width", real, None()));
    EXPECT_EQ(info->GetWidth(), 2.5);
    VARIANT* args[] = {&real};
    CQoCmdTarget::sInvoke(info, "Slant@Put", 1, args);  // a real passed by value
    EXPECT_EQ(info->GetSlant(), 2.5);
    info->Release();

    auto* colours = new CAutQoColorInfo;
    // The value comes before the index: 3 is written at index 1.
    EXPECT_TRUE(CQoCmdTarget::sSetProperty(colours, "PenWidth", I4(3), I4(1)));
    EXPECT_EQ(colours->GetPenWidth(1), 3.0);
    // The negative index is passed on as it stands and not replaced by 0.
    EXPECT_EQ(CQoCmdTarget::sGetProperty(colours, "PenIndex", I4(-1)).lVal, -1);
    colours->Release();
}

TEST(QoCmdTarget, OwnMembersHaveNoDefaultValue) {
    auto* target = new CQoCmdTarget;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT v;
    VariantInit(&v);
    // Id 0 is the default member in automation, and this class offers none.
    EXPECT_EQ(target->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(CAutQoCollection::CreateAutObject("QoCmdTarget"), nullptr);
    target->Release();
}

TEST(QoDispatchDriver, CallsByNameAndFindsRunningObjects) {
    CQoDispatchDriver empty;
    EXPECT_EQ(empty.GetIDsOfName("x"), -9);

    auto* point = new CAutPoint;
    // The driver takes over the reference from new, so the point is not released by hand here.
    CQoDispatchDriver driver(point->GetIDispatch(), true);
    EXPECT_EQ(driver.GetIDsOfName("nothing"), -1);
    EXPECT_EQ(driver.GetIDsOfName("y"), 3);
    EXPECT_EQ(driver.SetProperty("y", I4(4)), S_OK);
    VARIANT y = None();
    EXPECT_EQ(driver.GetProperty("y", &y), S_OK);
    EXPECT_EQ(y.lVal, 4);

    constexpr CLSID kClass = MakeGuid("e1cf7a29-6dd0-448a-9c7b-46b24e45dc33");
    ULONG cookie = 0;
    ASSERT_EQ(RegisterActiveObject(point->GetIDispatch(), kClass, &cookie), S_OK);
    RegisterProgID(u"Morvane.AutPoint", kClass);
    CQoDispatchDriver found;
    // The program name is found although its case differs from the registered one.
    EXPECT_EQ(found.GetActiveObject("morvane.autpoint"), S_OK);
    EXPECT_EQ(found.GetDispatch(), point->GetIDispatch());
    CQoDispatchDriver byId;
    EXPECT_EQ(byId.GetActiveObject("{E1CF7A29-6DD0-448A-9C7B-46B24E45DC33}"), S_OK);
    EXPECT_EQ(byId.GetDispatch(), point->GetIDispatch());
    EXPECT_EQ(RevokeActiveObject(cookie), S_OK);
    // After the revoke the lookup fails, although the drivers still hold references to the object.
    EXPECT_EQ(byId.GetActiveObject(kClass), MK_E_UNAVAILABLE);
    // The leading brace alone sends the text to the class id parser, hence the class string error.
    EXPECT_EQ(byId.GetActiveObject("{not a class}"), CO_E_CLASSSTRING);
}

}  // namespace
