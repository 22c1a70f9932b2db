/*
 * Two passes rewrite a figure chain in place and descend into the chains that clips hold. The
 * first puts copies of a figure's member chain where the figure stood and deletes the figure;
 * text-like figures get a chance to build such a chain first. The second swaps stroked, unfilled
 * polygons for polylines, moving their subpaths across. The copying helpers serve the first pass:
 * a clip is copied with its figures and an image with its bitmaps, so no copy depends on the
 * figure deleted after it.
 */
#include "cad/pdfimport/pipeline/cnvexpand.h"

#include <new>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figserial.h"
#include "cad/pdfimport/pipeline/opcnv.h"

namespace {

// An empty member chain counts as no expansion. Without the count test such a figure would be
// replaced by nothing and vanish from the chain.
bool HasExpansion(const Cfigcom& figure) { return figure.members != nullptr && figure.members->GetCount() > 0; }

// Null has two meanings here: a null source gives null and leaves the flag alone, while a failed
// copy gives null and sets it. The flag is never cleared, so one flag can gather the outcome of
// several calls.
Cwbmp* CopyBitmap(const Cwbmp* source, bool* failed) {
    if (source == nullptr) return nullptr;
    auto* copy = new (std::nothrow) Cwbmp;
    if (copy == nullptr || copy->Copy(*source) < 0) {
        delete copy;
        *failed = true;
        return nullptr;
    }
    return copy;
}

Cfigcom* CopyImage(const Cfiginsfile& image) {
    auto* copy = new (std::nothrow) Cfiginsfile;
    if (copy == nullptr || image.CopyTo(copy, nullptr) < 0) {
        delete copy;
        return nullptr;
    }
    // The copy owns bitmaps of its own, so deleting the source leaves it whole.
    bool failed = false;
    Cwbmp* bitmap = CopyBitmap(image.picture.GetBitmap(), &failed);
    Cwbmp* mask = CopyBitmap(image.picture.GetMask(), &failed);
    Cwbmp* extra = CopyBitmap(image.picture.GetExtraBitmap(), &failed);
    // The flag is checked once for all three bitmaps. Those that did succeed are still held only
    // by these locals, so they are deleted here along with the figure.
    if (failed) {
        delete bitmap;
        delete mask;
        delete extra;
        delete copy;
        return nullptr;
    }
    // Clearing comes before the setters, which would otherwise have their bitmaps cleared again.
    // An image without any bitmap skips this and keeps what CopyTo gave it.
    if (bitmap != nullptr || mask != nullptr || extra != nullptr) {
        copy->picture.Clear();
        if (bitmap != nullptr) copy->picture.SetBitmap(bitmap, image.picture.GetKind());
        if (mask != nullptr) copy->picture.SetMask(mask);
        if (extra != nullptr) copy->picture.SetExtraBitmap(extra);
    }
    // SetBitmap passes the kind only when there is a main bitmap; this covers an image with just a
    // mask, an extra bitmap or none.
    copy->picture.SetKind(image.picture.GetKind());
    return copy;
}

}  // namespace

Cfigcom* Ccnvioconv::CopyFigure(const Cfigcom& figure) {
    Cfigcom* copy = nullptr;
    if (figure.kind == kFigClip) {
        const auto& clip = static_cast<const Cfigclip&>(figure);
        auto* target = new (std::nothrow) Cfigclip;
        // The qualified call copies only the polygon part of the clip. The figures inside are then
        // copied one by one through CopyChainAfter, which calls back into CopyFigure, so nested
        // clips are copied to any depth.
        if (target != nullptr && clip.Cfigreggon::CopyTo(target, nullptr) >= 0) {
            CopyChainAfter(clip.clipMembers, &target->clipMembers, nullptr);
            copy = target;
        } else {
            delete target;
        }
    } else if (figure.kind == kFigInsFile && dynamic_cast<const Cfiginsfile*>(&figure) != nullptr) {
        copy = CopyImage(static_cast<const Cfiginsfile&>(figure));
    } else {
        copy = figure.Clone();
    }
    if (copy == nullptr) comerr_set(-201, nullptr, __LINE__);
    return copy;
}

Ccindata* Ccnvioconv::CopyChainAfter(const Cfigcininfo& source, Cfigcininfo* target, Ccindata* node) {
    Ccindata* last = node;
    for (const Ccindata* n = source.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* figure = source.ShapeOf(n);
        if (figure == nullptr) continue;
        Cfigcom* copy = CopyFigure(*figure);
        // A figure that cannot be copied is left out and the rest still follow, in their order.
        if (copy == nullptr) continue;
        int error = 0;
        Ccindata* inserted = last == nullptr ? target->AddHead(copy->kind, copy, &error)
                                             : target->InsertNode(last, Ccininfo::kAfter, copy->kind, copy, &error);
        // The chain did not take the copy, so it is deleted here. The insertion point stays at the
        // last node that went in.
        if (inserted == nullptr) {
            delete copy;
            continue;
        }
        last = inserted;
    }
    return last;
}

