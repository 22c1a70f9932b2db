#include "cad/pdfimport/figure/figtransp.h"

#include <new>

int Cfigtransparent::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfigclip::CopyTo(target, options);
    auto* t = dynamic_cast<Cfigtransparent*>(target);
    if (result < 0 || t == nullptr || t == this) return result;
    t->composite = composite;
    t->opacity = opacity;
    t->blendMode = blendMode;
    t->luminosity = luminosity;
    t->maskOrigin = maskOrigin;
    t->maskBitmap.reset();
    if (maskBitmap != nullptr) {
        t->maskBitmap.reset(new (std::nothrow) Cwbmp);
        if (t->maskBitmap == nullptr || t->maskBitmap->Copy(*maskBitmap) < 0) {
            fig_recordmemory(__LINE__);
            return -201;
        }
    }
    return 0;
}

Cfigcom* Cfigtransparent::Clone() const {
    const Cfigcopytoopt defaults;
    return fig_clone(*this, &defaults);
}
