// Texts and nodes: the data of a record object or their own.
#include <cstddef>
#include <cstring>
#include <new>

#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/edit/qo_union_proc.h"
#include "platform/mfc/mfc_string.h"

using platform::com::DispatchMember;
using platform::com::DispDefaultValue;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::DispReadOnly;
using platform::com::IDispatch;

// ---- text ----
namespace {
using T = CAutQoDtChar;
}
const DispatchMember autMembers_CAutQoDtChar[] = {
    DispReadOnly<&T::GetObjTypeName>("ObjTypeName"),
    DispReadOnly<&T::GetBase>("Base"),
    DispProperty<&T::GetInfo, &T::PutInfo>("Info"),
    DispProperty<&T::GetStyleNo, &T::SetStyleNo>("StyleNo"),
    DispProperty<&T::GetStr, &T::SetStr>("Str"),
    DispMethod<&T::SetInfo>("SetInfo", "CharInfo"),
    DispMethod<&T::Duplicate>("Duplicate"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtChar, CAutQoObject, "AutQoDtChar")

DtbRecChar* CAutQoDtChar::pGetData() {
    // Asked anew on each call, since the record's text may be replaced. Without a record, or with
    // one that holds no text, the object's own m_Char is used, so the result is never null.
    DtbRecChar* text = m_pRecord ? m_pRecord->RefDtbRecChar() : nullptr;
    return text ? text : &m_Char;
}

std::string CAutQoDtChar::GetString() {
    CString text;
    // The own string is the fallback for a record that yields no text.
    if (m_pRecord && m_pRecord->GetDtCharString(text)) return text.GetString();
    return m_String;
}

void CAutQoDtChar::SetStr(const std::string& text) {
    // Chosen by whether the record holds a text, the same test as in pGetData, so that string and
    // settings land in the same place.
    if (m_pRecord && m_pRecord->RefDtbRecChar())
        m_pRecord->SetDtCharString(text.c_str());
    else
        m_String = text;
}

DPointAt* CAutQoDtChar::ReferPoint(int index) {
    // A text has a single base point, so 0 is the only valid index.
    if (index != 0) return nullptr;
    return reinterpret_cast<DPointAt*>(reinterpret_cast<unsigned char*>(pGetData()) +
                                       offsetof(DtbRecChar, Base));
}

IDispatch* CAutQoDtChar::GetBase() {
    // By index, so that the point follows the record's text even when it is replaced.
    return HandOutKeeping<CAutQoDtPoint>(this, this, 0);
}

IDispatch* CAutQoDtChar::GetInfo() {
    // The object handed out refers to the settings in place and keeps this text alive, so a change
    // made through it shows here at once.
    return HandOutKeeping<CAutQoChrInfo>(this, &pGetData()->Info);
}

bool CAutQoDtChar::SetInfo(IDispatch* info) {
    auto* from = FindArg<CAutQoChrInfo>(info);
    // An object of another class is refused and the settings stay as they were. Otherwise the
    // values are copied, and the two objects remain independent.
    if (!from) return false;
    pGetData()->Info = from->GetData();
    return true;
}

IDispatch* CAutQoDtChar::Duplicate() {
    auto* copy = new (std::nothrow) CAutQoDtChar;
    if (copy) {
        // Data and string are both taken from wherever they live now, so the copy of a record's
        // text needs no record.
        copy->m_Char = *pGetData();
        copy->m_String = GetString();
    }
    return HandOut(copy);
}

// ---- node ----
namespace {
using N = CAutQoDtNode;

constexpr const char* kUnionProc = "CQoUnionProc";
constexpr const char* kBaseModule = "BaseModule::";
// The kind words of node types 1 to 7.
constexpr const char* kKindWords[] = {
    "Group::", "Dimension::", "Symbol::", "Hatching::", "Picture::", "Figure::", "Union::"};

bool IsNodeKind(int type) {
    // This also guards the index into kKindWords, which has one word for each of these types.
    return type >= 1 && type <= 7;
}

std::string Prefix(int type) {
    // Type 3 gives "BaseModule::Symbol::"; a type outside 1 to 7 gives no prefix at all.
    return IsNodeKind(type) ? std::string(kBaseModule) + kKindWords[type - 1] : std::string();
}

int NodeTypeOf(CQoDtbRecord* record) {
    const char* name = record->GetDtNode();
    // A node without a name is looked up as an empty one, as std::string and the C functions may
    // not be given null.
    return CQoDtbRecord::GetNodeType(name ? name : "");
}
}  // namespace

const DispatchMember autMembers_CAutQoDtNode[] = {
    DispReadOnly<&N::GetObjTypeName>("ObjTypeName"),
    DispProperty<&N::GetChildLink, &N::SetChildLink>("ChildLink"),
    DispProperty<&N::GetAttrLink, &N::SetAttrLink>("AttrLink"),
    DispProperty<&N::GetName, &N::SetName>("Name"),
    DispProperty<&N::GetType, &N::SetType>("Type"),
    DispProperty<&N::GetPen, &N::SetPen>("Pen"),
    DispProperty<&N::GetColorNo, &N::SetColorNo>("ColorNo"),
    DispProperty<&N::GetLineStyle, &N::SetLineStyle>("LineStyle"),
    DispDefaultValue("ObjTypeName"),
};
VT_IMPLEMENT_AUTOMATION(CAutQoDtNode, CAutQoObject, "AutQoDtNode")

CAutQoDtNode::CAutQoDtNode() {
    // The own record is marked as a node from the start, so the links and the name work without a
    // record from outside.
    m_Own.SetEtype(kEtypeNode);
}

std::int32_t CAutQoDtNode::GetChildLink() {
    // The link is stored unsigned, so a stored 0xFFFFFFFF also reads as -1, the answer for a
    // record that is no node.
    return IsNode() ? static_cast<std::int32_t>(GetRecord()->GetDtbRecordPtr()->Kind.Node.LinkChild)
                    : -1;
}
void CAutQoDtNode::SetChildLink(std::int32_t link) {
    if (IsNode())
        GetRecord()->GetDtbRecordPtr()->Kind.Node.LinkChild = static_cast<std::uint32_t>(link);
}
std::int32_t CAutQoDtNode::GetAttrLink() {
    return IsNode() ? static_cast<std::int32_t>(GetRecord()->GetDtbRecordPtr()->Kind.Node.LinkAttr)
                    : -1;
}
void CAutQoDtNode::SetAttrLink(std::int32_t link) {
    if (IsNode())
        GetRecord()->GetDtbRecordPtr()->Kind.Node.LinkAttr = static_cast<std::uint32_t>(link);
}

std::string CAutQoDtNode::GetName() {
    if (!IsNode()) return std::string();
    const char* name = GetRecord()->GetDtNode();
    if (!name) return std::string();
    // The prefix is rebuilt from the type and its length skipped: "BaseModule::Symbol::ABC" is
    // type 3, the prefix has 20 characters, and "ABC" remains. A name of no known kind is returned
    // whole.
    const std::size_t skip = Prefix(CQoDtbRecord::GetNodeType(name)).size();
    // A name shorter than its prefix would otherwise be read past its end.
    return std::strlen(name) >= skip ? std::string(name + skip) : std::string();
}

void CAutQoDtNode::SetName(const std::string& name) {
    if (!IsNode()) return;
    // Only the part after the prefix is replaced, so renaming keeps the node's kind. The full
    // string is built before the old name is overwritten.
    GetRecord()->SetDtNode((Prefix(NodeTypeOf(GetRecord())) + name).c_str());
}

std::int32_t CAutQoDtNode::GetType() {
    return IsNode() ? NodeTypeOf(GetRecord()) : -1;
}

void CAutQoDtNode::SetType(std::int32_t type) {
    CQoDtbRecord* record = GetRecord();
    // The type must be set before GetName, which answers an empty name for a record that is not a
    // node, and the name must be read before SetDtNode replaces it.
    record->SetEtype(kEtypeNode);
    const std::string name = GetName();
    // Only dimension and union nodes keep their kind; the other kinds become groups.
    const int kind = type == 2 || type == 7 ? type : IsNodeKind(type) ? 1 : 0;
    // Type 3 is written with the group prefix; type 9 leaves kind 0, hence the bare name.
    record->SetDtNode((Prefix(kind) + name).c_str());
    if (type == 7) {
        // Settings already there are kept when a union is set to union again. If GetExAttr finds
        // none, which includes an entry too short, a zeroed one is written, and Pen then reads 0
        // instead of -1.
        if (!CQoUnionProc::GetExAttr(record)) {
            const unsigned char zeros[sizeof(_UnionExAttr)] = {};
            record->SetEntityProc(kUnionProc, zeros, sizeof zeros);
        }
    } else {
        // Any other kind drops the settings, so a node turned back into a union starts from zeros.
        record->DelEntityProc(kUnionProc);
    }
}

namespace {
// The field is a template argument, so Pen, ColorNo and LineStyle share one lookup and one answer,
// -1, when there are no settings.
template <std::int32_t _UnionExAttr::*Field>
std::int32_t UnionValue(CQoDtbRecord* record) {
    const _UnionExAttr* u = CQoUnionProc::GetExAttr(record);
    return u ? u->*Field : -1;
}
template <std::int32_t _UnionExAttr::*Field>
void SetUnionValue(CQoDtbRecord* record, std::int32_t v) {
    // Without settings the value is dropped silently; the type has to be set to 7 first. Otherwise
    // the entry in the record is changed in place.
    if (_UnionExAttr* u = CQoUnionProc::GetExAttr(record)) u->*Field = v;
}
}  // namespace

std::int32_t CAutQoDtNode::GetPen() {
    return UnionValue<&_UnionExAttr::Pen>(GetRecord());
}
void CAutQoDtNode::SetPen(std::int32_t v) {
    SetUnionValue<&_UnionExAttr::Pen>(GetRecord(), v);
}
std::int32_t CAutQoDtNode::GetColorNo() {
    return UnionValue<&_UnionExAttr::ColorNo>(GetRecord());
}
void CAutQoDtNode::SetColorNo(std::int32_t v) {
    SetUnionValue<&_UnionExAttr::ColorNo>(GetRecord(), v);
}
std::int32_t CAutQoDtNode::GetLineStyle() {
    return UnionValue<&_UnionExAttr::LineStyle>(GetRecord());
}
void CAutQoDtNode::SetLineStyle(std::int32_t v) {
    SetUnionValue<&_UnionExAttr::LineStyle>(GetRecord(), v);
}
