/*
 * Implements three figures with a rectangular outline: text of several lines with inline escape
 * sequences, a table of text cells, and an embedded object known only by its box. Hit and region
 * tests build four corners from the current fields at each call and pass them to the polygon
 * functions. LayoutLines fills the base points, Width and Height that the text's outline is built
 * from, so a change of text or size needs a new layout. Text and table records are read in the
 * order they are written, so a writer and its reader must change together.
 */
#include "cad/wexformat/model/wex_multitext.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_text.h"
#include "cad/wexformat/model/wex_textbox.h"
#include "platform/vcl/rtl/exceptions.h"

namespace tallis {

namespace {

// One escape sequence: its letter, its value text and where the next text starts.
struct Escape {
    // Stays 0 when the escape character is the last one of the line.
    char Letter = 0;
    // A view into the line, valid only while that line's text is unchanged.
    std::string_view Value;
    std::size_t End = 0;
};

// With E for the escape character, "abES25;c" read at index 2 gives the letter S, the value "25"
// and End 7, the index of "c". Without a semicolon the value runs to the end of the line, and End
// is the line's length.
Escape ParseEscape(std::string_view Line, std::size_t At) {
    Escape e;
    e.Letter = At + 1 < Line.size() ? Line[At + 1] : 0;
    const std::size_t semi = Line.find(';', At);
    // The start is limited to the line's length because substr throws for a position beyond it.
    const std::size_t from = std::min(At + 2, Line.size());
    const std::size_t to = semi == std::string_view::npos ? Line.size() : semi;
    // A semicolon directly after the escape character lies before the value's start, and the value
    // is then empty.
    e.Value = Line.substr(from, to > from ? to - from : 0);
    e.End = semi == std::string_view::npos ? Line.size() : semi + 1;
    return e;
}

// The whole value must be one integer: an empty value, "25x", "+25" and a number too large for int
// all throw. A minus sign is accepted.
int EscapeValue(const Escape& E) {
    int v = 0;
    const auto [ptr, ec] = std::from_chars(E.Value.data(), E.Value.data() + E.Value.size(), v);
    if (ec != std::errc() || ptr != E.Value.data() + E.Value.size() || E.Value.empty())
        throw platform::vcl::EConvertError("'" + std::string(E.Value) + "' is not a valid integer value");
    return v;
}

// The four corners alone decide; the edges between them are not tested against the polygon.
bool CornersInside(const std::array<TCood, 4>& F, std::span<const TCood> Points, int Count) {
    return std::all_of(F.begin(), F.end(), [&](const TCood& q) { return PointInPolygon(q, Points, Count) != 0; });
}

bool AnyCornerInside(const std::array<TCood, 4>& F, std::span<const TCood> Points, int Count) {
    return std::any_of(F.begin(), F.end(), [&](const TCood& q) { return PointInPolygon(q, Points, Count) != 0; });
}

bool InsideFrame(const TCood& P, const std::array<TCood, 4>& F) {
    // The first corner is repeated to close the ring, and the corners must come in order around
    // the frame, as the Frame methods and Corners deliver them.
    const TCood ring[] = {F[0], F[1], F[2], F[3], F[0]};
    return IsInsidePolygon(P, ring);
}

void ExtendByFrame(const std::array<TCood, 4>& F, TBoundsRect& Rect, bool First) {
    // First is passed on with the first corner only, so the other three extend the box that corner
    // began.
    for (std::size_t i = 0; i < F.size(); ++i) ExtendBox(F[i], Rect, First && i == 0);
}

// The class part into memory, then the common part and the class part: a text or count
// the record cannot hold is refused before any byte of the record reaches the stream.
template <class Write>
bool WriteBuffered(const TWexData& Figure, platform::vcl::TStream* Stream, std::uint8_t Flags, Write write) {
    // A deleted figure leaves no bytes in the stream; the false result tells the caller so.
    if (Figure.Deleted()) return false;
    platform::vcl::TMemoryStream part;
    // Whatever the callback throws leaves from here, while the target stream is still untouched.
    write(&part);
    // The qualified name calls the base version directly. A virtual call would come back to the
    // figure's own WriteToStream and recurse without end.
    if (!Figure.TWexData::WriteToStream(Stream, Flags)) return false;
    Stream->WriteBuffer(part.Memory(), part.GetSize());
    return true;
}

// An empty list refuses every index; with three entries 0 to 2 pass.
void CheckIndex(int I, std::size_t Count) {
    if (I < 0 || static_cast<std::size_t>(I) >= Count)
        throw platform::vcl::EListError("List index out of bounds (" + std::to_string(I) + ")");
}

}  // namespace

// --- TWexMultiText ----------------------------------------------------------------

TWexMultiText::TWexMultiText(const TDataProps& Props, const TMultiTextStruct& Data,
                             std::vector<TMultiTextLine> Lines)
    : TWexData(Props),
      Lines(std::move(Lines)),
      CharSize(Data.Size),
      StyleFlags(Data.StyleFlags),
      FontName(Data.FontName),
      Position(Data.Position),
      Angle(Data.Angle),
      Width(Data.Width),
      Height(Data.Height),
      Alignment(Data.Alignment),
      LineSpacing(Data.LineSpacing) {
    // Nothing is measured on construction: Width, Height and the base points are those handed in,
    // which lets a record come back as it was stored. New text needs LayoutLines.
    Kind = ftMultiText;
}

void TWexMultiText::GetLine(int I, std::string& S) const {
    CheckIndex(I, Lines.size());
    S = Lines[static_cast<std::size_t>(I)].Text;
}

// Changes the text only. Base point, Width and Height keep describing the old text until
// LayoutLines runs.
void TWexMultiText::SetLine(int I, const std::string& S) {
    CheckIndex(I, Lines.size());
    Lines[static_cast<std::size_t>(I)].Text = S;
}

void TWexMultiText::GetLinePosition(int I, TCood& P) const {
    CheckIndex(I, Lines.size());
    // A line that has not been laid out answers with a default point instead of failing.
    P = Lines[static_cast<std::size_t>(I)].BasePoint.value_or(TCood{});
}

// Drops every escape sequence whatever its letter, keeping the text between them: with E as the
// escape character, "abES25;cd" becomes "abcd".
void TWexMultiText::GetPlainLine(int I, std::string& S) const {
    CheckIndex(I, Lines.size());
    const std::string_view line = Lines[static_cast<std::size_t>(I)].Text;
    S.clear();
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t esc = line.find(kTextEscape, at);
        if (esc == std::string_view::npos) {
            S += line.substr(at);
            break;
        }
        S += line.substr(at, esc - at);
        at = ParseEscape(line, esc).End;
    }
}

