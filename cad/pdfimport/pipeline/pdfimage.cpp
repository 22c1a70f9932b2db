/*
 * Turns the data of a PDF image into a bitmap, and can redraw that bitmap sheared by a matrix.
 * Decoding branches on the image's encoding: JPEG kinds go through the bitmap's own readers,
 * one-bit data is taken over as it stands, and raw samples are unpacked row by row into a depth
 * chosen from the colour space. Indexed images get their palette from one shared routine. Shearing
 * is planned first, without making pixels, so its cost can be asked beforehand; the same plan then
 * drives the drawing. Errors are recorded and returned as negative codes.
 */
#include "cad/pdfimport/pipeline/pdfimage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdfmatrix.h"
#include "cad/pdfimport/pdf/pdfxobjimg.h"

namespace {

// Records the code together with the line passed in, so the record points at the failing check and
// not at this function. Returning the code lets a caller fail in one statement.
int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

// Sample j of a row, bits wide, most significant bits first.
std::uint32_t Sample(const unsigned char* row, std::int64_t j, int bits) {
    // The offset is kept in 64 bits. With 4 bits, sample 3 starts at bit 12: byte 1, shift 8 - 4 -
    // 4 = 0, thus the low half of that byte.
    const std::int64_t bit = j * bits;
    if (bits == 8) return row[bit >> 3];
    if (bits == 16) return (static_cast<std::uint32_t>(row[bit >> 3]) << 8) | row[(bit >> 3) + 1];
    // Samples of 1, 2 or 4 bits never cross a byte border, because these widths divide 8; one byte
    // read is enough.
    return (row[bit >> 3] >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
}

// A 1, 2 or 4 bit sample widened to 8 bits by repeating its bits.
int Widen(std::uint32_t v, int bits) {
    // The factors stretch the full range exactly: 3 * 85 and 15 * 17 are both 255. A 2 bit sample
    // of 2 becomes 170.
    switch (bits) {
        case 1: return v ? 255 : 0;
        case 2: return static_cast<int>(v * 85);
        case 4: return static_cast<int>(v * 17);
        case 16: return static_cast<int>(v >> 8);
        default: return static_cast<int>(v & 0xFF);
    }
}

// A 24 bit pixel lies in memory as blue, green, red. The cast keeps only the low byte, so
// components are expected within 0 to 255.
void Put24(unsigned char* line, int x, int r, int g, int b) {
    line[3 * x] = static_cast<unsigned char>(b);
    line[3 * x + 1] = static_cast<unsigned char>(g);
    line[3 * x + 2] = static_cast<unsigned char>(r);
}

// Replaces an ICC based space by its alternate, one level deep; other spaces, and an ICC space
// without an alternate, come back unchanged. The pointer still belongs to the space passed in.
const Cpdfcscom* Alternate(const Cpdfcscom* space) {
    if (auto* icc = dynamic_cast<const Cpdfcsiccbased*>(space); icc != nullptr && icc->m_alternate) return icc->m_alternate.get();
    return space;
}

// Samples of 16 bits become 8: the high byte of each.
int NarrowSixteen(Cpdfxobjimg* image) {
    // Counts samples, not bytes; a last odd byte is dropped. The pair 0x12 0x34 becomes 0x12,
    // since the high byte comes first.
    const std::int64_t n = image->GetLength() / 2;
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(n) + 1));
    if (block == nullptr) return Fail(-201, __LINE__);
    const unsigned char* data = image->GetData();
    for (std::int64_t i = 0; i < n; ++i) block[i] = data[2 * i];
    block[n] = 0;
    // The image now holds the new block, so a data pointer fetched before this call must not be
    // used again.
    image->TakeData(block, n);
    // The depth changes along with the data; a later decode of the same image then finds 8 bit
    // samples and does not narrow them twice.
    image->m_bitspercomponent = 8;
    return 0;
}

