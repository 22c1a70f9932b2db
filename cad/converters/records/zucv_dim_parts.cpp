#include "cad/converters/records/zucv_dim_parts.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_arc_geom.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_line.h"

VT_IMPLEMENT_DYNCREATE(CZuCvDimExtLineRec, CQoDimExtLine)
VT_IMPLEMENT_DYNCREATE(CZuCvDimTextRec, CQoDimText)
VT_IMPLEMENT_DYNCREATE(CZuCvDimTipArrowRec, CQoDimTipArrow)
VT_IMPLEMENT_DYNCREATE(CZuCvDimLineRec, CQoDimLine)
VT_IMPLEMENT_DYNCREATE(CZuCvDimUnknownRec, CQoDimUnknown)

namespace {

struct PartKind {
    int DataType;
    const char* ProcName;
    const char* SubName;
};
constexpr PartKind kExtLine{161, "CZuCvDimExtLineEntityProc", "CZuCvDimExtLineSubEntityProc"};
constexpr PartKind kLine{130, "CZuCvDimLineEntityProc", "CZuCvDimLineSubEntityProc"};
constexpr PartKind kText{162, "CZuCvDimTextEntityProc", "CZuCvDimTextSubEntityProc"};
constexpr PartKind kTipArrow{160, "CZuCvDimTipArrowEntityProc", "CZuCvDimTipArrowSubEntityProc"};
constexpr std::uint32_t kPartCondition = 0x21400000;
constexpr std::uint32_t kPartSideCondition = 0x21500000;

// The part's attribute and block read back: the record's entry named after the held
// process, of exactly the attribute's size, and the block of exactly 36 bytes; then set.
template <class Attr, class Set>
int ReadPart(ZuCvDimProcHolder& holder, const PartKind& kind, CQoDtbRecord* rec, ZuCv_DimPartData* data, Set set) {
    CZuCvEntityProc* proc = holder.Ensure(kind.DataType);
    if (proc == nullptr || rec == nullptr) return 0;
    Attr attr{};
    if (carrowby::CopyRecBlock(*rec, proc->GetRuntimeClass()->m_lpszClassName, &attr) == 0) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (view.GetCarrowbyDataSize(kind.SubName) != sizeof(ZuCv_DimPartData)) return 0;
    ZuCv_DimPartData block{};
    if (view.GetCarrowbyData(kind.SubName, &block) == 0) return 0;
    *data = block;
    set(attr);
    return 1;
}

// The attribute under the process name and the block under the sub-entity name.
template <class Attr>
int StorePart(const PartKind& kind, CQoDtbRecord* rec, const Attr& attr, const ZuCv_DimPartData& data) {
    CZuCvRecord view = CZuCvRecord::View(*rec);
    const int stored = view.SetZuCvEntityProc(kind.ProcName, &attr, sizeof attr);
    const int block = view.SetZuCvSubEntityProc(kind.SubName, &data, sizeof data);
    return stored != 0 && block != 0 ? 1 : 0;
}

template <class Attr, class Get>
int WritePart(ZuCvDimProcHolder& holder, const PartKind& kind, CQoDtbRecord* rec, const ZuCv_DimPartData& data,
              Get get) {
    if (holder.Ensure(kind.DataType) == nullptr || rec == nullptr) return 0;
    rec->ConditionON(kPartCondition);
    Attr attr{};
    if (get(&attr) == 0) return 0;
    return StorePart(kind, rec, attr, data);
}

}  // namespace

// --- the part records ---------------------------------------------------------------------

int CZuCvDimExtLineRec::GetExAttrDataFromRec() {
    return ReadPart<DimExtLineAttr>(Proc, kExtLine, DtbRecord, &Data, [this](const auto& a) { SetExtLineAttr(a); });
}

int CZuCvDimTextRec::GetExAttrDataFromRec() {
    return ReadPart<DimTextAttr>(Proc, kText, DtbRecord, &Data, [this](const auto& a) { SetTextAttr(a); });
}

int CZuCvDimTipArrowRec::GetExAttrDataFromRec() {
    return ReadPart<DimTipArrowAttr>(Proc, kTipArrow, DtbRecord, &Data, [this](const auto& a) { SetTipArrowAttr(a); });
}

