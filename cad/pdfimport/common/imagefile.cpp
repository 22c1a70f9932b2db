/*
 * Reads JPEG, PNG, TIFF, JPEG 2000 and GIF pictures into the program's own bitmap and writes that
 * bitmap out as JPEG. A reader empties the bitmap, lets the codec produce rows, creates the bitmap
 * from the decoded size and copies the pixels over in blue, green, red order. A picture's kind
 * comes from its file name, through seven extension tables whose order also gives the kind number.
 * libjpeg and libpng report errors by jumping back to a setjmp point, so whatever must be released
 * is kept outside the code a jump skips. Failures are negative codes, usually recorded through
 * comerr, and the functions that take a path add the file name to the record.
 */
#include "cad/pdfimport/common/imagefile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/jap.h"
#include "platform/files/files.h"
#include "platform/imaging/codecs.h"
#include "platform/imaging/gif_jpeg2000.h"
#include "platform/imaging/jpeg_library.h"
#include "platform/imaging/tiff_library.h"

namespace {

// Returns the code it records, so that a caller can record and leave in one statement. A null tag
// records the code alone. The recorded line is the one in this helper, the same for all its
// callers, so the tag and value are what tell the failures apart.
int Recorded(int code, const char* tag, long value) {
    comerr_set(code, nullptr, __LINE__);
    if (tag != nullptr) comerr_addint(tag, value);
    return code;
}

int OpenFailed(const char* path) {
    comerr_set(-20, nullptr, __LINE__);
    comerr_addstr("Filename", path);
    return -20;
}

using FileCloser = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Runs a stream reader on a path: the open error, or the reader's with "Filename".
template <typename Read>
int WithFile(const char* path, const char* mode, Read read) {
    // The closer owns the stream from here on, so the readers passed in must not close it.
    // "Filename" is added after the reader has run, because it completes the error record the
    // reader has just made.
    std::FILE* file = com_fopen(path, mode);
    if (file == nullptr) return OpenFailed(path);
    FileCloser closer(file, std::fclose);
    const int result = read(file);
    if (result < 0) comerr_addstr("Filename", path);
    return result;
}

// Last step of the readers: colour reduction runs only on a complete bitmap and only when asked
// for. Its own result then becomes the reader's result, while an earlier error passes through
// unchanged.
int Finish(Cwbmp* bmp, int result, int reduce) {
    if (result == 0 && reduce) return bmp->ReduceColours(0, nullptr);
    return result;
}

// ---- JPEG ----

using platform::imaging::Jpeg;

// The manager must stay the first member: libjpeg hands back only a pointer to it, and
// JpegErrorExit casts that pointer to the whole struct. The struct is a local of the function that
// calls setjmp, so the pointer is volatile; without that its value after the jump would be
// indeterminate.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    Cwjpglocalexp* volatile raised;  // set by the exit after setjmp
};

// libjpeg requires that this handler does not return, as the codec cannot go on after an error. It
// stores the message code and text, then jumps to the setjmp of the running decode or encode. An
// allocation that fails leaves the pointer null and the jump still happens.
void JpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    delete error->raised;
    error->raised = new (std::nothrow) Cwjpglocalexp;
    if (error->raised != nullptr) {
        error->raised->value = info->err->msg_code;
        (*info->err->format_message)(info, error->raised->text);
    }
    std::longjmp(error->jump, 1);
}
void JpegSilence(j_common_ptr) {}

// The handler's side of the error exit: the raised error is dropped and the codec released.
void DropRaised(JpegError* error) {
    // Deleting null is harmless, so this also serves when the allocation in the exit failed. The
    // codec struct itself is destroyed by the caller in its next statement.
    delete error->raised;
    error->raised = nullptr;
}

// std_error fills in the whole manager, so the two handlers must be replaced after it. The pointer
// is cleared first because JpegErrorExit deletes whatever it finds there. Without the silent
// output handler the library would print its messages to stderr.
void InstallErrors(JpegError* error) {
    error->raised = nullptr;
    Jpeg().std_error(&error->manager);
    error->manager.error_exit = JpegErrorExit;
    error->manager.output_message = JpegSilence;
    error->manager.trace_level = 0;
}

