/*
 * Keeps the prefix, value and suffix of a dimension text as fields beside the character record
 * that holds the joined string. The Make functions set the fields and return the string, while the
 * Modify functions also store it in the record. On a read, the record's block gives the type, the
 * value and two lengths, by which the stored string is cut into its pieces again. When a text has
 * a parent, the parent's setting governs how numbers are written. The arc text draws an extra
 * symbol with its string, and CQoDimParamText carries the same pieces without a record.
 */
#include "cad/kernel/dimension/qo_dim_text.h"

#include <cmath>
#include <cstring>

#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/rounding.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_text_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/view/qo_view_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CQoDimText, CQoDimEntity)
VT_IMPLEMENT_DYNCREATE(CQoDimArcText, CQoDimText)
VT_IMPLEMENT_DYNCREATE(CQoDimParamText, CObject)

namespace {

// The resource degree mark stands in for an empty one.
CString DegreeMark(const DimInfo& info) {
    // One byte longer than the field and zeroed, so a mark that fills the whole field still ends
    // in a null.
    char mark[sizeof info.DegreeMark + 1] = {};
    std::memcpy(mark, info.DegreeMark, sizeof info.DegreeMark);
    if (mark[0] != 0) return CString(mark);
    const char* res = CQoLocalResource::ToString(KernelExtensionModule(), 5010);
    return CString(res != nullptr ? res : "");
}

// Entry 0 is used as the minute mark and entry 1 as the second mark. The index is not checked, and
// an empty entry stays empty, unlike the degree mark.
CString AngleMark(const DimInfo& info, int entry) {
    char mark[sizeof info.AngleUnit[0] + 1] = {};
    std::memcpy(mark, info.AngleUnit[entry], sizeof info.AngleUnit[0]);
    return CString(mark);
}

// The sign is held apart because -0.5 has whole degrees of 0, which cannot carry it. Minutes and
// seconds are never negative.
struct Dms {
    bool negative = false;
    int degrees = 0;
    int minutes = 0;
    int seconds = 0;
};

// Splits by truncating the degrees and taking the rest as a positive fraction: -12.5 gives -12
// degrees, 30 minutes, 0 seconds, with negative set.
Dms SplitDegrees(double value) {
    qoCalRoundPow10(&value, -8);
    Dms out;
    out.negative = value < 0.0;
    double whole = std::trunc(value);
    double minutes = std::fabs(value - whole) * 60.0;
    double m = std::floor(minutes);
    double seconds = (minutes - m) * 60.0;
    double s = std::floor(seconds);
    out.degrees = static_cast<int>(whole);
    out.minutes = static_cast<int>(m);
    out.seconds = static_cast<int>(s);
    // Seconds are cut, not rounded: 35.9 stays 35. Only a fraction of at least 0.995 counts as the
    // next second, which catches floating-point loss such as 35.99999 for 36.
    if (seconds - s >= 0.995) {
        if (++out.seconds == 60) {
            out.seconds = 0;
            // The carry can run through to the degrees: 12 degrees 59 minutes 59.999 seconds
            // becomes 13, 0, 0, and the same value below zero becomes -13, 0, 0.
            if (++out.minutes == 60) {
                out.minutes = 0;
                // Away from zero; at 0 degrees the sign of the value tells the way.
                out.degrees += out.degrees > 0 || (out.degrees == 0 && !out.negative) ? 1 : -1;
            }
        }
    }
    return out;
}

// D, M and S joined with the three marks; a value between -1 and 0 has no sign in its
// whole degrees, so it is written in front.
CString JoinDegrees(const Dms& dms, const char* degree, const char* minute, const char* second) {
    CString out;
    if (dms.negative && dms.degrees == 0) out += '-';
    CString part;
    part.Format("%d", dms.degrees);
    out += part;
    out += degree;
    // Minutes and seconds are written without leading zeros, so 5, 7, 3 stays that way.
    part.Format("%d", dms.minutes);
    out += part;
    out += minute;
    part.Format("%d", dms.seconds);
    out += part;
    out += second;
    return out;
}

// Turns a value into its text by type. A fixed or unknown type gives an empty string, so callers
// must deal with fixed texts before they come here.
CString FormatValue(double value, std::uint32_t type, double scale, const DimInfo& info) {
    // Used for the degree, minute and second form only; the decimal form below gets the setting as
    // it is.
    int d = info.Fpunder < 0 ? 0 : info.Fpunder;
    CString degree = DegreeMark(info);
    if (type == kDimTextAngle && (info.Attr & DIMINFO_DMS) != 0) {
        // Rounding comes before the split, so the setting's digits apply to the decimal degrees
        // and not to the seconds.
        qoCalRoundPow10(&value, -d);
        return JoinDegrees(SplitDegrees(value), degree, AngleMark(info, 0), AngleMark(info, 1));
    }
    if (type == kDimTextLength || type == kDimTextAngle) {
        // Lengths alone are scaled; an angle or a whole number does not change with the drawing
        // scale.
        if (type == kDimTextLength) value *= scale;
        CString text = CQoDimension::DimValueToString(value, &info);
        if (type == kDimTextAngle) text += degree;
        return text;
    }
    if (type == kDimTextWhole) {
        CString text;
        // The cast cuts towards zero, so 7.9 is written as 7.
        text.Format("%d", static_cast<int>(value));
        return text;
    }
    return CString();
}

}  // namespace

