// Raster images of the SXF output: each one a JPEG file beside the SXF file and a symbol
// named after it (the "ATRU" attribute convention) holding a frame around the image,
// placed once on the sheet. Thin black and white images become lines again, images are
// merged before output, and soft-masked images are blended with their masks.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/imagefile.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"
#include "platform/files/files.h"
#include "platform/files/durable_batch.h"
#include "platform/files/durable_write.h"

namespace sxf = platform::sxf;

namespace {

// Sets the error record and hands the same code back, so that a failing path can record and return
// in one statement. Callers pass their own __LINE__, which would otherwise name this helper.
int Recorded(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

int MirrorColumns(Cwbmp* bitmap) {
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    // Swapping stops at half the width, since going on would swap every pair back; with 5 columns,
    // 0 and 4 then 1 and 3 change places and column 2 stays.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            const std::uint32_t a = bitmap->GetPixel(x, y), b = bitmap->GetPixel(w - 1 - x, y);
            bitmap->SetPixel(x, y, b);
            bitmap->SetPixel(w - 1 - x, y, a);
        }
    return 0;
}

int MirrorRows(Cwbmp* bitmap) {
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = bitmap->GetPixel(x, y), b = bitmap->GetPixel(x, h - 1 - y);
            bitmap->SetPixel(x, y, b);
            bitmap->SetPixel(x, h - 1 - y, a);
        }
    return 0;
}

bool Near(const unsigned char rgb[3], int r, int g, int b) {
    // The tolerance holds for each channel by itself, so 235, 235, 235 still counts as white and
    // 234, 255, 255 does not.
    return std::abs(rgb[0] - r) <= 20 && std::abs(rgb[1] - g) <= 20 && std::abs(rgb[2] - b) <= 20;
}

// The box of an image shape (points, y down); width and height may be negative.
Cwbrect BoxOf(const Cfiginsfile* image) { return image->rect; }

}  // namespace

// Marks number 1 of the colours, line types and widths, the numbers that WriteImage puts into its
// frame. The two must change together.
void figtosxf_markframeattributes(Cfigtosxfopt* options) {
    options->MarkColourUsed(1);
    options->MarkLineTypeUsed(1);
    options->MarkWidthUsed(1);
}

