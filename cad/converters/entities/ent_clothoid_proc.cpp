/*
 * Lets a clothoid be moved, turned, scaled, mirrored, measured and edited through its stored
 * definition, from which the polyline points of the record are recomputed. Changes to the curve go
 * through EditClothoid, which keeps definition and points in step, while plain queries use
 * ReadClothoid on a copy. Operations whose result is no longer a clothoid, such as dividing or
 * scaling by unequal ratios, leave ordinary polylines. The property process shows the definition
 * as a block of rows and writes it back by row position.
 */
#include "cad/converters/entities/ent_clothoid_proc.h"

#include <cmath>

#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_polyline.h"

VT_IMPLEMENT_DYNCREATE(CWardleEntityProc, CZuCvLineEntityProc)
VT_IMPLEMENT_DYNCREATE(CWardlePropertyEntityProc, CZuCvArcPropertyEntityProc)
VT_IMPLEMENT_DYNCREATE(CWardleStdCheckEntityProc, CZuCvLineStdCheckEntityProc)
VT_IMPLEMENT_DYNCREATE(CWardleSubEntityProc, CCarrowbySubEntityProc)

namespace {

// Name under which Resolve leaves the bare definition on the resolved copy.
constexpr char kClothoidAttr[] = "DTZUCLOTHOID";

// Equals the kind of the header row in the table below; SetOwnGroup finds its group by this
// number.
constexpr int kClothoidGroup = 60000;
// The row order is a contract: AddOwnGroup picks rows by index and SetOwnGroup reads them at the
// same offset from the header. A row that is inserted or moved must be changed in all three
// places.
constexpr EntRowDef kClothoidRows[] = {
    {60000, kEntKindHeader, kEntityItemHeader, 13023, 0},
    {60001, kEntKindLength, kEntityItemDisplayOnly, 13024, 13262},
    {60002, kEntKindX, 0, 13021, 13263},
    {60003, kEntKindY, 0, 13022, 13264},
    {60004, kEntKindNumber, 0, 13020, 13265},
    {60005, kEntKindLength, 0, 13027, 13266},
    {60006, kEntKindLength, 0, 13026, 13267},
    {60007, kEntKindLength, 0, 13025, 13268},
    {60008, kEntKindChoice, 0, 13018, 13269},
    {60009, kEntKindWhole, 0, 13029, 13270},
    {60010, kEntKindLength, 0, 13028, 13271},
};

// The record's definition, changed by fn and stored back with the points recomputed;
// false (nothing changed) without clothoid data.
template <class Fn>
bool EditClothoid(CQoDtbRecord* rec, Fn fn) {
    if (rec == nullptr) return false;
    CWardleRec view;
    // Attaching makes the view work on the caller's record, so the edit needs no copying back.
    view.Attach(rec->GetDtbRecordPtr());
    DtZuClothoid def{};
    if (view.GetWardleData() == nullptr || view.GetDtClothoid(&def) == 0) return false;
    CDtClothoid clothoid(def);
    fn(clothoid);
    clothoid.GetDt(&def);
    // The new definition has to be in the record before MakePolyline runs; without that call the
    // points would still show the old curve.
    view.SetDtClothoid(&def);
    view.MakePolyline();
    return true;
}

// Reads through a copy and leaves the record alone. The definition may be used only when the
// result is true.
bool ReadClothoid(const CQoDtbRecord* rec, DtZuClothoid* def) {
    if (rec == nullptr) return false;
    const CWardleRec view(*rec);
    return view.GetWardleData() != nullptr && view.GetDtClothoid(def) != 0;
}

}  // namespace

// Brings an angle in degrees into one turn from 0. For 725 two whole turns are taken off, giving
// 5; for -30 one turn is added, giving 330. Rounding up in the negative branch is what lifts the
// result to zero or above: -725 gets three turns and becomes 355, while -360 becomes 0.
double EntNormaliseAlignment(double angle) {
    if (angle >= 0) return angle - 360.0 * std::trunc(angle / 360.0);
    return angle + 360.0 * std::ceil(-angle / 360.0);
}

// ---- element process ----------------------------------------------------------------

int CWardleEntityProc::PrllRecord(CQoDtbRecord* rec, const DPoint* move) {
    // The null test comes first, so the lambda never dereferences a missing move. A record without
    // clothoid data is moved by the line process instead.
    if (move == nullptr || !EditClothoid(rec, [&](CDtClothoid& c) { c.Prll(*move); }))
        return CZuCvLineEntityProc::PrllRecord(rec, move);
    return 1;
}

