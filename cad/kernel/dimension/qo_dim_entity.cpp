/*
 * Wraps one database record as a single part of a dimension, a line, arc, polyline or text, and
 * carries a small head of attribute bits with it. Setters write geometry straight into the owned
 * record, while the bits live in a member and reach the record only through SetExAttrDataToRec,
 * which runs before cloning, transforming, writing and updating. Reading goes the other way
 * through GetExAttrDataFromRec. The parent dimension supplies the default look and the scale, and
 * the Modified and DeleteNext flags decide what Update does with the database.
 */
#include "cad/kernel/dimension/qo_dim_entity.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/view/qo_view_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CQoDimEntity, CObject)

CQoDimEntity::CQoDimEntity() : DtbRecord(new CQoDtbRecord) {}

CQoDimEntity::CQoDimEntity(CQoFig* fig) : Fig(fig), DtbRecord(new CQoDtbRecord) {}

// Allocates a record of its own before copying, because each entity's destructor deletes the
// record it holds.
CQoDimEntity::CQoDimEntity(const CQoDimEntity& other) : CObject(), DtbRecord(new CQoDtbRecord) {
    CopyFrom(other);
}

CQoDimEntity& CQoDimEntity::operator=(const CQoDimEntity& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

// Assigns the record's contents rather than its pointer. The process object is not copied; the
// target keeps the one it has or creates one on demand. Parent is copied as a plain pointer, so
// both entities then refer to the same dimension.
int CQoDimEntity::CopyFrom(const CQoDimEntity& other) {
    Fig = other.Fig;
    *DtbRecord = *other.DtbRecord;
    Modified = other.Modified;
    DeleteNext = other.DeleteNext;
    DimAttr = other.DimAttr;
    Parent = other.Parent;
    return 1;
}

// The record and the process object are owned here; Fig and Parent are only borrowed.
CQoDimEntity::~CQoDimEntity() {
    delete DtbRecord;
    delete DimEntityProc;
}

// The second argument is ignored.
void CQoDimEntity::SetModifiedFlag(int modified, int) { Modified = modified; }

// Joining a dimension also adopts its figure. Passing null detaches the part but leaves the last
// figure in place.
void CQoDimEntity::SetParent(CQoDimension* parent) {
    Parent = parent;
    if (parent != nullptr) Fig = parent->GetFig();
}

// Stores the current attribute bits in the record first, so that the copied record agrees with the
// copied members. The caller owns the returned object.
CQoDimEntity* CQoDimEntity::Clone() {
    SetExAttrDataToRec();
    return new CQoDimEntity(*this);
}

void CQoDimEntity::Init(CQoFig* fig) {
    Fig = fig;
    DtbRecord->Clear();
    Modified = 0;
    DeleteNext = 0;
    DimAttr = 0;
    Parent = nullptr;
}

// The setting comes from the parent, so a part without one reports 0 and leaves the output alone.
int CQoDimEntity::GetDimInfo(DimInfo* out) const {
    if (out == nullptr || Parent == nullptr) return 0;
    return Parent->GetDimInfo(out);
}

// --- the record ----------------------------------------------------------------------

int CQoDimEntity::SetDtbRecord(const CQoDtbRecord& rec) {
    // Init also drops the parent and the old attribute bits, so a caller that needs the parent
    // must set it again afterwards. The figure is passed back in to survive the reset.
    Init(Fig);
    *DtbRecord = rec;
    // Returns 0 when the record holds no head for this kind of part. On success the entity counts
    // as modified, since SetExAttrData sets the flag.
    return GetExAttrDataFromRec();
}

int CQoDimEntity::GetDtbRecord(CQoDtbRecord* out) const {
    if (out == nullptr) return 0;
    *out = *DtbRecord;
    return 1;
}

int CQoDimEntity::GetDtbNo() const { return DtbRecord->GetDtbNo(); }

int CQoDimEntity::GetEtype() const {
    return DtbRecord->GetDtbRecordPtr() != nullptr ? DtbRecord->GetEtype() : 0;
}

unsigned long CQoDimEntity::GetElemNo() const { return DtbRecord->GetElemNo(); }

// Gives -1 when the record is empty, which keeps that case apart from layer 0.
int CQoDimEntity::GetLayNo() const {
    return DtbRecord->GetDtbRecordPtr() != nullptr ? static_cast<int>(DtbRecord->GetLayNo()) : -1;
}

void CQoDimEntity::SetDimAttr(unsigned long bits) {
    DimAttr = bits;
    Modified = 1;
}

void CQoDimEntity::SetDeleteNext(int flag) {
    DeleteNext = flag;
    Modified = 1;
}

// The runtime class name is fetched once and kept in a member, so the returned pointer refers to
// storage of this entity and must not outlive it.
const char* CQoDimEntity::GetClassString() {
    if (ClassString.IsEmpty()) ClassString = GetRuntimeClass()->m_lpszClassName;
    return ClassString;
}

// Each mask bit switches on one test: 1 for the invalid attribute, 2 for a pending deletion, 4 for
// hidden. With mask 3 a hidden part still passes, and with mask 0 everything does.
int CQoDimEntity::IsValid(int mask) const {
    if ((mask & 1) != 0 && (DimAttr & DIMATTR_INVALID) != 0) return 0;
    if ((mask & 2) != 0 && DeleteNext != 0) return 0;
    if ((mask & 4) != 0 && IsVisible() == 0) return 0;
    return 1;
}

// Visibility is kept in the record's condition bits, not in DimAttr, so it travels with the record
// itself.
int CQoDimEntity::IsVisible() const { return (DtbRecord->GetCondition() & DIMCOND_HIDDEN) == 0; }

void CQoDimEntity::SetInvisible(int flag) {
    if (flag != 0)
        DtbRecord->ConditionON(DIMCOND_HIDDEN);
    else
        DtbRecord->ConditionOFF(DIMCOND_HIDDEN);
    Modified = 1;
}

// --- geometry ---------------------------------------------------------------------------

int CQoDimEntity::SetLine(const DtLine* line, unsigned long attr) {
    if (line == nullptr) return 0;
    if (DtbRecord->GetEtype() != kEtypeLine) DtbRecord->SetEtype(kEtypeLine);
    DtbRecord->SetDtLine(line);
    Modified = 1;
    // Zero means "keep the present bits", here and in the other geometry setters. To clear them
    // all, use SetDimAttr(0).
    if (attr != 0) DimAttr = attr;
    return 1;
}

int CQoDimEntity::SetLine(const DPoint& p1, const DPoint& p2, unsigned long attr) {
    const DtLine line{p1, p2};
    return SetLine(&line, attr);
}

int CQoDimEntity::SetArc(const DtArc* arc, unsigned long attr) {
    if (arc == nullptr) return 0;
    if (DtbRecord->GetEtype() != kEtypeArc) DtbRecord->SetEtype(kEtypeArc);
    DtbRecord->SetDtArc(arc);
    Modified = 1;
    if (attr != 0) DimAttr = attr;
    return 1;
}

int CQoDimEntity::SetArc(const DPoint& centre, double r, double as, double ae,
                         unsigned long attr) {
    const DtArc arc{centre, r, as, ae, 0};
    return SetArc(&arc, attr);
}

int CQoDimEntity::SetCircle(const DPoint& centre, double r, unsigned long attr) {
    // A circle is an arc from 0 to 360 degrees whose condition is kDtFull; SetArc with separate
    // angles stores condition 0 instead.
    const DtArc arc{centre, r, 0, 360, kDtFull};
    return SetArc(&arc, attr);
}

int CQoDimEntity::SetPolyLine(const DtPolyLine* pl, unsigned long attr) {
    if (pl == nullptr) return 0;
    if (DtbRecord->GetEtype() != kEtypePolyLine) DtbRecord->SetEtype(kEtypePolyLine);
    DtbRecord->SetDtPolyLine(pl);
    Modified = 1;
    if (attr != 0) DimAttr = attr;
    return 1;
}

int CQoDimEntity::SetPolyLine(CDtPolyLine& pl, unsigned long attr) {
    if (DtbRecord->GetEtype() != kEtypePolyLine) DtbRecord->SetEtype(kEtypePolyLine);
    DtbRecord->SetDtPolyLine(pl);
    Modified = 1;
    if (attr != 0) DimAttr = attr;
    return 1;
}

int CQoDimEntity::SetPolyLineCount(int n) { return DtbRecord->SetPolyLineCount(n); }
int CQoDimEntity::SetPointPolyLine(int index, const DPoint* p) { return DtbRecord->SetPoint(index, p); }
int CQoDimEntity::AddPointPolyLine(const DPoint* p) { return DtbRecord->DtPolyLinePointAdd(p); }

int CQoDimEntity::SetText(const DPoint& base, unsigned char hbase, unsigned char vbase,
                          double angle, const char* text, unsigned long attr) {
    if (text == nullptr) return 0;
    // Text that exists already keeps its height, width and style, and only slope, base and string
    // change. A record that was not text starts with zeroed metrics and style 0; ApplyDimInfo
    // fills them in later, and GetTextRect borrows the dimension's values until then.
    ChrInfo info{};
    int style = 0;
    if (DtbRecord->GetEtype() == kEtypeChar) {
        DPoint old{};
        DtbRecord->GetDtChar(&old, &info, &style);
    } else {
        DtbRecord->SetEtype(kEtypeChar);
    }
    info.Slope = angle;
    info.Attr.Hbase = hbase;
    info.Attr.Vbase = vbase;
    DtbRecord->SetDtChar(&base, &info, style);
    DtbRecord->SetDtCharString(text);
    Modified = 1;
    if (attr != 0) DimAttr = attr;
    return 1;
}

int CQoDimEntity::SetTextBasePoint(const DPoint& base) {
    if (GetEtype() != kEtypeChar) return 0;
    // Writes into the record in place, so the string and the other text attributes stay as they
    // are.
    DtbRecord->RefDtbRecChar()->Base = base;
    Modified = 1;
    return 1;
}

int CQoDimEntity::SetTextBase(unsigned char hbase, unsigned char vbase) {
    if (GetEtype() != kEtypeChar) return 0;
    DtbRecord->RefDtbRecChar()->Info.Attr.Hbase = hbase;
    DtbRecord->RefDtbRecChar()->Info.Attr.Vbase = vbase;
    Modified = 1;
    return 1;
}

int CQoDimEntity::SetTextHBase(unsigned char hbase) {
    if (GetEtype() != kEtypeChar) return 0;
    DtbRecord->RefDtbRecChar()->Info.Attr.Hbase = hbase;
    Modified = 1;
    return 1;
}

int CQoDimEntity::SetTextVBase(unsigned char vbase) {
    if (GetEtype() != kEtypeChar) return 0;
    DtbRecord->RefDtbRecChar()->Info.Attr.Vbase = vbase;
    Modified = 1;
    return 1;
}

int CQoDimEntity::SetTip(int tips, int tipe) {
    // Arrowheads exist only on curve types. The empty record is tested first, and for other types
    // the call returns 0 without marking the part modified.
    if (DtbRecord->GetDtbRecordPtr() == nullptr || !IsCurveEtype(GetEtype())) return 0;
    Modified = 1;
    return DtbRecord->SetTip(tips, tipe);
}

int CQoDimEntity::SetTips(int tips) {
    if (DtbRecord->GetDtbRecordPtr() == nullptr || !IsCurveEtype(GetEtype())) return 0;
    Modified = 1;
    return DtbRecord->SetTips(tips);
}

int CQoDimEntity::SetTipe(int tipe) {
    if (DtbRecord->GetDtbRecordPtr() == nullptr || !IsCurveEtype(GetEtype())) return 0;
    Modified = 1;
    return DtbRecord->SetTipe(tipe);
}

int CQoDimEntity::GetLine(DPoint* p1, DPoint* p2) const {
    DtLine line{};
    // On failure none of the outputs is written, so callers may preset defaults. Either pointer
    // may be null when that end is not wanted.
    if (GetLine(&line) == 0) return 0;
    if (p1 != nullptr) *p1 = line.Start;
    if (p2 != nullptr) *p2 = line.End;
    return 1;
}

int CQoDimEntity::GetLine(DtLine* line) const {
    if (line == nullptr || GetEtype() != kEtypeLine) return 0;
    return DtbRecord->GetDtLine(line);
}

int CQoDimEntity::GetArc(DPoint* centre, double* r, double* as, double* ae,
                         unsigned short* condition) const {
    DtArc arc{};
    if (GetArc(&arc) == 0) return 0;
    if (centre != nullptr) *centre = arc.Center;
    if (r != nullptr) *r = arc.R;
    if (as != nullptr) *as = arc.As;
    if (ae != nullptr) *ae = arc.Ae;
    if (condition != nullptr) *condition = arc.Condition;
    return 1;
}

int CQoDimEntity::GetArc(DtArc* arc) const {
    if (arc == nullptr || GetEtype() != kEtypeArc) return 0;
    return DtbRecord->GetDtArc(arc);
}

int CQoDimEntity::GetPolyLine(DtPolyLine* pl) const {
    if (pl == nullptr || GetEtype() != kEtypePolyLine) return 0;
    return DtbRecord->GetDtPolyLine(pl);
}

int CQoDimEntity::GetPolyLine(CDtPolyLine* pl) const {
    if (pl == nullptr || GetEtype() != kEtypePolyLine) return 0;
    return DtbRecord->GetDtPolyLine(pl);
}

int CQoDimEntity::GetPolyLineCount() const {
    return GetEtype() == kEtypePolyLine ? DtbRecord->GetPolyLineCount() : 0;
}

int CQoDimEntity::GetPolyLineArea(DRect* box) const {
    if (box == nullptr || GetEtype() != kEtypePolyLine) return 0;
    // The box is obtained together with the polyline data; the polyline itself is only a
    // by-product here and is dropped.
    DtPolyLine pl{};
    if (DtbRecord->GetDtPolyLine(&pl, box) == 0) return 0;
    return 1;
}

int CQoDimEntity::GetTip(int* tips, int* tipe) const {
    if (DtbRecord->GetDtbRecordPtr() == nullptr || !IsCurveEtype(GetEtype())) return 0;
    return DtbRecord->GetTip(tips, tipe);
}

int CQoDimEntity::GetTips() const {
    return DtbRecord->GetDtbRecordPtr() != nullptr && IsCurveEtype(GetEtype()) ? DtbRecord->GetTips() : 0;
}

int CQoDimEntity::GetTipe() const {
    return DtbRecord->GetDtbRecordPtr() != nullptr && IsCurveEtype(GetEtype()) ? DtbRecord->GetTipe() : 0;
}

CString CQoDimEntity::GetText(DPoint* base, unsigned char* hbase, unsigned char* vbase,
                              double* angle) const {
    CString text;
    if (GetEtype() != kEtypeChar) return text;
    DtbRecord->GetDtCharString(text);
    if (base != nullptr || angle != nullptr) {
        DPoint b{};
        ChrInfo info{};
        int style = 0;
        DtbRecord->GetDtChar(&b, &info, &style);
        if (base != nullptr) *base = b;
        if (hbase != nullptr) *hbase = info.Attr.Hbase;
        if (vbase != nullptr) *vbase = info.Attr.Vbase;
        if (angle != nullptr) *angle = info.Slope;
    }
    return text;
}

int CQoDimEntity::GetTextBase(unsigned char* hbase, unsigned char* vbase) const {
    if (GetEtype() != kEtypeChar) return 0;
    const ChrAttr& a = DtbRecord->RefDtbRecChar()->Info.Attr;
    if (hbase != nullptr) *hbase = a.Hbase;
    if (vbase != nullptr) *vbase = a.Vbase;
    return 1;
}

int CQoDimEntity::GetTextHBase() const {
    if (GetEtype() == kEtypeChar) return DtbRecord->RefDtbRecChar()->Info.Attr.Hbase;
    // A part that is not text answers with the dimension's own text setting, or with 0 if it has
    // no parent.
    DimInfo info{};
    return GetDimInfo(&info) != 0 ? info.CharInfo.Attr.Hbase : 0;
}

int CQoDimEntity::GetTextVBase() const {
    if (GetEtype() == kEtypeChar) return DtbRecord->RefDtbRecChar()->Info.Attr.Vbase;
    DimInfo info{};
    return GetDimInfo(&info) != 0 ? info.CharInfo.Attr.Vbase : 0;
}

// --- the head exchange --------------------------------------------------------------------

CQoDimEntityProc* CQoDimEntity::EnsureDimEntityProc() {
    // The process class is looked up by name, and its object is created on first use and kept
    // until the destructor.
    const CRuntimeClass* cls = CRuntimeClass::FromName(GetProcClassName());
    if (cls == nullptr) return nullptr;
    if (DimEntityProc == nullptr) {
        CObject* made = cls->CreateObject();
        // If the class makes something that is not a dimension process, the object is deleted at
        // once and the member stays null, so a later call tries again.
        DimEntityProc = dynamic_cast<CQoDimEntityProc*>(made);
        if (DimEntityProc == nullptr) {
            delete made;
            return nullptr;
        }
    }
    // The cached object may stem from an earlier call, so it is checked against the class named
    // now; a mismatch yields null instead of a process of the wrong kind.
    return DimEntityProc->IsKindOf(cls) ? DimEntityProc : nullptr;
}

int CQoDimEntity::GetExAttrData(DimExAttr* out) const {
    // The top-level bit is derived from the parent each time the head is built, so it need not be
    // kept up to date in DimAttr. A part with a parent stores it cleared, a free one stores it
    // set, and the member itself is unchanged.
    out->DimAttr = Parent == nullptr ? (DimAttr | DIMATTR_TOPLEVEL) : (DimAttr & ~DIMATTR_TOPLEVEL);
    out->Reserve = 0;
    return 1;
}

int CQoDimEntity::SetExAttrData(const DimExAttr& head) {
    DimAttr = head.DimAttr;
    Modified = 1;
    return 1;
}

int CQoDimEntity::RemoveExAttr() {
    // Uses only a process object that exists already. Before the first head exchange there is
    // none, and the call returns 0 without touching the record.
    if (DimEntityProc == nullptr) return 0;
    return DtbRecord->DelEntityProc(DimEntityProc->GetRuntimeClass()->m_lpszClassName);
}

int CQoDimEntity::GetExAttrDataFromRec() {
    CQoDimEntityProc* proc = EnsureDimEntityProc();
    if (proc == nullptr) return 0;
    const char* name = proc->GetRuntimeClass()->m_lpszClassName;
    // A record that does not carry this process name belongs to another kind of entity, and
    // DimAttr is left as it was.
    if (DtbRecord->ExAttrIdNameCompare(name) == 0) return 0;
    std::uint32_t size = 0;
    const void* data = DtbRecord->GetExAttr(name, &size);
    // Starting from the invalid bit covers a missing or short block: the call still returns 1, but
    // IsValid with mask bit 1 then rejects the part. A block longer than the head is accepted and
    // only its leading bytes are read.
    DimExAttr head{DIMATTR_INVALID, 0};
    if (data != nullptr && size >= sizeof head) std::memcpy(&head, data, sizeof head);
    return SetExAttrData(head);
}

int CQoDimEntity::SetExAttrDataToRec() {
    CQoDimEntityProc* proc = EnsureDimEntityProc();
    if (proc == nullptr) return 0;
    DimExAttr head{};
    GetExAttrData(&head);
    // Stored under the same class name that GetExAttrDataFromRec looks for; the two must stay in
    // step or the head is not found again.
    return DtbRecord->SetEntityProc(proc->GetRuntimeClass()->m_lpszClassName, &head, sizeof head);
}

// --- look ---------------------------------------------------------------------------------

int CQoDimEntity::ApplyDimInfo() {
    if (Parent == nullptr) return 0;
    const DimInfo* info = Parent->GetDimInfo();
    if (info == nullptr) return 0;
    const int etype = GetEtype();
    if (IsCurveEtype(etype)) {
        LinAttr* attr = DtbRecord->RefLineAttr();
        if (attr == nullptr) return 0;
        // The dimension's line attributes replace the whole structure, arrowhead fields included.
        // Those belong to the individual part, so they are saved here and put back after the copy.
        const std::uint8_t tips = attr->Tips, tipe = attr->Tipe;
        *attr = info->LineAttr;
        attr->Tips = tips;
        attr->Tipe = tipe;
        Modified = 1;
        return 1;
    }
    if (etype == kEtypeChar) {
        DtbRecChar* text = DtbRecord->RefDtbRecChar();
        int style = info->StyleNo;
        // A style that fixes the base or the slope would override the dimension's own.
        if (Fig != nullptr && style != 0) {
            const CQoCharStyleCtrl* styles = Fig->GetCharStyleCtrl();
            const CQoCharStyle* cs =
                styles != nullptr ? styles->GetStyle(static_cast<std::uint16_t>(style)) : nullptr;
            if (cs != nullptr && (cs->IsUseHBase() != 0 || cs->IsUseVBase() != 0 || cs->IsUseSlope() != 0))
                style = 0;
        }
        // Slope and base place this particular text, so they survive the copy of the general text
        // setting, just as the arrowheads do for curves.
        const double slope = text->Info.Slope;
        const std::uint8_t hbase = text->Info.Attr.Hbase, vbase = text->Info.Attr.Vbase;
        text->Info = info->CharInfo;
        text->Info.Slope = slope;
        text->Info.Attr.Hbase = hbase;
        text->Info.Attr.Vbase = vbase;
        text->StyleNo = static_cast<std::uint16_t>(style);
        Modified = 1;
        return 1;
    }
    return 0;
}

int CQoDimEntity::GetTextRect(DRect* rect, double* angle, CQoFontStyleCtrl* fonts) {
    if (rect == nullptr || GetEtype() != kEtypeChar) return 0;
    // Works on a copy, because the substitutions and scaling below are only for measuring and must
    // not reach the record.
    DtbRecChar text = *DtbRecord->RefDtbRecChar();
    CString string;
    DtbRecord->GetDtCharString(string);
    if (string.IsEmpty()) return 0;
    // Without a height or width there is nothing to measure, so the dimension's metrics and style
    // stand in. The text's own slope and base are kept. With no dimension to ask, the call fails.
    if (ZERO(text.Info.Height) || ZERO(text.Info.Width)) {
        DimInfo info{};
        if (GetDimInfo(&info) == 0) return 0;
        const ChrInfo own = text.Info;
        text.Info = info.CharInfo;
        text.StyleNo = info.StyleNo;
        text.Info.Slope = own.Slope;
        text.Info.Attr.Hbase = own.Attr.Hbase;
        text.Info.Attr.Vbase = own.Attr.Vbase;
    }
    // Here the angle is an input that overrides the stored slope; it is not written back.
    if (angle != nullptr) text.Info.Slope = *angle;
    const DPoint scale = Parent != nullptr ? Parent->GetScale() : DPoint{1.0, 1.0};
    const double a = text.Info.Slope;
    // Height and line spacing run across the baseline, hence the added 90 degrees, while width and
    // character spacing run along it. With unequal x and y scales the two directions scale
    // differently. A part without a parent uses scale 1.
    text.Info.Height = CDtLine::ScaleLength(text.Info.Height, a + 90.0, scale, 1);
    text.Info.LineSpace = CDtLine::ScaleLength(text.Info.LineSpace, a + 90.0, scale, 1);
    text.Info.Width = CDtLine::ScaleLength(text.Info.Width, a, scale, 1);
    text.Info.Space = CDtLine::ScaleLength(text.Info.Space, a, scale, 1);
    CQoRecVFont font(fonts);
    if (font.MakeData(&text, string, 1.0, 1, 0) == 0) return 0;
    return font.GetArea(rect, nullptr);
}

// --- text angles --------------------------------------------------------------------------

double CQoDimEntity::GetTextAngle(double angle, int* flipped) { return GetTextAngle(0, angle, flipped); }

double CQoDimEntity::GetTextAngle(int mode, double angle, int* flipped) {
    // Results lie above -90 and up to 90 degrees in the normal case, and above -60 and up to 120
    // in mode 1. An angle of 110 thus becomes -70 normally but stays 110 in mode 1.
    const double low = mode == 1 ? 120.0 : 90.0;
    const double high = mode == 1 ? 300.0 : 270.0;
    int turned = 0;
    double a = angle;
    if (ZERO(a) || ZERO(a - 360.0) || ZERO(a + 360.0)) a = 0;
    // Brings the angle into one turn: 450 loses 360 and gives 90, while -30 has a quotient of 0
    // less 1, so 360 is added and gives 330. A multiple such as -720 lands on 360, which the next
    // line turns into 0.
    a -= 360.0 * (std::trunc(a / 360.0) - (a < 0 ? 1.0 : 0.0));
    if (ZERO(a) || ZERO(a - 360.0)) a = 0;
    else if (ZERO(a - 90.0)) a = 90;
    else if (ZERO(a - 270.0)) a = 270;
    double result = a;
    // An angle equal to the lower limit within tolerance stays put, so vertical text at 90 is not
    // turned. In the normal mode 200 becomes 20 and counts as flipped.
    if (!ZERO(a - low) && a > low) {
        if (a <= high || ZERO(a - high)) {
            result = a - 180.0;
            turned = 1;
        } else {
            // A full turn leaves the direction of the text the same, so this is not reported as
            // flipped: 330 becomes -30.
            result = a - 360.0;
        }
    }
    if (flipped != nullptr) *flipped = turned;
    return result;
}

// --- drawing and transforms ------------------------------------------------------------------

int CQoDimEntity::Draw(CQoViewCtrl* view) {
    if (view == nullptr) return 0;
    // Nothing to draw counts as success; only a missing view returns 0.
    if (IsVisible() == 0 || DeleteNext != 0) return 1;
    if (DtbRecord->GetDtbRecordPtr() == nullptr) return 1;
    // The element type is turned into a compile-time tag, so each branch below is compiled only
    // for its own type. Types without a branch draw nothing and return 1.
    return DispatchEtype(GetEtype(), [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            DtLine line{};
            DtbRecord->GetDtLine(&line);
            // A line without length is skipped, as are the other curves when they have no extent.
            if (ZERO(CDtLine(line).GetLength())) return 1;
            const DtbRecLine draw{*DtbRecord->GetLineAttr(), line};
            view->Draw(&draw, -1, -1, -1, nullptr);
            return 1;
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            DtArc arc{};
            DtbRecord->GetDtArc(&arc);
            // No radius or no sweep: nothing of length to draw.
            if (CDtArc(arc).IsZero() != 0) return 1;
            const DtbRecArc draw{*DtbRecord->GetLineAttr(), arc};
            view->Draw(&draw, -1, -1, -1, nullptr);
            return 1;
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            DtEllipse e{};
            DtbRecord->GetDtEllipse(&e);
            if (CDtEllipse(e).IsZero() != 0) return 1;
            const DtbRecEllipse draw{*DtbRecord->GetLineAttr(), e};
            view->Draw(&draw, -1, -1, -1, nullptr);
            return 1;
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            if (ZERO(CDtPolyLine(*DtbRecord->GetDtPolyLine()).GetLength())) return 1;
            DtbRecPolyLine draw{};
            draw.Attr = *DtbRecord->GetLineAttr();
            DtPolyLine pl{};
            DRect box{};
            DtbRecord->GetDtPolyLine(&pl, &box);
            draw.PolyLine = pl;
            draw.Rect = box;
            view->Draw(&draw, -1, -1, -1, nullptr);
            return 1;
        } else if constexpr (IsEtype<Tag, kEtypeChar>) {
            CString text;
            DtbRecord->GetDtCharString(text);
            view->Draw(DtbRecord->RefDtbRecChar(), text, -1, -1);
            return 1;
        } else {
            return 1;
        }
    });
}

