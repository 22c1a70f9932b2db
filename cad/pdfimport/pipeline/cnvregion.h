// The region pass: runs of polylines with one pen are merged, repeated subpaths removed
// and the paths flattened; then arcs and dashed lines are restored on the same chains.
#pragma once

#include "cad/pdfimport/pipeline/cnvcom.h"
#include "cad/pdfimport/pipeline/cnvrltoarc.h"
#include "cad/pdfimport/pipeline/cnvrltodotrl.h"

class Ccnvregionopt : public Ccnvcomopt {
public:
    Ccnvrltoarcopt arcs;
    Ccnvrltodotrlopt dashes;
};

class Ccnvregion : public Ccnvcom {
public:
    // Tidies every chain, then restores arcs and then dashed lines on them.
    int Run(Cfigs* document, Ccnvcomopt* options) override;
    int ConvertChain(Cfigcininfo* chain) override;

    int MergePolylines(Cfigcininfo* chain);
    int RemoveRepeatedSubpaths(Cfigcininfo* chain);
    int FlattenShapes(Cfigcininfo* chain);
};
