#include "platform/imaging/flashpix.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/files/files.h"
#include "platform/imaging/dib_format.h"
#include "platform/win/dynlib/system_library.h"

namespace platform::imaging {
namespace {

// libgsf and the GLib calls it needs, loaded with the first FlashPix file: a process that
// reads none (a PDF converter) does not map libgsf, GLib, GIO and libxml2 with ICU, some
// 3 MB of its memory, nor runs their start-up.
struct Gsf {
    decltype(&gsf_input_size) input_size = nullptr;
    decltype(&gsf_input_seek) input_seek = nullptr;
    decltype(&gsf_input_read) input_read = nullptr;
    decltype(&gsf_input_stdio_new) input_stdio_new = nullptr;
    decltype(&gsf_infile_msole_new) infile_msole_new = nullptr;
    decltype(&gsf_infile_child_by_name) infile_child_by_name = nullptr;
    decltype(&gsf_infile_child_by_index) infile_child_by_index = nullptr;
    decltype(&gsf_infile_num_children) infile_num_children = nullptr;
    decltype(&gsf_infile_get_type) infile_get_type = nullptr;
    decltype(&g_type_check_instance_is_a) type_check_instance_is_a = nullptr;
    decltype(&g_object_ref) object_ref = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_error_free) error_free = nullptr;
};

// Null when the library or one of its calls cannot be had.
const Gsf* LoadGsf() {
    using platform::win::dynlib::SystemExport;
    static Gsf gsf;
    static const bool loaded = platform::win::dynlib::BindSystemLibrary(
        "libgsf-1.so.114",
        SystemExport{&gsf.input_size, "gsf_input_size"},
        SystemExport{&gsf.input_seek, "gsf_input_seek"},
        SystemExport{&gsf.input_read, "gsf_input_read"},
        SystemExport{&gsf.input_stdio_new, "gsf_input_stdio_new"},
        SystemExport{&gsf.infile_msole_new, "gsf_infile_msole_new"},
        SystemExport{&gsf.infile_child_by_name, "gsf_infile_child_by_name"},
        SystemExport{&gsf.infile_child_by_index, "gsf_infile_child_by_index"},
        SystemExport{&gsf.infile_num_children, "gsf_infile_num_children"},
        SystemExport{&gsf.infile_get_type, "gsf_infile_get_type"},
        SystemExport{&gsf.type_check_instance_is_a, "g_type_check_instance_is_a"},
        SystemExport{&gsf.object_ref, "g_object_ref"},
        SystemExport{&gsf.object_unref, "g_object_unref"},
        SystemExport{&gsf.error_free, "g_error_free"});
    return loaded ? &gsf : nullptr;
}

// Only ever called once LoadGsf has succeeded.
const Gsf& G() { return *LoadGsf(); }

struct Unref {
    void operator()(void* object) const {
        if (object) G().object_unref(object);
    }
};
using Input = std::unique_ptr<GsfInput, Unref>;

GsfInfile* AsInfile(const Input& input) {
    if (!input) return nullptr;
    const bool infile = G().type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(input.get()), G().infile_get_type());
    return infile ? reinterpret_cast<GsfInfile*>(input.get()) : nullptr;
}

Input Child(GsfInfile* parent, const char* name) {
    return Input(parent ? G().infile_child_by_name(parent, name) : nullptr);
}

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// `size` bytes of the stream from `offset`; false when the stream is shorter.
bool ReadAt(GsfInput* in, std::uint64_t offset, std::uint64_t size, std::vector<std::uint8_t>& out) {
    const gsf_off_t total = G().input_size(in);
    if (total < 0 || offset > static_cast<std::uint64_t>(total) || size > static_cast<std::uint64_t>(total) - offset)
        return false;
    out.resize(size);
    if (size == 0) return true;
    return !G().input_seek(in, static_cast<gsf_off_t>(offset), G_SEEK_SET) &&
           G().input_read(in, size, out.data()) != nullptr;
}

// A whole stream of at most `limit` bytes.
bool ReadWhole(GsfInput* in, std::uint64_t limit, std::vector<std::uint8_t>& out) {
    const gsf_off_t total = G().input_size(in);
    return total >= 0 && static_cast<std::uint64_t>(total) <= limit && ReadAt(in, 0, total, out);
}

