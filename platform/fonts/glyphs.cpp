#include "platform/fonts/glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <string>
#include <mutex>
#include <new>
#include <vector>

namespace platform::fonts {
namespace {

// FreeType is not thread-safe per face: one lock guards the library and every face.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}

FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// A face opened once per file and index, with what text measuring asks of it again and
// again: the glyphs of characters and the metrics at a size. Faces are numbered in the
// order they are first asked for, so that a look-up hashes a few numbers rather than
// comparing file paths.
struct FaceSlot {
    bool opened = false;
    FT_Face face = nullptr;
    std::unordered_map<char32_t, unsigned> glyphs;
    std::map<std::pair<double, double>, FaceMetrics> metrics;
};

std::vector<FaceSlot>& Slots() {
    static std::vector<FaceSlot> slots;
    return slots;
}

// The number of a face; the caller holds the lock. Runs of calls for one face, as a
// text's layout makes, compare the path with the last one only.
int FaceNumber(const std::string& file, int index) {
    static std::unordered_map<std::string, int> numbers;
    static std::string lastFile;
    static int lastIndex = -1, lastNumber = -1;
    if (lastNumber >= 0 && lastIndex == index && lastFile == file) return lastNumber;
    const auto it = numbers.try_emplace(file + '\0' + std::to_string(index), static_cast<int>(numbers.size())).first;
    if (static_cast<std::size_t>(it->second) >= Slots().size()) Slots().resize(it->second + 1);
    lastFile = file;
    lastIndex = index;
    lastNumber = it->second;
    return lastNumber;
}

// A large font file read as FreeType asks for its parts. FreeType maps a file whole, and
// every page it reads then brings the pages around it into the process as well: a few
// glyphs of a CJK font cost megabytes of resident memory. The faces stay open for the
// process, so only a few large files are read this way; the others are mapped.
struct FileStream {
    FT_StreamRec rec{};
    int fd = -1;
};

constexpr off_t kStreamedFileSize = 2 << 20;
constexpr int kMostStreamedFiles = 32;

unsigned long ReadFileAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    // A count of 0 is a seek, which answers 0 when it stays within the file.
    if (count == 0) return offset <= stream->size ? 0 : 1;
    if (offset >= stream->size) return 0;
    const int fd = static_cast<FileStream*>(stream->descriptor.pointer)->fd;
    count = std::min(count, stream->size - offset);
    unsigned long done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

void CloseFile(FT_Stream stream) {
    auto* file = static_cast<FileStream*>(stream->descriptor.pointer);
    if (file->fd >= 0) ::close(file->fd);
    file->fd = -1;
}

// The face of a large file through a stream of its own, kept for the face's life; false
// where the file is small, or too many are streamed already, or it does not open so: the
// caller maps it then.
bool OpenStreamedFace(const std::string& file, int index, FT_Face* face) {
    // Never let go, as the faces reading them are not: nothing at exit reads a freed one.
    // The room is made at once, so that keeping an opened face's stream cannot fail.
    static auto* const streams = [] {
        auto* kept = new std::vector<std::unique_ptr<FileStream>>();
        kept->reserve(kMostStreamedFiles);
        return kept;
    }();
    if (static_cast<int>(streams->size()) >= kMostStreamedFiles) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < kStreamedFileSize) {
        ::close(fd);
        return false;
    }
    std::unique_ptr<FileStream> stream(new (std::nothrow) FileStream);
    if (!stream) {
        ::close(fd);
        return false;
    }
    stream->fd = fd;
    stream->rec.size = static_cast<unsigned long>(info.st_size);
    stream->rec.descriptor.pointer = stream.get();
    stream->rec.read = ReadFileAt;
    stream->rec.close = CloseFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream->rec;
    // FreeType closes the stream itself when the face fails to open; the mapped file is
    // then tried.
    if (FT_Open_Face(Library(), &args, index, face) != 0) {
        *face = nullptr;
        CloseFile(&stream->rec);
        return false;
    }
    streams->push_back(std::move(stream));
    return true;
}

FaceSlot& Slot(const std::string& file, int index) {
    FaceSlot& slot = Slots()[FaceNumber(file, index)];
    if (!slot.opened) {
        slot.opened = true;
        if (!Library()) slot.face = nullptr;
        else if (!OpenStreamedFace(file, index, &slot.face) && FT_New_Face(Library(), file.c_str(), index, &slot.face) != 0)
            slot.face = nullptr;
    }
    return slot;
}

FT_Face Face(const std::string& file, int index) { return Slot(file, index).face; }

unsigned CachedGlyph(FaceSlot& slot, char32_t c) {
    if (!slot.face) return 0;
    if (const auto it = slot.glyphs.find(c); it != slot.glyphs.end()) return it->second;
    const unsigned glyph = FT_Get_Char_Index(slot.face, c);
    // A face has at most a few ten thousand glyphs, but a text can ask for any code.
    if (slot.glyphs.size() >= 200000) slot.glyphs.clear();
    slot.glyphs.emplace(c, glyph);
    return glyph;
}

long ToF26(double v) {
    return std::lround(v * 64.0);
}

bool SetSize(FT_Face face, double pixelHeight, double pixelWidth) {
    if (pixelHeight <= 0) return false;
    if (pixelWidth <= 0) pixelWidth = pixelHeight;
    return FT_Set_Char_Size(face, ToF26(pixelWidth), ToF26(pixelHeight), 72, 72) == 0;
}

// Calls out for the runs of inked pixels of a one-bit bitmap whose top-left pixel is at
// (left, top), for its columns colFirst up to colEnd.
void EachSpan(const FT_Bitmap& bm, long left, long top, long rowFirst, long rowEnd, long colFirst,
              long colEnd, const std::function<void(int, int, int)>& out) {
    for (long row = rowFirst; row < rowEnd; ++row) {
        const unsigned char* bits = bm.buffer + row * bm.pitch;
        long start = -1;
        for (long col = colFirst; col <= colEnd; ++col) {
            const bool on = col < colEnd && ((bits[col >> 3] >> (7 - (col & 7))) & 1);
            if (on && start < 0) start = col;
            if (!on && start >= 0) {
                out(static_cast<int>(top + row), static_cast<int>(left + start), static_cast<int>(left + col));
                start = -1;
            }
        }
    }
}

// Glyphs whose box holds more pixels than this are rendered into the pixels looked at
// only (a huge font, or a page zoomed far in): their whole bitmap would be rendered and
// cleared for nothing.
constexpr long kLargeGlyphPixels = 1L << 22;
constexpr double kFarOrigin = 1073741824.0;  // 2^30 pixels

// Renders the outline, whose origin is the pixel (originX, originY), into the window of
// w x h pixels at (left, top) and hands out its runs.
void RenderWindow(FT_Outline& outline, long originX, long originY, long left, long top, long w, long h,
                  const std::function<void(int, int, int)>& out) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>((w + 7) / 8 * h), 0);
    FT_Bitmap bm{};
    bm.rows = static_cast<unsigned>(h);
    bm.width = static_cast<unsigned>(w);
    bm.pitch = static_cast<int>((w + 7) / 8);
    bm.buffer = buffer.data();
    bm.num_grays = 2;
    bm.pixel_mode = FT_PIXEL_MODE_MONO;
    // The outline's y runs up from the bitmap's bottom row.
    FT_Outline_Translate(&outline, -(left - originX) * 64, -(originY - (top + h)) * 64);
    if (FT_Outline_Get_Bitmap(Library(), &outline, &bm) != 0) return;
    EachSpan(bm, left, top, 0, h, 0, w, out);
}

}  // namespace

