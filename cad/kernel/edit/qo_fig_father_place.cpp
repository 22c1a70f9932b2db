// A part figure placed as an arrange node of its father writes its definition, and the
// first time its placement, into the father (CQoFig::UpdatePlacedFather, which the figure
// reaches through its edit calls).
#include "cad/kernel/edit/qo_fig_father_place.h"

#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/path_string.h"
#include "platform/win/system/user_session.h"

namespace {

constexpr unsigned kUndoPartCreate = 6008;  // "部分図の作成"
constexpr unsigned kUndoPartUpdate = 6009;  // "部分図の更新"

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
    if (block == nullptr || block->GetSize() < kCreateInfoBytes || block->GetBasePtr() == nullptr)
        return false;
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

namespace cad::edit {

int UpdatePlacedFather(CQoFig* fig, int clearModified) {
    int fatherDtbNo = 0;
    std::uint32_t fatherRecNo = 0;
    CQoFig* fatherFig = fig->GetFigFather(&fatherDtbNo, &fatherRecNo, nullptr);
    CQoArrangeCtrl arrange(fatherFig);
    CQoDtbCtrl* father = fatherFig->GetDtbCtrl();
    const int arrangeDtb = arrange.GetDtbNo();
    if (father == nullptr || arrangeDtb < 0) return 0;
    const int standard = fig->GetDtbCtrl()->FindName(kStandardDtbName);
    std::uint8_t info[kCreateInfoBytes] = {};
    const bool hasInfo = ReadCreateInfo(*fig, info);
    if (fatherRecNo == 0) {
        CString name = "BaseModule::Figure::";
        name += CQoPathString(fig->GetPathName()).GetFname(0);
        if (arrange.ExistData(name, nullptr) != 0) return 1001;
        if (!hasInfo) return 1000;
        FatherUndoBlock block(father, kUndoPartCreate);
        _ArrangeExAttr attr{};
        attr.Zoom = DPoint{1, 1};
        Stamp(&attr);
        arrange.ReplaceData(fig, 1);
        const std::uint32_t defNo = arrange.Add(fig, standard, -1, name, 0, &attr, nullptr);
        // The block closes with the failure too: left open it would swallow the father's
        // next edits.
        if (defNo == 0) return 1002;
        WriteCreateInfo(arrange, father, defNo, info);
        std::memcpy(&attr, info, kCreateInfoBytes);
        attr.Link = defNo;
        arrange.WriteBegin(fatherDtbNo, 0xFFFF, name, 0, &attr, nullptr);
        arrange.WriteEnd(fatherDtbNo);
        fig->SetFigFather(fatherFig, arrangeDtb, defNo, 1);
        if (clearModified != 0) fig->SetModifiedCount(0);
        return 0;
    }
    CQoDtbRecord placed;
    if (father->Read(fatherDtbNo, fatherRecNo, &placed) < 0) return 0;
    const _ArrangeExAttr* old = CQoArrangeProc::GetArrangeExAttr(&placed);
    const char* nodeName = placed.GetDtNode();
    if (old == nullptr || nodeName == nullptr) return 0;
    const CString name = nodeName;
    _ArrangeExAttr attr = *old;
    FatherUndoBlock block(father, kUndoPartUpdate);
    arrange.ReplaceData(fig, 1);
    const int layer = placed.IsNodeTypeFig() != 0 ? -1 : 0xFFFF;
    if (attr.Path[0] != 0) {
        std::memset(attr.Path, 0, sizeof attr.Path);
        std::strncpy(attr.Path, fig->GetPathName(), sizeof attr.Path - 1);
    }
    Stamp(&attr);
    const std::uint32_t fresh =
        arrange.Add(fig, standard, layer, name, placed.GetCondition(), &attr, nullptr);
    if (hasInfo && fresh != 0) WriteCreateInfo(arrange, father, fresh, info);
    if (fresh != 0) arrange.Replace(fatherRecNo, fresh);
    if (clearModified != 0) fig->SetModifiedCount(0);
    return 0;
}

}  // namespace cad::edit
