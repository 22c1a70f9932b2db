/*
 * Lists the properties of dimensions as rows of an entity block, writes edited rows back, and
 * exchanges tip, line and text settings with common styles. Each step builds the dimension again
 * from the record, works on its information and its line and text parts, and lets the object go
 * when it returns. Reading and writing run in the same order: common rows, lines, characters, then
 * information. The kind code decides which information rows a dimension has, and one function
 * answers that for both directions, so the two sides agree.
 */
#include "cad/converters/entities/ent_dim_property.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cad/converters/entities/ent_dim_proc.h"
#include "cad/converters/entities/ent_proc_common.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_dim_proc.h"
#include "cad/converters/records/zucv_dim_rec.h"
#include "cad/converters/records/zucv_dim_rule.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_cpe_style.h"
#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"

// The three serial kinds share the plural class and radius, diameter, leader and balloon the
// single one. The unknown dimension derives from the general property class directly and so takes
// no part in the steps of the dimension class.
VT_IMPLEMENT_DYNCREATE(CZuCvDimPropertyEntityProc, CZuCvPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimSinglPropertyEntityProc, CZuCvDimPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimPluralPropertyEntityProc, CZuCvDimPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimLSerialPropertyEntityProc, CZuCvDimPluralPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimASerialPropertyEntityProc, CZuCvDimPluralPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimALSerialPropertyEntityProc, CZuCvDimPluralPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimRadiusPropertyEntityProc, CZuCvDimSinglPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimDiameterPropertyEntityProc, CZuCvDimSinglPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimLeaderPropertyEntityProc, CZuCvDimSinglPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimBalloonPropertyEntityProc, CZuCvDimSinglPropertyEntityProc)
ENT_IMPLEMENT_DYNCREATE_LONG(CZuCvDimUnknownPropertyEntityProc, CZuCvPropertyEntityProc)

