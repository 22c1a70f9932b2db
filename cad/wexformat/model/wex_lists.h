// The per-group, per-layer figure lists behind each figure kind of a drawing, the
// attribute field properties, and the table of externally defined symbols read from
// "Externally_Defined_Symbol.ini" in the host folder.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/wexformat/model/wex_data.h"

namespace tallis {

inline constexpr int kListGroups = 16;
inline constexpr int kListLayers = 256;
inline constexpr std::uint8_t kAllGroups = 255;

class TWexList {
public:
    // A list of kind ftSurveyPt keeps its figures in ascending order of SortKey (the
    // survey point's number); the other kinds keep the order of adding.
    using TSortKey = std::function<std::int32_t(const TWexData&)>;
    explicit TWexList(std::uint8_t Kind, TSortKey SortKey = nullptr);

    // Takes the figure; out-of-range groups and layers are refused and the figure freed.
    void AddData(std::uint8_t Group, std::uint8_t Layer, std::unique_ptr<TWexData> Figure);
    // None when the list does not exist or Index is not below its count.
    TWexData* GetData(std::uint8_t Group, std::uint8_t Layer, int Index) const;
    int GetCount(std::uint8_t Group, std::uint8_t Layer) const;
    std::uint16_t GetDeletedCount(std::uint8_t Group, std::uint8_t Layer) const;
    // Group 0 .. 15, or kAllGroups.
    void ClearGroup(std::uint8_t Group);
    std::uint8_t Kind() const { return kind_; }

private:
    using TFigureList = std::vector<std::unique_ptr<TWexData>>;
    const TFigureList* ListOf(std::uint8_t Group, std::uint8_t Layer) const;
    std::uint8_t kind_;
    TSortKey sortKey_;
    std::array<std::array<std::unique_ptr<TFigureList>, kListLayers>, kListGroups> lists_;
    // Survey points added out of order, by group * 256 + layer, merged in at the next look.
    mutable std::unordered_map<int, TFigureList> pending_;
    std::array<std::array<std::uint16_t, kListLayers>, kListGroups> deletedCounts_{};
};

struct TAttFieldProp {
    std::string Name;
    std::int32_t Kind = 0;  // a byte in files
    std::string Text1{};
    std::string Text2{};
    std::int32_t Flag = 0;  // a byte in files
};
using TAttFieldPropList = std::vector<TAttFieldProp>;

// A 16-bit count, then each property: Name, Kind (1 byte), Text1, Text2, Flag (1 byte).
void WriteAttFieldProps(platform::vcl::TStream* Stream, const TAttFieldPropList& List);
// Appends in file order; a count beyond the bytes that remain is refused.
void ReadAttFieldProps(platform::vcl::TStream* Stream, TAttFieldPropList& List);

// One external symbol: the extent of its lines and the lines.
struct TExternalSymbol {
    std::string Name;
    TBoundsRect Extent;
    TWexDataList Lines;
};
using TExternalSymbolTable = std::vector<TExternalSymbol>;

// Reads every section of the file as a symbol into Table. A missing file leaves it
// empty; a Feature value without exactly four numbers ends the loading there, the symbol
// being read dropped.
void LoadExternalSymbols(const std::string& FileName, TExternalSymbolTable& Table);

// What GetExternalSymbolFigures hands out: the table's extent record (the table keeps
// it) and fresh clones of the symbol's lines, the caller's.
struct TExternalSymbolFigures {
    const TBoundsRect* Extent = nullptr;
    TWexDataList Lines;
};
// The symbol of that name, ignoring case; none for an unknown name or a missing file.
// The table is loaded from the host folder on the first call and kept.
std::unique_ptr<TExternalSymbolFigures> GetExternalSymbolFigures(const std::string& Name);

}  // namespace tallis
