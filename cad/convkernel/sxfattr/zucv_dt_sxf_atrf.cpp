/*
 * Builds, edits, copies and validates the attribute tree of one figure. The figure owns attribute
 * sets, which hold attributes and groups, and target sets, which hold targets. Nodes passed in are
 * copied, so callers keep their own objects, and a parent gives its event subject to the children
 * it creates. Edits go to the node first and are then reported by event number. CheckRule gathers
 * the findings of the whole tree in one 64-bit mask. References from the accessors last only until
 * the node is removed or its owner is cleared or assigned.
 */
#include "cad/convkernel/sxfattr/zucv_dt_sxf_atrf.h"

#include <stdexcept>

#include "cad/convkernel/sxfattr/zucv_dt_sxf_attr_condition.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_name_rule.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_type_unit_rule.h"

VT_IMPLEMENT_DYNAMIC(CZuCvDtATRFTarget, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvDtATRFTargetSet, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvDtATRFCustomAttr, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvDtATRFAttr, CZuCvDtATRFCustomAttr)
VT_IMPLEMENT_DYNAMIC(CZuCvDtATRFAttrGroup, CZuCvDtATRFCustomAttr)
VT_IMPLEMENT_DYNAMIC(CZuCvDtATRFAttributeSet, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvDtATRF, CObject)

namespace {

// Bits up to 58 are used here, so the shifted one must be 64 bits wide.
constexpr std::uint64_t Bit(int n) { return std::uint64_t{1} << n; }
const char kTargetAttrName[] = "ターゲット";
const char kBackgroundColour[] = "背景色";

// Turns an index into a reference for the lists of sets, targets and children. A bad index throws
// std::invalid_argument; with two entries, -1 and 2 both do.
template <class T>
T& CheckedAt(const std::vector<std::unique_ptr<T>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) throw std::invalid_argument("ATRF index");
    return *list[static_cast<size_t>(index)];
}

// Takes over the item and returns its index, 0 for the first one.
template <class T>
int Append(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item) {
    list.push_back(std::move(item));
    return static_cast<int>(list.size()) - 1;
}

// The name, version and designer of a set: one bit each when empty.
std::uint64_t EmptyParamBits(const CString& name, const CString& version, const CString& designer, int first) {
    // Attribute sets pass 43 and use bits 43 to 45, target sets pass 47 and use 47 to 49.
    std::uint64_t mask = 0;
    if (name.IsEmpty()) mask |= Bit(first);
    if (version.IsEmpty()) mask |= Bit(first + 1);
    if (designer.IsEmpty()) mask |= Bit(first + 2);
    return mask;
}

// Deep-copies one child as its real class. IsGroupAttr decides which cast is valid, so it must
// agree with the class. The parent matters only for groups; null puts the copy directly under an
// attribute set.
std::unique_ptr<CZuCvDtATRFCustomAttr> CopyChild(const CZuCvDtATRFCustomAttr& child, CZuCvDtATRFAttrGroup* parent,
                                                 CMVCEventSubject* subject) {
    if (child.IsGroupAttr() != 0)
        return std::make_unique<CZuCvDtATRFAttrGroup>(static_cast<const CZuCvDtATRFAttrGroup&>(child), parent, subject);
    return std::make_unique<CZuCvDtATRFAttr>(static_cast<const CZuCvDtATRFAttr&>(child), subject);
}

}  // namespace

// The subject is held twice, in the notifier and in m_pSubject; both must change together, or new
// children would get a different subject from the one that receives this node's events.
void CZuCvDtATRFBase::Attach(CMVCEventSubject* subject) {
    CMVCEventSubjectNotifier::Attach(subject);
    m_pSubject = subject;
}

void CZuCvDtATRFBase::Detach() {
    CMVCEventSubjectNotifier::Detach();
    m_pSubject = nullptr;
}

// --- targets -----------------------------------------------------------------------------

