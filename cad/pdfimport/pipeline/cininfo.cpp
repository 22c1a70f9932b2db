/*
 * Keeps shapes in a doubly linked chain whose nodes come from one shared pool, and marks groups by
 * ids on the nodes instead of by nesting. BeginGroup makes a group node outside the chain, nodes
 * added meanwhile take its id as their parent id, and EndGroup links the group node in. One group
 * can be open at a time, since its counter, member count and last member are single fields. The
 * list frees its nodes but not the objects they carry, and whatever links or unlinks a node has to
 * keep both ends and the count in step.
 */
#include "cad/pdfimport/pipeline/cininfo.h"

#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/slotpool.h"

namespace {

// Made on first use and never destroyed, so lists that live until the program ends can still give
// their nodes back.
Cslotpool& Nodes() {
    static auto* pool = new Cslotpool(sizeof(Ccindata), 256);
    return *pool;
}

}  // namespace

void* Ccindata::operator new(std::size_t size) { return Nodes().AllocateOrThrow(size); }
void* Ccindata::operator new(std::size_t size, const std::nothrow_t&) noexcept { return Nodes().Allocate(size); }
void Ccindata::operator delete(void* node, std::size_t size) noexcept { Nodes().Free(node, size); }
// Called by the language only if a constructor throws after the nothrow new; no size is passed in
// that case, so it is given here.
void Ccindata::operator delete(void* node, const std::nothrow_t&) noexcept { Nodes().Free(node, sizeof(Ccindata)); }

void* Ccindata::GetData(int* kind, int* parentId, int* ownId) const {
    if (kind != nullptr) *kind = m_kind;
    if (parentId != nullptr) *parentId = m_parentId;
    if (ownId != nullptr) *ownId = m_ownId;
    return m_object;
}

// The ids and links stay, so a node can change its shape without leaving its group or its place.
void* Ccindata::SetData(int kind, void* object) {
    void* previous = m_object;
    m_kind = kind;
    m_object = object;
    return previous;
}

Ccininfo::~Ccininfo() { RemoveAll(); }

// The new node has no links and no ids; the caller has to link it or free it. The error output is
// written on success too, as 0.
Ccindata* Ccininfo::MakeNode(int kind, void* object, int* error) {
    auto* node = new (std::nothrow) Ccindata;
    if (node == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        if (error != nullptr) *error = -201;
        return nullptr;
    }
    node->m_kind = kind;
    node->m_object = object;
    if (error != nullptr) *error = 0;
    return node;
}

void Ccininfo::JoinOpenGroup(Ccindata* node) {
    if (!m_groupOpen) return;
    // BeginGroup has just raised the counter, so it equals the open group's id. The last member is
    // the one that joined last, whatever its place in the chain.
    node->m_parentId = m_groupCounter;
    ++m_groupMembers;
    m_lastMember = node;
}

// Takes the node over even on failure: after -11 it is freed and must not be used. Ids are left
// alone, which AppendList relies on.
int Ccininfo::LinkNode(Ccindata* node, int where) {
    if (where != kHead && where != kTail) {
        comerr_set(-11, nullptr, __LINE__);
        delete node;
        return -11;
    }
    if (m_first == nullptr) {
        node->m_next = node->m_prev = nullptr;
        m_first = m_last = node;
    } else if (where == kHead) {
        node->m_prev = nullptr;
        node->m_next = m_first;
        m_first->m_prev = node;
        m_first = node;
    } else {
        node->m_next = nullptr;
        node->m_prev = m_last;
        m_last->m_next = node;
        m_last = node;
    }
    ++m_count;
    return 0;
}

Ccindata* Ccininfo::AddHead(int kind, void* object, int* error) {
    Ccindata* node = MakeNode(kind, object, error);
    if (node == nullptr) return nullptr;
    LinkNode(node, kHead);
    JoinOpenGroup(node);
    return node;
}

Ccindata* Ccininfo::AddTail(int kind, void* object, int* error) {
    Ccindata* node = MakeNode(kind, object, error);
    if (node == nullptr) return nullptr;
    LinkNode(node, kTail);
    JoinOpenGroup(node);
    return node;
}