namespace {

// Rows are addressed as header plus offset: the text header 20006 with offset 3 is row 20009,
// which is index 9 of the table.
constexpr int kInfoHeader = 20000;
constexpr int kTextHeader = 20006;
constexpr int kItems = 16;
constexpr std::uint32_t kNoZero = DIMINFO_CUTZERO;         // bit 1
constexpr std::uint32_t kDms = DIMINFO_DMS;                // bit 4
constexpr std::uint32_t kAutoLift = DIMINFO_GAPFROMHEIGHT;  // bit 8
constexpr std::uint32_t kNoArcMark = DIMINFO_NOARCSYMBOL;  // bit 9
// The masks take their values from the kernel's constants. The assertion stops the build if one of
// them moves to another bit.
static_assert(kNoZero == 1u << 1 && kDms == 1u << 4 && kAutoLift == 1u << 8 && kNoArcMark == 1u << 9);

// The sixteen rows: definition, choices and limits.
struct InfoRow {
    EntRowDef Def;
    unsigned short Choices;  // 0: none
    int Limit;               // 0 none; 1 at least 0 (kind 1); 17 at least 0 (kind 17)
};
// The position in this table is the row id minus 20000, and ValuesOf, the merge and the write-back
// all count on it. A new row must keep the ids without gaps, and its header must stand before it.
// Row 20012 has no choice text here because its choices are put together when the row is made.
const InfoRow kInfoRows[kItems] = {
    {{20000, kEntKindHeader, 0x10, 13039, 0}, 0, 0},
    {{20001, kEntKindChoice, 0, 13045, 13272}, 13046, 0},
    {{20002, kEntKindNumber, 0, 13040, 13273}, 0, 1},
    {{20003, kEntKindNumber, 0, 13041, 13274}, 0, 1},
    {{20004, kEntKindNumber, 0, 13042, 13275}, 0, 0},
    {{20005, kEntKindChoice, 0, 13043, 13276}, 13044, 0},
    {{20006, kEntKindHeader, 0x10, 13048, 0}, 0, 0},
    {{20007, kEntKindChoice, 0, 13059, 13277}, 13058, 0},
    {{20008, kEntKindNumber, 0, 13050, 13278}, 0, 17},
    {{20009, kEntKindWhole, 0, 13049, 13279}, 0, 17},
    {{20010, kEntKindChoice, 0, 13061, 13280}, 13060, 0},
    {{20011, kEntKindWhole, 0, 13047, 13281}, 0, 17},
    {{20012, -15, 0, 13051, 13282}, 0, 0},
    {{20013, kEntKindChoice, 0, 13056, 13283}, 13057, 0},
    {{20014, kEntKindChoice, 0, 13052, 13284}, 13053, 0},
    {{20015, kEntKindChoice, 0, 13055, 13285}, 13054, 0},
};

// What a dimension's record object keeps beside its information.
struct Extras {
    // Members that a kind does not have keep these defaults. The comparison of old and new values
    // then finds no difference in them.
    bool HasUnit = false;
    double Unit = 1.0;
    int Separator = 0;
    bool HasNarrow = false;
    int CustomNarrow = 0;
    bool HasExtLine = false;  // diameter: the extension dimension-line length
    double ExtLine = 0;
};

// Leader and balloon match none of the classes and get the defaults. The braces below fill the
// members in the order of declaration, so a member inserted in the middle would shift the values
// after it.
Extras ExtrasOf(CQoDimension* dim) {
    Extras e;
    if (auto* d = dynamic_cast<CZuCvDimLSerialRec*>(dim)) {
        // The object answers whether the narrow handling is disabled, while the row shows whether
        // it is on, so the answer is turned round: 0 becomes 1.
        e = {true, d->GetUnit(), d->GetSeparate(), true, d->IsDisableDimNarrowProc() == 0 ? 1 : 0};
    } else if (auto* d = dynamic_cast<CZuCvDimASerialRec*>(dim)) {
        e.HasNarrow = true;
        e.CustomNarrow = d->IsDisableDimNarrowProc() == 0 ? 1 : 0;
    } else if (auto* d = dynamic_cast<CZuCvDimRadiusRec*>(dim)) {
        e = {true, d->GetUnit(), d->GetSeparate()};
    } else if (auto* d = dynamic_cast<CZuCvDimDiameterRec*>(dim)) {
        e = {true, d->GetUnit(), d->GetSeparate()};
        double length = 0;
        // The length is taken only if the diameter has one; otherwise row 2 stays without a value
        // and is shown disabled.
        if (d->GetExtDimensionLineLength(&length) != 0) {
            e.HasExtLine = true;
            e.ExtLine = length;
        }
    } else if (auto* d = dynamic_cast<CZuCvDimALSerialRec*>(dim)) {
        e = {true, d->GetUnit(), d->GetSeparate()};
    }
    return e;
}

// Has to cover the same record classes as ExtrasOf. The values are only put on the object; the
// rebuild that the caller starts afterwards makes use of them.
void SetExtras(CQoDimension* dim, const Extras& e) {
    if (auto* d = dynamic_cast<CZuCvDimLSerialRec*>(dim)) {
        d->SetUnit(e.Unit);
        d->SetSeparate(e.Separator);
        d->SetCustomNarrowTip(e.CustomNarrow);
    } else if (auto* d = dynamic_cast<CZuCvDimASerialRec*>(dim)) {
        d->SetCustomNarrowTip(e.CustomNarrow);
    } else if (auto* d = dynamic_cast<CZuCvDimRadiusRec*>(dim)) {
        d->SetUnit(e.Unit);
        d->SetSeparate(e.Separator);
    } else if (auto* d = dynamic_cast<CZuCvDimDiameterRec*>(dim)) {
        d->SetUnit(e.Unit);
        d->SetSeparate(e.Separator);
    } else if (auto* d = dynamic_cast<CZuCvDimALSerialRec*>(dim)) {
        d->SetUnit(e.Unit);
        d->SetSeparate(e.Separator);
    }
}

// The rebuild is reached through each record class in turn. A kind that is not listed, such as
// leader or balloon, answers 0 and is left as it is.
int ZuCvModify(CQoDimension* dim, const DimInfo& info) {
    if (auto* d = dynamic_cast<CZuCvDimLSerialRec*>(dim)) return d->ZuCvModifyDimension(&info, 1);
    if (auto* d = dynamic_cast<CZuCvDimASerialRec*>(dim)) return d->ZuCvModifyDimension(&info, 1);
    if (auto* d = dynamic_cast<CZuCvDimRadiusRec*>(dim)) return d->ZuCvModifyDimension(&info, 1);
    if (auto* d = dynamic_cast<CZuCvDimDiameterRec*>(dim)) return d->ZuCvModifyDimension(&info, 1);
    if (auto* d = dynamic_cast<CZuCvDimALSerialRec*>(dim)) return d->ZuCvModifyDimension(&info, 1);
    return 0;
}

int UnitIndex(double unit) {
    const int index = CZuCvCadUtils::GetUnitIndex(unit);
    // The row offers three units, so an index outside 0 to 2 is shown as 1, the choice that the
    // write-back turns into 10.0.
    return index >= 0 && index <= 2 ? index : 1;
}

// One row's value for a kind: a real, an integer or nothing (the row is then disabled).
struct RowValue {
    // Has says whether the kind owns the row at all, and Real which of the two values counts.
    bool Has = false;
    bool Real = false;
    double D = 0;
    int I = 0;
};
RowValue Real(double v) { return {true, true, v, 0}; }
RowValue Int(int v) { return {true, false, 0, v}; }

// The values of rows 1 to 15 for the kind (rows 0 and 6 are headers).
std::vector<RowValue> ValuesOf(int kind, const DimInfo& info, const Extras& e) {
    // Every row starts without a value, and each block below fills those that belong to the kinds
    // it names. Kind 108, for example, ends up with rows 3, 4, 9 to 12, 14 and 15. The writer
    // calls this too, just to learn which rows it may accept.
    std::vector<RowValue> v(kItems);
    const bool ls = kind == 102, as = kind == 103, r = kind == 104, d = kind == 105, als = kind == 108;
    if (ls || as) {
        v[1] = Int(e.CustomNarrow);
        v[2] = Real(info.DLExtension);
        v[7] = Int((info.Attr & kAutoLift) != 0 ? 1 : 0);
        v[8] = Real(info.TextGapL);
    }
    // For a diameter row 2 shows its own extension length in place of DLExtension, which the
    // serial kinds show there.
    if (d && e.HasExtLine) v[2] = Real(e.ExtLine);
    if (ls || as || als) {
        v[3] = Real(info.ELExtension);
        v[4] = Real(info.ELOffset);
    }
    if (ls || as || r || d || als) {
        v[9] = Int(info.Fpunder);
        // The bit means that zeros are cut while the row means that they are shown, so the sense
        // is reversed: a set bit gives 0. Row 14 reverses its bit in the same way, whereas rows 7
        // and 13 show theirs directly.
        v[10] = Int((info.Attr & kNoZero) == 0 ? 1 : 0);
        v[11] = Int(info.DigitsZero);
    }
    if (ls || r || d || als) {
        v[12] = Int(UnitIndex(e.Unit));
        v[15] = Int(e.Separator);
    }
    if (as) v[13] = Int((info.Attr & kDms) != 0 ? 1 : 0);
    if (als) v[14] = Int((info.Attr & kNoArcMark) == 0 ? 1 : 0);
    return v;
}

void SetRow(CZuCvEntityItem* item, const RowValue& v) {
    // The type of the argument picks the overload, so a real must not be passed through the
    // integer branch, where its fraction would be lost.
    if (v.Real) item->SetValue(v.D);
    else item->SetValue(v.I);
}

bool SameRow(const CZuCvEntityItem* item, const RowValue& v) {
    if (v.Real) {
        double held = 0;
        // Reals are equal within the kernel's tolerance. A row that cannot give a value of the
        // wanted type counts as different.
        return item->GetValue(&held) != 0 && ZERO(held - v.D);
    }
    int held = 0;
    return item->GetValue(&held) != 0 && held == v.I;
}

// Compares the bytes, so a change in whichever field is noticed without naming the fields, and
// without the tolerance used for rows.
bool SameInfo(const DimInfo& a, const DimInfo& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The line parts of every body, visible only or all, in rule order with their positions.
struct LinePart {
    // The part is only borrowed: the dimension it was found in has to stay alive for as long as
    // the list is used.
    CQoDimEntity* Part;
    int Row;
};
std::vector<LinePart> LineParts(CQoDimension* dim, bool visibleOnly) {
    std::vector<LinePart> out;
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    for (CQoDimension* body : EntDimBodies(dim))
        for (int i = 0; i < rule->GetDimLineFlagCount(); ++i) {
            CQoDimEntity* line = rule->FindZuCvDimLine(body, i);
            if (line == nullptr || line->GetDtbRecord() == nullptr) continue;
            // The rows describe only the lines that can be seen, while the writers ask for all of
            // them, so a hidden line takes a change as well.
            if (visibleOnly && line->IsVisible() == 0) continue;
            out.push_back({line, i});
        }
    return out;
}

CQoDimTipArrowProc* TipProcess(const CQoDtbRecord* rec) {
    const char* name = rec->GetEntityProcName();
    // The cast also serves as a test: a line whose process is no tip arrow process gives null, and
    // callers then leave the scales alone.
    return name != nullptr ? dynamic_cast<CQoDimTipArrowProc*>(qoGetFigManager().GetEntityProc(name)) : nullptr;
}

bool IsBalloon(const CQoDtbRecord* top) {
    const char* name = top != nullptr ? top->GetEntityProcName() : nullptr;
    return name != nullptr && std::strcmp(name, "CZuCvDimBalloonEntityProc") == 0;
}

int CharStyleIndex(CQoFig* fig, int styleNo) {
    CQoCharStyleCtrl* styles = fig != nullptr ? fig->GetCharStyleCtrl() : nullptr;
    if (styles == nullptr || styleNo <= 0) return 0;
    // The choice list counts from 1 and keeps 0 for no style. If style 4 stands at position 2 the
    // answer is 3, and CharStyleNumber turns 3 back into 4. A style number that is not in the
    // table also gives 0.
    const int index = styles->GetIndex(styleNo);
    return index >= 0 ? index + 1 : 0;
}

int CharStyleNumber(CQoFig* fig, int index) {
    CQoCharStyleCtrl* styles = fig != nullptr ? fig->GetCharStyleCtrl() : nullptr;
    // An index past the end of the table gives 0, the same as no style, so a stale choice cannot
    // reach GetAt.
    if (styles == nullptr || index <= 0 || index > styles->GetCount()) return 0;
    const CQoCharStyle* style = styles->GetAt(index - 1);
    return style != nullptr ? style->GetStyleNo() : 0;
}

// The caller owns the new object. It can be null when the record gives no dimension, and each user
// leaves early in that case.
std::unique_ptr<CQoDimension> Top(CQoDtbRecord* rec) { return std::unique_ptr<CQoDimension>(CreateDimTop(rec)); }

void StoreInfo(CQoDimension* dim, const DimInfo& info, CQoDtbRecord* rec) {
    dim->SetDimInfo(&info);
    dim->SetModifiedFlag(1, 0);
    // A record without a controller has nowhere to be written, so the change then stays in the
    // object alone.
    if (rec->GetDtbCtrl() != nullptr) dim->Update(rec->GetDtbCtrl());
}

}  // namespace

// --- the order of the steps -------------------------------------------------------------------

int CZuCvDimPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    // The result of the base step is not looked at: the contour rows are added whatever it
    // answered, and the method answers 1.
    CZuCvPropertyEntityProc::DoProperty(rec, block);
    AddContourInfo(rec, block);
    return 1;
}

int CZuCvDimPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    CZuCvPropertyEntityProc::ModifyRecord(rec, block);
    SetContourInfo(rec, block);
    return 1;
}

int CZuCvDimPropertyEntityProc::DoKindProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    // The class name in the call turns off virtual dispatch. A kind's own DoProperty can therefore
    // call this method without ending up in itself again.
    CZuCvDimPropertyEntityProc::DoProperty(rec, block);
    AddLineAttrItems(rec, block);
    AddDimCharItems(rec, block);
    if (HasInfoItems()) AddDimInfoItems(rec, block);
    // The end item has to follow the last row, so a new group of rows must be added above this
    // call.
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvDimPropertyEntityProc::ModifyKindRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    CZuCvDimPropertyEntityProc::ModifyRecord(rec, block);
    SetLineAttrRecord(rec, block);
    SetDimCharRecord(rec, block);
    // The information comes last because it may rebuild the dimension, while the two steps before
    // it write to the line and text records one by one.
    if (HasInfoItems()) SetDimInfoRecord(rec, block);
    return 1;
}

// --- dimension information rows -----------------------------------------------------------------

void CZuCvDimPropertyEntityProc::AddKindInfoItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    std::unique_ptr<CQoDimension> dim = Top(rec);
    if (!dim) return;
    DimInfo info{};
    dim->GetDimInfo(&info);
    // Values are worked out before it is known whether the rows exist, as both the first dimension
    // of a selection and each later one need them.
    const std::vector<RowValue> values = ValuesOf(KindCode(), info, ExtrasOf(dim.get()));
    const int at = block->FindItemKind(kInfoHeader);
    // No header yet means that this is the first dimension, and the rows are made. For later ones
    // the existing rows are narrowed down to what the dimensions have in common.
    if (at < 0) {
        CZuCvEntityItem* header = nullptr;
        for (int i = 0; i < kItems; ++i) {
            const InfoRow& row = kInfoRows[i];
            CZuCvEntityItem* item = EntMakeItem(row.Def, rec);
            if (row.Def.kind == kEntKindHeader) {
                header = item;
                // A header is its own parent, and the rows after it hang on the header seen last.
                // This is why each header has to precede its rows in the table.
                item->m_pParent = item;
                item->SetValue(1);
            } else {
                item->m_pParent = header;
                if (row.Choices != 0) item->m_strChoice = GetEntString(row.Choices);
                // The unit choices are three strings joined by line breaks. Their order must match
                // the index used on writing: 0 is 1.0, 1 is 10.0 and 2 is 1000.0. Without the
                // constants the list stays empty.
                if (row.Def.id == 20012) {
                    CZuCvConsts* consts = GetGlobalStrCls();
                    if (consts != nullptr)
                        item->m_strChoice = consts->GetZUCV_UNITSTR(0) + "\n" + consts->GetZUCV_UNITSTR(1) + "\n" +
                                            consts->GetZUCV_UNITSTR(2);
                }
                if (row.Limit != 0) item->SetLimit(0, row.Limit, 0, 0);
                if (values[i].Has) SetRow(item, values[i]);
                else item->m_nEnable = 0;
            }
            block->AddTail(item);
        }
        return;
    }
    CZuCvEntityItem* header = block->GetAt(at);
    if (header->m_nHasValue == 0) return;
    bool any = false;
    for (int i = 1; i < kItems; ++i) {
        CZuCvEntityItem* item = block->GetAt(at + i);
        if (kInfoRows[i].Def.kind != kEntKindHeader && values[i].Has) {
            // An earlier dimension did not have this row but the present one does, so it is
            // enabled with this value. After a linear dimension, for example, an angular one
            // switches on row 13.
            if (item->m_nEnable == 0) {
                item->m_nEnable = 1;
                SetRow(item, values[i]);
            } else if (item->m_nHasValue != 0 && !SameRow(item, values[i])) {
                item->InitValue();
                item->m_nHasValue = 0;
            }
        }
        any = any || (item->m_nEnable != 0 && item->m_nHasValue != 0);
    }
    header->m_nHasValue = any ? 1 : 0;
}

