/*
 * Exposes figures, their settings, the figure manager and its file converters to automation
 * clients. Each wrapper publishes its members by name through a dispatch table and forwards them
 * to a kernel object after checking that one is present. Clients start from the manager or a
 * figure and receive further wrappers, which are tied to the lifetime of the object they came from
 * wherever they refer into its data. Attribute and information objects are filled from the
 * settings, edited by the client, and take effect when passed back through SetAttr.
 */
#include "cad/kernel/automation/aut_fig.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "cad/kernel/automation/aut_attr_extra.h"
#include "cad/kernel/automation/aut_char_style.h"
#include "cad/kernel/automation/aut_dim_setting.h"
#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_elem_mask.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_layer.h"
#include "cad/kernel/automation/aut_style.h"
#include "cad/kernel/automation/aut_user_log.h"
#include "cad/kernel/automation/aut_value.h"
#include "cad/kernel/automation/aut_view.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_dim_info.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/mfc/mfc_string.h"
#include "platform/ui/message_sink.h"
#include "platform/text/text.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;
using platform::com::VARIANT;

namespace {
using F = CAutQoFig;
using I = CAutQoFigInt;
using N = CAutQoFigInfo;
using M = CAutQoFigManager;
using V = CAutQoConverter;

// Paths are held in 260-byte fields, the terminator included: a longer one is refused.
constexpr std::size_t kMaxPath = 260;

// Type names supplied by clients match whatever the case of their ASCII letters, so
// "autqolineattr" selects the same attribute as "AutQoLineAttr".
bool SameName(const std::string& a, const char* b) {
    return platform::text::CompareIgnoreAsciiCase(a, b) == 0;
}
}  // namespace

// ---- the figure ----
const DispatchMember autMembers_CAutQoFig[] = {
    DispReadOnly<&F::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&F::GetFigInt>("qoFigInt"),
    DispReadOnly<&F::GetDtbCtrl>("qoDtbCtrl"),
    DispReadOnly<&F::GetViewCtrl>("qoViewCtrl"),
    DispReadOnly<&F::GetLayerCtrl>("qoLayerCtrl"),
    DispReadOnly<&F::GetCharStyleCtrl>("qoCharStyleCtrl"),
    DispReadOnly<&F::GetLineStyleCtrl>("qoLineStyleCtrl"),
    DispReadOnly<&F::GetUserLogCtrl>("qoUserlogCtrl"),
    DispReadOnly<&F::GetFontStyleCtrl>("qoFontStyleCtrl"),
    DispReadOnly<&F::GetExtraDataCtrl>("qoExtraDataCtrl"),
    DispProperty<&F::GetLock, &F::SetLock>("Lock"),
    DispProperty<&F::GetReadOnly, &F::SetReadOnly>("ReadOnly"),
    DispProperty<&F::GetPathName, &F::SetPathName>("PathName"),
    DispProperty<&F::GetModified, &F::SetModified>("Modified"),
    DispMethod<&F::GetIdent>("GetIdent"),
    DispMethod<&F::MakeImage>("MakeImage", "strType,xSize,ySize,strFileName,strOption"),
    DispMethod<&F::GetModifiedCount>("GetModifiedCount"),
    DispMethod<&F::UndoReset>("UndoReset"),
    DispMethod<&F::UndoBegin>("UndoBegin", "BlockName"),
    DispMethod<&F::UndoEnd>("UndoEnd"),
    DispMethod<&F::DoUndo>("DoUndo", "nPos"),
    DispMethod<&F::GetUndoCount>("GetUndoCount"),
    DispMethod<&F::GetUndoPosition>("GetUndoPosition"),
    DispMethod<&F::GetUndoLabel>("GetUndoLabel", "nPos"),
    DispMethod<&F::Copy>("Copy", "qoFig,lCopyMap"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoFig, CAutQoObject, "AutQoFig")

CAutQoFig::CAutQoFig() : m_pOwned(new CQoFig(-1, DefaultFigServices())) {}

// Exactly one of the two members receives the pointer. With own set, this object deletes the
// figure in its destructor; otherwise the figure belongs to someone else and is reached through
// m_Fig. Passing own for a figure that another owner also deletes would free it twice.
CAutQoFig::CAutQoFig(CQoFig* fig, bool own) {
    if (own) m_pOwned = fig;
    else m_Fig.Set(fig);
}

// For a borrowed figure m_pOwned is null, so the delete does nothing and the figure stays with its
// owner.
CAutQoFig::~CAutQoFig() { delete m_pOwned; }

// The result can be null, so callers fetch the pointer once per call, test it, and do not store it
// between calls.
CQoFig* CAutQoFig::pGetData() const { return m_pOwned ? m_pOwned : m_Fig.Get(); }

// Shared last step of the getters below. It accepts null, because the callers allocate with
// nothrow new, and passes that null on to HandOut.
IDispatch* CAutQoFig::HandOutOver(CAutQoObject* made) {
    if (made) {
        // An owned figure lives as long as this object, which the new one keeps alive.
        if (!m_pOwned) made->WatchFigure(pGetData());
        // The reference to this object is needed even if the client drops the figure wrapper
        // first: destroying the wrapper would delete an owned figure under the control just handed
        // out.
        made->KeepAlive(this);
    }
    return HandOut(made);
}

// The pattern for the control getters that follow: no figure, or a figure without that part, gives
// a null object, and a wrapper is built only once both are known to exist.
IDispatch* CAutQoFig::GetFigInt() {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetFigInt()) return nullptr;
    return HandOutOver(new (std::nothrow) CAutQoFigInt(fig->GetFigInt()));
}

