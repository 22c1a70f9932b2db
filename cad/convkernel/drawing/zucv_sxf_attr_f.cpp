/*
 * Builds the attribute tree of one record in a figure tag and writes it onto the record in one go.
 * A derived class first calls SetFigure or CreateFigure, which fill the tag, then adds sets,
 * groups, targets and attributes from the top down, each call giving the parent for the next. Only
 * ApplyRecord changes the record. Nodes come from the shared attribute manager and go back to it
 * when a parent refuses them.
 */
#include "cad/convkernel/drawing/zucv_sxf_attr_f.h"

#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/util/num_string.h"

VT_IMPLEMENT_DYNAMIC(CZuCvSxfAttrF, CObject)

namespace {

// Lets callers leave out a text: null is stored as an empty string.
const char* Or(const char* text) { return text != nullptr ? text : ""; }

// A node the parent refused stays with the builder, which gives it back.
template <typename Tag, typename Add>
Tag* Adopt(Tag* node, Add add) {
    // The add function answers a negative number for a refusal. The node then has no parent to
    // free it, so it goes back to the manager and the caller gets null, which the next Create call
    // takes as a missing parent.
    if (node == nullptr) return nullptr;
    if (add(node) < 0) {
        GetZuCvSxfAttrManager()->DeleteSxfAttrGroupTag(node);
        return nullptr;
    }
    return node;
}

}  // namespace

// The manager may give no tag; the methods that use m_pFigure therefore test it first.
CZuCvSxfAttrF::CZuCvSxfAttrF() : m_pFigure(GetZuCvSxfAttrManager()->CreateSxfFigureTag()) {}

CZuCvSxfAttrF::~CZuCvSxfAttrF() {
    if (m_pFigure != nullptr) GetZuCvSxfAttrManager()->DeleteSxfAttrGroupTag(m_pFigure);
}

int CZuCvSxfAttrF::SetFigure(CQoDtbRecord* record) {
    if (record == nullptr || m_pFigure == nullptr) return 0;
    if (m_pFigure->ReadFromRecord(record) == 0) return 0;
    // Set for a figure of another kind too, since the tag is bound by then; after a failed read
    // the earlier figure stays.
    m_pFig = record->GetFig();
    return m_pFigure->GetImpType() == 0 ? 1 : 0;
}

// Until this call the tree exists in the tag alone, so a builder dropped before it leaves the
// record as it was.
int CZuCvSxfAttrF::ApplyRecord(CQoDtbRecord* record) {
    if (record == nullptr || m_pFigure == nullptr) return 0;
    m_pFigure->WriteToRecord(record);
    return 1;
}

// More than a query: it reads the record into m_pFigure and so replaces what was being built
// there.
int CZuCvSxfAttrF::IsAttrF(CQoDtbRecord* record) { return m_pFigure != nullptr ? SetFigure(record) : 0; }

// Starts the figure anew under the ID the record already has, so that references to that ID still
// hold. Only a record without a tag or with an empty ID gets a new one.
int CZuCvSxfAttrF::CreateFigure(CQoDtbRecord* record, CQoDtbCtrl* ctrl, const char* name) {
    if (record == nullptr || m_pFigure == nullptr) return 0;
    const bool read = m_pFigure->ReadFromRecord(record) != 0;
    CString id = read ? CString(m_pFigure->GetId()) : CString();
    if (id.IsEmpty()) {
        CQoDtbCtrl* use = ctrl != nullptr ? ctrl : record->GetDtbCtrl();
        // Neither the caller nor the record offers a database to draw a new ID from.
        if (use == nullptr) return 0;
        id = GetZuCvSxfAttrManager()->GetNewFigureId(use);
    }
    // The sets read from an attribute-file figure are dropped; otherwise the new ones would be
    // added behind them and both would be written.
    if (read && m_pFigure->GetImpType() == 0) {
        m_pFigure->RemoveAllTargetSets();
        m_pFigure->RemoveAllAttributeSets();
    }
    m_pFigure->SetId(id);
    m_pFigure->SetImpType(0);
    m_pFigure->SetFigureName(Or(name));
    return 1;
}

int CZuCvSxfAttrF::CreateFigure(CQoDtbRecord* record, CQoDtbCtrl*, const char* name, const char* id) {
    if (record == nullptr || m_pFigure == nullptr) return 0;
    // Here a successful read is the refusal, the reverse of the overload above. The tag then holds
    // the record's own figure, not a new one.
    if (m_pFigure->ReadFromRecord(record) != 0) return 0;
    m_pFigure->SetId(Or(id));
    m_pFigure->SetImpType(0);
    m_pFigure->SetFigureName(Or(name));
    return 1;
}

