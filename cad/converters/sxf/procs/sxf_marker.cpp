/*
 * Implements the SXF marker, a point record whose procedure block holds a kind, a scale and an
 * angle. The shape is not stored: GetMarkerData builds it at BaseSize around the origin, and
 * PlacePieces sizes, turns and moves it. Drawing and resolving share that path, so a resolved
 * marker is made of the same pieces as a drawn one, while extents and picking work from the size
 * alone. The process also exchanges the marker's values with a property sheet.
 */
#include "cad/converters/sxf/procs/sxf_marker.h"

#include <cmath>
#include <cstring>

#include "cad/converters/sxf/procs/sxf_place.h"
#include "cad/converters/sxf/procs/sxf_strings.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/elem_mask.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/sch_point.h"
#include "cad/kernel/edit/qo_entity_property.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/mfc/list.h"

VT_IMPLEMENT_DYNCREATE(CQoSxfMarkerProc, CQoEntityProc)

double CQoSxfMarkerRec::BaseSize = 2.5;

namespace {

using MParam = CQoSxfMarkerRec::_MParam;

constexpr std::uint32_t kMarkerCondition = 0x40;
// Kind value that closes a piece array; the transform loops stop at it.
constexpr int kEnd = -1;

void SetLine(DtElement& e, DPoint a, DPoint b) {
    e.Kind = kDtElemLine;
    e.Elem.Line = DtLine{a, b};
}

}  // namespace

// The order of the tests matters: SMBCOND_NOSCALE wins over everything and gives 0xFFFF. Otherwise
// a record on 0xFFFF, or any record under SMBCOND_LAYER, takes the arrangement's layer. With LayNo
// 5 and no condition bits, layer 3 stays 3 and 0xFFFF becomes 5.
int GetArrangedLayNo(int layer, const ArrangeParam* a) {
    if (a == nullptr) return layer;
    if ((a->Cond & SMBCOND_NOSCALE) != 0) return 0xFFFF;
    if (layer == 0xFFFF || (a->Cond & SMBCOND_LAYER) != 0) return a->LayNo;
    return layer;
}

// ---- The record ----

CQoSxfMarkerRec::CQoSxfMarkerRec() { InitMarker(); }

void SxfInitMarker(CQoDtbRecord& r) {
    SxfPlacement::InitProcPoint(r, kSxfMarkerProcName, sizeof(MParam));
    r.SetCondition(r.GetCondition() | kMarkerCondition);
}

int SxfIsMarker(const CQoDtbRecord& r) { return SxfPlacement::IsProcPoint(r, kSxfMarkerProcName, sizeof(MParam)); }

// The pointer leads to the record's own block, so writing through it changes the marker even
// though the record is passed as const. SxfSetMarkerParam and Resolve rely on this.
MParam* SxfMarkerParam(const CQoDtbRecord& r) {
    return static_cast<MParam*>(SxfPlacement::ProcBlock(r, kSxfMarkerProcName, sizeof(MParam)));
}

int SxfSetMarkerParam(CQoDtbRecord& r, const MParam* p) {
    // The accepted range 0 to 6 matches the cases of GetMarkerData. A refused block leaves the
    // stored one untouched.
    if (p == nullptr || SxfIsMarker(r) == 0 || p->kind < 0 || p->kind > 6) return 0;
    MParam* stored = SxfMarkerParam(r);
    if (stored == nullptr) return 0;
    std::memcpy(stored, p, sizeof(MParam));
    return 1;
}

void CQoSxfMarkerRec::InitMarker() { SxfInitMarker(*this); }
int CQoSxfMarkerRec::IsMarker() const { return SxfIsMarker(*this); }
int CQoSxfMarkerRec::SetMarkerParam(const _MParam* p) { return SxfSetMarkerParam(*this, p); }
CQoSxfMarkerRec::_MParam* CQoSxfMarkerRec::GetMarkerParam() const { return SxfMarkerParam(*this); }

int CQoSxfMarkerRec::GetMarkerParam(_MParam* p) const {
    if (p == nullptr || IsMarker() == 0) return 0;
    const _MParam* stored = GetMarkerParam();
    if (stored == nullptr) return 0;
    std::memcpy(p, stored, sizeof(_MParam));
    return 1;
}

