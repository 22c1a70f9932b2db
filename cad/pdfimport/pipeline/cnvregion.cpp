#include "cad/pdfimport/pipeline/cnvregion.h"

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figregion.h"

namespace {

Cfigregline* AsPolyline(Cfigcom* shape) {
    return shape != nullptr && shape->kind == kFigRegline ? static_cast<Cfigregline*>(shape) : nullptr;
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
            const int r = cnv_append_subpaths(&current->path, line->path);
            if (r < 0) return r;
            current->UpdateRect();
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
        Cfigflagpointstbl& path = line->path;
        for (int i = 0; i < path.GetCount(); ++i)
            for (int k = path.GetCount() - 1; k > i; --k)
                if (path.Sub(i)->IsEqual(*path.Sub(k))) path.RemoveItemAt(k);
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
        Cwbflagposlist flat;
        int r = cnv_flatten_path(&flat, line->path);
        if (r < 0) return r;
        // A line point on the line point before it draws nothing.
        for (int i = flat.GetCount() - 1; i > 0; --i) {
            const Cwbflagpos* p = flat.At(i);
            const Cwbflagpos* before = flat.At(i - 1);
            if (before->flag == kFlagLine && cnv_point_equal(*p, *before)) flat.RemovePointAt(i);
        }
        line->path.RemoveAll();
        r = line->path.AddEmpty();
        if (r < 0) return r;
        r = line->path.Sub(0)->CopyFrom(flat);
        if (r < 0) return r;
        line->UpdateRect();
    }
    return 0;
}
