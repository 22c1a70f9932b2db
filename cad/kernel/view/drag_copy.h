// DragCopy: how a drag copies what it drags. The bulk edits of the edit processes
// (CQoProcCtrl), which sit above the views, make the copy the drag draws at the cursor;
// the drag reaches them through the services of the figure it drags from
// (FigServices::GetDragCopy).
#pragma once

#include "cad/kernel/calc/records.h"

class CQoDtb;
class CQoFig;
class SchHost;

// What a drag takes its records from: what a search found, or records of a database
// (all of them, or count numbered ones; workDtb: the database is a temporary one).
struct DragSource {
    SchHost* search;
    CQoFig* fig;
    CQoDtb* dtb;
    const int* numbers;
    int count;
    int workDtb;
};

class DragCopy {
public:
    // The source's records copied into the work figure's "STANDARD DTB", zoomed by factor
    // about first (a factor of 1: not zoomed); 0 when the source or the target is missing.
    virtual int CopyInto(const DragSource& source, CQoFig& work, const DPoint& first,
                         double factor) const = 0;

protected:
    DragCopy() = default;
    DragCopy(const DragCopy&) = default;
    DragCopy& operator=(const DragCopy&) = default;
    ~DragCopy() = default;
};
