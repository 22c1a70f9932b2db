/*
 * Wraps the SXF attribute model (the CQoSxf tags) in objects that callers edit, collects the
 * figures of a drawing from its records, and writes changed figures back. A parent wrapper keeps
 * child wrappers parallel to its model's children, so adds and removals must change both at the
 * same index. Child wrappers borrow their model tags while the model parent owns them, and
 * wrappers go before the tags they point to. SetDtbCtrl makes the root build itself by walking the
 * records. Edits leave update marks, and ApplyToRecords writes only the figures that count as
 * updated.
 */
#include "cad/converters/entities/ent_sxf_tags.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_work_dtb.h"

VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttrTagEnt, CZuCvSxfAttrTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttrGroupTagEnt, CZuCvSxfAttrGroupTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttributeSetTagEnt, CZuCvSxfAttributeSetTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttrSetHeaderEnt, CZuCvSxfAttrSetHeader)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfTargetTagEnt, CZuCvSxfTargetTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfTargetSetTagEnt, CZuCvSxfTargetSetTag)

namespace {

// Gives the wrapper's model tag as the wanted class, or null when there is no wrapper, no tag or a
// tag of another class. The methods below test for null and fall back to a neutral result. The
// static cast is valid because IsKindOf has been asked first.
template <class Tag>
Tag* ModelOf(const CZuCvCustomSxfFigTag* ent) {
    CObject* tag = ent != nullptr ? ent->GetQoSxfTag() : nullptr;
    return tag != nullptr && tag->IsKindOf(VT_RUNTIME_CLASS(Tag)) ? static_cast<Tag*>(tag) : nullptr;
}

// The getter is called on the class that declares it (a base of some tags, such as the
// shared name, version and designedBy): a member pointer converted to the derived class
// makes the call's type check look for the derived object at the base's address.
template <class Tag, class Owner>
const char* Text(const CZuCvCustomSxfFigTag* ent, const CString& (Owner::*get)() const) {
    // Converting the tag to Owner here lets the compiler adjust the address to the declaring base
    // before the call.
    const Owner* owner = ModelOf<Tag>(ent);
    // The pointer leads into the model's own string, so it holds until that text changes or the
    // tag goes. Without a tag the result is an empty text, not null.
    return owner != nullptr ? (owner->*get)().GetString() : "";
}

const char* TargetName() {
    return GetGlobalStrCls()->GetZUCV_SXFTARGET_NAME();
}

const char* ExtraCharValue() {
    return GetGlobalStrCls()->GetZUCV_SXF_EXTRACHAR_VALUE();
}

// A target can also be stored as an ordinary attribute: its name is the fixed target name and its
// value is the id of the target. The second parameter is not used; it gives the test the signature
// that Collect and Remove expect.
bool IsTargetAttr(const CZuCvSxfAttrTag* attr, const char*) {
    return CString(attr->GetName()) == TargetName();
}

// Narrows the test to one target: with id "9", only an attribute with the target name and the
// value 9 matches.
bool IsTargetAttrOf(const CZuCvSxfAttrTag* attr, const char* id) {
    return IsTargetAttr(attr, nullptr) && CString(attr->GetValue()) == id;
}

// This kind of attribute is recognised by its value, whatever its name is.
bool IsExtraCharAttr(const CZuCvSxfAttrTag* attr, const char*) {
    return CString(attr->GetValue()) == ExtraCharValue();
}

// The model tag of a new wrapper, owned by it.
void Own(CZuCvCustomSxfFigTag* ent) {
    // CreateQoSxfTag is called while a constructor runs, so C++ picks the version of the class
    // being constructed, not of a class derived from it. That is why the concrete constructors
    // make this call themselves.
    ent->SetQoSxfTag(ent->CreateQoSxfTag(), 1);
}

}  // namespace

// ---- attribute ------------------------------------------------------------------------

CZuCvSxfAttrTagEnt::CZuCvSxfAttrTagEnt() {
    Own(this);
}

CObject* CZuCvSxfAttrTagEnt::CreateQoSxfTag() {
    return new CQoSxfAttrTag;
}

// Assigns the content of the other model tag, so this wrapper keeps its own tag. If either side
// has no attribute tag, nothing is copied.
void CZuCvSxfAttrTagEnt::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    CQoSxfAttrTag* mine = ModelOf<CQoSxfAttrTag>(this);
    const CQoSxfAttrTag* theirs = ModelOf<CQoSxfAttrTag>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
    Build();
}

// Gives -1 when there is no tag; the target wrapper's method of the same name gives 0 in that
// case.
int CZuCvSxfAttrTagEnt::GetImpType() const {
    const CQoSxfAttrTag* tag = ModelOf<CQoSxfAttrTag>(this);
    return tag != nullptr ? tag->GetMark() : -1;
}

void CZuCvSxfAttrTagEnt::SetImpType(int type) {
    if (CQoSxfAttrTag* tag = ModelOf<CQoSxfAttrTag>(this)) tag->SetMark(type);
}

const char* CZuCvSxfAttrTagEnt::GetName() const {
    return Text<CQoSxfAttrTag>(this, &CQoSxfAttrTag::GetName);
}

void CZuCvSxfAttrTagEnt::SetName(const char* name) {
    if (CQoSxfAttrTag* tag = ModelOf<CQoSxfAttrTag>(this)) tag->SetName(name);
}

const char* CZuCvSxfAttrTagEnt::GetType() const {
    return Text<CQoSxfAttrTag>(this, &CQoSxfAttrTag::GetType);
}

void CZuCvSxfAttrTagEnt::SetType(const char* type) {
    if (CQoSxfAttrTag* tag = ModelOf<CQoSxfAttrTag>(this)) tag->SetType(type);
}

const char* CZuCvSxfAttrTagEnt::GetUnit() const {
    return Text<CQoSxfAttrTag>(this, &CQoSxfAttrTag::GetUnit);
}

void CZuCvSxfAttrTagEnt::SetUnit(const char* unit) {
    if (CQoSxfAttrTag* tag = ModelOf<CQoSxfAttrTag>(this)) tag->SetUnit(unit);
}

const char* CZuCvSxfAttrTagEnt::GetValue() const {
    return Text<CQoSxfAttrTag>(this, &CQoSxfAttrTag::GetValue);
}

void CZuCvSxfAttrTagEnt::SetValue(const char* value) {
    if (CQoSxfAttrTag* tag = ModelOf<CQoSxfAttrTag>(this)) tag->SetValue(value);
}

// ---- children of groups and sets ------------------------------------------------------

void EntAttrChildList::Clear() {
    // Deletes the wrappers only. They hold their model tags without owning them, so the model's
    // children stay and a new Build can wrap them again.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) GetZuCvSxfAttrManager()->DeleteSxfAttrTag(*it);
    m_items.clear();
}

void EntAttrChildList::Build(CQoSxfAttrChildren& model) {
    Clear();
    const int count = model.GetChildTagCount(0);
    for (int i = 0; i < count; ++i) {
        int isGroup = 0;
        // The model tells through isGroup which wrapper class the child needs; FindAttr, Collect
        // and Remove later tell the two apart by that class.
        CObject* child = model.GetChildTag(i, &isGroup);
        CZuCvCustomSxfAttrTag* ent = nullptr;
        if (isGroup != 0) {
            ent = GetZuCvSxfAttrManager()->CreateSxfAttrGroupTag();
        } else {
            ent = GetZuCvSxfAttrManager()->CreateSxfAttrTag();
        }
        if (ent == nullptr) continue;
        // Replaces the tag that the new wrapper made for itself by the model's child. The 0 leaves
        // ownership with the model parent, which would otherwise lose the tag when the wrapper is
        // deleted.
        ent->SetQoSxfTag(child, 0);
        m_items.push_back(ent);
    }
}

bool EntAttrChildList::AnyUpdate() const {
    // A group answers for its own children too, so a change at any depth below shows up here.
    for (const CZuCvCustomSxfAttrTag* child : m_items)
        if (child->IsUpdate() != 0) return true;
    return false;
}

CZuCvSxfAttrTag* EntAttrChildList::FindAttr(const char* name) const {
    // Searches depth first in stored order and returns the first match. For a group holding A
    // followed by a plain A, the one inside the group is found.
    for (CZuCvCustomSxfAttrTag* child : m_items) {
        if (auto* group = dynamic_cast<CZuCvSxfAttrGroupTag*>(child)) {
            if (CZuCvSxfAttrTag* found = group->FindAttr(name)) return found;
        } else if (auto* attr = dynamic_cast<CZuCvSxfAttrTag*>(child); attr != nullptr && CString(attr->GetName()) == name) {
            return attr;
        }
    }
    return nullptr;
}

int EntAttrChildList::Add(CZuCvCustomSxfAttrTag* child, const std::function<int(CObject*)>& modelAdd) {
    if (child == nullptr) return -1;
    // Takes over the child. Its ownership of the model tag is dropped before the model parent
    // receives that tag, so the tag never has two owners. After a negative result from the model
    // the child no longer exists, and the caller must not touch it.
    m_items.push_back(child);
    child->SetQoAutDelete(0);
    const int result = modelAdd(child->GetQoSxfTag());
    if (result < 0) {
        // Refused: the child takes its model tag back and goes, keeping both lists aligned.
        m_items.pop_back();
        child->SetQoAutDelete(1);
        GetZuCvSxfAttrManager()->DeleteSxfAttrTag(child);
    }
    return result;
}