CZuCvDtATRFTarget::CZuCvDtATRFTarget(const CString& id, const CString& memo, CMVCEventSubject* subject)
    : CZuCvDtATRFBase(ZUCV_SXFATRF_TARGET, subject), m_strID(id), m_strMemo(memo) {}

// The copy reports to the given subject, not to the one of the source.
CZuCvDtATRFTarget::CZuCvDtATRFTarget(const CZuCvDtATRFTarget& other, CMVCEventSubject* subject)
    : CZuCvDtATRFTarget(other.m_strID, other.m_strMemo, subject) {}

// Copies the texts only; the target keeps its own subject and sends no event.
CZuCvDtATRFTarget& CZuCvDtATRFTarget::operator=(const CZuCvDtATRFTarget& other) {
    m_strID = other.m_strID;
    m_strMemo = other.m_strMemo;
    return *this;
}

int CZuCvDtATRFTarget::SetID(const CString& id, int notify) { return Changed(m_strID, id, 12, notify); }

int CZuCvDtATRFTarget::SetMemo(const CString& memo, int notify) { return Changed(m_strMemo, memo, 13, notify); }

// Only the ID is required; an empty memo is no finding.
std::uint64_t CZuCvDtATRFTarget::CheckRule() const { return m_strID.IsEmpty() ? Bit(46) : 0; }

CZuCvDtATRFTargetSet::CZuCvDtATRFTargetSet(CMVCEventSubject* subject)
    : CZuCvDtATRFBase(ZUCV_SXFATRF_TARGETSET, subject) {
    // A new set starts with one target, and RemoveAtTarget refuses to take the last one.
    m_aryTargets.push_back(std::make_unique<CZuCvDtATRFTarget>(subject));
}

CZuCvDtATRFTargetSet::CZuCvDtATRFTargetSet(const CZuCvDtATRFTargetSet& other, CMVCEventSubject* subject)
    : CZuCvDtATRFBase(ZUCV_SXFATRF_TARGETSET, subject) {
    *this = other;
}

CZuCvDtATRFTargetSet& CZuCvDtATRFTargetSet::operator=(const CZuCvDtATRFTargetSet& other) {
    // Needed because the list is cleared before it is copied: without it, assigning a set to
    // itself would lose its targets.
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_strVersion = other.m_strVersion;
    m_strDesignedBy = other.m_strDesignedBy;
    m_aryTargets.clear();
    // GetParent yields the event subject here, not a tree node, so the copies report to this set's
    // subject.
    for (const auto& target : other.m_aryTargets)
        m_aryTargets.push_back(std::make_unique<CZuCvDtATRFTarget>(*target, GetParent()));
    return *this;
}

int CZuCvDtATRFTargetSet::SetName(const CString& text, int notify) { return Changed(m_strName, text, 14, notify); }
int CZuCvDtATRFTargetSet::SetVersion(const CString& text, int notify) { return Changed(m_strVersion, text, 15, notify); }
int CZuCvDtATRFTargetSet::SetDesignedBy(const CString& text, int notify) { return Changed(m_strDesignedBy, text, 16, notify); }

const CZuCvDtATRFTarget& CZuCvDtATRFTargetSet::GetAtTarget(int index) const { return CheckedAt(m_aryTargets, index); }
CZuCvDtATRFTarget& CZuCvDtATRFTargetSet::GetAtTargetRef(int index) { return CheckedAt(m_aryTargets, index); }

int CZuCvDtATRFTargetSet::AddTarget(int notify) {
    return Added(Append(m_aryTargets, std::make_unique<CZuCvDtATRFTarget>(GetParent())), 17, notify);
}

// The argument is copied before the list grows, so a target of this same set may be passed.
int CZuCvDtATRFTargetSet::AddTarget(const CZuCvDtATRFTarget& target, int notify) {
    return Added(Append(m_aryTargets, std::make_unique<CZuCvDtATRFTarget>(target, GetParent())), 17, notify);
}

