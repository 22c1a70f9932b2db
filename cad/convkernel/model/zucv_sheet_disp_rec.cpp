/*
 * Marks node records by the name of their entity process and reads or writes the data stored under
 * that name. Setting a record up stores the process first and then adds the base info, node name
 * and data type; later getters and setters ask for the process name again before they touch the
 * data. A placed figure part becomes a sheet display record, and goes back, within the same record
 * through a view. Two sub-entity process classes are registered here as well, and one of them
 * hands zooms and loads to the record's own process before falling back to the kernel's.
 */
#include "cad/convkernel/model/zucv_sheet_disp_rec.h"

#include <cstring>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

VT_IMPLEMENT_DYNCREATE(CCarrowbyDataEntity, CZuCvSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvBaseInfoEntity, CZuCvSubEntityProc)
static CQoEntityProcRuntime g_carrowbyData(VT_RUNTIME_CLASS(CCarrowbyDataEntity));
static CQoEntityProcRuntime g_baseInfo(VT_RUNTIME_CLASS(CZuCvBaseInfoEntity));

int CCarrowbyDataEntity::ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* scale, unsigned long flags) {
    if (rec != nullptr) {
        const CZuCvRecord view = CZuCvRecord::View(*rec);
        if (CCarrowbySubEntityProc* own = view.GetCarrowbySubEntityProc())
            return own->ZoomRecord(rec, base, scale, flags);
    }
    // Reached for a null record too, so the kernel's process decides what to answer for it.
    return CQoSubEntityProc::ZoomRecord(rec, base, scale, flags);
}

// A record whose own sub-entity process is known by its kind or its converter process (a
// contour node, for one) carries no entry of that process: the load reaches it only here.
void CCarrowbyDataEntity::OnFigLoad(CQoDtbRecord* rec, const char* path) {
    if (rec != nullptr) {
        const CZuCvRecord view = CZuCvRecord::View(*rec);
        if (CCarrowbySubEntityProc* own = view.GetCarrowbySubEntityProc()) {
            own->OnFigLoad(rec, path);
            // Leaving here keeps the kernel's handler from running on top of the record's own.
            return;
        }
    }
    CQoSubEntityProc::OnFigLoad(rec, path);
}

// --- sheet display record --------------------------------------------------------------

int CZuCvSheetDispRec::IsZuCvSheetDispRec() const {
    const char* name = GetEntityProcName();
    return name != nullptr && std::strcmp(name, kZuCvSheetDispEntityProc) == 0 ? 1 : 0;
}

int CZuCvSheetDispRec::SetZuCvSheetDispData(const ZuCv_SheetDispData* data) {
    return data != nullptr ? SetZuCvEntityProc(kZuCvSheetDispEntityProc, data, sizeof *data) : 0;
}

// Hands out a pointer into the record's own data, which is how SetDispSheetNo changes the number
// in place. Null for another process name and for data shorter than 56 bytes; of longer data only
// the first 56 bytes are seen.
ZuCv_SheetDispData* CZuCvSheetDispRec::GetZuCvSheetDispData() const {
    if (!IsZuCvSheetDispRec()) return nullptr;
    std::uint32_t size = 0;
    const void* data = GetExAttr(kZuCvSheetDispEntityProc, &size);
    return data != nullptr && size >= sizeof(ZuCv_SheetDispData)
               ? const_cast<ZuCv_SheetDispData*>(static_cast<const ZuCv_SheetDispData*>(data))
               : nullptr;
}

int CZuCvSheetDispRec::GetZuCvSheetDispData(ZuCv_SheetDispData* out) const {
    const ZuCv_SheetDispData* data = GetZuCvSheetDispData();
    // On 0 the caller's *out keeps its old contents.
    if (data == nullptr || out == nullptr) return 0;
    *out = *data;
    return 1;
}

int CZuCvSheetDispRec::SetDispSheetNo(int number) {
    ZuCv_SheetDispData* data = GetZuCvSheetDispData();
    if (data == nullptr) return 0;
    data->SheetNo = number;
    return 1;
}

