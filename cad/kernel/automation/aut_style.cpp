/*
 * Gives scripts access to line and point attributes, to line and font styles, and to the two style
 * tables of a figure. In each section a member table binds the script names to the methods that
 * follow it. A style object either owns its style or is bound to one inside a table object, which
 * it keeps alive; when no style can be reached, its members answer with fixed failure values. A
 * table object works on a copy of the figure's table, so adding, deleting and editing styles there
 * reaches the figure only through Apply. The failure numbers differ between the line and font
 * classes, and callers must test for the right one.
 */
#include "cad/kernel/automation/aut_style.h"

#include <new>

#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_line_style.h"

using namespace platform::com;

namespace {
using LA = CAutQoLineAttr;
using PA = CAutQoPntAttr;
using LS = CAutQoLineStyle;
using FS = CAutQoFontStyle;
using LC = CAutQoLineStyleCtrl;
using FC = CAutQoFontStyleCtrl;
using K = CQoFontStyle;

// A style object bound to the style at the index of the table; it keeps the table's
// object alive. Null when the table has no style there.
template <class Object, class Table>
IDispatch* BoundStyle(CAutQoObject* owner, Table* table, std::int32_t index) {
    // The range of the index is left to the table's GetAt. A missing table and a missing style
    // both end in the same null.
    auto* style = table ? table->GetAt(index) : nullptr;
    if (!style) return nullptr;
    return CAutQoObject::HandOutKeeping<Object>(owner, style, table);
}

// The figure's table takes the working copy (with an undo record, or as a plain copy) and
// recounts its styles' uses.
template <class Table>
bool ApplyStyles(AutWorkingCopy<Table>& working, std::int32_t undoRecord) {
    // Any non-zero argument asks for the undo record, so a script's True, which arrives as -1,
    // counts as well as 1.
    Table* table = working.WriteBack(
        undoRecord != 0, [](Table& to, const Table& from) { to.Update(from); },
        [](Table& to, const Table& from) { to.Copy(from); });
    if (!table) return false;
    // Called on the figure's table, not on the working copy, and after the write, because before
    // it the table still holds the old styles.
    table->Modify();
    return true;
}

// A copy of the style object's style added as number: -9 without a table, -8 for an
// argument that is no style object of the kind or has no style.
template <class Object, class Table>
std::int32_t AddStyle(Table* table, IDispatch* style, std::int32_t number) {
    // The table is tested first, so a call with neither a table nor a usable style gives -9.
    if (!table) return -9;
    auto* from = CAutQoObject::FindArg<Object>(style);
    if (!from || !from->GetStyle()) return -8;
    return table->Add(*from->GetStyle(), number);
}
}  // namespace

// ---- line attributes ----

const DispatchMember autMembers_CAutQoLineAttr[] = {
    DispReadOnly<&LA::GetObjTypeName>("ObjTypeName"),
    DispProperty<&LA::GetPen, &LA::SetPen>("Pen"),
    DispProperty<&LA::GetColorNo, &LA::SetColorNo>("ColorNo"),
    DispProperty<&LA::GetStyle, &LA::SetStyle>("Style"),
    DispProperty<&LA::GetTips, &LA::SetTips>("Tips"),
    DispProperty<&LA::GetTipe, &LA::SetTipe>("Tipe"),
    DispProperty<&LA::GetFillNo, &LA::SetFillNo>("FillNo"),
    DispProperty<&LA::GetFillColorNo, &LA::SetFillColorNo>("FillColorNo"),
    DispProperty<&LA::GetFillStyleNo, &LA::SetFillStyleNo>("FillStyleNo"),
    DispMethod<&LA::mDuplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoLineAttr, CAutQoObject, "AutQoLineAttr")

void LA::SetFillColorNo(std::int32_t v) {
    // FillNo packs two values: the colour in the low 12 bits and the style in the high 4. The mask
    // keeps the style and cuts the colour to 12 bits: with FillNo 0x3005, colour 0x12 gives
    // 0x3012, and 0x1234 gives 0x3234.
    LinAttr* attr = pGetData();
    attr->FillNo = static_cast<std::uint16_t>((attr->FillNo & 0xF000) | (v & 0xFFF));
}
void LA::SetFillStyleNo(std::int32_t v) {
    // The counterpart for the high 4 bits: with FillNo 0x3012, style 5 gives 0x5012. The cast to
    // 16 bits drops whatever the shift moves past bit 15, so only the low 4 bits of the argument
    // count, and 0x12 gives 0x2012.
    LinAttr* attr = pGetData();
    attr->FillNo = static_cast<std::uint16_t>((attr->FillNo & 0xFFF) | (v << 12));
}
// The new object holds a copy of the values, so changing either one leaves the other alone. The
// non-throwing new gives null when memory runs out, so no exception starts here and crosses the
// automation call.
IDispatch* LA::mDuplicate() { return HandOut(new (std::nothrow) CAutQoLineAttr(GetData())); }

