// BitmapList: bitmap streams, rendered previews kept as bitmap files in memory, and the one
// process-wide manager that empties the least recently used of them when their total
// exceeds half of the computer's physical memory. An emptied stream is rendered again
// by its owner. Sizes and totals are 64-bit: 32 bits overflow at 4 GiB of memory.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/vcl/rtl/list.h"
#include "platform/vcl/rtl/streams.h"

namespace platform::vcl {
class TBitmap;
class TGraphic;
}  // namespace platform::vcl

class TBitmapStream : public vcl::TMemoryStream {
public:
    ~TBitmapStream() override;

    // As the memory stream, then the stream is the most recently used one; a write also
    // counts its new size in the manager's total.
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    // Writes the graphic as a bitmap file from position 0 and cuts the stream there. A
    // bitmap is written as it is; any other graphic is first assigned to the manager's
    // scratch bitmap (a new one each time). The bitmap written.
    virtual vcl::TBitmap* StoreBitmap(vcl::TGraphic* Graphic);
    // Leaves the manager (when it holds this stream), forgets the sizes and frees the
    // memory.
    virtual void Release();
    virtual bool IsReleased() const { return ManagerIndex < 0; }

    int ManagerIndex = -1;
    std::int64_t Size = 0;
    std::int64_t CountedSize = 0;

private:
    friend class TBSManager;
    void Forget();
};

class TBSManager : public vcl::TList {
public:
    // Budget: half of the physical memory.
    TBSManager();
    // Streams still registered are let go (they stay readable but unregistered).
    ~TBSManager() override;

    // An unregistered stream is appended, a registered one moved to the end; its growth
    // is counted; then the least recently used streams are emptied while the total
    // exceeds the budget, the last one always kept.
    void Touch(int Index, TBitmapStream* Stream);
    // Takes the stream out, subtracts its size and releases it.
    void Remove(int Index);
    TBitmapStream* Stream(int Index) const { return static_cast<TBitmapStream*>(Get(Index)); }

    std::int64_t Budget;
    std::int64_t Total = 0;
    // The bitmap other graphics are converted to.
    std::unique_ptr<vcl::TBitmap> Scratch;

private:
    void Renumber(int From, int To);
};

// The one manager of the process; null once it is gone at shutdown.
TBSManager* BSManager();

// The physical memory of the computer in bytes (MemTotal of /proc/meminfo); 0 when it
// cannot be read.
std::int64_t PhysicalMemorySize();
