#include "cad/pdfimport/pipeline/cnvregion.h"

#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/pipeline/opcnv.h"

namespace {

Cfigregline* AsPolyline(Cfigcom* shape) {
    return shape != nullptr && shape->kind == kFigRegline ? static_cast<Cfigregline*>(shape) : nullptr;
}

std::size_t HashOf(const Cwbflagposlist& points) {
    std::size_t h = static_cast<std::size_t>(points.GetCount());
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    for (int i = 0; i < points.GetCount(); ++i) {
        const Cwbflagpos* p = points.At(i);
        // Adding 0.0 makes -0.0 hash as 0.0, which compares equal to it.
        mix(std::hash<double>{}(p->x + 0.0));
        mix(std::hash<double>{}(p->y + 0.0));
        mix(static_cast<std::size_t>(p->flag));
    }
    return h;
}

}  // namespace

int Ccnvregion::Run(Cfigs* document, Ccnvcomopt* options) {
    Ccnvrltoarc arcs;
    Ccnvrltodotrl dashes;
    int r = Ccnvcom::Run(document, options);
    if (r < 0) return r;
    auto* region = static_cast<Ccnvregionopt*>(options);
    r = arcs.Run(document, region != nullptr ? &region->arcs : nullptr);
    if (r < 0) return r;
    r = dashes.Run(document, region != nullptr ? &region->dashes : nullptr);
    return r < 0 ? r : 0;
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
    Cfigregline* current = nullptr;
    for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
        Ccindata* next = node->GetNext();
        Cfigcom* shape = chain->ShapeOf(node);
        if (shape == nullptr) {
            node = next;
            continue;
        }
        Cfigregline* line = AsPolyline(shape);
        if (line == nullptr) {
            current = nullptr;
        } else if (current != nullptr && cnv_pen_equal(current->pen, line->pen) &&
                   current->layerIds.IsEqual(line->layerIds)) {
            const int r = cnv_move_subpaths(&current->path, &line->path);
            if (r < 0) return r;
            chain->RemoveNode(node);
            delete line;
        } else {
            current = line;
        }
        node = next;
    }
    return 0;
}

int Ccnvregion::RemoveRepeatedSubpaths(Cfigcininfo* chain) {
    if (chain == nullptr) {
        com_debughook();
        return 0;
    }
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigregline* line = AsPolyline(chain->ShapeOf(node));
        if (line == nullptr) continue;
        // Each subpath against the earlier ones that were kept, found by a hash of its
        // points in an open-addressed table: the first of equal subpaths stays, as
        // comparing every pair would give.
        Cfigflagpointstbl& path = line->path;
        const int count = path.GetCount();
        if (count < 2) continue;
        std::size_t size = 16;
        while (size < 2 * static_cast<std::size_t>(count)) size *= 2;
        std::vector<int> slots(size, -1);
        std::vector<std::size_t> hashes(static_cast<std::size_t>(count));
        std::vector<char> repeated(static_cast<std::size_t>(count), 0);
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
        if (!any) continue;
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
    return 0;
}

int Ccnvregion::FlattenShapes(Cfigcininfo* chain) {
    if (chain == nullptr) {
        com_debughook();
        return 0;
    }
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigregline* line = AsPolyline(chain->ShapeOf(node));
        if (line == nullptr) continue;
        auto flat = std::unique_ptr<Cwbflagposlist>(new (std::nothrow) Cwbflagposlist);
        if (!flat) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        int r = cnv_flatten_path(flat.get(), line->path);
        if (r < 0) return r;
        // A point on the line point before it draws nothing: the points kept move down in
        // one sweep. A slot is only written at or below the point being read, so the point
        // before it is still the one the path had.
        int kept = flat->GetCount() > 0 ? 1 : 0;
        for (int i = 1; i < flat->GetCount(); ++i) {
            const Cwbflagpos* p = flat->At(i);
            const Cwbflagpos* before = flat->At(i - 1);
            if (before->flag == kFlagLine && cnv_point_equal(*p, *before)) continue;
            if (kept != i) flat->SetPointAt(kept, p->flag, p->x, p->y);
            ++kept;
        }
        while (flat->GetCount() > kept) flat->RemovePointAt(flat->GetCount() - 1);
        line->path.RemoveAll();
        if ((r = TakeSubpath(&line->path, flat.release())) < 0) return r;
        line->UpdateRect();
    }
    return 0;
}
