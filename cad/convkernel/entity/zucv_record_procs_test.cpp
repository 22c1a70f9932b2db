// A record's processes: its property and standard-check processes by its converter process
// or by its kind, and the list of its process names, the record's own entries first and
// then its record sub-entity, property and standard-check processes, each name once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/entity/zucv_record_procs_testing.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/mfc/array.h"

VT_IMPLEMENT_DYNCREATE(CZuCvHatchingSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvHatchingPropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvHatchingStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSymbolSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSymbolPropertyEntityProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvSymbolStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
// The processors' class name is longer than the 32 bytes the usual form allows.
CObject* CZuCvDimUnknownPropertyEntityProc::CreateObject() { return new CZuCvDimUnknownPropertyEntityProc; }
const CRuntimeClass CZuCvDimUnknownPropertyEntityProc::kRuntimeClass = {
    "CZuCvDimUnknownPropertyEntityProc", static_cast<int>(sizeof(CZuCvDimUnknownPropertyEntityProc)), 0xFFFFu,
    CZuCvDimUnknownPropertyEntityProc::CreateObject, VT_RUNTIME_CLASS(CZuCvPropertyEntityProc)};
const CRuntimeClass* CZuCvDimUnknownPropertyEntityProc::GetRuntimeClass() const {
    return VT_RUNTIME_CLASS(CZuCvDimUnknownPropertyEntityProc);
}
static const platform::mfc::RuntimeClassRegistration g_dimUnknownClass{
    VT_RUNTIME_CLASS(CZuCvDimUnknownPropertyEntityProc)};
VT_IMPLEMENT_DYNCREATE(CTestOwnSubProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CTestOwnPropertyProc, CZuCvPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CTestOwnCheckProc, CZuCvCustomStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CTestNamingProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CTestSilentProc, CZuCvEntityProc)

namespace {

CQoEntityProcRuntime g_hatchingSub(VT_RUNTIME_CLASS(CZuCvHatchingSubEntityProc));
CQoEntityProcRuntime g_hatchingProperty(VT_RUNTIME_CLASS(CZuCvHatchingPropertyEntityProc));
CQoEntityProcRuntime g_hatchingCheck(VT_RUNTIME_CLASS(CZuCvHatchingStdCheckEntityProc));
CQoEntityProcRuntime g_symbolSub(VT_RUNTIME_CLASS(CZuCvSymbolSubEntityProc));
CQoEntityProcRuntime g_symbolProperty(VT_RUNTIME_CLASS(CZuCvSymbolPropertyEntityProc));
CQoEntityProcRuntime g_symbolCheck(VT_RUNTIME_CLASS(CZuCvSymbolStdCheckEntityProc));
CQoEntityProcRuntime g_dimUnknownProperty(VT_RUNTIME_CLASS(CZuCvDimUnknownPropertyEntityProc));
CQoEntityProcRuntime g_ownSub(VT_RUNTIME_CLASS(CTestOwnSubProc));
CQoEntityProcRuntime g_ownProperty(VT_RUNTIME_CLASS(CTestOwnPropertyProc));
CQoEntityProcRuntime g_ownCheck(VT_RUNTIME_CLASS(CTestOwnCheckProc));
CQoEntityProcRuntime g_naming(VT_RUNTIME_CLASS(CTestNamingProc));
CQoEntityProcRuntime g_silent(VT_RUNTIME_CLASS(CTestSilentProc));

template <class Proc>
Proc* Registered(const char* name) {
    return dynamic_cast<Proc*>(qoGetFigManager().GetSubEntityProc(name));
}

}  // namespace

CCarrowbySubEntityProc* CTestNamingProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return Registered<CCarrowbySubEntityProc>("CTestOwnSubProc");
}
CZuCvPropertyEntityProc* CTestNamingProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return Registered<CZuCvPropertyEntityProc>("CTestOwnPropertyProc");
}
CZuCvCustomStdCheckEntityProc* CTestNamingProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return Registered<CZuCvCustomStdCheckEntityProc>("CTestOwnCheckProc");
}

