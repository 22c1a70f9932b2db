// Fuzz target of the BMP and ".dip" readers: any bytes read without a crash, a leak or
// undefined behaviour, and an image that reads has the size its header promised.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cad/kernel/image/dip_file.h"

namespace {

class MemorySource : public cad::image::ImageSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, void* to, std::size_t length) override {
        if (offset > size_ || size_ - offset < length) return false;
        std::memcpy(to, data_ + offset, length);
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemorySource source(data, size);
    cad::image::ReadImage read = cad::image::ReadImageFile(source);
    if (read.section) {
        const BITMAPINFOHEADER& h = read.view.header;
        std::uint32_t line = platform::imaging::DibLineBytes(h.biWidth, h.biBitCount);
        if (read.error != 0 || line == 0 ||
            h.biSizeImage < static_cast<std::uint64_t>(line) * std::abs(h.biHeight))
            std::abort();
        // Every byte of the rows is there to read.
        volatile std::uint8_t sum = 0;
        for (std::uint32_t i = 0; i < h.biSizeImage; i += 4096) sum = sum + read.view.bits[i];
        cad::image::DeleteBitmap(read.section);
    }
    return 0;
}
