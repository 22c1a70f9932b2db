/*
 * Decodes the first image of a GIF and a JPEG 2000 image held in memory, calling giflib and
 * OpenJPEG through function tables filled at run time. Each decoder clears its output, fetches its
 * table and hands the library a small cursor over the caller's bytes, with callbacks that move it.
 * The sides are checked once the library has read them and before any pixels are stored; then the
 * samples are converted into the output. The tables are static and shared by all calls, while the
 * cursor lives in the decoding call's stack frame, so the library's handle has to be closed before
 * that call returns.
 */
#include "platform/imaging/gif_jpeg2000.h"

#include <gif_lib.h>
#include <openjpeg.h>

#include <cstring>

#include "platform/imaging/codecs.h"
#include "platform/win/dynlib/system_library.h"

namespace platform::imaging {

namespace {

// giflib and OpenJPEG, each loaded with the first image of its kind: a PDF converter
// whose pages hold none maps neither.
struct GifLibrary {
    // The pointer types come from gif_lib.h, so calls are checked by the compiler, but the symbols
    // are found by the strings in LoadGif. A new call needs both a member here and an entry there;
    // with the member alone it would stay null.
    decltype(&DGifOpen) Open = nullptr;
    decltype(&DGifGetRecordType) GetRecordType = nullptr;
    decltype(&DGifGetExtension) GetExtension = nullptr;
    decltype(&DGifGetExtensionNext) GetExtensionNext = nullptr;
    decltype(&DGifGetImageDesc) GetImageDesc = nullptr;
    decltype(&DGifGetLine) GetLine = nullptr;
    decltype(&DGifCloseFile) CloseFile = nullptr;
};

// Null when the library or one of its calls cannot be had.
const GifLibrary* LoadGif() {
    using platform::win::dynlib::SystemExport;
    // Static because the table is handed out by pointer, and declared ahead of loaded, whose
    // initialiser writes into it.
    static GifLibrary gif;
    // The initialiser runs once, even when two threads decode their first GIF together. A failure
    // is kept as well: later calls get null without another attempt.
    static const bool loaded = platform::win::dynlib::BindSystemLibrary(
        "libgif.so.7",
        SystemExport{&gif.Open, "DGifOpen"},
        SystemExport{&gif.GetRecordType, "DGifGetRecordType"},
        SystemExport{&gif.GetExtension, "DGifGetExtension"},
        SystemExport{&gif.GetExtensionNext, "DGifGetExtensionNext"},
        SystemExport{&gif.GetImageDesc, "DGifGetImageDesc"},
        SystemExport{&gif.GetLine, "DGifGetLine"},
        SystemExport{&gif.CloseFile, "DGifCloseFile"});
    return loaded ? &gif : nullptr;
}

// The same arrangement as GifLibrary. create_decompress, stream_create and read_header hand out
// objects which the three destroy calls release.
struct Jpeg2000Library {
    decltype(&opj_create_decompress) create_decompress = nullptr;
    decltype(&opj_set_error_handler) set_error_handler = nullptr;
    decltype(&opj_set_warning_handler) set_warning_handler = nullptr;
    decltype(&opj_set_info_handler) set_info_handler = nullptr;
    decltype(&opj_set_default_decoder_parameters) set_default_decoder_parameters = nullptr;
    decltype(&opj_stream_create) stream_create = nullptr;
    decltype(&opj_stream_set_user_data) stream_set_user_data = nullptr;
    decltype(&opj_stream_set_user_data_length) stream_set_user_data_length = nullptr;
    decltype(&opj_stream_set_read_function) stream_set_read_function = nullptr;
    decltype(&opj_stream_set_skip_function) stream_set_skip_function = nullptr;
    decltype(&opj_stream_set_seek_function) stream_set_seek_function = nullptr;
    decltype(&opj_setup_decoder) setup_decoder = nullptr;
    decltype(&opj_read_header) read_header = nullptr;
    decltype(&opj_decode) decode = nullptr;
    decltype(&opj_end_decompress) end_decompress = nullptr;
    decltype(&opj_image_destroy) image_destroy = nullptr;
    decltype(&opj_stream_destroy) stream_destroy = nullptr;
    decltype(&opj_destroy_codec) destroy_codec = nullptr;
};

// Null when the library or one of its calls cannot be had.
const Jpeg2000Library* LoadJpeg2000() {
    using platform::win::dynlib::SystemExport;
    static Jpeg2000Library j;
    // Bound on the first call and remembered, success or failure, as in LoadGif.
    static const bool loaded = platform::win::dynlib::BindSystemLibrary(
        "libopenjp2.so.7",
        SystemExport{&j.create_decompress, "opj_create_decompress"},
        SystemExport{&j.set_error_handler, "opj_set_error_handler"},
        SystemExport{&j.set_warning_handler, "opj_set_warning_handler"},
        SystemExport{&j.set_info_handler, "opj_set_info_handler"},
        SystemExport{&j.set_default_decoder_parameters, "opj_set_default_decoder_parameters"},
        SystemExport{&j.stream_create, "opj_stream_create"},
        SystemExport{&j.stream_set_user_data, "opj_stream_set_user_data"},
        SystemExport{&j.stream_set_user_data_length, "opj_stream_set_user_data_length"},
        SystemExport{&j.stream_set_read_function, "opj_stream_set_read_function"},
        SystemExport{&j.stream_set_skip_function, "opj_stream_set_skip_function"},
        SystemExport{&j.stream_set_seek_function, "opj_stream_set_seek_function"},
        SystemExport{&j.setup_decoder, "opj_setup_decoder"},
        SystemExport{&j.read_header, "opj_read_header"},
        SystemExport{&j.decode, "opj_decode"},
        SystemExport{&j.end_decompress, "opj_end_decompress"},
        SystemExport{&j.image_destroy, "opj_image_destroy"},
        SystemExport{&j.stream_destroy, "opj_stream_destroy"},
        SystemExport{&j.destroy_codec, "opj_destroy_codec"});
    return loaded ? &j : nullptr;
}

// Sides beyond this are refused before anything is allocated.
constexpr long long kMaxPixels = 1ll << 28;

// A read cursor over bytes the caller owns. The position never passes size, which keeps the
// subtraction in ReadGifBytes from wrapping round.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

// giflib's input callback; UserData is the first argument given to DGifOpen. Near the end it
// copies what is left and returns that count, which giflib takes as a read error when it is below
// length. With 10 bytes left and 16 asked for it copies 10, and the next call returns 0.
int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int length) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), in->size - in->at);
    std::memcpy(buffer, in->data + in->at, n);
    in->at += n;
    return static_cast<int>(n);
}

}  // namespace

