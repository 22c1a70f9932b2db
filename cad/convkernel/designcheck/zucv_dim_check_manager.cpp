/*
 * Compares the dimension texts of a drawing with the values measured from the geometry and makes
 * the right text for those that disagree. DoCheckDimStr lets a table walk collect the visible
 * dimension texts, then has IsNeedModify read each one again and sort it into the modify or the
 * normal list. The measured value comes from the text's father dimension, and the comparison is
 * one of strings: the value is formatted to the decimals the text has and must match it exactly.
 * GetTrueStr depends on an earlier DoCheckDimStr, because it uses the lists, the unit mode and the
 * figure stored there. The figure is held as a plain pointer, so it must outlive those calls.
 */
#include "cad/convkernel/designcheck/zucv_dim_check_manager.h"

#include <cmath>
#include <cstring>

#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_elem_mask.h"
#include "cad/convkernel/drawing/zucv_fig_extra.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/util/num_string.h"

namespace {

// A text with more decimals than this matches no value, and a corrected text is cut back to this
// many. The next constant does the same for the decimals of an angle in degrees, minutes and
// seconds.
constexpr int kMaxDecimals = 8;
constexpr int kMaxDmsDecimals = 3;

const char* DegreeMark() { return ZuCvString(16045); }

// The number formatted with at most `places` decimals, trailing zeros cut down to
// `minimum` (-1: no point without decimals).
CString Format(double value, int places, int minimum) {
    CQoNumString number(places, minimum, 0);
    number.SetNum(value);
    return number;
}

// What the walk collects, and the drawing whose draw mask decides.
struct WalkContext {
    // Both pointers are borrowed from DoCheckDimStr, where the array is a local, so the context is
    // valid only while the walk runs.
    CArray<DtbElemNo>* texts;
    CZuCvFig* fig;
};

// 106 and 107 lie inside the span but are not checked.
bool IsCheckedDimType(int type) { return (type >= 102 && type <= 105) || type == 108; }

// Used as the minimum for Format, so zeros the text shows are kept: "2.50" gives 2 and 2.5 is
// formatted as "2.50", while "25" gives -1 and no point is written.
int DecimalsOf(int count) { return count == 0 ? -1 : count; }

}  // namespace

// Counts whatever follows the point, digits or not: "12.50" gives 5 - 2 - 1 = 2, but "12.5m" also
// gives 2. Callers therefore trim the text first.
int GetFractionCnt(const CString& text) {
    const int point = text.Find('.');
    return point < 0 ? 0 : text.GetLength() - point - 1;
}

// Stops at the end of the number run, because an angle text goes on with its marks after the
// decimals.
int GetFractionCntAngle(const CString& text) {
    const int point = text.Find('.');
    return point < 0 ? 0 : GetCountStrLoopNum(text.GetString() + point + 1);
}

// Tests only that all three marks are present, not their order or the numbers between them.
int IsAngle60Str(const CString& text) {
    return text.Find(ZuCvString(16046)) >= 0 && text.Find(ZuCvString(16047)) >= 0 && text.Find(ZuCvString(16048)) >= 0
               ? 1
               : 0;
}

// Takes the number as millimetres, centimetres and metres in turn and compares the distances to
// the value; signs are ignored. For the value 2500, "2500" gives 0, "250" gives 1 and "2.5" gives
// 2, where the distances are 2497.5, 2475 and 0.
int GetUnitFromStr(const CString& text, const double& value) {
    const double n = std::fabs(CQoNumString(text).GetDouble());
    const double t = std::fabs(value);
    const double d10 = std::fabs(t - 10 * n);
    if (ZEROOVER(d10 - std::fabs(t - n))) return 0;
    return ZEROOVER(std::fabs(t - 1000 * n) - d10) ? 1 : 2;
}

