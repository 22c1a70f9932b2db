/*
 * Builds the fixed tables that classify the parts of a converter dimension, and uses them to find
 * parts and to stamp records. The constructor fills three row lists, and the finders and name
 * lookups only read them afterwards. Stamping by record builds the dimension object around that
 * record, walks its parts and writes each one back through the record's own database control.
 * GetZuCvDimElemRule hands out one shared object, which is also built while the library loads.
 */
#include "cad/converters/records/zucv_dim_rule.h"

#include <cstring>

#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNCREATE(CZuCvDimElemRule, CObject)

namespace {

// Validity of a part the rule may return: not invalid and not marked for deletion.
constexpr int kValidParts = 3;

// Never returns null: a missing entity, record or process name gives an empty string, so the
// result can go straight into the table lookups.
const char* ProcNameOf(const CQoDimEntity* entity) {
    const CQoDtbRecord* rec = entity != nullptr ? entity->GetDtbRecord() : nullptr;
    const char* name = rec != nullptr ? rec->GetEntityProcName() : nullptr;
    return name != nullptr ? name : "";
}

}  // namespace

CZuCvDimElemRule::CZuCvDimElemRule() {
    // The order of these calls fixes the row numbers: the first is row 0, kZuCvDimRowLine, and the
    // last is row 9, kZuCvDimRowLeader2. A row inserted in between would shift the later ones away
    // from their enumerators.
    AddDimLineFlag(0x000001, 0, 1, 1);
    AddDimLineFlag(0x000001, 0, 0, 1);
    AddDimLineFlag(0x100004, 0, 0, 0);
    AddDimLineFlag(0x200004, 0, 0, 0);
    AddDimLineFlag(0x100008, 0, 1, 0);
    AddDimLineFlag(0x100008, 0, 0, 1);
    AddDimLineFlag(0x200008, 0, 1, 0);
    // Asks for 0x8 with neither 0x100000 nor 0x200000, the side bits that the three rows before it
    // carry.
    AddDimLineFlag(0x000008, 0x300000, 1, 0);
    AddDimLineFlag(0x000010, 0, 1, 0);
    AddDimLineFlag(0x000020, 0, 0, 0);

    // A converter process and its kernel counterpart share one number, so a dimension gets the
    // same data type under either name, 102 for this pair.
    AddDimDataType("CZuCvDimLSerialEntityProc", 102);
    AddDimDataType("CQoDimLSerialProc", 102);
    AddDimDataType("CZuCvDimASerialEntityProc", 103);
    AddDimDataType("CQoDimASerialProc", 103);
    AddDimDataType("CZuCvDimRadiusEntityProc", 104);
    AddDimDataType("CQoDimRadiusProc", 104);
    AddDimDataType("CZuCvDimDiameterEntityProc", 105);
    AddDimDataType("CQoDimDiameterProc", 105);
    AddDimDataType("CZuCvDimLeaderEntityProc", 106);
    AddDimDataType("CQoDimLeaderProc", 106);
    AddDimDataType("CZuCvDimBalloonEntityProc", 107);
    AddDimDataType("CQoDimBalloonProc", 107);
    AddDimDataType("CZuCvDimALSerialEntityProc", 108);
    AddDimDataType("CQoDimALSerialProc", 108);
    AddDimDataType("CZuCvDimArcLenEntityProc", 132);
    AddDimDataType("CQoDimArcLenProc", 132);
    AddDimDataType("CQoDimLineProc", 130);
    AddDimDataType("CQoDimArcProc", 131);
    AddDimDataType("CQoDimTipArrowProc", 160);
    AddDimDataType("CQoDimExtLineProc", 161);
    AddDimDataType("CQoDimTextProc", 162);
    AddDimDataType("CQoDimArcTextProc", 163);
    AddDimDataType("CQoDimEntityProc", 164);
    AddDimDataType("CQoDimBallLeaderProc", 165);

    // Only the eight kernel part processes with data types 130, 131 and 160 to 165 have a row
    // here; the names of whole dimensions have none.
    AddDimSubEntity("CQoDimLineProc", "CZuCvDimLineSubEntityProc");
    AddDimSubEntity("CQoDimArcProc", "CZuCvDimArcSubEntityProc");
    AddDimSubEntity("CQoDimTipArrowProc", "CZuCvDimTipArrowSubEntityProc");
    AddDimSubEntity("CQoDimExtLineProc", "CZuCvDimExtLineSubEntityProc");
    AddDimSubEntity("CQoDimTextProc", "CZuCvDimTextSubEntityProc");
    AddDimSubEntity("CQoDimArcTextProc", "CZuCvDimArcTextSubEntityProc");
    AddDimSubEntity("CQoDimEntityProc", "CZuCvDimEntitySubEntityProc");
    AddDimSubEntity("CQoDimBallLeaderProc", "CZuCvDimBallLeaderSubEntityProc");
}

