/*
 * Runs the conversion passes one after another over a single document and stops at the first
 * negative result. The pass objects live for one Run only, while their options are members of the
 * runner and stay set between runs.
 */
#include "cad/pdfimport/pipeline/callcnv.h"

#include "cad/pdfimport/pipeline/cnvclip.h"
#include "cad/pdfimport/pipeline/cnvconnecttext.h"
#include "cad/pdfimport/pipeline/cnvdeloutline.h"
#include "cad/pdfimport/pipeline/cnvexpand.h"
#include "cad/pdfimport/pipeline/cnvfont.h"
#include "cad/pdfimport/pipeline/cnvtsize.h"

int Callcnv::Run(Cfigs* document) {
    Ccnvioconv ioconvPass;
    Ccnvfigkind figkindPass;
    Ccnvclip clipPass;
    Ccnvregion regionPass;
    Ccnvfont fontPass;
    // Made with the others but run only as the base of the connect-text pass.
    Ccnvtsize tsizePass;
    Ccnvdeloutline deloutlinePass;
    Ccnvconnecttext connectPass;
    // The order of this table is the order of execution, and each row ties a pass to its own
    // options.
    struct Step {
        Ccnvcom* pass;
        Ccnvcomopt* options;
    } steps[] = {
        {&ioconvPass, &ioconv},   {&figkindPass, &figkind},       {&clipPass, &clip},
        {&regionPass, &region},   {&fontPass, &font},             {&deloutlinePass, &deloutline},
        {&connectPass, &connecttext},
    };
    for (const Step& step : steps) {
        const int r = step.pass->Run(document, step.options);
        // Positive results do not stop the run and are not handed on.
        if (r < 0) return r;
    }
    return 0;
}