int Convert24(Cwbmp* bitmap, Cpdfcscom* space, int components) {
    // JPEG pixels of a special space: each component over 255 through the space.
    auto result = std::unique_ptr<Cwbmp>(new (std::nothrow) Cwbmp);
    if (!result || result->Create(24, bitmap->GetWidth(), bitmap->GetHeight(), 0, nullptr, 0, nullptr) < 0)
        return Fail(-201, __LINE__);
    for (int y = 0; y < bitmap->GetHeight(); ++y) {
        for (int x = 0; x < bitmap->GetWidth(); ++x) {
            unsigned char rgb[3];
            bitmap->GetPixelRGB(x, y, rgb);
            double c[4] = {0, 0, 0, 0};
            // In an 8 bit bitmap the pixel value itself is the single component: 51 becomes 0.2.
            // Unused components stay 0.
            if (components == 1) c[0] = bitmap->GetPixel(x, y) / 255.0;
            else c[0] = rgb[0] / 255.0, c[1] = rgb[1] / 255.0, c[2] = rgb[2] / 255.0;
            Cpdfrgb out;
            if (int e = space->ToRgb(&out, c[0], c[1], c[2], c[3]); e < 0) return e;
            Put24(result->GetLine(y), x, out.red, out.green, out.blue);
        }
    }
    // The caller's bitmap is replaced only after the last pixel has been converted; an error on
    // the way leaves it as it was.
    bitmap->TakeOver(result.release(), 1);
    return 0;
}

}  // namespace

int SetIndexedPalette(const Cpdfcscom* space, Cwbmp* bitmap) {
    auto* indexed = dynamic_cast<const Cpdfcsindexed*>(space);
    if (indexed == nullptr || bitmap == nullptr) return Fail(-23, __LINE__);
    // m_hival is the last index, not the count, hence the + 1.
    const int entries = std::min(indexed->m_hival + 1, 256);
    // The palette is sized by the bitmap's depth and starts black. Entries beyond the table, or
    // cut off by its end, therefore stay black instead of failing the image.
    std::vector<Cwbmprgb> palette(static_cast<std::size_t>(bmp_palettecount(bitmap->GetBitCount())), Cwbmprgb{0, 0, 0});
    const unsigned char* table = indexed->m_lookup.get();
    const int length = indexed->m_lookuplength;
    const Cpdfcscom* base = Alternate(indexed->m_base.get());
    // Without a base space the table is read as RGB triples.
    const int baseKind = base != nullptr ? base->m_kind : 1;
    for (int i = 0; i < entries && i < static_cast<int>(palette.size()) && table != nullptr; ++i) {
        Cpdfrgb rgb;
        switch (baseKind) {
            case 1:
                // Entry i needs the bytes 3 * i to 3 * i + 2. With a table of 8 bytes, entry 2
                // would need byte 8 and is skipped.
                if (3 * i + 2 >= length) continue;
                rgb = {table[3 * i], table[3 * i + 1], table[3 * i + 2]};
                break;
            case 2:
                if (i >= length) continue;
                rgb = {table[i], table[i], table[i]};
                break;
            case 6: {
                if (4 * i + 3 >= length) continue;
                const int k = table[4 * i + 3];
                rgb = {CmykToRgbComponent(table[4 * i], k), CmykToRgbComponent(table[4 * i + 1], k),
                       CmykToRgbComponent(table[4 * i + 2], k)};
                break;
            }
            case 4:
                if (i >= length) continue;
                // ToRgb cannot be called through a const pointer, hence the cast. The table's byte
                // is scaled to the range 0 to 1 that the space is given.
                if (int e = const_cast<Cpdfcscom*>(base)->ToRgb(&rgb, table[i] / 255.0, 0, 0, 0); e < 0) return e;
                break;
            case 8: {
                const int n = base->GetComponentCount();
                // c has room for four components, so any other count is refused before the table
                // is read.
                if (n >= 5 || n <= 0) return Fail(-23, __LINE__);
                if (n * i + n - 1 >= length) continue;
                double c[4] = {0, 0, 0, 0};
                for (int k = 0; k < n; ++k) c[k] = table[n * i + k] / 255.0;
                if (int e = const_cast<Cpdfcscom*>(base)->ToRgb(&rgb, c[0], c[1], c[2], c[3]); e < 0) return e;
                break;
            }
            default: continue;
        }
        // Clamping comes before the cast; otherwise a component of 260 would wrap to 4 instead of
        // staying at 255.
        palette[static_cast<std::size_t>(i)] = {static_cast<unsigned char>(std::clamp(rgb.red, 0, 255)),
                                                 static_cast<unsigned char>(std::clamp(rgb.green, 0, 255)),
                                                 static_cast<unsigned char>(std::clamp(rgb.blue, 0, 255))};
    }
    return bitmap->SetPalette(palette.data(), static_cast<int>(palette.size()));
}