int CZuCvSheetDispRec::GetDispSheetNo() const {
    const ZuCv_SheetDispData* data = GetZuCvSheetDispData();
    // -1 stands both for a record without readable data and for one set up with no sheet;
    // IsZuCvSheetDispRec tells a foreign record from an empty one.
    return data != nullptr ? data->SheetNo : -1;
}

int CZuCvSheetDispRec::SetInitRecData() {
    SetEtype(kEtypeNode);
    SetCondition(0x801E0000u);
    // Cleared before the process is stored; clearing afterwards would take the new sheet data away
    // again.
    ClearExAttr();
    ZuCv_SheetDispData data{};
    data.SheetNo = -1;
    if (!SetZuCvSheetDispData(&data)) return 0;
    InitZuCvBaseInfo();
    SetDtNode(kZuCvSheetDispNodeName);
    SetLayNo(0xFFFF);
    SetZuCvDataType(211);
    return 1;
}

int CZuCvSheetDispRec::InitZuCvRecord() {
    CZuCvRecord::InitZuCvRecord();
    SetLayNo(0xFFFF);
    return SetInitRecData();
}

int CZuCvSheetDispRec::ConvertToZuCvDispRec(CQoDtbRecord* record, int sheetNo) {
    if (record == nullptr || record->GetFig() == nullptr || !record->IsNodeTypeFig() || record->GetDtNode() == nullptr)
        return 0;
    CZuCvSheet* sheet = ZuCvSheetCtrl(record->GetFig())->GetSheet(sheetNo);
    if (sheet == nullptr) {
        DebugAssert(0, "CZuCvSheetDispRec::ConvertToZuCvDispRec 存在しないシート番号が指定された！");
        return 0;
    }
    CZuCvSheetDispRec view = View(*record);
    if (!view.InitZuCvBaseInfo()) return 0;
    view.SetInitRecData();
    // Has to follow SetInitRecData, which stores -1: for sheet 3 the number goes to -1 first and
    // then to 3.
    view.SetDispSheetNo(sheet->GetSheetNo());
    return 1;
}

// With a null attr the record still loses its sheet data and gets the new condition, layer and
// node name, yet the answer is 0, the same as for a null record.
int CZuCvSheetDispRec::ResolveZuCvDispRec(CQoDtbRecord* record, const char* nodeName, const _ArrangeExAttr2* attr) {
    if (record == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*record);
    view.DelEntityProc(kZuCvSheetDispEntityProc);
    view.ClearZuCvSubExAttr();
    view.SetCondition(0x82E00040u);
    view.SetLayNo(0xFFFF);
    const int result = attr != nullptr ? view.SetEntityProc("CQoArrangeProc", attr, 340) : 0;
    view.SetDtNode(nodeName);
    return result;
}

// --- draw-database record ----------------------------------------------------------------

int CZuCvDrawDtbRec::IsZuCvDrawDtbRec() const {
    const char* name = GetEntityProcName();
    return name != nullptr && std::strcmp(name, kZuCvDrawDtbEntityProc) == 0 ? 1 : 0;
}

int CZuCvDrawDtbRec::SetInitRecData() {
    SetEtype(kEtypeNode);
    SetCondition(0x80000000u);
    // One zero byte is all the data stored with this process; IsZuCvDrawDtbRec looks at the name
    // and not at the byte.
    const std::uint8_t zero = 0;
    if (!SetZuCvEntityProc(kZuCvDrawDtbEntityProc, &zero, 1)) return 0;
    InitZuCvBaseInfo();
    SetDtNode(kZuCvDrawDtbNodeName);
    SetZuCvDataType(212);
    return 1;
}

int CZuCvDrawDtbRec::InitZuCvRecord() {
    CZuCvRecord::InitZuCvRecord();
    // The layer is set here and not in SetInitRecData, so calling that one alone leaves the
    // record's layer as it was.
    SetLayNo(0xFFFF);
    return SetInitRecData();
}
