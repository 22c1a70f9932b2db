/*
 * Decides whether two elements of a drawing coincide, with one checker per kind of element; each
 * DoOverlapCheck gives 1 for a match and 0 otherwise. Lines, arcs and ellipses are judged from the
 * OverlapParams alone, while the other kinds also fetch their full records through ReadBoth, and a
 * record that cannot be read counts as no match. Coordinates, sizes and angles go through Same,
 * SameAngle and ZERO, which take their tolerance from the CQoErrorDist alive at that moment. The
 * scope of such an object therefore decides which values it covers, and moving one changes the
 * result of the comparisons after it.
 */
#include "cad/converters/records/zucv_sxf_check_items.h"

#include <cstring>
#include <vector>

#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_rec_block.h"
#include "cad/converters/records/zucv_spline_rec.h"
#include "cad/converters/records/zucv_sxf_rec.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/image/qo_picture.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CZuCvSXFPointCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFLineCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFPolyLineCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFArcCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFEllipseCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFCharCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFSplineCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFClothoidCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFSymbolCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFPictureCheckerItem, CZuCvSXFItemBase)
VT_IMPLEMENT_DYNCREATE(CZuCvSXFSxfDefSymbolCheckerItem, CZuCvSXFItemBase)

namespace {

constexpr double kPlace = 0.00001;  // positions and lengths
constexpr double kAngle = 1e-11;    // angles of arcs and placements
constexpr double kLoose = 0.01;     // texts, point data, picture frames

// Compare gives nonzero for points that agree within the tolerance in effect. Neither helper sets
// one, so the caller has its CQoErrorDist in place first.
bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }
bool SameAngle(double a, double b) { return SAMEANGLE(a, b, 0) != 0; }

template <class Attr>
bool SameLineAttr(const Attr& a, const Attr& b) {
    return a.ColorNo == b.ColorNo && a.Style == b.Style && a.Pen == b.Pen;
}

// Read gives a negative number on failure, and b is not read once a has failed. The callers answer
// 0 on false, so an unreadable element is not reported as a duplicate.
bool ReadBoth(CZuCvFig* fig, const OverlapParam* first, const OverlapParam* second, CZuCvRecord* a, CZuCvRecord* b) {
    CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
    if (ctrl == nullptr) return false;
    return ctrl->Read(first->nDtbNo, static_cast<std::uint32_t>(first->nElemNo), a) >= 0 &&
           ctrl->Read(second->nDtbNo, static_cast<std::uint32_t>(second->nElemNo), b) >= 0;
}

// The point list of a polyline record; a closed one ends at its first point again.
bool OpenPoints(const CQoDtbRecord& rec, std::vector<DPoint>* out) {
    // A closed triangle gives four points, the last equal to the first, and so matches an open
    // polyline that returns to its start. Points are appended, so out has to come in empty.
    CDtPolyLine pl;
    if (!rec.IsPolyLineType() || rec.GetDtPolyLine(&pl) == 0) return false;
    for (int i = 0; i < pl.GetCount(); ++i) {
        DPoint p{};
        pl.GetPoint(i, &p);
        out->push_back(p);
    }
    if (pl.IsClose() != 0 && !out->empty()) out->push_back(out->front());
    return true;
}

bool SamePoints(const std::vector<DPoint>& a, const std::vector<DPoint>& b) {
    // Count and order both matter: the same outline begun at another vertex or run the other way
    // does not match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

// Styles 16 and 19 count as one; any other style stands for itself.
int MappedPointStyle(int style) { return style == 16 ? 19 : style; }

}  // namespace

