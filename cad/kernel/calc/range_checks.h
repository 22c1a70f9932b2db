// How an element lies against a circular range, and the rectangle check of a whole
// element record. Codes: 0 inside, 1 outside without crossing, 2 both ends inside but
// crossing, 3 one end inside, 4 both ends outside (or no ends) and crossing, -1 for a
// kind without a check. Inside a circle means a distance from the centre of at most R;
// only the circle's Center and R count.
#pragma once

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"

extern "C" {

int qoCalCirCheckPoint(const DtArc* circle, const DPoint* p) noexcept;
int qoCalCirCheckLine(const DtArc* circle, const DtLine* l) noexcept;
int qoCalCirCheckArc(const DtArc* circle, const DtArc* a) noexcept;
int qoCalCirCheckEllipse(const DtArc* circle, const DtEllipse* e) noexcept;
int qoCalCirCheckPolyLine(const DtArc* circle, const DtPolyLine* pl) noexcept;
// The text's outline against the circle scaled like it; the base point alone when the
// outline cannot be made.
int qoCalCirCheckChar(const DtArc* circle, const DPoint* scale, const DPoint* base,
                      const ChrInfo* info, const char* text) noexcept;
int qoCalCirCheck(const DtArc* circle, const DPoint* scale, const DtbRecord* rec) noexcept;

// scale (x and y factors) is needed for a text record only.
int qoCalRectCheck(DRect* rect, const double scale[2], const DtbRecord* rec) noexcept;

// The text layout lives with the search operations; until it is linked in, a text is
// tested by its base point.
__attribute__((weak)) int qoGetRectChar(const DPoint* scale, const DPoint* base,
                                        const ChrInfo* info, const char* text, DPoint corners[4]);
__attribute__((weak)) int qoCalRectCheckChar(DRect* rect, const double scale[2],
                                             const DPoint* base, const ChrInfo* info,
                                             const char* text);

// Debug-draw hooks: they have no effect.
void qoDebugDrawArcLine(const void* arcLine) noexcept;
void qoDebugDrawPoint(const DPoint* p) noexcept;
void qoDebugDrawLine(const DtLine* l) noexcept;
void qoDebugDrawArc(const DtArc* a) noexcept;
void qoDebugDrawElem(const void* elem) noexcept;
void qoDebugDrawElemArray(const void* array, int a, int b, int c, int d) noexcept;

}  // extern "C"