void ForEachGlyphSpan(const GlyphRun& run, const std::function<void(int, int, int)>& out,
                      const PixelBounds* within) {
    std::lock_guard lock(Lock());
    FT_Face face = Face(run.fontFile, run.faceIndex);
    if (!face || !SetSize(face, run.pixelHeight, run.pixelWidth)) return;
    const double ascent = face->size->metrics.ascender / 64.0;
    const double descent = -face->size->metrics.descender / 64.0;
    for (std::size_t i = 0; i < run.glyphs.size() && i < run.origins.size(); ++i) {
        const bool turned = run.vertical && i < run.turned.size() && run.turned[i];
        const double angle = (run.angle + (turned ? 90.0 : 0.0)) * M_PI / 180.0;
        FT_Matrix m;
        m.xx = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 65536.0));
        m.xy = static_cast<FT_Fixed>(std::lround(-std::sin(angle) * 65536.0));
        m.yx = static_cast<FT_Fixed>(std::lround(std::sin(angle) * 65536.0));
        m.yy = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 65536.0));
        // A turned glyph turns about the middle of its em cell, so that it stands upright
        // in the column of a text that runs downwards.
        double ox = 0, oy = 0;
        if (turned) {
            const double advance = face->size->metrics.x_ppem;
            const double cx = advance / 2.0, cy = (ascent - descent) / 2.0;
            const double c = std::cos(angle), s = std::sin(angle);
            ox = cx - (c * cx - s * cy);
            oy = cy - (s * cx + c * cy);
            const double base = run.angle * M_PI / 180.0;
            const double bx = ox * std::cos(base) - oy * std::sin(base);
            const double by = ox * std::sin(base) + oy * std::cos(base);
            ox = bx;
            oy = by;
        }
        FT_Set_Transform(face, &m, nullptr);
        const bool plain = std::fmod(std::fabs(run.angle + (turned ? 90.0 : 0.0)), 360.0) == 0.0;
        const FT_Int32 flags = plain ? (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) : (FT_LOAD_NO_HINTING | FT_LOAD_MONOCHROME);
        if (FT_Load_Glyph(face, run.glyphs[i], flags) != 0) continue;
        if (run.bold && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&face->glyph->outline, std::max<long>(1, ToF26(run.pixelHeight / 24.0)));
        // An origin from a file may lie anywhere: one beyond 2^30 pixels shows on no surface,
        // and its pixel sums would pass what a long holds.
        const double atX = run.origins[i].x + ox, atY = run.origins[i].y - oy;
        if (!(std::fabs(atX) < kFarOrigin && std::fabs(atY) < kFarOrigin)) continue;
        const long originX = std::lround(atX);
        const long originY = std::lround(atY);
        if (within && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box;
            FT_Outline_Get_CBox(&face->glyph->outline, &box);
            // Whole pixels in 26.6 units, down and up, and a pixel more on each side (the
            // rasteriser may ink one beyond a thin outline).
            const long gl = originX + (box.xMin >> 6) - 1, gr = originX - ((-box.xMax) >> 6) + 1;
            const long gt = originY + ((-box.yMax) >> 6) - 1, gb = originY - (box.yMin >> 6) + 1;
            const long wl = std::max<long>(gl, within->left), wr = std::min<long>(gr, within->right);
            const long wt = std::max<long>(gt, within->top), wb = std::min<long>(gb, within->bottom);
            if (wl >= wr || wt >= wb) continue;  // nothing of the glyph shows
            if ((gr - gl) * (gb - gt) > kLargeGlyphPixels) {
                RenderWindow(face->glyph->outline, originX, originY, wl, wt, wr - wl, wb - wt, out);
                continue;
            }
        }
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_MONO) continue;
        const long left = originX + face->glyph->bitmap_left;
        const long top = originY - face->glyph->bitmap_top;
        // The rows and columns of the bitmap to look at: all, or those inside the bounds.
        long rowFirst = 0, rowEnd = bm.rows, colFirst = 0, colEnd = bm.width;
        if (within) {
            rowFirst = std::max<long>(0, within->top - top);
            rowEnd = std::min<long>(rowEnd, within->bottom - top);
            colFirst = std::max<long>(0, within->left - left);
            colEnd = std::min<long>(colEnd, within->right - left);
        }
        if (colFirst < colEnd) EachSpan(bm, left, top, rowFirst, rowEnd, colFirst, colEnd, out);
    }
    FT_Set_Transform(face, nullptr, nullptr);
}

