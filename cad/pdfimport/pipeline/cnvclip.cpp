#include "cad/pdfimport/pipeline/cnvclip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/cnvlines.h"

namespace {

Ccnvbounds BoundsOf(const Cfigcom& shape) {
    Ccnvbounds b;
    shape.GetBounds(&b.minX, &b.minY, &b.maxX, &b.maxY);
    return b;
}

Cfigclip* AsClip(Cfigcom* shape) { return shape != nullptr && shape->kind == kFigClip ? dynamic_cast<Cfigclip*>(shape) : nullptr; }

// Moves the shape of node (in from) after cursor in to; the new node, or null with error.
Ccindata* MoveAfter(Cfigcininfo* from, Ccindata* node, Cfigcininfo* to, Ccindata* cursor, int* error) {
    Cfigcom* shape = from->ShapeOf(node);
    Ccindata* moved = to->InsertNode(cursor, Ccininfo::kAfter, shape->kind, shape, error);
    if (moved == nullptr) return nullptr;
    from->RemoveNode(node);
    return moved;
}

void DeleteNode(Cfigcininfo* chain, Ccindata* node) {
    Cfigcom* shape = chain->ShapeOf(node);
    chain->RemoveNode(node);
    delete shape;
}

// The four corners in the order (x, y), (x, maxY), (maxX, maxY), (maxX, y).
void Corners(const Ccnvbounds& b, Cwbpos out[4]) {
    out[0].Set(b.minX, b.minY);
    out[1].Set(b.minX, b.maxY);
    out[2].Set(b.maxX, b.maxY);
    out[3].Set(b.maxX, b.minY);
}

bool Inside(const Ccnvbounds& b, const Cwbpos& p) {
    const double t = 0.00001;
    return p.x >= b.minX - t && p.x <= b.maxX + t && p.y >= b.minY - t && p.y <= b.maxY + t;
}

// The rectangle enlarged by half the pen width (a pen of no width counting as 1).
Ccnvbounds WidenedByPen(const Ccnvbounds& rectangle, double penWidth) {
    const double w = cnv_compare(penWidth, 0.0) == 0 ? 1.0 : penWidth;
    return {rectangle.minX - w / 2, rectangle.minY - w / 2, rectangle.maxX + w / 2, rectangle.maxY + w / 2};
}

}  // namespace

int Ccnvclip::ConvertChain(Cfigcininfo* chain) {
    int r = 0;
    m_clipsSeen = 0;
    if (Options().clippingOff) {
        r = UnwrapClips(chain);
    } else {
        r = ReleaseFromClips(chain);
        // Releasing puts no clip into the chain: without one the other steps have
        // nothing to do, and the chain is not walked for them.
        if (r >= 0 && m_clipsSeen) r = SplitClipsByLayer(chain);
    }
    if (r < 0 || !m_clipsSeen) return r;
    return RemoveEmptyClips(chain);
}

int Ccnvclip::UnwrapClips(Cfigcininfo* chain) {
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigclip* clip = AsClip(chain->ShapeOf(node));
        if (clip == nullptr) continue;
        m_clipsSeen = 1;
        Ccindata* cursor = node;
        for (Ccindata* member = clip->clipMembers.GetFirst(); member != nullptr;) {
            Ccindata* next = member->GetNext();
            if (clip->clipMembers.ShapeOf(member)->kind != kFigNull) {
                int error = 0;
                cursor = MoveAfter(&clip->clipMembers, member, chain, cursor, &error);
                if (cursor == nullptr) return error;
            }
            member = next;
        }
    }
    return 0;
}

int Ccnvclip::IsEmptyClip(Cfigclip* clip) {
    int empty = 1;
    for (Ccindata* member = clip->clipMembers.GetFirst(); member != nullptr;) {
        Ccindata* next = member->GetNext();
        Cfigcom* shape = clip->clipMembers.ShapeOf(member);
        if (Cfigclip* inner = AsClip(shape)) {
            if (IsEmptyClip(inner))
                DeleteNode(&clip->clipMembers, member);
            else
                empty = 0;
        } else if (shape->kind != kFigNull) {
            empty = 0;
        }
        member = next;
    }
    return empty;
}