// The streams of a resolution begin with a header of their own (byte order, format, system,
// class and a reserved word); the offsets in them count from its end.
constexpr std::uint32_t kStreamHeaderBytes = 28;
constexpr std::uint32_t kHeaderBytes = 36;
constexpr std::uint32_t kTileEntryBytes = 16;
constexpr int kMostTileSide = 1024;
constexpr int kMostResolutions = 64;
// Image contents properties: the resolution or table number in bits 16-23.
constexpr std::uint32_t kNumberBits = 0x00FF0000;
constexpr std::uint32_t kSubimageColour = 0x02000002;  // of resolution nn
constexpr std::uint32_t kJpegTable = 0x03000001;       // table nn, 1 to 255
constexpr std::uint32_t kTypeBlob = 0x41;
// A channel's colour space, bits 16-30 of its descriptor in the subimage colour.
constexpr std::uint32_t kPhotoYcc = 2;

struct Tile {
    std::uint32_t offset, size, compression, subtype;
};

// JPEG subtypes: bits 16-23 say the encoder turned the colour channels into YCbCr (four
// channels into YCCK), bits 24-31 name the table of a tile that holds none.
bool JpegConverted(std::uint32_t subtype) { return ((subtype >> 16) & 0xFF) != 0; }
int JpegTableOf(std::uint32_t subtype) { return static_cast<int>(subtype >> 24); }

struct Subimage {
    int width = 0, height = 0, tileWidth = 0, tileHeight = 0, channels = 0;
    bool photoYcc = false;  // colour channels Y, C1, C2 rather than R, G, B
    std::vector<Tile> tiles;
    Input data;
};

// What the image contents property set (its first section) says of the tiles: the JPEG
// tables by number and, by resolution number, the channel count and colour space of the
// subimage colour.
struct Contents {
    std::map<int, std::vector<std::uint8_t>> tables;
    std::map<int, std::pair<std::uint32_t, std::uint32_t>> colours;  // channels, space
};

void ReadContents(const std::vector<std::uint8_t>& set, Contents& contents) {
    if (set.size() < 48 || set[0] != 0xFE || set[1] != 0xFF || Le32(&set[24]) == 0) return;
    const std::uint64_t at = Le32(&set[44]);
    if (at + 8 > set.size()) return;
    const std::uint64_t size = std::min<std::uint64_t>(Le32(&set[at]), set.size() - at);
    const std::uint64_t count = Le32(&set[at + 4]);
    if (size < 8 || count > (size - 8) / 8) return;
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint32_t id = Le32(&set[at + 8 + 8 * k]);
        const std::uint64_t value = Le32(&set[at + 12 + 8 * k]);
        const std::uint32_t kind = id & ~kNumberBits;
        const int number = static_cast<int>((id & kNumberBits) >> 16);
        if ((kind != kJpegTable && kind != kSubimageColour) || value + 8 > size) continue;
        const std::uint8_t* v = &set[at + value];
        const std::uint64_t length = Le32(v + 4);
        if (Le32(v) != kTypeBlob || length > size - value - 8) continue;
        const std::uint8_t* blob = v + 8;
        if (kind == kJpegTable && number != 0) {
            contents.tables[number].assign(blob, blob + length);
        } else if (kind == kSubimageColour && length >= 12) {
            // A count of subimages, the channel count, a descriptor a channel.
            const std::uint32_t channels = Le32(blob + 4);
            if (channels >= 1 && channels <= 4 && 8 + 4 * std::uint64_t{channels} <= length)
                contents.colours[number] = {channels, (Le32(blob + 8) >> 16) & 0x7FFF};
        }
    }
}

