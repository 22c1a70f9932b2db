/*
 * Reads, writes and removes the argument block held as an extra entry on a record, and answers the
 * transforms applied to that record. A move passes through GetArgData and SetArgData; the other
 * transforms either leave the entry alone or end in RemoveArgData. The class has no fields, so all
 * state stays with the record.
 */
#include "cad/kernel/edit/qo_prm_arg_proc.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

VT_IMPLEMENT_DYNCREATE(CQoPrmArgEntitySubProc, CQoSubEntityProc)

namespace {

constexpr const char* kName = "CQoPrmArgEntitySubProc";
// Within the kernel's error distance, as every other transform of a record decides.
bool IsZero(double v) {
    return ZERO(v) != 0;
}

const CQoEntityProcRuntime g_prmArgProc(VT_RUNTIME_CLASS(CQoPrmArgEntitySubProc));

}  // namespace

// The output is zeroed first, so no old values survive a failure. With an unknown version only
// Word0 is filled in. Longer entries are accepted and their tail is ignored.
int CQoPrmArgEntitySubProc::GetArgData(const CQoDtbRecord* record, PrmArgData* block) {
    if (block == nullptr) return 0;
    std::memset(block, 0, sizeof(*block));
    if (record == nullptr || record->IsSubExAttrEmpty()) return 0;
    std::uint32_t size = 0;
    const void* data = record->GetSubExAttr(kName, &size);
    if (data == nullptr || size < sizeof(PrmArgData)) return 0;
    std::memcpy(&block->Word0, data, sizeof(block->Word0));
    PrmArgData stored{};
    std::memcpy(&stored, data, sizeof(stored));
    if (stored.Version != 1) return 0;
    *block = stored;
    return 1;
}

int CQoPrmArgEntitySubProc::SetArgData(CQoDtbRecord* record, PrmArgData* block) {
    if (record == nullptr || block == nullptr) return 0;
    // Changes the caller's block too; without it GetArgData would reject a zeroed block.
    if (block->Version == 0) block->Version = 1;
    return record->SetSubEntityProc(kName, block, sizeof(*block));
}

int CQoPrmArgEntitySubProc::RemoveArgData(CQoDtbRecord* record) {
    if (record == nullptr) return 0;
    return record->DelSubEntityProc(kName);
}

int CQoPrmArgEntitySubProc::PrllRecord(CQoDtbRecord* record, const DPoint* vector) {
    PrmArgData block{};
    if (!GetArgData(record, &block)) {
        RemoveArgData(record);
        return 0;
    }
    // Having no distance to move counts as success and writes nothing.
    if (vector == nullptr || (IsZero(vector->x) && IsZero(vector->y))) return 1;
    block.BasePoint.x += vector->x;
    block.BasePoint.y += vector->y;
    return SetArgData(record, &block);
}

int CQoPrmArgEntitySubProc::RoteRecord(CQoDtbRecord* record, const DPoint*, double angle) {
    if (!IsZero(angle)) RemoveArgData(record);
    return 1;
}

int CQoPrmArgEntitySubProc::ZoomRecord(CQoDtbRecord* record, const DPoint*, const DPoint* factors,
                                      unsigned long) {
    // The null test must come first. Missing factors count as a change and drop the block.
    if (factors == nullptr || !IsZero(factors->x - 1.0) || !IsZero(factors->y - 1.0)) {
        RemoveArgData(record);
    }
    return 1;
}

int CQoPrmArgEntitySubProc::MirrRecord(CQoDtbRecord* record, const DtLine*, unsigned long) {
    RemoveArgData(record);
    return 1;
}

int CQoPrmArgEntitySubProc::ParmRecord(CQoDtbRecord* record, const DPoint*, const DRect*, int,
                                      unsigned long) {
    RemoveArgData(record);
    return 1;
}
