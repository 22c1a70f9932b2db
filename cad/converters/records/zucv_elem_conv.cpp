/*
 * Converts kernel drawing records into converter records, with separate converter classes for
 * shapes, texts, nodes, hatchings, pictures, arranged parts and unions. IsConvert decides from the
 * record's type, name and attributes whether a class claims it, and DoConvert then rewrites the
 * record in place. The usual path runs the shared base step, gives the record the data block of
 * its kind and replaces colour number 0 by the pen's colour. Node converters convert their
 * children first and return a count. Pictures and arranged parts also write to the database
 * themselves, to embed or move a picture and to restore a part's kernel name.
 */
#include "cad/converters/records/zucv_elem_conv.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cad/converters/records/zucv_char_rec.h"
#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_hatching_rec.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/converters/records/zucv_picture_rec.h"
#include "cad/converters/records/zucv_spline_rec.h"
#include "cad/converters/records/zucv_sxf_rec.h"
#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/small_containers.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_sxf_string_list.h"
#include "cad/convkernel/drawing/zucv_tip_info_ctrl.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/util/debug_output.h"
#include "platform/mfc/list.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CZuCvElemConvLinAttr, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvArc, CZuCvElemConvLinAttr)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvCurve, CZuCvElemConvLinAttr)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvEllipse, CZuCvElemConvLinAttr)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvLine, CZuCvElemConvLinAttr)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvPolyLine, CZuCvElemConvLinAttr)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvClothoid, CZuCvElemConvLinAttr)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvPoint, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvSxfMarker, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvProcConvArcEllipse, CZuCvElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvChar, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeGroup, CZuCvCadNodeConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvFigGroup, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvArrangeDtbRec, CZuCvCadNodeConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvArrangeCtrl, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvArrangeConvEntity, CZuCvSubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeUnion, CZuCvCadNodeConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeHatching, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodePicture, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeContour, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvNodeSymbol, CZuCvCadElemConverter)
VT_IMPLEMENT_DYNCREATE(CZuCvElemConvOthers, CZuCvCadElemConverter)

namespace {

// The sub-entry that tells a clothoid from a plain polyline. HasClothoid looks for it, and the
// clothoid converter reads and then deletes it, so these uses have to share one name.
constexpr char kSxfClothoidEntry[] = "CQoSxfClothoidSubEntProc";

bool HasLineAttr(const CZuCvRecord& rec) {
    return rec.GetLineAttr() != nullptr;
}
bool HasExAttr(const CZuCvRecord& rec) {
    return rec.GetExAttrSize() > 0;
}
bool HasClothoid(const CZuCvRecord& rec) {
    // Asked about every polyline: most have no sub-entries to search.
    const DtbBuffer& entries = rec.GetDtbRecordPtr()->SubExAttr;
    // The polyline and clothoid converters ask this same question with opposite signs, so a record
    // is claimed by one of them at most.
    if (entries.Ptr == nullptr || entries.Length == 0) return false;
    std::uint32_t size = 0;
    return rec.GetSubExAttr(kSxfClothoidEntry, &size) != nullptr;
}

// The start tip from the figure's arrowhead settings, the end tip the same.
void FillTips(CZuCvRecord& rec, _ZuCvTipInfo* tips) {
    CZuCvFig* fig = ZuCvFig(rec.GetFig());
    CZuCvTipInfoCtrl* ctrl = fig != nullptr ? fig->GetZuCvTipInfoCtrl() : nullptr;
    // Without a figure or its tip settings the block keeps the default sizes it came with.
    if (tips == nullptr || ctrl == nullptr) return;
    // The block's present sizes and angle go in as starting values, and whatever the settings
    // leave in them is copied back below.
    _ZuCvTip tip{tips->StartArrow, tips->StartCircle};
    double angle = tips->ArrowAngle;
    ctrl->GetZuCvTipInfo(&tip, &angle);
    tips->StartArrow = tip.Length;
    tips->StartCircle = tip.Size;
    tips->EndArrow = tip.Length;
    tips->EndCircle = tip.Size;
    tips->ArrowAngle = angle;
}

// ZuCvPenColorNo, inline for this file's converters: asked for nearly every record.
inline int PenColorNo(CQoFig* fig, int pen) {
    CQoFigInt* settings = fig != nullptr ? fig->GetFigInt() : nullptr;
    // Without figure settings there is no pen table to ask, and colour 1 is the answer.
    if (settings == nullptr) return 1;
    const ColorInfo& info = *settings->RefColorInfo();
    // Pens beyond the 16 pens and the 16 system pens would read past the table.
    const int p = std::clamp(pen, 0, 31);
    // Pen 5 reads Pen[5], pen 20 reads SysPen[4], and pen 40 is held at 31 and reads SysPen[15].
    // The table index counts from 0 and the colour number from 1, so index 4 gives colour 5, and 0
    // stays free to mean that the pen decides.
    const int index = p < 16 ? info.Pen[p].PenIndex : info.SysPen[p - 16].SysPenIndex;
    return index + 1;
}

// CZuCvElemConvLinAttr::DoConvert, inline for the shapes of this file: the base steps,
// then the colour (0: the pen's) and the fill colour (0: the colour).
inline int ConvertLineAttr(CZuCvElemConvLinAttr& conv, CZuCvRecord& rec) {
    // The qualified call bypasses virtual dispatch. A plain conv.DoConvert would reach the
    // override of the shape, which calls this function again, and the recursion would not end.
    const int base = conv.CZuCvCadElemConverter::DoConvert(rec);
    if (base <= 0) return base;
    CQoFig* fig = rec.GetFig();
    LinAttr* attr = rec.RefLineAttr();
    if (fig == nullptr || attr == nullptr) return 0;
    // The colour has to be settled before the fill, because an unset fill copies it.
    if (attr->ColorNo == 0)
        attr->ColorNo = static_cast<std::uint16_t>(PenColorNo(fig, attr->Pen));
    // The low 12 bits of FillNo hold the colour and the high 4 bits are kept: FillNo 0x3000 with
    // colour 7 becomes 0x3007, while 0x3002 already has a fill colour and stays.
    if ((attr->FillNo & 0x0FFF) == 0)
        attr->FillNo =
            static_cast<std::uint16_t>((attr->FillNo & 0xF000) | (attr->ColorNo & 0x0FFF));
    return 1;
}

// The line-attributed shape: shared steps, then the kind's block with its tips. The block
// is made whole (the default sizes, then the figure's tips) before it is stored once.
template <class Rec, class Data>
int ConvertLinAttr(CZuCvElemConvLinAttr& conv, CZuCvRecord& rec) {
    // A base result of 0 also ends as -1 here, so the shapes built on this template answer either
    // 1 or -1.
    if (ConvertLineAttr(conv, rec) <= 0) return -1;
    Data data = ZuCvDefaultTipData();
    FillTips(rec, &data.TipInfo);
    return Rec::SetInitRecData(rec, data) != 0 ? 1 : -1;
}

}  // namespace