// CharSize is a float so that repeated scaling keeps its fraction; it is rounded only when read,
// 25.5 giving 26.
int TWexMultiText::GetCharSize() const {
    return RoundNearestAway(CharSize);
}

// Walks the lines from Position downwards, measures each run of text between escapes at the size
// then in force, and sets base points, Width and Height afresh. An escape value that is no integer
// throws midway, after the lines before it have been updated.
void TWexMultiText::LayoutLines() {
    Width = 0;
    Height = 0;
    // The current size in tenths. It is declared outside the loop because a size set in one line
    // stays in force for the lines after it.
    int m = GetCharSize();
    TCood p = Position;
    // Down is a quarter turn clockwise from the text direction, so the lines stack correctly for
    // rotated text too.
    const double down = NormalizeRadians(Angle - kPi2);
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        // Spacing is stored in tenths and lies between lines, so the first line gets none.
        const double f = i == 0 ? 0 : LineSpacing / 10.0;
        // g is the height of the line, taken from its tallest run; h is its width, the sum of all
        // its runs.
        double g = 0, h = 0;
        const auto measure = [&](std::string_view run) {
            double ex = 0, ey = 0;
            // A run that cannot be measured adds neither width nor height.
            if (MeasureText(run, m, m, 0, false, ex, ey)) {
                g = std::max(g, ey);
                h += ex;
            }
        };
        std::string_view rest = Lines[i].Text;
        while (!rest.empty()) {
            const std::size_t esc = rest.find(kTextEscape);
            if (esc == std::string_view::npos) {
                measure(rest);
                break;
            }
            Escape e = ParseEscape(rest, esc);
            // This letter marks a line without text and gives its height: a value of 35 makes it
            // 3.5 high. The value also becomes the size for the lines that follow.
            if (e.Letter == 'n') {
                m = EscapeValue(e);
                g = m / 10.0;
                break;
            }
            // The text before the escape still belongs to the old size, so it must be measured
            // before the sequences below change m.
            if (esc > 0) measure(rest.substr(0, esc));
            std::size_t at = esc;
            // Sequences standing directly together are consumed in one go. Only S changes the
            // size; other letters are skipped. End always lies beyond the escape character, so the
            // loop moves forward.
            while (at < rest.size() && rest[at] == kTextEscape) {
                e = ParseEscape(rest, at);
                if (e.Letter == 'S') m = EscapeValue(e);
                at = e.End;
            }
            rest = rest.substr(at);
        }
        // p goes down by the line's own height first, so a base point lies at the foot of its line
        // and not at its top.
        PolarOffset(p, p, g + f, down);
        TCood base = p;
        if (Alignment == 1) PolarOffset(p, base, -h, Angle);
        if (Alignment == 2) PolarOffset(p, base, -h / 2, Angle);
        Lines[i].BasePoint = base;
        Width = std::max(Width, h);
        Height += g;
    }
}