// Writes the JPEG file first and then opens the symbol with its frame. An image that is left out
// returns 0 with m_name empty, which PlaceImage reads as nothing to place. The bitmap is mirrored
// in place, while the box is a copy, so the caller's rectangle keeps its sign.
int Cfigtosxfwbmp::WriteImage(Cfigtosxfopt* options, Cwbmp* bitmap, const Cfiglayeridlist& layers, Cwbrect box) {
    m_name.clear();
    // A box without area gives no resolution: such an image is left out.
    if (bitmap == nullptr || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0 || std::fabs(box.width) < 1e-9 ||
        std::fabs(box.height) < 1e-9)
        return 0;
    std::string name, path;
    int r = options->MakeImageSymbolName(&name, &path);
    if (r < 0) return r;
    // A negative width means the image runs leftwards from x. A box at x 100 of width -40 becomes
    // one at x 60 of width 40 with the columns mirrored, so the density and the frame below work
    // with positive sizes.
    if (box.width < 0) {
        MirrorColumns(bitmap);
        box.width = -box.width;
        box.x -= box.width;
    }
    if (box.height < 0) {
        MirrorRows(bitmap);
        box.height = -box.height;
        box.y -= box.height;
    }
    Cwjpginfo info;
    info.explicitDensity = 1;
    info.densityUnit = 1;
    // Points are 72 to the inch, so this is pixels per inch, rounded up from a fraction of 0.6:
    // 1000 pixels over 700 points give 102.86 + 0.4, cut to 103. The division relies on the zero
    // size test above.
    info.xDensity = static_cast<int>(72.0 * bitmap->GetWidth() / box.width + 0.4);
    info.yDensity = static_cast<int>(72.0 * bitmap->GetHeight() / box.height + 0.4);
    info.xResolution = info.xDensity;
    info.yResolution = info.yDensity;
    // Written under a temporary name beside its place and committed there, so that a
    // failure or a crash leaves no half a file; the temporary goes with a signal that ends
    // the program, and the next writer into the folder removes one that a kill left.
    platform::files::DurableBatch* batch = options->sxf.batch;
    const std::string native = batch != nullptr ? batch->NativeTarget(path) : platform::files::NativePath(path);
    platform::files::DurableWrite written;
    const int opened = native.empty() ? ENOENT : written.Open(native);
    // The stream closes a descriptor of its own; the write keeps its own for the commit.
    const int fd = opened == 0 ? dup(written.Descriptor()) : -1;
    std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) close(fd);
        // The code of a file that cannot be opened, as the image writer gives it.
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path.c_str());
        return -20;
    }
    r = bitmap->WriteJpeg(file, options->settings.jpegQuality, 0, &info);
    // Closing flushes what the stream still buffers, so a full disk may show only here. It has to
    // come before the commit, which would otherwise put an incomplete file in place.
    const bool closed = std::fclose(file) == 0;
    // The order of the tests matters: the commit is reached only after the JPEG was written and
    // the stream closed without error.
    if (r < 0 || !closed || written.Commit() != 0) {
        // A negative code from WriteJpeg is kept as it is; a failed close or commit has no code
        // yet and becomes -22.
        if (r >= 0) {
            r = -22;
            comerr_set(-22, nullptr, __LINE__);
        }
        comerr_addstr("Filename", path.c_str());
        return r;
    }
    // The path is listed once the commit has succeeded, so a failed image never enters
    // filesWritten.
    if ((r = options->filesWritten.AddString(path.c_str())) < 0) return r;
    if ((r = options->BeginSymbol(name.c_str(), 3)) < 0) return r;
    // Set only after the symbol was opened, so PlaceImage cannot refer to a symbol that
    // BeginSymbol refused.
    m_name = name;
    // Five corners for four sides: the last repeats the first to close the frame. They are still
    // in points here, and the loop below turns them into sheet coordinates one by one.
    double xs[5] = {box.x, box.x, box.x + box.width, box.x + box.width, box.x};
    double ys[5] = {box.y + box.height, box.y, box.y, box.y + box.height, box.y + box.height};
    sxf::PolylineStruct frame{};
    frame.layer = options->GetLayerNo(layers);
    frame.color = 1;
    frame.type = 1;
    frame.line_width = 1;
    frame.number = 5;
    for (int i = 0; i < 5; ++i) {
        figtosxf_topaper(options, &xs[i], &ys[i]);
        frame.x.push_back(xs[i]);
        frame.y.push_back(ys[i]);
    }
    return options->WriteFeature("POLYLINE", &frame);
}

int Cfigtosxfwbmp::PlaceImage(Cfigtosxfopt* options, const Cfiglayeridlist& layers) {
    // An empty name means WriteImage left the image out or failed before its symbol was opened.
    if (m_name.empty()) return 0;
    sxf::SfigLocateStruct record{};
    record.layer = options->GetLayerNo(layers);
    std::strncpy(record.name, m_name.c_str(), 256);
    // The frame inside the symbol already has sheet coordinates, so the symbol is placed at scale
    // 1 and the fields not set here stay zero from the initialiser.
    record.ratio_x = 1.0;
    record.ratio_y = 1.0;
    return options->WriteFeature("SFIG_LOCATE", &record);
}

bool figtosxf_cropimage(const Cfigtosxfopt* options, int width, int height, Cwbrect* box, Cfigtosxfwindow* window) {
    const double s = options->settings.imageScale;
    // The window is in pixels, cut to whole numbers and kept within the width x height image. With
    // a scale of 2 and an image 100 wide, a box at x 10.3 of width 50.7 gives left 20 and a width
    // of 80, the lesser of 101 and 80.
    window->left = std::max(0, static_cast<int>(s * box->x));
    window->top = std::max(0, static_cast<int>(s * box->y));
    window->width = std::min(static_cast<int>(s * box->width), width - window->left);
    window->height = std::min(static_cast<int>(s * box->height), height - window->top);
    // Nothing of the box lies in the image: the box is zeroed, so the caller must not use its old
    // position after a false result.
    if (window->width <= 0 || window->height <= 0) {
        box->Set(0, 0, 0, 0);
        return false;
    }
    box->x = box->x - (box->x * s - window->left) / kFigtosxfPointsPerMm;
    box->y = box->y - (box->y * s - window->top) / kFigtosxfPointsPerMm;
    return true;
}

