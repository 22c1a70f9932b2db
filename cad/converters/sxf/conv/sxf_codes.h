// The shared helpers of the SXF writers: the marker code of a point style, the arrow code
// of a line-end shape, the laid-out box of a text in the kernel's vector font, the SXF
// values of a text read from SXF put back, the text of a scaled SXF group prepared for
// output, angles reduced into one turn, rounding by digits, and the SXF group that carries
// a figure tag of kind 1 or 2.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/converters/sxf/conv/sxf_conv.h"
#include "cad/converters/sxf/conv/sxf_text_proc.h"
#include "cad/kernel/calc/records.h"

class CQoDtbRecord;
class CQoFigBase;
class CQoSxfFigureTag;
struct DtbRecChar;

// a reduced into [0, 360).
double NormalizeAngle360(double degrees);

// The assembly info of a figure tag's SXF group for qoSXFAddAssembly.
struct SxfAssemblyParent {
    std::int32_t handle;            // 0: the sheet
    const QoSxfAssemblyInfo* info;  // may be null
};

// Adds the symbol assembly named after the figure tag (and, with withLocate, its
// placement into the parent): the new handle, or 0 when nothing could be added, the name
// cannot be made, the parent is a symbol of type 4, or the placement was refused.
int WriteAssembly(CQoSxfFigureTag* figure, QoSxfAssemblyInfo* written, const SxfAssemblyParent& parent,
                  int withLocate);
