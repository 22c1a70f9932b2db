// Marked content: BDC with /OC puts the shapes made inside it on the layer of its
// optional-content group; the layer ids follow the nesting of the sequences, not q and Q.
// d0 and d1 leave the glyph metrics of a Type 3 glyph as a box.
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/figure/figshapes.h"
#include "cad/pdfimport/pipeline/opcnv.h"
#include "cad/pdfimport/pipeline/pdftofig.h"

void Coperatorcnv::RebuildLayerIds() {
    m_gstate.layerIds.RemoveAll();
    for (int i = 0; i < m_layerstack.GetCount(); ++i) {
        Clongval id = 0;
        m_layerstack.GetAt(i, &id);
        if (id != 0) m_gstate.layerIds.Add(id);
    }
}

int Coperatorcnv::op_beginmarked(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    return m_layerstack.Add(0);
}

int Coperatorcnv::op_beginmarkedprops(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, 2, __LINE__); e < 0) return e;
    const char* tag = o->Get(0, nullptr, nullptr);
    if (std::strcmp(tag, "/OC") != 0) return m_layerstack.Add(0);
    const int id = m_cnv->FindLayerId(o->Get(1, nullptr, nullptr));
    // An unknown group still opens a sequence, so that its EMC closes this one and not
    // the enclosing sequence.
    if (int e = m_layerstack.Add(id); e < 0) return e;
    if (id == 0) return -23;
    RebuildLayerIds();
    MarkStateChanged();
    return 0;
}

int Coperatorcnv::op_endmarked(Cmemtbl* o, Ccininfo* t, Cpdfcontentread* r) {
    if (int e = CheckArgs(o, t, r, -1, __LINE__); e < 0) return e;
    if (m_layerstack.GetCount() == 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("EMC", "no marked content open");
        return -23;
    }
    m_layerstack.RemoveAt(m_layerstack.GetCount() - 1);
    RebuildLayerIds();
    MarkStateChanged();
    if (m_gstate.container != nullptr && m_gstate.container->kind == kFigTransparent) {
        m_gstate.container = nullptr;
        m_gstate.transparencyTarget = nullptr;
    }
    return 0;
}

namespace {

int AddBox(Ccininfo* target, double x, double y, double w, double h) {
    auto* box = new (std::nothrow) Cfigbox;
    if (box == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    box->rect.Set(x, y, w, h);
    if (target->AddTail(box->kind, box) == nullptr) {
        delete box;
        return -201;
    }
    return 0;
}

}  // namespace

int Coperatorcnv::op_setcharwidth(Cmemtbl* o, Ccininfo* t, Cpdfcontentread*) {
    if (o == nullptr || t == nullptr || o->GetCount() != 2) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    return AddBox(t, 0, 0, 0, 0);
}

int Coperatorcnv::op_setcachedevice(Cmemtbl* o, Ccininfo* t, Cpdfcontentread*) {
    if (o == nullptr || t == nullptr || o->GetCount() != 6) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    double v[6];
    for (int i = 0; i < 6; ++i)
        if (int e = GetNumber(o, i, &v[i]); e < 0) return e;
    return AddBox(t, v[2], v[3], v[4] - v[2], v[5] - v[3]);
}
