// Writing a figure back into the figure it is a part of.
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "platform/win/system/user_session.h"

namespace {

constexpr unsigned kUndoPartCreate = 6008;  // "部分図の作成"
constexpr unsigned kUndoPartUpdate = 6009;  // "部分図の更新"
constexpr unsigned kUndoTipUpdate = 6010;   // "線端形状の更新"

// The extra data that says where a part figure is placed in its father: the placement
// head of an arrange attribute (Pos, Base, Angle, Zoom), 56 bytes. It also goes onto the
// definition as the attribute record of this code.
constexpr char kCreateInfoName[] = "_ArrangeDtbCreateInfo";
constexpr std::uint32_t kCreateInfoBytes = 56;
constexpr int kCreateInfoAttr = 0x10000;
static_assert(kCreateInfoBytes == offsetof(_ArrangeExAttr, Cond));

bool ReadCreateInfo(const CQoFig& fig, std::uint8_t (&out)[kCreateInfoBytes]) {
    CQoExtraDataCtrl* extra = fig.GetExtraDataCtrl();
    CQoExtraData* block = extra != nullptr ? extra->GetData(kCreateInfoName) : nullptr;
    if (block == nullptr || block->GetSize() < kCreateInfoBytes || block->GetBasePtr() == nullptr) return false;
    std::memcpy(out, block->GetBasePtr(), kCreateInfoBytes);
    return true;
}

// The create record onto definition defNo of the arrange database.
void WriteCreateInfo(CQoArrangeCtrl& arrange, CQoDtbCtrl* ctrl, std::uint32_t defNo,
                     const std::uint8_t (&info)[kCreateInfoBytes]) {
    const int dtb = arrange.GetDtbNo();
    if (ctrl->NodeBegin(dtb, defNo) < 0) return;
    arrange.WriteAttrData(dtb, kCreateInfoAttr, info, kCreateInfoBytes);
    ctrl->NodeEnd(dtb, -1);
}

void Stamp(_ArrangeExAttr* attr) {
    platform::win::SYSTEMTIME now{};
    platform::win::GetLocalTime(&now);
    attr->Time = now;
}

// An undo block of the father that is closed on every way out.
class FatherUndoBlock {
public:
    FatherUndoBlock(CQoDtbCtrl* ctrl, unsigned id)
        : m_pCtrl(ctrl), m_pLabel(CQoLocalResource::ToString(KernelExtensionModule(), id)) {
        m_pCtrl->StartUndoBlock(m_pLabel);
    }
    ~FatherUndoBlock() { m_pCtrl->EndUndoBlock(m_pLabel); }
    FatherUndoBlock(const FatherUndoBlock&) = delete;
    FatherUndoBlock& operator=(const FatherUndoBlock&) = delete;

private:
    CQoDtbCtrl* m_pCtrl;
    const char* m_pLabel;
};

}  // namespace

