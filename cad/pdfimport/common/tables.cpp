/*
 * Holds values in growable arrays and manages raw memory blocks. The pointer table keeps its items
 * as integers in the slots of the integer table, and the string table adds its own copy, delete
 * and compare steps to that; the table of doubles stands apart. Adding grows the array when the
 * count reaches the capacity, so a pointer into a table may not outlast the next change. An owns
 * flag decides whether a pointer table copies and deletes its items. Memory blocks remember how
 * they were allocated, as they must be freed the same way.
 */
#include "cad/pdfimport/common/tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wstring.h"

namespace {

// The capacity after the next growth: the grow step while the table is small, then as
// much again as it holds. A fixed step made long point lists copy themselves once per
// step, quadratic in their length. Near the 32-bit limit it grows by the step again.
template <typename T>
long long NextCapacity(int capacity, int step) {
    const long long doubled = static_cast<long long>(capacity) + std::max(step, capacity);
    if (doubled * static_cast<long long>(sizeof(T)) <= 0x7FFFFFFF) return doubled;
    return static_cast<long long>(capacity) + step;
}

// Byte counts beyond 32 bits fail as exhausted memory, as the stored sizes are 32-bit.
// The slots past the old capacity are zeroed; on failure the old array stays.
template <typename T>
T* Regrow(T* old, int oldCapacity, long long capacity) {
    // The product is taken in 64 bits, so a capacity too large shows up here instead of wrapping.
    const long long bytes = capacity * static_cast<long long>(sizeof(T));
    if (capacity <= 0 || bytes > 0x7FFFFFFF) return nullptr;
    T* grown = static_cast<T*>(std::realloc(old, static_cast<std::size_t>(bytes)));
    if (grown == nullptr) return nullptr;
    const int from = old != nullptr ? oldCapacity : 0;
    std::memset(static_cast<void*>(grown + from), 0, sizeof(T) * static_cast<std::size_t>(capacity - from));
    return grown;
}

// A fresh array of the count's size holding a copy of the values.
template <typename T>
T* CopyOf(const T* values, int count) {
    // An empty source also gives null, so callers deal with a count of 0 before they take null for
    // lack of memory.
    if (count <= 0 || static_cast<long long>(count) * static_cast<long long>(sizeof(T)) > 0x7FFFFFFF) return nullptr;
    T* copy = static_cast<T*>(std::malloc(sizeof(T) * static_cast<std::size_t>(count)));
    if (copy != nullptr && values != nullptr) std::memcpy(copy, values, sizeof(T) * static_cast<std::size_t>(count));
    return copy;
}

// The slot at index leaves; the last slot is zeroed.
template <typename T>
void ShiftOut(T* array, int count, int index) {
    // count is the number before the removal: with 5 values and index 1, 3 values move down and
    // slot 4 is zeroed.
    std::memmove(array + index, array + index + 1, sizeof(T) * static_cast<std::size_t>(count - index - 1));
    array[count - 1] = T{};
}

// Makes room at index (capacity allows one more).
template <typename T>
void ShiftIn(T* array, int count, int index, T value) {
    // count is the number before the insertion: with 5 values and index 1, 4 values move up.
    std::memmove(array + index + 1, array + index, sizeof(T) * static_cast<std::size_t>(count - index));
    array[index] = value;
}

}  // namespace

// ---- Clongtbl ----

Clongtbl::~Clongtbl() { FreeArray(); }

void Clongtbl::FreeArray() {
    // The inline slot is part of the object and never came from the heap.
    if (m_array != &m_inline) std::free(m_array);
}

void Clongtbl::RemoveAll() {
    FreeArray();
    m_array = nullptr;
    m_count = 0;
    m_capacity = 0;
}

bool Clongtbl::Grow() {
    const long long capacity = NextCapacity<Clongval>(m_capacity, m_growstep);
    // Only an empty table with a grow step of 1 gets here: its single value needs no heap block.
    if (capacity == 1) {
        m_inline = 0;
        m_array = &m_inline;
        m_capacity = 1;
        return true;
    }
    return GrowTo(static_cast<int>(capacity));
}

