/*
 * Gives automation clients the drawing's layers, its layer filters and the table that holds both.
 * Layer and filter objects reach their data through a reference that may find nothing, so their
 * getters name a fallback value. The controller finds entries by number, index or name and hands
 * out objects that work on the entries in its own table. That table may be a working copy: a
 * client then edits layers and filters first and calls mApply to bring the changes back. Scales,
 * rules and modes are passed on to the kernel classes, which hold the real data.
 */
#include "cad/kernel/automation/aut_layer.h"

#include <new>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"

using namespace platform::com;

namespace {
using L = CAutQoLayer;
using F = CAutQoFilter;
using C = CAutQoLayerCtrl;

// The ten element-kind bits in the filter's kind order.
constexpr std::uint32_t kKindBits[10] = {0x1,     0x2,     0x4,     0x8,     0x10,
                                         0x20,    0x10000, 0x20000, 0x40000, 0x80000};

// Turns one kind bit into its place in the table, which is then cast to CQoFilter::Kind, so the
// table's order must match that enum. The place is not the bit number: 0x10000 is bit 16 but gives
// 6. A value with no bit or several, such as 0 or 0x3, gives -1.
int KindOf(std::int32_t bit) {
    for (int i = 0; i < 10; ++i) {
        if (static_cast<std::uint32_t>(bit) == kKindBits[i]) return i;
    }
    return -1;
}

}  // namespace

// ---- layer ----

