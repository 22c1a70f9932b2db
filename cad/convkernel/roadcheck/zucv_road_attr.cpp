#include "cad/convkernel/roadcheck/zucv_road_attr.h"

RoadElemDataType GetRoadElemNameDataType(int index) {
    // 道路中心線, 距離標, 管理区域界, 測点, nine road surfaces 車道部 to 自動車駐車場, 植栽,
    // 区画線, 停止線, then the areas up to トンネル with 斜面対策工 (23) unfixed.
    static constexpr signed char kTypes[ROAD_ELEM_COUNT] = {1, 0, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1,
                                                            1, 2, 2, 2, 2, 2, 2, 2, -1, 2, 2, 2, 2, 2, 2};
    if (index < 0 || index >= ROAD_ELEM_COUNT) return ROAD_DATA_NONE;
    return static_cast<RoadElemDataType>(kTypes[index]);
}
