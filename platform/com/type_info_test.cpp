/*
 * Builds a small library of two classes, Gauge and Dial, from hand-written member tables and
 * checks what a client reads back through ITypeLib and ITypeInfo. The tests go from the library to
 * its types, to the members of a dispinterface, to the coclass that points at it, and then to
 * lookup by name. The last test registers a process-wide library and asks live objects for their
 * type information. Reference counts are checked along the way, so each pointer that a call hands
 * out has to be released in the test that got it.
 */
#include "platform/com/type_info.h"

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/bstr_text.h"

namespace platform::com {
namespace {

constexpr IID kGaugeIid = MakeGuid("0f0e0d0c-0b0a-0908-0706-050403020100");
constexpr GUID kGaugeClsid = MakeGuid("1f1e1d1c-1b1a-1918-1716-151413121110");
constexpr IID kDialIid = MakeGuid("2f2e2d2c-2b2a-2928-2726-252423222120");
constexpr GUID kDialClsid = MakeGuid("3f3e3d3c-3b3a-3938-3736-353433323130");
// No class in the library uses this id, so it stands for a type that nothing describes.
constexpr IID kUnknownIid = MakeGuid("4f4e4d4c-4b4a-4948-4746-454443424140");
constexpr GUID kLibId = MakeGuid("5f5e5d5c-5b5a-5958-5756-555453525150");

// A default value in the middle of the table, as one kernel object has it.
class Gauge : public DispatchObject {
public:
    // The same members can be offered under any interface id, or under none when iid is null. The
    // registration test uses this to make objects that do and do not match a library.
    explicit Gauge(const IID* iid);
    double GetLevel() { return level_; }
    void SetLevel(double level) { level_ = level; }
    std::string GetName() { return "Gauge"; }
    // The two parameters differ in type, so a swapped order in the FUNCDESC would show: steps must
    // come out as VT_I4 and by as VT_R8.
    double Add(std::int32_t steps, double by) { return level_ += steps * by; }
    // The comma sets the level to 0 and then yields true, which gives the table a method without
    // parameters but with a boolean result.
    bool Reset() { return level_ = 0, true; }
    const DispatchTable& GetDispatchTable() const override;

private:
    // Each object has a table of its own because the interface id in it differs per object; the
    // member array it points to is shared.
    DispatchTable table_;
    double level_ = 0;
};
// The five entries give six FUNCDESCs, since Level has a get and a put and the others have one
// each.
const DispatchMember kGaugeMembers[] = {
    DispProperty<&Gauge::GetLevel, &Gauge::SetLevel>("Level"),
    DispReadOnly<&Gauge::GetName>("Name"),
    DispDefaultValue("Name"),
    DispMethod<&Gauge::Add>("Add"),
    DispMethod<&Gauge::Reset>("Reset"),
};
// Reset is in both tables at different positions, 5 in Gauge's and 1 here, so a search by name has
// to return two hits with different DISPIDs.
const DispatchMember kDialMembers[] = {DispMethod<&Gauge::Reset>("Reset")};
const DispatchTable kGaugeTable{kGaugeMembers, std::size(kGaugeMembers), &kGaugeIid};
const DispatchTable kDialTable{kDialMembers, std::size(kDialMembers), &kDialIid};
// Defined after the member array, which itself needs the complete class because it takes the
// addresses of Gauge's methods.
Gauge::Gauge(const IID* iid) : table_{kGaugeMembers, std::size(kGaugeMembers), iid} {}
const DispatchTable& Gauge::GetDispatchTable() const { return table_; }

// The two classes give four types: index 0 is IGauge, 1 Gauge, 2 IDial and 3 Dial. The caller owns
// the one reference returned. The classes array ends with this function while the library lives
// on; the member tables it points to are static.
ITypeLib* MakeLibrary() {
    const TypeLibraryClass classes[] = {
        {"Gauge", "IGauge", kGaugeIid, kGaugeClsid, &kGaugeTable},
        {"Dial", "IDial", kDialIid, kDialClsid, &kDialTable},
    };
    return CreateTypeLibrary({"Meters", kLibId, 1, 0, 1033}, classes);
}

// Takes ownership of the BSTR and frees it, so a string may be passed here only once.
std::string Text(BSTR text) {
    std::string narrow = BstrToCp932(text);
    SysFreeString(text);
    return narrow;
}

// Reads the reference count without changing it: with one holder AddRef makes it 2 and Release
// returns the 1 that is left.
ULONG Count(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// The name is taken by value because GetIDsOfNames wants pointers to writable characters. The id
// starts at -99, which no test expects, so a call that leaves it untouched is noticed. The HRESULT
// is dropped; an unknown name shows as DISPID_UNKNOWN.
MEMBERID IdOf(ITypeInfo* info, std::u16string name) {
    char16_t* names[] = {name.data()};
    MEMBERID id = -99;
    info->GetIDsOfNames(names, 1, &id);
    return id;
}

TEST(TypeLibrary, LibraryHoldsEachDispinterfaceThenItsCoclass) {
    ITypeLib* lib = MakeLibrary();
    const TLIBATTR* attr = nullptr;
    ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->guid, kLibId);
    EXPECT_EQ(attr->lcid, 1033u);
    EXPECT_EQ(attr->syskind, SYS_WIN32);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    // The out values start as something other than null and 0, so the checks below prove that the
    // call wrote them. The mark is an ordinary array, not a BSTR, and must not be freed.
    char16_t mark[] = u"mark";
    BSTR name = nullptr, doc = mark, file = mark;
    ULONG context = 7;
    ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, &context, &file), S_OK);
    EXPECT_EQ(Text(name), "Meters");
    EXPECT_EQ(doc, nullptr);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(context, 0u);

