// Fuzz target of the figure thumbnail reader: any bytes as a figure stream, and every
// thumbnail of a block it accepts decoded and fitted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cad/kernel/figure/fig_thumbnail.h"

namespace {

// Presents the fuzz input to the thumbnail reader as a stream in memory that refuses writes. The
// stream borrows the bytes and keeps one position, which Seek sets and Read advances. Its
// reference counts are constant because it lives on the fuzz call's stack, so Release must not
// delete it. A refused stream ends the run before any thumbnail is asked for.
class BytesStream final : public platform::com::IStream {
public:
    BytesStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    platform::com::HRESULT QueryInterface(const platform::com::IID&, void** object) override {
        *object = nullptr;
        return platform::com::E_NOINTERFACE;
    }
    platform::com::ULONG AddRef() override { return 1; }
    platform::com::ULONG Release() override { return 1; }
    platform::com::HRESULT Read(void* to, platform::com::ULONG count, platform::com::ULONG* read) override {
        // A position past the end counts as nothing left, so the subtraction cannot wrap. With 10
        // bytes, position 8 and a request for 4, n is 2.
        const std::size_t n = std::min<std::size_t>(count, at_ < size_ ? size_ - at_ : 0);
        if (n) std::memcpy(to, data_ + at_, n);
        at_ += n;
        if (read) *read = static_cast<platform::com::ULONG>(n);
        return platform::com::S_OK;
    }
    platform::com::HRESULT Write(const void*, platform::com::ULONG, platform::com::ULONG*) override {
        return platform::com::E_NOTIMPL;
    }
    platform::com::HRESULT Seek(std::int64_t move, std::uint32_t, std::uint64_t* position) override {
        if (move < 0) return platform::com::E_INVALIDARG;
        // Positions past the end are accepted; the next Read then gives 0 bytes and still S_OK.
        at_ = static_cast<std::size_t>(move);
        if (position) *position = at_;
        return platform::com::S_OK;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BytesStream stream(data, size);
    CQoFigThumbnail thumbs;
    if (!thumbs.OpenForStreamRead(&stream)) return 0;
    const int count = thumbs.GetThumbNailBlock(nullptr);
    // The cap bounds the decoding when a block claims a huge count.
    for (int i = 0; i < count && i < 20; ++i)
        if (HBITMAP b = thumbs.GetThumbNailBitmap(i)) DeleteObject(b);
    int index = 0;
    if (HBITMAP b = thumbs.GetThumbNailBitmap(64, -1, 0x1FFFFF, &index, 0)) DeleteObject(b);
    return 0;
}