int CWardleEntityProc::RoteRecord(CQoDtbRecord* rec, const DPoint* centre, double angle) {
    const bool done = EditClothoid(rec, [&](CDtClothoid& c) {
        c.Rote(centre, angle);
        DtZuClothoid def{};
        c.GetDt(&def);
        // Turning can carry the angle past a full turn; a value of 380 is stored as 20. This also
        // keeps it at or above 0, the lower limit set on the angle row of the property block.
        def.Angle = EntNormaliseAlignment(def.Angle);
        c.SetDt(def);
    });
    return done ? 1 : CZuCvLineEntityProc::RoteRecord(rec, centre, angle);
}

int CWardleEntityProc::ZoomRecord(CQoDtbRecord* rec, const DPoint* base, const DPoint* ratio, unsigned long flags) {
    if (rec == nullptr || ratio == nullptr) return 0;
    // The ratios are compared within the tolerance, so a tiny rounding difference does not cost
    // the record its clothoid definition.
    if (!ZERO(ratio->x - ratio->y)) {
        // No clothoid follows different ratios: the points are scaled as a polyline.
        const int result = CZuCvEntityProc::ZoomRecord(rec, base, ratio, flags);
        // The conversion comes after scaling because it removes the clothoid data and keeps the
        // points as they then are.
        ConvertPolyline(rec);
        return result;
    }
    // The tips are scaled only when bit 1 is set and bit 0x1000 is clear: flags 1 scales them,
    // flags 0x1001 does not.
    if ((flags & 1) != 0 && (flags & 0x1000) == 0) ZoomZuCvTip(rec, ratio);
    DtZuClothoid def{};
    // A zero ratio would collapse the curve to a point, so it is refused before the definition is
    // touched.
    if (!ReadClothoid(rec, &def) || ZERO(ratio->x) || ZERO(ratio->y)) return 0;
    // The result can be ignored, since ReadClothoid has just shown that the data is there.
    EditClothoid(rec, [&](CDtClothoid& c) { c.Zoom(ratio, base); });
    return 1;
}

int CWardleEntityProc::MirrRecord(CQoDtbRecord* rec, const DtLine* axis, unsigned long) {
    if (axis == nullptr) return 0;
    // There is no fallback to the line process as in PrllRecord and RoteRecord: without clothoid
    // data the answer is 0 and the record is unchanged.
    return EditClothoid(rec, [&](CDtClothoid& c) { c.Mirr(axis); }) ? 1 : 0;
}

int CWardleEntityProc::Divide(const CQoDtbRecord& rec, const DPoint* p, CQoDtbRecord* first, CQoDtbRecord* second) {
    if (first == nullptr || second == nullptr || p == nullptr) return 0;
    CQoDtbRecord plain(rec);
    // The cut is made on a copy without extra attributes, so neither part inherits a definition
    // that describes the whole curve. The source record stays as it was.
    plain.ClearExAttr();
    const int result = plain.Divide(p, first, second);
    for (CQoDtbRecord* part : {first, second}) {
        CZuCvPolylineRec poly(*part);
        poly.SetInitRecData();
        *part = poly;
    }
    return result;
}

const char* CWardleEntityProc::GetName(CQoDtbRecord*) const {
    return GetEntString(13017);
}

int CWardleEntityProc::IsValid(CQoDtbRecord* rec) {
    return rec != nullptr ? CWardleRec(*rec).IsWardleRec() : 0;
}

int CWardleEntityProc::Resolve(CQoDtbRecord* rec, const ArrangeParam* arrange, CQoDtbCtrl* ctrl, int dtbNo) {
    if (rec == nullptr || ctrl == nullptr) return 0;
    CDtPolyLine poly;
    if (rec->GetDtPolyLine(&poly) != 0) {
        // The points are normalised in the caller's record before the copy is taken, so both carry
        // the same points.
        poly.Normalize();
        rec->SetDtPolyLine(poly);
    }
    ZuCv_ClothoidData data{};
    data.Version = 10001;
    CWardleRec(*rec).GetWardleData(&data);
    CZuCvRecord copy(*rec);
    copy.DelEntityProc(GetClothoidProcName());
    // Clearing has to come before SetSubExAttr, or it would remove the definition that is added
    // next.
    copy.ClearZuCvSubExAttr();
    const DtZuClothoid def = data.Clothoid;
    copy.SetSubExAttr(kClothoidAttr, &def, sizeof def);
    return ResolveCopy(rec, copy, arrange, ctrl, dtbNo, "BaseModule::Group::ClothoidRec");
}

