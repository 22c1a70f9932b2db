// The region pass: runs of polylines with one pen are merged, repeated subpaths removed
// and the paths flattened; then arcs and dashed lines are restored on the same chains.
#pragma once

#include <cstddef>
#include <vector>

#include "cad/pdfimport/pipeline/cnvcom.h"
#include "cad/pdfimport/pipeline/cnvrltoarc.h"
#include "cad/pdfimport/pipeline/cnvrltodotrl.h"

class Cfigregline;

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

private:
    // The three steps on one chain with the inner passes run on each polyline as soon as
    // its run is merged.
    int ConvertChainWith(Cfigcininfo* chain, Ccnvrltoarc* arcs, Ccnvrltodotrl* dashes);
    // Merges the runs of one pen and layers, calling merged with each run's polyline once
    // nothing more joins it; the first negative result ends the walk.
    template <typename Merged>
    int MergeRuns(Cfigcininfo* chain, Merged&& merged);
    void RemoveRepeatedSubpaths(Cfigregline* line);
    // Without bounds the rectangle is left as it was, for a shape about to be replaced.
    int FlattenShape(Cfigregline* line, bool bounds = true);

    // The repeated-subpath search's hash table, hashes and marks, kept for every shape.
    std::vector<int> m_slots;
    std::vector<std::size_t> m_hashes;
    std::vector<char> m_repeated;
    // The flattened points of a shape before the points that draw nothing are left out.
    Cwbflagposlist m_flat;
};
