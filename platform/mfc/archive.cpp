/*
 * Moves values between a CFile and memory through one buffer, and numbers classes and objects so
 * that a graph is stored with each object written once. While storing, m_nCur is the fill level;
 * while loading, the unread bytes run from m_nCur to m_nMax. Writer and reader number classes and
 * objects in the same order, the writer in a map from address to index, the reader in an array
 * whose positions are the indexes. Any change to when an entry is added on one side must be
 * matched on the other, or later references name the wrong thing.
 */
#include "platform/mfc/archive.h"

#include <algorithm>

#include "platform/text/text.h"

namespace {

constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFEu;

}  // namespace

// A lent buffer is taken only when it is non-null and at least 16 bytes; otherwise the archive
// allocates, raising a smaller size to 16 so that the widest value Put and Get handle (8 bytes)
// fits. The initialisers depend on the order in which the members are declared: m_nBufSize before
// m_ownBuffer, and that before m_pBuf.
CArchive::CArchive(CFile* pFile, unsigned nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile),
      m_nMode(nMode),
      m_nBufSize(nBufSize >= 16 ? static_cast<std::size_t>(nBufSize) : 16),
      m_ownBuffer(lpBuf != nullptr && nBufSize >= 16 ? nullptr : new std::uint8_t[m_nBufSize]),
      m_pBuf(m_ownBuffer != nullptr ? m_ownBuffer.get() : static_cast<std::uint8_t*>(lpBuf)) {
    if (m_pFile != nullptr) m_strFileName = m_pFile->GetFilePath();
    // Entry 0 is the null object, so array positions equal the indexes in the data.
    if (IsLoading()) m_loadArray.push_back({nullptr, nullptr});
}

CArchive::~CArchive() {
    // Close and Abort clear m_pFile, so an archive already detached does nothing here.
    if (m_pFile != nullptr && (m_nMode & bNoFlushOnDelete) == 0) {
        try {
            Close();
        } catch (const CException&) {
            // A destructor cannot report; Close() does for callers that ask.
        }
    }
}

void CArchive::Throw(int cause) const {
    throw CArchiveException(cause, m_strFileName);
}

