// Filled regions: a colour fill over composite curves of its boundaries, one fill feature
// per hatch area; regions whose fill SXF cannot express (patterns, crossing holes) as
// images. Clips: a fill of the clip path, hatching, a defined hatch style or an image of
// the clipped drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wdimage.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"

namespace sxf = platform::sxf;

namespace {

// Records the error with the source line and a named value, then hands back -200, so a caller can
// report and leave in a single return statement.
int DetailError(const char* tag, long value, int line) {
    comerr_set(-200, nullptr, line);
    comerr_addint(tag, value);
    return -200;
}

std::vector<Cfigtosxfcalcpoint> PointsOf(const Cwbflagposlist& list) {
    Cfigtosxfcalcpointlist points;
    points.AddSubpath(list);
    return points.points;
}

// The distinct points of the list, counted up to `limit` (the callers ask no further), so
// that no point meets more than `limit` others.
int DistinctCount(const Cwbflagposlist& list, std::size_t limit, std::vector<Cfigtosxfcalcpoint>* out = nullptr) {
    Cfigtosxfcalcpointlist distinct;
    // Stopping at the limit makes the result a capped count. With limit 3, a square gives 3,
    // meaning "three or more"; to learn that a list has exactly three points, the caller must ask
    // with limit 4.
    for (int i = 0; i < list.GetCount() && distinct.points.size() < limit; ++i)
        distinct.AddUnique({list.At(i)->x, list.At(i)->y});
    if (out != nullptr) *out = distinct.points;
    return static_cast<int>(distinct.points.size());
}

// Counts equal pairs, so the result is the number of shared corners only when neither list repeats
// a point. BuildAreas passes lists that DistinctCount has already reduced.
int SharedCorners(const std::vector<Cfigtosxfcalcpoint>& a, const std::vector<Cfigtosxfcalcpoint>& b) {
    int n = 0;
    for (const auto& p : a)
        for (const auto& q : b)
            if (p.IsEqual(q)) ++n;
    return n;
}

}  // namespace

// The area owns its hole lists through raw pointers. WriteAreaCurves may have set some of them to
// null already, which delete accepts.
Cfigtosxfhatcharea::~Cfigtosxfhatcharea() {
    for (Cwbflagposlist* list : inner) delete list;
}

// The answer comes back in *flag; the return value is 0 on every path. The search ends at the
// first area that shows an overlap.
int Cfigtosxfhatcharealist::HasOverlap(int* flag) const {
    *flag = 0;
    for (const auto& area : areas) {
        const std::vector<Cfigtosxfcalcpoint> outer = PointsOf(area->outer);
        for (std::size_t i = 0; i < area->inner.size(); ++i) {
            const std::vector<Cfigtosxfcalcpoint> hole = PointsOf(*area->inner[i]);
            // State 1 is the result BuildAreas reads as "the second list lies inside the first".
            // States 2 and 3 therefore mean that the outline does not cleanly hold this hole.
            const int state = figtosxf_containment(outer, hole);
            if (state == 2 || state == 3) *flag = 1;
            for (std::size_t k = i + 1; k < area->inner.size() && *flag == 0; ++k) {
                // The arguments run from the later hole to the current one, so state 1 here means
                // that hole i lies inside hole k. The loop condition skips these tests once the
                // outline test has set the flag.
                const int s = figtosxf_containment(PointsOf(*area->inner[k]), hole);
                if (s == 1 || s == 3) *flag = 1;
            }
            if (*flag) return 0;
        }
    }
    return 0;
}

// ---- Regions ----

int Cfigtosxfreggon::Attach(Cfigcom* shape) {
    // The cast is unchecked, so the caller must pass a matching shape. Cfigtosxfclip::Attach also
    // comes through here with its clip.
    m_reggon = static_cast<Cfigreggon*>(shape);
    return Cfigtosxfregline::Attach(shape);
}

