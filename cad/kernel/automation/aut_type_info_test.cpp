#include "cad/kernel/automation/aut_type_info.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cad/kernel/automation/aut_testing.h"
#include "platform/com/bstr_text.h"

namespace {

using namespace platform::com;

// Takes over the string: it is converted and then freed, so the caller must not use the BSTR
// again.
std::string Text(BSTR text) {
    std::string narrow = BstrToCp932(text);
    SysFreeString(text);
    return narrow;
}

std::string NameOf(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
    BSTR name = nullptr;
    if (FAILED(info->GetDocumentation(id, &name, nullptr, nullptr, nullptr))) return "<none>";
    return Text(name);
}

// Release returns the count after its own decrement, so the pair reports the current count and
// leaves it unchanged.
ULONG Count(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// Widens the name byte by byte, which is right for the plain ASCII member names used here. The
// call's result is dropped; the id starts at -99, so a call that writes nothing fails the
// comparison.
MEMBERID InfoId(ITypeInfo* info, const std::string& name) {
    std::u16string wide(name.begin(), name.end());
    char16_t* names[] = {wide.data()};
    MEMBERID id = -99;
    info->GetIDsOfNames(names, 1, &id);
    return id;
}

// Asks the live object the question that InfoId asks the type information, so that the two answers
// can be compared.
DISPID ObjectId(IDispatch* object, const std::string& name) {
    std::u16string wide(name.begin(), name.end());
    char16_t* names[] = {wide.data()};
    DISPID id = -99;
    object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    return id;
}

// An object of the class, created by name where it is registered and through its
// run-time class where it is not; null when it cannot be made.
DispatchObject* MakeObject(const AutTypeInfo& type) {
    // The run-time class carries a "C" before the registered name: AutQoDimText is made from
    // CAutQoDimText.
    CObject* made = type.creatable
                        ? CAutQoCollection::CreateAutObject(type.coclass)
                        : CRuntimeClass::FromName(("C" + std::string(type.coclass)).c_str())
                              ->CreateObject();
    // The cast is checked at run time, so an object that is no DispatchObject also comes back as
    // null.
    return made ? dynamic_cast<DispatchObject*>(made) : nullptr;
}

TEST(AutomationTypeLibrary, MorvaneVersionOneLocale1033) {
    ITypeLib* lib = AutTypeLib();
    ASSERT_NE(lib, nullptr);
    const TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, MakeGuid("6965e3a1-32b9-11d3-9ef4-006067322866"));
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    EXPECT_EQ(attr->lcid, 1033u);
    EXPECT_EQ(attr->syskind, SYS_WIN32);
    BSTR name = nullptr;
    // Index -1 asks for the documentation of the library itself instead of one of its types.
    ASSERT_EQ(lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Text(name), "Morvane");
    // Two type infos for each of the 71 rows; a new row raises this by 2, here and at the end of
    // the next test.
    EXPECT_EQ(lib->GetTypeInfoCount(), 142u);
}

// Every row of the identity table: the dispinterface and coclass in the library's order,
// found by GUID and by name, and describing the object's own members under the DISPIDs
// that the object answers.
TEST(AutomationTypeLibrary, EveryPairDescribesItsObjectsMemberTable) {
    ITypeLib* lib = AutTypeLib();
    const ULONG references = Count(lib);
    std::set<std::string> notByName;
    UINT index = 0;
    for (const AutTypeInfo& type : AutTypeInfos()) {
        SCOPED_TRACE(type.coclass);
        const std::string iname = std::string("I") + type.coclass;
        ITypeInfo* dispinterface = nullptr;
        ITypeInfo* coclass = nullptr;
        // The index moves on twice in each round: the first row reads 0 and 1, the second 2 and 3.
        ASSERT_EQ(lib->GetTypeInfo(index++, &dispinterface), S_OK);
        ASSERT_EQ(lib->GetTypeInfo(index++, &coclass), S_OK);
        EXPECT_EQ(NameOf(dispinterface), iname);
        EXPECT_EQ(NameOf(coclass), type.coclass);
        const TYPEATTR* attr = nullptr;
        dispinterface->GetTypeAttr(&attr);
        EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
        EXPECT_EQ(attr->guid, type.iid);
        // Copied out now, because attr is pointed at the coclass next while the count is needed
        // much further down.
        const WORD functions = attr->cFuncs;
        coclass->GetTypeAttr(&attr);
        EXPECT_EQ(attr->typekind, TKIND_COCLASS);
        EXPECT_EQ(attr->guid, type.clsid);
        // Expected for every row, including those that cannot be created by name.
        EXPECT_EQ(attr->wTypeFlags & TYPEFLAG_FCANCREATE, TYPEFLAG_FCANCREATE);

        ITypeInfo* found = nullptr;
        EXPECT_EQ(lib->GetTypeInfoOfGuid(type.iid, &found), S_OK);
        // Compares pointers, not contents: the library has to return the very object it gave by
        // index.
        EXPECT_EQ(found, dispinterface);
        if (found) found->Release();
        EXPECT_EQ(lib->GetTypeInfoOfGuid(type.clsid, &found), S_OK);
        EXPECT_EQ(found, coclass);
        if (found) found->Release();
        HREFTYPE ref = 0;
        // The coclass names its interface through a reference handle, which is resolved in a
        // second step.
        ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
        ASSERT_EQ(coclass->GetRefTypeInfo(ref, &found), S_OK);
        EXPECT_EQ(found, dispinterface);
        found->Release();
        for (auto [name, expected] : {std::pair{iname, dispinterface}, {type.coclass, coclass}}) {
            std::u16string wide(name.begin(), name.end());
            ITypeInfo* infos[1] = {};
            MEMBERID ids[1] = {};
            // In and out: the room in the arrays before the call, the number of matches after it.
            USHORT count = 1;
            ASSERT_EQ(lib->FindName(wide.c_str(), infos, ids, &count), S_OK);
            ASSERT_EQ(count, 1);
            EXPECT_EQ(infos[0], expected);
            EXPECT_EQ(ids[0], MEMBERID_NIL);
            infos[0]->Release();
        }

        if (!type.creatable) {
            notByName.insert(type.coclass);
            EXPECT_EQ(CAutQoCollection::CreateAutObject(type.coclass), nullptr);
        }
        DispatchObject* object = MakeObject(type);
        ASSERT_NE(object, nullptr);
        UINT count = 0;
        EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 1u);
        void* given = nullptr;
        EXPECT_EQ(object->GetTypeInfo(0, 1033, &given), S_OK);
        EXPECT_EQ(given, dispinterface);
        if (given) static_cast<ITypeInfo*>(given)->Release();
        EXPECT_EQ(object->GetTypeInfo(1, 1033, &given), DISP_E_BADINDEX);
        // given still holds the earlier pointer before the failing call, so null here shows that
        // the call cleared it.
        EXPECT_EQ(given, nullptr);

        // One entry per member (two for a read-write property), the alias as
        // _ObjTypeName with DISPID 0.
        const DispatchTable& table = object->GetDispatchTable();
        bool alias = false;
        std::size_t expectedFunctions = 0;
        for (std::size_t p = 0; p < table.count; ++p) {
            const DispatchMember& m = table.members[p];
            // A property that can be written counts twice, once for reading and once for writing;
            // a method or a read-only property counts once.
            expectedFunctions += m.property && m.put ? 2 : 1;
            if (m.alias) {
                alias = true;
                EXPECT_EQ(std::string(m.name), "ObjTypeName");
                continue;
            }
            // Ids follow the position in the member table, starting at 1: the entry at p = 0 has
            // DISPID 1. The alias uses up its position too, although it answers to 0.
            const DISPID id = static_cast<DISPID>(p + 1);
            EXPECT_EQ(NameOf(dispinterface, id), m.name);
            // A name leads to one position. An entry whose name is found at another position is
            // checked by id alone.
            if (FindDispatchMember(table, m.name) == static_cast<int>(p)) {
                EXPECT_EQ(ObjectId(object, m.name), id) << m.name;
                EXPECT_EQ(InfoId(dispinterface, m.name), id) << m.name;
            }
        }
        EXPECT_EQ(functions, expectedFunctions);
        EXPECT_EQ(InfoId(dispinterface, "_ObjTypeName"), alias ? 0 : DISPID_UNKNOWN);
        EXPECT_EQ(NameOf(dispinterface, 0), alias ? "_ObjTypeName" : "<none>");
        // The default value reads ObjTypeName.
        aut_testing::Host host(object);
        const std::string typeName = host.GetString("ObjTypeName");
        EXPECT_EQ(host.GetText(0), alias ? typeName : "<none>");
        EXPECT_EQ(host.last, alias ? S_OK : DISP_E_MEMBERNOTFOUND);

        object->Release();
        dispinterface->Release();
        coclass->Release();
    }
    EXPECT_EQ(index, 142u);
    // Pins the rows marked as not creatable, so changing a flag in the table has to be repeated
    // here.
    EXPECT_EQ(notByName, (std::set<std::string>{"AutQoDimText", "AutQoHatchSxfAttr",
                                                 "AutQoSchElem", "QoCmdTarget"}));
    // The same count as before the loop shows that the walk left no reference to the library
    // behind.
    EXPECT_EQ(Count(lib), references);
}