CQoDimText::CQoDimText() {
    DimAttr = DIMATTR_TEXT;
    Modified = 1;
}

CQoDimText::CQoDimText(CQoFig* fig) : CQoDimEntity(fig) {
    DimAttr = DIMATTR_TEXT;
    Modified = 1;
}

// The list of copied fields is kept in the assignment operator alone, so a new field has to be
// added there to be copied by either way.
CQoDimText::CQoDimText(const CQoDimText& other) : CQoDimEntity(other) {
    *this = other;
}

CQoDimText& CQoDimText::operator=(const CQoDimText& other) {
    if (this == &other) return *this;
    CQoDimEntity::operator=(other);
    Fpunder = other.Fpunder;
    DigitsZero = other.DigitsZero;
    Attr = other.Attr;
    Type = other.Type;
    Value = other.Value;
    ValueX = other.ValueX;
    ValueY = other.ValueY;
    Prefix = other.Prefix;
    ValueText = other.ValueText;
    Suffix = other.Suffix;
    DimScale = other.DimScale;
    StoredTextGap = other.StoredTextGap;
    return *this;
}

// The fields are put into the record's block first, so that record and fields agree when the copy
// is taken.
CQoDimEntity* CQoDimText::Clone() {
    SetExAttrDataToRec();
    return new CQoDimText(*this);
}

void CQoDimText::Init(CQoFig* fig) {
    CQoDimEntity::Init(fig);
    Fpunder = 2;
    DigitsZero = 2;
    Attr = 1;
    Type = kDimTextFixed;
    Value = ValueX = ValueY = 0.0;
    Prefix.Empty();
    ValueText.Empty();
    Suffix.Empty();
    DimScale = 1.0;
    StoredTextGap = 0.0;
    DimAttr = DIMATTR_TEXT;
    Modified = 1;
}

// An empty result can mean an empty text, no record or a record of another type; callers that must
// tell these apart check the record themselves.
CString CQoDimText::RecordString() const {
    CString text;
    if (DtbRecord == nullptr || !DtbRecord->IsCharType()) return text;
    DtbRecord->GetDtCharString(text);
    return text;
}

// Gives 0 and changes nothing without a character record. Otherwise the text counts as modified
// whatever storing the string returns.
int CQoDimText::SetRecordString(const CString& text) {
    if (DtbRecord == nullptr || !DtbRecord->IsCharType()) return 0;
    Modified = 1;
    return DtbRecord->SetDtCharString(text);
}

// Makes the text a fixed one and returns the joined string. The record is not touched;
// ModifyDimString does that. Null arguments count as empty strings.
CString CQoDimText::MakeDimString(const char* value, const char* prefix, const char* suffix) {
    Type = kDimTextFixed;
    ValueText = value != nullptr ? value : "";
    Prefix = prefix != nullptr ? prefix : "";
    Suffix = suffix != nullptr ? suffix : "";
    return Prefix + ValueText + Suffix;
}

CString CQoDimText::MakeValueString(std::uint32_t type, double value, const char* prefix, const char* suffix) {
    Type = type;
    Value = value;
    Prefix = prefix != nullptr ? prefix : "";
    Suffix = suffix != nullptr ? suffix : "";
    // Type, Value and the scale must be in place by now, since DimValueToString reads the fields
    // and leaves its result in ValueText.
    DimValueToString();
    return Prefix + ValueText + Suffix;
}

// The components keep their signs while Value takes the length: (3, -4) gives 5, and a DimScale of
// 2 makes the formatted number 10 without changing Value.
CString CQoDimText::MakeDimString(double x, double y, const char* prefix, const char* suffix) {
    ValueX = x;
    ValueY = y;
    return MakeValueString(kDimTextLength, std::sqrt(x * x + y * y), prefix, suffix);
}