IDispatch* CAutQoFig::GetDtbCtrl() {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetDtbCtrl()) return nullptr;
    return HandOutOver(new (std::nothrow) CAutQoDtbCtrl(fig->GetDtbCtrl()));
}

IDispatch* CAutQoFig::GetViewCtrl() {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetViewCtrl()) return nullptr;
    // Unlike its neighbours, this wrapper is built over the figure itself; the view control is
    // fetched above only to make sure there is one.
    return HandOutOver(new (std::nothrow) CAutQoViewCtrl(fig));
}

IDispatch* CAutQoFig::GetLayerCtrl() {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetLayerCtrl()) return nullptr;
    return HandOutOver(new (std::nothrow) CAutQoLayerCtrl(fig->GetLayerCtrl(), true));
}

IDispatch* CAutQoFig::GetCharStyleCtrl() {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetCharStyleCtrl()) return nullptr;
    return HandOutOver(new (std::nothrow) CAutQoCharStyleCtrl(fig->GetCharStyleCtrl(), true));
}

IDispatch* CAutQoFig::GetLineStyleCtrl() {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetLineStyleCtrl()) return nullptr;
    return HandOutOver(new (std::nothrow) CAutQoLineStyleCtrl(fig->GetLineStyleCtrl(), true));
}

IDispatch* CAutQoFig::GetUserLogCtrl() {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetUserLogCtrl()) return nullptr;
    return HandOutOver(new (std::nothrow) CAutQoUserLogCtrl(fig->GetUserLogCtrl(), true));
}

IDispatch* CAutQoFig::GetFontStyleCtrl() {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetFontStyleCtrl()) return nullptr;
    return HandOutOver(new (std::nothrow) CAutQoFontStyleCtrl(fig->GetFontStyleCtrl(), true));
}

IDispatch* CAutQoFig::GetExtraDataCtrl() {
    CQoFig* fig = pGetData();
    if (!fig || !fig->GetExtraDataCtrl()) return nullptr;
    return HandOutOver(new (std::nothrow) CAutQoExtraDataCtrl(fig->GetExtraDataCtrl()));
}

bool CAutQoFig::GetLock() {
    CQoFig* fig = pGetData();
    return fig && fig->IsLocked() != 0;
}

void CAutQoFig::SetLock(bool on) {
    if (CQoFig* fig = pGetData()) fig->SetLock(on ? 1 : 0);
}

bool CAutQoFig::GetReadOnly() {
    CQoFig* fig = pGetData();
    return fig && fig->IsReadOnly() != 0;
}

void CAutQoFig::SetReadOnly(bool on) {
    if (CQoFig* fig = pGetData()) fig->SetReadOnly(on ? 1 : 0);
}

std::string CAutQoFig::GetPathName() {
    CQoFig* fig = pGetData();
    const char* path = fig ? fig->GetPathName() : nullptr;
    return path ? path : "";
}

void CAutQoFig::SetPathName(const std::string& path) {
    // The limit counts the terminator, so 259 characters pass and 260 are refused. After a refusal
    // the figure keeps its previous path, and the client can find out only by reading PathName
    // back.
    if (path.size() >= kMaxPath) return;  // refused, not cut
    if (CQoFig* fig = pGetData()) fig->SetPathName(path.c_str());
}

bool CAutQoFig::GetModified() {
    CQoFig* fig = pGetData();
    return fig && fig->IsModified() != 0;
}

void CAutQoFig::SetModified(bool on) {
    if (CQoFig* fig = pGetData()) fig->SetModifiedFlag(on ? 1 : 0);
}

std::int32_t CAutQoFig::GetIdent() {
    // The figure's time stamp is unique among live figures, so objects over one figure
    // agree and objects over two figures differ.
    CQoFig* fig = pGetData();
    // 0 stands for no figure.
    if (!fig) return 0;
    platform::win::FILETIME id = fig->GetFigID();
    // Folds the 64-bit stamp into 32 bits. The high half is multiplied, modulo 2^32, before the
    // XOR so that its small changes spread over the whole word. With low 5 and high 1 this is
    // 2654435761 ^ 5 = 2654435764, which the client sees as the signed value -1640531532. A
    // negative result is therefore an ordinary identifier.
    return static_cast<std::int32_t>(id.dwLowDateTime ^ (id.dwHighDateTime * 2654435761u));
}

std::int32_t CAutQoFig::GetModifiedCount() {
    CQoFig* fig = pGetData();
    // -9 marks a missing figure, which keeps it apart from a real count of 0.
    return fig ? static_cast<std::int32_t>(fig->GetModifiedCount()) : -9;
}

// Needs only an undo control. UndoBegin and UndoEnd also require IsEnable, so a reset still goes
// through while those two return false.
bool CAutQoFig::UndoReset() {
    CQoFig* fig = pGetData();
    CQoUndoCtrl* undo = fig ? fig->GetUndoCtrl() : nullptr;
    if (!undo) return false;
    undo->Reset();
    return true;
}

