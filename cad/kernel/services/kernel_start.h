// The start of the kernel in a process: the one call that wires the kernel to the floors
// that serve it. Each program's main calls it (or the converter kernel's start,
// cad/convkernel/drawing/zucv_start.h) before it uses anything of the kernel, and so does
// each plug-in's load (platform/win/dynlib's VtProcessAttach), for a host that may not
// have started it. The first start hands down, together:
// - the kernel's own services (KernelServices), with which the figure floor makes what it
//   makes for the whole process: a figure made by class name while there is no manager, a
//   converter's preview (figure/fig_services.h);
// - the element search's layout of the texts of records without a figure
//   (dtb/text_outline.h);
// - the picture's filter of the figure file's copy of its image entries, which clears
//   the values of this process (dtb/extra_data.h, image/qo_picture.h);
// - the process's figure manager (figure/qo_fig_manager.h), made here, of the kernel's
//   class; a later start makes nothing.
// A start given a kind (FigManagerKind, the converter kernel's) gives it to the manager,
// whichever start came first: a library over the kernel works in a process whose main
// started the kernel alone. The manager keeps the first kind it takes; a start with
// another kind after it leaves the manager as it is and says so on the standard error,
// naming the order, and the process goes on.
// Nothing of this is done while the libraries load: a static object of a library is made
// before its program's main, so it must not need the manager (converters made then join it
// at the start). The manager lives until the process ends, when the figures left in it are
// deleted.
#pragma once

class CQoFigManager;
class FigManagerKind;

// The process's figure manager. A C name, so that a harness finds the start of the kernel
// its program loaded (cmake/harness_kernel_start.h).
extern "C" CQoFigManager& qoStartKernel(const FigManagerKind* kind = nullptr);