// Fills the array with the unplaced shape and returns the number of pieces, not counting the
// closing kEnd entry. Five places are enough because the largest shape, the square, has four
// lines. An unknown kind gives 0 and an array closed at its first entry, so the transforms do
// nothing with it.
int CQoSxfMarkerRec::GetMarkerData(int kind, DtElement (&e)[5]) {
    std::memset(e, 0, sizeof e);
    const double b = BaseSize;
    const double h = b / 2.0;
    int n = 0;
    switch (kind) {
        case 0: {  // Asterisk
            // With BaseSize 2.5, h is 1.25 and p is about (-1.083, 0.625). The line from p through
            // the origin and its mirror image join the vertical one, giving three strokes 60
            // degrees apart, each 2.5 long.
            const DPoint p{h * cosd(150), h * sind(150)};
            SetLine(e[n++], {0, h}, {0, -h});
            SetLine(e[n++], p, {-p.x, -p.y});
            SetLine(e[n++], {p.x, -p.y}, {-p.x, p.y});
            break;
        }
        case 1:  // Circle
            e[n].Kind = kDtElemArc;
            e[n++].Elem.Arc = DtArc{{0, 0}, h, 0.0, 360.0, kDtFull};
            break;
        case 2:  // Dot
            e[n].Kind = kDtElemPoint;
            // A dot has no extent, which is why GetMaxRect and DistCheckPoint turn kind 2 away.
            e[n++].Elem.Point = DPoint{0, 0};
            break;
        case 3:  // Plus
            SetLine(e[n++], {0, h}, {0, -h});
            SetLine(e[n++], {h, 0}, {-h, 0});
            break;
        case 4:  // Square
            SetLine(e[n++], {-h, -h}, {h, -h});
            SetLine(e[n++], {h, -h}, {h, h});
            SetLine(e[n++], {h, h}, {-h, h});
            SetLine(e[n++], {-h, h}, {-h, -h});
            break;
        case 5: {  // Triangle: side 2B/sqrt(3), height B, centroid at the origin, apex up
            const double x = b / std::sqrt(3.0);
            SetLine(e[n++], {-x, -b / 3}, {x, -b / 3});
            SetLine(e[n++], {x, -b / 3}, {0, 2 * b / 3});
            SetLine(e[n++], {0, 2 * b / 3}, {-x, -b / 3});
            break;
        }
        case 6: {  // X
            // p is about (-0.884, -0.884), so each diagonal is 2.5 long, the same as the strokes
            // of the plus.
            const DPoint p{h * cosd(225), h * sind(225)};
            SetLine(e[n++], p, {-p.x, -p.y});
            SetLine(e[n++], {p.x, -p.y}, {-p.x, p.y});
            break;
        }
        default:
            e[0].Kind = kEnd;
            return 0;
    }
    e[n].Kind = kEnd;
    return n;
}

void CQoSxfMarkerRec::MarkerPrll(DtElement (&e)[5], const DPoint* offset) {
    for (auto& x : e) {
        if (x.Kind == kEnd) break;
        CQoElemArray::DtElemPrll(x.Kind, &x.Elem, offset);
    }
}

void CQoSxfMarkerRec::MarkeeRote(DtElement (&e)[5], const DPoint* centre, double angle) {
    const DPoint origin{0, 0};
    for (auto& x : e) {
        if (x.Kind == kEnd) break;
        CQoElemArray::DtElemRote(x.Kind, &x.Elem, centre != nullptr ? centre : &origin, angle);
    }
}

void CQoSxfMarkerRec::MarkerZoom(DtElement (&e)[5], const DPoint* centre, const DPoint* factors) {
    const DPoint origin{0, 0};
    for (auto& x : e) {
        if (x.Kind == kEnd) break;
        // The zoom takes the kind by pointer and may change it, so it is copied back: unequal
        // factors make an ellipse of a circle, and PieceRecord has a case for that.
        int kind = x.Kind;
        CQoElemArray::DtElemZoom(&kind, &x.Elem, centre != nullptr ? centre : &origin, factors);
        x.Kind = kind;
    }
}

// ---- The process ----