void CZuCvDimPropertyEntityProc::SetKindInfoRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    std::unique_ptr<CQoDimension> dim = Top(rec);
    if (!dim) return;
    DimInfo info{};
    dim->GetDimInfo(&info);
    // Kept to find out at the end whether the rows changed something; the edits below go into the
    // other copy.
    const DimInfo before = info;
    const Extras old = ExtrasOf(dim.get());
    Extras now = old;
    // Only the Has flags are used from here on. They keep a row that was meant for another kind in
    // the selection from being written to this one.
    const std::vector<RowValue> has = ValuesOf(KindCode(), info, old);
    const int first = EntAppliedGroup(block, kInfoHeader);
    const int second = EntAppliedGroup(block, kTextHeader);
    // With neither group applied there is nothing to write, and the dimension is not touched.
    if (first < 0 && second < 0) return;
    const auto real = [&](int header, int offset, int row, double* out) {
        // The output is meaningful only when the call answers true. The shared variables d and n
        // otherwise still hold the value of an earlier row.
        return header >= 0 && has[row].Has && EntRowDouble(block, header + offset, out);
    };
    const auto whole = [&](int header, int offset, int row, int* out) {
        return header >= 0 && has[row].Has && EntRowInt(block, header + offset, out);
    };
    const auto bit = [&](std::uint32_t mask, bool on) { info.Attr = on ? info.Attr | mask : info.Attr & ~mask; };
    int n = 0;
    double d = 0;
    if (whole(first, 1, 1, &n)) now.CustomNarrow = n != 0 ? 1 : 0;
    if (real(first, 2, 2, &d)) info.DLExtension = d;
    if (real(first, 3, 3, &d)) info.ELExtension = d;
    if (real(first, 4, 4, &d)) info.ELOffset = d;
    // Offsets count from the group's own header, so row 7 is offset 1 of the text group. The third
    // argument is the index in the table and must name the same row.
    if (whole(second, 1, 7, &n)) bit(kAutoLift, n == 1);
    if (real(second, 2, 8, &d)) info.TextGapL = d;
    if (whole(second, 3, 9, &n)) info.Fpunder = static_cast<std::int16_t>(n);
    // Reversed as in ValuesOf: choosing 0 sets the bit and choosing 1 clears it. Changing only one
    // of the two sides would flip the setting each time it is applied.
    if (whole(second, 4, 10, &n)) bit(kNoZero, n == 0);
    if (whole(second, 5, 11, &n)) info.DigitsZero = static_cast<std::int16_t>(n);
    // An index outside 0 to 2 is ignored and the old unit stays.
    if (whole(second, 6, 12, &n) && n >= 0 && n <= 2) now.Unit = n == 0 ? 1.0 : n == 1 ? 10.0 : 1000.0;
    if (whole(second, 7, 13, &n)) bit(kDms, n == 1);
    if (whole(second, 8, 14, &n)) bit(kNoArcMark, n == 0);
    if (whole(second, 9, 15, &n)) now.Separator = n != 0 ? 1 : 0;
    // Nothing is rebuilt for values that did not change.
    if (KindCode() == 103) {
        dim->SetDimInfo(&info);
        if (SameInfo(info, before) && now.CustomNarrow == old.CustomNarrow) return;
        SetExtras(dim.get(), now);
        if (ModifyDimInfo(dim.get(), &info) != 0 && rec->GetDtbCtrl() != nullptr) dim->Update(rec->GetDtbCtrl());
        return;
    }
    if (SameInfo(info, before) && ZERO(now.Unit - old.Unit) && now.Separator == old.Separator &&
        now.CustomNarrow == old.CustomNarrow)
        return;
    // The unit, separator and narrow setting must be on the object before the rebuild, because the
    // rebuild is handed nothing but the dimension information.
    SetExtras(dim.get(), now);
    ZuCvModify(dim.get(), info);
}