void EntAttrChildList::RemoveAt(CQoSxfAttrChildren& model, int index) {
    // Both lists are checked before anything is deleted, so an exception leaves wrapper and model
    // as they were.
    if (index < 0 || index >= Count()) throw std::out_of_range("attribute child index");
    CObArray& children = model.GetChildren();
    if (index >= children.GetSize()) throw std::invalid_argument("model child index");
    // The wrapper goes first because it points to the model tag deleted below.
    GetZuCvSxfAttrManager()->DeleteSxfAttrTag(m_items[static_cast<std::size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    // The array holds plain pointers and RemoveAt only drops the entry, so the tag has to be
    // deleted by hand.
    delete children.GetAt(index);
    children.RemoveAt(index);
}

int EntAttrChildList::Collect(bool (*match)(const CZuCvSxfAttrTag*, const char*), const char* arg,
                              CObArray* out) const {
    // Counts the matches, including those inside groups, and adds them to the array if one is
    // given. A null array makes it a pure count.
    int found = 0;
    for (CZuCvCustomSxfAttrTag* child : m_items) {
        if (auto* group = dynamic_cast<CZuCvSxfAttrGroupTagEnt*>(child)) {
            // The group walks its own children with the same test.
            if (match == IsExtraCharAttr) {
                found += group->GetExtraCharAttrs(out);
            } else {
                // Every test other than the one for extra characters ends up here, and the group
                // then applies the target test without the argument. A further kind of test would
                // need its own branch.
                found += group->GetTargetAttrs(out);
            }
        } else if (auto* attr = dynamic_cast<CZuCvSxfAttrTag*>(child); attr != nullptr && match(attr, arg)) {
            if (out != nullptr) out->Add(attr);
            ++found;
        }
    }
    return found;
}

int EntAttrChildList::Remove(CQoSxfAttrChildren& model, bool (*match)(const CZuCvSxfAttrTag*, const char*),
                             const char* arg, bool prune) {
    int removed = 0;
    // Runs from the end because RemoveAt shifts later entries down; the indices still to be
    // visited stay correct.
    for (int i = Count() - 1; i >= 0; --i) {
        CZuCvCustomSxfAttrTag* child = At(i);
        if (auto* group = dynamic_cast<CZuCvSxfAttrGroupTagEnt*>(child)) {
            int inner = 0;
            if (match == IsExtraCharAttr) {
                inner = group->RemoveExtraCharAttrs();
            } else if (prune) {
                // For target attributes, prune doubles as the choice between removing all of them
                // and removing those of one id.
                inner = group->RemoveAllTargetAttrs();
            } else {
                inner = group->RemoveTargetAttr(arg);
            }
            // Removing by id reports 1 for a group however many attributes it lost, so in that
            // mode the total only tells zero from non-zero. The other two modes add real counts.
            removed += inner;
            // With pruning a group without children goes as well, and this is not counted. For a,
            // group{target}, target the total is 2 and only a remains.
            if (prune && group->GetChildCount() == 0) RemoveAt(model, i);
        } else if (auto* attr = dynamic_cast<CZuCvSxfAttrTag*>(child); attr != nullptr && match(attr, arg)) {
            RemoveAt(model, i);
            ++removed;
        }
    }
    return removed;
}

int EntAttrChildList::CountAttrs() const {
    // Counts attributes and not groups: a, group{b, c} gives 3, and an empty group adds nothing.
    int count = 0;
    for (CZuCvCustomSxfAttrTag* child : m_items) {
        if (auto* group = dynamic_cast<CZuCvSxfAttrGroupTag*>(child)) {
            count += group->GetAttrCount();
        } else {
            ++count;
        }
    }
    return count;
}

// ---- attribute groups and sets ---------------------------------------------------------------

template <class Base, class Model>
Model* EntAttrContainer<Base, Model>::ModelTag() const {
    return ModelOf<Model>(this);
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::Build() {
    // Clears before looking at the tag, so no child wrapper survives when the tag is missing or of
    // another class.
    m_children.Clear();
    Model* tag = ModelTag();
    if (tag == nullptr) return 0;
    m_children.Build(*tag);
    return 1;
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::IsUpdate() const {
    // Reports a change here or anywhere below, which lets a figure notice an edit made directly on
    // a nested attribute.
    return Base::IsUpdate() != 0 || m_children.AnyUpdate() ? 1 : 0;
}

template <class Base, class Model>
void EntAttrContainer<Base, Model>::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    // The child wrappers point at children of the model tag that the assignment may replace, so
    // they are built anew afterwards.
    Model* mine = ModelTag();
    const Model* theirs = ModelOf<Model>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
    Build();
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::AddAttr(CZuCvSxfAttrTag* attr) {
    // Without a model tag the call returns -1 before the attribute is taken over, so it still
    // belongs to the caller.
    Model* tag = ModelTag();
    if (tag == nullptr) return -1;
    this->SetUpdate(1);
    // The child list handles plain CObject pointers; the cast in the lambda selects the model's
    // Add for attributes. AddGroup differs only in selecting the one for groups.
    return m_children.Add(attr, [&](CObject* o) { return tag->Add(dynamic_cast<CQoSxfAttrTag*>(o)); });
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::AddGroup(CZuCvSxfAttrGroupTag* group) {
    Model* tag = ModelTag();
    if (tag == nullptr) return -1;
    this->SetUpdate(1);
    return m_children.Add(group, [&](CObject* o) { return tag->Add(dynamic_cast<CQoSxfAttrGroupTag*>(o)); });
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::GetChildCount() const {
    // The count comes from the model, while GetChild reads the wrapper list, so the two agree as
    // long as both lists are changed together.
    const Model* tag = ModelTag();
    return tag != nullptr ? tag->GetChildTagCount(0) : 0;
}

template <class Base, class Model>
CZuCvCustomSxfAttrTag* EntAttrContainer<Base, Model>::GetChild(int index, int* isGroup) const {
    // Cleared before the range check, so a caller that ignores a null result still finds a defined
    // value.
    if (isGroup != nullptr) *isGroup = 0;
    if (index < 0 || index >= m_children.Count()) return nullptr;
    CZuCvCustomSxfAttrTag* child = m_children.At(index);
    if (isGroup != nullptr) *isGroup = child->IsKindOf(VT_RUNTIME_CLASS(CZuCvSxfAttrGroupTag)) ? 1 : 0;
    return child;
}

template <class Base, class Model>
void EntAttrContainer<Base, Model>::RemoveChildAt(int index) {
    if (Model* tag = ModelTag()) m_children.RemoveAt(*tag, index);
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::GetTargetAttrs(CObArray* out) {
    return m_children.Collect(IsTargetAttr, nullptr, out);
}

template <class Base, class Model>
CZuCvSxfAttrTag* EntAttrContainer<Base, Model>::FindTargetAttr(const char* id) {
    // Collects the target attributes at all depths and compares their values; with duplicates the
    // first in stored order is returned.
    CObArray all;
    GetTargetAttrs(&all);
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
        auto* attr = static_cast<CZuCvSxfAttrTag*>(all.GetAt(i));
        if (CString(attr->GetValue()) == id) return attr;
    }
    return nullptr;
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::RemoveTargetAttr(const char* id) {
    Model* tag = ModelTag();
    if (tag == nullptr) return 0;
    // The false keeps groups that become empty here, and with them the set that contains them.
    // However many attributes match, the method reports just 1.
    const int removed = m_children.Remove(*tag, IsTargetAttrOf, id, false);
    if (removed > 0) this->SetUpdate(1);
    return removed > 0 ? 1 : 0;
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::RemoveAllTargetAttrs() {
    Model* tag = ModelTag();
    // The true selects the removal of all targets inside groups and drops groups left without
    // children. The result is a real count, and no update mark is set here; the figure's method
    // does that.
    return tag != nullptr ? m_children.Remove(*tag, IsTargetAttr, nullptr, true) : 0;
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::GetExtraCharAttrs(CObArray* out) {
    return m_children.Collect(IsExtraCharAttr, nullptr, out);
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::RemoveExtraCharAttrs() {
    Model* tag = ModelTag();
    return tag != nullptr ? m_children.Remove(*tag, IsExtraCharAttr, nullptr, true) : 0;
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::HasTargetAttr() {
    // Asks whether there is any target attribute at all, without regard to its id, and stops at
    // the first one found by name.
    return FindAttr(TargetName()) != nullptr ? 1 : 0;
}

// The member definitions live in this source file, so the compiler must be told which pairs to
// generate. A further wrapper and model pair needs a line of its own here.
template class EntAttrContainer<CZuCvSxfAttrGroupTag, CQoSxfAttrGroupTag>;
template class EntAttrContainer<CZuCvSxfAttributeSetTag, CQoSxfAttributeSetTag>;

CZuCvSxfAttrGroupTagEnt::CZuCvSxfAttrGroupTagEnt() {
    Own(this);
}

const char* CZuCvSxfAttrGroupTagEnt::GetName() const {
    return Text<CQoSxfAttrGroupTag>(this, &CQoSxfAttrGroupTag::GetName);
}

void CZuCvSxfAttrGroupTagEnt::SetName(const char* name) {
    if (CQoSxfAttrGroupTag* tag = ModelTag()) tag->SetAttributes(name);
}

void CZuCvSxfAttrGroupTagEnt::RemoveAll() {
    // The wrappers go first, since the model call deletes the tags they point to.
    m_children.Clear();
    if (CQoSxfAttrGroupTag* tag = ModelTag()) tag->RemoveAll();
}

CZuCvSxfAttributeSetTagEnt::CZuCvSxfAttributeSetTagEnt() {
    Own(this);
}

int CZuCvSxfAttributeSetTagEnt::HasTargetAttr() {
    return EntAttrContainer::HasTargetAttr();
}

int CZuCvSxfAttributeSetTagEnt::CopyTargetAttr(const char* fromId, const char* toId) {
    // Copies the target attribute of one id under another id and keeps name, type and unit. The
    // source may sit inside a group, but the copy is added directly to the set.
    CZuCvSxfAttrTag* from = FindTargetAttr(fromId);
    // An existing attribute for the new id stops the copy, so calling twice with the same ids adds
    // one attribute only.
    if (from == nullptr || FindTargetAttr(toId) != nullptr) return 0;
    CZuCvSxfAttrTag* copy = GetZuCvSxfAttrManager()->CreateSxfAttrTag();
    if (copy == nullptr) return 0;
    copy->SetName(from->GetName());
    copy->SetType(from->GetType());
    copy->SetUnit(from->GetUnit());
    copy->SetValue(toId);
    // A copy that the set refuses has already been deleted by AddAttr, so there is nothing to
    // release here.
    if (AddAttr(copy) < 0) return 0;
    SetUpdate(1);
    return 1;
}

// The value of which is 0 for the name, 1 for the version and 2 for the designer; the three arrays
// below and m_kept use this order. The returned pointer leads into m_kept, so it holds until the
// same field is asked again.
const char* CZuCvSxfAttributeSetTagEnt::HeaderText(CQoFig* fig, int which) {
    static const char* const kFailed[] = {
        "CZuCvSxfAttributeSetTagEnt::GetName GetFigExtraData失敗 \n",
        "CZuCvSxfAttributeSetTagEnt::GetVersion GetFigExtraData失敗 \n",
        "CZuCvSxfAttributeSetTagEnt::GetDesignedBy GetFigExtraData失敗 \n",
    };
    const CQoSxfAttributeSetTag* tag = ModelOf<CQoSxfAttributeSetTag>(this);
    if (tag == nullptr) return m_kept[which].GetString();
    // A set without an id refers to no header, and without a drawing there is none to look in, so
    // the set's own texts are the answer.
    if (fig == nullptr || tag->GetID().IsEmpty()) {
        const CString* own[] = {&tag->GetName(), &tag->GetVersion(), &tag->GetDesignedBy()};
        m_kept[which] = *own[which];
        return m_kept[which].GetString();
    }
    // The headers are loaded anew on each call and deleted at the end, which is why the text is
    // copied into m_kept before the return.
    CObArray headers;
    if (CQoSxfAttributeXMLTag::GetFigExtraData(fig, headers) == 0) DebugAssert(0, kFailed[which]);
    for (INT_PTR i = 0; i < headers.GetSize(); ++i) {
        const auto* header = dynamic_cast<const CQoSxfAttrSetHeader*>(headers.GetAt(i));
        // If no header has the id, m_kept is not written and the text from the previous call for
        // this field is returned.
        if (header == nullptr || header->GetID() != tag->GetID()) continue;
        // With two headers of the same id and the versions 1.0 and 2.0, the loop overwrites 1.0
        // and gives 2.0, whereas the name stays that of the first.
        const CString* texts[] = {&header->GetName(), &header->GetVersion(), &header->GetDesignedBy()};
        m_kept[which] = *texts[which];
        if (which == 0) break;  // the name of the first, the others of the last
    }
    SxfDeleteTags(headers);
    return m_kept[which].GetString();
}

const char* CZuCvSxfAttributeSetTagEnt::GetName(CQoFig* fig) {
    return HeaderText(fig, 0);
}

const char* CZuCvSxfAttributeSetTagEnt::GetVersion(CQoFig* fig) {
    return HeaderText(fig, 1);
}

const char* CZuCvSxfAttributeSetTagEnt::GetDesignedBy(CQoFig* fig) {
    return HeaderText(fig, 2);
}

// The model takes its three head texts in one call, so each of these setters passes the other two
// back unchanged. They change the set's own texts; a reader who passes a drawing gets the header's
// texts once the set has an id.
void CZuCvSxfAttributeSetTagEnt::SetName(const char* name) {
    if (CQoSxfAttributeSetTag* tag = ModelOf<CQoSxfAttributeSetTag>(this))
        tag->SetHead(CString(name), tag->GetVersion(), tag->GetDesignedBy());
}

void CZuCvSxfAttributeSetTagEnt::SetVersion(const char* version) {
    if (CQoSxfAttributeSetTag* tag = ModelOf<CQoSxfAttributeSetTag>(this))
        tag->SetHead(tag->GetName(), CString(version), tag->GetDesignedBy());
}

void CZuCvSxfAttributeSetTagEnt::SetDesignedBy(const char* designedBy) {
    if (CQoSxfAttributeSetTag* tag = ModelOf<CQoSxfAttributeSetTag>(this))
        tag->SetHead(tag->GetName(), tag->GetVersion(), CString(designedBy));
}

const char* CZuCvSxfAttributeSetTagEnt::GetId() const {
    return Text<CQoSxfAttributeSetTag>(this, &CQoSxfAttributeSetTag::GetID);
}

void CZuCvSxfAttributeSetTagEnt::SetId(const char* id) {
    if (CQoSxfAttributeSetTag* tag = ModelOf<CQoSxfAttributeSetTag>(this)) tag->SetID(id);
}

// ---- attribute-set header ---------------------------------------------------------------------

CZuCvSxfAttrSetHeaderEnt::CZuCvSxfAttrSetHeaderEnt() {
    Own(this);
}

CObject* CZuCvSxfAttrSetHeaderEnt::CreateQoSxfTag() {
    return new CQoSxfAttrSetHeader;
}

// A header has no child wrappers, so unlike in the other classes nothing is rebuilt after the
// assignment.
void CZuCvSxfAttrSetHeaderEnt::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    CQoSxfAttrSetHeader* mine = ModelOf<CQoSxfAttrSetHeader>(this);
    const CQoSxfAttrSetHeader* theirs = ModelOf<CQoSxfAttrSetHeader>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
}

const char* CZuCvSxfAttrSetHeaderEnt::GetName() const {
    return Text<CQoSxfAttrSetHeader>(this, &CQoSxfAttrSetHeader::GetName);
}

void CZuCvSxfAttrSetHeaderEnt::SetName(const char* name) {
    // The model sets this text through its attribute name, so the string has to match the model's
    // spelling exactly. The same goes for the version and the designer below.
    if (CQoSxfAttrSetHeader* tag = ModelOf<CQoSxfAttrSetHeader>(this)) tag->SetAttribute("name", name);
}

const char* CZuCvSxfAttrSetHeaderEnt::GetVersion() const {
    return Text<CQoSxfAttrSetHeader>(this, &CQoSxfAttrSetHeader::GetVersion);
}

void CZuCvSxfAttrSetHeaderEnt::SetVersion(const char* version) {
    if (CQoSxfAttrSetHeader* tag = ModelOf<CQoSxfAttrSetHeader>(this)) tag->SetAttribute("version", version);
}

const char* CZuCvSxfAttrSetHeaderEnt::GetDesignedBy() const {
    return Text<CQoSxfAttrSetHeader>(this, &CQoSxfAttrSetHeader::GetDesignedBy);
}

void CZuCvSxfAttrSetHeaderEnt::SetDesignedBy(const char* designedBy) {
    if (CQoSxfAttrSetHeader* tag = ModelOf<CQoSxfAttrSetHeader>(this)) tag->SetAttribute("designedBy", designedBy);
}

const char* CZuCvSxfAttrSetHeaderEnt::GetId() const {
    return Text<CQoSxfAttrSetHeader>(this, &CQoSxfAttrSetHeader::GetID);
}

void CZuCvSxfAttrSetHeaderEnt::SetId(const char* id) {
    if (CQoSxfAttrSetHeader* tag = ModelOf<CQoSxfAttrSetHeader>(this)) tag->SetID(id);
}

// ---- target -------------------------------------------------------------------------------------

CZuCvSxfTargetTagEnt::CZuCvSxfTargetTagEnt() {
    Own(this);
}

CObject* CZuCvSxfTargetTagEnt::CreateQoSxfTag() {
    return new CQoSxfTargetTag;
}

void CZuCvSxfTargetTagEnt::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    CQoSxfTargetTag* mine = ModelOf<CQoSxfTargetTag>(this);
    const CQoSxfTargetTag* theirs = ModelOf<CQoSxfTargetTag>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
    Build();
}

const char* CZuCvSxfTargetTagEnt::GetId() const {
    return Text<CQoSxfTargetTag>(this, &CQoSxfTargetTag::GetID);
}

// A missing tag gives 0 here, unlike in the attribute wrapper, so the result alone does not tell a
// missing tag from a mark of 0.
int CZuCvSxfTargetTagEnt::GetImpType() const {
    const CQoSxfTargetTag* tag = ModelOf<CQoSxfTargetTag>(this);
    return tag != nullptr ? tag->GetMark() : 0;
}

void CZuCvSxfTargetTagEnt::SetImpType(int value) {
    if (CQoSxfTargetTag* tag = ModelOf<CQoSxfTargetTag>(this)) tag->SetMark(value);
}

void CZuCvSxfTargetTagEnt::SetId(const char* id) {
    if (CQoSxfTargetTag* tag = ModelOf<CQoSxfTargetTag>(this)) tag->SetID(id);
}

const char* CZuCvSxfTargetTagEnt::GetMemo() const {
    return Text<CQoSxfTargetTag>(this, &CQoSxfTargetTag::GetMemo);
}

void CZuCvSxfTargetTagEnt::SetMemo(const char* memo) {
    if (CQoSxfTargetTag* tag = ModelOf<CQoSxfTargetTag>(this)) tag->SetAttribute("memo", memo);
}

// ---- target set ----------------------------------------------------------------------------------

CZuCvSxfTargetSetTagEnt::CZuCvSxfTargetSetTagEnt() {
    Own(this);
}

CZuCvSxfTargetSetTagEnt::~CZuCvSxfTargetSetTagEnt() {
    // A derived destructor runs before that of its base, so the target wrappers are gone before
    // the base part of this object is taken down.
    ClearTargets();
}

void CZuCvSxfTargetSetTagEnt::ClearTargets() {
    // Deletes the wrappers only; the targets themselves stay with the model set until RemoveAll or
    // RemoveTargetAt takes them out.
    for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) GetZuCvSxfAttrManager()->DeleteSxfTargetTag(*it);
    m_targets.clear();
}

CObject* CZuCvSxfTargetSetTagEnt::CreateQoSxfTag() {
    return new CQoSxfTargetSetTag;
}

int CZuCvSxfTargetSetTagEnt::Build() {
    ClearTargets();
    CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this);
    if (tag == nullptr) return 0;
    for (int i = 0; i < tag->GetTargetTagCount(); ++i) {
        CZuCvSxfTargetTag* ent = GetZuCvSxfAttrManager()->CreateSxfTargetTag();
        if (ent == nullptr) continue;
        // The 0 makes the wrapper borrow the target, because the model set goes on owning it.
        ent->SetQoSxfTag(tag->GetTargetTag(i), 0);
        m_targets.push_back(ent);
    }
    return 1;
}

int CZuCvSxfTargetSetTagEnt::IsUpdate() const {
    // A changed memo or id in one target counts as a change of the set, and through the set as one
    // of the figure.
    if (CZuCvSxfTargetSetTag::IsUpdate() != 0) return 1;
    for (const CZuCvSxfTargetTag* t : m_targets)
        if (t->IsUpdate() != 0) return 1;
    return 0;
}

void CZuCvSxfTargetSetTagEnt::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    CQoSxfTargetSetTag* mine = ModelOf<CQoSxfTargetSetTag>(this);
    const CQoSxfTargetSetTag* theirs = ModelOf<CQoSxfTargetSetTag>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
    Build();
}

int CZuCvSxfTargetSetTagEnt::GetTargetCount() const {
    const CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this);
    return tag != nullptr ? tag->GetTargetTagCount() : 0;
}

CZuCvSxfTargetTag* CZuCvSxfTargetSetTagEnt::GetTarget(int index) const {
    return index >= 0 && index < static_cast<int>(m_targets.size()) ? m_targets[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

void CZuCvSxfTargetSetTagEnt::RemoveAll() {
    // Wrappers before model, for they point to the targets that the second step deletes.
    ClearTargets();
    if (CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this)) tag->RemoveAll();
}

int CZuCvSxfTargetSetTagEnt::AddTarget(CZuCvSxfTargetTag* target) {
    CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this);
    // A null target or a missing model tag is turned away before anything changes, and a target
    // passed in then still belongs to the caller.
    if (tag == nullptr || target == nullptr) return -1;
    m_targets.push_back(target);
    // The model set becomes the owner of the target's tag. If it refuses, ownership is given back
    // below so that deleting the wrapper also deletes the tag.
    target->SetQoAutDelete(0);
    SetUpdate(1);
    const int result = tag->Add(dynamic_cast<CQoSxfTargetTag*>(target->GetQoSxfTag()));
    if (result < 0) {
        m_targets.pop_back();
        target->SetQoAutDelete(1);
        GetZuCvSxfAttrManager()->DeleteSxfTargetTag(target);
    }
    return result;
}

int CZuCvSxfTargetSetTagEnt::CopyTarget(const char* fromId, const char* toId) {
    // The new target takes over the memo of the source and nothing else. If the new id is already
    // in the set the result is 0, so no duplicate arises.
    const CZuCvSxfTargetTag* from = FindTarget(fromId);
    if (from == nullptr || FindTarget(toId) != nullptr) return 0;
    CZuCvSxfTargetTag* copy = GetZuCvSxfAttrManager()->CreateSxfTargetTag();
    if (copy == nullptr) return 0;
    copy->SetId(toId);
    copy->SetMemo(from->GetMemo());
    if (AddTarget(copy) < 0) return 0;
    SetUpdate(1);
    return 1;
}

int CZuCvSxfTargetSetTagEnt::RemoveTarget(const char* id) {
    int removed = 0;
    // Removes all targets with the id, not just the first, and goes from the end because each
    // removal shifts the later ones. The result tells only whether there was one.
    for (int i = static_cast<int>(m_targets.size()) - 1; i >= 0; --i) {
        if (CString(m_targets[static_cast<std::size_t>(i)]->GetId()) != id) continue;
        RemoveTargetAt(i);
        ++removed;
    }
    if (removed > 0) SetUpdate(1);
    return removed > 0 ? 1 : 0;
}

void CZuCvSxfTargetSetTagEnt::RemoveTargetAt(int index) {
    CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this);
    // Both checks come before the first deletion, so wrappers and model stay aligned when one of
    // them throws.
    if (index < 0 || index >= static_cast<int>(m_targets.size())) throw std::out_of_range("target index");
    if (tag == nullptr || index >= tag->GetTargetTagCount()) throw std::invalid_argument("model target index");
    GetZuCvSxfAttrManager()->DeleteSxfTargetTag(m_targets[static_cast<std::size_t>(index)]);
    m_targets.erase(m_targets.begin() + index);
    tag->RemoveTargetTag(index);
}

const char* CZuCvSxfTargetSetTagEnt::Field(int which) const {
    static const char* const kKeys[] = {"name", "version", "designedBy"};
    // The slot is emptied first, so a missing tag or attribute gives an empty text and not the one
    // of an earlier call.
    m_text[which] = CString();
    if (const CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this)) {
        // The arrays are local, so the text is copied into the slot of its field. A pointer to the
        // name thus stays valid when the version is read and ends only with the next read of the
        // name.
        CStringArray names, values;
        tag->GetAttributes(&names, &values, 1);
        for (INT_PTR i = 0; i < names.GetSize() && i < values.GetSize(); ++i)
            if (names.GetAt(i) == kKeys[which]) m_text[which] = values.GetAt(i);
    }
    return m_text[which].GetString();
}

void CZuCvSxfTargetSetTagEnt::SetField(int which, const char* value) {
    static const char* const kKeys[] = {"name", "version", "designedBy"};
    // The keys must stand in the same order as in Field: 0 name, 1 version, 2 designer.
    if (CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this)) tag->SetAttribute(kKeys[which], value);
}

const char* CZuCvSxfTargetSetTagEnt::GetName() const {
    return Field(0);
}

void CZuCvSxfTargetSetTagEnt::SetName(const char* name) {
    SetField(0, name);
}

const char* CZuCvSxfTargetSetTagEnt::GetVersion() const {
    return Field(1);
}

void CZuCvSxfTargetSetTagEnt::SetVersion(const char* version) {
    SetField(1, version);
}

const char* CZuCvSxfTargetSetTagEnt::GetDesignedBy() const {
    return Field(2);
}

void CZuCvSxfTargetSetTagEnt::SetDesignedBy(const char* designedBy) {
    SetField(2, designedBy);
}

// ---- figure -------------------------------------------------------------------------------------

namespace {

// The record's figure into the model tag: 1 when read. A damaged entry reads as none,
// so that one record cannot stop the figures of the others.
int ReadModelFigure(CQoSxfFigureTag& tag, const CQoDtbRecord* record) {
    try {
        // The model's reader wants a non-const record, hence the cast; callers here hold a const
        // one.
        return tag.GetRecordSubExAttr(const_cast<CQoDtbRecord*>(record)) != 0 ? 1 : 0;
    } catch (...) {
        // An exception may leave the tag half filled, so it is emptied before the record is
        // reported as having no figure.
        tag.Init();
        return 0;
    }
}

}  // namespace

VT_IMPLEMENT_DYNCREATE(CZuCvSxfFigureTagEnt, CZuCvSxfFigureTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttributeXMLTagEnt, CZuCvSxfAttributeXMLTag)

CZuCvSxfFigureTagEnt::CZuCvSxfFigureTagEnt() {
    Own(this);
}

CZuCvSxfFigureTagEnt::~CZuCvSxfFigureTagEnt() {
    ClearSets();
}

void CZuCvSxfFigureTagEnt::ClearSets() {
    // Deletes the wrappers of both set lists and of the figure's own attribute; the model is not
    // touched. RemoveAll on the model is a separate step that has to come after this one.
    for (auto it = m_targetSets.rbegin(); it != m_targetSets.rend(); ++it)
        GetZuCvSxfAttrManager()->DeleteSxfTargetSetTag(*it);
    for (auto it = m_attrSets.rbegin(); it != m_attrSets.rend(); ++it)
        GetZuCvSxfAttrManager()->DeleteSxfAttributeSetTag(*it);
    m_targetSets.clear();
    m_attrSets.clear();
    GetZuCvSxfAttrManager()->DeleteSxfAttrTag(m_attr);
    // Other methods test m_attr before using it, so it must not keep the address of the deleted
    // wrapper.
    m_attr = nullptr;
}

CObject* CZuCvSxfFigureTagEnt::CreateQoSxfTag() {
    return new CQoSxfFigureTag;
}

int CZuCvSxfFigureTagEnt::Build() {
    ClearSets();
    CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    if (tag == nullptr) return 0;
    m_attr = GetZuCvSxfAttrManager()->CreateSxfAttrTag();
    // This attribute is a part of the figure tag, not a separately allocated object, so its
    // wrapper must never delete it.
    if (m_attr != nullptr) m_attr->SetQoSxfTag(&tag->GetAttr(), 0);
    for (int i = 0; i < tag->GetAttrSetTagCount(); ++i) {
        CZuCvSxfAttributeSetTag* set = GetZuCvSxfAttrManager()->CreateSxfAttributeSetTag();
        if (set == nullptr) continue;
        // Wrappers are added in model order, so the same index reaches a set and its model tag.
        // The removal methods rely on this.
        set->SetQoSxfTag(tag->GetAttrSetTag(i), 0);
        m_attrSets.push_back(set);
    }
    for (int i = 0; i < tag->GetTargetSetTagCount(); ++i) {
        CZuCvSxfTargetSetTag* set = GetZuCvSxfAttrManager()->CreateSxfTargetSetTag();
        if (set == nullptr) continue;
        set->SetQoSxfTag(tag->GetTargetSetTag(i), 0);
        m_targetSets.push_back(set);
    }
    return 1;
}

void CZuCvSxfFigureTagEnt::SetQoSxfTag(CObject* tag, int autoDelete) {
    CZuCvSxfFigureTag::SetQoSxfTag(tag, autoDelete);
    // The element list belongs to the previous tag and starts again from the record the new tag is
    // bound to. An element number of 0 means that it is bound to none.
    m_elems.clear();
    if (const CQoSxfFigureTag* figure = ModelOf<CQoSxfFigureTag>(this)) {
        m_dtbNo = figure->GetBoundDtbNo();
        // Collect sets entry 0 right after attaching a tag it has read from a record, and so
        // depends on the entry made here.
        if (figure->GetBoundElemNo() != 0) m_elems.push_back(figure->GetBoundElemNo());
    }
}

int CZuCvSxfFigureTagEnt::IsUpdate() const {
    // The root writes back only figures for which this is non-zero, so edits in the own attribute
    // or in a set at any depth have to be reported too.
    if (CZuCvSxfFigureTag::IsUpdate() != 0 || (m_attr != nullptr && m_attr->IsUpdate() != 0)) return 1;
    for (const auto* set : m_attrSets)
        if (set->IsUpdate() != 0) return 1;
    for (const auto* set : m_targetSets)
        if (set->IsUpdate() != 0) return 1;
    return 0;
}

void CZuCvSxfFigureTagEnt::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    CQoSxfFigureTag* mine = ModelOf<CQoSxfFigureTag>(this);
    const CQoSxfFigureTag* theirs = ModelOf<CQoSxfFigureTag>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
    // Element list, database number and parent name exist only in the wrapper, not in the model
    // tag. They are copied when the other side is the same wrapper class, and the copy then stands
    // for the same records.
    if (const auto* figure = dynamic_cast<const CZuCvSxfFigureTagEnt*>(&other)) {
        m_elems = figure->m_elems;
        m_dtbNo = figure->m_dtbNo;
        m_parent = figure->m_parent;
    }
    Build();
}

int CZuCvSxfFigureTagEnt::GetAttributeSetCount() const {
    // Counts are taken from the model and access by index from the wrappers, as in the sets.
    const CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    return tag != nullptr ? tag->GetAttrSetTagCount() : 0;
}

int CZuCvSxfFigureTagEnt::GetTargetSetCount() const {
    const CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    return tag != nullptr ? tag->GetTargetSetTagCount() : 0;
}

CZuCvSxfAttributeSetTag* CZuCvSxfFigureTagEnt::GetAttributeSet(int index) const {
    return index >= 0 && index < static_cast<int>(m_attrSets.size()) ? m_attrSets[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

CZuCvSxfTargetSetTag* CZuCvSxfFigureTagEnt::GetTargetSet(int index) const {
    return index >= 0 && index < static_cast<int>(m_targetSets.size()) ? m_targetSets[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

// Joins prefix, id and the parts that belong to the kind. ATRU with id 12, no name, attribute 幅員,
// value 5, type LEN and no unit gives "ATRU$$12$$幅員$$5$$LEN".
int CZuCvSxfFigureTagEnt::MakeFigureKey(CString& out) const {
    const CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    if (tag == nullptr) return 0;
    const CQoSxfAttrTag& attr = tag->GetAttr();
    CString key;
    // Points at the model's own strings, which stay unchanged until the key is finished, so no
    // text is copied here.
    std::vector<const CString*> parts;
    switch (tag->GetKind()) {
        case kSxfFigureATRF:
            key = "ATRF$$";
            break;
        case kSxfFigureATRU:
            key = "ATRU$$";
            parts = {&tag->GetName(), &attr.GetName(), &attr.GetValue(), &attr.GetType(), &attr.GetUnit()};
            break;
        case kSxfFigureATRS:
            key = "ATRS$$";
            parts = {&attr.GetName(), &attr.GetType(), &attr.GetUnit()};
            break;
        default:
            return 0;
    }
    key += tag->GetID();
    for (const CString* part : parts) {
        // An empty part is left out together with its separator, so the key never contains an
        // empty field.
        if (part->IsEmpty()) continue;
        key += "$$";
        key += *part;
    }
    // Written only at the end: for an unknown kind or a missing tag the caller's string keeps its
    // content.
    out = key;
    return 1;
}

int CZuCvSxfFigureTagEnt::GetFigDtbNo() const {
    return m_dtbNo;
}

std::uint32_t CZuCvSxfFigureTagEnt::GetFigElemNo(int index) const {
    if (index < 0 || index >= GetFigElemCount()) throw std::invalid_argument("figure element index");
    return m_elems[static_cast<std::size_t>(index)];
}

int CZuCvSxfFigureTagEnt::IsEmptyFigure() const {
    // Id, kind and element list do not count, so a figure that has just an id is still empty. A
    // single set or one filled text of the own attribute makes it non-empty.
    const CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    if (tag == nullptr) return 1;
    const CQoSxfAttrTag& attr = tag->GetAttr();
    return GetAttributeSetCount() == 0 && GetTargetSetCount() == 0 && tag->GetName().IsEmpty() &&
                   attr.GetName().IsEmpty() && attr.GetValue().IsEmpty() && attr.GetType().IsEmpty() &&
                   attr.GetUnit().IsEmpty()
               ? 1
               : 0;
}

int CZuCvSxfFigureTagEnt::WriteToRecord(CQoDtbRecord* record) {
    CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    // Changes the record object in memory only; storing it in the database is a separate step,
    // done in ApplyToRecords.
    return tag != nullptr && record != nullptr ? tag->SetRecordSubExAttr(record, nullptr) : 0;
}

const char* CZuCvSxfFigureTagEnt::GetFigureId() const {
    return Text<CQoSxfFigureTag>(this, &CQoSxfFigureTag::GetID);
}

int CZuCvSxfFigureTagEnt::InitFromRecord(const CQoDtbRecord* record) {
    CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    // Cleared before anything can fail, so after a result of 0 the figure stands for no record.
    m_elems.clear();
    if (tag == nullptr || record == nullptr) return 0;
    const int read = ReadModelFigure(*tag, record);
    if (read != 0) {
        // The database number changes only together with a successful read, and the wrappers are
        // then built over the sets just read.
        m_dtbNo = record->GetDtbNo();
        m_elems.push_back(record->GetElemNo());
        Build();
    }
    return read;
}

void CZuCvSxfFigureTagEnt::SetFigureId(const char* id) {
    if (CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this)) tag->SetID(id);
}

int CZuCvSxfFigureTagEnt::GetFigureKind() const {
    const CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    return tag != nullptr ? tag->GetKind() : 0;
}

void CZuCvSxfFigureTagEnt::SetFigureKind(int kind) {
    if (CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this)) tag->SetKind(kind);
}

void CZuCvSxfFigureTagEnt::RemoveAll() {
    // The order matters: wrappers first, then the model they point to, and finally Build, which
    // gives the figure a wrapper for its own attribute again.
    ClearSets();
    if (CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this)) tag->RemoveAll();
    Build();
}

namespace {

// Appends the child wrapper and hands its model tag to the model parent; a refusal takes
// it out and deletes it again.
template <class Ent, class ModelTag, class AddFn>
int AddOwned(std::vector<Ent*>& list, Ent* child, AddFn add) {
    if (child == nullptr) return -1;
    list.push_back(child);
    // Ownership of the tag is given up before the model receives it and taken back on refusal, so
    // at each moment exactly one side would delete it.
    child->SetQoAutDelete(0);
    const int result = add(dynamic_cast<ModelTag*>(child->GetQoSxfTag()));
    if (result < 0) {
        list.pop_back();
        child->SetQoAutDelete(1);
        GetZuCvSxfAttrManager()->DeleteSxfFigureTag(child);
    }
    return result;
}

}  // namespace

// Adding a set leaves the kind as it is; the kind rule is applied only by the removals. A caller
// that adds targets to a figure of another kind sets the kind itself.
int CZuCvSxfFigureTagEnt::AddTargetSet(CZuCvSxfTargetSetTag* set) {
    CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    if (tag == nullptr) return -1;
    SetUpdate(1);
    return AddOwned<CZuCvSxfTargetSetTag, CQoSxfTargetSetTag>(m_targetSets, set,
                                                              [&](CQoSxfTargetSetTag* t) { return tag->Add(t); });
}

int CZuCvSxfFigureTagEnt::AddAttributeSet(CZuCvSxfAttributeSetTag* set) {
    CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    if (tag == nullptr) return -1;
    SetUpdate(1);
    return AddOwned<CZuCvSxfAttributeSetTag, CQoSxfAttributeSetTag>(
        m_attrSets, set, [&](CQoSxfAttributeSetTag* t) { return tag->Add(t); });
}

int CZuCvSxfFigureTagEnt::RemoveAttributeSet(int index) {
    CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    // The index has to be valid in the wrapper list and in the model's list, and this is settled
    // before either is changed.
    if (tag == nullptr || index < 0 || index >= static_cast<int>(m_attrSets.size()) ||
        index >= tag->GetAttrSets().GetSize())
        throw std::out_of_range("attribute set index");
    GetZuCvSxfAttrManager()->DeleteSxfAttributeSetTag(m_attrSets[static_cast<std::size_t>(index)]);
    m_attrSets.erase(m_attrSets.begin() + index);
    // Taking the entry out of the array does not delete the set, so the tag is deleted first.
    delete tag->GetAttrSets().GetAt(index);
    tag->GetAttrSets().RemoveAt(index);
    // Losing a set can leave the figure without the content its kind needs, so the kind is looked
    // at after each single removal.
    return ApplyKindRule();
}

void CZuCvSxfFigureTagEnt::RemoveAllAttributeSets() {
    // From the end, so the remaining indices stay valid while entries disappear.
    for (int i = static_cast<int>(m_attrSets.size()) - 1; i >= 0; --i) RemoveAttributeSet(i);
}

int CZuCvSxfFigureTagEnt::RemoveTargetSet(int index) {
    CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this);
    if (tag == nullptr || index < 0 || index >= static_cast<int>(m_targetSets.size()) ||
        index >= tag->GetTargetSets().GetSize())
        throw std::out_of_range("target set index");
    // Same order as for attribute sets: wrapper, its list entry, model tag, model entry.
    GetZuCvSxfAttrManager()->DeleteSxfTargetSetTag(m_targetSets[static_cast<std::size_t>(index)]);
    m_targetSets.erase(m_targetSets.begin() + index);
    delete tag->GetTargetSets().GetAt(index);
    tag->GetTargetSets().RemoveAt(index);
    return ApplyKindRule();
}

void CZuCvSxfFigureTagEnt::RemoveAllTargetSets() {
    for (int i = static_cast<int>(m_targetSets.size()) - 1; i >= 0; --i) RemoveTargetSet(i);
}

CZuCvSxfAttrTag* CZuCvSxfFigureTagEnt::FindAttr(const char* name, const char* setName, CQoFig* fig) {
    // The figure's own attribute is considered for kinds 1 and 2 only, and only when no set is
    // named. It comes before the sets, so it wins over an attribute of the same name in one of
    // them.
    if (setName == nullptr && (GetFigureKind() == 1 || GetFigureKind() == 2) && m_attr != nullptr &&
        CString(m_attr->GetName()) == name)
        return m_attr;
    for (CZuCvSxfAttributeSetTag* set : m_attrSets) {
        // The drawing is passed on because a set with an id takes its name from the drawing's
        // header and not from its own text.
        if (setName != nullptr && CString(set->GetName(fig)) != setName) continue;
        CZuCvSxfAttrTag* found = set->FindAttr(name);
        if (found != nullptr && CString(found->GetName()) == name) return found;
    }
    return nullptr;
}

// Runs a removal over the sets and drops those it has emptied. The callback returns how much it
// removed, and the sum is the result, so the callback decides whether sets or attributes are
// counted.
int CZuCvSxfFigureTagEnt::DropEmptySets(const std::function<int(CZuCvSxfAttributeSetTag*)>& remove) {
    int removed = 0;
    for (int i = static_cast<int>(m_attrSets.size()) - 1; i >= 0; --i) {
        CZuCvSxfAttributeSetTag* set = m_attrSets[static_cast<std::size_t>(i)];
        const int n = remove(set);
        removed += n;
        // A set that was empty before keeps its place: only this removal empties sets.
        if (n == 0 || set->GetChildCount() != 0) continue;
        // Done in place and not through RemoveAttributeSet, because that would apply the kind rule
        // each time, while the callers here leave it to their check argument.
        GetZuCvSxfAttrManager()->DeleteSxfAttributeSetTag(set);
        m_attrSets.erase(m_attrSets.begin() + i);
        auto* tag = ModelOf<CQoSxfFigureTag>(this);
        delete tag->GetAttrSets().GetAt(i);
        tag->GetAttrSets().RemoveAt(i);
    }
    return removed;
}

// The result is the number of sets that held the target. For a named ATRF figure whose only set
// holds just target 9, removing 9 deletes the set, gives 1 and, with check set, turns the kind
// into ATRU.
int CZuCvSxfFigureTagEnt::RemoveTarget(const char* id, int check) {
    int count = 0;
    for (int i = static_cast<int>(m_targetSets.size()) - 1; i >= 0; --i) {
        CZuCvSxfTargetSetTag* set = m_targetSets[static_cast<std::size_t>(i)];
        if (set->RemoveTarget(id) == 0) continue;
        ++count;
        if (set->GetTargetCount() == 0) {
            GetZuCvSxfAttrManager()->DeleteSxfTargetSetTag(set);
            m_targetSets.erase(m_targetSets.begin() + i);
            auto* tag = ModelOf<CQoSxfFigureTag>(this);
            delete tag->GetTargetSets().GetAt(i);
            tag->GetTargetSets().RemoveAt(i);
        }
    }
    // With check 0 the kind is left alone. With check set the rule is applied even if nothing was
    // removed.
    if (check != 0) ApplyKindRule();
    // The set has marked itself, but a set that became empty is gone together with its mark. The
    // figure therefore needs a mark of its own to be written back.
    if (count > 0) SetUpdate(1);
    return count;
}

int CZuCvSxfFigureTagEnt::CopyTarget(const char* fromId, const char* toId) {
    int count = 0;
    // Each set copies for itself, so the result is the number of sets that had the source id and
    // not yet the new one.
    for (CZuCvSxfTargetSetTag* set : m_targetSets) count += set->CopyTarget(fromId, toId) != 0 ? 1 : 0;
    if (count > 0) SetUpdate(1);
    return count;
}

int CZuCvSxfFigureTagEnt::RemoveTargetAttr(const char* id, int check) {
    // Counts sets, not attributes, because each set answers 1 or 0. A set left with an empty group
    // still has a child and therefore stays.
    const int count = DropEmptySets([id](CZuCvSxfAttributeSetTag* set) { return set->RemoveTargetAttr(id) != 0 ? 1 : 0; });
    if (check != 0) ApplyKindRule();
    if (count > 0) SetUpdate(1);
    return count;
}

int CZuCvSxfFigureTagEnt::RemoveAllTargetAttrs(int check) {
    // Here the number of attributes is returned. Groups that become empty go as well, so a set
    // that held nothing but targets is dropped.
    const int count = DropEmptySets([](CZuCvSxfAttributeSetTag* set) { return set->RemoveAllTargetAttrs(); });
    if (check != 0) ApplyKindRule();
    if (count > 0) SetUpdate(1);
    return count;
}

int CZuCvSxfFigureTagEnt::CopyTargetAttr(const char* fromId, const char* toId) {
    int count = 0;
    for (CZuCvSxfAttributeSetTag* set : m_attrSets) count += set->CopyTargetAttr(fromId, toId) != 0 ? 1 : 0;
    if (count > 0) SetUpdate(1);
    return count;
}

int CZuCvSxfFigureTagEnt::HasExtraCharAttr() {
    for (CZuCvSxfAttributeSetTag* set : m_attrSets)
        if (set->HasExtraCharAttr() != 0) return 1;
    return 0;
}

int CZuCvSxfFigureTagEnt::GetExtraCharAttrs(CObArray* out) {
    int count = 0;
    // The sets append to the same array, which is not emptied first; with a null array only the
    // count is made.
    for (CZuCvSxfAttributeSetTag* set : m_attrSets) count += set->GetExtraCharAttrs(out);
    return count;
}

int CZuCvSxfFigureTagEnt::RemoveExtraCharAttrs(int check) {
    const int count = DropEmptySets([](CZuCvSxfAttributeSetTag* set) { return set->RemoveExtraCharAttrs(); });
    if (check != 0) ApplyKindRule();
    if (count > 0) SetUpdate(1);
    return count;
}

int CZuCvSxfFigureTagEnt::CountAttrs() {
    // Adds the attributes in the sets, groups included, and the targets. The figure's own
    // attribute is not part of the count.
    int count = 0;
    for (CZuCvSxfAttributeSetTag* set : m_attrSets) count += set->GetAttrCount();
    for (CZuCvSxfTargetSetTag* set : m_targetSets) count += set->GetTargetCount();
    return count;
}

void CZuCvSxfFigureTagEnt::SetFigDtbNo(int dtbNo) {
    m_dtbNo = dtbNo;
}

void CZuCvSxfFigureTagEnt::SetFigElemNo(int index, std::uint32_t elemNo) {
    if (index < 0 || index >= GetFigElemCount()) throw std::invalid_argument("figure element index");
    m_elems[static_cast<std::size_t>(index)] = elemNo;
}

void CZuCvSxfFigureTagEnt::AddFigElem(int dtbNo, std::uint32_t elemNo) {
    // A figure keeps one database number for all its elements. It is taken from the first one, and
    // a different number passed with a later element is ignored.
    if (m_elems.empty()) m_dtbNo = dtbNo;
    m_elems.push_back(elemNo);
}

void CZuCvSxfFigureTagEnt::RemoveFigElem(std::uint32_t elemNo) {
    for (auto it = m_elems.begin(); it != m_elems.end(); ++it) {
        if (*it != elemNo) continue;
        m_elems.erase(it);
        // Leaves at once, since the erase has invalidated the iterator; an equal number further on
        // stays in the list.
        return;
    }
}

const char* CZuCvSxfFigureTagEnt::GetFigureName() const {
    return Text<CQoSxfFigureTag>(this, &CQoSxfFigureTag::GetName);
}

void CZuCvSxfFigureTagEnt::SetFigureName(const char* name) {
    if (CQoSxfFigureTag* tag = ModelOf<CQoSxfFigureTag>(this)) tag->SetName(name);
}

CZuCvSxfFigureTagEnt* EntNewFigureTag() {
    CZuCvSxfFigureTag* made = GetZuCvSxfAttrManager()->CreateSxfFigureTag();
    // The methods with the figure's own names exist only in this class. A figure of another class
    // from the manager is given back, and the caller gets null.
    auto* figure = dynamic_cast<CZuCvSxfFigureTagEnt*>(made);
    if (figure == nullptr) GetZuCvSxfAttrManager()->DeleteSxfFigureTag(made);
    return figure;
}

// ---- root ---------------------------------------------------------------------------------------

struct CZuCvSxfAttributeXMLTagEnt::Walk {
    // State of one level of the walk through the records. A node starts a further level with its
    // own parent text, while root and byId are shared by all levels.
    CZuCvSxfAttributeXMLTagEnt* root;
    // The id of the nearest figure above this level. It is empty at the top and also below nodes
    // when none of them carries a figure.
    CString parent;
    // The figures collected so far by id, for the lookup.
    std::unordered_map<std::string, CZuCvSxfFigureTagEnt*>* byId;

    static int Visit(std::uint32_t, CQoDtbRecord* rec, long data) {
        // The record loop passes its callback just a number, so the address of the level travels
        // in it. The level must stay in place until the loop returns.
        return reinterpret_cast<Walk*>(data)->Collect(rec);
    }

    // The figure of the id that a record of it joins; null when it starts a new one.
    CZuCvSxfFigureTagEnt* Joins(const CString& id) const {
        // The lookup setting decides how far back an earlier figure counts: without it only the
        // range that Match allows, otherwise all figures collected so far.
        if (root->m_nLookup == 0) return root->Match(id);
        const auto it = byId->find(id.GetString());
        return it != byId->end() ? it->second : nullptr;
    }

    int Collect(CQoDtbRecord* rec) {
        CQoDtb* dtb = rec->GetDtb();
        const CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
        auto* sheet = ctrl != nullptr ? ZuCvCast<CZuCvSheet>(*ctrl, dtb) : nullptr;
        const bool standard = dtb != nullptr && std::strcmp(dtb->GetName(), "STANDARD DTB") == 0;
        // Only the standard database and those the sheet recognises as sheet databases are
        // collected. For other records the walk stops here, so the records below them are not
        // visited either.
        if (!standard && (sheet == nullptr || sheet->IsSheetDtb(1) == 0)) return 0;
        CZuCvRecord view = CZuCvRecord::View(*rec);
        // Starts with the parent of this level, so a record without a figure of its own passes the
        // figure above it on to its children.
        CString under = parent;
        bool carries = false;
        if (view.HasSxfAttr() != 0) {
            auto* model = new CQoSxfFigureTag;
            if (ReadModelFigure(*model, rec) == 0) {
                delete model;
            } else if (CZuCvSxfFigureTagEnt* found = Joins(model->GetID())) {
                carries = true;
                // The record adds only its number. The figure's texts and sets stay those of the
                // first record with this id, and the tag just read is deleted below.
                found->AddFigElem(rec->GetDtbNo(), rec->GetElemNo());
                under = found->GetFigureId();
                delete model;
            } else {
                carries = true;
                auto* saf = static_cast<CQoSxfAttributeXMLTag*>(root->GetQoSxfTag());
                // On success the root's model owns the tag and the wrapper merely borrows it. A
                // refused tag has no owner and is deleted here.
                if (saf->Add(model) < 0) {
                    delete model;
                } else if (CZuCvSxfFigureTagEnt* figure = EntNewFigureTag()) {
                    // Attaching the tag resets the element list and the database number, so the
                    // numbers of the record have to be set after it.
                    figure->SetQoSxfTag(model, 0);
                    figure->SetFigDtbNo(rec->GetDtbNo());
                    figure->SetFigElemNo(0, rec->GetElemNo());
                    figure->SetParentName(parent);
                    root->m_figures.push_back(figure);
                    // List and map must be filled together, otherwise the next record of this id
                    // would not find the figure through the lookup.
                    byId->emplace(figure->GetFigureId(), figure);
                    under = figure->GetFigureId();
                }
            }
        }
        if (rec->IsNodeType() == 0) return carries ? 1 : 0;
        // The level lives on the stack during the loop over the children. Children see the figure
        // of this record as their parent, or the inherited one if it has none.
        Walk inner{root, under, byId};
        // The value 1280 equals the 0x500 with which Build starts the walk, so children are
        // visited with the same setting as the records above them.
        const int children = rec->LoopChildLink(1280, Visit, reinterpret_cast<long>(&inner));
        return carries ? children + 1 : children;
    }
};

CZuCvSxfAttributeXMLTagEnt::CZuCvSxfAttributeXMLTagEnt() {
    Own(this);
}

CZuCvSxfAttributeXMLTagEnt::~CZuCvSxfAttributeXMLTagEnt() {
    ClearLists();
}

void CZuCvSxfAttributeXMLTagEnt::ClearLists() {
    // Deletes the wrappers of headers and figures. The model tags stay with the root's model and
    // are released by its own Init or RemoveAll.
    for (auto it = m_headers.rbegin(); it != m_headers.rend(); ++it) GetZuCvSxfAttrManager()->DeleteSxfAttrSetHeader(*it);
    for (auto it = m_figures.rbegin(); it != m_figures.rend(); ++it) GetZuCvSxfAttrManager()->DeleteSxfFigureTag(*it);
    m_headers.clear();
    m_figures.clear();
}

CObject* CZuCvSxfAttributeXMLTagEnt::CreateQoSxfTag() {
    return new CQoSxfAttributeXMLTag;
}

// Searches from the newest figure back to the last one without a parent, which is itself still
// compared. After 5 and then 6, both without a parent, a search for 5 ends at 6; if 6 has 5 as its
// parent, 5 is found.
CZuCvSxfFigureTagEnt* CZuCvSxfAttributeXMLTagEnt::Match(const char* id) const {
    // Without the lookup, only the figures collected since the last top-level one.
    for (auto it = m_figures.rbegin(); it != m_figures.rend(); ++it) {
        auto* figure = dynamic_cast<CZuCvSxfFigureTagEnt*>(*it);
        if (figure == nullptr) continue;
        if (CString(figure->GetFigureId()) == id) return figure;
        if (CString(figure->GetParentName()).IsEmpty()) return nullptr;
    }
    return nullptr;
}

int CZuCvSxfAttributeXMLTagEnt::Build() {
    // Comes before the check, so attaching no controller leaves a root without wrappers. It also
    // has to precede Init, which empties the model they point to. Since all figures are read anew,
    // edits that have not been applied are lost.
    ClearLists();
    auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this);
    if (saf == nullptr || m_pDtbCtrl == nullptr) return 0;
    saf->Init();
    std::unordered_map<std::string, CZuCvSxfFigureTagEnt*> byId;
    Walk walk{this, CString(), &byId};
    // Runs the walk over the records; children of nodes are reached from Collect.
    m_pDtbCtrl->DtbLoopRead(0xFFFFFEFF, 0x500, Walk::Visit, reinterpret_cast<long>(&walk));
    // The headers are loaded only if the drawing has an ATRF figure; otherwise the root has none,
    // even if the drawing stores some.
    if (saf->HasATRF() != 0) {
        CObArray headers;
        CQoSxfAttributeXMLTag::GetFigExtraData(m_pDtbCtrl->GetFig(), headers);
        for (INT_PTR i = 0; i < headers.GetSize(); ++i) {
            auto* header = dynamic_cast<CQoSxfAttrSetHeader*>(headers.GetAt(i));
            if (header == nullptr || saf->AddAttrSet(header) < 0) {
                // The root's model takes over accepted headers one by one, so the array as a whole
                // must not be deleted afterwards. Those of another class or refused are deleted on
                // the spot.
                delete headers.GetAt(i);
                continue;
            }
            if (CZuCvSxfAttrSetHeader* ent = GetZuCvSxfAttrManager()->CreateSxfAttrSetHeader()) {
                // The wrapper borrows the header, which belongs to the root's model by now.
                ent->SetQoSxfTag(header, 0);
                m_headers.push_back(ent);
            }
        }
    }
    return 1;
}

