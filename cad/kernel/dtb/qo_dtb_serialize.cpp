// The "@Dtb@" block of a database: settings, the cells as they lie in the storage (in
// zlib blocks of 512 cells when the compressor is there), the stored arrange parameter
// and the named attribute blocks.
#include <cstring>
#include <memory>

#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "cad/kernel/util/time_print.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

namespace {

constexpr char kTag[] = "@Dtb@";
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kCompressMarker = 0x706D435A;  // "ZCmp"
constexpr std::uint32_t kCellsPerBlock = 512;
constexpr std::uint32_t kBlockBytes = kCellsPerBlock * kCellSize;  // 55296
constexpr unsigned long kZlibBufferBytes = 56434;

void Diagnose(int error, std::uint32_t block, long org, long cmp, long unc) {
    qoDebugPrint(
        "<CQoDtb::Serialize> Error %d, iBlock=%d, iOrgLen=%d, iCmpLen=%d, iUncompressLen=%d", error,
        static_cast<int>(block), static_cast<int>(org), static_cast<int>(cmp),
        static_cast<int>(unc));
}

}  // namespace

void CQoDtb::Serialize(CArchive& ar) {
    const char* className = GetRuntimeClass()->m_lpszClassName;
    if (ar.IsStoring()) {
        auto* base = static_cast<const std::uint8_t*>(GetBasePtr());
        if (base == nullptr) throw CArchiveException(CArchiveException::bufferFull, className);
        const std::uint32_t count = GetRecordCount();
        const std::uint32_t marker = zLib_canuse() != 0 ? kCompressMarker : 0;
        ar << kTag << kVersion << m_strName << count << m_iColorNo << m_dwCondition << m_iOrder
           << marker;
        std::memset(m_dwReserve, 0, sizeof(m_dwReserve));
        ar.Write(m_dwReserve, sizeof(m_dwReserve));
        if (count != 0) {
            // The cells are re-read after GetBasePtr: a mapped store may have moved.
            base = static_cast<const std::uint8_t*>(GetBasePtr());
            if (marker == 0) {
                ar.Write(base, count * static_cast<unsigned>(kCellSize));
            } else {
                const std::int32_t blocks =
                    static_cast<std::int32_t>((count + kCellsPerBlock - 1) / kCellsPerBlock);
                ar << blocks;
                auto packed = std::make_unique<std::uint8_t[]>(kZlibBufferBytes);
                auto check = std::make_unique<std::uint8_t[]>(kZlibBufferBytes);
                for (std::int32_t b = 0; b < blocks; ++b) {
                    const std::uint32_t first = static_cast<std::uint32_t>(b) * kCellsPerBlock;
                    const std::uint32_t cells = std::min(kCellsPerBlock, count - first);
                    const std::uint8_t* src = base + static_cast<std::size_t>(first) * kCellSize;
                    const unsigned long full = cells * kCellSize;
                    unsigned long packedLen = kZlibBufferBytes;
                    int error = zLib_compress(packed.get(), &packedLen, src, full);
                    bool stored = false;
                    if (error == 0 && packedLen < full) {
                        unsigned long checkLen = kZlibBufferBytes;
                        error = zLib_uncompress(check.get(), &checkLen, packed.get(), packedLen);
                        if (error == 0 && checkLen == full) {
                            stored = true;
                        } else {
                            Diagnose(error, b, full, packedLen, checkLen);
                        }
                    }
                    ar << static_cast<std::int32_t>(full)
                       << static_cast<std::int32_t>(stored ? packedLen : 0);
                    if (stored) {
                        ar.Write(packed.get(), static_cast<unsigned>(packedLen));
                    } else {
                        ar.Write(src, static_cast<unsigned>(full));
                    }
                }
            }
        }
        // The resolve-keep list is a handle of this process: files hold 0.
        ArrangeParam stored = m_ArrangeParam;
        stored.ResolveKeep = 0;
        ar.Write(&stored, kArrangeParamStoredBytes);
        m_Attr.Serialize(ar);
        return;
    }

    RemoveAll();
    m_Attr.RemoveAll();
    m_ArrangeParam.Init(nullptr, nullptr, nullptr);
    qo_table_archive::ExpectTag(ar, kTag, className);
    const std::uint32_t version = qo_table_archive::ExpectVersion(ar, 1, UINT32_MAX, className);
    CString name;
    std::uint32_t count = 0;
    std::int32_t color = 0;
    std::uint32_t condition = 0;
    std::int32_t order = 0;
    std::uint32_t marker = 0;
    ar >> name >> count >> color >> condition >> order >> marker;
    ar.EnsureRead(m_dwReserve, sizeof(m_dwReserve));
    std::memset(m_dwReserve, 0, sizeof(m_dwReserve));
    m_strName = name;
    m_iColorNo = color;
    m_dwCondition = condition;
    m_iOrder = order;
    if (count != 0) {
        if (marker != kCompressMarker) {
            // Raw cells: the bytes must be there before the storage grows for them.
            ar.CheckRemaining(count, kCellSize);
        } else {
            if (zLib_canuse() == 0) throw CArchiveException(CArchiveException::badIndex, className);
            // Every block needs its two lengths.
            ar.CheckRemaining((count + kCellsPerBlock - 1) / kCellsPerBlock, 8);
        }
        if (marker != kCompressMarker) {
            if (GetPtr(count + 1) == nullptr) throw CMemoryException();
            auto* base = static_cast<std::uint8_t*>(GetBasePtr());
            ar.EnsureRead(base, count * static_cast<unsigned>(kCellSize));
        } else {
            ReadBlocks(ar, count, className);
            if (GetPtr(count + 1) == nullptr) throw CMemoryException();
        }
        SetRecordCount(count);
    }
    if (version == kVersion) {
        ar.EnsureRead(&m_ArrangeParam, kArrangeParamStoredBytes);
        m_Attr.Serialize(ar);
        ArrangeParam own = m_ArrangeParam;
        own.ResolveKeep = 0;  // never a list of this process
        SetArrangeParam(&own);
    }
}