// The corners run around the rectangle: start of the text, along the first line, then down.
// InsideFrame depends on this order.
std::array<TCood, 4> TWexMultiText::Frame() const {
    std::array<TCood, 4> f;
    f[0] = Lines.empty() || !Lines[0].BasePoint ? Position : *Lines[0].BasePoint;
    // The base point carries the alignment shift but lies at the foot of the first line.
    // Projecting it on the text direction through Position keeps the shift and returns it to the
    // top edge, from which Height is measured.
    ProjectOntoDirection(Position, f[0], Angle);
    PolarOffset(f[0], f[1], Width, Angle);
    PolarOffset(f[0], f[3], Height, NormalizeRadians(Angle - kPi2));
    PolarOffset(f[3], f[2], Width, Angle);
    return f;
}

void TWexMultiText::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    // The structure holds a 16-bit size, so the copy receives the rounded size, limited to that
    // range.
    const TMultiTextStruct data{static_cast<std::int16_t>(std::clamp(GetCharSize(), -32768, 32767)), StyleFlags,
                                FontName, Position, Angle, Width, Height, Alignment, LineSpacing};
    auto copy = std::make_unique<TWexMultiText>(props, data, Lines);
    CopyIdentity(*copy, WithAttribute, WithId);
    // Copy is replaced only once the new figure is complete, so an exception before this leaves it
    // as it was.
    Copy = std::move(copy);
}

// The tolerance argument is not used: the point has to lie inside the frame itself.
bool TWexMultiText::HitTest(const TCood& Point, double) const {
    return !Deleted() && InsideFrame(Point, Frame());
}

bool TWexMultiText::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && CornersInside(Frame(), Points, Count);
}

// The text is marked as a whole or not at all. Flags is set before the test and goes back to 0
// when no corner lies inside or the figure is deleted.
bool TWexMultiText::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    Flags = kFlagWholeIn;
    if (!Deleted() && AnyCornerInside(Frame(), Points, Count)) return true;
    Flags = 0;
    return false;
}

void TWexMultiText::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    // Rotation comes before the shift because Centre refers to the place the figure has now.
    if (Angle != 0) {
        RotateCoodAbout(Centre, Position, Position, Angle);
        // The base points turn and move with Position, so no new layout is needed: the size of the
        // text does not change.
        for (TMultiTextLine& l : Lines)
            if (l.BasePoint) RotateCoodAbout(Centre, *l.BasePoint, *l.BasePoint, Angle);
        // The parameter hides the member of the same name, hence this->. One correction is enough
        // while the sum stays within one turn of the valid range.
        this->Angle = NormalizeRadians(this->Angle + Angle);
    }
    MoveCood(Position, DX, DY);
    for (TMultiTextLine& l : Lines)
        if (l.BasePoint) MoveCood(*l.BasePoint, DX, DY);
}

