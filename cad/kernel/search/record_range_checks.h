// The range checks that lay a text out: the outline of a text as the search sees it, and
// the circle and rectangle checks of a text and of a whole element record, whose text
// case needs that outline. They live with the text layout (qo_sch_text.cpp); the checks
// of the plain shapes are the calculation library's (calc/range_checks.h), with the same
// codes.
#pragma once

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"

extern "C" {

// The four corners of the text laid out at its base point times the scale (the layer's),
// after keyword replacement; 1, or 0 when it cannot be laid out.
int qoGetRectChar(const DPoint* scale, const DPoint* base, const ChrInfo* info, const char* text,
                  DPoint corners[4]);
// The text's outline against the rectangle scaled like it; the base point alone when the
// outline cannot be made.
int qoCalRectCheckChar(DRect* rect, const double scale[2], const DPoint* base, const ChrInfo* info,
                       const char* text);
// The same against the circle.
int qoCalCirCheckChar(const DtArc* circle, const DPoint* scale, const DPoint* base,
                      const ChrInfo* info, const char* text) noexcept;
// A record by its kind; scale (x and y factors) is needed for a text record only.
int qoCalCirCheck(const DtArc* circle, const DPoint* scale, const DtbRecord* rec) noexcept;
int qoCalRectCheck(DRect* rect, const double scale[2], const DtbRecord* rec) noexcept;

}  // extern "C"