int ZuCvPenColorNo(CQoFig* fig, int pen) { return PenColorNo(fig, pen); }

int CZuCvElemConvLinAttr::DoConvert(CZuCvRecord& rec) { return ConvertLineAttr(*this, rec); }

int CZuCvElemConvArc::IsConvert(const CZuCvRecord& rec) {
    // A record that already carries an attribute block is not taken as a plain shape. The ellipse,
    // line and polyline tests have the same condition, which leaves curves, whose points lie in
    // such a block, to the curve converter.
    return !rec.IsZuCvRecord() && HasLineAttr(rec) && !HasExAttr(rec) && rec.IsArcType() ? 1 : 0;
}
int CZuCvElemConvArc::DoConvert(CZuCvRecord& rec) {
    return ConvertLinAttr<CZuCvArcRec, ZuCv_ArcData>(*this, rec);
}

int CZuCvElemConvCurve::IsConvert(const CZuCvRecord& rec) {
    // Asked about every polyline: the curve attribute is the block of an entity process,
    // so a record without one is no curve (the cheapest test, first); another is looked at
    // in place, not copied.
    if ((rec.GetCondition() & kElemEntityProc) == 0 || rec.IsZuCvRecord() || !HasLineAttr(rec)) return 0;
    const CQoCurveRec curve(rec.GetDtbRecordPtr());
    return curve.IsCurveRec() != 0 ? 1 : 0;
}

// Turns a curve into a converter spline: the curve data is saved, the old block is cleared, and
// the spline gets its own block, the curve attribute and a polyline made anew. The shared line
// steps and the figure's tips come last.
int CZuCvElemConvCurve::DoConvert(CZuCvRecord& rec) {
    // The curve works on a copy of the record, because rec loses its attribute block further down
    // while the curve's data is still needed.
    CQoCurveRec curve;
    curve.CQoDtbRecord::operator=(rec);
    const CQoCurveRec::tDTPOLYLINE_EXCURVEATTR* attr = curve.GetCurveAttr();
    if (attr == nullptr) return -1;
    std::vector<DPoint> points(attr->GetPoints(), attr->GetPoints() + attr->Count);
    int kind = attr->CurveType;
    const std::uint32_t flags = attr->Flags;
    const double pitch = attr->Pitch;
    // A NURBS is replaced by Bezier points, and points and type change together so that they
    // always describe the same curve. If no Bezier points come back, the original points stay with
    // the NURBS type and the conversion goes on.
    if (kind == CQoCurveRec::kNurbs) {
        DPoint* bezier = nullptr;
        const int n = curve.MakeBezeir3(&bezier, nullptr);
        if (n > 0 && bezier != nullptr) {
            points.assign(bezier, bezier + n);
            kind = CQoCurveRec::kBezier;
        } else {
            DebugAssert(0, "CZuCvElemConvCurve::NurbsToBezeirでナーブス→ベジェ変換に失敗");
        }
        // The buffer from MakeBezeir3 belongs to this method. It is freed on both branches, which
        // needs no test because free accepts null.
        std::free(bezier);
    }
    rec.ClearExAttr();
    // The spline is a view on rec, so what it sets lands in rec and nothing has to be copied back.
    CZuCvSplineRec spline = CZuCvRecord::KindView<CZuCvSplineRec>(rec);
    if (spline.SetInitRecData() == 0) return -1;
    // The curve attribute goes in before MakePolyline, which has only the spline itself to work
    // from.
    spline.SetCurveAttr(static_cast<int>(points.size()), points.data(), kind, flags, pitch);
    if (spline.MakePolyline() <= 0) return -1;
    if (CZuCvElemConvLinAttr::DoConvert(rec) <= 0) return -1;
    // Written after the shared steps, so that 8 is the value that stays whatever those steps put
    // there.
    rec.SetZuCvDataType(8);
    // The tip block is asked for only now, after the calls that still change the record, so the
    // pointer refers to its final state.
    ZuCv_SplineTipData* tips = spline.GetZuCvSplineTipData();
    if (tips == nullptr) return -1;
    FillTips(rec, &tips->TipInfo);
    return 1;
}

int CZuCvElemConvEllipse::IsConvert(const CZuCvRecord& rec) {
    return !rec.IsZuCvRecord() && HasLineAttr(rec) && !HasExAttr(rec) && rec.IsEllipseType() ? 1
                                                                                             : 0;
}
int CZuCvElemConvEllipse::DoConvert(CZuCvRecord& rec) {
    return ConvertLinAttr<CZuCvEllipseRec, ZuCv_EllipseData>(*this, rec);
}

int CZuCvElemConvLine::IsConvert(const CZuCvRecord& rec) {
    return !rec.IsZuCvRecord() && HasLineAttr(rec) && !HasExAttr(rec) && rec.IsLineType() ? 1 : 0;
}
int CZuCvElemConvLine::DoConvert(CZuCvRecord& rec) {
    return ConvertLinAttr<CZuCvLineRec, ZuCv_LineData>(*this, rec);
}

int CZuCvElemConvPolyLine::IsConvert(const CZuCvRecord& rec) {
    return !rec.IsZuCvRecord() && HasLineAttr(rec) && !HasExAttr(rec) && rec.IsPolyLineType() &&
                   !HasClothoid(rec)
               ? 1
               : 0;
}
int CZuCvElemConvPolyLine::DoConvert(CZuCvRecord& rec) {
    return ConvertLinAttr<CZuCvPolylineRec, ZuCv_PolylineData>(*this, rec);
}

