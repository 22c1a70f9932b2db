#include "cad/pdfimport/pipeline/cnvregion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "platform/threads/work_threads.h"

namespace {

// The points of the arc searches a batch gathers before its searches are spread over the
// cores (a batch of fewer is searched here: threads would cost more than its search), and
// the most cores they take. A larger batch keeps more flattened lists waiting at once,
// which the heap then holds.
constexpr std::size_t kBatchPoints = 10000;
constexpr std::size_t kMostSearchThreads = 4;

Cfigregline* AsPolyline(Cfigcom* shape) {
    return shape != nullptr && shape->kind == kFigRegline ? static_cast<Cfigregline*>(shape) : nullptr;
}

// The bits of a coordinate; adding 0.0 makes -0.0 give those of 0.0, which compares
// equal to it.
std::uint64_t BitsOf(double v) {
    v += 0.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

std::size_t HashOf(const Cwbflagposlist& points) {
    std::uint64_t h = static_cast<std::uint64_t>(points.GetCount());
    auto mix = [&h](std::uint64_t v) {
        h ^= v * 0x9e3779b97f4a7c15ULL;
        h = (h << 27 | h >> 37) * 0xbf58476d1ce4e5b9ULL;
    };
    for (int i = 0; i < points.GetCount(); ++i) {
        Cwbflagposref p = points.At(i);
        mix(BitsOf(p->x));
        mix(BitsOf(p->y));
        mix(static_cast<std::uint64_t>(p->flag));
    }
    return static_cast<std::size_t>(h ^ h >> 31);
}

// Whether flattening the path, finding no arc in it (no run is long enough for one) and
// splitting it again at its start points, as the arc and dashed-line passes do, gives
// its subpaths back as they stand: each is a start point and line points, draws from
// its first point on, and no point lies on the line point before it.
bool ComesBackAsItStands(const Cfigregline& line) {
    const Cfigflagpointstbl& path = line.path;
    if (path.GetCount() == 0) return false;
    Cwbflagposref before;
    for (int s = 0; s < path.GetCount(); ++s) {
        const Cwbflagposlist* sub = path.Sub(s);
        if (sub == nullptr || sub->GetCount() < 2 || sub->GetCount() >= Ccnvrltoarc::kMinCandidate) return false;
        for (int i = 0; i < sub->GetCount(); ++i) {
            Cwbflagposref p = sub->At(i);
            if (p->flag != (i == 0 ? kFlagMove : kFlagLine)) return false;
            if (before != nullptr && before->flag == kFlagLine && cnv_point_equal(*p, *before)) return false;
            before = p;
        }
    }
    // A lone segment between equal points draws nothing and is dropped.
    const Cwbflagposlist* only = path.Sub(0);
    return !(path.GetCount() == 1 && only->GetCount() == 2 && cnv_point_equal(*only->At(0), *only->At(1)));
}

// The polyline's subpaths move into a new polyline with its attributes after its node,
// and the polyline goes, as the arc pass leaves a polyline without arcs.
int MoveIntoNewPolyline(Cfigcininfo* chain, Ccindata* node, Cfigregline* line) {
    auto fresh = std::unique_ptr<Cfigregline>(new (std::nothrow) Cfigregline);
    if (!fresh) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    int r = cnv_regline_attributes(*line, fresh.get());
    if (r >= 0) r = cnv_move_subpaths(&fresh->path, &line->path);
    if (r < 0) return r;
    fresh->UpdateRect();
    if (chain->InsertNode(node, Ccininfo::kAfter, kFigRegline, fresh.get(), &r) == nullptr) return r < 0 ? r : -201;
    fresh.release();
    chain->RemoveNode(node);
    delete line;
    return 0;
}

}  // namespace

int Ccnvregion::Run(Cfigs* document, Ccnvcomopt* options) {
    if (document == nullptr) return 0;
    Ccnvrltoarc arcs;
    Ccnvrltodotrl dashes;
    auto* region = static_cast<Ccnvregionopt*>(options);
    int r = SetOption(options);
    if (r >= 0) r = arcs.SetOption(region != nullptr ? &region->arcs : nullptr);
    if (r >= 0) r = dashes.SetOption(region != nullptr ? &region->dashes : nullptr);
    if (r < 0) return r;
    // Every polyline the dashed-line pass sees here was just given its bounds: by the
    // flattening, the arc pass or the move into a new polyline.
    dashes.SetBoundsKnown(true);
    // Each polyline is tidied, given its arcs and then its dashed lines before the walk
    // goes on, while its points are at hand: a shape's steps touch no other shape, so
    // this ends as tidying every chain and then running each inner pass over all of them.
    for (Cfigcininfo* chain : {&document->page.shapes, &document->page.overlay, document->separateShapes}) {
        if (chain == nullptr) continue;
        if ((r = ConvertChainWith(chain, &arcs, &dashes)) < 0) return r;
    }
    // The writer that comes next needs none of the pass's room.
    m_flat.RemoveAll();
    return 0;
}

int Ccnvregion::ConvertChainWith(Cfigcininfo* chain, Ccnvrltoarc* arcs, Ccnvrltodotrl* dashes) {
    // The dashed lines are looked for in the shapes that stand in the node's place, from
    // the node after `before` up to `end`.
    auto findDashes = [&](Ccindata* before, Ccindata* end) {
        for (Ccindata* at = before != nullptr ? before->GetNext() : chain->GetFirst(); at != end;)
            if (const int r = dashes->ConvertShape(chain, at, &at); r < 0) return r;
        return 0;
    };
    // The polylines that wait for their arcs: a search reads only its own shape's points,
    // so that the searches of a batch of shapes can run at once; a batch is put in place
    // before the next one is flattened, so that the room of one serves the next.
    std::vector<Ccindata*> waiting;
    std::size_t waitingPoints = 0;
    std::vector<std::size_t> firstOf;
    std::vector<Ccnvrltoarc::Found> found;
    std::vector<int> results;
    // Helpers with passes of their own and the pass's settings, kept from batch to batch;
    // the helpers end before their passes go.
    std::vector<std::unique_ptr<Ccnvrltoarc>> passes;
    std::optional<platform::threads::Crew> crew;
    auto convertWaiting = [&]() {
        firstOf.assign(waiting.size() + 1, 0);
        for (std::size_t k = 0; k < waiting.size(); ++k)
            firstOf[k + 1] =
                firstOf[k] + static_cast<std::size_t>(AsPolyline(chain->ShapeOf(waiting[k]))->path.GetCount());
        if (found.size() < firstOf.back()) found.resize(firstOf.back());
        results.assign(waiting.size(), 0);
        // A shape whose room ran out fails as one whose list could not grow.
        auto search = [&](Ccnvrltoarc* pass, std::size_t k) {
            const Cfigregline* line = AsPolyline(chain->ShapeOf(waiting[k]));
            try {
                for (int s = 0; s < line->path.GetCount() && results[k] >= 0; ++s)
                    results[k] =
                        pass->SearchPointList(*line->path.Sub(s), &found[firstOf[k] + static_cast<std::size_t>(s)]);
            } catch (const std::bad_alloc&) {
                comerr_set(-201, nullptr, __LINE__);
                results[k] = -201;
            }
        };
        const std::size_t cores = waitingPoints < kBatchPoints
                                      ? 1
                                      : std::min<std::size_t>(platform::threads::CoresToUse(), kMostSearchThreads);
        // Without room for a helper's pass, the helpers there are take the batch.
        while (passes.size() + 1 < cores) {
            std::unique_ptr<Ccnvrltoarc> pass(new (std::nothrow) Ccnvrltoarc);
            if (!pass || pass->SetOption(arcs->Options()) < 0) break;
            passes.push_back(std::move(pass));
        }
        if (passes.empty() || cores <= 1) {
            for (std::size_t k = 0; k < waiting.size(); ++k) search(arcs, k);
        } else {
            if (!crew) crew.emplace();
            crew->Run(waiting.size(), passes.size(), [&](std::size_t k, std::size_t part) {
                search(part == 0 ? arcs : passes[part - 1].get(), k);
            });
        }
        int r = 0;
        for (std::size_t k = 0; k < waiting.size() && r >= 0; ++k) {
            if ((r = results[k]) < 0) break;
            Ccindata* before = waiting[k]->GetPrev();
            Ccindata* end = waiting[k]->GetNext();
            if ((r = arcs->ConvertShapeFound(chain, waiting[k], &found[firstOf[k]])) >= 0) r = findDashes(before, end);
        }
        waiting.clear();
        waitingPoints = 0;
        return r;
    };
    int r = MergeRuns(chain, [&](Ccindata* node, Cfigregline* line) {
        RemoveRepeatedSubpaths(line);
        Ccindata* before = node->GetPrev();
        Ccindata* end = node->GetNext();
        int r = 0;
        if (!arcs->Converts(line)) {
            r = FlattenShape(line);
        } else if (dashes->Converts(line) && ComesBackAsItStands(*line)) {
            // The flat list would only be made to be split again by the dashed-line pass.
            r = MoveIntoNewPolyline(chain, node, line);
        } else {
            // The arc pass's shapes get their own bounds.
            if ((r = FlattenShape(line, false)) < 0) return r;
            waiting.push_back(node);
            for (int s = 0; s < line->path.GetCount(); ++s)
                waitingPoints += static_cast<std::size_t>(line->path.Sub(s)->GetCount());
            return waitingPoints < kBatchPoints ? 0 : convertWaiting();
        }
        return r < 0 ? r : findDashes(before, end);
    });
    return r < 0 || waiting.empty() ? r : convertWaiting();
}

int Ccnvregion::ConvertChain(Cfigcininfo* chain) {
    int r = MergePolylines(chain);
    if (r >= 0) r = RemoveRepeatedSubpaths(chain);
    if (r >= 0) r = FlattenShapes(chain);
    return r < 0 ? r : 0;
}

int Ccnvregion::MergePolylines(Cfigcininfo* chain) {
    if (chain == nullptr) {
        com_debughook();
        return 0;
    }
    return MergeRuns(chain, [](Ccindata*, Cfigregline*) { return 0; });
}

template <typename Merged>
int Ccnvregion::MergeRuns(Cfigcininfo* chain, Merged&& merged) {
    Cfigregline* current = nullptr;
    Ccindata* currentNode = nullptr;
    // The run's polyline is whole once a figure that does not join it comes.
    auto finish = [&]() {
        Cfigregline* line = current;
        current = nullptr;
        return line != nullptr ? merged(currentNode, line) : 0;
    };
    for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
        Ccindata* next = node->GetNext();
        Cfigcom* shape = chain->ShapeOf(node);
        if (shape == nullptr) {
            node = next;
            continue;
        }
        Cfigregline* line = AsPolyline(shape);
        if (line != nullptr && current != nullptr && cnv_pen_equal(current->pen, line->pen) &&
            current->layerIds.IsEqual(line->layerIds)) {
            const int r = cnv_move_subpaths(&current->path, &line->path);
            if (r < 0) return r;
            chain->RemoveNode(node);
            delete line;
        } else {
            const int r = finish();
            if (r < 0) return r;
            current = line;
            currentNode = node;
        }
        node = next;
    }
    return finish();
}