bool Metrics(const std::string& file, int faceIndex, double pixelHeight, double pixelWidth, FaceMetrics* out) {
    std::lock_guard lock(Lock());
    FaceSlot& slot = Slot(file, faceIndex);
    FT_Face face = slot.face;
    const auto key = std::make_pair(pixelHeight, pixelWidth);
    if (const auto it = slot.metrics.find(key); it != slot.metrics.end()) {
        *out = it->second;
        return true;
    }
    if (!face || !SetSize(face, pixelHeight, pixelWidth)) return false;
    const FT_Size_Metrics& sm = face->size->metrics;
    out->ascent = static_cast<int>((sm.ascender + 63) / 64);
    out->descent = static_cast<int>((-sm.descender + 63) / 64);
    out->internalLeading = std::max(0, out->ascent + out->descent - static_cast<int>(std::lround(pixelHeight)));
    out->externalLeading = 0;
    out->maxWidth = static_cast<int>((sm.max_advance + 63) / 64);
    out->unitsPerEm = face->units_per_EM;
    out->fixedPitch = FT_IS_FIXED_WIDTH(face);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && face->units_per_EM > 0 && os2->xAvgCharWidth > 0)
        out->averageWidth = static_cast<int>(std::lround(os2->xAvgCharWidth * (pixelWidth > 0 ? pixelWidth : pixelHeight) /
                                                         face->units_per_EM));
    else
        out->averageWidth = out->maxWidth / 2;
    if (slot.metrics.size() >= 10000) slot.metrics.clear();
    slot.metrics.emplace(key, *out);
    return true;
}