int CZuCvElemConvClothoid::IsConvert(const CZuCvRecord& rec) {
    // Unlike the plain shapes, a clothoid may carry an attribute block; DoConvert clears it.
    return !rec.IsZuCvRecord() && HasLineAttr(rec) && rec.IsPolyLineType() && HasClothoid(rec) ? 1
                                                                                               : 0;
}
int CZuCvElemConvClothoid::DoConvert(CZuCvRecord& rec) {
    if (CZuCvElemConvLinAttr::DoConvert(rec) <= 0) return -1;
    std::uint32_t size = 0;
    const void* segment = rec.GetSubExAttr(kSxfClothoidEntry, &size);
    // An entry shorter than the clothoid structure is refused, since the copy below reads the full
    // structure size.
    if (segment == nullptr || size < sizeof(DtZuClothoid)) return -1;
    ZuCv_ClothoidData data{};
    data.Version = 10001;
    // The segment lies inside the record, so it is copied out before the attribute block and the
    // sub-entry that holds it are removed.
    std::memcpy(&data.Clothoid, segment, sizeof(DtZuClothoid));
    rec.ClearExAttr();
    rec.DelSubEntityProc(kSxfClothoidEntry);
    CWardleRec clothoid = CZuCvRecord::KindView<CWardleRec>(rec);
    if (clothoid.SetInitRecData() == 0) return -1;
    clothoid.SetWardleData(&data);
    if (auto* sheets = ZuCvCast<CZuCvSheetCtrl>(rec.GetDtbCtrl())) {
        const int sheet = sheets->GetSheetNoFromDtbNo(rec.GetDtbNo());
        // The sheet follows from the database the record is stored in. A negative answer means
        // that no sheet was found, and the number already in the record is left alone.
        if (sheet >= 0) rec.SetSheetNo(sheet);
    }
    return 1;
}

int CZuCvElemConvPoint::IsConvert(const CZuCvRecord& rec) {
    return !rec.IsZuCvRecord() && !HasExAttr(rec) && rec.IsPointType() ? 1 : 0;
}
int CZuCvElemConvPoint::DoConvert(CZuCvRecord& rec) {
    if (CZuCvCadElemConverter::DoConvert(rec) <= 0) return -1;
    // The block is stored once, whole: scale 1 and the fill in the colour the point gets.
    // The point's own attribute changes only once the block is stored.
    PntAttr* attr = rec.RefPointAttr();
    ZuCvExPntAttr data{};
    data.Scale = 1.0;
    std::uint16_t color = 0;
    if (attr != nullptr) {
        // A point with colour 0 and pen 2, whose table index is 4, gets colour 5 and fill 5. A
        // colour of its own is kept, and the fill takes only its low 12 bits: 0x1005 gives fill
        // 0x005.
        color = attr->ColorNo != 0 ? attr->ColorNo : static_cast<std::uint16_t>(PenColorNo(rec.GetFig(), attr->Pen));
        data.FillNo = static_cast<std::uint16_t>(color & 0x0FFF);
    }
    if (CZuCvPointRec::SetInitRecData(rec, data) == 0 || attr == nullptr) return -1;
    // The style is translated from kernel to converter numbering in place, so it may run only once
    // per record. IsConvert refuses records that are already converter records, which keeps a
    // second pass from translating the result again.
    attr->Style = static_cast<std::uint8_t>(CZuCvCadUtils::GetQoToCorlattPointStyle(attr->Style));
    attr->ColorNo = color;
    return 1;
}

int CZuCvElemConvSxfMarker::IsConvert(const CZuCvRecord& rec) {
    if (rec.IsZuCvRecord() || !rec.IsPointType()) return 0;
    // The marker attaches to a changeable record, so the test works on a copy and the record asked
    // about stays as it was.
    CZuCvRecord copy(rec);
    CZuCvSxfMarker marker;
    if (marker.Attach(static_cast<CQoDtbRecord*>(&copy)) == 0) return 0;
    const int is = marker.IsMarker();
    // Detach hands back an interface pointer whose reference now belongs to the caller, so it has
    // to be released here.
    if (platform::com::IDispatch* back = marker.Detach()) back->Release();
    return is != 0 ? 1 : 0;
}

int CZuCvElemConvSxfMarker::DoConvert(CZuCvRecord& rec) {
    // Keeps the original marker data. The next line removes the attributes from rec, and the
    // marker below is read from this copy.
    CZuCvRecord copy(rec);
    rec.ClearExAttr();
    CZuCvCadElemConverter::DoConvert(rec);
    CZuCvPointRec point = CZuCvRecord::KindView<CZuCvPointRec>(rec);
    if (point.SetInitRecData() == 0) return -1;
    CZuCvSxfMarker marker;
    if (marker.Attach(static_cast<CQoDtbRecord*>(&copy)) == 0) return -1;
    ZuCvExPntAttr data{};
    data.Angle = marker.GetAngle();
    data.Scale = marker.GetScale();
    const int pen = marker.GetPen();
    int color = marker.GetColorNo();
    // Pen and colour come from the marker and not from the point attribute. A marker colour of 0
    // is resolved through the marker's pen before both the fill and the point take it.
    if (color == 0) color = PenColorNo(rec.GetFig(), pen);
    data.FillNo = static_cast<std::uint16_t>(color & 0x0FFF);
    point.SetZuCvPointData(&data);
    if (PntAttr* attr = rec.RefPointAttr()) {
        attr->Pen = static_cast<std::uint8_t>(pen);
        attr->ColorNo = static_cast<std::uint16_t>(color);
        attr->Style =
            static_cast<std::uint8_t>(CZuCvSxfMarker::TranslateZuCvType(marker.GetType()));
    }
    // The record also takes the marker's base point as its position, read while the marker is
    // still attached.
    DPoint base = marker.GetBase();
    rec.SetDtPoint(&base);
    if (platform::com::IDispatch* back = marker.Detach()) back->Release();
    return 1;
}

namespace {

// 1 an arc record that became an ellipse, 2 an ellipse record that became an arc, else 0.
int RepairCase(const CZuCvRecord& rec) {
    if (!rec.IsZuCvRecord()) return 0;
    // Compares the data type stored at conversion with the geometry the record has now. Type 5 on
    // an ellipse or type 6 on an arc shows that the shape changed afterwards; if the two agree
    // there is nothing to repair.
    const int type = rec.GetZuCvDataType();
    if (type == 5 && rec.GetEtype() == kEtypeEllipse) return 1;
    if (type == 6 && rec.GetEtype() == kEtypeArc) return 2;
    return 0;
}

}  // namespace