void TWexMultiText::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    // When text scales with its figure, the sizes in the escapes change too and everything is
    // measured again; otherwise the lines only follow the anchor.
    if (ScaleTextWithFigure()) {
        ScaleCood(Position, XFactor, YFactor);
        // One factor serves the size in both directions, so a differing YFactor affects only the
        // position here.
        CharSize = static_cast<float>(CharSize * XFactor);
        for (TMultiTextLine& l : Lines) {
            std::string out;
            const std::string_view line = l.Text;
            std::size_t at = 0;
            for (std::size_t esc; (esc = line.find(kTextEscape, at)) != std::string_view::npos;) {
                const Escape e = ParseEscape(line, esc);
                // Only S and n carry a size. Other sequences are copied unchanged together with
                // the text before them.
                if (e.Letter != 'S' && e.Letter != 'n') {
                    out += line.substr(at, e.End - at);
                    at = e.End;
                    continue;
                }
                const std::string value = std::to_string(ScaledTenths(EscapeValue(e), XFactor));
                if (e.Letter == 'n') {
                    // An empty line keeps nothing but its height.
                    out = std::string(1, kTextEscape) + "n" + value + ";";
                    // Moving to the end keeps the copy after the loop from adding the rest of the
                    // line.
                    at = line.size();
                    break;
                }
                out += line.substr(at, esc - at);
                out += std::string(1, kTextEscape) + "S" + value + ";";
                at = e.End;
            }
            if (at < line.size()) out += line.substr(at);
            l.Text = out;
        }
        // Runs after all lines have their new text, because a size set in one line also affects
        // the layout of later ones.
        LayoutLines();
        return;
    }
    const TCood before = Position;
    ScaleCood(Position, XFactor, YFactor);
    // Each base point moves by the same offset as the anchor, so the lines keep their distances
    // from it.
    for (TMultiTextLine& l : Lines)
        if (l.BasePoint) MoveCood(*l.BasePoint, Position.X - before.X, Position.Y - before.Y);
    Width *= XFactor;
}

// The text is not cut at the region: a figure that is not deleted is appended to Pieces as one
// whole copy with its attribute and id.
void TWexMultiText::ClipInside(std::span<const TCood>, int, TWexDataList& Pieces) const {
    if (Deleted()) return;
    std::unique_ptr<TWexData> copy;
    Clone(copy, true, true);
    Pieces.push_back(std::move(copy));
}

void TWexMultiText::ExtendBounds(TBoundsRect& Rect, bool First) const {
    ExtendByFrame(Frame(), Rect, First);
}

void TWexMultiText::MapPoints(const TPointMapFunc& Fn, double, double) {
    // The old point is copied so that the function does not read from the point it is writing.
    const TCood from = Position;
    Fn(from, Position);
}

bool TWexMultiText::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    return WriteBuffered(*this, Stream, 0, [&](platform::vcl::TStream* s) {
        // The count is stored in 16 bits, so too many lines are refused before it is narrowed.
        if (Lines.size() > kMaxBlockLines) throw EWexFormatError("行の数が多すぎます");
        WriteInt16(s, static_cast<std::int16_t>(std::clamp(GetCharSize(), -32768, 32767)));
        WriteFlagBits(s, StyleFlags);
        WriteWordString(s, FontName);
        WriteCood(s, Position);
        WriteDouble(s, Angle);
        WriteDouble(s, Width);
        WriteDouble(s, Height);
        WriteByte(s, Alignment);
        WriteInt16(s, LineSpacing);
        WriteWord(s, static_cast<std::uint16_t>(Lines.size()));
        for (const TMultiTextLine& l : Lines) {
            WriteWordString(s, l.Text);
            // Every line writes a point, laid out or not; the reader counts on these 24 bytes in
            // its size check.
            WriteCood(s, l.BasePoint.value_or(TCood{}));
        }
    });
}

void TWexMultiText::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    // Other must be a multi-line text as well, since the cast is not checked. A field added to the
    // class has to be swapped here too.
    auto& m = static_cast<TWexMultiText&>(Other);
    std::swap(Lines, m.Lines);
    std::swap(CharSize, m.CharSize);
    std::swap(StyleFlags, m.StyleFlags);
    std::swap(FontName, m.FontName);
    std::swap(Position, m.Position);
    std::swap(Angle, m.Angle);
    std::swap(Width, m.Width);
    std::swap(Height, m.Height);
    std::swap(Alignment, m.Alignment);
    std::swap(LineSpacing, m.LineSpacing);
}

