/*
 * Writes named byte blocks to an archive and reads them back, and keeps a figure's ordered list of
 * them. A block goes out as a head followed by its bytes, raw or in separately compressed pieces
 * of 32768. The reader checks the head against what the archive still holds before it sizes the
 * store, then takes the raw or the compressed branch by the condition word. The list writes a
 * count and the blocks that may be saved; on reading, each block passes through one scratch object
 * whose copy is added.
 */
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/fig_host.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "cad/kernel/util/time_print.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

VT_IMPLEMENT_DYNCREATE(CQoExtraData, CQoVirtualMem)
VT_IMPLEMENT_DYNCREATE(CQoExtraDataCtrl, CQoFigEntity)
VT_IMPLEMENT_DYNCREATE(CQoExtraDataVariable, CObject)

namespace {

constexpr char kTag[] = "@ExtraData@";
constexpr char kOldTag[] = "@CharStyle@";  // older figures wrote blocks under this tag
constexpr char kCtrlTag[] = "@ExtraDataCtrl@";
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kCtrlVersion = 1;
constexpr std::uint32_t kMarker = 0x706D435A;  // "ZCmp"
constexpr int kGrowth = 1024;
constexpr std::uint32_t kMaxRecordSize = 0x10000;
constexpr std::uint32_t kMaxStepBytes = 1 << 20;

void NoName() {
    cad::util::DebugOutput(" << CQoExtraData::Serialize >>  名称無し\r\n");
}

}  // namespace

// --- CQoExtraData ------------------------------------------------------------------------

CQoExtraData::CQoExtraData() : CQoVirtualMem(1, kGrowth) {}

CQoExtraData::CQoExtraData(const CQoExtraData& other) : CQoVirtualMem(1, kGrowth) {
    *this = other;
}

// The reserve word and the archive position are not copied; Store hands the position back itself
// after writing a copy.
CQoExtraData& CQoExtraData::operator=(const CQoExtraData& other) {
    if (this == &other) return *this;
    CQoVirtualMem::operator=(other);
    m_strName = other.m_strName;
    m_dwCondition = other.m_dwCondition;
    return *this;
}

CQoExtraData::~CQoExtraData() = default;

int CQoExtraData::SetName(const char* name) {
    if (name == nullptr || *name == 0) return 0;
    m_strName = name;
    return 1;
}

// Follows the archive's length prefix of 1, 3 or 7 bytes: 254 characters take 255 bytes, 255 take
// 258 and 65534 take 65541.
std::uint32_t CQoExtraData::GetStockSize(const CString& text) {
    const std::uint32_t n = static_cast<std::uint32_t>(text.GetLength());
    if (n < 255) return n + 1;
    return n > 0xFFFD ? n + 7 : n + 3;
}

// The position is cleared first, so it is 0 after a load and after a store to an archive without a
// file. A missing name is only reported to the debug output; the block is stored or loaded all the
// same.
void CQoExtraData::Serialize(CArchive& ar) {
    m_nArchiveSeek = 0;
    if (ar.IsStoring()) {
        Store(ar);
    } else {
        Load(ar);
    }
    if (m_strName.IsEmpty()) NoName();
}

namespace {

// Built on first use, so a filter can be registered from another static initializer whatever the
// order.
std::map<std::string, CQoExtraData::StoreFilter>& StoreFilters() {
    static std::map<std::string, CQoExtraData::StoreFilter> filters;
    return filters;
}

}  // namespace

void CQoExtraData::HandDownStoreFilter(const char* name, StoreFilter filter) {
    if (name == nullptr) return;
    if (filter == nullptr)
        StoreFilters().erase(name);
    else
        StoreFilters()[name] = filter;
}

void CQoExtraData::Store(CArchive& ar) {
    const auto found = StoreFilters().find(m_strName.GetString());
    if (found != StoreFilters().end()) {
        // The bytes as a file keeps them: the owner's in-memory values cleared in a copy.
        CQoExtraData copy(*this);
        found->second(copy);
        copy.StoreBytes(ar);
        // The copy did the writing, so only it knows where the block began.
        m_nArchiveSeek = copy.m_nArchiveSeek;
        return;
    }
    StoreBytes(ar);
}

