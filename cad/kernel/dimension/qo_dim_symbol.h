// What the three symbol dimensions (surface finish, geometric tolerance, welding) share:
// their parts are mark entities and mark texts built the same way, their node records
// begin with the settings head, a rebuild swaps in the parts of a temporary symbol, and a
// read recovers the text settings from the first mark text.
//
// Paper lengths become model lengths with the symbol's scale (sx, sy): qoDimPaperStep(a)
// is (cos a / sx, sin a / sy), the model step of a paper length 1 at angle a (degrees).
#pragma once

#include <cstdint>

#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/elem/dt_elem.h"
#include "platform/mfc/array.h"

class CDtPolyLine;
class CQoDimMarkEnt;
class CQoDimMarkText;

// The elements that the symbols' shape tables give (lines, kind 1, and arcs, kind 2).
using CQoDimElemArray = CArray<DtElement, const DtElement&>;

DPoint qoDimPaperStep(double angle, const DPoint& scale);
DPoint qoDimAddScaled(const DPoint& p, double k, const DPoint& v);

// A component of a given scale that is not above 0 counts as 1.
DPoint qoDimSymbolScale(const DPoint& scale);

// New mark parts of the node, appended (or put at the head) with the node's line settings:
// role DIMATTR_MARK, no line-end shapes, condition bits 0x23500000, attribute points base
// and dir. Null when the element is of another kind or the part cannot be appended.
CQoDimMarkEnt* qoDimAddMarkLine(CQoDimension* dim, const DPoint& p1, const DPoint& p2,
                                const DPoint& base, const DPoint& dir);
CQoDimMarkEnt* qoDimAddMarkCircle(CQoDimension* dim, const DPoint& centre, double r,
                                  const DPoint& base, const DPoint& dir);
CQoDimMarkEnt* qoDimAddMarkElem(CQoDimension* dim, const DtElement& elem, const DPoint& base,
                                const DPoint& dir, int atHead);
// A leader polyline (role DIMATTR_MARK | DIMATTR_LEADER, start tip tips) at the head.
CQoDimMarkEnt* qoDimAddMarkLeader(CQoDimension* dim, CDtPolyLine& leader, int tips,
                                  const DPoint& base, const DPoint& dir);

// A new mark text of the node, appended: its string passed through MakeDimString,
// placed by anchor, base codes and angle, given the node's setting, tagged with id and
// base. Null for an empty string or when it cannot be appended.
CQoDimMarkText* qoDimAddMarkText(CQoDimension* dim, const char* text, const DPoint& anchor,
                                 int hbase, int vbase, double angle, const DPoint& base, int id);

// The setting takes the text's character settings, style and number format.
void qoDimTakeTextSettings(CQoDimension* dim, const CQoDimMarkText& text);

// Ends a rebuild: every part of dim is marked for deletion, dim takes the setting and
// clones of the temporary's parts; 1.
int qoDimTakeRebuild(CQoDimension* dim, CQoDimension& temp, const DimInfo& info);

// The first valid leader polyline (DIMATTR_MARK | DIMATTR_LEADER) of the node; null when
// there is none.
CQoDimEntity* qoDimFindMarkLeader(CQoDimension* dim, CDtPolyLine* points);
