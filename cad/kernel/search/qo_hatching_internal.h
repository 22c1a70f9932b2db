// Helpers shared by the hatching's source files.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/search/qo_hatching.h"

namespace qo_hatching {

extern const DRect kEmptyRect;

// The points of the polyline whose head is elems[0]: the number of chunks it takes, 0
// when elems[0] is no head or its chunks run past count.
int ChainPoints(const DtElement* elems, int count, std::vector<DPoint>* out);
// Widens r by the element at elems[0] (a polyline head by all its points).
void WidenByElement(DRect* r, const DtElement* elems, int count);
// The head and continuation chunks of a polyline of n points.
std::vector<DtElement> Chunks(const DPoint* pts, int n, std::uint16_t flags, float curve);
// The chunks of a curve record's polyline: its points with the curve kind in the flags
// (a NURBS as the cubic Bezier control points owner makes); empty below two points.
std::vector<DtElement> CurveChunks(const CQoCurveRec::tDTPOLYLINE_EXCURVEATTR* curve, CQoCurveRec* owner);
// The node-name suffix of a kind, null for another value.
const char* KindSuffix(std::uint32_t type);
// Reads the attribute group (flag nonzero) and the pattern placement of a hatching node
// into info; 0 when a pattern placement places nothing.
int ReadChildren(const CQoDtbRecord* record, _HatchInfo* info, int flag);

}  // namespace qo_hatching