int CZuCvSxfAttributeXMLTagEnt::IsUpdate() const {
    // A change in one figure makes the whole root count as changed, even if the root itself was
    // never marked.
    if (CZuCvSxfAttributeXMLTag::IsUpdate() != 0) return 1;
    for (const auto* figure : m_figures)
        if (figure->IsUpdate() != 0) return 1;
    return 0;
}

void CZuCvSxfAttributeXMLTagEnt::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    auto* mine = ModelOf<CQoSxfAttributeXMLTag>(this);
    const auto* theirs = ModelOf<CQoSxfAttributeXMLTag>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
    Build();
}

void CZuCvSxfAttributeXMLTagEnt::RemoveAll() {
    ClearLists();
    if (auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this)) saf->RemoveAll();
}

int CZuCvSxfAttributeXMLTagEnt::AddFigureFromRecord(CQoDtbRecord* record) {
    CZuCvSxfFigureTagEnt* figure = EntNewFigureTag();
    if (figure == nullptr) return -1;
    // A missing or unreadable figure ends here, and the new wrapper goes back to the manager
    // before -1 is returned.
    if (figure->InitFromRecord(record) == 0) {
        GetZuCvSxfAttrManager()->DeleteSxfFigureTag(figure);
        return -1;
    }
    return AddFigure(figure);  // a refused figure is deleted there
}

