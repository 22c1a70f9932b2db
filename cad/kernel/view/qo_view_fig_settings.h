// What drawing reads of a figure's settings besides their getters: the drawing-information
// flags, and the draw mask of a controller that may have no figure.
#pragma once

class CQoFigInt;
class CQoElemMask;

namespace cad::kernel::view {

// Drawing-information flags.
inline constexpr unsigned kDrawFrame = 0x1;
inline constexpr unsigned kDrawOrigin = 0x2;
inline constexpr unsigned kDrawGrid = 0x4;
inline constexpr unsigned kDrawBackground = 0x8;
inline constexpr unsigned kDrawInactiveLayers = 0x10;         // records of inactive layers in system colour 10
inline constexpr unsigned kDrawInactiveEnabledLayers = 0x20;  // the same for layers of state 2

unsigned DrawInfoFlags(CQoFigInt* fig);
// The figure's draw mask; without a figure one that admits everything.
const CQoElemMask& DrawMask(CQoFigInt* fig);

}  // namespace cad::kernel::view
