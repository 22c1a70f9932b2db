// The start of the kernel in a program or plug-in that uses the converter kernel: the
// kernel's start (cad/kernel/services/kernel_start.h) with the converter kernel's figure
// manager (CZuCvFigManager), whose figures are the converter kernel's drawings. When the
// kernel was started before without it, the process keeps the kernel's own manager, and
// GetZuCvFigManager() answers null.
#pragma once

class CQoFigManager;

// The process's figure manager. A C name, as the kernel's start has.
extern "C" CQoFigManager& ZuCvStartKernel();
