/*
 * Turns kernel dimension nodes and their parts into converter records. A record is claimed by the
 * name of its entity process, or by its node name for unknown dimensions, and one that is already
 * a converter record is refused. For the dimension kinds, DoConvert first runs the shared
 * preparation, which writes settings and children back to the database, and then rebuilds the node
 * as the record of its kind. Parts are converted in place; arc texts and arrowheads with two
 * different ends first have elements written through a work database. The converted record comes
 * back in the argument, and storing it is the caller's task.
 */
#include "cad/converters/records/zucv_dim_conv.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "cad/converters/records/zucv_char_rec.h"
#include "cad/converters/records/zucv_dim_parts.h"
#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_elem_conv.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/small_containers.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dimension/qo_dim_node_proc.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "platform/mfc/list.h"

VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimension, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimLSerial, CZuCvElemConvNodeDimension)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimASerial, CZuCvElemConvNodeDimension)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimALSerial, CZuCvElemConvNodeDimension)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimRadius, CZuCvElemConvNodeDimension)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimDiameter, CZuCvElemConvNodeDimension)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimLeader, CZuCvElemConvNodeDimension)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimBalloon, CZuCvElemConvNodeDimension)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimEntity, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimExtLine, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimText, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimArcText, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimUnknown, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimArc, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimArcLen, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimLine, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeDimTipArrow, CZuCvCadElemConverter)

namespace {

// The whole name must match, upper and lower case included; a null or empty name matches nothing.
bool ProcNamed(const CZuCvRecord& rec, const char* name) {
    // Asked about every record of every kind: most have no entity process at all.
    if ((rec.GetCondition() & kElemEntityProc) == 0) return false;
    const char* own = rec.GetEntityProcName();
    return own != nullptr && own[0] != 0 && std::strcmp(own, name) == 0;
}

// Refusing converter records keeps a node that has been converted from being taken a second time.
bool DimNodeNamed(const CZuCvRecord& rec, const char* name) {
    // The cheap tests first: these converters are asked about every node.
    return rec.IsNodeType() && ProcNamed(rec, name) && rec.IsNodeTypeDim() && !rec.IsZuCvRecord();
}

// The palette colour number of a part's pen: pens 0 to 15 and the first system pen; 0
// where the pen has none.
int PartPenColorNo(CQoFig* fig, int pen) {
    CQoFigInt* settings = fig != nullptr ? fig->GetFigInt() : nullptr;
    if (settings == nullptr || pen < 0 || pen > 16) return 0;
    const ColorInfo& info = *settings->RefColorInfo();
    // Pen 16 is the one value past the ordinary pens that is let through, and it reads the first
    // system pen.
    const int index = pen < 16 ? info.Pen[pen].PenIndex : info.SysPen[0].SysPenIndex;
    // Colour numbers are the palette index plus one, which leaves 0 free to mean no colour: index
    // 41 gives 42, and an index of -1 gives 0.
    return index >= 0 && index <= 256 ? index + 1 : 0;
}

// Works alike for line, point and text attributes. A colour that is already set wins over the pen,
// and a pen without a colour leaves the 0 in place. The largest number, 257, fits the 16 bits.
template <class Attr>
void ResolvePartColor(CQoFig* fig, Attr& attr) {
    if (attr.ColorNo != 0) return;
    const int number = PartPenColorNo(fig, attr.Pen);
    if (number > 0) attr.ColorNo = static_cast<std::uint16_t>(number);
}

// Null when there is no control, no valid database number or no database. The pointer belongs to
// the database, so it is borrowed and not to be freed here.
const ArrangeParam* DtbArrange(const CZuCvRecord& rec) {
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    CQoDtb* dtb = ctrl != nullptr && rec.GetDtbNo() >= 0 ? ctrl->GetPtr(rec.GetDtbNo()) : nullptr;
    return dtb != nullptr ? dtb->GetArrangeParam() : nullptr;
}

// The record's own process resolves a copy of it into a work database, whose records the
// callback writes into the record's database; bracketed by the father node when it has one.
int ResolveThrough(CZuCvRecord& rec, DtbReadProc proc, int skipFirst) {
    CQoFig* fig = rec.GetFig();
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    CQoEntityProc* entity = rec.GetQoEntityProc(0);
    if (fig == nullptr || ctrl == nullptr || entity == nullptr) return -1;
    CQoWorkDtb work;
    const int workNo = work.Open(fig, 3, -2, 0x203);
    if (workNo < 0) return -1;
    // The callback receives this block by address through the long argument of LoopRead, so it has
    // to stay alive until that call returns. Without an arrangement, Place keeps its zero values.
    ZuCvDimWriteBlock block{};
    if (const ArrangeParam* place = DtbArrange(rec)) block.Place = *place;
    block.DtbNo = rec.GetDtbNo();
    block.SkipFirst = skipFirst;
    // Resolve gets a copy, so the caller's record can still be converted afterwards as it was.
    CZuCvRecord copy(rec);
    if (entity->Resolve(&copy, DtbArrange(rec), ctrl, workNo) < 0) return -1;
    const std::uint32_t father = rec.GetLinkFather();
    const int opened = father != 0 ? ctrl->NodeBegin(block.DtbNo, father) : 0;
    const int read = ctrl->LoopRead(workNo, 0x100, proc, reinterpret_cast<long>(&block));
    // The node is closed only if it was really opened, and before the result of the read is looked
    // at, so a failed read does not leave it open.
    if (opened > 0) ctrl->NodeEnd(block.DtbNo, -1);
    // A read that finds nothing returns 0 and still counts as success.
    return read < 0 ? -1 : 1;
}

// Kind is the kernel class expected for the node and Rec the converter record it is copied into.
// The preparation comes first because the dimension is created anew from the node, and has to show
// the completed settings.
template <class Kind, class Rec>
int ConvertKind(CZuCvElemConvNodeDimension& conv, CZuCvRecord& rec) {
    // The qualified name bypasses the virtual call. A plain DoConvert would reach the kind's
    // override, which calls this function again without end.
    if (conv.CZuCvElemConvNodeDimension::DoConvert(rec) <= 0) return -1;
    std::unique_ptr<CQoDimension> dim(CreateDimTop(&rec));
    const auto* kind = dynamic_cast<const Kind*>(dim.get());
    // A node whose process name fits but whose dimension is of another class ends here with -1.
    if (kind == nullptr) return -1;
    Rec converted(rec.GetFig());
    converted = *kind;
    const CQoDtbRecord* element = converted.GetDtbRecord();
    if (element == nullptr) return -1;
    // Assigning through the base type copies the kernel part of the record and leaves alone what
    // CZuCvRecord adds. It must happen before the local converted record goes out of scope.
    static_cast<CQoDtbRecord&>(rec) = *element;
    return 1;
}

}  // namespace