int CZuCvSxfAttributeXMLTagEnt::AddFigure(CZuCvSxfFigureTag* figure) {
    // The model refuses an id it already has, and the figure passed in is deleted then. A caller
    // that wants a further figure can take its id from CreateNewID.
    auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this);
    if (saf == nullptr) return -1;
    SetUpdate(1);
    return AddOwned<CZuCvSxfFigureTag, CQoSxfFigureTag>(m_figures, figure,
                                                        [&](CQoSxfFigureTag* t) { return saf->Add(t); });
}

int CZuCvSxfAttributeXMLTagEnt::AddHeader(CZuCvSxfAttrSetHeader* header) {
    auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this);
    if (saf == nullptr) return -1;
    SetUpdate(1);
    return AddOwned<CZuCvSxfAttrSetHeader, CQoSxfAttrSetHeader>(m_headers, header,
                                                                [&](CQoSxfAttrSetHeader* t) { return saf->AddAttrSet(t); });
}

CZuCvSxfAttrSetHeader* CZuCvSxfAttributeXMLTagEnt::GetHeader(int index) const {
    return index >= 0 && index < static_cast<int>(m_headers.size()) ? m_headers[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

CZuCvSxfAttrSetHeader* CZuCvSxfAttributeXMLTagEnt::FindHeader(const char* id) const {
    // A null id finds nothing; the test comes before the comparison in each round.
    for (CZuCvSxfAttrSetHeader* header : m_headers)
        if (id != nullptr && CString(header->GetId()) == id) return header;
    return nullptr;
}

int CZuCvSxfAttributeXMLTagEnt::GetHeaderCount() const {
    const auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this);
    return saf != nullptr ? saf->GetAttrSetHeaderCount() : 0;
}

void CZuCvSxfAttributeXMLTagEnt::RemoveHeader(int index) {
    auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this);
    // A wrong index throws here before anything changes, whereas RemoveFigure ignores it.
    if (saf == nullptr || index < 0 || index >= static_cast<int>(m_headers.size()) ||
        index >= saf->GetAttrSetHeaderCount())
        throw std::out_of_range("attribute set header index");
    GetZuCvSxfAttrManager()->DeleteSxfAttrSetHeader(m_headers[static_cast<std::size_t>(index)]);
    m_headers.erase(m_headers.begin() + index);
    // Only wrapper and list entry are gone so far; the model's header has to be deleted and taken
    // out at the same index.
    CObArray& headers = saf->GetAttrSetHeaders();
    delete headers.GetAt(index);
    headers.RemoveAt(index);
}

