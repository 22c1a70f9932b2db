// The hatch features: externally defined hatches, colour fills, user hatchings and
// tiles. A hatch names its outer and inner boundaries by composite-curve ids (assembly
// handles while it is being written) and is never transformed itself: it hands the
// placements it was read under to the caller in its record, and asked for its pieces it
// reports placed copies of its boundary curves on its own layer.
#pragma once

#include "cad/converters/sxfexchange/sxf_feature.h"
#include "platform/sxf/sxf_structs.h"

#define VT_SXF_HATCH_MEMBERS(cls, Struct)                                                              \
    VT_SXF_FEATURE_MEMBERS(cls, Struct)                                                                \
    int Emit(QoSxfFeatureCallback callback, void* user, const cad::sxfexchange::AssemblyList* assemblies, \
             const cad::sxfexchange::LocateStack* locates) override;                                   \
    void FreeRecord(QoSxfFeatureRecord* record) override;

class CQoSxfHatchDefined : public CQoSxfFeatureOf<platform::sxf::ExternallyDefinedHatchStruct> {
    VT_SXF_HATCH_MEMBERS(CQoSxfHatchDefined, platform::sxf::ExternallyDefinedHatchStruct)
};

class CQoSxfHatchFill : public CQoSxfFeatureOf<platform::sxf::FillAreaStyleColourStruct> {
    VT_SXF_HATCH_MEMBERS(CQoSxfHatchFill, platform::sxf::FillAreaStyleColourStruct)
};

class CQoSxfHatchUser : public CQoSxfFeatureOf<platform::sxf::FillAreaStyleHatchingStruct> {
    VT_SXF_HATCH_MEMBERS(CQoSxfHatchUser, platform::sxf::FillAreaStyleHatchingStruct)
};

class CQoSxfHatchTiles : public CQoSxfFeatureOf<platform::sxf::FillAreaStyleTilesStruct> {
    VT_SXF_HATCH_MEMBERS(CQoSxfHatchTiles, platform::sxf::FillAreaStyleTilesStruct)
};

namespace cad::sxfexchange {

// True for the four hatch kinds.
bool IsHatchKind(std::int32_t kind);
// The outer boundary and the inner boundaries of a hatch feature's struct, for the writer
// that turns assembly handles into curve ids. Inner ids beyond the array raise
// CInvalidArgException.
std::int32_t* HatchOuterId(CQoSxfFeature& hatch);
platform::sxf::IdArray* HatchInnerIds(CQoSxfFeature& hatch);

}  // namespace cad::sxfexchange