int CZuCvDimLineRec::GetExAttrDataFromRec() {
    return ReadPart<DimLineAttr>(Proc, kLine, DtbRecord, &Data, [this](const auto& a) { SetDimLineAttr(a); });
}

int CZuCvDimExtLineRec::SetExAttrDataToRec() {
    return WritePart<DimExtLineAttr>(Proc, kExtLine, DtbRecord, Data,
                                     [this](DimExtLineAttr* a) { return GetExtLineAttr(a); });
}

int CZuCvDimTextRec::SetExAttrDataToRec() {
    return WritePart<DimTextAttr>(Proc, kText, DtbRecord, Data, [this](DimTextAttr* a) { return GetTextAttr(a); });
}

int CZuCvDimTipArrowRec::SetExAttrDataToRec() {
    return WritePart<DimTipArrowAttr>(Proc, kTipArrow, DtbRecord, Data,
                                      [this](DimTipArrowAttr* a) { return GetTipArrowAttr(a); });
}

int CZuCvDimLineRec::SetExAttrDataToRec() { return Proc.Ensure(kLine.DataType) != nullptr ? SetInitRecData() : 0; }

int CZuCvDimLineRec::SetInitRecData() {
    DtbRecord->ConditionON(kPartCondition);
    DimLineAttr attr{};
    if (GetDimLineAttr(&attr) == 0) return 0;
    CZuCvRecord view = CZuCvRecord::View(*DtbRecord);
    view.ClearExAttr();
    view.InitZuCvBaseInfo();
    view.SetZuCvDataType(kLine.DataType);
    if (DtbRecord->GetDtbNo() >= 0) {
        const int sheet = carrowby::SheetNoOfDtb(DtbRecord->GetDtbCtrl(), DtbRecord->GetDtbNo());
        if (sheet >= 0) view.SetSheetNo(sheet);
    }
    return StorePart(kLine, DtbRecord, attr, Data);
}

// --- the linear builder --------------------------------------------------------------------

namespace {

using dimarc::LineElem;
using dimarc::PointElem;

DtLine ReferenceLine(const DPoint& base, double angle) {
    return DtLine{base, DPoint{base.x + 100.0 * cosd(angle), base.y + 100.0 * sind(angle)}};
}

}  // namespace

void CZuCvDimLineRec::SetPlacement(const DPoint& base, double angle, const ArrangeParam* arrange) {
    DrawPoint = base;
    DimAngle = angle;
    if (arrange != nullptr) CQoDimension::SetScale(arrange->Zoom);
}

void CZuCvDimLineRec::SetExtAngleFrom(const DtLine& line) {
    double d = CDtLine(line).GetAngle() - DimAngle;
    if (ZERO(d) || ZERO(360.0 - std::fabs(d))) d = 0.0;
    d -= 360.0 * std::floor(d / 360.0);
    if (d > 180.0) d -= 180.0;
    ExtAngle = d;
}

int CZuCvDimLineRec::CrossesReference(const DtLine& line) const {
    const DtLine ref = ReferenceLine(DrawPoint, DimAngle);
    DPoint cross{};
    return qoCalIns2l(&ref, &line, &cross) == 2 ? 0 : 1;
}

int CZuCvDimLineRec::SortAndBuild() { return SortElem() != 0 ? ZuCvMakeDimension() : 0; }

int CZuCvDimLineRec::ZuCvMakeDimension(const DPoint& p1, const DPoint& p2, const DPoint& base, double angle,
                                       const ArrangeParam* arrange) {
    SetPlacement(base, angle, arrange);
    BaseElem[0] = PointElem(p1);
    BaseElem[1] = PointElem(p2);
    return SortAndBuild();
}

int CZuCvDimLineRec::ZuCvMakeDimension(const DPoint& p, const DtLine& line, const DPoint& base, double angle,
                                       const ArrangeParam* arrange) {
    SetPlacement(base, angle, arrange);
    BaseElem[0] = PointElem(p);
    BaseElem[1] = LineElem(line);
    SetExtAngleFrom(line);
    if (CrossesReference(line) == 0) return 0;
    return SortAndBuild();
}

int CZuCvDimLineRec::ZuCvMakeDimension(const DtLine& line, const DPoint& p, const DPoint& base, double angle,
                                       const ArrangeParam* arrange) {
    return ZuCvMakeDimension(p, line, base, angle, arrange);
}