// Mirrors TWexMultiText::WriteToStream field by field, after the common part has been read into
// Props.
std::unique_ptr<TWexMultiText> ReadMultiTextRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    TMultiTextStruct data;
    data.Size = ReadInt16(Stream);
    ReadFlagBits(Stream, data.StyleFlags);
    ReadWordString(Stream, data.FontName);
    ReadCood(Stream, data.Position, false);
    data.Angle = ReadDouble(Stream);
    data.Width = ReadDouble(Stream);
    data.Height = ReadDouble(Stream);
    data.Alignment = ReadByte(Stream);
    data.LineSpacing = ReadInt16(Stream);
    // The count is compared with the bytes left before any memory is taken for it: 100 lines need
    // at least 2600 bytes.
    const std::uint16_t count = ReadWord(Stream);
    // Every line takes at least its word string's length and a point.
    if (static_cast<std::int64_t>(count) * (2 + 24) > RemainingBytes(Stream))
        throw EWexFormatError("行の数が不正です");
    std::vector<TMultiTextLine> lines(count);
    for (TMultiTextLine& l : lines) {
        ReadWordString(Stream, l.Text);
        TCood p;
        ReadCood(Stream, p, false);
        l.BasePoint = p;
    }
    return std::make_unique<TWexMultiText>(Props, data, std::move(lines));
}

// --- TWexCellTable ----------------------------------------------------------------

TWexCellTable::TWexCellTable(const TDataProps& Props, std::vector<TCellRow> Rows, std::uint16_t ColCount,
                             std::vector<double> RowHeights, std::vector<double> ColWidths, const TCood& Position,
                             double Angle, double TableValue)
    : TWexData(Props),
      Rows(std::move(Rows)),
      ColCount(ColCount),
      RowHeights(std::move(RowHeights)),
      ColWidths(std::move(ColWidths)),
      Position(Position),
      Angle(Angle),
      TableValue(TableValue) {
    Kind = ftCellTable;
    // Makes the table rectangular whatever was passed in: missing heights, widths and cells are
    // filled with defaults and surplus ones are cut. The writer relies on it, as it stores only
    // one row count and one column count. The parameters of the same names are already moved from,
    // hence this->.
    this->RowHeights.resize(this->Rows.size());
    this->ColWidths.resize(ColCount);
    for (TCellRow& row : this->Rows) row.resize(ColCount);
}

// Row is checked first because the column check has to look into that row. The reference is valid
// only until rows are added or removed.
TCellRange& TWexCellTable::GetCell(int Col, int Row) {
    CheckIndex(Row, Rows.size());
    CheckIndex(Col, Rows[static_cast<std::size_t>(Row)].size());
    return Rows[static_cast<std::size_t>(Row)][static_cast<std::size_t>(Col)];
}

// An index outside the table gives 0 here, where GetCell throws.
double TWexCellTable::GetRowHeight(int Row) const {
    return Row >= 0 && static_cast<std::size_t>(Row) < RowHeights.size() ? RowHeights[static_cast<std::size_t>(Row)]
                                                                           : 0;
}

double TWexCellTable::GetColWidth(int Col) const {
    return Col >= 0 && static_cast<std::size_t>(Col) < ColWidths.size() ? ColWidths[static_cast<std::size_t>(Col)] : 0;
}

double TWexCellTable::GetTableWidth() const {
    double sum = 0;
    for (double w : ColWidths) sum += w;
    return sum;
}

double TWexCellTable::GetTableHeight() const {
    double sum = 0;
    for (double h : RowHeights) sum += h;
    return sum;
}

// Heights and rows have the same length, so one check covers both, and both must lose the entry to
// stay in step. Position stays, so the rows below move up.
void TWexCellTable::DeleteRow(int Row) {
    CheckIndex(Row, Rows.size());
    RowHeights.erase(RowHeights.begin() + Row);
    Rows.erase(Rows.begin() + Row);
}

// Position is the top left corner for a table at angle 0; rows extend a quarter turn clockwise
// from Angle. Both sizes are summed anew, so a changed width or height takes effect at once.
std::array<TCood, 4> TWexCellTable::Frame() const {
    std::array<TCood, 4> t;
    t[0] = Position;
    PolarOffset(t[0], t[1], GetTableWidth(), Angle);
    PolarOffset(t[0], t[3], GetTableHeight(), NormalizeRadians(Angle - kPi2));
    PolarOffset(t[3], t[2], GetTableWidth(), Angle);
    return t;
}

void TWexCellTable::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    // The constructor takes its vectors by value, so the copy gets cells of its own.
    auto copy = std::make_unique<TWexCellTable>(props, Rows, ColCount, RowHeights, ColWidths, Position, Angle,
                                                TableValue);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexCellTable::HitTest(const TCood& Point, double) const {
    return !Deleted() && InsideFrame(Point, Frame());
}