int figtosxf_renderbox(Cfigtosxfopt* options, Cfigs* document, Cwbrect* box, Cwbmp* bitmap) {
    const double w = document->page.paper.GetWidthPoints(), h = document->page.paper.GetHeightPoints();
    // The page size is checked before it is converted to int and before any rendering starts.
    if (const int r = fig_checkrendersize(w, h); r < 0) return r;
    Cfigtosxfwindow window;
    // A page under one point still counts as one pixel. When the window is empty the result is 0,
    // the bitmap stays as it was passed in and the box is zero, so success alone doesn't mean that
    // something was rendered.
    if (!figtosxf_cropimage(options, std::max(1, static_cast<int>(w)), std::max(1, static_cast<int>(h)), box, &window))
        return 0;
    return figtosxf_render(options, document, window.left, window.top, window.width, window.height, bitmap);
}

// ---- Image shapes ----

int Cfigtosxfinsfile::Attach(Cfigcom* shape) {
    m_shape = shape;
    // The cast is unchecked: the shape must really be a Cfiginsfile. m_shape and m_image point to
    // the same object, and neither is owned by this assignment.
    m_image = static_cast<Cfiginsfile*>(shape);
    return 0;
}

// Decides whether the image is written as lines, and if so finds them. Each call starts afresh,
// and every early return leaves m_thin at 0, which means an ordinary image.
int Cfigtosxfinsfile::AnalyseThinLine(Cfigtosxfopt* options) {
    m_thin = 0;
    m_lines.clear();
    const Cwbrect box = BoxOf(m_image);
    const Cwbmp* bitmap = m_image->picture.GetBitmap();
    if (bitmap == nullptr) return 0;
    // At most one point across, whichever way the box runs. A box that is small both ways counts
    // as vertical, because the choices below test vertical first.
    const bool vertical = std::fabs(box.width) <= 1.0, horizontal = std::fabs(box.height) <= 1.0;
    if (!vertical && !horizontal) return 0;
    for (int y = 0; y < bitmap->GetHeight(); ++y)
        for (int x = 0; x < bitmap->GetWidth(); ++x) {
            unsigned char rgb[3];
            bitmap->GetPixelRGB(x, y, rgb);
            // One pixel that is neither near black nor near white keeps the whole image an image,
            // as lines could not show its colour.
            if (!Near(rgb, 0, 0, 0) && !Near(rgb, 255, 255, 255)) return 0;
        }
    m_thin = 1;
    m_thinWidth = vertical ? std::fabs(box.width) : std::fabs(box.height);
    // The number of pixels along the line; each covers one step of the box's length, and a
    // negative length gives a negative step.
    const int n = vertical ? bitmap->GetHeight() : bitmap->GetWidth();
    double ox = box.x, oy = box.y;
    figtosxf_topaper(options, &ox, &oy);
    const double step = (vertical ? box.height : box.width) / n / kFigtosxfPointsPerMm;
    auto pointAt = [&](int k) {
        return vertical ? Cfigtosxfcalcpoint(ox, oy - k * step) : Cfigtosxfcalcpoint(ox + k * step, oy);
    };
    int runStart = -1;
    // Runs one past the last pixel, where black stays false, so that a run reaching the end is
    // closed too. For white, black, black, white, black the lines go from 1 to 3 and from 4 to 5.
    for (int k = 0; k <= n; ++k) {
        bool black = false;
        if (k < n) {
            unsigned char rgb[3];
            // Row height - 1 belongs to the edge at box.y, so the rows are read downwards from it
            // while pointAt moves away from that edge. A horizontal line is read from that row
            // alone, a vertical one from column 0.
            if (vertical)
                bitmap->GetPixelRGB(0, bitmap->GetHeight() - 1 - k, rgb);
            else
                bitmap->GetPixelRGB(k, bitmap->GetHeight() - 1, rgb);
            black = Near(rgb, 0, 0, 0);
        }
        if (black && runStart < 0) runStart = k;
        if (!black && runStart >= 0) {
            m_lines.emplace_back(pointAt(runStart), pointAt(k));
            runStart = -1;
        }
    }
    return 0;
}

// Runs the thin line test whose result WriteDefinitions, Write and the merging of neighbours rely
// on, so it has to come before them.
int Cfigtosxfinsfile::Register(Cfigtosxfopt* options) {
    if (AnalyseThinLine(options) < 0) return 0;
    if (m_thin) {
        // Write gives its LINE features colour 1 and line type 1, so those are marked; the width
        // is registered because Write looks its number up again by the same value.
        options->MarkColourUsed(1);
        options->MarkLineTypeUsed(1);
        return RegisterWidth(options, m_thinWidth);
    }
    figtosxf_markframeattributes(options);
    return 0;
}