bool Clongtbl::GrowTo(int capacity) {
    if (capacity <= m_capacity) return true;
    // The inline slot moves into the first block.
    const bool inlined = m_array == &m_inline;
    // realloc takes only heap blocks, so the inline slot is passed as no array and its value is
    // put in by hand afterwards.
    Clongval* grown = Regrow(inlined ? nullptr : m_array, inlined ? 0 : m_capacity, capacity);
    if (grown == nullptr) return false;
    if (inlined) grown[0] = m_inline;
    m_array = grown;
    m_capacity = capacity;
    return true;
}

// The value only leaves its slot. When it is a pointer to an owned item, RemoveItemAt is the call
// that deletes the item too.
int Clongtbl::RemoveAt(int index) {
    if (index < 0 || index >= m_count) return -1;
    ShiftOut(m_array, m_count--, index);
    return 0;
}

int Clongtbl::GetAt(int index, Clongval* value) const {
    // Zero is also a valid value, so only the result tells a miss from a stored 0.
    if (index < 0 || index >= m_count) {
        if (value != nullptr) *value = 0;
        return -1;
    }
    if (value != nullptr) *value = m_array[index];
    return 0;
}

Clongval Clongtbl::GetValue(int index, int* status) const {
    Clongval value = 0;
    const int result = GetAt(index, &value);
    if (status != nullptr) *status = result;
    return value;
}

int Clongtbl::Add(Clongval value) {
    if (m_count == m_capacity && !Grow()) return -1;
    m_array[m_count++] = value;
    return 0;
}

int Clongtbl::SetAt(int index, Clongval value) {
    if (index < 0 || index >= m_count) return -1;
    m_array[index] = value;
    return 0;
}

int Clongtbl::InsertAt(int index, Clongval value) {
    // An index outside the table is moved to its nearer end: with 3 values, -4 inserts at 0 and 9
    // appends at 3.
    if (index < 0) index = 0;
    if (index >= m_count) return Add(value);
    if (m_count == m_capacity && !Grow()) return -1;
    ShiftIn(m_array, m_count++, index, value);
    return 0;
}

void Clongtbl::Sort() {
    if (m_count < 2) return;
    com_sort(
        m_array, static_cast<std::size_t>(m_count), sizeof(Clongval),
        [](void* context, const void* a, const void* b) {
            return static_cast<Clongtbl*>(context)->Compare(*static_cast<const Clongval*>(a),
                                                            *static_cast<const Clongval*>(b));
        },
        this);
}

// Comparing instead of subtracting avoids overflow for values far apart.
int Clongtbl::Compare(Clongval a, Clongval b) const { return a < b ? -1 : (a > b ? 1 : 0); }

int Clongtbl::IsEqual(const Clongtbl& other) const {
    if (other.m_count != m_count) return 0;
    for (int i = 0; i < m_count; ++i)
        if (m_array[i] != other.m_array[i]) return 0;
    return 1;
}

void Clongtbl::ItemToString(Clongval value, Cwstring* out, char* scratch) const {
    // scratch needs room for the longest long in decimal: 20 characters and the terminator when
    // long has 64 bits.
    std::sprintf(scratch, "%ld", static_cast<long>(value));
    out->Append(scratch);
}

int Clongtbl::CopyFrom(const Clongtbl& other) {
    if (&other == this) return 0;
    RemoveAll();
    if (other.m_count == 0) return 0;
    // Each table has an inline slot of its own, so a single value is copied into it and needs no
    // heap block.
    if (other.m_count == 1) {
        m_inline = other.m_array[0];
        m_array = &m_inline;
        m_capacity = m_count = 1;
        return 0;
    }
    m_array = CopyOf(other.m_array, other.m_count);
    // The old values are gone by now, so a failure leaves the table empty.
    if (m_array == nullptr) return -1;
    m_capacity = m_count = other.m_count;
    return 0;
}

int Clongtbl::Contains(Clongval value) const {
    for (int i = 0; i < m_count; ++i)
        if (m_array[i] == value) return 1;
    return 0;
}

Clongval* Clongtbl::GetPtr(int index) { return index >= 0 && index < m_count ? m_array + index : nullptr; }

// ---- Cptrtbl ----

void Cptrtbl::RemoveAll() {
    if (m_owns)
        for (int i = 0; i < m_count; ++i)
            if (m_array[i] != 0) DeleteItem(reinterpret_cast<void*>(m_array[i]));
    Clongtbl::RemoveAll();
}

