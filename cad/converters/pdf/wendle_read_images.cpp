// Pictures of a PDF page: every image XObject is written to a file of its own in a
// folder made for the read (JPEG data as it stands, pixel data as PNG, fax data as
// TIFF) before the page's content runs; "Do" then places a picture element that loads
// the file.
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/path_util.h"
#include "cad/kernel/util/time_print.h"
#include "platform/files/files.h"
#include "platform/imaging/tiff_library.h"

namespace {

using platform::imaging::LoadTiffLibrary;
using platform::imaging::Tiff;
using platform::imaging::TiffFile;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The whole number after the key, or the fallback.
long NumberAfter(const char* text, const char* end, const char* key, long fallback) {
    // The text is a stretch of a larger buffer, so the search is bounded by end, and the digits
    // are copied into a string of their own before strtol sees them. For "/SMask 6 0 R" the result
    // is 6, the object number.
    const char* p = CQoWendle::SearchText(text, key, end);
    if (p == nullptr) return fallback;
    p += std::strlen(key);
    while (p < end && IsBlank(*p)) ++p;
    // A key followed by something other than a number, such as a name or an array, gives the
    // fallback just as a missing key does; callers cannot tell the two apart.
    if (p >= end || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+')) return fallback;
    std::string digits;
    // A sign counts only as the first character. At most 16 characters are copied, so a very long
    // run of digits stays short; a sign alone gives 0.
    while (p < end && digits.size() < 16 && (std::isdigit(static_cast<unsigned char>(*p)) || (digits.empty() && (*p == '-' || *p == '+'))))
        digits += *p++;
    return std::strtol(digits.c_str(), nullptr, 10);
}

// t... 1, f... 0, missing -1.
int BooleanAfter(const char* text, const char* end, const char* key) {
    // Missing is kept apart from false because ExtractPDFImages tests a fax image for inverted
    // colours only when the dictionary does not say which sense is meant.
    const char* p = CQoWendle::SearchText(text, key, end);
    if (p == nullptr) return -1;
    p += std::strlen(key);
    while (p < end && IsBlank(*p)) ++p;
    if (p < end && *p == 't') return 1;
    if (p < end && *p == 'f') return 0;
    return -1;
}

// File names come from resource names, which the file chooses: only letters, digits,
// "-" and "_" are kept, so a name can neither leave the folder nor hide a file.
std::string SafeName(const std::string& label) {
    std::string out;
    // Each rejected byte becomes one "_", so "..\..\evil" turns into six underscores and "evil".
    // Labels of different objects that end up alike still get different files, because the object
    // number is part of the file name.
    for (char c : label) {
        // With 48 characters at most, the prefix, the object number and the extension still fit
        // into the 96-byte name buffer of ExtractPDFImages.
        if (out.size() >= 48) break;
        const auto u = static_cast<unsigned char>(c);
        // The ASCII test comes first because isalnum follows the locale and could accept bytes
        // above 0x7F.
        out += (u < 0x80 && (std::isalnum(u) || c == '-' || c == '_')) ? c : '_';
    }
    return out.empty() ? "Im" : out;
}

// Colour table filled from either form of an /Indexed lookup, hexadecimal or stream.
// ExtractPDFImages brings it to 1 << bits entries before palette pixels are written, and MakeDib
// copies it into the bitmap's own table.
struct Palette {
    std::vector<std::uint32_t> rgb;  // 0x00RRGGBB
};

// Colours of a hexadecimal lookup string: groups of six digits, red first.
void ReadHexPalette(const char* p, const char* end, Palette& pal) {
    // "FF0000 00FF00>" gives 0xFF0000 and 0x00FF00. Reading stops at ">", at the end of the text
    // or after 256 colours, the most an eight-bit index can reach.
    while (p < end && pal.rgb.size() < 256) {
        while (p < end && IsBlank(*p)) ++p;
        if (p >= end || *p == '>') return;
        // Seven zero bytes: six digits and the terminator strtoul needs.
        char group[7] = {};
        int n = 0;
        while (n < 6 && p < end && std::isxdigit(static_cast<unsigned char>(*p))) group[n++] = *p++;
        // An incomplete group ends the palette. The colours before it stay, and the caller fills
        // up the missing ones.
        if (n < 6) return;
        pal.rgb.push_back(static_cast<std::uint32_t>(std::strtoul(group, nullptr, 16)));
    }
}

// The DIB of the pixel rows: bottom-up, rows padded to four bytes, RGB turned into BGR.
std::vector<unsigned char> MakeDib(const unsigned char* data, int width, int height, int bits, int rowBytes,
                                   const Palette& pal) {
    // The caller must pass at least rowBytes * height bytes. 24-bit pixels have no colour table,
    // so their rows follow the header at once; for 1, 4 or 8 bits a table of 2, 16 or 256 entries
    // lies between.
    const int colours = bits <= 8 ? (1 << bits) : 0;
    // Two RGB pixels give a rowBytes of 6 and a stride of 8. The vector below starts as zeros, so
    // the padding and the header fields that are not set are zero.
    const int stride = (rowBytes + 3) / 4 * 4;
    std::vector<unsigned char> dib(sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(colours) * 4 +
                                   static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    auto* head = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    head->biSize = sizeof(BITMAPINFOHEADER);
    head->biWidth = width;
    head->biHeight = height;
    head->biPlanes = 1;
    head->biBitCount = static_cast<WORD>(bits);
    head->biCompression = BI_RGB;
    head->biSizeImage = static_cast<DWORD>(stride * height);
    head->biClrUsed = static_cast<DWORD>(colours);
    auto* quad = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < colours; ++i) {
        // A palette shorter than the table is filled up with white. This happens for two-bit
        // images written as four: their 4 colours are followed by 12 white ones that no pixel
        // refers to.
        const std::uint32_t c = static_cast<std::size_t>(i) < pal.rgb.size() ? pal.rgb[static_cast<std::size_t>(i)] : 0xFFFFFF;
        quad[i].rgbRed = static_cast<BYTE>(c >> 16);
        quad[i].rgbGreen = static_cast<BYTE>(c >> 8);
        quad[i].rgbBlue = static_cast<BYTE>(c);
    }
    unsigned char* bitsOut = dib.data() + sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(colours) * 4;
    for (int row = 0; row < height; ++row) {
        // The last row of the data is the first row of the file.
        const unsigned char* src = data + static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(rowBytes);
        unsigned char* dst = bitsOut + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
        // Only rowBytes are copied, not the stride, since the source rows are not padded to four
        // bytes.
        std::memcpy(dst, src, static_cast<std::size_t>(rowBytes));
        // The exchange is done in the copy because the source may be the text of the PDF object
        // itself.
        if (bits == 24)
            for (int x = 0; x + 2 < rowBytes; x += 3) std::swap(dst[x], dst[x + 2]);
    }
    return dib;
}

// Writes a one-strip fax TIFF of the coded bytes as they stand; 1 when more than 32
// bytes went into the file.
int WriteFaxTiff(const std::string& path, int width, int height, const unsigned char* data, std::size_t length,
                 int groupK, int byteAlign, int photometric) {
    // Without the TIFF library no fax image gets a file; ExtractPDFImages then leaves the image
    // out as after any other failure.
    if (LoadTiffLibrary() == nullptr) return 0;
    const TiffFile file(Tiff().Open(platform::files::NativePath(path).c_str(), "w"));
    TIFF* tif = file.get();
    if (tif == nullptr) return 0;
    Tiff().SetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    Tiff().SetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    // /K < 0 is pure two-dimensional coding (Group 4); 0 and above are Group 3, one- or
    // mixed two-dimensional.
    if (groupK < 0) {
        Tiff().SetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    } else {
        Tiff().SetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
        Tiff().SetField(tif, TIFFTAG_GROUP3OPTIONS,
                     static_cast<std::uint32_t>((groupK > 0 ? GROUP3OPT_2DENCODING : 0) | (byteAlign ? GROUP3OPT_FILLBITS : 0)));
    }
    Tiff().SetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    Tiff().SetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    Tiff().SetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    Tiff().SetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    // All rows belong to one strip, so the coded bytes can go in whole as strip 0 and need not be
    // divided at row borders.
    Tiff().SetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
    // Raw means that the bytes are not coded again. The library returns -1 on an error, so the
    // test below covers failure as well as nearly empty data. The const_cast is there because the
    // library takes a plain pointer.
    const tmsize_t written = Tiff().WriteRawStrip(tif, 0, const_cast<unsigned char*>(data), static_cast<tmsize_t>(length));
    return written > 32 ? 1 : 0;
}

// A fax image that decodes mostly to zero bytes in its rows 32 to 63 is taken as white
// on black: the producer meant the opposite sense of the photometric tag.
bool LooksInverted(const std::string& path, int width) {
    if (LoadTiffLibrary() == nullptr) return false;
    const TiffFile file(Tiff().Open(platform::files::NativePath(path).c_str(), "r"));
    TIFF* tif = file.get();
    if (tif == nullptr) return false;
    const tmsize_t size = Tiff().ScanlineSize(tif);
    std::vector<unsigned char> line(static_cast<std::size_t>(std::max<tmsize_t>(size, 1)));
    long zeros = 0;
    long ones = 0;
    bool ok = true;
    // Rows 0 to 31 are decoded but not counted: fax rows are coded one after another, so the
    // decoder has to pass them to reach row 32. A row that cannot be read ends the loop and makes
    // the answer false.
    for (std::uint32_t row = 0; row < 64 && ok; ++row) {
        ok = Tiff().ReadScanline(tif, line.data(), row, 0) >= 0;
        if (!ok || row < 32) continue;
        for (unsigned char b : line) {
            if (b == 0x00) ++zeros;
            if (b == 0xFF) ++ones;
        }
    }
    // The 32 counted rows must hold more than ten rows' worth of zero bytes, and more of them than
    // 0xFF bytes. At width 64 a row has 8 bytes and the limit is 80; six zero bytes in each row
    // make 192, which counts as inverted.
    const long rowBytes = (width + 7) / 8;
    return ok && zeros > 10 * rowBytes && zeros > ones;
}

// The rows of PNG-predicted data (a filter byte, then the row) without their filters;
// false for an unknown filter. bpp is the bytes per pixel, at least 1.
bool UndoPngPredictor(const unsigned char* data, std::size_t size, std::size_t rowBytes, int bpp,
                      std::vector<unsigned char>& out) {
    out.clear();
    if (rowBytes == 0) return false;
    // The row above the first one counts as zeros, so filter 2 leaves the first row as it stands.
    std::vector<unsigned char> prior(rowBytes, 0);
    const auto b = static_cast<std::size_t>(bpp);
    // Each step takes one filter byte and rowBytes of data. A cut-off row at the end is dropped;
    // the caller's length check then decides whether enough rows are left.
    for (std::size_t at = 0; at + 1 + rowBytes <= size; at += 1 + rowBytes) {
        const unsigned filter = data[at];
        const unsigned char* in = data + at + 1;
        std::vector<unsigned char> row(rowBytes);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The neighbours are decoded bytes, not input bytes: left lies b bytes back in this
            // row, corner b bytes back in the row above. The first b bytes of a row have neither
            // and use 0.
            const int left = i >= b ? row[i - b] : 0;
            const int up = prior[i];
            const int corner = i >= b ? prior[i - b] : 0;
            int v = in[i];
            switch (filter) {
            case 0: break;
            case 1: v += left; break;
            case 2: v += up; break;
            case 3: v += (left + up) / 2; break;
            case 4: {
                // The Paeth filter adds the neighbour nearest to left + up - corner, ties going to
                // left, then up. With left 10, up 20 and corner 12 the distances are 8, 2 and 6,
                // so up is added.
                const int pa = std::abs(up - corner), pb = std::abs(left - corner), pc = std::abs(left + up - 2 * corner);
                v += (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : corner);
                break;
            }
            default: return false;
            }
            // The cast keeps the low eight bits, as PNG filters add modulo 256: 0xC9 below 0x1B
            // with filter 2 gives 0xE4.
            row[i] = static_cast<unsigned char>(v);
        }
        out.insert(out.end(), row.begin(), row.end());
        prior = row;
    }
    return true;
}

// Four-component pixels as RGB: each of cyan, magenta and yellow with black taken off.
std::vector<unsigned char> CmykToRgb(const unsigned char* data, std::size_t size) {
    std::vector<unsigned char> out;
    out.reserve(size / 4 * 3);
    // The pixel 0, 255, 255, 0 gives 255, 0, 0, pure red. The max keeps strong ink together with
    // black from going below zero, and a cut-off pixel at the end is ignored.
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        const int k = data[i + 3];
        for (int c = 0; c < 3; ++c) out.push_back(static_cast<unsigned char>(std::max(0, 255 - data[i + c] - k)));
    }
    return out;
}

