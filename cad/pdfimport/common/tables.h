// The library's growable tables, owned memory blocks, locks and the sort behind them.
//
// A slot of Clongtbl is pointer-sized (intptr_t), so that Cptrtbl, which keeps its items
// in those slots, holds whole pointers on a 64-bit system. The first slot lies in the table
// itself: most tables of a page (a shape's layers, a path of one subpath) hold one item,
// and a block of their own would take a heap chunk four times its size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cad/pdfimport/pdf/memlock.h"

class Cwstring;

using Clongval = std::intptr_t;

class Clongtbl {
public:
    Clongtbl() = default;
    Clongtbl(const Clongtbl&) = delete;
    Clongtbl& operator=(const Clongtbl&) = delete;
    virtual ~Clongtbl();

    virtual void RemoveAll();
    // Not virtual: the passes ask for counts and items by the million.
    int GetCount() const { return m_count; }
    virtual int RemoveAt(int index);
    virtual int GetAt(int index, Clongval* value) const;
    virtual Clongval GetValue(int index, int* status) const;
    virtual int Add(Clongval value);
    virtual int SetAt(int index, Clongval value);
    virtual int InsertAt(int index, Clongval value);
    // Sorts in place by Compare; equal values keep their order.
    virtual void Sort();
    virtual int Compare(Clongval a, Clongval b) const;
    virtual int IsEqual(const Clongtbl& other) const;
    virtual void ItemToString(Clongval value, Cwstring* out, char* scratch) const;

    int CopyFrom(const Clongtbl& other);
    int Contains(Clongval value) const;
    Clongval* GetPtr(int index);
    int AddNotNull(Clongval value) { return value != 0 ? Add(value) : 0; }
    void Clear() { RemoveAll(); }
    int GetCapacity() const { return m_capacity; }

protected:
    bool Grow();
    // Room for at least the capacity in one step; false when it cannot be had.
    bool GrowTo(int capacity);

    Clongval* m_array = nullptr;

private:
    // The block given back, unless it is the inline slot.
    void FreeArray();

    Clongval m_inline = 0;

protected:
    // The counts come last, so that a derived table's first integer takes the room
    // after them rather than a slot of its own.
    int m_capacity = 0;
    int m_count = 0;
    int m_growstep = 16;
};

// Pointers to items the table may own: an owning table copies what it is given
// (CopyItem) and deletes what it removes (DeleteItem).
class Cptrtbl : public Clongtbl {
public:
    Cptrtbl() = default;
    explicit Cptrtbl(int owns) : m_owns(owns) {}
    // A derived destructor must call RemoveAll itself: DeleteItem is its own.
    ~Cptrtbl() override = default;

    void RemoveAll() override;
    int Compare(Clongval, Clongval) const override { return 0; }

    virtual void SetOwner(int flag) { m_owns = flag; }
    virtual void* CopyItem(void* item) = 0;
    virtual void DeleteItem(void* item) = 0;
    virtual int AddItem(void* item);
    virtual int RemoveItemAt(int index);
    virtual int IndexOf(const void* item) const;
    virtual int RemoveItem(void* item);
    // The item at the index; null with -200 in the status when it is out of range.
    void* GetItem(int index, int* status) const {
        if (index < 0 || index >= m_count) {
            if (status != nullptr) *status = -200;
            return nullptr;
        }
        if (status != nullptr) *status = 0;
        return reinterpret_cast<void*>(m_array[index]);
    }
    virtual int InsertItem(int index, void* item);
    virtual int SetItem(int index, void* item);

    // The item at the index, null when it is out of range.
    void* ItemAt(int index) const { return GetItem(index, nullptr); }
    // The first item whose key (ItemKey) equals the value, with its index; null and -1
    // when none.
    void* FindByKey(long value, int* index) const;
    // The key of an item (its first integer field: a layer's number); 0 when the items
    // have none.
    virtual int ItemKey(const void* item, long* key) const {
        (void)item;
        (void)key;
        return 0;
    }

    void RemoveAllItems();
    int Assign(const Cptrtbl& other);
    int RemoveLast();
    void* GetLast(int* index = nullptr) const;
    int AddNotNull(void* item) { return item != nullptr ? AddItem(item) : 0; }
    int CopyFrom(const Cptrtbl& other);
    int IsOwner() const { return m_owns; }

protected:
    int m_owns = 1;

private:
    // The item (a copy when owning) appended or inserted at index; 0 or -201.
    int StoreItem(int index, void* item, bool append);
    int AddAllFrom(const Cptrtbl& other, bool skipNull);
};
static_assert(sizeof(Cptrtbl) == sizeof(Clongtbl), "the owner flag takes the room after the counts");

// Zero-terminated strings (malloc'ed copies when owning).
class Cstrtbl : public Cptrtbl {
public:
    Cstrtbl() = default;
    explicit Cstrtbl(int owns) : Cptrtbl(owns) {}
    ~Cstrtbl() override { RemoveAll(); }