int CZuCvDtATRFTargetSet::RemoveAtTarget(int index, int notify) {
    // Tested before the index, so with a single target even a bad index returns 0 instead of
    // throwing.
    if (GetCountTarget() < 2) return 0;
    // Called only for its exception; erasing at a bad position would be undefined.
    CheckedAt(m_aryTargets, index);
    m_aryTargets.erase(m_aryTargets.begin() + index);
    // Sent after the removal with data 0, so the receiver does not learn which target went.
    Event(18, 0, notify);
    return 1;
}

// Compares name, version and designer; the targets play no part.
int CZuCvDtATRFTargetSet::IsSameParam(const CZuCvDtATRFTargetSet& other) const {
    return m_strName == other.m_strName && m_strVersion == other.m_strVersion &&
                   m_strDesignedBy == other.m_strDesignedBy
               ? 1
               : 0;
}

std::uint64_t CZuCvDtATRFTargetSet::CheckRule() const {
    std::uint64_t mask = EmptyParamBits(m_strName, m_strVersion, m_strDesignedBy, 47);
    // Several targets without an ID still give a single bit 46; the mask tells neither how many
    // nor which.
    for (const auto& target : m_aryTargets) mask |= target->CheckRule();
    return mask;
}

// --- attributes --------------------------------------------------------------------------

void CZuCvDtATRFCustomAttr::Reset() {
    m_strName = "";
    // From here on the attribute has no subject, so later changes reach nobody until Attach is
    // called again.
    Detach();
}

// Stores what it is given: neither CheckValue nor the read-only flag is applied, unlike in the
// setters.
CZuCvDtATRFAttr::CZuCvDtATRFAttr(const CString& name, const CString& type, const CString& unit, const CString& value,
                                 const int& readOnly, CMVCEventSubject* subject)
    : CZuCvDtATRFCustomAttr(ZUCV_SXFATRF_ATTR, subject),
      m_strType(type),
      m_strUnit(unit),
      m_strValue(value),
      m_bReadOnly(readOnly) {
    // The name belongs to the base class, so it cannot stand in the initializer list.
    m_strName = name;
}

CZuCvDtATRFAttr::CZuCvDtATRFAttr(const CZuCvDtATRFAttr& other, CMVCEventSubject* subject)
    : CZuCvDtATRFCustomAttr(ZUCV_SXFATRF_ATTR, subject) {
    *this = other;
}

// Overwrites a read-only attribute too and takes over the other's flag. The subject stays and no
// event is sent.
CZuCvDtATRFAttr& CZuCvDtATRFAttr::operator=(const CZuCvDtATRFAttr& other) {
    m_strName = other.m_strName;
    m_strType = other.m_strType;
    m_strUnit = other.m_strUnit;
    m_strValue = other.m_strValue;
    m_strElemStr = other.m_strElemStr;
    m_bReadOnly = other.m_bReadOnly;
    return *this;
}

// The last argument is the condition for the change; the setters of name, type and unit need only
// an editable attribute.
int CZuCvDtATRFAttr::SetName(const CString& name, int notify) {
    return Changed(m_strName, name, 19, notify, m_bReadOnly == 0);
}

int CZuCvDtATRFAttr::SetValue(const CString& value, int notify) {
    // The value must also pass CheckValue, so the element-text marker can be refused on an
    // editable attribute.
    return Changed(m_strValue, value, 20, notify, m_bReadOnly == 0 && CheckValue(value) != 0);
}

int CZuCvDtATRFAttr::SetType(const CString& type, int notify) {
    return Changed(m_strType, type, 21, notify, m_bReadOnly == 0);
}

int CZuCvDtATRFAttr::SetUnit(const CString& unit, int notify) {
    return Changed(m_strUnit, unit, 22, notify, m_bReadOnly == 0);
}

int CZuCvDtATRFAttr::CheckValue(const CString& value) {
    // Refuses just one text, the element-text marker, and only while IsSetATRS answers 0. Any
    // other value passes.
    return value == kZuCvSxfElemStrValue && CZuCvDtSxfAttrCondition::Instance()->IsSetATRS() == 0 ? 0 : 1;
}