// The argument's type picks the kind of text: 45.0 comes here and is an angle, while 45 picks the
// int overload and is a whole number. A changed or missing cast in a caller therefore changes the
// text.
CString CQoDimText::MakeDimString(double value, const char* prefix, const char* suffix) {
    return MakeValueString(kDimTextAngle, value, prefix, suffix);
}

CString CQoDimText::MakeDimString(int value, const char* prefix, const char* suffix) {
    return MakeValueString(kDimTextWhole, value, prefix, suffix);
}

// The fields are set before the record is checked, so a return of 0 for a missing character record
// still leaves them changed. The overloads below behave alike.
int CQoDimText::ModifyDimString(const char* value, const char* prefix, const char* suffix) {
    return SetRecordString(MakeDimString(value, prefix, suffix));
}
int CQoDimText::ModifyDimString(double x, double y, const char* prefix, const char* suffix) {
    return SetRecordString(MakeDimString(x, y, prefix, suffix));
}
int CQoDimText::ModifyDimString(double value, const char* prefix, const char* suffix) {
    return SetRecordString(MakeDimString(value, prefix, suffix));
}
int CQoDimText::ModifyDimString(int value, const char* prefix, const char* suffix) {
    return SetRecordString(MakeDimString(value, prefix, suffix));
}

// Makes the string again from the stored value with new ends. It overwrites Prefix and Suffix, so
// callers pass copies of the end they want to keep.
CString CQoDimText::Rebuild(const char* prefix, const char* suffix) {
    switch (Type) {
        case kDimTextLength: return MakeDimString(ValueX, ValueY, prefix, suffix);
        case kDimTextAngle: return MakeDimString(Value, prefix, suffix);
        // Without the cast the double would pick the angle overload.
        case kDimTextWhole: return MakeDimString(static_cast<int>(Value), prefix, suffix);
        default: {
            // A copy, because MakeDimString assigns to ValueText and should not read from the
            // string it is replacing.
            CString value = ValueText;
            return MakeDimString(value, prefix, suffix);
        }
    }
}

int CQoDimText::ModifyPrefix(const char* prefix) {
    // Tested before Rebuild, so that on failure the fields still match what they were.
    if (DtbRecord == nullptr || !DtbRecord->IsCharType()) return 0;
    CString suffix = Suffix;
    return SetRecordString(Rebuild(prefix, suffix));
}

int CQoDimText::ModifySuffix(const char* suffix) {
    if (DtbRecord == nullptr || !DtbRecord->IsCharType()) return 0;
    CString prefix = Prefix;
    return SetRecordString(Rebuild(prefix, suffix));
}

CString CQoDimText::DimValueToString() {
    if (Type == kDimTextFixed) return ValueText;
    DimInfo info{};
    info.Fpunder = Fpunder;
    info.DigitsZero = DigitsZero;
    info.Attr = Attr;
    // The text's own format is filled in first and serves only when there is no parent, or where
    // the parent leaves the setting as given.
    if (Parent != nullptr) Parent->GetDimInfo(&info);
    ValueText = FormatValue(Value, Type, DimScale, info);
    return ValueText;
}

// Accepts lengths and angles only. The scale is 1 here, so a length must come already scaled.
CString CQoDimText::DimValueToString(double value, int type, const DimInfo& info) {
    if (type != static_cast<int>(kDimTextLength) && type != static_cast<int>(kDimTextAngle)) {
        return CString();
    }
    return FormatValue(value, static_cast<std::uint32_t>(type), 1.0, info);
}

// Uses fixed marks in place of those of a setting: 1.5 gives 1:30'0".
void CQoDimText::DoubleToString60(double degrees, CString& out) {
    out = JoinDegrees(SplitDegrees(degrees), ":", "'", "\"");
}

// The lengths come from the fields and the string from the record, so they fit together only while
// the record holds the string last made from these fields.
CString CQoDimText::GetDimString(int* prefixLen, int* suffixLen) const {
    if (prefixLen != nullptr) *prefixLen = Prefix.GetLength();
    if (suffixLen != nullptr) *suffixLen = Suffix.GetLength();
    return RecordString();
}

CString CQoDimText::GetDimString(int valueOnly) const {
    return valueOnly != 0 ? ValueText : RecordString();
}

void CQoDimText::SetDimScale(double scale) {
    // A zero or negative scale is ignored and the earlier one stays.
    if (ZERO(scale) || scale < 0.0) return;
    DimScale = scale;
}