// The face and italic flag by which texts are compared. A TrueType style gives its own, and slant
// is then not looked at. Anything else, a missing figure or style included, gets the default face,
// italic when the slant is not 0 and otherwise as the style says. Two different font numbers can
// thus give equal faces, and under the default face slants of 10 and 15 are the same.
ZuCvTextFace ZuCvTextFaceOf(CQoFig* fig, int fontNo, double slant) {
    CQoFontStyleCtrl* fonts = fig != nullptr ? fig->GetFontStyleCtrl() : nullptr;
    CQoFontStyle* style = fonts != nullptr ? fonts->GetStyle(static_cast<std::uint16_t>(fontNo)) : nullptr;
    if (style != nullptr && style->IsTrueType() != 0) return ZuCvTextFace{CString(style->GetFaceName()), style->IsItalic()};
    // A number without a style reads as the default Gothic face rather than nothing.
    const int italic = slant != 0.0 ? 1 : style != nullptr ? style->IsItalic() : 0;
    return ZuCvTextFace{CString(GetGlobalStrCls()->GetZUCV_MSGOTHIC()), italic};
}

// Compares vertex by vertex in stored order and does not look at whether the polylines are closed.
// It sets no tolerance of its own: the one the caller has in effect applies.
int ZuCvSamePolyPoints(const CDtPolyLine& a, const CDtPolyLine& b) {
    if (a.GetCount() != b.GetCount()) return 0;
    for (int i = 0; i < a.GetCount(); ++i) {
        DPoint p{}, q{};
        a.GetPoint(i, &p);
        b.GetPoint(i, &q);
        if (!Same(p, q)) return 0;
    }
    return 1;
}

int CZuCvSXFLineCheckerItem::DoOverlapCheck(CZuCvFig*, OverlapParam* first, OverlapParam* second) {
    const DtbRecLine& a = first->Data.Line;
    const DtbRecLine& b = second->Data.Line;
    if (!SameLineAttr(a.Attr, b.Attr)) return 0;
    const CQoErrorDist tolerance(kPlace);
    // Start is held against start and end against end, so a line stored in the opposite direction
    // does not match.
    return Same(a.Line.Start, b.Line.Start) && Same(a.Line.End, b.Line.End) ? 1 : 0;
}

int CZuCvSXFArcCheckerItem::DoOverlapCheck(CZuCvFig*, OverlapParam* first, OverlapParam* second) {
    const DtArc a = first->Data.Arc.Arc;
    const DtArc b = second->Data.Arc.Arc;
    if (!SameLineAttr(first->Data.Arc.Attr, second->Data.Arc.Attr)) return 0;
    const CQoErrorDist tolerance(kPlace);
    if (!Same(a.Center, b.Center) || !ZERO(a.R - b.R)) return 0;
    // A whole circle has no meaningful ends: two of them match on centre and radius alone, even
    // when one is stored from 0 to 360 and the other from 90 to 450.
    if ((a.Condition & 2) != 0) return (b.Condition & 2) != 0 ? 1 : 0;
    if ((a.Condition & 1) != (b.Condition & 1)) return 0;
    // From here the stricter angle tolerance replaces the one for lengths: radii may differ by
    // almost 0.00001, the start and end angles by no more than about 1e-11.
    const CQoErrorDist angles(kAngle);
    return SameAngle(a.As, b.As) && SameAngle(a.Ae, b.Ae) ? 1 : 0;
}

int CZuCvSXFEllipseCheckerItem::DoOverlapCheck(CZuCvFig*, OverlapParam* first, OverlapParam* second) {
    const DtEllipse a = first->Data.Ellipse.Ellipse;
    const DtEllipse b = second->Data.Ellipse.Ellipse;
    if (!SameLineAttr(first->Data.Ellipse.Attr, second->Data.Ellipse.Attr)) return 0;
    const CQoErrorDist tolerance(kPlace);
    if (!Same(a.Center, b.Center) || !ZERO(a.Rl - b.Rl) || !ZERO(a.Rs - b.Rs)) return 0;
    const CQoErrorDist angles(kAngle);
    // The axis angle is tested before whole ellipses are let through, because turning changes an
    // ellipse where it leaves a circle alone: with radii 2 and 1, whole ellipses at 0 and 90
    // degrees share centre and radii but not their outline.
    if (!SameAngle(a.Angle, b.Angle)) return 0;
    if ((a.Condition & 2) != 0) return (b.Condition & 2) != 0 ? 1 : 0;
    if ((a.Condition & 1) != (b.Condition & 1)) return 0;
    return SameAngle(a.As, b.As) && SameAngle(a.Ae, b.Ae) ? 1 : 0;
}

int CZuCvSXFPointCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    const DtbRecPoint& a = first->Data.Point;
    const DtbRecPoint& b = second->Data.Point;
    if (a.Attr.ColorNo != b.Attr.ColorNo) return 0;
    const int style = MappedPointStyle(a.Attr.Style);
    if (style != MappedPointStyle(b.Attr.Style)) return 0;
    {
        // The block ends the tight tolerance for positions before the loose one for the point's
        // own data begins.
        const CQoErrorDist tolerance(kPlace);
        const DPoint pa = a.Point;
        const DPoint pb = b.Point;
        if (!Same(pa, pb)) return 0;
    }
    const CQoErrorDist tolerance(kLoose);
    CZuCvRecord ra;
    CZuCvRecord rb;
    ZuCvExPntAttr da{};
    ZuCvExPntAttr db{};
    // Angle and scale are not in the OverlapParams but in the block stored under the point's
    // entity name; a point without that block matches nothing.
    if (!ReadBoth(fig, first, second, &ra, &rb) || carrowby::CopyRecBlock(ra, kZuCvPointEntityProc, &da) == 0 ||
        carrowby::CopyRecBlock(rb, kZuCvPointEntityProc, &db) == 0)
        return 0;
    if (!SameAngle(da.Angle, db.Angle)) return 0;
    // For style 19, and so for 16 as well, the scale does not count: scales of 1 and 2 still match
    // there, but not under another style.
    return style == 19 || ZERO(da.Scale - db.Scale) ? 1 : 0;
}

int CZuCvSXFCharCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    const DtbRecChar& a = first->Data.Char;
    const DtbRecChar& b = second->Data.Char;
    // Of the option bits only the lowest takes part; texts that differ in the others can still
    // match.
    if (a.Info.Attr.ColorNo != b.Info.Attr.ColorNo || a.Info.Attr.Hbase != b.Info.Attr.Hbase ||
        a.Info.Attr.Vbase != b.Info.Attr.Vbase || (a.Info.Attr.Option & 1) != (b.Info.Attr.Option & 1))
        return 0;
    const CQoErrorDist tolerance(kLoose);
    const DPoint pa = a.Base;
    const DPoint pb = b.Base;
    if (!Same(pa, pb) || !SameAngle(a.Info.Slope, b.Info.Slope) || !ZERO(a.Info.Height - b.Info.Height) ||
        !ZERO(a.Info.Width - b.Info.Width) || !ZERO(a.Info.Space - b.Info.Space))
        return 0;
    // Faces are compared rather than font numbers, since two numbers may lead to the same face.
    // The slant has a say only through the italic flag.
    const ZuCvTextFace fa = ZuCvTextFaceOf(fig, a.Info.Attr.FontNo, a.Info.Slant);
    const ZuCvTextFace fb = ZuCvTextFaceOf(fig, b.Info.Attr.FontNo, b.Info.Slant);
    if (std::strcmp(fa.Face, fb.Face) != 0 || fa.Italic != fb.Italic) return 0;
    CZuCvRecord ra;
    CZuCvRecord rb;
    CString sa;
    CString sb;
    // The string is the one thing that needs the records, so they are read last, after the cheaper
    // tests have turned most pairs away.
    if (!ReadBoth(fig, first, second, &ra, &rb)) return 0;
    ra.GetDtCharString(sa);
    rb.GetDtCharString(sb);
    return std::strcmp(sa, sb) == 0 ? 1 : 0;
}

int CZuCvSXFPolyLineCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    if (!SameLineAttr(first->Data.PolyLine.Attr, second->Data.PolyLine.Attr)) return 0;
    CZuCvRecord ra;
    CZuCvRecord rb;
    std::vector<DPoint> pa;
    std::vector<DPoint> pb;
    // The parameters supply only the line attributes here; the vertices come from the records.
    if (!ReadBoth(fig, first, second, &ra, &rb) || !OpenPoints(ra, &pa) || !OpenPoints(rb, &pb)) return 0;
    const CQoErrorDist tolerance(kPlace);
    return SamePoints(pa, pb) ? 1 : 0;
}