int CWardleEntityProc::GetExplanation(CQoDtbRecord* rec, ZuCvExpFigure, ZuCvExpFigure pointFormat, int unit,
                                      int swapXY, int, CString* text) const {
    DtZuClothoid def{};
    if (text == nullptr || !ReadClothoid(rec, &def)) return 0;
    DPoint centre{};
    CDtClothoid(def).GetCenterPoint(&centre);
    const CString x = EntFormatCoord(centre.x, pointFormat, unit);
    const CString y = EntFormatCoord(centre.y, pointFormat, unit);
    // Only the order of the two numbers changes: a centre of (10, 20) is written as 20, 10 when
    // swapped.
    if (swapXY != 0) {
        text->Format(GetEntString(13016), y.GetString(), x.GetString());
    } else {
        text->Format(GetEntString(13016), x.GetString(), y.GetString());
    }
    return 1;
}

int CWardleEntityProc::GetBalancePoint(CQoDtbRecord* rec, DPoint* point) {
    CDtPolyLine poly;
    if (rec == nullptr || point == nullptr || IsBalancePoint(rec) == 0 || CWardleRec(*rec).IsWardleRec() == 0 ||
        rec->GetDtPolyLine(&poly) == 0)
        return 0;
    // The point is worked out from the stored polyline, not from the definition, so it depends on
    // how the curve was split into segments.
    return EntSegmentMiddleMean(poly, point);
}

int CWardleEntityProc::GetZuCvLength(CQoDtbRecord* rec, double* length) {
    DtZuClothoid def{};
    if (length == nullptr || !ReadClothoid(rec, &def)) return 0;
    *length = CDtClothoid(def).GetLength();
    return 1;
}

int CWardleEntityProc::SetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    if (rec == nullptr || info == nullptr) return 0;
    CWardleRec view;
    view.Attach(rec->GetDtbRecordPtr());
    // The pointer leads into the attached record, so the assignment below is itself the store. A
    // record without tip data gives 0.
    ZuCv_ClothoidTipData* tip = view.GetWardleTipData();
    if (tip == nullptr) return 0;
    tip->TipInfo = *info;
    return 1;
}

int CWardleEntityProc::GetZuCvTipInfo(CZuCvRecord* rec, _ZuCvTipInfo* info) {
    ZuCv_ClothoidTipData tip{};
    // On failure the caller's info is left untouched; ConvertPolyline relies on this to keep its
    // default.
    if (rec == nullptr || info == nullptr || CWardleRec(*rec).GetWardleTipData(&tip) == 0) return 0;
    *info = tip.TipInfo;
    return 1;
}

int CWardleEntityProc::SetZuCvFillElem(CZuCvRecord* rec, int on) {
    CDtPolyLine poly;
    if (rec == nullptr || rec->GetDtPolyLine(&poly) == 0) return 0;
    // Only the area flag of the polyline changes; neither the definition nor the points are
    // recomputed.
    poly.SetArea(on);
    rec->SetDtPolyLine(poly);
    return 1;
}

// The three companions are looked up by class name. ConvertPolyline removes attributes under the
// same three names, so a renamed class has to be changed there as well.
CCarrowbySubEntityProc* CWardleEntityProc::GetZuCvSubEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CCarrowbySubEntityProc>("CWardleSubEntityProc");
}

CZuCvPropertyEntityProc* CWardleEntityProc::GetZuCvPropertyEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvPropertyEntityProc>("CWardlePropertyEntityProc");
}

CZuCvCustomStdCheckEntityProc* CWardleEntityProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return EntFindCompanion<CZuCvCustomStdCheckEntityProc>("CWardleStdCheckEntityProc");
}

int CWardleEntityProc::ConvertPolyline(CQoDtbRecord* rec) {
    if (rec == nullptr) return 0;
    CDtPolyLine poly;
    if (rec->GetDtPolyLine(&poly) != 0) {
        poly.Normalize();
        rec->SetDtPolyLine(poly);
    }
    CZuCvPolylineRec view;
    view.Attach(rec->GetDtbRecordPtr());
    // The tip settings are read before the attributes are cleared, as they would be lost
    // afterwards. A clothoid without tip data passes on the default.
    _ZuCvTipInfo tip = kZuCvTipInfoDefault;
    GetZuCvTipInfo(&view, &tip);
    ZuCv_PolylineData data{};
    data.TipInfo = tip;
    view.ClearExAttr();
    for (const char* name : {"CWardleSubEntityProc", "CWardlePropertyEntityProc", "CWardleStdCheckEntityProc"})
        view.DeleteSubExAttr(name);
    view.SetInitRecData();
    view.SetZuCvPolylineData(&data);
    view.Detach();
    return 1;
}