// --- the shared preparation ----------------------------------------------------------------

void CZuCvElemConvNodeDimension::CompleteDimInfo(CQoFig* fig, DimInfo* info,
                                                 const DimInfo& figure) {
    ChrAttr& text = info->CharInfo.Attr;
    if (text.ColorNo == 0) text.ColorNo = static_cast<std::uint16_t>(ZuCvPenColorNo(fig, text.Pen));
    LinAttr& line = info->LineAttr;
    if (line.ColorNo == 0) line.ColorNo = static_cast<std::uint16_t>(ZuCvPenColorNo(fig, line.Pen));
    // Kinds from 16 up move by two: 16 becomes 18 and 20 becomes 22, while 15 stays. A second run
    // would move 18 on to 20, so the settings of a dimension may pass through here once only.
    if (line.Tips >= 16) line.Tips = static_cast<std::uint8_t>(line.Tips + 2);
    if (line.Tipe >= 16) line.Tipe = static_cast<std::uint8_t>(line.Tipe + 2);
    // Here a negative value means unset and a 0 is kept as a real setting. The two extensions
    // further down treat 0 as unset too.
    if (info->Fpunder < 0) info->Fpunder = figure.Fpunder;
    if (info->DigitsZero < 0) info->DigitsZero = figure.DigitsZero;
    if (info->TextGapL < 0) info->TextGapL = figure.TextGapL;
    if (info->ELExtension <= 0) info->ELExtension = figure.ELExtension;
    if (info->DLExtension <= 0) info->DLExtension = figure.DLExtension;
}