// --- line rows ----------------------------------------------------------------------------------

void CZuCvDimPropertyEntityProc::AddLineAttrItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    std::unique_ptr<CQoDimension> dim = Top(rec);
    if (!dim) return;
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    const bool balloon = IsBalloon(rec);
    for (const LinePart& line : LineParts(dim.get(), true)) {
        CQoDtbRecord* part = line.Part->GetDtbRecord();
        LinAttr attr{};
        if (part->GetLineAttr(&attr) == 0) continue;
        // Minus one stands for an end where this line cannot have a tip. It differs from 0, which
        // is a line that may have a tip but has none at present.
        const int tips = rule->GetDimLineTips(line.Row) != 0 ? attr.Tips : -1;
        const int tipe = rule->GetDimLineTipe(line.Row) != 0 ? attr.Tipe : -1;
        DimTipArrowAttr arrow{};
        const DimTipArrowAttr* given = nullptr;
        if (tips >= 0 || tipe >= 0)
            if (CQoDimTipArrowProc* proc = TipProcess(part); proc != nullptr && proc->GetExAttr(part, &arrow) != 0) {
                // A balloon's end scale is shown with the opposite sign to the stored one: -1.5
                // appears as 1.5. The writer turns it round before reading the rows and once more
                // before storing.
                if (balloon) arrow.ScaleTipe = -arrow.ScaleTipe;
                given = &arrow;
            }
        // Line rows are filed under the numbers of the line's own record, while the character rows
        // further down use those of the dimension.
        AddLineAttr(attr.Pen, attr.ColorNo, attr.Style, tips, tipe, nullptr, given, part->GetDtbNo(), part->GetElemNo(),
                    block);
    }
}

void CZuCvDimPropertyEntityProc::SetLineAttrRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    std::unique_ptr<CQoDimension> dim = Top(rec);
    if (!dim) return;
    DimInfo info{};
    dim->GetDimInfo(&info);
    int pen = info.LineAttr.Pen, colour = info.LineAttr.ColorNo, style = info.LineAttr.Style;
    int tips = info.LineAttr.Tips, tipe = info.LineAttr.Tipe;
    // The present values go in and come out again, changed where the block has something to say.
    // The dimension's information is handled first, then each line record by the same pattern.
    GetLineAttr(&pen, &colour, &style, &tips, &tipe, nullptr, nullptr, block);
    info.LineAttr.Pen = static_cast<std::uint8_t>(pen);
    info.LineAttr.ColorNo = static_cast<std::uint16_t>(colour);
    info.LineAttr.Style = static_cast<std::uint8_t>(style);
    info.LineAttr.Tips = static_cast<std::uint8_t>(tips);
    const int kind = KindCode();
    // A linear or angular serial dimension with an extension line keeps the end tip it has in its
    // information. Single kinds, kind 108 and serial dimensions without such a line take the new
    // one.
    const bool endTip = !IsPlural() || kind == 108 || CZuCvDimLSerialRec::HasExtLine(dim.get()) == 0;
    if (endTip) info.LineAttr.Tipe = static_cast<std::uint8_t>(tipe);
    StoreInfo(dim.get(), info, rec);

    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    const bool balloon = IsBalloon(rec);
    for (const LinePart& line : LineParts(dim.get(), false)) {
        CQoDtbRecord* part = line.Part->GetDtbRecord();
        LinAttr attr{};
        if (part->GetLineAttr(&attr) == 0) continue;
        const bool s = rule->GetDimLineTips(line.Row) != 0, e = rule->GetDimLineTipe(line.Row) != 0;
        int p = attr.Pen, c = attr.ColorNo, st = attr.Style, ts = attr.Tips, te = attr.Tipe;
        CQoDimTipArrowProc* proc = s || e ? TipProcess(part) : nullptr;
        DimTipArrowAttr arrow{};
        const bool hasArrow = proc != nullptr && proc->GetExAttr(part, &arrow) != 0;
        if (hasArrow && balloon) arrow.ScaleTipe = -arrow.ScaleTipe;
        // A null pointer tells GetLineAttr to leave that end out. The value read from the record
        // then stays and is written back as it was.
        GetLineAttr(&p, &c, &st, s ? &ts : nullptr, e ? &te : nullptr, nullptr, hasArrow ? &arrow : nullptr, block);
        attr.Pen = static_cast<std::uint8_t>(p);
        attr.ColorNo = static_cast<std::uint16_t>(c);
        attr.Style = static_cast<std::uint8_t>(st);
        attr.Tips = static_cast<std::uint8_t>(ts);
        attr.Tipe = static_cast<std::uint8_t>(te);
        part->SetLineAttr(&attr);
        if (hasArrow) {
            // Turns the sign back before storing. Without it, each time the rows are applied the
            // balloon's end scale would change its sign.
            if (balloon) arrow.ScaleTipe = -arrow.ScaleTipe;
            proc->SetScale(part, arrow.ScaleTips, arrow.ScaleTipe);
        }
        // SetLineAttr and SetScale work on the record held by the part, so the update has to come
        // after both of them.
        EntUpdateRecord(part, block->GetFig());
    }
}