int Cfigtosxfinsfile::WriteDefinitions(Cfigtosxfopt* options) {
    // Thin images need neither a file nor a symbol, as Write draws them directly.
    if (m_thin) return 0;
    return m_wbmp.WriteImage(options, m_image->picture.GetBitmap(), m_shape->layerIds, BoxOf(m_image));
}

int Cfigtosxfinsfile::Write(Cfigtosxfopt* options) {
    // Needs WriteDefinitions to have run for this object, since the symbol's name is kept in
    // m_wbmp.
    if (!m_thin) return m_wbmp.PlaceImage(options, m_shape->layerIds);
    const int layer = options->GetLayerNo(m_shape->layerIds);
    const int width = options->GetWidthNo(m_thinWidth);
    for (const Cfigtosxfcalcline& line : m_lines) {
        const sxf::LineStruct record{layer, 1, 1, width, line.start.x, line.start.y, line.end.x, line.end.y};
        if (const int r = options->WriteFeature("LINE", &record); r < 0) return r;
    }
    return 0;
}

int Cfigtosxfinsfile::Classify(Cfigtosxfopt*, const Cwbrect& paper, int* state) {
    const Cwbrect b = BoxOf(m_image);
    // The centre is tested along with the corners for images larger than the sheet: on a paper
    // from 0 to 100, a box from -50 to 150 has all corners outside but its centre at 50, 50
    // inside.
    const std::vector<Cfigtosxfcalcpoint> points = {{b.x, b.y},
                                                    {b.x + b.width, b.y},
                                                    {b.x, b.y + b.height},
                                                    {b.x + b.width, b.y + b.height},
                                                    {b.x + b.width / 2, b.y + b.height / 2}};
    *state = figtosxf_classifypoints(points, paper);
    return 0;
}

// ---- Merging ----

int Cfigtosxfcomlist::ConvertImagesTo24Bit() {
    for (int i = 0; i < GetCount(); ++i) {
        Cfigtosxfinsfile* writer = ImageAt(i);
        if (writer == nullptr) continue;
        Cwimage& picture = writer->GetImage()->picture;
        Cwbmp* bitmap = picture.GetBitmap();
        if (picture.GetKind() != 4 || bitmap == nullptr || bitmap->GetBitCount() == 24) continue;
        std::unique_ptr<Cwbmp> converted(bitmap->ConvertTo24Bit());
        if (!converted) return Recorded(-201, __LINE__);
        // The picture keeps its own bitmap object and only the contents are replaced, so pointers
        // to that bitmap stay valid. MergeInto refuses images of unequal bit counts, so converted
        // images can join where they could not before.
        bitmap->TakeOver(converted.get(), 0);
    }
    return 0;
}