// The alias sits at index 14 of this member table. Erase at index 13 has DISPID 14, SetRectArc at
// index 15 has 16, and 15 is left without a member.
TEST(AutomationTypeLibrary, RubberAliasInsideTheTableShiftsTheLaterMembers) {
    ITypeInfo* rubber = nullptr;
    ASSERT_EQ(AutTypeLib()->GetTypeInfoOfGuid(FindAutTypeInfo("AutQoRubber")->iid, &rubber), S_OK);
    IDispatch* object = aut_testing::Make("AutQoRubber");
    ASSERT_NE(object, nullptr);
    const std::pair<const char*, DISPID> members[] = {
        {"ObjTypeName", 1}, {"Erase", 14}, {"SetRectArc", 16}, {"SetStLine", 23}, {"_ObjTypeName", 0}};
    for (auto [name, id] : members) {
        EXPECT_EQ(InfoId(rubber, name), id) << name;
        // The underscore name is looked up in the type information but not on the object.
        if (id != 0) {
            EXPECT_EQ(ObjectId(object, name), id) << name;
        }
    }
    // The alias' own position is no member.
    UINT count = 7;
    BSTR name = nullptr;
    EXPECT_EQ(rubber->GetNames(15, &name, 1, &count), TYPE_E_ELEMENTNOTFOUND);
    object->Release();
    rubber->Release();
}

TEST(AutomationTypeLibrary, InterfaceTheLibraryDoesNotDescribeHasNoTypeInformation) {
    constexpr IID kSxfArea = MakeGuid("971a9685-8216-436d-9a99-8ba74a3b9712");
    IDispatch* area = aut_testing::Make("AutQoHatchSxfArea");
    ASSERT_NE(area, nullptr);
    void* asked = nullptr;
    ASSERT_EQ(area->QueryInterface(kSxfArea, &asked), S_OK);
    // Gives back the reference from Make. The one from QueryInterface keeps the object alive until
    // the Release at the end, so asked can be reused below.
    area->Release();
    UINT count = 9;
    EXPECT_EQ(area->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    // Any non-null address will do: the failing call has to overwrite it with null.
    asked = &count;
    EXPECT_EQ(area->GetTypeInfo(0, 1033, &asked), DISP_E_BADINDEX);
    EXPECT_EQ(asked, nullptr);
    EXPECT_EQ(area->GetTypeInfo(0, 1033, nullptr), E_POINTER);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(AutTypeLib()->GetTypeInfoOfGuid(kSxfArea, &info), TYPE_E_ELEMENTNOTFOUND);
    area->Release();
}

}  // namespace
