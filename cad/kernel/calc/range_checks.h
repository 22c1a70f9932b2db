// How an element lies against a circular range, and the rectangle check of a whole
// element record. Codes: 0 inside, 1 outside without crossing, 2 both ends inside but
// crossing, 3 one end inside, 4 both ends outside (or no ends) and crossing, -1 for a
// kind without a check. Inside a circle means a distance from the centre of at most R;
// only the circle's Center and R count. The checks of whole records and of texts, which
// lay a text out, live with the search (search/record_range_checks.h).
#pragma once

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"

extern "C" {

int qoCalCirCheckPoint(const DtArc* circle, const DPoint* p) noexcept;
int qoCalCirCheckLine(const DtArc* circle, const DtLine* l) noexcept;
int qoCalCirCheckArc(const DtArc* circle, const DtArc* a) noexcept;
int qoCalCirCheckEllipse(const DtArc* circle, const DtEllipse* e) noexcept;
int qoCalCirCheckPolyLine(const DtArc* circle, const DtPolyLine* pl) noexcept;
// Debug-draw hooks: they have no effect.
void qoDebugDrawArcLine(const void* arcLine) noexcept;
void qoDebugDrawPoint(const DPoint* p) noexcept;
void qoDebugDrawLine(const DtLine* l) noexcept;
void qoDebugDrawArc(const DtArc* a) noexcept;
void qoDebugDrawElem(const void* elem) noexcept;
void qoDebugDrawElemArray(const void* array, int a, int b, int c, int d) noexcept;

}  // extern "C"
