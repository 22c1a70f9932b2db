/*
 * Lets automation clients read and change one hatching through a table of named members. Calls on
 * the hatching's own data start at GetHatching, which attaches it to its record again when there
 * is one, and Info narrows that to the settings block. Pointers from either are used within one
 * call and then dropped. Settings and loop attributes therefore go out as objects that carry a
 * function to find their data anew, not an address. A missing hatching shows as a failure value
 * such as -9, -1, 0 or null.
 */
#include "cad/kernel/automation/aut_hatching.h"

#include <cstring>
#include <new>

#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_hatch_attr.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/figure/qo_fig.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;
using platform::com::VARIANT;

namespace {
using H = CAutQoDtHatching;

// The kind data of a loop element stand unaligned after its kind word: copied by bytes.
template <class T> DtElement MakeElement(std::int32_t kind, const T& value) {
    // Zeroed first, so that bytes of Elem beyond the copied value are 0. T must be plain data that
    // fits in Elem, since the copy takes sizeof value bytes unchecked.
    DtElement element{};
    element.Kind = kind;
    std::memcpy(&element.Elem, &value, sizeof value);
    return element;
}
}  // namespace

// Clients see these names; the optional string lists the parameter names in the order of the
// method's arguments, so a changed signature needs its string changed too.
const DispatchMember autMembers_CAutQoDtHatching[] = {
    DispReadOnly<&H::GetObjTypeName>("ObjTypeName"),
    DispProperty<&H::GetType, &H::SetType>("Type"),
    DispProperty<&H::GetOption, &H::SetOption>("Option"),
    DispProperty<&H::GetLayer, &H::SetLayer>("Layer"),
    DispProperty<&H::GetACFrameForceColor, &H::SetACFrameForceColor>("ACFrameForceColor"),
    DispMethod<&H::GetHatchData>("GetHatchData"),
    DispMethod<&H::SetHatchData>("SetHatchData", "dspHatchData"),
    DispMethod<&H::GetLoopCount>("GetLoopCount", "nLoop"),
    DispMethod<&H::GetLoopElem>("GetLoopElem", "nLoop,nIndex"),
    DispMethod<&H::AddLoop>("AddLoop", "dspElem,nLoop,nIndex"),
    DispMethod<&H::RemoveLoop>("RemoveLoop", "nLoop,nIndex"),
    DispReadOnly<&H::GetLoopAttr>("LoopAttr", "nIndex"),
    DispProperty<&H::GetLoopOption, &H::SetLoopOption>("LoopOption", "nIndex"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtHatching, CAutQoObject, "AutQoDtHatching")

CAutQoDtHatching::CAutQoDtHatching() : m_pHatching(new (std::nothrow) CQoHatching) {}

CAutQoDtHatching::CAutQoDtHatching(CQoDtbRecord* record)
    : m_pRecord(record), m_pHatching(new (std::nothrow) CQoHatching(record)) {}

CAutQoDtHatching::CAutQoDtHatching(CQoDtbRecord* record, platform::com::DispatchObject* owner)
    : CAutQoDtHatching(record) {
    // The record belongs to the owner's side. Without this hold, a client that drops the owner
    // first would leave m_pRecord pointing at a dead record.
    KeepAlive(owner);
}

CQoHatching* CAutQoDtHatching::GetHatching() {
    // Empty when the constructor's nothrow allocation failed; the object then exists but answers
    // with its failure values.
    if (!m_pHatching) return nullptr;
    // The record's block may have been rewritten since the last call (it is the
    // client's record): it is found again every time, and a record that holds no
    // hatching any more gives the failure values.
    if (m_pRecord && !m_pHatching->Attach(m_pRecord, 1)) return nullptr;
    return m_pHatching.get();
}

_HatchInfo* CAutQoDtHatching::Info() {
    CQoHatching* hatching = GetHatching();
    return hatching ? hatching->GetInfo() : nullptr;
}

std::int32_t CAutQoDtHatching::GetType() {
    // Info is asked once and its result tested, because it may be null on any call, even if the
    // call before it succeeded.
    _HatchInfo* info = Info();
    return info ? static_cast<std::int32_t>(info->Param.Type) : -9;
}

void CAutQoDtHatching::SetType(std::int32_t type) {
    _HatchInfo* info = Info();
    if (!info) return;
    // An unknown kind leaves the old one in place without a sign to the client. Only the kind word
    // changes here: the settings of the new kind stay as they are, whereas SetHatchData writes
    // kind and settings together.
    switch (type) {
    case CQoHatching::Fill:
    case CQoHatching::Line:
    case CQoHatching::Pattern:
    case CQoHatching::Line2:
    case CQoHatching::AreaControl:
        info->Param.Type = static_cast<std::uint32_t>(type);
        break;
    default:
        break;
    }
}

std::int32_t CAutQoDtHatching::GetOption() {
    _HatchInfo* info = Info();
    // The unsigned word is handed out as signed: an option set as -1 is stored as 0xFFFFFFFF and
    // reads back as -1. A result of 0 can mean either no options or no hatching.
    return info ? static_cast<std::int32_t>(info->Param.Option) : 0;
}
void CAutQoDtHatching::SetOption(std::int32_t option) {
    if (_HatchInfo* info = Info()) info->Param.Option = static_cast<std::uint32_t>(option);
}

std::int32_t CAutQoDtHatching::GetLayer() {
    _HatchInfo* info = Info();
    return info ? static_cast<std::int32_t>(info->Param.Layer) : -1;
}
void CAutQoDtHatching::SetLayer(std::int32_t layer) {
    if (_HatchInfo* info = Info()) info->Param.Layer = static_cast<std::uint32_t>(layer);
}

// The frame colour is a static setting of CQoHatching, not part of this hatching. It therefore
// needs no GetHatching and still works when the record holds no hatching.
std::int32_t CAutQoDtHatching::GetACFrameForceColor() { return CQoHatching::GetForceAreaCtrlColor(); }
void CAutQoDtHatching::SetACFrameForceColor(std::int32_t colour) {
    CQoHatching::SetForceAreaCtrlColor(colour);
}

IDispatch* CAutQoDtHatching::GetHatchData() {
    _HatchInfo* info = Info();
    if (!info) return nullptr;
    // Each settings object finds the kind record again through this object.
    auto kind = [this](auto member) {
        // The member pointer is fixed when the settings object is made, while the block it applies
        // to is looked up on each call. The function holds a bare `this`, so it may run only while
        // this object lives.
        return [this, member] {
            _HatchInfo* now = Info();
            return now ? &(now->Param.*member) : nullptr;
        };
    };
    // Fill and AreaControl share the Fill record and differ only in the class of the object handed
    // out. SetHatchData relies on that class to tell the two kinds apart again.
    switch (info->Param.Type) {
    case CQoHatching::Fill:
        return HandOut(new (std::nothrow) CAutQoHatchFill(kind(&_HatchParam::Fill), this));
    case CQoHatching::AreaControl:
        return HandOut(new (std::nothrow) CAutQoHatchSxfArea(kind(&_HatchParam::Fill), this));
    case CQoHatching::Line:
        return HandOut(new (std::nothrow) CAutQoHatchLine(kind(&_HatchParam::Line), this));
    case CQoHatching::Pattern:
        return HandOut(new (std::nothrow) CAutQoHatchPattern(kind(&_HatchParam::Pattern), this));
    case CQoHatching::Line2:
        return HandOut(new (std::nothrow) CAutQoHatchSxfLine(kind(&_HatchParam::SxfLine), this));
    default: return nullptr;
    }
}

bool CAutQoDtHatching::SetHatchData(IDispatch* data) {
    // Checked before the argument is looked at, and the kind is written only once the argument's
    // class is known, so a refused argument leaves the hatching unchanged.
    _HatchInfo* info = Info();
    if (!info) return false;
    _HatchParam& p = info->Param;
    // The area object is a fill object too: asked first.
    if (auto* area = FindArg<CAutQoHatchSxfArea>(data)) {
        p.Type = CQoHatching::AreaControl;
        std::memcpy(&p.Fill, &area->Record(), sizeof p.Fill);
    } else if (auto* fill = FindArg<CAutQoHatchFill>(data)) {
        p.Type = CQoHatching::Fill;
        std::memcpy(&p.Fill, &fill->Record(), sizeof p.Fill);
    } else if (auto* line = FindArg<CAutQoHatchLine>(data)) {
        p.Type = CQoHatching::Line;
        std::memcpy(&p.Line, &line->Record(), sizeof p.Line);
    } else if (auto* pattern = FindArg<CAutQoHatchPattern>(data)) {
        p.Type = CQoHatching::Pattern;
        std::memcpy(&p.Pattern, &pattern->Record(), sizeof p.Pattern);
        const CAutQoHatchPattern::Source& source = pattern->GetSource();
        // The pattern also names a figure, which the record's bytes alone do not pass on.
        // SetPattern comes before the assignment to m_pPatternFig, because that assignment may
        // drop the last hold on the previous figure, and the hatching should name the new one by
        // then.
        GetHatching()->SetPattern(source.fig, source.dtbNo, &source.base, source.replace);
        m_pPatternFig = source.keep;
    } else if (auto* sxf = FindArg<CAutQoHatchSxfLine>(data)) {
        p.Type = CQoHatching::Line2;
        std::memcpy(&p.SxfLine, &sxf->Record(), sizeof p.SxfLine);
    } else {
        return false;
    }
    return true;
}

std::int32_t CAutQoDtHatching::GetLoopCount(std::int32_t loop) {
    CQoHatching* hatching = GetHatching();
    // The loop number is passed on unchecked, as -1 has a use here: InLoops takes the result for
    // -1 as the number of loops.
    return hatching ? hatching->GetLoopCount(loop) : -9;
}

IDispatch* CAutQoDtHatching::GetLoopElem(std::int32_t loop, std::int32_t index) {
    DtElement element;
    CQoHatching* hatching = GetHatching();
    if (!hatching || !hatching->GetLoopElem(loop, index, &element)) return nullptr;
    // Lines, arcs and ellipses have an object to stand for them. The generic last case catches the
    // other kinds, which give null just as a bad loop or index does.
    return VisitDtElem(element, DtElemCases{
        [&](const DtLine& line) { return HandOut(new (std::nothrow) CAutQoDtLine(line)); },
        [&](const DtArc& arc) { return HandOut(new (std::nothrow) CAutQoDtArc(arc)); },
        [&](const DtEllipse& ellipse) { return HandOut(new (std::nothrow) CAutQoDtEllipse(ellipse)); },
        [](const auto&) -> IDispatch* { return nullptr; }});
}

bool CAutQoDtHatching::AddLoop(const VARIANT& element, std::int32_t loop, std::int32_t index) {
    using namespace platform::com;
    CQoHatching* hatching = GetHatching();
    if (!hatching) return false;
    // One level of reference is undone: a script variable that holds a line may come as VT_BYREF |
    // VT_VARIANT, whose inner VARIANT is VT_DISPATCH. The object found is borrowed, so it is not
    // released here.
    const VARIANT& v = element.vt == (VT_BYREF | VT_VARIANT) && element.pvarVal ? *element.pvarVal : element;
    IDispatch* object = v.vt == VT_DISPATCH ? v.pdispVal
                      : v.vt == (VT_BYREF | VT_DISPATCH) && v.ppdispVal ? *v.ppdispVal
                                                                         : nullptr;
    // No element (left out, empty or a null object): the current loop is closed.
    bool absent = v.vt == VT_ERROR || v.vt == VT_EMPTY || v.vt == VT_NULL ||
                  ((v.vt & ~VT_BYREF) == VT_DISPATCH && !object);
    // VT_ERROR is how COM marks an optional argument left out. A number such as a VT_I4 is not
    // absent and goes on to the class tests below with a null object.
    if (absent)
        return hatching->AddLoop(static_cast<const DtElement*>(nullptr), 0, loop, index) != 0;
    // Kind word and data must go together: 1 with DtLine, 2 with the arc's data, 4 with the
    // ellipse's. Polylines and records skip this element and return from their own AddLoop
    // overloads.
    DtElement item{};
    if (auto* line = FindArg<CAutQoDtLine>(object)) {
        item = MakeElement(1, DtLine(line->GetData()));
    } else if (auto* arc = FindArg<CAutQoDtArc>(object)) {
        item = MakeElement(2, arc->GetData());
    } else if (auto* ellipse = FindArg<CAutQoDtEllipse>(object)) {
        item = MakeElement(4, ellipse->GetData());
    } else if (auto* polyline = FindArg<CAutQoDtPolyline>(object)) {
        DtPolyLine points = polyline->GetDtPolyLine();
        return hatching->AddLoop(&points, loop, index) != 0;
    } else if (auto* record = FindArg<CAutQoDtbRecord>(object)) {
        CQoDtbRecord* geometry = record->GetDtbRecord();
        return geometry && hatching->AddLoop(geometry, loop, index) != 0;
    } else {
        return false;
    }
    return hatching->AddLoop(&item, 1, loop, index) != 0;
}

bool CAutQoDtHatching::RemoveLoop(std::int32_t loop, std::int32_t index) {
    CQoHatching* hatching = GetHatching();
    if (!hatching) return false;
    // The result of the removal is not passed on: true means only that there was a hatching to
    // ask.
    hatching->RemoveLoop(loop, index);
    return true;
}

CQoHatching* CAutQoDtHatching::InLoops(std::int32_t index) {
    CQoHatching* hatching = GetHatching();
    // With 3 loops the indexes 0 to 2 pass, while -1 and 3 give null. GetLoopAttr indexes the loop
    // table directly and depends on this test.
    return hatching && index >= 0 && index < hatching->GetLoopCount(-1) ? hatching : nullptr;
}

IDispatch* CAutQoDtHatching::GetLoopAttr(std::int32_t index) {
    // A bad index is refused at once, so the client gets null and not an object that finds
    // nothing.
    if (!InLoops(index)) return nullptr;
    // The loop table moves as loops come and go: the loop is found by its number.
    auto resolve = [this, index]() -> _HatchAttr* {
        // The range is tested again on each use, since the loop may be gone by then. The attribute
        // object follows the number, not the loop: whatever loop has that number now is the one
        // changed.
        CQoHatching* hatching = InLoops(index);
        return hatching ? &hatching->GetTables().loops[index].Attr : nullptr;
    };
    return HandOut(new (std::nothrow) CAutQoHatchAttr(resolve, this));
}

std::int32_t CAutQoDtHatching::GetLoopOption(std::int32_t index) {
    unsigned option = 0;
    CQoHatching* hatching = InLoops(index);
    if (!hatching || !hatching->GetLoopAttr(index, nullptr, &option)) return 0;
    return static_cast<std::int32_t>(option);
}

void CAutQoDtHatching::SetLoopOption(std::int32_t index, std::int32_t option) {
    _HatchAttr attr{};
    CQoHatching* hatching = InLoops(index);
    // SetLoopAttr takes attributes and option together, so the present attributes are read first
    // and written back with the new option. Passing the zeroed attr would wipe them.
    if (!hatching || !hatching->GetLoopAttr(index, &attr, nullptr)) return;
    hatching->SetLoopAttr(index, &attr, static_cast<unsigned>(option));
}
