/*
 * Turns a canvas into a JWC file image in memory and hands it over for writing. TJwcWriter puts
 * down a head with empty counts, then walks the canvas four times and breaks its figures into
 * line, circle, text and point records. These gather in separate streams, with the text bodies in
 * one string block, and are appended in the order in which the reader expects them. Counts and
 * block size are known only then, so they are written over the head last. A kind has to stand both
 * in the list given to Walk and in the switch of the matching method to leave records.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "cad/wexformat/files/jwc_format.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_sfigloc.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_text.h"
#include "cad/wexformat/model/wex_textbox.h"
#include "platform/files/files.h"
#include "platform/vcl/rtl/format.h"
#include "platform/vcl/rtl/text_functions.h"

namespace tallis {

namespace {

using platform::vcl::Format;
using platform::vcl::TMemoryStream;
using platform::vcl::TStream;

// Narrows to single precision and sends the bit pattern through WriteInt32, so that floats get the
// same byte order as integers. The memcpy takes the bits without breaking the aliasing rules.
void WriteFloat(TStream* S, double Value) {
    const auto f = static_cast<float>(Value);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    WriteInt32(S, static_cast<std::int32_t>(bits));
}

void WriteZeros(TStream* S, int Count) {
    for (int i = 0; i < Count; ++i) WriteByte(S, 0);
}

// At most Size bytes of Text, never half a double-byte character, zero-filled.
void WriteFixed(TStream* S, const std::string& Text, std::size_t Size) {
    std::size_t n = 0;
    while (n < Text.size()) {
        const auto c = static_cast<unsigned char>(Text[n]);
        // These ranges are the Shift-JIS lead bytes, which take the following byte with them.
        const std::size_t step = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
        // With a size of 8 and seven bytes used, a double-byte character would end at 9; it is
        // left out and one zero fills the field.
        if (n + step > Size) break;
        n += step;
    }
    if (n > 0) S->WriteBuffer(Text.data(), static_cast<std::int64_t>(n));
    WriteZeros(S, static_cast<int>(Size - n));
}

// A header text at Offset: the text, a zero byte, blanks to the 199th byte and a line feed.
void WriteHeaderText(TStream* S, int Offset, const std::string& Text) {
    std::string block(200, ' ');
    // 198 bytes leave room for the zero byte at the end of the text and the line feed at index
    // 199. The zero is where THeaderFields stops scanning.
    const std::size_t n = std::min<std::size_t>(Text.size(), 198);
    block.replace(0, n, Text, 0, n);
    block[n] = '\0';
    block[199] = '\n';
    S->SetPosition(Offset);
    S->WriteBuffer(block.data(), 200);
}

// The inverse of the reader's kAngleUnit: a quarter turn becomes 90 x 65536 = 5898240.
std::int32_t FileAngle(double Radians) {
    return RoundNearestAway(Radians * 180.0 / kPi * 65536.0);
}

// Asked by Walk, Members and the hatch loop, so deleted figures and deleted parts of a composite
// leave no records.
bool Hidden(const TWexData& F) {
    return F.State == kStateDeleted;
}

class TJwcWriter {
public:
    // Keeps references, so parameters and canvas must outlive the writer. The scale is paper width
    // per file unit; header A names the same drawing width, from which the reader gets the same
    // factor back.
    TJwcWriter(const TFileParamStruct& F, const TWexCanvas& C)
        : f_(F), c_(C), scale_(kPaperTable[C.GetPaperSize()].Width / static_cast<double>(kJwcDrawingWidth)) {}

    // Good for one call per object, since streams, strings and counters are not cleared. Out must
    // be able to seek, because the header is completed at the end.
    void Write(TStream* Out) {
        WriteHead(Out);
        // Each walk fills one kind of record. A figure can appear in several: an angular dimension
        // gives extension lines, an arc, a text and two points.
        Walk({ftLine, ftPolyline, ftSpline, ftHatch, ftSfigloc, ftText, ftCellTable, ftDim},
             [this](const TWexData& F) { LinesOf(F); });
        Walk({ftCircle, ftArc, ftEllipse, ftEllipseArc, ftText, ftSfigloc, ftDim},
             [this](const TWexData& F) { CirclesOf(F); });
        Walk({ftText, ftSfigloc, ftMultiText, ftCellTable, ftDim}, [this](const TWexData& F) { TextsOf(F); });
        Walk({ftMarker, ftSfigloc, ftDim}, [this](const TWexData& F) { PointsOf(F); });
        // The four hexadecimal digits of header C hold the string block's size.
        if (strings_.size() > 0xFFFF) throw EWexFormatError("文字データが多すぎてJWCファイルに書けません");
        // The order is fixed by ReadJwcFile: lines, circles, text records, string block, points,
        // then names. There are no offsets between the blocks; the reader finds them by counts and
        // sizes alone.
        lines_.SaveToStream(Out);
        circles_.SaveToStream(Out);
        texts_.SaveToStream(Out);
        if (!strings_.empty()) Out->WriteBuffer(strings_.data(), static_cast<std::int64_t>(strings_.size()));
        points_.SaveToStream(Out);
        // Sixteen names of 8 bytes for each group; names of layers from 16 on have no place in the
        // file.
        for (int g = 0; g < kFileGroups; ++g)
            for (int l = 0; l < 16; ++l) WriteFixed(Out, f_.LayerNames[static_cast<std::size_t>(g * kFileLayers + l)], 8);
        for (const auto& name : f_.GroupNames) WriteFixed(Out, name, 16);

        // Fields count by position, so adding or removing one shifts all that follow. The reader
        // takes the counts from 1 to 4, the number of table points from 5, the write group x 16
        // from 11, the paper code from 12 and the drawing width from 31.
        const std::string a = Format("%d,%d,%d,%d,%d,", lineCount_, circleCount_, textCount_, pointCount_, 0) +
                              Format("%d,%d,%d,%d,", 3, 3, 1, 1) + Format("%g", 1 / c_.GetCurrentGroupScale()) + "," +
                              Format("%d,%d,", static_cast<std::uint8_t>(c_.CurrentGroup * 16),
                                     JwcPaperCode(c_.GetPaperSize())) +
                              Format("%d,%d,", 1, 1) + "0,0,5,10," + Format("%d,", 0) + "1,1,2,2,3,3,5,5,0,0,0," +
                              Format("%d,%d", kJwcDrawingWidth, 0);
        WriteHeaderText(Out, kJwcHeaderA, a);
        // Four digits, filled with zeros: 300 bytes become 012c. They replace zeros that WriteHead
        // put in header C.
        const std::string digits = Format("%.4x", static_cast<int>(strings_.size()));
        Out->SetPosition(kJwcTextSizeDigits);
        Out->WriteBuffer(digits.data(), 4);
    }

private:
    // Writes everything before the records and leaves the stream right behind the write layers,
    // where Write appends the lines. Sizes must not change, as the reader goes to fixed offsets.
    void WriteHead(TStream* S) {
        // 13 + 9 bytes bring the next one to offset 22, where the reader looks for the 'f' that
        // announces float group scales.
        S->WriteBuffer("jw_cad(c)data", 13);
        S->WriteBuffer(".......a.", 9);
        S->WriteBuffer("f", 1);
        S->WriteBuffer(".m...............", 17);
        WriteFixed(S, f_.Title, 64);
        const std::string blanks(95, ' ');
        // 40 bytes of signature, 64 of title, 95 blanks and the line feed make 200, the length of
        // one header text.
        S->WriteBuffer(blanks.data(), 95);
        WriteByte(S, '\n');
        // A placeholder that takes up the room; Write fills it in once the counts are known.
        WriteHeaderText(S, kJwcHeaderA, "");
        // Fixed values, again found by position: the reader takes its text values from fields 11
        // to 16 and the text alignment from 18 and 19.
        const std::string b = Format("%.1f,%.1f,%.1f,%.1f,", 0.0, 0.0, 1.5, 15.0) +
                              Format("%d,%d,%d,%d,%d,%d,", 0, 1, 0, 0, 0, 0) +
                              Format("%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,", 0.5, 0.0, -0.5, 0.5, 0.0, -0.5) +
                              Format("%d,%d,%d,", 0, 0, 0) +
                              Format("%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,", 100.0, 200.0, 300.0, 400.0, 500.0, 600.0) +
                              "0,-39,1";
        WriteHeaderText(S, kJwcHeaderB, b);
        // The first four numbers give the string block's size as a difference; they start as zeros
        // until Write puts in the digits.
        const std::string c = std::string("0000:0000,0000:0000,") + "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0," +
                              Format("%g,%g,%g,", 36.0, -23.45, 0.0) + "0,-1,215," + Format("%.1f", 1.0);
        WriteHeaderText(S, kJwcHeaderC, c);
        S->SetPosition(kJwcTables);
        // Empty tables for the table points: 101 X floats, 101 Y floats and 101 layer bytes.
        // Header A gives their count as 0.
        WriteZeros(S, 404 + 404 + 101);
        WriteInt16(S, 0);
        // Writes one table of ten 16-bit values. When there are fewer than ten styles the rest are
        // zeros, which keeps the later tables in place.
        const auto styles = [&](const std::function<std::int32_t(const TCharSetBase&)>& Value) {
            for (int i = 0; i < 10; ++i) {
                const std::int32_t v =
                    i < static_cast<int>(f_.TextStyles.size()) ? Value(f_.TextStyles[static_cast<std::size_t>(i)]->Base) : 0;
                WriteInt16(S, static_cast<std::int16_t>(v & 0xFFFF));
            }
        };
        styles([](const TCharSetBase& B) { return B.Pen; });
        WriteInt16(S, 0);
        styles([](const TCharSetBase& B) { return B.Width; });
        WriteInt16(S, 0);
        styles([](const TCharSetBase& B) { return B.Height; });
        WriteInt16(S, 0);
        styles([](const TCharSetBase& B) { return B.Spacing; });
        // Stored as the denominator, so 0.01 becomes 100; the reader inverts it again. These are
        // floats, as the 'f' in the signature says.
        for (int g = 0; g < kFileGroups; ++g) WriteFloat(S, 1 / c_.GetGroupScale(static_cast<std::uint8_t>(g)));
        // State 2 and above sets the edit flag, 1 and above the show flag, in step with how the
        // reader puts the states together.
        for (int g = 0; g < kFileGroups; ++g) WriteByte(S, f_.GroupStates[g] >= 2 ? 1 : 0);
        // Layer 0 is written as editable and, below, as shown whatever its state, because it is
        // named as the write layer of its group.
        for (int g = 0; g < kFileGroups; ++g)
            for (int l = 0; l < 16; ++l) WriteByte(S, l == 0 || f_.LayerStates[g][l] >= 2 ? 1 : 0);
        for (int g = 0; g < kFileGroups; ++g) WriteByte(S, f_.GroupStates[g] >= 1 ? 1 : 0);
        for (int g = 0; g < kFileGroups; ++g)
            for (int l = 0; l < 16; ++l) WriteByte(S, l == 0 || f_.LayerStates[g][l] >= 1 ? 1 : 0);
        // The low four bits are the write layer, here 0 for each group; the reader takes the byte
        // modulo 16.
        for (int g = 0; g < kFileGroups; ++g) WriteByte(S, static_cast<std::uint8_t>(g * 16));
    }

    // Every figure of the kinds, group by group, layer by layer, kind by kind.
    void Walk(std::initializer_list<std::uint8_t> Kinds, const std::function<void(const TWexData&)>& Emit) const {
        // Goes through all kFileLayers layers, also those the file has no number for; LayerByte
        // then folds them into 15.
        for (int g = 0; g < kFileGroups; ++g) {
            const auto G = static_cast<std::uint8_t>(g);
            for (int l = 0; l < kFileLayers; ++l) {
                const auto L = static_cast<std::uint8_t>(l);
                for (const std::uint8_t k : Kinds) {
                    const int n = c_.GetLayerDataCount(k, G, false, L);
                    for (int i = 0; i < n; ++i) {
                        const TWexData* figure = c_.GetLayerData(k, G, i, L);
                        // Null entries and deleted figures are passed over here, so the emitting
                        // methods need not test the figure they get.
                        if (figure && !Hidden(*figure)) Emit(*figure);
                    }
                }
            }
        }
    }

    // Layers above 15 end up on 15: group 2, layer 20 gives 2 x 16 + 15 = 47.
    static std::uint8_t LayerByte(const TWexData& F) {
        return static_cast<std::uint8_t>((F.Group & 15) * 16 + std::min<std::uint8_t>(F.Layer, 15));
    }

    // From paper millimetres to file units, the inverse of the reader's Scaled. The scale stays
    // out of the other code, apart from the radius in Circle.
    void Point(TStream* S, const TCood& P) {
        WriteFloat(S, P.X / scale_);
        WriteFloat(S, P.Y / scale_);
    }

    // ---- Lines ----

    void Line(const TCood& A, const TCood& B, std::uint8_t LineType, std::uint8_t Pen, std::uint8_t Layer,
              std::uint8_t Chain) {
        // 22 bytes, as ReadLines expects: four floats, line type, pen, layer, a zero, the chain
        // flag and a zero. The counter must rise with each record, since header A tells the reader
        // how many to take.
        Point(&lines_, A);
        Point(&lines_, B);
        WriteByte(&lines_, LineType);
        WriteByte(&lines_, Pen);
        WriteByte(&lines_, Layer);
        WriteByte(&lines_, 0);
        WriteByte(&lines_, Chain);
        WriteByte(&lines_, 0);
        ++lineCount_;
    }

    // Segments between consecutive points (and back to the first when Closed), chained
    // 64, 128 .. 192; a lone segment is a plain line.
    void Chain(const TWexData& F, const std::vector<TCood>& Points, bool Closed) {
        const int n = static_cast<int>(Points.size());
        // Fewer than two points give nothing. Four points give three segments when open and four
        // when closed.
        const int segments = n < 2 ? 0 : Closed ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            // The lone segment is tested first, as it would otherwise be marked as the start of a
            // chain. Three segments get first, next and last.
            const std::uint8_t chain = segments == 1       ? 0
                                       : i == 0            ? kJwcChainFirst
                                       : i == segments - 1 ? kJwcChainLast
                                                           : kJwcChainNext;
            // The modulo leads the last segment of a closed figure back to point 0. Read back, it
            // is an open polyline whose last vertex repeats the first.
            Line(Points[static_cast<std::size_t>(i)], Points[static_cast<std::size_t>((i + 1) % n)], F.LineType,
                 F.LineWidth, LayerByte(F), chain);
        }
    }

    // The walk over a table's cells shared by its grid and its texts: each shown cell's
    // corners top-left, top-right, bottom-left, bottom-right and its spanned height.
    using TCellVisit = std::function<void(const TCellRange&, int Row, int LastRow, const std::array<TCood, 4>&, double)>;
    // Moves a row start down the table and a running corner along each row, both turned by the
    // table's angle, and calls Visit for shown cells only. TableGrid and TableTexts both rely on
    // it, so grid and texts agree on where a cell lies.
    static void WalkCells(const TWexCellTable& T, const TCellVisit& Visit,
                          const std::function<void(const TCellRange&, const std::array<TCood, 4>&)>& RowEnd) {
        const double down = T.Angle - kPi2;
        TCood rowStart = T.Position;
        const int rows = T.GetRowCount();
        for (int r = 0; r < rows; ++r) {
            TCood at = rowStart;
            const TCellRange* last = nullptr;
            std::array<TCood, 4> lastCorners{};
            const auto& row = T.Rows[static_cast<std::size_t>(r)];
            for (int c = 0; c < T.ColCount && c < static_cast<int>(row.size()); ++c) {
                const TCellRange& cell = row[static_cast<std::size_t>(c)];
                if (!cell.Shown) {
                    // A shown cell has already moved the corner past all columns it spans, so a
                    // hidden cell normally adds nothing. With widths 10, 20, 30 and a first cell
                    // spanning two columns, the third column starts at 30. A hidden cell with a
                    // row span moves on by its own column.
                    if (cell.RowSpan > 0) PolarOffset(at, at, T.GetColWidth(c), T.Angle);
                    continue;
                }
                // Spans count the extra cells: a ColSpan of 1 covers columns c and c + 1. Negative
                // spans count as 0, and spans past the edge are cut at the last column or row.
                const int lastCol = std::min<int>(c + std::max(cell.ColSpan, 0), T.ColCount - 1);
                const int lastRow = std::min<int>(r + std::max(cell.RowSpan, 0), rows - 1);
                double w = 0, h = 0;
                for (int k = c; k <= lastCol; ++k) w += T.GetColWidth(k);
                for (int k = r; k <= lastRow; ++k) h += T.GetRowHeight(k);
                std::array<TCood, 4> q;
                q[0] = at;
                PolarOffset(q[0], q[1], w, T.Angle);
                PolarOffset(q[0], q[2], h, down);
                PolarOffset(q[2], q[3], w, T.Angle);
                Visit(cell, r, lastRow, q, h);
                at = q[1];
                last = &cell;
                lastCorners = q;
            }
            // Gives the last shown cell of the row, whose right edge ends the table there. A row
            // without shown cells has none, and callers may pass no RowEnd.
            if (last && RowEnd) RowEnd(*last, lastCorners);
            // The next row starts one own row height down, however far the cells of this row span.
            PolarOffset(rowStart, rowStart, T.GetRowHeight(r), down);
        }
    }

    // Cells draw their top and left edges and their diagonals; the bottom edge comes only from
    // cells that reach the last row and the right edge only from the last cell of a row. An edge
    // between two neighbours is thus drawn once.
    void TableGrid(const TWexCellTable& T) {
        const std::uint8_t layer = LayerByte(T);
        const auto border = [&](const TCellBorder& B, const TCood& A, const TCood& Z) {
            // A border without a style or with no positive width leaves no line.
            if (B.Style != 0 && B.Width > 0) Line(A, Z, 1, B.LineType, layer, 0);
        };
        const int lastRow = T.GetRowCount() - 1;
        WalkCells(
            T,
            [&](const TCellRange& Cell, int, int CellLastRow, const std::array<TCood, 4>& Q, double) {
                border(Cell.Borders[2], Q[0], Q[1]);
                border(Cell.Borders[0], Q[0], Q[2]);
                border(Cell.Borders[4], Q[0], Q[3]);
                border(Cell.Borders[5], Q[2], Q[1]);
                if (CellLastRow == lastRow) border(Cell.Borders[3], Q[2], Q[3]);
            },
            [&](const TCellRange& Cell, const std::array<TCood, 4>& Q) { border(Cell.Borders[1], Q[1], Q[3]); });
    }

    // The straight parts of a dimension, all with line type 1 and pen 1 on the dimension's layer.
    // The arcs of angular and circular dimensions come from CirclesOf, the texts from TextsOf and
    // the arrow points from PointsOf.
    void DimLines(const TWexDim& D) {
        const std::uint8_t layer = LayerByte(D);
        const auto line = [&](const TCood& A, const TCood& B) { Line(A, B, 1, 1, layer, 0); };
        const auto ext = [&](const TDimExtLine& E) {
            if (E.Has) line(E.Start, E.End);
        };
        // The dimension classes share the kind ftDim, so the class itself has to be asked for. One
        // that is not in this chain gives no lines.
        if (const auto* lin = dynamic_cast<const TWexLinearDim*>(&D)) {
            line(lin->Part.DimLineStart, lin->Part.DimLineEnd);
            ext(lin->Part.Ext1);
            ext(lin->Part.Ext2);
        } else if (const auto* ang = dynamic_cast<const TWexAnglerDim*>(&D)) {
            ext(ang->Part.Ext1);
            ext(ang->Part.Ext2);
        } else if (const auto* rad = dynamic_cast<const TWexRadiusDim*>(&D)) {
            line(rad->Part.DimLineStart, rad->Part.DimLineEnd);
            ext(rad->Part.Ext);
        } else if (const auto* lab = dynamic_cast<const TWexLabelDim*>(&D)) {
            line(lab->Part.LeaderStart, lab->Part.LeaderEnd);
            ext(lab->Part.Ext);
        } else if (const auto* arc = dynamic_cast<const TWexCircularDim*>(&D)) {
            ext(arc->Part.Ext1);
            ext(arc->Part.Ext2);
        }
    }

    // Kind decides the class, which is why the casts below are static. The dynamic casts are for
    // kinds that several classes share.
    void LinesOf(const TWexData& F) {
        switch (F.Kind) {
        case ftLine: {
            const auto& l = static_cast<const TWexLine&>(F);
            Line(l.StartPoint, l.EndPoint, l.LineType, l.LineWidth, LayerByte(l), 0);
            break;
        }
        case ftPolyline: {
            const auto& p = static_cast<const TWexPolyline&>(F);
            Chain(p, p.Vertices, p.PolyKind == kPolyClosed);
            break;
        }
        case ftSpline: {
            const auto& s = static_cast<const TWexSpline&>(F);
            // A spline goes out as its computed curve points, joined into an open chain; the
            // reader gets a polyline back.
            std::vector<TCood> curve;
            for (int i = 0; i < s.GetCurvePointCount(); ++i) curve.push_back(s.GetCurvePoint(i));
            Chain(s, curve, false);
            break;
        }
        case ftHatch: {
            const auto& h = static_cast<const TWexHatch&>(F);
            for (int i = 0; i < h.GetHatchLineCount(); ++i) {
                const TWexData* g = h.GetHatchLine(i);
                // Only live line members of the hatch are written, each with its own layer and
                // pen. They all carry the hatch flag and do not go through Chain.
                if (!g || g->Kind != ftLine || Hidden(*g)) continue;
                const auto& l = static_cast<const TWexLine&>(*g);
                Line(l.StartPoint, l.EndPoint, l.LineType, l.LineWidth, LayerByte(l), kJwcChainHatch);
            }
            break;
        }
        case ftSfigloc:
            // The list names the member kinds that are opened here. It has no ftSfigloc, so a
            // composite within a composite is not followed further.
            Members(F, {ftLine, ftPolyline, ftSpline, ftCellTable}, [this](const TWexData& M) { LinesOf(M); });
            break;
        case ftText:
            if (const auto* label = dynamic_cast<const TWexLabel*>(&F)) {
                // Written as i + 1 < size because size() - 1 would wrap around for an empty list.
                for (std::size_t i = 0; i + 1 < label->LeaderPoints.size(); ++i)
                    Line(label->LeaderPoints[i], label->LeaderPoints[i + 1], 1, label->LeaderWidth, LayerByte(F), 0);
            }
            break;
        case ftCellTable:
            TableGrid(static_cast<const TWexCellTable&>(F));
            break;
        case ftDim:
            DimLines(static_cast<const TWexDim&>(F));
            break;
        default:
            break;
        }
    }

    // A composite's members of the kinds, each by its own rules.
    static void Members(const TWexData& F, std::initializer_list<std::uint8_t> Kinds,
                        const std::function<void(const TWexData&)>& Emit) {
        // The cast is unchecked, so callers must come from the ftSfigloc case. Members go back
        // through the same method that called, and so keep their own layer, line type and pen.
        const auto& s = static_cast<const TWexSfigloc&>(F);
        for (int i = 0; i < s.GetChildCount(); ++i) {
            const TWexData* m = s.GetChild(i);
            if (m && !Hidden(*m) && std::find(Kinds.begin(), Kinds.end(), m->Kind) != Kinds.end()) Emit(*m);
        }
    }

    // ---- Circles ----

    void Circle(const TCood& Centre, double Radius, double Flatness, double Start, double End, double Rotation,
                std::uint8_t LineType, std::uint8_t Pen, std::uint8_t Layer, bool Full) {
        // 32 bytes in the order of ReadCircles. Circles, arcs, ellipses and elliptic arcs share
        // this one record; flatness and angles tell them apart.
        Point(&circles_, Centre);
        WriteFloat(&circles_, Radius / scale_);
        // A flatness of 0.75 is stored as 7500. The clamp keeps the value within 16 bits: 4.0
        // would be 40000 and becomes 32767 and does not wrap to a negative number.
        WriteInt16(&circles_, static_cast<std::int16_t>(std::clamp(RoundNearestAway(Flatness * 10000), -32768, 32767)));
        // Full figures store two zeros, and the reader takes equal angles as a full turn. The
        // rotation is written in either case, as a full ellipse needs it.
        WriteInt32(&circles_, Full ? 0 : FileAngle(Start));
        WriteInt32(&circles_, Full ? 0 : FileAngle(End));
        WriteInt32(&circles_, FileAngle(Rotation));
        WriteByte(&circles_, LineType);
        WriteByte(&circles_, Pen);
        WriteByte(&circles_, Layer);
        WriteZeros(&circles_, 3);
        ++circleCount_;
    }

    void CirclesOf(const TWexData& F) {
        const std::uint8_t layer = LayerByte(F);
        switch (F.Kind) {
        case ftCircle: {
            const auto& c = static_cast<const TWexCircle&>(F);
            Circle(c.Centre, c.Radius, 1, 0, 0, 0, c.LineType, c.LineWidth, layer, true);
            break;
        }
        case ftArc: {
            const auto& a = static_cast<const TWexArc&>(F);
            // The angles already hold the arc's true directions, so the rotation is 0; the reader
            // adds the rotation to both ends.
            Circle(a.Centre, a.Radius, 1, a.StartAngle, a.EndAngle, 0, a.LineType, a.LineWidth, layer, false);
            break;
        }
        case ftEllipse: {
            const auto& e = static_cast<const TWexEllipse&>(F);
            Circle(e.Centre, e.Radius, e.Flatness, 0, 0, e.Rotation, e.LineType, e.LineWidth, layer, true);
            break;
        }
        case ftEllipseArc: {
            // The file holds parameter angles; the model holds direction angles.
            const auto& e = static_cast<const TWexEllipseArc&>(F);
            Circle(e.Centre, e.Radius, e.Flatness, EllipseAngleToParam(e.StartAngle, e.Radius, e.Flatness),
                   EllipseAngleToParam(e.EndAngle, e.Radius, e.Flatness), e.Rotation, e.LineType, e.LineWidth, layer,
                   false);
            break;
        }
        case ftText:
            // Of the texts only a balloon of this sub-kind has an outline. It is a full ellipse
            // turned with the text's angle.
            if (const auto* b = dynamic_cast<const TWexBalloon*>(&F); b && b->SubKind == kTextBalloon)
                Circle(b->BalloonCentre, b->BalloonRadius, b->BalloonFlatness, 0, 0, b->Angle, 1, b->LeaderWidth, layer,
                       true);
            break;
        case ftSfigloc:
            Members(F, {ftCircle, ftArc, ftEllipse, ftEllipseArc}, [this](const TWexData& M) { CirclesOf(M); });
            break;
        case ftDim:
            // The curved dimension lines, with line type 1 and pen 1 like the straight ones in
            // DimLines. For the circular dimension the centre is its first point.
            if (const auto* ang = dynamic_cast<const TWexAnglerDim*>(&F)) {
                Circle(ang->Part.ArcCentre, ang->Part.ArcRadius, 1, ang->Part.StartAngle, ang->Part.EndAngle, 0, 1, 1,
                       layer, false);
            } else if (const auto* arc = dynamic_cast<const TWexCircularDim*>(&F)) {
                Circle(arc->Base.FirstPoint, arc->Part.ArcRadius, 1, arc->Part.StartAngle, arc->Part.EndAngle, 0, 1, 1,
                       layer, false);
            }
            break;
        default:
            break;
        }
    }

    // ---- Texts ----

    // The 1-based style whose height is nearest; the first of equally near ones.
    int StyleNumber(std::int32_t Height) const {
        // Heights 20, 30, 40 and a wanted 35 differ by 15, 5 and 5, which gives style 2. Without
        // any styles the answer is 1. The file keeps no height per text, so a text read back takes
        // that of its style.
        int best = 1, bestDiff = INT32_MAX;
        for (int i = 0; i < 10 && i < static_cast<int>(f_.TextStyles.size()); ++i) {
            const int d = std::abs(static_cast<std::int16_t>(f_.TextStyles[static_cast<std::size_t>(i)]->Base.Height - Height));
            if (d < bestDiff) {
                bestDiff = d;
                best = i + 1;
            }
        }
        return best;
    }

    // Adds a 24-byte record and its string together. The two points give the direction, which the
    // reader turns back into the angle.
    void Text(const TCood& P1, const TCood& P2, const std::string& Body, std::int32_t Height, std::uint8_t Layer,
              std::uint8_t Direction) {
        Point(&texts_, P1);
        Point(&texts_, P2);
        // Must come before the string is appended, as the offset is the block's length so far.
        // "AB" and then "C" get the offsets 0 and 3, and the block is 5 bytes long with the zeros.
        WriteInt32(&texts_, static_cast<std::int32_t>(strings_.size()));
        WriteByte(&texts_, static_cast<std::uint8_t>(StyleNumber(Height)));
        WriteByte(&texts_, Layer);
        WriteByte(&texts_, Direction);
        WriteByte(&texts_, 0);
        strings_ += Body;
        strings_ += '\0';
        ++textCount_;
    }

    // Writes one record for each line of a cell's text. The position is worked out here from the
    // cell's corners, because the file knows nothing of tables.
    void TableTexts(const TWexCellTable& T) {
        const std::uint8_t layer = LayerByte(T);
        const double down = T.Angle - kPi2;
        WalkCells(
            T,
            [&](const TCellRange& Cell, int, int, const std::array<TCood, 4>& Q, double CellHeight) {
                // Cells that are empty or hold only blanks get no record.
                if (platform::vcl::Trim(Cell.Text).empty()) return;
                // The inner corners: each moved inwards along and across the table.
                const double d = kJwcCellTextInset;
                std::array<TCood, 4> in;
                // In the table's own directions the second offset points up, so the top corners
                // move by -d and the bottom ones by +d, all of them into the cell.
                LocalOffsetPoint(Q[0], in[0], d, -d, T.Angle);
                LocalOffsetPoint(Q[1], in[1], -d, -d, T.Angle);
                LocalOffsetPoint(Q[2], in[2], d, d, T.Angle);
                LocalOffsetPoint(Q[3], in[3], -d, d, T.Angle);
                const TTextSeting& t = Cell.TextSetting;
                const int align = std::clamp<int>(t.Alignment, 1, 9);
                TCood anchor;
                // 1 to 3 lie at the bottom, 4 to 6 in the middle and 7 to 9 at the top, from left
                // to right. 5 is the middle of a diagonal and so the cell's centre.
                switch (align) {
                case 1: anchor = in[2]; break;
                case 2: MidCood(in[2], in[3], anchor); break;
                case 3: anchor = in[3]; break;
                case 4: MidCood(in[0], in[2], anchor); break;
                case 5: MidCood(in[0], in[3], anchor); break;
                case 6: MidCood(in[1], in[3], anchor); break;
                case 7: anchor = in[0]; break;
                case 8: MidCood(in[0], in[1], anchor); break;
                default: anchor = in[1]; break;
                }
                std::vector<std::string> lines;
                // Splits at each CR LF. "a\r\nb" gives two lines, a text without a break gives
                // one, and a break at the end adds an empty line.
                for (std::size_t from = 0;;) {
                    const std::size_t br = Cell.Text.find("\r\n", from);
                    lines.push_back(Cell.Text.substr(from, br == std::string::npos ? std::string::npos : br - from));
                    if (br == std::string::npos) break;
                    from = br + 2;
                }
                // Heights are held in tenths: 35 stands for 3.5 in the units of the coordinates.
                const double h = t.Base.Height / 10.0;
                const double b = static_cast<double>(lines.size());
                TCood at = anchor;
                // A single line stays at the anchor, and top-aligned lines simply run down from
                // it. In the middle rows, three lines of height 4 start 4 above the anchor, which
                // puts the second one right on it.
                if (lines.size() > 1) {
                    if (align <= 3) PolarOffset(at, at, -(CellHeight - h * (b - 1)), down);
                    else if (align <= 6) PolarOffset(at, at, -h * b / 2 + h / 2, down);
                }
                // 0 is left, 1 centre and 2 right: alignment 6 gives 2. The indent becomes blanks
                // before a left-aligned and after a right-aligned line; centred lines get none.
                const int column = (align - 1) % 3;
                // Copied by value, because the indent changes the line.
                for (std::string line : lines) {
                    if (column == 0) line.insert(0, Cell.Indent, ' ');
                    if (column == 2) line.append(Cell.Indent, ' ');
                    TTextFrame box{};
                    // Of the computed box only the first two corners are used, as the record's
                    // start and end point.
                    CalcTextBox(at, line, t.Base.Height, T.Angle, t.Base.Width, t.Base.Spacing, align, t.Vertical != 0,
                                box);
                    Text(box[0], box[1], line, t.Base.Height, layer, 0);
                    PolarOffset(at, at, h, down);
                }
            },
            nullptr);
    }

    void TextsOf(const TWexData& F) {
        const std::uint8_t layer = LayerByte(F);
        switch (F.Kind) {
        case ftText: {
            const auto& t = static_cast<const TWexText&>(F);
            const std::int32_t height = t.GetCharSize(1);
            // A vertical text is stored along another side of its box, from corner 3 to corner 0,
            // with direction 32. That makes the reader turn the angle by kPi2 and mark the text as
            // vertical.
            if (t.Vertical)
                Text(t.Box[3], t.Box[0], t.Text, height, layer, 32);
            else
                Text(t.Box[0], t.Box[1], t.Text, height, layer, 0);
            break;
        }
        case ftSfigloc:
            Members(F, {ftText, ftMultiText, ftCellTable}, [this](const TWexData& M) { TextsOf(M); });
            break;
        case ftMultiText: {
            const auto& m = static_cast<const TWexMultiText&>(F);
            const int size = m.GetCharSize();
            // Each line becomes a text record of its own with its plain text, so the link between
            // the lines is not kept. The character size serves as both height and width.
            for (int i = 0; i < m.GetLineCount(); ++i) {
                std::string plain;
                TCood base;
                m.GetPlainLine(i, plain);
                m.GetLinePosition(i, base);
                TTextFrame box{};
                CalcTextBox(base, plain, size, m.Angle, size, 0, 1, false, box);
                Text(box[0], box[1], plain, size, layer, 0);
            }
            break;
        }
        case ftCellTable:
            TableTexts(static_cast<const TWexCellTable&>(F));
            break;
        case ftDim: {
            const auto& d = static_cast<const TWexDim&>(F);
            Text(d.Box[0], d.Box[1], d.Base.DimText, d.Base.TextSetting.Base.Height, layer, 0);
            break;
        }
        default:
            break;
        }
    }

    // ---- Points ----

    void PointRecord(const TCood& P, std::uint8_t Layer, std::uint8_t Pen) {
        // 12 bytes as in ReadPoints, with the layer before the pen.
        Point(&points_, P);
        WriteByte(&points_, Layer);
        WriteByte(&points_, Pen);
        WriteZeros(&points_, 2);
        ++pointCount_;
    }

    void PointsOf(const TWexData& F) {
        const std::uint8_t layer = LayerByte(F);
        switch (F.Kind) {
        case ftMarker: {
            const auto& m = static_cast<const TWexMarker&>(F);
            PointRecord(m.Position, layer, m.LineWidth);
            break;
        }
        case ftSfigloc:
            Members(F, {ftMarker}, [this](const TWexData& M) { PointsOf(M); });
            break;
        case ftDim:
            // A dimension leaves its arrow points as plain points, two for most classes and one
            // for a label. They use pen 1, since the reader drops points with pen 0.
            if (const auto* lin = dynamic_cast<const TWexLinearDim*>(&F)) {
                PointRecord(lin->Part.Arrow1Point, layer, 1);
                PointRecord(lin->Part.Arrow2Point, layer, 1);
            } else if (const auto* ang = dynamic_cast<const TWexAnglerDim*>(&F)) {
                PointRecord(ang->Part.Arrow1Point, layer, 1);
                PointRecord(ang->Part.Arrow2Point, layer, 1);
            } else if (const auto* rad = dynamic_cast<const TWexRadiusDim*>(&F)) {
                PointRecord(rad->Part.Arrow1Point, layer, 1);
                PointRecord(rad->Part.Arrow2Point, layer, 1);
            } else if (const auto* arc = dynamic_cast<const TWexCircularDim*>(&F)) {
                PointRecord(arc->Part.Arrow1Point, layer, 1);
                PointRecord(arc->Part.Arrow2Point, layer, 1);
            } else if (const auto* lab = dynamic_cast<const TWexLabelDim*>(&F)) {
                PointRecord(lab->Part.ArrowPoint, layer, 1);
            }
            break;
        default:
            break;
        }
    }

    const TFileParamStruct& f_;
    const TWexCanvas& c_;
    const double scale_;
    // Kept apart until all walks are done, so that the size check can still stop the output before
    // a record has reached it.
    TMemoryStream lines_, circles_, texts_, points_;
    // The string block. Its length is the offset of the next text and, in the end, the size given
    // in header C.
    std::string strings_;
    // Go into header A as fields 1 to 4 and must match the records in the streams exactly, or the
    // reader starts the next block at the wrong byte.
    std::int32_t lineCount_ = 0, circleCount_ = 0, textCount_ = 0, pointCount_ = 0;
};

}  // namespace

// The image is completed in memory before the file is touched, so an exception while building it,
// such as the one for too much text, comes before any write to FileName.
void WriteJwcFile(TWexFileCtrl& Ctrl, const std::string& FileName, const TWexCanvas& Canvas) {
    TMemoryStream memory;
    TJwcWriter(Ctrl.FileParams, Canvas).Write(&memory);
    WriteThroughTemporary(Ctrl, FileName, ".tmp-jwc", memory.Memory(), memory.GetSize());
}

}  // namespace tallis
