// The region pass: runs of polylines with one pen are merged, repeated subpaths removed
// and the paths flattened; then arcs and dashed lines are restored on the same chains.
#pragma once

#include "cad/pdfimport/pipeline/cnvcom.h"

class Ccnvregion : public Ccnvcom {
public:
    int ConvertChain(Cfigcininfo* chain) override;

    int MergePolylines(Cfigcininfo* chain);
    int RemoveRepeatedSubpaths(Cfigcininfo* chain);
    int FlattenShapes(Cfigcininfo* chain);
};