Ccindata* Ccininfo::InsertNode(Ccindata* reference, int where, int kind, void* object, int* error) {
    // Checked before a node is made, so this path has nothing to free.
    if (where != kBefore && where != kAfter) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addint("where", where);
        if (error != nullptr) *error = -11;
        return nullptr;
    }
    Ccindata* node = MakeNode(kind, object, error);
    if (node == nullptr) return nullptr;
    if (reference == nullptr || m_first == nullptr) {
        LinkNode(node, kHead);
    } else if (where == kAfter) {
        node->m_prev = reference;
        node->m_next = reference->m_next;
        // Without a neighbour on that side the new node becomes the end of the chain, so m_last
        // has to follow; the other branch does the same with m_first.
        if (reference->m_next != nullptr) reference->m_next->m_prev = node;
        else m_last = node;
        reference->m_next = node;
        ++m_count;
    } else {
        node->m_next = reference;
        node->m_prev = reference->m_prev;
        if (reference->m_prev != nullptr) reference->m_prev->m_next = node;
        else m_first = node;
        reference->m_prev = node;
        ++m_count;
    }
    // An inserted node joins the open group but does not move the group's end.
    if (m_groupOpen) {
        node->m_parentId = m_groupCounter;
        ++m_groupMembers;
    }
    return node;
}

void* Ccininfo::Unlink(Ccindata* node) {
    if (node->m_prev != nullptr) node->m_prev->m_next = node->m_next;
    else m_first = node->m_next;
    if (node->m_next != nullptr) node->m_next->m_prev = node->m_prev;
    else m_last = node->m_prev;
    // EndGroup would otherwise link the group node behind a freed node.
    if (m_lastMember == node) m_lastMember = nullptr;
    --m_count;
    void* object = node->m_object;
    delete node;
    return object;
}

// Without another list a group node is removed like a plain one, and its members keep their parent
// id.
void* Ccininfo::RemoveNode(Ccindata* node, Ccininfo* other, int* groupId) {
    if (groupId != nullptr) *groupId = 0;
    if (node == nullptr) return nullptr;
    if (node->m_ownId != 0 && other != nullptr) {
        // Read beforehand because MoveGroup frees the node.
        const int id = node->m_ownId;
        MoveGroup(node, other);
        if (groupId != nullptr) *groupId = id;
        return nullptr;
    }
    return Unlink(node);
}

// Makes new nodes in the other list and frees the old ones, so pointers to moved nodes become
// invalid, while the ids travel unchanged. On -201 the nodes moved so far stay in other and the
// rest stay here.
int Ccininfo::MoveGroup(Ccindata* groupNode, Ccininfo* other) {
    if (groupNode == nullptr || other == nullptr || groupNode->m_ownId == 0) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addstr("MoveGroup", "not a group node");
        return -200;
    }
    const int id = groupNode->m_ownId;
    Ccindata* moved = other->AddHead(groupNode->m_kind, groupNode->m_object);
    if (moved == nullptr) return -201;
    // Set after AddHead, which would have put in the parent id of a group open in the other list.
    moved->SetIds(groupNode->m_parentId, id);
    Unlink(groupNode);
    // Members stand before their group node (EndGroup links it after them), so the
    // whole list is searched, not only what follows the group node.
    int count = 1;
    // Each node goes to the start of other, so members arrive in reverse: 1 2 3 (group 2), node 10
    // of group 2, 4, node 5 of group 1, 6 becomes 6 4 3 2 1 10 5, and the count is 7.
    for (Ccindata* n = m_first; n != nullptr;) {
        if (n->m_parentId != id) {
            n = n->m_next;
            continue;
        }
        if (n->m_ownId != 0) {
            // Starting over afterwards comes to an end, because each nested move takes its group
            // node out of this list.
            const int nested = MoveGroup(n, other);
            if (nested < 0) return nested;
            count += nested;
            // The nested move may have taken any node; start over.
            n = m_first;
            continue;
        }
        Ccindata* copy = other->AddHead(n->m_kind, n->m_object);
        if (copy == nullptr) return -201;
        copy->SetIds(n->m_parentId, n->m_ownId);
        // Taken first, since Unlink frees n.
        Ccindata* next = n->m_next;
        Unlink(n);
        ++count;
        n = next;
    }
    return count;
}

Ccindata* Ccininfo::FindByObject(const Ccindata* start, const void* object) const {
    // The start node itself is skipped, so passing the last hit again finds the next node with the
    // same object.
    for (Ccindata* n = start != nullptr ? start->m_next : m_first; n != nullptr; n = n->m_next)
        if (n->m_object == object) return n;
    return nullptr;
}

void Ccininfo::RemoveAll() {
    for (Ccindata* n = m_first; n != nullptr;) {
        Ccindata* next = n->m_next;
        delete n;
        n = next;
    }
    m_first = m_last = m_lastMember = nullptr;
    m_groupCounter = m_groupOpen = m_groupMembers = m_count = 0;
}

