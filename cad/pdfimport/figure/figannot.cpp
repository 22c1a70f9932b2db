/*
 * Answers from the flag bits of an annotation whether it appears on screen and in print, and
 * passes quarter and half turns on to the bitmap's own rotation.
 */
#include "cad/pdfimport/figure/figannot.h"

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/pdf/annotcom.h"

int fig_annotisvisible(const Cpdfannotcom* annotation, int purpose, int* noRotate) {
    if (noRotate != nullptr) *noRotate = 0;
    if (annotation == nullptr) return 1;
    const int f = annotation->m_flags;
    if (noRotate != nullptr) *noRotate = (f & kAnnotNoRotate) != 0 ? 1 : 0;
    switch (purpose) {
    case 1: return (f & (kAnnotInvisible | kAnnotHidden | kAnnotNoView)) == 0 ? 1 : 0;
    // Printing needs the Print flag set, whereas the screen only needs the hiding flags clear;
    // NoView has no say here.
    case 2: return (f & kAnnotPrint) != 0 && (f & (kAnnotInvisible | kAnnotHidden)) == 0 ? 1 : 0;
    default: return 1;
    }
}

int fig_annotshowmode(const Cpdfannotcom* annotation) {
    // Flags 36 (Print and NoView) give 0 for the screen and 1 for print, so 2; a null annotation
    // gives 3.
    return fig_annotisvisible(annotation, 1, nullptr) + 2 * fig_annotisvisible(annotation, 2, nullptr);
}

// The bitmap's own in-place turn: a new bitmap of the turned size with the palette,
// filled pixel by pixel and taken over.
int fig_bmprotate90(Cwbmp* bitmap) {
    // A null or empty bitmap has nothing to turn and is passed over.
    if (bitmap != nullptr && !bitmap->IsEmpty()) bitmap->Rotate90(nullptr);
    return 0;
}

int fig_bmprotate180(Cwbmp* bitmap) {
    if (bitmap != nullptr && !bitmap->IsEmpty()) bitmap->Rotate180(nullptr);
    return 0;
}

int fig_bmprotate270(Cwbmp* bitmap) {
    if (bitmap != nullptr && !bitmap->IsEmpty()) bitmap->Rotate270(nullptr);
    return 0;
}