int Ccnvregion::RemoveRepeatedSubpaths(Cfigcininfo* chain) {
    if (chain == nullptr) {
        com_debughook();
        return 0;
    }
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext())
        if (Cfigregline* line = AsPolyline(chain->ShapeOf(node))) RemoveRepeatedSubpaths(line);
    return 0;
}

void Ccnvregion::RemoveRepeatedSubpaths(Cfigregline* line) {
    // Each subpath against the earlier ones that were kept, found by a hash of its
    // points in an open-addressed table: the first of equal subpaths stays, as
    // comparing every pair would give.
    Cfigflagpointstbl& path = line->path;
    const int count = path.GetCount();
    if (count < 2) return;
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(count)) size *= 2;
    // The tables live on across shapes: only their contents are set again.
    std::vector<int>& slots = m_slots;
    std::vector<std::size_t>& hashes = m_hashes;
    std::vector<char>& repeated = m_repeated;
    slots.assign(size, -1);
    hashes.resize(static_cast<std::size_t>(count));
    repeated.assign(static_cast<std::size_t>(count), 0);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const Cwbflagposlist* sub = path.Sub(i);
        const std::size_t h = HashOf(*sub);
        hashes[static_cast<std::size_t>(i)] = h;
        std::size_t at = h & (size - 1);
        bool seen = false;
        for (; slots[at] >= 0; at = (at + 1) & (size - 1)) {
            const int other = slots[at];
            if (hashes[static_cast<std::size_t>(other)] == h && path.Sub(other)->IsEqual(*sub)) {
                seen = true;
                break;
            }
        }
        if (seen) {
            repeated[static_cast<std::size_t>(i)] = 1;
            any = true;
        } else {
            slots[at] = i;
        }
    }
    if (!any) return;
    // The kept subpaths close up in one sweep; the repeated ones are deleted.
    int written = 0;
    for (int i = 0; i < count; ++i) {
        Cwbflagposlist* sub = path.Sub(i);
        if (repeated[static_cast<std::size_t>(i)]) {
            delete sub;
            continue;
        }
        path.Clongtbl::SetAt(written++, reinterpret_cast<Clongval>(sub));
    }
    while (path.GetCount() > written) path.Clongtbl::RemoveAt(path.GetCount() - 1);
}

