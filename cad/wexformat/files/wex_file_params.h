// The drawing parameters that belong to a file but to no figure: title, group and layer
// names, scales and display states, text styles and the values the vendor format carries
// without any part of the library reading them ("carried" below: the vendor reader fills
// them and the vendor writer writes them back).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_types.h"

namespace tallis {

inline constexpr int kFileGroups = 16;
inline constexpr int kFileLayers = 256;
inline constexpr int kMaxBookmarks = 32;
inline constexpr int kGroupRecordSize = 138;

struct THeadSettings {
    std::uint8_t Flag1 = 0;
    bool Flag2 = false;
    TCood Point1;
    TCood Point2;
    std::uint8_t Kind = 0;
    std::int32_t Color = 0;
};

struct TFileParamStruct {
    TFileParamStruct();

    std::string Title;
    std::array<std::int32_t, 6> HeadValues{};  // carried
    std::int32_t HeadValue7 = 0;               // carried
    THeadSettings HeadSettings;
    std::array<std::string, kFileGroups> GroupNames;
    // 0 hides the group in browse reading; 3 marks the current write group.
    std::array<std::uint8_t, kFileGroups> GroupStates{};
    // Paper length per real length: 0.01 for a group drawn at 1:100.
    std::array<double, kFileGroups> GroupScales{};
    std::array<std::int32_t, kFileGroups> GroupValues{};  // carried
    std::array<std::uint8_t, kFileGroups> GroupOrder{};   // carried
    // The vendor writer stores survey database paths relative to the file's folder.
    bool RelativeLinks = false;
    TLayerNames LayerNames;   // group * 256 + layer
    TLayerNames LayerNames2;  // carried
    std::array<std::array<std::uint8_t, kFileLayers>, kFileGroups> LayerStates{};
    std::array<std::array<bool, kFileLayers>, kFileGroups> LayerFlags{};  // carried
    std::array<std::uint8_t, 9> Misc9{};                                  // carried
    std::vector<std::unique_ptr<TCharSet>> TextStyles;
    std::uint8_t CurrentTextStyle = 0;
    std::uint8_t TextAlign = 1;  // keypad code 1 .. 9
    std::uint8_t TextFlag = 1;   // carried
    std::array<double, 6> TextValues{};
    std::array<double, 4> Values4{};                 // carried
    std::array<std::array<double, 6>, 6> Table6x6{};  // carried
    TCood Point3;                                    // carried
    std::uint8_t Byte3 = 0;                          // carried
    std::uint8_t Byte4 = 0;                          // carried
    std::uint16_t Word1 = 0, Word2 = 0, Word3 = 0;   // carried
    double Value5 = 100.0;                           // carried
    tallis::PrintSettings PrintSettings;
    std::uint8_t BookmarkCount = 0;  // at most 32
    std::array<TBookMarkParams, kMaxBookmarks> Bookmarks;
    std::uint8_t Byte5 = 0;  // carried
    std::array<std::array<std::uint8_t, kGroupRecordSize>, kFileGroups> GroupRecords{};  // carried
    double Value6 = 1.0;    // carried
    std::uint8_t Byte6 = 0;  // carried
};

// The reset before a reader of another format than the current vendor format runs: the
// fields with a reset value get it, GroupValues[g] 0 and GroupOrder[g] g; the others keep
// theirs.
void ResetFileParams(TFileParamStruct& Params);
void ClearLayerNames(TFileParamStruct& Params);

}  // namespace tallis
