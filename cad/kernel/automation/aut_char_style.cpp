/*
 * Lets automation clients read and edit character styles and the table that holds them. A style
 * object either owns its style or refers to one inside a table, and in the second case it keeps
 * the table object alive. A table object works directly on the table it is given or on a private
 * copy, and changes to a copy reach the figure's table only through Apply. Objects without an
 * underlying style or table answer with a failure value.
 */
#include "cad/kernel/automation/aut_char_style.h"

#include <new>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_table.h"
#include "cad/kernel/automation/aut_value.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/mfc/mfc_string.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

namespace {
using S = CAutQoCharStyle;
using C = CAutQoCharStyleCtrl;
using K = CQoCharStyle;
}  // namespace

// The strings are the names clients call, so they have to stay as they are, including bLineDist,
// which does not follow the bUse pattern of its neighbours. Each of these flags is one attribute
// bit served by the same pair of templates.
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
    DispMethod<&S::SetInfo>("SetInfo", "dspInfo,bUsed"),
    DispMethod<&S::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoCharStyle, CAutQoObject, "AutQoCharStyle")

CAutQoCharStyle::CAutQoCharStyle() : m_bOwn(true), m_pStyle(new CQoCharStyle) {}

// With own false the style is only referred to, and whoever creates this object must see that the
// style's holder outlives it, as GetAt does with KeepAlive.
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
    // The failure value -1 is also what an attribute word with all 32 bits set would read as.
    return m_pStyle ? static_cast<std::int32_t>(m_pStyle->GetAttr()) : -1;
}

void CAutQoCharStyle::SetAttr(std::int32_t attr) {
    // The cast keeps the bit pattern, so a word with the top bit set can pass through a client as
    // a negative number and come back unchanged.
    if (m_pStyle) m_pStyle->SetAttr(static_cast<std::uint32_t>(attr));
}

IDispatch* CAutQoCharStyle::GetInfo() {
    if (!m_pStyle) return nullptr;
    auto* info = new (std::nothrow) CAutQoChrInfo(static_cast<ChrInfo*>(*m_pStyle));
    // The info object works through a pointer obtained from the style. Without this hold, a client
    // that released the style object first could have the style deleted while the info object
    // still refers to it.
    if (info) info->KeepAlive(this);
    return HandOut(info);
}

// The bit is a template argument, so each flag property gets its own accessor without a separate
// body. Without a style every flag reads as off.
template <std::uint32_t Bit>
bool CAutQoCharStyle::GetUse() {
    return m_pStyle && (m_pStyle->GetAttr() & Bit) != 0;
}

template <std::uint32_t Bit>
void CAutQoCharStyle::SetUse(bool on) {
    if (!m_pStyle) return;
    std::uint32_t attr = m_pStyle->GetAttr();
    // Only the one bit changes. With attributes 5 and bit 4, switching off gives 1 and switching
    // on leaves 5.
    m_pStyle->SetAttr(on ? attr | Bit : attr & ~Bit);
}

// An argument that is not a character info object leaves the style unchanged and gives false.
bool CAutQoCharStyle::SetInfo(IDispatch* info, std::int32_t used) {
    auto* from = FindArg<CAutQoChrInfo>(info);
    if (!m_pStyle || !from) return false;
    return m_pStyle->SetChrInfo(from->pGetData(), used) != 0;
}

IDispatch* CAutQoCharStyle::Duplicate() {
    if (!m_pStyle) return nullptr;
    // The new object owns the copy, so it does not depend on this object or on a table, and edits
    // to it do not reach the original.
    return HandOut(new (std::nothrow) CAutQoCharStyle(new CQoCharStyle(*m_pStyle), true));
}