int CZuCvSxfAttributeXMLTagEnt::GetFigureCount() const {
    const auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this);
    return saf != nullptr ? saf->GetFigureTagCount() : 0;
}

CZuCvSxfFigureTag* CZuCvSxfAttributeXMLTagEnt::GetFigure(int index) const {
    return index >= 0 && index < static_cast<int>(m_figures.size()) ? m_figures[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

CZuCvSxfFigureTag* CZuCvSxfAttributeXMLTagEnt::FindFigureOfElem(int dtbNo, std::uint32_t elemNo, int* index) const {
    for (std::size_t i = 0; i < m_figures.size(); ++i) {
        CZuCvSxfFigureTag* figure = m_figures[i];
        // An element number means something only together with its database number, so figures of
        // another database are passed over.
        if (figure->GetDtbNo() != dtbNo) continue;
        for (int e = 0; e < figure->GetElemCount(); ++e) {
            if (figure->GetElemNo(e) != elemNo) continue;
            // Written only on success; a caller that needs to tell the cases apart looks at the
            // returned pointer or presets the index.
            if (index != nullptr) *index = static_cast<int>(i);
            return figure;
        }
    }
    return nullptr;
}

CZuCvSxfFigureTag* CZuCvSxfAttributeXMLTagEnt::FindFigure(const char* id) const {
    for (CZuCvSxfFigureTag* figure : m_figures)
        if (CString(figure->GetId()) == id) return figure;
    return nullptr;
}

int CZuCvSxfAttributeXMLTagEnt::GetFiguresWithTarget(const char* id, CObArray* out) const {
    // Emptied first, so the array holds the figures of this call only. It may be null when just
    // the count is wanted.
    if (out != nullptr) out->RemoveAll();
    int count = 0;
    for (CZuCvSxfFigureTag* figure : m_figures) {
        if (figure->HasTarget(id) == 0) continue;
        if (out != nullptr) out->Add(figure);
        ++count;
    }
    return count;
}

int CZuCvSxfAttributeXMLTagEnt::HasTarget(const char* id) const {
    for (const CZuCvSxfFigureTag* figure : m_figures)
        if (figure->HasTarget(id) != 0) return 1;
    return 0;
}

int CZuCvSxfAttributeXMLTagEnt::CopyTarget(const char* fromId, const char* toId) {
    int count = 0;
    for (CZuCvSxfFigureTag* figure : m_figures)
        if (figure->HasTarget(fromId) != 0) count += figure->CopyTarget(fromId, toId);
    if (count > 0) SetUpdate(1);
    return count;
}

void CZuCvSxfAttributeXMLTagEnt::RemoveFigure(int index) {
    auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this);
    if (saf == nullptr || index < 0 || index >= static_cast<int>(m_figures.size())) return;
    // The id is copied because its text goes away with the figure, and the model is asked by id
    // and not by index to remove its part.
    const CString id = m_figures[static_cast<std::size_t>(index)]->GetId();
    GetZuCvSxfAttrManager()->DeleteSxfFigureTag(m_figures[static_cast<std::size_t>(index)]);
    m_figures.erase(m_figures.begin() + index);
    saf->Remove(id);
}

CString CZuCvSxfAttributeXMLTagEnt::CreateNewID() {
    const auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this);
    return saf != nullptr ? saf->CreateNewID() : CString();
}

