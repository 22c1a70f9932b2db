/*
 * Models a drawing's attribute document as a tree in memory: a root owns figures and set headers,
 * a figure owns attribute sets and target sets, and those own groups, attributes and targets.
 * Ownership runs through CObArray lists of raw pointers that destructors and Init empty with
 * SxfDeleteTags, while copying clones the subtree. Named attributes go through small name tables
 * matched by position with field arrays. Adding a figure to the root indexes it by id and hands
 * the root pointer down, which attribute sets and targets later use to resolve ids. Tags that join
 * a figure after that get the pointer from another SetRootTag call.
 */
#include "cad/converters/sxf/attr/sxf_attr_tags.h"

#include <climits>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/mfc/exceptions.h"
#include "platform/mfc/msvc_format.h"

// The As casts below compare exact runtime classes, so a tag class needs its own entry here to be
// recognised in a list.
VT_IMPLEMENT_DYNAMIC(CQoSxfAttrBase, CObject)
VT_IMPLEMENT_SERIAL(CQoSxfAttrTag, CQoSxfAttrBase, 0)
VT_IMPLEMENT_SERIAL(CQoSxfAttrGroupTag, CQoSxfAttrBase, 0)
VT_IMPLEMENT_SERIAL(CQoSxfAttrSetHeader, CQoSxfAttrBase, 0)
VT_IMPLEMENT_SERIAL(CQoSxfAttributeSetTag, CQoSxfAttrBase, 0)
VT_IMPLEMENT_SERIAL(CQoSxfTargetTag, CQoSxfAttrBase, 0)
VT_IMPLEMENT_SERIAL(CQoSxfTargetSetTag, CQoSxfAttrBase, 0)
VT_IMPLEMENT_SERIAL(CQoSxfFigureTag, CQoSxfAttrBase, 0)
VT_IMPLEMENT_SERIAL(CQoSxfAttributeXMLTag, CObject, 0)

const char* const CQoSxfAttrTag::s_DataName[] = {"name", "type", "unit", nullptr};
const char* const CQoSxfAttrGroupTag::s_DataName[] = {"name", nullptr};
// The order must match the fields arrays in CQoSxfSetHead, which receives this table as a
// parameter and reads name, version and designedBy by position.
const char* const CQoSxfAttrSetHeader::s_DataName[] = {"name", "version", "designedBy", nullptr};
// "id" is not listed although the set has one; SetAttribute and GetAttributes of the class treat
// it separately.
const char* const CQoSxfAttributeSetTag::s_DataName[] = {"name", "version", "designedBy", nullptr};
const char* const CQoSxfTargetTag::s_DataName[] = {"id", "memo", nullptr};
const char* const CQoSxfTargetSetTag::s_DataName[] = {"name", "version", "designedBy", nullptr};
const char* const CQoSxfFigureTag::s_DataName[] = {"id", "name", nullptr};
const char* const CQoSxfAttributeXMLTag::s_DataName[] = {"version", "date", "sxfFile", "application",
                                                         nullptr};

namespace {

bool Empty(const char* s) { return s == nullptr || *s == '\0'; }
// The comparison is by byte and case-sensitive; a null b matches nothing, not even an empty
// string.
bool Same(const CString& a, const char* b) { return b != nullptr && std::strcmp(a, b) == 0; }

// Checked cast by exact class: an object of a class derived from T yields null, and so does a null
// pointer. Callers can therefore pass list entries unchecked and test just the result.
template <class T>
T* As(CObject* o) {
    return o != nullptr && o->GetRuntimeClass() == VT_RUNTIME_CLASS(T) ? static_cast<T*>(o) : nullptr;
}
template <class T>
const T* As(const CObject* o) {
    return o != nullptr && o->GetRuntimeClass() == VT_RUNTIME_CLASS(T) ? static_cast<const T*>(o) : nullptr;
}

// The field of a table name, by the table's order; null for an unlisted name.
CString* FieldOf(const char* const* table, CString* const* fields, const char* name) {
    // The table and the fields array share the index, so a name added to a table needs its field
    // at the same position; the closing null entry ends the scan.
    for (int i = 0; table[i] != nullptr; ++i)
        if (std::strcmp(table[i], name) == 0) return fields[i];
    return nullptr;
}

// Returns 1 after storing and 0 when the name is unlisted or either pointer is null, in which case
// no field changes. An empty value is stored like any other.
int SetField(const char* const* table, CString* const* fields, const char* name, const char* value) {
    if (name == nullptr || value == nullptr) return 0;
    CString* field = FieldOf(table, fields, name);
    if (field == nullptr) return 0;
    *field = value;
    return 1;
}

// Appends the table's names and values (all, or the non-empty ones); the count appended.
int GetFields(const char* const* table, const CString* const* fields, CStringArray* names,
              CStringArray* values, int all) {
    int n = 0;
    for (int i = 0; table[i] != nullptr; ++i) {
        // Names and values are appended in step, so equal positions pair up when both arrays start
        // at the same length. Earlier contents of the arrays stay.
        if (all == 0 && fields[i]->IsEmpty()) continue;
        if (names != nullptr) names->Add(table[i]);
        if (values != nullptr) values->Add(*fields[i]);
        // The count grows even when an array pointer is null, so the caller's completeness test
        // works without collecting anything.
        ++n;
    }
    return n;
}

// A copy of an attribute or a group; null for anything else.
CObject* CloneChild(const CObject* o) {
    // Copying a group runs its copy constructor, which calls CopyChildren and so comes back here
    // for the nested level; the whole subtree is duplicated.
    if (const auto* a = As<CQoSxfAttrTag>(o)) return new CQoSxfAttrTag(*a);
    if (const auto* g = As<CQoSxfAttrGroupTag>(o)) return new CQoSxfAttrGroupTag(*g);
    return nullptr;
}

template <class T>
void CopyList(CObArray& to, const CObArray& from) {
    // The old contents are deleted before copying starts, so the two lists must not be the same
    // one; the assignment operators test for self-assignment first. Source entries that are null
    // or not exactly a T are skipped, which can leave the copy shorter.
    SxfDeleteTags(to);
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        if (const auto* t = As<T>(from.GetAt(i))) to.Add(new T(*t));
}

void CopyChildren(CObArray& to, const CObArray& from) {
    // As in CopyList, the target list is emptied first and must differ from the source. Entries
    // that CloneChild answers with null are dropped.
    SxfDeleteTags(to);
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        if (CObject* c = CloneChild(from.GetAt(i))) to.Add(c);
}

// Compares position by position, so the same children in another order count as different.
bool SameChildren(const CObArray& a, const CObArray& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        const CObject* x = a.GetAt(i);
        const CObject* y = b.GetAt(i);
        if (x == nullptr && y == nullptr) continue;
        // The class of x picks the branch, and y must have that same class or its cast gives null
        // and the lists differ. A null x beside a non-null y reaches the last branch and is
        // unequal too.
        if (const auto* ax = As<CQoSxfAttrTag>(x)) {
            const auto* ay = As<CQoSxfAttrTag>(y);
            if (ay == nullptr || !(*ax == *ay)) return false;
        } else if (const auto* gx = As<CQoSxfAttrGroupTag>(x)) {
            const auto* gy = As<CQoSxfAttrGroupTag>(y);
            if (gy == nullptr || !(*gx == *gy)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Both null, or both of the class and equal.
template <class T>
bool SameList(const CObArray& a, const CObArray& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        const CObject* x = a.GetAt(i);
        const CObject* y = b.GetAt(i);
        if (x == nullptr || y == nullptr) {
            // At least one of the two is null here, so the pointers are equal only when both are.
            if (x != y) return false;
            continue;
        }
        const T* tx = As<T>(x);
        const T* ty = As<T>(y);
        // An entry of a foreign class makes the lists unequal, even if both hold the same object.
        if (tx == nullptr || ty == nullptr || !(*tx == *ty)) return false;
    }
    return true;
}

// Groups, attribute sets and target sets pass the pointer on to their own children, so calls on a
// figure's two lists reach everything below it. The pointer is not owned.
void RootChildren(CObArray& list, CQoSxfAttributeXMLTag* root) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CObject* o = list.GetAt(i);
        if (auto* a = As<CQoSxfAttrTag>(o)) a->SetRootTag(root);
        else if (auto* g = As<CQoSxfAttrGroupTag>(o)) g->SetRootTag(root);
        else if (auto* s = As<CQoSxfAttributeSetTag>(o)) s->SetRootTag(root);
        else if (auto* t = As<CQoSxfTargetSetTag>(o)) t->SetRootTag(root);
        else if (auto* tt = As<CQoSxfTargetTag>(o)) tt->SetRootTag(root);
    }
}

// Counts direct entries, groups included, and with deep set adds what lies inside the groups. Two
// attributes and one group holding three attributes give 3 when shallow and 3 + 3 = 6 when deep.
int ChildCount(const CObArray& list, int deep) {
    int n = static_cast<int>(list.GetSize());
    if (deep != 0)
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (const auto* g = As<CQoSxfAttrGroupTag>(list.GetAt(i))) n += g->GetChildTagCount(1);
    return n;
}

// An empty list gives null for any index; otherwise the index goes straight to GetAt, so the
// caller must keep it within the list. isGroup is written only when an attribute or a group is
// returned.
CObject* ChildAt(const CObArray& list, int index, int* isGroup) {
    if (list.GetSize() == 0) return nullptr;
    CObject* o = list.GetAt(index);
    if (auto* a = As<CQoSxfAttrTag>(o)) {
        if (isGroup != nullptr) *isGroup = 0;
        return a;
    }
    if (auto* g = As<CQoSxfAttrGroupTag>(o)) {
        if (isGroup != nullptr) *isGroup = 1;
        return g;
    }
    return nullptr;
}

// Searches depth first in list order, so a match inside an earlier group wins over a direct child
// that comes later. The attribute found still belongs to its list.
CQoSxfAttrTag* FindIn(const CObArray& list, const char* name) {
    if (name == nullptr) return nullptr;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CObject* o = list.GetAt(i);
        if (auto* a = As<CQoSxfAttrTag>(o)) {
            if (Same(a->GetName(), name)) return a;
        } else if (auto* g = As<CQoSxfAttrGroupTag>(o)) {
            if (CQoSxfAttrTag* found = g->FindAttrTag(name)) return found;
        }
    }
    return nullptr;
}