namespace {

double SizeFactor(const MParam& p, const CQoDtbRecord& r) {
    return SxfPlacement::SizeFactor(p.scale, r.GetFigInt());
}

// The pieces of a kind placed at p with the angle under the layer scale.
int PlacePieces(DtElement (&e)[5], int kind, double f, double angle, const DPoint& p, const QoLayerScale& s) {
    // Sizing and turning come before the move because both work about the origin, where the shape
    // is centred.
    const int n = CQoSxfMarkerRec::GetMarkerData(kind, e);
    const DPoint ff{f, f};
    CQoSxfMarkerRec::MarkerZoom(e, nullptr, &ff);
    CQoSxfMarkerRec::MarkeeRote(e, nullptr, angle);
    CQoSxfMarkerRec::MarkerPrll(e, &p);
    // Dividing by the layer scale comes last and about p, so the position stays put and unequal
    // scales act along the layer's axes, not the turned shape's. For a plus with f = 2 and layer
    // scale 0.5, the half stroke goes from 1.25 to 2.5 and then to 5.
    const DPoint inverse{1.0 / s.x, 1.0 / s.y};
    CQoSxfMarkerRec::MarkerZoom(e, &p, &inverse);
    return n;
}

// The drawn or written record of a piece.
void PieceRecord(CQoDtbRecord& out, const DtElement& e, const PntAttr& attr) {
    // Each case returns whether line attributes must follow. A point sets its own attributes and
    // returns false, while lines, arcs and ellipses get theirs below from the marker's pen and
    // colour.
    const bool curve = VisitDtElem(e, DtElemCases{[&](const DPoint& point) {
                                                      out.SetEtype(kEtypePoint);
                                                      const PntAttr a{attr.Pen, attr.ColorNo, 1};
                                                      out.SetPointAttr(&a);
                                                      out.SetDtPoint(&point);
                                                      return false;
                                                  },
                                                  [&](const DtLine& l) { out.SetDtLine(&l); return true; },
                                                  [&](const DtArc& a) { out.SetDtArc(&a); return true; },
                                                  [&](const DtEllipse& el) { out.SetDtEllipse(&el); return true; },
                                                  [](const auto&) { return false; }});
    if (!curve) return;
    const LinAttr a{attr.Pen, attr.ColorNo, 0, 0, 0, 0};
    out.SetLineAttr(&a);
}

PntAttr PieceAttr(const CQoDtbRecord& r, const ArrangeParam* a) {
    PntAttr attr{};
    r.GetPointAttr(&attr);
    // The arrangement overrides pen and colour just under this condition bit, and a negative value
    // keeps the record's own. Pen -1 with Color 3 gives the marker's pen in colour 3.
    if (a != nullptr && (a->Cond & 0x200) != 0) {
        if (a->Pen >= 0) attr.Pen = static_cast<std::uint8_t>(a->Pen);
        if (a->Color >= 0) attr.ColorNo = static_cast<std::uint16_t>(a->Color);
    }
    return attr;
}

}  // namespace

const char* CQoSxfMarkerProc::GetName(CQoDtbRecord* rec) const {
    if (rec != nullptr && SxfIsMarker(*rec) != 0) return SavrelString(8211);
    return CQoEntityProc::GetName(rec);
}

int CQoSxfMarkerProc::IsValid(CQoDtbRecord* rec) { return rec != nullptr ? SxfIsMarker(*rec) : 0; }

int CQoSxfMarkerProc::DrawElem(CQoDtbRecord* rec, CQoViewCtrl* views, int colour) {
    if (rec == nullptr || views == nullptr || SxfIsMarker(*rec) == 0) return 0;
    const MParam* p = SxfMarkerParam(*rec);
    if (p == nullptr) return 0;
    ArrangeParam a{};
    views->GetArrangeParam(&a);
    const int layer = GetArrangedLayNo(static_cast<int>(rec->GetLayNo()), &a);
    const QoLayerScale s = SxfPlacement::LayerScale(rec, layer);
    DPoint pos{};
    rec->GetDtPoint(&pos);
    double angle = 0;
    const bool slanted = views->IsOcfArrange() != 0;
    SxfPlacement::MapPoint(views, a, s, &pos);
    if (!slanted) {
        angle = a.Angle + p->angle;
    } else {
        // Under a slanted arrangement the angle cannot simply be added. The marker's direction is
        // sent through the translation as a unit vector, and subtracting the translated origin
        // removes any shift before the angle is measured.
        DPoint axis[3] = {{0, 0}, {1, 0}, {cosd(p->angle), sind(p->angle)}};
        views->OcfTranslate(3, axis);
        angle = atan2d(axis[2].y - axis[0].y, axis[2].x - axis[0].x);
    }
    DtElement e[5];
    const int n = PlacePieces(e, p->kind, SizeFactor(*p, *rec), angle, pos, s);
    const PntAttr attr = PieceAttr(*rec, &a);

    CQoDtbRecord piece;
    piece.SetDtbCtrl(rec->GetDtbCtrl());
    piece.SetLayNo(layer);
    const unsigned lock = views->DrawGetLock();
    // Bit 0x20 of the lock is cleared for the width call and set again while the pieces are drawn.
    // The word saved beforehand is put back after the loop.
    views->DrawSetLock(lock & ~0x20u);
    views->DrawSetWidth(1, 0);
    views->DrawSetLock(lock | 0x20u);
    // The pieces are mapped already: they are drawn without the slanted arrangement.
    if (slanted) views->EnableOcfArrange(0);
    for (int i = 0; i < n; ++i) {
        PieceRecord(piece, e[i], attr);
        views->Draw(&piece, colour);
    }
    // No path returns between the first change to the view and this point, so the lock,
    // arrangement and slanted state are put back on every run. Keep it so when adding an early
    // exit above.
    views->DrawSetLock(lock);
    views->SetArrangeParam(&a);
    if (slanted) views->EnableOcfArrange(1);
    return 1;
}

