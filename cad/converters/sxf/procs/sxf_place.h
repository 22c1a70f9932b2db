// What the marker and the undefined symbol share in placing a point record: the size
// factor, the layer scale and the mapping of the point under a view's arrangement.
#pragma once

#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_layer_rules.h"

class CQoDtbCtrl;
class CQoDtbRecord;
class CQoFigInt;
class CQoViewCtrl;

namespace SxfPlacement {

// scale (1 when not above 1e-6) over the figure scale (1 without a figure).
double SizeFactor(double scale, const CQoFigInt* fig);
// The scale of the layer in the record's (or the controller's) figure; (1, 1) for no
// layer (0xFFFF) or no layer table.
QoLayerScale LayerScale(const CQoDtbRecord* record, int layer);
QoLayerScale LayerScaleIn(const CQoDtbCtrl* ctrl, int layer);
// A point record that carries a block of `size` bytes under an entity process: made
// (any other record becomes a point with a zero attribute; the block starts zeroed),
// tested (exactly `size` bytes under exactly that name) and its block found (null when
// missing or shorter).
void InitProcPoint(CQoDtbRecord& record, const char* procName, unsigned size);
int IsProcPoint(const CQoDtbRecord& record, const char* procName, unsigned size);
void* ProcBlock(const CQoDtbRecord& record, const char* procName, unsigned size);
// The point as the view draws it: zoomed, turned and moved by the arrangement (its move
// divided by the layer scale), or mapped by the view's slanted arrangement.
void MapPoint(CQoViewCtrl* views, const ArrangeParam& a, const QoLayerScale& s, DPoint* p);

}  // namespace SxfPlacement