// The node is not in the chain until EndGroup links it, so RemoveAll does not reach it before
// then.
Ccindata* Ccininfo::BeginGroup(int kind, void* object, int* error) {
    Ccindata* node = MakeNode(kind, object, error);
    if (node == nullptr) return nullptr;
    // Counting up before use makes the first id 1, as 0 means no group. Removing a group does not
    // lower the counter, so its id is not given out again.
    node->m_ownId = ++m_groupCounter;
    m_groupOpen = 1;
    m_groupMembers = 0;
    m_lastMember = nullptr;
    return node;
}

int Ccininfo::AddToGroup(Ccindata* node) {
    if (!m_groupOpen) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addstr("Group", "Internal error");
        return -200;
    }
    // Nothing to do is not an error: a null node, one that already has a parent and the open
    // group's own node are passed over with 0. Other nodes are only marked and keep their place.
    if (node == nullptr || node->m_parentId != 0 || node->m_ownId == m_groupCounter) return 0;
    node->m_parentId = m_groupCounter;
    ++m_groupMembers;
    m_lastMember = node;
    return 0;
}

int Ccininfo::EndGroup(Ccindata* groupNode) {
    if (!m_groupOpen || groupNode == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addstr("Group", "Internal error");
        return -200;
    }
    // With members added at the tail as b and c, c is the last to join and the group node goes
    // directly behind it, before whatever followed c.
    Ccindata* after = m_groupMembers > 0 ? m_lastMember : nullptr;
    if (after == nullptr) {
        LinkNode(groupNode, kHead);
    } else {
        groupNode->m_prev = after;
        groupNode->m_next = after->m_next;
        if (after->m_next != nullptr) after->m_next->m_prev = groupNode;
        else m_last = groupNode;
        after->m_next = groupNode;
        ++m_count;
    }
    // Saved before the reset below, as it is the answer.
    const int members = m_groupMembers;
    m_groupOpen = 0;
    m_groupMembers = 0;
    m_lastMember = nullptr;
    return members;
}

int Ccininfo::CopyGroupInto(const Ccindata* groupNode, Ccininfo* target) const {
    if (groupNode == nullptr || target == nullptr || groupNode->m_ownId == 0) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addstr("CopyGroup", "not a group node");
        return -200;
    }
    Ccindata* head = target->AddHead(groupNode->m_kind, groupNode->m_object);
    if (head == nullptr) return -201;
    head->SetIds(groupNode->m_parentId, groupNode->m_ownId);
    int count = 1;
    // Walking backwards while adding at the head keeps the order. For 1 2 3 10 4 5 6 with group
    // node 5, the target grows from 5 to 4 5 and then to 1 2 3 10 4 5; node 6 stands behind the
    // group node and is not reached.
    for (const Ccindata* n = groupNode->m_prev; n != nullptr; n = n->m_prev) {
        if (n->m_parentId != groupNode->m_ownId) continue;
        if (n->m_ownId != 0) {
            // The walk still passes the inner members afterwards, but they carry the inner id as
            // parent and are skipped, so none is copied twice.
            const int nested = CopyGroupInto(n, target);
            if (nested < 0) return nested;
            count += nested;
            continue;
        }
        Ccindata* copy = target->AddHead(n->m_kind, n->m_object);
        if (copy == nullptr) return -201;
        copy->SetIds(n->m_parentId, n->m_ownId);
        ++count;
    }
    return count;
}

// The nodes themselves change lists, so pointers to them stay valid. With a counter of 5 here,
// groups 1 and 2 of other become 6 and 7, and the counter ends at 7.
void Ccininfo::AppendList(Ccininfo* other) {
    if (other == nullptr || other == this) return;
    const int base = m_groupCounter;
    int highest = base;
    for (Ccindata* n = other->m_first; n != nullptr;) {
        // LinkNode overwrites m_next, so the way on through other is saved first.
        Ccindata* next = n->m_next;
        // An id of 0 must stay 0, or a node without a group would seem to belong to one.
        if (n->m_parentId != 0) n->m_parentId += base;
        if (n->m_ownId != 0) {
            n->m_ownId += base;
            if (n->m_ownId > highest) highest = n->m_ownId;
        }
        LinkNode(n, kTail);
        n = next;
    }
    m_groupCounter = highest;
    // The emptied list must not report the nodes it gave away.
    other->m_first = other->m_last = other->m_lastMember = nullptr;
    other->m_groupCounter = other->m_groupOpen = other->m_groupMembers = other->m_count = 0;
}
