#include "platform/imaging/gif_jpeg2000.h"

#include <gif_lib.h>
#include <openjpeg.h>

#include <cstring>

#include "platform/imaging/codecs.h"

namespace platform::imaging {

namespace {

// Sides beyond this are refused before anything is allocated.
constexpr long long kMaxPixels = 1ll << 28;

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

int ReadGifBytes(GifFileType* gif, GifByteType* buffer, int length) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), in->size - in->at);
    std::memcpy(buffer, in->data + in->at, n);
    in->at += n;
    return static_cast<int>(n);
}

}  // namespace

int DecodeGifMemory(const std::uint8_t* data, std::size_t size, GifImage* out) {
    *out = GifImage{};
    MemoryInput input{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, ReadGifBytes, &error);
    if (gif == nullptr) return kCodecDamaged;
    int result = kCodecDamaged;
    // Only the first image is wanted: read records up to it.
    GifRecordType record;
    while (DGifGetRecordType(gif, &record) == GIF_OK) {
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) != GIF_OK) break;
            while (extension != nullptr)
                if (DGifGetExtensionNext(gif, &extension) != GIF_OK) break;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) break;
        const int w = gif->Image.Width, h = gif->Image.Height;
        const ColorMapObject* map = gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
        if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) {
            result = kCodecTooLarge;
            break;
        }
        std::vector<GifPixelType> indices(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        bool ok = true;
        if (gif->Image.Interlace) {
            static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4 && ok; ++pass)
                for (int y = kStart[pass]; y < h && ok; y += kStep[pass])
                    ok = DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w) == GIF_OK;
        } else {
            for (int y = 0; y < h && ok; ++y)
                ok = DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w) == GIF_OK;
        }
        if (!ok) break;
        out->width = w;
        out->height = h;
        out->rgb.resize(indices.size() * 3);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (map == nullptr || indices[i] >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[indices[i]];
            out->rgb[3 * i] = c.Red;
            out->rgb[3 * i + 1] = c.Green;
            out->rgb[3 * i + 2] = c.Blue;
        }
        result = kCodecOk;
        break;
    }
    DGifCloseFile(gif, &error);
    return result;
}

namespace {

struct J2kStream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

OPJ_SIZE_T J2kRead(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* s = static_cast<J2kStream*>(user);
    if (s->at >= s->size) return static_cast<OPJ_SIZE_T>(-1);
    const std::size_t take = std::min<std::size_t>(n, s->size - s->at);
    std::memcpy(buffer, s->data + s->at, take);
    s->at += take;
    return take;
}

OPJ_OFF_T J2kSkip(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<J2kStream*>(user);
    const long long target = static_cast<long long>(s->at) + n;
    if (target < 0 || static_cast<std::size_t>(target) > s->size) return -1;
    s->at = static_cast<std::size_t>(target);
    return n;
}

OPJ_BOOL J2kSeek(OPJ_OFF_T n, void* user) {
    auto* s = static_cast<J2kStream*>(user);
    if (n < 0 || static_cast<std::size_t>(n) > s->size) return OPJ_FALSE;
    s->at = static_cast<std::size_t>(n);
    return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

}  // namespace

int DecodeJpeg2000Memory(const std::uint8_t* data, std::size_t size, Jpeg2000Format format, Jpeg2000Image* out) {
    *out = Jpeg2000Image{};
    opj_codec_t* codec = opj_create_decompress(format == Jpeg2000Format::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (codec == nullptr) return kCodecDamaged;
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    J2kStream source{data, size, 0};
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_TRUE);
    opj_stream_set_user_data(stream, &source, nullptr);
    opj_stream_set_user_data_length(stream, size);
    opj_stream_set_read_function(stream, J2kRead);
    opj_stream_set_skip_function(stream, J2kSkip);
    opj_stream_set_seek_function(stream, J2kSeek);
    opj_image_t* image = nullptr;
    int result = kCodecDamaged;
    if (opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) && image != nullptr &&
        image->numcomps > 0) {
        const opj_image_comp_t& first = image->comps[0];
        const long long pixels = static_cast<long long>(first.w) * first.h;
        if (first.w == 0 || first.h == 0 || pixels > kMaxPixels) {
            result = kCodecTooLarge;
        } else if (opj_decode(codec, stream, image) && opj_end_decompress(codec, stream)) {
            const int n = static_cast<int>(image->numcomps);
            const opj_image_comp_t& c0 = image->comps[0];
            out->width = static_cast<int>(c0.w);
            out->height = static_cast<int>(c0.h);
            out->components = n;
            bool complete = c0.data != nullptr;
            for (int k = 0; k < n; ++k) {
                const opj_image_comp_t& c = image->comps[k];
                if (c.data == nullptr || c.w < c0.w || c.h < c0.h) complete = false;
                if (c.w != c0.w || c.h != c0.h || c.prec != c0.prec || c.dx != c0.dx || c.dy != c0.dy) out->sameSampling = false;
            }
            if (complete) {
                out->samples.resize(static_cast<std::size_t>(pixels) * static_cast<std::size_t>(n));
                for (int k = 0; k < n; ++k) {
                    const opj_image_comp_t& c = image->comps[k];
                    const int prec = c.prec >= 1 && c.prec <= 31 ? static_cast<int>(c.prec) : 8;
                    const long long offset = c.sgnd ? 1ll << (prec - 1) : 0;
                    const long long max = (1ll << prec) - 1;
                    for (OPJ_UINT32 y = 0; y < c0.h; ++y)
                        for (OPJ_UINT32 x = 0; x < c0.w; ++x) {
                            long long v = static_cast<long long>(c.data[static_cast<std::size_t>(y) * c.w + x]) + offset;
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
    if (image != nullptr) opj_image_destroy(image);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return result;
}

}  // namespace platform::imaging