bool TWexCellTable::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && CornersInside(Frame(), Points, Count);
}

bool TWexCellTable::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    Flags = kFlagWholeIn;
    if (!Deleted() && AnyCornerInside(Frame(), Points, Count)) return true;
    Flags = 0;
    return false;
}

void TWexCellTable::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    if (Angle != 0) {
        RotateCoodAbout(Centre, Position, Position, Angle);
        // Cells have no coordinates of their own, so turning Position and Angle moves the whole
        // table.
        this->Angle = NormalizeRadians(this->Angle + Angle);
    }
    MoveCood(Position, DX, DY);
}

void TWexCellTable::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    // Without text scaling the cells keep their sizes and only the position below is scaled.
    if (ScaleTextWithFigure()) {
        for (TCellRow& row : Rows)
            for (TCellRange& cell : row) {
                TCharSetBase& c = cell.TextSetting.Base;
                c.Height = ScaledTenths(c.Height, XFactor);
                // The character width is taken from the new height, whatever it was before.
                c.Width = c.Height;
            }
        for (double& h : RowHeights) h *= YFactor;
        for (double& w : ColWidths) w *= XFactor;
    }
    ScaleCood(Position, XFactor, YFactor);
}

void TWexCellTable::ClipInside(std::span<const TCood>, int, TWexDataList& Pieces) const {
    if (Deleted()) return;
    std::unique_ptr<TWexData> copy;
    Clone(copy, true, true);
    Pieces.push_back(std::move(copy));
}

void TWexCellTable::ExtendBounds(TBoundsRect& Rect, bool First) const {
    ExtendByFrame(Frame(), Rect, First);
}

void TWexCellTable::MapPoints(const TPointMapFunc& Fn, double, double) {
    const TCood from = Position;
    Fn(from, Position);
}

bool TWexCellTable::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    // The flag goes into the common part and tells the reader that each cell carries Shown,
    // ColSpan and RowSpan.
    return WriteBuffered(*this, Stream, kFlagCellSpans, [&](platform::vcl::TStream* s) {
        if (Rows.size() > kMaxBlockLines) throw EWexFormatError("行の数が多すぎます");
        WriteCood(s, Position);
        WriteDouble(s, Angle);
        WriteDouble(s, TableValue);
        WriteWord(s, static_cast<std::uint16_t>(Rows.size()));
        WriteWord(s, ColCount);
        for (const TCellRow& row : Rows)
            for (const TCellRange& c : row) {
                WriteWordString(s, c.Text);
                for (const TCellBorder& b : c.Borders) {
                    WriteByte(s, b.Style);
                    WriteByte(s, b.Width);
                    WriteByte(s, b.LineType);
                    WriteInt32(s, b.Color);
                }
                WriteInt32(s, c.CellValue);
                WriteByte(s, c.CellByte);
                WriteTextSetting(s, c.TextSetting);
                WriteByte(s, c.Indent);
                WriteWordString(s, c.CellNote);
                WriteByte(s, c.Shown);
                WriteInt32(s, c.ColSpan);
                WriteInt32(s, c.RowSpan);
            }
        // Heights and widths follow after all the cells, one for each row and column, with no
        // counts of their own.
        for (double h : RowHeights) WriteDouble(s, h);
        for (double w : ColWidths) WriteDouble(s, w);
    });
}

void TWexCellTable::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& t = static_cast<TWexCellTable&>(Other);
    std::swap(Rows, t.Rows);
    std::swap(ColCount, t.ColCount);
    std::swap(RowHeights, t.RowHeights);
    std::swap(ColWidths, t.ColWidths);
    std::swap(Position, t.Position);
    std::swap(Angle, t.Angle);
    std::swap(TableValue, t.TableValue);
}

