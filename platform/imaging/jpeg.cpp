// JPEG over libjpeg, loaded with the first file (jpeg_library.h): its error exit jumps
// back here, so a damaged file is a result code; a library that cannot be loaded answers
// as a file that cannot be opened or written.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/files/files.h"
#include "platform/imaging/codecs.h"
#include "platform/imaging/jpeg_library.h"

namespace platform::imaging {
namespace {

struct JumpingError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JumpingError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void Silent(j_common_ptr, int) {}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::unique_ptr<std::FILE, FileCloser> OpenForReading(std::string_view path) {
    std::string native = platform::files::NativePath(path);
    return std::unique_ptr<std::FILE, FileCloser>(native.empty() ? nullptr : std::fopen(native.c_str(), "rb"));
}

jpeg_error_mgr* JumpOnError(JumpingError& err) {
    jpeg_error_mgr* manager = Jpeg().std_error(&err.base);
    err.base.error_exit = ErrorExit;
    err.base.emit_message = Silent;
    return manager;
}

// An Adobe CMYK file stores inverted inks; its APP14 marker says so, and libjpeg reports
// it as saw_Adobe_marker.
void CmykRowToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x) {
        int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[3 * x] = static_cast<std::uint8_t>(y * k / 255);
        bgr[3 * x + 1] = static_cast<std::uint8_t>(m * k / 255);
        bgr[3 * x + 2] = static_cast<std::uint8_t>(c * k / 255);
    }
}

// The DIB header a decode at the decompressor's output size gives; the decompressor has
// started.
BITMAPINFOHEADER OutputHeader(const jpeg_decompress_struct& info, bool grey) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = static_cast<std::int32_t>(info.output_width);
    h.biHeight = static_cast<std::int32_t>(info.output_height);
    h.biPlanes = 1;
    h.biBitCount = grey ? 8 : 24;
    h.biSizeImage = DibLineBytes(h.biWidth, h.biBitCount) * info.output_height;
    if (info.saw_JFIF_marker && info.X_density && info.Y_density) {
        // Density unit 1 is dots per inch, 2 dots per centimetre; 0 only an aspect ratio.
        if (info.density_unit == 1) {
            h.biXPelsPerMeter = DpiToPelsPerMeter(info.X_density);
            h.biYPelsPerMeter = DpiToPelsPerMeter(info.Y_density);
        } else if (info.density_unit == 2) {
            h.biXPelsPerMeter = info.X_density * 100;
            h.biYPelsPerMeter = info.Y_density * 100;
        }
    }
    return h;
}

bool IsGrey(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_GRAYSCALE;
}

bool IsCmyk(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// After the header: refuses sides beyond what the decoder accepts, picks the output
// colours and starts the decompressor, which reads every table the pixels need (and,
// for a file of several scans, the scans).
int StartDecompress(jpeg_decompress_struct& info, int denominator) {
    if (info.image_width > kMaxImageSide || info.image_height > kMaxImageSide) return kCodecTooLarge;
    info.out_color_space = IsGrey(info) ? JCS_GRAYSCALE : (IsCmyk(info) ? JCS_CMYK : JCS_EXT_BGR);
    if (denominator == 2 || denominator == 4 || denominator == 8) {
        info.scale_num = 1;
        info.scale_denom = static_cast<unsigned>(denominator);
    }
    Jpeg().start_decompress(&info);
    return kCodecOk;
}

}  // namespace

