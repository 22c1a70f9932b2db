// The extended attribute of a record (one named data block, which names the record's
// entity process when Condition bit 31 is set) and its sub-extended block (named entries,
// the sub-entity process entries at the front).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/ex_attr_name.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/util/byte_moves.h"
#include "cad/kernel/util/string_array.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"

namespace {

// The stored form of a name given as a text. Its 32 bytes are read whole where they lie
// in one page, which every byte of the text up to its NUL shares: what lies beyond the NUL
// is readable then, and is cut. A text near a page's end is measured first.
[[gnu::no_sanitize_address]]
void PutNameText(char* to, const char* name) {
    constexpr std::uintptr_t kPage = 4096;
    if ((reinterpret_cast<std::uintptr_t>(name) & (kPage - 1)) <= kPage - kExAttrNameBytes) {
        qoExAttrNameStore(to, _mm_loadu_si128(reinterpret_cast<const __m128i*>(name)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(name + 16)));
        return;
    }
    const std::size_t n = strnlen(name, kExAttrNameBytes);
    std::memcpy(to, name, n);
    std::memset(to + n, 0, kExAttrNameBytes - n);
}

// A name as stored: cut at 32 bytes, NUL-padded.
struct Key {
    char bytes[kExAttrNameBytes];
    explicit Key(const char* name) {
        if (name != nullptr)
            PutNameText(bytes, name);
        else
            std::memset(bytes, 0, kExAttrNameBytes);
    }
    bool Equals(const char* stored) const { return qoExAttrNameEquals(bytes, stored); }
};

// A stored name as a text: at most 32 bytes, up to its first NUL.
CString NameText(const char* stored) {
    return CString(std::string_view(stored, strnlen(stored, kExAttrNameBytes)));
}

void ZeroData(DtbBuffer& b) {
    if (b.Ptr != nullptr) std::memset(b.Ptr, 0, b.Capacity);
    b.Length = 0;
}

// The bytes an object writes to a memory archive growing in steps of grow bytes; the
// caller frees them.
std::uint8_t* Archive(CObject* object, unsigned grow, std::uint32_t* size) {
    CMemFile file(grow);
    {
        CArchive ar(&file, CArchive::store, 4096);
        object->Serialize(ar);
        ar.Close();
    }
    *size = static_cast<std::uint32_t>(file.GetLength());
    return file.Detach();
}

void Unarchive(CObject* object, const void* data, std::uint32_t size) {
    CMemFile file(static_cast<std::uint8_t*>(const_cast<void*>(data)), size);
    CArchive ar(&file, CArchive::load, 4096);
    object->Serialize(ar);
}

// The entries of a sub-extended block in order. A damaged block (an entry whose head or
// data run past the used size) ends the walk at that entry.
class Entries {
public:
    explicit Entries(const DtbBuffer& b)
        : m_base(reinterpret_cast<std::uint8_t*>(b.Ptr)),
          m_length(b.Ptr != nullptr ? b.Length : 0) {}

    // The entry at offset, or null when none fits there.
    SubExAttrHead* At(std::uint32_t offset) const {
        if (m_length < sizeof(SubExAttrHead) || offset > m_length - sizeof(SubExAttrHead))
            return nullptr;
        auto* e = reinterpret_cast<SubExAttrHead*>(m_base + offset);
        if (e->Size > m_length - offset - sizeof(SubExAttrHead)) return nullptr;
        return e;
    }
    SubExAttrHead* First() const { return At(0); }
    SubExAttrHead* Next(const SubExAttrHead* e) const {
        return At(Offset(e) + static_cast<std::uint32_t>(sizeof(SubExAttrHead)) + e->Size);
    }
    std::uint32_t Offset(const SubExAttrHead* e) const {
        return static_cast<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(e) - m_base);
    }

private:
    std::uint8_t* m_base;
    std::uint32_t m_length;
};

// The extended attribute under a name in its stored form: a record without a name takes
// it, one with another name refuses it.
int SetStoredExAttr(DtbRecord* rec, const char* stored, const void* data, std::uint32_t size) {
    if (rec->ExAttrName[0] == 0) {
        std::memcpy(rec->ExAttrName, stored, kExAttrNameBytes);
    } else if (!qoExAttrNameEquals(stored, rec->ExAttrName)) {
        return 0;
    }
    const int result = qoDtbRecordSetExAttr(rec, data, size);
    if (result != 0) rec->Rec.Condition &= ~kElemEntityProc;
    return result;
}

std::uint8_t* DataOf(SubExAttrHead* e) {
    return reinterpret_cast<std::uint8_t*>(e + 1);
}

}  // namespace

// --- extended attribute ---------------------------------------------------------------

int CQoDtbRecord::SetExAttr(const char* name, const void* data, std::uint32_t size) {
    if (name == nullptr) return 0;
    return SetStoredExAttr(m_pRec, Key(name).bytes, data, size);
}