CZuCvSxfAttributeSetTag* CZuCvSxfAttrF::CreateAttributeSet(const char* name, const char* version,
                                                          const char* designedBy) {
    if (m_pFigure == nullptr) return nullptr;
    CZuCvSxfAttributeSetTag* set = GetZuCvSxfAttrManager()->CreateSxfAttributeSetTag();
    if (set == nullptr) return nullptr;
    // The texts are set before the parent takes the node, so it never holds a half-filled set.
    set->SetName(Or(name));
    set->SetVersion(Or(version));
    set->SetDesignedBy(Or(designedBy));
    return Adopt(set, [this](CZuCvSxfAttributeSetTag* s) { return m_pFigure->AddAttributeSet(s); });
}

CZuCvSxfTargetSetTag* CZuCvSxfAttrF::CreateTargetSet(const char* name, const char* version, const char* designedBy) {
    if (m_pFigure == nullptr) return nullptr;
    CZuCvSxfTargetSetTag* set = GetZuCvSxfAttrManager()->CreateSxfTargetSetTag();
    if (set == nullptr) return nullptr;
    set->SetName(Or(name));
    set->SetVersion(Or(version));
    set->SetDesignedBy(Or(designedBy));
    return Adopt(set, [this](CZuCvSxfTargetSetTag* s) { return m_pFigure->AddTargetSet(s); });
}

namespace {

// A group below an attribute set or below a group.
template <typename Parent>
CZuCvSxfAttrGroupTag* NewGroup(Parent* parent, const char* name) {
    // Tested before a node is made, so that a missing parent leaves nothing to give back. A chain
    // of Create calls may thus go on after a failure: each answers null in turn.
    if (parent == nullptr) return nullptr;
    CZuCvSxfAttrGroupTag* group = GetZuCvSxfAttrManager()->CreateSxfAttrGroupTag();
    if (group == nullptr) return nullptr;
    group->SetName(Or(name));
    return Adopt(group, [parent](CZuCvSxfAttrGroupTag* g) { return parent->AddGroup(g); });
}

}  // namespace

CZuCvSxfAttrGroupTag* CZuCvSxfAttrF::CreateGroup(CZuCvSxfAttributeSetTag* set, const char* name) {
    return NewGroup(set, name);
}

CZuCvSxfAttrGroupTag* CZuCvSxfAttrF::CreateGroup(CZuCvSxfAttrGroupTag* parent, const char* name) {
    return NewGroup(parent, name);
}

CZuCvSxfTargetTag* CZuCvSxfAttrF::CreateTarget(CZuCvSxfTargetSetTag* set, const char* id, const char* memo) {
    if (set == nullptr) return nullptr;
    CZuCvSxfTargetTag* target = GetZuCvSxfAttrManager()->CreateSxfTargetTag();
    if (target == nullptr) return nullptr;
    target->SetId(Or(id));
    target->SetMemo(Or(memo));
    // The set owns the target from here on; the caller may use the pointer but must not delete it.
    return Adopt(target, [set](CZuCvSxfTargetTag* t) { return set->AddTarget(t); });
}

// One body for both parents, which need nothing in common but AddAttr. It is defined here because
// only the CreateAttr overloads below use it.
template <typename Parent>
CZuCvSxfAttrTag* CZuCvSxfAttrF::NewAttr(Parent* parent, const char* name, const char* type, const char* unit,
                                        const char* value) {
    if (parent == nullptr) return nullptr;
    CZuCvSxfAttrTag* attr = GetZuCvSxfAttrManager()->CreateSxfAttrTag();
    // SetAttr answers 0 only for a null attribute, so this is also the test for a manager that
    // gave none.
    if (SetAttr(attr, name, type, unit, value) == 0) return nullptr;
    return Adopt(attr, [parent](CZuCvSxfAttrTag* a) { return parent->AddAttr(a); });
}

CZuCvSxfAttrTag* CZuCvSxfAttrF::CreateAttr(CZuCvSxfAttributeSetTag* set, const char* name, const char* type,
                                           const char* unit, const char* value) {
    return NewAttr(set, name, type, unit, value);
}

CZuCvSxfAttrTag* CZuCvSxfAttrF::CreateAttr(CZuCvSxfAttrGroupTag* group, const char* name, const char* type,
                                           const char* unit, const char* value) {
    return NewAttr(group, name, type, unit, value);
}

CZuCvSxfAttrTag* CZuCvSxfAttrF::CreateAttr(CZuCvSxfAttrGroupTag* group, const char* name, const char* type,
                                           const char* unit, int value) {
    CQoNumString text(3, -1, 0);
    text.SetNum(value);
    // Goes on through the overload for text, so a number is added and refused in the same way as
    // any other value.
    return CreateAttr(group, name, type, unit, static_cast<const char*>(text));
}

int CZuCvSxfAttrF::SetAttr(CZuCvSxfAttrTag* attr, const char* name, const char* type, const char* unit,
                           const char* value) {
    if (attr == nullptr) return 0;
    attr->SetName(Or(name));
    attr->SetType(Or(type));
    attr->SetUnit(Or(unit));
    attr->SetValue(Or(value));
    return 1;
}
