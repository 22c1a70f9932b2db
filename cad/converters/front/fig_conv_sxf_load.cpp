// The SXF member's class frame and its load conversion.
#include <cstring>
#include <memory>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_fig_int.h"
#include "cad/convkernel/drawing/zucv_line_style.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/convkernel/sxfattr/zucv_sxf_std_title_feature.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/user_folders.h"

// Loading converts an opened SXF drawing in place. DoLoadConvert fills a scratch figure, newFig,
// with the settings the drawing is to end up with, converts the drawing's records against it, and
// only then copies those settings into the drawing. Record work goes through callbacks that get
// the converter itself as their long argument and call its members. Those members share procCtrl,
// which DoLoadConvert creates and ExchangeElementsOnLoad binds to both figures, so the settings
// must be complete before the records are walked. Pictures, title section and attribute nodes
// follow once the records are converted.
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvSXF, CZuCvCustomFigConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvFigConvSXFZIP, CZuCvFigConvSXF)

namespace {

// Every database but the work databases, hidden ones included; every live record, top
// level and children; live top-level records only.
constexpr std::uint32_t kNonWorkDtbs = 0x2207;
constexpr std::uint32_t kAllLiveRecords = 0x400;
constexpr std::uint32_t kTopLevelRecords = 0x500;

// The two numbers are of different kinds: the first is an index handed to GetZuCvLineStyleName,
// the second is a line style number in the drawing.
constexpr int kSupplementaryStyleName = 15;
constexpr int kSupplementaryStyle = 6;

}  // namespace

CZuCvFigConvSXF::CZuCvFigConvSXF() : settingsFolder(platform::files::UserConfigFolder() + "Convert/Trevane/") {}

// The converter owns procCtrl through a raw pointer. DoLoadConvert sets it back to null at its
// end, so there is normally nothing left to delete here.
CZuCvFigConvSXF::~CZuCvFigConvSXF() { delete procCtrl; }

// The drawing itself is not looked at; the converter's extension decides, in either letter case. A
// null converter gives 0.
int CZuCvFigConvSXF::CanConvert(CQoFig&, CQoConverter* converter) {
    if (converter == nullptr) return 0;
    const CString ext = ConverterExt(converter);
    return ext.CompareNoCase(GetSfcExtension()) == 0 || ext.CompareNoCase(GetP21Extension()) == 0 ? 1 : 0;
}

int CZuCvFigConvSXF::DoLoadConvert(CQoFig& fig) {
    std::unique_ptr<CQoFig> made(new CZuCvFig(-1));
    CZuCvFig& newFig = *ZuCvFig(made.get());
    // Each load starts with a fresh controller, so no binding to the figures of an earlier load
    // can carry over.
    delete procCtrl;
    procCtrl = new CZuCvProcCtrl;
    InitZuCvFig(fig, newFig);
    InitSxfFigInfo(fig, newFig);
    if (CZuCvSheetCtrl* sheets = ZuCvFig(&fig)->GetZuCvSheetCtrl()) sheets->ExpandArrangeDtb(1);
    ExchangeElementsOnLoad(fig, newFig);
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    if (dtbs != nullptr) dtbs->DtbLoopRead(kNonWorkDtbs, kAllLiveRecords, &pTagPictureRecord, 0);
    LoadTitleSection(fig);
    ResolveAttrNodesOnLoad(fig);
    CZuCvDtbCtrl* zucvDtbs = ZuCvFig(&fig)->GetZuCvDtbCtrl();
    if (zucvDtbs != nullptr) zucvDtbs->AdjustSxfTargetTag();
    // Until this point fig still has its old settings, which the exchange used as the source side
    // beside newFig. Copying any earlier would leave both sides alike while records still carry
    // old numbers.
    fig.Copy(newFig, CQoFig::CopyFigInt | CQoFig::CopyLineStyle | CQoFig::CopyCharStyle | CQoFig::CopyFontStyle |
                         CQoFig::CopyTipInfo);
    // The summary name lives with the drawing's extra data, which the copy leaves alone.
    ZuCvFig(&fig)->SetSummaryName(newFig.GetSummaryName());
    if (dtbs != nullptr)
        dtbs->DtbLoopRead(kNonWorkDtbs, kAllLiveRecords, &CZuCvCustomFigConverter::pSetAreaControlFillColorLoopFunc, 0);
    auto* blocks = ZuCvCast<CZuCvExtraDataCtrl>(fig.GetExtraDataCtrl());
    if (blocks != nullptr && blocks->GetZuCvHeaderDataEx() != nullptr)
        blocks->GetZuCvHeaderDataEx()->SetFileVersion(350130);
    ZuCvFig(&fig)->MakeFrameData();
    if (zucvDtbs != nullptr) zucvDtbs->StartDisplayAll();
    // The controller was bound to newFig, which dies when this method returns, so it is deleted
    // and cleared first.
    delete procCtrl;
    procCtrl = nullptr;
    return 1;
}