// Rebuilds m_areas from the path on each call: cut the path into closed lists, drop the degenerate
// ones, then sort the rest into outlines and holes. The result holds copies of the points, so the
// path is not altered. A negative return can leave m_areas partly filled.
int Cfigtosxfreggon::BuildAreas(const Cfigtosxfopt* options) {
    m_areas.areas.clear();
    std::vector<std::unique_ptr<Cwbflagposlist>> lists;
    for (int i = 0; i < m_regline->path.GetCount(); ++i) {
        const Cwbflagposlist* sub = m_regline->path.Sub(i);
        for (int k = 0; k < sub->GetCount(); ++k) {
            Cwbflagposref p = sub->At(k);
            // A new list starts at each subpath and also at a point with flag 6 within one. A
            // subpath of eight points with flag 6 at index 4 gives two lists of four.
            if (lists.empty() || k == 0 || p->flag == 6) {
                auto list = std::unique_ptr<Cwbflagposlist>(new (std::nothrow) Cwbflagposlist);
                if (!list) return -201;
                lists.push_back(std::move(list));
            }
            if (const int r = lists.back()->AddPoint(p->flag, p->x, p->y); r < 0) return r;
        }
    }
    std::vector<std::unique_ptr<Cwbflagposlist>> kept;
    // Fewer than three distinct points enclose no surface, so such lists are dropped before one
    // can become an outline or a hole.
    for (auto& list : lists)
        if (DistinctCount(*list, 3) > 2) kept.push_back(std::move(list));
    // No usable list is not an error: the areas stay empty and the caller writes no curves.
    if (kept.empty()) return 0;
    // The returned pointer stays valid while more areas are added, because the container holds
    // pointers to the areas and not the areas themselves.
    auto newArea = [&](std::unique_ptr<Cwbflagposlist>& outer) -> Cfigtosxfhatcharea* {
        auto area = std::make_unique<Cfigtosxfhatcharea>();
        area->outer.CopyFrom(*outer);
        m_areas.areas.push_back(std::move(area));
        return m_areas.areas.back().get();
    };
    // The area takes ownership of the new hole, and its destructor frees it. An allocation failure
    // gives -201, as for the lists above.
    auto addHole = [](Cfigtosxfhatcharea* area, const Cwbflagposlist& list) {
        auto* hole = new (std::nothrow) Cwbflagposlist;
        if (hole == nullptr) return -201;
        hole->CopyFrom(list);
        area->inner.push_back(hole);
        return 0;
    };
    // A strip of triangles, each sharing an edge with the one before: one area each.
    if (kept.size() >= 2) {
        bool strip = true;
        std::vector<Cfigtosxfcalcpoint> previous, corners;
        for (std::size_t i = 0; i < kept.size() && strip; ++i) {
            // Limit 4 lets a quadrilateral count as 4 and end the strip. Triangles (0,0) (1,0)
            // (0,1) and (1,0) (1,1) (0,1) share two corners, hence an edge, and pass. Without this
            // case, neighbouring triangles could end up as holes of the first one.
            strip = DistinctCount(*kept[i], 4, &corners) == 3 && (i == 0 || SharedCorners(previous, corners) == 2);
            previous = corners;
        }
        if (strip) {
            for (auto& list : kept) newArea(list);
            return 0;
        }
    }
    // With splitting off, the first list is the outline and all later ones become its holes,
    // wherever they lie. HasOverlap may then meet holes that are not inside their outline.
    if (options->settings.splitCrossingHatch == 0) {
        Cfigtosxfhatcharea* area = newArea(kept[0]);
        for (std::size_t i = 1; i < kept.size(); ++i)
            if (const int r = addHole(area, *kept[i]); r < 0) return r;
        return 0;
    }
    // A list alone is its area: no point of it need be flattened to ask what holds what.
    if (kept.size() == 1) {
        newArea(kept[0]);
        return 0;
    }
    // points, boxes, boxArea, place and taken all share the index of kept; only byArea is in order
    // of size.
    std::vector<std::vector<Cfigtosxfcalcpoint>> points;
    std::vector<Cwbrect> boxes;
    for (auto& list : kept) {
        points.push_back(PointsOf(*list));
        // The box starts as an empty one at the first point and grows from there. Reading element
        // 0 relies on the filter above, which let no empty list through.
        Cwbrect box(points.back()[0].x, points.back()[0].y, 0, 0);
        for (const Cfigtosxfcalcpoint& p : points.back()) box.ExtendToPoint(p.x, p.y);
        boxes.push_back(box);
    }
    // Lists whose boxes are apart are outside each other: no point test needed.
    auto apart = [&](std::size_t a, std::size_t b) {
        const Cwbrect& p = boxes[a];
        const Cwbrect& q = boxes[b];
        constexpr double t = 0.0001;
        // Boxes that merely touch, or miss each other by no more than 0.0001, do not count as
        // apart and still go to the point test.
        return q.x > p.GetMaxX() + t || q.GetMaxX() < p.x - t || q.y > p.GetMaxY() + t || q.GetMaxY() < p.y - t;
    };
    // A list lies most likely in one whose box is a little larger: those are asked first,
    // from the next larger box up, then the smaller ones. Which list holds it does not
    // matter, so nested lists in any order find theirs at once.
    std::vector<std::size_t> byArea(kept.size()), place(kept.size());
    std::vector<double> boxArea(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const double a = boxes[i].width * boxes[i].height;
        // The comparison is false for NaN as well as for negative areas, and both become infinity.
        // A NaN left in place would break the ordering that std::sort requires.
        boxArea[i] = a >= 0 ? a : std::numeric_limits<double>::infinity();
        byArea[i] = i;
    }
    std::sort(byArea.begin(), byArea.end(), [&](std::size_t a, std::size_t b) {
        // The index decides between equal areas, so the order is the same on every run.
        return boxArea[a] != boxArea[b] ? boxArea[a] < boxArea[b] : a < b;
    });
    // place is the inverse of byArea: it tells at which rank of size a list stands.
    for (std::size_t k = 0; k < byArea.size(); ++k) place[byArea[k]] = k;
    std::vector<bool> taken(kept.size(), false);
    for (std::size_t s = 0; s < kept.size(); ++s) {
        if (taken[s]) continue;
        bool inside = false;
        for (std::size_t step = 1; step < kept.size() && !inside; ++step) {
            // Visits each other list once, upwards first and then down. With five lists and place
            // 2, steps 1 to 4 give ranks 3, 4, 1 and 0: once 2 + 3 reaches the size, the index
            // becomes 5 - 1 - 3 = 1.
            const std::size_t at = place[s] + step < kept.size() ? place[s] + step : kept.size() - 1 - step;
            const std::size_t o = byArea[at];
            inside = !apart(o, s) && figtosxf_containment(points[o], points[s]) == 1;
        }
        // A list held by another opens no area. It stays untaken, so that the outline holding it
        // can collect it below.
        if (inside) continue;
        Cfigtosxfhatcharea* area = newArea(kept[s]);
        taken[s] = true;
        // Runs over all lists and not just those after s, because a hole may stand before its
        // outline in the path. With three nested squares the outermost takes both others as holes.
        // The taken mark keeps a list from joining two areas.
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (taken[k] || apart(s, k)) continue;
            const int state = figtosxf_containment(points[s], points[k]);
            // State 3 is accepted as a hole too. This keeps the conflict within one area, where
            // HasOverlap finds it and reports it.
            if (state == 1 || state == 3) {
                if (const int r = addHole(area, *kept[k]); r < 0) return r;
                taken[k] = true;
            }
        }
    }
    return 0;
}

