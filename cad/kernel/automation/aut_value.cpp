/*
 * Wraps small value records as automation objects: points, rectangles, the colour table, and
 * character attributes and information. Each class lists its members in a table whose order sets
 * the DISPIDs, and Duplicate hands out a new object built from the current data. The colour
 * table's accessors check their index first, because it comes straight from a script: a bad index
 * reads a fixed fallback and writes nothing. Character information also gives access to the
 * attributes inside its own record, which ties the lifetimes of the two objects together.
 */
#include "cad/kernel/automation/aut_value.h"

#include <new>

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {

// Pens and palette entries are addressed by unsigned index, so negatives fall outside.
bool InRange(std::int32_t index, unsigned count) { return static_cast<unsigned>(index) < count; }
}  // namespace

// ---- point ----
const DispatchMember autMembers_CAutPoint[] = {
    DispReadOnly<&CAutPoint::GetObjTypeName>("ObjTypeName"),
    DispProperty<&CAutPoint::GetX, &CAutPoint::SetX>("x"),
    DispProperty<&CAutPoint::GetY, &CAutPoint::SetY>("y"),
    DispMethod<&CAutPoint::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutPoint, CAutQoObject, "AutPoint")

IDispatch* CAutPoint::Duplicate() { return HandOut(new (std::nothrow) CAutPoint(GetData())); }

// ---- rectangle ----
const DispatchMember autMembers_CAutRect[] = {
    DispReadOnly<&CAutRect::GetObjTypeName>("ObjTypeName"),
    DispProperty<&CAutRect::GetLeft, &CAutRect::SetLeft>("left"),
    DispProperty<&CAutRect::GetTop, &CAutRect::SetTop>("top"),
    DispProperty<&CAutRect::GetRight, &CAutRect::SetRight>("right"),
    DispProperty<&CAutRect::GetBottom, &CAutRect::SetBottom>("bottom"),
    DispMethod<&CAutRect::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutRect, CAutQoObject, "AutRect")

IDispatch* CAutRect::Duplicate() { return HandOut(new (std::nothrow) CAutRect(GetData())); }

// ---- colour table ----
const DispatchMember autMembers_CAutQoColorInfo[] = {
    DispReadOnly<&CAutQoColorInfo::GetObjTypeName>("ObjTypeName"),
    DispProperty<&CAutQoColorInfo::GetPalette, &CAutQoColorInfo::SetPalette>("Palette", "nIndex"),
    DispProperty<&CAutQoColorInfo::GetPenIndex, &CAutQoColorInfo::SetPenIndex>("PenIndex", "nPen"),
    DispProperty<&CAutQoColorInfo::GetPenWidth, &CAutQoColorInfo::SetPenWidth>("PenWidth", "nPen"),
    DispProperty<&CAutQoColorInfo::GetSysPenIndex, &CAutQoColorInfo::SetSysPenIndex>(
        "SysPenIndex", "nPen"),
    DispProperty<&CAutQoColorInfo::GetSysPenWidth, &CAutQoColorInfo::SetSysPenWidth>(
        "SysPenWidth", "nPen"),
    DispMethod<&CAutQoColorInfo::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoColorInfo, CAutQoObject, "AutQoColorInfo")

std::int32_t CAutQoColorInfo::GetPalette(std::int32_t index) {
    // The index is tested before the array is touched: 255 is the last entry, and -1 turns into a
    // huge unsigned number and fails. The fallback 0 is also a possible colour value, so a caller
    // cannot tell the two apart.
    return InRange(index, 256) ? static_cast<std::int32_t>(pGetData()->Palette[index]) : 0;
}
void CAutQoColorInfo::SetPalette(std::int32_t index, std::int32_t colour) {
    // The cast keeps the bits, so a colour with its top bit set passes through as a negative
    // number: -1 is stored as 0xFFFFFFFF and reads back as -1.
    if (InRange(index, 256)) pGetData()->Palette[index] = static_cast<std::uint32_t>(colour);
}
std::int32_t CAutQoColorInfo::GetPenIndex(std::int32_t pen) {
    // Unlike the palette's 0, -1 cannot be mistaken for a value set here, since the setter accepts
    // just 0 to 255.
    return InRange(pen, 16) ? pGetData()->Pen[pen].PenIndex : -1;
}
void CAutQoColorInfo::SetPenIndex(std::int32_t pen, std::int32_t index) {
    // Both numbers must fit, or nothing changes. Testing the index before it is narrowed matters:
    // 65536 cut to 16 bits would become 0 and pass for a real palette entry.
    if (InRange(pen, 16) && InRange(index, 256))
        pGetData()->Pen[pen].PenIndex = static_cast<std::int16_t>(index);
}
double CAutQoColorInfo::GetPenWidth(std::int32_t pen) {
    return InRange(pen, 16) ? pGetData()->Pen[pen].PenWidth : 0.0;
}
void CAutQoColorInfo::SetPenWidth(std::int32_t pen, double width) {
    // Stored as float, so a script that puts 0.1 reads back about 0.1000000015. The width itself
    // is not limited.
    if (InRange(pen, 16)) pGetData()->Pen[pen].PenWidth = static_cast<float>(width);
}
std::int32_t CAutQoColorInfo::GetSysPenIndex(std::int32_t pen) {
    // System pens have an array of their own with the same 16 places; setting one leaves the
    // ordinary pen of that number alone.
    return InRange(pen, 16) ? pGetData()->SysPen[pen].SysPenIndex : -1;
}
void CAutQoColorInfo::SetSysPenIndex(std::int32_t pen, std::int32_t index) {
    // The same double check as for the ordinary pens, before the value is narrowed.
    if (InRange(pen, 16) && InRange(index, 256))
        pGetData()->SysPen[pen].SysPenIndex = static_cast<std::int16_t>(index);
}
double CAutQoColorInfo::GetSysPenWidth(std::int32_t pen) {
    return InRange(pen, 16) ? pGetData()->SysPen[pen].SysPenWidth : 0.0;
}
void CAutQoColorInfo::SetSysPenWidth(std::int32_t pen, double width) {
    if (InRange(pen, 16)) pGetData()->SysPen[pen].SysPenWidth = static_cast<float>(width);
}
IDispatch* CAutQoColorInfo::Duplicate() {
    // The nothrow form yields null when memory runs out, so no C++ exception starts here on a call
    // that came in through automation.
    return HandOut(new (std::nothrow) CAutQoColorInfo(GetData()));
}

