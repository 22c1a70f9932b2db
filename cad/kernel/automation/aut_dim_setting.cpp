/*
 * Serves the fields of one dimension setting to automation clients through a member table that
 * maps names to accessors. The accessors reach the record through pGetData, so the same code edits
 * either the attached setting or the object's own copy. Numeric fields are addressed by byte
 * offset, while the fixed-width texts are cut at character boundaries and padded with zeros. The
 * default arrowhead scale is different: it lives in statics of CQoDimTipArrow, so setting it
 * through one object changes what the others read.
 */
#include "cad/kernel/automation/aut_dim_setting.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "cad/kernel/automation/aut_style.h"
#include "cad/kernel/automation/aut_value.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/figure/qo_font_style.h"  // complete types for the style tables
#include "cad/kernel/figure/qo_line_style.h"
#include "platform/text/text.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {

using D = CAutQoDimInfo;

// The longest run of whole characters of `text` that fits in `room` bytes, so a cut never
// leaves half of a double-byte character behind.
std::size_t WholeCharacters(std::string_view text, std::size_t room) {
    // A zero byte ends the text early even when room is left. With room 22 and "a" followed by
    // two-byte characters, the ends run 1, 3, 5 up to 21; the next would be 23, so 21 is returned.
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\0') {
        std::size_t next = platform::text::CharNext(text, end);
        if (next > room) break;
        end = next;
    }
    return end;
}

// A fixed text field read up to its first zero byte (or its whole width).
std::string ReadField(const char* field, std::size_t width) {
    std::string_view bytes(field, width);
    return std::string(bytes.substr(0, WholeCharacters(bytes, width)));
}

}  // namespace