// Opens a named block that the client must close with UndoEnd. A false result means no block was
// opened, so the matching UndoEnd should then be left out.
bool CAutQoFig::UndoBegin(const std::string& blockName) {
    CQoFig* fig = pGetData();
    CQoUndoCtrl* undo = fig ? fig->GetUndoCtrl() : nullptr;
    if (!undo || !undo->IsEnable()) return false;
    undo->StartBlock(blockName.c_str());
    return true;
}

bool CAutQoFig::UndoEnd() {
    CQoFig* fig = pGetData();
    CQoUndoCtrl* undo = fig ? fig->GetUndoCtrl() : nullptr;
    if (!undo || !undo->IsEnable()) return false;
    undo->EndBlock(nullptr);
    return true;
}

// Moves the figure to an absolute undo position by single undo or redo steps. Positions lie
// between blocks, so both ends are valid: 0 is before the first block and count is after the last.
bool CAutQoFig::DoUndo(std::int32_t position) {
    CQoFig* fig = pGetData();
    CQoUndoCtrl* undo = fig ? fig->GetUndoCtrl() : nullptr;
    if (!undo) return false;
    int first = 0, count = 0, current = 0;
    undo->GetIndex(&first, &count, &current);
    if (position < 0 || position > count) return false;
    // The direction is fixed once, from the starting point. With count 5 and current 3, position 1
    // gives step -1 and two undos (3, 2, 1), while position 5 gives step 1 and two redos. If
    // current already equals position, the loop does not run.
    const int step = current <= position ? 1 : -1;
    while (current >= 0 && current <= count && current != position) {
        if (step > 0) undo->DoRedo(0);
        else undo->DoUndo(0);
        // The position is tracked here and not read again from the undo control, so it must change
        // by exactly one for each step taken above.
        current += step;
    }
    return true;
}

std::int32_t CAutQoFig::GetUndoCount() {
    CQoFig* fig = pGetData();
    CQoUndoCtrl* undo = fig ? fig->GetUndoCtrl() : nullptr;
    if (!undo) return 0;
    int first = 0, count = 0, current = 0;
    undo->GetIndex(&first, &count, &current);
    return count;
}

std::int32_t CAutQoFig::GetUndoPosition() {
    CQoFig* fig = pGetData();
    CQoUndoCtrl* undo = fig ? fig->GetUndoCtrl() : nullptr;
    if (!undo) return 0;
    int first = 0, count = 0, current = 0;
    undo->GetIndex(&first, &count, &current);
    return current;
}

// Labels belong to blocks, not to the positions between them, so the valid range is 0 to count -
// 1, one less than DoUndo accepts. With 5 blocks, position 5 can be reached by DoUndo but has no
// label.
VARIANT CAutQoFig::GetUndoLabel(std::int32_t position) {
    using namespace platform::com;
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BSTR;  // a null string when there is no such block
    CQoFig* fig = pGetData();
    CQoUndoCtrl* undo = fig ? fig->GetUndoCtrl() : nullptr;
    if (!undo || position < 0 || position >= GetUndoCount()) return result;
    const char* label = undo->GetLabel(position);
    // An existing block without a label yields an empty string, which a client can tell from the
    // null string returned for a position out of range.
    result.bstrVal = SysAllocStringCp932(label ? label : "");
    return result;
}

// Copies the parts selected by copyMap from another wrapped figure into this one. The map is
// handed on as an unsigned bit pattern, so -1 from a client sets every bit, while 0 selects
// nothing and is reported as failure.
bool CAutQoFig::Copy(IDispatch* source, std::int32_t copyMap) {
    if (copyMap == 0) return false;
    auto* from = FindArg<CAutQoFig>(source);
    CQoFig* fig = pGetData();
    CQoFig* other = from ? from->pGetData() : nullptr;
    if (!fig || !other) return false;
    // Two wrappers can stand for the same figure, so the kernel pointers are compared, not the
    // wrappers. Copying a figure onto itself is skipped and counts as success.
    if (fig != other) fig->Copy(*other, static_cast<unsigned>(copyMap));
    return true;
}

