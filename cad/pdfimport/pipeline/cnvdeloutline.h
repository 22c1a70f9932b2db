// The outline deletion pass: a filled polygon in a text's colour that follows the text
// and lies within its box is a faked bold outline; it goes and the text becomes bold.
#pragma once

#include "cad/pdfimport/common/wbvalues.h"
#include "cad/pdfimport/pipeline/cnvcom.h"

class Cfigreggon;
class Cfigtcom;

// The text's extent at a 1000-unit cell of its first face, in points, with its pitches;
// 0 or the selector's code.
int cnv_measure_text(const Cfigtcom& text, double* width, double* height);

class Ccnvdeloutline : public Ccnvcom {
public:
    int ConvertChain(Cfigcininfo* chain) override;
    int IsTextOutline(const Cfigreggon& polygon, const Cfigtcom& text) const;
    // The text's box enlarged by the tolerance; 0 or the measuring code.
    int GetTextBox(const Cfigtcom& text, double tolerance, Cwbposlist* box) const;

private:
    // The text's box with the tolerance of its cell; 0 or the measuring code.
    int OutlineBox(const Cfigtcom& text, Cwbposlist* box) const;
    static bool LiesInBox(const Cfigreggon& polygon, Cwbposlist& box);
    const Ccnvdeloutlineopt& Options() const { return *static_cast<const Ccnvdeloutlineopt*>(m_options); }
};