int CQoDtbRecord::SetExAttr(const char* name, CObject* object) {
    std::uint32_t size = 0;
    std::uint8_t* bytes = Archive(object, 32, &size);
    const int result = SetExAttr(name, bytes, size);
    std::free(bytes);
    return result;
}

int CQoDtbRecord::ExAttrIdNameCompare(const char* name) const {
    return name != nullptr && Key(name).Equals(m_pRec->ExAttrName) ? 1 : 0;
}

int CQoDtbRecord::GetExAttr(const char* name, void* destination) const {
    if (ExAttrIdNameCompare(name) == 0) return 0;
    if (m_pRec->ExAttr.Ptr != nullptr && m_pRec->ExAttr.Length != 0)
        std::memcpy(destination, m_pRec->ExAttr.Ptr, m_pRec->ExAttr.Length);
    return 1;
}

const void* CQoDtbRecord::GetExAttr(const char* name, std::uint32_t* size) const {
    if (ExAttrIdNameCompare(name) == 0) return nullptr;
    if (size != nullptr) *size = m_pRec->ExAttr.Length;
    return m_pRec->ExAttr.Ptr;
}

int CQoDtbRecord::GetExAttr(const char* name, CObject* object) const {
    if (ExAttrIdNameCompare(name) == 0) return 0;
    Unarchive(object, m_pRec->ExAttr.Ptr,
              m_pRec->ExAttr.Ptr != nullptr ? m_pRec->ExAttr.Length : 0);
    return 1;
}

int CQoDtbRecord::DelExAttr(const char* name) {
    if (ExAttrIdNameCompare(name) == 0 || (m_pRec->Rec.Condition & kElemEntityProc) != 0) return 0;
    std::memset(m_pRec->ExAttrName, 0, kExAttrNameBytes);
    ZeroData(m_pRec->ExAttr);
    return 1;
}

void CQoDtbRecord::ClearExAttr() {
    m_pRec->Rec.Condition &= ~(kElemEntityProc | kElemExAttrState);
    std::memset(m_pRec->ExAttrName, 0, kExAttrNameBytes);
    ZeroData(m_pRec->ExAttr);
}

int CQoDtbRecord::SetData(const void* data, std::uint32_t size) {
    return qoDtbRecordSetExAttr(m_pRec, data, size);
}

// --- the entity process named by the extended attribute -------------------------------

int CQoDtbRecord::SetEntityProc(const char* className, const void* data, std::uint32_t size) {
    const int result = SetExAttr(className, data, size);
    if (result != 0) m_pRec->Rec.Condition |= kElemEntityProc;
    return result;
}

int CQoDtbRecord::SetEntityProcStored(const char* storedName, const void* data, std::uint32_t size) {
    const int result = SetStoredExAttr(m_pRec, storedName, data, size);
    if (result != 0) m_pRec->Rec.Condition |= kElemEntityProc;
    return result;
}

int CQoDtbRecord::DelEntityProc(const char* className) {
    if (ExAttrIdNameCompare(className) == 0 || (m_pRec->Rec.Condition & kElemEntityProc) == 0)
        return 0;
    ClearExAttr();
    return 1;
}

int CQoDtbRecord::GetEntityProcName(CString& name) const {
    if ((m_pRec->Rec.Condition & kElemEntityProc) == 0) return 0;
    name = NameText(m_pRec->ExAttrName);
    return 1;
}

const char* CQoDtbRecord::GetEntityProcName() const {
    return (m_pRec->Rec.Condition & kElemEntityProc) != 0 ? m_pRec->ExAttrName : nullptr;
}

int CQoDtbRecord::GetEntityProcName(char* buffer) const {
    if ((m_pRec->Rec.Condition & kElemEntityProc) == 0) return 0;
    const std::size_t n = strnlen(m_pRec->ExAttrName, kExAttrNameBytes);
    std::memcpy(buffer, m_pRec->ExAttrName, n);
    if (n < kExAttrNameBytes) buffer[n] = 0;
    return 1;
}

// --- sub-extended attributes ----------------------------------------------------------

SubExAttrHead* CQoDtbRecord::FindSubExAttr(const char* name) const {
    if (name == nullptr) return nullptr;
    const Key key(name);
    const Entries entries(m_pRec->SubExAttr);
    for (SubExAttrHead* e = entries.First(); e != nullptr; e = entries.Next(e)) {
        if (key.Equals(e->Name)) return e;
    }
    return nullptr;
}

