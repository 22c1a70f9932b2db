// The chain list that holds the shapes of a figure: a doubly linked list of nodes, each
// carrying one object (not owned) with its kind, the id of the group it belongs to
// (parent id, 0 for none) and, for a group node, the group's own id. A group node
// follows its members.
#pragma once

#include <cstddef>
#include <new>

class Ccindata {
public:
    Ccindata() = default;
    Ccindata(const Ccindata&) = delete;
    Ccindata& operator=(const Ccindata&) = delete;
    // No table of virtual functions: a page's chains hold a node for every shape.
    ~Ccindata() = default;

    // Nodes are taken from blocks of many, and a freed node serves the next one made on
    // the same thread: the nodes of a chain then lie close together in the order they
    // were made, which every walk of a chain of many shapes profits from.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* node, std::size_t size) noexcept;
    static void operator delete(void* node, const std::nothrow_t&) noexcept;

    // The object; kind, parent id and own id into the outputs that are given.
    void* GetData(int* kind, int* parentId, int* ownId) const;
    // Stores kind and object; the previous object.
    void* SetData(int kind, void* object);
    Ccindata* GetNext() const { return m_next; }
    Ccindata* GetPrev() const { return m_prev; }
    int GetParentId() const { return m_parentId; }
    int GetOwnId() const { return m_ownId; }
    int GetKind() const { return m_kind; }
    void* GetObject() const { return m_object; }
    void SetIds(int parentId, int ownId) {
        m_parentId = parentId;
        m_ownId = ownId;
    }

private:
    friend class Ccininfo;
    Ccindata* m_next = nullptr;
    Ccindata* m_prev = nullptr;
    void* m_object = nullptr;
    int m_parentId = 0;
    int m_ownId = 0;
    int m_kind = 0;
};

class Ccininfo {
public:
    static constexpr int kHead = 1;
    static constexpr int kTail = 2;
    // Placement of InsertNode against its reference node.
    static constexpr int kBefore = 1;
    static constexpr int kAfter = 2;

    Ccininfo() = default;
    Ccininfo(const Ccininfo&) = delete;
    Ccininfo& operator=(const Ccininfo&) = delete;
    virtual ~Ccininfo();

    // A new node at the start or the end; null with -201 (recorded, and in error) when
    // no node can be made.
    Ccindata* AddHead(int kind, void* object, int* error = nullptr);
    Ccindata* AddTail(int kind, void* object, int* error = nullptr);
    // Links a node at the start (kHead) or the end (kTail) and counts it; -11 recorded
    // for another place, and the node is freed.
    int LinkNode(Ccindata* node, int where);
    // A new node before (kBefore) or after (kAfter) the reference; at the start for a
    // null reference or an empty list. Null with -201, or -11 for another place.
    Ccindata* InsertNode(Ccindata* reference, int where, int kind, void* object, int* error = nullptr);
    // Unlinks and frees the node and returns its object (never deleted). A group node
    // with another list given moves there with its members instead (MoveGroup): the
    // answer is null and the group id goes to groupId (0 otherwise).
    void* RemoveNode(Ccindata* node, Ccininfo* other = nullptr, int* groupId = nullptr);
    // Moves a group node and its members (nested groups whole) to the start of other;
    // the nodes moved, the group node counted, or -200 for a node without an own id.
    int MoveGroup(Ccindata* groupNode, Ccininfo* other);
    // The first node after start (from the first node for null) carrying the object.
    Ccindata* FindByObject(const Ccindata* start, const void* object) const;
    // Frees every node (objects untouched) and zeroes the list.
    void RemoveAll();

    // Groups: a group node with the next id, not yet linked; nodes made while the group
    // is open become its members; EndGroup links the group node after its last member
    // (at the start without members) and answers the member count.
    Ccindata* BeginGroup(int kind, void* object, int* error = nullptr);
    int AddToGroup(Ccindata* node);
    int EndGroup(Ccindata* groupNode);

    // Copies a group node and, walking backwards from it, every node of its group (nested
    // groups whole) to the head of target, keeping kinds, ids and order; the nodes copied,
    // -200 for a node without an own id, -201 when a node cannot be made. The copies
    // carry the same objects.
    int CopyGroupInto(const Ccindata* groupNode, Ccininfo* target) const;
    // Moves every node of other to the end of this list, raising its group ids above this
    // list's counter; other is left empty.
    void AppendList(Ccininfo* other);

    Ccindata* GetFirst() const { return m_first; }
    Ccindata* GetLast() const { return m_last; }
    int GetCount() const { return m_count; }
    int GetGroupCounter() const { return m_groupCounter; }
    int IsGroupOpen() const { return m_groupOpen; }

private:
    Ccindata* MakeNode(int kind, void* object, int* error);
    void* Unlink(Ccindata* node);
    void JoinOpenGroup(Ccindata* node);

    Ccindata* m_first = nullptr;
    Ccindata* m_last = nullptr;
    int m_groupCounter = 0;
    int m_groupOpen = 0;
    int m_groupMembers = 0;
    int m_count = 0;
    Ccindata* m_lastMember = nullptr;
};
