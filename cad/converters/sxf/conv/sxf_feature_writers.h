// What the per-kind writers of the record walk receive: the walk's context (the open
// assembly, the progress interface, the converter), the working copy being saved and
// the database the record lies in.
#pragma once

#include <cstdint>
#include <string>

#include "cad/converters/sxf/conv/sxf_reg_param.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"

class CQoFig;

struct SxfWriteTarget {
    CQoSxfRegParam* param = nullptr;
    CQoFig* figure = nullptr;
    int dtbNo = -1;
};

// Walks database dtbNo of the figure (flags as LoopRead takes them) with the writer's
// record walk under a copy of the context: the walk's result (negative: failed).
int SxfWriteRecords(CQoFig* fig, int dtbNo, std::uint32_t flags, const CQoSxfRegParam& context);

// SXF codes start at 1: a code that is not there (0 or less) is written as 1.
inline int SxfAtLeastOne(int code) {
    return code > 0 ? code : 1;
}

// The layer, colour, line-type and width codes of a geometric feature (a point marker
// takes layer and colour only).
void SxfSetFeatureCodes(QoSxfFeatureRecord& f, int layer, int colour, int lineType, int width);
// Frees the point arrays the feature filler made for a polyline or a spline.
void SxfFreeFeaturePoints(QoSxfFeatureRecord& f);
// The SXF tile symbol a definition node of the figure stands for (its definition name
// or the hatching form of it), empty for any other node.
std::string SxfTileSymbolOf(const char* node);
