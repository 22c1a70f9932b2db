#include "cad/kernel/automation/aut_char_style.h"

#include <new>

#include "cad/kernel/automation/aut_value.h"
#include "cad/kernel/figure/qo_char_style.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {
constexpr platform::com::IID kIidCharStyle =
    platform::com::MakeGuid("5e21bd3d-24dc-47ff-8c69-c971b95b0672");
using S = CAutQoCharStyle;
using K = CQoCharStyle;
}  // namespace

const DispatchMember autMembers_CAutQoCharStyle[] = {
    DispReadOnly<&S::GetObjTypeName>("ObjTypeName"),
    DispProperty<&S::GetName, &S::SetName>("Name"),
    DispReadOnly<&S::GetStyleNo>("StyleNo"),
    DispProperty<&S::GetAttr, &S::SetAttr>("Attr"),
    DispReadOnly<&S::GetInfo>("Info"),
    DispProperty<&S::GetUse<K::kPen>, &S::SetUse<K::kPen>>("bUsePen"),
    DispProperty<&S::GetUse<K::kColor>, &S::SetUse<K::kColor>>("bUseColor"),
    DispProperty<&S::GetUse<K::kHBase>, &S::SetUse<K::kHBase>>("bUseHBase"),
    DispProperty<&S::GetUse<K::kVBase>, &S::SetUse<K::kVBase>>("bUseVBase"),
    DispProperty<&S::GetUse<K::kFont>, &S::SetUse<K::kFont>>("bUseFont"),
    DispProperty<&S::GetUse<K::kHLine>, &S::SetUse<K::kHLine>>("bUseHLine"),
    DispProperty<&S::GetUse<K::kHeight>, &S::SetUse<K::kHeight>>("bUseHeight"),
    DispProperty<&S::GetUse<K::kWidth>, &S::SetUse<K::kWidth>>("bUseWidth"),
    DispProperty<&S::GetUse<K::kDist>, &S::SetUse<K::kDist>>("bUseDist"),
    DispProperty<&S::GetUse<K::kSlope>, &S::SetUse<K::kSlope>>("bUseSlope"),
    DispProperty<&S::GetUse<K::kSlant>, &S::SetUse<K::kSlant>>("bUseSlant"),
    DispProperty<&S::GetUse<K::kLineDist>, &S::SetUse<K::kLineDist>>("bLineDist"),
    DispMethod<&S::SetInfo>("SetInfo"),
    DispMethod<&S::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoCharStyle, CAutQoObject, "AutQoCharStyle", kIidCharStyle)

CAutQoCharStyle::CAutQoCharStyle() : m_bOwn(true), m_pStyle(new CQoCharStyle) {}

CAutQoCharStyle::CAutQoCharStyle(CQoCharStyle* style, bool own)
    : m_bOwn(own), m_pStyle(style) {}

CAutQoCharStyle::~CAutQoCharStyle() {
    if (m_bOwn) delete m_pStyle;
}

std::string CAutQoCharStyle::GetName() { return m_pStyle ? m_pStyle->GetName() : ""; }

void CAutQoCharStyle::SetName(const std::string& name) {
    if (m_pStyle) m_pStyle->SetName(name.c_str());
}

std::int32_t CAutQoCharStyle::GetStyleNo() { return m_pStyle ? m_pStyle->GetStyleNo() : -1; }

std::int32_t CAutQoCharStyle::GetAttr() {
    return m_pStyle ? static_cast<std::int32_t>(m_pStyle->GetAttr()) : -1;
}

void CAutQoCharStyle::SetAttr(std::int32_t attr) {
    if (m_pStyle) m_pStyle->SetAttr(static_cast<std::uint32_t>(attr));
}

IDispatch* CAutQoCharStyle::GetInfo() {
    if (!m_pStyle) return nullptr;
    auto* info = new (std::nothrow) CAutQoChrInfo(static_cast<ChrInfo*>(*m_pStyle));
    if (info) info->KeepAlive(this);
    return HandOut(info);
}

template <std::uint32_t Bit>
bool CAutQoCharStyle::GetUse() {
    return m_pStyle && (m_pStyle->GetAttr() & Bit) != 0;
}

template <std::uint32_t Bit>
void CAutQoCharStyle::SetUse(bool on) {
    if (!m_pStyle) return;
    std::uint32_t attr = m_pStyle->GetAttr();
    m_pStyle->SetAttr(on ? attr | Bit : attr & ~Bit);
}

bool CAutQoCharStyle::SetInfo(IDispatch* info, std::int32_t used) {
    auto* from = FindArg<CAutQoChrInfo>(info);
    if (!m_pStyle || !from) return false;
    return m_pStyle->SetChrInfo(from->pGetData(), used) != 0;
}

IDispatch* CAutQoCharStyle::Duplicate() {
    if (!m_pStyle) return nullptr;
    return HandOut(new (std::nothrow) CAutQoCharStyle(new CQoCharStyle(*m_pStyle), true));
}
