// CZuCvConverter: the converter kernel's converter class on the kernel's converter base. It
// adds no data; converter plug-ins that work with converter-kernel drawings derive from it.
// The converter kernel never creates one itself. Its class-wide operations tidy a freshly
// converted drawing; each answers 1 on success, 0 otherwise.
#pragma once

#include "cad/kernel/figure/qo_converter.h"

class CStringList;
class CZuCvFig;

class CZuCvConverter : public CQoConverter {
public:
    CZuCvConverter() = default;
    ~CZuCvConverter() override = default;

    // Placed parts of every non-work database (hidden ones too) resolved into plain
    // elements; the records of the processes named in names (may be null) stay whole.
    // 0 without a database control or when no database was visited.
    static int Resolve(CZuCvFig* fig, CStringList* names);
    // Elements seen on a work layer are deleted, elements on a work layer seen elsewhere
    // move to the layer they are seen on; then the work layers go.
    static int RemoveWorkLayElem(CZuCvFig* fig);
    // The fill of every area-controlled hatching switched off.
    static int AreaControlFillOff(CZuCvFig* fig);
};