namespace {

// The common steps of a transform: the record carries the current data, the process
// transforms a non-node record, and the transformed data flows back.
template <class Fn>
int Transform(CQoDimEntity& entity, CQoDtbRecord& rec, Fn fn) {
    // The order matters: the head goes into the record before the process works on it, and is read
    // back afterwards so that DimAttr matches what the record then holds.
    entity.SetExAttrDataToRec();
    CQoDimEntityProc* proc = entity.GetDimEntityProc();
    if (proc == nullptr) return 0;
    // A node record skips the geometric step but is still marked modified and has its head read
    // back.
    if (rec.GetEtype() != kEtypeNode) fn(*proc);
    entity.SetModifiedFlag(1, 0);
    entity.GetExAttrDataFromRec();
    return 1;
}

}  // namespace

int CQoDimEntity::Move(double dx, double dy) {
    const DPoint ofs{dx, dy};
    // The lambda captures locals by reference, which holds because Transform runs it before
    // returning.
    return Transform(*this, *DtbRecord, [&](CQoDimEntityProc& p) { p.PrllRecord(DtbRecord, &ofs); });
}

int CQoDimEntity::Rotate(const DPoint& centre, double angle) {
    return Transform(*this, *DtbRecord,
                     [&](CQoDimEntityProc& p) { p.RoteRecord(DtbRecord, &centre, angle); });
}