// ---- character attributes ----
const DispatchMember autMembers_CAutQoChrAttr[] = {
    DispReadOnly<&CAutQoChrAttr::GetObjTypeName>("ObjTypeName"),
    DispProperty<&CAutQoChrAttr::GetPen, &CAutQoChrAttr::SetPen>("Pen"),
    DispProperty<&CAutQoChrAttr::GetColorNo, &CAutQoChrAttr::SetColorNo>("ColorNo"),
    DispProperty<&CAutQoChrAttr::GetVbase, &CAutQoChrAttr::SetVbase>("Vbase"),
    DispProperty<&CAutQoChrAttr::GetHbase, &CAutQoChrAttr::SetHbase>("Hbase"),
    DispProperty<&CAutQoChrAttr::GetHline, &CAutQoChrAttr::SetHline>("Hline"),
    DispProperty<&CAutQoChrAttr::GetFontNo, &CAutQoChrAttr::SetFontNo>("FontNo"),
    DispProperty<&CAutQoChrAttr::GetOption, &CAutQoChrAttr::SetOption>("Option"),
    DispMethod<&CAutQoChrAttr::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoChrAttr, CAutQoObject, "AutQoChrAttr")

IDispatch* CAutQoChrAttr::Duplicate() {
    // Built from GetData(), whereas GetAttr below passes an address inside another object's
    // record.
    return HandOut(new (std::nothrow) CAutQoChrAttr(GetData()));
}
// Takes the object out of the collection when its last reference goes, so that the collection does
// not keep an entry for it.
void CAutQoChrAttr::OnFinalRelease() { CAutQoCollection::Remove(this); }

// ---- character information ----
const DispatchMember autMembers_CAutQoChrInfo[] = {
    DispReadOnly<&CAutQoChrInfo::GetObjTypeName>("ObjTypeName"),
    DispProperty<&CAutQoChrInfo::GetHeight, &CAutQoChrInfo::SetHeight>("Height"),
    DispProperty<&CAutQoChrInfo::GetWidth, &CAutQoChrInfo::SetWidth>("Width"),
    DispProperty<&CAutQoChrInfo::GetSpace, &CAutQoChrInfo::SetSpace>("Space"),
    DispProperty<&CAutQoChrInfo::GetSlope, &CAutQoChrInfo::SetSlope>("Slope"),
    DispProperty<&CAutQoChrInfo::GetSlant, &CAutQoChrInfo::SetSlant>("Slant"),
    DispProperty<&CAutQoChrInfo::GetLineSpace, &CAutQoChrInfo::SetLineSpace>("LineSpace"),
    DispReadOnly<&CAutQoChrInfo::GetAttr>("Attr"),
    DispMethod<&CAutQoChrInfo::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoChrInfo, CAutQoObject, "AutQoChrInfo")

IDispatch* CAutQoChrInfo::GetAttr() {
    // Passes the address of the Attr part inside this object's record, so the new object refers to
    // storage that it does not own.
    auto* attr = new (std::nothrow) CAutQoChrAttr(&pGetData()->Attr);
    // Holds this object for as long as the attribute object lives. Without it, a script that keeps
    // Attr but drops the character information would be left with a pointer into freed memory. The
    // test comes first because the allocation may have returned null.
    if (attr) attr->KeepAlive(this);
    return HandOut(attr);
}
IDispatch* CAutQoChrInfo::Duplicate() {
    return HandOut(new (std::nothrow) CAutQoChrInfo(GetData()));
}
void CAutQoChrInfo::OnFinalRelease() { CAutQoCollection::Remove(this); }