namespace {

// The control points of a spline record; a closed spline ends at its first point. False
// without data or when the stored count does not fit the block.
bool SplinePoints(const CZuCvRecord& rec, std::vector<DPoint>* out, int* closed) {
    // The points are copied out byte by byte because the block is packed. A count below what the
    // block holds is accepted: 104 bytes leave 48 for points, so counts from 0 to 3 pass and 4
    // fails.
    const unsigned long size = rec.GetCarrowbyDataSize(kZuCvSplineSubEntityProc);
    const auto* data = static_cast<const ZuCv_SplineData*>(rec.GetCarrowbyData(kZuCvSplineSubEntityProc));
    if (data == nullptr || size < sizeof(ZuCv_SplineData) || data->Count < 0 ||
        static_cast<unsigned long>(data->Count) > (size - sizeof(ZuCv_SplineData)) / sizeof(DPoint))
        return false;
    DPoint p{};
    for (int i = 0; i < data->Count; ++i) {
        std::memcpy(&p, reinterpret_cast<const std::uint8_t*>(data + 1) + i * sizeof(DPoint), sizeof p);
        out->push_back(p);
    }
    *closed = (data->Flags & 1) != 0 ? 1 : 0;
    // The first point is repeated only when the stored points do not already end there, so a
    // closed spline gives the same list whether or not its end was stored.
    if (*closed != 0 && !out->empty() && !Same(out->front(), out->back())) out->push_back(out->front());
    return true;
}

}  // namespace

int CZuCvSXFSplineCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    if (!SameLineAttr(first->Data.PolyLine.Attr, second->Data.PolyLine.Attr)) return 0;
    CZuCvRecord ra;
    CZuCvRecord rb;
    if (!ReadBoth(fig, first, second, &ra, &rb)) return 0;
    std::vector<DPoint> pa;
    std::vector<DPoint> pb;
    int ca = 0;
    int cb = 0;
    // The closed flags must agree as well as the points, unlike for polylines: an open spline that
    // returns to its start does not match a closed one.
    if (!SplinePoints(ra, &pa, &ca) || !SplinePoints(rb, &pb, &cb) || ca != cb) return 0;
    const CQoErrorDist tolerance(kPlace);
    return SamePoints(pa, pb) ? 1 : 0;
}

int CZuCvSXFClothoidCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    if (!SameLineAttr(first->Data.PolyLine.Attr, second->Data.PolyLine.Attr)) return 0;
    CZuCvRecord ra;
    CZuCvRecord rb;
    ZuCv_ClothoidData da{};
    ZuCv_ClothoidData db{};
    std::uint32_t sa = 0;
    std::uint32_t sb = 0;
    if (!ReadBoth(fig, first, second, &ra, &rb)) return 0;
    const void* pa = ra.GetSubExAttr(kWardleSubEntityProc, &sa);
    const void* pb = rb.GetSubExAttr(kWardleSubEntityProc, &sb);
    // Both blocks must hold at least the whole structure before it is copied; a longer block is
    // accepted and its rest ignored.
    if (pa == nullptr || pb == nullptr || sa < sizeof da || sb < sizeof db) return 0;
    std::memcpy(&da, pa, sizeof da);
    std::memcpy(&db, pb, sizeof db);
    const DtZuClothoid a = da.Clothoid;
    const DtZuClothoid b = db.Clothoid;
    // The direction is a plain value and compared exactly, before any tolerance is set.
    if (a.Direction != b.Direction) return 0;
    {
        // Base point, both lengths and A are held to the position tolerance, which ends with this
        // block; the angle below has its own.
        const CQoErrorDist tolerance(kPlace);
        if (!Same(a.Base, b.Base) || !ZERO(a.StartLength - b.StartLength) || !ZERO(a.EndLength - b.EndLength) ||
            !ZERO(a.A - b.A))
            return 0;
    }
    const CQoErrorDist angles(kAngle);
    return SameAngle(a.Angle, b.Angle) ? 1 : 0;
}

int CZuCvSXFSymbolCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    CZuCvRecord ra;
    CZuCvRecord rb;
    if (!ReadBoth(fig, first, second, &ra, &rb)) return 0;
    const _ArrangeExAttr* a = CQoArrangeProc::GetArrangeExAttr(&ra);
    const _ArrangeExAttr* b = CQoArrangeProc::GetArrangeExAttr(&rb);
    // Link must be equal before the placements are compared, so two symbols at the same place with
    // different links do not match. A record without placement data matches nothing.
    if (a == nullptr || b == nullptr || a->Link != b->Link) return 0;
    {
        const CQoErrorDist tolerance(kPlace);
        const DPoint pa = a->Pos;
        const DPoint pb = b->Pos;
        // The two zoom factors are compared as if they were a point, under the same tolerance as
        // the position.
        const DPoint za = a->Zoom;
        const DPoint zb = b->Zoom;
        if (!Same(pa, pb) || !Same(za, zb)) return 0;
    }
    const CQoErrorDist angles(kAngle);
    return SameAngle(a->Angle, b->Angle) ? 1 : 0;
}

// --- pictures -------------------------------------------------------------------------

namespace {

// The picture header of the info's image entry in the figure's extra data, or none.
const _PictureExtraHeader* PictureHeader(CQoExtraDataVariable& entries, const _PictureInfo& info) {
    // An entry shorter than the header counts as none, so the callers can read every header field.
    // The header is returned in place, not copied: entries has to outlive its use.
    std::uint32_t length = 0;
    const void* data = entries.GetData(static_cast<std::uint32_t>(info.ExtraNo), &length);
    return data != nullptr && length >= kPictureHeaderBytes ? static_cast<const _PictureExtraHeader*>(data) : nullptr;
}

std::string PictureFileName(const _PictureExtraHeader& header) {
    const char* name = CQoPicture::GetFileName(&header);
    // The length is capped at the size of the field, so a name that fills it without a terminating
    // zero is not read past its end.
    return name != nullptr ? std::string(name, strnlen(name, sizeof header.FileName)) : std::string();
}

}  // namespace

// Builds the picture's four corners around Pos: the anchors shift the unturned rectangle, then the
// angle turns it about Pos. With Pos (100, 50), width 40, height 20, HAnchor 1 and VAnchor 2, the
// shift is (-20, -20), and at 90 degrees the first corner lands on (120, 30). An anchor outside 0
// to 2 trips the assert and adds no shift.
void CZuCvSXFPictureCheckerItem::MakeFramePolyLine(const _PictureInfo& info, CDtPolyLine* frame) {
    const DPoint p = info.Pos;
    const double w = info.Width, h = info.Height;
    double dx = 0, dy = 0;
    switch (info.HAnchor) {
    case 0: break;
    case 1: dx = -w / 2; break;
    case 2: dx = -w; break;
    default: DebugAssert(0, "CZuCvSXFPictureCheckerItem::MakeFramePolyLineでhBaseに不正な値が入っています。");
    }
    switch (info.VAnchor) {
    case 0: break;
    case 1: dy = -h / 2; break;
    case 2: dy = -h; break;
    default: DebugAssert(0, "CZuCvSXFPictureCheckerItem::MakeFramePolyLineでvBaseに不正な値が入っています。");
    }
    const double c = cosd(info.Angle), s = sind(info.Angle);
    frame->SetCount(0);
    for (const DPoint& corner : {DPoint{0, 0}, DPoint{0, h}, DPoint{w, h}, DPoint{w, 0}}) {
        const double x = corner.x + dx, y = corner.y + dy;
        const DPoint q{p.x + x * c - y * s, p.y + x * s + y * c};
        frame->AddPoint(&q);
    }
}

int CZuCvSXFPictureCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    CZuCvRecord ra;
    CZuCvRecord rb;
    if (!ReadBoth(fig, first, second, &ra, &rb)) return 0;
    const _PictureInfo* a = CQoPicture::GetInfo(&ra, 110);
    const _PictureInfo* b = CQoPicture::GetInfo(&rb, 110);
    if (a == nullptr || b == nullptr) return 0;
    CQoExtraDataVariable entries;
    if (CQoPicture::GetExtraData(fig, &entries) == 0) return 0;
    const _PictureExtraHeader* ha = PictureHeader(entries, *a);
    const _PictureExtraHeader* hb = PictureHeader(entries, *b);
    if (ha == nullptr || hb == nullptr) return 0;
    // File names differing only in the case of ASCII letters are the same picture.
    if (platform::text::CompareIgnoreAsciiCase(PictureFileName(*ha), PictureFileName(*hb)) != 0) return 0;
    CDtPolyLine fa;
    CDtPolyLine fb;
    MakeFramePolyLine(*a, &fa);
    MakeFramePolyLine(*b, &fb);
    const CQoErrorDist tolerance(kLoose);
    // Comparing frames rather than fields lets pictures with different anchors match when they
    // cover the same place. Corners are paired in order, so a picture turned by 180 degrees on the
    // same rectangle does not match. Both frames have four corners.
    for (int i = 0; i < fa.GetCount(); ++i) {
        DPoint pa{}, pb{};
        fa.GetPoint(i, &pa);
        fb.GetPoint(i, &pb);
        if (!Same(pa, pb)) return 0;
    }
    return 1;
}

// --- externally defined SXF symbols ---------------------------------------------------

namespace {

// The fields of the 320-byte symbol block that the test reads.
struct DefSymbol {
    std::int32_t ColorFlag = 0;
    std::int32_t Color = 0;
    std::string Name;
    double Angle = 0;
    double Scale = 0;
};

DefSymbol DefSymbolOf(const CZuCvRecord& rec) {
    const ZuCvExternally_Defined_Symbol_StructDF block = CZuCvSxfDefSymbolRec(rec).GetData();
    const std::uint8_t* b = block.Bytes;
    DefSymbol d;
    // The offsets are those of the packed block: the name takes bytes 12 to 268, and the two
    // doubles at 285 and 293 are unaligned, hence memcpy instead of a cast.
    std::memcpy(&d.ColorFlag, b + 4, 4);
    std::memcpy(&d.Color, b + 8, 4);
    const char* name = reinterpret_cast<const char*>(b + 12);
    // At most 257 bytes are taken, so a name without a terminating zero stays within its field.
    d.Name.assign(name, strnlen(name, 257));
    std::memcpy(&d.Angle, b + 285, 8);
    std::memcpy(&d.Scale, b + 293, 8);
    return d;
}

}  // namespace

int CZuCvSXFSxfDefSymbolCheckerItem::DoOverlapCheck(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) {
    CZuCvRecord ra;
    CZuCvRecord rb;
    if (!ReadBoth(fig, first, second, &ra, &rb)) return 0;
    const DefSymbol a = DefSymbolOf(ra);
    const DefSymbol b = DefSymbolOf(rb);
    // Names compare byte for byte, so a trail byte is never taken for a letter.
    if (a.Name.empty() || a.Name != b.Name) return 0;
    {
        const CQoErrorDist tolerance(kPlace);
        DPoint pa{}, pb{};
        // The position comes from the record's own point, not from the symbol block; a record that
        // yields no point matches nothing.
        if (ra.GetDtPoint(&pa) == 0 || rb.GetDtPoint(&pb) == 0 || !Same(pa, pb)) return 0;
    }
    {
        const CQoErrorDist angles(kAngle);
        if (!SameAngle(a.Angle, b.Angle)) return 0;
    }
    {
        // Scales have the tightest tolerance of all, 1e-14, in a block of its own so that it does
        // not reach the other values.
        const CQoErrorDist scales(1e-14);
        if (!ZERO(a.Scale - b.Scale)) return 0;
    }
    // Colours count only when both flags are set: flags 1 and 1 with colours 3 and 5 give 0, while
    // flags 0 and 1 with the same colours give 1.
    return a.ColorFlag != 0 && b.ColorFlag != 0 && a.Color != b.Color ? 0 : 1;
}
