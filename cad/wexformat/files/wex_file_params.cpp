/*
 * Gives the drawing parameters of a file their starting state. The constructor sizes both layer
 * name tables and then runs the same reset that can be run again on a used struct. That reset
 * overwrites just the fields it names, so title, names, scales and layer states survive it.
 */
#include "cad/wexformat/files/wex_file_params.h"

namespace tallis {

namespace {

constexpr std::array<std::array<double, 6>, 6> kTable6x6Reset{{
    {100, 200, 300, 400, 500, 600},
    {100, 200, 300, 400, 500, 600},
    {100, 455, 600, 910, 1365, 1820},
    {100, 200, 300, 400, 500, 600},
    {1000, 2000, 3000, 4000, 5000, 6000},
    {10, 15, 30, 45, 60, 90},
}};

}  // namespace

TFileParamStruct::TFileParamStruct()
    : LayerNames(kLayerNameCount), LayerNames2(kLayerNameCount) {
    // The reset does not touch the scales, and their member initialiser would leave 0.
    GroupScales.fill(1.0);
    ResetFileParams(*this);
}

void ResetFileParams(TFileParamStruct& Params) {
    Params.HeadValues.fill(0);
    Params.HeadValue7 = 0;
    for (int g = 0; g < kFileGroups; ++g) {
        Params.GroupValues[g] = 0;
        Params.GroupOrder[g] = static_cast<std::uint8_t>(g);
    }
    Params.TextFlag = 1;
    Params.Values4.fill(1000.0);
    Params.Table6x6 = kTable6x6Reset;
    Params.Byte4 = 0;
    Params.Word1 = Params.Word2 = Params.Word3 = 0;
    Params.Value5 = 100.0;
    Params.Byte5 = 0;
    for (auto& record : Params.GroupRecords) record.fill(255);
    Params.Value6 = 1.0;
    Params.Byte6 = 0;
}

void ClearLayerNames(TFileParamStruct& Params) {
    Params.LayerNames.assign(kLayerNameCount, std::string());
}

}  // namespace tallis