// The accessor has to match the width of its field: SetReal copies eight bytes to the offset and
// SetShort two, so the wrong one would overwrite neighbouring fields without a compile error.
const DispatchMember autMembers_CAutQoDimInfo[] = {
    DispReadOnly<&D::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&D::GetCharInfo>("CharInfo"),
    DispReadOnly<&D::GetLineAttr>("LineAttr"),
    DispProperty<&D::GetReal<offsetof(DimInfo, DLOffset)>,
                 &D::SetReal<offsetof(DimInfo, DLOffset)>>("DLOffset"),
    DispProperty<&D::GetReal<offsetof(DimInfo, DLExtension)>,
                 &D::SetReal<offsetof(DimInfo, DLExtension)>>("DLExtension"),
    DispProperty<&D::GetReal<offsetof(DimInfo, TextGapL)>,
                 &D::SetReal<offsetof(DimInfo, TextGapL)>>("TextGapL"),
    DispProperty<&D::GetReal<offsetof(DimInfo, FinishSize)>,
                 &D::SetReal<offsetof(DimInfo, FinishSize)>>("FinishSize"),
    DispProperty<&D::GetReal<offsetof(DimInfo, Ballrad)>,
                 &D::SetReal<offsetof(DimInfo, Ballrad)>>("Ballrad"),
    DispProperty<&D::GetReal<offsetof(DimInfo, ELExtension)>,
                 &D::SetReal<offsetof(DimInfo, ELExtension)>>("ELExtension"),
    DispProperty<&D::GetReal<offsetof(DimInfo, ELOffset)>,
                 &D::SetReal<offsetof(DimInfo, ELOffset)>>("ELOffset"),
    DispProperty<&D::GetShort<offsetof(DimInfo, Fpunder)>,
                 &D::SetShort<offsetof(DimInfo, Fpunder)>>("Fpunder"),
    DispProperty<&D::GetShort<offsetof(DimInfo, DigitsZero)>,
                 &D::SetShort<offsetof(DimInfo, DigitsZero)>>("DigitsZero"),
    DispProperty<&D::GetAttr, &D::SetAttr>("Attr"),
    DispMethod<&D::Duplicate>("Duplicate"),
    DispProperty<&D::GetTolerance, &D::SetTolerance>("strTolerance", "nIndex"),
    DispProperty<&D::GetReal<offsetof(DimInfo, WeldSize)>,
                 &D::SetReal<offsetof(DimInfo, WeldSize)>>("WeldSize"),
    DispProperty<&D::GetAngleUnit, &D::SetAngleUnit>("AngleUnit", "nIndex"),
    DispProperty<&D::GetReal<offsetof(DimInfo, WeldExtension)>,
                 &D::SetReal<offsetof(DimInfo, WeldExtension)>>("WeldExtension"),
    DispMethod<&D::GetDefArrowScale>("GetDefArrowScale"),
    DispMethod<&D::SetDefArrowScale>("SetDefArrowScale", "x"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDimInfo, CAutQoObject, "AutQoDimInfo")

CAutQoDimInfo::CAutQoDimInfo() = default;

CAutQoDimInfo::CAutQoDimInfo(const DimInfo& info) : m_Own(info) {}

CAutQoDimInfo::CAutQoDimInfo(DimInfo* info, platform::com::DispatchObject* owner)
    : m_pAttached(info) {
    // With a null info nothing is attached, and pGetData falls back to the zeroed m_Own. Otherwise
    // the copy taken here is not read again, because pGetData prefers the attached setting.
    if (info) m_Own = *info;
    KeepAlive(owner);
}

IDispatch* CAutQoDimInfo::GetCharInfo() {
    // The new object works on a pointer into this object's record, not on a copy. It therefore has
    // to keep this object alive, above all when the record is m_Own.
    return HandOutKeeping<CAutQoChrInfo>(this, &pGetData()->CharInfo);
}

IDispatch* CAutQoDimInfo::GetLineAttr() {
    return HandOutKeeping<CAutQoLineAttr>(this, &pGetData()->LineAttr);
}

void CAutQoDimInfo::SetAttr(std::int32_t attr) {
    // A client cannot clear the two added flags: putting 0 stores 5, and putting 0x100 stores
    // 0x105.
    pGetData()->Attr = static_cast<std::uint32_t>(attr) | DIMINFO_REFORMAT | DIMINFO_NARROWGAP;
}

IDispatch* CAutQoDimInfo::Duplicate() {
    // The copy is taken from whichever record is current, so duplicating an attached object gives
    // a free-standing one whose later edits do not reach the attached setting.
    return HandOut(new (std::nothrow) CAutQoDimInfo(*pGetData()));
}

std::string CAutQoDimInfo::GetTolerance(std::int32_t index) {
    if (index < 0 || index > 2) return {};
    return ReadField(pGetData()->strTolerance[index], sizeof pGetData()->strTolerance[index]);
}

void CAutQoDimInfo::SetTolerance(std::int32_t index, const std::string& text) {
    if (index < 0 || index > 2) return;
    char* slot = pGetData()->strTolerance[index];
    constexpr std::size_t kWidth = sizeof pGetData()->strTolerance[0];
    // A text that fills the slot keeps no terminating zero, as the stored form allows.
    std::size_t length = WholeCharacters(text, kWidth);
    // Clearing the whole slot first removes the tail of a longer old text; without it, "+0.1"
    // written over "+0.25" would read back as "+0.15".
    std::fill(slot, slot + kWidth, '\0');
    std::copy_n(text.data(), length, slot);
}

std::string CAutQoDimInfo::GetAngleUnit(std::int32_t index) {
    if (index < 0 || index > 1) return {};
    return ReadField(pGetData()->AngleUnit[index], sizeof pGetData()->AngleUnit[index]);
}

void CAutQoDimInfo::SetAngleUnit(std::int32_t index, const std::string& text) {
    if (index < 0 || index > 1) return;
    char* field = pGetData()->AngleUnit[index];
    // Three of the four bytes may be used, so the last stays zero as a terminator, unlike in the
    // tolerance slots. Two double-byte characters need four bytes, so just the first is kept.
    std::size_t length = WholeCharacters(text, 3);
    std::fill(field, field + 4, '\0');
    std::copy_n(text.data(), length, field);
}

double CAutQoDimInfo::GetDefArrowScale() {
    // The stored size counts only while bit 0 of the flags is set and the size is not zero within
    // tolerance; otherwise the scale is 1.
    if ((CQoDimTipArrow::m_dwStaticFlags & 1) && !ZERO(CQoDimTipArrow::m_dDefSize))
        return std::fabs(CQoDimTipArrow::m_dDefSize);
    return 1.0;
}

void CAutQoDimInfo::SetDefArrowScale(double scale) {
    // Zero and plus or minus one mean the default scale, so they switch the flags off. Other
    // values lose their sign and set flags 5, whose bit 0 the getter tests: -2 is stored as 2.
    // Both branches replace the whole flag word.
    if (scale == 0.0 || ZERO(std::fabs(scale) - 1.0)) {
        CQoDimTipArrow::m_dwStaticFlags = 0;
        CQoDimTipArrow::m_dDefSize = 1.0;
    } else {
        CQoDimTipArrow::m_dwStaticFlags = 5;
        CQoDimTipArrow::m_dDefSize = std::fabs(scale);
    }
}
