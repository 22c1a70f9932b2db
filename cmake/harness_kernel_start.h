// The start of the CAD kernel in the programs whose mains are the harnesses' (the tests',
// the benchmarks' and the fuzz targets'): each starts the kernel it was linked with before
// it runs anything, as every program's main does (cad/kernel/services/kernel_start.h).
// With the converter kernel loaded it is the converter kernel's start (the manager then
// makes the converter kernel's drawings), else with the kernel loaded the kernel's own; a
// program that links neither starts nothing.
#pragma once

void VtStartLinkedKernel();