// Must run before WriteDefinitions and Write, since both choose their output by the fillKind set
// here. It also registers the colours and pen that the later steps look up.
int Cfigtosxfreggon::Register(Cfigtosxfopt* options) {
    int r = 0;
    switch (m_shape->fill.kind) {
        case 0:
        case 9:
        case -2: {
            m_areas.fillKind = Cfigtosxfhatcharealist::kColour;
            int overlap = 0;
            // The areas are built at this point only to ask about overlaps; with the setting off,
            // the region stays a colour fill without any test.
            if (options->settings.imageCrossingHatch != 0) {
                if ((r = BuildAreas(options)) < 0) return r;
                if (m_areas.HasOverlap(&overlap) >= 0 && overlap) m_areas.fillKind = Cfigtosxfhatcharealist::kOverlapImage;
                // The curves build them again: a page's regions do not hold their areas all at once.
                m_areas.areas.clear();
            }
            break;
        }
        case -3: m_areas.fillKind = Cfigtosxfhatcharealist::kPatternImage; break;
        case -1: m_areas.fillKind = Cfigtosxfhatcharealist::kNoFill; break;
        // An unknown fill kind stops the region with an error that carries the value, instead of
        // falling back to some default fill.
        default: return DetailError("m_reggon->m_brush.m_fill", m_shape->fill.kind, __LINE__);
    }
    switch (m_areas.fillKind) {
        case Cfigtosxfhatcharealist::kColour:
            if ((r = RegisterColour(options, m_shape->fill.colour)) < 0) return r;
            figtosxf_markframeattributes(options);
            break;
        case Cfigtosxfhatcharealist::kOverlapImage:
        case Cfigtosxfhatcharealist::kPatternImage: figtosxf_markframeattributes(options); break;
        case Cfigtosxfhatcharealist::kNoFill: break;
        default: return DetailError("m_fillkind", m_areas.fillKind, __LINE__);
    }
    // Write repeats this same pen test, so an outline is written only if its pen was registered
    // here.
    return m_shape->pen.visible == 1 ? RegisterPen(options) : 0;
}