// ---- the style table ----
const DispatchMember autMembers_CAutQoCharStyleCtrl[] = {
    DispReadOnly<&C::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&C::GetCount>("Count"),
    DispMethod<&C::GetAt>("GetAt", "index"),
    DispMethod<&C::GetActiveIndex>("GetActiveIndex", "bDim"),
    DispMethod<&C::Add>("Add", "dspCharStyle,nStyleNo"),
    DispMethod<&C::Apply>("Apply", "bUndoRec"),
    DispMethod<&C::FindIndex>("FindIndex", "varItem"),
    DispMethod<&C::DeleteAt>("DeleteAt", "nIndex"),
    DispMethod<&C::SetActiveIndex>("SetActiveIndex", "nIndex,bDim"),
    DispMethod<&C::CalcTextRect>("CalcTextRect", "String,CharInfo"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoCharStyleCtrl, CAutQoObject, "AutQoCharStyleCtrl")

CAutQoCharStyleCtrl::CAutQoCharStyleCtrl(CQoCharStyleCtrl* table, bool workingCopy)
{
    // A set m_pFigTable marks the working-copy mode, which Apply and CalcTextRect test. The other
    // members use m_pTable in both modes.
    if (workingCopy && table) {
        m_pFigTable = table;
        m_pTable = m_pCopy = new CQoCharStyleCtrl(*table);
    } else {
        m_pTable = table;
    }
}

// Only the private copy is deleted; a table passed in remains its owner's.
CAutQoCharStyleCtrl::~CAutQoCharStyleCtrl() { delete m_pCopy; }

std::int32_t CAutQoCharStyleCtrl::GetCount() { return m_pTable ? m_pTable->GetCount() : -1; }

IDispatch* CAutQoCharStyleCtrl::GetAt(std::int32_t index) {
    CQoCharStyle* style = m_pTable ? m_pTable->GetAt(index) : nullptr;
    if (!style) return nullptr;
    // The style object does not own the style, because the table does.
    auto* made = new (std::nothrow) CAutQoCharStyle(style, false);
    if (!made) return nullptr;
    // The style lives inside this table: the table stays while the style object does.
    made->KeepAlive(this);
    return made->GetIDispatch();
}

std::int32_t CAutQoCharStyleCtrl::GetActiveIndex(std::int32_t dimension) {
    return m_pTable ? m_pTable->GetActiveIndex(dimension) : -1;
}

std::int32_t CAutQoCharStyleCtrl::Add(IDispatch* style, std::int32_t number) {
    // -9 means there is no table and -8 that the argument is not a style object or holds no style;
    // other results come from the table itself. The style is passed by reference, so the client's
    // object remains its own.
    if (!m_pTable) return -9;
    auto* from = FindArg<CAutQoCharStyle>(style);
    if (!from || !from->GetStyle()) return -8;
    return m_pTable->Add(*from->GetStyle(), number);
}

// A working copy is written to the figure's table by Update when undoRecord is nonzero, and
// otherwise by a plain Copy with recording switched off. When working directly on the table there
// is nothing to transfer, and only the steps after the branch apply.
bool CAutQoCharStyleCtrl::Apply(std::int32_t undoRecord) {
    if (!m_pTable) return false;
    CQoUndoCtrl* undo = nullptr;
    int was = 0;
    if (m_pFigTable && undoRecord) {
        m_pFigTable->Update(*m_pTable);
    } else if (m_pFigTable) {
        // Copied without an undo record; the recording is put back as it was.
        CQoFig* fig = m_pFigTable->GetFig();
        undo = fig ? fig->GetUndoCtrl() : nullptr;
        // The earlier state is remembered so that recording which was already off is not switched
        // on at the end.
        was = undo ? undo->IsEnable() : 0;
        if (undo) undo->Enable(0);
        m_pFigTable->Copy(*m_pTable);
    }
    m_pTable->SetModifiedFlag(1);
    // The figure's texts that name a style take what it now imposes.
    m_pTable->Modify();
    // This comes after Modify so that the changes to the texts also go unrecorded. On the Update
    // route undo is still null and recording is not touched.
    if (undo && was) undo->Enable(1);
    return true;
}

std::int32_t CAutQoCharStyleCtrl::FindIndex(const platform::com::VARIANT& item) {
    if (!m_pTable) return -999;
    // The lambda supplies the active index for dimension 0 to the shared search.
    return AutFindIndex(*m_pTable, item, [&] { return m_pTable->GetActiveIndex(0); });
}

bool CAutQoCharStyleCtrl::DeleteAt(std::int32_t index) {
    // A negative index would empty the whole table.
    if (!m_pTable || index < 0) return false;
    return m_pTable->Remove(index) != 0;
}

bool CAutQoCharStyleCtrl::SetActiveIndex(std::int32_t index, std::int32_t dimension) {
    return m_pTable && m_pTable->SetActiveIndex(index, dimension) != 0;
}

// Measures the text as it would be shown, set at the origin without slope, and returns the extent
// as a new rectangle object. A missing table, a wrong charInfo or a failed layout gives null.
IDispatch* CAutQoCharStyleCtrl::CalcTextRect(const std::string& text, IDispatch* charInfo) {
    auto* info = FindArg<CAutQoChrInfo>(charInfo);
    if (!m_pTable || !info) return nullptr;
    // In working-copy mode the figure is asked of the figure's own table, not of the copy.
    CQoFig* fig = (m_pFigTable ? m_pFigTable : m_pTable)->GetFig();
    CString shown;
    // Keywords are replaced before measuring, because the replacement can differ in length from
    // the keyword.
    CQoViewCtrl::ReplaceKeyword(text.c_str(), &shown, fig, 1, 0);
    // The layout is a copy, so clearing the slope does not alter the client's info object.
    ChrInfo layout = info->GetData();
    layout.Slope = 0.0;
    const DPoint origin{0.0, 0.0};
    CQoRecVFont font(fig ? fig->GetFontStyleCtrl() : nullptr);
    if (!font.MakeData(&origin, &layout, shown, 0.0, 1, 0)) return nullptr;
    DRect extent{};
    double angle = 0.0;
    if (!font.GetArea(&extent, &angle)) return nullptr;
    auto* made = new (std::nothrow) CAutQoDRect(extent);
    return made ? made->GetIDispatch() : nullptr;
}