int Ccnvclip::RemoveEmptyClips(Cfigcininfo* chain) {
    for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
        Ccindata* next = node->GetNext();
        Cfigclip* clip = AsClip(chain->ShapeOf(node));
        if (clip != nullptr && IsEmptyClip(clip)) DeleteNode(chain, node);
        node = next;
    }
    return 0;
}

int Ccnvclip::ReleaseFromClips(Cfigcininfo* chain) {
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigclip* clip = AsClip(chain->ShapeOf(node));
        if (clip == nullptr) continue;
        m_clipsSeen = 1;
        const int r = ReleaseFromClip(clip, chain, node);
        if (r < 0) return r;
    }
    return 0;
}

namespace {

// A subpath of two points or more whose last point is its first to the bit.
bool EndsWhereItStarts(const Cwbflagposlist* sub) {
    if (sub == nullptr || sub->GetCount() < 2) return false;
    Cwbflagposref first = sub->At(0);
    Cwbflagposref last = sub->At(sub->GetCount() - 1);
    return first->x == last->x && first->y == last->y;
}

}  // namespace

bool Ccnvclip::HasClosingPoints(const Cfigclip& clip) {
    for (int i = 0; i < clip.path.GetCount(); ++i)
        if (EndsWhereItStarts(clip.path.Sub(i))) return true;
    return false;
}

int Ccnvclip::DropClosingPoints(Cfigclip* clip) {
    int dropped = 0;
    for (int i = 0; i < clip->path.GetCount(); ++i) {
        Cwbflagposlist* sub = clip->path.Sub(i);
        if (!EndsWhereItStarts(sub)) continue;
        sub->RemovePointAt(sub->GetCount() - 1);
        dropped = 1;
    }
    return dropped;
}

int Ccnvclip::IsRectClip(const Cfigclip& clip) {
    if (clip.path.GetCount() != 1) return 0;
    const Cwbflagposlist* sub = clip.path.Sub(0);
    if (sub == nullptr || sub->GetCount() != 4) return 0;
    // A turned rectangle also has four points; cutting at its bounds would be wrong.
    for (int k = 0; k < 4; ++k) {
        Cwbflagposref p = sub->At(k);
        Cwbflagposref q = sub->At((k + 1) % 4);
        if (cnv_compare(p->x, q->x) != 0 && cnv_compare(p->y, q->y) != 0) return 0;
    }
    return 1;
}