const DispatchMember autMembers_CAutQoLayer[] = {
    DispReadOnly<&L::GetObjTypeName>("ObjTypeName"),
    DispProperty<&L::GetName, &L::SetName>("Name"),
    DispProperty<&L::GetComment, &L::SetComment>("Comment"),
    DispProperty<&L::GetCondition, &L::SetCondition>("Condition"),
    DispProperty<&L::GetPrint, &L::SetPrint>("Print"),
    DispProperty<&L::GetUsed, &L::SetUsed>("Used"),
    DispProperty<&L::GetScaleXY, &L::SetScaleXY>("ScaleXY"),
    DispProperty<&L::GetAttr, &L::SetAttr>("Attr"),
    DispProperty<&L::GetPen, &L::SetPen>("Pen"),
    DispProperty<&L::GetColorNo, &L::SetColorNo>("ColorNo"),
    DispProperty<&L::GetLineStyle, &L::SetLineStyle>("LineStyle"),
    DispProperty<&L::GetElemType, &L::SetElemType>("ElemType"),
    DispMethod<&L::GetNo>("GetNo"),
    DispMethod<&L::GetScale>("GetScale"),
    DispMethod<&L::SetScale>("SetScale", "nNumeratorX,nDenominatorX,nNumeratorY,nDenominatorY"),
    DispMethod<&L::GetUsedCount>("GetUsedCount"),
    DispMethod<&L::IsVisible>("IsVisible"),
    DispMethod<&L::IsEnabled>("IsEnabled"),
    DispMethod<&L::IsReserved>("IsReserved"),
    DispMethod<&L::Duplicate>("Duplicate"),
    DispMethod<&L::IsNoTarget>("IsNoTarget"),
    DispMethod<&L::SetNoTarget>("SetNoTarget", "bNoTarget"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoLayer, CAutQoObject, "AutQoLayer")

CAutQoLayer::CAutQoLayer() : m_Layer(new CQoLayer) {}
// Stands for a layer inside a table, so the table goes along with the pointer. The constructors on
// either side hold a layer that belongs to no table.
CAutQoLayer::CAutQoLayer(CQoLayer* layer, CQoLayerCtrl* table) : m_Layer(layer, table) {}
CAutQoLayer::CAutQoLayer(CQoLayer* owned) : m_Layer(owned) {}

// The first argument of Read is the answer when there is no layer to ask: an empty string for
// texts, mostly -1 for numbers and false for flags. A client cannot tell an empty name from a
// missing layer by this call alone.
std::string L::GetName() { return m_Layer.Read(std::string(), [](CQoLayer& l) { return l.GetName(); }); }
void L::SetName(const std::string& name) {
    m_Layer.Write([&](CQoLayer& l) { l.SetName(name.c_str()); });
}
std::string L::GetComment() {
    return m_Layer.Read(std::string(), [](CQoLayer& l) { return l.GetComment(); });
}
void L::SetComment(const std::string& comment) {
    m_Layer.Write([&](CQoLayer& l) { l.SetComment(comment.c_str()); });
}
std::int32_t L::GetCondition() { return m_Layer.Read(-1, [](CQoLayer& l) { return l.GetCondition(); }); }
void L::SetCondition(std::int32_t condition) {
    m_Layer.Write([&](CQoLayer& l) { l.SetCondition(condition); });
}
bool L::GetPrint() { return m_Layer.Read(false, [](CQoLayer& l) { return l.IsPrint() != 0; }); }
void L::SetPrint(bool on) { m_Layer.Write([&](CQoLayer& l) { l.SetPrint(on); }); }
bool L::GetUsed() { return m_Layer.Read(false, [](CQoLayer& l) { return l.IsUsed() != 0; }); }
void L::SetUsed(bool on) { m_Layer.Write([&](CQoLayer& l) { l.SetUsed(on); }); }
bool L::GetScaleXY() { return m_Layer.Read(false, [](CQoLayer& l) { return l.IsScaleXY() != 0; }); }
void L::SetScaleXY(bool on) { m_Layer.Write([&](CQoLayer& l) { l.SetScaleXY(on); }); }
// Attribute bits are unsigned in the layer but signed for the client, so a set of all 32 bits
// reads as -1, the same as the answer for a missing layer. SetAttr and SetElemType cast the other
// way and keep the bits.
std::int32_t L::GetAttr() { return m_Layer.Read(-1, [](CQoLayer& l) { return l.GetRuleAttr(); }); }
void L::SetAttr(std::int32_t attr) {
    m_Layer.Write([&](CQoLayer& l) { l.SetRuleAttr(static_cast<std::uint32_t>(attr)); });
}
std::int32_t L::GetPen() { return m_Layer.Read(-1, [](CQoLayer& l) { return l.GetRulePen(); }); }
void L::SetPen(std::int32_t pen) { m_Layer.Write([&](CQoLayer& l) { l.SetRulePen(pen); }); }
std::int32_t L::GetColorNo() { return m_Layer.Read(-1, [](CQoLayer& l) { return l.GetRuleColorNo(); }); }
void L::SetColorNo(std::int32_t colour) {
    m_Layer.Write([&](CQoLayer& l) { l.SetRuleColorNo(colour); });
}
std::int32_t L::GetLineStyle() {
    return m_Layer.Read(-1, [](CQoLayer& l) { return l.GetRuleLineStyleNo(); });
}
void L::SetLineStyle(std::int32_t style) {
    m_Layer.Write([&](CQoLayer& l) { l.SetRuleLineStyleNo(style); });
}
std::int32_t L::GetElemType() { return m_Layer.Read(-1, [](CQoLayer& l) { return l.GetRuleElemType(); }); }
void L::SetElemType(std::int32_t kinds) {
    m_Layer.Write([&](CQoLayer& l) { l.SetRuleElemType(static_cast<std::uint32_t>(kinds)); });
}
// The fallback is -2 here, not the -1 of the getters above; clients that test for a missing layer
// by number need this value kept.
std::int32_t L::GetNo() { return m_Layer.Read(-2, [](CQoLayer& l) { return l.GetNo(); }); }

VARIANT L::GetScale() {
    // With no layer the result is a zeroed VARIANT, which is VT_EMPTY and not an array, so clients
    // must look at the type before indexing.
    return m_Layer.Read(VARIANT{}, [](CQoLayer& l) {
        int n[4] = {};
        QoLayerScale factors = l.GetScale(&n[0], &n[1], &n[2], &n[3]);
        // Six entries in a fixed order: the four scale integers at 0 to 3, then the x and y
        // factors as doubles at 4 and 5. Clients pick them by position, so new entries could only
        // go at the end.
        return AutVariantArray({AutI4(n[0]), AutI4(n[1]), AutI4(n[2]), AutI4(n[3]),
                                AutR8(factors.x), AutR8(factors.y)});
    });
}
bool L::SetScale(std::int32_t nx, std::int32_t dx, std::int32_t ny, std::int32_t dy) {
    // Goes through Read although it changes the layer, because the client needs the kernel's
    // answer and Read hands it back, with false for a missing layer.
    return m_Layer.Read(false, [&](CQoLayer& l) { return l.SetScale(nx, dx, ny, dy) != 0; });
}
std::int32_t L::GetUsedCount() { return m_Layer.Read(-1, [](CQoLayer& l) { return l.GetUsedCount(); }); }
bool L::IsVisible() { return m_Layer.Read(false, [](CQoLayer& l) { return l.IsVisible() != 0; }); }
bool L::IsEnabled() { return m_Layer.Read(false, [](CQoLayer& l) { return l.IsEnabled() != 0; }); }
// Passed on as a number, not folded to true or false like the tests above, so values other than 0
// and 1 reach the client.
std::int32_t L::IsReserved() { return m_Layer.Read(0, [](CQoLayer& l) { return l.IsReserved(); }); }
// The copy stands apart from the table the layer came from: changes to it do not show there until
// a client gives it to the controller's mAdd.
IDispatch* L::Duplicate() { return HandOut(AutOwnedCopy<CAutQoLayer>(GetLayer())); }
bool L::IsNoTarget() { return m_Layer.Read(false, [](CQoLayer& l) { return l.IsNoTarget() != 0; }); }
void L::SetNoTarget(std::int32_t on) { m_Layer.Write([&](CQoLayer& l) { l.SetNoTarget(on); }); }

// ---- filter ----

const DispatchMember autMembers_CAutQoFilter[] = {
    DispReadOnly<&F::GetObjTypeName>("ObjTypeName"),
    DispProperty<&F::GetName, &F::SetName>("Name"),
    DispProperty<&F::GetComment, &F::SetComment>("Comment"),
    DispProperty<&F::GetString, &F::SetString>("String"),
    DispProperty<&F::GetPrint, &F::SetPrint>("Print"),
    DispProperty<&F::GetUsed, &F::SetUsed>("Used"),
    DispProperty<&F::GetScale, &F::SetScale>("Scale"),
    DispProperty<&F::GetScaleXY, &F::SetScaleXY>("ScaleXY"),
    DispProperty<&F::GetReverse, &F::SetReverse>("Reverse"),
    DispProperty<&F::GetOutside, &F::SetOutside>("Outside"),
    DispProperty<&F::GetRule<0>, &F::SetRule<0>>("Pen", "nIndex"),
    DispProperty<&F::GetRule<1>, &F::SetRule<1>>("ColorNo", "nIndex"),
    DispProperty<&F::GetRule<2>, &F::SetRule<2>>("LineStyle", "nIndex"),
    DispProperty<&F::GetElemType, &F::SetElemType>("ElemType", "nIndex"),
    DispMethod<&F::GetScaleValue>("GetScaleValue"),
    DispMethod<&F::SetScaleValue>("SetScaleValue",
                                  "nNumeratorX,nDenominatorX,nNumeratorY,nDenominatorY"),
    DispMethod<&F::Duplicate>("Duplicate"),
    DispMethod<&F::GetNoTarget>("GetNoTarget"),
    DispMethod<&F::SetNoTarget>("SetNoTarget", "nNoTarget"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoFilter, CAutQoObject, "AutQoFilter")

CAutQoFilter::CAutQoFilter() : m_Filter(new CQoFilter) {}
// As with layers, the table comes along when the filter lives in one; a filter made by name or
// copied has none.
CAutQoFilter::CAutQoFilter(CQoFilter* filter, CQoLayerCtrl* table) : m_Filter(filter, table) {}
CAutQoFilter::CAutQoFilter(CQoFilter* owned) : m_Filter(owned) {}

int AutFilterLookup::Count(const CQoLayerCtrl& table) { return table.GetFilterCount(); }
CQoFilter* AutFilterLookup::At(const CQoLayerCtrl& table, int index) { return table.GetFilter(index); }

std::string F::GetName() { return m_Filter.Read(std::string(), [](CQoFilter& f) { return f.GetName(); }); }
void F::SetName(const std::string& name) {
    m_Filter.Write([&](CQoFilter& f) { f.SetName(name.c_str()); });
}
std::string F::GetComment() {
    return m_Filter.Read(std::string(), [](CQoFilter& f) { return f.GetComment(); });
}
void F::SetComment(const std::string& comment) {
    m_Filter.Write([&](CQoFilter& f) { f.SetComment(comment.c_str()); });
}
std::string F::GetString() {
    return m_Filter.Read(std::string(), [](CQoFilter& f) { return f.GetFilterString(); });
}
void F::SetString(const std::string& pattern) {
    m_Filter.Write([&](CQoFilter& f) { f.SetFilterString(pattern.c_str()); });
}
// Print, used and scale are modes on a filter, not the on/off flags they are on a layer. They
// travel as integers in both directions, and -1 stands for a missing filter.
std::int32_t F::GetPrint() { return m_Filter.Read(-1, [](CQoFilter& f) { return f.GetPrint(); }); }
void F::SetPrint(std::int32_t mode) { m_Filter.Write([&](CQoFilter& f) { f.SetPrint(mode); }); }
std::int32_t F::GetUsed() { return m_Filter.Read(-1, [](CQoFilter& f) { return f.GetUsed(); }); }
void F::SetUsed(std::int32_t mode) { m_Filter.Write([&](CQoFilter& f) { f.SetUsed(mode); }); }
std::int32_t F::GetScale() { return m_Filter.Read(-1, [](CQoFilter& f) { return f.GetScale(); }); }
void F::SetScale(std::int32_t mode) { m_Filter.Write([&](CQoFilter& f) { f.SetScale(mode); }); }
bool F::GetScaleXY() { return m_Filter.Read(false, [](CQoFilter& f) { return f.IsScaleXY() != 0; }); }
void F::SetScaleXY(bool on) { m_Filter.Write([&](CQoFilter& f) { f.SetScaleXY(on); }); }
bool F::GetReverse() { return m_Filter.Read(false, [](CQoFilter& f) { return f.IsReverse() != 0; }); }
void F::SetReverse(bool on) { m_Filter.Write([&](CQoFilter& f) { f.SetReverse(on); }); }
bool F::GetOutside() {
    return m_Filter.Read(false, [](CQoFilter& f) { return f.IsOutsideVisible() != 0; });
}
void F::SetOutside(bool on) { m_Filter.Write([&](CQoFilter& f) { f.SetOutsideVisible(on); }); }

namespace {
// The filter's (mode, value) pair of a rule: 0 pen, 1 colour number, 2 line style.
int ReadRule(const CQoFilter& filter, int rule, int* value) {
    // The mode is the return value and the other half of the pair comes back through the pointer.
    // The default case serves rule 2. WriteRule must use the same numbering, as SetRule reads with
    // one and writes with the other.
    switch (rule) {
    case 0: return filter.GetPen(value);
    case 1: return filter.GetColorNo(value);
    default: return filter.GetLineStyleNo(value);
    }
}
void WriteRule(CQoFilter& filter, int rule, int mode, int value) {
    switch (rule) {
    case 0: filter.SetPen(mode, value); break;
    case 1: filter.SetColorNo(mode, value); break;
    default: filter.SetLineStyleNo(mode, value); break;
    }
}
}  // namespace

// The member table binds Rule 0, 1 and 2 to Pen, ColorNo and LineStyle, so one body serves three
// indexed properties. Index 0 asks for the mode and index 1 for the value; any other index gives
// -1, as a missing filter does.
template <int Rule>
std::int32_t F::GetRule(std::int32_t index) {
    CQoFilter* filter = GetFilter();
    if (!filter) return -1;
    int value = 0;
    int mode = ReadRule(*filter, Rule, &value);
    return index == 0 ? mode : index == 1 ? value : -1;
}

template <int Rule>
void F::SetRule(std::int32_t index, std::int32_t value) {
    CQoFilter* filter = GetFilter();
    // Other indexes are dropped before anything is read, so the else branch below can take index 1
    // for granted.
    if (!filter || (index != 0 && index != 1)) return;
    int old = 0;
    // The filter takes mode and value only as a pair, so the half that is not being set is read
    // here and written back unchanged.
    int mode = ReadRule(*filter, Rule, &old);
    // The mode is one byte.
    if (index == 0) WriteRule(*filter, Rule, value & 0xFF, old);
    else WriteRule(*filter, Rule, mode, value);
}

std::int32_t F::GetElemType(std::int32_t kind) {
    CQoFilter* filter = GetFilter();
    int i = KindOf(kind);
    // Takes a single kind bit: 0x10000 asks for kind 6. An unknown bit and a missing filter both
    // give 0, which a known kind may hold as its mode too.
    return filter && i >= 0 ? filter->GetKind(static_cast<CQoFilter::Kind>(i)) : 0;
}

void F::SetElemType(std::int32_t kind, std::int32_t mode) {
    CQoFilter* filter = GetFilter();
    if (!filter) return;
    // -1 means all ten kinds and must be tested before KindOf, which knows no such bit and would
    // give -1 for it. Bits cannot be combined otherwise: 0x3 matches no entry and changes nothing.
    if (kind == -1) {
        for (int i = 0; i < 10; ++i) filter->SetKind(static_cast<CQoFilter::Kind>(i), mode);
    } else if (int i = KindOf(kind); i >= 0) {
        filter->SetKind(static_cast<CQoFilter::Kind>(i), mode);
    }
}

VARIANT F::GetScaleValue() {
    CQoFilter* filter = GetFilter();
    if (!filter) return VARIANT{};
    int n[4] = {};
    filter->GetScaleValue(&n[0], &n[1], &n[2], &n[3]);
    // Only the four integers are given, without the two factors that follow them in the layer's
    // GetScale. A missing filter has already returned an empty VARIANT above.
    return AutVariantArray({AutI4(n[0]), AutI4(n[1]), AutI4(n[2]), AutI4(n[3])});
}

bool F::SetScaleValue(std::int32_t nx, std::int32_t dx, std::int32_t ny, std::int32_t dy) {
    CQoFilter* filter = GetFilter();
    return filter && filter->SetScaleValue(nx, dx, ny, dy);
}

// Gives a filter of its own, outside the table; mAddFilter is the way to bring it in.
IDispatch* F::Duplicate() { return HandOut(AutOwnedCopy<CAutQoFilter>(GetFilter())); }

std::int32_t F::GetNoTarget() { return m_Filter.Read(-1, [](CQoFilter& f) { return f.GetNoTarget(); }); }
void F::SetNoTarget(std::int32_t value) { m_Filter.Write([&](CQoFilter& f) { f.SetNoTarget(value); }); }

// ---- controller ----

const DispatchMember autMembers_CAutQoLayerCtrl[] = {
    DispReadOnly<&C::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&C::rGetCount>("Count"),
    DispReadOnly<&C::rGetMaxNo>("MaxNo"),
    DispReadOnly<&C::rGetFilterCount>("FilterCount"),
    DispMethod<&C::GetActive>("GetActive"),
    DispMethod<&C::mGetName>("GetName", "nLayerNo"),
    DispMethod<&C::mGetEntityCount>("GetEntityCount", "nLayerNo"),
    DispMethod<&C::mSetActive>("SetActive", "nLayerNo"),
    DispMethod<&C::mGetLayer>("GetLayer", "vtArg"),
    DispMethod<&C::mAdd>("Add", "dspLayer,nLayNo"),
    DispMethod<&C::mDeleteAt>("DeleteAt", "nIndex"),
    DispMethod<&C::mFindIndex>("FindIndex", "varItem"),
    DispMethod<&C::mGetAt>("GetAt", "nIndex"),
    DispMethod<&C::mApply>("Apply", "bUndoRec"),
    DispMethod<&C::mTranslate>("Translate", "nSrcLayNo,nDstLayNo,dspSrcPoint"),
    DispMethod<&C::mGetActiveFilter>("GetActiveFilter"),
    DispMethod<&C::mSetActiveFilter>("SetActiveFilter", "nIndex"),
    DispMethod<&C::mGetAtFilter>("GetAtFilter", "nIndex"),
    DispMethod<&C::mDeleteAtFilter>("DeleteAtFilter", "nIndex"),
    DispMethod<&C::mAddFilter>("AddFilter", "dspFilter"),
    DispMethod<&C::mFindFilterIndex>("FindFilterIndex", "Name"),
    DispMethod<&C::mSwap>("Swap", "nIndex1,nIndex2"),
    DispMethod<&C::mMove>("Move", "nSource,nDest"),
    DispMethod<&C::mSwapFilter>("SwapFilter", "nIndex1,nIndex2"),
    DispMethod<&C::mMoveFilter>("MoveFilter", "nSource,nDest"),
    DispMethod<&C::mGetCurLayer>("GetCurLayer", "ActiveStyle"),
    DispMethod<&C::mSetCurLayer>("SetCurLayer", "ActiveStyle,nLayNo"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoLayerCtrl, CAutQoObject, "AutQoLayerCtrl")

CAutQoLayerCtrl::CAutQoLayerCtrl(CQoLayerCtrl* ctrl, bool workingCopy) : m_Table(ctrl, workingCopy) {
    // The used flags and counts as the figure's records give them.
    if (m_Table.Get()) m_Table.Get()->Modify(-1);
}

// The answer for a missing table differs from member to member: -999 for the count and highest
// number, -1 for the filter count, -2 for the active layer. Clients may test for these values, so
// they should not be made alike.
std::int32_t C::rGetCount() { return m_Table.Get() ? m_Table.Get()->GetCount() : -999; }
std::int32_t C::rGetMaxNo() { return m_Table.Get() ? m_Table.Get()->GetMaxNo() : -999; }
std::int32_t C::rGetFilterCount() { return m_Table.Get() ? m_Table.Get()->GetFilterCount() : -1; }
std::int32_t C::GetActive() { return m_Table.Get() ? m_Table.Get()->GetActive() : -2; }

std::string C::mGetName(std::int32_t number) {
    // Looks up by layer number, not by index as mGetAt does. An unknown number and a missing table
    // both give an empty string.
    CQoLayer* layer = m_Table.Get() ? m_Table.Get()->GetLayer(number) : nullptr;
    return layer ? layer->GetName() : "";
}

std::int32_t C::mGetEntityCount(std::int32_t number) {
    CQoLayerCtrl* table = m_Table.Get();
    if (!table) return -2;
    // Three ranges of number: from 65535 up there is no layer, and the answer is -1 as for an
    // unknown one; below 0 the whole active block is counted; between them one layer is counted.
    // -2 is kept for a missing table.
    if (number >= 65535) return -1;
    if (number < 0) {
        CQoDtbCtrl* dtb = table->GetDtbCtrl();
        // Counts the records of the active block whatever layer they are on. Without a record
        // controller there is nothing to count, so the answer is 0 and not a failure value.
        return dtb ? static_cast<std::int32_t>(dtb->GetRecordCount(dtb->GetActiveDtbNo())) : 0;
    }
    if (!table->GetLayer(number)) return -1;
    // Records may have changed since the controller was made, so the counts are brought up to date
    // before one is read. The layer is looked up again afterwards, so no pointer is carried across
    // the update.
    table->Modify(-1);
    return static_cast<std::int32_t>(table->GetLayer(number)->GetUsedCount());
}

bool C::mSetActive(std::int32_t number) {
    return m_Table.Get() && number >= 0 && m_Table.Get()->SetActive(number) != 0;
}

IDispatch* C::mGetLayer(const VARIANT& item) {
    std::int32_t index = mFindIndex(item);
    // Negative results must stop here: mGetAt takes a negative index as the active layer, so an
    // item that was not found, with -1 or -999, would otherwise hand out the active layer.
    return index >= 0 ? mGetAt(index) : nullptr;
}

std::int32_t C::mAdd(IDispatch* layer, std::int32_t number) {
    if (!m_Table.Get()) return -999;
    // The failures are told apart: -999 is a missing table, -1 an argument that is not a layer
    // object, and -9 a layer object whose layer can no longer be reached. Otherwise the table's
    // own answer is passed on.
    auto* from = FindArg<CAutQoLayer>(layer);
    if (!from) return -1;
    if (!from->GetLayer()) return -9;
    return m_Table.Get()->Add(*from->GetLayer(), number);
}

bool C::mDeleteAt(std::int32_t index) { return m_Table.Get() && m_Table.Get()->Remove(index) != 0; }

std::int32_t C::mFindIndex(const VARIANT& item) {
    CQoLayerCtrl* table = m_Table.Get();
    if (!table) return -999;
    // The active index goes in as a function, so it is worked out only if the search asks for it.
    // The table was tested above, as the function uses it unchecked.
    return AutFindIndex(*table, item, [&] { return table->GetActiveIndex(); });
}

IDispatch* C::mGetAt(std::int32_t index) {
    CQoLayerCtrl* table = m_Table.Get();
    if (!table) return nullptr;
    // A negative index asks for the active layer. With the active index at 3, both -1 and 3 give
    // the same layer, each time in a new object.
    CQoLayer* layer = table->GetAt(index < 0 ? table->GetActiveIndex() : index);
    if (!layer) return nullptr;
    // The layer lives in this object's table: the table stays while the layer object does.
    return HandOutKeeping<CAutQoLayer>(this, layer, table);
}

bool C::mApply(std::int32_t undoRecord) {
    // WriteBack gets the undo choice and two ways to carry one table into another, Update and
    // Copy, both over the same 0xFFFF mask. The work after it goes on with the table it returns,
    // which is null when nothing could be written.
    CQoLayerCtrl* table = m_Table.WriteBack(
        undoRecord != 0, [](CQoLayerCtrl& to, const CQoLayerCtrl& from) { to.Update(from, 0xFFFF); },
        [](CQoLayerCtrl& to, const CQoLayerCtrl& from) { to.Copy(from, 0xFFFF); });
    if (!table) return false;
    // Layer numbers and rules change what each record's segment map says.
    if (m_Table.Source()) {
        if (CQoDtbCtrl* dtb = table->GetDtbCtrl()) dtb->ResetSegmap();
    }
    // Comes last, so that used flags and counts are worked out from the table as it stands after
    // the write and not from the state before it.
    table->Modify(-1);
    return true;
}

IDispatch* C::mTranslate(std::int32_t from, std::int32_t to, IDispatch* point) {
    CQoLayerCtrl* table = m_Table.Get();
    auto* source = FindArg<CAutQoDtPoint>(point);
    if (!table || !source) return nullptr;
    // The two arguments are layer numbers, and each layer's x and y factors are used separately,
    // as a layer may be scaled differently along the axes.
    QoLayerScale a = table->GetScale(from);
    QoLayerScale b = table->GetScale(to);
    DPoint p = source->GetData();
    // Multiplies by the source layer's factor and divides by the target's: x = 10 with factors 2
    // and 4 gives 10 * 2 / 4 = 5. The result is a new point object, and the one passed in keeps
    // its coordinates.
    return HandOut(new (std::nothrow) CAutQoDtPoint(DPoint{p.x * a.x / b.x, p.y * a.y / b.y}));
}

std::int32_t C::mGetActiveFilter() { return m_Table.Get() ? m_Table.Get()->GetActiveFilter() : -1; }

bool C::mSetActiveFilter(std::int32_t index) {
    return m_Table.Get() && m_Table.Get()->SetActiveFilter(index) != 0;
}

IDispatch* C::mGetAtFilter(std::int32_t index) {
    CQoLayerCtrl* table = m_Table.Get();
    if (!table) return nullptr;
    // A negative index stands for the active filter, as with layers in mGetAt. The result may be
    // null and is tested before an object is made for it.
    CQoFilter* filter = table->GetFilter(index < 0 ? table->GetActiveFilter() : index);
    if (!filter) return nullptr;
    return HandOutKeeping<CAutQoFilter>(this, filter, table);
}

bool C::mDeleteAtFilter(std::int32_t index) {
    return m_Table.Get() && m_Table.Get()->RemoveFilter(index) != 0;
}

std::int32_t C::mAddFilter(IDispatch* filter) {
    auto* from = FindArg<CAutQoFilter>(filter);
    // One answer, -1, covers a missing table, an argument that is no filter object and a filter
    // that can no longer be reached, whereas mAdd gives each case its own number.
    if (!m_Table.Get() || !from || !from->GetFilter()) return -1;
    return m_Table.Get()->AddFilter(*from->GetFilter());
}

std::int32_t C::mFindFilterIndex(const std::string& name) {
    // An empty name is refused before the search, so a filter without a name cannot be found this
    // way, only by its index.
    return m_Table.Get() && !name.empty() ? m_Table.Get()->GetFilterIndex(name.c_str()) : -1;
}

bool C::mSwap(std::int32_t a, std::int32_t b) {
    CQoLayerCtrl* table = m_Table.Get();
    // The table is tested first because the function passed to AutIndexCall uses it unchecked. The
    // three members below follow the same pattern, so a change to how indexes are handled belongs
    // in AutIndexCall, not here.
    return table && AutIndexCall([&] { return table->Swap(a, b); }) != 0;
}
bool C::mMove(std::int32_t from, std::int32_t to) {
    CQoLayerCtrl* table = m_Table.Get();
    return table && AutIndexCall([&] { return table->Move(from, to); }) != 0;
}
bool C::mSwapFilter(std::int32_t a, std::int32_t b) {
    CQoLayerCtrl* table = m_Table.Get();
    return table && AutIndexCall([&] { return table->SwapFilter(a, b); }) != 0;
}
bool C::mMoveFilter(std::int32_t from, std::int32_t to) {
    CQoLayerCtrl* table = m_Table.Get();
    return table && AutIndexCall([&] { return table->MoveFilter(from, to); }) != 0;
}

std::int32_t C::mGetCurLayer(std::int32_t style) {
    return m_Table.Get() ? m_Table.Get()->GetCurLayer(style) : -1;
}

bool C::mSetCurLayer(std::int32_t style, std::int32_t number) {
    CQoLayerCtrl* table = m_Table.Get();
    if (!table) return false;
    // A number with no layer behind it is replaced by -1 and still passed on: if there is no layer
    // 7, asking for 7 has the same effect as asking for -1. The result then tells how the table
    // took that -1, not that layer 7 was found.
    return table->SetCurLayer(style, table->GetLayer(number) ? number : -1) != 0;
}