// Gives the style number if the text can use it, 0 for a number not above 0, and fallback when the
// style cannot be found.
int CQoDimText::CheckCharStyle(int styleNo, int fallback) const {
    if (styleNo <= 0) return 0;
    CQoFig* fig = Fig != nullptr ? Fig : (Parent != nullptr ? Parent->GetFig() : nullptr);
    if (fig == nullptr || fig->GetCharStyleCtrl() == nullptr) return fallback;
    const CQoCharStyle* style =
        fig->GetCharStyleCtrl()->GetStyle(static_cast<std::uint16_t>(styleNo));
    if (style == nullptr) return fallback;
    // A style that sets base positions or slope is refused, since a dimension text keeps its own.
    if (style->IsUseHBase() || style->IsUseVBase() || style->IsUseSlope()) return fallback;
    return styleNo;
}

int CQoDimText::IsChangeAttr(const DimInfo& info) const {
    constexpr std::uint32_t kCompared = 0x1 | 0x2 | 0x10 | 0x40;
    if (Fpunder != info.Fpunder || DigitsZero != info.DigitsZero) return 1;
    // The exclusive or leaves the bits that differ, and the mask picks the four that count here:
    // 0x3 against 0x1 leaves 0x2 and gives 1, while a difference in 0x4 alone gives 0.
    return ((Attr ^ info.Attr) & kCompared) != 0 ? 1 : 0;
}

// The number format is filled in even when 0 is returned; the 0 tells that the character settings
// and style were not.
int CQoDimText::GetTextSetting(DimInfo* info) const {
    if (info == nullptr) return 0;
    info->Fpunder = Fpunder;
    info->DigitsZero = DigitsZero;
    DPoint base{};
    ChrInfo chr{};
    int style = 0;
    if (DtbRecord == nullptr || DtbRecord->GetDtChar(&base, &chr, &style) == 0) return 0;
    info->CharInfo = chr;
    info->StyleNo = static_cast<std::uint16_t>(style);
    return 1;
}

