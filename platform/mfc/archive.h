// CArchive: the class library's binary archive, byte for byte as the 32-bit Windows
// library lays it out, over any CFile.
//
// - Numbers are little-endian at their own width (long and long long are 8 bytes here:
//   stored fields use the fixed-width types; wchar_t, 4 bytes here, is refused).
// - Counts: a 16-bit value below 0xFFFF, else 0xFFFF and a 32-bit value.
// - Strings: the length as one byte below 255, else 0xFF and a 16-bit length below
//   0xFFFE, else 0xFF 0xFFFF and a 32-bit length; then the CP932 bytes, no terminator.
//   Reading also takes the wide form (0xFF 0xFFFE before the length, then UTF-16LE
//   characters), converted to CP932.
// - Objects: 0 for a null pointer; a new class as 0xFFFF, the schema, the name length
//   and the name, followed by the object's own data; a class seen before as
//   0x8000 | index; an object seen before as its index; indexes from 0x7FFF on as 0x7FFF
//   and a 32-bit value (with 0x80000000 for a class). Classes and objects share one
//   index counter, which starts at 1.
//
// Data pass through a buffer (4096 bytes unless given; a caller that makes many short-lived
// archives may lend one of its own, which must outlive the archive). Failures raise
// CArchiveException: writing to a loading archive readOnly, reading from a storing one
// writeOnly, a value or string cut short endOfFile, a bad object or class index
// badIndex, an unknown or unexpected class badClass, a schema that differs from the
// class's badSchema (a class marked VERSIONABLE_SCHEMA takes any). Lengths and counts read from the archive are checked against the
// bytes that remain before anything is allocated.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

static_assert(std::endian::native == std::endian::little, "the archive layout is little-endian");

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // With lpBuf, the archive works in the caller's nBufSize bytes (at least 16) instead of
    // a buffer of its own.
    CArchive(CFile* pFile, unsigned nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Flushes and closes unless bNoFlushOnDelete is set; failures are not reported here:
    // callers that must know call Close().
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes. Read returns fewer than count at the end of the data; EnsureRead raises
    // endOfFile instead.
    unsigned Read(void* buffer, unsigned count);
    void EnsureRead(void* buffer, unsigned count);
    // Loading: copies up to count of the next bytes without taking them, fewer at the end
    // of the data. count may not exceed the buffer's size (16 bytes at the least), else
    // genericException.
    unsigned Peek(void* buffer, unsigned count);
    void Write(const void* buffer, unsigned count);

    // Storing: writes the buffer to the file. Loading: puts the file back at the
    // archive's position.
    void Flush();
    void Close();
    // Detaches from the file without writing the buffer.
    void Abort();

    std::uint32_t ReadCount();
    void WriteCount(std::uint64_t count);

    // Loading: the bytes that can still be read (buffered and in the rest of the file).
    std::uint64_t GetRemainingBytes() const;
    // Raises endOfFile unless count items of itemSize bytes can still be read.
    void CheckRemaining(std::uint64_t count, std::uint64_t itemSize) const;

    void WriteObject(const CObject* pOb);
    // The next object: a new one (created by its class and read by its Serialize, owned by
    // the caller), one read before, or null. With requested, the object must be of that
    // class or a class derived from it (else badClass). One read before may still be being
    // read (a member's pointer back to its owner), and it has an owner already: a caller
    // that frees what it reads takes ReadNewObject, else an object freed by one owner is
    // freed again by the read of the object around it.
    CObject* ReadObject(const CRuntimeClass* requested);
    // As ReadObject for an owner of what it reads: a new object or null. A reference to
    // an object read before raises badIndex, so that a file naming one object twice
    // cannot give it two owners; the owner may free what it read, as the reference is
    // refused without looking at the object.
    CObject* ReadNewObject(const CRuntimeClass* requested);
    // Loading: a mark of the objects read so far, and the forgetting of every object read
    // since a mark (its owner freed it, or what owned it): a later reference to one
    // raises badIndex without looking at it. Classes read since stay known.
    std::size_t LoadMark() const { return m_loadArray.size(); }
    void ForgetObjectsSince(std::size_t mark);
    void WriteClass(const CRuntimeClass* pClass);
    // The next class tag. An object tag gives null and its index in *pObTag (badIndex
    // when pObTag is null).
    const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr,
                                   unsigned* pSchema = nullptr, std::uint32_t* pObTag = nullptr);

    // Exactly bool: a pointer must not turn into one.
    template <std::same_as<bool> B>
    CArchive& operator<<(B v) {
        return Put<std::uint8_t>(v ? 1 : 0);
    }
    // Text, written as an archive string.
    CArchive& operator<<(const char* text);
    CArchive& operator<<(char v) { return Put(v); }
    CArchive& operator<<(signed char v) { return Put(v); }
    CArchive& operator<<(unsigned char v) { return Put(v); }
    CArchive& operator<<(short v) { return Put(v); }
    CArchive& operator<<(unsigned short v) { return Put(v); }
    CArchive& operator<<(char16_t v) { return Put(v); }
    CArchive& operator<<(int v) { return Put(v); }
    CArchive& operator<<(unsigned v) { return Put(v); }
    CArchive& operator<<(long v) { return Put(v); }
    CArchive& operator<<(unsigned long v) { return Put(v); }
    CArchive& operator<<(long long v) { return Put(v); }
    CArchive& operator<<(unsigned long long v) { return Put(v); }
    CArchive& operator<<(float v) { return Put(v); }
    CArchive& operator<<(double v) { return Put(v); }
    CArchive& operator<<(wchar_t) = delete;

    CArchive& operator>>(bool& v) {
        v = Get<std::uint8_t>() != 0;
        return *this;
    }
    CArchive& operator>>(char& v) { return Take(v); }
    CArchive& operator>>(signed char& v) { return Take(v); }
    CArchive& operator>>(unsigned char& v) { return Take(v); }
    CArchive& operator>>(short& v) { return Take(v); }
    CArchive& operator>>(unsigned short& v) { return Take(v); }
    CArchive& operator>>(char16_t& v) { return Take(v); }
    CArchive& operator>>(int& v) { return Take(v); }
    CArchive& operator>>(unsigned& v) { return Take(v); }
    CArchive& operator>>(long& v) { return Take(v); }
    CArchive& operator>>(unsigned long& v) { return Take(v); }
    CArchive& operator>>(long long& v) { return Take(v); }
    CArchive& operator>>(unsigned long long& v) { return Take(v); }
    CArchive& operator>>(float& v) { return Take(v); }
    CArchive& operator>>(double& v) { return Take(v); }
    CArchive& operator>>(wchar_t&) = delete;

    std::string m_strFileName;  // named in the exceptions the archive raises
    // Storing: when not 0, the schema written for every new class in place of the class's
    // own (a format whose writers put their data version there).
    unsigned m_nStoreSchema = 0;
    // The document the archive reads into or writes from (not owned); objects that join a
    // document when they load look here.
    class CDocument* m_pDocument = nullptr;