// --- character rows -----------------------------------------------------------------------------

void CZuCvDimPropertyEntityProc::AddKindCharItems(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    std::unique_ptr<CQoDimension> dim = Top(rec);
    if (!dim) return;
    // A serial dimension has one text for each body, and each of them is reported. Rows that
    // already exist are therefore met again by later texts of the same dimension.
    for (CQoDimension* body : EntDimBodies(dim.get())) {
        CQoDimEntity* text = GetZuCvDimElemRule()->FindZuCvDimText(body);
        if (text == nullptr || text->GetDtbRecord() == nullptr) continue;
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        if (text->GetDtbRecord()->GetDtChar(&base, &info, &style) == 0) continue;
        AddCharStyle(CharStyleIndex(rec->GetFig(), style), rec->GetDtbNo(), rec->GetElemNo(), block);
        AddCharAttr(&info.Attr, style, rec->GetDtbNo(), rec->GetElemNo(), block);
        AddCharInfo(&info, style, rec->GetDtbNo(), rec->GetElemNo(), block);
    }
}

void CZuCvDimPropertyEntityProc::SetKindCharRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    std::unique_ptr<CQoDimension> dim = Top(rec);
    if (!dim) return;
    CQoFig* fig = rec->GetFig();
    bool read = false;
    ChrInfo lastInfo{};
    int lastStyle = 0;
    for (CQoDimension* body : EntDimBodies(dim.get())) {
        CQoDimEntity* text = GetZuCvDimElemRule()->FindZuCvDimText(body);
        CQoDtbRecord* part = text != nullptr ? text->GetDtbRecord() : nullptr;
        DPoint base{};
        ChrInfo info{};
        int style = 0;
        if (part == nullptr || part->GetDtChar(&base, &info, &style) == 0) continue;
        int index = CharStyleIndex(fig, style);
        GetCharStyle(&index, block);
        // The style goes from number to list index, through the block, and back to a number. A
        // number that is not in the table becomes 0 on the way, even if the block leaves the style
        // alone.
        style = CharStyleNumber(fig, index);
        // The style has to be settled first, as both the attribute and the size rows are read for
        // a given style number.
        GetCharAttr(&info.Attr, style, block);
        GetCharInfo(&info, style, block);
        part->SetDtChar(&base, &info, style);
        EntUpdateRecord(part, block->GetFig());
        read = true;
        lastInfo = info;
        lastStyle = style;
    }
    DimInfo info{};
    dim->GetDimInfo(&info);
    // The dimension's own information follows the last text that was read. If no body had a
    // readable text, the information it already held is the starting point.
    if (read) {
        info.CharInfo = lastInfo;
        info.StyleNo = static_cast<std::uint16_t>(lastStyle);
    }
    int index = CharStyleIndex(fig, info.StyleNo);
    GetCharStyle(&index, block);
    // Choosing no style clears the number only for the plural kinds; a single kind keeps the one
    // it has.
    if (index > 0) info.StyleNo = static_cast<std::uint16_t>(CharStyleNumber(fig, index));
    else if (IsPlural()) info.StyleNo = 0;
    GetCharAttr(&info.CharInfo.Attr, info.StyleNo, block);
    GetCharInfo(&info.CharInfo, info.StyleNo, block);
    StoreInfo(dim.get(), info, rec);
}

// --- common property styles ------------------------------------------------------------------