int CQoDimText::GetTextAttr(DimTextAttr* out) const {
    if (out == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    GetExAttrData(&out->Head);
    // GetExAttrDataFromRec looks for this number before it reads the separate scale.
    out->Version = 20;
    out->Fpunder = Fpunder;
    out->DigitsZero = DigitsZero;
    out->Attr = Attr;
    out->TextGapL = StoredTextGap;
    DimInfo info{};
    if (Parent != nullptr && Parent->GetDimInfo(&info) != 0) {
        // The gap follows the parent whenever it has a setting. The number format does so only for
        // a text without an element number; a text that has one keeps its own until ApplyDimInfo
        // changes it.
        out->TextGapL = info.TextGapL;
        if (GetElemNo() == 0) {
            out->Fpunder = info.Fpunder;
            out->DigitsZero = info.DigitsZero;
            out->Attr = info.Attr;
        }
    }
    out->Type = Type;
    if (Type == kDimTextLength) {
        out->ValueX = ValueX;
        out->ValueY = ValueY;
    } else if (Type == kDimTextAngle || Type == kDimTextWhole) {
        // Angles and whole numbers share the first value slot. A fixed text leaves both slots 0.
        out->ValueX = Value;
    }
    // Only the lengths are stored; SetTextAttr cuts the strings themselves out of the record's
    // text.
    out->PrefixLength = Prefix.GetLength();
    out->SuffixLength = Suffix.GetLength();
    return 1;
}

int CQoDimText::SetTextAttr(const DimTextAttr& attr) {
    SetExAttrData(attr.Head);
    Fpunder = attr.Fpunder;
    DigitsZero = attr.DigitsZero;
    Attr = attr.Attr;
    Type = attr.Type;
    StoredTextGap = attr.TextGapL;
    if (Type == kDimTextLength) {
        ValueX = attr.ValueX;
        ValueY = attr.ValueY;
        Value = std::sqrt(ValueX * ValueX + ValueY * ValueY);
    } else if (Type == kDimTextAngle) {
        Value = attr.ValueX;
    } else if (Type == kDimTextWhole) {
        // Truncated so that the value agrees with the digits FormatValue writes for this type.
        Value = std::trunc(attr.ValueX);
    }
    Prefix.Empty();
    Suffix.Empty();
    // The record must already hold its string. With "R25.0mm" and lengths 1 and 2, the prefix is
    // "R", the value is the 7 - 1 - 2 = 4 characters "25.0", and the suffix is "mm".
    ValueText = RecordString();
    int length = ValueText.GetLength();
    int prefixLen = attr.PrefixLength;
    int suffixLen = attr.SuffixLength;
    // Lengths that leave nothing for the value are not used: the whole string stays the value and
    // both ends stay empty.
    if (prefixLen + suffixLen >= length) return 1;
    CString text = ValueText;
    int first = 0;
    if (prefixLen > 0) {
        Prefix = text.Left(prefixLen);
        first = prefixLen;
    }
    // A negative length counts as none here but lowers the sum tested above, so rest can still
    // come out as 0 or less.
    int rest = length - first - (suffixLen > 0 ? suffixLen : 0);
    ValueText = rest > 0 ? text.Mid(first, rest) : CString();
    if (suffixLen > 0) Suffix = text.Right(suffixLen);
    return 1;
}

int CQoDimText::ApplyDimInfo() {
    if (Parent == nullptr || !IsValid(3) || DtbRecord == nullptr || !DtbRecord->IsCharType()) {
        return 0;
    }
    DimInfo info{};
    if (Parent->GetDimInfo(&info) == 0) return 0;
    DPoint base{};
    ChrInfo chr{};
    int style = 0;
    DtbRecord->GetDtChar(&base, &chr, &style);
    ChrInfo next = info.CharInfo;
    // Slope and base codes belong to the text's placing and are kept; the other character settings
    // come from the parent.
    next.Slope = chr.Slope;
    next.Attr.Vbase = chr.Attr.Vbase;
    next.Attr.Hbase = chr.Attr.Hbase;
    DtbRecord->SetDtChar(&base, &next, info.StyleNo);
    Modified = 1;
    if (IsChangeAttr(info)) {
        // This tests the text's own old Attr, so it has to come before Attr is overwritten.
        if (Type != kDimTextFixed && (Attr & DIMINFO_REFORMAT) != 0) {
            Fpunder = info.Fpunder;
            Attr = info.Attr;
            DimValueToString();
            // The string is replaced only where there is one; an empty record stays empty.
            if (!RecordString().IsEmpty()) SetRecordString(Prefix + ValueText + Suffix);
        } else if (Type != kDimTextFixed) {
            // A text that may not be formatted anew becomes fixed, so its present string survives
            // and later rebuilds do not compute it from the value.
            Type = kDimTextFixed;
        }
        Fpunder = info.Fpunder;
        DigitsZero = info.DigitsZero;
        Attr = info.Attr;
    }
    return 1;
}

int CQoDimText::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimTextProc, DimTextAttr>([this](const DimTextAttr& attr) {
        if ((attr.Head.DimAttr & DIMATTR_SARROW) != 0 && attr.Version == 20) {
            // The scale lies outside the main block. If it is absent or too short, 1.0 is used,
            // and SetDimScale ignores a stored value that is not above zero.
            DimTextDimScale scale{1.0};
            std::uint32_t size = 0;
            const void* data = DtbRecord->GetSubExAttr(kDimTextDimScaleName, &size);
            if (data != nullptr && size >= sizeof scale) std::memcpy(&scale, data, sizeof scale);
            SetDimScale(scale.Scale);
        }
        return SetTextAttr(attr);
    });
}

int CQoDimText::SetExAttrDataToRec() {
    // The record needs its entity process first, because the block is stored under that process's
    // class name.
    auto* proc = dynamic_cast<CQoDimTextProc*>(EnsureDimEntityProc());
    if (proc == nullptr || DtbRecord == nullptr) return 0;
    std::uint32_t condition = DtbRecord->GetCondition() | DIMCOND_PARTSIDE;
    if (Parent != nullptr) {
        // The leader dimension's texts are no inside-loop records.
        const CRuntimeClass* leader = CRuntimeClass::FromName("CQoDimLeader");
        if (leader != nullptr && Parent->IsKindOf(leader)) condition &= ~0x100000u;
    }
    DtbRecord->SetCondition(condition);
    DimTextAttr attr{};
    GetTextAttr(&attr);
    // The return value reports on this block alone, not on the scale stored after it.
    int result = DtbRecord->SetEntityProc(proc->GetRuntimeClass()->m_lpszClassName, &attr,
                                          sizeof attr);
    if ((DimAttr & DIMATTR_SARROW) != 0) {
        DimTextDimScale scale{DimScale};
        DtbRecord->SetSubExAttr(kDimTextDimScaleName, &scale, sizeof scale);
    }
    return result;
}

int CQoDimText::Write(CQoDtbCtrl* ctrl, int dtbNo, int layNo) {
    if (DtbRecord != nullptr && DtbRecord->IsCharType()) {
        // Adds the scale only where the record has none, so one already stored is not overwritten.
        if ((DimAttr & DIMATTR_SARROW) != 0 &&
            DtbRecord->FindSubExAttr(kDimTextDimScaleName) == nullptr) {
            DimTextDimScale scale{DimScale};
            DtbRecord->SetSubExAttr(kDimTextDimScaleName, &scale, sizeof scale);
        }
        DPoint base{};
        ChrInfo chr{};
        int style = 0;
        DtbRecord->GetDtChar(&base, &chr, &style);
        // A style that the text cannot use is stored as 0.
        DtbRecord->SetDtChar(&base, &chr, CheckCharStyle(style, 0));
    }
    return CQoDimEntity::Write(ctrl, dtbNo, layNo);
}