// A resolution's header: its sides, tiles and channels, checked against the stream and
// the file.
int ReadSubimage(GsfInfile* resolution, std::uint64_t fileBytes, Subimage& s) {
    const Input header = Child(resolution, "Subimage 0000 Header");
    s.data = Child(resolution, "Subimage 0000 Data");
    std::vector<std::uint8_t> whole;
    if (!header || !s.data || !ReadWhole(header.get(), fileBytes, whole) ||
        whole.size() < kStreamHeaderBytes + kHeaderBytes)
        return kCodecDamaged;
    const std::uint8_t* h = whole.data() + kStreamHeaderBytes;
    const std::uint64_t bytes = whole.size() - kStreamHeaderBytes;
    const std::uint32_t length = Le32(&h[0]), width = Le32(&h[4]), height = Le32(&h[8]), tiles = Le32(&h[12]),
                        tileWidth = Le32(&h[16]), tileHeight = Le32(&h[20]), channels = Le32(&h[24]),
                        table = Le32(&h[28]), entry = Le32(&h[32]);
    if (length < kHeaderBytes || width == 0 || height == 0) return kCodecDamaged;
    if (width > kMaxImageSide || height > kMaxImageSide) return kCodecTooLarge;
    if (tileWidth == 0 || tileHeight == 0 || tileWidth > kMostTileSide || tileHeight > kMostTileSide ||
        channels == 0 || channels > 4 || entry < kTileEntryBytes)
        return kCodecDamaged;
    const std::uint64_t across = (width + tileWidth - 1) / tileWidth, down = (height + tileHeight - 1) / tileHeight;
    if (tiles != across * down || table > bytes || std::uint64_t{tiles} * entry > bytes - table) return kCodecDamaged;
    if (!CanHoldPixels(fileBytes, std::uint64_t{width} * height)) return kCodecTooLarge;
    s.width = static_cast<int>(width), s.height = static_cast<int>(height);
    s.tileWidth = static_cast<int>(tileWidth), s.tileHeight = static_cast<int>(tileHeight);
    s.channels = static_cast<int>(channels);
    s.tiles.resize(tiles);
    for (std::uint32_t t = 0; t < tiles; ++t) {
        const std::uint8_t* e = &h[table + std::uint64_t{t} * entry];
        s.tiles[t] = {Le32(e), Le32(e + 4), Le32(e + 8), Le32(e + 12)};
        if (s.tiles[t].compression > kFlashPixJpeg) return kCodecDamaged;
    }
    return kCodecOk;
}

// An opened FlashPix file: its resolutions from the largest down and its JPEG tables.
struct FlashPixFile {
    Input file, document, object;
    std::vector<Subimage> resolutions;
    Contents properties;

    int Open(std::string_view path) {
        if (LoadGsf() == nullptr) return kCodecCannotOpen;
        GError* error = nullptr;
        file.reset(reinterpret_cast<GsfInput*>(G().input_stdio_new(files::NativePath(std::string(path)).c_str(), &error)));
        if (error) G().error_free(error);
        if (!file) return kCodecCannotOpen;
        const gsf_off_t bytes = G().input_size(file.get());
        error = nullptr;
        document.reset(reinterpret_cast<GsfInput*>(G().infile_msole_new(file.get(), &error)));
        if (error) G().error_free(error);
        if (!document || bytes <= 0) return kCodecDamaged;
        GsfInfile* root = AsInfile(document);
        // The image object: the root, or the first storage under it with the contents.
        Input contents = Child(root, "\005Image Contents");
        if (contents) {
            object.reset(static_cast<GsfInput*>(G().object_ref(document.get())));
        } else {
            const int children = std::min(G().infile_num_children(root), 4096);
            for (int k = 0; k < children && !contents; ++k) {
                Input child(G().infile_child_by_index(root, k));
                if (!AsInfile(child) || G().infile_num_children(AsInfile(child)) < 0) continue;
                contents = Child(AsInfile(child), "\005Image Contents");
                if (contents) object = std::move(child);
            }
        }
        if (!contents) return kCodecDamaged;
        std::vector<std::uint8_t> set;
        if (ReadWhole(contents.get(), static_cast<std::uint64_t>(bytes), set)) ReadContents(set, properties);
        for (int n = 0; n < kMostResolutions; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "Resolution %04d", n);
            const Input storage = Child(AsInfile(object), name);
            if (!AsInfile(storage)) break;
            Subimage s;
            if (const int read = ReadSubimage(AsInfile(storage), static_cast<std::uint64_t>(bytes), s); read != kCodecOk)
                return read;
            // Without a colour that fits its channels a subimage is grey or RGB.
            const auto colour = properties.colours.find(n);
            s.photoYcc = colour != properties.colours.end() && s.channels >= 3 &&
                         colour->second.first == static_cast<std::uint32_t>(s.channels) &&
                         colour->second.second == kPhotoYcc;
            resolutions.push_back(std::move(s));
        }
        if (resolutions.empty()) return kCodecDamaged;
        std::stable_sort(resolutions.begin(), resolutions.end(),
                         [](const Subimage& a, const Subimage& b) { return a.width > b.width; });
        for (std::size_t k = 1; k < resolutions.size(); ++k)
            if (resolutions[k].height > resolutions[k - 1].height) return kCodecDamaged;
        return kCodecOk;
    }
};