int CZuCvDimLineRec::ZuCvMakeDimension(const DtLine& line, const DPoint& base, double angle,
                                       const ArrangeParam* arrange) {
    return ZuCvMakeDimension(line.Start, line.End, base, angle, arrange);
}

int CZuCvDimLineRec::ZuCvMakeDimension(const DtLine& l1, const DtLine& l2, const DPoint& base, double angle,
                                       const ArrangeParam* arrange) {
    SetPlacement(base, angle, arrange);
    BaseElem[0] = LineElem(l1);
    BaseElem[1] = LineElem(l2);
    SetExtAngleFrom(l1);
    if (CrossesReference(l1) == 0 || CrossesReference(l2) == 0) return 0;
    const double cross = (l1.End.x - l1.Start.x) * (l2.End.y - l2.Start.y) -
                         (l1.End.y - l1.Start.y) * (l2.End.x - l2.Start.x);
    if (!ZERO(cross)) return 0;
    return SortAndBuild();
}

int CZuCvDimLineRec::ZuCvMakeDimension(const DtElement& e1, const DtElement& e2, const DPoint& base, double angle,
                                       const ArrangeParam* arrange) {
    const bool line1 = e1.Kind == kDtElemLine;
    const bool line2 = e2.Kind == kDtElemLine;
    if ((!line1 && e1.Kind != kDtElemPoint) || (!line2 && e2.Kind != kDtElemPoint)) return 0;
    if (line1 && line2) return ZuCvMakeDimension(e1.Elem.Line, e2.Elem.Line, base, angle, arrange);
    if (line1) return ZuCvMakeDimension(e1.Elem.Line, e2.Elem.Point, base, angle, arrange);
    if (line2) return ZuCvMakeDimension(e1.Elem.Point, e2.Elem.Line, base, angle, arrange);
    return ZuCvMakeDimension(e1.Elem.Point, e2.Elem.Point, base, angle, arrange);
}

int CZuCvDimLineRec::MakeExtLinePart(int side, const DtLine& reference, const DimInfo& info, DPoint* end) {
    auto part = std::make_unique<CQoDimExtLine>(Fig);
    part->SetParent(this);
    part->SetDimAngle(DimAngle);
    part->SetExtAngle(ExtAngle);
    const DtElement& target = BaseElem[side];
    const DPoint scale = GetScale();
    const int made = target.Kind == kDtElemLine
                         ? part->MakeExtLine(target.Elem.Line, reference, info.ELOffset, info.ELExtension, &scale)
                         : part->MakeExtLine(target.Elem.Point, reference, info.ELOffset, info.ELExtension, &scale);
    if (made == 0) return 0;
    part->SetDimAttr(part->GetDimAttr() | (side == 0 ? DIMATTR_FIRST : DIMATTR_SECOND));
    DtLine l{};
    if (part->GetLine(&l) == 0) return 0;
    if (CDtLine(l).IsZero() != 0) {
        *end = l.End;
    } else if (CDtLine(l).GetCrossPoint(&reference, end) == 0) {
        return 0;
    }
    AddEntTail(part.release(), 1);
    return 1;
}