void CQoExtraData::StoreBytes(CArchive& ar) {
    // The archive buffers its output; without the flush the file position would lag behind the
    // bytes already stored, and the recorded start of the block would be wrong.
    ar.Flush();
    if (ar.GetFile() != nullptr) m_nArchiveSeek = ar.GetFile()->GetPosition();
    const std::uint32_t size = static_cast<std::uint32_t>(GetSize());
    // The compressed bit describes this one writing and is worked out afresh; m_dwCondition itself
    // is not changed. It is set for an empty block too, although no pieces follow then.
    std::uint32_t condition = m_dwCondition & ~kExtraCompressed;
    if (!IsNoCompressOnSave() && zLib_canuse() != 0) condition |= kExtraCompressed;
    const std::uint32_t recordSize = static_cast<std::uint32_t>(GetRecordSize());
    std::uint32_t growth = static_cast<std::uint32_t>(GetCommitRecordCount());
    if (growth == 0) growth = 1;
    m_dwReserve = 0;
    ar << kTag << kVersion << m_strName << size << condition << recordSize << growth << m_dwReserve;
    if (size == 0) return;
    const auto* data = static_cast<const std::uint8_t*>(GetBasePtr());
    if ((condition & kExtraCompressed) == 0) {
        ar.Write(data, size);
        return;
    }
    // Rounded up: 70000 bytes make three pieces of 32768, 32768 and 4464.
    const std::uint32_t blocks = (size + kBlockBytes - 1) / kBlockBytes;
    ar << kMarker << blocks;
    auto packed = std::make_unique<std::uint8_t[]>(kBufferBytes);
    auto check = std::make_unique<std::uint8_t[]>(kBufferBytes);
    for (std::uint32_t i = 0; i < blocks; ++i) {
        const std::uint8_t* block = data + static_cast<std::size_t>(i) * kBlockBytes;
        const std::uint32_t length = i + 1 < blocks ? kBlockBytes : size - i * kBlockBytes;
        unsigned long packedLength = kBufferBytes;
        // A piece that fails to compress or gains nothing is kept raw; the packed length 0 written
        // for it tells LoadCompressed so.
        bool raw = zLib_compress(packed.get(), &packedLength, block, length) != 0 ||
                   packedLength >= length;
        if (!raw) {
            unsigned long back = kBufferBytes;
            // The packed piece is unpacked again and compared before it is written. On any
            // difference the raw bytes go out instead, so a compressor error costs space and not
            // data.
            const int result = zLib_uncompress(check.get(), &back, packed.get(), packedLength);
            if (result != 0 || back != length || std::memcmp(check.get(), block, length) != 0) {
                qoDebugPrint(
                    "<CQoExtraData::Serialize> Error %d, iBlock=%d, iOrgLen=%d, iCmpLen=%d, "
                    "iUncompressLen=%d\r\n",
                    result, static_cast<int>(i), static_cast<int>(length),
                    static_cast<int>(packedLength), static_cast<int>(back));
                raw = true;
            }
        }
        if (raw) {
            ar << length << std::uint32_t{0};
            ar.Write(block, length);
        } else {
            ar << length << static_cast<std::uint32_t>(packedLength);
            ar.Write(packed.get(), static_cast<unsigned>(packedLength));
        }
    }
}