// Writes a composite curve for each outline and hole and leaves only their ids in m_areas. Write
// later hands those ids to WriteFillFeature, so the areas must not be rebuilt or cleared in
// between.
int Cfigtosxfreggon::WriteAreaCurves(Cfigtosxfopt* options) {
    if (const int r = BuildAreas(options); r < 0) return r;
    for (auto& area : m_areas.areas) {
        int id = options->BeginCompositeCurve(1, 1, 1, 0);
        if (id < 0) return id;
        int written = WritePoints(options, area->outer, 0, area->outer.GetCount() - 1, 1, 0);
        if (written < 0) return written;
        // WritePoints returning 0 means the curve got no content. The id is then marked -1, and
        // the holes of that area are skipped, having no outline to belong to.
        area->outerId = written > 0 ? id : -1;
        // The points are no longer needed once the curve is written, and releasing them here keeps
        // only the ids in memory until Write.
        area->outer.RemoveAll();
        if (written == 0) continue;
        area->innerIds.clear();
        for (Cwbflagposlist*& hole : area->inner) {
            if ((id = options->BeginCompositeCurve(1, 1, 1, 0)) < 0) return id;
            if ((written = WritePoints(options, *hole, 0, hole->GetCount() - 1, 1, 0)) < 0) return written;
            area->innerIds.push_back(written > 0 ? id : -1);
            delete hole;
            // Clearing the pointer matters on an early return: if a later hole fails, the area's
            // destructor still walks this vector and would free the list a second time.
            hole = nullptr;
        }
        area->inner.clear();
    }
    return 0;
}

// Draws the region's box from the render document into a bitmap and stores it as an image. A
// temporary document with the same paper receives the chosen shapes. Without a render document
// nothing is written, and that counts as success.
int Cfigtosxfreggon::WriteRenderedImage(Cfigtosxfopt* options, const Cfigcom* region) {
    Cfigs* render = options->renderDocument;
    if (render == nullptr) return 0;
    Cfigs temporary(nullptr);
    temporary.page.paper.Copy(render->page.paper);
    // The scale is a factor and the zoom a whole percentage: 1.5 becomes 150.
    temporary.show.zoomPercent = static_cast<int>(options->settings.imageScale * 100);
    const int mode = options->settings.imagingMode;
    const int regionLayer = region->layerIds.GetLastId();
    int r = 0;
    // The shapes added below still belong to the render document, so the temporary list must not
    // act as their owner.
    temporary.page.shapes.SetOwner(0);
    for (const Ccindata* n = render->page.shapes.GetFirst(); n != nullptr; n = n->GetNext()) {
        Cfigcom* shape = render->page.shapes.ShapeOf(n);
        const int layer = shape->layerIds.GetLastId();
        bool take = true;
        // Mode 1 keeps the shapes on the region's own layer and mode 3 those on shown layers. In
        // other modes take stays true and all shapes are drawn.
        if (mode == 1) {
            take = layer == regionLayer;
        } else if (mode == 3) {
            // A shape on no layer at all (pages without optional content) is drawn:
            // leaving it out would give an empty picture.
            const Cfiglayer* found = layer >= 0 ? render->layers.FindLayer(layer) : nullptr;
            take = layer < 0 || (found != nullptr && found->show != 0) || shape->layerIds.GetCount() == 0;
        }
        // A failed AddTail ends the loop with its code in r. The code is looked at only after the
        // list has been emptied.
        if (take && temporary.page.shapes.AddTail(shape->kind, shape, &r) == nullptr) break;
    }
    Cwbrect box;
    static_cast<const Cfigregline*>(region)->path.GetBounds(&box);
    // The cast cuts off the fraction, so a width of 0.4 becomes 1.0 while 1.9 stays as it is. A
    // thin region thus still gets a box with some extent.
    if (static_cast<long long>(box.width) < 1) box.width = 1.0;
    if (static_cast<long long>(box.height) < 1) box.height = 1.0;
    Cwbmp bitmap;
    if (r >= 0) r = figtosxf_renderbox(options, &temporary, &box, &bitmap);
    // The borrowed shapes are taken out before the temporary document is destroyed, and before the
    // error return, so this happens after a failed rendering as well.
    temporary.page.shapes.RemoveAll();
    if (r < 0) return r;
    return m_wbmp.WriteImage(options, &bitmap, region->layerIds, box);
}