// Decodes one JPEG into rows of red, green, blue from the top (or two-level rows for mono).
// No C++ object with a destructor lives in this frame across setjmp.
int DecodeJpegInto(std::FILE* file, const unsigned char* data, std::size_t size, bool mono, int* width, int* height,
                   Cwjpginfo* info, std::vector<unsigned char>* out) {
    // Without the library the file cannot be read, as one the library refuses.
    if (platform::imaging::LoadJpegLibrary() == nullptr) return -21;
    jpeg_decompress_struct cinfo;
    JpegError error;
    InstallErrors(&error);
    // The manager must be attached and the jump point set before create_decompress, since that
    // call can already raise an error.
    cinfo.err = &error.manager;
    if (setjmp(error.jump)) {
        DropRaised(&error);
        Jpeg().destroy_decompress(&cinfo);
        return -21;
    }
    Jpeg().create_decompress(&cinfo);
    // A null file selects the memory source, so callers have to refuse a null stream before they
    // get here.
    if (file != nullptr)
        Jpeg().stdio_src(&cinfo, file);
    else
        Jpeg().mem_src(&cinfo, data, static_cast<unsigned long>(size));
    Jpeg().read_header(&cinfo, TRUE);
    // At most 2^30 pixels are accepted: 32768 x 32768 is exactly the limit and passes. The product
    // is formed in 64 bits because it need not fit in 32.
    if (static_cast<long long>(cinfo.image_width) * cinfo.image_height > (1ll << 30)) {
        Jpeg().destroy_decompress(&cinfo);
        return -21;
    }
    const bool adobe = cinfo.saw_Adobe_marker;
    // The output settings must be made between read_header, which resets them, and
    // start_decompress, which acts on them. Quantising grey to two colours makes the samples
    // colour indexes 0 and 1 instead of brightness values.
    if (mono) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 2;
    }
    Jpeg().start_decompress(&cinfo);
    *width = static_cast<int>(cinfo.output_width);
    *height = static_cast<int>(cinfo.output_height);
    // Codes 0 for RGB, 1 for grey, 2 for CMYK and 3 for another colour space. This is the
    // library's output space, known only now: a YCbCr file comes out as RGB by default and so gets
    // 0.
    info->colourKind = cinfo.out_color_space == JCS_GRAYSCALE ? 1
                       : cinfo.out_color_space == JCS_RGB      ? 0
                       : cinfo.out_color_space == JCS_CMYK     ? 2
                                                               : 3;
    // Grey counts as 24 bits too, since its rows are widened to three equal bytes below. For CMYK
    // the 32 describes the file's samples, not the rows, which are converted to red, green, blue.
    info->bitCount = info->colourKind == 2 ? 32 : 24;
    // With 0 here, a record passed on to WriteJpeg as it stands is written from its dots per inch,
    // not from the raw unit and density.
    info->explicitDensity = 0;
    info->densityUnit = cinfo.density_unit;
    info->xDensity = cinfo.X_density;
    info->yDensity = cinfo.Y_density;
    if (cinfo.density_unit == 1) {
        info->xResolution = cinfo.X_density;
        info->yResolution = cinfo.Y_density;
    } else if (cinfo.density_unit == 2) {
        // Dots per centimetre become dots per inch: 118 x 2.54 = 299.72, rounded to 300.
        info->xResolution = static_cast<std::int32_t>(std::lround(cinfo.X_density * 2.54));
        info->yResolution = static_cast<std::int32_t>(std::lround(cinfo.Y_density * 2.54));
    } else {
        // Any other unit gives only a pixel aspect ratio, so there is no resolution to report and
        // 0 stands for unknown.
        info->xResolution = info->yResolution = 0;
    }
    const int components = cinfo.output_components;
    out->assign(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height) * 3, 0);
    // The row comes from the codec's own pool, so destroy_decompress releases it on the error path
    // as well. A local vector here would be skipped by the jump.
    unsigned char* row = static_cast<unsigned char*>(
        (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                  static_cast<std::size_t>(*width) * static_cast<std::size_t>(components)));
    JSAMPROW rows[1] = {row};
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because read_scanlines advances output_scanline.
        const std::size_t y = cinfo.output_scanline;
        Jpeg().read_scanlines(&cinfo, rows, 1);
        unsigned char* rgb = out->data() + y * static_cast<std::size_t>(*width) * 3;
        for (int x = 0; x < *width; ++x) {
            const unsigned char* s = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(components);
            if (mono) {
                // Only the first of the three bytes is used for a two-level picture; ReadJpegMono
                // steps through the rows three bytes at a time to match.
                rgb[3 * x] = s[0] != 0 ? 1 : 0;
            } else if (components == 1) {
                rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = s[0];
            } else if (components == 4) {
                // An Adobe file stores its inks inverted (255 = no ink); as stored means 0 = no ink.
                auto ink = [adobe](unsigned char v) { return adobe ? 255 - v : static_cast<int>(v); };
                // Black is brought to the same sense as the other inks first, since each channel
                // is computed from its ink together with black. In an Adobe file a stored 255
                // becomes 0, no ink, and a stored 0 becomes 255, full ink.
                const int k = ink(s[3]);
                rgb[3 * x] = static_cast<unsigned char>(bmp_cmykchannel(ink(s[0]), k));
                rgb[3 * x + 1] = static_cast<unsigned char>(bmp_cmykchannel(ink(s[1]), k));
                rgb[3 * x + 2] = static_cast<unsigned char>(bmp_cmykchannel(ink(s[2]), k));
            } else {
                rgb[3 * x] = s[0];
                rgb[3 * x + 1] = s[1];
                rgb[3 * x + 2] = s[2];
            }
        }
    }
    Jpeg().finish_decompress(&cinfo);
    Jpeg().destroy_decompress(&cinfo);
    return 0;
}

// Copies rows of red, green, blue from the top into a 24-bit bitmap.
int FillFromRgb(Cwbmp* bmp, int width, int height, const std::vector<unsigned char>& rgb) {
    // The bitmap keeps blue first, so a source triple 10, 20, 30 is stored as 30, 20, 10.
    // GetLineTopDown takes the row counted from the top, which matches the order of the source
    // rows.
    const int made = bmp->Create(24, width, height, 0, nullptr, 0, nullptr);
    if (made < 0) return made;
    for (int y = 0; y < height; ++y) {
        unsigned char* line = bmp->GetLineTopDown(y);
        const unsigned char* src = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            line[3 * x] = src[3 * x + 2];
            line[3 * x + 1] = src[3 * x + 1];
            line[3 * x + 2] = src[3 * x];
        }
    }
    return 0;
}