// Fills the bitmap from the image's data and returns a negative code on failure. kind must not be
// null; it is set to 4, and to 10 once the JPEG reader has run, even if that reader fails. An
// image with 16 bit raw samples is itself changed, as its data are narrowed in place.
int DecodeImageBitmap(Cpdfxobjimg* image, Cwbmp* bitmap, int* kind) {
    if (image == nullptr || bitmap == nullptr) return Fail(-11, __LINE__);
    *kind = 4;
    const int w = image->m_width, h = image->m_height;
    const unsigned char* data = image->GetData();
    const std::int64_t length = image->GetLength();
    // A positive height is also what allows the division by h further down.
    if (data == nullptr || length <= 0 || w <= 0 || h <= 0) return Fail(-23, __LINE__);
    Cpdfcscom* space = image->m_colorspace;
    const int spaceKind = space != nullptr ? space->m_kind : 0;
    switch (image->m_encoding) {
        case kImageJpeg:
        case kImageJpeg2000: {
            int e;
            if (image->m_encoding == kImageJpeg) {
                e = bitmap->ReadJpegMemory(data, static_cast<std::size_t>(length), 0, nullptr);
                *kind = 10;
            } else {
                int format = 0;
                e = bitmap->DecodeJpeg2000(data, static_cast<std::size_t>(length), 0, &format);
            }
            if (e < 0) return e;
            // These pixels are indexes into the colour table, so they only need a palette;
            // converting them as colour levels would give wrong colours.
            if (image->m_encoding == kImageJpeg2000 && spaceKind == 3) return SetIndexedPalette(space, bitmap);
            const bool special = spaceKind == 3 || spaceKind == 4 || spaceKind == 7 || spaceKind == 8 || spaceKind == 9;
            // Other depths, and spaces outside this list, keep the pixels as the reader made them.
            if (special && (bitmap->GetBitCount() == 8 || bitmap->GetBitCount() == 24))
                return Convert24(bitmap, space, bitmap->GetBitCount() == 8 ? 1 : 3);
            return 0;
        }
        case kImageBitmap: {
            const std::size_t rowBytes = bmp_linebytes(1, w);
            // The rows are expected with the padding of a one-bit bitmap, and Create is told the
            // full size, so shorter data are refused first.
            if (static_cast<std::size_t>(length) < rowBytes * static_cast<std::size_t>(h)) return Fail(-23, __LINE__);
            if (bitmap->Create(1, w, h, 0, nullptr, rowBytes * static_cast<std::size_t>(h), data) < 0)
                return Fail(-201, __LINE__);
            if (spaceKind == 3) {
                auto* indexed = static_cast<Cpdfcsindexed*>(space);
                // One bit can select two entries only, so the last index has to be 1.
                if (indexed->m_hival != 1) return Fail(-23, __LINE__);
                return SetIndexedPalette(space, bitmap);
            }
            if (image->m_bitspercomponent != 1) return Fail(-23, __LINE__);
            const Cwbmprgb black{0, 0, 0}, white{255, 255, 255};
            // The fax decoder gives its samples the polarity /BlackIs1 asks for (0 is
            // black unless it is true), so they are gray samples as they stand; the JBIG2
            // decoder gives its own, 1 for black.
            bool ccitt = false;
            for (int i = 0; i < image->m_filters.GetCount(); ++i) {
                Clongval filter = 0;
                if (image->m_filters.GetAt(i, &filter) >= 0 && filter == kFilterCcitt) ccitt = true;
            }
            const bool blackIsZero = ccitt || image->m_blackis1;
            // Entry 0 is the colour of a 0 bit. For JBIG2 data without m_blackis1 the palette is
            // white, black, so a 1 bit shows black.
            const Cwbmprgb palette[2] = {blackIsZero ? black : white, blackIsZero ? white : black};
            return bitmap->SetPalette(palette, 2);
        }
        default: break;
    }
    // Raw samples.
    if (image->m_bitspercomponent == 16)
        if (int e = NarrowSixteen(image); e < 0) return e;
    // Fetched again because narrowing may have replaced the block; the pointer from the top would
    // be stale.
    data = image->GetData();
    const int bits = image->m_bitspercomponent;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return Fail(-23, __LINE__);
    // An image without a colour space is treated like a mask and so has to have 1 bit samples.
    const bool mask = image->m_imagemask || space == nullptr;
    const Cpdfcscom* base = space;
    Cpdfcsseparation* separation = nullptr;
    if (spaceKind == 4) {
        separation = static_cast<Cpdfcsseparation*>(space);
        // From here on base describes the alternate, but the pixels are still converted through
        // the separation itself, which is why separation is tested first below.
        base = separation->m_alternate.get();
    }
    base = Alternate(base);
    const int baseKind = base != nullptr ? base->m_kind : 2;
    int depth;
    if (mask) {
        if (bits != 1) return Fail(-23, __LINE__);
        depth = 1;
    } else if (separation != nullptr || (baseKind != 3 && baseKind != 2)) {
        // Colours that no gray ramp or palette can hold are converted to 24 bits. Gray and indexed
        // samples keep a small depth, with 2 bit samples stored in 4.
        depth = 24;
    } else {
        depth = bits == 1 ? 1 : (bits <= 4 ? 4 : 8);
    }
    std::int64_t rowBytes;
    if (mask) rowBytes = (static_cast<std::int64_t>(w) + 7) / 8;
    else if (separation != nullptr) rowBytes = image->GetLength() / h;
    else rowBytes = ImageRowBytes(baseKind, w, bits, base);
    // A negative code from ImageRowBytes is caught here too. The length test covers the last row,
    // so the loops below can step through h rows.
    if (rowBytes <= 0 || image->GetLength() < rowBytes * h) return Fail(-23, __LINE__);
    if (bitmap->Create(depth, w, h, 0, nullptr, 0, nullptr) < 0) return Fail(-201, __LINE__);
    const int components = base != nullptr ? base->GetComponentCount() : 1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes);
        unsigned char* line = bitmap->GetLineTopDown(y);
        if (depth == 24 && separation == nullptr && baseKind == 1 && bits == 8) {
            // RGB bytes as they are, into the bitmap's blue, green, red (the most common
            // large image).
            for (int x = 0; x < w; ++x) Put24(line, x, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        } else if (depth == 24) {
            for (int x = 0; x < w; ++x) {
                Cpdfrgb rgb;
                if (separation != nullptr) {
                    // Divides by the largest sample, so a 4 bit sample of 15 gives 1.0 and 0 gives
                    // 0.0.
                    const double v = Sample(row, x, bits) / static_cast<double>((1u << bits) - 1);
                    if (int e = separation->ToRgb(&rgb, v, 0, 0, 0); e < 0) return e;
                } else if (baseKind == 6) {
                    const std::int64_t j = 4 * static_cast<std::int64_t>(x);
                    // Black is widened once and combined with each of the three other inks of the
                    // pixel.
                    const int k = Widen(Sample(row, j + 3, bits), bits);
                    rgb = {CmykToRgbComponent(Widen(Sample(row, j, bits), bits), k),
                           CmykToRgbComponent(Widen(Sample(row, j + 1, bits), bits), k),
                           CmykToRgbComponent(Widen(Sample(row, j + 2, bits), bits), k)};
                } else if (baseKind == 1 || components == 3) {
                    const std::int64_t j = 3 * static_cast<std::int64_t>(x);
                    if (baseKind == 1) {
                        rgb = {Widen(Sample(row, j, bits), bits), Widen(Sample(row, j + 1, bits), bits),
                               Widen(Sample(row, j + 2, bits), bits)};
                    } else {
                        const double m = (1u << bits) - 1;
                        if (int e = const_cast<Cpdfcscom*>(base)->ToRgb(&rgb, Sample(row, j, bits) / m,
                                                                        Sample(row, j + 1, bits) / m,
                                                                        Sample(row, j + 2, bits) / m, 0);
                            e < 0)
                            return e;
                    }
                } else {
                    // c holds four values, so the count is held within 1 to 4. It also sets the
                    // distance between pixels: with n = 2, pixel 3 starts at sample 6.
                    const int n = std::clamp(components, 1, 4);
                    const double m = (1u << bits) - 1;
                    double c[4] = {0, 0, 0, 0};
                    for (int k = 0; k < n; ++k) c[k] = Sample(row, static_cast<std::int64_t>(x) * n + k, bits) / m;
                    if (int e = const_cast<Cpdfcscom*>(base)->ToRgb(&rgb, c[0], c[1], c[2], c[3]); e < 0) return e;
                }
                Put24(line, x, std::clamp(rgb.red, 0, 255), std::clamp(rgb.green, 0, 255), std::clamp(rgb.blue, 0, 255));
            }
        } else if (depth == bits) {
            // Both rows have the same layout but may differ in length through padding, so the
            // shorter one bounds the copy.
            std::memcpy(line, row, std::min<std::size_t>(static_cast<std::size_t>(rowBytes), bitmap->GetLineBytes()));
        } else {
            const bool indexed = baseKind == 3;
            for (int x = 0; x < w; ++x) {
                // Only 2 bit samples come here, as the other widths equal their depth. A gray 2
                // becomes 2 * 15 / 3 = 10, while an index of 2 stays 2.
                std::uint32_t v = Sample(row, x, bits);
                // Gray samples keep their level on the wider palette; indexes stay.
                if (!indexed) v = depth == 4 ? v * 15 / ((1u << bits) - 1) : v * 255 / ((1u << bits) - 1);
                // SetPixel counts rows from the bottom and the data start at the top, hence h - 1
                // - y.
                bitmap->SetPixel(x, h - 1 - y, v);
            }
        }
    }
    // Also covers an ICC space whose alternate is indexed; Alternate then hands over the indexed
    // space that the palette routine looks for.
    if (spaceKind == 3 || (separation == nullptr && baseKind == 3)) return SetIndexedPalette(Alternate(space), bitmap);
    if (depth == 1) {
        const Cwbmprgb palette[2] = {{0, 0, 0}, {255, 255, 255}};
        return bitmap->SetPalette(palette, 2);
    }
    if (depth == 4 || depth == 8) {
        const int n = 1 << depth;
        std::vector<Cwbmprgb> palette(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            const int g = std::min(255, 256 / n * k);
            palette[static_cast<std::size_t>(k)] = {static_cast<unsigned char>(g), static_cast<unsigned char>(g),
                                                     static_cast<unsigned char>(g)};
        }
        return bitmap->SetPalette(palette.data(), n);
    }
    return 0;
}

