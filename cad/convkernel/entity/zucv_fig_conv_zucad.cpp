/*
 * Turns a loaded old-format drawing into a converter drawing by filling a temporary figure and
 * then copying it back over the loaded one. Data flows from the source to the temporary figure,
 * but several steps also change the source on the way: its unit, its arrow shapes, its frame data
 * and its records. The records are converted inside the source before they are copied across, and
 * the layer, grid and colour steps then finish the temporary figure, so the order of the calls
 * matters.
 */
#include "cad/convkernel/entity/zucv_fig_conv_zucad.h"

#include <cstring>
#include <memory>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_native_fig_converter.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/util/path_string.h"

VT_IMPLEMENT_DYNCREATE(CZuCvCustomFigConvZuCad, CZuCvCustomFigConverter)

int CZuCvCustomFigConvZuCad::CanConvert(CQoFig& fig, CQoConverter*) {
    // A figure without the version block is refused, not taken for version 0. Version 300 gives 1,
    // version 301 gives 0.
    CZuCvExtraDataCtrl* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig.GetExtraDataCtrl());
    CZuCvExtraData* version = blocks != nullptr ? blocks->GetZuCadFileVersionData() : nullptr;
    return version != nullptr && version->GetFileVersion() <= 300 ? 1 : 0;
}

int CZuCvCustomFigConvZuCad::DoLoadConvert(CQoFig& fig) {
    std::unique_ptr<CQoFig> made(new CZuCvFig(-1));
    CZuCvFig* work = ZuCvFig(made.get());
    if (work == nullptr) return 0;
    InitZuCvFig(fig, *work);
    InitFigInfo(fig, *work);
    DoZuCadLoadExtraData(fig, *work);
    ConvertDtbRecords(fig, *work);
    CopyDtbElems(fig, *work);
    DoZuCadLoadLayer(fig, *work);
    DoZuCadLoadGrid(fig, *work);
    DoZuCadColor(fig, *work);
    // Until here fig has served as the source, so its content is replaced last. work points into
    // made, which must stay alive until this copy is done.
    fig.Copy(*work, CQoFig::CopyAll);
    made.reset();
    fig.SetReadOnly(1);
    return 1;
}

void CZuCvCustomFigConvZuCad::InitFigInfo(CQoFig& src, CZuCvFig& dst) {
    CopyFigIntAtUnit(src, dst);
    InitTipInfo(src, dst);
    RunFigInfoSteps(src, dst);
    // Unlike the base class step, this one ignores the figure's "Name" entry: "C:/old/site.GHT"
    // gives "site".
    dst.SetSummaryName(CQoPathString(src.GetPathName()).GetFname(0));
    LinAttr attr{};
    // Read, changed and written back as a whole, so that the other line attributes keep their
    // values.
    dst.GetFigInt()->GetAttr(&attr);
    attr.Tips = 0;
    attr.Tipe = 0;
    dst.GetFigInt()->SetAttr(&attr, 0);
}

void CZuCvCustomFigConvZuCad::InitTipInfo(CQoFig& src, CZuCvFig& dst) {
    CQoTipInfoCtrl* from = src.GetTipInfoCtrl();
    CQoTipInfoCtrl* to = dst.GetTipInfoCtrl();
    if (from == nullptr || to == nullptr) return;
    CQoTipInfo* up = from->GetTipInfo("ZUCAD_ARROW_UP");
    CQoTipInfo* down = from->GetTipInfo("ZUCAD_ARROW_DOWN");
    CQoTipInfo* fillUp = to->GetTipInfo(GetGlobalStrCls()->GetZUCV_TIPNAME_FILLARROW_UP());
    CQoTipInfo* fillDown = to->GetTipInfo(GetGlobalStrCls()->GetZUCV_TIPNAME_FILLARROW_DOWN());
    // All four shapes must be present, otherwise neither arrow is redefined.
    if (up == nullptr || down == nullptr || fillUp == nullptr || fillDown == nullptr) return;
    const CQoTipInfo upShape(*fillUp), downShape(*fillDown);
    from->SetTipInfo(up->GetNo(), upShape);
    from->SetTipInfo(down->GetNo(), downShape);
}

void CZuCvCustomFigConvZuCad::DoZuCadLoadExtraData(CQoFig& src, CZuCvFig& dst) {
    CZuCvExtraDataCtrl* blocks = ZuCvCast<CZuCvExtraDataCtrl>(src.GetExtraDataCtrl());
    CZuCadFrameDataExtraData* old = blocks != nullptr ? blocks->GetZuCadFrameDataExtraData() : nullptr;
    if (old == nullptr) return;
    ZuCadFrameData data{};
    old->GetZuFrameData(&data);
    // The block's six words count from 0: the margins are words 1 to 4, the last of the
    // six says whether a frame is drawn.
    ZuCvFrameLineData frame{};
    frame.Version = kZuCvFrameVersion;
    // The words 99, 11, 12, 13, 14, 1 give top 11, bottom 12, left 13 and right 14. With 0 as the
    // last word the margins and both flags stay 0 and just the version is stored.
    if (data.Values[5] != 0) {
        frame.Left = data.Values[3];
        frame.Right = data.Values[4];
        frame.Top = data.Values[1];
        frame.Bottom = data.Values[2];
        frame.FrameSet = 1;
        frame.Draw = 1;
    }
    dst.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->SetFrameInfo(&frame);
    blocks->GetZuCvFrameDataEx()->SetFrameInfo(&frame);
}

void CZuCvCustomFigConvZuCad::ConvertDtbRecords(CQoFig& src, CZuCvFig&) {
    CZuCvElemConvManager* manager = GetZuCvElemConvManager();
    manager->SetData(&src, nullptr, nullptr);
    manager->SetArrangeConv(1);
    manager->DoConvert();
}

void CZuCvCustomFigConvZuCad::CopyDtbElems(CQoFig& src, CZuCvFig& dst) {
    CQoDtbCtrl* from = src.GetDtbCtrl();
    CQoDtbCtrl* to = dst.GetDtbCtrl();
    if (from == nullptr || to == nullptr) return;
    CQoDtb* source = from->GetPtr(from->FindName("STANDARD DTB"));
    CQoDtb* target = to->GetPtr(to->FindName("STANDARD DTB"));
    if (source == nullptr || target == nullptr) return;
    CZuCvProcCtrl process;
    if (process.SetData(&src, source, nullptr, 0, 0) != 0) process.Copy(&dst, target, 1);
}

void CZuCvCustomFigConvZuCad::DoZuCadLoadLayer(CQoFig& src, CZuCvFig& dst) {
    if (src.GetLayerCtrl() == nullptr || dst.GetLayerCtrl() == nullptr) return;
    // InitZuCvLayer has already filled and set up the target's layers. The source's table is
    // copied over once more, and the native converter then works on that.
    dst.GetLayerCtrl()->Copy(*src.GetLayerCtrl(), 0xFFFF);
    CZuCvNativeFigConverter native;
    native.SetFig(&dst);
    native.DoZuCadLoadLayer();
}

void CZuCvCustomFigConvZuCad::DoZuCadLoadGrid(CQoFig&, CZuCvFig& dst) {
    CZuCvNativeFigConverter native;
    native.SetFig(&dst);
    native.DoZuCadLoadGrid();
}

// Must run after CopyDtbElems, because it exchanges black and white on the copied records, and
// just once, because a second run would exchange them back.
void CZuCvCustomFigConvZuCad::DoZuCadColor(CQoFig&, CZuCvFig& dst) {
    CZuCvNativeFigConverter native;
    native.SetFig(&dst);
    native.DoZuCadColor();
}