int CZuCvElemConvNodeDimension::DoConvert(CZuCvRecord& rec) {
    if (CZuCvCadElemConverter::DoConvert(rec) <= 0) return -1;
    const int written = Prepare(rec, 0);
    // The count covers descendants only, so a dimension with no stored child gives -1 even when
    // its own settings were written.
    return written > 0 ? written : -1;
}

// Walks the tree below the node depth first and returns how many descendants were stored. The
// settings are completed at depth 0 alone; colours and fonts are handled at each level.
int CZuCvElemConvNodeDimension::Prepare(CZuCvRecord& node, int depth) {
    CQoFig* fig = node.GetFig();
    CQoDtbCtrl* ctrl = node.GetDtbCtrl();
    if (fig == nullptr || ctrl == nullptr) return 0;
    // The settings belong to the top-level dimension: a sub-dimension node would complete
    // them again and move the line-end kinds once more each time.
    if (depth == 0 && node.IsFatherTypeDim() == 0 &&
        dynamic_cast<CQoDimensionProc*>(node.GetQoEntityProc(0)) != nullptr) {
        std::unique_ptr<CQoDimension> dim(CreateDimTop(&node));
        if (dim) {
            DimInfo info{};
            DimInfo figure{};
            dim->GetDimInfo(&info);
            // If the figure has no settings, the zeroed values stand in for it, and unset entries
            // become 0.
            if (CQoFigInt* settings = fig->GetFigInt()) settings->GetDimInfo(&figure);
            CompleteDimInfo(fig, &info, figure);
            AdjustDimInfo(dim.get(), &info.LineAttr);
            dim->SetDimInfo(&info);
            // Setting the values alone does not mark the node for writing.
            dim->SetModifiedFlag(1, 0);
            dim->Update(ctrl);
        }
    }
    // When the control is not the converter's own type this is null, and the children are stored
    // with the plain Update below.
    auto* zuCtrl = ZuCvCast<CZuCvDtbCtrl>(ctrl);
    const CZuRegFlagReader* flags = GetZuRegFlagReader();
    // In OCF file mode the font numbers stay as they are. Without a flag reader, fonts are
    // replaced.
    const bool keepFonts = flags != nullptr && flags->IsOCFFileMode() != 0;
    int count = 0;
    ZuCvForEachChild(ctrl, node, [&](CZuCvRecord& child) {
        // A child has whichever of these attributes its kind offers; a null pointer skips the
        // step.
        if (LinAttr* attr = child.RefLineAttr()) ResolvePartColor(fig, *attr);
        if (PntAttr* attr = child.RefPointAttr()) ResolvePartColor(fig, *attr);
        if (DtbRecChar* chr = child.RefDtbRecChar()) {
            ChrAttr& attr = chr->Info.Attr;
            ResolvePartColor(fig, attr);
            CQoFontStyleCtrl* fonts = fig->GetFontStyleCtrl();
            if (!keepFonts && fonts != nullptr) {
                // A font number is replaced if its style does not exist, or if it is a TrueType
                // style whose face is not installed. Other styles are kept.
                CQoFontStyle* style = fonts->GetStyle(attr.FontNo);
                if (style == nullptr ||
                    (style->IsTrueType() != 0 && IsInstalledFont(style->GetFaceName()) == 0))
                    attr.FontNo = static_cast<std::uint8_t>(GetGothicFontNo(fig));
            }
        }
        const int stored = zuCtrl != nullptr ? zuCtrl->ZuCvUpdate(child, 0) : ctrl->Update(child);
        if (stored > 0) ++count;
        // The child is stored before its own children are visited. The depth of at least 1 keeps a
        // sub-dimension from completing settings again. Three children with none of their own add
        // up to 3.
        count += Prepare(child, depth + 1);
    });
    return count;
}

// --- the kinds -----------------------------------------------------------------------------

#define ZUCV_DIM_KIND(cls, name, kind, rec)      \
    int cls::IsConvert(const CZuCvRecord& r) {   \
        return DimNodeNamed(r, name) ? 1 : 0;    \
    }                                            \
    int cls::DoConvert(CZuCvRecord& r) {         \
        return ConvertKind<kind, rec>(*this, r); \
    }

