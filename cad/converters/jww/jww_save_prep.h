// Preparing a working copy of a figure for writing as JWW, and the head fields that a save
// takes from it. A JW drawing has no hatching, placed parts, unions, line-end shapes or
// rich text runs, one paper of A0 to A4 and 16 layer groups of 16 layers with one scale
// each; these steps change the copy so that what is left can be said in JW terms. They
// run in the order of the functions below; the caller's own figure is never touched.
#pragma once

#include "platform/mfc/mfc_string.h"

class CJwwData;
class CQoDtbCtrl;
class CQoFig;
class CQoTranslateLayerGroup;

// Unions of the database become groups through the kernel's CQoDtbCtrl::UpdateUnionToGroup:
// their nodes are renamed to group nodes and the layer, pen and colour they lend go to
// their children. 1, or 0 without a database.
int UpdateUnionToGroup(CQoDtbCtrl* ctrl, int dtbNo);

// The element pass on database dtbNo of the copy: filled elements with a pattern become
// hatchings, placed parts plain records, unions groups; line-end shapes are written as
// records of their own and texts with more than JW runs split into simple texts. 0 when
// the hatching or the resolving fails, else 1.
int JwwPrepareElements(CQoFig* copy, int dtbNo);

// The scale and the paper: the smallest scale step and paper (A4 first) that hold the
// area, the figure scale folded into the layers and the drawing moved to the origin when
// it lies far from it. The paper size code (0..4) and the text scale factor go out.
// 0, with nothing changed, when a layer's scale multiplied by the figure's no longer fits
// its numbers; else 1.
int JwwChooseScaleAndPaper(CQoFig* copy, int dtbNo, int* paper, double* textScale);

// The head fields owned by the save: group scales and states, layer names and states,
// the active group and layer, the colours, and with writePenColor the screen pens 0..8.
// Builds the layer map first. The template's head must be read into the document.
void JwwFillHead(CJwwData& doc, CQoFig* copy, CQoTranslateLayerGroup& map, int writePenColor);

// The JW layer group and layer of every collected element through the layer map.
void JwwMapElementLayers(CJwwData& doc, const CQoTranslateLayerGroup& map);

// The parts of a kernel layer name as the reader builds them ("g-l : [group] name"): the
// group text (empty when none) and the rest; a name without such a prefix is its own rest.
void JwwParseLayerName(const char* name, CString* group, CString* rest);