namespace {

std::uint32_t Big32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t Big16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// xAvgCharWidth and unitsPerEm of the first face of an SFNT file (a collection's first),
// read as FreeType reads them: the whole version-0 OS/2 record and head record must lie
// in the file. False for anything else, and for a font without the tables FreeType needs
// to open a face (head, hhea, maxp), so that the caller asks FreeType.
bool SfntAverageWidth(const std::string& file, int* average, int* unitsPerEm) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0;
    const std::uint64_t size = sized ? static_cast<std::uint64_t>(info.st_size) : 0;
    auto readAt = [&](std::uint64_t at, unsigned char* out, std::size_t n) {
        return at + n <= size && ::pread(fd, out, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
    };
    bool ok = false;
    unsigned char head[12];
    std::uint64_t directory = 0;
    if (sized && readAt(0, head, 12) && Big32(head) == 0x74746366u /* ttcf */ && Big32(head + 8) > 0 &&
        readAt(12, head, 4)) {
        directory = Big32(head);
        if (!readAt(directory, head, 12)) directory = size;
    }
    const std::uint32_t version = directory < size ? Big32(head) : 0;
    if (version == 0x00010000u || version == 0x4F54544Fu /* OTTO */ || version == 0x74727565u /* true */) {
        const std::uint16_t tables = Big16(head + 4);
        std::vector<unsigned char> records(std::size_t{tables} * 16);
        if (tables > 0 && readAt(directory + 12, records.data(), records.size())) {
            std::uint64_t os2 = 0, headTable = 0;
            int needed = 0;
            for (std::size_t i = 0; i < tables; ++i) {
                const unsigned char* r = records.data() + i * 16;
                const std::uint32_t tag = Big32(r);
                // FreeType passes over a table that runs past the end of the file.
                if (std::uint64_t{Big32(r + 8)} + Big32(r + 12) > size) continue;
                if (tag == 0x4F532F32u) os2 = Big32(r + 8) + std::uint64_t{1};  // OS/2
                if (tag == 0x68656164u) headTable = Big32(r + 8) + std::uint64_t{1};  // head
                if (tag == 0x68686561u || tag == 0x6D617870u) ++needed;  // hhea, maxp
            }
            unsigned char os2Bytes[78], headBytes[54];
            if (os2 && headTable && needed == 2 && readAt(os2 - 1, os2Bytes, sizeof os2Bytes) &&
                readAt(headTable - 1, headBytes, sizeof headBytes)) {
                *average = static_cast<std::int16_t>(Big16(os2Bytes + 2));
                *unitsPerEm = Big16(headBytes + 18);
                ok = true;
            }
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

int AverageCharWidth(const std::string& file, double pixelHeight) {
    int average = 0, unitsPerEm = 0;
    if (SfntAverageWidth(file, &average, &unitsPerEm) && average > 0 && unitsPerEm > 0)
        return static_cast<int>(std::lround(average * pixelHeight / unitsPerEm));
    FaceMetrics metrics;
    return Metrics(file, 0, pixelHeight, 0, &metrics) ? metrics.averageWidth : 0;
}

unsigned GlyphIndex(const std::string& file, int faceIndex, char32_t c) {
    std::lock_guard lock(Lock());
    return CachedGlyph(Slot(file, faceIndex), c);
}

namespace {

// A hinted glyph load runs the font's programs: text measuring asks for the same few
// glyphs at the same sizes again and again, so the advances are kept. The caller holds
// the lock.
int CachedAdvance(int number, FT_Face face, double pixelHeight, double pixelWidth, unsigned glyph) {
    struct Key {
        int face;
        unsigned glyph;
        double height, width;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<double>()(k.height) ^ (std::hash<double>()(k.width) << 1);
            return h ^ (std::size_t(k.face) << 32) ^ (std::size_t(k.glyph) * 0x9E3779B97F4A7C15ull);
        }
    };
    static std::unordered_map<Key, int, KeyHash> advances;
    const Key key{number, glyph, pixelHeight, pixelWidth};
    if (auto it = advances.find(key); it != advances.end()) return it->second;
    if (!face || !SetSize(face, pixelHeight, pixelWidth)) return 0;
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO) != 0) return 0;
    const int advance = static_cast<int>((face->glyph->advance.x + 32) / 64);
    if (advances.size() >= 1000000) advances.clear();
    advances.emplace(key, advance);
    return advance;
}

}  // namespace

int Advance(const std::string& file, int faceIndex, double pixelHeight, double pixelWidth, unsigned glyph) {
    std::lock_guard lock(Lock());
    const int number = FaceNumber(file, faceIndex);
    return CachedAdvance(number, Slot(file, faceIndex).face, pixelHeight, pixelWidth, glyph);
}

void LayoutGlyphs(const std::string& file, int faceIndex, double pixelHeight, double pixelWidth,
                  const std::u16string& text, std::vector<unsigned>* glyphs, std::vector<int>* advances) {
    std::lock_guard lock(Lock());
    const int number = FaceNumber(file, faceIndex);
    FaceSlot& slot = Slot(file, faceIndex);
    glyphs->clear();
    glyphs->reserve(text.size());
    if (advances) {
        advances->clear();
        advances->reserve(text.size());
    }
    for (const char16_t c : text) {
        const unsigned glyph = CachedGlyph(slot, c);
        glyphs->push_back(glyph);
        if (advances) advances->push_back(CachedAdvance(number, slot.face, pixelHeight, pixelWidth, glyph));
    }
}

double EmForCellHeight(const std::string& file, int faceIndex, double cellHeight) {
    std::lock_guard lock(Lock());
    FT_Face face = Face(file, faceIndex);
    if (!face || face->units_per_EM == 0) return cellHeight;
    const double cell = face->ascender - face->descender;
    if (cell <= 0) return cellHeight;
    return cellHeight * face->units_per_EM / cell;
}

namespace {

struct OutlineSink {
    std::vector<OutlineContour>* out;
    GlyphPoint last{};
};

GlyphPoint Pixels(const FT_Vector* v) {
    return {v->x / 64.0, v->y / 64.0};
}

int MoveTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    sink->last = Pixels(to);
    sink->out->push_back({sink->last, {}});
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    if (sink->out->empty()) return 1;
    sink->last = Pixels(to);
    OutlineSegment seg;
    seg.end = sink->last;
    sink->out->back().segments.push_back(seg);
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    if (sink->out->empty()) return 1;
    OutlineSegment seg;
    seg.curve = true;
    seg.c1 = Pixels(c1);
    seg.c2 = Pixels(c2);
    seg.end = Pixels(to);
    sink->last = seg.end;
    sink->out->back().segments.push_back(seg);
    return 0;
}

// A quadratic A, B, C is the cubic A, A + 2/3 (B - A), C + 2/3 (B - C), C.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    if (sink->out->empty()) return 1;
    const GlyphPoint a = sink->last, b = Pixels(control), c = Pixels(to);
    OutlineSegment seg;
    seg.curve = true;
    seg.c1 = {a.x + 2.0 / 3.0 * (b.x - a.x), a.y + 2.0 / 3.0 * (b.y - a.y)};
    seg.c2 = {c.x + 2.0 / 3.0 * (b.x - c.x), c.y + 2.0 / 3.0 * (b.y - c.y)};
    seg.end = c;
    sink->last = c;
    sink->out->back().segments.push_back(seg);
    return 0;
}

}  // namespace