// Reads the records in file order, as giflib cannot jump to the image. The result starts as
// kCodecDamaged, so leaving the loop early reports damage unless a line before the break sets
// another code. The output stays empty until every row has been read.
int DecodeGifMemory(const std::uint8_t* data, std::size_t size, GifImage* out) {
    *out = GifImage{};
    const GifLibrary* g = LoadGif();
    if (g == nullptr) return kCodecCannotOpen;
    MemoryInput input{data, size, 0};
    int error = 0;
    // giflib keeps the address of input, which therefore has to live until CloseFile.
    GifFileType* gif = g->Open(&input, ReadGifBytes, &error);
    if (gif == nullptr) return kCodecDamaged;
    int result = kCodecDamaged;
    // Only the first image is wanted: read records up to it.
    GifRecordType record;
    while (g->GetRecordType(gif, &record) == GIF_OK) {
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (g->GetExtension(gif, &code, &extension) != GIF_OK) break;
            // An extension is a chain of sub-blocks, and giflib sets the pointer to null after the
            // last. They have to be read to the end, or the next GetRecordType would take their
            // data for a record type.
            while (extension != nullptr)
                if (g->GetExtensionNext(gif, &extension) != GIF_OK) break;
            continue;
        }
        // The terminator record ends here too: a GIF without an image counts as damaged.
        if (record != IMAGE_DESC_RECORD_TYPE || g->GetImageDesc(gif) != GIF_OK) break;
        const int w = gif->Image.Width, h = gif->Image.Height;
        // The image's own colour map goes before the file's. Both belong to gif and are gone after
        // CloseFile; both may also be absent.
        const ColorMapObject* map = gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
        // Multiplied in 64 bits, since sides of 65535 give 4294836225, too much for an int. 16384
        // x 16384 is exactly the limit and still accepted. An empty side gets the same code as an
        // oversized image.
        if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) {
            result = kCodecTooLarge;
            break;
        }
        std::vector<GifPixelType> indices(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        bool ok = true;
        if (gif->Image.Interlace) {
            // GetLine gives the next row in stored order, so the passes decide where it lands.
            // With a height of 10 they fill rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7
            // and 9: each row once.
            static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4 && ok; ++pass)
                for (int y = kStart[pass]; y < h && ok; y += kStep[pass])
                    ok = g->GetLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w) == GIF_OK;
        } else {
            for (int y = 0; y < h && ok; ++y)
                ok = g->GetLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w) == GIF_OK;
        }
        if (!ok) break;
        out->width = w;
        out->height = h;
        // The new bytes are zero, so a pixel skipped in the loop below stays black.
        out->rgb.resize(indices.size() * 3);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // A map may be shorter than the indices allow: with 4 colours, index 4 would already
            // read past Colors.
            if (map == nullptr || indices[i] >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[indices[i]];
            out->rgb[3 * i] = c.Red;
            out->rgb[3 * i + 1] = c.Green;
            out->rgb[3 * i + 2] = c.Blue;
        }
        result = kCodecOk;
        break;
    }
    g->CloseFile(gif, &error);
    return result;
}