int CZuCvDimPropertyEntityProc::GetKindCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    if (rec == nullptr || style == nullptr) return 0;
    std::unique_ptr<CQoDimension> dim = Top(rec);
    if (!dim) return 0;
    int tips = 0, tipe = 0;
    double scaleS = 0, scaleE = 0;
    // Start and end are looked for separately over all lines, and the last line with a tip wins.
    // The two may thus come from different lines, each with the scale that belongs to it.
    for (const LinePart& line : LineParts(dim.get(), false)) {
        CQoDtbRecord* part = line.Part->GetDtbRecord();
        CQoDimTipArrowProc* proc = TipProcess(part);
        LinAttr attr{};
        DimTipArrowAttr arrow{};
        if (proc == nullptr || part->GetLineAttr(&attr) == 0 || proc->GetExAttr(part, &arrow) == 0) continue;
        if (attr.Tips != 0) {
            tips = attr.Tips;
            scaleS = arrow.ScaleTips;
        }
        if (attr.Tipe != 0) {
            tipe = attr.Tipe;
            scaleE = arrow.ScaleTipe;
        }
    }
    const bool balloon = !IsPlural() && IsBalloon(rec);
    CZuCvCPETipStyle* tip = style->GetETip();
    if (balloon) {
        tip->SetBalloonFlag(1);
        tipe = 0;
    }
    // A dimension without tips still counts as handled. The style then gets no tip kinds or
    // scales, though a balloon has set its flag by now.
    if (tips == 0 && tipe == 0) return 1;
    // If only one end has a tip, it stands for both: kind 3 with scale 2 at the start and nothing
    // at the end gives 3 and 2 twice.
    tip->SetTips(static_cast<unsigned char>(tips != 0 ? tips : tipe));
    tip->SetTipe(static_cast<unsigned char>(tipe != 0 ? tipe : tips));
    tip->SetScale1(tips != 0 ? scaleS : scaleE);
    // A balloon's end kind is left out, but its end scale (0 when none was found) is its
    // second scale all the same.
    tip->SetScale2(balloon || tipe != 0 ? scaleE : scaleS);
    return 1;
}

int CZuCvDimPropertyEntityProc::ApplyCPETipStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    LinAttr attr{};
    if (rec == nullptr || style == nullptr || rec->GetLineAttr(&attr) == 0) return 0;
    CZuCvCPETipStyle* tip = style->GetETip();
    // Serial kinds keep their junction marks (kind 4).
    const auto keeps = [&](int kind) { return kind == 0 || (IsPlural() && kind == 4); };
    bool taken = false;
    unsigned char kind = 0;
    if (!keeps(attr.Tips) && tip->GetTips(kind) != 0) {
        attr.Tips = kind;
        taken = true;
    }
    if (KindCode() != 107 && !keeps(attr.Tipe) && tip->GetTipe(kind) != 0) {
        attr.Tipe = kind;
        taken = true;
    }
    // Only the record in memory is changed; the caller stores it when one of its steps answered
    // other than 0.
    return taken ? rec->SetLineAttr(&attr) : 0;
}

int CZuCvDimPropertyEntityProc::ApplyCPETipScale(CQoDimTipArrowProc* proc, CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    DimTipArrowAttr arrow{};
    if (proc == nullptr || rec == nullptr || style == nullptr || proc->GetExAttr(rec, &arrow) == 0) return 0;
    CZuCvCPETipStyle* tip = style->GetETip();
    double s1 = arrow.ScaleTips, s2 = arrow.ScaleTipe, v = 0;
    const bool has1 = tip->GetScale1(v) != 0;
    // Both getters write to the same variable, so the first scale has to be saved before the
    // second call.
    const double given1 = v;
    const bool has2 = tip->GetScale2(v) != 0;
    const double given2 = v;
    if (KindCode() != 107) {
        if (has1) s1 = given1;
        // A balloon style's second scale does not suit the other kinds, so its first one serves
        // for both ends. From a style with 2 and 5, a linear dimension takes 2 and 2, and a
        // balloon takes 2 and 5.
        if (tip->IsBalloon() != 0) {
            if (!has1) return 0;
            s2 = s1;
        } else {
            if (has2) s2 = given2;
            if (!has1 && !has2) return 0;
        }
    } else {
        if (has1) s1 = given1;
        if (tip->IsBalloon() != 0) {
            if (has2) s2 = given2;
            if (!has1 && !has2) return 0;
        } else if (!has1) {
            return 0;
        }
    }
    return proc->SetScale(rec, s1, s2);
}