// ---- point attributes ----

const DispatchMember autMembers_CAutQoPntAttr[] = {
    DispReadOnly<&PA::GetObjTypeName>("ObjTypeName"),
    DispProperty<&PA::GetPen, &PA::SetPen>("Pen"),
    DispProperty<&PA::GetColorNo, &PA::SetColorNo>("ColorNo"),
    DispProperty<&PA::GetStyle, &PA::SetStyle>("Style"),
    DispMethod<&PA::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoPntAttr, CAutQoObject, "AutQoPntAttr")

IDispatch* PA::Duplicate() { return HandOut(new (std::nothrow) CAutQoPntAttr(GetData())); }

// ---- line style ----

const DispatchMember autMembers_CAutQoLineStyle[] = {
    DispReadOnly<&LS::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&LS::GetStyleNo>("StyleNo"),
    DispProperty<&LS::GetBaseNo, &LS::SetBaseNo>("BaseNo"),
    DispProperty<&LS::GetName, &LS::SetName>("Name"),
    DispReadOnly<&LS::GetDivision>("Division"),
    DispMethod<&LS::ClearDivision>("ClearDivision"),
    DispMethod<&LS::GetPitch>("GetPitch", "nIndex"),
    DispMethod<&LS::SetPitch>("SetPitch", "nIndex,dSolid,dSpace"),
    DispMethod<&LS::GetUsedCount>("GetUsedCount"),
    DispMethod<&LS::Duplicate>("Duplicate"),
    DispMethod<&LS::IsReserved>("IsReserved"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoLineStyle, CAutQoObject, "AutQoLineStyle")

LS::CAutQoLineStyle() : m_Style(new CQoLineStyle) {}
// Bound form: the style belongs to the table, and edits made through this object change the
// table's style directly.
LS::CAutQoLineStyle(CQoLineStyle* style, CQoLineStyleCtrl* table) : m_Style(style, table) {}
// Without a table the style belongs to this object, as in the default constructor, which passes a
// newly made one.
LS::CAutQoLineStyle(CQoLineStyle* owned) : m_Style(owned) {}

// The first argument of Read is the answer when there is no style to read, here -1.
std::int32_t LS::GetStyleNo() { return m_Style.Read(-1, [](CQoLineStyle& s) { return s.GetStyleNo(); }); }
std::int32_t LS::GetBaseNo() { return m_Style.Read(-1, [](CQoLineStyle& s) { return s.GetBaseNo(); }); }
// The number is cut to 16 bits, so 65536 is stored as 0 and -1 as 65535. The setters return
// nothing, so a caller is not told when there was no style to change.
void LS::SetBaseNo(std::int32_t base) {
    m_Style.Write([&](CQoLineStyle& s) { s.SetBaseNo(static_cast<std::uint16_t>(base)); });
}
std::string LS::GetName() {
    return m_Style.Read(std::string(), [](CQoLineStyle& s) { return s.GetName(); });
}
void LS::SetName(const std::string& name) {
    m_Style.Write([&](CQoLineStyle& s) { s.SetName(name.c_str()); });
}
std::int32_t LS::GetDivision() { return m_Style.Read(-1, [](CQoLineStyle& s) { return s.GetDivision(); }); }
// Uses Read although it changes the style, because Read returns a result and the caller learns
// whether there was a style. Only the count is reset: the old pairs stay in memory, but GetPitch
// no longer gives them and the next append starts again at pair 0.
bool LS::ClearDivision() {
    return m_Style.Read(false, [](CQoLineStyle& s) {
        static_cast<LinePitch*>(s)->Count = 0;
        return true;
    });
}

// Gives the dash and gap of one pair as an array of two doubles. Without a style, or with an index
// outside 0 to division count - 1, the result is an empty VARIANT.
VARIANT LS::GetPitch(std::int32_t index) {
    CQoLineStyle* style = GetStyle();
    if (!style || index < 0 || index >= style->GetDivision()) return VARIANT{};
    const LinePitch* pitch = *style;
    return AutVariantArray({AutR8(pitch->Pair[index].Dash), AutR8(pitch->Pair[index].Gap)});
}

// A negative index appends a pair; any other index writes that pair in place. With 3 pairs, index
// -1 writes pair 3 and raises the count to 4.
bool LS::SetPitch(std::int32_t index, double solid, double space) {
    CQoLineStyle* style = GetStyle();
    if (!style) return false;
    // The style converts to a pointer to its own pitch data, so the writes below change the style
    // itself.
    LinePitch* pitch = *style;
    bool append = index < 0;
    if (append) index = pitch->Count;
    // The pattern holds 8 pairs, 0 to 7. The test comes after the append index is worked out, so
    // it also refuses an append to a full pattern, where the index would be 8.
    if (index >= 8) return false;
    // Stored in single precision, so a value such as 0.1 reads back slightly changed through
    // GetPitch.
    pitch->Pair[index].Dash = static_cast<float>(solid);
    pitch->Pair[index].Gap = static_cast<float>(space);
    // Raised last and only for an append, so a refused call leaves the count as it was.
    if (append) ++pitch->Count;
    return true;
}

std::int32_t LS::GetUsedCount() {
    return m_Style.Read(-1, [](CQoLineStyle& s) { return s.GetUsedCount(); });
}
// The copy belongs to its own object and to no table; a script must pass it to a table's Add to
// put it there.
IDispatch* LS::Duplicate() { return HandOut(AutOwnedCopy<CAutQoLineStyle>(GetStyle())); }
// False also stands for no style, so it does not prove that an unreserved style exists.
bool LS::IsReserved() { return m_Style.Read(false, [](CQoLineStyle& s) { return s.IsReserved() != 0; }); }

// ---- font style ----

const DispatchMember autMembers_CAutQoFontStyle[] = {
    DispReadOnly<&FS::GetObjTypeName>("ObjTypeName"),
    DispProperty<&FS::GetFaceName, &FS::SetFaceName>("FaceName"),
    DispProperty<&FS::GetFlag<K::kBold>, &FS::SetFlag<K::kBold>>("bBold"),
    DispProperty<&FS::GetFlag<K::kItalic>, &FS::SetFlag<K::kItalic>>("bItalic"),
    DispProperty<&FS::GetFlag<K::kUnderLine>, &FS::SetFlag<K::kUnderLine>>("bUnderLine"),
    DispProperty<&FS::GetFlag<K::kStrikeOut>, &FS::SetFlag<K::kStrikeOut>>("bStrikeOut"),
    DispProperty<&FS::GetFlag<K::kTwice>, &FS::SetFlag<K::kTwice>>("bTwice"),
    DispReadOnly<&FS::GetFlag<K::kShiftJIS>>("bShiftJIS"),
    DispProperty<&FS::GetTrueType, &FS::SetTrueType>("bTrueType"),
    DispProperty<&FS::GetFlag<K::kUsed>, &FS::SetFlag<K::kUsed>>("bUsed"),
    DispProperty<&FS::GetFlag<K::kTwiceSpace>, &FS::SetFlag<K::kTwiceSpace>>("bTwiceSpace"),
    DispProperty<&FS::GetFlag<K::kDetailed>, &FS::SetFlag<K::kDetailed>>("bDetailed"),
    DispReadOnly<&FS::GetReserved>("bReserved"),
    DispReadOnly<&FS::GetStyleNo>("StyleNo"),
    DispReadOnly<&FS::GetName>("Name"),
    DispMethod<&FS::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoFontStyle, CAutQoObject, "AutQoFontStyle")

FS::CAutQoFontStyle() : m_Style(new CQoFontStyle) {}
// Bound and owned forms work as for line styles: with a table the style is the table's, without
// one it is this object's.
FS::CAutQoFontStyle(CQoFontStyle* style, CQoFontStyleCtrl* table) : m_Style(style, table) {}
FS::CAutQoFontStyle(CQoFontStyle* owned) : m_Style(owned) {}

std::string FS::GetFaceName() {
    return m_Style.Read(std::string(), [](CQoFontStyle& s) { return s.GetFaceName(); });
}
void FS::SetFaceName(const std::string& face) {
    m_Style.Write([&](CQoFontStyle& s) { s.SetFaceName(face.c_str()); });
}
// One body serves the flag properties of the member table, with the bit as template argument. The
// table instantiates it, so the definition has to stay visible in this file.
template <std::uint32_t Bit>
bool FS::GetFlag() {
    return m_Style.Read(false, [](CQoFontStyle& s) { return (s.GetFlags() & Bit) != 0; });
}
template <std::uint32_t Bit>
void FS::SetFlag(bool on) {
    // Reads the flags, changes the one bit and writes all of them back, so the other flags
    // survive: with flags 0x5, switching bit 0x4 off leaves 0x1.
    m_Style.Write([&](CQoFontStyle& s) { s.SetFlags(on ? s.GetFlags() | Bit : s.GetFlags() & ~Bit); });
}
// Asked from the style itself and not read as a flag bit, unlike its neighbours in the member
// table.
bool FS::GetTrueType() { return m_Style.Read(false, [](CQoFontStyle& s) { return s.IsTrueType() != 0; }); }
// The property has a setter so that a script may assign to it, but the assignment changes nothing.
void FS::SetTrueType(bool) {}
bool FS::GetReserved() { return m_Style.Read(false, [](CQoFontStyle& s) { return s.IsReserved() != 0; }); }
// The failure value is -999 here, while a line style gives -1.
std::int32_t FS::GetStyleNo() { return m_Style.Read(-999, [](CQoFontStyle& s) { return s.GetStyleNo(); }); }
// The name has no setter, unlike a line style's; a script changes the face name or the flags
// instead.
std::string FS::GetName() {
    return m_Style.Read(std::string(), [](CQoFontStyle& s) { return s.GetName(3).str(); });
}
IDispatch* FS::Duplicate() { return HandOut(AutOwnedCopy<CAutQoFontStyle>(GetStyle())); }

// ---- line-style table ----

const DispatchMember autMembers_CAutQoLineStyleCtrl[] = {
    DispReadOnly<&LC::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&LC::GetCount>("Count"),
    DispMethod<&LC::Apply>("Apply", "bUndoRec"),
    DispMethod<&LC::GetAt>("GetAt", "nIndex"),
    DispMethod<&LC::Add>("Add", "LineStyle,nStyleNo"),
    DispMethod<&LC::FindIndex>("FindIndex", "varItem"),
    DispMethod<&LC::DeleteAt>("DeleteAt", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoLineStyleCtrl, CAutQoObject, "AutQoLineStyleCtrl")

std::int32_t LC::GetCount() { return m_Table.Get() ? m_Table.Get()->GetCount() : -1; }

// Until this call, styles added, deleted or edited through objects from GetAt exist only in the
// working copy.
bool LC::Apply(std::int32_t undoRecord) { return ApplyStyles(m_Table, undoRecord); }

IDispatch* LC::GetAt(std::int32_t index) {
    return BoundStyle<CAutQoLineStyle>(this, m_Table.Get(), index);
}

// Besides -9 and -8 from the helper, the result is whatever the table's own Add returns.
std::int32_t LC::Add(IDispatch* style, std::int32_t number) {
    return AddStyle<CAutQoLineStyle>(m_Table.Get(), style, number);
}

// Returns -999 without a table, which keeps that case apart from the -1 used for the active style.
std::int32_t LC::FindIndex(const VARIANT& item) {
    CQoLineStyleCtrl* table = m_Table.Get();
    if (!table) return -999;
    // Line styles have no active one.
    return AutFindIndex(*table, item, [] { return -1; });
}

// False means either that there is no table or that the table removed nothing; the first test
// keeps Remove from being called on null.
bool LC::DeleteAt(std::int32_t index) { return m_Table.Get() && m_Table.Get()->Remove(index) != 0; }

// ---- font-style table ----

// Without a default-value entry: the table answers no DISPID 0.
const DispatchMember autMembers_CAutQoFontStyleCtrl[] = {
    DispReadOnly<&FC::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&FC::GetCount>("Count"),
    DispMethod<&FC::Apply>("Apply", "bUndoRec"),
    DispMethod<&FC::GetAt>("GetAt", "nIndex"),
    DispMethod<&FC::Add>("Add", "LineStyle,nStyleNo"),
    DispMethod<&FC::DeleteAt>("DeleteAt", "nIndex"),
    DispMethod<&FC::FindIndex>("FindIndex", "varItem"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoFontStyleCtrl, CAutQoObject, "AutQoFontStyleCtrl")

std::int32_t FC::GetCount() { return m_Table.Get() ? m_Table.Get()->GetCount() : -9; }

bool FC::Apply(std::int32_t undoRecord) { return ApplyStyles(m_Table, undoRecord); }

IDispatch* FC::GetAt(std::int32_t index) {
    // The style handed out lies in the working copy, so edits to it also wait for Apply.
    return BoundStyle<CAutQoFontStyle>(this, m_Table.Get(), index);
}

std::int32_t FC::Add(IDispatch* style, std::int32_t number) {
    return AddStyle<CAutQoFontStyle>(m_Table.Get(), style, number);
}

bool FC::DeleteAt(std::int32_t index) { return m_Table.Get() && m_Table.Get()->Remove(index) != 0; }

// Sorts the argument into omitted, name or number and answers each in its own way, instead of
// using the shared helper that serves line styles.
std::int32_t FC::FindIndex(const VARIANT& item) {
    CQoFontStyleCtrl* table = m_Table.Get();
    if (!table) return -999;
    AutFindItem found = AutResolveFindItem(item);
    switch (found.kind) {
    case AutFindItem::kOmitted: return -8;
    // An empty name gives index 0 without a search of the table.
    case AutFindItem::kName:
        // By the display name, as the Name property gives it.
        return found.name.empty() ? 0 : table->GetIndex(found.name.c_str());
    // A negative number gives -1 without asking the table; any other is looked up as a style
    // number and turned into its index.
    case AutFindItem::kNumber:
        return found.number < 0 ? -1 : table->GetIndex(found.number);
    }
    // Reached only for a kind of argument that the switch does not list.
    return -1;
}