int CQoDimEntity::Mirror(const DPoint& p1, const DPoint& p2) {
    const DtLine axis{p1, p2};
    return Transform(*this, *DtbRecord, [&](CQoDimEntityProc& p) { p.MirrRecord(DtbRecord, &axis, 0); });
}

int CQoDimEntity::Zoom(const DPoint& base, double sx, double sy) {
    const DPoint factors{sx, sy};
    return Transform(*this, *DtbRecord,
                     [&](CQoDimEntityProc& p) { p.ZoomRecord(DtbRecord, &base, &factors, 0); });
}

int CQoDimEntity::Zoom(const DPoint& base, double s) { return Zoom(base, s, s); }

// --- the database ------------------------------------------------------------------------

int CQoDimEntity::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    if (ctrl == nullptr) return -10;
    SetModifiedFlag(0, 0);
    DtbRecord->Clear();
    const int result = ctrl->Read(dtbNo, static_cast<std::uint32_t>(elemNo), DtbRecord);
    if (result < 0) {
        DtbRecord->Clear();
        return result;
    }
    Fig = ctrl->GetFig();
    // A record without a matching head is refused with -10 and cleared, so a failed read leaves no
    // foreign data behind.
    if (GetExAttrDataFromRec() == 0) {
        DtbRecord->Clear();
        return -10;
    }
    // Reading the head has set the flag through SetExAttrData; it is reset because the part now
    // equals what is stored.
    Modified = 0;
    return result;
}