namespace {

// The decode behind both entry points: `source` points the decompressor at the file's
// `size` bytes.
template <class Source>
int DecodeFrom(Source&& source, std::uint64_t size, RasterImage* out, int denominator) {
    if (LoadJpegLibrary() == nullptr) return kCodecCannotOpen;
    // Everything with a destructor lives outside the jump's reach.
    RasterImage image;
    std::vector<JSAMPLE> row;
    jpeg_decompress_struct info{};
    JumpingError err{};
    info.err = JumpOnError(err);
    volatile int result = kCodecOk;
    if (setjmp(err.jump)) {
        Jpeg().destroy_decompress(&info);
        return result == kCodecOk ? kCodecDamaged : result;
    }
    Jpeg().create_decompress(&info);
    source(info);
    Jpeg().read_header(&info, TRUE);
    // libjpeg decodes the rows missing from a file as grey: a small file could promise
    // a huge picture and cost its whole decoding.
    if (!CanHoldPixels(size, std::uint64_t{info.image_width} * info.image_height)) {
        Jpeg().destroy_decompress(&info);
        return kCodecDamaged;
    }
    if (StartDecompress(info, denominator) != kCodecOk) {
        Jpeg().destroy_decompress(&info);
        return kCodecTooLarge;
    }
    const bool grey = IsGrey(info), cmyk = IsCmyk(info);
    image.header = OutputHeader(info, grey);
    BITMAPINFOHEADER& h = image.header;
    // The sizes in 64 bits and the whole bitmap within the bound of every reader.
    std::uint32_t line = 0;
    std::uint64_t total = 0;
    if (!CheckedDibSize(h, &line, &total)) {
        Jpeg().destroy_decompress(&info);
        return kCodecTooLarge;
    }
    h.biSizeImage = static_cast<std::uint32_t>(total);
    if (grey) image.colours = GreyRamp();
    try {
        image.bits.assign(h.biSizeImage, 0);
        row.resize(static_cast<std::size_t>(info.output_width) * info.output_components);
    } catch (const std::bad_alloc&) {
        // No exception leaves the codec: memory that cannot be had is a size too large.
        Jpeg().destroy_decompress(&info);
        return kCodecTooLarge;
    }
    bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        JDIMENSION y = info.output_scanline;
        std::uint8_t* dst = image.bits.data() +
                            static_cast<std::size_t>(line) * (info.output_height - 1 - y);
        JSAMPROW target = cmyk ? row.data() : dst;
        Jpeg().read_scanlines(&info, &target, 1);
        if (cmyk) CmykRowToBgr(row.data(), dst, info.output_width, inverted);
    }
    Jpeg().finish_decompress(&info);
    Jpeg().destroy_decompress(&info);
    *out = std::move(image);
    return kCodecOk;
}

}  // namespace

int DecodeJpeg(std::string_view path, RasterImage* out, int denominator) {
    auto file = OpenForReading(path);
    if (!file) return kCodecCannotOpen;
    // Read as the decoder asks for it, not held whole: a photo of 10 MB costs 10 MB less.
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return kCodecCannotOpen;
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return kCodecCannotOpen;
    if (size == 0) return kCodecDamaged;
    const int result = DecodeFrom([&](jpeg_decompress_struct& info) { Jpeg().stdio_src(&info, file.get()); },
                                  static_cast<std::uint64_t>(size), out, denominator);
    return std::ferror(file.get()) ? kCodecCannotOpen : result;
}

int DecodeJpegMemory(const std::uint8_t* data, std::size_t size, RasterImage* out, int denominator) {
    if (!data || size == 0) return kCodecDamaged;
    return DecodeFrom(
        [&](jpeg_decompress_struct& info) { Jpeg().mem_src(&info, data, static_cast<unsigned long>(size)); }, size, out,
        denominator);
}

namespace {

// Points the decompressor at its data with `source`, reads the header and hands the
// decompressor to `after`, whose result is given; an error of the library, there too,
// gives kCodecDamaged.
template <class Source, class AfterHeader>
int WithHeader(Source&& source, AfterHeader&& after) {
    if (LoadJpegLibrary() == nullptr) return kCodecCannotOpen;
    jpeg_decompress_struct info{};
    JumpingError err{};
    info.err = JumpOnError(err);
    if (setjmp(err.jump)) {
        Jpeg().destroy_decompress(&info);
        return kCodecDamaged;
    }
    Jpeg().create_decompress(&info);
    source(info);
    Jpeg().read_header(&info, TRUE);
    const int result = after(info);
    Jpeg().destroy_decompress(&info);
    return result;
}

template <class AfterHeader>
int WithFileHeader(std::string_view path, AfterHeader&& after) {
    auto file = OpenForReading(path);
    if (!file) return kCodecCannotOpen;
    return WithHeader([&](jpeg_decompress_struct& info) { Jpeg().stdio_src(&info, file.get()); }, after);
}

}  // namespace

