// Pieces of reading JW elements into a figure that the document's operations share.
#pragma once

#include <cstdint>
#include <string>

#include "cad/converters/jww/jww_document.h"
#include "cad/kernel/calc/dtb_record.h"

class CQoDtbRecord;

namespace jww {

// A group scale fit for coordinates and layer scales: a NaN, one not above 1e-6, a
// negative one and one above 1e8 count as 1, so that damaged heads give neither
// mirrored nor overflowing drawings.
double SaneGroupScale(double w);
// The layer scale a : b of a group scale w (100 gives 1 : 100, 0.5 gives 2 : 1), reduced.
void LayerScaleOf(double w, int* a, int* b);

// The rewrite of a text's carets: raised (ESC [ ... ESC ]) and lowered (ESC [ ESC _ ...
// ESC ]) runs; with removeControl the control sequences are dropped. Lead-byte aware.
std::string RewriteCarets(const std::string& text, bool removeControl);

// Applies one block transform to a record in place (points, line ends, centres, polyline
// points, text base points; kinds as the insert turns and scales them). False when the
// element degenerates and is dropped.
bool TransformRecord(CQoDtbRecord& record, const JwwBlockTransform& t);

// The placement of an image text while transforms apply to it.
struct ImagePlace {
    DPoint Pos{};
    double Width = 0.0;
    double Height = 0.0;
    double Angle = 0.0;  // degrees
};
void TransformImage(ImagePlace& image, const JwwBlockTransform& t);
DPoint TransformPoint(const DPoint& p, const JwwBlockTransform& t);

// The line style of a JW pen style.
int StyleOfPenStyle(int penStyle);

}  // namespace jww