int CQoDimEntity::Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) {
    // A part marked for deletion is not written at all.
    if (ctrl == nullptr || DeleteNext != 0) return 0;
    SetExAttrDataToRec();
    DtbRecord->SetLayNo(layNo);
    DtbRecord->SetFig(ctrl->GetFig());
    const long result = ctrl->Write(dtbNo, DtbRecord);
    // After a failed write the element number is zeroed, so Update and Delete treat the part as
    // not stored. Modified is cleared only on success.
    if (result < 1)
        DtbRecord->SetElemNo(0);
    else
        Modified = 0;
    return static_cast<int>(result);
}

int CQoDimEntity::Update(CQoDtbCtrl* ctrl) {
    // A pending deletion takes precedence over any change and is carried out by record.
    if (DeleteNext != 0) return Delete(ctrl, 1);
    if (ctrl == nullptr || DtbRecord->GetDtbNo() < 0 || DtbRecord->GetElemNo() == 0) return 0;
    // An unchanged part reports success without a database call.
    if (Modified == 0) return 1;
    SetExAttrDataToRec();
    const int result = ctrl->Update(*DtbRecord);
    if (result > 0) Modified = 0;
    return result;
}

int CQoDimEntity::Delete(CQoDtbCtrl* ctrl, int byRecord) {
    if (ctrl == nullptr || DtbRecord->GetDtbNo() < 0 || DtbRecord->GetElemNo() == 0) return 0;
    // Deleting by record leaves the entity's number and flags alone. Deleting by number detaches
    // the entity below: with the number zeroed and DeleteNext cleared, a later Write is accepted
    // again.
    if (byRecord != 0) return ctrl->Delete(*DtbRecord);
    const int result = ctrl->Delete(DtbRecord->GetDtbNo(), DtbRecord->GetElemNo());
    DtbRecord->SetElemNo(0);
    DeleteNext = 0;
    Modified = 0;
    return result;
}
