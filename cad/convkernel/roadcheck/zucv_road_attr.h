// The values of one road attribute (the road base-map exchange attribute set of an
// element's SXF figure) and the 64-bit flag word that tells what the set lacks or holds
// too much of. Integer members that were missing or invalid hold -1.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc_string.h"

class CQoFig;

// The 30 road figure names, in the order of the road constants' name array.
enum RoadElemNameIndex : int {
    ROAD_ELEM_NONE = -1,
    ROAD_ELEM_CENTER_LINE = 0,  // 道路中心線
    ROAD_ELEM_DISTANCE_SIGN = 1,  // 距離標
    ROAD_ELEM_MANAGE_BOUND = 2,
    ROAD_ELEM_STATION = 3,  // 測点
    ROAD_ELEM_SLOPE_WORK = 23,  // 斜面対策工: no data type fixed
    ROAD_ELEM_COUNT = 30,
};

// 0 point, 1 line, 2 area; -1 undetermined.
enum RoadElemDataType : int {
    ROAD_DATA_NONE = -1,
    ROAD_DATA_POINT = 0,
    ROAD_DATA_LINE = 1,
    ROAD_DATA_AREA = 2,
};

// The data type each figure name requires (-1 for 斜面対策工 and indexes outside 0 to 29).
RoadElemDataType GetRoadElemNameDataType(int index);

struct RoadCommonGrp {
    CString SettingDate;  // 設置日
    CString GIS_ID;
};

struct RoadDistanceSignGrp {
    int RouteNum = -1;    // 路線番号
    int GenKyuKbn = -1;   // 現旧区分 1 to 3
    int JyoGeKbn = -1;    // 上下区分 0 to 2
    int Prefix = -1;      // 接頭文字 1 to 3
    CString Distance;     // 距離程
    int Kind = -1;        // 種別 1 to 3
    CString Longitude;    // 経度
    CString Latitude;     // 緯度
    CString Height;       // 高さ
};

struct RoadStationGrp {
    CString StationNum;   // 測点番号
    CString Distance;     // 追加距離
    CString Height;       // 高さ
    CString RightSlope;   // 横断勾配（右）
    CString LeftSlope;    // 横断勾配（左）
};

struct RoadAttr {
    RoadCommonGrp Common;
    RoadDistanceSignGrp DistanceSign;
    RoadStationGrp Station;
};

struct RoadAttrData {
    CQoFig* Fig = nullptr;  // not owned
    int DataType = ROAD_DATA_NONE;
    int NameIndex = ROAD_ELEM_NONE;
    RoadAttr Attr;
    std::uint64_t Flags = 0;
};

// Bits of the flag word.
namespace road_flag {
inline constexpr std::uint64_t Bit(int n) { return std::uint64_t{1} << n; }
inline constexpr std::uint64_t kNoFigure = Bit(0);
inline constexpr std::uint64_t kNoRoadSet = Bit(1);
inline constexpr std::uint64_t kOldSetName = Bit(2);
inline constexpr std::uint64_t kBadVersion = Bit(3);
inline constexpr std::uint64_t kBadDesigner = Bit(4);
inline constexpr std::uint64_t kManySets = Bit(5);
inline constexpr std::uint64_t kBadFigureName = Bit(6);
inline constexpr std::uint64_t kNoGroup = Bit(7);
inline constexpr std::uint64_t kExtraGroup = Bit(8);
inline constexpr std::uint64_t kNoCommon = Bit(9);
inline constexpr std::uint64_t kEmptyCommon = Bit(10);
inline constexpr std::uint64_t kNoSettingDate = Bit(11);
inline constexpr std::uint64_t kNoGisId = Bit(12);
inline constexpr std::uint64_t kExtraCommon = Bit(13);
inline constexpr std::uint64_t kNoDistanceSign = Bit(14);
inline constexpr std::uint64_t kEmptyDistanceSign = Bit(15);
inline constexpr int kFirstMissingDistanceSign = 16;  // 路線番号 … 高さ: bits 16 to 24
inline constexpr std::uint64_t kExtraDistanceSign = Bit(25);
inline constexpr std::uint64_t kNoStation = Bit(26);
inline constexpr std::uint64_t kEmptyStation = Bit(27);
inline constexpr int kFirstMissingStation = 28;  // 測点番号, 追加距離, 高さ, 横断勾配（左）
inline constexpr std::uint64_t kNoRightSlope = Bit(32);
inline constexpr std::uint64_t kExtraStation = Bit(33);
}  // namespace road_flag