int CZuCvSxfAttributeXMLTagEnt::SetDtbCtrl(CQoDtbCtrl* ctrl, int lookup) {
    // The controller is kept as a plain pointer and used again by ApplyToRecords, so it has to
    // outlive that use. The result is that of Build: 0 without a controller, otherwise 1.
    m_pDtbCtrl = ctrl;
    m_nLookup = lookup;
    return Build();
}

int CZuCvSxfAttributeXMLTagEnt::RemoveTarget(const char* id, int check) {
    int count = 0;
    // Each figure is asked, and with check set the kind rule is applied also to figures that never
    // had the target.
    for (auto it = m_figures.rbegin(); it != m_figures.rend(); ++it) count += (*it)->RemoveTarget(id, check);
    if (count > 0) SetUpdate(1);
    return count;
}

int CZuCvSxfAttributeXMLTagEnt::RemoveElemFromFigures(int dtbNo, std::uint32_t elemNo) {
    int index = -1;
    CZuCvSxfFigureTag* figure = FindFigureOfElem(dtbNo, elemNo, &index);
    if (figure == nullptr) return 0;
    // A figure must stand for at least one record: with two elements only the entry goes, with the
    // last one the figure goes too. The record itself is not changed here, and pointers to a
    // removed figure are invalid afterwards.
    if (figure->GetElemCount() > 1) {
        figure->RemoveElem(elemNo);
    } else {
        RemoveFigure(index);
    }
    return 1;
}