// The node's figure must have a member chain; callers test HasExpansion first. The following node
// is fetched before the copies go in, so the caller's walk skips them: for A(m1, m2), B the chain
// becomes m1, m2, B and B is returned. The figure is deleted last because its members are the
// source of the copies.
Ccindata* Ccnvioconv::Replace(Cfigcininfo* chain, Ccindata* node) {
    Ccindata* next = node->GetNext();
    Cfigcom* figure = chain->ShapeOf(node);
    CopyChainAfter(*figure->members, chain, node);
    chain->RemoveNode(node);
    delete figure;
    return next;
}

int Ccnvioconv::ConvertChain(Cfigcininfo* chain) {
    if (chain == nullptr || chain->GetFirst() == nullptr) return 0;
    Cfigcom* leadingNull = chain->ShapeOf(chain->GetFirst());
    if (leadingNull != nullptr && leadingNull->kind != kFigNull) leadingNull = nullptr;
    for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
        Cfigcom* figure = chain->ShapeOf(node);
        if (figure == nullptr) {
            node = node->GetNext();
            continue;
        }
        // This test precedes the one for clips, so a clip with an expansion is replaced whole and
        // its inner chain is not walked.
        if (HasExpansion(*figure)) {
            if (figure == leadingNull) leadingNull = nullptr;
            node = Replace(chain, node);
            continue;
        }
        const int kind = figure->kind;
        if (kind == kFigClip) {
            const int r = ConvertChain(&static_cast<Cfigclip*>(figure)->clipMembers);
            if (r < 0) return r;
        } else if (kind != kFigGroup && kind != 102 && kind != kFigNull && fig_istextlikekind(kind)) {
            Cfigwopt options;
            // Expanding the fields may give the figure members it lacked a moment ago, hence the
            // second test. If it gains none, the figure stays as it is.
            figure->ExpandFields(&options);
            if (HasExpansion(*figure)) {
                node = Replace(chain, node);
                continue;
            }
        }
        node = node->GetNext();
    }
    if (leadingNull != nullptr) {
        Ccindata* node = chain->FindNode(leadingNull);
        if (node != nullptr && HasExpansion(*leadingNull)) {
            CopyChainAfter(*leadingNull->members, chain, nullptr);
            chain->RemoveNode(node);
            delete leadingNull;
        }
    }
    return 0;
}

int Ccnvfigkind::ConvertChain(Cfigcininfo* chain) {
    if (chain == nullptr) {
        com_debughook();
        return 0;
    }
    if (!static_cast<const Ccnvfigkindopt*>(m_options)->enabled) return 0;
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* figure = chain->ShapeOf(node);
        if (figure == nullptr) continue;
        if (figure->kind == kFigClip) {
            const int r = ConvertChain(&static_cast<Cfigclip*>(figure)->clipMembers);
            if (r < 0) return r;
        } else if (figure->kind == kFigReggon && figure->fill.kind == -1 && figure->pen.visible != 0) {
            auto* line = new (std::nothrow) Cfigregline;
            if (line == nullptr) {
                comerr_set(-201, nullptr, __LINE__);
                return -201;
            }
            // The polygon goes: its subpaths move into the polyline instead of being
            // copied (an empty one is left out, as a copy leaves it).
            auto* polygon = static_cast<Cfigreggon*>(figure);
            int r = cnv_regline_attributes(*polygon, line);
            for (int s = 0; r >= 0 && s < polygon->path.GetCount(); ++s) {
                Cwbflagposlist* sub = polygon->path.Sub(s);
                if (sub == nullptr) continue;
                // The slot is emptied before the subpath is handed over, so the polygon no longer
                // refers to it when it is deleted below.
                polygon->path.Clongtbl::SetAt(s, 0);
                r = TakeSubpath(&line->path, sub);
            }
            if (r < 0) {
                delete line;
                return r;
            }
            line->kind = kFigRegline;
            // The bounds are computed from the points, so this has to wait until the subpaths have
            // moved.
            line->UpdateRect();
            // The node gets its new kind and figure before the polygon is deleted, so it never
            // points at a deleted figure. The node itself stays, which keeps the walk valid.
            node->SetData(kFigRegline, line);
            delete figure;
        }
    }
    return 0;
}