// With resolve set, the marker is replaced by the element's text; otherwise the stored value comes
// back, marker included. Code that has to recognise the marker must ask with 0.
CString CZuCvDtATRFAttr::GetValue(int resolve) const {
    if (resolve != 0 && m_strValue == kZuCvSxfElemStrValue) return m_strElemStr;
    return m_strValue;
}

// Decided by the exact name alone; the value is not looked at.
int CZuCvDtATRFAttr::IsTargetAttr() const { return m_strName == kTargetAttrName ? 1 : 0; }

void CZuCvDtATRFAttr::Reset() {
    // Clears the name and detaches first. The element's text in m_strElemStr is left as it was.
    CZuCvDtATRFCustomAttr::Reset();
    m_strType = m_strUnit = m_strValue = "";
    m_bReadOnly = 0;
}

std::uint64_t CZuCvDtATRFAttr::CheckRule() const {
    std::uint64_t mask = 0;
    // Without a name only bit 32 is set; a missing type is not examined then.
    if (m_strName.IsEmpty()) {
        mask |= Bit(32);
    } else {
        CString fixedType;
        // A value needs a type unless the name fixes one: 高さ with value 5 and no type gives bit
        // 33, but a name with a fixed type does not.
        if (CZuCvDtSxfNameTypeRule::Instance()->GetType(m_strName, fixedType) == 0 && !m_strValue.IsEmpty() &&
            m_strType.IsEmpty())
            mask |= Bit(33);
    }
    // The answers run downwards: 3 gives bit 34, 2 gives 35, 1 gives 36.
    switch (CZuCvDtSxfTypeUnitRule::Check(m_strType, m_strUnit)) {
    case 3:
        mask |= Bit(34);
        break;
    case 2:
        mask |= Bit(35);
        break;
    case 1:
        mask |= Bit(36);
        break;
    default:
        break;
    }
    if (CZuCvDtSxfNameTypeRule::Check(m_strName, m_strType) == 1) mask |= Bit(37);
    // A reserved name is accepted on a read-only attribute.
    if (m_bReadOnly == 0 && CZuCvDtSxfNoMakeName::Instance()->IsNoMakeName(m_strName) != 0) mask |= Bit(38);
    if (CheckDtSxfColorFormat(m_strName, m_strValue) == 0) mask |= Bit(39);
    // Must be taken from the stored value, since GetValue(1) below no longer shows whether the
    // text came from the element.
    const bool elemStr = m_strValue == kZuCvSxfElemStrValue;
    // Not a consecutive range: answers 2 and 3 share bits 12 and 13 with ATRU, while answer 1 has
    // its own bit 40.
    static constexpr int kNumberBits[] = {40, 12, 13};
    static constexpr int kElemStrNumberBits[] = {56, 57, 58};
    // The number rule sees the resolved text, whereas the colour and target ID checks see the
    // stored value.
    const int answer = CZuCvDtSxfAttrTypeNumRule::Check(m_strType, GetValue(1));
    // For type RNN, 5m gives answer 3: bit 13 if it is the attribute's own value, bit 58 if it is
    // the element's text.
    if (answer >= 1 && answer <= 3) mask |= Bit(elemStr ? kElemStrNumberBits[answer - 1] : kNumberBits[answer - 1]);
    if (CheckDtSxfTargetIDFormat(m_strName, m_strValue) == 0) mask |= Bit(41);
    return mask;
}

// --- children ----------------------------------------------------------------------------

CZuCvDtATRFCustomAttr& CZuCvDtATRFChildList::At(int index) const { return CheckedAt(m_children, index); }

// Callers learn from isGroup which class the reference may be cast to; null is allowed. On a bad
// index the exception comes first and isGroup stays unchanged.
CZuCvDtATRFCustomAttr& CZuCvDtATRFChildList::At(int index, int* isGroup) const {
    CZuCvDtATRFCustomAttr& child = At(index);
    if (isGroup != nullptr) *isGroup = child.IsGroupAttr();
    return child;
}