// A JPEG tile completed by its table where the tile holds none of its own: the table's
// markers before the tile's frame (the table's end and the tile's start dropped).
bool CompletedJpeg(const std::map<int, std::vector<std::uint8_t>>& tables, std::uint32_t subtype,
                   std::vector<std::uint8_t>& tile) {
    const int number = JpegTableOf(subtype);
    if (number == 0) return true;
    const auto table = tables.find(number);
    if (table == tables.end()) return false;
    std::vector<std::uint8_t> whole = table->second;
    if (whole.size() >= 2 && whole[whole.size() - 2] == 0xFF && whole.back() == 0xD9) whole.resize(whole.size() - 2);
    const std::size_t from = tile.size() >= 2 && tile[0] == 0xFF && tile[1] == 0xD8 ? 2 : 0;
    whole.insert(whole.end(), tile.begin() + static_cast<std::ptrdiff_t>(from), tile.end());
    tile = std::move(whole);
    return true;
}

// The sides its frame header gives a JPEG stream; false when no frame header comes
// before the first scan.
bool JpegFrameSides(const std::vector<std::uint8_t>& jpeg, int& width, int& height) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const unsigned marker = jpeg[at + 1];
        const std::size_t length = (jpeg[at + 2] << 8 | jpeg[at + 3]) + 2u;
        if (marker == 0xDA) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && at + 9 <= jpeg.size()) {
            height = jpeg[at + 5] << 8 | jpeg[at + 6];
            width = jpeg[at + 7] << 8 | jpeg[at + 8];
            return true;
        }
        at += length;
    }
    return false;
}

// PhotoYCC to RGB as the photo CD turns it: L = 1.3584 Y, c1 = 2.2179 (C1 - 156),
// c2 = 1.8215 (C2 - 137); R = L + c2, G = L - 0.194 c1 - 0.509 c2, B = L + c1, each held
// to 0..255.
void PhotoYccToRgb(const std::uint8_t* ycc, std::uint8_t* rgb) {
    const double l = 1.3584 * ycc[0], c1 = 2.2179 * (ycc[1] - 156), c2 = 1.8215 * (ycc[2] - 137);
    const auto level = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    rgb[0] = level(l + c2);
    rgb[1] = level(l - 0.194 * c1 - 0.509 * c2);
    rgb[2] = level(l + c1);
}

}  // namespace

bool IsCompoundDocument(std::string_view path) {
    static constexpr std::uint8_t kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::FILE* f = std::fopen(files::NativePath(std::string(path)).c_str(), "rb");
    if (!f) return false;
    std::uint8_t head[8] = {};
    const bool read = std::fread(head, 1, 8, f) == 8;
    std::fclose(f);
    return read && std::memcmp(head, kMagic, 8) == 0;
}

int DescribeFlashPix(std::string_view path, FlashPixDescription* out) {
    FlashPixFile fpx;
    if (const int opened = fpx.Open(path); opened != kCodecOk) return opened;
    const Subimage& s = fpx.resolutions.front();
    *out = {s.width, s.height, s.channels, static_cast<int>(s.tiles.front().compression),
            static_cast<int>(fpx.resolutions.size())};
    return kCodecOk;
}