    const std::tuple<const char*, TYPEKIND, GUID, WORD> types[] = {
        {"IGauge", TKIND_DISPATCH, kGaugeIid, TYPEFLAG_FDISPATCHABLE},
        {"Gauge", TKIND_COCLASS, kGaugeClsid, TYPEFLAG_FCANCREATE},
        {"IDial", TKIND_DISPATCH, kDialIid, TYPEFLAG_FDISPATCHABLE},
        {"Dial", TKIND_COCLASS, kDialClsid, TYPEFLAG_FCANCREATE},
    };
    // This has to hold before the loop runs, since the loop uses the position in the table as the
    // type index.
    ASSERT_EQ(lib->GetTypeInfoCount(), std::size(types));
    for (UINT i = 0; i < std::size(types); ++i) {
        auto [typeName, kind, guid, flags] = types[i];
        ITypeInfo* info = nullptr;
        ASSERT_EQ(lib->GetTypeInfo(i, &info), S_OK);
        const TYPEATTR* ta = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&ta), S_OK);
        EXPECT_EQ(ta->typekind, kind) << typeName;
        EXPECT_EQ(ta->guid, guid) << typeName;
        EXPECT_EQ(ta->wTypeFlags, flags) << typeName;
        EXPECT_EQ(ta->lcid, 1033u);
        TYPEKIND listed = TKIND_ENUM;
        EXPECT_EQ(lib->GetTypeInfoType(i, &listed), S_OK);
        EXPECT_EQ(listed, kind);
        BSTR own = nullptr;
        // Passing null for the outputs that are not wanted is part of the contract under test.
        EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, &own, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(Text(own), typeName);
        ITypeInfo* byGuid = nullptr;
        EXPECT_EQ(lib->GetTypeInfoOfGuid(guid, &byGuid), S_OK);
        // Both lookups must give the same object, not an equal one. Each still added a reference,
        // so both are released below.
        EXPECT_EQ(byGuid, info);
        ITypeLib* containing = nullptr;
        UINT index = 99;
        EXPECT_EQ(info->GetContainingTypeLib(&containing, &index), S_OK);
        EXPECT_EQ(containing, lib);
        EXPECT_EQ(index, i);
        containing->Release();
        byGuid->Release();
        info->Release();
    }
    // Any pointer that is not null will do here. It is never dereferenced and only shows that a
    // failed call resets the output to null.
    ITypeInfo* none = reinterpret_cast<ITypeInfo*>(&attr);
    // With four types, 4 is the first index past the end.
    EXPECT_EQ(lib->GetTypeInfo(4, &none), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(lib->GetTypeInfoOfGuid(kUnknownIid, &none), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(lib->GetTypeInfo(0, nullptr), E_POINTER);
    EXPECT_EQ(lib->GetDocumentation(4, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);

    // Every reference handed out came back; the last one frees the library.
    EXPECT_EQ(Count(lib), 1u);
    EXPECT_EQ(lib->Release(), 0u);
}

TEST(TypeLibrary, DispinterfaceListsTheTableByPositionWithTheDefaultValueAtZero) {
    ITypeLib* lib = MakeLibrary();
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(kGaugeIid, &info), S_OK);
    // The alias takes position 3, so Add and Reset have DISPIDs one higher than their
    // place among the members.
    const std::tuple<MEMBERID, INVOKEKIND, const char*, VARTYPE, std::vector<VARTYPE>> expected[] = {
        {1, INVOKE_PROPERTYGET, "Level", VT_R8, {}},
        {1, INVOKE_PROPERTYPUT, "Level", VT_EMPTY, {VT_R8}},
        {2, INVOKE_PROPERTYGET, "Name", VT_BSTR, {}},
        {0, INVOKE_PROPERTYGET, "_Name", VT_BSTR, {}},
        {4, INVOKE_FUNC, "Add", VT_R8, {VT_I4, VT_R8}},
        {5, INVOKE_FUNC, "Reset", VT_BOOL, {}},
    };
    const TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    // A mismatch ends the test here, because the loop below asks for one description per expected
    // entry.
    ASSERT_EQ(attr->cFuncs, std::size(expected));
    EXPECT_EQ(attr->cVars, 0);
    EXPECT_EQ(attr->cImplTypes, 0);
    for (UINT i = 0; i < std::size(expected); ++i) {
        auto& [id, kind, name, result, params] = expected[i];
        const FUNCDESC* desc = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
        EXPECT_EQ(desc->memid, id) << name;
        EXPECT_EQ(desc->invkind, kind) << name;
        EXPECT_EQ(desc->result, result) << name;
        // An entry without parameters has cParams 0, which makes the range, and so the vector,
        // empty.
        EXPECT_EQ(std::vector<VARTYPE>(desc->params, desc->params + desc->cParams), params)
            << name;
        BSTR names[3] = {};
        UINT count = 0;
        // There is room for three names, yet one comes back. DISPID 1 is asked twice, once for the
        // get and once for the put of Level, and both times the name is the same.
        ASSERT_EQ(info->GetNames(id, names, 3, &count), S_OK);
        ASSERT_EQ(count, 1u);  // no parameter names
        EXPECT_EQ(Text(names[0]), name);
        std::string upper = name;
        // toupper is defined only for values of unsigned char and EOF, hence the inner cast. The
        // upper-case form, such as _NAME for _Name, must still find the same DISPID.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(IdOf(info, std::u16string(upper.begin(), upper.end())), id) << name;
        BSTR doc = nullptr;
        EXPECT_EQ(info->GetDocumentation(id, &doc, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(Text(doc), name);
    }
    const FUNCDESC* past = nullptr;
    EXPECT_EQ(info->GetFuncDesc(6, &past), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(IdOf(info, u"Gone"), DISPID_UNKNOWN);
    // Nothing answers the alias' own position.
    UINT count = 5;
    BSTR name = nullptr;
    EXPECT_EQ(info->GetNames(3, &name, 1, &count), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(count, 0u);
    std::u16string member = u"Add", parameter = u"steps";
    char16_t* names[] = {member.data(), parameter.data()};
    MEMBERID ids[2] = {};
    // One unknown name makes the whole call fail, but the ids are filled in all the same: Add gets
    // its 4, and the parameter name, which the table does not hold, gets DISPID_UNKNOWN.
    EXPECT_EQ(info->GetIDsOfNames(names, 2, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    HREFTYPE ref = 0;
    // A dispinterface has cImplTypes 0, so even index 0 is out of range.
    EXPECT_EQ(info->GetRefTypeOfImplType(0, &ref), TYPE_E_ELEMENTNOTFOUND);
    info->Release();
    EXPECT_EQ(lib->Release(), 0u);
}

TEST(TypeLibrary, CoclassImplementsItsDispinterfaceAsDefault) {
    ITypeLib* lib = MakeLibrary();
    ITypeInfo* coclass = nullptr;
    // Dial is the second class, so a coclass that merely pointed at the library's first
    // dispinterface would fail the GUID check below.
    ASSERT_EQ(lib->GetTypeInfoOfGuid(kDialClsid, &coclass), S_OK);
    const TYPEATTR* attr = nullptr;
    coclass->GetTypeAttr(&attr);
    EXPECT_EQ(attr->cImplTypes, 1);
    EXPECT_EQ(attr->cFuncs, 0);
    HREFTYPE ref = 99;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
    int flags = 0;
    EXPECT_EQ(coclass->GetImplTypeFlags(0, &flags), S_OK);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
    EXPECT_EQ(coclass->GetImplTypeFlags(1, &flags), TYPE_E_ELEMENTNOTFOUND);
    ITypeInfo* implemented = nullptr;
    ASSERT_EQ(coclass->GetRefTypeInfo(ref, &implemented), S_OK);
    implemented->GetTypeAttr(&attr);
    EXPECT_EQ(attr->guid, kDialIid);
    // This copies the pointer without adding a reference. The failed call sets the copy to null,
    // and implemented keeps the original for the rest of the test.
    ITypeInfo* none = implemented;
    EXPECT_EQ(coclass->GetRefTypeInfo(4, &none), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(none, nullptr);
    // The library goes first and the coclass second, which leaves implemented as the sole holder.
    // From here on lib is usable only because that info keeps it alive.
    lib->Release();
    coclass->Release();
    // The info the client still holds keeps the library alive.
    ITypeLib* containing = nullptr;
    ASSERT_EQ(implemented->GetContainingTypeLib(&containing, nullptr), S_OK);
    EXPECT_EQ(containing, lib);
    // One reference belongs to implemented and one to containing.
    EXPECT_EQ(Count(lib), 2u);
    void* asked = nullptr;
    // The query returns the same pointer with a reference added. Since asked is used again for the
    // failing query, that reference is given back through implemented.
    EXPECT_EQ(implemented->QueryInterface(IID_ITypeInfo, &asked), S_OK);
    EXPECT_EQ(asked, implemented);
    EXPECT_EQ(implemented->QueryInterface(IID_ITypeLib, &asked), E_NOINTERFACE);
    implemented->Release();  // the query's
    containing->Release();
    EXPECT_EQ(implemented->Release(), 0u);
}

TEST(TypeLibrary, FindNameGivesTypesAndMembersWithinTheRoom) {
    ITypeLib* lib = MakeLibrary();
    struct Case {
        const char16_t* name;
        USHORT room;
        std::vector<std::pair<std::string, MEMBERID>> found;
    };
    // Names must match as a whole: gauge finds the coclass Gauge but not IGauge. Hits come in
    // library order, so with room for one Reset gives only IGauge's. A name without a match is
    // still S_OK, with a count of 0.
    const Case cases[] = {
        {u"gauge", 4, {{"Gauge", MEMBERID_NIL}}},
        {u"IDIAL", 4, {{"IDial", MEMBERID_NIL}}},
        {u"reset", 4, {{"IGauge", 5}, {"IDial", 1}}},
        {u"Reset", 1, {{"IGauge", 5}}},
        {u"_name", 4, {{"IGauge", 0}}},
        {u"Level", 4, {{"IGauge", 1}}},
        {u"Nowhere", 4, {}},
    };
    for (const Case& c : cases) {
        ITypeInfo* infos[4] = {};
        MEMBERID ids[4] = {};
        // Goes in as the room in the arrays and comes back as the number of hits, so it has to be
        // set again for each case.
        USHORT found = c.room;
        ASSERT_EQ(lib->FindName(c.name, infos, ids, &found), S_OK);
        std::vector<std::pair<std::string, MEMBERID>> got;
        for (USHORT i = 0; i < found; ++i) {
            BSTR name = nullptr;
            // The owning type's name tells which info was returned, also for a hit on a member.
            infos[i]->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
            got.emplace_back(Text(name), ids[i]);
            infos[i]->Release();
        }
        // The message narrows the name character by character, which is enough for the ASCII names
        // above.
        EXPECT_EQ(got, c.found) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
    USHORT found = 1;
    EXPECT_EQ(lib->FindName(nullptr, nullptr, nullptr, &found), E_INVALIDARG);
    EXPECT_EQ(Count(lib), 1u);
    lib->Release();
}

// A library of the process, as a shipped library registers its own.
ITypeLib* ProcessLibrary() {
    // Built on the first call and never released, because a registered provider's library has to
    // live as long as the process.
    static ITypeLib* const library = MakeLibrary();
    return library;
}

TEST(TypeLibrary, ObjectsHandOutTheirDispinterfaceFromTheRegisteredLibraries) {
    ITypeInfo* info = nullptr;
    RegisterTypeLibrary(&ProcessLibrary);
    // The count is taken after registration and compared at the end, so the test does not depend
    // on a fixed number of references.
    ULONG before = Count(ProcessLibrary());

    // One object whose interface the library describes, one whose interface it does not know, and
    // one without an interface id.
    auto* described = new Gauge(&kGaugeIid);
    auto* foreign = new Gauge(&kUnknownIid);
    auto* plain = new Gauge(nullptr);
    UINT count = 9;
    EXPECT_EQ(described->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    void* out = nullptr;
    ASSERT_EQ(described->GetTypeInfo(0, 1033, &out), S_OK);
    ITypeInfo* expected = nullptr;
    ProcessLibrary()->GetTypeInfoOfGuid(kGaugeIid, &expected);
    EXPECT_EQ(out, expected);
    static_cast<ITypeInfo*>(out)->Release();
    expected->Release();
    out = &count;
    // An object has at most one type information, so index 1 is refused even for the described
    // one.
    EXPECT_EQ(described->GetTypeInfo(1, 0, &out), DISP_E_BADINDEX);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(described->GetTypeInfo(0, 0, nullptr), E_POINTER);
    EXPECT_EQ(described->GetTypeInfoCount(nullptr), E_POINTER);
    // An interface that no library describes and a missing interface id look the same to the
    // client: a count of 0, and no valid index.
    for (Gauge* none : {foreign, plain}) {
        count = 9;
        EXPECT_EQ(none->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 0u);
        out = &count;
        EXPECT_EQ(none->GetTypeInfo(0, 0, &out), DISP_E_BADINDEX);
        EXPECT_EQ(out, nullptr);
    }
    // A class id is found only as a coclass, an interface id only as a dispinterface.
    EXPECT_EQ(FindRegisteredTypeInfo(kGaugeClsid, TKIND_DISPATCH, &info), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(info, nullptr);
    ASSERT_EQ(FindRegisteredTypeInfo(kGaugeClsid, TKIND_COCLASS, &info), S_OK);
    info->Release();
    // Checked while the three objects are still alive, so it also shows that handing out type
    // information leaves no library reference behind in them.
    EXPECT_EQ(Count(ProcessLibrary()), before);
    described->Release();
    foreign->Release();
    plain->Release();
}

}  // namespace
}  // namespace platform::com
