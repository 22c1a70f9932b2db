// The bitmap forms of the thumbnail catalog's information entries: a bitmap travels as a
// packed DIB in global memory, made and read back by the raster images' converters.
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/util/file_info_cache.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/win/system/global_memory.h"

// Both directions hold the DIB in a global block that lives only for the call: Add frees it after
// storing, Read after converting.
struct FileInfoCacheBitmaps {
    // Each early refusal has its own code: -10 no handle, -11 not a bitmap or an empty one, -12 no
    // DIB could be made. Otherwise the cache's own result comes back.
    static int Add(CQoFileInfoCache& cache, const char* name, HBITMAP bitmap) {
        if (bitmap == nullptr) return -10;
        BITMAP info{};
        if (GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
            return -11;
        BITMAPINFO* dib = qoImageDDBToDIB(bitmap, 0, nullptr, 0, 0);
        if (dib == nullptr) return -12;
        const std::size_t size = platform::win::GlobalSize(dib);
        int result = cache._AddInfoEntry(name, static_cast<long>(size), dib, 0x11);
        qoGlobalFree(dib);
        return result;
    }

    static int Read(CQoFileInfoCache& cache, HBITMAP* out) {
        if (out != nullptr) *out = nullptr;
        int length = 0;
        // With no buffer this call only fetches the length; the second one fills the block.
        int result = cache._ReadInfo(&length, nullptr);
        if (result != 0) return result;
        // An entry of length 0 still asks for one byte, so null here can only mean that the
        // allocation failed.
        void* block = platform::win::GlobalAlloc(platform::win::GMEM_FIXED, length > 0 ? length : 1);
        if (block == nullptr) return -4;
        result = cache._ReadInfo(&length, block);
        HBITMAP bitmap = result == 0 ? qoImageDIBToDDB(static_cast<BITMAPINFO*>(block)) : nullptr;
        qoGlobalFree(block);
        // A caller without an out pointer still gets the read result; the bitmap has no owner then
        // and is deleted.
        if (out != nullptr)
            *out = bitmap;
        else if (bitmap != nullptr)
            DeleteObject(bitmap);
        return result;
    }
};

int CQoFileInfoCache::AddInfoEntry(const char* name, HBITMAP bitmap) {
    return FileInfoCacheBitmaps::Add(*this, name, bitmap);
}

int CQoFileInfoCache::ReadInfo(HBITMAP* bitmap) {
    return FileInfoCacheBitmaps::Read(*this, bitmap);
}