// Shared by the stream and memory readers: a non-null file wins, otherwise data and size are used.
// The bitmap is freed before decoding, so a file that cannot be decoded does not leave the
// previous picture behind. A local record stands in for a null info, because the colour kind is
// needed in any case to set the grey flag on the 24-bit bitmap.
int ReadJpeg(Cwbmp* bmp, std::FILE* file, const unsigned char* data, std::size_t size, int reduce, Cwjpginfo* info) {
    bmp->Free();
    Cwjpginfo local;
    Cwjpginfo& record = info != nullptr ? *info : local;
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    if (DecodeJpegInto(file, data, size, false, &width, &height, &record, &rgb) < 0) return Recorded(-21, nullptr, 0);
    const int result = FillFromRgb(bmp, width, height, rgb);
    bmp->SetGrey(record.colourKind == 1 ? 1 : 0);
    return Finish(bmp, result, reduce);
}

// The rows come from `rows`, which fills `count` rows from the top row `top` into a block
// of red, green, blue triples; the block holds `batch` rows.
using JpegRowSource = void (*)(const void* source, int top, int count, unsigned char* rgb);

int EncodeJpeg(std::FILE* file, int quality, bool grey, const Cwjpginfo* info, int width, int height,
               JpegRowSource rows, const void* source, unsigned char* block, int batch) {
    // Made before the jump point, so that a jump back leaves nothing unreleased.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // One pointer for each row of the block. They are set once, since the block is refilled in
    // place for every batch.
    std::vector<JSAMPROW> pointers(static_cast<std::size_t>(batch));
    for (int k = 0; k < batch; ++k) pointers[static_cast<std::size_t>(k)] = block + rowBytes * static_cast<std::size_t>(k);
    if (platform::imaging::LoadJpegLibrary() == nullptr) return -1;
    jpeg_compress_struct cinfo;
    JpegError error;
    InstallErrors(&error);
    cinfo.err = &error.manager;
    if (setjmp(error.jump)) {
        DropRaised(&error);
        Jpeg().destroy_compress(&cinfo);
        return -1;
    }
    Jpeg().create_compress(&cinfo);
    // set_defaults chooses the file's colour space from these two values: grey gives a single
    // component, RGB gives three in YCbCr. That is why they are set once before the call and again
    // after it.
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    cinfo.input_components = grey ? 1 : 3;
    Jpeg().set_defaults(&cinfo);
    // Set for RGB input after the defaults: with the grey flag the file stays one grey
    // component and the library converts.
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    cinfo.data_precision = 8;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.write_JFIF_header = TRUE;
    // The density comes from the first source that applies: the raw unit and values if the record
    // marks them as explicit, then positive dots per inch, then a value made from the size. That
    // last one is in dots per centimetre: a width of 2100 pixels gives 21, which makes the picture
    // nominally 100 cm wide.
    if (info != nullptr && info->explicitDensity == 1) {
        cinfo.density_unit = static_cast<UINT8>(info->densityUnit);
        cinfo.X_density = static_cast<UINT16>(info->xDensity);
        cinfo.Y_density = static_cast<UINT16>(info->yDensity);
    } else if (info != nullptr && info->xResolution > 0 && info->yResolution > 0) {
        cinfo.density_unit = 1;
        cinfo.X_density = static_cast<UINT16>(info->xResolution);
        cinfo.Y_density = static_cast<UINT16>(info->yResolution);
    } else {
        cinfo.density_unit = 2;
        cinfo.X_density = static_cast<UINT16>(width / 100);
        cinfo.Y_density = static_cast<UINT16>(height / 100);
    }
    // This must follow set_defaults, which installs a quality of its own. FALSE leaves
    // quantisation values above 255 possible at low qualities; TRUE would cap them for baseline
    // decoders.
    Jpeg().set_quality(&cinfo, quality, FALSE);
    Jpeg().stdio_dest(&cinfo, file);
    Jpeg().start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Each batch starts at the row the encoder wants next, and the last one is cut to what
        // remains: with 100 rows and batches of 21, the fifth starts at row 84 and holds 16.
        const int top = static_cast<int>(cinfo.next_scanline);
        const int count = std::min(batch, height - top);
        rows(source, top, count, block);
        // The encoder may take fewer rows than offered; the rest are made again.
        if (Jpeg().write_scanlines(&cinfo, pointers.data(), static_cast<JDIMENSION>(count)) == 0) break;
    }
    // If the loop stopped early, the library raises its error for missing rows here, and the
    // function leaves through the jump with -1.
    Jpeg().finish_compress(&cinfo);
    Jpeg().destroy_compress(&cinfo);
    return 0;
}

// ---- PNG ----

struct PngRead {
    // Both handles are created in DecodePngRows but destroyed by ReadPngStream, on success and on
    // failure. Keeping the whole state in the caller's object also means that its values survive a
    // jump out of the decoder.
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0, height = 0, bitDepth = 0, colourType = 0, channels = 0;
    // Set to 1 once the sizes are known and the row block is allocated, so it says that a partial
    // picture can be built, not that any row has arrived.
    int rowsSet = 0;
    std::size_t rowBytes = 0;
    double xRes = 0, yRes = 0;
    std::vector<png_color> palette;
};