int CZuCvProcConvArcEllipse::IsConvert(const CZuCvRecord& rec) {
    // Works the other way round from the shape converters: it claims only records that are already
    // converter records.
    return RepairCase(rec) != 0 ? 1 : 0;
}

int CZuCvProcConvArcEllipse::DoConvert(CZuCvRecord& rec) {
    const int kind = RepairCase(rec);
    if (kind == 0) return -1;
    // The sheet number and the tips are read before the block and the base information are
    // rebuilt, since they are to survive the change of kind. The tips start from the defaults, so
    // a record that yields none still gets usable values.
    const int sheet = rec.GetSheetNo();
    _ZuCvTipInfo tips = kZuCvTipInfoDefault;
    rec.GetZuCvTipInfo(&tips);
    rec.ClearExAttr();
    rec.InitZuCvBaseInfo();
    rec.SetSheetNo(sheet);
    if (kind == 1)
        CZuCvRecord::KindView<CZuCvEllipseRec>(rec).SetInitRecData();
    else
        CZuCvRecord::KindView<CZuCvArcRec>(rec).SetInitRecData();
    // The tips can go in only after SetInitRecData has made the block of the new kind.
    rec.SetZuCvTipInfo(&tips);
    return 1;
}

// --- texts -------------------------------------------------------------------------------

int CZuCvInstalledFonts::Has(const char* face) const {
    // The installed fonts are listed on the first question only. Threads that arrive meanwhile
    // wait for the list, and later calls just read the set.
    std::call_once(Read, [this] {
        CStringList faces;
        GetZuCvFonts(&faces, 1, 1);
        for (POSITION pos = faces.GetHeadPosition(); pos != nullptr;) Faces.insert(std::string(faces.GetNext(pos)));
    });
    return face != nullptr && Faces.count(face) != 0 ? 1 : 0;
}

namespace {

// CZuCvCadUtils::GetFontNo of the style with adding, remembered for the texts of one
// whole-drawing conversion: meanwhile the figure's font table only gains styles, and only
// under display names it has no style of (GetFontNo's own additions); the converters and
// the updates of the records change, renumber or remove none. So the first style of a
// display name stays the one it was, and the same style gets the same number.
int FontNoOf(CQoFig* fig, const CQoFontStyleCtrl* fonts, const CQoFontStyle& style) {
    const std::uint64_t walk = ZuCvConvertWalkNo();
    // Walk number 0 means that no whole-drawing conversion is running. The font table may then
    // change between calls, so nothing is remembered.
    if (walk == 0) return CZuCvCadUtils::GetFontNo(fig, style, 1);
    struct Kept {
        std::uint64_t walk;
        CQoFig* fig;
        const CQoFontStyleCtrl* fonts;
        const CQoFontStyle* style;
        int number;
    };
    // The last few styles asked about on this thread; a drawing's texts use few.
    struct Memory {
        std::array<Kept, 8> kept;
        std::size_t next;
    };
    thread_local Memory memory{};
    // A kept number counts only for the same walk, figure, font table and style address. Unused
    // slots hold walk 0 and cannot match, because 0 has already returned above; a new walk makes
    // the older entries useless without clearing them.
    for (const Kept& k : memory.kept)
        if (k.walk == walk && k.style == &style && k.fig == fig && k.fonts == fonts) return k.number;
    const int number = CZuCvCadUtils::GetFontNo(fig, style, 1);
    // The eight slots are filled in turn, so the ninth new style overwrites the first. Each thread
    // has its own memory, and no lock is needed.
    memory.kept[memory.next] = Kept{walk, fig, fonts, &style, number};
    memory.next = (memory.next + 1) % memory.kept.size();
    return number;
}

}  // namespace

int CZuCvElemConvChar::IsConvert(const CZuCvRecord& rec) {
    return !rec.IsZuCvRecord() && !HasExAttr(rec) && rec.IsCharType() ? 1 : 0;
}

// Folds an escape pair into one byte and answers 1 if the text changed, so that the caller stores
// it only then. A pair needs a following byte: a text shorter than two bytes is left alone, and so
// is a 0x85 at the very end.
int CZuCvElemConvChar::ResolveEscapes(std::string& text) {
    int changed = 0;
    // From the second-last byte down, so that a resolved pair is not looked at again.
    for (std::size_t i = text.size() >= 2 ? text.size() - 1 : 0; i-- > 0;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte != 0x85 || platform::text::IsLeadByte(byte)) continue;
        // The second byte moves down by 0x1F and the 0x85 before it disappears: the pair 0x85 0x60
        // becomes 0x41, the letter A, and the text is one byte shorter.
        text[i + 1] = static_cast<char>(static_cast<unsigned char>(text[i + 1]) - 0x1F);
        text.erase(i, 1);
        changed = 1;
    }
    return changed;
}

int CZuCvElemConvChar::DoConvert(CZuCvRecord& rec) {
    if (CZuCvCadElemConverter::DoConvert(rec) <= 0) return -1;
    if (CZuCvCharRec::SetInitRecData(rec) == 0) return -1;
    // Most texts hold no 0x85 byte at all: only those are copied to be resolved.
    std::uint32_t length = 0;
    const char* stored = rec.GetDtCharString(&length);
    if (stored != nullptr && std::memchr(stored, 0x85, length) != nullptr) {
        CString text;
        rec.GetDtCharString(text);
        std::string bytes(text);
        if (ResolveEscapes(bytes) != 0) rec.SetDtCharString(bytes.c_str());
    }
    DtbRecChar* chr = rec.RefDtbRecChar();
    CQoFig* fig = rec.GetFig();
    // From here on missing data no longer fails the conversion: the text already has its block, so
    // the result is 1 even if colour and font cannot be resolved.
    if (chr == nullptr || fig == nullptr) return 1;
    ChrAttr& attr = chr->Info.Attr;
    if (attr.ColorNo == 0) attr.ColorNo = static_cast<std::uint16_t>(PenColorNo(fig, attr.Pen));
    CQoFontStyleCtrl* fonts = fig->GetFontStyleCtrl();
    if (fonts == nullptr) return 1;
    const CZuRegFlagReader* flags = GetZuRegFlagReader();
    // The style under the number: looked up again only where the number changed.
    CQoFontStyle* style = fonts->GetStyle(attr.FontNo);
    // Outside OCF file mode, a missing style or a TrueType font that is not installed is replaced
    // by the Gothic font. In OCF file mode the text keeps its font number even if this machine
    // lacks the font.
    if (flags == nullptr || flags->IsOCFFileMode() == 0) {
        if (style == nullptr ||
            (style->IsTrueType() != 0 && IsInstalledFont(style->GetFaceName()) == 0)) {
            attr.FontNo = static_cast<std::uint8_t>(GetGothicFontNo(fig));
            style = fonts->GetStyle(attr.FontNo);
        }
    }
    if (style != nullptr) {
        // Noted before the number changes, because the width correction below compares the old
        // style with the new one.
        const int twice = style->IsTwice();
        const std::uint8_t before = attr.FontNo;
        const int number = FontNoOf(fig, fonts, *style);
        // A negative number means that no style was found or added, and the text keeps the one it
        // has.
        if (number >= 0) attr.FontNo = static_cast<std::uint8_t>(number);
        // The same number is the same style: the table only gains styles under free numbers.
        if (attr.FontNo == before) return 1;
        CQoFontStyle* renumbered = fonts->GetStyle(attr.FontNo);
        // The width follows when the text moves between a normal and a twice style: width 10
        // becomes 5 under a twice style, and width 5 under a twice style becomes 10 under a normal
        // one.
        if (renumbered != nullptr && renumbered->IsTwice() != twice)
            chr->Info.Width =
                renumbered->IsTwice() != 0 ? chr->Info.Width / 2 : chr->Info.Width * 2;
    }
    return 1;
}