int CZuCvDimLineRec::ZuCvMakeDimension() {
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    DPoint scale = GetScale();
    if (scale.x <= 0) scale.x = 1.0;
    if (scale.y <= 0) scale.y = 1.0;
    CQoDimension::SetScale(scale);
    const DtLine reference = ReferenceLine(DrawPoint, DimAngle);
    DPoint p1{};
    DPoint p2{};
    if (MakeExtLinePart(0, reference, info, &p1) == 0 || MakeExtLinePart(1, reference, info, &p2) == 0) return 0;

    auto text = std::make_unique<CQoDimText>(Fig);
    text->SetParent(this);
    const CString value = text->MakeDimString(p2.x - p1.x, p2.y - p1.y, "", "");
    const DPoint middle{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    if (text->SetText(middle, 1, 0, CQoDimEntity::GetTextAngle(DimAngle, nullptr), value, 2) == 0) return 0;
    text->GetDtbRecord()->ConditionON(kPartSideCondition);
    AddEntTail(text.release(), 1);

    auto line = std::make_unique<CQoDimTipArrow>(Fig);
    line->SetParent(this);
    if (line->SetLine(p1, p2, DIMATTR_TEXTLINE | DIMATTR_DIM) == 0) return 0;
    line->SetTip(info.LineAttr.Tips, info.LineAttr.Tipe);
    line->GetDtbRecord()->ConditionON(kPartSideCondition);
    AddEntTail(line.release(), 1);
    SetZuCvNarrowFlag(&scale);
    return 1;
}

int CZuCvDimLineRec::SetZuCvNarrowFlag(const DPoint* scale) {
    const double sx = scale != nullptr && scale->x > 0 ? scale->x : 1.0;
    const double sy = scale != nullptr && scale->y > 0 ? scale->y : 1.0;
    if (IsValid(3) == 0) return 0;
    CQoDimEntity* text = GetEntHead(DIMATTR_TEXT, 0);
    CQoDtbRecord* rec = text != nullptr ? text->GetDtbRecord() : nullptr;
    CString string;
    if (rec == nullptr || !rec->IsCharType() || rec->GetDtCharString(string) == 0 || string.IsEmpty()) return 0;
    CQoRecVFont font(Fig != nullptr ? Fig->GetFontStyleCtrl() : nullptr);
    DRect area{};
    if (font.MakeData(rec->RefDtbRecChar(), string, 1.0, 1, 0) == 0 || font.GetArea(&area, nullptr) == 0) return 0;
    const double width = std::fabs(area.Max.x - area.Min.x);
    CQoDimEntity* dimLine = GetEntHead(DIMATTR_DIM, 0);
    DtLine l{};
    if (dimLine == nullptr || dimLine->GetLine(&l) == 0) return 0;
    const double slope = rec->RefDtbRecChar()->Info.Slope;
    const double length = CDtLine::ScaleLength(CDtLine(l).GetLength(), slope, DPoint{sx, sy}, 0);
    if (width <= length) {
        SetDimAttr(GetDimAttr() & ~DIMATTR_NARROW);
        text->SetDimAttr(text->GetDimAttr() & ~DIMATTR_NARROW);
    } else {
        SetDimAttr(GetDimAttr() | DIMATTR_NARROW);
        if (FindLeader() != nullptr) {
            SetDimAttr(GetDimAttr() & ~DIMATTR_NARROW);
            text->SetDimAttr(text->GetDimAttr() & ~DIMATTR_NARROW);
        }
    }
    return 1;
}

// --- uninterpreted dimensions -----------------------------------------------------------------

int CZuCvDimUnknownRec::SetExAttrDataToRec() {
    const int result = CQoDimUnknown::SetExAttrDataToRec();
    if (result != 0) SetInitRecData();
    return result;
}

namespace {

int InitUnknownRecord(CQoDtbRecord* rec) {
    CZuCvRecord view = CZuCvRecord::View(*rec);
    view.ClearExAttr();
    view.InitZuCvBaseInfo();
    view.SetZuCvDataType(166);
    if (rec->GetDtbNo() >= 0) {
        const int sheet = carrowby::SheetNoOfDtb(rec->GetDtbCtrl(), rec->GetDtbNo());
        if (sheet >= 0) view.SetSheetNo(sheet);
    }
    return 1;
}

}  // namespace

int CZuCvDimUnknownRec::SetInitRecData() { return InitUnknownRecord(DtbRecord); }

int CZuCvDimUnknownRec::ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, int flag) {
    return WriteEntity(this, ctrl, dtbNo, flag, 0);
}

namespace {

// Records deeper than this are not written: a dimension tree read from a file cannot
// recurse without end.
constexpr int kMaxUnknownDepth = 64;

}  // namespace