// Each entry supplies IsConvert, by exact process name, and DoConvert, by kernel class and record
// class. The compiler cannot check that the three belong together: a wrong string means the node
// is not claimed, and a wrong kernel class ends in -1 at run time.
ZUCV_DIM_KIND(CZuCvElemConvNodeDimLSerial, "CQoDimLSerialProc", CQoDimLSerial, CZuCvDimLSerialRec)
ZUCV_DIM_KIND(CZuCvElemConvNodeDimASerial, "CQoDimASerialProc", CQoDimASerial, CZuCvDimASerialRec)
ZUCV_DIM_KIND(CZuCvElemConvNodeDimALSerial, "CQoDimALSerialProc", CQoDimALSerial,
              CZuCvDimALSerialRec)
ZUCV_DIM_KIND(CZuCvElemConvNodeDimRadius, "CQoDimRadiusProc", CQoDimRadius, CZuCvDimRadiusRec)
ZUCV_DIM_KIND(CZuCvElemConvNodeDimDiameter, "CQoDimDiameterProc", CQoDimDiameter,
              CZuCvDimDiameterRec)
ZUCV_DIM_KIND(CZuCvElemConvNodeDimLeader, "CQoDimLeaderProc", CQoDimLeader, CZuCvDimLeaderRec)
ZUCV_DIM_KIND(CZuCvElemConvNodeDimBalloon, "CQoDimBalloonProc", CQoDimBalloon, CZuCvDimBalloonRec)
#undef ZUCV_DIM_KIND

int CZuCvElemConvNodeDimArc::IsConvert(const CZuCvRecord&) {
    // Claims no record, and DoConvert answers -1 even when it is called directly. The arc-length
    // and line classes below behave the same way.
    return 0;
}
int CZuCvElemConvNodeDimArc::DoConvert(CZuCvRecord&) {
    return -1;
}
int CZuCvElemConvNodeDimArcLen::IsConvert(const CZuCvRecord&) {
    return 0;
}
int CZuCvElemConvNodeDimArcLen::DoConvert(CZuCvRecord&) {
    return -1;
}
int CZuCvElemConvNodeDimLine::IsConvert(const CZuCvRecord&) {
    return 0;
}
int CZuCvElemConvNodeDimLine::DoConvert(CZuCvRecord&) {
    return -1;
}

// --- the parts -----------------------------------------------------------------------------

namespace {

template <class Rec>
int ConvertPart(CZuCvCadElemConverter& conv, CZuCvRecord& rec) {
    // Runs the base step alone; the virtual call would come back to the part's own DoConvert.
    if (conv.CZuCvCadElemConverter::DoConvert(rec) <= 0) return -1;
    // The kernel's extra attributes are dropped before the converter's base data is set up. The
    // data of the kind is only filled in if that succeeded, and either failure gives -1.
    rec.ClearExAttr();
    return rec.InitZuCvBaseInfo() != 0 && CZuCvRecord::KindView<Rec>(rec).SetInitRecData() != 0 ? 1 : -1;
}

}  // namespace

int CZuCvElemConvNodeDimEntity::IsConvert(const CZuCvRecord& rec) {
    // Parts are not required to be nodes, so the test is on the process name alone and not the one
    // used for whole dimensions.
    return ProcNamed(rec, "CQoDimEntityProc") && !rec.IsZuCvRecord() ? 1 : 0;
}
int CZuCvElemConvNodeDimEntity::DoConvert(CZuCvRecord& rec) {
    return ConvertPart<CZuCvLineRec>(*this, rec);
}

int CZuCvElemConvNodeDimExtLine::IsConvert(const CZuCvRecord& rec) {
    return ProcNamed(rec, "CQoDimExtLineProc") && !rec.IsZuCvRecord() ? 1 : 0;
}
int CZuCvElemConvNodeDimExtLine::DoConvert(CZuCvRecord& rec) {
    return ConvertPart<CZuCvLineRec>(*this, rec);
}

int CZuCvElemConvNodeDimText::IsConvert(const CZuCvRecord& rec) {
    return ProcNamed(rec, "CQoDimTextProc") && !rec.IsZuCvRecord() ? 1 : 0;
}
int CZuCvElemConvNodeDimText::DoConvert(CZuCvRecord& rec) {
    return ConvertPart<CZuCvCharRec>(*this, rec);
}