int Ccnvclip::MakePieces(const Cfigclip& clip, std::vector<Ccnvbounds>* pieces) {
    const Ccnvbounds whole = BoundsOf(clip);
    bool started = false;
    bool any = false;
    Ccnvbounds piece;
    auto finish = [&] {
        if (started && !(piece == whole)) pieces->push_back(piece);
    };
    for (int i = 0; i < clip.path.GetCount(); ++i) {
        const Cwbflagposlist* sub = clip.path.Sub(i);
        for (int k = 0; sub != nullptr && k < sub->GetCount(); ++k) {
            Cwbflagposref p = sub->At(k);
            if (p->flag == kFlagMove) {
                finish();
                started = any = true;
                piece = {p->x, p->y, p->x, p->y};
            } else if (started) {
                if (p->x < piece.minX) piece.minX = p->x;
                if (p->y < piece.minY) piece.minY = p->y;
                if (p->x > piece.maxX) piece.maxX = p->x;
                if (p->y > piece.maxY) piece.maxY = p->y;
            }
        }
    }
    finish();
    if (!any) {
        com_debughook();
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    return 0;
}

bool Ccnvclip::AxialRectangle(const Cwbflagposlist& subpath, Ccnvbounds* rectangle) {
    if (subpath.GetCount() != 4) return false;
    double x0 = subpath.At(0)->x, x1 = x0, y0 = subpath.At(0)->y, y1 = y0;
    for (int k = 0; k < 4; ++k) {
        Cwbflagposref p = subpath.At(k);
        Cwbflagposref q = subpath.At((k + 1) % 4);
        // Every side along an axis to the bit, and no side of no length.
        if ((p->x == q->x) == (p->y == q->y)) return false;
        x0 = std::min(x0, p->x), x1 = std::max(x1, p->x);
        y0 = std::min(y0, p->y), y1 = std::max(y1, p->y);
    }
    for (int k = 0; k < 4; ++k) {
        Cwbflagposref p = subpath.At(k);
        if ((p->x != x0 && p->x != x1) || (p->y != y0 && p->y != y1)) return false;
    }
    // The test's ray runs from the point to 10 beyond the largest coordinates; these are
    // the rectangle's own only when they are positive, and its sums stay exact enough only
    // for page-sized numbers.
    constexpr double kLimit = 1e7;
    if (!(x1 > 0 && y1 > 0 && x0 > -kLimit && y0 > -kLimit && x1 < kLimit && y1 < kLimit)) return false;
    *rectangle = Ccnvbounds{x0, y0, x1, y1};
    return true;
}

bool Ccnvclip::ClearlyInside(const Ccnvbounds& r, double x, double y) {
    // Well inside: no side is within the test's tolerance of 0.0001.
    constexpr double kMargin = 0.001;
    if (!(x > r.minX + kMargin && x < r.maxX - kMargin && y > r.minY + kMargin && y < r.maxY - kMargin))
        return false;
    // The ray leaves through the right side 10 (a - b) / (a + 10) above the corner, through
    // the top 10 (b - a) / (b + 10) right of it: away from the corner by far more than the
    // tolerance, it crosses one side once and no corner.
    const double a = r.maxX - x, b = r.maxY - y;
    return std::fabs(a - b) > 0.001 * (a + b + 20.0) + 0.001;
}

bool Ccnvclip::ClearlyInsideRectangle(const Cwbflagposlist& subpath, double x, double y) {
    Ccnvbounds rectangle;
    return AxialRectangle(subpath, &rectangle) && ClearlyInside(rectangle, x, y);
}

bool Ccnvclip::AxialClip(const Cfigclip& clip, Ccnvbounds* rectangle) {
    return clip.path.GetCount() == 1 && AxialRectangle(*clip.path.Sub(0), rectangle);
}

int Ccnvclip::IsInsideClip(const Cfigclip& clip, const Cfigcom& figure) const {
    Ccnvbounds rectangle;
    return IsInsideClip(clip, AxialClip(clip, &rectangle) ? &rectangle : nullptr, figure);
}

bool Ccnvclip::ClearlyInsideAround(const Ccnvbounds& r, double x, double y, double reach) {
    // Every point of the square passes ClearlyInside when the square lies well inside
    // and the diagonal test holds for the worst of its points: a - b moves by at most
    // twice the reach, a + b grows by as much.
    constexpr double kMargin = 0.001;
    if (!(x - reach > r.minX + kMargin && x + reach < r.maxX - kMargin && y - reach > r.minY + kMargin &&
          y + reach < r.maxY - kMargin))
        return false;
    const double a = r.maxX - x, b = r.maxY - y;
    return std::fabs(a - b) - 2 * reach > 0.001 * (a + b + 2 * reach + 20.0) + 0.001;
}

int Ccnvclip::IsInsideClip(const Cfigclip& clip, const Ccnvbounds* rectangle, const Cfigcom& figure) const {
    if (rectangle != nullptr && figure.kind == kFigTextFixed) {
        // A text's box reaches no farther from its position than its width and height
        // together: where all of that is clearly inside, its corners are not needed.
        // The reach is widened past what rounding could add to the corners.
        const Cfigtextfixed* fixed = figure.AsTextFixed();
        const double width = fixed != nullptr ? fixed->EstimateWidth(Options().fontContext) : 0.0;
        const auto& text = static_cast<const Cfigtcom&>(figure);
        const double reach = (std::fabs(width) + std::fabs(text.height)) * (1.0 + 1e-9) + 1e-6;
        if (ClearlyInsideAround(*rectangle, text.position.x, text.position.y, reach)) return 1;
    }
    Cwbpos corners[4];
    cnv_shape_corner_points(figure, corners, Options().fontContext);
    // A rectangular clip, as a page's or a frame's, answers most corners by their
    // coordinates; the others go through the clip's test.
    for (const Cwbpos& corner : corners) {
        if (rectangle != nullptr && ClearlyInside(*rectangle, corner.x, corner.y)) continue;
        if (!clip.ContainsPoint(Cwbpos(corner.x, corner.y), Options().tolerance)) return 0;
    }
    return 1;
}

bool Ccnvclip::UncutByRect(const Ccnvbounds& rectangle, const Cwbflagposlistlist& path, double penWidth) {
    if (path.GetCount() != 1 || path.At(0) == nullptr) return false;
    const Cwbflagposlist& sub = *path.At(0);
    const int n = sub.GetCount();
    if (n < 2 || sub.Flag(0) != kFlagMove || sub.Flag(n - 1) != kFlagLine) return false;
    const Ccnvbounds wide = WidenedByPen(rectangle, penWidth);
    for (int i = 1; i < n; ++i) {
        const int flag = sub.Flag(i);
        if (flag == kFlagMove) {
            if (sub.Flag(i - 1) != kFlagLine || cnv_point_equal(sub.PosAt(i - 1), sub.PosAt(i))) return false;
        } else if (flag != kFlagLine || !Inside(wide, sub.PosAt(i - 1)) || !Inside(wide, sub.PosAt(i))) {
            return false;
        }
    }
    return true;
}

int Ccnvclip::CutLinesAtRect(const Ccnvbounds& rectangle, const Cwbflagposlistlist& path, double penWidth,
                             Cwbflagposlistlist* out) {
    out->RemoveAll();
    const Ccnvbounds wide = WidenedByPen(rectangle, penWidth);
    Cwbpos inner[4], outer[4];
    Corners(rectangle, inner);
    Corners(wide, outer);
    // The cut lines go into one list, each continuing the run before it when it starts
    // where that ends, as a line appends itself to a table.
    // The list takes room at once for a move and a line point per point of the path.
    Cwbflagposlist* last = nullptr;
    int room = 0;
    auto append = [&](const Cwbpos& start, const Cwbpos& end) -> int {
        if (last == nullptr) {
            auto* sub = new (std::nothrow) Cwbflagposlist;
            if (sub == nullptr || out->Add(reinterpret_cast<Clongval>(sub)) < 0) {
                delete sub;
                comerr_set(-201, nullptr, __LINE__);
                return -201;
            }
            last = sub;
            if (const int r = last->Reserve(room); r < 0) return r;
        }
        const int n = last->GetCount();
        int r = 0;
        if (n == 0 || !cnv_point_equal(*last->At(n - 1), start)) r = last->AddPoint(kFlagMove, start.x, start.y);
        if (r >= 0) r = last->AddPoint(kFlagLine, end.x, end.y);
        return r < 0 ? r : 0;
    };
    Cwbpos current;
    // The path's lines one by one, as a line list would hold them, without keeping them.
    auto visit = [&](Cwbflagposref p) -> int {
        Cwbpos start = current, end(p->x, p->y);
        current = end;
        if (p->flag == kFlagMove) return 0;
        if (Inside(wide, start) && Inside(wide, end)) return append(start, end);
        Cwbpos crossing[2];
        int found = 0;
        for (int k = 0; k < 4 && found < 2; ++k) {
            Cwbpos at;
            if (cnv_segment_intersection(start, end, inner[k], inner[(k + 1) % 4], &at) == 1 ||
                cnv_segment_intersection(start, end, outer[k], outer[(k + 1) % 4], &at) == 1)
                crossing[found++] = at;
        }
        if (found == 0) return 0;
        if (found == 1) {
            if (!Inside(wide, start))
                start = crossing[0];
            else
                end = crossing[0];
        } else if (cnv_distance(start, crossing[0]) < cnv_distance(end, crossing[0])) {
            start = crossing[0];
            end = crossing[1];
        } else {
            end = crossing[0];
            start = crossing[1];
        }
        return append(start, end);
    };
    // The points in order, each with the one before it (the origin before the first).
    // Where every line lies inside the enlarged rectangle none is cut: a point after a
    // line point then continues the run as it stands, with nothing to test or compare.
    auto walk = [&](auto&& forEach) -> int {
        bool whole = true;
        Cwbpos before;
        forEach([&](Cwbflagposref p) {
            if (p->flag != kFlagMove && !(Inside(wide, before) && Inside(wide, *p))) whole = false;
            before.Set(p->x, p->y);
            return whole ? 0 : 1;
        });
        if (!whole) {
            int r = 0;
            forEach([&](Cwbflagposref p) { return r = visit(p); });
            return r < 0 ? r : 0;
        }
        int r = 0;
        bool continues = false;
        forEach([&](Cwbflagposref p) {
            if (p->flag == kFlagMove)
                continues = false;
            else if (continues)
                r = last->AddPoint(kFlagLine, p->x, p->y);
            else
                r = append(current, *p), continues = true;
            current.Set(p->x, p->y);
            return r;
        });
        return r < 0 ? r : 0;
    };
    // A path of lines alone is its own flattening: its points are walked where they stand.
    bool lines = true;
    for (int s = 0; s < path.GetCount() && lines; ++s) {
        const Cwbflagposlist* sub = path.At(s);
        for (int i = 0; sub != nullptr && i < sub->GetCount() && lines; ++i)
            lines = sub->At(i)->flag == kFlagLine || sub->At(i)->flag == kFlagMove;
    }
    if (lines) {
        long long points = 0;
        for (int s = 0; s < path.GetCount(); ++s)
            if (const Cwbflagposlist* sub = path.At(s)) points += sub->GetCount();
        room = static_cast<int>(std::min<long long>(2 * points, INT_MAX));
        return walk([&](auto&& step) {
            for (int s = 0; s < path.GetCount(); ++s) {
                const Cwbflagposlist* sub = path.At(s);
                for (int i = 0; sub != nullptr && i < sub->GetCount(); ++i)
                    if (step(sub->At(i)) != 0) return;
            }
        });
    }
    auto flat = std::unique_ptr<Cwbflagposlist>(new (std::nothrow) Cwbflagposlist);
    if (!flat) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    if (const int r = cnv_flatten_path(flat.get(), path); r < 0) return r;
    // Lying wholly inside, a flattening that starts with a move, has line points alone
    // between its moves, no move where the line before it ends and ends on a line point
    // is what the cut would make of it: the list itself is the cut.
    const int n = flat->GetCount();
    bool asItStands = n >= 2 && flat->At(0)->flag == kFlagMove && flat->At(n - 1)->flag != kFlagMove;
    for (int i = 0; i < n && asItStands; ++i) {
        const Cwbpos& p = flat->PosAt(i);
        const int flag = flat->Flag(i);
        if (flag == kFlagMove)
            asItStands = i == 0 || (flat->Flag(i - 1) == kFlagLine && !cnv_point_equal(flat->PosAt(i - 1), p));
        else
            asItStands = flag == kFlagLine && i > 0 && Inside(wide, flat->PosAt(i - 1)) && Inside(wide, p);
    }
    if (asItStands) {
        if (out->Add(reinterpret_cast<Clongval>(flat.get())) < 0) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        flat.release();
        return 0;
    }
    room = static_cast<int>(std::min<long long>(2LL * n, INT_MAX));
    return walk([&](auto&& step) {
        for (int i = 0; i < flat->GetCount(); ++i)
            if (step(flat->At(i)) != 0) return;
    });
}

int Ccnvclip::ReleaseFromClip(Cfigclip* clip, Cfigcininfo* outer, Ccindata* clipNode) {
    // The path is kept to be put back only where a closing point is dropped.
    Cfigflagpointstbl saved;
    int r = 0;
    if (HasClosingPoints(*clip) && (r = saved.CopyFrom(clip->path)) < 0) return r;
    const int dropped = DropClosingPoints(clip);
    const int rect = IsRectClip(*clip);
    const Ccnvbounds whole = BoundsOf(*clip);
    std::vector<Ccnvbounds> pieces;
    r = MakePieces(*clip, &pieces);
    const double area = (whole.maxX - whole.minX) * (whole.maxY - whole.minY);
    const int large = Options().areaTest && area >= Options().maxClipArea ? 1 : 0;
    // Whether the clip is a rectangle that answers corners by their coordinates, found
    // once for all its members.
    Ccnvbounds rectangle;
    const bool axial = AxialClip(*clip, &rectangle);
    Ccindata* cursor = clipNode;
    Cfigcininfo& members = clip->clipMembers;
    for (Ccindata* node = r < 0 ? nullptr : members.GetFirst(); node != nullptr;) {
        Cfigcom* shape = members.ShapeOf(node);
        if (Cfigclip* inner = AsClip(shape)) {
            r = ReleaseFromClip(inner, &members, node);
            if (r < 0) break;
            node = node->GetNext();
            continue;
        }
        Ccindata* next = node->GetNext();
        if (shape->kind == kFigNull) {
            node = next;
            continue;
        }
        bool out = false;
        if (shape->kind == kFigRegline && rect) {
            auto* line = static_cast<Cfigregline*>(shape);
            // A line the cut leaves as it stands keeps its path.
            if (!UncutByRect(whole, line->path, line->pen.width)) {
                Cfigflagpointstbl cut;
                r = CutLinesAtRect(whole, line->path, line->pen.width, &cut);
                if (r < 0) break;
                if (cut.GetCount() == 0) {
                    DeleteNode(&members, node);
                    node = next;
                    continue;
                }
                // The cut lists change hands, at their size.
                line->path.RemoveAll();
                for (int i = 0; i < cut.GetCount(); ++i) const_cast<Cwbflagposlist*>(cut.At(i))->ShrinkToFit();
                r = cnv_move_subpaths(&line->path, &cut);
                if (r < 0) break;
            }
            line->UpdateRect();
            out = true;
        } else {
            const Ccnvbounds bounds = BoundsOf(*shape);
            bool holdsHole = false;
            for (const Ccnvbounds& piece : pieces)
                if (piece.minX >= bounds.minX && piece.maxX <= bounds.maxX && piece.minY >= bounds.minY &&
                    piece.maxY <= bounds.maxY)
                    holdsHole = true;
            out = !holdsHole && (large || IsInsideClip(*clip, axial ? &rectangle : nullptr, *shape));
        }
        if (out) {
            int error = 0;
            cursor = MoveAfter(&members, node, outer, cursor, &error);
            if (cursor == nullptr) {
                r = error;
                break;
            }
        }
        node = next;
    }
    if (dropped) {
        const int restored = clip->path.CopyFrom(saved);
        if (r >= 0 && restored < 0) r = restored;
    }
    return r < 0 ? r : 0;
}

void Ccnvclip::CollectLayers(const Cfigcininfo& chain, Clongtbl* layers) {
    for (const Ccindata* node = chain.GetFirst(); node != nullptr; node = node->GetNext()) {
        const Cfigcom* shape = chain.ShapeOf(node);
        if (shape == nullptr || shape->kind == kFigNull || shape->layerIds.GetCount() == 0) continue;
        const int layer = shape->layerIds.GetLastId();
        if (!layers->Contains(layer)) layers->Add(layer);
    }
}

int Ccnvclip::SplitClipsByLayer(Cfigcininfo* chain) {
    for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
        Cfigclip* clip = AsClip(chain->ShapeOf(node));
        Clongtbl layers;
        if (clip != nullptr) CollectLayers(clip->clipMembers, &layers);
        if (layers.GetCount() < 2) {
            node = node->GetNext();
            continue;
        }
        Ccindata* cursor = node;
        for (int i = 0; i < layers.GetCount(); ++i) {
            const Clongval layer = layers.GetValue(i, nullptr);
            auto* split = new (std::nothrow) Cfigclip;
            if (split == nullptr) {
                comerr_set(-201, nullptr, __LINE__);
                return -201;
            }
            int r = clip->Cfigreggon::CopyTo(split, nullptr);
            if (r >= 0) {
                split->layerIds.RemoveAll();
                r = split->layerIds.Add(layer);
            }
            for (Ccindata* member = clip->clipMembers.GetFirst(); r >= 0 && member != nullptr;) {
                Ccindata* next = member->GetNext();
                Cfigcom* shape = clip->clipMembers.ShapeOf(member);
                if (shape->kind != kFigNull && shape->layerIds.GetCount() > 0 && shape->layerIds.GetLastId() == layer) {
                    // Taken over at the head, so the split clip holds them in reverse order.
                    if (split->clipMembers.AddHead(shape->kind, shape, &r) != nullptr)
                        clip->clipMembers.RemoveNode(member);
                }
                member = next;
            }
            Ccindata* placed = r >= 0 ? chain->InsertNode(cursor, Ccininfo::kAfter, kFigClip, split, &r) : nullptr;
            if (placed == nullptr) {
                delete split;
                return r < 0 ? r : -201;
            }
            cursor = placed;
        }
        DeleteNode(chain, node);
        node = cursor->GetNext();
    }
    return 0;
}
