// The clip pass: releases figures from their clip figures where SXF needs no clipping
// (figures wholly inside, everything of very large clips, polylines cut at rectangular
// clips), splits clips whose contents lie on several layers and removes empty clips.
// With clipping off every clip is unwrapped.
#pragma once

#include <vector>

#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/pipeline/cnvcom.h"

class Cfigclip;
class Ccindata;

// A bounding rectangle by its extremes.
struct Ccnvbounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool operator==(const Ccnvbounds&) const = default;
};

class Ccnvclip : public Ccnvcom {
public:
    int ConvertChain(Cfigcininfo* chain) override;

    int UnwrapClips(Cfigcininfo* chain);
    int RemoveEmptyClips(Cfigcininfo* chain);
    int ReleaseFromClips(Cfigcininfo* chain);
    int ReleaseFromClip(Cfigclip* clip, Cfigcininfo* outer, Ccindata* clipNode);
    int SplitClipsByLayer(Cfigcininfo* chain);
    // 1 when every corner of the figure passes the clip's inside test.
    int IsInsideClip(const Cfigclip& clip, const Cfigcom& figure) const;
    // The same with AxialClip's rectangle of the clip, or null where it has none.
    int IsInsideClip(const Cfigclip& clip, const Ccnvbounds* rectangle, const Cfigcom& figure) const;
    // AxialRectangle of a clip of one subpath.
    static bool AxialClip(const Cfigclip& clip, Ccnvbounds* rectangle);

    // 1 when the clip is one subpath of four points whose edges run along the axes.
    static int IsRectClip(const Cfigclip& clip);
    // True only where the polygon test of the subpath would find the point inside (1 or
    // 2): a rectangle of exactly axial sides right of and above the origin, a point well
    // inside it and away from the diagonal through the corner that the test's ray heads
    // for, where that test can miscount. False says nothing: the test must be asked.
    static bool ClearlyInsideRectangle(const Cwbflagposlist& subpath, double x, double y);
    // The two halves of that answer: whether the subpath is such a rectangle (and which),
    // and whether the point is clearly inside the rectangle found.
    static bool AxialRectangle(const Cwbflagposlist& subpath, Ccnvbounds* rectangle);
    static bool ClearlyInside(const Ccnvbounds& rectangle, double x, double y);
    // True only where every point within the reach of (x, y) along each axis is
    // ClearlyInside the rectangle.
    static bool ClearlyInsideAround(const Ccnvbounds& rectangle, double x, double y, double reach);
    // Subpaths with the same first and last point lose the last; 1 when any did.
    static int DropClosingPoints(Cfigclip* clip);
    // Whether DropClosingPoints would drop a point.
    static bool HasClosingPoints(const Cfigclip& clip);
    // The bounding rectangles of the runs between flag-6 points, without the run that
    // spans the whole clip; -23 for a clip without a subpath start.
    static int MakePieces(const Cfigclip& clip, std::vector<Ccnvbounds>* pieces);
    // The segments of the path cut at the rectangle enlarged by half the pen width.
    static int CutLinesAtRect(const Ccnvbounds& rectangle, const Cwbflagposlistlist& path, double penWidth,
                              Cwbflagposlistlist* out);
    // Whether that cut is the path as it stands: one run of line points after a move,
    // each move after a line that ends elsewhere, none at the end, all inside.
    static bool UncutByRect(const Ccnvbounds& rectangle, const Cwbflagposlistlist& path, double penWidth);
    // The distinct last layer ids of the figures, in order of first appearance.
    static void CollectLayers(const Cfigcininfo& chain, Clongtbl* layers);

private:
    const Ccnvclipopt& Options() const { return *static_cast<const Ccnvclipopt*>(m_options); }
    int IsEmptyClip(Cfigclip* clip);

    // Set when unwrapping or releasing met a clip in the chain.
    int m_clipsSeen = 0;
};