int CZuCvDtATRFChildList::Add(std::unique_ptr<CZuCvDtATRFCustomAttr> child) { return Append(m_children, std::move(child)); }

void CZuCvDtATRFChildList::RemoveAt(int index) {
    // Called for its exception, as the erase below does not check the position.
    At(index);
    m_children.erase(m_children.begin() + index);
}

// Destroys the children from last to first.
void CZuCvDtATRFChildList::RemoveAll() {
    while (!m_children.empty()) m_children.pop_back();
}

std::uint64_t CZuCvDtATRFChildList::CheckRule() const {
    std::uint64_t mask = 0;
    for (const auto& child : m_children) mask |= child->CheckRule();
    return mask;
}

// Searches groups at any depth and skips attributes. A group whose only child is an empty group
// also makes the answer true.
bool CZuCvDtATRFChildList::HasEmptyGroup() const {
    for (const auto& child : m_children) {
        if (child->IsGroupAttr() == 0) continue;
        const auto& group = static_cast<const CZuCvDtATRFAttrGroup&>(*child);
        if (group.GetCountChildTag() == 0 || group.GetChildren().HasEmptyGroup()) return true;
    }
    return false;
}

// --- groups ------------------------------------------------------------------------------

CZuCvDtATRFAttrGroup::CZuCvDtATRFAttrGroup(const CString& name, CZuCvDtATRFAttrGroup* parent,
                                           CMVCEventSubject* subject)
    : CZuCvDtATRFAttrGroup(parent, subject) {
    m_strName = name;
}

CZuCvDtATRFAttrGroup::CZuCvDtATRFAttrGroup(const CZuCvDtATRFAttrGroup& other, CZuCvDtATRFAttrGroup* parent,
                                           CMVCEventSubject* subject)
    : CZuCvDtATRFAttrGroup(other.m_strName, parent, subject) {
    // The children are copied with this group as their parent, so the copy does not point back
    // into the source tree.
    CopyChildren(other);
}

// The group keeps its place in the tree and its subject; only the name and the children are taken
// over.
CZuCvDtATRFAttrGroup& CZuCvDtATRFAttrGroup::operator=(const CZuCvDtATRFAttrGroup& other) {
    if (this == &other) return *this;
    m_strName = other.m_strName;
    CopyChildren(other);
    return *this;
}

// The old children go first, so other must be neither this group nor one inside it: the loop would
// then read a destroyed source.
void CZuCvDtATRFAttrGroup::CopyChildren(const CZuCvDtATRFAttrGroup& other) {
    m_children.RemoveAll();
    for (int i = 0; i < other.GetCountChildTag(); ++i) m_children.Add(CopyChild(other.m_children.At(i), this, GetParent()));
}

int CZuCvDtATRFAttrGroup::SetName(const CString& name, int notify) { return Changed(m_strName, name, 23, notify); }

const CZuCvDtATRFCustomAttr& CZuCvDtATRFAttrGroup::GetAtChildTag(int index, int* isGroup) const {
    return m_children.At(index, isGroup);
}
CZuCvDtATRFCustomAttr& CZuCvDtATRFAttrGroup::GetAtChildTagRef(int index, int* isGroup) { return m_children.At(index, isGroup); }

int CZuCvDtATRFAttrGroup::AddAttrTag(int notify) {
    return Added(m_children.Add(std::make_unique<CZuCvDtATRFAttr>(GetParent())), 25, notify);
}

int CZuCvDtATRFAttrGroup::AddAttrTag(const CZuCvDtATRFAttr& attr, int notify) {
    return Added(m_children.Add(std::make_unique<CZuCvDtATRFAttr>(attr, GetParent())), 25, notify);
}

int CZuCvDtATRFAttrGroup::AddGroupTag(int notify) {
    // Only a top-level group takes groups. Otherwise nothing is added, no event is sent and the
    // result is -1, which the accessors reject with an exception, so check it before using it as
    // an index.
    if (IsTopLevelGroup() == 0) return -1;
    return Added(m_children.Add(std::make_unique<CZuCvDtATRFAttrGroup>(this, GetParent())), 24, notify);
}