int IsSameValue(const CString& text, const double& value) {
    const int f = GetFractionCnt(text);
    if (f > kMaxDecimals) return 0;
    const int minimum = DecimalsOf(f);
    if (Format(CQoNumString::DoubleRounds(value, f), f, minimum) == text) return 1;
    // Centimetres get at least one place and metres at least three, even when the text has fewer,
    // so a shortened text is refused. For 1235 the text "123" meets "123.5" and fails; for 1230 it
    // meets "123" and passes. Millimetres are rounded to the decimals of the text instead.
    if (Format(value * 0.1, f == 0 ? 1 : f, minimum) == text) return 1;
    if (Format(value * 0.001, f < 3 ? 3 : f, minimum) == text) return 1;
    return 0;
}

int IsSameAngle(const CString& text, const double& value) {
    const int f = GetFractionCntAngle(text);
    if (f > kMaxDecimals) return 0;
    const int minimum = DecimalsOf(f);
    // The sum is built before the comparison, so the mark must be in the text for it to match. At
    // least four places are used: 45.52 becomes "45.52" and does not match "45.5" with its mark.
    if (IsAngle60Str(text) == 0) return Format(value, f < 4 ? 4 : f, minimum) + DegreeMark() == text ? 1 : 0;
    if (f > kMaxDmsDecimals) return 0;
    return DecodeAngle60Str(value, f, minimum, ZuCvString(16046), ZuCvString(16047), ZuCvString(16048), 0, 1) == text
               ? 1
               : 0;
}

// ---- the check ----

int CZuCvDimCheckManager::DoCheckDimStr(CZuCvFig* fig, Unit_Mode mode) {
    if (fig == nullptr) {
        DebugAssert(0, "CZuCvDimCheckManager::DoCheckDimStr");
        return -1;
    }
    // Results of an earlier check are dropped even if this one finds no table and returns 0. The
    // unit mode has to be stored before the texts are judged, since GetUnit and IsValueSame read
    // it.
    m_modify.RemoveAll();
    m_normal.RemoveAll();
    m_pFig = fig;
    m_nUnitMode = mode;
    CZuCvDtbCtrl* ctrl = fig->GetZuCvDtbCtrl();
    if (ctrl == nullptr) return 0;
    CArray<DtbElemNo> texts;
    WalkContext context{&texts, fig};
    ctrl->DtbLoopRead(0x001, 0x401, &pGetDimTextRecFunc, reinterpret_cast<long>(&context));
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
        const DtbElemNo& text = texts[i];
        (IsNeedModify(ctrl, text.DtbNo, text.ElemNo) != 0 ? m_modify : m_normal).Add(text);
    }
    return GetModifyCount() + GetNormalCount();
}

// Collects a text only if every test passes, and returns 0 in each case, so the result tells the
// walk nothing about whether the record was taken.
int CZuCvDimCheckManager::pGetDimTextRecFunc(std::uint32_t /*mode*/, CQoDtbRecord* record, long user) {
    auto* context = reinterpret_cast<WalkContext*>(user);
    if (record == nullptr || context == nullptr) return 0;
    CQoLayerCtrl* layers = record->GetLayerCtrl();
    CQoLayer* layer = layers != nullptr ? layers->GetLayer(static_cast<int>(record->GetLayNo())) : nullptr;
    if (layer == nullptr) return 0;
    // A layer is passed over only when it is not the active one and its condition is 0 as well.
    if (layers->IsActive(layer->GetNo()) == 0 && layer->GetCondition() == 0) return 0;
    const CString proc = record->GetEntityProcName();
    if (proc != "CQoDimTextProc" && proc != "CQoDimArcTextProc") return 0;
    CQoDtbCtrl* ctrl = record->GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    // The data type is taken from the top node of the dimension, not from the text record, which
    // is only a part of it.
    const int top = qoGetTopLevelDimNode(ctrl, record->GetDtbNo(), static_cast<int>(record->GetElemNo()));
    CZuCvRecord node;
    if (top <= 0 || ctrl->Read(record->GetDtbNo(), static_cast<std::uint32_t>(top), &node) < 0) return 0;
    const unsigned type = static_cast<unsigned>(node.GetZuCvDataType());
    // The mask of the drawing examined decides, not that of whichever drawing is active.
    CZuCvFigExtra* extra = context->fig != nullptr ? context->fig->GetZuCvFigExtra() : nullptr;
    CZuCvDrawMask* mask = extra != nullptr ? extra->GetDrawMask() : nullptr;
    // Without an extra block or a mask nothing is filtered here, and the type test below decides
    // alone.
    if (mask != nullptr && mask->TestDtype(type, 0) == 0) return 0;
    if (!IsCheckedDimType(static_cast<int>(type))) return 0;
    context->texts->Add(DtbElemNo{record->GetDtbNo(), record->GetElemNo()});
    return 0;
}

