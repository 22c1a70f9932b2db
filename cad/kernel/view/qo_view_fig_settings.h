// What the drawing pass reads of a figure's settings block: the drawing-information flags,
// the draw order, the draw mask and the slant.
// The settings object keeps these as stored fields; these readers give them the meaning
// the drawing needs, in one place.
#pragma once

#include <cstdint>

#include "cad/kernel/calc/records.h"

class CQoFigInt;
class CQoElemMask;

namespace cad::kernel::view {

// Drawing-information flags.
inline constexpr unsigned kDrawFrame = 0x1;
inline constexpr unsigned kDrawOrigin = 0x2;
inline constexpr unsigned kDrawGrid = 0x4;
inline constexpr unsigned kDrawBackground = 0x8;
inline constexpr unsigned kDrawInactiveLayers = 0x10;       // records of inactive layers in system colour 10
inline constexpr unsigned kDrawInactiveEnabledLayers = 0x20;  // the same for layers of state 2

unsigned DrawInfoFlags(CQoFigInt* fig);
// 0 database order, 1 layers in filtering order, 2 in reverse filtering order.
int DrawOrder(CQoFigInt* fig);
// The figure's draw mask: the stored filter, every node kind admitted. Valid until the
// next call.
const CQoElemMask& DrawMask(CQoFigInt* fig);
// 1 with the angle (degrees) and base point when the figure is slanted, else 0 with 0 and
// (0, 0).
int Slant(CQoFigInt* fig, double* angle, DPoint* base);
}  // namespace cad::kernel::view