int CZuCvElemConvNodeDimArcText::IsConvert(const CZuCvRecord& rec) {
    return ProcNamed(rec, "CQoDimArcTextProc") && !rec.IsZuCvRecord() ? 1 : 0;
}
int CZuCvElemConvNodeDimArcText::DoConvert(CZuCvRecord& rec) {
    if (CZuCvCadElemConverter::DoConvert(rec) <= 0) return -1;
    // Resolving works from a copy of the record as it stands, so it has to run before the extra
    // attributes are cleared.
    if (ResolveThrough(rec, sArcMarkWriteProc, 0) <= 0) return -1;
    rec.ClearExAttr();
    return rec.InitZuCvBaseInfo() != 0 && CZuCvRecord::KindView<CZuCvCharRec>(rec).SetInitRecData() != 0
               ? 1
               : -1;
}

int CZuCvElemConvNodeDimUnknown::IsConvert(const CZuCvRecord& rec) {
    if (rec.IsZuCvRecord() || !rec.IsNodeType()) return 0;
    const char* name = rec.GetDtNode();
    if (name == nullptr) return 0;
    static constexpr char kPrefix[] = "BaseModule::Dimension::";
    // The terminating zero is taken off, which leaves the 23 characters of the prefix.
    constexpr std::size_t n = sizeof kPrefix - 1;
    if (std::strncmp(name, kPrefix, n) != 0) return 0;
    // Only the beginning of the rest is compared, with 7 and 13 being the lengths of the two
    // words. A name that goes on, such as DXF_DIMENSION_7, is therefore accepted; a changed word
    // needs its length changed too.
    return std::strncmp(name + n, "Unknown", 7) == 0 ||
                   std::strncmp(name + n, "DXF_DIMENSION", 13) == 0
               ? 1
               : 0;
}

int CZuCvElemConvNodeDimUnknown::DoConvert(CZuCvRecord& rec) {
    if (CZuCvCadElemConverter::DoConvert(rec) <= 0) return -1;
    CZuCvDimUnknownRec unknown(rec.GetFig());
    if (unknown.SetDtbRecord(rec) == 0) return -1;
    unknown.SetInitRecData();
    if (const CQoDtbRecord* element = unknown.GetDtbRecord())
        static_cast<CQoDtbRecord&>(rec) = *element;
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    CZuCvElemConvManager* manager = GetZuCvElemConvManager();
    // The node itself is already converted here, so it counts as done although its children cannot
    // be visited.
    if (ctrl == nullptr || manager == nullptr) return 1;
    // There is no shared preparation for unknown dimensions: each child goes to the manager, which
    // picks the converter for it.
    ZuCvForEachChild(ctrl, rec, [&](CZuCvRecord& child) {
        if (manager->DoConvert(child, 0) != 0) ctrl->Update(child);
    });
    return 1;
}

// --- arrowheads ----------------------------------------------------------------------------

namespace {

bool InSet(int kind, std::initializer_list<int> set) {
    for (int k : set)
        if (k == kind) return true;
    return false;
}

// Kinds whose ends the arrowhead draws itself.
constexpr std::initializer_list<int> kOwnEnds = {0, 4, 5, 6, 9, 11, 13, 14, 15};

}  // namespace

int CZuCvElemConvNodeDimTipArrow::IsConvert(const CZuCvRecord& rec) {
    // Both processes share one converter, since the ball leader's class derives from the
    // arrowhead's.
    return (ProcNamed(rec, "CQoDimTipArrowProc") || ProcNamed(rec, "CQoDimBallLeaderProc")) && !rec.IsZuCvRecord()
               ? 1
               : 0;
}

int CZuCvElemConvNodeDimTipArrow::DoConvert(CZuCvRecord& rec) {
    return Convert(rec, true);
}
// Keeps both ends on the one record even if their directions differ; the start direction then
// usually decides.
int CZuCvElemConvNodeDimTipArrow::DoConvertNoResolveTip(CZuCvRecord& rec) {
    return Convert(rec, false);
}

