// For tests: a checker item under which lines of the same layer, geometry and attributes
// overlap, registered by each test for the data type its lines carry.
#pragma once

#include <cstring>

#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"
#include "cad/kernel/calc/dtb_record.h"

class TestLineCheckerItem : public CZuCvSXFCheckerItem {
    VT_DECLARE_DYNCREATE(TestLineCheckerItem)

public:
    int IsOverlap(CZuCvFig* fig, OverlapParam* a, OverlapParam* b) override {
        if (fig == nullptr || a == nullptr || b == nullptr) return 0;
        return a->RecHead.LayNo == b->RecHead.LayNo &&
                       std::memcmp(&a->Data.Line, &b->Data.Line, sizeof(DtbRecLine)) == 0
                   ? 1
                   : 0;
    }
};