// Returns 1 also for a text that cannot be judged, because its separators are wrong or no value
// can be measured. An element that cannot be read gives 0 and lands in the normal list, so the two
// counts still add up to the texts collected.
int CZuCvDimCheckManager::IsNeedModify(CZuCvDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    CZuCvRecord record;
    if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(elemNo), &record) < 0) return 0;
    CString text;
    record.GetDtCharString(text);
    const int angle = IsFatherTypeAngleDim(record);
    DeleteWhiteSpace(text);
    int written = -1;
    if (angle != 0) {
        TrimPrefixAngle(text);
    } else {
        // The unit is looked up before the trimming calls change the text. Angles skip this and
        // keep -1, which turns the unit test below off.
        written = GetTextUnit(text);
        TrimPrefix(text);
    }
    if (TrimSeparate(text) == 0) return 1;
    double value = 0;
    if (GetTrueValue(record, &value) == 0) return 1;
    // A written unit must agree with the expected one before the number is compared. For 2500 in
    // Unit_Text mode "2.5m" agrees, but "2.5mm" fails, since the number 2.5 points to metres. In a
    // fixed mode the expected unit is that mode.
    if (written != -1 && written != GetUnit(text, value)) return 1;
    const int same = angle != 0 ? IsSameAngle(text, value) : IsValueSame(text, value);
    return same != 0 ? 0 : 1;
}

int CZuCvDimCheckManager::IsFatherTypeAngleDim(const CQoDtbRecord& record) const {
    CQoDtbCtrl* ctrl = record.GetDtbCtrl();
    CQoDtbRecord father;
    if (ctrl == nullptr || record.GetLinkFather() == 0 ||
        ctrl->Read(record.GetDtbNo(), record.GetLinkFather(), &father) < 0)
        return 0;
    return std::strcmp(father.GetEntityProcName(), "CQoDimArcProc") == 0 ? 1 : 0;
}

int CZuCvDimCheckManager::GetTextUnit(const CString& text) const {
    auto has = [&text](const char* part) { return text.Find(part) >= 0; };
    // The order matters: "mm" and "cm" both contain "m", so testing metres first would read "25mm"
    // as metres. The results are the numbers of Unit_Mode, with -1 for no unit found.
    if (has("mm") || has(ZuCvString(16042)) || has("MM") || has(ZuCvString(16044))) return 0;
    if (has("cm") || has(ZuCvString(16040)) || has("CM") || has(ZuCvString(16039))) return 1;
    if (has("m") || has(ZuCvString(16041)) || has("M") || has(ZuCvString(16043))) return 2;
    return -1;
}

int CZuCvDimCheckManager::GetTrueValue(const CQoDtbRecord& record, double* value) const {
    CQoDtbCtrl* ctrl = record.GetDtbCtrl();
    CQoDtbRecord father;
    if (ctrl == nullptr || record.GetLinkFather() == 0 ||
        ctrl->Read(record.GetDtbNo(), record.GetLinkFather(), &father) < 0)
        return 0;
    // An arc length dimension keeps its arc in its own attribute; for other fathers the value
    // comes from the arrow element among their children.
    if (std::strcmp(father.GetEntityProcName(), "CQoDimArcLenProc") == 0) return GetTrueValueArcLen(father, value);
    return GetTrueValueLenAngle(father, value);
}

