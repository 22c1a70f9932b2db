// The vocabulary every part of the vendor drawing model shares: the point record, the
// figure kinds, papers, text alignment, the character-set and text-setting records, the
// survey display settings, the bookmark record, the layer names and the name tables.
//
// Lengths on paper are millimetres unless a field says tenths of a millimetre; angles are
// radians; colours are 0x00BBGGRR; texts are CP932 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallis {

struct TCood {
    double X = 0;
    double Y = 0;
    double Z = 0;
};
using TCoodArray = std::vector<TCood>;

inline TCood MakeCood(double X, double Y, double Z) {
    return TCood{X, Y, Z};
}

enum TFeatureType : std::uint8_t {
    ftMarker,
    ftLine,
    ftPolyline,
    ftSpline,
    ftCircle,
    ftArc,
    ftEllipse,
    ftEllipseArc,
    ftText,
    ftDim,
    ftFillArea,
    ftHatch,
    ftSfigloc,
    ftSurveyPt,
    ftSurveyArea,
    ftImage,
    ftMultiText,
    ftCellTable,
    ftOleObj,
    ftAll,
    ftLabelTxt,
    ftBalloonTxt,
    ftSfigLiner,
    ftSfigZukei,
    ftSfigBlk,
    ftAttribute,
};
// Kinds 0 .. 18 are stored; the others are search and sub-kinds.
inline constexpr int kStoredFeatureKinds = 19;

enum THatchPattern : std::uint8_t {
    wex_1Line,
    wex_2Line,
    wex_3Line,
    wex_XLine,
    wex_Renga,
    wex_Lattice,
    wex_2Lattice,
    wex_Symbol,
    wex_ExtLine,
    wex_ExtSymbol,
};

enum TPaperSize : std::uint8_t { A0, A1, A2, A3, A4, A2A, A3A, A4A, A5A, Zukei };

struct TPaperInfo {
    int Width;   // the long side, millimetres
    int Height;
    const char* Name;  // null for the figure paper
};
inline constexpr std::array<TPaperInfo, 10> kPaperTable{{
    {1189, 841, "A0"},
    {841, 594, "A1"},
    {594, 420, "A2"},
    {420, 297, "A3"},
    {297, 210, "A4"},
    {1682, 1189, "2A"},
    {2378, 1682, "3A"},
    {3364, 2378, "4A"},
    {4756, 3364, "5A"},
    {100, 100, nullptr},
}};
// The paper whose width is Width, none when the table has no such width.
std::optional<TPaperSize> PaperKindByWidth(double Width);

enum TVTextAlign : std::uint8_t { taBottom, taTop, taVCenter };
enum THTextAlign : std::uint8_t { taLeft, taRight, taHCenter };

struct TCharSetBase {
    std::uint8_t Pen = 0;   // the pen giving the text's line width
    std::int32_t Height = 0;   // tenths of a millimetre
    std::int32_t Width = 0;    // tenths of a millimetre
    std::int32_t Spacing = 0;  // tenths of a millimetre
    std::string FontName;
    std::int32_t Color = 0;
};

struct TCharSet {
    std::string Name;
    TCharSetBase Base;
    std::int32_t UseCount = 0;  // figures of a file being read that use the style
};

struct TTextSeting {
    TCharSetBase Base;
    std::uint8_t Alignment = 1;  // keypad code 1 .. 9
    std::uint8_t Vertical = 0;   // non-zero: vertical writing
    std::int32_t ExtraValue = 0;
    std::int32_t BackColor = 0xFFFFFF;
    std::uint8_t ExtraByte = 0;
    std::uint8_t FrameFlags = 0;  // bit 2 underline, bit 3 frame; bits 0 .. 3 are stored
};

using TSurveyCharSet = std::array<TCharSetBase, 4>;

struct TSurveySeting {
    std::uint8_t Head = 0;
    TCood PaperOrigin;
    TCood SurveyOrigin;
    double Angle = 0;
    std::array<std::string, 10> KindNames;
    std::array<std::uint8_t, 10> KindPens{};
    std::array<std::uint8_t, 10> KindShow{};
    std::array<std::uint8_t, 4> PointLabelShow{};
    std::uint8_t PointLabelFlag = 0;
    std::array<TTextSeting, 4> PointLabelSettings;
    std::uint8_t AreaDisplay = 0;
    std::uint8_t PointDisplay = 3;
    std::array<std::uint8_t, 4> AreaLabelShow{};
    std::array<TTextSeting, 4> AreaLabelSettings;
};
// The settings a new container gives each group.
TSurveySeting DefaultSurveySeting();

// A named bookmark of the drawing (the stream form is WriteBookmarkParams').
struct TBookMarkParams {
    std::string Name;
    std::array<std::uint8_t, 10> Bytes1{};
    std::array<std::uint8_t, 10> Bytes2{};
    std::array<double, 4> Values{};
    std::array<std::int32_t, 2> Ints{};
    TCood Point;
    double Value = 0;
    std::array<std::uint8_t, 16> GroupBytes{};
    std::array<std::array<std::uint8_t, 256>, 16> LayerBytes{};
    std::array<std::array<std::uint8_t, 16>, 3> GroupRuns{};
    std::array<std::array<std::uint8_t, 10>, 16> GroupTens{};
    std::array<std::array<std::uint8_t, 5>, 16> GroupFives{};
    std::array<std::uint8_t, 16> GroupSingles{};
    std::array<std::array<std::uint8_t, 4>, 16> GroupFours{};
    std::array<std::uint8_t, 2> Tail{};
};

// The names of the 256 layers of each of the 16 groups, indexed group * 256 + layer.
using TLayerNames = std::vector<std::string>;
inline constexpr int kLayerNameCount = 16 * 256;

// Progress names of the stored figure kinds 0 .. 18.
extern const std::array<const char*, kStoredFeatureKinds> kFeatureTypeNames;
// "0" .. "9", "A" .. "F".
extern const std::array<const char*, 16> kGroupLetters;
// Each dimension kind 0 .. 10 maps to itself; kinds 0 .. 9 have names.
extern const std::array<std::uint8_t, 11> kDimKindTable;
extern const std::array<const char*, 10> kDimKindNames;
extern const std::array<const char*, 10> kDxfLineTypeNames;
// Printed widths of pens 1 .. 9 (index 0 is pen 1), millimetres.
extern const std::array<double, 9> kPenLineWidths;
// Millimetres per survey unit: 0 metre, 1 foot.
extern const std::array<double, 2> kSurveyUnitFactors;
// Entry k is bit k.
extern const std::array<std::uint8_t, 8> kBitTable;

// Text with every occurrence of OldPattern replaced by NewPattern, ASCII letters matched
// without regard to case, double-byte characters byte for byte. An empty OldPattern
// changes nothing.
std::string ReplaceAllText(std::string_view Text, std::string_view OldPattern,
                           std::string_view NewPattern);

}  // namespace tallis