int Cfigtosxfreggon::WritePatternImage(Cfigtosxfopt* options) {
    const Cwbmp* pattern = m_shape->fill.pattern;
    // A missing or empty pattern gives no image and no error. The check also keeps the tile sizes
    // above zero for the division below.
    if (pattern == nullptr || pattern->GetWidth() <= 0 || pattern->GetHeight() <= 0) return 0;
    Cwbrect box;
    GetBounds(&box);
    // One pattern pixel covers one point. Whole tiles reach the box's height and width,
    // and are cut to its whole points; a box under one point keeps the whole tiles.
    const auto tiled = [](double extent, int tile) {
        // With tiles of 8, an extent of 25 gives ceil(3.125) * 8 = 32, and an extent of 5 gives
        // one tile, 8. If both box sides are at least 1, the lines below replace these by 25 and
        // 5.
        return extent > tile ? std::ceil(extent / tile) * tile : static_cast<double>(tile);
    };
    double width = tiled(box.width, pattern->GetWidth()), height = tiled(box.height, pattern->GetHeight());
    if (box.width >= 1 && box.height >= 1) {
        width = std::floor(box.width);
        height = std::floor(box.height);
    }
    // A picture beyond what the readers make of an image is left out, as theirs are: the
    // region keeps its outline, and the page tells it.
    if (!(width * height <= static_cast<double>(kMaxDrawPixels))) {
        char size[64];
        std::snprintf(size, sizeof size, "%.0f × %.0f", width, height);
        options->notices.push_back(
            {0, std::string("パターンで塗る領域 (") + size + " 画素) が大きすぎるため、その塗りを省きました"});
        return 0;
    }
    Cwbmp image;
    if (const int r = image.Tile(*pattern, static_cast<int>(width), static_cast<int>(height)); r < 0) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    return m_wbmp.WriteImage(options, &image, m_shape->layerIds, box);
}

// Runs between Register and Write: it needs the fillKind from the first, and produces the curves
// or the image that the second refers to.
int Cfigtosxfreggon::WriteDefinitions(Cfigtosxfopt* options) {
    switch (m_areas.fillKind) {
        case Cfigtosxfhatcharealist::kColour: return WriteAreaCurves(options);
        case Cfigtosxfhatcharealist::kOverlapImage: return WriteRenderedImage(options, m_shape);
        case Cfigtosxfhatcharealist::kPatternImage: return WritePatternImage(options);
        default: return 0;
    }
}

int Cfigtosxfreggon::Write(Cfigtosxfopt* options) {
    int r = 0;
    if (m_areas.fillKind == Cfigtosxfhatcharealist::kColour) {
        sxf::FillAreaStyleColourStruct record{};
        record.layer = options->GetLayerNo(m_shape->layerIds);
        record.color = options->GetColourNo(m_shape->fill.colour);
        // Depends on the curve ids that WriteAreaCurves left in m_areas.
        r = options->WriteFillFeature("FILL_AREA_STYLE_COLOUR", &record, m_areas);
    } else if (m_areas.fillKind != Cfigtosxfhatcharealist::kNoFill) {
        // Both image kinds end here, since WriteDefinitions has already put the picture into
        // m_wbmp and only its placement remains.
        r = m_wbmp.PlaceImage(options, m_shape->layerIds);
    }
    if (r < 0) return r;
    return m_shape->pen.visible == 1 ? Cfigtosxfregline::Write(options) : 0;
}

// ---- Clips ----

namespace {

// A point's distance from the first point of its own subpath, so that a template matches wherever
// the symbol stands.
struct Offset {
    double x, y;
};
// A subpath's first point has offset zero, so a subpath can begin only at a {0, 0} entry. Here
// these are entries 0 and 4: four points, then two.
const std::vector<Offset> kStyle7Offsets = {{0, 0}, {28.347499999, 0}, {28.347499999, -14.17375}, {0, -14.17375},
                                     {0, 0}, {0, -14.173749999}};
const std::vector<Offset> kStyle8Offsets = {{0, 0},
                                     {7.015647999, -7.015647999},
                                     {0, 0},
                                     {-14.0312969, -14.03129699},
                                     {0, -28.06259299},
                                     {7.015647999, -21.04694499},
                                     {14.03129599, -28.06259299},
                                     {0, 0},
                                     {21.04694499, 21.046944999},
                                     {0, 0},
                                     {7.015647999, -7.015649}};

// Compares the points of all members, in order, with the template. Without any points it returns
// true, so the caller must first make sure that there is a subpath.
bool MatchesTemplate(const Cfigtosxfcomlist& writers, const std::vector<Offset>& pattern) {
    std::size_t next = 0;
    for (int i = 0; i < writers.GetCount(); ++i) {
        const auto* line = dynamic_cast<const Cfigtosxfregline*>(static_cast<Cfigtosxfcom*>(writers.ItemAt(i)));
        // Any member whose writer is not a line or region writer rules the template out.
        if (line == nullptr) return false;
        const Cfigregline* shape = line->GetRegline();
        for (int s = 0; s < shape->path.GetCount(); ++s) {
            const Cwbflagposlist* sub = shape->path.Sub(s);
            if (sub->GetCount() == 0) continue;
            const double ox = sub->At(0)->x, oy = sub->At(0)->y;
            for (int k = 0; k < sub->GetCount(); ++k) {
                const Offset& want = pattern[next];
                // The position carries on across subpaths and members and wraps at the end, so a
                // repeated symbol matches too: with six entries, the seventh point is compared
                // with entry 0 again.
                next = (next + 1) % pattern.size();
                if (std::fabs(sub->At(k)->x - ox - want.x) > 0.00001 || std::fabs(sub->At(k)->y - oy - want.y) > 0.00001)
                    return false;
            }
        }
    }
    return true;
}

}  // namespace