// libpng does not allow its error handler to return, so it jumps to the setjmp in DecodePngRows.
// The message text is dropped; the caller records only a code.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Header, transformations and every row into `block`; 0, or -21 (rows read so far stay).
int DecodePngRows(std::FILE* file, bool wantAlpha, PngRead* r, std::vector<unsigned char>* block) {
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (r->png == nullptr) return -21;
    r->info = png_create_info_struct(r->png);
    if (r->info == nullptr) return -21;
    // Every libpng error after this point returns here. Nothing is released on this path, because
    // the handles and the row block belong to the caller.
    if (setjmp(png_jmpbuf(r->png))) return -21;
    png_init_io(r->png, file);
    png_read_info(r->png, r->info);
    const int depth = png_get_bit_depth(r->png, r->info);
    // Pictures of 1 and 4 bits without transparency stay packed, with their palette if they have
    // one. The others are expanded: palette entries to RGB, 2-bit grey to 8 bits, a tRNS chunk to
    // an alpha channel. Together with the 16-bit stripping, this leaves 1, 4, 8 or 24 bits of
    // colour per pixel.
    if ((depth != 1 && depth != 4) || png_get_valid(r->png, r->info, PNG_INFO_tRNS)) png_set_expand(r->png);
    png_set_strip_16(r->png);
    // Also removes the alpha that the expansion made from a tRNS chunk, so without a request for
    // alpha no alpha channel is left in the rows.
    if (!wantAlpha) png_set_strip_alpha(r->png);
    const int passes = png_set_interlace_handling(r->png);
    // From here on the getters describe the transformed rows, not the file's. It must come after
    // all the transformation requests and before the sizes are read.
    png_read_update_info(r->png, r->info);
    r->width = static_cast<int>(png_get_image_width(r->png, r->info));
    r->height = static_cast<int>(png_get_image_height(r->png, r->info));
    r->bitDepth = png_get_bit_depth(r->png, r->info);
    r->colourType = png_get_color_type(r->png, r->info);
    r->channels = png_get_channels(r->png, r->info);
    r->rowBytes = png_get_rowbytes(r->png, r->info);
    // The rows may take at most 2^31 bytes together. The product is formed in floating point so
    // that it cannot wrap around before the comparison.
    if (r->width <= 0 || r->height <= 0 || static_cast<long double>(r->rowBytes) * r->height > (1ll << 31)) return -21;
    png_uint_32 xppu = 0, yppu = 0;
    int unit = 0;
    if (png_get_pHYs(r->png, r->info, &xppu, &yppu, &unit)) {
        // Dots per metre become dots per inch: 11811 x 0.0254 = 299.9994, rounded to 300. With an
        // unknown unit the numbers are kept as they are.
        r->xRes = unit == PNG_RESOLUTION_METER ? std::round(xppu * 0.0254) : xppu;
        r->yRes = unit == PNG_RESOLUTION_METER ? std::round(yppu * 0.0254) : yppu;
    }
    png_colorp colours = nullptr;
    int count = 0;
    // Copied because libpng owns the table and frees it with its structs, before ReadPngStream
    // uses the colours.
    if (png_get_PLTE(r->png, r->info, &colours, &count)) r->palette.assign(colours, colours + count);
    // Zeroed, so rows that a damaged file never delivers have a defined content when the partial
    // picture is kept.
    block->assign(r->rowBytes * static_cast<std::size_t>(r->height), 0);
    r->rowsSet = 1;
    // An interlaced file takes seven passes over the same rows, and each pass adds its pixels to
    // those already there. The whole picture must therefore stay in memory between passes. A file
    // that is not interlaced takes one pass.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < r->height; ++y) png_read_row(r->png, block->data() + r->rowBytes * static_cast<std::size_t>(y), nullptr);
    // An error in the chunks after the image data still ends in -21, although all rows are in the
    // block by then; keepPartial lets such a picture through.
    png_read_end(r->png, nullptr);
    return 0;
}

// ---- TIFF ----

using platform::imaging::Tiff;

// Replaces the libtiff handlers that would print to stderr. They are set for the whole library,
// not for one file.
void TiffSilence(const char*, const char*, va_list) {}

}  // namespace

// ---- Cwbmpext ----

void Cwbmpext::RemoveAll() {
    Ccompropfile::Clear();
    for (Cstrtbl& table : m_tables) table.RemoveAll();
}

int Cwbmpext::OnProperty(const char* name, const char* value) {
    // The index here is the table's index, and the look-ups return it plus one. The order must
    // stay the same as in SetDefaults and in the switch of LoadFile. A value's tokens are added to
    // what the table already holds, and an unknown name answers -21.
    static const char* const kNames[7] = {"bmp", "jpg", "g4", "png", "srf", "sif", "gif"};
    for (int kind = 0; kind < 7; ++kind) {
        if (com_stricmp(name, kNames[kind]) != 0) continue;
        Ccomsscans scan;
        scan.SetText(value);
        Cwstring word;
        while (scan.NextToken(&word) != nullptr) m_tables[kind].AddString(word.GetStr());
        return 0;
    }
    return -21;
}

void Cwbmpext::SetDefaults() {
    static const char* const kDefaults[7][3] = {{".bmp", ".dib", nullptr}, {".jpg", ".jpeg", nullptr},
                                                {".tif", ".tiff", ".g4"},  {".png", nullptr, nullptr},
                                                {".srf", nullptr, nullptr}, {".sif", ".sic", nullptr},
                                                {".gif", nullptr, nullptr}};
    // Adds to the tables without emptying them first. The null entries only pad the shorter rows.
    for (int kind = 0; kind < 7; ++kind)
        for (const char* extension : kDefaults[kind])
            if (extension != nullptr) m_tables[kind].AddString(extension);
}

int Cwbmpext::Load(const char* path) { return LoadBlock(path, "image", 1, 0); }

// Compares the end of the name with every entry, ignoring case, and the first kind that matches
// wins. For "scan.tiff" and ".tiff" the comparison starts at character 9 - 5 = 4 and gives kind 3.
// No match is a plain 0 with no error recorded, unlike in GetKindByExtension.
int Cwbmpext::GetKindByName(const char* name) const {
    if (com_isempty(name)) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const std::size_t length = std::strlen(name);
    for (int kind = 0; kind < 7; ++kind)
        for (int i = 0; i < m_tables[kind].GetCount(); ++i) {
            const char* extension = m_tables[kind].GetString(i);
            const std::size_t n = std::strlen(extension);
            // An empty entry would match every name, so it is passed over.
            if (n > 0 && n <= length && com_stricmp(name + length - n, extension) == 0) return kind + 1;
        }
    return 0;
}