std::unique_ptr<TWexCellTable> ReadCellTableRecord(platform::vcl::TStream* Stream, const TDataProps& Props,
                                                   std::uint8_t FlagByte) {
    TCood position;
    ReadCood(Stream, position, false);
    const double angle = ReadDouble(Stream);
    const double value = ReadDouble(Stream);
    const std::uint16_t rowCount = ReadWord(Stream);
    const std::uint16_t colCount = ReadWord(Stream);
    // The smallest cell: two empty word strings, the borders, the values and a text
    // setting's fixed bytes; and a double per row and per column.
    constexpr std::int64_t kMinCell = 2 + 6 * 7 + 4 + 1 + 1 + 2 + 20;
    // Computed in 64 bits because two 16-bit counts and the cell size can exceed 32. A cell takes
    // at least 72 bytes, so 10 rows of 5 columns need 50 * 72 + 15 * 8 = 3720. The nine span bytes
    // are left out, as records without the flag lack them.
    const std::int64_t least = std::int64_t{rowCount} * colCount * kMinCell + (std::int64_t{rowCount} + colCount) * 8;
    if (least > RemainingBytes(Stream)) throw EWexFormatError("表の大きさが不正です");
    const bool spans = (FlagByte & kFlagCellSpans) != 0;
    std::vector<TCellRow> rows(rowCount, TCellRow(colCount));
    for (TCellRow& row : rows)
        for (TCellRange& c : row) {
            ReadWordString(Stream, c.Text);
            for (TCellBorder& b : c.Borders) {
                b.Style = ReadByte(Stream);
                b.Width = ReadByte(Stream);
                b.LineType = ReadByte(Stream);
                b.Color = ReadInt32(Stream);
            }
            c.CellValue = ReadInt32(Stream);
            c.CellByte = ReadByte(Stream);
            ReadTextSetting(Stream, c.TextSetting);
            c.Indent = ReadByte(Stream);
            ReadWordString(Stream, c.CellNote);
            if (spans) {
                c.Shown = ReadByte(Stream);
                c.ColSpan = ReadInt32(Stream);
                c.RowSpan = ReadInt32(Stream);
            } else {
                // Records without span data get shown cells with -1 for both spans.
                c.Shown = 1;
                c.ColSpan = -1;
                c.RowSpan = -1;
            }
        }
    std::vector<double> heights(rowCount), widths(colCount);
    for (double& h : heights) h = ReadDouble(Stream);
    for (double& w : widths) w = ReadDouble(Stream);
    return std::make_unique<TWexCellTable>(Props, std::move(rows), colCount, std::move(heights), std::move(widths),
                                           position, angle, value);
}

// --- TWexOleObject ----------------------------------------------------------------

TWexOleObject::TWexOleObject(const TDataProps& Props, const TBoundsRect& Bounds) : TWexData(Props), Bounds(Bounds) {
    Kind = ftOleObj;
}

namespace {

// The box stores two opposite corners; the other two are combined from them with Z 0, in order
// around the box.
std::array<TCood, 4> Corners(const TBoundsRect& B) {
    return {B.TopLeft, MakeCood(B.BottomRight.X, B.TopLeft.Y, 0), B.BottomRight,
            MakeCood(B.TopLeft.X, B.BottomRight.Y, 0)};
}

}  // namespace

void TWexOleObject::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    auto copy = std::make_unique<TWexOleObject>(props, Bounds);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexOleObject::HitTest(const TCood& Point, double) const {
    return !Deleted() && InsideFrame(Point, Corners(Bounds));
}

bool TWexOleObject::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && CornersInside(Corners(Bounds), Points, Count);
}

// Centre and angle are ignored: the box stays parallel to the axes and only the shift applies.
void TWexOleObject::RotateMove(const TCood&, double DX, double DY, double) {
    MoveCood(Bounds.TopLeft, DX, DY);
    MoveCood(Bounds.BottomRight, DX, DY);
}

void TWexOleObject::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    ScaleCood(Bounds.TopLeft, XFactor, YFactor);
    ScaleCood(Bounds.BottomRight, XFactor, YFactor);
}

void TWexOleObject::ExtendBounds(TBoundsRect& Rect, bool First) const {
    UniteBox(Bounds, Rect, First);
}

void TWexOleObject::Assign(const TWexData& Source) {
    TWexData::Assign(Source);
    // Source must be an embedded object too, as the cast is not checked.
    Bounds = static_cast<const TWexOleObject&>(Source).Bounds;
}

// Writes no bytes and returns false, the same answer a deleted text or table gives.
bool TWexOleObject::WriteToStream(platform::vcl::TStream*, std::uint8_t) const {
    return false;
}

void TWexOleObject::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    std::swap(Bounds, static_cast<TWexOleObject&>(Other).Bounds);
}

// Refuses the record before reading any of it, so the stream stays where it was.
void ReadOleObjectRecord(platform::vcl::TStream*) {
    throw EWexFormatError("埋め込みオブジェクト（OLE）は読み込めません");
}

}  // namespace tallis
