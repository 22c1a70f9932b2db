// The class library's doubly linked lists: CList and its fixed kinds CObList, CPtrList
// and CStringList.
//
// A POSITION names one node; it stays valid until that node is removed, whatever else
// is added or removed. A null POSITION ends a walk (GetNext of the tail gives null).
// Reading the head or tail of an empty list or at a null POSITION raises
// CInvalidArgException.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

namespace platform::mfc {
struct ListPosition;
}
using POSITION = platform::mfc::ListPosition*;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
public:
    // The block size of the original node allocator; nodes are allocated one by one here.
    explicit CList(INT_PTR /*nBlockSize*/ = 10) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return NodeOf(Pos(m_pHead))->data; }
    const TYPE& GetHead() const { return NodeOf(Pos(m_pHead))->data; }
    TYPE& GetTail() { return NodeOf(Pos(m_pTail))->data; }
    const TYPE& GetTail() const { return NodeOf(Pos(m_pTail))->data; }

    TYPE RemoveHead() {
        Node* n = NodeOf(Pos(m_pHead));
        TYPE v = std::move(n->data);
        Unlink(n);
        return v;
    }
    TYPE RemoveTail() {
        Node* n = NodeOf(Pos(m_pTail));
        TYPE v = std::move(n->data);
        Unlink(n);
        return v;
    }
    POSITION AddHead(ARG_TYPE v) { return Pos(LinkBefore(m_pHead, v)); }
    POSITION AddTail(ARG_TYPE v) { return Pos(LinkAfter(m_pTail, v)); }
    // Adds the other list's elements; a list added to itself adds its elements once.
    void AddHead(const CList* pNewList) {
        if (pNewList == nullptr) throw CInvalidArgException();
        Node* before = m_pHead;
        INT_PTR n = pNewList->m_nCount;
        for (Node* s = pNewList->m_pHead; n-- > 0; s = s->next) LinkBefore(before, s->data);
    }
    void AddTail(const CList* pNewList) {
        if (pNewList == nullptr) throw CInvalidArgException();
        INT_PTR n = pNewList->m_nCount;
        for (Node* s = pNewList->m_pHead; n-- > 0; s = s->next) LinkAfter(m_pTail, s->data);
    }
    void RemoveAll() {
        while (m_pHead != nullptr) Unlink(m_pHead);
    }

    POSITION GetHeadPosition() const { return Pos(m_pHead); }
    POSITION GetTailPosition() const { return Pos(m_pTail); }
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, &Node::next)->data; }
    const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, &Node::next)->data; }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, &Node::prev)->data; }
    const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, &Node::prev)->data; }
    TYPE& GetAt(POSITION position) { return NodeOf(position)->data; }
    const TYPE& GetAt(POSITION position) const { return NodeOf(position)->data; }
    void SetAt(POSITION position, ARG_TYPE v) { NodeOf(position)->data = v; }
    void RemoveAt(POSITION position) { Unlink(NodeOf(position)); }
    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE v) {
        return Pos(position == nullptr ? LinkBefore(m_pHead, v) : LinkBefore(NodeOf(position), v));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE v) {
        return Pos(position == nullptr ? LinkAfter(m_pTail, v) : LinkAfter(NodeOf(position), v));
    }

    // The first element equal to v after startAfter (from the head when null), or null.
    POSITION Find(ARG_TYPE v, POSITION startAfter = nullptr) const {
        Node* n = startAfter == nullptr ? m_pHead : NodeOf(startAfter)->next;
        for (; n != nullptr; n = n->next) {
            if (n->data == v) return Pos(n);
        }
        return nullptr;
    }
    // The element at a 0-based index, or null outside the list.
    POSITION FindIndex(INT_PTR index) const {
        if (index < 0 || index >= m_nCount) return nullptr;
        Node* n = m_pHead;
        while (index-- > 0) n = n->next;
        return Pos(n);
    }

protected:
    struct Node {
        Node* next;
        Node* prev;
        TYPE data;
    };

    static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* NodeOf(POSITION p) {
        if (p == nullptr) throw CInvalidArgException();
        return reinterpret_cast<Node*>(p);
    }

    // The node at p; p moves on to its neighbour along link.
    static Node* Step(POSITION& p, Node* Node::*link) {
        Node* n = NodeOf(p);
        p = Pos(n->*link);
        return n;
    }

    // The count as archives write counts, then each element (objects as objects, texts
    // as archive strings); reading appends at the tail.
    void SerializeElements(CArchive& ar) {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<std::uint64_t>(m_nCount));
            for (Node* n = m_pHead; n != nullptr; n = n->next) ar << n->data;
        } else {
            for (std::uint32_t n = ar.ReadCount(); n > 0; --n) {
                TYPE v{};
                ar >> v;
                AddTail(v);
            }
        }
    }

    Node* LinkBefore(Node* at, ARG_TYPE v) {
        Node* n = new Node{at, at != nullptr ? at->prev : m_pTail, TYPE(v)};
        (n->prev != nullptr ? n->prev->next : m_pHead) = n;
        (at != nullptr ? at->prev : m_pTail) = n;
        ++m_nCount;
        return n;
    }
    Node* LinkAfter(Node* at, ARG_TYPE v) {
        return LinkBefore(at != nullptr ? at->next : m_pHead, v);
    }
    void Unlink(Node* n) {
        (n->prev != nullptr ? n->prev->next : m_pHead) = n->next;
        (n->next != nullptr ? n->next->prev : m_pTail) = n->prev;
        --m_nCount;
        delete n;
    }

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};

// Serialize writes the count and then each element as an object (WriteObject).
class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
    void Serialize(CArchive& ar) override;
};

class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
};

// Serialize writes the count and then each text as an archive string.
class CStringList : public CList<CString, const char*> {
public:
    using CList::CList;
    void Serialize(CArchive& ar) override;
};
