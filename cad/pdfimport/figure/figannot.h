// Whether an annotation's appearance is shown and printed, and bitmaps turned in place by
// quarter turns (90 degrees the first, -90 the third, 180 the second).
#pragma once

class Cpdfannotcom;
class Cwbmp;

// Annotation flags (/F).
enum : int {
    kAnnotInvisible = 1,
    kAnnotHidden = 2,
    kAnnotPrint = 4,
    kAnnotNoRotate = 16,
    kAnnotNoView = 32,
};

// Purpose 1 screen, 2 print; 0 (and any other) answers 1. noRotate (when given) gets the
// NoRotate flag. A null annotation is visible.
int fig_annotisvisible(const Cpdfannotcom* annotation, int purpose, int* noRotate);
// 1 shown on screen plus 2 printed.
int fig_annotshowmode(const Cpdfannotcom* annotation);

int fig_bmprotate90(Cwbmp* bitmap);
int fig_bmprotate180(Cwbmp* bitmap);
int fig_bmprotate270(Cwbmp* bitmap);