namespace {

// A converter record of the data type, with the converter process and the sub-entity
// entry given (a hatching holds an empty "CZuCvHatchingSubEntityProc"). The kernel lists
// the entry a record got last first: the converter data is given last, so that it stands
// first.
CZuCvRecord Record(int type, const char* process, const std::vector<const char*>& entries) {
    CZuCvRecord rec;
    const DtLine line{{0, 0}, {10, 0}};
    rec.SetDtLine(&line);
    for (const char* entry : entries) rec.SetZuCvSubEntityProc(entry, nullptr, 0);
    rec.InitZuCvBaseInfo();
    rec.SetZuCvDataType(type);
    if (process != nullptr) rec.SetZuCvEntityProc(process, nullptr, 0);
    return rec;
}

std::string Names(const CZuCvRecord& rec) {
    CStringArray names;
    EXPECT_EQ(rec.GetZuCvSubEntityProcName(&names), 1);
    std::string joined;
    for (int i = 0; i < names.GetSize(); ++i) joined += std::string(names.GetAt(i)) + ";";
    return joined;
}

struct Case {
    const char* what;
    int type;
    const char* process;
    std::vector<const char*> entries;
    const char* names;
    const char* check;     // the standard-check process's class, null for none
    const char* property;  // the property process's class, null for none
};

const Case kCases[] = {
    {"a hatching without a converter process", 203, nullptr, {"CZuCvHatchingSubEntityProc"},
     "CCarrowbyDataEntity;CZuCvHatchingSubEntityProc;CZuCvHatchingPropertyEntityProc;"
     "CZuCvHatchingStdCheckEntityProc;",
     "CZuCvHatchingStdCheckEntityProc", "CZuCvHatchingPropertyEntityProc"},
    {"a symbol without a converter process", 204, nullptr, {},
     "CCarrowbyDataEntity;CZuCvSymbolSubEntityProc;CZuCvSymbolPropertyEntityProc;CZuCvSymbolStdCheckEntityProc;",
     "CZuCvSymbolStdCheckEntityProc", "CZuCvSymbolPropertyEntityProc"},
    // An entry that names one of the processes already keeps its place, once.
    {"a symbol whose entries name its check process", 204, nullptr, {"CZuCvSymbolStdCheckEntityProc"},
     "CCarrowbyDataEntity;CZuCvSymbolStdCheckEntityProc;CZuCvSymbolSubEntityProc;CZuCvSymbolPropertyEntityProc;",
     "CZuCvSymbolStdCheckEntityProc", "CZuCvSymbolPropertyEntityProc"},
    {"a hatching with a converter process", 203, "CTestNamingProc", {"CZuCvHatchingSubEntityProc"},
     "CCarrowbyDataEntity;CZuCvHatchingSubEntityProc;CTestOwnSubProc;CTestOwnPropertyProc;CTestOwnCheckProc;",
     "CTestOwnCheckProc", "CTestOwnPropertyProc"},
    {"a symbol with a converter process", 204, "CTestNamingProc", {"CTestOwnPropertyProc"},
     "CCarrowbyDataEntity;CTestOwnPropertyProc;CTestOwnSubProc;CTestOwnCheckProc;", "CTestOwnCheckProc",
     "CTestOwnPropertyProc"},
    // The converter process decides: naming none, the record has no property or check
    // process, whatever its kind; its own sub-entity process comes from its entries.
    {"a hatching whose converter process names none", 203, "CTestSilentProc", {"CZuCvHatchingSubEntityProc"},
     "CCarrowbyDataEntity;CZuCvHatchingSubEntityProc;", nullptr, nullptr},
    {"a symbol whose converter process names none", 204, "CTestSilentProc", {}, "CCarrowbyDataEntity;", nullptr,
     nullptr},
    // Without a converter process the unclassified dimension, the kind the converter
    // records write, has its property process; the generic dimension has none.
    {"an unclassified dimension", 166, nullptr, {}, "CCarrowbyDataEntity;CZuCvDimUnknownPropertyEntityProc;",
     nullptr, "CZuCvDimUnknownPropertyEntityProc"},
    {"a generic dimension", 101, nullptr, {}, "CCarrowbyDataEntity;", nullptr, nullptr},
    // Only a hatching and a symbol find their check process by name; no union process is
    // registered here.
    {"a union", 202, nullptr, {}, "CCarrowbyDataEntity;", nullptr, nullptr},
    {"a line", 3, nullptr, {}, "CCarrowbyDataEntity;", nullptr, nullptr},
    // An entry naming a property process does not make it the line's.
    {"a line whose entries name a property process", 3, nullptr, {"CTestOwnPropertyProc"},
     "CCarrowbyDataEntity;CTestOwnPropertyProc;", nullptr, nullptr},
};

TEST(ZuCvRecordProcs, NamesListTheRecordsEntriesThenItsThreeProcessesEachOnce) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const CZuCvRecord rec = Record(c.type, c.process, c.entries);
        EXPECT_EQ(Names(rec), c.names);
    }
    // The list is emptied first.
    CStringArray names;
    names.Add("left over");
    ASSERT_EQ(Record(203, nullptr, {}).GetZuCvSubEntityProcName(&names), 1);
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_EQ(names.GetAt(0), CString("CCarrowbyDataEntity"));
    EXPECT_EQ(Record(203, nullptr, {}).GetZuCvSubEntityProcName(nullptr), 0);
}

// The one instance the registry holds under the class name (the one the check manager
// and the property grid fill and call), or none when no name is given.
template <class Proc>
void ExpectProcess(Proc* got, const char* name) {
    if (name == nullptr) {
        EXPECT_EQ(got, nullptr);
        return;
    }
    EXPECT_EQ(got, Registered<Proc>(name));
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got->GetRuntimeClass()->m_lpszClassName, name);
}

TEST(ZuCvRecordProcs, ThePropertyProcessIsTheConverterProcessesOrTheKindsOwn) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ExpectProcess(Record(c.type, c.process, c.entries).GetZuCvPropertyEntityProc(), c.property);
    }
}

TEST(ZuCvRecordProcs, TheStandardCheckProcessIsTheConverterProcessesOrTheKindsOwn) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ExpectProcess(Record(c.type, c.process, c.entries).GetZuCvStdCheckEntityProc(), c.check);
    }
    // A kernel record without converter data: its kind comes from its geometry.
    CZuCvRecord plain;
    const DtLine line{{0, 0}, {1, 0}};
    plain.SetDtLine(&line);
    EXPECT_EQ(plain.GetZuCvStdCheckEntityProc(), nullptr);
}

}  // namespace