int DecodeJpegSamplesMemory(const std::uint8_t* data, std::size_t size, bool convert, JpegSamples* out) {
    if (!data || size == 0) return kCodecDamaged;
    // Outside the jump's reach, as everything with a destructor.
    JpegSamples decoded;
    const auto source = [&](jpeg_decompress_struct& info) {
        Jpeg().mem_src(&info, data, static_cast<unsigned long>(size));
    };
    const int result = WithHeader(source, [&](jpeg_decompress_struct& info) -> int {
        const int components = info.num_components;
        const std::uint64_t pixels = std::uint64_t{info.image_width} * info.image_height;
        if (info.image_width > kMaxImageSide || info.image_height > kMaxImageSide) return kCodecTooLarge;
        if (!CanHoldPixels(size, pixels)) return kCodecDamaged;
        if (convert && components == 3) {
            info.jpeg_color_space = JCS_YCbCr;
            info.out_color_space = JCS_RGB;
        } else if (convert && components == 4) {
            info.jpeg_color_space = JCS_YCCK;
            info.out_color_space = JCS_CMYK;
        } else {
            // The same colour space in and out: libjpeg then copies the components.
            info.jpeg_color_space = JCS_UNKNOWN;
            info.out_color_space = JCS_UNKNOWN;
        }
        try {
            decoded.samples.resize(pixels * static_cast<unsigned>(components));
        } catch (const std::bad_alloc&) {
            return kCodecTooLarge;
        }
        Jpeg().start_decompress(&info);
        const std::size_t line = std::size_t{info.output_width} * static_cast<unsigned>(components);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = decoded.samples.data() + line * info.output_scanline;
            Jpeg().read_scanlines(&info, &row, 1);
        }
        Jpeg().finish_decompress(&info);
        decoded.width = static_cast<int>(info.output_width);
        decoded.height = static_cast<int>(info.output_height);
        decoded.components = components;
        return kCodecOk;
    });
    if (result == kCodecOk) *out = std::move(decoded);
    return result;
}

int ReadJpegHeader(std::string_view path, BITMAPINFOHEADER* out) {
    return WithFileHeader(path, [out](jpeg_decompress_struct& info) {
        const int started = StartDecompress(info, 1);
        if (started == kCodecOk) *out = OutputHeader(info, IsGrey(info));
        return started;
    });
}

int ReadJpegSize(std::string_view path, int* width, int* height) {
    return WithFileHeader(path, [width, height](jpeg_decompress_struct& info) {
        *width = static_cast<int>(info.image_width);
        *height = static_cast<int>(info.image_height);
        return static_cast<int>(kCodecOk);
    });
}

namespace {

// The bytes of a file one by one, read in blocks.
class ByteWalk {
public:
    explicit ByteWalk(std::FILE* file) : file_(file) {}

    // The next byte, or -1 at the end.
    int Next() {
        if (at_ == size_ && !Fill()) return -1;
        return buffer_[at_++];
    }
    // Past the next 0xFF byte; false when the file ends first.
    bool PastNextFF() {
        for (;;) {
            if (at_ == size_ && !Fill()) return false;
            const void* ff = std::memchr(buffer_ + at_, 0xFF, size_ - at_);
            if (ff != nullptr) {
                at_ = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - buffer_) + 1;
                return true;
            }
            at_ = size_;
        }
    }
    // Past `count` bytes; false when the file ends first.
    bool Skip(std::uint32_t count) {
        while (count > 0) {
            if (at_ == size_ && !Fill()) return false;
            const std::size_t step = std::min<std::size_t>(count, size_ - at_);
            at_ += step;
            count -= static_cast<std::uint32_t>(step);
        }
        return true;
    }

private:
    bool Fill() {
        size_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        at_ = 0;
        return size_ > 0;
    }