namespace {

// Where a picture goes when sheared: the size of the new bitmap, the offset of the
// source's place in it and a source pixel's scale.
struct ShearPlan {
    // The offsets are added to the transformed coordinates, which moves the smallest one to 0 or
    // close to it.
    int width = 0, height = 0, offX = 0, offY = 0;
    // The step between two source pixels, in the units the matrix takes as input.
    double sx = 0.0, sy = 0.0;
};

// Pictures are sheared up to this many pixels (before and after); larger ones keep their
// form, and their size is known before any pixel is made.
constexpr long long kMaxShearPixels = 1ll << 26;

// False when the picture keeps its form: its shear has no size, or more pixels than a
// picture is sheared into. A picture is sheared at its own size, whatever its box:
// enlarging it adds no detail.
bool PlanShear(const Cwbmp& bitmap, const Cpdfmatrix& m, ShearPlan* plan) {
    // Also keeps the divisions by width and height below from meeting zero.
    if (bitmap.IsEmpty()) return false;
    const int W = bitmap.GetWidth(), H = bitmap.GetHeight();
    double sx = 1.0 / W, sy = 1.0 / H;
    auto bounds = [&m](double w, double h, double* minX, double* minY, double* maxX, double* maxY) {
        const double xs[4] = {0, 0, w, w}, ys[4] = {0, h, h, 0};
        *minX = *minY = 1e300;
        *maxX = *maxY = -1e300;
        // All four corners are needed: depending on the signs in the matrix, any of them can be
        // the outermost.
        for (int i = 0; i < 4; ++i) {
            double x = xs[i], y = ys[i];
            m.TransformPoint(&x, &y);
            *minX = std::min(*minX, x), *maxX = std::max(*maxX, x);
            *minY = std::min(*minY, y), *maxY = std::max(*maxY, y);
        }
    };
    double x0, y0, x1, y1;
    bounds(sx, sy, &x0, &y0, &x1, &y1);
    // A matrix that flattens the picture to a line or point has no extent to divide by.
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return false;
    // Scales the steps so that the box's size drops out. A picture of 50 × 20 under a plain scale
    // of 200 × 100 first measures 4 × 5 for one pixel; the steps become 0.005 and 0.01, and the
    // whole picture measures 50 × 20 again.
    sx /= x1 - x0;
    sy /= y1 - y0;
    bounds(W * sx, H * sy, &x0, &y0, &x1, &y1);
    // Written as a negation so that a NaN also ends here. With both sides at least 1, the area
    // bound keeps each side small enough for the casts to int; the exact limit is tested
    // afterwards on the whole numbers.
    if (!(x1 - x0 >= 1 && y1 - y0 >= 1 && (x1 - x0) * (y1 - y0) < 2.0 * kMaxShearPixels)) return false;
    const int nw = static_cast<int>(x1 - x0), nh = static_cast<int>(y1 - y0);
    if (static_cast<long long>(nw) * nh > kMaxShearPixels) return false;
    *plan = {nw, nh, static_cast<int>(-x0), static_cast<int>(-y0), sx, sy};
    return true;
}

}  // namespace