// Rows of two-bit pixels as rows of four-bit pixels of the same values.
std::vector<unsigned char> TwoBitsToFour(const unsigned char* data, std::size_t size, std::size_t rowBytes,
                                         std::size_t width) {
    const std::size_t outRow = (width + 1) / 2;
    std::vector<unsigned char> out;
    // A rowBytes of zero would never move "at" forward, so the condition rules it out.
    for (std::size_t at = 0; rowBytes > 0 && at + rowBytes <= size; at += rowBytes) {
        std::vector<unsigned char> row(outRow, 0);
        for (std::size_t x = 0; x < width; ++x) {
            // The leftmost pixel sits in the top bits. 0x1B holds the values 0, 1, 2, 3 and
            // becomes 0x01 0x23; an odd width leaves the last low nibble zero.
            const unsigned v = (data[at + x / 4] >> (6 - 2 * (x % 4))) & 3u;
            row[x / 2] = static_cast<unsigned char>(row[x / 2] | (x % 2 == 0 ? v << 4 : v));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool WriteBytes(const std::string& path, const char* data, std::size_t length) {
    return platform::files::WriteFileAtomic(path, std::string_view(data, length)) == platform::files::FileError::Ok;
}

}  // namespace

std::string CQoWendle::ImageFolder() {
    // The folder is made for the first picture that needs it and reused until ReleaseImageFolder
    // forgets it. A failure returns an empty string and is not remembered, so the next picture
    // tries again.
    if (!m_strImageFolder.empty()) return m_strImageFolder;
    const std::string base = qoGetTempPath().str();
    std::string native = platform::files::NativePath(base + "WendleRead-XXXXXX");
    if (mkdtemp(native.data()) == nullptr) return {};
    // mkdtemp has replaced the six X in the native path. Only these six characters are taken over,
    // so the stored path keeps the form of qoGetTempPath and ends in "/", ready for a file name.
    m_strImageFolder = base + "WendleRead-" + native.substr(native.size() - 6) + "/";
    return m_strImageFolder;
}

// Gives the coded bytes of the stream inside the object's own text, without a copy, so they last
// only as long as that text. Both pointers are null when the object has no stream.
void CQoWendle::RawStream(const _tPDFObj* obj, const char** start, const char** end) {
    *start = *end = nullptr;
    if (obj == nullptr || obj->StreamOffset <= 0 || obj->StreamOffset > obj->TextLen) return;
    const std::int64_t room = obj->TextLen - obj->StreamOffset;
    // The stated length is cut to the text that is left: with TextLen 1000, StreamOffset 900 and
    // StreamLength 500, 100 bytes are returned. The mask drops the top bit of the length first.
    const std::int64_t length = std::min<std::int64_t>(obj->StreamLength & 0x7FFFFFFFu, room);
    *start = obj->Text + obj->StreamOffset;
    *end = *start + length;
}

// Appends to m_PageImages an entry for each resource that is a form or could be written to a file;
// others are skipped without an error. The result counts files only, so it can be smaller than the
// number of entries added.
int CQoWendle::ExtractPDFImages(const std::vector<_PDFLABELTOOBJNO>& list) {
    int written = 0;
    for (const _PDFLABELTOOBJNO& resource : list) {
        if (resource.Name == nullptr || resource.ObjNo == 0) continue;
        const char* text = nullptr;
        const char* end = nullptr;
        // GetPDFObj serves two purposes in this method: with 0 it is asked for the object's text,
        // with 1 further down for the expanded bytes of a stream.
        _tPDFObj* obj = GetPDFObj(static_cast<int>(resource.ObjNo), &text, &end, 0, nullptr);
        if (obj == nullptr || text == nullptr) continue;
        _PDFIMAGEINFO entry;
        entry.ObjNo = obj->ObjNo;
        entry.Label = resource.Name;
        if (obj->SubType == kSubForm) {
            // A form has nothing to write. Its entry holds the label and object number, and
            // FileName stays empty.
            m_PageImages.push_back(entry);
            continue;
        }
        if (obj->SubType != kSubImage) continue;
        // The dictionary alone: the stream's bytes may hold anything.
        const char* dictEnd = obj->StreamOffset > 0 ? text + obj->StreamOffset : end;
        const long height = NumberAfter(text, dictEnd, "/Height", 0);
        const long width = NumberAfter(text, dictEnd, "/Width", 0);
        const int bits = static_cast<int>(NumberAfter(text, dictEnd, "/BitsPerComponent", 0));
        // Only the object number of the soft mask is kept; a number above zero later lets
        // DrawPDFImage set the transparent flag.
        entry.SMaskNo = static_cast<std::int32_t>(NumberAfter(text, dictEnd, "/SMask", 0));
        const int blackIs1 = BooleanAfter(text, dictEnd, "/BlackIs1");
        // Zero also stands for a missing key here, as it is the fallback given above.
        if (width <= 0 || height <= 0 || width > 65535 || height > 65535) continue;

        // The colour space: its own text, or that of the object it names.
        const char* cs = text;
        const char* csEnd = dictEnd;
        if (const char* c = SearchText(text, "/ColorSpace", dictEnd)) {
            const char* p = c + 11;
            while (p < dictEnd && IsBlank(*p)) ++p;
            const char* q = p;
            while (q < dictEnd && std::isdigit(static_cast<unsigned char>(*q))) ++q;
            // Digits and a space mean a reference such as "12 0 R", so the definition lies in that
            // object. Otherwise a name or an array follows and the search starts at the key.
            if (q > p && q < dictEnd && *q == ' ') {
                const char* t = nullptr;
                const char* e = nullptr;
                if (GetPDFObj(std::atoi(std::string(p, q).c_str()), &t, &e, 0, nullptr) != nullptr && t != nullptr) {
                    cs = t;
                    csEnd = e;
                }
            } else {
                cs = c;
            }
        }
        bool indexed = false;
        bool gray = false;
        bool grayRamp = false;
        bool cmyk = false;  // four components, turned into RGB for the file
        Palette pal;
        // /Indexed is looked for first because an indexed array also names its base: "[/Indexed
        // /DeviceGray ...]" would otherwise pass as plain grey.
        if (const char* ix = SearchText(cs, "/Indexed", csEnd)) {
            indexed = true;
            const char* p = ix + 8;
            while (p < csEnd && IsBlank(*p)) ++p;
            const char* q = p;
            while (q < csEnd && std::isdigit(static_cast<unsigned char>(*q))) ++q;
            // A digit after /Indexed means that the base is a reference, as in "/Indexed 7 0 R".
            // The base is not looked up; it only makes the completion below use a grey ramp
            // instead of white.
            if (q > p && q < csEnd && *q == ' ') grayRamp = true;
            // "<" may stand after the base space and hival: look for it within the array.
            const char* lt = p;
            while (lt < csEnd && *lt != '<' && *lt != ']') ++lt;
            // "<<" would open a dictionary, not a hexadecimal string. In that case, as with no "<"
            // at all, the lookup is sought as an object number.
            if (lt < csEnd && *lt == '<' && lt + 1 < csEnd && lt[1] != '<') {
                ReadHexPalette(lt + 1, csEnd, pal);
            } else {
                std::vector<long> numbers;
                const char* r = p;
                while (r < csEnd && numbers.size() < 8 && *r != ']') {
                    if (std::isdigit(static_cast<unsigned char>(*r))) {
                        const char* s = r;
                        while (r < csEnd && std::isdigit(static_cast<unsigned char>(*r))) ++r;
                        numbers.push_back(std::strtol(std::string(s, r).c_str(), nullptr, 10));
                    } else {
                        ++r;  // letters, "/" and blanks between the numbers
                    }
                }
                // "base 0 R hival lookup 0 R" or "/DeviceRGB hival lookup 0 R".
                std::size_t k = 0;
                // "7 0 R 1 9 0 R" gives 7, 0, 1, 9, 0, so hival is at index 2 and the lookup
                // object at 3. "/DeviceRGB 1 9 0 R" gives 1, 9, 0, and both stand at the front.
                if (numbers.size() >= 2 && numbers[1] == 0 && numbers.size() >= 5) k = 2;
                if (numbers.size() >= k + 2) {
                    const long hival = numbers[k];
                    const long lookup = numbers[k + 1];
                    const char* ls = nullptr;
                    const char* le = nullptr;
                    int status = 0;
                    if (hival >= 0 && hival < 256) {
                        PushExpandBuff();
                        _tPDFObj* lo = GetPDFObj(static_cast<int>(lookup), &ls, &le, 1, &status);
                        // An unfiltered lookup is read straight from the object's text instead of
                        // from what the expanding call returned.
                        if (lo != nullptr && lo->Filter == 0) RawStream(lo, &ls, &le);
                        // hival is the highest index, so 1 needs six bytes: 00 00 FF FF FF 00
                        // gives 0x0000FF and 0xFFFF00. A shorter lookup adds nothing and leaves
                        // the colours to the completion below.
                        if (lo != nullptr && status == 0 && ls != nullptr && le - ls >= (hival + 1) * 3) {
                            for (long i = 0; i <= hival; ++i) {
                                const auto* b = reinterpret_cast<const unsigned char*>(ls + i * 3);
                                pal.rgb.push_back((static_cast<std::uint32_t>(b[0]) << 16) | (b[1] << 8) | b[2]);
                            }
                        }
                        // The colours are already copied into pal here, so nothing needs ls after
                        // the pop.
                        PopExpandBuff();
                    }
                }
            }
        } else if (SearchText(cs, "/DeviceCMYK", csEnd) != nullptr) {
            cmyk = true;
        } else if (SearchText(cs, "/DeviceGray", csEnd) != nullptr || SearchText(cs, "/CalGray", csEnd) != nullptr) {
            gray = true;
            grayRamp = true;
        }
        // Completing the palette.
        if (bits >= 1 && bits <= 8 && (indexed || gray || bits == 1)) {
            const std::size_t wanted = std::size_t{1} << bits;
            if (pal.rgb.size() > wanted) pal.rgb.resize(wanted);
            // An empty palette starts from black, so a one-bit grey image ends up with 0x000000
            // and 0xFFFFFF.
            if (pal.rgb.empty()) pal.rgb.push_back(0x000000);
            const bool ramp = gray || (indexed && grayRamp);
            while (pal.rgb.size() < wanted) {
                const std::uint32_t i = static_cast<std::uint32_t>(pal.rgb.size());
                // At four bits the ramp rises by 17: entry 1 is 0x111111 and entry 15 is 0xFFFFFF.
                // Without a ramp the entries the file does not define are white. wanted is at
                // least 2, so the divisor is never zero.
                const std::uint32_t level = ramp ? i * 255 / static_cast<std::uint32_t>(wanted - 1) : 255;
                pal.rgb.push_back((level << 16) | (level << 8) | level);
            }
        }

        // Asked for only now, so that a read whose images all drop out above makes no folder.
        const std::string folder = ImageFolder();
        if (folder.empty()) continue;
        char name[96] = {};
        const std::string safe = SafeName(entry.Label[0] == '/' ? entry.Label.substr(1) : entry.Label);
        bool ok = false;
        if (obj->Filter == kFilterFlateDCT || obj->Filter == kFilterDCT) {
            const char* s = nullptr;
            const char* e = nullptr;
            int status = 0;
            const bool pushed = obj->Filter == kFilterFlateDCT;
            // Flate over DCT is inflated first, and the JPEG inside is then written as it is.
            // marker points into the expanded bytes, so the pop has to wait until after the write.
            if (pushed) {
                PushExpandBuff();
                GetPDFObj(obj, &s, &e, 1, &status);
                if (status != 0) s = e = nullptr;
            } else {
                RawStream(obj, &s, &e);
            }
            const char* marker = nullptr;
            // FF D8 starts a JPEG. Bytes before it are dropped, but the start must lie within the
            // first 256: four bytes of junk are skipped, 300 give no file.
            for (const char* p = s; p != nullptr && p + 1 < e && p < s + 256; ++p)
                if (static_cast<unsigned char>(p[0]) == 0xFF && static_cast<unsigned char>(p[1]) == 0xD8) {
                    marker = p;
                    break;
                }
            std::snprintf(name, sizeof name, "$$PDF_%s_%04d.jpg", safe.c_str(), entry.ObjNo);
            if (marker != nullptr && WriteBytes(folder + name, marker, static_cast<std::size_t>(e - marker))) {
                ok = true;
                // Three times /BitsPerComponent, so 24 for 8, whatever the colour space.
                // DrawPDFImage only asks whether the value is above 1.
                entry.BitCount = bits * 3;
            }
            if (pushed) PopExpandBuff();
        } else if (obj->Filter == 0 || obj->Filter == kFilterFlate) {
            int count = 0;
            // Two bits per pixel (common in indexed images) is written as four, which
            // the bitmap and PNG writers take.
            if ((indexed || gray) && (bits == 1 || bits == 2 || bits == 4 || bits == 8) &&
                pal.rgb.size() == (std::size_t{1} << bits))
                count = bits;
            else if (!indexed && !gray && bits == 8)
                count = 24;
            // count is the depth of the pixels to write; 0 marks a combination that gets no file,
            // such as RGB at four bits per component.
            if (count > 0) {
                const char* s = nullptr;
                const char* e = nullptr;
                int status = 0;
                PushExpandBuff();
                if (obj->Filter == 0) RawStream(obj, &s, &e);
                else if (GetPDFObj(obj, &s, &e, 1, &status) == nullptr || status != 0) s = e = nullptr;
                // Rows start on a byte border: five pixels of two bits take 10 bits and therefore
                // 2 bytes.
                long rowBytes = (static_cast<long>(count) * width + 7) / 8;
                long rows = height;
                // PNG predictors put a filter byte before each row: undo them first.
                std::vector<unsigned char> plain;
                const long predictor = NumberAfter(text, dictEnd, "/Predictor", 1);
                // CMYK data has four bytes per pixel although count says 24, so the predictor
                // works with this row length and a step of 4. It has to be undone before
                // CmykToRgb, because the filters were applied to the four-component bytes.
                const long sourceRow = cmyk && count == 24 ? static_cast<long>(width) * 4 : rowBytes;
                if (s != nullptr && predictor >= 10) {
                    if (!UndoPngPredictor(reinterpret_cast<const unsigned char*>(s), static_cast<std::size_t>(e - s),
                                          static_cast<std::size_t>(sourceRow), std::max(1, (cmyk ? 32 : count) / 8), plain))
                        s = e = nullptr;
                    else {
                        s = reinterpret_cast<const char*>(plain.data());
                        e = s + plain.size();
                    }
                }
                // Like plain, this is declared outside the branches that fill it: s and e go on
                // pointing into it until MakeDib has copied the rows.
                std::vector<unsigned char> wide;
                if (s != nullptr && cmyk && count == 24) {
                    wide = CmykToRgb(reinterpret_cast<const unsigned char*>(s), static_cast<std::size_t>(e - s));
                    s = reinterpret_cast<const char*>(wide.data());
                    e = s + wide.size();
                }
                if (s != nullptr && count == 2) {
                    wide = TwoBitsToFour(reinterpret_cast<const unsigned char*>(s), static_cast<std::size_t>(e - s),
                                         static_cast<std::size_t>(rowBytes), static_cast<std::size_t>(width));
                    // count and rowBytes change together with the data; otherwise the length check
                    // and MakeDib would go by the old row size.
                    count = 4;
                    rowBytes = (4 * width + 7) / 8;
                    s = reinterpret_cast<const char*>(wide.data());
                    e = s + wide.size();
                }
                const long length = s != nullptr ? static_cast<long>(e - s) : 0;
                // A /Height of 1 gives way to the number of rows the data holds: width 2 at eight
                // bits with 4 bytes gives 2 rows.
                if (rows == 1 && rowBytes > 0) rows = length / rowBytes;
                // Too little data gives no file; surplus bytes after the last row are ignored.
                if (s != nullptr && rows > 0 && length >= rowBytes * rows) {
                    std::vector<unsigned char> dib =
                        MakeDib(reinterpret_cast<const unsigned char*>(s), static_cast<int>(width), static_cast<int>(rows),
                                count, static_cast<int>(rowBytes), pal);
                    if (HBITMAP bitmap = qoImageDIBToDDB(reinterpret_cast<BITMAPINFO*>(dib.data()))) {
                        std::snprintf(name, sizeof name, "$$PDF_%s_%04d.png", safe.c_str(), entry.ObjNo);
                        tImageSaveInfo info{};
                        ok = qoImageSave((folder + name).c_str(), bitmap, &info) == 0;
                        DeleteObject(bitmap);
                        entry.BitCount = count;
                        // Stored here because rows may differ from /Height; the assignment after
                        // the branches leaves a nonzero Height alone.
                        entry.Height = static_cast<std::int32_t>(rows);
                    }
                }
                PopExpandBuff();
            }
        } else if (obj->Filter == kFilterCCITT && bits == 1) {
            const char* s = nullptr;
            const char* e = nullptr;
            RawStream(obj, &s, &e);
            const int k = static_cast<int>(NumberAfter(text, dictEnd, "/K", 0));
            const int align = BooleanAfter(text, dictEnd, "/EncodedByteAlign") == 1 ? 1 : 0;
            std::snprintf(name, sizeof name, "$$PDF_%s_%04d.tif", safe.c_str(), entry.ObjNo);
            const std::string path = folder + name;
            if (s != nullptr &&
                WriteFaxTiff(path, static_cast<int>(width), static_cast<int>(height), reinterpret_cast<const unsigned char*>(s),
                             static_cast<std::size_t>(e - s), k, align, blackIs1 == 1 ? 0 : 1)) {
                ok = true;
                entry.BitCount = 1;
                // The check needs the option, a missing /BlackIs1 and more than 128 rows, so the
                // sampled rows 32 to 63 exist. If the image looks inverted, the same file is
                // written again with photometric 0, minimum is white, in place of 1.
                if (ReadTIFFBlackWhite && blackIs1 < 0 && height > 128 && LooksInverted(path, static_cast<int>(width)))
                    ok = WriteFaxTiff(path, static_cast<int>(width), static_cast<int>(height),
                                      reinterpret_cast<const unsigned char*>(s), static_cast<std::size_t>(e - s), k, align, 0) != 0;
            }
        }
        if (!ok) {
            // A failed attempt may have left a file behind. An empty name means that none was
            // begun.
            if (name[0] != 0) platform::files::DeleteFile(folder + name);
            continue;
        }
        entry.Width = static_cast<std::int32_t>(width);
        if (entry.Height == 0) entry.Height = static_cast<std::int32_t>(height);
        entry.FileName = folder + name;
        m_PageImages.push_back(entry);
        ++written;
    }
    return written;
}

int CQoWendle::DrawPDFImage(const _PDFIMAGEINFO& entry, int layer, int dtb) {
    // A picture fills the unit square of user space, so three transformed corners give position,
    // sides and turn. With "100 0 0 50 10 20" the corner lies at 10, 20 and the sides are 100 and
    // 50, all times the scale of the drawing.
    DPoint p[3] = {{0, 0}, {1, 0}, {0, 1}};
    TransformPoints(3, p);
    _PictureParam param{};
    param.Format = kPictureBmp;
    param.LayNo = layer;
    param.Pos = p[0];
    param.Width = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
    param.Height = std::hypot(p[2].x - p[0].x, p[2].y - p[0].y);
    double angle = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x) * 180.0 / M_PI;
    // atan2 gives -180 to 180; the range 0 to 360 is what the test for 270 below relies on.
    if (angle < 0) angle += 360.0;
    param.Angle = angle;
    if (!m_GsStack.empty()) {
        // For "0 50 -100 0 200 100" the measured sides are 50 and 100 at an angle of 90, and the
        // exchange makes Width 100 and Height 50. Away from 90 and 270 by more than a degree the
        // sides stay as measured.
        const std::array<double, 6>& top = m_GsStack.back().Matrix;
        if ((top[1] != 0 || top[2] != 0) && (std::fabs(angle - 90) <= 1 || std::fabs(angle - 270) <= 1))
        {
            const double w = param.Width;
            param.Width = param.Height;
            param.Height = w;
        }
    }
    if (entry.SMaskNo > 0 && ReadSMASK && entry.BitCount > 1) param.Flags |= kPicInfoTransparent;
    CQoPicture picture;
    picture.SetParam(&param);
    // Load returns 0 on success. A failure does not stop the read: it is logged if there is a log,
    // and 0 tells the caller that nothing was placed.
    if (picture.Load(entry.FileName.c_str(), EmbedPic, 0) != 0) {
        if (m_pReadSync != nullptr) {
            char line[1024];
            std::snprintf(line, sizeof line, "%s画像ファイル [%s] の読み込みが出来ませんでした。", EmbedPic ? "同梱" : "参照",
                          entry.FileName.c_str());
            m_pReadSync->OutputLog(1, line);
            qoDebugPrint("%s\n", line);
        }
        return 0;
    }
    return picture.Write(m_pReadFig->GetDtbCtrl(), dtb, 0) > 0 ? 1 : 0;
}

void CQoWendle::ClearPDFImages() {
    // Embedded pictures no longer need their files, while referred ones are loaded from them and
    // must stay. EmbedPic therefore has to keep its value from the drawing of the pictures until
    // here.
    if (EmbedPic)
        for (const _PDFIMAGEINFO& e : m_PageImages)
            if (!e.FileName.empty()) platform::files::DeleteFile(e.FileName);
    m_PageImages.clear();
}

void CQoWendle::ReleaseImageFolder() {
    ClearPDFImages();
    // With the pictures embedded the folder is empty and goes; referred pictures keep it.
    if (!m_strImageFolder.empty() && EmbedPic) platform::files::RemoveFolder(m_strImageFolder);
    // With the path forgotten, ImageFolder makes a new folder for the next read.
    m_strImageFolder.clear();
}
