/*
 * Walks a figure chain once, remembers the latest fixed text, and removes the filled polygons of
 * that text's colour that lie in its enlarged box, turning the text bold instead. The box comes
 * from measuring the text in its font, scaling to points and pushing the four corners outwards.
 * ConvertChain keeps one box per text, while IsTextOutline builds its own on each call for a
 * single pair. SetOption must have supplied the options first, since both read them through a
 * plain pointer.
 */
#include "cad/pdfimport/pipeline/cnvdeloutline.h"

#include <cmath>
#include <cstring>

#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/figure/geom.h"
#include "cad/pdfimport/pipeline/cnvconnecttext.h"
#include "cad/pdfimport/pipeline/cnvfont.h"

namespace {

Cwbpos Moved(Cwbpos p, double degrees, double d) {
    cnv_move_point(&p, degrees * M_PI / 180.0, d);
    return p;
}

}  // namespace

int cnv_measure_text(const Cfigtcom& text, double* width, double* height) {
    *width = *height = 0.0;
    const Cfigtextfixed* fixed = text.AsTextFixed();
    const char* string = fixed != nullptr && fixed->GetText() != nullptr ? fixed->GetText() : "";
    Cfontsel selector;
    // The font is selected at 1000 units, so a text of height 10 scales by 0.01: 1500 units become
    // 15 points before the width ratio.
    const int r = selector.Select(text.doubleByteFace, 1000, 1000);
    if (r < 0) return r;
    // A vertical text is measured down its column, character by character.
    const bool vertical = text.direction == 1;
    double w = 0, h = 0;
    if (!(vertical ? cnv_measure_chars : cnv_measure_string)(selector.GetDC(), string, &w, &h)) return -9999;
    const double scale = text.height / 1000.0;
    if (vertical) {
        *width = w * scale;
        *height = h * text.widthRatio * scale;
    } else {
        *width = w * text.widthRatio * scale;
        *height = h * scale;
    }
    if (fixed != nullptr) *width += cnv_pitch_total(*fixed);
    return 0;
}

int Ccnvdeloutline::GetTextBox(const Cfigtcom& text, double tolerance, Cwbposlist* box) const {
    double w = 0, h = 0;
    const int r = cnv_measure_text(text, &w, &h);
    if (r < 0) return r;
    const double a = text.rotation;
    Cwbpos origin(text.position.x, text.position.y);
    // A vertical text's box starts lower by what the ratio adds to one cell: height 10 and ratio
    // 1.5 shift it by 5, ratio 1 by nothing.
    if (text.direction == 1) origin = Moved(origin, a - 90, text.height * text.widthRatio - text.height);
    // Each corner moves by the tolerance along its diagonal, so a side gains only about 0.7 of it:
    // a tolerance of 4 widens each side by about 2.8.
    const Cwbpos c1 = Moved(origin, a + 225, tolerance);
    const Cwbpos c2 = Moved(Moved(origin, a, w), a + 315, tolerance);
    const Cwbpos c3 = Moved(Moved(Moved(origin, a, w), a + 90, h), a + 45, tolerance);
    const Cwbpos c4 = Moved(Moved(origin, a + 90, h), a + 135, tolerance);
    box->RemoveAll();
    for (const Cwbpos& c : {c1, c2, c3, c4}) {
        const int added = box->AddPoint(c.x, c.y);
        if (added < 0) return added;
    }
    return 0;
}

int Ccnvdeloutline::OutlineBox(const Cfigtcom& text, Cwbposlist* box) const {
    // The larger cell side sets the margin: height 10, ratio 2 and a tolerance of 40 give 8, but
    // ratio 0.5 still gives 4.
    const double cell = text.widthRatio > 1 ? text.height * text.widthRatio : text.height;
    return GetTextBox(text, cell * Options().tolerance / 100.0, box);
}

bool Ccnvdeloutline::LiesInBox(const Cfigreggon& polygon, Cwbposlist& box) {
    for (int i = 0; i < polygon.path.GetCount(); ++i) {
        const Cwbflagposlist* sub = polygon.path.Sub(i);
        for (int k = 0; k < sub->GetCount(); ++k)
            if (!PointInPolygon(sub->At(k)->x, sub->At(k)->y, box)) return false;
    }
    return true;
}

int Ccnvdeloutline::IsTextOutline(const Cfigreggon& polygon, const Cfigtcom& text) const {
    if (!polygon.fill.colour.IsEqual(&text.textColour)) return 0;
    Cwbposlist box;
    // A text that cannot be measured keeps its polygon.
    if (OutlineBox(text, &box) < 0) return 0;
    return LiesInBox(polygon, box) ? 1 : 0;
}

int Ccnvdeloutline::ConvertChain(Cfigcininfo* chain) {
    if (chain == nullptr || !Options().enabled) return 0;
    Cfigtcom* text = nullptr;
    // The text's box, measured for the first polygon of its colour after it and kept for
    // the others: turning bold does not change what is measured.
    Cwbposlist box;
    // A failed measurement is remembered too, so it is not repeated for each further polygon.
    enum { kUnmeasured, kMeasured, kUnmeasurable } measured = kUnmeasured;
    for (Ccindata* node = chain->GetFirst(); node != nullptr;) {
        // Read before the node may be removed below.
        Ccindata* next = node->GetNext();
        Cfigcom* figure = chain->ShapeOf(node);
        if (figure == nullptr) {
            node = next;
            continue;
        }
        if (figure->kind == kFigTextFixed) {
            text = static_cast<Cfigtcom*>(figure);
            measured = kUnmeasured;
        } else if (figure->kind == kFigReggon) {
            auto* polygon = static_cast<Cfigreggon*>(figure);
            if (text != nullptr && polygon->fill.colour.IsEqual(&text->textColour)) {
                if (measured == kUnmeasured) measured = OutlineBox(*text, &box) < 0 ? kUnmeasurable : kMeasured;
                if (measured == kMeasured && LiesInBox(*polygon, box)) {
                    text->SetBold(1);
                    chain->RemoveNode(node);
                    delete figure;
                }
            }
        } else {
            // Any other kind of figure ends the pairing, whereas a polygon that stays in the chain
            // does not.
            text = nullptr;
        }
        node = next;
    }
    return 0;
}