// The level test concerns this group alone; groups already inside the argument are copied along as
// they are.
int CZuCvDtATRFAttrGroup::AddGroupTag(const CZuCvDtATRFAttrGroup& group, int notify) {
    if (IsTopLevelGroup() == 0) return -1;
    return Added(m_children.Add(std::make_unique<CZuCvDtATRFAttrGroup>(group, this, GetParent())), 24, notify);
}

void CZuCvDtATRFAttrGroup::RemoveAtChildTag(int index, int notify) {
    // Throws on a bad index, so no event is sent for a removal that did not happen.
    m_children.RemoveAt(index);
    Event(26, 0, notify);
}

std::uint64_t CZuCvDtATRFAttrGroup::CheckRule() const {
    // The group's own finding is a missing name, bit 42; the rest comes from its children, nested
    // groups included.
    return m_children.CheckRule() | (m_strName.IsEmpty() ? Bit(42) : 0);
}

// --- attribute sets ----------------------------------------------------------------------

CZuCvDtATRFAttributeSet::CZuCvDtATRFAttributeSet(const CZuCvDtATRFAttributeSet& other, CMVCEventSubject* subject)
    : CZuCvDtATRFBase(ZUCV_SXFATRF_ATTRIBUTESET, subject) {
    *this = other;
}

CZuCvDtATRFAttributeSet& CZuCvDtATRFAttributeSet::operator=(const CZuCvDtATRFAttributeSet& other) {
    // The children are removed before copying, so a self-assignment would otherwise empty the set.
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_strVersion = other.m_strVersion;
    m_strDesignedBy = other.m_strDesignedBy;
    m_children.RemoveAll();
    // Groups directly under a set get a null parent, while those copied inside a group get that
    // group.
    for (int i = 0; i < other.GetCountChildTag(); ++i) m_children.Add(CopyChild(other.m_children.At(i), nullptr, GetParent()));
    return *this;
}

int CZuCvDtATRFAttributeSet::SetName(const CString& text, int notify) { return Changed(m_strName, text, 27, notify); }
int CZuCvDtATRFAttributeSet::SetVersion(const CString& text, int notify) { return Changed(m_strVersion, text, 28, notify); }
int CZuCvDtATRFAttributeSet::SetDesignedBy(const CString& text, int notify) { return Changed(m_strDesignedBy, text, 29, notify); }

const CZuCvDtATRFCustomAttr& CZuCvDtATRFAttributeSet::GetAtChildTag(int index, int* isGroup) const {
    return m_children.At(index, isGroup);
}
CZuCvDtATRFCustomAttr& CZuCvDtATRFAttributeSet::GetAtChildTagRef(int index, int* isGroup) { return m_children.At(index, isGroup); }

int CZuCvDtATRFAttributeSet::AddAttrTag(int notify) {
    return Added(m_children.Add(std::make_unique<CZuCvDtATRFAttr>(GetParent())), 31, notify);
}

// Sets report their children under numbers of their own: 31 for an attribute and 30 for a group,
// against 25 and 24 inside a group.
int CZuCvDtATRFAttributeSet::AddAttrTag(const CZuCvDtATRFAttr& attr, int notify) {
    return Added(m_children.Add(std::make_unique<CZuCvDtATRFAttr>(attr, GetParent())), 31, notify);
}

int CZuCvDtATRFAttributeSet::AddGroupTag(int notify) {
    return Added(m_children.Add(std::make_unique<CZuCvDtATRFAttrGroup>(nullptr, GetParent())), 30, notify);
}

int CZuCvDtATRFAttributeSet::AddGroupTag(const CZuCvDtATRFAttrGroup& group, int notify) {
    return Added(m_children.Add(std::make_unique<CZuCvDtATRFAttrGroup>(group, nullptr, GetParent())), 30, notify);
}