int Cfigtosxfclip::Attach(Cfigcom* shape) {
    m_clip = static_cast<Cfigclip*>(shape);
    if (const int r = Cfigtosxfreggon::Attach(shape); r < 0) return r;
    // Emptied first, so that attaching again does not leave the writers of an earlier clip in the
    // list.
    m_writers.RemoveAll();
    return m_writers.AddChain(m_clip->clipMembers);
}

// Chooses the simplest output that can show the clipped members, with an image as the fallback,
// and stores it in m_outKind. The later steps only follow that choice.
int Cfigtosxfclip::DecideOutKind(Cfigtosxfopt* options) {
    bool allPaths = true, allSegments = true;
    int subpaths = 0;
    const Cfigcom* single = nullptr;
    for (int i = 0; i < m_writers.GetCount(); ++i) {
        const Cfigcom* shape = static_cast<Cfigtosxfcom*>(m_writers.ItemAt(i))->GetShape();
        if (shape->kind != kFigRegline && shape->kind != kFigReggon) {
            // One member that is not a path settles the matter: the templates and the vector kinds
            // are then skipped and the image remains.
            allPaths = false;
            break;
        }
        const auto* path = static_cast<const Cfigregline*>(shape);
        for (int s = 0; s < path->path.GetCount(); ++s) {
            const Cwbflagposlist* sub = path->path.Sub(s);
            if (sub->GetCount() == 0) continue;
            ++subpaths;
            // Holds the last shape seen with a filled subpath. It is used only when subpaths is 1,
            // where it is the one shape that has it.
            single = shape;
            if (sub->GetCount() != 2) allSegments = false;
            // Once one point fails, the others need no test against the clip's outline
            // (a test walks all its edges).
            for (int k = 0; k < sub->GetCount() && allSegments; ++k) {
                if (sub->At(k)->flag == 4) allSegments = false;
                else if (m_clip->ContainsPoint(*sub->At(k), 0.00001) != 0) allSegments = false;
            }
        }
    }
    bool style7 = false, style8 = false;
    if (options->settings.useDefinedSymbol != 0 && allPaths && subpaths > 0) {
        style7 = MatchesTemplate(m_writers, kStyle7Offsets);
        style8 = !style7 && MatchesTemplate(m_writers, kStyle8Offsets);
    }
    int kind = kImage;
    m_colourShape = nullptr;
    if (allPaths) {
        if (subpaths >= 2) {
            // A defined style wins over plain hatching, which needs all subpaths to be accepted
            // two-point segments. Anything else becomes an image.
            kind = style7 ? kStyle7 : style8 ? kStyle8 : allSegments ? kHatching : kImage;
        } else if (subpaths == 1) {
            // A single subpath can stand for a plain fill if it paints a rectangle that covers the
            // whole clip: either a thick straight line or a filled rectangle.
            bool haveRectangle = false;
            Cwbrect rectangle;
            const auto* path = static_cast<const Cfigregline*>(single);
            if (allSegments) {
                const Cwbflagposlist* sub = nullptr;
                for (int s = 0; s < path->path.GetCount() && sub == nullptr; ++s)
                    if (path->path.Sub(s)->GetCount() > 0) sub = path->path.Sub(s);
                Cwbflagposref a = sub->At(0);
                Cwbflagposref b = sub->At(1);
                const double half = single->pen.width / 2;
                if (std::fabs(a->x - b->x) <= 0.00001) {
                    // The stroke becomes the rectangle it paints: a line from (10, 0) to (10, 50)
                    // with pen width 20 gives x 0, y 0, width 20, height 50. Slanted lines get no
                    // rectangle and stay an image.
                    rectangle.Set(a->x - half, std::min(a->y, b->y), single->pen.width, std::fabs(a->y - b->y));
                    haveRectangle = true;
                } else if (std::fabs(a->y - b->y) <= 0.00001) {
                    rectangle.Set(std::min(a->x, b->x), a->y - half, std::fabs(a->x - b->x), single->pen.width);
                    haveRectangle = true;
                }
            } else if (single->kind == kFigReggon) {
                // A temporary writer is attached only to use its rectangle test on the member.
                Cfigtosxfregline probe;
                probe.Attach(const_cast<Cfigcom*>(single));
                int code = 0;
                if (probe.IsRectangle(&code) == 1) {
                    path->path.GetBounds(&rectangle);
                    haveRectangle = true;
                }
            }
            if (haveRectangle) {
                // A little slack, so that rounding at the far edges does not by itself make a
                // covering rectangle fail the test.
                rectangle.width += 0.00001;
                rectangle.height += 0.00001;
                int state = kFigtosxfUntested;
                Cfigtosxfregline::Classify(options, rectangle, &state);
                kind = state == kFigtosxfInside ? kFill : kImage;
                // Set only for kFill. Register and Write read this pointer in that case alone, as
                // it is null otherwise.
                if (kind == kFill) m_colourShape = single;
            }
        } else {
            kind = kNothing;
        }
    }
    // A range test on the enum: it covers the kinds that use the clip's outline as curves, and
    // depends on their values lying between kFill and kStyle8.
    if (kind >= kFill && kind <= kStyle8 && options->settings.imageCrossingHatch != 0) {
        if (const int r = BuildAreas(options); r < 0) return r;
        int overlap = 0;
        if (m_areas.HasOverlap(&overlap) >= 0 && overlap) kind = kImage;
        // As a region's: the curves build them again.
        m_areas.areas.clear();
    }
    if (kind == kImage) {
        Cwbrect box;
        GetBounds(&box);
        Cwbmp probe;
        const double s = options->settings.imageScale;
        const double pageW = options->sheet.sheetWidth * kFigtosxfPointsPerMm * s;
        const double pageH = options->sheet.sheetHeight * kFigtosxfPointsPerMm * s;
        const double left = std::max(0.0, std::trunc(s * box.x)), top = std::max(0.0, std::trunc(s * box.y));
        // Drops an image of which no whole pixel would lie on the page. With scale 2 and a scaled
        // page width of 1000, a box at x 500 starts at 1000 and leaves 0; a box 0.4 wide truncates
        // to 0 as well.
        if (std::min(std::trunc(s * box.width), pageW - left) <= 0 || std::min(std::trunc(s * box.height), pageH - top) <= 0)
            kind = kNothing;
    }
    m_outKind = kind;
    return 0;
}

