/*
 * Stores a clothoid as a named entry on the polyline record that stands for it, reads it back, and
 * drops it once the polyline is updated. All access goes through one entry name, and records that
 * are not polylines are refused. Separately, before a figure is saved as a protect stream, the
 * cleaning process walks the database with FindSafFigureRecord and removes the attribute-set extra
 * data when the walk meets no figure tag.
 */
#include "cad/converters/sxf/procs/sxf_clothoid_proc.h"

#include <cstring>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/exceptions.h"

VT_IMPLEMENT_DYNCREATE(CQoSxfClothoidSubEntProc, CQoSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CQoSxfCleaningProc, CQoEntityProc)

int CQoSxfClothoidSubEntProc::SetSubEntity(CQoDtbRecord* record, const DtZuClothoid* clothoid) {
    if (record == nullptr || clothoid == nullptr || record->IsPolyLineType() == 0) return 0;
    return record->SetSubEntityProc(kSxfClothoidEntry, clothoid, sizeof(DtZuClothoid));
}

const DtZuClothoid* CQoSxfClothoidSubEntProc::GetSubExAttr(CQoDtbRecord* record) {
    if (record == nullptr || record->IsPolyLineType() == 0) return nullptr;
    std::uint32_t size = 0;
    const void* data = record->GetSubExAttr(kSxfClothoidEntry, &size);
    // A longer entry is accepted and its front part used; a shorter one counts as missing.
    return data != nullptr && size >= sizeof(DtZuClothoid) ? static_cast<const DtZuClothoid*>(data) : nullptr;
}

int CQoSxfClothoidSubEntProc::RemoveSubEntity(CQoDtbRecord* record, int removeAll) {
    if (record == nullptr || record->IsPolyLineType() == 0) return 0;
    if (removeAll != 0) return record->DelSubEntityProc(kSxfClothoidEntry);
    const DtZuClothoid* stored = GetSubExAttr(record);
    if (stored == nullptr) return 0;
    // The stored pointer leads into the record's own data, which the two deletions below remove,
    // so the clothoid is copied out first.
    DtZuClothoid copy;
    std::memcpy(&copy, stored, sizeof copy);
    record->DelSubEntityProc(kSxfClothoidEntry);
    record->DeleteSubExAttr(kSxfClothoidEntry);
    record->SetSubExAttr(kSxfClothoidEntry, &copy, sizeof copy);
    return 1;
}

int CQoSxfClothoidSubEntProc::DtbUpdate(CQoDtbRecord* record) {
    if (record != nullptr) record->DelSubEntityProc(kSxfClothoidEntry);
    return CQoSubEntityProc::DtbUpdate(record);
}

int FindSafFigureRecord(std::uint32_t, CQoDtbRecord* record, long found) {
    if (record == nullptr || record->GetFig() == nullptr) return -1;
    CQoSxfFigureTag tag;
    bool carries = false;
    try {
        carries = tag.GetRecordSubExAttr(record) != 0;
    } catch (const CException&) {
        carries = false;  // damaged bytes carry no tag that a file could name
    }
    if (carries) {
        // The walk's long argument carries the address of the caller's int, so long must be as
        // wide as a pointer. Zero means the caller wants only the return value.
        if (found != 0) *reinterpret_cast<int*>(found) = 1;
        return -100;
    }
    // The nested walk's result is handed up, so a tag found inside a node also ends the outer
    // walk.
    if (record->IsNodeType() != 0) return record->LoopChildLink(0x400, &FindSafFigureRecord, found);
    return 0;
}

int CQoSxfCleaningProc::OnPreFigSave(CQoFig* fig, const char*) {
    if (fig == nullptr || fig->GetStreamType() != CQoFig::StreamProtect) return 0;
    CQoExtraDataCtrl* extra = fig->GetExtraDataCtrl();
    if (extra == nullptr) return 0;
    const int index = extra->GetIndex(kSxfAttrSetExtraData);
    if (index < 0 || fig->GetDtbCtrl() == nullptr) return 0;
    int found = 0;
    fig->GetDtbCtrl()->DtbLoopRead(0x201, 0x500, &FindSafFigureRecord, reinterpret_cast<long>(&found));
    // The flag decides, not the walk's return value, which is ignored.
    if (found == 0) extra->Remove(index);
    return 0;
}
