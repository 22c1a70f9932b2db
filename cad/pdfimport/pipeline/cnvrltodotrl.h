// The dashed-line restoration pass: rows of short strokes along one direction inside
// stroked polylines become one line with a user-defined dash pattern.
#pragma once

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/figure/figcom.h"
#include "cad/pdfimport/pipeline/cnvcom.h"
#include "cad/pdfimport/pipeline/cnvlines.h"

class Cfigregline;
class Cfigflagpointstbl;

class Ccnvrltodotrlopt : public Ccnvcomopt {
public:
    int enabled = 1;
    // A pattern holds fewer values than this.
    double maxPatternValues = 12.0;
    // Degrees.
    double directionTolerance = 2.0;
    // Points.
    double patternTolerance = 1.5;
};

class Ccnvrltodotrl : public Ccnvcom {
public:
    int SetOption(Ccnvcomopt* options) override {
        m_dashOptions = static_cast<Ccnvrltodotrlopt*>(options);
        return Ccnvcom::SetOption(options);
    }
    int ConvertChain(Cfigcininfo* chain) override;
    // One node of a chain: the rows of a solid polyline become dashed lines inserted after
    // it, and the node goes when no subpath is left; following is where a walk goes on.
    int ConvertShape(Cfigcininfo* chain, Ccindata* node, Ccindata** following);
    // Whether ConvertShape looks at the figure: a solid polyline while the pass is on.
    bool Converts(const Cfigcom* figure) const;
    // Said when every polyline given has its bounds set from its points as they stand: a
    // shape whose points the pass leaves alone then keeps them without measuring again.
    void SetBoundsKnown(bool known) { m_boundsKnown = known; }
    int PrepareStrokes(Cfigflagpointstbl* path);
    int FindDashRow(const Cfigflagpointstbl& path, int first, int* rowEnd);
    int FindPattern(int first, int* found);
    int PatternRepeats(int first, int* repeats) const;

    const Ccomdoubletbl& GetPattern() const { return m_pattern; }

private:
    bool IsDot(const Cmyfigline& stroke) const;
    Cwbpos ReferenceOf(const Cmyfigline& stroke) const;
    Cfigregline* MakeDashedShape(const Cfigregline& source, int* error) const;

    Cfigpoint m_rowStart;
    Cfigpoint m_rowEnd;
    Ccomdoubletbl m_pattern;
    double m_direction = 0.0;
    Cmyfiglinelist m_segments;
    double m_penWidth = 0.0;
    bool m_boundsKnown = false;
    // Whether PrepareStrokes moved, added or removed points.
    bool m_pointsChanged = false;
    Ccnvrltodotrlopt* m_dashOptions = nullptr;
};
