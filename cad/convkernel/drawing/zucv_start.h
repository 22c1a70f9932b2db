// The start of the kernel in a program or plug-in that uses the converter kernel: the
// kernel's start (cad/kernel/services/kernel_start.h) with the converter kernel's kind of
// the figure manager (CZuCvFigManager), whose figures are the converter kernel's drawings.
// The process's manager takes the kind whichever start came first, so the converter
// kernel also works in a process whose main started the kernel alone.
#pragma once

class CQoFigManager;

// The process's figure manager. A C name, as the kernel's start has.
extern "C" CQoFigManager& ZuCvStartKernel();
