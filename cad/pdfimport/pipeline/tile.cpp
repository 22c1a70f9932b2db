// Tiling pattern tiles: the pattern's content is drawn once by a child converter into a
// document whose paper is the tile in pixels, at a resolution that keeps the pixels of the
// images inside the tile, and the drawing becomes the pattern's bitmap.
#include "cad/pdfimport/pipeline/tile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdfpage.h"
#include "cad/pdfimport/pdf/pdfpattern.h"
#include "cad/pdfimport/pdf/pdfstream.h"
#include "cad/pdfimport/pdf/pdfxobjimg.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

namespace {

int Fail(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

bool IsWhiteByte(unsigned char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

// A part counts as blank when its pixels share one colour and that colour is pure white. A crop
// that fails gives false, so a part that cannot be looked at is taken as drawn.
bool IsBlankWhite(const Cwbmp& b, int x, int y, int w, int h) {
    std::unique_ptr<Cwbmp> part(b.CropCopy(x, y, w, h));
    if (!part) return false;
    std::uint32_t colour = 0;
    if (!part->IsSingleColour(&colour)) return false;
    unsigned char rgb[3];
    part->GetPixelRGB(0, 0, rgb);
    return rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
}

}  // namespace

// For the bytes a, b, line feed, E, I, space the result points at the line feed, offset 2. An "EI"
// at the very start of the data has no white space before it and is passed over.
const unsigned char* pdftofig_inlinedataend(const unsigned char* p, const unsigned char* end) {
    while (p < end) {
        // The length is tested before p[1] and p[2] are read. Exactly three bytes left means that
        // the data ends right after "EI", so p[3] is not touched then.
        if (IsWhiteByte(p[0]) && end - p >= 3 && p[1] == 'E' && p[2] == 'I' && (end - p == 3 || IsWhiteByte(p[3])))
            return p;
        ++p;
    }
    return end;
}

// Returns 0 at "EI" or when the tokens run out, with the record holding what was read so far.
// Tokens that match no key are passed over one at a time.
int pdftofig_readinlineimage(Cpdfcontentread* reader, Cinlinesize* record) {
    if (reader == nullptr || record == nullptr) return Fail(-11, __LINE__);
    auto next = [&](std::string* out) {
        int error = 0, length = 0;
        const char* token = reader->GetToken(&error, &length);
        if (token == nullptr || length <= 0 || token[0] == '\0') return false;
        out->assign(token, static_cast<std::size_t>(length));
        return true;
    };
    std::string token, value;
    while (next(&token)) {
        if (token == "EI") return 0;
        if (token == "/W" || token == "/H" || token == "/BPC") {
            if (!next(&value)) break;
            const int v = static_cast<int>(op_readnumber(value.c_str()));
            (token == "/W" ? record->width : token == "/H" ? record->height : record->bits) = v;
        } else if (token == "/CS") {
            next(&value);
        } else if (token == "/IM") {
            if (next(&value)) record->imageMask = value == "true" ? 1 : 0;
        } else if (token == "/D") {
            while (next(&value) && value != "]") {
            }
        } else if (token == "/F") {
            if (!next(&value)) break;
            if (value == "[") {
                while (next(&value) && value != "]")
                    if (value[0] == '/') record->filters.Add(FilterCode(value.c_str()));
            } else if (value[0] == '/') {
                record->filters.Add(FilterCode(value.c_str()));
            }
        } else if (token == "/DP") {
            for (;;) {
                if (!next(&value)) return Fail(-23, __LINE__);
                if (value == ">>") break;
            }
        } else if (token == "ID") {
            const unsigned char* p = reader->GetCurrent();
            const unsigned char* end = reader->GetEnd();
            if (p == nullptr || end == nullptr) return 0;
            // One byte, the separator after ID, is stepped over and no more, since further white
            // space bytes may belong to the image data.
            if (p < end) ++p;
            const unsigned char* start = p;
            p = pdftofig_inlinedataend(start, end);
            record->dataLength = p - start;
            // p stands on the white space before "EI"; one byte further the next token read is
            // "EI", which ends the loop. Without an "EI" the reader is put at the end, and the
            // loop stops for lack of tokens.
            reader->SetCurrent(p < end ? p + 1 : end);
        }
    }
    return 0;
}

// The caller owns the returned copy. Each axis is judged on its own over the full extent of the
// other: for a bitmap 100 wide and w 60 the columns 0 to 59 are tried first, and if they are blank
// the crop starts at x 40.
Cwbmp* pdftofig_croptile(const Cwbmp* bitmap, int w, int h) {
    if (bitmap == nullptr || w <= 0 || h <= 0) return nullptr;
    int x = 0, y = 0;
    w = std::min(w, bitmap->GetWidth());
    h = std::min(h, bitmap->GetHeight());
    if (w < bitmap->GetWidth() && IsBlankWhite(*bitmap, 0, 0, w, bitmap->GetHeight())) {
        x = bitmap->GetWidth() - w;
        if (IsBlankWhite(*bitmap, x, 0, w, bitmap->GetHeight())) return nullptr;
    }
    // Rows are told top down here: the first stored rows of the bottom-up bitmap, the
    // bottom of the tile's box, are its last.
    if (h < bitmap->GetHeight()) {
        y = bitmap->GetHeight() - h;
        if (IsBlankWhite(*bitmap, 0, y, bitmap->GetWidth(), h)) {
            y = 0;
            if (IsBlankWhite(*bitmap, 0, 0, bitmap->GetWidth(), h)) return nullptr;
        }
    }
    return bitmap->CropCopy(x, y, w, h);
}

// Finds per axis the largest of the mapped step, the plain step and the biggest image, divided by
// the mapped step. With a step of 10, no matrix and an image 200 pixels wide, sx is 200 / 10 = 20.
// The mapped step is among the candidates, so the factors do not fall below 1. On an error sx and
// sy are left as they were.
int Cpdftofig::GetTileScale(Cpdftilepattern* pattern, const Cpdfmatrix* matrix, double* sx, double* sy) {
    if (pattern == nullptr || sx == nullptr || sy == nullptr) return Fail(-11, __LINE__);
    const double xstep = std::fabs(pattern->m_xstep), ystep = std::fabs(pattern->m_ystep);
    double sw = xstep, sh = ystep;
    bool turned = false;
    if (matrix != nullptr) {
        double ox = 0, oy = 0, x = pattern->m_xstep, y = pattern->m_ystep;
        matrix->TransformPoint(&ox, &oy);
        matrix->TransformPoint(&x, &y);
        sw = std::fabs(x - ox);
        sh = std::fabs(y - oy);
        double a = 0, scaleX = 0, scaleY = 0;
        int skew = 0;
        matrix->GetTransVal(&scaleX, &scaleY, &a, &skew);
        turned = std::fabs(a - 90) < 0.0001 || std::fabs(a - 270) < 0.0001;
    }
    // A step of zero has no tile to repeat: the pattern is refused.
    if (sw < 1e-9 || sh < 1e-9) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Pattern", "zero step");
        return -23;
    }
    double wmax = 0, hmax = 0;
    if (pattern->m_resources != nullptr && pattern->m_resources->m_xobjectpos != nullptr) {
        Cpdfinput* input = GetInput();
        Cpdfreadsts back;
        input->SaveState(&back);
        input->RestoreState(pattern->m_resources->m_xobjectpos);
        class Walker : public Cpdfdictionary {
        public:
            double* w;
            double* h;
            int ReadOtherKey(const char*) override {
                // Reading the keys of an image moves the input away from the dictionary being
                // walked; the saved position brings it back, also when the image could not be
                // read.
                Cpdfreadsts here;
                m_ipdf->SaveState(&here);
                if (m_parent->GetXObjectType(nullptr) == 1) {
                    Cpdfxobjimg image;
                    image.Bind(m_ipdf, m_parent);
                    const int r = image.ReadStreamKeys();
                    m_ipdf->RestoreState(&here);
                    if (r < 0) return r;
                    *w = std::max(*w, static_cast<double>(image.m_width));
                    *h = std::max(*h, static_cast<double>(image.m_height));
                }
                return 0;
            }
        } walker;
        walker.Bind(input, this);
        walker.w = &wmax;
        walker.h = &hmax;
        const int r = walker.ReadKeys(nullptr);
        input->RestoreState(&back);
        if (r < 0) return r;
    }
    if (pattern->GetData() != nullptr && pattern->GetLength() > 0) {
        Cpdfcontentread reader;
        reader.SetData(pattern->GetData(), static_cast<int>(std::min<std::int64_t>(pattern->GetLength(), 0x7FFFFFFF)));
        int depth = 0;
        for (;;) {
            int error = 0, length = 0;
            const char* token = reader.GetToken(&error, &length);
            if (token == nullptr || length <= 0 || token[0] == '\0') break;
            if (std::strcmp(token, "<<") == 0) ++depth;
            else if (std::strcmp(token, ">>") == 0 && depth > 0) --depth;
            else if (depth == 0 && std::strcmp(token, "BI") == 0) {
                Cinlinesize size;
                if (int r = pdftofig_readinlineimage(&reader, &size); r < 0) return r;
                wmax = std::max(wmax, static_cast<double>(size.width));
                hmax = std::max(hmax, static_cast<double>(size.height));
            }
        }
    }
    if (!turned) {
        *sx = std::max({sw, xstep, wmax}) / sw;
        *sy = std::max({sh, ystep, hmax}) / sh;
    } else {
        *sx = std::max({sw, ystep, hmax}) / sw;
        *sy = std::max({sh, xstep, wmax}) / sh;
    }
    return 0;
}

// Draws the tile on its first use and keeps it in the pattern; later calls find m_tile and return
// at once. A result of 0 does not promise a tile: a pattern met again within its own cell returns
// 0 with m_tile still null and m_withinitself set.
int Cpdftofig::RenderTile(Cpdftilepattern* pattern, int objectNumber) {
    if (pattern == nullptr) return Fail(-11, __LINE__);
    if (pattern->m_tile != nullptr) return 0;
    // Named again by the resources of its own cell: refused where the cell uses it.
    if (objectNumber != 0 && std::find(m_formchain.begin(), m_formchain.end(), objectNumber) != m_formchain.end()) {
        pattern->m_withinitself = true;
        return 0;
    }
    if (!CanOpenForm()) return RefuseForm(platform::pdf::FormRefusal::kWorkSpent);
    // The filters are decoded before the length is charged as work, so the charge is for the
    // decoded bytes, which GetTileScale also scans for inline images.
    if (int r = pattern->DecodeFilters(); r < 0) return r;
    if (!TakeFormWork(pattern->GetLength())) return RefuseForm(platform::pdf::FormRefusal::kWorkSpent);
    Cpdfmatrix M;
    Cpdfpage* page = GetCurrentPage();
    const int rotation = page != nullptr ? page->m_rotate : 0;
    if (rotation % 360 != 0) {
        // A page turned by 90 gives a = 270 degrees and a matrix of about 0, -1, 1, 0: the point
        // 1,0 goes to 0,-1, a quarter turn clockwise.
        const double a = (360 - rotation) * M_PI / 180;
        const double rotate[6] = {std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
        M.Set(rotate);
    }
    if (pattern->m_matrix != nullptr) M.PreMultiply(pattern->m_matrix.get());
    double sx = 1, sy = 1;
    if (int r = GetTileScale(pattern, pattern->m_matrix != nullptr ? &M : nullptr, &sx, &sy); r < 0) return r;
    // A tile larger than this many pixels a side is drawn at a coarser resolution.
    constexpr double kMaxTileSide = 4096;
    const double* bbox = pattern->m_bbox;
    const double bw = std::fabs(bbox[2] - bbox[0]), bh = std::fabs(bbox[3] - bbox[1]);
    Cpdfmatrix P;
    const double scale[6] = {sx, 0, 0, sy, 0, 0};
    P.Set(scale);
    Cpdfmatrix full;
    M.CopyTo(&full);
    full.PreMultiply(&P);
    double ux0 = 0, uy0 = 0, ux1 = bw, uy1 = bh;
    full.TransformPoint(&ux0, &uy0);
    full.TransformPoint(&ux1, &uy1);
    double u = std::fabs(ux1 - ux0), v = std::fabs(uy1 - uy0);
    if (u > kMaxTileSide || v > kMaxTileSide) {
        // Both axes shrink by one factor, which keeps the proportions: 8192 by 2048 pixels gets
        // 0.5 and becomes 4096 by 1024. full has to be built anew, since the corners and the
        // child's matrix are taken from it below.
        const double shrink = kMaxTileSide / std::max(u, v);
        sx *= shrink;
        sy *= shrink;
        const double again[6] = {sx, 0, 0, sy, 0, 0};
        P.Set(again);
        M.CopyTo(&full);
        full.PreMultiply(&P);
        u *= shrink;
        v *= shrink;
    }
    pattern->m_xscale = 1 / sx;
    pattern->m_yscale = 1 / sy;
    // Rounds up from a fraction of about 0.6: 12.5 gives 12, 12.7 gives 13. A result of 0 is
    // raised to one pixel below.
    auto round6 = [](double x) {
        const double whole = std::floor(x);
        return static_cast<int>(x - whole >= 0.6 ? whole + 1 : whole);
    };
    const int width = std::max(1, round6(u)), height = std::max(1, round6(v));
    // The mapped corners of the box: the tile's extent and its offset.
    double xs[4] = {bbox[0], bbox[0], bbox[2], bbox[2]}, ys[4] = {bbox[1], bbox[3], bbox[3], bbox[1]};
    double minX = 1e300, minY = 1e300, maxY = -1e300;
    for (int i = 0; i < 4; ++i) {
        full.TransformPoint(&xs[i], &ys[i]);
        minX = std::min(minX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    const double tileHeight = maxY - minY;
    // The tile sees only its own resources, but reads its texts with this page's CID maps.
    Ctmppdftofig child(GetFontCache(), GetMapFolder(), GetSecondFolder(), m_cidmaps, nullptr);
    if (int r = child.LoadSharedTables(); r < 0) return r;
    if (int r = child.CopySettingsFrom(*this); r < 0) return r;
    child.SetContentKinds(7);
    child.SetFormDepth(GetFormDepth() + 1);
    child.SharePageBudget(*this);
    child.FormChain() = m_formchain;
    // The child carries this pattern's number in its chain, so a use of the pattern inside its own
    // cell is found by the check near the top of this method.
    if (objectNumber != 0) child.FormChain().push_back(objectNumber);
    Cfigs document(nullptr);
    Ccomlength w, h;
    w.SetPoints(width);
    h.SetPoints(height);
    document.page.paper.SetPaper("free", 256, v > u ? 1 : 0, &w, &h, 0);
    const double flip[6] = {1, 0, 0, -1, 0, tileHeight};
    Cpdfmatrix outerA, outerB;
    outerA.Set(flip);
    full.CopyTo(&outerB);
    // Moves the mapped box to the origin: with minX -30 the drawing shifts right by 30. The shift
    // has to follow the full mapping, as minX and minY are measured in its result.
    const double shift[6] = {1, 0, 0, 1, -minX, -minY};
    Cpdfmatrix translate;
    translate.Set(shift);
    translate.PreMultiply(&outerB);
    translate.CopyTo(&outerB);
    child.ConvertForm(&document, pattern->GetData(), pattern->GetLength(), pattern->m_resources.get(), &outerA,
                      &outerB, bbox, 0, nullptr);
    auto bitmap = std::unique_ptr<Cwbmp>(new (std::nothrow) Cwbmp);
    if (!bitmap) return Fail(-201, __LINE__);
    if (int r = fig_rendertobmp(&document, bitmap.get(), GetFontCache()); r < 0) return r;
    const double xstep = std::fabs(pattern->m_xstep), ystep = std::fabs(pattern->m_ystep);
    // Steps and box sides are compared by their whole parts, so a step of 10.4 on a box of 10
    // needs no cut.
    if (static_cast<int>(xstep) != static_cast<int>(bw) || static_cast<int>(ystep) != static_cast<int>(bh)) {
        // The step in the tile's pixels: a tile drawn finer than a pixel a unit, or turned,
        // has its cell as many pixels wide and high as the step maps to.
        double sx0 = 0, sy0 = 0, sx1 = xstep, sy1 = ystep;
        full.TransformPoint(&sx0, &sy0);
        full.TransformPoint(&sx1, &sy1);
        // The small addition keeps a step that maps to 19.9999999 from being cut to 19 instead of
        // 20.
        const int stepW = static_cast<int>(std::fabs(sx1 - sx0) + 1e-6), stepH = static_cast<int>(std::fabs(sy1 - sy0) + 1e-6);
        // A null result, from blank candidates or a step under one pixel, leaves the whole bitmap
        // as the tile.
        if (Cwbmp* cut = pdftofig_croptile(bitmap.get(), stepW, stepH)) bitmap.reset(cut);
    }
    // The tile is set last, so a failure above leaves m_tile null.
    pattern->m_tile = std::move(bitmap);
    pattern->DropData();
    return 0;
}
