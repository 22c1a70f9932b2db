// What the drawing of structures shares: the group node a structure is drawn under, the
// attributes of its records (the figure's current ones in the colour after white, on the
// active layer), the growing extent, and the preview sheet.
#pragma once

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/point_array.h"

class CQoWorkDtb;
class CZuCvSheet;

// The group node (kind 0x1000, condition 0x80000000, no layer) written into the set and
// opened: its record number, 0 when it could not be written; the index closes it.
int ZuCvWriteGroupNodeBegin(CQoWorkDtb& dtb, const char* name, int& index);
void ZuCvWriteGroupNodeEnd(CQoWorkDtb& dtb, int index);
LinAttr ZuCvStructLineAttr(CQoWorkDtb& dtb, int style, int tips, int tipe);
PntAttr ZuCvStructPointAttr(CQoWorkDtb& dtb, int style);
int ZuCvStructActiveLayer(CQoWorkDtb& dtb);
// The points as a polyline, closed when asked.
CDtPolyLine ZuCvStructPolyLine(const CDPointArray& points, int closed);
// Records on the active layer; their numbers in the set.
long ZuCvWriteStructPolyLine(CQoWorkDtb& dtb, const CDtPolyLine& line, const LinAttr& attr);
long ZuCvWriteStructLine(CQoWorkDtb& dtb, const DPoint& from, const DPoint& to, const LinAttr& attr);
// The point mapped out of the set's arrangement widens the extent (when one is given).
void ZuCvStructExtendRect(CQoWorkDtb& dtb, CDtRect* extend, const DPoint& p);
// The set erased and emptied, it and the sheet given the default arrangement, the sheet
// emptied: the sheet, or null without a figure or such a sheet.
CZuCvSheet* ZuCvBeginStructPreview(CQoWorkDtb& dtb, int sheet);
// The set copied onto the sheet.
void ZuCvCopyStructPreview(CQoWorkDtb& dtb, CZuCvSheet* sheet);
// The active view fitted to the drawing with a tenth of it as margin on each side.
void ZuCvFitStructPreview(CQoWorkDtb& dtb);