// --- nodes -------------------------------------------------------------------------------

int CZuCvElemConvNodeGroup::IsConvert(const CZuCvRecord& rec) {
    return CZuCvCadNodeConverter::IsConvert(rec) != 0 && rec.IsNodeType() && rec.IsNodeTypeGrp()
               ? 1
               : 0;
}

int CZuCvElemConvNodeGroup::DoConvert(CZuCvRecord& rec) {
    // The children come first, and their count is returned even if the group itself is not
    // converted. With three converted children the result is 4 when the group gets its block, else
    // 3.
    const int children = CZuCvCadNodeConverter::DoConvert(rec);
    // A group that is already a converter record with a block of its own is left as it is; the
    // short circuit then skips the base step too.
    if ((rec.IsZuCvRecord() && HasExAttr(rec)) || CZuCvCadElemConverter::DoConvert(rec) <= 0)
        return children;
    rec.SetLayNo(0xFFFF);
    return CZuCvRecord::KindView<CZuCvGrpNodeRec>(rec).SetInitRecData() != 0 ? children + 1 : children;
}

int CZuCvElemConvFigGroup::IsConvert(const CZuCvRecord& rec) {
    CString name;
    CZuCvRecord copy(rec);
    // Claims figure nodes whose name starts with the five characters [#G]_. DoConvert leaves such
    // a record unchanged and answers 0.
    return rec.IsNodeType() && rec.IsNodeTypeFig() && copy.GetDtNodeName(name) != 0 &&
                   name.Left(5) == "[#G]_"
               ? 1
               : 0;
}

int CZuCvElemConvFigGroup::DoConvert(CZuCvRecord&) {
    return 0;
}

namespace {

void ResolveHatchColor(CQoFig* fig, _HatchAttr& attr) {
    if (attr.ColorNo == 0) attr.ColorNo = static_cast<std::uint16_t>(PenColorNo(fig, attr.Pen));
}

}  // namespace

int CZuCvElemConvNodeHatching::IsConvert(const CZuCvRecord& rec) {
    return !rec.IsZuCvRecord() && rec.IsNodeType() && rec.IsNodeTypeHat() ? 1 : 0;
}

int CZuCvElemConvNodeHatching::DoConvert(CZuCvRecord& rec) {
    // Both steps change the record, so the hatching information is fetched from it only
    // afterwards.
    if (CZuCvCadElemConverter::DoConvert(rec) <= 0 || CZuCvHatchingRec::SetInitRecData(&rec) == 0)
        return -1;
    _HatchInfo* info = CQoHatching::GetInfo(&rec, 1);
    if (info == nullptr) return -1;
    CQoFig* fig = rec.GetFig();
    _HatchParam& param = info->Param;
    // The type tells which member of the parameters holds the attributes, and only that member is
    // touched.
    switch (param.Type) {
        case CQoHatching::Fill:
            ResolveHatchColor(fig, param.Fill.Attr);
            break;
        case CQoHatching::Line:
            ResolveHatchColor(fig, param.Line.Attr);
            break;
        case CQoHatching::Pattern:
        case CQoHatching::Pattern2:
            ResolveHatchColor(fig, param.Pattern.Attr);
            break;
        case CQoHatching::Line2:
            for (int i = 0; i < std::clamp(param.SxfLine.nLine, 0, 4); ++i)
                ResolveHatchColor(fig, param.SxfLine.Line[i].Attr);
            break;
        case CQoHatching::AreaControl:
            // An area control has no colour to resolve here; it gets its condition and option bits
            // changed instead.
            rec.ConditionOFF(2);
            param.Option |= 1;
            break;
        default:
            break;
    }
    const CQoHatching::Tables tables = CQoHatching::GetTables(info);
    for (int i = 0; tables.loops != nullptr && i < info->nLoop; ++i) {
        // Each loop entry is copied out, changed and copied back, so the table inside the record
        // need not be aligned for the structure.
        _HatchLoopNum loop{};
        std::memcpy(&loop, tables.loops + i, sizeof loop);
        ResolveHatchColor(fig, loop.Attr);
        std::memcpy(tables.loops + i, &loop, sizeof loop);
    }
    // Runs last, so the colours are already resolved when the line hatching is turned into SXF
    // lines.
    CZuCvHatchingRec(&rec).ConvertLineToSxfLine();
    return 1;
}

// --- pictures ------------------------------------------------------------------------------

