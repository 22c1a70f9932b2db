// CTypedPtrList: a list of typed pointers kept in one of the untyped pointer lists
// (CObList or CPtrList). The typed members cast on the way in and out; reads give the
// pointer by value, since a reference into the untyped node would alias another pointer
// type. Positions, counts and removal of all are those of the base list.
#pragma once

#include <utility>

#include "platform/mfc/list.h"

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
    using Base = BASE_CLASS;
    using Stored = decltype(std::declval<Base&>().RemoveHead());
    static TYPE Out(Stored p) { return static_cast<TYPE>(p); }

public:
    using BASE_CLASS::BASE_CLASS;

    TYPE GetHead() const { return Out(Base::GetHead()); }
    TYPE GetTail() const { return Out(Base::GetTail()); }
    TYPE RemoveHead() { return Out(Base::RemoveHead()); }
    TYPE RemoveTail() { return Out(Base::RemoveTail()); }
    TYPE GetNext(POSITION& position) const { return Out(Base::GetNext(position)); }
    TYPE GetPrev(POSITION& position) const { return Out(Base::GetPrev(position)); }
    TYPE GetAt(POSITION position) const { return Out(Base::GetAt(position)); }

    POSITION AddHead(TYPE v) { return Base::AddHead(v); }
    POSITION AddTail(TYPE v) { return Base::AddTail(v); }
    void SetAt(POSITION position, TYPE v) { Base::SetAt(position, v); }
    POSITION InsertBefore(POSITION position, TYPE v) { return Base::InsertBefore(position, v); }
    POSITION InsertAfter(POSITION position, TYPE v) { return Base::InsertAfter(position, v); }
    POSITION Find(TYPE v, POSITION startAfter = nullptr) const { return Base::Find(v, startAfter); }
};