namespace {

enum Adjacency { kNotAdjacent, kRight, kLeft, kAbove, kBelow };

bool Meets(double ax, double ay, double bx, double by, double t) {
    // Compared per axis, so the points may be t apart in x and in y at once.
    return std::fabs(ax - bx) <= t && std::fabs(ay - by) <= t;
}

// Where q stands by an image in the box a of width x height pixels.
Adjacency AdjacencyOf(const Cwbrect& a, double width, double height, const Cfiginsfile& q) {
    const Cwbrect& b = q.rect;
    // The tolerance comes from the pixel count of the shared side, yet it is applied to box
    // coordinates: 2000 pixels allow a difference of 1. Both ends of the shared edge must meet, so
    // images of unequal side lengths are not adjacent.
    double t = height * 0.0005;
    if (Meets(a.GetMaxX(), a.y, b.x, b.y, t) && Meets(a.GetMaxX(), a.GetMaxY(), b.x, b.GetMaxY(), t)) return kRight;
    if (Meets(a.x, a.y, b.GetMaxX(), b.y, t) && Meets(a.x, a.GetMaxY(), b.GetMaxX(), b.GetMaxY(), t)) return kLeft;
    t = width * 0.0005;
    if (Meets(a.x, a.y, b.x, b.GetMaxY(), t) && Meets(a.GetMaxX(), a.y, b.GetMaxX(), b.GetMaxY(), t)) return kAbove;
    if (Meets(a.x, a.GetMaxY(), b.x, b.y, t) && Meets(a.GetMaxX(), a.GetMaxY(), b.GetMaxX(), b.y, t)) return kBelow;
    return kNotAdjacent;
}

bool SamePalette(const Cwbmp& a, const Cwbmp& b) {
    // Bitmaps without palette entries match here, as there is nothing to compare.
    if (a.GetPaletteCount() != b.GetPaletteCount()) return false;
    for (int i = 0; i < a.GetPaletteCount(); ++i) {
        const Cwbmprgb& x = a.GetPalette()[i];
        const Cwbmprgb& y = b.GetPalette()[i];
        if (x.r != y.r || x.g != y.g || x.b != y.b) return false;
    }
    return true;
}

// 1 merged, 0 not compatible, or a negative code.
int MergeInto(Cfiginsfile* p, Cfiginsfile* q, Adjacency where) {
    Cwbmp* a = p->picture.GetBitmap();
    const Cwbmp* b = q->picture.GetBitmap();
    // Pixels are joined without conversion, so both images must use the same depth, and an index
    // must mean the same colour in both.
    if (a->GetBitCount() != b->GetBitCount() || !SamePalette(*a, *b)) return 0;
    const bool vertical = where == kAbove || where == kBelow;
    // The boxes may touch exactly while the pixel counts of the shared side differ; such images
    // cannot form one rectangle of pixels and stay apart.
    if (vertical ? a->GetWidth() != b->GetWidth() : a->GetHeight() != b->GetHeight()) return 0;
    int r = 0;
    switch (where) {
        case kAbove: {
            // Q's rows over P's.
            Cwbmp merged;
            // Appending adds at the end only, so the joined picture is built from a copy of Q and
            // then moved into P's bitmap. P is untouched if either step fails.
            if ((r = merged.Copy(*b)) < 0 || (r = merged.AppendBelow(*a)) < 0) return r;
            a->TakeOver(&merged, 0);
            // With y downwards the corner moves up by Q's height: P at y 100 of height 50 and Q at
            // y 60 of height 40 give y 60 and height 90.
            p->rect.y -= q->rect.height;
            p->rect.height += q->rect.height;
            break;
        }
        case kBelow:
            if ((r = a->AppendBelow(*b)) < 0) return r;
            p->rect.height += q->rect.height;
            break;
        case kLeft: {
            Cwbmp merged;
            if ((r = merged.Copy(*b)) < 0 || (r = merged.AppendRight(*a)) < 0) return r;
            a->TakeOver(&merged, 0);
            p->rect.x -= q->rect.width;
            p->rect.width += q->rect.width;
            break;
        }
        case kRight:
            if ((r = a->AppendRight(*b)) < 0) return r;
            p->rect.width += q->rect.width;
            break;
        default:
            // Callers filter out kNotAdjacent, so reaching this is an internal error.
            comerr_set(-200, nullptr, __LINE__);
            comerr_addint("aduacent", where);
            return -200;
    }
    return 1;
}

}  // namespace

int Cfigtosxfcomlist::MergeAdjacentImages(Cfigtosxfopt*) {
    for (int i = 0; i < GetCount(); ++i) {
        Cfigtosxfinsfile* base = ImageAt(i);
        if (base == nullptr || base->IsThinLine()) continue;
        std::vector<int> merged;
        if (const int r = StackAdjacentImages(i, &merged); r < 0) return r;
        // Any other run merges one by one.
        const bool stacked = !merged.empty();
        for (int j = i + 1; !stacked && j < GetCount(); ++j) {
            Cfigtosxfinsfile* next = ImageAt(j);
            // Only writers directly after the base in the list can join it. Another shape or a
            // thin line between two images ends the run, so no image is moved past it.
            if (next == nullptr || next->IsThinLine()) break;
            const Cfiginsfile& p = *base->GetImage();
            const Cwbmp* a = p.picture.GetBitmap();
            const Adjacency where = AdjacencyOf(p.rect, a->GetWidth(), a->GetHeight(), *next->GetImage());
            if (where == kNotAdjacent) break;
            const int r = MergeInto(base->GetImage(), next->GetImage(), where);
            if (r < 0) return r;
            // Images that touch but do not fit together end the run as well; the refused one
            // becomes a base of its own later.
            if (r == 0) break;
            merged.push_back(j);
        }
        // The absorbed writers all stand after i, so i still names the base and the next turn
        // meets the first writer that was not merged.
        RemoveWriters(merged);
    }
    return 0;
}