// ---- the drawing's settings ----

void CZuCvFigConvSXF::InitSxfFigInfo(CQoFig& fig, CZuCvFig& newFig) {
    // The order matters: InitSxfSysPenInfo reads back the colour info that InitSxfColorPalette
    // stored in newFig and replaces only its system pens, so the palette has to be set before it.
    CopyFigIntAtUnit(fig, newFig);
    InitDimInfo(fig, newFig);
    InitSxfColorPalette(fig, newFig);
    InitSxfLineStyles(fig, newFig);
    CZuCvCustomFigConverter::InitPenWidth(fig, newFig);
    CZuCvCustomFigConverter::InitCharStyle(fig, newFig);
    InitSxfSysPenInfo(fig, newFig);
    newFig.GetZuCvFigInt()->InitZuCvFigIntExAttr();
    // A missing, empty or one-blank name counts as no name, and so does the default text that
    // SetDefaultFigName writes on saving. The summary name is then the file's name without
    // extension: "bridge" for a drawing at "C:\work\bridge.sfc".
    const char* given = fig.GetFigInt()->GetFigInfoString("Name");
    CString name = given != nullptr ? given : "";
    if (name.IsEmpty() || name == " " || name == TrevaneString(10317))
        name = CQoPathString(fig.GetPathName()).GetFname(0);
    newFig.SetSummaryName(name);
}

// Starts from the drawing's own colours and resets the entries from 16 up that no element uses. If
// colour 40 is used and 200 is not, 40 keeps the drawing's value and 200 gets
// ZuCvGetPaletteColor(200). Entries 0 to 15 are left as the drawing has them.
void CZuCvFigConvSXF::InitSxfColorPalette(CQoFig& fig, CZuCvFig& newFig) {
    ColorInfo info;
    fig.GetFigInt()->GetColorInfo(&info);
    std::int32_t used[256] = {};
    CZuCvCadUtils::GetUseColorPalette(&fig, used);
    for (int i = 16; i < 256; ++i)
        if (used[i] == 0) info.Palette[i] = ZuCvGetPaletteColor(i);
    newFig.GetZuCvFigInt()->SetColorInfo(&info);
    newFig.GetZuCvFigInt()->SetSaveColorInfo(&info);
}

// Builds on the colour info already in newFig: all sixteen system pens are overwritten with the
// defaults, then the leading bytes are taken back from the drawing.
void CZuCvFigConvSXF::InitSxfSysPenInfo(CQoFig& fig, CZuCvFig& newFig) {
    ColorInfo info;
    newFig.GetZuCvFigInt()->GetColorInfo(&info);
    PenInfo pens[16];
    ZuCvGetDefaultSystemPen(pens, &newFig);
    std::memcpy(reinterpret_cast<unsigned char*>(&info) + offsetof(ColorInfo, SysPen), pens, sizeof pens);
    // The first eight bytes (the first system pen and the colour number of the second)
    // stay the drawing's.
    ColorInfo own;
    fig.GetFigInt()->GetColorInfo(&own);
    std::memcpy(reinterpret_cast<unsigned char*>(&info) + offsetof(ColorInfo, SysPen),
                reinterpret_cast<const unsigned char*>(&own) + offsetof(ColorInfo, SysPen), 8);
    newFig.GetZuCvFigInt()->SetColorInfo(&info);
    newFig.GetZuCvFigInt()->SetSaveColorInfo(&info);
}

