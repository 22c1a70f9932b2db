// Pieces the distance checks of the element search share across their sources.
#pragma once

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/records.h"
#include "cad/kernel/search/qo_sch_internal.h"

class CQoRecVFont;

namespace cad::search::detail {

// The selection rules on a class code (0 inside, 1 outside, else crossing): 0 and the
// distance for a selected class, else the reason.
int SelectByClass(int cls, double* pDist);
// Centre judging of arcs and ellipses: true (a hit at 0) when the centre's side is selected.
bool CentreJudged(bool centreInside, double* pDist);
// A pick point p (element coordinates) near a line, arc, ellipse or polyline; scaled
// differences against the tolerance.
bool PointToElement(const DtbRecord* rec, const DPoint& p, const DPoint& s, double* d);
// The text laid out as drawn at its base point times the scale; true when it could be.
bool LayOutText(CQoRecVFont& font, const DPoint* scale, const DPoint* base, const ChrInfo* info,
                const char* text);

}  // namespace cad::search::detail