int Ccnvregion::FlattenShapes(Cfigcininfo* chain) {
    if (chain == nullptr) {
        com_debughook();
        return 0;
    }
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigregline* line = AsPolyline(chain->ShapeOf(node));
        if (line == nullptr) continue;
        const int r = FlattenShape(line);
        if (r < 0) return r;
    }
    return 0;
}

int Ccnvregion::FlattenShape(Cfigregline* line, bool bounds) {
    auto flat = std::unique_ptr<Cwbflagposlist>(new (std::nothrow) Cwbflagposlist);
    if (!flat) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    int total = 0;
    bool plain = true;
    for (int s = 0; s < line->path.GetCount(); ++s) {
        const Cwbflagposlist* sub = line->path.Sub(s);
        if (sub == nullptr) continue;
        total += sub->GetCount();
        for (int i = 0; i < sub->GetCount() && plain; ++i)
            plain = sub->Flag(i) == kFlagLine || sub->Flag(i) == kFlagMove;
    }
    int r = 0;
    if (plain) {
        // Without curves the flat list is the points as they stand: they are copied
        // once into room taken at once, and a point on the line point before it is
        // left out on the way.
        if ((r = flat->Reserve(total)) < 0) return r;
        // The point before, in whichever subpath it lies.
        const Cwbpos* before = nullptr;
        bool beforeIsLine = false;
        for (int s = 0; s < line->path.GetCount(); ++s) {
            const Cwbflagposlist* sub = line->path.Sub(s);
            if (sub == nullptr) continue;
            for (int i = 0; i < sub->GetCount(); ++i) {
                const Cwbpos& p = sub->PosAt(i);
                const int flag = sub->Flag(i);
                const bool drawsNothing = before != nullptr && beforeIsLine && cnv_point_equal(p, *before);
                before = &p;
                beforeIsLine = flag == kFlagLine;
                if (!drawsNothing && (r = flat->AddPoint(flag, p.x, p.y)) < 0) return r;
            }
        }
        line->path.RemoveAll();
    } else {
        // The path is flattened into a list kept for every shape, which takes its room at
        // once: a curve of more points than memory holds fails there before any is made.
        // The shape's subpaths go back before the points that draw something take their
        // room in the shape's list, which can then lie where they lay: a point on the
        // line point before it draws nothing.
        Cwbflagposlist& all = m_flat;
        all.Empty();
        if ((r = all.Reserve(cnv_flattened_count(line->path))) < 0) return r;
        if ((r = cnv_flatten_path(&all, line->path)) < 0) return r;
        line->path.RemoveAll();
        const int n = all.GetCount();
        const Cwbpos* points = all.Coordinates();
        auto drawsNothing = [&](int i) {
            return i > 0 && all.Flag(i - 1) == kFlagLine && cnv_point_equal(points[i], points[i - 1]);
        };
        int kept = 0;
        for (int i = 0; i < n; ++i) kept += drawsNothing(i) ? 0 : 1;
        if ((r = flat->Reserve(kept)) < 0) return r;
        for (int i = 0; i < n; ++i)
            if (!drawsNothing(i) && (r = flat->AddPoint(all.Flag(i), points[i].x, points[i].y)) < 0) return r;
        // A very long path's room goes back at once rather than staying for the pass.
        if (n > (1 << 16)) all.RemoveAll();
    }
    if ((r = TakeSubpath(&line->path, flat.release())) < 0) return r;
    if (bounds) line->UpdateRect();
    return 0;
}