    std::FILE* file_;
    unsigned char buffer_[64 * 1024];
    std::size_t at_ = 0, size_ = 0;
};

// The walk as libjpeg reads a file: bytes other than 0xFF before a marker are passed over
// (as the decoder does, with a warning), 0xFF fill bytes too; inside coded data 0xFF 0x00
// is a data byte and the restart markers carry no length.
int WalkToEndOfImage(ByteWalk& walk) {
    if (walk.Next() != 0xFF || walk.Next() != 0xD8) return kCodecDamaged;
    for (;;) {
        if (!walk.PastNextFF()) return kCodecDamaged;
        int marker = walk.Next();
        while (marker == 0xFF) marker = walk.Next();
        if (marker < 0 || marker == 0xD8) return kCodecDamaged;
        if (marker == 0xD9) return kCodecOk;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        const int high = walk.Next(), low = walk.Next();
        if (low < 0) return kCodecDamaged;
        const int length = high << 8 | low;
        if (length < 2 || !walk.Skip(static_cast<std::uint32_t>(length - 2))) return kCodecDamaged;
    }
}

}  // namespace

int CheckJpegComplete(std::string_view path) {
    auto file = OpenForReading(path);
    if (!file) return kCodecCannotOpen;
    // The walk's buffer is larger than a stack frame should hold.
    auto walk = std::make_unique<ByteWalk>(file.get());
    const int result = WalkToEndOfImage(*walk);
    return std::ferror(file.get()) ? kCodecCannotOpen : result;
}

int EncodeJpeg(const DibView& dib, int quality, std::string_view path, std::string* message) {
    std::string bytes;
    int result = EncodeJpegMemory(dib, quality, &bytes, message);
    if (result != kCodecOk) return result;
    if (platform::files::WriteFileAtomic(path, bytes) != platform::files::FileError::Ok) {
        if (message) *message = "cannot write the file";
        return kCodecCannotWrite;
    }
    return kCodecOk;
}

int EncodeJpegMemory(const DibView& dib, int quality, std::string* out, std::string* message) {
    std::uint32_t line = 0;
    if (!dib.header || !dib.bits || !CheckedDibSize(*dib.header, &line, nullptr))
        return kCodecBadDib;
    if (LoadJpegLibrary() == nullptr) {
        if (message) *message = "cannot load the JPEG library";
        return kCodecCannotWrite;
    }
    const BITMAPINFOHEADER& h = *dib.header;
    bool grey = IsGreyRamp(dib);
    std::int64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(h.biWidth) * 3);
    jpeg_compress_struct info{};
    JumpingError err{};
    info.err = JumpOnError(err);
    if (setjmp(err.jump)) {
        Jpeg().destroy_compress(&info);
        std::free(buffer);
        if (message) *message = err.message;
        return kCodecCannotWrite;
    }
    Jpeg().create_compress(&info);
    Jpeg().mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(h.biWidth);
    info.image_height = static_cast<JDIMENSION>(rows);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    Jpeg().set_defaults(&info);
    Jpeg().set_quality(&info, quality, TRUE);
    if (h.biXPelsPerMeter > 0 && h.biYPelsPerMeter > 0) {
        info.write_JFIF_header = TRUE;
        info.density_unit = 1;
        info.X_density = static_cast<UINT16>(h.biXPelsPerMeter * 0.0254 + 0.5);
        info.Y_density = static_cast<UINT16>(h.biYPelsPerMeter * 0.0254 + 0.5);
    }
    Jpeg().start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        std::int64_t y = info.next_scanline;
        std::int64_t stored = h.biHeight > 0 ? rows - 1 - y : y;
        JSAMPROW p = rgb.data();
        if (grey)
            p = const_cast<JSAMPROW>(dib.bits + static_cast<std::uint64_t>(line) * stored);
        else
            DibRowToRgb(dib, stored, rgb.data());
        Jpeg().write_scanlines(&info, &p, 1);
    }
    Jpeg().finish_compress(&info);
    Jpeg().destroy_compress(&info);
    out->assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return kCodecOk;
}

}  // namespace platform::imaging