int Cfigtosxfcomlist::StackAdjacentImages(int i, std::vector<int>* merged) {
    // The run that the merges one by one would take, found from the boxes and sizes alone:
    // a run of images above and below the first is stacked in one block, where merging
    // each into the growing image copied it again and again (16 bands of a 16000 x 16000
    // picture moved 6.5 GB).
    Cfiginsfile* p = ImageAt(i)->GetImage();
    const Cwbmp* a = p->picture.GetBitmap();
    if (a == nullptr || a->IsEmpty()) return 0;
    // The rectangle and the height grow in local copies. The image itself changes only after the
    // whole run has been stacked, so giving up early leaves it as it was.
    Cwdrect rect = p->rect;
    const int width = a->GetWidth();
    long long height = a->GetHeight();
    std::deque<const Cwbmp*> pieces{a};
    int grey = a->GetGrey();
    std::vector<int> run;
    for (int j = i + 1; j < GetCount(); ++j) {
        Cfigtosxfinsfile* next = ImageAt(j);
        if (next == nullptr || next->IsThinLine()) break;
        const Cfiginsfile& q = *next->GetImage();
        const Cwbmp* b = q.picture.GetBitmap();
        if (b == nullptr) return 0;
        const Adjacency where = AdjacencyOf(rect, width, height, q);
        if (where == kNotAdjacent || b->GetBitCount() != a->GetBitCount() || !SamePalette(*a, *b)) break;
        // A run that turns sideways, or a picture without pixels, merges one by one.
        if ((where != kAbove && where != kBelow) || b->GetWidth() != width || b->IsEmpty()) return 0;
        if (where == kAbove) {
            rect.y -= q.rect.height;
            // The pieces stand from the lowest to the highest: a base A, then B above it, then C
            // below gives C, A, B.
            pieces.push_back(b);
            grey = b->GetGrey();
        } else {
            pieces.push_front(b);
        }
        rect.height += q.rect.height;
        height += b->GetHeight();
        run.push_back(j);
    }
    if (run.empty()) return 0;
    Cwbmp* target = p->picture.GetBitmap();
    const int r = target->StackRows(std::vector<const Cwbmp*>(pieces.begin(), pieces.end()));
    // The sizes and depths were checked above, so a result of 0 is reported as an internal error
    // instead of as no merge.
    if (r <= 0) return r < 0 ? r : Recorded(-200, __LINE__);
    target->SetGrey(grey);
    p->rect = rect;
    *merged = std::move(run);
    return 0;
}

// Draws all mergeable images into one bitmap through the render document and puts a single image
// writer in their place. With fewer than two there is nothing to gain and the list stays
// unchanged.
int Cfigtosxfcomlist::MergeAllImages(Cfigtosxfopt* options) {
    std::vector<int> mergeable;
    for (int i = 0; i < GetCount(); ++i) {
        if (static_cast<Cfigtosxfcom*>(ItemAt(i))->IsMergeableImage() == 1) mergeable.push_back(i);
    }
    if (mergeable.size() < 2) return 0;
    Cfigs* render = options->renderDocument;
    if (render == nullptr) return Recorded(-11, __LINE__);
    const double scale = options->settings.imageScale;
    // The extremes start at opposite ends, so the first shape on the sheet replaces them: shapes
    // from 20 to 60 and from 40 to 90 give 20 to 90.
    double minX = options->sheet.pageWidth, minY = options->sheet.pageHeight, maxX = 0, maxY = 0;
    int appended = 0, r = 0;
    for (int i : mergeable) {
        Cfigcom* shape = static_cast<Cfigtosxfcom*>(ItemAt(i))->GetShape();
        shape->pen.width *= scale;
        double x0, y0, x1, y1;
        shape->GetBounds(&x0, &y0, &x1, &y1);
        minX = std::min(minX, std::min(x0, x1));
        minY = std::min(minY, std::min(y0, y1));
        maxX = std::max(maxX, std::max(x0, x1));
        maxY = std::max(maxY, std::max(y0, y1));
        if (render->page.shapes.AddTail(shape->kind, shape, &r) == nullptr) break;
        ++appended;
    }
    auto bitmap = std::make_unique<Cwbmp>();
    Cwbrect box(minX, minY, maxX - minX, maxY - minY);
    if (r >= 0) r = figtosxf_renderbox(options, render, &box, bitmap.get());
    // The shapes are only lent to the render document. As many nodes are taken off its tail as
    // were added, also after a failed render, so it keeps no pointer to them.
    for (int k = 0; k < appended && render->page.shapes.GetLast() != nullptr; ++k)
        render->page.shapes.RemoveNode(render->page.shapes.GetLast());
    for (int i : mergeable) static_cast<Cfigtosxfcom*>(ItemAt(i))->GetShape()->pen.width /= scale;
    if (r < 0) return r;
    // Done only after the render succeeded; an error before this leaves the writers in the list.
    RemoveWriters(mergeable);
    auto* image = new (std::nothrow) Cfiginsfile;
    if (image == nullptr) return Recorded(-201, __LINE__);
    image->rect.Assign(box);
    image->picture.SetBitmap(bitmap.release(), 4);
    // Until ownedShapes accepts the image this method must delete it; afterwards the list holds
    // it, and the failures below leave it alone.
    if (ownedShapes.AddTail(image->kind, image, &r) == nullptr) {
        delete image;
        return r < 0 ? r : -201;
    }
    int code = 0;
    Cfigtosxfcom* writer = figtosxf_newwriter(image, &code);
    if (writer == nullptr) return code < 0 ? code : Recorded(-201, __LINE__);
    if ((r = InsertWriter(0, writer)) < 0) {
        delete writer;
        return r;
    }
    // The new writer has not been through registration, so its thin line test and its marks are
    // made here.
    return writer->Register(options);
}