void CArchive::CheckStoring() const {
    if (m_pFile == nullptr) Throw(CArchiveException::genericException);
    if (!IsStoring()) Throw(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const {
    if (m_pFile == nullptr) Throw(CArchiveException::genericException);
    if (!IsLoading()) Throw(CArchiveException::writeOnly);
}

void CArchive::FlushBuffer() {
    if (m_nCur > 0) m_pFile->Write(m_pBuf, static_cast<unsigned>(m_nCur));
    m_nCur = 0;
}

// Keeps the unread bytes by moving them to the front, then fills the space behind them. With a
// 16-byte buffer, m_nCur 14 and m_nMax 16, 2 bytes move to offset 0 and up to 14 are read after
// them. A needed of 0 accepts whatever is there.
void CArchive::FillBuffer(std::size_t needed) {
    const std::size_t left = m_nMax - m_nCur;
    // The two ranges may overlap, which memcpy does not allow.
    std::memmove(m_pBuf, m_pBuf + m_nCur, left);
    m_nCur = 0;
    m_nMax = left;
    // A short read does not end the loop; only a read of 0 bytes counts as the end of the data.
    while (m_nMax < m_nBufSize) {
        const unsigned n =
            m_pFile->Read(m_pBuf + m_nMax, static_cast<unsigned>(m_nBufSize - m_nMax));
        if (n == 0) break;
        m_nMax += n;
    }
    if (m_nMax < needed) Throw(CArchiveException::endOfFile);
}

unsigned CArchive::Read(void* buffer, unsigned count) {
    // A read of nothing (an empty embedded picture) may come without a buffer.
    if (count == 0) return 0;
    CheckLoading();
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Buffered bytes must go first: the file's position is already past them.
    std::size_t done = std::min<std::size_t>(count, m_nMax - m_nCur);
    std::memcpy(out, m_pBuf + m_nCur, done);
    m_nCur += done;
    while (done < count) {
        const std::size_t want = count - done;
        if (want >= m_nBufSize) {
            // Large reads go straight to the caller's memory.
            const unsigned n = m_pFile->Read(out + done, static_cast<unsigned>(want));
            if (n == 0) break;
            done += n;
            continue;
        }
        // The buffer is used up at this point, so it can be overwritten; what the caller does not
        // take stays for the next read.
        m_nCur = m_nMax = 0;
        const unsigned n = m_pFile->Read(m_pBuf, static_cast<unsigned>(m_nBufSize));
        if (n == 0) break;
        m_nMax = n;
        const std::size_t take = std::min<std::size_t>(want, m_nMax);
        std::memcpy(out + done, m_pBuf, take);
        m_nCur = take;
        done += take;
    }
    return static_cast<unsigned>(done);
}

void CArchive::EnsureRead(void* buffer, unsigned count) {
    if (Read(buffer, count) != count) Throw(CArchiveException::endOfFile);
}

unsigned CArchive::Peek(void* buffer, unsigned count) {
    CheckLoading();
    // Peeked bytes have to stay in the buffer, so its size is the limit.
    if (count > m_nBufSize) Throw(CArchiveException::genericException);
    // Fills what the buffer holds, without raising at the end of the data.
    if (m_nMax - m_nCur < count) FillBuffer(0);
    const std::size_t n = std::min<std::size_t>(count, m_nMax - m_nCur);
    std::memcpy(buffer, m_pBuf + m_nCur, n);
    return static_cast<unsigned>(n);
}

void CArchive::Write(const void* buffer, unsigned count) {
    CheckStoring();
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (count <= m_nBufSize - m_nCur) {
        std::memcpy(m_pBuf + m_nCur, in, count);
        m_nCur += count;
        return;
    }
    // Earlier bytes must reach the file before these, above all when the block below bypasses the
    // buffer.
    FlushBuffer();
    if (count >= m_nBufSize) {
        m_pFile->Write(in, count);
    } else {
        std::memcpy(m_pBuf, in, count);
        m_nCur = count;
    }
}

void CArchive::Flush() {
    if (m_pFile == nullptr) return;
    if (IsStoring()) {
        FlushBuffer();
        m_pFile->Flush();
    } else if (m_nMax > m_nCur) {
        // The file is ahead of the archive by the unread bytes. With 8 bytes buffered and 2 taken,
        // this seeks by -6; the buffer is then dropped so that the next read starts from the file
        // again.
        m_pFile->Seek(-static_cast<std::int64_t>(m_nMax - m_nCur), CFile::current);
        m_nCur = m_nMax = 0;
    }
}

void CArchive::Close() {
    // The flush needs the file, so it comes before detaching. When it raises, the file stays
    // attached.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() {
    m_pFile = nullptr;
}

std::uint32_t CArchive::ReadCount() {
    const auto w = Get<std::uint16_t>();
    if (w != 0xFFFF) return w;
    return Get<std::uint32_t>();
}

void CArchive::WriteCount(std::uint64_t count) {
    // 0xFFFF is the marker, so a count of exactly 0xFFFF already takes the long form.
    if (count < 0xFFFF) {
        *this << static_cast<std::uint16_t>(count);
    } else if (count <= 0xFFFFFFFFu) {
        *this << static_cast<std::uint16_t>(0xFFFF) << static_cast<std::uint32_t>(count);
    } else {
        Throw(CArchiveException::genericException);
    }
}

std::uint64_t CArchive::GetRemainingBytes() const {
    CheckLoading();
    const std::uint64_t length = m_pFile->GetLength();
    const std::uint64_t position = m_pFile->GetPosition();
    // A position beyond the length adds 0, where the unsigned difference would wrap to a huge
    // number.
    return (m_nMax - m_nCur) + (length > position ? length - position : 0);
}

void CArchive::CheckRemaining(std::uint64_t count, std::uint64_t itemSize) const {
    const std::uint64_t remaining = GetRemainingBytes();
    // Dividing avoids the overflow that count * itemSize could have. With 10 bytes left and items
    // of 4, 10 / 4 = 2, so 2 items pass and 3 raise.
    if (itemSize != 0 && count > remaining / itemSize) Throw(CArchiveException::endOfFile);
}

void CArchive::CheckCount() const {
    if (m_nMapCount >= kMaxMapCount) Throw(CArchiveException::badIndex);
}

CArchive& CArchive::operator<<(const char* text) {
    platform::mfc::WriteArchiveString(*this, text != nullptr ? text : "");
    return *this;
}

// Index 2 goes out as 0x0002 for an object and 0x8002 for a class; class index 0x8000 as 0x7FFF
// followed by 0x80008000. When the key is new, nothing is written and the caller writes the full
// form.
bool CArchive::WriteReference(const void* key, bool isClass) {
    const auto it = m_storeMap.find(key);
    if (it == m_storeMap.end()) return false;
    const std::uint32_t index = it->second;
    if (index < kBigObjectTag) {
        *this << static_cast<std::uint16_t>(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
    }
    return true;
}

void CArchive::MapStored(const void* key) {
    CheckCount();
    m_storeMap.emplace(key, m_nMapCount++);
}

void CArchive::WriteClass(const CRuntimeClass* pClass) {
    CheckStoring();
    // A class without a schema has no archived form.
    if (pClass->m_wSchema == 0xFFFFu) throw CNotSupportedException();
    if (WriteReference(pClass, true)) return;
    *this << kNewClassTag;
    pClass->Store(*this);
    // The class takes its index after its description and before the object that needed it, the
    // order in which ReadClass and LoadObject add their entries.
    MapStored(pClass);
}

void CArchive::WriteObject(const CObject* pOb) {
    CheckStoring();
    if (pOb == nullptr) {
        *this << kNullTag;
        return;
    }
    if (WriteReference(pOb, false)) return;
    WriteClass(pOb->GetRuntimeClass());
    // Mapped before Serialize, so that a member pointing back here is written as an index instead
    // of recursing without end.
    MapStored(pOb);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, unsigned* pSchema,
                                         std::uint32_t* pObTag) {
    CheckLoading();
    const auto tag = Get<std::uint16_t>();
    std::uint32_t obTag;
    if (tag == kBigObjectTag) {
        obTag = Get<std::uint32_t>();
    } else {
        // Brings the short form to the 32-bit layout by moving the class bit to the top: 0x8004
        // becomes 0x80000004, while 0x0002 stays 2.
        obTag = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }
    if ((obTag & kBigClassTag) == 0) {
        if (pObTag == nullptr) Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }
    const CRuntimeClass* cls;
    unsigned schema;
    // The raw tag is compared because 0xFFFF has become 0x80007FFF in obTag, which would look like
    // a reference to class index 0x7FFF.
    if (tag == kNewClassTag) {
        cls = CRuntimeClass::Load(*this, &schema);
        if (cls == nullptr) Throw(CArchiveException::badClass);
        if ((cls->m_wSchema & VERSIONABLE_SCHEMA) == 0 && cls->m_wSchema != schema)
            Throw(CArchiveException::badSchema);
        CheckCount();
        // The array and m_nMapCount grow together, here and in LoadObject, so the array's size is
        // the next index.
        m_loadArray.push_back({cls, nullptr});
        ++m_nMapCount;
    } else {
        // An index must name a class read before, never an object.
        const std::uint32_t index = obTag & ~kBigClassTag;
        if (index == 0 || index >= m_loadArray.size() || m_loadArray[index].cls == nullptr) {
            Throw(CArchiveException::badIndex);
        }
        cls = m_loadArray[index].cls;
        schema = cls->m_wSchema;
    }
    if (requested != nullptr && !cls->IsDerivedFrom(requested)) Throw(CArchiveException::badClass);
    if (pSchema != nullptr) *pSchema = schema;
    return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested) { return LoadObject(requested, true); }

CObject* CArchive::LoadObject(const CRuntimeClass* requested, bool references) {
    unsigned schema = 0;
    std::uint32_t obTag = 0;
    const CRuntimeClass* cls = ReadClass(requested, &schema, &obTag);
    if (cls == nullptr) {
        // An index must name an object read before (0: null), never a class. An owner of
        // what it reads may have freed the objects before: their indexes are refused
        // before anything looks at them.
        if (obTag >= m_loadArray.size() || (obTag != 0 && m_loadArray[obTag].obj == nullptr) ||
            (obTag != 0 && !references)) {
            Throw(CArchiveException::badIndex);
        }
        // For index 0 this yields the null of entry 0, so a null object needs no branch of its
        // own.
        CObject* pOb = m_loadArray[obTag].obj;
        if (pOb != nullptr && requested != nullptr && !pOb->IsKindOf(requested)) {
            Throw(CArchiveException::badClass);
        }
        return pOb;
    }
    CObject* pOb = cls->CreateObject();
    if (pOb == nullptr) throw CMemoryException();
    CheckCount();
    // The index this object is about to take; entries from here on are the object itself and what
    // its Serialize reads.
    const std::size_t at = m_loadArray.size();
    // Entered before its data is read, so that the object's members may refer back to it.
    m_loadArray.push_back({nullptr, pOb});
    ++m_nMapCount;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // Nobody else holds the half-read object: it and what it created are given up.
        ForgetObjectsSince(at);
        delete pOb;
        throw;
    }
    return pOb;
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* requested) { return LoadObject(requested, false); }

void CArchive::ForgetObjectsSince(std::size_t mark) {
    // Entries are emptied, not removed: shortening the array would give later classes and objects
    // other indexes than the writer gave them.
    for (std::size_t i = mark; i < m_loadArray.size(); ++i) m_loadArray[i].obj = nullptr;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}

namespace platform::mfc {

void WriteArchiveString(CArchive& ar, std::string_view text) {
    const std::size_t n = text.size();
    if (n < 0xFF) {
        ar << static_cast<std::uint8_t>(n);
    } else if (n < 0xFFFE) {
        ar << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(n);
    } else if (n < 0xFFFFFFFFu) {
        ar << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
           << static_cast<std::uint32_t>(n);
    } else {
        throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    }
    ar.Write(text.data(), static_cast<unsigned>(n));
}

namespace {

// The length prefix of an archived string; wide is set by the marker 0xFF 0xFFFE, after
// which the length follows again, counted in UTF-16 units.
std::uint32_t ReadStringLength(CArchive& ar, bool& wide) {
    wide = false;
    std::uint8_t b;
    ar >> b;
    if (b < 0xFF) return b;
    std::uint16_t w;
    ar >> w;
    if (w == 0xFFFE) {
        wide = true;
        // After the marker the length starts over from its one-byte form: FF FEFF 02 means 2
        // units, FF FEFF FF 0001 means 0x0100 = 256.
        ar >> b;
        if (b < 0xFF) return b;
        ar >> w;
    }
    if (w < 0xFFFF) return w;
    std::uint32_t d;
    ar >> d;
    return d;
}

}  // namespace

std::string ReadArchiveString(CArchive& ar) {
    bool wide;
    const std::uint32_t length = ReadStringLength(ar, wide);
    // Widened before doubling, as 0x80000000 units would wrap to 0 bytes in 32 bits.
    const std::uint64_t bytes = static_cast<std::uint64_t>(length) * (wide ? 2 : 1);
    ar.CheckRemaining(bytes, 1);
    if (!wide) {
        std::string s(length, '\0');
        ar.EnsureRead(s.data(), length);
        return s;
    }
    std::u16string u(length, u'\0');
    // The units are read straight into memory, which relies on the little-endian host that the
    // header asserts.
    ar.EnsureRead(u.data(), static_cast<unsigned>(bytes));
    return text::Utf16ToCp932(u);
}

}  // namespace platform::mfc
