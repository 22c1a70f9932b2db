// The first two passes: composite figures replaced by the figures they stand for, and
// stroked unfilled polygons turned into polylines for the region pass.
#pragma once

#include "cad/pdfimport/pipeline/cnvcom.h"

class Ccindata;

class Ccnvioconv : public Ccnvcom {
public:
    int ConvertChain(Cfigcininfo* chain) override;

    // A copy for insertion (clips with their figures, images with their own bitmaps);
    // null when it cannot be made (-201 recorded).
    static Cfigcom* CopyFigure(const Cfigcom& figure);
    // Copies of the source's figures after node (at the start for null), in order; the
    // last node inserted (node when nothing was).
    static Ccindata* CopyChainAfter(const Cfigcininfo& source, Cfigcininfo* target, Ccindata* node);

private:
    // Puts copies of the figure's expansion chain in place of its node; the node after.
    static Ccindata* Replace(Cfigcininfo* chain, Ccindata* node);
};

class Ccnvfigkind : public Ccnvcom {
public:
    int ConvertChain(Cfigcininfo* chain) override;
};