// Removes every attribute of that name at this level and inside groups, and reports whether
// anything went, not how many.
int RemoveIn(CObArray& list, const char* name) {
    if (name == nullptr) return 0;
    int removed = 0;
    for (INT_PTR i = 0; i < list.GetSize();) {
        CObject* o = list.GetAt(i);
        if (auto* a = As<CQoSxfAttrTag>(o); a != nullptr && Same(a->GetName(), name)) {
            delete a;
            list.RemoveAt(i);
            removed = 1;
            // RemoveAt moves the next entry into position i, so the index must stay put or that
            // entry would be skipped.
            continue;
        }
        if (auto* g = As<CQoSxfAttrGroupTag>(o); g != nullptr && g->RemoveAttrTag(name) != 0) {
            removed = 1;
            // A group is dropped when this removal took its last child. One that was empty before
            // stays, because its RemoveAttrTag returns 0.
            if (g->GetChildTagCount(0) == 0) {
                delete g;
                list.RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
    return removed;
}

bool KeptByReduction(const CString& name) {
    // The literals are matched byte for byte, so stored names must be in the same encoding as
    // these strings are compiled to.
    return Same(name, "等高線") || Same(name, "画像") || Same(name, "背景色");
}

// Keeps the contour, image and background-colour attributes; groups dissolve into their
// container, their survivors appended after its own children.
int Reduce(CObArray& list) {
    // For example, a group holding 等高線 and X followed by 画像 first becomes group, 画像, 等高線 and, once
    // the group is gone, 画像, 等高線, with a result of 2.
    for (INT_PTR i = 0; i < list.GetSize();) {
        CObject* o = list.GetAt(i);
        if (auto* g = As<CQoSxfAttrGroupTag>(o)) {
            // Reducing the group first flattens its own subgroups, so what is moved up consists of
            // kept attributes alone.
            g->OptCC1();
            CObArray& moved = g->GetChildren();
            // Survivors go to the end of the list, where this loop meets them later and keeps them
            // by the same test. Appending leaves index i on the group.
            for (INT_PTR k = 0; k < moved.GetSize(); ++k) list.Add(moved.GetAt(k));
            // RemoveAll drops the pointers without deleting the objects, which now belong to the
            // outer list. Without it the group's destructor would free the attributes just moved.
            moved.RemoveAll();
            delete g;
            list.RemoveAt(i);
            continue;
        }
        auto* a = As<CQoSxfAttrTag>(o);
        if (a == nullptr || !KeptByReduction(a->GetName())) {
            // This also clears out null entries and objects of other classes, since deleting null
            // does nothing.
            delete o;
            list.RemoveAt(i);
            continue;
        }
        ++i;
    }
    return static_cast<int>(list.GetSize());
}

// Comparisons that follow ids into roots can meet the same pair of tags again (figures
// that aim at each other); a pair already under comparison counts as equal, so the
// comparison ends.
class PairGuard {
public:
    // The pair is ordered, so (a, b) and (b, a) are separate entries. Insertion fails when an
    // outer comparison already holds the pair, and Again then reports true.
    PairGuard(const void* a, const void* b) : m_key(a, b) { m_fresh = Active().insert(m_key).second; }
    ~PairGuard() {
        // Only the guard that inserted the pair removes it; a nested one erasing it would lift the
        // protection while the outer comparison is still running.
        if (m_fresh) Active().erase(m_key);
    }
    bool Again() const { return !m_fresh; }

private:
    static std::set<std::pair<const void*, const void*>>& Active() {
        // One set per thread keeps a comparison on one thread from taking a pair in progress on
        // another as already met.
        thread_local std::set<std::pair<const void*, const void*>> active;
        return active;
    }
    std::pair<const void*, const void*> m_key;
    bool m_fresh;
};

}  // namespace

// For lists that own their entries. The objects are destroyed through their CObject base, and null
// entries do no harm; lists of borrowed pointers, such as those FindTargetFigureTag fills, must
// not be passed here.
void SxfDeleteTags(CObArray& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list.GetAt(i);
    list.RemoveAll();
}

// ---- CQoSxfAttrTag ----

CQoSxfAttrTag::CQoSxfAttrTag(const CQoSxfAttrTag& other)
    : CQoSxfAttrBase(other), m_nMark(other.m_nMark), m_strName(other.m_strName),
      m_strType(other.m_strType), m_strUnit(other.m_strUnit), m_strValue(other.m_strValue) {}

CQoSxfAttrTag& CQoSxfAttrTag::operator=(const CQoSxfAttrTag& other) {
    if (this == &other) return *this;
    // Assignment takes over the root pointer as well, so the assigned tag belongs to the source's
    // root until SetRootTag is called.
    m_pRoot = other.m_pRoot;
    m_nMark = other.m_nMark;
    m_strName = other.m_strName;
    m_strType = other.m_strType;
    m_strUnit = other.m_strUnit;
    m_strValue = other.m_strValue;
    return *this;
}

int CQoSxfAttrTag::SetAttribute(const char* name, const char* value) {
    // The order follows s_DataName: name, type, unit. The value is not in the table and cannot be
    // set by this route.
    CString* const fields[] = {&m_strName, &m_strType, &m_strUnit};
    return SetField(s_DataName, fields, name, value);
}

int CQoSxfAttrTag::GetAttributes(CStringArray* names, CStringArray* values, int all) const {
    const CString* const fields[] = {&m_strName, &m_strType, &m_strUnit};
    const int n = GetFields(s_DataName, fields, names, values, all);
    // With all set the answer is 1 even if the fields are empty; otherwise it tells whether any
    // field had text.
    return all != 0 ? 1 : (n > 0 ? 1 : 0);
}

int CQoSxfAttrTag::SetAttributes(const char* name, const char* type, const char* unit) {
    // An empty name refuses the whole call and keeps the old fields. On success a missing type or
    // unit is cleared, while the value and the mark stay as they were.
    if (Empty(name)) return 0;
    m_strName = name;
    m_strType.Empty();
    m_strUnit.Empty();
    if (!Empty(type)) m_strType = type;
    if (!Empty(unit)) m_strUnit = unit;
    return 1;
}

// A nonzero mark is enough to make a nameless attribute valid, and Add accepts it then.
int CQoSxfAttrTag::IsValid() const { return m_nMark != 0 || !m_strName.IsEmpty() ? 1 : 0; }

void CQoSxfAttrTag::Init() {
    CQoSxfAttrBase::Init();
    m_nMark = 0;
    m_strName.Empty();
    m_strType.Empty();
    m_strUnit.Empty();
    m_strValue.Empty();
}

// The root pointer is left out, so equal attributes from different documents compare as equal.
int CQoSxfAttrTag::operator==(const CQoSxfAttrTag& o) const {
    return m_nMark == o.m_nMark && m_strName == o.m_strName && m_strType == o.m_strType &&
                   m_strUnit == o.m_strUnit && m_strValue == o.m_strValue
               ? 1
               : 0;
}

// ---- CQoSxfAttrGroupTag ----

CQoSxfAttrChildren::CQoSxfAttrChildren(const CQoSxfAttrChildren& other) {
    // Children are cloned, because two holders sharing pointers would both delete them.
    CopyChildren(m_aChildren, other.m_aChildren);
}

CQoSxfAttrChildren& CQoSxfAttrChildren::operator=(const CQoSxfAttrChildren& other) {
    if (this != &other) CopyChildren(m_aChildren, other.m_aChildren);
    return *this;
}

CQoSxfAttrChildren::~CQoSxfAttrChildren() { SxfDeleteTags(m_aChildren); }

// Returns the index, or -1 for a null, foreign or invalid attribute. Ownership passes to this
// object only on success; after -1 the caller still has to free the attribute.
int CQoSxfAttrChildren::Add(CQoSxfAttrTag* attr) {
    if (As<CQoSxfAttrTag>(attr) == nullptr || attr->IsValid() == 0) return -1;
    return static_cast<int>(m_aChildren.Add(attr));
}

int CQoSxfAttrChildren::GetChildTagCount(int deep) const { return ChildCount(m_aChildren, deep); }
CObject* CQoSxfAttrChildren::GetChildTag(int index, int* isGroup) const {
    return ChildAt(m_aChildren, index, isGroup);
}
CQoSxfAttrTag* CQoSxfAttrChildren::FindAttrTag(const char* name) const { return FindIn(m_aChildren, name); }
int CQoSxfAttrChildren::RemoveAttrTag(const char* name) { return RemoveIn(m_aChildren, name); }
void CQoSxfAttrChildren::RemoveAll() { SxfDeleteTags(m_aChildren); }
// Flattens groups and drops attributes through Reduce, which calls this again on each group it
// meets; the result is the number of children left.
int CQoSxfAttrChildren::OptCC1() { return Reduce(m_aChildren); }

CQoSxfAttrGroupTag::CQoSxfAttrGroupTag(const CQoSxfAttrGroupTag& other)
    : CQoSxfAttrBase(other), CQoSxfAttrChildren(other), m_strName(other.m_strName), m_nDepth(other.m_nDepth) {}

CQoSxfAttrGroupTag& CQoSxfAttrGroupTag::operator=(const CQoSxfAttrGroupTag& other) {
    if (this == &other) return *this;
    m_pRoot = other.m_pRoot;
    m_strName = other.m_strName;
    m_nDepth = other.m_nDepth;
    // Clones the children and frees the previous ones; the base operator knows nothing of the
    // name, depth or root set above.
    CQoSxfAttrChildren::operator=(other);
    return *this;
}

int CQoSxfAttrGroupTag::SetAttribute(const char* name, const char* value) {
    CString* const fields[] = {&m_strName};
    return SetField(s_DataName, fields, name, value);
}

int CQoSxfAttrGroupTag::GetAttributes(CStringArray* names, CStringArray* values, int all) const {
    const CString* const fields[] = {&m_strName};
    GetFields(s_DataName, fields, names, values, all);
    // Unlike an attribute tag, a group reports success even when it has no name to give.
    return 1;
}

// A null or empty name is accepted and clears the old one, so this call does not fail.
int CQoSxfAttrGroupTag::SetAttributes(const char* name) {
    m_strName.Empty();
    if (!Empty(name)) m_strName = name;
    return 1;
}

void CQoSxfAttrGroupTag::Init() {
    CQoSxfAttrBase::Init();
    m_strName.Empty();
    SxfDeleteTags(m_aChildren);
    m_nDepth = 1;
}

// Reaches only the children present now; a child added afterwards does not get the root from Add.
void CQoSxfAttrGroupTag::SetRootTag(CQoSxfAttributeXMLTag* root) {
    m_pRoot = root;
    RootChildren(m_aChildren, root);
}

// Depth takes part, so groups with the same name and children differ when they sit at different
// nesting levels.
int CQoSxfAttrGroupTag::operator==(const CQoSxfAttrGroupTag& o) const {
    return m_strName == o.m_strName && m_nDepth == o.m_nDepth && SameChildren(m_aChildren, o.m_aChildren)
               ? 1
               : 0;
}

// Nesting stops at two levels: a group at depth 1, as Init leaves it, accepts a group and gives it
// depth 2, and that one then refuses further groups with -1. A refused group still belongs to the
// caller.
int CQoSxfAttrGroupTag::Add(CQoSxfAttrGroupTag* group) {
    if (As<CQoSxfAttrGroupTag>(group) == nullptr || group->IsValid() == 0 || m_nDepth >= 2) return -1;
    group->m_nDepth = m_nDepth + 1;
    return static_cast<int>(m_aChildren.Add(group));
}


// ---- CQoSxfSetHead ----

int CQoSxfSetHead::SetHeadField(const char* const* dataNames, const char* name, const char* value) {
    // The caller's table must list its names in this order and have no more than these three
    // entries, since its index picks the field.
    CString* const fields[] = {&m_strName, &m_strVersion, &m_strDesignedBy};
    return SetField(dataNames, fields, name, value);
}

int CQoSxfSetHead::GetHeadFields(const char* const* dataNames, CStringArray* names, CStringArray* values,
                                 int all) const {
    const CString* const fields[] = {&m_strName, &m_strVersion, &m_strDesignedBy};
    const int n = GetFields(dataNames, fields, names, values, all);
    // Without all, success needs the three fields filled. A partial head returns 0, yet its
    // non-empty fields have already been appended to the arrays.
    return all != 0 ? 1 : (n == 3 ? 1 : 0);
}

int CQoSxfSetHead::SetHeadAttributes(const char* name, const char* version, const char* designedBy) {
    // All or nothing: one missing part leaves the old head untouched.
    if (Empty(name) || Empty(version) || Empty(designedBy)) return 0;
    SetHead(name, version, designedBy);
    return 1;
}

void CQoSxfSetHead::SetHead(const CString& name, const CString& version, const CString& designedBy) {
    m_strName = name;
    m_strVersion = version;
    m_strDesignedBy = designedBy;
}

// A head with one or two fields filled is neither complete nor empty, a difference
// CQoSxfAttributeSetTag::IsValid depends on.
bool CQoSxfSetHead::IsHeadComplete() const {
    return !m_strName.IsEmpty() && !m_strVersion.IsEmpty() && !m_strDesignedBy.IsEmpty();
}

bool CQoSxfSetHead::IsHeadEmpty() const {
    return m_strName.IsEmpty() && m_strVersion.IsEmpty() && m_strDesignedBy.IsEmpty();
}

void CQoSxfSetHead::EmptyHead() {
    m_strName.Empty();
    m_strVersion.Empty();
    m_strDesignedBy.Empty();
}

bool CQoSxfSetHead::SameHead(const CQoSxfSetHead& o) const {
    return m_strName == o.m_strName && m_strVersion == o.m_strVersion && m_strDesignedBy == o.m_strDesignedBy;
}

// ---- CQoSxfAttrSetHeader ----

CQoSxfAttrSetHeader::CQoSxfAttrSetHeader(const CQoSxfAttrSetHeader& other) = default;

CQoSxfAttrSetHeader& CQoSxfAttrSetHeader::operator=(const CQoSxfAttrSetHeader& other) {
    if (this == &other) return *this;
    m_pRoot = other.m_pRoot;
    CQoSxfSetHead::operator=(other);
    m_strID = other.m_strID;
    return *this;
}

int CQoSxfAttrSetHeader::SetAttribute(const char* name, const char* value) {
    return SetHeadField(s_DataName, name, value);
}

int CQoSxfAttrSetHeader::GetAttributes(CStringArray* names, CStringArray* values, int all) const {
    return GetHeadFields(s_DataName, names, values, all);
}

int CQoSxfAttrSetHeader::SetAttributes(const char* name, const char* version, const char* designedBy) {
    return SetHeadAttributes(name, version, designedBy);
}

// The id is required as well as the full head, because attribute sets find their header by it.
int CQoSxfAttrSetHeader::IsValid() const {
    return IsHeadComplete() && !m_strID.IsEmpty() ? 1 : 0;
}

void CQoSxfAttrSetHeader::Init() {
    CQoSxfAttrBase::Init();
    EmptyHead();
    m_strID.Empty();
}

// The id is left out on purpose of comparing content: headers from two documents may carry the
// same data under different ids, and the attribute set comparison relies on that.
int CQoSxfAttrSetHeader::operator==(const CQoSxfAttrSetHeader& o) const {
    return SameHead(o) ? 1 : 0;
}

// ---- CQoSxfAttributeSetTag ----

CQoSxfAttributeSetTag::CQoSxfAttributeSetTag(const CQoSxfAttributeSetTag& other)
    : CQoSxfAttrBase(other), CQoSxfAttrChildren(other), CQoSxfSetHead(other), m_strID(other.m_strID) {}

CQoSxfAttributeSetTag& CQoSxfAttributeSetTag::operator=(const CQoSxfAttributeSetTag& other) {
    if (this == &other) return *this;
    m_pRoot = other.m_pRoot;
    CQoSxfSetHead::operator=(other);
    m_strID = other.m_strID;
    CQoSxfAttrChildren::operator=(other);
    return *this;
}

int CQoSxfAttributeSetTag::SetAttribute(const char* name, const char* value) {
    // Handled ahead of the table, which has no "id" entry; a null value falls through and is
    // refused by SetField.
    if (name != nullptr && value != nullptr && std::strcmp(name, "id") == 0) {
        m_strID = value;
        return 1;
    }
    return SetHeadField(s_DataName, name, value);
}

int CQoSxfAttributeSetTag::GetAttributes(CStringArray* names, CStringArray* values, int all) const {
    // Under a root of version "3.1" a set is reported by its id alone, and its own head fields are
    // not listed. The result is 1 even when the id is empty, and the all flag has no effect here.
    // Without a root, or with another version, the head is reported instead.
    if (m_pRoot != nullptr && Same(m_pRoot->GetVersion(), "3.1")) {
        if (!m_strID.IsEmpty()) {
            if (names != nullptr) names->Add("id");
            if (values != nullptr) values->Add(m_strID);
        }
        return 1;
    }
    return GetHeadFields(s_DataName, names, values, all);
}

int CQoSxfAttributeSetTag::SetAttributes(const char* name, const char* version, const char* designedBy) {
    return SetHeadAttributes(name, version, designedBy);
}

int CQoSxfAttributeSetTag::IsValid() const {
    // Two forms are valid: a complete head, with or without an id, or an empty head with an id
    // that refers to a header. A partly filled head is invalid even when an id is present.
    return IsHeadComplete() || (IsHeadEmpty() && !m_strID.IsEmpty()) ? 1 : 0;
}

void CQoSxfAttributeSetTag::Init() {
    CQoSxfAttrBase::Init();
    EmptyHead();
    SxfDeleteTags(m_aChildren);
    m_strID.Empty();
}

void CQoSxfAttributeSetTag::SetRootTag(CQoSxfAttributeXMLTag* root) {
    m_pRoot = root;
    RootChildren(m_aChildren, root);
}

int CQoSxfAttributeSetTag::operator==(const CQoSxfAttributeSetTag& o) const {
    if (!SameHead(o)) return 0;
    // A set that has an id never equals one without, whatever their heads and children hold.
    if (m_strID.IsEmpty() != o.m_strID.IsEmpty()) return 0;
    // If either side has no root, the ids cannot be resolved and do not take part; the heads and
    // children decide.
    if (!m_strID.IsEmpty() && m_pRoot != nullptr && o.m_pRoot != nullptr) {
        // Ids are local to a root. Between two roots, "1" and "5" match when both name headers
        // with the same name, version and designedBy; within one root the ids themselves must be
        // equal.
        if (m_pRoot != o.m_pRoot) {
            const CQoSxfAttrSetHeader* a = m_pRoot->FindAttrSetHeader(m_strID);
            const CQoSxfAttrSetHeader* b = o.m_pRoot->FindAttrSetHeader(o.m_strID);
            // An id that names no header compares as the id itself.
            if (a != nullptr && b != nullptr) {
                if (!(*a == *b)) return 0;
            } else if (!(m_strID == o.m_strID)) {
                return 0;
            }
        } else if (!(m_strID == o.m_strID)) {
            return 0;
        }
    }
    return SameChildren(m_aChildren, o.m_aChildren) ? 1 : 0;
}

// Sets no depth, so a group keeps the depth it brings, and after Init that is 1, the top level. As
// elsewhere, -1 means the caller keeps the object.
int CQoSxfAttributeSetTag::Add(CQoSxfAttrGroupTag* group) {
    if (As<CQoSxfAttrGroupTag>(group) == nullptr || group->IsValid() == 0) return -1;
    return static_cast<int>(m_aChildren.Add(group));
}


// ---- CQoSxfTargetTag ----

CQoSxfTargetTag::CQoSxfTargetTag(const CQoSxfTargetTag& other) = default;

CQoSxfTargetTag& CQoSxfTargetTag::operator=(const CQoSxfTargetTag& other) {
    if (this == &other) return *this;
    m_pRoot = other.m_pRoot;
    m_nMark = other.m_nMark;
    m_strID = other.m_strID;
    m_strMemo = other.m_strMemo;
    return *this;
}

int CQoSxfTargetTag::SetAttribute(const char* name, const char* value) {
    CString* const fields[] = {&m_strID, &m_strMemo};
    return SetField(s_DataName, fields, name, value);
}

int CQoSxfTargetTag::GetAttributes(CStringArray* names, CStringArray* values, int all) const {
    const CString* const fields[] = {&m_strID, &m_strMemo};
    const int n = GetFields(s_DataName, fields, names, values, all);
    // The id or the memo alone is enough for success when all is 0.
    return all != 0 ? 1 : (n > 0 ? 1 : 0);
}

int CQoSxfTargetTag::SetAttributes(const char* id, const char* memo) {
    // An empty id refuses the call and changes nothing; a missing memo clears the old one.
    if (Empty(id)) return 0;
    m_strID = id;
    m_strMemo.Empty();
    if (!Empty(memo)) m_strMemo = memo;
    return 1;
}

void CQoSxfTargetTag::Init() {
    CQoSxfAttrBase::Init();
    m_nMark = 0;
    m_strID.Empty();
    m_strMemo.Empty();
}

int CQoSxfTargetTag::operator==(const CQoSxfTargetTag& o) const {
    if (m_nMark != o.m_nMark) return 0;
    // With both roots known, a target equals another when the figures they aim at are equal, and
    // that comparison includes the figure ids. Otherwise the target ids are compared, and the memo
    // counts in neither case.
    if (m_pRoot != nullptr && o.m_pRoot != nullptr) {
        const CQoSxfFigureTag* a = m_pRoot->Find(m_strID);
        const CQoSxfFigureTag* b = o.m_pRoot->Find(o.m_strID);
        // An id that names no figure compares as the id itself.
        if (a != nullptr && b != nullptr) {
            // Say A aims at B and B at A in two documents. Comparing the A figures guards the B
            // pair, whose targets guard the A pair, whose targets meet the B pair again; that
            // inner test answers equal and the recursion unwinds.
            const PairGuard guard(a, b);
            return guard.Again() || *a == *b ? 1 : 0;
        }
    }
    return m_strID == o.m_strID ? 1 : 0;
}

// ---- CQoSxfTargetSetTag ----

CQoSxfTargetSetTag::CQoSxfTargetSetTag(const CQoSxfTargetSetTag& other)
    : CQoSxfAttrBase(other), CQoSxfSetHead(other) {
    // Targets are cloned because this set deletes its own list in the destructor.
    CopyList<CQoSxfTargetTag>(m_aTargets, other.m_aTargets);
}

CQoSxfTargetSetTag& CQoSxfTargetSetTag::operator=(const CQoSxfTargetSetTag& other) {
    if (this == &other) return *this;
    m_pRoot = other.m_pRoot;
    CQoSxfSetHead::operator=(other);
    CopyList<CQoSxfTargetTag>(m_aTargets, other.m_aTargets);
    return *this;
}

CQoSxfTargetSetTag::~CQoSxfTargetSetTag() { SxfDeleteTags(m_aTargets); }

int CQoSxfTargetSetTag::SetAttribute(const char* name, const char* value) {
    return SetHeadField(s_DataName, name, value);
}

int CQoSxfTargetSetTag::GetAttributes(CStringArray* names, CStringArray* values, int all) const {
    return GetHeadFields(s_DataName, names, values, all);
}

int CQoSxfTargetSetTag::SetAttributes(const char* name, const char* version, const char* designedBy) {
    return SetHeadAttributes(name, version, designedBy);
}

int CQoSxfTargetSetTag::IsValid() const {
    return IsHeadComplete() ? 1 : 0;
}

void CQoSxfTargetSetTag::Init() {
    CQoSxfAttrBase::Init();
    EmptyHead();
    SxfDeleteTags(m_aTargets);
}

void CQoSxfTargetSetTag::SetRootTag(CQoSxfAttributeXMLTag* root) {
    m_pRoot = root;
    // Targets need the root so that their comparison can look up the figures they name.
    RootChildren(m_aTargets, root);
}

int CQoSxfTargetSetTag::operator==(const CQoSxfTargetSetTag& o) const {
    // Targets are compared by position, so their order matters.
    return SameHead(o) && SameList<CQoSxfTargetTag>(m_aTargets, o.m_aTargets) ? 1 : 0;
}

// The set owns the target once an index is returned; with -1 nothing was stored.
int CQoSxfTargetSetTag::Add(CQoSxfTargetTag* target) {
    if (As<CQoSxfTargetTag>(target) == nullptr || target->IsValid() == 0) return -1;
    return static_cast<int>(m_aTargets.Add(target));
}

CQoSxfTargetTag* CQoSxfTargetSetTag::GetTargetTag(int index) const {
    // Only the empty list is caught; for any other list the caller must pass an index within
    // range.
    if (m_aTargets.GetSize() == 0) return nullptr;
    return As<CQoSxfTargetTag>(m_aTargets.GetAt(index));
}

CQoSxfTargetTag* CQoSxfTargetSetTag::FindTargetTag(const char* id) const {
    if (id == nullptr) return nullptr;
    for (INT_PTR i = 0; i < m_aTargets.GetSize(); ++i)
        if (auto* t = As<CQoSxfTargetTag>(m_aTargets.GetAt(i)); t != nullptr && Same(t->GetID(), id)) return t;
    return nullptr;
}

// Returns 1 when the id is present and leaves memo untouched when it is not.
int CQoSxfTargetSetTag::FindTargetTag(const char* id, CString* memo) const {
    const CQoSxfTargetTag* t = FindTargetTag(id);
    if (t == nullptr) return 0;
    if (memo != nullptr) *memo = t->GetMemo();
    return 1;
}

// Removes the first target with this id and stops; a duplicate further on stays.
int CQoSxfTargetSetTag::RemoveTargetTag(const char* id) {
    if (id == nullptr) return 0;
    for (INT_PTR i = 0; i < m_aTargets.GetSize(); ++i) {
        auto* t = As<CQoSxfTargetTag>(m_aTargets.GetAt(i));
        if (t != nullptr && Same(t->GetID(), id)) {
            delete t;
            m_aTargets.RemoveAt(i);
            return 1;
        }
    }
    return 0;
}

// There is no range test here, so the index must be valid. The object is deleted along with its
// entry.
void CQoSxfTargetSetTag::RemoveTargetTag(int index) {
    CObject* o = m_aTargets.GetAt(index);
    delete o;
    m_aTargets.RemoveAt(index);
}

void CQoSxfTargetSetTag::RemoveAll() { SxfDeleteTags(m_aTargets); }

// ---- CQoSxfFigureTag ----

CQoSxfFigureTag::CQoSxfFigureTag(const CQoSxfFigureTag& other)
    : CQoSxfAttrBase(other), m_nKind(other.m_nKind), m_strID(other.m_strID), m_strName(other.m_strName),
      m_attr(other.m_attr), m_nDtbNo(other.m_nDtbNo), m_dwElemNo(other.m_dwElemNo) {
    // Both lists are cloned, because the destructor deletes whatever they hold.
    CopyList<CQoSxfAttributeSetTag>(m_aAttrSets, other.m_aAttrSets);
    CopyList<CQoSxfTargetSetTag>(m_aTargetSets, other.m_aTargetSets);
}

CQoSxfFigureTag& CQoSxfFigureTag::operator=(const CQoSxfFigureTag& other) {
    if (this == &other) return *this;
    m_pRoot = other.m_pRoot;
    m_nKind = other.m_nKind;
    m_strID = other.m_strID;
    m_strName = other.m_strName;
    m_attr = other.m_attr;
    m_nDtbNo = other.m_nDtbNo;
    m_dwElemNo = other.m_dwElemNo;
    CopyList<CQoSxfAttributeSetTag>(m_aAttrSets, other.m_aAttrSets);
    CopyList<CQoSxfTargetSetTag>(m_aTargetSets, other.m_aTargetSets);
    return *this;
}

CQoSxfFigureTag::~CQoSxfFigureTag() { RemoveAll(); }

int CQoSxfFigureTag::SetAttribute(const char* name, const char* value) {
    CString* const fields[] = {&m_strID, &m_strName};
    return SetField(s_DataName, fields, name, value);
}

int CQoSxfFigureTag::GetAttributes(CStringArray* names, CStringArray* values, int all) const {
    const CString* const fields[] = {&m_strID, &m_strName};
    const int n = GetFields(s_DataName, fields, names, values, all);
    // Without all, both the id and the name must be filled for success.
    return all != 0 ? 1 : (n == 2 ? 1 : 0);
}

int CQoSxfFigureTag::SetAttributes(const char* id, const char* name) {
    if (Empty(id) || Empty(name)) return 0;
    m_strID = id;
    m_strName = name;
    return 1;
}

// A figure of kind 0 needs an id; a figure of another kind is valid without one.
int CQoSxfFigureTag::IsValid() const { return m_nKind != 0 || !m_strID.IsEmpty() ? 1 : 0; }

// Resets the whole figure, embedded attribute and sets included, and returns it to the kind that
// keeps its attributes in sets.
void CQoSxfFigureTag::Init() {
    CQoSxfAttrBase::Init();
    m_nKind = kSxfFigureATRF;
    m_strID.Empty();
    m_strName.Empty();
    m_attr.Init();
    RemoveAll();
    m_nDtbNo = -1;
    m_dwElemNo = 0;
}

// The embedded m_attr gets no root from here; just the two lists are passed through.
void CQoSxfFigureTag::SetRootTag(CQoSxfAttributeXMLTag* root) {
    m_pRoot = root;
    RootChildren(m_aAttrSets, root);
    RootChildren(m_aTargetSets, root);
}

int CQoSxfFigureTag::operator==(const CQoSxfFigureTag& o) const {
    if (!(m_strID == o.m_strID) || m_nKind != o.m_nKind || !(m_strName == o.m_strName)) return 0;
    // For a kind that does not embed, whatever m_attr holds is ignored. m_nDtbNo and m_dwElemNo
    // never affect equality.
    if (EmbedsAttr() && !(m_attr == o.m_attr)) return 0;
    return SameSets(o) ? 1 : 0;
}

// Without the id: a figure of kind 1 or 2 is its embedded attribute, whatever sets it holds.
int CQoSxfFigureTag::IsEqualAttr(const CQoSxfFigureTag& o) const {
    if (m_nKind != o.m_nKind || !(m_strName == o.m_strName)) return 0;
    if (EmbedsAttr()) return m_attr == o.m_attr ? 1 : 0;
    return SameSets(o) ? 1 : 0;
}

bool CQoSxfFigureTag::EmbedsAttr() const { return m_nKind == kSxfFigureATRU || m_nKind == kSxfFigureATRS; }

bool CQoSxfFigureTag::SameSets(const CQoSxfFigureTag& o) const {
    return SameList<CQoSxfAttributeSetTag>(m_aAttrSets, o.m_aAttrSets) &&
           SameList<CQoSxfTargetSetTag>(m_aTargetSets, o.m_aTargetSets);
}

// An index means the figure now owns the set and will delete it; -1 leaves it with the caller.
int CQoSxfFigureTag::Add(CQoSxfAttributeSetTag* set) {
    if (As<CQoSxfAttributeSetTag>(set) == nullptr || set->IsValid() == 0) return -1;
    return static_cast<int>(m_aAttrSets.Add(set));
}

int CQoSxfFigureTag::Add(CQoSxfTargetSetTag* set) {
    if (As<CQoSxfTargetSetTag>(set) == nullptr || set->IsValid() == 0) return -1;
    return static_cast<int>(m_aTargetSets.Add(set));
}

CQoSxfAttributeSetTag* CQoSxfFigureTag::GetAttrSetTag(int index) const {
    // Both ends of the range are checked, so an index out of bounds gives null here, unlike
    // CQoSxfTargetSetTag::GetTargetTag.
    if (index < 0 || index >= m_aAttrSets.GetSize()) return nullptr;
    return As<CQoSxfAttributeSetTag>(m_aAttrSets.GetAt(index));
}

CQoSxfTargetSetTag* CQoSxfFigureTag::GetTargetSetTag(int index) const {
    if (index < 0 || index >= m_aTargetSets.GetSize()) return nullptr;
    return As<CQoSxfTargetSetTag>(m_aTargetSets.GetAt(index));
}

CQoSxfAttrTag* CQoSxfFigureTag::FindAttrTag(const char* attrName, const char* setName) const {
    if (attrName == nullptr) return nullptr;
    // These kinds hold one attribute of their own, so setName plays no part. The pointer returned
    // refers into the figure and must not be deleted.
    if (m_nKind == kSxfFigureATRU || m_nKind == kSxfFigureATRS)
        return Same(m_attr.GetName(), attrName) ? const_cast<CQoSxfAttrTag*>(&m_attr) : nullptr;
    if (m_nKind != kSxfFigureATRF) return nullptr;
    for (INT_PTR i = 0; i < m_aAttrSets.GetSize(); ++i) {
        const auto* set = As<CQoSxfAttributeSetTag>(m_aAttrSets.GetAt(i));
        if (set == nullptr) continue;
        if (!Empty(setName)) {
            if (!Same(set->GetName(), setName)) continue;
            // With a set name the search ends at the first set so named, even if the attribute is
            // missing there; a later set with the same name is not tried.
            return set->FindAttrTag(attrName);
        }
        if (CQoSxfAttrTag* a = set->FindAttrTag(attrName)) return a;
    }
    return nullptr;
}

int CQoSxfFigureTag::RemoveAttrTag(const char* attrName, const char* setName) {
    if (attrName == nullptr) return 0;
    if (m_nKind == kSxfFigureATRU || m_nKind == kSxfFigureATRS) {
        if (!Same(m_attr.GetName(), attrName)) return 0;
        // Removing the embedded attribute resets the entire figure: id, name and sets go with it,
        // and the kind changes too.
        Init();
        return 1;
    }
    int removed = 0;
    for (INT_PTR i = 0; i < m_aAttrSets.GetSize();) {
        auto* set = As<CQoSxfAttributeSetTag>(m_aAttrSets.GetAt(i));
        // An empty setName means any set. Unlike FindAttrTag, this goes on through all sets that
        // match.
        if (set != nullptr && (Empty(setName) || Same(set->GetName(), setName)) &&
            set->RemoveAttrTag(attrName) != 0) {
            removed = 1;
            // A set whose last child was just removed is deleted with it, and the index stays
            // because the next set has moved into its place.
            if (set->GetChildTagCount(0) == 0) {
                delete set;
                m_aAttrSets.RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
    return removed;
}

int CQoSxfFigureTag::HasTargetTag(const char* id) const {
    // A figure does not count as pointing at itself, so its own id gives 0 even if a target names
    // it.
    if (id == nullptr || Same(m_strID, id)) return 0;
    for (INT_PTR i = 0; i < m_aTargetSets.GetSize(); ++i)
        if (const auto* s = As<CQoSxfTargetSetTag>(m_aTargetSets.GetAt(i)); s != nullptr && s->FindTargetTag(id))
            return 1;
    return 0;
}

int CQoSxfFigureTag::FindTargetTag(const char* id, CObArray* out) const {
    if (Empty(id)) return 0;
    for (INT_PTR i = 0; i < m_aTargetSets.GetSize(); ++i) {
        auto* s = As<CQoSxfTargetSetTag>(m_aTargetSets.GetAt(i));
        if (s != nullptr && s->FindTargetTag(id) != nullptr) {
            // The set is lent, not given: it still belongs to the figure. Only the first set with
            // the id is appended, after anything already in out.
            if (out != nullptr) out->Add(s);
            return 1;
        }
    }
    return 0;
}

// Adds each target id once and returns the size of out, counting what it held before. If out holds
// "5" and the targets are 5, 7, 7, it ends as 5, 7 and the result is 2. With no target sets the
// result is 0 whatever out holds.
int CQoSxfFigureTag::GetTargetID(CStringArray* out) const {
    if (out == nullptr) return -1;
    if (m_aTargetSets.GetSize() == 0) return 0;
    for (INT_PTR i = 0; i < m_aTargetSets.GetSize(); ++i) {
        const auto* set = As<CQoSxfTargetSetTag>(m_aTargetSets.GetAt(i));
        for (int t = 0; set != nullptr && t < set->GetTargetTagCount(); ++t) {
            const CQoSxfTargetTag* target = set->GetTargetTag(t);
            if (target == nullptr) continue;
            bool known = false;
            for (INT_PTR k = 0; k < out->GetSize() && !known; ++k) known = out->GetAt(k) == target->GetID();
            if (!known) out->Add(target->GetID());
        }
    }
    return static_cast<int>(out->GetSize());
}

void CQoSxfFigureTag::RemoveAll() {
    SxfDeleteTags(m_aAttrSets);
    SxfDeleteTags(m_aTargetSets);
}

// ---- CQoSxfAttributeXMLTag ----

CQoSxfAttributeXMLTag::CQoSxfAttributeXMLTag(const CQoSxfAttributeXMLTag& other) : CObject(other) {
    *this = other;
}

CQoSxfAttributeXMLTag& CQoSxfAttributeXMLTag::operator=(const CQoSxfAttributeXMLTag& other) {
    // This test is essential: RemoveAll below would otherwise destroy the figures about to be
    // copied.
    if (this == &other) return *this;
    RemoveAll();
    m_strVersion = other.m_strVersion;
    m_strDate = other.m_strDate;
    m_strSxfFile = other.m_strSxfFile;
    m_strApplication = other.m_strApplication;
    // The id map is empty after RemoveAll and is not refilled here, so Find on the copy scans the
    // list until Reindex is called.
    CopyList<CQoSxfFigureTag>(m_aFigures, other.m_aFigures);
    CopyList<CQoSxfAttrSetHeader>(m_aHeaders, other.m_aHeaders);
    return *this;
}

CQoSxfAttributeXMLTag::~CQoSxfAttributeXMLTag() { RemoveAll(); }

int CQoSxfAttributeXMLTag::SetAttribute(const char* name, const char* value) {
    CString* const fields[] = {&m_strVersion, &m_strDate, &m_strSxfFile, &m_strApplication};
    return SetField(s_DataName, fields, name, value);
}

int CQoSxfAttributeXMLTag::GetAttributes(CStringArray* names, CStringArray* values, int all) const {
    const CString* const fields[] = {&m_strVersion, &m_strDate, &m_strSxfFile, &m_strApplication};
    const int n = GetFields(s_DataName, fields, names, values, all);
    // Success without all needs the four fields filled, the version among them.
    return all != 0 ? 1 : (n == 4 ? 1 : 0);
}

int CQoSxfAttributeXMLTag::SetAttributes(const char* version, const char* date, const char* sxfFile,
                                         const char* application) {
    if (Empty(date) || Empty(sxfFile) || Empty(application)) return 0;
    // The version is the one optional argument and falls back to "3.0". It matters beyond the
    // text, as "3.1" makes attribute sets report themselves by id.
    m_strVersion = Empty(version) ? "3.0" : version;
    m_strDate = date;
    m_strSxfFile = sxfFile;
    m_strApplication = application;
    return 1;
}

int CQoSxfAttributeXMLTag::IsValid() const {
    // The version is not tested, in line with its being optional in SetAttributes.
    return !m_strDate.IsEmpty() && !m_strSxfFile.IsEmpty() && !m_strApplication.IsEmpty() ? 1 : 0;
}

void CQoSxfAttributeXMLTag::Init() {
    m_strVersion = "3.0";
    m_strDate.Empty();
    m_strSxfFile.Empty();
    m_strApplication.Empty();
    RemoveAll();
}

void CQoSxfAttributeXMLTag::RemoveAll() {
    SxfDeleteTags(m_aFigures);
    // The map holds plain pointers to the figures just deleted, so it must be cleared together
    // with the list.
    m_mapFigures.clear();
    SxfDeleteTags(m_aHeaders);
    SxfDeleteTags(m_aDuplicates);
}

// Returns the index, -1 for a null, foreign or invalid figure, or -2 when the map already has the
// id. The root takes ownership only when an index is returned.
int CQoSxfAttributeXMLTag::Add(CQoSxfFigureTag* figure) {
    if (As<CQoSxfFigureTag>(figure) == nullptr || figure->IsValid() == 0) return -1;
    const std::string id = figure->GetID().str();
    if (m_mapFigures.count(id) != 0) return -2;
    m_mapFigures[id] = figure;
    // From here on, the figure's sets and targets resolve their ids in this root.
    figure->SetRootTag(this);
    return static_cast<int>(m_aFigures.Add(figure));
}

// Ids are not checked for duplicates; when two headers share one, FindAttrSetHeader returns the
// earlier.
int CQoSxfAttributeXMLTag::AddAttrSet(CQoSxfAttrSetHeader* header) {
    if (As<CQoSxfAttrSetHeader>(header) == nullptr || header->IsValid() == 0) return -1;
    header->SetRootTag(this);
    return static_cast<int>(m_aHeaders.Add(header));
}

// The index must be in range unless the list is empty, which gives null.
CQoSxfFigureTag* CQoSxfAttributeXMLTag::GetFigureTag(int index) const {
    if (m_aFigures.GetSize() == 0) return nullptr;
    return As<CQoSxfFigureTag>(m_aFigures.GetAt(index));
}

CQoSxfAttrSetHeader* CQoSxfAttributeXMLTag::GetAttrSetHeader(int index) const {
    if (m_aHeaders.GetSize() == 0) return nullptr;
    return As<CQoSxfAttrSetHeader>(m_aHeaders.GetAt(index));
}

CQoSxfFigureTag* CQoSxfAttributeXMLTag::Find(const char* id) const {
    if (id == nullptr) return nullptr;
    // The map is the quick path. The scan below serves figures it does not list under their
    // present id, for example after a copy or after SetAttribute changed the id without telling
    // the root.
    if (auto it = m_mapFigures.find(id); it != m_mapFigures.end()) return it->second;
    for (INT_PTR i = 0; i < m_aFigures.GetSize(); ++i)
        if (auto* f = As<CQoSxfFigureTag>(m_aFigures.GetAt(i)); f != nullptr && Same(f->GetID(), id)) return f;
    return nullptr;
}

void CQoSxfAttributeXMLTag::Remove(const char* id) {
    if (id == nullptr) return;
    CQoSxfFigureTag* target = nullptr;
    if (auto it = m_mapFigures.find(id); it != m_mapFigures.end()) {
        target = it->second;
        // The entry has to go before the figure is deleted, or the map would keep a dangling
        // pointer.
        m_mapFigures.erase(it);
    } else {
        target = Find(id);
    }
    if (target == nullptr) return;
    for (INT_PTR i = 0; i < m_aFigures.GetSize(); ++i)
        if (m_aFigures.GetAt(i) == target) {
            m_aFigures.RemoveAt(i);
            break;
        }
    // Deletion comes last, once the list has let go of the figure. Targets in other figures that
    // name this id are left alone; RemoveTargetTag clears those.
    delete target;
}

int CQoSxfAttributeXMLTag::FindTargetFigureTag(const char* id, CObArray* out) const {
    if (Empty(id)) return 0;
    // The list receives borrowed pointers, so clearing it frees nothing and the root remains the
    // owner.
    if (out != nullptr) out->RemoveAll();
    int n = 0;
    for (INT_PTR i = 0; i < m_aFigures.GetSize(); ++i) {
        auto* f = As<CQoSxfFigureTag>(m_aFigures.GetAt(i));
        // A figure is counted once however many of its sets name the id, and the figure that bears
        // the id is left out.
        if (f == nullptr || Same(f->GetID(), id) || f->HasTargetTag(id) == 0) continue;
        if (out != nullptr) out->Add(f);
        ++n;
    }
    return n;
}

CString CQoSxfAttributeXMLTag::CreateNewID() const {
    // Starts one above the figure count and takes the first free number, so lower gaps are not
    // filled: ids 1, 2 and 4 give a count of 3, 4 is taken, and the result is "5". The wider type
    // keeps the addition from overflowing, and the limit keeps the cast to int exact.
    for (long long n = GetFigureTagCount() + 1LL; n < INT_MAX; ++n) {
        CString id;
        id.Format("%d", static_cast<int>(n));
        if (Find(id) == nullptr) return id;
    }
    // An empty string tells the caller that no number was free.
    return CString();
}

// Renames a figure and redirects the targets of the other figures that named it. The result is -1
// for an empty id, 0 when no figure has oldId, and otherwise 1 plus the targets changed, so two
// redirected targets give 3. newId must not belong to another figure, because its map entry is
// overwritten.
int CQoSxfAttributeXMLTag::ReplaceID(const char* oldId, const char* newId) {
    if (Empty(oldId) || Empty(newId)) return -1;
    CQoSxfFigureTag* figure = Find(oldId);
    if (figure == nullptr) return 0;
    // The old id is copied first, because oldId may point at the figure's own string, which SetID
    // replaces, and the loop below still needs it.
    const std::string oldKey = oldId;
    const std::string newKey = newId;
    m_mapFigures.erase(oldKey);
    figure->SetID(newId);
    m_mapFigures[newKey] = figure;
    int changed = 0;
    for (INT_PTR i = 0; i < m_aFigures.GetSize(); ++i) {
        auto* f = As<CQoSxfFigureTag>(m_aFigures.GetAt(i));
        // The renamed figure's own targets are not touched.
        if (f == nullptr || f == figure) continue;
        for (int s = 0; s < f->GetTargetSetTagCount(); ++s) {
            CQoSxfTargetSetTag* set = f->GetTargetSetTag(s);
            if (set == nullptr) continue;
            for (int t = 0; t < set->GetTargetTagCount(); ++t) {
                CQoSxfTargetTag* target = set->GetTargetTag(t);
                if (target != nullptr && target->GetID().str() == oldKey) {
                    target->SetID(newId);
                    ++changed;
                }
            }
        }
    }
    return 1 + changed;
}

int CQoSxfAttributeXMLTag::RemoveTargetTag(const char* id) {
    if (Empty(id)) return -1;
    int removed = 0;
    for (INT_PTR i = 0; i < m_aFigures.GetSize(); ++i) {
        auto* f = As<CQoSxfFigureTag>(m_aFigures.GetAt(i));
        if (f == nullptr) continue;
        for (int s = 0; s < f->GetTargetSetTagCount(); ++s)
            if (CQoSxfTargetSetTag* set = f->GetTargetSetTag(s)) removed += set->RemoveTargetTag(id);
    }
    return removed;
}

int CQoSxfAttributeXMLTag::HasATRF() const {
    for (INT_PTR i = 0; i < m_aFigures.GetSize(); ++i) {
        const auto* f = As<CQoSxfFigureTag>(m_aFigures.GetAt(i));
        // A figure of this kind counts only when it has a name.
        if (f != nullptr && f->GetKind() == kSxfFigureATRF && !f->GetName().IsEmpty()) return 1;
    }
    return 0;
}

CQoSxfAttrSetHeader* CQoSxfAttributeXMLTag::FindAttrSetHeader(const char* id) const {
    if (id == nullptr) return nullptr;
    for (INT_PTR i = 0; i < m_aHeaders.GetSize(); ++i)
        if (auto* h = As<CQoSxfAttrSetHeader>(m_aHeaders.GetAt(i)); h != nullptr && Same(h->GetID(), id)) return h;
    return nullptr;
}

// Rebuilds the map from the list, which is needed for quick lookup after a copy or after ids were
// changed directly on figures. If two figures share an id, the later one ends up in the map.
void CQoSxfAttributeXMLTag::Reindex() {
    m_mapFigures.clear();
    for (INT_PTR i = 0; i < m_aFigures.GetSize(); ++i)
        if (auto* f = As<CQoSxfFigureTag>(m_aFigures.GetAt(i))) m_mapFigures[f->GetID().str()] = f;
}
