#include "cad/converters/entities/ent_sxf_tags.h"

#include <stdexcept>

#include "cad/converters/sxf/attr/sxf_attr_tags.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/zucv_consts.h"

VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttrTagEnt, CZuCvSxfAttrTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttrGroupTagEnt, CZuCvSxfAttrGroupTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttributeSetTagEnt, CZuCvSxfAttributeSetTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfAttrSetHeaderEnt, CZuCvSxfAttrSetHeader)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfTargetTagEnt, CZuCvSxfTargetTag)
VT_IMPLEMENT_DYNCREATE(CZuCvSxfTargetSetTagEnt, CZuCvSxfTargetSetTag)

namespace {

template <class Tag>
Tag* ModelOf(const CZuCvCustomSxfFigTag* ent) {
    CObject* tag = ent != nullptr ? ent->GetQoSxfTag() : nullptr;
    return tag != nullptr && tag->IsKindOf(VT_RUNTIME_CLASS(Tag)) ? static_cast<Tag*>(tag) : nullptr;
}

template <class Tag>
const char* Text(const CZuCvCustomSxfFigTag* ent, const CString& (Tag::*get)() const) {
    const Tag* tag = ModelOf<Tag>(ent);
    return tag != nullptr ? (tag->*get)().GetString() : "";
}

const char* TargetName() {
    return GetGlobalStrCls()->GetZUCV_SXFTARGET_NAME();
}

const char* ExtraCharValue() {
    return GetGlobalStrCls()->GetZUCV_SXF_EXTRACHAR_VALUE();
}

bool IsTargetAttr(const CZuCvSxfAttrTag* attr, const char*) {
    return CString(attr->GetName()) == TargetName();
}

bool IsTargetAttrOf(const CZuCvSxfAttrTag* attr, const char* id) {
    return IsTargetAttr(attr, nullptr) && CString(attr->GetValue()) == id;
}

bool IsExtraCharAttr(const CZuCvSxfAttrTag* attr, const char*) {
    return CString(attr->GetValue()) == ExtraCharValue();
}

// The model tag of a new wrapper, owned by it.
void Own(CZuCvCustomSxfFigTag* ent) {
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

void CZuCvSxfAttrTagEnt::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    CQoSxfAttrTag* mine = ModelOf<CQoSxfAttrTag>(this);
    const CQoSxfAttrTag* theirs = ModelOf<CQoSxfAttrTag>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
    Build();
}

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
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) GetZuCvSxfAttrManager()->DeleteSxfAttrTag(*it);
    m_items.clear();
}

void EntAttrChildList::Build(CQoSxfAttrChildren& model) {
    Clear();
    const int count = model.GetChildTagCount(0);
    for (int i = 0; i < count; ++i) {
        int isGroup = 0;
        CObject* child = model.GetChildTag(i, &isGroup);
        CZuCvCustomSxfAttrTag* ent = nullptr;
        if (isGroup != 0) {
            ent = GetZuCvSxfAttrManager()->CreateSxfAttrGroupTag();
        } else {
            ent = GetZuCvSxfAttrManager()->CreateSxfAttrTag();
        }
        if (ent == nullptr) continue;
        ent->SetQoSxfTag(child, 0);
        m_items.push_back(ent);
    }
}

bool EntAttrChildList::AnyUpdate() const {
    for (const CZuCvCustomSxfAttrTag* child : m_items)
        if (child->IsUpdate() != 0) return true;
    return false;
}