    int Compare(Clongval a, Clongval b) const override;
    void ItemToString(Clongval value, Cwstring* out, char* scratch) const override;
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override;

    virtual int AddString(const char* text);
    virtual const char* AddStringGet(const char* text);
    virtual int IndexOfString(const char* text) const;
    virtual const char* GetString(int index, int* status = nullptr) const;
    virtual int SetString(int index, const char* text);
    virtual int RemoveString(const char* text, int ignoreCase, int firstOnly);

    int CopyFrom(const Cstrtbl& other);
    int FindWith(const char* text, int (*compare)(const char*, const char*)) const;
    int FindNoCase(const char* text) const;
};

// Pointers that the table never owns.
class Ccomvoidptrtbl : public Cptrtbl {
public:
    Ccomvoidptrtbl() : Cptrtbl(0) {}
    ~Ccomvoidptrtbl() override { RemoveAll(); }
    int Compare(Clongval a, Clongval b) const override { return a == b ? 0 : 1; }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void*) override {}
};

class Ccomdoubletbl {
public:
    Ccomdoubletbl() = default;
    Ccomdoubletbl(const Ccomdoubletbl&) = delete;
    Ccomdoubletbl& operator=(const Ccomdoubletbl&) = delete;
    virtual ~Ccomdoubletbl();

    virtual void RemoveAll();
    // Not virtual: the passes ask for counts and items by the million.
    int GetCount() const { return m_count; }
    virtual int RemoveAt(int index);
    virtual int GetAt(int index, double* value) const;
    virtual double GetValue(int index, int* status) const;
    virtual int Add(double value);
    virtual int SetAt(int index, double value);
    virtual int InsertAt(int index, double value);
    virtual int IsEqual(const Ccomdoubletbl& other) const;
    virtual void ItemToString(double value, Cwstring* out, char* scratch) const;
    int CopyFrom(const Ccomdoubletbl& other);

private:
    bool Grow();

    static constexpr int kGrowStep = 8;
    double* m_array = nullptr;
    int m_capacity = 0;
    int m_count = 0;
};

// An owned memory block: kind 1 from the C heap, 0 from the object allocator.
class Ccomlocalmem {
public:
    explicit Ccomlocalmem(int kind = 1) : m_kind(kind) {}
    Ccomlocalmem(const Ccomlocalmem&) = delete;
    Ccomlocalmem& operator=(const Ccomlocalmem&) = delete;
    virtual ~Ccomlocalmem();

    void Free();
    void* Alloc(std::size_t size, int* status);
    void* Reserve(std::size_t size, int keep, int* status);
    void* Detach(int* kind);
    void Attach(void* data, std::size_t size, int kind);
    void* GetData(std::size_t* size = nullptr, int* kind = nullptr) const;
    std::size_t GetSize(int* kind = nullptr) const;

protected:
    void Release(void* data, int kind) const;

    int m_kind;
    // An area the block may point at without owning it (Ccomtmpbuf's inline bytes).
    void* m_borrowed = nullptr;
    std::size_t m_size = 0;
    void* m_data = nullptr;
};

// A work buffer with 1024 inline bytes; larger sizes are allocated.
class Ccomtmpbuf : public Ccomlocalmem {
public:
    Ccomtmpbuf() { m_borrowed = m_inline; }
    ~Ccomtmpbuf() override = default;
    void* Init(std::size_t size);
    void* Extend(std::size_t n);
    bool IsInline() const { return m_data == m_inline; }

private:
    alignas(8) char m_inline[1024];
};

void com_swapbytes(void* a, void* b, std::size_t n);
void com_swapbyte(unsigned char* a, unsigned char* b);
void com_swapint(std::int32_t* a, std::int32_t* b);
void com_swapdouble(double* a, double* b);

// A stable sort of count elements of the given size, in place.
void com_sort(void* data, std::size_t count, std::size_t size,
              int (*compare)(void* context, const void* a, const void* b), void* context);

class Ccommemlock : public Ccomwin32memlock {
public:
    Ccommemlock() = default;
    ~Ccommemlock() override = default;
};

// Holds the given lock (none for null) for its lifetime.
class Ccomlocalmemlock {
public:
    explicit Ccomlocalmemlock(Ccomwin32memlock* lock) : m_lock(lock) {
        if (m_lock != nullptr) m_lock->Lock();
    }
    virtual ~Ccomlocalmemlock() {
        if (m_lock != nullptr) m_lock->Unlock();
    }
    Ccomlocalmemlock(const Ccomlocalmemlock&) = delete;
    Ccomlocalmemlock& operator=(const Ccomlocalmemlock&) = delete;

private:
    Ccomwin32memlock* m_lock;
};