namespace {

// The cursor for OpenJPEG's callbacks, again over the caller's bytes. A position equal to size
// means the end.
struct J2kStream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

// OpenJPEG expects -1 at the end of the data, not 0; a shorter read before that is an ordinary
// result.
OPJ_SIZE_T J2kRead(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<J2kStream*>(user);
    if (s->at >= s->size) return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t take = std::min<std::size_t>(n, s->size - s->at);
    std::memcpy(buffer, s->data + s->at, take);
    s->at += take;
    return take;
}

// Moves relative to the position, backwards for a negative n. The target is signed so that a step
// before the start shows as negative: at 10, a skip of -20 gives -10 and is refused, leaving the
// position alone.
OPJ_OFF_T J2kSkip(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<J2kStream*>(user);
    const long long target = static_cast<long long>(s->at) + n;
    if (target < 0 || static_cast<std::size_t>(target) > s->size) return -1;
    s->at = static_cast<std::size_t>(target);
    return n;
}

// Takes an offset from the start. The end itself is allowed; the next read then reports it.
OPJ_BOOL J2kSeek(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<J2kStream*>(user);
    if (n < 0 || static_cast<std::size_t>(n) > s->size) return OPJ_FALSE;
    s->at = static_cast<std::size_t>(n);
    return OPJ_TRUE;
}

// Drops the library's messages; failures are seen from the return values of its calls.
void Quiet(const char*, void*) {}

}  // namespace