bool GlyphOutline(const std::string& file, int faceIndex, double pixelHeight, double pixelWidth, unsigned glyph,
                  bool hinted, std::vector<OutlineContour>* contours, GlyphOutlineInfo* info) {
    std::lock_guard lock(Lock());
    FT_Face face = Face(file, faceIndex);
    if (!face || !SetSize(face, pixelHeight, pixelWidth)) return false;
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Glyph(face, glyph, hinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING) != 0) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline& outline = face->glyph->outline;
    std::vector<OutlineContour> found;
    OutlineSink sink{&found};
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    if (FT_Outline_Decompose(&outline, &funcs, &sink) != 0) return false;
    if (info) {
        FT_BBox box;
        FT_Outline_Get_CBox(&outline, &box);
        info->advance = face->glyph->advance.x / 64.0;
        info->left = box.xMin / 64.0;
        info->bottom = box.yMin / 64.0;
        info->right = box.xMax / 64.0;
        info->top = box.yMax / 64.0;
        // A cubic point anywhere marks a face of cubic curves.
        info->cubicSource = false;
        for (short k = 0; k < outline.n_points; ++k)
            if (FT_CURVE_TAG(outline.tags[k]) == FT_CURVE_TAG_CUBIC) info->cubicSource = true;
    }
    if (contours) *contours = std::move(found);
    return true;
}

}  // namespace platform::fonts
