// The text-size pass: width factors and pitches of texts divided by the rates that the
// font information file gives for their faces. The connect-text pass builds on it.
#pragma once

#include <memory>

#include "cad/pdfimport/pdf/fontinf.h"
#include "cad/pdfimport/pipeline/cnvcom.h"

class Ccnvtsize : public Ccnvcom {
public:
    // Reads "fontinf.0" of the options' folder; 0 or the reader's code.
    int SetOption(Ccnvcomopt* options) override;
    int ConvertChain(Cfigcininfo* chain) override;
    // The metric record of the block whose logical font has exactly that face (the name
    // as the file writes it), or null.
    const Cwfimet* FindFontInfo(const char* face) const;

protected:
    // Shared by the passes of every page while the file stays as it was read.
    std::shared_ptr<const Cwfontinfwin32> m_fontInfo;
};