void InitSxfLineStyles(CQoFig& fig, CZuCvFig& newFig) {
    newFig.GetZuCvLineStyleCtrl()->ZuCvInitSetLineStyle();
    CQoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
    if (styles == nullptr) return;
    // Two slots are enough, as each of the two cases below adds at most one pair of old and new
    // style number.
    int from[2] = {};
    int to[2] = {};
    int count = 0;
    if (CQoLineStyle* supplementary = styles->GetStyle(GetZuCvLineStyleName(kSupplementaryStyleName))) {
        from[count] = supplementary->GetStyleNo();
        to[count++] = kSupplementaryStyle;
    }
    if (CQoLineStyle* six = styles->GetStyle(static_cast<std::uint16_t>(kSupplementaryStyle))) {
        // The copy is taken before the renaming, so the drawing's own style 6 lives on under its
        // old name and a new number, while number 6 is freed for the supplementary style.
        const CQoLineStyle copy(*six);
        six->SetName("*/*/-*/-*/-*/");
        const int index = styles->Add(copy, -1);
        if (CQoLineStyle* added = index >= 0 ? styles->GetAt(index) : nullptr) {
            from[count] = kSupplementaryStyle;
            to[count++] = added->GetStyleNo();
        }
    }
    // Both pairs go in one call. Say the supplementary style was 17 and the old style 6 was added
    // again as 23: the pairs are 17 to 6 and 6 to 23. In two separate calls, elements just moved
    // from 17 to 6 would be moved on to 23.
    if (count > 0) CZuCvCustomFigConverter::ConvertLineStyleNo(fig, from, to, count);
}

// ---- the elements ----

void CZuCvFigConvSXF::ExchangeElementsOnLoad(CQoFig& fig, CZuCvFig& newFig) {
    BindExchange(*procCtrl, fig, newFig);
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    if (dtbs == nullptr) return;
    // Only top-level records are visited here, because ExchangeRecordAttr goes down to the
    // children itself; a walk over all records would exchange the children's attributes twice.
    dtbs->DtbLoopRead(kNonWorkDtbs, kTopLevelRecords, &pConvertRecordOnLoad, reinterpret_cast<long>(this));
    const int paper = dtbs->FindName("STANDARD DTB");
    if (paper >= 0) dtbs->Pack(paper);
    CQoArrangeCtrl(&fig).Pack();
}

int CZuCvFigConvSXF::pConvertRecordOnLoad(std::uint32_t, CQoDtbRecord* rec, long data) {
    if (rec != nullptr) reinterpret_cast<CZuCvFigConvSXF*>(data)->ConvertRecordOnLoad(*rec);
    return 0;
}

// A record whose converter is missing or declines keeps its attributes unexchanged too, and
// records of the undefined-symbol procedure are not even offered to a converter. The result is 0
// in every case, so it tells nothing about success.
int CZuCvFigConvSXF::ConvertRecordOnLoad(CQoDtbRecord& rec) {
    const char* proc = rec.GetEntityProcName();
    if (proc != nullptr && CString(proc).CompareNoCase("CQoSxfUndefSymbolProc") == 0) return 0;
    CZuCvRecord view = CZuCvRecord::View(rec);
    CZuCvElemConverter* converter = GetZuCvElemConvManager()->GetZuCvElemConverter(view);
    if (converter == nullptr || converter->DoConvert(view) == 0) return 0;
    converter->DoUpdate(view, nullptr, -1, 0);
    ExchangeRecordAttr(rec);
    return 0;
}