int CQoDtbRecord::InsertSubExAttr(const char* name, const void* data, std::uint32_t size,
                                  std::uint32_t flags) {
    DtbBuffer& b = m_pRec->SubExAttr;
    if ((b.Flags & kDtbBufOwned) == 0 || name == nullptr) return 0;
    const std::uint32_t used = b.Ptr != nullptr ? b.Length : 0;
    const std::uint64_t entry = std::uint64_t{sizeof(SubExAttrHead)} + size;
    if (used + entry > 0xFFFFFFFFu) return 0;
    if (qoDtbRecordSetSubExAttr(m_pRec, nullptr, static_cast<std::uint32_t>(used + entry)) == 0)
        return 0;
    auto* base = reinterpret_cast<std::uint8_t*>(b.Ptr);
    std::uint8_t* at = base + used;
    if ((flags & kSubExEntityProc) != 0) {
        std::memmove(base + entry, base, used);
        at = base;
    }
    // The head is written in place, the name cut at 32 bytes and padded with zeros: put
    // together on the stack first, its bytes would be read back from stores of other
    // sizes, which the processor does not forward.
    qoPutBytes(at + offsetof(SubExAttrHead, Name), kExAttrNameBytes, name, strnlen(name, kExAttrNameBytes));
    std::memcpy(at + offsetof(SubExAttrHead, Size), &size, sizeof size);
    std::memcpy(at + offsetof(SubExAttrHead, Flags), &flags, sizeof flags);
    if (data != nullptr) {
        std::memcpy(at + sizeof(SubExAttrHead), data, size);
    } else {
        std::memset(at + sizeof(SubExAttrHead), 0, size);
    }
    return 1;
}

void CQoDtbRecord::DeleteSubExAttr(SubExAttrHead* entry) {
    if (entry == nullptr) return;
    DtbBuffer& b = m_pRec->SubExAttr;
    const Entries entries(b);
    const std::uint32_t offset = entries.Offset(entry);
    if (entries.At(offset) != entry) return;
    const std::uint32_t gone = static_cast<std::uint32_t>(sizeof(SubExAttrHead)) + entry->Size;
    auto* base = reinterpret_cast<std::uint8_t*>(b.Ptr);
    std::memmove(base + offset, base + offset + gone, b.Length - offset - gone);
    b.Length -= gone;
}

int CQoDtbRecord::DeleteSubExAttr(const char* name) {
    SubExAttrHead* e = FindSubExAttr(name);
    if (e == nullptr) return 0;
    DeleteSubExAttr(e);
    return 1;
}

// An entry of the same size keeps its place and flags and takes the new data (zeros for
// none); otherwise the old entry goes and a new one is inserted with the flags.
int CQoDtbRecord::PutSubExAttr(const char* name, const void* data, std::uint32_t size,
                               std::uint32_t flags) {
    if (SubExAttrHead* e = FindSubExAttr(name)) {
        if (e->Size == size) {
            if (data != nullptr) {
                std::memmove(DataOf(e), data, size);
            } else {
                std::memset(DataOf(e), 0, size);
            }
            return 1;
        }
        DeleteSubExAttr(e);
    }
    return InsertSubExAttr(name, data, size, flags);
}

int CQoDtbRecord::SetSubExAttr(const char* name, const void* data, std::uint32_t size) {
    return PutSubExAttr(name, data, size, 0);
}

int CQoDtbRecord::SetSubExAttr(const char* name, CObject* object) {
    std::uint32_t size = 0;
    std::uint8_t* bytes = Archive(object, 1024, &size);
    const int result = SetSubExAttr(name, bytes, size);
    std::free(bytes);
    return result;
}

int CQoDtbRecord::GetSubExAttr(const char* name, void* destination) const {
    SubExAttrHead* e = FindSubExAttr(name);
    if (e == nullptr) return 0;
    if (e->Size != 0) std::memcpy(destination, DataOf(e), e->Size);
    return 1;
}

const void* CQoDtbRecord::GetSubExAttr(const char* name, std::uint32_t* size) const {
    SubExAttrHead* e = FindSubExAttr(name);
    if (e == nullptr) return nullptr;
    if (size != nullptr) *size = e->Size;
    return DataOf(e);
}

int CQoDtbRecord::GetSubExAttr(const char* name, CObject* object) const {
    SubExAttrHead* e = FindSubExAttr(name);
    if (e == nullptr) return 0;
    Unarchive(object, DataOf(e), e->Size);
    return 1;
}

std::uint32_t CQoDtbRecord::GetSubExAttrSize(const char* name) const {
    const SubExAttrHead* e = FindSubExAttr(name);
    return e != nullptr ? e->Size : 0;
}

void CQoDtbRecord::ClearSubExAttr() {
    ZeroData(m_pRec->SubExAttr);
}

int CQoDtbRecord::SetSubEntityProc(const char* className, const void* data, std::uint32_t size) {
    return PutSubExAttr(className, data, size, kSubExEntityProc);
}

int CQoDtbRecord::DelSubEntityProc(const char* className) {
    SubExAttrHead* e = FindSubExAttr(className);
    if (e == nullptr || (e->Flags & kSubExEntityProc) == 0) return 0;
    DeleteSubExAttr(e);
    return 1;
}

int CQoDtbRecord::GetSubEntityProcName(CStringArray& names, int all) const {
    names.RemoveAll();
    if (m_pRec->SubExAttr.Length == 0) return 0;
    const Entries entries(m_pRec->SubExAttr);
    for (SubExAttrHead* e = entries.First(); e != nullptr; e = entries.Next(e)) {
        if (all == 0 && (e->Flags & kSubExEntityProc) == 0) break;
        names.Add(NameText(e->Name));
    }
    return 1;
}