CZuCvSxfAttrTag* EntAttrChildList::FindAttr(const char* name) const {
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
    if (index < 0 || index >= Count()) throw std::out_of_range("attribute child index");
    CObArray& children = model.GetChildren();
    if (index >= children.GetSize()) throw std::out_of_range("model child index");
    GetZuCvSxfAttrManager()->DeleteSxfAttrTag(m_items[static_cast<std::size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    delete children.GetAt(index);
    children.RemoveAt(index);
}

int EntAttrChildList::Collect(bool (*match)(const CZuCvSxfAttrTag*, const char*), const char* arg,
                              CObArray* out) const {
    int found = 0;
    for (CZuCvCustomSxfAttrTag* child : m_items) {
        if (auto* group = dynamic_cast<CZuCvSxfAttrGroupTagEnt*>(child)) {
            // The group walks its own children with the same test.
            if (match == IsExtraCharAttr) {
                found += group->GetExtraCharAttrs(out);
            } else {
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
    for (int i = Count() - 1; i >= 0; --i) {
        CZuCvCustomSxfAttrTag* child = At(i);
        if (auto* group = dynamic_cast<CZuCvSxfAttrGroupTagEnt*>(child)) {
            int inner = 0;
            if (match == IsExtraCharAttr) {
                inner = group->RemoveExtraCharAttrs();
            } else if (prune) {
                inner = group->RemoveAllTargetAttrs();
            } else {
                inner = group->RemoveTargetAttr(arg);
            }
            removed += inner;
            if (prune && group->GetChildCount() == 0) RemoveAt(model, i);
        } else if (auto* attr = dynamic_cast<CZuCvSxfAttrTag*>(child); attr != nullptr && match(attr, arg)) {
            RemoveAt(model, i);
            ++removed;
        }
    }
    return removed;
}

int EntAttrChildList::CountAttrs() const {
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
    m_children.Clear();
    Model* tag = ModelTag();
    if (tag == nullptr) return 0;
    m_children.Build(*tag);
    return 1;
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::IsUpdate() const {
    return Base::IsUpdate() != 0 || m_children.AnyUpdate() ? 1 : 0;
}

template <class Base, class Model>
void EntAttrContainer<Base, Model>::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    Model* mine = ModelTag();
    const Model* theirs = ModelOf<Model>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
    Build();
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::AddAttr(CZuCvSxfAttrTag* attr) {
    Model* tag = ModelTag();
    if (tag == nullptr) return -1;
    this->SetUpdate(1);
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
    const Model* tag = ModelTag();
    return tag != nullptr ? tag->GetChildTagCount(0) : 0;
}

template <class Base, class Model>
CZuCvCustomSxfAttrTag* EntAttrContainer<Base, Model>::GetChild(int index, int* isGroup) const {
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
    const int removed = m_children.Remove(*tag, IsTargetAttrOf, id, false);
    if (removed > 0) this->SetUpdate(1);
    return removed > 0 ? 1 : 0;
}

template <class Base, class Model>
int EntAttrContainer<Base, Model>::RemoveAllTargetAttrs() {
    Model* tag = ModelTag();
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
    return FindAttr(TargetName()) != nullptr ? 1 : 0;
}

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
    CZuCvSxfAttrTag* from = FindTargetAttr(fromId);
    if (from == nullptr || FindTargetAttr(toId) != nullptr) return 0;
    CZuCvSxfAttrTag* copy = GetZuCvSxfAttrManager()->CreateSxfAttrTag();
    if (copy == nullptr) return 0;
    copy->SetName(from->GetName());
    copy->SetType(from->GetType());
    copy->SetUnit(from->GetUnit());
    copy->SetValue(toId);
    if (AddAttr(copy) < 0) return 0;
    SetUpdate(1);
    return 1;
}

const char* CZuCvSxfAttributeSetTagEnt::HeaderText(CQoFig* fig, int which) {
    static const char* const kFailed[] = {
        "CZuCvSxfAttributeSetTagEnt::GetName GetFigExtraData失敗 \n",
        "CZuCvSxfAttributeSetTagEnt::GetVersion GetFigExtraData失敗 \n",
        "CZuCvSxfAttributeSetTagEnt::GetDesignedBy GetFigExtraData失敗 \n",
    };
    const CQoSxfAttributeSetTag* tag = ModelOf<CQoSxfAttributeSetTag>(this);
    if (tag == nullptr) return m_kept[which].GetString();
    if (fig == nullptr || tag->GetID().IsEmpty()) {
        const CString* own[] = {&tag->GetName(), &tag->GetVersion(), &tag->GetDesignedBy()};
        m_kept[which] = *own[which];
        return m_kept[which].GetString();
    }
    CObArray headers;
    if (CQoSxfAttributeXMLTag::GetFigExtraData(fig, headers) == 0) DebugAssert(0, kFailed[which]);
    for (INT_PTR i = 0; i < headers.GetSize(); ++i) {
        const auto* header = dynamic_cast<const CQoSxfAttrSetHeader*>(headers.GetAt(i));
        if (header == nullptr || header->GetID() != tag->GetID()) continue;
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

void CZuCvSxfAttrSetHeaderEnt::CopyFrom(const CZuCvCustomSxfFigTag& other) {
    CQoSxfAttrSetHeader* mine = ModelOf<CQoSxfAttrSetHeader>(this);
    const CQoSxfAttrSetHeader* theirs = ModelOf<CQoSxfAttrSetHeader>(&other);
    if (mine != nullptr && theirs != nullptr) *mine = *theirs;
}

const char* CZuCvSxfAttrSetHeaderEnt::GetName() const {
    return Text<CQoSxfAttrSetHeader>(this, &CQoSxfAttrSetHeader::GetName);
}

void CZuCvSxfAttrSetHeaderEnt::SetName(const char* name) {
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
    ClearTargets();
}

void CZuCvSxfTargetSetTagEnt::ClearTargets() {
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
        ent->SetQoSxfTag(tag->GetTargetTag(i), 0);
        m_targets.push_back(ent);
    }
    return 1;
}

int CZuCvSxfTargetSetTagEnt::IsUpdate() const {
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
    ClearTargets();
    if (CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this)) tag->RemoveAll();
}

int CZuCvSxfTargetSetTagEnt::AddTarget(CZuCvSxfTargetTag* target) {
    CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this);
    if (tag == nullptr || target == nullptr) return -1;
    m_targets.push_back(target);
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
    if (index < 0 || index >= static_cast<int>(m_targets.size())) throw std::out_of_range("target index");
    if (tag == nullptr || index >= tag->GetTargetTagCount()) throw std::out_of_range("model target index");
    GetZuCvSxfAttrManager()->DeleteSxfTargetTag(m_targets[static_cast<std::size_t>(index)]);
    m_targets.erase(m_targets.begin() + index);
    tag->RemoveTargetTag(index);
}

const char* CZuCvSxfTargetSetTagEnt::Field(int which) const {
    static const char* const kKeys[] = {"name", "version", "designedBy"};
    m_text[which] = CString();
    if (const CQoSxfTargetSetTag* tag = ModelOf<CQoSxfTargetSetTag>(this)) {
        CStringArray names, values;
        tag->GetAttributes(&names, &values, 1);
        for (INT_PTR i = 0; i < names.GetSize() && i < values.GetSize(); ++i)
            if (names.GetAt(i) == kKeys[which]) m_text[which] = values.GetAt(i);
    }
    return m_text[which].GetString();
}

void CZuCvSxfTargetSetTagEnt::SetField(int which, const char* value) {
    static const char* const kKeys[] = {"name", "version", "designedBy"};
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
