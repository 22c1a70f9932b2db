/*
 * Checks the built type library through its COM interfaces: the library's attributes and the order
 * of its types, the members whose declarations differ from the objects, and the description that a
 * live object returns. The helpers wrap the lookups by index, GUID, member id and name. Tests
 * release the ITypeInfo pointers they obtain, while the library pointer is borrowed and left
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/ole/automation/dorrit_type_lib.h"
#include "platform/com/bstr_text.h"

using namespace platform::com;

namespace {

// Index -1 asks for the library's own name instead of a type's. The BSTR belongs to the caller and
// is freed once converted.
std::string Name(ITypeLib* lib, int index) {
    BSTR name = nullptr;
    lib->GetDocumentation(index, &name, nullptr, nullptr, nullptr);
    std::string text = BstrToCp932(name);
    SysFreeString(name);
    return text;
}

struct Declared {
    INVOKEKIND kind;
    VARTYPE result;
};

// The declarations of the member with that id, in order.
std::vector<Declared> Member(ITypeInfo* info, MEMBERID id) {
    const TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    std::vector<Declared> found;
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        const FUNCDESC* f = nullptr;
        info->GetFuncDesc(i, &f);
        // A property's getter and setter share one id and differ in kind, so one id can give two
        // entries.
        if (f->memid == id) found.push_back({f->invkind, f->result});
    }
    return found;
}

ITypeInfo* Interface(const IID& iid) {
    ITypeInfo* info = nullptr;
    // EXPECT is used because a failing ASSERT returns without a value, which a function with a
    // result does not allow; on failure the test carries on with whatever pointer was set.
    EXPECT_EQ(DorritTypeLib()->GetTypeInfoOfGuid(iid, &info), S_OK);
    return info;
}

MEMBERID IdOf(ITypeInfo* info, const char16_t* name) {
    char16_t* names[] = {const_cast<char16_t*>(name)};
    // A start value that is neither DISPID_UNKNOWN nor 0 shows when the lookup wrote nothing.
    MEMBERID id = -99;
    info->GetIDsOfNames(names, 1, &id);
    return id;
}

}  // namespace

TEST(TypeLibrary, FourteenTypesInOrder) {
    ITypeLib* lib = DorritTypeLib();
    const TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, dorrit::kLibId);
    EXPECT_EQ(attr->lcid, 1033u);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    EXPECT_EQ(Name(lib, -1), "Dorrit");
    const char* names[] = {"IAutDocuments", "AutDocuments", "IAutFrames", "AutFrames", "IAutFrame",
                           "AutFrame", "IAutViews", "AutViews", "IAutView", "AutView",
                           "IOcxApplication", "OcxApplication", "IAutApplication", "AutApplication"};
    ASSERT_EQ(lib->GetTypeInfoCount(), 14u);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(Name(lib, i), names[i]);
        TYPEKIND kind;
        lib->GetTypeInfoType(static_cast<UINT>(i), &kind);
        // Each interface comes before its class, so even indexes are interfaces.
        EXPECT_EQ(kind, i % 2 == 0 ? TKIND_DISPATCH : TKIND_COCLASS) << names[i];
    }
}

TEST(TypeLibrary, DeclarationsThatDifferFromTheObjects) {
    ITypeInfo* application = Interface(dorrit::IID_IAutApplication);
    EXPECT_EQ(IdOf(application, u"CreateElement"), 25);
    EXPECT_EQ(IdOf(application, u"Documents"), 24);
    EXPECT_EQ(IdOf(application, u"_ObjTypeName"), 0);
    application->Release();
    ITypeInfo* ocx = Interface(dorrit::IID_IOcxApplication);
    EXPECT_EQ(IdOf(ocx, u"CreateElement"), DISPID_UNKNOWN);
    EXPECT_EQ(IdOf(ocx, u"Documents"), 14);
    ocx->Release();
    ITypeInfo* documents = Interface(dorrit::IID_IAutDocuments);
    EXPECT_EQ(IdOf(documents, u"_NewEnum"), DISPID_UNKNOWN);
    // The size is asserted first because the next line indexes the result without a check.
    ASSERT_EQ(Member(documents, 8).size(), 1u);
    EXPECT_EQ(Member(documents, 8)[0].result, VT_VARIANT);
    documents->Release();
    ITypeInfo* frame = Interface(dorrit::IID_IAutFrame);
    const std::vector<Declared> visible = Member(frame, 5);
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0].kind, INVOKE_PROPERTYGET);
    EXPECT_EQ(visible[0].result, VT_I4);
    EXPECT_EQ(visible[1].kind, INVOKE_PROPERTYPUT);
    EXPECT_EQ(Member(frame, 7)[0].result, VT_VARIANT);
    frame->Release();
}

TEST(TypeLibrary, ObjectsHandOutTheirInterfaceDescription) {
    aut_testing::DispatchHost ocx = aut_testing::MakeByName("OcxApplication");
    UINT count = 0;
    ASSERT_EQ(ocx.get()->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(ocx.get()->GetTypeInfo(0, 0, reinterpret_cast<void**>(&info)), S_OK);
    const TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    // The description is of the dispatch interface, so its GUID is the interface's IID and not the
    // class's CLSID.
    EXPECT_EQ(attr->guid, dorrit::IID_IOcxApplication);
    info->Release();
}