// The compressed cells. The block count and every length are checked against the record
// count before a byte lands in the store: a damaged block fails with badIndex and the
// database keeps the cells of the blocks before it. The store grows block by block: a
// block's few bytes say nothing of the count, which would otherwise take the room of all
// its blocks (a file of a kilobyte asked for gigabytes of disk) before the first failed.
void CQoDtb::ReadBlocks(CArchive& ar, std::uint32_t count, const char* className) {
    std::int32_t blocks = 0;
    ar >> blocks;
    const std::uint32_t expected = (count + kCellsPerBlock - 1) / kCellsPerBlock;
    if (blocks < 0 || static_cast<std::uint32_t>(blocks) != expected) {
        throw CArchiveException(CArchiveException::badIndex, className);
    }
    auto packed = std::make_unique<std::uint8_t[]>(kZlibBufferBytes);
    for (std::uint32_t b = 0; b < expected; ++b) {
        std::int32_t full = 0;
        std::int32_t storedLen = 0;
        ar >> full >> storedLen;
        const std::uint32_t cells = std::min(kCellsPerBlock, count - b * kCellsPerBlock);
        auto fail = [&](int error, long got) {
            SetRecordCount(b * kCellsPerBlock);
            Diagnose(error, b, full, storedLen, got);
            throw CArchiveException(CArchiveException::badIndex, className);
        };
        if (full != static_cast<std::int32_t>(cells * kCellSize) || storedLen < 0 ||
            static_cast<unsigned long>(storedLen) > kZlibBufferBytes) {
            fail(0, 0);
        }
        if (GetPtr(b * kCellsPerBlock + cells) == nullptr) throw CMemoryException();
        // Fetched after the growth: a mapped store may have moved.
        std::uint8_t* dst = static_cast<std::uint8_t*>(GetBasePtr()) + static_cast<std::size_t>(b) * kBlockBytes;
        if (storedLen == 0) {
            ar.EnsureRead(dst, static_cast<unsigned>(full));
            continue;
        }
        ar.EnsureRead(packed.get(), static_cast<unsigned>(storedLen));
        // The destination is the block's own room, so a stream that expands further
        // fails instead of writing past it.
        unsigned long got = static_cast<unsigned long>(full);
        const int error =
            zLib_uncompress(dst, &got, packed.get(), static_cast<unsigned long>(storedLen));
        if (error != 0 || got != static_cast<unsigned long>(full))
            fail(error, static_cast<long>(got));
    }
}