CZuCvDimElemRule::~CZuCvDimElemRule() = default;

int CZuCvDimElemRule::AddDimLineFlag(int flag, int notFlag, int tips, int tipe) {
    // Each row has its own heap block, so a reference handed out by Row keeps its target even when
    // the vector grows.
    LineRows.push_back(std::make_unique<LineRow>(LineRow{flag, notFlag, tips, tipe}));
    return static_cast<int>(LineRows.size()) - 1;
}

int CZuCvDimElemRule::AddDimDataType(const char* name, int dataType) {
    DataTypeRows.push_back(std::make_unique<DataTypeRow>(DataTypeRow{name, dataType}));
    return static_cast<int>(DataTypeRows.size()) - 1;
}

int CZuCvDimElemRule::AddDimSubEntity(const char* kernelName, const char* subEntityName) {
    SubEntityRows.push_back(std::make_unique<SubEntityRow>(SubEntityRow{kernelName, subEntityName}));
    return static_cast<int>(SubEntityRows.size()) - 1;
}

const CZuCvDimElemRule::LineRow& CZuCvDimElemRule::Row(int row) const {
    // With the ten rows of the constructor, 9 passes and 10 throws.
    if (row < 0 || row >= GetDimLineFlagCount()) throw CInvalidArgException();
    return *LineRows[static_cast<std::size_t>(row)];
}

int CZuCvDimElemRule::GetDimDataType(const char* name) const {
    if (name == nullptr) return -1;
    for (const auto& row : DataTypeRows)
        if (row->Name == name) return row->DataType;
    return -1;
}

CString CZuCvDimElemRule::GetDimSubEntity(const char* name) const {
    if (name != nullptr)
        for (const auto& row : SubEntityRows)
            if (row->KernelName == name) return CString(row->SubEntityName.c_str());
    return CString();
}

CQoDimEntity* CZuCvDimElemRule::FindZuCvDimLine(CQoDimension* dim, int row) const {
    if (dim == nullptr) return nullptr;
    // The null test comes first, so a null dimension answers null even for a row that would throw
    // here.
    const LineRow& r = Row(row);
    // A span of a serial dimension is judged by its parent's kind, a dimension without a parent by
    // its own.
    CQoDimension* owner = dim->GetParent() != nullptr ? dim->GetParent() : dim;
    // Which of the two dimension-line rows and of the two first extended-line rows applies
    // is the owning record's kind.
    const bool angular = dynamic_cast<CZuCvDimASerialRec*>(owner) != nullptr;
    // Rows 4 and 5 search with the same flag, 0x100008. Without these two tests one part would be
    // found under both rows, and a walk over the rows would hand it out twice. The radius tests
    // keep rows 0 and 1, both with flag 0x1, apart in the same way.
    if (row == kZuCvDimRowExtDLine1 && angular) return nullptr;
    if (row == kZuCvDimRowExtDLine1End && !angular) return nullptr;
    const bool radius = dynamic_cast<CZuCvDimRadiusRec*>(owner) != nullptr;
    if (row == kZuCvDimRowLine && radius) return nullptr;
    if (row == kZuCvDimRowRadiusLine && !radius) return nullptr;
    CQoDimEntity* found = dim->GetEntHead(static_cast<unsigned long>(r.Flag), kValidParts);
    if (found == nullptr) return nullptr;
    // Only row 7 has a NotFlag. A part found there with attributes 0x100008 gives 0x100008 &
    // 0x300000 = 0x100000, so it lies on a side and the row answers null.
    if (r.NotFlag != 0 && (found->GetDimAttr() & static_cast<unsigned long>(r.NotFlag)) != 0) return nullptr;
    return found;
}

CQoDimEntity* CZuCvDimElemRule::FindZuCvDimText(CQoDimension* dim) const {
    return dim != nullptr ? dim->GetEntHead(0x2, kValidParts) : nullptr;
}

