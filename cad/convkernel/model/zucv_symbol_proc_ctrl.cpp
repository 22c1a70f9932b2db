/*
 * Decides whether a target drawing's copy of a symbol is out of date, and breaks a placed symbol
 * up into plain elements. SetData stores the symbol drawing and its file path, which
 * IsSymbolReplace then needs to look the definition up by name and compare it with the file's
 * time. Breaking up is static and uses none of that state: RemoveGroupSymbol has
 * ExpandSymbolRecord copy the definition into a work set, copies that set into the drawing with
 * the placement applied, and deletes the placed record last.
 */
#include "cad/convkernel/model/zucv_symbol_proc_ctrl.h"

#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/mfc/array.h"

// The constructor calls this by its qualified name, so an override in a derived class does not run
// during construction. The defaults place a symbol at its own size, with zoom 1 and unit 1.
void CZuCvSymbolProcCtrl::InitSymbolCtrl() {
    m_pSymbolFig = nullptr;
    m_pSourceDtb = nullptr;
    m_nSourceValue = 0;
    m_Arrange = CQoArrangeParam();
    m_Arrange.Init(nullptr, nullptr, nullptr);
    m_Arrange.Zoom = {1.0, 1.0};
    m_Arrange.Unit = 1.0;
    m_Arrange.LayNo = 0xFFFF;
    m_nSizeMode = 0;
    m_strSymbolPath = CQoPathString();
    m_pTargetFig = nullptr;
}

void CZuCvSymbolProcCtrl::SetData(CZuCvFig* symbol) {
    m_pSymbolFig = symbol;
    m_pSourceDtb = nullptr;
    m_nSourceValue = 0;
    m_strSymbolPath = CQoPathString(symbol != nullptr ? symbol->GetPathName() : "");
}

void CZuCvSymbolProcCtrl::SetData(CQoWorkDtb* work, int value) {
    // Comes first because the other overload resets the source database and value, which the next
    // two lines then fill. A null work set leaves no symbol drawing, no source and an empty path.
    SetData(work != nullptr ? ZuCvFig(work->GetFig()) : nullptr);
    m_pSourceDtb = work != nullptr ? work->GetDtbTemp() : nullptr;
    m_nSourceValue = value;
}

CQoFig* GetArrangeHolderFig(CQoFig* fig) {
    if (fig == nullptr) return nullptr;
    int dtbNo = 0, kind = 0;
    std::uint32_t recNo = 0;
    CQoFig* father = fig->GetFigFather(&dtbNo, &recNo, &kind);
    // The father counts only when its link is of kind 0; with any other kind the drawing holds its
    // own definitions.
    return father == nullptr || kind != 0 ? fig : father;
}

int CZuCvSymbolProcCtrl::IsSymbolReplace(CZuCvFig* target, unsigned long* defNo) {
    // Stored before the checks, so GetTargetFig names the last target asked about even when the
    // answer is 0.
    m_pTargetFig = target;
    if (target == nullptr || target == m_pSymbolFig || m_pSymbolFig == nullptr) return 0;
    CQoArrangeCtrl arrange(GetArrangeHolderFig(target));
    const CString name = SymbolName(nullptr);
    // Without a readable symbol file there is nothing to compare with.
    platform::win::SYSTEMTIME fileTime{};
    if (m_strSymbolPath.GetSystemTime(1, &fileTime, 1) == 0) return 0;
    const std::uint32_t outdated = arrange.ExistData(name, &fileTime);
    // Written even when nothing is outdated. The last line can then still answer 1 with *defNo at
    // 0, so callers must go by the return value and not by the number.
    if (defNo != nullptr) *defNo = outdated;
    if (outdated != 0) return 1;
    return arrange.ExistData(m_pSymbolFig, 1) != 0 ? 1 : 0;
}

int CZuCvSymbolProcCtrl::ChildElemNoArray(std::uint32_t, CQoDtbRecord* child, long array) {
    reinterpret_cast<CUIntArray*>(array)->Add(child->GetElemNo());
    return 0;
}