// ---- property process ---------------------------------------------------------------

void CWardlePropertyEntityProc::AddOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    DtZuClothoid def{};
    if (block->IsFirstPluralVisbleFalseItem() == 0 && ReadClothoid(rec, &def)) {
        // The 11 matches the header plus the ten rows added below.
        EntBeginOwnGroup(block, kClothoidRows[0], rec, 11);
        // The length follows from the other values, so it is taken from the record and shown only.
        EntAddRow(block, kClothoidRows[1], rec, rec->GetLength());
        EntAddRow(block, kClothoidRows[2], rec, def.Base.x);
        EntAddRow(block, kClothoidRows[3], rec, def.Base.y);
        EntAddRow(block, kClothoidRows[4], rec, def.Angle)->SetLimit(0, kLimitAtLeast, 0, 0);
        EntAddRow(block, kClothoidRows[5], rec, def.A);
        EntAddRow(block, kClothoidRows[6], rec, def.StartLength);
        EntAddRow(block, kClothoidRows[7], rec, def.EndLength);
        EntAddRow(block, kClothoidRows[8], rec, static_cast<int>(def.Direction))->m_strChoice = GetEntString(13019);
        EntAddRow(block, kClothoidRows[9], rec, static_cast<int>(def.Terms));
        EntAddRow(block, kClothoidRows[10], rec, def.Pitch);
    }
}

void CWardlePropertyEntityProc::SetOwnGroup(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    // A negative position means there is no group to apply, and the record is left alone.
    const int at = EntAppliedGroup(block, kClothoidGroup);
    if (at >= 0) {
        // All rows are applied in one edit, so the points are recomputed once, from the complete
        // new definition.
        EditClothoid(rec, [&](CDtClothoid& c) {
            DtZuClothoid def{};
            // Starting from the stored definition keeps the old value of a field whose row
            // supplies none.
            c.GetDt(&def);
            // The length row (at + 1) is only shown.
            EntRowDouble(block, at + 2, &def.Base.x);
            EntRowDouble(block, at + 3, &def.Base.y);
            EntRowDouble(block, at + 4, &def.Angle);
            EntRowDouble(block, at + 5, &def.A);
            EntRowDouble(block, at + 6, &def.StartLength);
            EntRowDouble(block, at + 7, &def.EndLength);
            int value = 0;
            // The variable serves two rows, so each field is set only when its own row has
            // delivered a value.
            if (EntRowInt(block, at + 8, &value)) def.Direction = value;
            if (EntRowInt(block, at + 9, &value)) def.Terms = value;
            EntRowDouble(block, at + 10, &def.Pitch);
            c.SetDt(def);
        });
    }
}

void CWardlePropertyEntityProc::AddFillAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    CDtPolyLine poly;
    LinAttr attr{};
    if (rec->GetDtPolyLine(&poly) == 0 || rec->GetLineAttr(&attr) == 0) return;
    AddFillAttr(&attr, -1, poly.IsArea(), rec->GetDtbNo(), rec->GetElemNo(), block);
}

void CWardlePropertyEntityProc::SetFillAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    CDtPolyLine poly;
    LinAttr attr{};
    if (rec->GetDtPolyLine(&poly) == 0 || rec->GetLineAttr(&attr) == 0) return;
    int closed = -1;
    // The fill starts from the present state, so it stays as it is if the block does not change
    // it.
    int filled = poly.IsArea();
    GetFillAttr(&attr, &closed, &filled, block);
    // The curve is kept open whatever the block holds; the closed value read above is not used.
    poly.SetClose(0);
    poly.SetArea(filled != 0 ? 1 : 0);
    rec->SetDtPolyLine(poly);
    rec->SetLineAttr(&attr);
}

// ---- record sub-entity process -------------------------------------------------------

int CWardleSubEntityProc::GetPenColorArray(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list) {
    // The clothoid has no pens of its own; listing and updating both go to helpers shared by the
    // entity types.
    return EntGetPenColorArray(rec, list);
}

int CWardleSubEntityProc::UpdatePen(CQoDtbRecord* rec, CZuCvFigConvPenAttrList* list, int* index) {
    return EntUpdatePen(rec, list, index);
}