void CQoExtraData::Load(CArchive& ar) {
    const char* className = GetRuntimeClass()->m_lpszClassName;
    CString tag;
    ar >> tag;
    if (tag.str() != kTag && tag.str() != kOldTag) {
        throw CArchiveException(CArchiveException::badIndex, className);
    }
    std::uint32_t version = 0;
    ar >> version;
    std::uint32_t size = 0;
    std::uint32_t condition = 0;
    std::uint32_t recordSize = 0;
    std::uint32_t growth = 0;
    std::uint32_t reserve = 0;
    if (version == 2) {
        ar >> m_strName >> size >> condition >> recordSize >> growth;
        ar.EnsureRead(&reserve, sizeof reserve);
    } else if (version == 1) {
        // Version 1 has no condition word, so condition stays 0 and the bytes are read as raw.
        ar >> m_strName >> size >> recordSize >> growth;
        std::uint8_t skipped[8];
        ar.EnsureRead(skipped, sizeof skipped);
    } else {
        throw CArchiveException(CArchiveException::badSchema, className);
    }
    m_dwCondition = condition;
    m_dwReserve = reserve;
    // A size the rest of the archive cannot hold is refused before the store grows: raw
    // data needs its bytes, compressed data at least a block head per 32768 bytes.
    if ((condition & kExtraCompressed) == 0) {
        ar.CheckRemaining(size, 1);
    } else {
        // The 8 bytes taken off are the marker and the piece count, and each piece needs 8 more
        // for its two lengths. With 16 bytes left one piece fits, so a size up to 32768 passes.
        const std::uint64_t rest = ar.GetRemainingBytes();
        const std::uint64_t blocks = rest >= 8 ? (rest - 8) / 8 : 0;
        if (size > blocks * kBlockBytes)
            throw CArchiveException(CArchiveException::endOfFile, className);
    }
    // The record size and growth only shape the store; values no writer makes would have
    // it reserve gigabytes, so the record size is bounded and the step kept to 1 MiB.
    if (recordSize == 0) recordSize = 1;
    if (recordSize > kMaxRecordSize)
        throw CArchiveException(CArchiveException::badIndex, className);
    if (growth == 0) growth = 1;
    // For records of 65536 bytes a growth of 1000 becomes 1048576 / 65536 = 16. The product is
    // taken in 64 bits because it can exceed 32.
    if (std::uint64_t{growth} * recordSize > kMaxStepBytes)
        growth = std::max<std::uint32_t>(1, kMaxStepBytes / recordSize);
    if (Init(recordSize, static_cast<int>(growth)) == 0 || SetSize(size) == 0 ||
        (size > 0 && GetBasePtr() == nullptr)) {
        throw CMemoryException();
    }
    // StoreBytes ends after the head of an empty block, so there is no marker to look for even
    // with the compressed bit set.
    if (size == 0) return;
    if ((condition & kExtraCompressed) != 0) {
        LoadCompressed(ar, size);
    } else {
        ar.EnsureRead(GetBasePtr(), size);
    }
}

void CQoExtraData::LoadCompressed(CArchive& ar, std::uint32_t size) {
    const char* className = GetRuntimeClass()->m_lpszClassName;
    // Emptying the store before throwing keeps a partly filled block from a caller that catches
    // the exception.
    const auto fail = [&] {
        SetSize(0);
        throw CArchiveException(CArchiveException::badIndex, className);
    };
    if (zLib_canuse() == 0) fail();
    std::uint32_t marker = 0;
    ar >> marker;
    if (marker != kMarker) fail();
    std::int32_t blocks = 0;
    ar >> blocks;
    auto packed = std::make_unique<std::uint8_t[]>(kBufferBytes);
    auto plain = std::make_unique<std::uint8_t[]>(kBufferBytes);
    std::uint32_t at = 0;
    for (std::int32_t i = 0; i < blocks; ++i) {
        std::uint32_t length = 0;
        std::uint32_t packedLength = 0;
        ar >> length >> packedLength;
        // Lengths that do not fit the data or the buffers are refused before reading.
        if (length > size - at || length > kBufferBytes || packedLength > kBufferBytes) fail();
        auto* store = static_cast<std::uint8_t*>(GetBasePtr()) + at;
        if (packedLength == 0) {
            ar.EnsureRead(store, length);
        } else {
            ar.EnsureRead(packed.get(), packedLength);
            // Unpacked into a buffer and not straight into the store, because a damaged stream may
            // yield more than length bytes, and the store may have less room left than that.
            unsigned long got = kBufferBytes;
            if (zLib_uncompress(plain.get(), &got, packed.get(), packedLength) != 0 ||
                got != length) {
                fail();
            }
            std::memcpy(store, plain.get(), length);
        }
        // The check above holds length to size - at, so at never passes size and the next
        // subtraction cannot wrap. With size 300 and a first piece of 300, a second piece of 1
        // byte is refused, since 1 > 0.
        at += length;
    }
}

// --- CQoExtraDataCtrl --------------------------------------------------------------------

CQoExtraDataCtrl::CQoExtraDataCtrl() = default;

CQoExtraDataCtrl::CQoExtraDataCtrl(FigHost* fig) : CQoFigEntity(fig) {}

