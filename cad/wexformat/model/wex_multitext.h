// The multi-line text (lines with escape sequences), the cell table (cells with borders,
// merged cells and multi-line texts) and the embedded object figures.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "cad/wexformat/model/wex_data.h"

namespace tallis {

inline constexpr char kTextEscape = 27;
inline constexpr std::size_t kMaxBlockLines = 0xFFFF;
// Bit 7 of a cell table's common flag byte: every cell carries Shown and its spans.
inline constexpr std::uint8_t kFlagCellSpans = 0x80;

struct TMultiTextStruct {
    std::int16_t Size = 0;  // tenths of a millimetre
    std::uint8_t StyleFlags = 0;
    std::string FontName;
    TCood Position;  // top-left corner of the block
    double Angle = 0;
    double Width = 0;
    double Height = 0;
    std::uint8_t Alignment = 0;  // 0 left, 1 right, 2 centre
    std::int16_t LineSpacing = 0;
};

struct TMultiTextLine {
    std::string Text;
    std::optional<TCood> BasePoint;
};

class TWexMultiText : public TWexData {
public:
    TWexMultiText(const TDataProps& Props, const TMultiTextStruct& Data, std::vector<TMultiTextLine> Lines);

    int GetLineCount() const { return static_cast<int>(Lines.size()); }
    // Raise the list's index error outside the lines.
    void GetLine(int I, std::string& S) const;
    void SetLine(int I, const std::string& S);
    void GetLinePosition(int I, TCood& P) const;
    // The line without its escape sequences.
    void GetPlainLine(int I, std::string& S) const;
    int GetCharSize() const;
    // The base points, Width and Height from the lines. A size value that is not a number
    // raises EConvertError.
    void LayoutLines();
    // F1, F2, F3, F4.
    std::array<TCood, 4> Frame() const;

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Scale(double XFactor, double YFactor) override;
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    std::vector<TMultiTextLine> Lines;
    float CharSize = 0;
    std::uint8_t StyleFlags = 0;
    std::string FontName;
    TCood Position;
    double Angle = 0;
    double Width = 0;
    double Height = 0;
    std::uint8_t Alignment = 0;
    std::int16_t LineSpacing = 0;
};

struct TCellBorder {
    std::uint8_t Style = 0;  // not 0: drawn
    std::uint8_t Width = 0;
    std::uint8_t LineType = 0;
    std::int32_t Color = 0;
};

struct TCellRange {
    std::string Text;  // lines separated by CR LF
    std::array<TCellBorder, 6> Borders{};  // left, right, top, bottom, and the two diagonals
    std::int32_t CellValue = 0;
    std::uint8_t CellByte = 0;
    TTextSeting TextSetting;
    std::uint8_t Indent = 0;
    std::string CellNote;
    std::uint8_t Shown = 1;
    std::int32_t ColSpan = -1;
    std::int32_t RowSpan = -1;
};

using TCellRow = std::vector<TCellRange>;

class TWexCellTable : public TWexData {
public:
    // Every row holds ColCount cells; RowHeights gets one entry per row, ColWidths ColCount.
    TWexCellTable(const TDataProps& Props, std::vector<TCellRow> Rows, std::uint16_t ColCount,
                  std::vector<double> RowHeights, std::vector<double> ColWidths, const TCood& Position, double Angle,
                  double TableValue);

    int GetRowCount() const { return static_cast<int>(Rows.size()); }
    // The list's index error outside the cells.
    TCellRange& GetCell(int Col, int Row);
    double GetRowHeight(int Row) const;
    double GetColWidth(int Col) const;
    double GetTableWidth() const;
    double GetTableHeight() const;
    void DeleteRow(int Row);
    // T1, T2, T3, T4.
    std::array<TCood, 4> Frame() const;

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Scale(double XFactor, double YFactor) override;
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    std::vector<TCellRow> Rows;
    std::uint16_t ColCount = 0;
    std::vector<double> RowHeights;
    std::vector<double> ColWidths;
    TCood Position;
    double Angle = 0;
    double TableValue = 0;
};

// An embedded object: its place on paper only. The object itself lives in a container
// whose save stream this system does not take in; such a record is refused on reading
// and nothing writes one.
class TWexOleObject : public TWexData {
public:
    TWexOleObject(const TDataProps& Props, const TBoundsRect& Bounds);

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Scale(double XFactor, double YFactor) override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void Assign(const TWexData& Source) override;
    // Writes nothing: the object's own stream is not ours to write.
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    TBoundsRect Bounds;
};

// The class parts after the common part. Line, row and cell counts beyond the bytes that
// remain are refused before anything is allocated. A cell table whose flag byte lacks
// bit 7 has every cell shown, without spans.
std::unique_ptr<TWexMultiText> ReadMultiTextRecord(platform::vcl::TStream* Stream, const TDataProps& Props);
std::unique_ptr<TWexCellTable> ReadCellTableRecord(platform::vcl::TStream* Stream, const TDataProps& Props,
                                                   std::uint8_t FlagByte);
// Raises EWexFormatError "埋め込みオブジェクト（OLE）は読み込めません": the record's object
// stream has no length, so nothing after it can be found.
[[noreturn]] void ReadOleObjectRecord(platform::vcl::TStream* Stream);

}  // namespace tallis