// ---- the settings ----
const DispatchMember autMembers_CAutQoFigInt[] = {
    DispReadOnly<&I::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&I::GetFigInfo>("FigInfo"),
    DispReadOnly<&I::GetColorInfo>("ColorInfo"),
    DispProperty<&I::GetPenAndColor, &I::SetPenAndColor>("PenAndColor"),
    DispProperty<&I::GetErrorDistColumn, &I::SetErrorDistColumn>("ErrorDistColumn"),
    DispReadOnly<&I::GetErrorDist>("ErrorDist"),
    DispProperty<&I::GetDrawOrder, &I::SetDrawOrder>("DrawOrder"),
    DispProperty<&I::GetDrawMask, &I::SetDrawMask>("DrawMask"),
    DispReadOnly<&I::GetElemMask>("qoElemMask"),
    DispMethod<&I::GetAttr>("GetAttr", "TypeName"),
    DispMethod<&I::SetAttr>("SetAttr", "dspAttr"),
    DispMethod<&I::Modify>("Modify", "Dummy"),
    DispMethod<&I::GetGridInfo>("GetGridInfo"),
    DispMethod<&I::SetGridInfo>("SetGridInfo", "dspGrid,bUndo"),
    DispMethod<&I::ReplaceKeyword>("ReplaceKeyword", "szReplace,nMode"),
    DispMethod<&I::SetElemMask>("SetElemMask", "dspElemMask"),
    DispProperty<&I::GetTipSize, &I::SetTipSize>("TipSize", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoFigInt, CAutQoObject, "AutQoFigInt")

IDispatch* CAutQoFigInt::GetFigInfo() {
    if (!m_pFigInt) return nullptr;
    // The new object reads the settings into members of its own, so editing it leaves the figure
    // alone until it is passed to SetAttr.
    return HandOut(new (std::nothrow) CAutQoFigInfo(*m_pFigInt));
}

IDispatch* CAutQoFigInt::GetColorInfo() {
    if (!m_pFigInt) return nullptr;
    ColorInfo colours{};
    // Reads the colours now in use. GetAttr with "AutQoColorInfo" reads the saved set instead, and
    // the two can differ until Modify or SetAttr brings them together.
    m_pFigInt->GetColorInfo(&colours);
    return HandOut(new (std::nothrow) CAutQoColorInfo(colours));
}

bool CAutQoFigInt::GetPenAndColor() { return m_pFigInt && m_pFigInt->IsUsedPenAndColor() != 0; }

void CAutQoFigInt::SetPenAndColor(bool on) {
    if (!m_pFigInt) return;
    m_pFigInt->SetUsedPenAndColor(on ? 1 : 0);
    // Runs after the flag is stored, so the relation between pens and colours is updated under the
    // new setting and not the old one.
    m_pFigInt->PenAndColorRelationUpdate();
}

std::int32_t CAutQoFigInt::GetErrorDistColumn() { return m_pFigInt ? m_pFigInt->GetErrorDistCol() : 0; }

void CAutQoFigInt::SetErrorDistColumn(std::int32_t decimals) {
    if (m_pFigInt) m_pFigInt->SetErrorDistCol(decimals);
}

double CAutQoFigInt::GetErrorDist() { return m_pFigInt ? m_pFigInt->GetErrorDist() : 0.0; }

std::int32_t CAutQoFigInt::GetDrawOrder() { return m_pFigInt ? m_pFigInt->GetDrawOrder() : 0; }

void CAutQoFigInt::SetDrawOrder(std::int32_t order) {
    if (m_pFigInt) m_pFigInt->SetDrawOrder(order);
}

std::int32_t CAutQoFigInt::GetDrawMask() {
    if (!m_pFigInt) return 0;
    DrawInfo draw{};
    m_pFigInt->GetDrawInfo(&draw);
    return static_cast<std::int32_t>(draw.DrawMask);
}

void CAutQoFigInt::SetDrawMask(std::int32_t mask) {
    if (!m_pFigInt) return;
    DrawInfo draw{};
    // The record is written back whole, so it is read first; starting from the zeroed struct would
    // wipe its fields other than DrawMask.
    m_pFigInt->GetDrawInfo(&draw);
    draw.DrawMask = static_cast<std::uint32_t>(mask);
    m_pFigInt->SetDrawInfo(&draw);
}

IDispatch* CAutQoFigInt::GetElemMask() {
    if (!m_pFigInt) return nullptr;
    // Wraps the address of the mask inside the settings, not a detached value. The wrapper
    // therefore has to watch what this object watches and keep this object alive, as done below.
    auto* made = new (std::nothrow) CAutQoElemMask(&m_pFigInt->GetDrawMask());
    if (made) {
        made->WatchAs(*this);
        made->KeepAlive(this);
    }
    return HandOut(made);
}

// Returns an attribute object of the named type, filled from the current settings, or null for a
// name it does not know. The client changes that object and gives it to SetAttr, which recognises
// it by its class, so a new type has to be added in both methods.
IDispatch* CAutQoFigInt::GetAttr(const std::string& typeName) {
    if (!m_pFigInt) return nullptr;
    const CQoFigInt& settings = *m_pFigInt;
    if (SameName(typeName, "AutQoLineAttr")) {
        LinAttr attr{};
        settings.GetAttr(&attr);
        return HandOut(new (std::nothrow) CAutQoLineAttr(attr));
    }
    if (SameName(typeName, "AutQoPntAttr")) {
        PntAttr attr{};
        settings.GetAttr(&attr);
        return HandOut(new (std::nothrow) CAutQoPntAttr(attr));
    }
    // Both names need the same read: the first returns the whole character record, the second only
    // its Attr part.
    if (SameName(typeName, "AutQoChrInfo") || SameName(typeName, "AutQoChrAttr")) {
        ChrInfo info{};
        settings.GetChrInfo(&info);
        if (SameName(typeName, "AutQoChrInfo")) return HandOut(new (std::nothrow) CAutQoChrInfo(info));
        return HandOut(new (std::nothrow) CAutQoChrAttr(info.Attr));
    }
    if (SameName(typeName, "AutQoDimInfo")) {
        DimInfo dim{};
        settings.GetDimInfo(&dim);
        CQoFig* fig = settings.GetFig();
        CQoCharStyleCtrl* styles = fig ? fig->GetCharStyleCtrl() : nullptr;
        if (styles) {
            // The stored dimension settings are overlaid with the active character style, so the
            // client sees the style that is in force. A negative number means none is active and
            // leaves the record as read.
            int number = styles->GetActiveNo(1);
            if (number >= 0) {
                dim.StyleNo = static_cast<std::uint16_t>(number);
                // The number is kept even if no style object is found for it; only the character
                // information then stays as it was in the dimension settings.
                if (CQoCharStyle* style = styles->GetStyle(static_cast<std::uint16_t>(number)))
                    style->GetChrInfo(&dim.CharInfo, 0);
            }
        }
        return HandOut(new (std::nothrow) CAutQoDimInfo(dim));
    }
    if (SameName(typeName, "AutQoFigInfo")) return HandOut(new (std::nothrow) CAutQoFigInfo(settings));
    if (SameName(typeName, "AutQoColorInfo")) {
        ColorInfo colours{};
        // Takes the saved colours, matching SetAttr, which writes the saved set before the one in
        // use.
        settings.GetSaveColorInfo(&colours);
        return HandOut(new (std::nothrow) CAutQoColorInfo(colours));
    }
    if (SameName(typeName, "AutQoElemMask"))
        return HandOut(new (std::nothrow) CAutQoElemMask(m_pFigInt->GetDrawMask()));
    return nullptr;
}

// The reverse of GetAttr: the class of the object passed decides which setting is written. Failure
// is reported for missing settings, for an object that cannot be found or has another class, and
// for line, point, character, dimension, information and colour settings that the kernel refuses.
bool CAutQoFigInt::SetAttr(IDispatch* attr) {
    if (!m_pFigInt) return false;
    CObject* found = CAutQoCollection::Find(attr, nullptr);
    if (!found) return false;
    CQoFigInt& settings = *m_pFigInt;
    if (auto* line = dynamic_cast<CAutQoLineAttr*>(found))
        return settings.SetAttr(line->pGetData(), 0) != 0;
    if (auto* point = dynamic_cast<CAutQoPntAttr*>(found)) return settings.SetAttr(point->pGetData()) != 0;
    if (auto* info = dynamic_cast<CAutQoChrInfo*>(found))
        return settings.SetChrInfo(info->pGetData(), 0) != 0;
    if (auto* chr = dynamic_cast<CAutQoChrAttr*>(found)) return settings.SetAttr(chr->pGetData(), 0) != 0;
    if (auto* dim = dynamic_cast<CAutQoDimInfo*>(found)) return settings.SetDimInfo(dim->pGetData()) != 0;
    if (auto* info = dynamic_cast<CAutQoFigInfo*>(found)) {
        if (!info->ApplyTo(settings)) return false;
        // Segment maps are reset only after the new information has been accepted; a refused
        // record returns above without touching them.
        RefreshViews(true);
        return true;
    }
    if (auto* colours = dynamic_cast<CAutQoColorInfo*>(found)) {
        // The saved colours go first. If they are refused, the colours in use and the views stay
        // as they were, so the two sets do not drift apart.
        if (!settings.SetSaveColorInfo(colours->pGetData())) return false;
        settings.SetColorInfo(colours->pGetData());
        RefreshViews(false);
        return true;
    }
    if (auto* mask = dynamic_cast<CAutQoElemMask*>(found)) {
        settings.SetDrawMask(*mask->pGetMask());
        return true;
    }
    return false;
}

// The flag chooses one kind of refresh, not an extra one: true resets the database's segment maps,
// false marks the views as modified and redraws them. m_pFigInt is used without a test, so the
// caller must have checked it, as SetAttr does on entry.
void CAutQoFigInt::RefreshViews(bool segmaps) {
    CQoFig* fig = m_pFigInt->GetFig();
    if (!fig) return;
    if (segmaps && fig->GetDtbCtrl()) fig->GetDtbCtrl()->ResetSegmap();
    if (!segmaps && fig->GetViewCtrl()) {
        fig->GetViewCtrl()->Modify(-1);
        fig->GetViewCtrl()->Redraw(-1, 0, 1);
    }
}

// Makes settings changed piecemeal take effect. It resets the segment maps, copies the saved
// colours over those in use, and redraws last, so the views are drawn with both already renewed.
// Colours set only for current use are lost here. Settings without a figure still get the colour
// step.
bool CAutQoFigInt::Modify(std::int32_t /*dummy*/) {
    if (!m_pFigInt) return false;
    CQoFig* fig = m_pFigInt->GetFig();
    if (fig && fig->GetDtbCtrl()) fig->GetDtbCtrl()->ResetSegmap();
    ColorInfo saved{};
    m_pFigInt->GetSaveColorInfo(&saved);
    m_pFigInt->SetColorInfo(&saved);
    if (fig && fig->GetViewCtrl()) {
        fig->GetViewCtrl()->Modify(-1);
        fig->GetViewCtrl()->Redraw(-1, 0, 1);
    }
    return true;
}

IDispatch* CAutQoFigInt::GetGridInfo() {
    if (!m_pFigInt) return nullptr;
    tagDtGrid grid{};
    m_pFigInt->GetGridInfo(&grid);
    return HandOut(new (std::nothrow) CAutQoGrid(grid));
}

bool CAutQoFigInt::SetGridInfo(IDispatch* grid, std::int32_t undo) {
    auto* from = FindArg<CAutQoGrid>(grid);
    if (!m_pFigInt || !from) return false;
    // A nonzero undo goes through UpdateGridInfo and zero through SetGridInfo; both results are
    // reduced to the same success test.
    return (undo ? m_pFigInt->UpdateGridInfo(from->pGetData()) : m_pFigInt->SetGridInfo(from->pGetData())) != 0;
}

std::string CAutQoFigInt::ReplaceKeyword(const std::string& text, std::int32_t mode) {
    if (!m_pFigInt) return "";
    CString out;
    int done = CQoViewCtrl::ReplaceKeyword(text.c_str(), &out, m_pFigInt->GetFig(), mode, 0.0);
    // A negative result means the replacement failed, and the client gets its own text back
    // unchanged instead of whatever out holds.
    return done < 0 ? text : std::string(static_cast<const char*>(out));
}

void CAutQoFigInt::SetElemMask(IDispatch* mask) {
    auto* from = FindArg<CAutQoElemMask>(mask);
    if (m_pFigInt && from) m_pFigInt->SetDrawMask(*from->pGetMask());
}

// Index 0 is the slanted edge of the tip, index 1 the single size the tip control keeps, and
// another index gives 0.0.
double CAutQoFigInt::GetTipSize(std::int32_t index) {
    CQoFig* fig = m_pFigInt ? m_pFigInt->GetFig() : nullptr;
    CQoTipInfoCtrl* tips = fig ? fig->GetTipInfoCtrl() : nullptr;
    if (!tips) return 0.0;
    if (index == 0) {
        DSize size{};
        tips->GetTipSize(&size);
        // cx is the length of the tip and cy its full width, so the edge is the hypotenuse over cx
        // and half of cy. A tip of 4 by 6 gives sqrt(16 + 9) = 5.
        return std::sqrt(size.cx * size.cx + (size.cy / 2) * (size.cy / 2));
    }
    return index == 1 ? tips->GetTipSize() : 0.0;
}

void CAutQoFigInt::SetTipSize(std::int32_t index, double value) {
    CQoFig* fig = m_pFigInt ? m_pFigInt->GetFig() : nullptr;
    CQoTipInfoCtrl* tips = fig ? fig->GetTipInfoCtrl() : nullptr;
    if (!tips) return;
    if (index == 0) {
        const double current = GetTipSize(0);
        // The present edge length is the divisor below. A tip of zero size has no proportions to
        // scale, so it is left alone.
        if (current == 0.0) return;
        DSize size{};
        tips->GetTipSize(&size);
        // Index 0 sets a length but the control stores two sides, so both are scaled by the same
        // ratio and the shape is kept. For a tip of 4 by 6 with edge 5, a value of 10 gives ratio
        // 2 and a tip of 8 by 12, whose edge is 10.
        const double ratio = value / current;
        DSize scaled{static_cast<float>(size.cx * ratio), static_cast<float>(size.cy * ratio)};
        tips->SetTipSize(&scaled, 1);
    } else if (index == 1) {
        tips->SetTipSize(value, 1);
    }
}

// ---- the information block ----
const DispatchMember autMembers_CAutQoFigInfo[] = {
    DispReadOnly<&N::GetArea>("Area"),
    DispReadOnly<&N::GetObjTypeName>("ObjTypeName"),
    DispProperty<&N::GetScaleNumerator, &N::SetScaleNumerator>("ScaleNumerator"),
    DispProperty<&N::GetScaleDenominator, &N::SetScaleDenominator>("ScaleDenominator"),
    DispProperty<&N::GetUnit, &N::SetUnit>("Unit"),
    DispProperty<&N::GetTemplateName, &N::SetTemplateName>("TemplateName"),
    DispProperty<&N::GetFigrName, &N::SetFigrName>("FigrName"),
    DispReadOnly<&N::GetOrgPoint>("OrgPoint"),
    DispProperty<&N::GetFigrNumber, &N::SetFigrNumber>("FigrNumber"),
    DispProperty<&N::GetDesigner, &N::SetDesigner>("Designer"),
    DispProperty<&N::GetNote, &N::SetNote>("Note", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoFigInfo, CAutQoObject, "AutQoFigInfo")

namespace {
// A text field of the record up to its terminator (a field filled to its end has none).
template <std::size_t Size>
std::string FieldText(const char (&field)[Size]) {
    std::size_t n = 0;
    while (n < Size && field[n] != '\0') ++n;
    return std::string(field, n);
}
// The keys count from 1 while m_strNote and the client's index count from 0, so index 0 is stored
// under "Note[1]" and index 4 under "Note[5]".
const char* const kNoteKeys[5] = {"Note[1]", "Note[2]", "Note[3]", "Note[4]", "Note[5]"};
}  // namespace

CAutQoFigInfo::CAutQoFigInfo() = default;

// Takes the numeric part from the fixed record but the texts by key from the settings. A null
// answer becomes an empty string, because a std::string must not be built from a null pointer.
CAutQoFigInfo::CAutQoFigInfo(const CQoFigInt& settings) {
    settings.GetFigInfo(&m_Info);
    auto text = [&](const char* key) {
        const char* value = settings.GetFigInfoString(key);
        return std::string(value ? value : "");
    };
    m_strName = text("Name");
    m_strNumber = text("Number");
    m_strDesigner = text("Designer");
    for (int i = 0; i < 5; ++i) m_strNote[i] = text(kNoteKeys[i]);
    const char* name = settings.GetTemplateName();
    m_strTemplate = name ? name : "";
}

// Used when only a bare record is at hand: the texts then come from its fixed-size fields, which
// is why each goes through FieldText.
CAutQoFigInfo::CAutQoFigInfo(const FigInfo& info) : m_Info(info) {
    m_strName = FieldText(info.FigrName);
    m_strNumber = FieldText(info.FigrNumber);
    m_strDesigner = FieldText(info.Designer);
    for (int i = 0; i < 5; ++i) m_strNote[i] = FieldText(info.Note[i]);
    m_strTemplate = FieldText(info.TemplateName);
}

int CAutQoFigInfo::ApplyTo(CQoFigInt& settings) const {
    // The record goes first, and if it is refused none of the texts is written. SetNote changes
    // m_strNote and not the note fields inside m_Info, so the strings have to follow the record
    // for the edited text to be the one that stands.
    if (!settings.SetFigInfo(&m_Info)) return 0;
    settings.SetFigInfoString("Name", m_strName.c_str());
    settings.SetFigInfoString("Number", m_strNumber.c_str());
    settings.SetFigInfoString("Designer", m_strDesigner.c_str());
    for (int i = 0; i < 5; ++i) settings.SetFigInfoString(kNoteKeys[i], m_strNote[i].c_str());
    settings.SetTemplateName(m_strTemplate.c_str());
    return 1;
}

IDispatch* CAutQoFigInfo::GetArea() {
    // The rectangle is a field inside this object's record, found by its offset, so the object
    // handed out has to keep this one alive. GetOrgPoint works the same way.
    return HandOutKeeping<CAutQoDRect>(this, Field<DRect>(offsetof(FigInfo, Area)));
}

std::int32_t CAutQoFigInfo::GetScaleNumerator() { return m_Info.ScaleNumerator; }

// FigScale is derived from the two parts and must follow each change of either. Going from 1/1,
// denominator 50 gives 0.02, and numerator 2 then gives 0.04. The cast matters, since 1 / 50 in
// integers would be 0.
void CAutQoFigInfo::SetScaleNumerator(std::int32_t value) {
    m_Info.ScaleNumerator = value;
    if (m_Info.ScaleDenominator > 0)
        m_Info.FigScale = static_cast<double>(value) / m_Info.ScaleDenominator;
}

std::int32_t CAutQoFigInfo::GetScaleDenominator() { return m_Info.ScaleDenominator; }

void CAutQoFigInfo::SetScaleDenominator(std::int32_t value) {
    m_Info.ScaleDenominator = value;
    // Zero or a negative denominator is stored but leaves FigScale at its last value, which avoids
    // a division by zero. The next valid denominator brings the scale back in step.
    if (value > 0) m_Info.FigScale = static_cast<double>(m_Info.ScaleNumerator) / value;
}

double CAutQoFigInfo::GetUnit() { return m_Info.Unit; }
void CAutQoFigInfo::SetUnit(double unit) { m_Info.Unit = unit; }

IDispatch* CAutQoFigInfo::GetOrgPoint() {
    return HandOutKeeping<CAutQoDtPoint>(this, Field<DPoint>(offsetof(FigInfo, OrgPoint)));
}

VARIANT CAutQoFigInfo::GetNote(std::int32_t index) {
    using namespace platform::com;
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BSTR;  // a null string for another index
    if (index >= 0 && index < 5) result.bstrVal = SysAllocStringCp932(m_strNote[index]);
    return result;
}

void CAutQoFigInfo::SetNote(std::int32_t index, const std::string& text) {
    // Other indexes are ignored without a report. The text stays in this object until ApplyTo
    // writes it to the settings.
    if (index >= 0 && index < 5) m_strNote[index] = text;
}

// ---- the figure manager ----
const DispatchMember autMembers_CAutQoFigManager[] = {
    DispReadOnly<&M::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&M::GetCount>("Count"),
    DispReadOnly<&M::GetConverterCount>("ConverterCount"),
    DispMethod<&M::GetAt>("GetAt", "nIndex"),
    DispMethod<&M::GetAtConverter>("GetAtConverter", "nIndex"),
    DispMethod<&M::DoSave>("DoSave", "FigType,Path,qoFig"),
    DispMethod<&M::DoLoad>("DoLoad", "FigType,Path,qoFig"),
    DispMethod<&M::GetConverter>("GetConverter", "ConverterName"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoFigManager, CAutQoObject, "AutQoFigManager")

CAutQoFigManager::CAutQoFigManager() : m_pManager(&qoGetFigManager()) {}

std::int32_t CAutQoFigManager::GetCount() { return m_pManager ? m_pManager->GetCount() : 0; }

std::int32_t CAutQoFigManager::GetConverterCount() {
    return m_pManager ? static_cast<std::int32_t>(m_pManager->RefConverters().size()) : 0;
}

IDispatch* CAutQoFigManager::GetAt(std::int32_t index) {
    if (!m_pManager) return nullptr;
    // A negative index asks for the active figure, so -1 works even when the client does not know
    // its position in the list.
    CQoFig* fig = index < 0 ? m_pManager->GetActive() : m_pManager->GetAt(index);
    if (!fig) return nullptr;
    // The manager's figure is only borrowed: with own false, releasing the wrapper does not delete
    // it.
    return HandOut(new (std::nothrow) CAutQoFig(fig, false));
}

IDispatch* CAutQoFigManager::GetAtConverter(std::int32_t index) {
    if (!m_pManager) return nullptr;
    const auto& converters = m_pManager->RefConverters();
    // The sign is tested before the cast, so the subscript below receives only 0 to size - 1.
    if (index < 0 || static_cast<std::size_t>(index) >= converters.size()) return nullptr;
    return HandOut(new (std::nothrow) CAutQoConverter(converters[static_cast<std::size_t>(index)]));
}

// An explicit type wins, and the path is tried only when the type is empty or matches no converter
// for this direction. A nonzero mode means saving. The result may be null and is passed on like
// that. m_pManager is not tested here, so callers must do it first.
CQoConverter* CAutQoFigManager::Choose(int mode, const std::string& figType, const std::string& path) {
    const auto kind = mode ? CQoFigManager::ConvSave : CQoFigManager::ConvLoad;
    CQoConverter* converter = figType.empty() ? nullptr : m_pManager->FindConverter(kind, figType.c_str());
    if (!converter && !path.empty()) converter = m_pManager->FindConverter(kind, path.c_str());
    return converter;
}

bool CAutQoFigManager::DoSave(const std::string& figType, const std::string& path, IDispatch* fig) {
    auto* from = FindArg<CAutQoFig>(fig);
    CQoFig* target = from ? from->pGetData() : nullptr;
    if (!m_pManager || !target || path.size() >= kMaxPath) return false;
    CQoConverter* converter = Choose(1, figType, path);
    // The scoped object shows the wait cursor for the length of the save and restores it when the
    // function returns.
    const platform::ui::ScopedWaitCursor wait;
    return m_pManager->DoSave(path.c_str(), target, converter, nullptr, path.c_str()) != 0;
}

// Loads into the figure the client passes and does not create one, so a wrapped figure has to
// exist beforehand.
bool CAutQoFigManager::DoLoad(const std::string& figType, const std::string& path, IDispatch* fig) {
    auto* from = FindArg<CAutQoFig>(fig);
    CQoFig* target = from ? from->pGetData() : nullptr;
    if (!m_pManager || !target || path.size() >= kMaxPath) return false;
    CQoConverter* converter = Choose(0, figType, path);
    const platform::ui::ScopedWaitCursor wait;
    return m_pManager->DoLoad(path.c_str(), target, converter, nullptr) != 0;
}

IDispatch* CAutQoFigManager::GetConverter(const std::string& name) {
    if (!m_pManager || name.empty()) return nullptr;
    CQoConverter* converter = m_pManager->GetConverter(name.c_str());
    if (!converter) return nullptr;
    return HandOut(new (std::nothrow) CAutQoConverter(converter));
}

// ---- one converter ----
const DispatchMember autMembers_CAutQoConverter[] = {
    DispReadOnly<&V::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&V::GetComment>("Comment"),
    DispReadOnly<&V::GetExtType>("ExtType"),
    DispReadOnly<&V::GetSupport>("Support"),
    DispReadOnly<&V::GetConverterName>("ConverterName"),
    DispMethod<&V::GetProperty>("GetProperty", "Name"),
    DispMethod<&V::SetProperty>("SetProperty", "Name,Value"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoConverter, CAutQoObject, "AutQoConverter")

namespace {
// Null text stays a null string, while empty text becomes an allocated empty one, so a client can
// tell "not available" from "blank".
VARIANT TextOrNull(const char* text) {
    using namespace platform::com;
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BSTR;
    if (text) result.bstrVal = SysAllocStringCp932(text);
    return result;
}
}  // namespace

VARIANT CAutQoConverter::GetComment() {
    return TextOrNull(m_pConverter ? m_pConverter->GetFileTypeString() : nullptr);
}

VARIANT CAutQoConverter::GetExtType() {
    return TextOrNull(m_pConverter ? m_pConverter->GetFileExtString() : nullptr);
}

// Builds a bit mask: 1 for loading, 2 for saving, 4 for properties. A converter that loads and has
// properties but cannot save gives 1 + 4 = 5; without a converter the result is 0.
std::int32_t CAutQoConverter::GetSupport() {
    if (!m_pConverter) return 0;
    std::int32_t support = 0;
    if (m_pConverter->IsLoadEnable(nullptr, 0)) support |= 0x1;
    if (m_pConverter->IsSaveEnable(nullptr, 0)) support |= 0x2;
    if (m_pConverter->IsPropertyEnable()) support |= 0x4;
    return support;
}

std::string CAutQoConverter::GetConverterName() {
    const char* name = m_pConverter ? m_pConverter->GetClassStringA() : nullptr;
    return name ? name : "";
}

// An empty variant is the failure result, whether the converter is missing, the name is empty or
// the converter does not answer 1.
VARIANT CAutQoConverter::GetProperty(const std::string& name) {
    using namespace platform::com;
    VARIANT value;
    VariantInit(&value);
    if (!m_pConverter || name.empty()) return value;
    if (m_pConverter->GetProperty(name.c_str(), value) != 1) {
        // The converter may have put something into value before failing, so it is cleared and the
        // client gets a plain empty variant.
        VariantClear(&value);
        return value;
    }
    if (value.vt == VT_LPSTR) {
        // The converter's own text: the client gets a string of its own.
        BSTR text = SysAllocStringCp932(value.pszVal ? value.pszVal : "");
        // The text has already been copied, so the pointer can be dropped. VariantInit only resets
        // the fields, which is right here because the characters still belong to the converter and
        // must not be freed.
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = text;
    }
    return value;
}

bool CAutQoConverter::SetProperty(const std::string& name, const VARIANT& value) {
    // The converter answers 0 when it stored the value.
    return m_pConverter && !name.empty() && m_pConverter->SetProperty(name.c_str(), value) == 0;
}