namespace {

constexpr char kStandardDtb[] = "STANDARD DTB";

// The kernel's display settings of a converted picture: its flag 0x20, mode 3 and the
// colours black and white; a monochrome picture also flag 0x80 and mode 1.
void SetPictureLook(_PictureInfo* info, bool mono) {
    info->Flags |= 0x20;
    // The mode is only the first byte of Reserve76, and the other bytes keep their values. A
    // caller that restores the whole field has to do so before calling this function.
    auto* mode = reinterpret_cast<std::uint8_t*>(&info->Reserve76);
    *mode = 3;
    info->Color0 = 0;
    info->Color1 = 0xFFFFFF;
    if (mono) {
        info->Flags |= 0x80;
        *mode = 1;
    }
}

bool FigureIsNew(CQoFig* fig) {
    CQoUndoCtrl* undo = fig != nullptr ? fig->GetUndoCtrl() : nullptr;
    if (undo == nullptr) return false;
    // A figure counts as new while its undo control is enabled, or else when the last undo block
    // has the label compared below. Without an undo control or without blocks it does not.
    if (undo->IsEnable() != 0) return true;
    const int blocks = undo->GetBlockCount();
    const char* label = blocks > 0 ? undo->GetLabel(blocks - 1) : nullptr;
    return label != nullptr && CString(label).CompareNoCase("新規") == 0;
}

}  // namespace

int CZuCvElemConvNodePicture::IsConvert(const CZuCvRecord& rec) {
    return !rec.IsZuCvRecord() && rec.IsNodeType() && rec.IsNodeTypePic() ? 1 : 0;
}

int CZuCvElemConvNodePicture::DoConvert(CZuCvRecord& rec) {
    if (CZuCvCadElemConverter::DoConvert(rec) <= 0) return -1;
    if (CZuCvPictureRec::SetInitRecData(&rec) == 0) return -1;
    const bool mono = CZuCvPictureRec::IsMonoColor(&rec) != 0;
    _PictureInfo* info = CQoPicture::GetInfo(&rec, 0);
    // The display settings are changed only in a new figure; a picture in another one keeps the
    // look stored with it.
    if (info != nullptr && FigureIsNew(rec.GetFig())) SetPictureLook(info, mono);
    return 1;
}

// Stores a converted picture in up to three stages: a picture without image data is deleted, a
// linked one is embedded if possible, and one outside the standard database is moved there with
// its placement applied.
int CZuCvElemConvNodePicture::DoUpdate(CZuCvRecord& rec, CQoFig* fig, int dtbNo,
                                       unsigned long elemNo) {
    CQoDtbCtrl* ctrl = rec.GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    CZuCvPictureRec picture;
    if (picture.Attach(&rec) == 0) return 0;
    _PictureExtraHeader* header = picture.GetInfo()->ExtraNo != 0 ? &picture.RefHeader() : nullptr;
    if (header == nullptr) {
        // The picture lets go of the record before the record is deleted from the database.
        picture.Detach();
        picture.Clear();
        ctrl->Delete(rec);
        return 0;
    }
    const CZuRegFlagReader* flags = GetZuRegFlagReader();
    // In OCF file mode a linked picture stays a link and the embedding stage is skipped.
    const bool keepLinks = flags != nullptr && flags->IsOCFFileMode() != 0;
    if ((header->Flags & kPicHeadEmbedded) == 0 && !keepLinks) {
        // The header is copied first, because embedding may rewrite it and the linked file's name
        // is needed afterwards, for the message or to be put back.
        const _PictureExtraHeader before = *header;
        const std::uint32_t kept = picture.GetInfo()->Reserve76;
        picture.UpdateEmbed(nullptr);
        if ((header->Flags & kPicHeadEmbedded) == 0) {
            // The file cannot be had: the picture stays as its link rather than leaving the
            // drawing unnoticed.
            cad::util::DebugOutput(std::string("画像を埋め込めないため、リンクのまま残しました: ") +
                                   before.FileName);
            picture.Detach();
            return CZuCvCadElemConverter::DoUpdate(rec, fig, dtbNo, elemNo);
        }
        CZuCvRecord embedded;
        // Embedding works through the database, so the record is read back to bring rec up to
        // date. If the read fails, rec stays as it is.
        if (ctrl->Read(rec.GetDtbNo(), rec.GetElemNo(), &embedded) >= 0) rec = embedded;
        if (_PictureInfo* info = CQoPicture::GetInfo(&rec, 0)) {
            // The embedded image's entry was named as an edited one: it takes the linked
            // file's name back, so the picture keeps its path.
            std::uint32_t length = 0;
            void* entry = nullptr;
            // The name is written only if the entry was found and is at least a header long; a
            // shorter one would be overrun by the copy.
            if (CQoPicture::GetExtraData(ctrl, info, &length, &entry) == 0 && entry != nullptr &&
                length >= kPictureHeaderBytes)
                std::memcpy(static_cast<_PictureExtraHeader*>(entry)->FileName, before.FileName,
                            sizeof before.FileName);
            // The saved field goes back before SetPictureLook, which overwrites its first byte
            // with the mode. In the reverse order the old mode would return.
            info->Reserve76 = kept;
            SetPictureLook(info, false);
        }
        // The record may have been replaced by the copy read back, so its converter block is set
        // up again and the picture is attached anew.
        DoConvert(rec);
        picture.Detach();
        if (picture.Attach(&rec) == 0) return 0;
    }
    CQoDtb* own = ctrl->GetPtr(rec.GetDtbNo());
    // A picture already in the standard database, or one whose database is not found, takes the
    // ordinary update; the rest of the method is only for moving it.
    if (own == nullptr || own->GetName() == kStandardDtb) {
        picture.Detach();
        return CZuCvCadElemConverter::DoUpdate(rec, fig, dtbNo, elemNo);
    }
    const int standard = ctrl->FindName(kStandardDtb);
    const ArrangeParam* place = own->GetArrangeParam();
    _PictureInfo* info = picture.GetInfo();
    if (standard < 0 || info == nullptr) {
        picture.Detach();
        return 0;
    }
    if (place != nullptr) {
        // A zoom of 0 counts as 1 on its own axis, so (0, 2) is applied as (1, 2) and does not
        // collapse the position.
        const DPoint zoom{place->Zoom.x != 0 ? place->Zoom.x : 1,
                          place->Zoom.y != 0 ? place->Zoom.y : 1};
        // The placement of the old database will no longer apply, so it is worked into the
        // picture: the position is scaled, shifted and turned, and the angles add up, 30 and 15
        // giving 45.
        info->Pos = GetScaleToLayoutPoint(info->Pos, zoom, place->Pos, place->Angle);
        info->Angle += place->Angle;
    }
    const long written = picture.ZuCvWrite(ctrl, standard, 0);
    picture.Detach();
    // The old record and its picture data go only after the new one is written, so a failed write
    // leaves the original in place.
    if (written > 0) {
        CQoPicture sheetPicture;
        if (sheetPicture.Attach(&rec) != 0) sheetPicture.Clear();
        ctrl->Delete(rec);
    }
    return written > 0 ? 1 : 0;
}