int CQoDimText::Update(CQoDtbCtrl* ctrl) {
    // Deletion comes first, so a part marked by qoDimTakeRebuild is removed without its style
    // being looked at.
    if (DeleteNext != 0) return Delete(ctrl, 1);
    if (DtbRecord != nullptr && DtbRecord->IsCharType()) {
        DPoint base{};
        ChrInfo chr{};
        int style = 0;
        DtbRecord->GetDtChar(&base, &chr, &style);
        int checked = CheckCharStyle(style, 0);
        // The record is rewritten only for a changed style, so an unchanged text is not marked as
        // modified. A Modified value other than 0 is kept.
        if (checked != style) {
            DtbRecord->SetDtChar(&base, &chr, checked);
            if (Modified == 0) Modified = 1;
        }
    }
    return CQoDimEntity::Update(ctrl);
}

// Overridden so that the copy is an arc text too; the inherited Clone would give a plain
// CQoDimText that draws no symbol.
CQoDimEntity* CQoDimArcText::Clone() {
    SetExAttrDataToRec();
    return new CQoDimArcText(*this);
}

// Draws the string through the base class and then the symbol. A hidden text, or one marked for
// deletion, counts as done and gives 1.
int CQoDimArcText::Draw(CQoViewCtrl* view) {
    if (view == nullptr) return 0;
    if (IsVisible() == 0 || IsDeleteNext() != 0) return 1;
    const int drawn = CQoDimEntity::Draw(view);
    DimInfo info{};
    // If the string was not drawn, or the setting turns the symbol off, the base result is passed
    // on.
    if (drawn == 0 || (GetDimInfo(&info) != 0 && (info.Attr & DIMINFO_NOARCSYMBOL) != 0)) return drawn;
    if (Fig == nullptr || DtbRecord == nullptr || !DtbRecord->IsCharType()) return 0;
    // Layer and sizes are changed on a copy, so drawing leaves the stored record alone.
    CQoDtbRecord copy(*DtbRecord);
    copy.SetFig(Fig);
    const int layer = view->DrawGetLayer();
    copy.SetLayNo(layer < 0 ? 0xFFFF : layer);
    ArrangeParam param{};
    view->GetArrangeParam(&param);
    // A drawing scaled without its texts' sizes draws the symbol at the text's drawn size.
    if ((param.Cond & 1u) == 0 && !(ZERO(param.Zoom.x - 1.0) && ZERO(param.Zoom.y - 1.0))) {
        DtbRecChar* chr = copy.RefDtbRecChar();
        const DPoint scale = param.Zoom;
        const double a = chr->Info.Slope;
        // Height and line spacing run across the text, hence the slope plus 90; spacing and width
        // run along it and use the slope itself.
        chr->Info.Height = CDtLine::ScaleLength(chr->Info.Height, a + 90.0, scale, 1);
        chr->Info.LineSpace = CDtLine::ScaleLength(chr->Info.LineSpace, a + 90.0, scale, 1);
        chr->Info.Space = CDtLine::ScaleLength(chr->Info.Space, a, scale, 1);
        chr->Info.Width = CDtLine::ScaleLength(chr->Info.Width, a, scale, 1);
    }
    CQoDtbRecord symbol;
    if (CQoDimArcTextProc::GetArcText(&copy, &symbol, &param) == 0) return 0;
    if (symbol.IsArcType()) {
        DtArc arc{};
        symbol.GetDtArc(&arc);
        const DtbRecArc draw{*symbol.GetLineAttr(), arc};
        view->Draw(&draw, -1, -1, -1, nullptr);
    } else if (symbol.IsEllipseType()) {
        DtEllipse ellipse{};
        symbol.GetDtEllipse(&ellipse);
        const DtbRecEllipse draw{*symbol.GetLineAttr(), ellipse};
        view->Draw(&draw, -1, -1, -1, nullptr);
    }
    return 1;
}