int CZuCvDimCheckManager::GetTrueValueArcLen(const CQoDtbRecord& record, double* value) const {
    constexpr std::uint32_t kArcAt = 12;
    if (record.GetExAttrSize() != 58) return 0;
    std::uint32_t size = 0;
    const void* attr = record.GetExAttr("CQoDimArcLenProc", &size);
    // The size is tested before the copy, so the read stays inside the attribute. The arc is
    // copied out because a position within a byte block need not be aligned for the structure.
    if (attr == nullptr || size < kArcAt + sizeof(DtArc)) return 0;
    DtArc arc;
    std::memcpy(&arc, static_cast<const char*>(attr) + kArcAt, sizeof arc);
    *value = CDtArc(arc).GetLength();
    return 1;
}

int CZuCvDimCheckManager::GetTrueValueLenAngle(const CQoDtbRecord& record, double* value) const {
    CQoDtbCtrl* ctrl = record.GetDtbCtrl();
    if (ctrl == nullptr) return 0;
    CQoDtbRecord child;
    // Bounded by the record count, so a damaged chain of links ends the walk.
    std::uint32_t no = record.GetLinkChild();
    for (std::uint32_t guard = 0; no != 0 && guard < 1000000; ++guard, no = child.GetLinkNext()) {
        if (ctrl->Read(record.GetDtbNo(), no, &child) < 0) return 0;
        // The continue still runs the loop's step, which takes the next link from the child just
        // read. The first arrow element found settles the value, a length for a line and an
        // opening angle for an arc, and later ones are not looked at.
        if (std::strcmp(child.GetEntityProcName(), "CQoDimTipArrowProc") != 0) continue;
        *value = 0;
        DtLine line;
        DtArc arc;
        if (child.IsLineType() != 0 && child.GetDtLine(&line) != 0) *value = CDtLine(line).GetLength();
        else if (child.GetDtArc(&arc) != 0) *value = CDtArc(arc).GetOpenAngle();
        return 1;
    }
    return 0;
}

// Only Unit_Text looks at the number; a fixed mode wins whatever the text says.
int CZuCvDimCheckManager::GetUnit(const CString& text, const double& value) const {
    return m_nUnitMode != Unit_Text ? m_nUnitMode : GetUnitFromStr(text, value);
}

// A fixed mode accepts its own unit alone: for the value 1235, "123.5" passes in Unit_CM but not
// in Unit_MM, where the same decimals give "1235.0".
int CZuCvDimCheckManager::IsValueSame(const CString& text, const double& value) const {
    if (m_nUnitMode == Unit_Text) return IsSameValue(text, value);
    const int f = GetFractionCnt(text);
    if (f > kMaxDecimals) return 0;
    const int minimum = DecimalsOf(f);
    switch (m_nUnitMode) {
        case Unit_MM: return Format(CQoNumString::DoubleRounds(value, f), f, minimum) == text ? 1 : 0;
        case Unit_CM: return Format(value * 0.1, f < 1 ? 1 : f, minimum) == text ? 1 : 0;
        case Unit_M: return Format(value * 0.001, f < 3 ? 3 : f, minimum) == text ? 1 : 0;
        default: return 0;
    }
}

// Measures the value again from the drawing, so a dimension changed since the check gives its
// present value. The index refers to the modify list as it stands now. withUnit affects lengths
// only, as an angle carries its marks anyway, and on a return of 0 the text is left untouched.
int CZuCvDimCheckManager::GetTrueStr(int index, CString& text, int withUnit) {
    if (index < 0 || index >= GetModifyCount() || m_pFig == nullptr || m_pFig->GetDtbCtrl() == nullptr) {
        DebugAssert(0, "CZuCvDimCheckManager::GetTrueStr");
        return 0;
    }
    CZuCvRecord record;
    if (m_pFig->GetDtbCtrl()->Read(m_modify[index].DtbNo, m_modify[index].ElemNo, &record) < 0) return 0;
    double value = 0;
    if (GetTrueValue(record, &value) == 0) return 0;
    return IsFatherTypeAngleDim(record) != 0 ? GetTrueAngleDtoStr(record, value, text)
                                             : GetTrueValueDtoStr(record, value, text, withUnit);
}