// This converter and the two after it claim no records, and their DoConvert answers 0. Contour
// nodes are handled by the union converter further down.
int CZuCvElemConvNodeContour::IsConvert(const CZuCvRecord&) {
    return 0;
}
int CZuCvElemConvNodeContour::DoConvert(CZuCvRecord&) {
    return 0;
}
int CZuCvElemConvNodeSymbol::IsConvert(const CZuCvRecord&) {
    return 0;
}
int CZuCvElemConvNodeSymbol::DoConvert(CZuCvRecord&) {
    return 0;
}
int CZuCvElemConvOthers::IsConvert(const CZuCvRecord&) {
    return 0;
}
int CZuCvElemConvOthers::DoConvert(CZuCvRecord&) {
    return 0;
}

// --- arranged parts ------------------------------------------------------------------------

namespace {

// Five characters long, which the Left(5) and Mid(5) calls of the part converters rely on; another
// length would need those numbers changed too.
constexpr char kPartPrefix[] = "[#P]_";
constexpr char kFigurePrefix[] = "BaseModule::Figure::";

// The third "::" field of the node name, else the whole name.
CString NameTail(const CQoDtbRecord& rec) {
    const char* full = rec.GetDtNode();
    if (full == nullptr) return CString();
    // BaseModule::Figure::[#P]_Bolt gives [#P]_Bolt. A name with fewer than two separators is
    // returned whole, and further ones stay inside the tail.
    const char* first = std::strstr(full, "::");
    const char* second = first != nullptr ? std::strstr(first + 2, "::") : nullptr;
    return CString(second != nullptr ? second + 2 : full);
}

bool NodeNameProper(const CQoDtbRecord& rec, CString* out) {
    CZuCvRecord copy(rec);
    return copy.GetDtNodeName(*out) != 0;
}

// The part name of the arrange attribute: the text cut to 259 bytes at a character
// boundary, the rest zero.
void SetPartName(_ArrangeExAttr* attr, const CString& name) {
    std::memset(attr->Path, 0, sizeof attr->Path);
    const char* text = name;
    std::size_t n = 0;
    const std::size_t length = std::strlen(text);
    while (n < length) {
        // A double-byte character goes in whole or not at all. After 258 single bytes such a
        // character would reach 260, more than the 259 allowed, so the name ends at 258. A lead
        // byte at the very end of the text counts as one byte.
        const std::size_t step = platform::text::IsLeadByte(text[n]) && n + 1 < length ? 2 : 1;
        if (n + step > sizeof attr->Path - 1) break;
        n += step;
    }
    std::memcpy(attr->Path, text, n);
}

void MarkPart(CZuCvRecord& rec, const CString& name) {
    // The part loses its marker in the name, so Bolt is stored as BaseModule::Figure::Bolt. The
    // sub-entity process set below is what later puts the marker back.
    rec.SetDtNode(CString(kFigurePrefix) + name);
    rec.SetZuCvDataType(204);
    rec.SetSubEntityProc("CZuCvArrangeConvEntity", nullptr, 0);
}

}  // namespace

int CZuCvElemConvArrangeDtbRec::IsConvert(const CZuCvRecord& rec) {
    CString name;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(const_cast<CZuCvRecord*>(&rec));
    // A Link of 0 marks the definition of a part. A placed part links to its definition and is
    // left to CZuCvElemConvArrangeCtrl, which asks for a Link other than 0.
    return rec.IsNodeType() && rec.IsNodeTypeFig() && NodeNameProper(rec, &name) &&
                   name.Left(5) == kPartPrefix && attr != nullptr && attr->Link == 0
               ? 1
               : 0;
}

int CZuCvElemConvArrangeDtbRec::DoConvert(CZuCvRecord& rec) {
    const int children = CZuCvCadNodeConverter::DoConvert(rec);
    CString name;
    NodeNameProper(rec, &name);
    // The name is taken before MarkPart rewrites the node, which removes the five-character
    // marker.
    const CString bare = name.Mid(5);
    CZuCvCadElemConverter::DoConvert(rec);
    MarkPart(rec, bare);
    std::uint32_t size = 0;
    // Fetched after MarkPart has changed the record, so that the pointer refers to the attribute
    // as it is now.
    _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec, &size);
    if (attr != nullptr) {
        SetPartName(attr, bare);
        auto* wide = const_cast<_ArrangeExAttr2*>(CQoArrangeProc::GetArrangeExAttr2(attr, size));
        // The wider attribute is used only if it is there, its condition bit is set and it bears
        // the sign AG2; only then is its colour read, and a 0 replaced by the pen's.
        if (wide != nullptr && (attr->Cond & SMBCOND_EXATTR2) != 0 &&
            std::memcmp(wide->Sign, "AG2", 3) == 0 && wide->Color == 0)
            wide->Color = PenColorNo(rec.GetFig(), wide->Pen);
    }
    return children + 1;
}

int CZuCvElemConvArrangeCtrl::IsConvert(const CZuCvRecord& rec) {
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(const_cast<CZuCvRecord*>(&rec));
    return !rec.IsZuCvRecord() && rec.IsNodeType() && rec.IsNodeTypeFig() &&
                   rec.GetDtNode() != nullptr && NameTail(rec).Left(5) == kPartPrefix &&
                   attr != nullptr && attr->Link != 0
               ? 1
               : 0;
}

int CZuCvElemConvArrangeCtrl::DoConvert(CZuCvRecord& rec) {
    if (rec.GetDtNode() == nullptr) return 0;
    // The bare name is cut from the old node name here, since the steps below replace that name.
    const CString bare = NameTail(rec).Mid(5);
    CZuCvCadElemConverter::DoConvert(rec);
    MarkPart(rec, bare);
    if (_ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(&rec)) SetPartName(attr, bare);
    return 1;
}