// A return of 0 means that no kind was found. The code -11 goes through the error pointer, which
// may be null, and into the error record.
int Cwbmpext::GetKindByExtension(const char* path, int* error) const {
    if (error != nullptr) *error = 0;
    const char* extension = com_getextension(path, 1);
    if (extension != nullptr)
        for (int kind = 0; kind < 7; ++kind)
            if (m_tables[kind].FindNoCase(extension) >= 0) return kind + 1;
    comerr_set(-11, nullptr, __LINE__);
    comerr_addstr("Filename", path);
    if (error != nullptr) *error = -11;
    return 0;
}

// ---- Cwbmp readers ----

int Cwbmp::LoadFile(const char* path, Cwbmpext* extensions) {
    Cwbmpext defaults;
    // The built-in extensions serve when the caller brings no tables. The local object is declared
    // outside this block because the pointer to it is used until the look-up is done.
    if (extensions == nullptr) {
        defaults.SetDefaults();
        extensions = &defaults;
    }
    int error = 0;
    const int kind = extensions->GetKindByExtension(path, &error);
    // A failed look-up is sent to the default branch, so an unknown extension answers -9999 here
    // and not the look-up's -11. The JPEG, TIFF, PNG and GIF readers get a reduce flag of 0, so
    // their colours are not reduced.
    switch (error < 0 ? 0 : kind) {
    case 1: return LoadBmpFile(path, 0, nullptr);
    case 2: return LoadJpegFile(path, 0, nullptr);
    case 3: return LoadTiffFile(path, 0, nullptr);
    case 4: return LoadPngFile(path, 0, nullptr);
    case 5: return LoadSunRasterFile(path);
    case 6: return LoadSunIconFile(path);
    case 7: return LoadGifFile(path, 0);
    default:
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr(nullptr, "Unknown image file type");
        comerr_addstr("Filename", path);
        return -9999;
    }
}

int Cwbmp::ReadJpegStream(std::FILE* file, int reduce, Cwjpginfo* info) {
    // A null stream has to stop here: further down it would select the memory source, with no data
    // behind it.
    if (file == nullptr) return Recorded(-11, "File", 0);
    return ReadJpeg(this, file, nullptr, 0, reduce, info);
}

int Cwbmp::ReadJpegMemory(const unsigned char* data, std::size_t size, int reduce, Cwjpginfo* info) {
    if (data == nullptr || size == 0) return Recorded(-11, "Size", static_cast<long>(size));
    return ReadJpeg(this, nullptr, data, size, reduce, info);
}

int Cwbmp::LoadJpegFile(const char* path, int reduce, Cwjpginfo* info) {
    return WithFile(path, "rb", [&](std::FILE* file) { return ReadJpegStream(file, reduce, info); });
}

int Cwbmp::ReadJpegMono(std::FILE* file) {
    Free();
    Cwjpginfo record;
    std::vector<unsigned char> levels;
    int width = 0, height = 0;
    // The null test comes first for the same reason as in ReadJpegStream: the decoder would take a
    // null file as a request to read from memory.
    if (file == nullptr || DecodeJpegInto(file, nullptr, 0, true, &width, &height, &record, &levels) < 0)
        return Recorded(-21, nullptr, 0);
    const int made = Create(1, width, height, 0, nullptr, 0, nullptr);
    if (made < 0) return made;
    SetMonoPalette();
    // Only pixels of level 1 are written; the others keep what Create put there. The factor 3
    // follows the decoder's row layout, in which the first byte of each triple holds the level.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (levels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3] != 0)
                SetPixelTopDown(x, y, 1);
    return 0;
}

int Cwbmp::LoadJpegMonoFile(const char* path) {
    return WithFile(path, "rb", [&](std::FILE* file) { return ReadJpegMono(file); });
}

int Cwbmp::WriteJpeg(std::FILE* file, int quality, int grey, const Cwjpginfo* info) {
    if (m_bits == nullptr) return Recorded(-33, "DataSize", 0);
    if (m_bitcount != 1 && m_bitcount != 4 && m_bitcount != 8 && m_bitcount != 24 && m_bitcount != 32)
        return Recorded(-33, "BPP", m_bitcount);
    // Converted a batch of rows at a time (about 64 KiB, at least one row), not the whole
    // picture at once.
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 3;
    // A width of 1000 gives 3000 bytes a row and 65536 / 3000 = 21 rows a batch. A width of 30000
    // gives 0 from the division, raised to 1. The upper bound is the height, taken as at least 1
    // so that the clamp's limits never cross.
    const int batch = static_cast<int>(
        std::clamp<std::size_t>((std::size_t{1} << 16) / std::max<std::size_t>(rowBytes, 1), 1,
                                static_cast<std::size_t>(std::max(m_height, 1))));
    std::vector<unsigned char> block(rowBytes * static_cast<std::size_t>(batch));
    // The lambda captures nothing, because it has to convert to a plain function pointer; the
    // bitmap travels separately as the source argument.
    const JpegRowSource rows = [](const void* source, int top, int count, unsigned char* rgb) {
        static_cast<const Cwbmp*>(source)->GetRowsRGBTopDown(top, count, rgb);
    };
    return EncodeJpeg(file, quality, grey != 0, info, m_width, m_height, rows, this, block.data(), batch);
}

