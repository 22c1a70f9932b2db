// The element converters registered with the converter kernel's manager when the library
// loads, in the order the manager asks them (the first that takes a record converts it);
// the entries go when the library unloads, in the reverse order.
#include "cad/converters/records/zucv_elem_conv.h"

namespace {

// The arranged-part, union, picture, dimension, curve and marker converters are not among
// them yet; the ones here keep their places relative to each other.
CZuCvElemConverterRuntime g_convArc(VT_RUNTIME_CLASS(CZuCvElemConvArc));
CZuCvElemConverterRuntime g_convEllipse(VT_RUNTIME_CLASS(CZuCvElemConvEllipse));
CZuCvElemConverterRuntime g_convLine(VT_RUNTIME_CLASS(CZuCvElemConvLine));
CZuCvElemConverterRuntime g_convPolyLine(VT_RUNTIME_CLASS(CZuCvElemConvPolyLine));
CZuCvElemConverterRuntime g_convChar(VT_RUNTIME_CLASS(CZuCvElemConvChar));
CZuCvElemConverterRuntime g_convClothoid(VT_RUNTIME_CLASS(CZuCvElemConvClothoid));
CZuCvElemConverterRuntime g_convNodeContour(VT_RUNTIME_CLASS(CZuCvElemConvNodeContour));
CZuCvElemConverterRuntime g_convNodeGroup(VT_RUNTIME_CLASS(CZuCvElemConvNodeGroup));
CZuCvElemConverterRuntime g_convNodeHatching(VT_RUNTIME_CLASS(CZuCvElemConvNodeHatching));
CZuCvElemConverterRuntime g_convNodeSymbol(VT_RUNTIME_CLASS(CZuCvElemConvNodeSymbol));
CZuCvElemConverterRuntime g_convFigGroup(VT_RUNTIME_CLASS(CZuCvElemConvFigGroup));
CZuCvElemConverterRuntime g_convOthers(VT_RUNTIME_CLASS(CZuCvElemConvOthers));
CZuCvElemConverterRuntime g_convPoint(VT_RUNTIME_CLASS(CZuCvElemConvPoint));
CZuCvElemConverterRuntime g_convArcEllipse(VT_RUNTIME_CLASS(CZuCvProcConvArcEllipse));

}  // namespace