// Uses the same plan as ShearBitmap, so it gives exactly the number of pixels that call would
// make, or 0 where it would leave the picture alone.
long long ShearedPixels(const Cwbmp& bitmap, const Cpdfmatrix& m) {
    ShearPlan plan;
    return PlanShear(bitmap, m, &plan) ? static_cast<long long>(plan.width) * plan.height : 0;
}

// Redraws the picture under the matrix in a new bitmap of the same depth and palette. A picture
// that keeps its form is no error: it returns 0 and stays untouched.
int ShearBitmap(Cwbmp* bitmap, const Cpdfmatrix& m) {
    ShearPlan plan;
    if (bitmap == nullptr || !PlanShear(*bitmap, m, &plan)) return 0;
    // source is the caller's bitmap itself, so that one may be replaced only after the last read.
    const Cwbmp* source = bitmap;
    const int W = source->GetWidth(), H = source->GetHeight(), nw = plan.width, nh = plan.height;
    const int offX = plan.offX, offY = plan.offY;
    const double sx = plan.sx, sy = plan.sy;
    std::unique_ptr<Cwbmp> target(new (std::nothrow) Cwbmp);
    if (!target || target->Create(source->GetBitCount(), nw, nh, source->GetPaletteCount(), source->GetPalette(), 0,
                                  nullptr) < 0)
        return Fail(-201, __LINE__);
    const bool rgb = source->GetBitCount() == 24;
    const std::uint32_t white = rgb ? 0xFFFFFF : source->FindWhite();
    // One white row, copied into the others.
    for (int x = 0; x < nw; ++x) target->SetPixel(x, 0, white);
    for (int y = 1; y < nh; ++y) std::memcpy(target->GetLine(y), target->GetLine(0), target->GetLineBytes());
    // The gaps of a steep shear cross the picture once per source row, millions of
    // pixels for a small picture: each is written straight into its row (points on the
    // picture only), by a loop made for the depth.
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(target->GetLineBytes());
    unsigned char* const top = target->GetLineTopDown(0);
    // The depth arrives as a type, so it is a compile-time constant and each instance holds only
    // its own pixel access. Depth 0 stands for the general, slower access.
    auto shear = [&](auto depth) {
        constexpr int kBits = decltype(depth)::value;
        // Tests no range. Callers pass points inside the target: either a tested point or one on
        // the path between two tested points, which stays within the rectangle they span.
        auto put = [&](int x, int y, std::uint32_t value) {
            if constexpr (kBits == 0)
                target->SetPixelTopDown(x, y, value);
            else
                bmp_putpixel<kBits>(top - stride * y, x, value);
        };
        // A palette is whole for its depth, so an index read is always in it.
        auto get = [&](const unsigned char* line, int x, int y) -> std::uint32_t {
            if constexpr (kBits == 0)
                return source->GetPixelTopDown(x, y);
            else
                return bmp_getpixel<kBits>(line, x);
        };
        for (int i = 0; i < H; ++i) {
            // Starts afresh for each source row, so gaps are bridged along a row and never from
            // the end of one row to the start of the next.
            int px = 0, py = 0;
            std::uint32_t previous = 0;
            bool placed = false;
            const unsigned char* line = source->GetLineTopDown(i);
            // The matrix applied as TransformPoint does, with the row's terms found once.
            const double rowY = i * sy, cy = m.c * rowY, dy = m.d * rowY;
            for (int j = 0; j < W; ++j) {
                const double px0 = j * sx;
                const double x = m.a * px0 + cy + m.e, y = m.b * px0 + dy + m.f;
                const int tx = static_cast<int>(x) + offX, ty = static_cast<int>(y) + offY;
                // A skipped pixel leaves px and py alone; the next one that lands inside is joined
                // to the last one drawn.
                if (tx < 0 || ty < 0 || tx >= nw || ty >= nh) continue;
                const std::uint32_t value = get(line, j, i);
                // Neighbours, diagonal ones included, leave no gap to fill.
                if (placed && (std::abs(tx - px) > 1 || std::abs(ty - py) > 1)) {
                    // The gap along x, then along y, with the colour stepped between the
                    // two: step k of n gives each channel a + (b - a) * k / n (truncated),
                    // kept as a quotient and a remainder that grow each step.
                    const int n = std::abs(tx - px) + std::abs(ty - py);
                    int a[3] = {}, sign[3] = {}, whole[3] = {}, rest[3] = {}, q[3] = {}, r[3] = {};
                    if constexpr (kBits == 24)
                        for (int c = 0; c < 3; ++c) {
                            a[c] = (previous >> (8 * c)) & 0xFF;
                            // For a channel going from 100 to 93 in 5 steps, the sign is -1, whole
                            // is 1 and rest is 2. The steps give 99, 98, 96, 95 and 93.
                            const int d = static_cast<int>((value >> (8 * c)) & 0xFF) - a[c];
                            sign[c] = d < 0 ? -1 : 1;
                            whole[c] = std::abs(d) / n, rest[c] = std::abs(d) % n;
                        }
                    // Each call moves the colour one step on, so it must be called once per pixel
                    // and in the order of the path. At other depths the gap takes the new pixel's
                    // value, since palette indexes cannot be blended.
                    auto mix = [&]() -> std::uint32_t {
                        if constexpr (kBits != 24) {
                            return value;
                        } else {
                            std::uint32_t out = 0;
                            for (int c = 0; c < 3; ++c) {
                                r[c] += rest[c];
                                const int carry = r[c] >= n;  // no branch: a gap's pixels are many
                                // r and rest are both below n before the addition, so a single
                                // subtraction brings r back below n.
                                r[c] -= carry * n;
                                q[c] += whole[c] + carry;
                                out |= static_cast<std::uint32_t>(a[c] + sign[c] * q[c]) << (8 * c);
                            }
                            return out;
                        }
                    };
                    for (int gx = px; gx != tx; gx += tx > px ? 1 : -1) put(gx, py, mix());
                    // Runs at the new column tx, continuing the colour steps where the x loop
                    // stopped.
                    for (int gy = py; gy != ty; gy += ty > py ? 1 : -1) put(tx, gy, mix());
                }
                // Drawn after the bridge, so the pixel ends with its exact value.
                put(tx, ty, value);
                px = tx, py = ty, previous = value;
                placed = true;
            }
        }
    };
    // The depth is chosen once for the whole picture, which keeps the test out of the pixel loop.
    switch (target->GetBitCount()) {
        case 1:
            shear(std::integral_constant<int, 1>{});
            break;
        case 4:
            shear(std::integral_constant<int, 4>{});
            break;
        case 8:
            shear(std::integral_constant<int, 8>{});
            break;
        case 24:
            shear(std::integral_constant<int, 24>{});
            break;
        case 32:
            shear(std::integral_constant<int, 32>{});
            break;
        default:
            shear(std::integral_constant<int, 0>{});
            break;
    }
    bitmap->TakeOver(target.release(), 1);
    return 0;
}

namespace {

// 1083000000 as "1,083,000,000".
std::string Grouped(long long value) {
    std::string digits = std::to_string(value);
    // Works from the right, so a comma put in does not shift the places still to come: for ten
    // digits the positions are 7, 4 and 1. The value must not be negative, as a minus sign would
    // count as a digit.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

}  // namespace

// Builds the Japanese message that an image was left out because its expanded size exceeds the
// limit. It makes no comparison itself and uses only the image's declared size. A null name leaves
// its place empty.
std::string LargeImageNotice(const char* name, const Cpdfxobjimg& image, std::size_t limit) {
    return std::string("画像 ") + (name != nullptr ? name : "") + " (" + std::to_string(image.m_width) + " × " +
           std::to_string(image.m_height) + " 画素) は展開すると " + Grouped(image.DeclaredBytes()) +
           " バイトになり、上限の " + Grouped(static_cast<long long>(limit)) + " バイトを超えるため省きました";
}