// Adapts the text after one end of a line was moved. Step 1 turns the text to the line's new
// direction and returns; any other step measures a length again and shifts the text. It gives 0 if
// nothing applied or no database control was found.
int CQoDimText::FollowParmMove(const DimParmParam& move, int step) {
    if (DtbRecord == nullptr || !DtbRecord->IsCharType() || !IsValid(1)) return 0;
    CQoDtbCtrl* ctrl = DtbRecord->GetDtbCtrl();
    if (ctrl == nullptr && Fig != nullptr) ctrl = Fig->GetDtbCtrl();
    DtLine moved = move.Line;
    // A reference into the local copy, so the caller's line stays as it was.
    DPoint& tip = move.End != 0 ? moved.End : moved.Start;
    tip.x += move.Offset.x;
    tip.y += move.Offset.y;
    DPoint base{};
    ChrInfo chr{};
    int style = 0;
    DtbRecord->GetDtChar(&base, &chr, &style);
    const bool single = (DimAttr & DIMATTR_SARROW) != 0;
    bool changed = false;
    if (step == 1) {
        int flipped = 0;
        chr.Slope = GetTextAngle((Attr & DIMINFO_ANGLEMODE) != 0 ? 1 : 0,
                                 atan2d(moved.End.y - moved.Start.y, moved.End.x - moved.Start.x),
                                 &flipped);
        if (!flipped) {
            if (chr.Attr.Hbase == 0) chr.Attr.Hbase = 2;
            // Without a flip, both codes can change. With one, the branches below exclude each
            // other, so a horizontal code of 2 is changed and the vertical one is then left alone.
            if (chr.Attr.Vbase == 2) chr.Attr.Vbase = 0;
        } else if (chr.Attr.Hbase == 2) {
            chr.Attr.Hbase = 0;
        } else if (chr.Attr.Vbase == 2) {
            chr.Attr.Vbase = 0;
        }
        // Only a moved end takes the base point along; otherwise the text keeps its old one.
        if (move.End == 1) base = moved.End;
        DtbRecord->SetDtChar(&base, &chr, style);
        Modified = 1;
        return ctrl != nullptr ? Update(ctrl) : 0;
    }
    if ((Attr & DIMINFO_REFORMAT) != 0 && Type == kDimTextLength && (move.Flags & 0x2) != 0) {
        double x = 0.0;
        double y = 0.0;
        if (single) {
            // The stored components are signed, so a moved end adds the offset and a moved start
            // takes it away: 10 with an offset of 2 becomes 12 or 8.
            const double sign = move.End != 0 ? 1.0 : -1.0;
            x = ValueX + sign * move.Offset.x;
            y = ValueY + sign * move.Offset.y;
        } else {
            // Here the length is measured from the moved line itself, without signs.
            x = std::fabs(moved.End.x - moved.Start.x);
            y = std::fabs(moved.End.y - moved.Start.y);
        }
        // Copies, because ModifyDimString assigns to Prefix and Suffix while reading its
        // arguments.
        CString prefix = Prefix;
        CString suffix = Suffix;
        ModifyDimString(x, y, prefix, suffix);
        changed = true;
    }
    DRect rect{};
    if ((move.DimAttr & DIMATTR_TEXTLINE) != 0 && !single &&
        GetTextRect(&rect, nullptr, Fig != nullptr ? Fig->GetFontStyleCtrl() : nullptr) != 0) {
        const CQoDtb* dtb = DtbRecord->GetDtb();
        ArrangeParam param{};
        if (dtb != nullptr && dtb->GetName() != kStandardDtbName && dtb->GetName() != kArrangeDtbName &&
            dtb->GetArrangeParam(&param) && param.Zoom.x != 0.0 && param.Zoom.y != 0.0) {
            // Divided by the zoom so that the text's rectangle can be compared with move.Rect: at
            // a zoom of 2, an x of 20 becomes 10.
            rect.Min.x /= param.Zoom.x;
            rect.Max.x /= param.Zoom.x;
            rect.Min.y /= param.Zoom.y;
            rect.Max.y /= param.Zoom.y;
        }
        const bool inside = rect.Min.x >= move.Rect.Min.x && rect.Max.x <= move.Rect.Max.x &&
                            rect.Min.y >= move.Rect.Min.y && rect.Max.y <= move.Rect.Max.y;
        // A text wholly within the rectangle goes half the offset against the move, any other goes
        // half along with it: for an offset of (4, 0), x changes by -2 or +2. A text that touches
        // the border counts as inside.
        const double half = inside ? -0.5 : 0.5;
        // Read again, since the string may have been replaced above.
        DtbRecord->GetDtChar(&base, &chr, &style);
        base.x += half * move.Offset.x;
        base.y += half * move.Offset.y;
        DtbRecord->SetDtChar(&base, &chr, style);
        changed = true;
    }
    if (!changed) return 0;
    Modified = 1;
    return ctrl != nullptr ? Update(ctrl) : 0;
}