int Cwbmp::SaveJpegFile(const char* path, int quality, int grey, const Cwjpginfo* info) {
    return WithFile(path, "wb", [&](std::FILE* file) { return WriteJpeg(file, quality, grey, info); });
}

// The info record works both ways: the caller sets alpha and keepPartial before the call, and the
// bit depth and resolution are filled in here. A non-null alpha bitmap is what asks the decoder to
// keep the alpha channel.
int Cwbmp::ReadPngStream(std::FILE* file, int reduce, Cwbmppnginfo* info) {
    Free();
    if (file == nullptr) return Recorded(-21, nullptr, 0);
    Cwbmppnginfo local;
    Cwbmppnginfo& record = info != nullptr ? *info : local;
    PngRead r;
    std::vector<unsigned char> block;
    const int decoded = DecodePngRows(file, record.alpha != nullptr, &r, &block);
    // Runs before the result is looked at, so the handles are released after a failed decode as
    // well. The info handle can still be null if its creation failed.
    if (r.png != nullptr) png_destroy_read_struct(&r.png, r.info != nullptr ? &r.info : nullptr, nullptr);
    // A failed decode is accepted only if the caller allows partial pictures and the decoder got
    // as far as allocating the rows. Before that there are no sizes to create a bitmap from.
    if (decoded < 0 && !(r.rowsSet && record.keepPartial)) return Recorded(-21, nullptr, 0);
    const bool alpha = (r.colourType & PNG_COLOR_MASK_ALPHA) != 0;
    // The alpha channel does not count towards the bitmap's depth: RGBA gives 8 x (4 - 1) = 24
    // bits, grey with alpha 8 x (2 - 1) = 8.
    const int bits = r.bitDepth * (alpha ? r.channels - 1 : r.channels);
    record.bitDepth = r.bitDepth;
    record.xResolution = static_cast<std::int32_t>(r.xRes);
    record.yResolution = static_cast<std::int32_t>(r.yRes);
    int result = Create(bits, r.width, r.height, 0, nullptr, 0, nullptr);
    if (result < 0) return result;
    if (r.colourType == PNG_COLOR_TYPE_PALETTE) {
        // Bounded on both sides, as the file's palette may have fewer or more entries than the
        // bitmap's.
        for (std::size_t i = 0; i < r.palette.size() && i < m_palettecount; ++i)
            m_palette[i] = Cwbmprgb{r.palette[i].red, r.palette[i].green, r.palette[i].blue};
    } else if (m_palettecount > 0) {
        // An even grey ramp from black to white: the step is 255 for 2 entries, 17 for 16 and 1
        // for 256.
        const unsigned step = 255 / (m_palettecount - 1);
        for (unsigned i = 0; i < m_palettecount; ++i) {
            const auto v = static_cast<unsigned char>(i * step);
            m_palette[i] = Cwbmprgb{v, v, v};
        }
    }
    if (record.alpha != nullptr) {
        // Freed even when the file has no alpha, so the caller sees an empty bitmap then and not
        // the alpha of an earlier picture.
        record.alpha->Free();
        if (alpha && record.alpha->Create(8, r.width, r.height, 0, nullptr, 0, nullptr) == 0)
            for (int i = 0; i < 256; ++i) {
                const auto v = static_cast<unsigned char>(i);
                record.alpha->GetPalette()[i] = Cwbmprgb{v, v, v};
            }
    }
    for (int y = 0; y < r.height; ++y) {
        const unsigned char* src = block.data() + r.rowBytes * static_cast<std::size_t>(y);
        unsigned char* line = GetLineTopDown(y);
        if (bits == 24) {
            unsigned char* alphaLine = record.alpha != nullptr && alpha ? record.alpha->GetLineTopDown(y) : nullptr;
            // The source step is the channel count, 3 or 4, while the target step is always 3. The
            // fourth byte is read only when there is an alpha line to receive it.
            for (int x = 0; x < r.width; ++x) {
                const unsigned char* s = src + static_cast<std::size_t>(x) * static_cast<std::size_t>(r.channels);
                line[3 * x] = s[2];
                line[3 * x + 1] = s[1];
                line[3 * x + 2] = s[0];
                if (alphaLine != nullptr) alphaLine[x] = s[3];
            }
        } else if (alpha) {  // grey and alpha
            unsigned char* alphaLine = record.alpha != nullptr ? record.alpha->GetLineTopDown(y) : nullptr;
            for (int x = 0; x < r.width; ++x) {
                line[x] = src[2 * x];
                if (alphaLine != nullptr) alphaLine[x] = src[2 * x + 1];
            }
        } else {
            // Packed 1-bit and 4-bit rows and 8-bit rows have the same layout on both sides. Only
            // the line lengths can differ, and the smaller one keeps the copy within both.
            std::memcpy(line, src, std::min(r.rowBytes, GetLineBytes()));
        }
    }
    return Finish(this, 0, reduce);
}

int Cwbmp::LoadPngFile(const char* path, int reduce, Cwbmppnginfo* info) {
    return WithFile(path, "rb", [&](std::FILE* file) { return ReadPngStream(file, reduce, info); });
}