int CQoSxfMarkerProc::GetMaxRect(CQoDtbRecord* rec, const ArrangeParam* a, int, CQoElemMask* mask, DRect* rect) {
    // A marker is stored as a point, so a mask without points skips it with success and leaves the
    // rectangle as it was.
    if (mask != nullptr && mask->TestEtype(kEtypePoint, 0) == 0) return 1;
    if (rec == nullptr || SxfIsMarker(*rec) == 0) return 0;
    const MParam* p = SxfMarkerParam(*rec);
    if (p == nullptr || p->kind == 2) return 0;
    const double size = CQoSxfMarkerRec::BaseSize * SizeFactor(*p, *rec);
    const QoLayerScale s = SxfPlacement::LayerScale(rec, GetArrangedLayNo(static_cast<int>(rec->GetLayNo()), a));
    DPoint pos{};
    rec->GetDtPoint(&pos);
    // The box is centred on the position and its sides are divided by the layer scale. With
    // position (10, 10), size 5 and scale 0.5 it runs from (5, 5) to (15, 15).
    const DPoint low{pos.x - size / (2 * s.x), pos.y - size / (2 * s.y)};
    const DPoint high{low.x + size / s.x, low.y + size / s.y};
    qoComPmnx(rect, &low);
    qoComPmnx(rect, &high);
    return 1;
}

int CQoSxfMarkerProc::DistCheckPoint(const DPoint* pick, CQoDtbRecord* rec, const DPoint* scale, SchHost* host,
                                     double* dist, int* code) {
    CQoSch* const sch = SearchOf(host);
    // The miss code is set before the checks. A miss still returns 1, so the caller has to tell it
    // from a hit by the code: 16 for a miss, 0 for a hit.
    if (code != nullptr) *code = 16;
    if (rec == nullptr || pick == nullptr || scale == nullptr) return 0;
    const MParam* p = SxfMarkerParam(*rec);
    if (p == nullptr || p->kind == 2) return 0;
    const double size = CQoSxfMarkerRec::BaseSize * SizeFactor(*p, *rec);
    DPoint pos{};
    rec->GetDtPoint(&pos);
    // The pick is brought into record units and the difference is scaled back, so d is in the
    // pick's units. With scale 2, pick (20, 0) and position (9, 0), q is (10, 0) and d is 2, which
    // hits a marker of size 5.
    const DPoint q{pick->x / scale->x, pick->y / scale->y};
    const double d = std::hypot(std::fabs(pos.x - q.x) * scale->x, std::fabs(pos.y - q.y) * scale->y);
    if (d < size / 2) {
        // Anywhere within the half size counts as distance 0, while the search point added below
        // carries the true distance d and the marker's position, not the pick.
        if (dist != nullptr) *dist = 0;
        if (code != nullptr) *code = 0;
        if (sch != nullptr && (sch->GetSchCond() & 1) == 0 && (sch->GetMode() & 0x80) != 0) {
            ArrangeParam a{};
            sch->GetArrangeParam(&a);
            SchPoint hit{};
            hit.Kind = 0x80;
            hit.LayNo = GetArrangedLayNo(static_cast<int>(rec->GetLayNo()), &a);
            hit.Point = pos;
            hit.Dist = d;
            hit.Dtb1 = rec->GetDtb() != nullptr ? rec->GetDtb()->GetHandleId() : 0;
            hit.ElemNo1 = static_cast<std::int32_t>(rec->GetElemNo());
            hit.Dist1 = 0.0;
            sch->AddSchPoint(&hit);
        }
    }
    return 1;
}

int CQoSxfMarkerProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* a, CQoDtbCtrl* ctrl, int dtbNo) {
    if (rec == nullptr) return 1;
    MParam* p = SxfMarkerParam(*rec);
    if (p == nullptr) return 1;
    ArrangeParam none{};
    none.LayNo = 0xFFFF;
    none.Zoom = {1, 1};
    none.Pen = -1;
    none.Color = -1;
    const ArrangeParam& ap = a != nullptr ? *a : none;
    if ((ap.Cond & SMBCOND_RESOLVEKEEP) != 0) {
        // The marker survives here and takes up the turn in its stored block: 30 under an
        // arrangement of 45 becomes 75. The result 0 sets this case apart from the other exits,
        // which return 1.
        p->angle += ap.Angle;
        return 0;
    }
    if (ctrl == nullptr) return 1;
    int layer = GetArrangedLayNo(static_cast<int>(rec->GetLayNo()), &ap);
    // SMBCOND_NOSCALE makes GetArrangedLayNo return 0xFFFF, but the pieces need a layer to be
    // written on and to take the scale from, so the arrangement's layer is used.
    if (layer == 0xFFFF) layer = ap.LayNo;
    const QoLayerScale s = SxfPlacement::LayerScaleIn(ctrl, layer);
    const double f = SxfPlacement::SizeFactor(p->scale, ctrl->GetFigInt());
    const double angle = p->angle + ap.Angle;
    DPoint pos{};
    rec->GetDtPoint(&pos);
    DPoint d{ap.Pos.x - ap.Base.x, ap.Pos.y - ap.Base.y};
    const bool noScale = (ap.Cond & SMBCOND_NOSCALE) != 0;
    // The shift is divided by the layer scale here, and the point itself is divided as well under
    // SMBCOND_NOSCALE. Take point (4, 0), zoom 2, angle 90, scale 0.5 and shift (10, 0). Normally
    // the shift becomes (20, 0), the point (0, 8), and the result is (20, 8). With SMBCOND_NOSCALE
    // the point becomes (0, 16) and the result is (10, 16).
    if (!noScale) d = {d.x / s.x, d.y / s.y};
    CDtPoint q(pos.x * ap.Zoom.x, pos.y * ap.Zoom.y);
    const DPoint origin{0, 0};
    q.Rote(&origin, ap.Angle);
    if (noScale) q = CDtPoint(q.x / s.x, q.y / s.y);
    pos = {q.x + d.x, q.y + d.y};
    DtElement e[5];
    const int n = PlacePieces(e, p->kind, f, angle, pos, s);
    const PntAttr attr = PieceAttr(*rec, &ap);

    CQoDtbRecord node = *rec;
    node.SetLayNo(0xFFFF);
    node.CutLinkChild();
    node.ClearExAttr();
    node.SetEtype(kEtypeNode);
    node.SetDtNode("BaseModule::Group::SxfMarker");
    std::uint32_t nodeNo = 0;
    // A marker at level 0 in the target database is turned into the node in place and keeps its
    // element number. Otherwise a new node is written and the source record is left alone.
    if (ap.Level == 0 && rec->GetDtbCtrl() == ctrl && rec->GetDtbNo() == dtbNo) {
        if (ctrl->Update(node) == 0) return 1;
        nodeNo = rec->GetElemNo();
    } else {
        CQoDtbRecord fresh;
        fresh.SetEtype(kEtypeNode);
        fresh.SetLayNo(0xFFFF);
        fresh.SetDtNode("BaseModule::Group::SxfMarker");
        const long written = ctrl->Write(dtbNo, fresh);
        if (written < 1) return 1;
        nodeNo = static_cast<std::uint32_t>(written);
    }
    // The pieces must be written between NodeBegin and WriteNodeEnd to belong to the node.
    if (ctrl->NodeBegin(dtbNo, nodeNo) < 0) return 1;
    for (int i = 0; i < n; ++i) {
        CQoDtbRecord piece;
        piece.SetLayNo(layer);
        PieceRecord(piece, e[i], attr);
        ctrl->Write(dtbNo, piece);
    }
    ctrl->WriteNodeEnd(dtbNo, -1);
    return 1;
}