// Everything needed from the kernel arrowhead, its attributes and end kinds, is read first,
// because the record then loses its extra attributes and its process. The tip sizes are written
// last, into the converted record.
int CZuCvElemConvNodeDimTipArrow::Convert(CZuCvRecord& rec, bool split) {
    CQoFig* fig = rec.GetFig();
    std::unique_ptr<CQoDimTipArrow> arrow;
    if (ProcNamed(rec, "CQoDimTipArrowProc"))
        arrow = std::make_unique<CQoDimTipArrow>();
    else if (ProcNamed(rec, "CQoDimBallLeaderProc"))
        arrow = std::make_unique<CQoDimBallLeader>();
    else
        return -1;
    arrow->Init(fig);
    if (arrow->SetDtbRecord(rec) == 0) return -1;
    DimTipArrowAttr attr{};
    if (arrow->GetTipArrowAttr(&attr) == 0) return -1;
    int tips = 0;
    int tipe = 0;
    rec.GetTip(&tips, &tipe);
    int direction = 0;
    // An end that draws itself has no say in the direction. If the start is such a kind, the end
    // decides; otherwise the start does, unless splitting is allowed and two drawn ends disagree.
    // Kinds 1 and 0 with directions 2 and 1 give 2.
    if (InSet(tips, kOwnEnds))
        direction = attr.DirectTipe;
    else if (!split || InSet(tipe, kOwnEnds) || attr.DirectTips == attr.DirectTipe)
        direction = attr.DirectTips;
    else {
        // Two different arrowheads: the ends become elements of their own.
        if (ResolveThrough(rec, sDimTipWriteProc, 1) <= 0) return -1;
        // The ends now exist as elements, so the line must not carry them as well.
        if (rec.GetLineAttr() != nullptr) rec.SetTip(0, 0);
        rec.ClearExAttr();
        rec.SetCondition(0);
        CZuCvElemConvManager* manager = GetZuCvElemConvManager();
        return manager != nullptr && manager->DoConvert(rec, 0) > 0 ? 1 : -1;
    }
    rec.ClearExAttr();
    // Clearing the condition removes the entity process flag. ProcNamed then no longer matches,
    // and the manager hands the record to another converter instead of back to this one.
    rec.SetCondition(0);
    CZuCvElemConvManager* manager = GetZuCvElemConvManager();
    if (manager == nullptr || manager->DoConvert(rec, 0) <= 0) return -1;
    _ZuCvTipInfo info = kZuCvTipInfoDefault;
    if (rec.GetZuCvTipInfo(&info) == 0) return -1;
    CQoTipInfoCtrl* shapes = fig != nullptr ? fig->GetTipInfoCtrl() : nullptr;
    DSize size{};
    double single = 0.0;
    // Without the figure's tip shapes all sizes stay 0, and the angle below comes out as 0, or 180
    // for direction 2.
    if (shapes != nullptr) {
        shapes->GetTipSize(&size);
        single = shapes->GetTipSize();
    }
    // Sized kinds take the single size times the scale. The others take the slanted edge of the
    // arrowhead: a length of 3 and a width of 8 at scale 1 give hypot(3, 4) = 5.
    const auto fill = [&](int kind, double scale, _ZuCvTip* tip) {
        // Kind 10 counts as sized only when splitting is allowed; otherwise it gets the slanted
        // edge.
        const bool sized = split ? InSet(kind, {4, 5, 6, 9, 10, 11, 13, 14, 15})
                                 : InSet(kind, {4, 5, 6, 9, 11, 13, 14, 15});
        const double value =
            sized ? single * scale : std::hypot(size.cx * scale, size.cy * scale * 0.5);
        tip->Length = value;
        tip->Size = value;
    };
    _ZuCvTip start{info.StartArrow, info.StartCircle};
    _ZuCvTip end{info.EndArrow, info.EndCircle};
    fill(tips, attr.ScaleTips, &start);
    fill(tipe, attr.ScaleTipe, &end);
    info.StartArrow = start.Length;
    info.StartCircle = start.Size;
    info.EndArrow = end.Length;
    info.EndCircle = end.Size;
    // Half the opening angle, in degrees. The scale is left out because it acts on length and
    // width alike. Length 3 and width 8 give about 53.1, and direction 2 turns that into 126.9.
    const double angle = std::atan2(size.cy * 0.5, size.cx) * 180.0 / M_PI;
    info.ArrowAngle = direction == 2 ? 180.0 - angle : angle;
    return rec.SetZuCvTipInfo(&info) != 0 ? 1 : -1;
}