int CZuCvSymbolProcCtrl::ExpandSymbolRecord(CQoDtbRecord* record, CQoFig* target, CQoDtb* targetDtb) {
    if (record == nullptr || record->GetFig() == nullptr) return -2;
    CQoFig* fig = record->GetFig();
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(record);
    if (attr == nullptr) return -2;
    CQoArrangeCtrl arrange(GetArrangeHolderFig(fig));
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    const int arrangeDtb = ctrl->GetArrangeDtb();
    CQoDtbRecord definition;
    // A definition marked as deleted counts as unreadable, just like a failed read.
    if (ctrl->Read(arrangeDtb, attr->Link, &definition) < 0 || definition.IsDelete() != 0) return -20;
    CUIntArray children;
    // The child numbers are gathered before the copy starts, so no record is written while the
    // links are being walked.
    definition.LoopChildLink(0x400, ChildElemNoArray, reinterpret_cast<long>(&children));
    std::vector<int> numbers(static_cast<std::size_t>(children.GetSize()));
    for (INT_PTR i = 0; i < children.GetSize(); ++i) numbers[static_cast<std::size_t>(i)] = static_cast<int>(children[i]);
    CZuCvProcCtrl proc;
    proc.SetData(fig, ctrl->GetPtr(arrangeDtb), numbers.data(), static_cast<int>(numbers.size()), 0);
    const DPoint origin{0.0, 0.0};
    // A shift from the origin to the origin moves nothing: the copies keep the definition's
    // coordinates, and RemoveGroupSymbol applies the placement later.
    proc.SetPrll(origin, origin);
    proc.Copy(target, targetDtb, 1);
    return 1;
}

int CZuCvSymbolProcCtrl::RemoveGroupSymbol(CQoDtbRecord* record, int layer) {
    CZuCvFig* fig = record != nullptr ? ZuCvFig(record->GetFig()) : nullptr;
    if (fig == nullptr) return -2;
    // Elements moved to a layer the drawing does not have would be lost to every layer
    // control: refused before anything changes.
    if (layer != 0xFFFF && (fig->GetLayerCtrl() == nullptr || fig->GetLayerCtrl()->GetLayer(layer) == nullptr)) {
        DebugAssert(0, "CZuCvSymbolProcCtrl::RemoveGroupSymbol でnLayerが不正！");
        return kBadLayer;
    }
    CQoWorkDtb work;
    work.Open(fig, 3, 0x10003, 0x203);
    // The definition goes into the work set's temporary database and not into the drawing, so a
    // failure here leaves the drawing as it was.
    const int expanded = ExpandSymbolRecord(record, fig, work.GetDtbTemp());
    if (expanded != 1) {
        work.Close();
        return expanded;
    }
    std::uint32_t size = 0;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(record, &size);
    // ExpandSymbolRecord answered 1, which it does only after finding this attribute, so attr is
    // not null here.
    const _ArrangeExAttr place = *attr;
    const _ArrangeExAttr2* extended = CQoArrangeProc::GetArrangeExAttr2(attr, size);
    // Needs both the condition bit and an extended block that GetArrangeExAttr2 accepts; with one
    // of them missing the elements keep their own pen and colour.
    const bool colour = (place.Cond & SMBCOND_EXATTR2) != 0 && extended != nullptr;
    const int pen = colour ? extended->Pen : -1;
    const int color = colour ? extended->Color : -1;

    CZuCvElemConvManager* convert = GetZuCvElemConvManager();
    convert->SetData(&work, 0, nullptr);
    convert->DoConvert();

    CZuCvProcCtrl proc;
    proc.SetData(work, 0);
    const DPoint origin{0.0, 0.0};
    const DPoint zoom = place.Zoom;
    // Zoom and turn are about the origin and the shift comes on top. With zoom 2, angle 90 and
    // position (50, 50), the point (0, 1) becomes (0, 2), then (-2, 0), then (48, 50).
    proc.SetZoom(origin, &zoom, (place.Cond & SMBCOND_ZOOMCHAR) | 0x3000);
    proc.SetRote(origin, place.Angle, nullptr);
    proc.SetPrll(origin, place.Pos);
    if (colour) {
        proc.SetEchgPoint(pen, color, -1, color, -2);
        proc.SetEchgLine(pen, color, -1, -1, -1, color, -2);
        proc.SetEchgCharAttr(pen, color, -1, -1, -1, -1);
        proc.SetEchgDimLine(pen, color, -1, -1, -1, -1, -1);
        proc.SetEchgDimCharAttr(pen, color, -1, -1, -1, -1);
        proc.SetEchgNumberCharAttr(pen, color, -1, -1, -1, -1);
        proc.SetEchgNumberLine(pen, color, -1, -1, -1, color, -2);
        proc.SetEchgSymbolAttr(pen, color);
        proc.SetEchgHatchingAttr(pen, color);
    }
    if (layer != 0xFFFF) proc.SetEchgLayer(layer, 0xFFFF, 0);
    if ((place.Cond & SMBCOND_ZOOMCHAR) != 0) proc.SetNoScaleSize(1);
    proc.Copy(fig, record->GetDtb(), 1);
    // Deleted by number only after the elements are copied; every earlier return leaves the placed
    // symbol in the drawing.
    fig->GetZuCvDtbCtrl()->ZuCvDelete(record->GetDtbNo(), record->GetElemNo(), 0);
    work.Close();
    return 1;
}