CQoExtraDataCtrl::CQoExtraDataCtrl(const CQoExtraDataCtrl& other) : CQoFigEntity(other) {
    // Append is used and not Add, which would drop blocks sharing a name. The base is copied first
    // because MakeData takes the block class from this object's host.
    for (int i = 0; i < other.GetCount(); ++i) Append(MakeData(*other.GetAt(i)));
}

CQoExtraDataCtrl& CQoExtraDataCtrl::operator=(const CQoExtraDataCtrl& other) {
    if (this == &other) return *this;
    CQoFigEntity::operator=(other);
    RemoveAll();
    for (int i = 0; i < other.GetCount(); ++i) Append(MakeData(*other.GetAt(i)));
    return *this;
}

CQoExtraDataCtrl::~CQoExtraDataCtrl() = default;

CQoExtraData* CQoExtraDataCtrl::MakeData() const {
    const FigHost* host = GetFigHost();
    return host != nullptr ? host->NewExtraData() : new CQoExtraData();
}

CQoExtraData* CQoExtraDataCtrl::MakeData(const CQoExtraData& src) const {
    const FigHost* host = GetFigHost();
    return host != nullptr ? host->NewExtraData(src) : new CQoExtraData(src);
}

CQoExtraData* CQoExtraDataCtrl::GetAt(int i) const {
    return i >= 0 && i < GetCount() ? m_aData.GetAt(i) : nullptr;
}

CQoExtraData& CQoExtraDataCtrl::operator[](int i) const {
    CQoExtraData* d = GetAt(i);
    if (d == nullptr) throw CInvalidArgException();
    return *d;
}

int CQoExtraDataCtrl::GetIndex(const char* name) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_aData.GetAt(i)->GetName().str() == name) return i;
    }
    return -1;
}

// A missing name gives index -1, which GetAt turns into null.
CQoExtraData* CQoExtraDataCtrl::GetData(const char* name) const {
    return GetAt(GetIndex(name));
}

CQoExtraData* CQoExtraDataCtrl::GetDataEx(const char* name) {
    if (name == nullptr || *name == 0) return nullptr;
    CQoExtraData* d = GetData(name);
    if (d != nullptr) return d;
    d = MakeData();
    d->SetName(name);
    Append(d);
    return d;
}

int CQoExtraDataCtrl::Add() {
    return Append(MakeData());
}

// A second unnamed block counts as a name in use here, whereas Add() without a block makes no such
// test.
int CQoExtraDataCtrl::Add(const CQoExtraData& block) {
    if (GetIndex(block.GetName()) >= 0) return -1;
    return Append(MakeData(block));
}

// Since a negative index clears the whole list, a GetIndex result has to be tested for -1 before
// it is passed on.
int CQoExtraDataCtrl::Remove(int i) {
    if (i >= GetCount()) return 0;
    if (i < 0) {
        RemoveAll();
        return 1;
    }
    // CObArray::RemoveAt only closes the gap and does not free the object, hence the delete first.
    delete m_aData.GetAt(i);
    m_aData.CObArray::RemoveAt(i);
    return 1;
}

void CQoExtraDataCtrl::Serialize(CArchive& ar) {
    const char* className = GetRuntimeClass()->m_lpszClassName;
    if (ar.IsStoring()) {
        // The reader loops this many times, so blocks not to be saved must be left out of the
        // count as well as out of the data.
        std::uint32_t count = 0;
        for (int i = 0; i < GetCount(); ++i) count += GetAt(i)->IsNoSave() ? 0 : 1;
        ar << kCtrlTag << kCtrlVersion << count;
        for (int i = 0; i < GetCount(); ++i) {
            if (!GetAt(i)->IsNoSave()) GetAt(i)->Serialize(ar);
        }
        return;
    }
    qo_table_archive::ExpectTag(ar, kCtrlTag, className);
    qo_table_archive::ExpectVersion(ar, kCtrlVersion, kCtrlVersion, className);
    RemoveAll();
    std::int32_t count = 0;
    ar >> count;
    try {
        CQoExtraData scratch;
        for (std::int32_t i = 0; i < count; ++i) {
            scratch.Serialize(ar);
            // The -1 for a name already present is ignored: the first block of a name stays, and a
            // later one is read past and dropped.
            Add(scratch);
        }
    } catch (const CException&) {
        RemoveAll();
        throw;
    }
}