private:
    struct LoadEntry {
        const CRuntimeClass* cls;
        CObject* obj;
    };

    template <class T>
    CArchive& Put(T v) {
        CheckStoring();
        if (m_nBufSize - m_nCur < sizeof(T)) FlushBuffer();
        std::memcpy(m_pBuf + m_nCur, &v, sizeof(T));
        m_nCur += sizeof(T);
        return *this;
    }
    template <class T>
    T Get() {
        CheckLoading();
        if (m_nMax - m_nCur < sizeof(T)) FillBuffer(sizeof(T));
        T v;
        std::memcpy(&v, m_pBuf + m_nCur, sizeof(T));
        m_nCur += sizeof(T);
        return v;
    }
    template <class T>
    CArchive& Take(T& v) {
        v = Get<T>();
        return *this;
    }

    void CheckStoring() const;
    void CheckLoading() const;
    [[noreturn]] void Throw(int cause) const;
    void FlushBuffer();
    void FillBuffer(std::size_t needed);
    void CheckCount() const;
    // ReadObject, and with references false ReadNewObject.
    CObject* LoadObject(const CRuntimeClass* requested, bool references);
    // Writes the reference to a class or object written before; false when it is new.
    bool WriteReference(const void* key, bool isClass);
    // Gives the next index to a class or object written now.
    void MapStored(const void* key);

    CFile* m_pFile;
    unsigned m_nMode;
    std::size_t m_nBufSize;
    std::unique_ptr<std::uint8_t[]> m_ownBuffer;  // null when the caller lent the buffer
    std::uint8_t* m_pBuf;
    std::size_t m_nCur = 0;  // next byte to read or write
    std::size_t m_nMax = 0;  // loading: end of the buffered bytes

    std::uint32_t m_nMapCount = 1;  // index 0 stands for the null object
    std::unordered_map<const void*, std::uint32_t> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

namespace platform::mfc {

void WriteArchiveString(CArchive& ar, std::string_view text);
std::string ReadArchiveString(CArchive& ar);

}  // namespace platform::mfc

inline CArchive& operator<<(CArchive& ar, const CString& s) {
    platform::mfc::WriteArchiveString(ar, s.str());
    return ar;
}
inline CArchive& operator>>(CArchive& ar, CString& s) {
    s = CString(platform::mfc::ReadArchiveString(ar));
    return ar;
}
