#include "cad/kernel/dtb/extra_data.h"

#include <cstring>
#include <memory>

#include "cad/kernel/util/debug_output.h"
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

void NoName() { cad::util::DebugOutput(" << CQoExtraData::Serialize >>  名称無し\r\n"); }

}  // namespace

// --- CQoExtraData ------------------------------------------------------------------------

CQoExtraData::CQoExtraData() : CQoVirtualMem(1, kGrowth) {}

CQoExtraData::CQoExtraData(const CQoExtraData& other) : CQoVirtualMem(1, kGrowth) {
    *this = other;
}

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

std::uint32_t CQoExtraData::GetStockSize(const CString& text) {
    const std::uint32_t n = static_cast<std::uint32_t>(text.GetLength());
    if (n < 255) return n + 1;
    return n > 0xFFFD ? n + 7 : n + 3;
}

void CQoExtraData::Serialize(CArchive& ar) {
    m_nArchiveSeek = 0;
    if (ar.IsStoring()) {
        Store(ar);
    } else {
        Load(ar);
    }
    if (m_strName.IsEmpty()) NoName();
}

void CQoExtraData::Store(CArchive& ar) {
    ar.Flush();
    if (ar.GetFile() != nullptr) m_nArchiveSeek = ar.GetFile()->GetPosition();
    const std::uint32_t size = static_cast<std::uint32_t>(GetSize());
    std::uint32_t condition = m_dwCondition & ~kExtraCompressed;
    if (!IsNoCompressOnSave() && zLib_canuse() != 0) condition |= kExtraCompressed;
    const std::uint32_t recordSize = static_cast<std::uint32_t>(GetRecordSize());
    std::uint32_t growth = static_cast<std::uint32_t>(GetCommitRecordCount());
    if (growth == 0) growth = 1;
    m_dwReserve = 0;
    ar << kTag << kVersion << m_strName << size << condition << recordSize << growth
       << m_dwReserve;
    if (size == 0) return;
    const auto* data = static_cast<const std::uint8_t*>(GetBasePtr());
    if ((condition & kExtraCompressed) == 0) {
        ar.Write(data, size);
        return;
    }
    const std::uint32_t blocks = (size + kBlockBytes - 1) / kBlockBytes;
    ar << kMarker << blocks;
    auto packed = std::make_unique<std::uint8_t[]>(kBufferBytes);
    auto check = std::make_unique<std::uint8_t[]>(kBufferBytes);
    for (std::uint32_t i = 0; i < blocks; ++i) {
        const std::uint8_t* block = data + static_cast<std::size_t>(i) * kBlockBytes;
        const std::uint32_t length = i + 1 < blocks ? kBlockBytes : size - i * kBlockBytes;
        unsigned long packedLength = kBufferBytes;
        bool raw = zLib_compress(packed.get(), &packedLength, block, length) != 0 ||
                   packedLength >= length;
        if (!raw) {
            unsigned long back = kBufferBytes;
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
        ar >> m_strName >> size >> recordSize >> growth;
        std::uint8_t skipped[8];
        ar.EnsureRead(skipped, sizeof skipped);
    } else {
        throw CArchiveException(CArchiveException::badSchema, className);
    }
    m_dwCondition = condition;
    m_dwReserve = reserve;
    if (Init(recordSize == 0 ? 1 : recordSize, growth == 0 ? 1 : static_cast<int>(growth)) == 0 ||
        SetSize(size) == 0 || (size > 0 && GetBasePtr() == nullptr)) {
        throw CMemoryException();
    }
    if (size == 0) return;
    if ((condition & kExtraCompressed) != 0) {
        LoadCompressed(ar, size);
    } else {
        ar.EnsureRead(GetBasePtr(), size);
    }
}

void CQoExtraData::LoadCompressed(CArchive& ar, std::uint32_t size) {
    const char* className = GetRuntimeClass()->m_lpszClassName;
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
            unsigned long got = kBufferBytes;
            if (zLib_uncompress(plain.get(), &got, packed.get(), packedLength) != 0 ||
                got != length) {
                fail();
            }
            std::memcpy(store, plain.get(), length);
        }
        at += length;
    }
}