int CZuCvDimUnknownRec::WriteEntity(CQoDimEntity* entity, CQoDtbCtrl* ctrl, int dtbNo, int flag, int depth) {
    if (ctrl == nullptr || entity == nullptr || entity->IsDeleteNext() != 0 || depth > kMaxUnknownDepth) return 0;
    auto* unknown = dynamic_cast<CQoDimUnknown*>(entity);
    auto* dim = dynamic_cast<CQoDimension*>(entity);
    const bool top = entity->GetParent() == nullptr;
    if (unknown != nullptr && top && unknown->IsSkip() != 0 && unknown->IsMulti() != 0) {
        unknown->SetSkipflag(0);
        for (POSITION pos = unknown->GetEntHeadPosition(); pos != nullptr;) {
            CQoDimEntity* child = unknown->GetEntNext(pos);
            if (child != nullptr && child->GetEtype() == kEtypeNode) unknown->SetSkipflag(1);
        }
    }
    CQoDtbRecord* rec = entity->GetDtbRecord();
    const bool node = rec != nullptr && rec->IsNodeType();
    const int multi = unknown != nullptr ? unknown->IsMulti() : 0;
    const int skip = unknown != nullptr ? unknown->IsSkip() : 0;
    const bool written = !node || !((!top && multi == 0) || (top && skip != 0));
    int result = 1;
    int opened = -1;
    if (written) {
        if (node) {
            CZuCvRecord view = CZuCvRecord::View(*rec);
            view.ClearZuCvSubExAttr();
            InitUnknownRecord(rec);
            view.SetDtNode(CString("BaseModule::") + "Dimension::" + "Unknown");
            rec->SetLayNo(0xffff);
        }
        result = static_cast<int>(ctrl->Write(dtbNo, rec));
        if (result < 1 || !node) return result;
        opened = ctrl->NodeBegin(dtbNo, static_cast<std::uint32_t>(result));
    }
    const int nodeNo = result;
    if (dim != nullptr) {
        for (POSITION pos = dim->GetEntHeadPosition(); pos != nullptr;) {
            POSITION here = pos;
            CQoDimEntity* child = dim->GetEntNext(pos);
            if (child == nullptr) {
                result = 0;
                break;
            }
            if (child->IsDeleteNext() != 0 || child->IsVisible() == 0) {
                delete dim->RemoveEnt(here);
                continue;
            }
            if (child->GetDtbRecord() != nullptr) {
                CZuCvRecord converted = CZuCvRecord::View(*child->GetDtbRecord());
                if (CZuCvElemConvManager* manager = GetZuCvElemConvManager()) manager->DoConvert(converted, 0);
            }
            result = WriteEntity(child, ctrl, dtbNo, flag, depth + 1);
            if (result < 1) break;
        }
    }
    if (opened >= 0) ctrl->NodeEnd(dtbNo, opened);
    if (result >= 1 && node && opened >= 0 && top && unknown != nullptr && unknown->IsSkip() == 0) {
        unknown->RemoveAllEnt();
        if (unknown->Read(ctrl, dtbNo, static_cast<unsigned long>(nodeNo)) < 0) return 0;
    }
    return result;
}

// --- write callbacks ------------------------------------------------------------------------

namespace {

int WriteResolved(CQoDtbRecord* rec, ZuCvDimWriteBlock* block) {
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    if (ctrl == nullptr) return -1;
    const ArrangeParam& place = block->Place;
    GetLayoutToScaleRec(rec, place.Zoom, place.Pos, place.Angle);
    const DPoint back{-place.Pos.x, -place.Pos.y};
    rec->MovePrll(&back);
    rec->ClearExAttr();
    const long no = ctrl->Write(block->DtbNo, rec);
    if (no < 1) return -1;
    CZuCvRecord written;
    if (ctrl->Read(block->DtbNo, static_cast<std::uint32_t>(no), &written) >= 0) {
        CZuCvElemConvManager* manager = GetZuCvElemConvManager();
        if (manager != nullptr && manager->DoConvert(written, 0) == 1) ctrl->Update(written);
    }
    return 0;
}

}  // namespace

int sDimTipWriteProc(std::uint32_t, CQoDtbRecord* rec, long user) {
    auto* block = reinterpret_cast<ZuCvDimWriteBlock*>(user);
    if (rec == nullptr || block == nullptr || rec->GetDtbCtrl() == nullptr) return -1;
    if (block->SkipFirst != 0) {
        block->SkipFirst = 0;
        return 0;
    }
    return WriteResolved(rec, block);
}

int sArcMarkWriteProc(std::uint32_t, CQoDtbRecord* rec, long user) {
    auto* block = reinterpret_cast<ZuCvDimWriteBlock*>(user);
    if (rec == nullptr || block == nullptr || rec->GetDtbCtrl() == nullptr) return -1;
    if (rec->IsCharType()) return 0;
    return WriteResolved(rec, block);
}