int CQoFig::UpdatePlacedFather(int clearModified) {
    CQoArrangeCtrl arrange(m_pFather);
    CQoDtbCtrl* father = m_pFather->GetDtbCtrl();
    const int arrangeDtb = arrange.GetDtbNo();
    if (father == nullptr || arrangeDtb < 0) return 0;
    const int standard = m_pDtbCtrl->FindName(kStandardDtbName);
    std::uint8_t info[kCreateInfoBytes] = {};
    const bool hasInfo = ReadCreateInfo(*this, info);
    if (m_dwFatherRecNo == 0) {
        CString name = "BaseModule::Figure::";
        name += CQoPathString(m_strPathName).GetFname(0);
        if (arrange.ExistData(name, nullptr) != 0) return 1001;
        if (!hasInfo) return 1000;
        FatherUndoBlock block(father, kUndoPartCreate);
        _ArrangeExAttr attr{};
        attr.Zoom = DPoint{1, 1};
        Stamp(&attr);
        arrange.ReplaceData(this, 1);
        const std::uint32_t defNo = arrange.Add(this, standard, -1, name, 0, &attr, nullptr);
        // The block closes with the failure too: left open it would swallow the father's
        // next edits.
        if (defNo == 0) return 1002;
        WriteCreateInfo(arrange, father, defNo, info);
        std::memcpy(&attr, info, kCreateInfoBytes);
        attr.Link = defNo;
        arrange.WriteBegin(m_iFatherDtbNo, 0xFFFF, name, 0, &attr, nullptr);
        arrange.WriteEnd(m_iFatherDtbNo);
        SetFigFather(m_pFather, arrangeDtb, defNo, 1);
        if (clearModified != 0) SetModifiedCount(0);
        return 0;
    }
    CQoDtbRecord placed;
    if (father->Read(m_iFatherDtbNo, m_dwFatherRecNo, &placed) < 0) return 0;
    const _ArrangeExAttr* old = CQoArrangeProc::GetArrangeExAttr(&placed);
    const char* nodeName = placed.GetDtNode();
    if (old == nullptr || nodeName == nullptr) return 0;
    const CString name = nodeName;
    _ArrangeExAttr attr = *old;
    FatherUndoBlock block(father, kUndoPartUpdate);
    arrange.ReplaceData(this, 1);
    const int layer = placed.IsNodeTypeFig() != 0 ? -1 : 0xFFFF;
    if (attr.Path[0] != 0) {
        std::memset(attr.Path, 0, sizeof attr.Path);
        std::strncpy(attr.Path, m_strPathName, sizeof attr.Path - 1);
    }
    Stamp(&attr);
    const std::uint32_t fresh = arrange.Add(this, standard, layer, name, placed.GetCondition(), &attr, nullptr);
    if (hasInfo && fresh != 0) WriteCreateInfo(arrange, father, fresh, info);
    if (fresh != 0) arrange.Replace(m_dwFatherRecNo, fresh);
    if (clearModified != 0) SetModifiedCount(0);
    return 0;
}

int CQoFig::DoUpdateFather(int recurse, int clearModified) {
    if (m_pFather == nullptr || m_iLinkKind == 0) return 0;
    if (m_iLinkKind == 2) {
        // The father's line-end shape named after this figure's file takes its drawing.
        CQoTipInfoCtrl* tips = m_pFather->GetTipInfoCtrl();
        const CString name = CQoPathString(m_strPathName).GetFname(0);
        const int index = tips != nullptr ? tips->GetIndex(name) : -1;
        CQoTipInfo* shape = index >= 0 ? tips->GetAt(index) : nullptr;
        if (shape == nullptr) return 1003;
        CQoTipInfo copy(*shape);
        copy.DelTipDt(0);
        copy.DelTipDt(1);
        CQoElemArray elems;
        m_pDtbCtrl->Read(m_pDtbCtrl->FindName(kStandardDtbName), 0, &elems, 0);
        copy.SetTipDt(0, elems);
        DSize box{};
        tips->GetTipSize(&box);
        const double size = tips->GetTipSize();
        DRect area{};
        m_pFigInt->GetArea(&area);
        const double w = area.Max.x - area.Min.x;
        const double h = area.Max.y - area.Min.y;
        if (w != 0 && h != 0) {
            const DPoint scale = copy.IsKindArrow() != 0 ? DPoint{box.cx / w, box.cy / h}
                                                         : DPoint{2 * size / w, 2 * size / h};
            const DPoint origin{0, 0};
            copy.Zoom(&origin, &scale);
        }
        copy.BuildEntTip();
        const char* label = CQoLocalResource::ToString(KernelExtensionModule(), kUndoTipUpdate);
        m_pDtbCtrl->StartUndoBlock(label);
        tips->PutUndoRecUpdate(index, copy);
        m_pDtbCtrl->EndUndoBlock(label);
        *shape = copy;
        if (clearModified != 0) SetModifiedCount(0);
    }
    if (m_iLinkKind == 1 || m_iLinkKind == 3) {
        const int failed = UpdatePlacedFather(clearModified);
        if (failed != 0) return failed;
    }
    return recurse != 0 ? m_pFather->DoUpdateFather(recurse, clearModified) : 0;
}