// The decision comes first because it determines what must be registered; a clip that shows
// nothing registers nothing.
int Cfigtosxfclip::Register(Cfigtosxfopt* options) {
    if (const int r = DecideOutKind(options); r < 0) return r;
    if (m_outKind == kNothing) return 0;
    figtosxf_markframeattributes(options);
    switch (m_outKind) {
        case kFill:
            // A region paints with its fill colour, a thick line with its pen colour. Write makes
            // the same choice, and the two must stay in step.
            return RegisterColour(options,
                                  m_colourShape->kind == kFigReggon ? m_colourShape->fill.colour : m_colourShape->pen.colour);
        case kHatching:
        case kStyle7:
        case kStyle8:
            for (int i = 0; i < m_writers.GetCount(); ++i) {
                if (const int r = m_writers.GetWriter(i)->Register(options); r < 0) return r;
            }
            return 0;
        default: return 0;
    }
}

int Cfigtosxfclip::WriteDefinitions(Cfigtosxfopt* options) {
    switch (m_outKind) {
        case kFill:
        case kHatching:
        case kStyle7:
        // All four kinds need the clip path itself as boundary curves; they differ only in the
        // feature that Write puts inside it.
        case kStyle8: return WriteAreaCurves(options);
        case kImage: return WriteRenderedImage(options, m_shape);
        case kNothing: return 0;
        default: return DetailError("m_outkind", m_outKind, __LINE__);
    }
}