int CZuCvSxfAttributeXMLTagEnt::RemoveRecords(CQoWorkDtb* work) {
    if (work == nullptr) return 0;
    int read = 0;
    CQoDtbRecord rec(2);
    // Entries are numbered from 1 up to and including the count, which is read once before the
    // loop.
    for (long n = 1, count = work->GetCount(); n <= count; ++n) {
        int baseDtb = -1;
        int baseElem = 0;
        if (work->Read(static_cast<int>(n), &rec, nullptr, &baseDtb, &baseElem, nullptr) < 0) continue;
        // Set as soon as one entry could be read, whether or not a figure held it. The result 0
        // thus means an empty or unreadable working set.
        read = 1;
        // A link names the figure's record; an own copy carries its numbers itself.
        if (baseDtb >= 0 && baseElem > 0) {
            // A record that belongs to no figure any more is ignored, so the same working set can
            // be passed in again after some of its records have left.
            RemoveElemFromFigures(baseDtb, static_cast<std::uint32_t>(baseElem));
        } else {
            RemoveElemFromFigures(rec.GetDtbNo(), rec.GetElemNo());
        }
    }
    return read;
}

int CZuCvSxfAttributeXMLTagEnt::RemoveRecord(const CQoDtbRecord* record) {
    return record != nullptr ? RemoveElemFromFigures(record->GetDtbNo(), record->GetElemNo()) : 0;
}