// Needs procCtrl bound by BindExchange. The record is exchanged and written back before its
// children are visited, and the child callback calls this method again, so nested nodes are
// handled to any depth.
void CZuCvFigConvSXF::ExchangeRecordAttr(CQoDtbRecord& rec) {
    procCtrl->pEchgRecord(&rec, procCtrl);
    if (rec.IsNodeType() && rec.IsNodeTypeHat()) {
        if (CQoEntityProc* proc = rec.GetQoEntityProc(0)) proc->CopyFigRecord(&rec, procCtrl->GetFigAttrConv());
    }
    if (CQoDtbCtrl* ctrl = rec.GetDtbCtrl()) ctrl->Update(rec);
    if (rec.IsNodeType()) rec.LoopChildLink(kTopLevelRecords, &pExchangeChildAttr, reinterpret_cast<long>(this));
}

int CZuCvFigConvSXF::pExchangeChildAttr(std::uint32_t, CQoDtbRecord* rec, long data) {
    if (rec != nullptr) reinterpret_cast<CZuCvFigConvSXF*>(data)->ExchangeRecordAttr(*rec);
    return 0;
}

int CZuCvFigConvSXF::pTagPictureRecord(std::uint32_t, CQoDtbRecord* rec, long) {
    if (rec != nullptr) TagPictureRecord(*rec);
    return 0;
}

// Gives a picture node an SXF attribute holding its file name. A record that already has an SXF
// attribute is left alone, so a second run changes nothing. The result is 1 only if a tag was set;
// the loop callback ignores it.
int CZuCvFigConvSXF::TagPictureRecord(CQoDtbRecord& rec) {
    if (!rec.IsNodeType() || !rec.IsNodeTypePic()) return 0;
    CZuCvRecord view = CZuCvRecord::View(rec);
    if (view.HasSxfAttr() != 0) return 0;
    CQoPicture picture;
    if (picture.Attach(&rec, 0) == 0) return 0;
    const char* file = picture.GetFileName();
    // The name is copied into a string of its own while the picture is still attached. A picture
    // without a file name is tagged with an empty one.
    const CString name = CQoPathString(file != nullptr ? file : "").GetFname(1);
    picture.Detach();
    const CString label = TrevaneString(10320);
    view.SetSxfAttrU(nullptr, label, label, nullptr, nullptr, name);
    if (CQoDtbCtrl* ctrl = rec.GetDtbCtrl()) ctrl->Update(view);
    return 1;
}

// ---- title section and attribute nodes ----

void CZuCvFigConvSXF::LoadTitleSection(CQoFig& fig) {
    // The title section reads the drawing's title block where it stands; a drawing
    // without one starts with an empty title.
    CZuCvTitleSection* title = ZuCvFig(&fig)->GetZuCvTitleSection();
    if (title != nullptr && title->GetZuCvExtraData(GetGlobalStrCls()->GetZUCV_SXFATTR_TITLESECTION_NAME()) == nullptr)
        title->InitZuCvTitleSection();
    CZuCvSxfStdTitleFeature feature(ZuCvFig(&fig));
    if (feature.LoadModifyFeature() == 0) return;
    feature.UpdateFeature(0, 0);
    if (CQoSyncUI* sync = GetSyncUI()) sync->OutputLog(0, TrevaneString(10316));
}

// The choice follows the extension of the drawing's path, not that of the converter as in
// CanConvert. Any other extension gives 0, and ResolveAttrNodesOnLoad then leaves the nodes as
// they are.
int CZuCvFigConvSXF::GetResolveAttrNodeFor(CQoFig& fig) const {
    const CString ext = CQoPathString(fig.GetPathName()).GetExt();
    if (ext.CompareNoCase(GetP21Extension()) == 0) return resolveAttrNodeP21;
    if (ext.CompareNoCase(GetSfcExtension()) == 0) return resolveAttrNodeSfc;
    return 0;
}

void CZuCvFigConvSXF::ResolveAttrNodesOnLoad(CQoFig& fig) {
    if (GetResolveAttrNodeFor(fig) == 0) return;
    if (CZuCvDtbCtrl* dtbs = ZuCvFig(&fig)->GetZuCvDtbCtrl()) dtbs->ResolveSxfAttrNode();
}