// The removed child is destroyed, so references to it or to anything inside it become invalid.
void CZuCvDtATRFAttributeSet::RemoveAtChildTag(int index, int notify) {
    m_children.RemoveAt(index);
    Event(32, 0, notify);
}

// Sets with different children still count as the same when name, version and designer agree.
int CZuCvDtATRFAttributeSet::IsSameParam(const CZuCvDtATRFAttributeSet& other) const {
    return m_strName == other.m_strName && m_strVersion == other.m_strVersion &&
                   m_strDesignedBy == other.m_strDesignedBy
               ? 1
               : 0;
}

std::uint64_t CZuCvDtATRFAttributeSet::CheckRule() const {
    return EmptyParamBits(m_strName, m_strVersion, m_strDesignedBy, 43) | m_children.CheckRule();
}

// --- the figure --------------------------------------------------------------------------

CZuCvDtATRF::CZuCvDtATRF(const CZuCvDtATRF& other, CMVCEventSubject* subject)
    : CZuCvDtATRFBase(ZUCV_SXFATRF_ATRF, subject) {
    // Copied member by member rather than through the assignment, which calls Clear(1) and would
    // send an event during construction.
    m_strFigureName = other.m_strFigureName;
    for (const auto& set : other.m_aryAttributeSets)
        m_aryAttributeSets.push_back(std::make_unique<CZuCvDtATRFAttributeSet>(*set, subject));
    for (const auto& set : other.m_aryTargetSets)
        m_aryTargetSets.push_back(std::make_unique<CZuCvDtATRFTargetSet>(*set, subject));
}

CZuCvDtATRF& CZuCvDtATRF::operator=(const CZuCvDtATRF& other) {
    if (this == &other) return *this;
    // Reports event 1 in any case, while the figure is empty. Nothing is sent after the copying,
    // so a receiver that reads the figure on this event does not see the new content.
    Clear(1);
    m_strFigureName = other.m_strFigureName;
    for (const auto& set : other.m_aryAttributeSets)
        m_aryAttributeSets.push_back(std::make_unique<CZuCvDtATRFAttributeSet>(*set, GetParent()));
    for (const auto& set : other.m_aryTargetSets)
        m_aryTargetSets.push_back(std::make_unique<CZuCvDtATRFTargetSet>(*set, GetParent()));
    return *this;
}

int CZuCvDtATRF::SetFigureName(const CString& name, int notify) { return Changed(m_strFigureName, name, 37, notify); }

int CZuCvDtATRF::AddAttributeSet(int notify) {
    return Added(Append(m_aryAttributeSets, std::make_unique<CZuCvDtATRFAttributeSet>(GetParent())), 33, notify);
}

int CZuCvDtATRF::AddAttributeSet(const CZuCvDtATRFAttributeSet& set, int notify) {
    return Added(Append(m_aryAttributeSets, std::make_unique<CZuCvDtATRFAttributeSet>(set, GetParent())), 33, notify);
}

const CZuCvDtATRFAttributeSet& CZuCvDtATRF::GetAtAttributeSet(int index) const {
    return CheckedAt(m_aryAttributeSets, index);
}
CZuCvDtATRFAttributeSet& CZuCvDtATRF::GetAtAttributeSetRef(int index) { return CheckedAt(m_aryAttributeSets, index); }

void CZuCvDtATRF::RemoveAtAttributeSet(int index, int notify) {
    // Checks the index first, so a bad one throws with the list unchanged and no event sent.
    CheckedAt(m_aryAttributeSets, index);
    m_aryAttributeSets.erase(m_aryAttributeSets.begin() + index);
    Event(34, 0, notify);
}

// Returns the first set with equal name, version and designer, or -1. Two sets with all three
// empty match each other.
int CZuCvDtATRF::FindAttributeSet(const CZuCvDtATRFAttributeSet& set) const {
    for (int i = 0; i < GetCountAttributeSet(); ++i) {
        if (m_aryAttributeSets[static_cast<size_t>(i)]->IsSameParam(set) != 0) return i;
    }
    return -1;
}