// Turns the members' segments into hatch families: each run of parallel, evenly spaced lines
// becomes one feature bounded by the clip's curves.
int Cfigtosxfclip::WriteHatching(Cfigtosxfopt* options) {
    for (int i = 0; i < m_writers.GetCount(); ++i) {
        const Cfigcom* shape = m_writers.GetWriter(i)->GetShape();
        const auto* path = static_cast<const Cfigregline*>(shape);
        Cfigtosxfcalclinelist lines;
        for (int s = 0; s < path->path.GetCount(); ++s) {
            const Cwbflagposlist* sub = path->path.Sub(s);
            if (sub->GetCount() == 0) continue;
            // DecideOutKind admits only two-point subpaths without flag 4 to this kind, so
            // anything else here is reported as an error.
            if (sub->GetCount() != 2 || sub->At(0)->flag == 4 || sub->At(1)->flag == 4)
                return DetailError("segment", sub->GetCount(), __LINE__);
            Cfigtosxfcalcpoint a(sub->At(0)->x, sub->At(0)->y), b(sub->At(1)->x, sub->At(1)->y);
            // Converted before measuring, so that the angles and spacings below are those on
            // paper.
            figtosxf_topaper(options, &a.x, &a.y);
            figtosxf_topaper(options, &b.x, &b.y);
            // A segment whose ends coincide has no direction and would disturb the grouping.
            if (!a.IsEqual(b)) lines.emplace_back(a, b);
        }
        int count = 0;
        double dashes[10];
        figtosxf_makedashpattern(shape->pen, &count, dashes, 10);
        sxf::FillAreaStyleHatchingStruct record{};
        record.layer = options->GetLayerNo(shape->layerIds);
        // Each record describes a single line pattern, hence only element 0 of the arrays is
        // filled.
        record.hatch_number = 1;
        record.hatch_color[0] = options->GetColourNo(shape->pen.colour);
        record.hatch_type[0] = options->LineTypeNo(dashes, count);
        record.hatch_line_width[0] = options->GetWidthNo(shape->pen.width);
        std::size_t q = 0;
        while (q < lines.size()) {
            const double angle = lines[q].Direction();
            const bool nextSame = q + 1 < lines.size() && std::fabs(lines[q + 1].Direction() - angle) <= 0.00001;
            // The spacing is the distance between the start points of neighbouring lines. A line
            // without a parallel successor has nothing to measure and takes the fixed value.
            const double spacing = nextSame ? lines[q].start.Distance(lines[q + 1].start) : 10000.0;
            record.hatch_start_x[0] = lines[q].start.x;
            record.hatch_start_y[0] = lines[q].start.y;
            record.hatch_spacing[0] = spacing;
            record.hatch_angle[0] = angle;
            if (const int r = options->WriteFillFeature("FILL_AREA_STYLE_HATCHING", &record, m_areas); r < 0) return r;
            // The family runs while the lines keep its angle and its spacing.
            std::size_t k = q + 1;
            // Vertical lines starting at x 0, 5, 10, 20, 25 give two families: the first has
            // spacing 5 and ends at 10, since the next gap is 10; the second starts at 20, again
            // with spacing 5. As k starts at q + 1, each round uses up at least one line.
            while (k < lines.size() && std::fabs(lines[k].Direction() - angle) <= 0.00001 &&
                   std::fabs(lines[k - 1].start.Distance(lines[k].start) - spacing) <= 0.00001)
                ++k;
            q = k;
        }
    }
    return 0;
}

// Needs the kind chosen in Register and the curve ids or image made in WriteDefinitions.
int Cfigtosxfclip::Write(Cfigtosxfopt* options) {
    switch (m_outKind) {
        case kFill: {
            sxf::FillAreaStyleColourStruct record{};
            record.layer = options->GetLayerNo(m_shape->layerIds);
            record.color = options->GetColourNo(m_colourShape->kind == kFigReggon ? m_colourShape->fill.colour
                                                                                 : m_colourShape->pen.colour);
            return options->WriteFillFeature("FILL_AREA_STYLE_COLOUR", &record, m_areas);
        }
        case kHatching: return WriteHatching(options);
        case kStyle7:
        case kStyle8: {
            sxf::ExternallyDefinedHatchStruct record{};
            record.layer = options->GetLayerNo(m_shape->layerIds);
            // The style is referred to by name alone; the lines of the members are not written for
            // these two kinds.
            std::strcpy(record.name, m_outKind == kStyle7 ? "sxf_hatch_style_7" : "sxf_hatch_style_8");
            return options->WriteFillFeature("EXTERNALLY_DEFINED_HATCH", &record, m_areas);
        }
        case kImage: return m_wbmp.PlaceImage(options, m_shape->layerIds);
        case kNothing: return 0;
        default: return DetailError("m_outkind", m_outKind, __LINE__);
    }
}
