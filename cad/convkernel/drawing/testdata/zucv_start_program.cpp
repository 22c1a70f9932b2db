// A program that links the converter kernel and starts it in its main; it prints what it
// finds, one line per check, and ends with 0 when every check holds (zucv_start_test.cpp).
// Usage: zucv_start_program MODE, MODE one of
//   start         the converter kernel's start
//   kernel-first  the kernel started first without the converter kernel, then its start
//   need-first    the kernel started first, then the converter kernel's manager asked for
#include <cstdio>
#include <cstring>

#include "cad/convkernel/drawing/zucv_start.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/dtb/text_outline.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/search/record_range_checks.h"
#include "cad/kernel/services/kernel_start.h"

namespace {

int g_faults = 0;
void Check(bool holds, const char* what) {
    std::printf("%s %s\n", holds ? "ok" : "FAULT", what);
    if (!holds) ++g_faults;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    Check(qoFindFigManager() == nullptr, "no manager before the start");
    if (std::strcmp(mode, "start") == 0) {
        CQoFigManager& manager = ZuCvStartKernel();
        Check(&qoGetFigManager() == &manager, "the start's manager is the process's");
        Check(manager.GetKind() == &GetZuCvFigManager(), "of the converter kernel's kind");
        Check(IsZuCvServices(manager.GetServices()), "with the converter kernel's services");
        Check(qoProcessFigServices() == &DefaultFigServices(), "the kernel's own services handed down");
        Check(cad::dtb::UnboundTextOutline() == &qoGetRectChar, "the search's text outline handed down");
        Check(&qoStartKernel() == &manager && manager.GetKind() == &GetZuCvFigManager(),
              "a later start of the kernel keeps it");
    } else if (std::strcmp(mode, "kernel-first") == 0 || std::strcmp(mode, "need-first") == 0) {
        CQoFigManager& manager = qoStartKernel();
        CQoFig* before = manager.GetAt(manager.Add(nullptr, -1));
        Check(manager.GetKind() == nullptr && ZuCvFig(before) == nullptr, "the kernel's own manager first");
        if (std::strcmp(mode, "kernel-first") == 0)
            Check(&ZuCvStartKernel() == &manager, "the converter kernel's start keeps the manager there is");
        // In need-first, the converter kernel's first need of its manager.
        const FigManagerKind* kind = &GetZuCvFigManager();
        Check(manager.GetKind() == kind && &qoGetFigManager() == &manager, "which takes the converter kernel's kind");
        CZuCvFig* after = GetZuCvFigManager().GetZuCvAt(manager.Add(nullptr, -1));
        Check(after != nullptr && IsZuCvFigure(after), "the figures it makes then are the converter kernel's drawings");
        Check(ZuCvFig(before) == nullptr && manager.GetIndex(before) >= 0,
              "the one made before stays the kernel's, in the manager");
    } else {
        Check(false, "a known mode");
    }
    return g_faults == 0 ? 0 : 1;
}