int CZuCvDimCheckManager::GetTrueValueDtoStr(const CQoDtbRecord& record, const double& value, CString& text,
                                             int withUnit) const {
    CString s;
    record.GetDtCharString(s);
    DeleteWhiteSpace(s);
    TrimPrefix(s);
    // When the separators are wrong, wide characters are turned into half-width ones and commas
    // removed, so that the decimals can still be counted and the unit judged from the number.
    if (TrimSeparate(s) == 0) {
        ReplaceWideToHalfStrEx(s);
        s.Remove(',');
    }
    int d = GetFractionCnt(s);
    if (d > kMaxDecimals) d = kMaxDecimals;
    const int unit = GetUnit(s, value);
    // Raises the decimals to the least that IsSameValue works with for the unit. The text "2.5"
    // for 2480 is judged as metres, so d goes from 1 to 3 and the 2.48 is not rounded away.
    if (unit == 1 && d < 1) d = 1;
    if (unit == 2 && d < 3) d = 3;
    const _ZuNumStrFormat format{d, d > 0 ? 1 : 0, d, unit, 0, 0};
    CZuCvCadUtils::GetZuCvDlgDtoStr(value, format, text);
    if (withUnit != 0) text += GetGlobalStrCls()->GetZUCV_UNITSTR(unit);
    return 1;
}

int CZuCvDimCheckManager::GetTrueAngleDtoStr(const CQoDtbRecord& record, const double& value, CString& text) const {
    CString s;
    record.GetDtCharString(s);
    DeleteWhiteSpace(s);
    TrimPrefixAngle(s);
    if (TrimSeparate(s) == 0) {
        ReplaceWideToHalfStrEx(s);
        s.Remove(',');
    }
    int d = GetFractionCntAngle(s);
    const int sixty = IsAngle60Str(s);
    // The limit depends on the notation, since IsSameAngle refuses more than 3 decimals with the
    // three marks and more than 8 without.
    const int most = sixty != 0 ? kMaxDmsDecimals : kMaxDecimals;
    if (d > most) d = most;
    if (sixty != 0) {
        text = DecodeAngle60Str(value, d, d, ZuCvString(16046), ZuCvString(16047), ZuCvString(16048), 0, 1);
    } else {
        // Four decimals are the minimum and are also shown as zeros: 45.6 becomes "45.6000" with
        // its mark, a text that IsSameAngle accepts.
        if (d < 4) d = 4;
        text = Format(value, d, d) + DegreeMark();
    }
    return 1;
}

// Returns 0 for an index outside the list and leaves both outputs as they were, so the result must
// be tested before they are used.
int CZuCvDimCheckManager::GetModifyElemData(int index, int& dtbNo, unsigned long& elemNo) const {
    if (index < 0 || index >= GetModifyCount()) {
        DebugAssert(0, "CZuCvDimCheckManager::GetModifyElemData");
        return 0;
    }
    dtbNo = m_modify[index].DtbNo;
    elemNo = m_modify[index].ElemNo;
    return 1;
}

int CZuCvDimCheckManager::GetNormalElemData(int index, int& dtbNo, unsigned long& elemNo) const {
    if (index < 0 || index >= GetNormalCount()) {
        DebugAssert(0, "CZuCvDimCheckManager::GetNormalElemData");
        return 0;
    }
    dtbNo = m_normal[index].DtbNo;
    elemNo = m_normal[index].ElemNo;
    return 1;
}

// Takes the entry off the list only; the drawing is not changed. Later entries move down by one,
// so indexes held by a caller go stale, and several removals should run from the highest index to
// the lowest.
void CZuCvDimCheckManager::RemoveModifyData(int index) {
    if (index < 0 || index >= GetModifyCount()) {
        DebugAssert(0, "CZuCvDimCheckManager::RemoveModifyData");
        return;
    }
    m_modify.RemoveAt(index);
}

// Indexes shift here in the same way as in RemoveModifyData, while the modify list keeps its own
// numbering.
void CZuCvDimCheckManager::RemoveNormalData(int index) {
    if (index < 0 || index >= GetNormalCount()) {
        DebugAssert(0, "CZuCvDimCheckManager::RemoveNormalData");
        return;
    }
    m_normal.RemoveAt(index);
}