int CQoSxfMarkerProc::DoProperty(CQoDtbRecord* rec, CQoEntityProperty* sheet, int mode, int item) {
    if (sheet == nullptr) return 1;
    // -1 means no error. The reading code below sets an id just while this is negative, so the
    // first bad item is the one reported.
    sheet->SetErrorID(-1);
    const int op = sheet->GetOperationMode();
    if (mode == 0) {
        if (op != 0) sheet->Add(100, 1, SavrelString(8211), 0);
        sheet->Add(101, 10, SavrelString(8101), 0);
        CStringList kinds;
        // The value of item 101 is used directly as the kind, so this order has to follow the
        // cases 0 to 6 of GetMarkerData.
        for (const char* k : {"Asterisk", "Circle", "Dot", "Plus", "Square", "Triangle", "X"}) kinds.AddTail(k);
        sheet->SetList(101, kinds, -1);
        sheet->Add(102, 6, SavrelString(8102), op == 0 ? 1 : 0);
        sheet->SetLimit(102, 0.0, 1, 0, 0.0);
        sheet->Add(103, 7, SavrelString(8103), op == 0 ? 1 : 0);
        if (op == 0) {
            sheet->SetCheck(102, 1);
            sheet->SetCheck(103, 1);
        }
        sheet->Add(104, 1, SavrelString(8104), 0);
        sheet->Add(105, 12, SavrelString(8105), 0);
        sheet->Add(106, 13, SavrelString(8106), 0);
        CStringList unused;
        unused.AddTail(SavrelString(8110));
        sheet->SetList(106, unused, 0);
        if (op != 0) {
            sheet->Add(107, 1, SavrelString(8107), 0);
            sheet->Add(108, 5, SavrelString(8108), 0);
            sheet->Add(109, 5, SavrelString(8109), 0);
        }
        return 1;
    }
    if (rec == nullptr || SxfIsMarker(*rec) == 0) return 1;
    // Edits are made on a copy that starts from the stored values, so items not asked for keep
    // what they had.
    MParam block{};
    if (const MParam* p = SxfMarkerParam(*rec)) block = *p;
    PntAttr attr{};
    rec->GetPointAttr(&attr);
    DPoint pos{};
    rec->GetDtPoint(&pos);
    if (mode == 1) {
        sheet->SetValue(101, block.kind);
        sheet->SetValue(102, block.scale);
        sheet->SetValue(103, block.angle);
        sheet->SetValue(105, static_cast<int>(attr.Pen));
        sheet->SetValue(106, static_cast<int>(attr.ColorNo));
        sheet->SetValue(108, pos.x);
        sheet->SetValue(109, pos.y);
        return 1;
    }
    if (mode != 2) return 1;
    // A negative item reads back the whole sheet; otherwise one is taken, so item 103 changes the
    // angle alone.
    auto wanted = [item](int id) { return item < 0 || item == id; };
    if (wanted(101)) sheet->GetValue(101, &block.kind);
    if (wanted(102)) {
        double v = 0;
        // The negated test also catches a NaN. An unreadable, zero or negative scale becomes 1.0
        // and is reported as item 102.
        if (sheet->GetValue(102, &v) == 0 || !(v > 0)) {
            v = 1.0;
            if (sheet->GetErrorID() < 0) sheet->SetErrorID(102);
        }
        block.scale = v;
    }
    if (wanted(103)) {
        double v = 0;
        if (sheet->GetValue(103, &v) == 0) {
            v = 0.0;
            // An angle that cannot be read becomes 0, but it is no error when the item is
            // disabled.
            if (sheet->GetErrorID() < 0 && sheet->GetDisable(103) == 0) sheet->SetErrorID(103);
        }
        block.angle = v;
    }
    if (wanted(105)) {
        int v = 0;
        if (sheet->GetValue(105, &v) != 0) attr.Pen = static_cast<std::uint8_t>(v);
    }
    if (wanted(106)) {
        int v = 0;
        if (sheet->GetValue(106, &v) != 0) attr.ColorNo = static_cast<std::uint16_t>(v);
    }
    if (wanted(108)) sheet->GetValue(108, &pos.x);
    if (wanted(109)) sheet->GetValue(109, &pos.y);
    rec->SetPointAttr(&attr);
    rec->SetDtPoint(&pos);
    // The block goes through the setter so that its kind is checked; a kind outside 0 to 6 leaves
    // the old block, while the attributes and position above are already set.
    SxfSetMarkerParam(*rec, &block);
    return 1;
}