int Cwbmp::LoadTiffFile(const char* path, int reduce, Cwbmptiffinfo* info) {
    Free();
    if (!com_isfile(path, 0)) return OpenFailed(path);
    Cwbmptiffinfo local;
    Cwbmptiffinfo& record = info != nullptr ? *info : local;
    // libtiff opens the path itself, so WithFile is not used here, and this helper adds the file
    // name to the error record instead.
    auto fail = [&](int code, const char* tag, long value) {
        Recorded(code, tag, value);
        comerr_addstr("Filename", path);
        return code;
    };
    // Without the library the file cannot be read, as one the library refuses.
    if (platform::imaging::LoadTiffLibrary() == nullptr) return fail(-21, nullptr, 0);
    Tiff().SetErrorHandler(TiffSilence);
    Tiff().SetWarningHandler(TiffSilence);
    const std::string native = platform::files::NativePath(path);
    // Owns the handle, so each return below closes the file.
    const platform::imaging::TiffFile closer(Tiff().Open(native.c_str(), "r"));
    TIFF* tif = closer.get();
    if (tif == nullptr) return fail(-21, nullptr, 0);
    uint32_t width = 0, height = 0;
    // These values stand when a tag is missing and the library has no default for it. Photometric
    // 0 then means that a 0 bit is white.
    uint16_t compression = 1, bits = 1, photometric = 0;
    float xres = 0, yres = 0;
    // Both sizes must be present, not zero, and small enough for the signed integers they are
    // converted to below.
    if (!Tiff().GetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !Tiff().GetField(tif, TIFFTAG_IMAGELENGTH, &height) ||
        width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return fail(-21, "Size", 0);
    Tiff().GetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    Tiff().GetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    Tiff().GetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    if (Tiff().GetField(tif, TIFFTAG_XRESOLUTION, &xres)) record.xResolution = xres;
    if (Tiff().GetField(tif, TIFFTAG_YRESOLUTION, &yres)) record.yResolution = yres;
    // The record is filled before the compression is judged, so a caller can see the size and
    // scheme of a file that is refused.
    record.width = static_cast<std::int32_t>(width);
    record.height = static_cast<std::int32_t>(height);
    record.compression = compression;
    record.truncated = 0;
    if (compression == 9) return fail(-21, "Compress", compression);
    // Fax schemes 3 and 4, and LZW (5) with one bit per sample, are read row by row into a 1-bit
    // bitmap. Everything else, other one-bit files included, goes through the library's RGBA
    // conversion and becomes 24-bit.
    const bool oneBit = compression == 3 || compression == 4 || (compression == 5 && bits == 1);
    if (oneBit) {
        Cwbmptiffropt options;
        options.option = record.option;
        options.strict = record.strict;
        uint32_t rows = 0;
        Tiff().GetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
        options.rowsPerStrip = static_cast<std::int32_t>(rows);
        record.rowsPerStrip = options.rowsPerStrip;
        int result = Create(1, static_cast<int>(width), static_cast<int>(height), 0, nullptr, 0, nullptr);
        if (result < 0) return result;
        // The bitmap is kept with 0 as white and 1 as black whatever the file says; rows of a file
        // where 0 is black are inverted when copied, so a byte 0xF0 is stored as 0x0F.
        m_palette[0] = Cwbmprgb{255, 255, 255};
        m_palette[1] = Cwbmprgb{0, 0, 0};
        const tmsize_t scan = Tiff().ScanlineSize(tif);
        if (scan <= 0) return fail(-21, "Scanline", 0);
        std::vector<unsigned char> buffer(static_cast<std::size_t>(scan) + 1, 0);
        const std::size_t copy = std::min(static_cast<std::size_t>(scan), GetLineBytes());
        for (uint32_t y = 0; y < height; ++y) {
            // Damage after the first row is tolerated unless strict is set. If row 60 of 100
            // fails, rows 60 to 99 become copies of row 59 and truncated is set. A failure in row
            // 0 is an error in any case, as there is no good row to repeat.
            if (Tiff().ReadScanline(tif, buffer.data(), y, 0) < 0) {
                if (y == 0 || options.strict) return fail(-21, "Row", static_cast<long>(y));
                options.truncated = record.truncated = 1;
                for (uint32_t rest = y; rest < height; ++rest) std::memcpy(GetLineTopDown(static_cast<int>(rest)), GetLineTopDown(static_cast<int>(y - 1)), GetLineBytes());
                break;
            }
            unsigned char* line = GetLineTopDown(static_cast<int>(y));
            for (std::size_t i = 0; i < copy; ++i)
                line[i] = photometric == PHOTOMETRIC_MINISBLACK ? static_cast<unsigned char>(~buffer[i]) : buffer[i];
        }
        return Finish(this, 0, reduce);
    }
    // At most 2^28 pixels, 16384 x 16384, which is already 1 GiB of raster at four bytes each.
    if (static_cast<unsigned long long>(width) * height > (1ull << 28)) return fail(-33, "Size", 0);
    std::vector<uint32_t> raster(static_cast<std::size_t>(width) * height);
    if (!Tiff().ReadRGBAImage(tif, width, height, raster.data(), 1)) return fail(-33, nullptr, 0);
    int result = Create(24, static_cast<int>(width), static_cast<int>(height), 0, nullptr, 0, nullptr);
    if (result < 0) return result;
    for (uint32_t y = 0; y < height; ++y) {
        unsigned char* line = GetLine(static_cast<int>(y));  // the raster is bottom-up too
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t v = raster[static_cast<std::size_t>(y) * width + x];
            // libtiff packs red into the lowest byte, then green, blue and alpha. For 0xFF302010
            // the three bytes stored are 0x30, 0x20, 0x10, blue first, and the alpha is dropped.
            line[3 * x] = static_cast<unsigned char>(v >> 16);
            line[3 * x + 1] = static_cast<unsigned char>(v >> 8);
            line[3 * x + 2] = static_cast<unsigned char>(v);
        }
    }
    return Finish(this, 0, reduce);
}

