// The font pass: every text gets a face installed on the system, spelt as the system
// spells it, through the replacement and style lists of the settings; and the font
// selector that measures text.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "cad/pdfimport/common/fontlist.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/cnvcom.h"
#include "platform/gdi/gdi.h"

class Cfontsel {
public:
    Cfontsel() = default;
    Cfontsel(const Cfontsel&) = delete;
    Cfontsel& operator=(const Cfontsel&) = delete;
    virtual ~Cfontsel() { Release(); }

    // The face (or the default face) at the cell size into the screen's device context;
    // 0 or -9999 with "Font 1" and "Font 2".
    int Select(const char* face, int cellWidth, int cellHeight);
    void Release();
    HDC GetDC() const { return m_dc; }

private:
    HFONT m_font = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
    int m_selected = 0;
};

// The installed faces as they stand and without blanks, in one order.
struct Ccnvfacelists {
    Cstrtbl faces{1};
    Cstrtbl facesNoBlanks{1};
};

class Ccnvfont : public Ccnvcom {
public:
    int SetOption(Ccnvcomopt* options) override;
    int ConvertChain(Cfigcininfo* chain) override;
    int ResolveName(Cwstring* name, int* style);

private:
    const Ccnvfontopt& Options() const { return *static_cast<const Ccnvfontopt*>(m_options); }
    // The installed faces by name, as they stand and without blanks; of the Windows faces
    // the aliases serve only those that a name asked for could be (m_aliasFaces). Listed
    // when a name is first looked up: a page without texts needs no font list.
    int ListFaces();
    int ListFacesFor(const char* name);

    Cstrtbl m_sources{1};
    Cstrtbl m_resolved{1};
    Clongtbl m_styles;
    // Shared by the passes of every page while the installed fonts stay the same.
    std::shared_ptr<const Ccnvfacelists> m_faces;
    std::set<std::string, std::less<>> m_aliasFaces;
    // The face resolved last, with its name and style, for a run of texts in it.
    bool m_lastValid = false;
    std::string m_lastSource;
    Cfigfacename m_lastSourceFace, m_lastFace;
    int m_lastStyle = 0;
};