// The way back for a placed part: the marker returns to its name, Bolt becoming
// BaseModule::Figure::[#P]_Bolt, and its definition is renamed to match. A name that already has
// the marker is skipped, so a second run does not add it twice.
void CZuCvArrangeConvEntity::OnFigConvert(CQoDtbRecord* raw, CQoConverter*, const char*) {
    CString name;
    if (raw == nullptr || !raw->IsNodeType() || !raw->IsNodeTypeFig() ||
        !NodeNameProper(*raw, &name) || name.Left(5) == kPartPrefix)
        return;
    auto* ctrl = ZuCvCast<CZuCvDtbCtrl>(raw->GetDtbCtrl());
    if (ctrl == nullptr) return;
    const CString full = CString(kFigurePrefix) + kPartPrefix + name;
    CZuCvRecord rec = CZuCvRecord::View(*raw);
    rec.SetDtNode(full);
    // The placed part is stored first; if that fails, the definition keeps its name.
    if (ctrl->ZuCvUpdate(rec, 0) <= 0) return;
    const _ArrangeExAttr* attr = CQoArrangeProc::GetArrangeExAttr(raw);
    if (attr == nullptr || attr->Link == 0) return;
    // Link is the definition's element number in the arrange database. It gets the same full name,
    // so the two still agree.
    CZuCvRecord definition;
    if (ctrl->Read(ctrl->GetArrangeDtb(), attr->Link, &definition) < 0) return;
    definition.SetDtNode(full);
    ctrl->ZuCvUpdate(definition, 0);
}

// --- unions --------------------------------------------------------------------------------

int CZuCvElemConvNodeUnion::IsConvert(const CZuCvRecord& rec) {
    return CZuCvCadNodeConverter::IsConvert(rec) != 0 && rec.IsNodeType() && rec.IsNodeTypeUni()
               ? 1
               : 0;
}

int CZuCvElemConvNodeUnion::DoConvert(CZuCvRecord& rec) {
    // Only the children are counted, unlike a group, which adds itself. The variant below differs
    // just in how the children are converted.
    const int children = CZuCvCadNodeConverter::DoConvert(rec);
    DoConvertOnly(rec);
    return children;
}

int CZuCvElemConvNodeUnion::DoConvertNoResolveTip(CZuCvRecord& rec) {
    const int children = CZuCvCadNodeConverter::DoConvertNoResolveTip(rec);
    DoConvertOnly(rec);
    return children;
}

namespace {

constexpr char kUnionPrefix[] = "BaseModule::Union::";

// Tags come from the attribute manager and have to go back to it, not to delete. As a unique_ptr
// deleter this also covers the early return in TagName.
struct TagDeleter {
    void operator()(CZuCvSxfFigureTag* tag) const {
        GetZuCvSxfAttrManager()->DeleteSxfFigureTag(tag);
    }
};

// The name an SXF figure tag gives the node, or false when the tag does not take it.
bool TagName(const CQoDtbRecord& rec, CString* name) {
    std::unique_ptr<CZuCvSxfFigureTag, TagDeleter> tag(
        GetZuCvSxfAttrManager()->CreateSxfFigureTag());
    if (!tag || tag->ReadFromRecord(&rec) == 0) return false;
    // Kinds 0 and 1 take the figure name, kind 2 the name of its attribute tag. Another kind, or a
    // kind 2 without a tag, gives an empty name but still counts as read.
    const int kind = tag->GetImpType();
    if (kind == 0 || kind == 1)
        *name = tag->GetFigureName();
    else if (kind == 2 && tag->GetAttrTag() != nullptr)
        *name = tag->GetAttrTag()->GetName();
    else
        *name = "";
    return true;
}

}  // namespace

int CZuCvElemConvNodeUnion::DoConvertOnly(CZuCvRecord& rec) {
    if (rec.IsZuCvRecord()) return 0;
    if (CZuCvCadElemConverter::DoConvert(rec) <= 0) return 1;
    // Becomes true once a branch has given the node a block of its own kind. A node left at false
    // gets the plain union block at the end.
    bool done = false;
    if (rec.GetDtNode() != nullptr) {
        const CString tail = NameTail(rec);
        // The upper-case copy serves only for comparing prefixes; the names stored below come from
        // the tail in its original case.
        CString upper = tail;
        upper.MakeUpper();
        // The 16-character contour prefix also starts with [#G]_, so it has to be tested before
        // the general group case, which would otherwise take it.
        if (upper.Left(16) == "[#G]_$$CONTOUR$$") {
            CZuCvSxfStringList fields;
            fields = tail;
            CZuCvRecord::KindView<CZuCvContourNodeRec>(rec).SetInitRecData();
            rec.SetContourData(fields[3], fields[2], nullptr);
            rec.SetDtNode(CString(kUnionPrefix) + fields[3]);
            done = true;
        } else if (upper.Left(5) == "[#G]_") {
            // Only the name changes here: [#G]_Door becomes BaseModule::Union::Door, and the node
            // goes on to the plain union block.
            rec.SetDtNode(CString(kUnionPrefix) + tail.Mid(5));
        } else if (upper.Left(5) == "[#A]_" && CZuCvContourNodeRec::IsContourDtNode(rec) != 0) {
            CZuCvRecord::KindView<CZuCvContourNodeRec>(rec).SetInitRecData();
            CString contour;
            if (rec.GetContourData(&contour, nullptr, nullptr) != 0)
                rec.SetDtNode(CString(kUnionPrefix) + contour);
            done = true;
        } else if (upper.Left(5) == "[#A]_") {
            CString name;
            const bool resolve = upper.Left(16) == "[#A]_$$RESOLVE$$";
            // The tag is read while the record still has its original attributes; only then does
            // the node get its new block and name.
            if (TagName(rec, &name)) {
                if (resolve)
                    CZuCvRecord::KindView<CZuCvSxfAttrResolveNodeRec>(rec).SetInitRecData();
                else
                    CZuCvRecord::KindView<CZuCvSxfAttrNodeRec>(rec).SetInitRecData();
                rec.SetDtNode(CString(kUnionPrefix) + name);
                done = true;
            } else {
                // No tag could be read, so the name is the bare prefix and the node becomes a
                // plain union.
                rec.SetDtNode(kUnionPrefix);
            }
        }
    }
    if (!done) CZuCvRecord::KindView<CZuCvUnionNodeRec>(rec).SetInitRecData();
    // Looked up after the blocks are set, so the colour goes into the attribute the record finally
    // has. A colour other than 0 is kept.
    if (_UnionExAttr* attr = CQoUnionProc::GetExAttr(&rec); attr != nullptr && attr->ColorNo == 0)
        attr->ColorNo = PenColorNo(rec.GetFig(), attr->Pen);
    return 1;
}