// Follows the order OpenJPEG needs: codec, stream, setup, header, pixels, end. The conditions stop
// at the first step that fails, leaving kCodecDamaged. The sizes in the output may be filled in
// although the decode failed, so callers have to go by the result.
int DecodeJpeg2000Memory(const std::uint8_t* data, std::size_t size, Jpeg2000Format format, Jpeg2000Image* out) {
    *out = Jpeg2000Image{};
    const Jpeg2000Library* j = LoadJpeg2000();
    if (j == nullptr) return kCodecCannotOpen;
    // The caller names the format; the bytes are not examined to find it.
    opj_codec_t* codec = j->create_decompress(format == Jpeg2000Format::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (codec == nullptr) return kCodecDamaged;
    j->set_error_handler(codec, Quiet, nullptr);
    j->set_warning_handler(codec, Quiet, nullptr);
    j->set_info_handler(codec, Quiet, nullptr);
    opj_dparameters_t parameters;
    j->set_default_decoder_parameters(&parameters);
    J2kStream source{data, size, 0};
    opj_stream_t* stream = j->stream_create(1 << 16, OPJ_TRUE);
    // The null argument is the stream's free function: source is on the stack and is not the
    // stream's to release.
    j->stream_set_user_data(stream, &source, nullptr);
    // OpenJPEG cannot ask the callbacks for the length and needs it to know how many bytes are
    // left.
    j->stream_set_user_data_length(stream, size);
    j->stream_set_read_function(stream, J2kRead);
    j->stream_set_skip_function(stream, J2kSkip);
    j->stream_set_seek_function(stream, J2kSeek);
    opj_image_t* image = nullptr;
    int result = kCodecDamaged;
    if (j->setup_decoder(codec, &parameters) && j->read_header(stream, codec, &image) && image != nullptr &&
        image->numcomps > 0) {
        const opj_image_comp_t& first = image->comps[0];
        // Checked between header and decode, because decoding is what allocates the sample planes.
        const long long pixels = static_cast<long long>(first.w) * first.h;
        if (first.w == 0 || first.h == 0 || pixels > kMaxPixels) {
            result = kCodecTooLarge;
        } else if (j->decode(codec, stream, image) && j->end_decompress(codec, stream)) {
            const int n = static_cast<int>(image->numcomps);
            const opj_image_comp_t& c0 = image->comps[0];
            out->width = static_cast<int>(c0.w);
            out->height = static_cast<int>(c0.h);
            out->components = n;
            bool complete = c0.data != nullptr;
            for (int k = 0; k < n; ++k) {
                const opj_image_comp_t& c = image->comps[k];
                // The copy below walks every component over component 0's sides, so a smaller one
                // would be read past its end and fails the decode. A larger one passes, and its
                // top left part is used.
                if (c.data == nullptr || c.w < c0.w || c.h < c0.h) complete = false;
                // A difference here is no failure, just noted for the caller; the sample spacing
                // dx and dy counts too.
                if (c.w != c0.w || c.h != c0.h || c.prec != c0.prec || c.dx != c0.dx || c.dy != c0.dy) out->sameSampling = false;
            }
            if (complete) {
                out->samples.resize(static_cast<std::size_t>(pixels) * static_cast<std::size_t>(n));
                for (int k = 0; k < n; ++k) {
                    const opj_image_comp_t& c = image->comps[k];
                    // A precision of 0 would make max, the divisor below, 0; values outside 1 to
                    // 31 are handled as 8.
                    const int prec = c.prec >= 1 && c.prec <= 31 ? static_cast<int>(c.prec) : 8;
                    // A signed 8-bit sample runs from -128 to 127, and adding 128 brings it to
                    // 0..255.
                    const long long offset = c.sgnd ? 1ll << (prec - 1) : 0;
                    const long long max = (1ll << prec) - 1;
                    for (OPJ_UINT32 y = 0; y < c0.h; ++y)
                        for (OPJ_UINT32 x = 0; x < c0.w; ++x) {
                            long long v = static_cast<long long>(c.data[static_cast<std::size_t>(y) * c.w + x]) + offset;
                            // Decoded values can overshoot their nominal range and would wrap in
                            // the cast to a byte. At 12 bits max is 4095, and 2048 becomes (2048 *
                            // 255 + 2047) / 4095 = 128, where max / 2 does the rounding.
                            v = v < 0 ? 0 : (v > max ? max : v);
                            // Scaled from the component's precision, not cut to its low byte.
                            out->samples[(static_cast<std::size_t>(y) * c0.w + x) * static_cast<std::size_t>(n) +
                                         static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((v * 255 + max / 2) / max);
                        }
                }
                result = kCodecOk;
            }
        }
    }
    // The header may have created the image before a later step failed, so it is released whatever
    // the result.
    if (image != nullptr) j->image_destroy(image);
    j->stream_destroy(stream);
    j->destroy_codec(codec);
    return result;
}

}  // namespace platform::imaging