// --- CQoExtraDataCtrl --------------------------------------------------------------------

CQoExtraDataCtrl::CQoExtraDataCtrl() = default;

CQoExtraDataCtrl::CQoExtraDataCtrl(CQoFig* fig) : CQoFigEntity(fig) {}

CQoExtraDataCtrl::CQoExtraDataCtrl(const CQoExtraDataCtrl& other) : CQoFigEntity(other) {
    for (const CQoExtraData* d : other.m_aData) m_aData.push_back(new CQoExtraData(*d));
}

CQoExtraDataCtrl& CQoExtraDataCtrl::operator=(const CQoExtraDataCtrl& other) {
    if (this == &other) return *this;
    CQoFigEntity::operator=(other);
    RemoveAll();
    for (const CQoExtraData* d : other.m_aData) m_aData.push_back(new CQoExtraData(*d));
    return *this;
}

CQoExtraDataCtrl::~CQoExtraDataCtrl() { RemoveAll(); }

void CQoExtraDataCtrl::RemoveAll() {
    for (CQoExtraData* d : m_aData) delete d;
    m_aData.clear();
}

CQoExtraData* CQoExtraDataCtrl::GetAt(int i) const {
    return i >= 0 && i < GetCount() ? m_aData[static_cast<std::size_t>(i)] : nullptr;
}

CQoExtraData& CQoExtraDataCtrl::operator[](int i) const {
    CQoExtraData* d = GetAt(i);
    if (d == nullptr) throw CInvalidArgException();
    return *d;
}

int CQoExtraDataCtrl::GetIndex(const char* name) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_aData[static_cast<std::size_t>(i)]->GetName().str() == name) return i;
    }
    return -1;
}

CQoExtraData* CQoExtraDataCtrl::GetData(const char* name) const { return GetAt(GetIndex(name)); }

CQoExtraData* CQoExtraDataCtrl::GetDataEx(const char* name) {
    if (name == nullptr || *name == 0) return nullptr;
    CQoExtraData* d = GetData(name);
    if (d != nullptr) return d;
    d = new CQoExtraData;
    d->SetName(name);
    m_aData.push_back(d);
    return d;
}

int CQoExtraDataCtrl::Add() {
    m_aData.push_back(new CQoExtraData);
    return GetCount() - 1;
}

int CQoExtraDataCtrl::Add(const CQoExtraData& block) {
    if (GetIndex(block.GetName()) >= 0) return -1;
    m_aData.push_back(new CQoExtraData(block));
    return GetCount() - 1;
}

int CQoExtraDataCtrl::Remove(int i) {
    if (i >= GetCount()) return 0;
    if (i < 0) {
        RemoveAll();
        return 1;
    }
    delete m_aData[static_cast<std::size_t>(i)];
    m_aData.erase(m_aData.begin() + i);
    return 1;
}

void CQoExtraDataCtrl::Serialize(CArchive& ar) {
    const char* className = GetRuntimeClass()->m_lpszClassName;
    if (ar.IsStoring()) {
        std::uint32_t count = 0;
        for (const CQoExtraData* d : m_aData) count += d->IsNoSave() ? 0 : 1;
        ar << kCtrlTag << kCtrlVersion << count;
        for (CQoExtraData* d : m_aData) {
            if (!d->IsNoSave()) d->Serialize(ar);
        }
        return;
    }
    CString tag;
    ar >> tag;
    if (tag.str() != kCtrlTag) throw CArchiveException(CArchiveException::badIndex, className);
    std::uint32_t version = 0;
    ar >> version;
    if (version != kCtrlVersion) throw CArchiveException(CArchiveException::badSchema, className);
    RemoveAll();
    std::int32_t count = 0;
    ar >> count;
    try {
        CQoExtraData scratch;
        for (std::int32_t i = 0; i < count; ++i) {
            scratch.Serialize(ar);
            Add(scratch);
        }
    } catch (const CException&) {
        RemoveAll();
        throw;
    }
}