int Cwbmp::DecodeJpeg2000(const unsigned char* data, std::size_t size, int reduce, int* format) {
    Free();
    if (data == nullptr || size < 2) return Recorded(-33, "Format", -1);
    platform::imaging::Jpeg2000Format kind;
    int formatCode;
    // A JP2 file starts with a box whose type is in bytes 4 to 7, after the box length. A bare
    // codestream starts with a marker, hence the 0xFF. The size test keeps the comparison inside
    // the data.
    if (size >= 8 && std::memcmp(data + 4, "jP  ", 4) == 0) {
        kind = platform::imaging::Jpeg2000Format::Jp2;
        formatCode = 2;
    } else if (data[0] == 0xFF) {
        kind = platform::imaging::Jpeg2000Format::Codestream;
        formatCode = 0;
    } else if (data[0] & 0x60) {
        return Recorded(-33, "Format", 1);  // a JPT stream
    } else {
        return Recorded(-33, "Format", data[0]);
    }
    // Reported as soon as the format is recognised, so the caller has it even if decoding fails
    // afterwards.
    if (format != nullptr) *format = formatCode;
    platform::imaging::Jpeg2000Image image;
    if (platform::imaging::DecodeJpeg2000Memory(data, size, kind, &image) != platform::imaging::kCodecOk)
        return Recorded(-33, nullptr, 0);
    const int n = image.components;
    int result = 0;
    // With two components only the first is used, as grey. Three are taken as red, green, blue,
    // and from four on the first four are taken as inks.
    if (n == 1 || n == 2) {
        result = Create(8, image.width, image.height, 0, nullptr, 0, nullptr);
        if (result < 0) return result;
        for (int i = 0; i < 256; ++i) m_palette[i] = Cwbmprgb{static_cast<unsigned char>(i), static_cast<unsigned char>(i), static_cast<unsigned char>(i)};
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                GetLineTopDown(y)[x] = image.samples[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * static_cast<std::size_t>(n)];
    } else {
        result = Create(24, image.width, image.height, 0, nullptr, 0, nullptr);
        if (result < 0) return result;
        for (int y = 0; y < image.height; ++y) {
            unsigned char* line = GetLineTopDown(y);
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* s = image.samples.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * static_cast<std::size_t>(n);
                int r = s[0], g = s[1], b = s[2];
                if (n >= 4) {
                    // The inks go in as stored, without the inversion that Adobe JPEG files need.
                    r = bmp_cmykchannel(s[0], s[3]);
                    g = bmp_cmykchannel(s[1], s[3]);
                    b = bmp_cmykchannel(s[2], s[3]);
                }
                line[3 * x] = static_cast<unsigned char>(b);
                line[3 * x + 1] = static_cast<unsigned char>(g);
                line[3 * x + 2] = static_cast<unsigned char>(r);
            }
        }
    }
    return Finish(this, 0, reduce);
}

int Cwbmp::ReadJpeg2000Stream(std::FILE* file, std::size_t bytes, int reduce, int* format) {
    std::vector<unsigned char> data(bytes);
    // Reads from the stream's current position and needs exactly the given number of bytes; a
    // short read is an error that records both counts. For 0 bytes nothing is read and
    // DecodeJpeg2000 refuses the empty data.
    const std::size_t got = bytes > 0 ? std::fread(data.data(), 1, bytes, file) : 0;
    if (got != bytes) {
        comerr_set(-21, nullptr, __LINE__);
        comerr_addint("Size", static_cast<long>(bytes));
        comerr_addint("Read size", static_cast<long>(got));
        return -21;
    }
    return DecodeJpeg2000(data.data(), bytes, reduce, format);
}

int Cwbmp::LoadJpeg2000File(const char* path, int reduce, int* format) {
    // The stream reader has to be told how many bytes to read, so the size is looked up before the
    // file is opened. A negative size is an error code and is passed on as it is.
    const std::int64_t size = com_getfilesize(path);
    if (size < 0) return static_cast<int>(size);
    if (size == 0) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        comerr_addint("Size", 0);
        return -9999;
    }
    return WithFile(path, "rb", [&](std::FILE* file) {
        return ReadJpeg2000Stream(file, static_cast<std::size_t>(size), reduce, format);
    });
}

int Cwbmp::ReadGifStream(std::FILE* file, int reduce) {
    Free();
    if (file == nullptr) return Recorded(-21, nullptr, 0);
    // The decoder works on memory, so the stream is collected up to its end in pieces of 64 KiB;
    // no size has to be known beforehand.
    std::vector<unsigned char> data;
    unsigned char piece[65536];
    std::size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, file)) > 0) data.insert(data.end(), piece, piece + n);
    // A quick refusal by the first byte, which is also recorded; an empty stream is recorded as 0.
    if (data.empty() || data[0] != 'G') return Recorded(-21, "Magic", data.empty() ? 0 : data[0]);
    platform::imaging::GifImage image;
    if (platform::imaging::DecodeGifMemory(data.data(), data.size(), &image) != platform::imaging::kCodecOk)
        return Recorded(-21, nullptr, 0);
    // The decoded picture is plain RGB, so the bitmap has 24 bits although a GIF has a palette;
    // only the reduce flag can bring the depth down again.
    return Finish(this, FillFromRgb(this, image.width, image.height, image.rgb), reduce);
}

int Cwbmp::LoadGifFile(const char* path, int reduce) {
    return WithFile(path, "rb", [&](std::FILE* file) { return ReadGifStream(file, reduce); });
}