int CZuCvDtATRF::AddTargetSet(int notify) {
    const int index = Append(m_aryTargetSets, std::make_unique<CZuCvDtATRFTargetSet>(GetParent()));
    // Two events for one call: the set with its index first, then its target, so the receiver
    // knows of the set before the target.
    Event(35, index, notify);
    Event(17, 0, notify);  // the set's first target
    return index;
}

int CZuCvDtATRF::AddTargetSet(const CZuCvDtATRFTargetSet& set, int notify) {
    const int index = Append(m_aryTargetSets, std::make_unique<CZuCvDtATRFTargetSet>(set, GetParent()));
    Event(35, index, notify);
    // Sent once however many targets the copied set holds; with three targets there is still a
    // single event 17.
    Event(17, 0, notify);
    return index;
}

const CZuCvDtATRFTargetSet& CZuCvDtATRF::GetAtTargetSet(int index) const { return CheckedAt(m_aryTargetSets, index); }
CZuCvDtATRFTargetSet& CZuCvDtATRF::GetAtTargetSetRef(int index) { return CheckedAt(m_aryTargetSets, index); }

void CZuCvDtATRF::RemoveAtTargetSet(int index, int notify) {
    // Keeps a bad index from reaching the erase, which would be undefined there.
    CheckedAt(m_aryTargetSets, index);
    m_aryTargetSets.erase(m_aryTargetSets.begin() + index);
    Event(36, 0, notify);
}

// Same rule as FindAttributeSet: the first match wins, the targets are not compared, and -1 means
// none.
int CZuCvDtATRF::FindTargetSet(const CZuCvDtATRFTargetSet& set) const {
    for (int i = 0; i < GetCountTargetSet(); ++i) {
        if (m_aryTargetSets[static_cast<size_t>(i)]->IsSameParam(set) != 0) return i;
    }
    return -1;
}

void CZuCvDtATRF::Clear(int notify) {
    m_strFigureName = "";
    m_aryAttributeSets.clear();
    m_aryTargetSets.clear();
    // Comes last, so the receiver finds the figure already empty. The number is that of
    // kZuCvAtrEventEmpty.
    Event(1, 0, notify);
}

// At most one of the two bits can be set, as an empty name is not the background name.
std::uint64_t CZuCvDtATRF::CheckRuleFigure() const {
    std::uint64_t mask = 0;
    if (m_strFigureName.IsEmpty()) mask |= Bit(50);
    if (m_strFigureName == kBackgroundColour) mask |= Bit(51);
    return mask;
}

// The first finding only: no set at all, then per attribute set an empty set or an empty
// group, then an empty target set.
std::uint64_t CZuCvDtATRF::CheckConfiguration() const {
    // Either kind of set is enough: a figure with only target sets passes and skips the attribute
    // loop.
    if (m_aryAttributeSets.empty() && m_aryTargetSets.empty()) return Bit(52);
    for (const auto& set : m_aryAttributeSets) {
        // Must be asked separately, because HasEmptyGroup answers false for a set without
        // children.
        if (set->GetCountChildTag() == 0) return Bit(53);
        if (set->GetChildren().HasEmptyGroup()) return Bit(54);
    }
    for (const auto& set : m_aryTargetSets) {
        if (set->GetCountTarget() == 0) return Bit(55);
    }
    return 0;
}

std::uint64_t CZuCvDtATRF::CheckRule() const {
    // Only the structure check stops at its first finding; the loops below collect from all sets.
    // A named figure with one new attribute set gets bit 53 for the missing children and also 43
    // to 45 for the empty name, version and designer.
    std::uint64_t mask = CheckRuleFigure() | CheckConfiguration();
    for (const auto& set : m_aryAttributeSets) mask |= set->CheckRule();
    for (const auto& set : m_aryTargetSets) mask |= set->CheckRule();
    return mask;
}