int DecodeFlashPix(std::string_view path, int resolution, RasterImage* out) {
    FlashPixFile fpx;
    if (const int opened = fpx.Open(path); opened != kCodecOk) return opened;
    if (resolution < 0 || resolution >= static_cast<int>(fpx.resolutions.size())) return kCodecNoPage;
    const Subimage& s = fpx.resolutions[static_cast<std::size_t>(resolution)];
    const bool grey = s.channels <= 2;
    RasterImage image;
    BITMAPINFOHEADER& h = image.header;
    h.biSize = 40;
    h.biWidth = s.width;
    h.biHeight = s.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(grey ? 8 : 24);
    std::uint32_t line = 0;
    std::uint64_t total = 0;
    if (!CheckedDibSize(h, &line, &total)) return kCodecTooLarge;
    h.biSizeImage = static_cast<std::uint32_t>(total);
    if (grey) image.colours = GreyRamp();
    try {
        image.bits.assign(h.biSizeImage, 0);
    } catch (const std::bad_alloc&) {
        return kCodecTooLarge;
    }
    // Sets pixel (x, y) of the picture, counted from its top left, from the channels.
    auto put = [&](int x, int y, const std::uint8_t* c) {
        std::uint8_t* p = image.bits.data() + std::size_t{line} * (s.height - 1 - y);
        if (grey) {
            p[x] = c[0];
            return;
        }
        std::uint8_t rgb[3] = {c[0], c[1], c[2]};
        if (s.photoYcc) PhotoYccToRgb(c, rgb);
        p[3 * x] = rgb[2], p[3 * x + 1] = rgb[1], p[3 * x + 2] = rgb[0];
    };
    const int across = (s.width + s.tileWidth - 1) / s.tileWidth;
    const std::uint64_t plain = std::uint64_t{static_cast<unsigned>(s.tileWidth)} * s.tileHeight * s.channels;
    std::vector<std::uint8_t> bytes;
    for (std::size_t t = 0; t < s.tiles.size(); ++t) {
        const Tile& tile = s.tiles[t];
        const std::uint64_t offset = std::uint64_t{kStreamHeaderBytes} + tile.offset;
        const int x0 = static_cast<int>(t % across) * s.tileWidth, y0 = static_cast<int>(t / across) * s.tileHeight;
        const int w = std::min(s.tileWidth, s.width - x0), hh = std::min(s.tileHeight, s.height - y0);
        if (tile.compression == kFlashPixSingleColour) {
            const std::uint8_t c[4] = {static_cast<std::uint8_t>(tile.subtype), static_cast<std::uint8_t>(tile.subtype >> 8),
                                       static_cast<std::uint8_t>(tile.subtype >> 16),
                                       static_cast<std::uint8_t>(tile.subtype >> 24)};
            for (int y = 0; y < hh; ++y)
                for (int x = 0; x < w; ++x) put(x0 + x, y0 + y, c);
        } else if (tile.compression == kFlashPixUncompressed) {
            // A tile holds all its pixels, also where it passes the picture's edge.
            if (tile.size < plain || !ReadAt(s.data.get(), offset, plain, bytes)) return kCodecDamaged;
            for (int y = 0; y < hh; ++y)
                for (int x = 0; x < w; ++x)
                    put(x0 + x, y0 + y, &bytes[(std::size_t{static_cast<unsigned>(y)} * s.tileWidth + x) * s.channels]);
        } else if (tile.compression == kFlashPixJpeg) {
            // No tile is larger than four times its pixels' bytes and a set of tables, nor
            // a picture larger than its tile; its components are the subimage's channels.
            JpegSamples decoded;
            int jw = 0, jh = 0;
            if (tile.size > plain * 4 + 4096 || !ReadAt(s.data.get(), offset, tile.size, bytes) ||
                !CompletedJpeg(fpx.properties.tables, tile.subtype, bytes) || !JpegFrameSides(bytes, jw, jh) ||
                jw > s.tileWidth || jh > s.tileHeight ||
                DecodeJpegSamplesMemory(bytes.data(), bytes.size(), JpegConverted(tile.subtype), &decoded) != kCodecOk ||
                decoded.components != s.channels || decoded.width < w || decoded.height < hh)
                return kCodecDamaged;
            const std::size_t row = std::size_t{static_cast<unsigned>(decoded.width)} * s.channels;
            for (int y = 0; y < hh; ++y)
                for (int x = 0; x < w; ++x)
                    put(x0 + x, y0 + y, &decoded.samples[row * y + std::size_t{static_cast<unsigned>(x)} * s.channels]);
        } else {
            return kCodecDamaged;
        }
    }
    *out = std::move(image);
    return kCodecOk;
}

}  // namespace platform::imaging