int CZuCvDimElemRule::SetBaseInfo(CQoDimEntity* entity, int dataType, int sheetNo) const {
    CQoDtbRecord* raw = entity != nullptr ? entity->GetDtbRecord() : nullptr;
    if (raw == nullptr) return 0;
    CZuCvRecord rec = CZuCvRecord::View(*raw);
    if (rec.InitZuCvBaseInfo() == 0) return 0;
    rec.SetZuCvDataType(dataType);
    rec.SetSheetNo(sheetNo);
    // The changes are in memory only until this Update; without a control nothing can be stored
    // and the result is 0.
    CQoDtbCtrl* ctrl = raw->GetDtbCtrl();
    return ctrl != nullptr ? ctrl->Update(*raw) : 0;
}

template <class Stamp>
int CZuCvDimElemRule::WalkDimension(CQoDimension* dim, Stamp stamp) {
    // The dimension's own record is stamped first. One failure keeps the following parts from
    // being stamped, although the loops still run to their end; records stamped before it keep
    // their new values.
    int result = stamp(dim);
    for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
        CQoDimEntity* child = dim->GetEntNext(pos);
        if (child == nullptr) continue;
        auto* sub = dynamic_cast<CQoDimension*>(child);
        if (result == 1) result = stamp(child);
        if (sub == nullptr) continue;
        for (POSITION p = sub->GetEntHeadPosition(); p != nullptr;) {
            CQoDimEntity* grandchild = sub->GetEntNext(p);
            if (grandchild != nullptr && result == 1) result = stamp(grandchild);
        }
    }
    return result;
}

int CZuCvDimElemRule::SetBaseInfo(CQoDimension* dim, int sheetNo) const {
    if (dim == nullptr) return 0;
    return WalkDimension(dim, [this, sheetNo](CQoDimEntity* e) {
        // The walk goes on stamping only at exactly 1, so another answer from Update counts as a
        // failure.
        return SetBaseInfo(e, GetDimDataType(ProcNameOf(e)), sheetNo) == 1 ? 1 : 0;
    });
}

int CZuCvDimElemRule::SetBaseInfo(CQoDtbRecord* rec, int sheetNo) const {
    if (rec == nullptr) return 0;
    // Only this overload resolves a negative number; the other two pass it on as given.
    if (sheetNo < 0) sheetNo = CZuCvRecord::View(*rec).GetSheetNo();
    // The dimension object belongs to this method and goes away at the return, while the stamped
    // values stay in the database.
    std::unique_ptr<CQoDimension> dim(CreateDimTop(rec));
    if (!dim) return 0;
    return SetBaseInfo(dim.get(), sheetNo);
}

int CZuCvDimElemRule::SetSubEntity(CQoDimEntity* entity, const char* name) const {
    CQoDtbRecord* raw = entity != nullptr ? entity->GetDtbRecord() : nullptr;
    if (raw == nullptr || name == nullptr) return 0;
    CZuCvRecord rec = CZuCvRecord::View(*raw);
    if (rec.SetZuCvSubEntityProc(name, nullptr, 0) == 0) return 0;
    CQoDtbCtrl* ctrl = raw->GetDtbCtrl();
    return ctrl != nullptr ? ctrl->Update(*raw) : 0;
}

int CZuCvDimElemRule::SetSubEntity(CQoDimension* dim) const {
    if (dim == nullptr) return 0;
    return WalkDimension(dim, [this](CQoDimEntity* e) {
        // The string has to outlive the call below, because the pointer passed on points into it.
        const CString name = GetDimSubEntity(ProcNameOf(e));
        return SetSubEntity(e, static_cast<const char*>(name)) == 1 ? 1 : 0;
    });
}

int CZuCvDimElemRule::SetSubEntity(CQoDtbRecord* rec) const {
    if (rec == nullptr) return 0;
    std::unique_ptr<CQoDimension> dim(CreateDimTop(rec));
    if (!dim) return 0;
    return SetSubEntity(dim.get());
}

CZuCvDimElemRule* GetZuCvDimElemRule() {
    // A function-local static is built once, on the first call, even when several threads arrive
    // together.
    static CZuCvDimElemRule rule;
    return &rule;
}

namespace {
// Built when the library loads, so that the first caller finds it ready.
[[maybe_unused]] CZuCvDimElemRule* const g_ruleAtLoad = GetZuCvDimElemRule();
}  // namespace