// An owning table stores a copy made by CopyItem and the caller keeps the item; otherwise the
// pointer itself is stored and must stay valid as long as the table uses it. A null item is stored
// as an empty slot in both cases. index counts only when append is false.
int Cptrtbl::StoreItem(int index, void* item, bool append) {
    void* stored = item;
    if (m_owns && item != nullptr) {
        stored = CopyItem(item);
        if (stored == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
    }
    const Clongval slot = reinterpret_cast<Clongval>(stored);
    if ((append ? Add(slot) : InsertAt(index, slot)) < 0) {
        // Only a copy made above is deleted; the caller's own item is left alone.
        if (stored != item) DeleteItem(stored);
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}

int Cptrtbl::AddItem(void* item) { return StoreItem(0, item, true); }

int Cptrtbl::RemoveItemAt(int index) {
    int status = 0;
    void* item = GetItem(index, &status);
    if (status < 0) return status;
    // The slot goes before the item, so the table never holds the address of a deleted item.
    RemoveAt(index);
    if (m_owns && item != nullptr) DeleteItem(item);
    return 0;
}

// Compares addresses, not contents: in an owning table an added item is found by the address
// CopyItem returned for it.
int Cptrtbl::IndexOf(const void* item) const {
    for (int i = 0; i < m_count; ++i)
        if (reinterpret_cast<const void*>(m_array[i]) == item) return i;
    comerr_set(-11, nullptr, __LINE__);
    return -11;
}

int Cptrtbl::RemoveItem(void* item) {
    const int index = IndexOf(item);
    if (index < 0) return index;
    const int result = RemoveItemAt(index);
    // Success gives the place the item had, not 0.
    return result < 0 ? result : index;
}

int Cptrtbl::InsertItem(int index, void* item) { return StoreItem(index, item, false); }

// Unlike AddItem and InsertItem, this makes no copy: an owning table takes over the item itself
// and later deletes it. On failure the item stays with the caller.
int Cptrtbl::SetItem(int index, void* item) {
    if (item == nullptr || index < 0 || index >= m_count) return -200;
    void* old = reinterpret_cast<void*>(m_array[index]);
    // Setting the item a slot already holds must not delete it.
    if (m_owns && old != nullptr && old != item) DeleteItem(old);
    m_array[index] = reinterpret_cast<Clongval>(item);
    return 0;
}

// The array and its capacity are kept for refilling, where RemoveAll gives them back.
void Cptrtbl::RemoveAllItems() {
    for (int i = 0; i < m_count; ++i) {
        if (m_owns && m_array[i] != 0) DeleteItem(reinterpret_cast<void*>(m_array[i]));
        m_array[i] = 0;
    }
    m_count = 0;
}

// Replaces the contents, so a table given itself must return before RemoveAll empties the source.
// Whether items are copied depends on this table's owns flag, not on the other's. A failure midway
// leaves the items added so far.
int Cptrtbl::AddAllFrom(const Cptrtbl& other, bool skipNull) {
    if (&other == this) return 0;
    RemoveAll();
    for (int i = 0; i < other.GetCount(); ++i) {
        int status = 0;
        void* item = other.GetItem(i, &status);
        if (status < 0) return status;
        const int result = skipNull ? AddNotNull(item) : AddItem(item);
        if (result < 0) return result;
    }
    return 0;
}

// AddItem stores null slots too, so each item keeps its index.
int Cptrtbl::Assign(const Cptrtbl& other) { return AddAllFrom(other, false); }

int Cptrtbl::RemoveLast() {
    if (m_count == 0) return 0;
    RemoveItemAt(m_count - 1);
    return 1;
}

// A null result may also be a null item in the last slot; index is -1 only for an empty table.
void* Cptrtbl::GetLast(int* index) const {
    if (m_count == 0) {
        if (index != nullptr) *index = -1;
        return nullptr;
    }
    if (index != nullptr) *index = m_count - 1;
    return reinterpret_cast<void*>(m_array[m_count - 1]);
}

int Cptrtbl::CopyFrom(const Cptrtbl& other) { return AddAllFrom(other, true); }

// ---- Cstrtbl ----

int Cstrtbl::Compare(Clongval a, Clongval b) const {
    const auto* sa = reinterpret_cast<const char*>(a);
    const auto* sb = reinterpret_cast<const char*>(b);
    if (sa == nullptr || sb == nullptr) return sa == sb ? 0 : 1;
    const int result = std::strcmp(sa, sb);  // strcmp compares as unsigned bytes
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

void Cstrtbl::ItemToString(Clongval value, Cwstring* out, char*) const {
    out->Append(reinterpret_cast<const char*>(value));
}

// DeleteItem must match this: what com_strdup allocates goes back through com_strfree.
void* Cstrtbl::CopyItem(void* item) { return com_strdup(static_cast<const char*>(item)); }

void Cstrtbl::DeleteItem(void* item) { com_strfree(static_cast<char*>(item)); }

// AddItem takes a plain pointer, hence the cast. A table that does not own its strings keeps the
// caller's pointer, so the text must outlive its slot.
int Cstrtbl::AddString(const char* text) { return AddItem(const_cast<char*>(text)); }

const char* Cstrtbl::AddStringGet(const char* text) {
    if (AddString(text) < 0) return nullptr;
    return static_cast<const char*>(GetLast());
}

// A null text gives -11 and is recorded; a text not found gives -1 and is not, so callers test for
// a negative result.
int Cstrtbl::IndexOfString(const char* text) const {
    if (text == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    for (int i = 0; i < m_count; ++i)
        if (m_array[i] != 0 && Compare(m_array[i], reinterpret_cast<Clongval>(text)) == 0) return i;
    return -1;
}

const char* Cstrtbl::GetString(int index, int* status) const {
    if (index < 0 || index >= m_count) {
        if (status != nullptr) *status = -11;
        return nullptr;
    }
    if (status != nullptr) *status = 0;
    return reinterpret_cast<const char*>(m_array[index]);
}

int Cstrtbl::SetString(int index, const char* text) {
    if (index < 0 || index >= m_count) return -1;
    // The copy is made before the old string goes, so text may be the slot's own string and a
    // failure changes nothing. A null text is stored as an empty string.
    char* copy = com_strdup(text != nullptr ? text : "");
    if (copy == nullptr) return -201;
    if (m_owns && m_array[index] != 0) DeleteItem(reinterpret_cast<void*>(m_array[index]));
    m_array[index] = reinterpret_cast<Clongval>(copy);
    return 0;
}

int Cstrtbl::RemoveString(const char* text, int ignoreCase, int firstOnly) {
    if (text == nullptr) return 0;
    int removed = 0;
    // i stays put after a removal, as the next string has moved into its place: taking "a" out of
    // "a", "a", "b" removes twice at 0, then passes "b" and returns 2.
    for (int i = 0; i < m_count;) {
        const char* s = reinterpret_cast<const char*>(m_array[i]);
        const bool equal = s != nullptr && (ignoreCase ? com_stricmp(s, text) == 0 : std::strcmp(s, text) == 0);
        if (!equal) {
            ++i;
            continue;
        }
        RemoveItemAt(i);
        ++removed;
        if (firstOnly) break;
    }
    return removed;
}

int Cstrtbl::CopyFrom(const Cstrtbl& other) {
    if (&other == this) return 0;
    RemoveAll();
    for (int i = 0; i < other.GetCount(); ++i) {
        const char* s = other.GetString(i);
        // Null slots become empty strings, so the indexes match those of the source.
        const int result = AddString(s != nullptr ? s : "");
        if (result < 0) return result;
    }
    return 0;
}

int Cstrtbl::FindWith(const char* text, int (*compare)(const char*, const char*)) const {
    if (text == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    for (int i = 0; i < m_count; ++i) {
        const char* s = reinterpret_cast<const char*>(m_array[i]);
        // The stored string is the first argument and the sought text the second; null slots are
        // passed over.
        if (s != nullptr && compare(s, text) == 0) return i;
    }
    return -1;
}

int Cstrtbl::FindNoCase(const char* text) const { return FindWith(text, com_namecmp); }

// ---- Ccomdoubletbl ----

Ccomdoubletbl::~Ccomdoubletbl() { std::free(m_array); }

void Ccomdoubletbl::RemoveAll() {
    std::free(m_array);
    m_array = nullptr;
    m_count = m_capacity = 0;
}

// Records the lack of memory itself, so Add and InsertAt only return -201.
bool Ccomdoubletbl::Grow() {
    const long long capacity = NextCapacity<double>(m_capacity, kGrowStep);
    double* grown = Regrow(m_array, m_capacity, capacity);
    if (grown == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return false;
    }
    m_array = grown;
    m_capacity = static_cast<int>(capacity);
    return true;
}

int Ccomdoubletbl::RemoveAt(int index) {
    if (index < 0 || index >= m_count) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    ShiftOut(m_array, m_count--, index);
    return 0;
}

int Ccomdoubletbl::GetAt(int index, double* value) const {
    if (index < 0 || index >= m_count) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    if (value != nullptr) *value = m_array[index];
    return 0;
}

// A stored -200.0 looks like a miss, so only the status tells them apart.
double Ccomdoubletbl::GetValue(int index, int* status) const {
    double value = -200.0;
    const int result = GetAt(index, &value);
    if (status != nullptr) *status = result;
    return result < 0 ? -200.0 : value;
}

int Ccomdoubletbl::Add(double value) {
    if (m_count == m_capacity && !Grow()) return -201;
    m_array[m_count++] = value;
    return 0;
}

int Ccomdoubletbl::SetAt(int index, double value) {
    if (index < 0 || index >= m_count) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    m_array[index] = value;
    return 0;
}

int Ccomdoubletbl::InsertAt(int index, double value) {
    if (index < 0) index = 0;
    if (index >= m_count) return Add(value);
    if (m_count == m_capacity && !Grow()) return -201;
    ShiftIn(m_array, m_count++, index, value);
    return 0;
}

int Ccomdoubletbl::IsEqual(const Ccomdoubletbl& other) const {
    if (other.m_count != m_count) return 0;
    // The comparison is exact, without a tolerance: 0.0 equals -0.0, and a NaN makes two tables
    // differ even when both hold it.
    for (int i = 0; i < m_count; ++i)
        if (m_array[i] != other.m_array[i]) return 0;
    return 1;
}

void Ccomdoubletbl::ItemToString(double value, Cwstring* out, char* scratch) const {
    out->Append(com_ftoa(value, scratch));
}

int Ccomdoubletbl::CopyFrom(const Ccomdoubletbl& other) {
    if (&other == this) return 0;
    RemoveAll();
    if (other.m_count == 0) return 0;
    m_array = CopyOf(other.m_array, other.m_count);
    if (m_array == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    m_capacity = m_count = other.m_count;
    return 0;
}

// ---- Ccomlocalmem ----

Ccomlocalmem::~Ccomlocalmem() { Release(m_data, m_kind); }

// Memory from malloc (kind 1) must go to free and memory from operator new to operator delete. The
// borrowed block is not the object's to free.
void Ccomlocalmem::Release(void* data, int kind) const {
    if (data == nullptr || data == m_borrowed) return;
    if (kind == 1)
        std::free(data);
    else
        ::operator delete(data);
}

void Ccomlocalmem::Free() {
    Release(m_data, m_kind);
    m_data = nullptr;
    m_size = 0;
}

void* Ccomlocalmem::Alloc(std::size_t size, int* status) {
    // The old block goes first, so its contents are lost even when the new allocation fails.
    Free();
    // A size of 0 takes one byte, so that null means only a failure; the recorded size stays 0.
    void* data = m_kind == 1 ? std::malloc(size != 0 ? size : 1) : ::operator new(size != 0 ? size : 1, std::nothrow);
    if (data == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        if (status != nullptr) *status = -201;
        return nullptr;
    }
    m_data = data;
    m_size = size;
    if (status != nullptr) *status = 0;
    return data;
}

void* Ccomlocalmem::Reserve(std::size_t size, int keep, int* status) {
    if (size == 0) {
        comerr_set(-200, nullptr, __LINE__);
        if (status != nullptr) *status = -200;
        return nullptr;
    }
    // A block large enough is kept with its contents and recorded size, whatever keep says.
    if (m_data != nullptr && m_size >= size) {
        if (status != nullptr) *status = 0;
        return m_data;
    }
    if (!keep || m_data == nullptr) return Alloc(size, status);
    // The old block is released only after the copy, so a failure leaves it and its contents in
    // place.
    void* data = m_kind == 1 ? std::malloc(size) : ::operator new(size, std::nothrow);
    if (data == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        if (status != nullptr) *status = -201;
        return nullptr;
    }
    std::memcpy(data, m_data, m_size);
    Release(m_data, m_kind);
    m_data = data;
    m_size = size;
    if (status != nullptr) *status = 0;
    return data;
}

// The caller takes over the block and must free it in the way kind tells.
void* Ccomlocalmem::Detach(int* kind) {
    void* data = m_data;
    if (kind != nullptr) *kind = m_kind;
    m_data = nullptr;
    m_size = 0;
    return data;
}

void Ccomlocalmem::Attach(void* data, std::size_t size, int kind) {
    // Free needs the old kind, so it runs before m_kind changes.
    Free();
    m_data = data;
    m_size = size;
    m_kind = kind;
}

void* Ccomlocalmem::GetData(std::size_t* size, int* kind) const {
    if (size != nullptr) *size = m_size;
    if (kind != nullptr) *kind = m_kind;
    return m_data;
}

std::size_t Ccomlocalmem::GetSize(int* kind) const {
    if (kind != nullptr) *kind = m_kind;
    return m_size;
}

// ---- Ccomtmpbuf ----

void* Ccomtmpbuf::Init(std::size_t size) {
    Free();
    if (size == 0) return nullptr;
    if (size <= sizeof m_inline) {
        m_data = m_inline;
        m_size = size;
        return m_data;
    }
    return Alloc(size, nullptr);
}

// n is added to the present size. The result is the start of the whole buffer, not of the added
// part, and may differ from the earlier address.
void* Ccomtmpbuf::Extend(std::size_t n) {
    const std::size_t total = m_size + n;
    if (m_data == nullptr || m_data == m_inline) {
        if (total <= sizeof m_inline) {
            m_data = m_inline;
            m_size = total;
            return m_data;
        }
        void* data = m_kind == 1 ? std::malloc(total) : ::operator new(total, std::nothrow);
        if (data == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return nullptr;
        }
        // The inline bytes move to the heap; nothing is released, as the inline buffer belongs to
        // the object.
        if (m_data != nullptr) std::memcpy(data, m_inline, m_size);
        m_data = data;
        m_size = total;
        return m_data;
    }
    int status = 0;
    return Reserve(total, 1, &status);
}

// ---- Exchange and sort ----

void com_swapbytes(void* a, void* b, std::size_t n) {
    if (a == b) return;
    auto* pa = static_cast<unsigned char*>(a);
    auto* pb = static_cast<unsigned char*>(b);
    for (std::size_t i = 0; i < n; ++i) std::swap(pa[i], pb[i]);
}

void com_swapbyte(unsigned char* a, unsigned char* b) { std::swap(*a, *b); }
void com_swapint(std::int32_t* a, std::int32_t* b) { std::swap(*a, *b); }
void com_swapdouble(double* a, double* b) { std::swap(*a, *b); }

// Elements move as raw bytes, so they must be of a type that may be copied that way.
void com_sort(void* data, std::size_t count, std::size_t size,
              int (*compare)(void* context, const void* a, const void* b), void* context) {
    if (data == nullptr || count < 2 || size == 0) return;
    auto* bytes = static_cast<unsigned char*>(data);
    auto at = [&](std::size_t i) { return bytes + i * size; };
    try {
        // A merge sort over element positions, then one permutation: equal elements keep
        // their order, and each element moves once.
        std::vector<std::size_t> order(count);
        for (std::size_t i = 0; i < count; ++i) order[i] = i;
        // For keys 3, 1, 2 order becomes 1, 2, 0, the old positions in sorted order.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return compare(context, at(a), at(b)) < 0;
        });
        // The result is gathered in a second array, since writing in place would overwrite
        // elements still to be read. data is unchanged until the last copy, so the fallback starts
        // from the original elements.
        std::vector<unsigned char> sorted(count * size);
        for (std::size_t i = 0; i < count; ++i) std::memcpy(sorted.data() + i * size, at(order[i]), size);
        std::memcpy(data, sorted.data(), count * size);
    } catch (const std::bad_alloc&) {
        // Without memory for the work arrays: insertion by swaps, stable and in place.
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = i; j > 0 && compare(context, at(j - 1), at(j)) > 0; --j)
                com_swapbytes(at(j - 1), at(j), size);
    }
}

void* Cptrtbl::FindByKey(long value, int* index) const {
    for (int i = 0; i < GetCount(); ++i) {
        void* item = ItemAt(i);
        long key = 0;
        // The first item with the key wins; null items and those for which ItemKey gives 0 are
        // passed over.
        if (item != nullptr && ItemKey(item, &key) && key == value) {
            if (index != nullptr) *index = i;
            return item;
        }
    }
    if (index != nullptr) *index = -1;
    return nullptr;
}