int CZuCvDimPropertyEntityProc::ApplyKindCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    if (rec == nullptr || style == nullptr) return 0;
    std::unique_ptr<CQoDimension> dim = Top(rec);
    if (!dim) return 0;
    CQoDtbRecord* top = dim->GetDtbRecord();
    bool changed = top != nullptr && ApplyCPEStyleLayer(top, style) != 0;
    DimInfo info{};
    dim->GetDimInfo(&info);
    bool infoChanged = ApplyCPEStyleLinAttr(&info.LineAttr, style) != 0;
    unsigned char kind = 0;
    if (style->GetETip()->GetTips(kind) != 0) {
        info.LineAttr.Tips = kind;
        infoChanged = true;
    }
    // Kind 107 does not take over the end tip, here in its information or in ApplyCPETipStyle for
    // its lines.
    if (KindCode() != 107 && style->GetETip()->GetTipe(kind) != 0) {
        info.LineAttr.Tipe = kind;
        infoChanged = true;
    }
    // A local copy is passed and taken over only on success, so a refused style leaves the number
    // as it was.
    unsigned short styleNo = info.StyleNo;
    if (ApplyCPEStyleChrInfo(rec->GetFig(), &info.CharInfo, &styleNo, style) != 0) {
        info.StyleNo = styleNo;
        infoChanged = true;
    }
    int updated = 0;
    if (infoChanged) dim->SetDimInfo(&info);
    // The layer and the information go out in one update, as both belong to the top record.
    if (changed || infoChanged) {
        dim->SetModifiedFlag(1, 0);
        if (rec->GetDtbCtrl() != nullptr && dim->Update(rec->GetDtbCtrl()) > 0) updated = 1;
    }
    // The bodies of a plural kind have records with layers of their own, so the layer set on the
    // top record has to be repeated on each of them.
    if (IsPlural())
        for (CQoDimension* body : EntDimBodies(dim.get()))
            if (CQoDtbRecord* own = body->GetDtbRecord(); own != nullptr && ApplyCPEStyleLayer(own, style) != 0)
                updated |= EntUpdateRecord(own) > 0 ? 1 : 0;
    for (const LinePart& line : LineParts(dim.get(), false)) {
        CQoDtbRecord* part = line.Part->GetDtbRecord();
        int any = ApplyCPEStyleLayer(part, style);
        // The steps are joined with |= on integers, so each one runs even after an earlier step
        // has made a change; a short-circuit or would skip them.
        any |= ApplyCPEStyleLinAttr(part, style);
        if (CQoDimTipArrowProc* proc = TipProcess(part)) {
            // Tip settings are tried only on lines with a tip arrow process; the other lines take
            // just the layer and the line attributes.
            any |= ApplyCPETipStyle(part, style);
            any |= ApplyCPETipScale(proc, part, style);
        }
        if (any != 0) updated |= EntUpdateRecord(part) > 0 ? 1 : 0;
    }
    for (CQoDimension* body : EntDimBodies(dim.get())) {
        CQoDimEntity* text = GetZuCvDimElemRule()->FindZuCvDimText(body);
        CQoDtbRecord* part = text != nullptr ? text->GetDtbRecord() : nullptr;
        if (part == nullptr) continue;
        int any = ApplyCPEStyleLayer(part, style);
        any |= ApplyCPEStyleChrInfo(part, style);
        if (any != 0) updated |= EntUpdateRecord(part) > 0 ? 1 : 0;
    }
    // Answers 1 as soon as one record was stored, and 0 when the style changed nothing or no
    // update succeeded.
    return updated;
}

// --- rebuilds -----------------------------------------------------------------------------------

int CZuCvDimLSerialPropertyEntityProc::ModifyDimInfo(CQoDimension* dim, const DimInfo* info) {
    // The linear kind goes through the kernel's own rebuild and so accepts the kernel's serial
    // class. The other measuring kinds need one of the converter's record classes, or ZuCvModify
    // answers 0.
    auto* serial = dynamic_cast<CQoDimLSerial*>(dim);
    return serial != nullptr && info != nullptr ? serial->ModifyDimension(*info, 1) : 0;
}
int CZuCvDimASerialPropertyEntityProc::ModifyDimInfo(CQoDimension* dim, const DimInfo* info) {
    return info != nullptr ? ZuCvModify(dim, *info) : 0;
}
int CZuCvDimALSerialPropertyEntityProc::ModifyDimInfo(CQoDimension* dim, const DimInfo* info) {
    return info != nullptr ? ZuCvModify(dim, *info) : 0;
}
int CZuCvDimRadiusPropertyEntityProc::ModifyDimInfo(CQoDimension* dim, const DimInfo* info) {
    return info != nullptr ? ZuCvModify(dim, *info) : 0;
}
int CZuCvDimDiameterPropertyEntityProc::ModifyDimInfo(CQoDimension* dim, const DimInfo* info) {
    return info != nullptr ? ZuCvModify(dim, *info) : 0;
}
// Leader and balloon have nothing to rebuild from the information, so they answer 0, which tells
// the caller not to update.
int CZuCvDimLeaderPropertyEntityProc::ModifyDimInfo(CQoDimension*, const DimInfo*) { return 0; }
int CZuCvDimBalloonPropertyEntityProc::ModifyDimInfo(CQoDimension*, const DimInfo*) { return 0; }

// --- the unknown dimension ----------------------------------------------------------------------

int CZuCvDimUnknownPropertyEntityProc::DoProperty(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    // Nodes below the top level answer 1 without adding rows, so an unknown dimension appears once
    // however many parts it has.
    if (rec->GetLevel() != 0) return 1;
    AddNameItems(rec, block);
    const CString name = GetEntString(13065);
    AddUnionInfo(nullptr, &name, rec->GetDtbNo(), rec->GetElemNo(), block);
    // The row may be missing from the block, so it is flagged only when it is found.
    if (CZuCvEntityItem* row = block->GetItem(402)) row->m_nFlag |= 0x100;
    AddItemEnd(rec, block);
    return 1;
}

int CZuCvDimUnknownPropertyEntityProc::ModifyRecord(CQoDtbRecord* rec, CZuCvEntityBlock* block) {
    if (rec == nullptr || block == nullptr) return 0;
    rec->SetLayNo(0xFFFF);
    // The block's rows are not read for an unknown dimension; the block only supplies the figure
    // for the update.
    EntUpdateRecord(rec, block->GetFig());
    return 1;
}

int CZuCvDimUnknownPropertyEntityProc::ApplyCPEStyle(CQoDtbRecord* rec, CZuCvCPEStyle* style) {
    // The style goes to the children, and nothing is applied to the node's own record here.
    return LoopChildApplyCPEStyle(rec, style);
}