// ---- Masks ----

int Cfigtosxf_blendmaskimg::Blend(Cfiginsfile* image) {
    if (image == nullptr || image->maskMode != 1) return Recorded(-11, __LINE__);
    Cwbmp* bitmap = image->picture.GetBitmap();
    const Cwbmp* mask = image->picture.GetMask();
    if (bitmap == nullptr || mask == nullptr) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr(nullptr, "Image mask error");
        return -9999;
    }
    // Image and mask are read at the same x and y, so a mask of another size is refused, not
    // scaled.
    if (bitmap->GetWidth() != mask->GetWidth() || bitmap->GetHeight() != mask->GetHeight())
        return Recorded(-11, __LINE__);
    Cwbmp blended;
    // Always 24 bits, since the mixed colours need not exist in the image's palette.
    if (blended.Create(24, bitmap->GetWidth(), bitmap->GetHeight(), 0, nullptr, 0, nullptr) < 0)
        return Recorded(-201, __LINE__);
    for (int y = 0; y < bitmap->GetHeight(); ++y)
        for (int x = 0; x < bitmap->GetWidth(); ++x) {
            unsigned char v[3], m[3];
            bitmap->GetPixelRGB(x, y, v);
            mask->GetPixelRGB(x, y, m);
            // Each channel is mixed with white by its mask value: 255 keeps the colour and 0 gives
            // white. A value of 100 under a mask of 51 gives 204 + 20 = 224.
            int out[3];
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<int>((255.0 - m[k]) / 255.0 * 255.0 + v[k] * m[k] / 255.0);
            blended.SetPixel(x, y, bmp_rgb(out[0], out[1], out[2]));
        }
    // The mask and maskMode stay as they are, so another call would blend the result once more.
    bitmap->TakeOver(&blended, 0);
    return 0;
}

int Cfigtosxf_blendmaskimg::BlendDocument(Cfigs* document) {
    for (Cfigcininfo* chain : {&document->page.shapes, &document->page.overlay}) {
        for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
            // Taken before the node can be removed below.
            Ccindata* next = node->GetNext();
            // Only a shape of the image kind is asked whether it is an image.
            Cfigcom* shape = chain->ShapeOf(node);
            auto* image = shape != nullptr && shape->kind == kFigInsFile ? dynamic_cast<Cfiginsfile*>(shape) : nullptr;
            if (image != nullptr) {
                if (image->maskMode == 1) {
                    if (const int r = Blend(image); r < 0) return r;
                } else if (image->maskMode >= 2 && image->maskMode <= 4) {
                    // Images with mask modes 2 to 4 are dropped from the page without being drawn.
                    // The shape is deleted only where the chain owns it, and after its node is
                    // gone.
                    chain->RemoveNode(node);
                    if (chain->IsOwner()) delete image;
                }
            }
            node = next;
        }
    }
    return 0;
}
