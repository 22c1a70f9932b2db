// The pass runner: the conversion passes in their fixed order over a page's document,
// each with its own options.
#pragma once

#include "cad/pdfimport/pipeline/cnvcom.h"
#include "cad/pdfimport/pipeline/cnvregion.h"

class Cfigs;

class Callcnv {
public:
    Callcnv() = default;
    Callcnv(const Callcnv&) = delete;
    Callcnv& operator=(const Callcnv&) = delete;
    virtual ~Callcnv() = default;

    // 0 or the first negative result; what earlier passes changed stays changed.
    int Run(Cfigs* document);

    Ccnvioconvopt ioconv;
    Ccnvfigkindopt figkind;
    Ccnvclipopt clip;
    Ccnvregionopt region;
    Ccnvfontopt font;
    Ccnvtsizeopt tsize;
    Ccnvdeloutlineopt deloutline;
    Ccnvconnecttextopt connecttext;
};