// CQoDimParamText

void CQoDimParamText::SetText(const char* text, const char* prefix, const char* suffix) {
    // A null argument leaves that piece as it is; an empty string clears it.
    if (text != nullptr) Text = text;
    if (prefix != nullptr) Prefix = prefix;
    if (suffix != nullptr) Suffix = suffix;
}

CString CQoDimParamText::GetDimText(int) const {
    CString out;
    if (!Prefix.IsEmpty()) out += Prefix;
    out += Text;
    out += Suffix;
    return out;
}

void CQoDimParamText::SetDimValue(double value, double scale) {
    // A single length is stored as the x component, so GetDimValue returns it without its sign: -5
    // comes back as 5.
    SetDimValue(DSize{value, 0.0}, scale);
}

void CQoDimParamText::SetDimValue(const DSize& size, double scale) {
    Flags |= kValueSet | kScaleSet;
    ValueX = size.cx;
    ValueY = size.cy;
    DimScale = scale;
    if (ZERO(scale) || scale < 0.0) {
        // An unusable scale drops its flag and falls back to 1, but the value just set stays
        // valid.
        Flags &= ~kScaleSet;
        DimScale = 1.0;
    }
}

void CQoDimParamText::SetDimScale(double scale) {
    Flags |= kScaleSet;
    DimScale = scale;
    if (ZERO(scale) || scale < 0.0) {
        Flags &= ~kScaleSet;
        DimScale = 1.0;
    }
}

int CQoDimParamText::IsValidDimScale() const {
    return (Flags & kScaleSet) != 0 && DimScale > 0.0 && !ZERO(DimScale) ? 1 : 0;
}

double CQoDimParamText::GetDimScale() const {
    return IsValidDimScale() ? DimScale : 1.0;
}

double CQoDimParamText::GetDimValue(DSize* out) const {
    // With no value set the result is 0.0, the same as for a real zero, and out is not written.
    // The scale is not applied to the result.
    if (!IsValidDimValue()) return 0.0;
    if (out != nullptr) *out = DSize{ValueX, ValueY};
    return std::sqrt(ValueX * ValueX + ValueY * ValueY);
}

// A length is taken over as a measurement with its scale and leaves Text alone. The other types
// hand over only their value string, without prefix and suffix.
void CQoDimParamText::SetParam(const CQoDimText* text) {
    if (text == nullptr) return;
    Prefix = text->GetPrefix();
    Suffix = text->GetSuffix();
    if (text->GetType() == kDimTextLength) {
        SetDimValue(DSize{text->GetValueX(), text->GetValueY()}, text->GetDimScale());
    } else {
        Text = text->GetDimString(1);
    }
}

// Lays the string out to find its width. On a return of 0 neither output is written; both pointers
// must be valid, as they are not tested.
int qoDimLaidOutTextWidth(const CQoDimEntity& text, CQoFig* fig, double* width, double* slope) {
    CQoDtbRecord* rec = text.GetDtbRecord();
    if (rec == nullptr || !rec->IsCharType()) return 0;
    // A copy, so that the zoom below does not reach the record.
    DtbRecChar chr = *rec->RefDtbRecChar();
    CString string;
    rec->GetDtCharString(string);
    if (string.IsEmpty()) return 0;
    // Texts placed through an arrangement are drawn at its zoom.
    if (fig != nullptr && fig->GetDtbCtrl() != nullptr) {
        CQoDtbCtrl* ctrl = fig->GetDtbCtrl();
        if (CQoDtb* dtb = ctrl->GetPtr(ctrl->GetActiveDtbNo())) {
            const ArrangeParam* arrange = dtb->GetArrangeParam();
            if (arrange != nullptr && (arrange->Cond & 1u) != 0 && !ZERO(arrange->Zoom.x) &&
                !ZERO(arrange->Zoom.y)) {
                // The zoom may alter the slope, so the text's own slope is put back after it.
                const double kept = chr.Info.Slope;
                const DPoint zoom = arrange->Zoom;
                qoZoomCharInfo(&zoom, &chr.Info);
                chr.Info.Slope = kept;
            }
        }
    }
    // Without a figure there is no font style control to pass, and the layout is tried with null.
    CQoRecVFont font(fig != nullptr ? fig->GetFontStyleCtrl() : nullptr);
    if (font.MakeData(&chr, string, 1.0, 1, 0) == 0) return 0;
    DRect area{};
    if (font.GetArea(&area, nullptr) == 0) return 0;
    *width = area.Max.x - area.Min.x;
    *slope = chr.Info.Slope;
    return 1;
}
