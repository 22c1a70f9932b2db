/*
 * Sets up, copies and loads the page's background image shape, whose box can follow the size of
 * the loaded picture.
 */
#include "cad/pdfimport/figure/figpage.h"

Cfigsheet::Cfigsheet() {
    SetName("__SHEET__");
    pen.visible = 0;
}

int Cfigsheet::CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const {
    const int result = Cfiginsfile::CopyTo(target, options);
    if (auto* sheet = dynamic_cast<Cfigsheet*>(target); result >= 0 && sheet != nullptr) sheet->fixedSize = fixedSize;
    return result;
}

Cfigcom* Cfigsheet::Clone() const { return fig_clone(*this); }

int Cfigsheet::SetImage(const char* name_, int type, const char* baseFolder, int reduce, int blackAndWhite) {
    const int loaded = LoadImage(name_, type, baseFolder, reduce, blackAndWhite);
    // With fixedSize 0 an 800 by 600 picture sets width 800 and height 600; a load result of 0 or
    // less, or a failing GetSize, sets neither.
    if (loaded > 0 && fixedSize == 0) {
        int w = 0, h = 0;
        if (picture.GetSize(&w, &h) >= 0) {
            rect.width = w;
            rect.height = h;
        }
    }
    return loaded;
}