int CZuCvSxfAttributeXMLTagEnt::HasATRF() const {
    const auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this);
    return saf != nullptr ? saf->HasATRF() : 0;
}

int CZuCvSxfAttributeXMLTagEnt::FindTargetAttrFigure(const char* id, CObArray* out) const {
    // Unlike GetFiguresWithTarget this method needs the array, and -1 sets the error apart from a
    // count of 0.
    if (out == nullptr) {
        DebugAssert(0, "CZuCvSxfAttributeXMLTagEnt::FindTargetAttrFigure paryFigureがNULL!");
        return -1;
    }
    out->RemoveAll();
    for (CZuCvSxfFigureTag* figure : m_figures)
        if (figure->HasTargetAttr(id) != 0) out->Add(figure);
    return static_cast<int>(out->GetSize());
}

int CZuCvSxfAttributeXMLTagEnt::HasTargetAttr(const char* id) const {
    for (const CZuCvSxfFigureTag* figure : m_figures)
        if (figure->HasTargetAttr(id) != 0) return 1;
    return 0;
}

int CZuCvSxfAttributeXMLTagEnt::RemoveTargetAttr(const char* id, int check) {
    int count = 0;
    for (auto it = m_figures.rbegin(); it != m_figures.rend(); ++it)
        if ((*it)->HasTargetAttr(id) != 0) count += (*it)->RemoveTargetAttr(id, check);
    if (count > 0) SetUpdate(1);
    return count;
}

int CZuCvSxfAttributeXMLTagEnt::CopyTargetAttr(const char* fromId, const char* toId) {
    CObArray figures;
    // The affected figures are gathered before the first copy is made, so the copying does not
    // influence the selection.
    FindTargetAttrFigure(fromId, &figures);
    int count = 0;
    for (INT_PTR i = 0; i < figures.GetSize(); ++i)
        count += static_cast<CZuCvSxfFigureTag*>(figures.GetAt(i))->CopyTargetAttr(fromId, toId);
    if (count > 0) SetUpdate(1);
    return count;
}

int CZuCvSxfAttributeXMLTagEnt::ApplyToRecords() {
    // Without a controller there are no records to write, which counts as done.
    if (m_pDtbCtrl == nullptr) return 1;
    for (CZuCvSxfFigureTag* figure : m_figures) {
        // Figures without a change are skipped, so their records are neither read nor written. A
        // figure marked for deletion is reached only if it also counts as updated.
        if (figure->IsUpdate() == 0) continue;
        // The same figure content goes into each of its records, which brings records merged under
        // one id to the same state.
        for (int i = 0; i < figure->GetElemCount(); ++i) {
            CZuCvRecord rec;
            // A record that can no longer be read is passed over, and the remaining ones are still
            // written.
            if (m_pDtbCtrl->Read(figure->GetDtbNo(), figure->GetElemNo(i), &rec) < 0) continue;
            if (figure->IsDelete() != 0) {
                // Deletion takes the SXF attributes off the record; the record itself stays in the
                // drawing.
                rec.RemoveSxfAttr(0, 0);
            } else {
                figure->WriteToRecord(&rec);
            }
            // If the record's own controller is of the extended class, the update goes through
            // that one, otherwise through the controller given to the root.
            if (auto* own = ZuCvCast<CZuCvDtbCtrl>(rec.GetDtbCtrl())) {
                own->ZuCvUpdate(rec, 0);
            } else {
                m_pDtbCtrl->Update(rec);
            }
        }
    }
    return 1;
}

int CZuCvSxfAttributeXMLTagEnt::SetFigExtraData(CQoFig* fig, CObArray& headers) {
    return CQoSxfAttributeXMLTag::SetFigExtraData(fig, headers);
}

int CZuCvSxfAttributeXMLTagEnt::GetFigExtraData(CQoFig* fig, CObArray& headers) {
    return CQoSxfAttributeXMLTag::GetFigExtraData(fig, headers);
}

void CZuCvSxfAttributeXMLTagEnt::OptOutputAttrSet() {
    if (auto* saf = ModelOf<CQoSxfAttributeXMLTag>(this)) saf->OptOutputAttrSet();
}
