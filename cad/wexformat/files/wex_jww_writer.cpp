// Writing the drawing container as a JWW file of version 700. JWW knows lines, circles
// and arcs, points, single-line texts, solids and image references; every other figure
// is broken into those records (polylines into lines of one curve, filled areas into
// solids and their outline, composite figures into their members).
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/jwwformat/jww_data.h"
#include "cad/jwwformat/jww_head.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_gzip_bitmap.h"
#include "cad/wexformat/files/wex_jww.h"
#include "cad/wexformat/files/wex_jww_internal.h"
#include "cad/wexformat/files/wex_sxf.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_clip.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_region.h"
#include "cad/wexformat/model/wex_sfigloc.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_survey.h"
#include "cad/wexformat/model/wex_text.h"
#include "cad/wexformat/model/wex_textbox.h"
#include "platform/files/files.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/vcl/brush.h"
#include "platform/vcl/rtl/format.h"
#include "platform/vcl/rtl/exceptions.h"

namespace tallis {

namespace {

// Turns the figures of a canvas into JWW records and writes them, after a head and before the
// enclosed images, as one file. Write visits the figures by group, layer and kind, and Figure
// hands each one to a method that breaks it down until only line, circle, point, text and solid
// records are left. Those records collect in a list and are serialised after the last figure,
// because their count comes first in the file. Images leave a text record in the drawing and are
// queued, so their data can follow the records in the same order. The whole file is built in
// memory before the target path is touched.
constexpr double kPi = std::numbers::pi;
constexpr std::uint32_t kJwwWriteVersion = 700;

// Flags for the records' flag word. Composite picks a member flag by kind, and Hatch and Dimension
// add theirs with a bitwise or, so a hatch line inside a composite carries 0x0800 | 0x0020 =
// 0x0820. Figures written straight from a layer start with 0.
constexpr std::uint16_t kFlagMemberShape = 0x0010;
constexpr std::uint16_t kFlagHatchLine = 0x0020;
constexpr std::uint16_t kFlagDimensionMark = 0x0040;
constexpr std::uint16_t kFlagMemberLine = 0x0800;
constexpr std::uint16_t kFlagDimensionLine = 0x2000;

// How far a cell's text keeps from the cell's edges, in millimetres on the paper: fixed,
// not taken from the size of a window, so that the same table always gives the same file.
constexpr double kCellTextInset = 1.0;

// The kinds in the order they are written within one layer.
constexpr std::uint8_t kWrittenKinds[] = {ftMarker, ftLine,   ftPolyline, ftSpline,  ftCircle,    ftArc,
                                          ftEllipse, ftEllipseArc, ftText, ftDim,   ftFillArea, ftHatch,
                                          ftSfigloc, ftMultiText, ftCellTable, ftImage};

// The fixed tables of the head as the format's owner writes them.
constexpr std::uint32_t kLineTypePatterns2[8] = {0x99999999, 0xC3C3C3C3, 0xE7E7E7E7, 0xF99FF99F,
                                                 0xFFF99FFF, 0xF24FF24F, 0xFFF24FFF, 0x22222222};
constexpr std::uint32_t kLineTypeUnits2[8] = {4, 8, 8, 16, 32, 16, 32, 4};
constexpr std::uint32_t kLineTypePatterns16[4] = {0xFFF99FFF, 0xFFF24FFF, 0xFFFE7FFF, 0xFFFE7FFF};
constexpr std::uint32_t kLineTypeK16[4] = {2, 2, 2, 4};

// Lengths always has ten slots and Segments tells how many count: the second row has Segments 2
// and uses 6.0 and 1.5, the other eight staying 0. Rows are in the order of the predefined line
// type names, since WriteHead uses the same index for both.
struct TSxfLineType {
    std::uint32_t Pattern, Unit, Pitch, Segments;
    std::array<double, 10> Lengths;
};
constexpr TSxfLineType kSxfLineTypes[16] = {
    {0xFFFFFFFF, 32, 10, 0, {}},
    {0xFE3FFE3F, 16, 15, 2, {6.0, 1.5}},
    {0xF00FF00F, 16, 24, 2, {6.0, 6.0}},
    {0xFFFBBFFF, 32, 15, 4, {12.0, 1.5, 0.25, 1.5}},
    {0xFFEEEFFF, 32, 17, 6, {12.0, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {0xFFBBBBFF, 32, 19, 8, {12.0, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {0x10101010, 8, 7, 2, {0.25, 1.5}},
    {0xFFFDBFFF, 32, 19, 4, {12.0, 1.5, 3.5, 1.5}},
    {0xFFF6E1C1, 32, 24, 6, {12.0, 1.5, 3.5, 1.5, 3.5, 1.5}},
    {0xFFE083FF, 32, 9, 4, {6.0, 1.5, 0.25, 1.5}},
    {0xFC7FF11F, 32, 17, 6, {6.0, 1.5, 6.0, 1.5, 0.25, 1.5}},
    {0xFF8421FF, 32, 11, 6, {6.0, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {0xF8FF888F, 32, 19, 8, {6.0, 1.5, 6.0, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {0xFE10843F, 32, 13, 8, {6.0, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {0xF9FF249F, 32, 20, 10, {6.0, 1.5, 6.0, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
    {0xFFFFFFFF, 32, 10, 0, {}},
};
// Red is in the lowest byte, as in a Windows COLORREF: Rgb(255, 0, 128) is 0x8000FF.
constexpr COLORREF Rgb(int R, int G, int B) { return static_cast<COLORREF>(R | (G << 8) | (B << 16)); }

// The memo: the title broken after 32 bytes (31 when byte 32 would split a double-byte
// character), ended by CR LF.
std::string FormatGeneral15(double V) { return platform::vcl::FloatToStr(V); }

// Steps through the title by whole Shift-JIS characters, taking two bytes after a lead byte of
// 0x81 to 0x9F or 0xE0 to 0xFC. With 31 single-byte characters followed by a double-byte one, i is
// 31 and n is 2, so 33 exceeds 32 and the cut stays at 31. There is at most one break: whatever
// follows it stays on the second line, however long. A title of up to 32 bytes, an empty one
// included, only gets the closing CR LF.
std::string MemoOf(const std::string& Title) {
    if (Title.size() <= 32) return Title + "\r\n";
    std::size_t cut = 0;
    for (std::size_t i = 0; i < 32;) {
        const auto c = static_cast<unsigned char>(Title[i]);
        const std::size_t n = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
        if (i + n > 32) break;
        i += n;
        cut = i;
    }
    return Title.substr(0, cut) + "\r\n" + Title.substr(cut) + "\r\n";
}

// Serves one file: the curve counter, the records and the image queue start empty and are not
// reset by Write. It keeps references to the controller and the canvas and plain pointers to the
// canvas's images, so these must outlive it and stay unchanged until Write returns.
class TJwwWriter {
public:
    TJwwWriter(TWexFileCtrl& Ctrl, const TWexCanvas& Canvas) : ctrl_(Ctrl), canvas_(Canvas) {
        // Paper sizes past A5A use the A5A row, which keeps the index within the table at its
        // upper end.
        const TPaperInfo& paper = kPaperTable[std::min<int>(Canvas.GetPaperSize(), A5A)];
        width_ = paper.Width;
        height_ = paper.Height;
    }

    void Write(const std::string& FileName);

private:
    // Moves the origin from the paper's corner to its centre. On paper 420 wide and 297 high, the
    // point (0, 0) becomes (-210, -148.5). It is for positions only: radii, lengths and angles
    // must not pass through it.
    DPoint Out(const TCood& P) const { return DPoint{P.X - width_ / 2.0, P.Y - height_ / 2.0}; }
    void WriteHead(CArchive& Ar);
    // Fills the common part from the figure's properties.
    void Common(CData& D, const TDataProps& P, std::uint16_t Flag) const;
    void Put(std::unique_ptr<CData> D);
    bool LineRecord(const TDataProps& P, const TCood& A, const TCood& B, std::uint16_t Flag);
    void CircleRecord(const TDataProps& P, const TCood& C, double R, double Start, double Arc, double Tilt,
                      double Flat, bool Whole, std::uint16_t Flag);
    void PointRecord(const TDataProps& P, const TCood& At, std::uint8_t PenStyle, bool Temporary, std::int32_t Code,
                     double Angle, double Scale, std::uint16_t Flag);
    void EndMark(const TDataProps& P, const TArrowRecord* Mark, const TCood& At, double Angle, std::uint16_t Flag);
    void TextRecord(const TDataProps& P, const TCood& Start, const TCood& End, const std::string& Text,
                    const TTextSeting& S, double Angle, std::uint16_t Flag);
    void SolidRecord(const TDataProps& P, const std::array<TCood, 4>& Points, bool Circular, COLORREF Colour);
    // Counts up before returning, so the first number is 1 and 0 is left to mean that a record
    // belongs to no curve.
    std::uint32_t NewCurve() { return ++curve_; }

    void Figure(const TWexData& F, std::uint16_t Flag);
    void Points(const TDataProps& P, const std::vector<TCood>& V, bool Closed, std::uint16_t Flag);
    void Text(const TWexText& T, std::uint16_t Flag);
    void Dimension(const TWexDim& D, std::uint16_t Flag);
    void FillArea(const TWexFillArea& A, std::uint16_t Flag);
    void Outline(const TDataProps& P, const TWexRegionList& Ring);
    void Hatch(const TWexHatch& H, std::uint16_t Flag);
    void Composite(const TWexSfigloc& S);
    void MultiText(const TWexMultiText& M, std::uint16_t Flag);
    void CellTable(const TWexCellTable& T, std::uint16_t Flag);
    void Image(const TWexImage& I);
    void Marker(const TDataProps& P, std::uint8_t Kind, double Size, double Angle, const TCood& At);
    void SurveyPoint(const TWexSurvey& S);
    void SurveyArea(const TWexKakuti& K);
    template <class TFigure>
    void SurveyTexts(const TFigure& F, const std::array<TTextSeting, 4>& Settings,
                     const std::array<std::uint8_t, 4>& Show, bool AltFirst);

    TWexFileCtrl& ctrl_;
    const TWexCanvas& canvas_;
    double width_ = 0, height_ = 0;
    std::uint32_t curve_ = 0;
    // Common copies this into every record, so it must be set before the pieces are made and put
    // back afterwards. It differs from 0 only while Points writes its lines or FillArea its
    // solids.
    std::uint32_t curveNow_ = 0;  // the curve number of the multi-piece figure being written
    // The records, kept alive until the archive is written: the archive tells objects
    // apart by their address.
    std::vector<std::unique_ptr<CData>> records_;
    // The position in this list is the image's number: Image derives the name in the text record
    // from it, and Write derives the stored name from it again. The order must not change in
    // between.
    std::vector<const TWexImage*> images_;
};

// Callers run this first and then overwrite what their record needs differently, such as the pen
// style of points or the RGB pen of solids. Called later, it would undo those settings.
void TJwwWriter::Common(CData& D, const TDataProps& P, std::uint16_t Flag) const {
    D.m_lGroup = curveNow_;
    // Types 1 to 8 keep their number, 9 becomes 11, and everything else becomes 0, including the
    // 255 that CellTable sets for its texts.
    D.m_nPenStyle = P.LineType >= 1 && P.LineType <= 8 ? P.LineType : P.LineType == 9 ? 11 : 0;
    // The figure's line width is stored as the pen colour number. Widths outside 1 to 8, such as 0
    // or 255, become pen 9.
    D.m_nPenColor = P.LineWidth >= 1 && P.LineWidth <= 8 ? P.LineWidth : 9;
    D.m_nPenWidth = 1;
    // Layer and group are capped at 15, so a larger number lands in the last one and not outside
    // the head's 16 entries.
    D.m_nLayer = std::min<std::uint8_t>(P.Layer, 15);
    D.m_nGLayer = std::min<std::uint8_t>(P.Group, 15);
    D.m_sFlg = Flag;
}

// Takes ownership. The order of the calls is the order of the records in the file.
void TJwwWriter::Put(std::unique_ptr<CData> D) { records_.push_back(std::move(D)); }

bool TJwwWriter::LineRecord(const TDataProps& P, const TCood& A, const TCood& B, std::uint16_t Flag) {
    // Drops a line whose ends coincide, so doubled vertices in a polyline leave no zero-length
    // record.
    if (SameCood(A, B)) return false;
    auto d = std::make_unique<CDataSen>();
    Common(*d, P, Flag);
    d->m_start = Out(A);
    d->m_end = Out(B);
    Put(std::move(d));
    return true;
}

// Angles are in radians. Arc is the sweep counted from Start, not the end angle, so callers work
// out the difference first. Flat is 1 for true circles and arcs; ellipses pass their own flatness,
// with their rotation as Tilt.
void TJwwWriter::CircleRecord(const TDataProps& P, const TCood& C, double R, double Start, double Arc, double Tilt,
                              double Flat, bool Whole, std::uint16_t Flag) {
    auto d = std::make_unique<CDataEnko>();
    Common(*d, P, Flag);
    d->m_center = Out(C);
    d->m_dRadius = R;
    d->m_dStart = Start;
    d->m_dArc = Arc;
    d->m_dTilt = Tilt;
    d->m_dFlatness = Flat;
    d->m_nFull = Whole ? 1 : 0;
    Put(std::move(d));
}

// The sign of Code separates two families: end marks pass their kind as a positive number, markers
// the negated kind. The field is unsigned, so marker kind 3 is passed as -3 and stored as
// 4294967293.
void TJwwWriter::PointRecord(const TDataProps& P, const TCood& At, std::uint8_t PenStyle, bool Temporary,
                             std::int32_t Code, double Angle, double Scale, std::uint16_t Flag) {
    auto d = std::make_unique<CDataTen>();
    Common(*d, P, Flag);
    // Replaces the style Common took from the figure's line type, so it has to come after that
    // call.
    d->m_nPenStyle = PenStyle;
    d->m_point = Out(At);
    d->m_nFlag = Temporary ? 1 : 0;
    d->m_nCode = static_cast<std::uint32_t>(Code);
    d->m_dValue1 = Angle;
    d->m_dValue2 = Scale;
    Put(std::move(d));
}

void TJwwWriter::EndMark(const TDataProps& P, const TArrowRecord* Mark, const TCood& At, double Angle,
                         std::uint16_t Flag) {
    // Lines and arcs without an arrow may pass null here, and kind 0 also means no mark. Callers
    // therefore need no check of their own.
    if (Mark == nullptr || Mark->Kind == 0) return;
    PointRecord(P, At, kJwwExtendedPoint, false, Mark->Kind, Angle, EndMarkToSxfArrowSize(*Mark), Flag);
}

// Text sizes arrive in tenths and are stored in whole units, so a height of 20 becomes 2.0. The
// angle arrives in radians but is stored in degrees, unlike in the circle and point records: a
// quarter turn is stored as 90.
void TJwwWriter::TextRecord(const TDataProps& P, const TCood& Start, const TCood& End, const std::string& Text,
                            const TTextSeting& S, double Angle, std::uint16_t Flag) {
    auto d = std::make_unique<CDataMoji>();
    Common(*d, P, Flag);
    d->m_start = Out(Start);
    d->m_end = Out(End);
    d->SetKindWord(0);
    d->m_dWidth = S.Base.Width / 10.0;
    d->m_dHeight = S.Base.Height / 10.0;
    d->m_dSpacing = S.Base.Spacing / 10.0;
    d->m_dAngle = Angle * 180.0 / kPi;
    d->m_strFont = CString(S.Base.FontName);
    d->m_strText = CString(Text);
    Put(std::move(d));
}

// The fill colour goes into m_nColor, which goes with the RGB pen set here in place of the pen
// number from Common. The flag word is always 0, also for solids of composite members.
void TJwwWriter::SolidRecord(const TDataProps& P, const std::array<TCood, 4>& Points, bool Circular,
                             COLORREF Colour) {
    auto d = std::make_unique<CDataSolid>();
    Common(*d, P, 0);
    d->m_nPenStyle = Circular ? 101 : 0;
    d->m_nPenColor = kJwwRgbPen;
    d->m_nPenWidth = 0;
    d->m_points[0] = Out(Points[0]);
    // In a circular solid only the first point is a position on the paper. The other three slots
    // hold values that must be stored as they are; shifting them by half the paper would corrupt
    // them.
    for (int i = 1; i < 4; ++i)
        d->m_points[i] = Circular ? DPoint{Points[i].X, Points[i].Y} : Out(Points[i]);
    d->m_nColor = Colour;
    Put(std::move(d));
}

void TJwwWriter::Points(const TDataProps& P, const std::vector<TCood>& V, bool Closed, std::uint16_t Flag) {
    // An open run of n points has n - 1 segments and a closed one has n. Four vertices give 3
    // lines when open and 4 when closed, where the last step, i = 3, wraps round to V[0]. Fewer
    // than two points give nothing.
    const std::size_t segments = V.size() < 2 ? 0 : (Closed ? V.size() : V.size() - 1);
    if (segments == 0) return;
    // A single segment is written as a plain line and uses up no curve number.
    if (segments == 1) {
        LineRecord(P, V[0], V[1], Flag);
        return;
    }
    curveNow_ = NewCurve();
    for (std::size_t i = 0; i < segments; ++i) LineRecord(P, V[i], V[(i + 1) % V.size()], Flag);
    // Back to 0, the value it had on entry, so that the next figure is not joined to this curve.
    curveNow_ = 0;
}

// Writes the text itself, then its underline and frame if set, then the leader and balloon. All of
// them use line type 1, whatever the text's own line type is.
void TJwwWriter::Text(const TWexText& T, std::uint16_t Flag) {
    TDataProps p;
    T.GetProps(p);
    p.LineType = 1;
    TTextSeting s;
    T.GetTextSetting(s);
    const bool vertical = T.Vertical != 0;
    const TTextFrame& box = T.Box;
    // The record runs along the text's direction: from corner 0 to corner 1 for horizontal text,
    // from corner 3 to corner 0 for vertical text.
    TextRecord(p, vertical ? box[3] : box[0], vertical ? box[0] : box[1], T.Text, s, T.Angle, Flag);
    // Bit 0x04 draws one side of the box: corners 0 to 1 for horizontal text, 2 to 1 for vertical
    // text. Bit 0x08 below draws the whole box as one closed curve; both may be set.
    if (T.FrameFlags & 0x04) LineRecord(p, vertical ? box[2] : box[0], box[1], Flag);
    if (T.FrameFlags & 0x08) Points(p, {box[0], box[3], box[2], box[1]}, true, Flag);
    // SubKind decides whether the casts are valid. A balloon also passes through the label part,
    // so its leader is written before its circle.
    if (T.SubKind == kTextLabel || T.SubKind == kTextBalloon) {
        const auto& label = static_cast<const TWexLabel&>(T);
        TDataProps lp = p;
        // The leader and the balloon have their own width, so they use a copy of the properties
        // and leave the text's alone.
        lp.LineWidth = label.LeaderWidth;
        for (std::size_t i = 0; i + 1 < label.LeaderPoints.size(); ++i)
            LineRecord(lp, label.LeaderPoints[i], label.LeaderPoints[i + 1], Flag);
        // The mark sits on the first leader point and takes its direction from the first two
        // points, so a leader with fewer than two gets none.
        if (label.LeaderPoints.size() >= 2)
            EndMark(lp, &label.EndMark, label.LeaderPoints[0], CoodAngle(label.LeaderPoints[1], label.LeaderPoints[0]),
                    Flag);
        if (T.SubKind == kTextBalloon) {
            const auto& b = static_cast<const TWexBalloon&>(T);
            // The balloon follows the text's rotation only if it is flattened; a round one is
            // written with a tilt of 0.
            CircleRecord(lp, b.BalloonCentre, b.BalloonRadius, 0, 2 * kPi, b.BalloonFlatness != 1 ? T.Angle : 0,
                         b.BalloonFlatness, true, Flag);
        }
    }
}

// Breaks a dimension into one text, its lines or arc, its extension lines and its end marks. The
// text is written first and for every kind; an unknown kind gets nothing else. The kind decides
// which class the dimension is cast to, so a new kind needs its own case.
void TJwwWriter::Dimension(const TWexDim& D, std::uint16_t Flag) {
    TDataProps p;
    D.GetProps(p);
    const TTextSeting& s = D.Base.TextSetting;
    // Comes before the line type is set to 1, so the text record is the only part that keeps the
    // dimension's own line type.
    TextRecord(p, D.Box[0], D.Box[1], D.Base.DimText, s, D.Base.TextAngle, Flag | kFlagMemberShape);
    p.LineType = 1;
    const std::uint16_t partFlag = Flag == kFlagMemberLine ? kFlagMemberShape : Flag;
    const std::uint16_t lineFlag = partFlag | kFlagDimensionLine;
    const std::uint16_t markFlag = partFlag | kFlagDimensionMark;
    auto ext = [&](const TDimExtLine& e) {
        if (e.Has) LineRecord(p, e.Start, e.End, lineFlag);
    };
    // Gives the positive sweep from a to b. From 350 to 10 degrees the difference is -340, which
    // becomes 20. Equal angles give a full turn, not an empty arc.
    auto sweep = [](double a, double b) {
        double s = b - a;
        if (s <= 0) s += 2 * kPi;
        return s;
    };
    switch (D.GetDimKind()) {
    case dkHorizontal: case dkVertical: case dkAligned: case dkFree: {
        const auto& part = static_cast<const TWexLinearDim&>(D).Part;
        LineRecord(p, part.DimLineStart, part.DimLineEnd, lineFlag);
        ext(part.Ext1);
        ext(part.Ext2);
        // The two marks face opposite ways along the dimension line, hence the half turn for the
        // second. Both use the same end mark.
        const double dir = CoodAngle(part.DimLineEnd, part.DimLineStart);
        EndMark(p, &part.EndMark, part.Arrow1Point, dir, markFlag);
        EndMark(p, &part.EndMark, part.Arrow2Point, dir - kPi, markFlag);
        break;
    }
    case dkAngle: {
        const auto& part = static_cast<const TWexAnglerDim&>(D).Part;
        CircleRecord(p, part.ArcCentre, part.ArcRadius, part.StartAngle, sweep(part.StartAngle, part.EndAngle), 0, 1,
                     false, markFlag);
        ext(part.Ext1);
        ext(part.Ext2);
        // The marks lie along the tangent and point away from the arc: a quarter turn back at the
        // start, a quarter turn on at the end. With a start angle of 0 the first mark points to
        // -90 degrees.
        EndMark(p, &part.EndMark, part.Arrow1Point, part.StartAngle - kPi / 2, markFlag);
        EndMark(p, &part.EndMark, part.Arrow2Point, part.EndAngle + kPi / 2, markFlag);
        break;
    }
    case dkRadius: case dkDiameter: {
        const auto& part = static_cast<const TWexRadiusDim&>(D).Part;
        LineRecord(p, part.DimLineStart, part.DimLineEnd, lineFlag);
        ext(part.Ext);
        EndMark(p, &part.EndMark, part.Arrow1Point, D.Base.Direction + kPi, markFlag);
        // Radius and diameter dimensions hold a separate end mark for the second arrow, so one end
        // can have a mark while the other has none.
        EndMark(p, &part.SecondEndMark, part.Arrow2Point, D.Base.Direction, markFlag);
        break;
    }
    case dkArcLength: {
        const auto& part = static_cast<const TWexCircularDim&>(D).Part;
        CircleRecord(p, D.Base.FirstPoint, part.ArcRadius, part.StartAngle, sweep(part.StartAngle, part.EndAngle), 0,
                     1, false, markFlag);
        ext(part.Ext1);
        ext(part.Ext2);
        EndMark(p, &part.EndMark, part.Arrow1Point, part.StartAngle - kPi / 2, markFlag);
        EndMark(p, &part.EndMark, part.Arrow2Point, part.EndAngle + kPi / 2, markFlag);
        break;
    }
    case dkLeader: {
        const auto& part = static_cast<const TWexLabelDim&>(D).Part;
        LineRecord(p, part.LeaderStart, part.LeaderEnd, lineFlag);
        ext(part.Ext);
        EndMark(p, &part.EndMark, part.ArrowPoint, CoodAngle(part.LeaderStart, part.LeaderEnd) + kPi, markFlag);
        break;
    }
    default:
        break;
    }
}

// Writes the edge of a region as separate lines, arcs or one circle, all with flag 0. Elements are
// joined by their end points: a vertex is reached by a straight line from the previous end, while
// an arc brings its own geometry and no line is drawn to its start. An empty ring writes nothing.
void TJwwWriter::Outline(const TDataProps& P, const TWexRegionList& Ring) {
    if (Ring.empty()) return;
    const std::uint32_t saved = curveNow_;
    // Edge pieces belong to no curve. The caller's number is put back on both ways out.
    curveNow_ = 0;
    // A circle as the first element is taken as the whole ring; anything after it is not looked
    // at.
    if (Ring[0]->ElementKind == kRegionCircle) {
        const auto& c = static_cast<const TWexRegionCircle&>(*Ring[0]);
        CircleRecord(P, c.Centre, c.Radius, 0, 2 * kPi, 0, 1, true, 0);
        curveNow_ = saved;
        return;
    }
    // Only the end point of element 0 is taken here. Its own line or arc is drawn last, when the
    // loop wraps round and the point it starts from is known.
    TCood previous;
    if (Ring[0]->ElementKind == kRegionArc)
        previous = static_cast<const TWexRegionArc&>(*Ring[0]).EndPoint;
    else if (Ring[0]->ElementKind == kRegionVertex)
        previous = static_cast<const TWexRegionPt&>(*Ring[0]).Point;
    for (std::size_t i = 1; i <= Ring.size(); ++i) {
        const TWexRegion& e = *Ring[i % Ring.size()];
        if (e.ElementKind == kRegionVertex) {
            const TCood q = static_cast<const TWexRegionPt&>(e).Point;
            LineRecord(P, previous, q, 0);
            previous = q;
        } else if (e.ElementKind == kRegionArc) {
            const auto& a = static_cast<const TWexRegionArc&>(e);
            const double s = a.AngleAt(1);
            CircleRecord(P, a.Centre, a.Radius, s, NormalizeRadians(a.AngleAt(2) - s), 0, 1, false, 0);
            previous = a.EndPoint;
        }
    }
    curveNow_ = saved;
}

// Writes the fill first and the edge after it, then does the same for each child area with the
// child's own brush and width.
void TJwwWriter::FillArea(const TWexFillArea& A, std::uint16_t Flag) {
    TDataProps p;
    A.GetProps(p);
    const platform::vcl::TBrush* brush = A.Brush.get();
    const bool bitmap = brush != nullptr && brush->Bitmap() != nullptr;
    // No brush at all still means a plain fill, in the area's own colour. A clear brush or a
    // bitmap brush gives no solids, so only the outline of such an area is written.
    if (!bitmap && (brush == nullptr || brush->Style != platform::vcl::bsClear)) {
        std::vector<TTrianglePiece> pieces;
        TriangulateRegion(A.Region, pieces);
        // A ring that cannot be cut into pieces still has its outline written below.
        if (!pieces.empty()) {
            const COLORREF colour = brush != nullptr ? brush->Color : static_cast<COLORREF>(A.Color);
            const std::uint32_t saved = curveNow_;
            // Two or more pieces share a curve number that marks them as one fill. A single piece
            // needs none and gets 0.
            curveNow_ = pieces.size() >= 2 ? NewCurve() : 0;
            // A piece of kind 101 is circular, and SolidRecord then leaves its last three points
            // unshifted.
            for (const TTrianglePiece& piece : pieces) SolidRecord(p, piece.Points, piece.Kind == 101, colour);
            curveNow_ = saved;
        }
    }
    // Width 255 means that the edge is not drawn. Hatch follows the same rule.
    if (A.LineWidth != 255) Outline(p, A.Region);
    for (int i = 0; i < A.GetChildCount(); ++i)
        if (const TWexFillArea* child = A.GetChild(i)) FillArea(*child, Flag);
}

void TJwwWriter::Hatch(const TWexHatch& H, std::uint16_t Flag) {
    for (int i = 0; i < H.GetHatchLineCount(); ++i) {
        const TWexData* line = H.GetHatchLine(i);
        // The lines go through Figure and not straight to LineRecord, so any kind of figure can
        // serve as a hatch line, and deleted ones are skipped there.
        if (line != nullptr) Figure(*line, static_cast<std::uint16_t>(Flag | kFlagHatchLine));
    }
    TDataProps p;
    H.GetProps(p);
    if (H.LineWidth != 255) {
        TWexRegionList ring;
        // Outline takes a list, while the hatch hands out single elements, so a list of copies is
        // made. It lasts until the edge has been written.
        for (int i = 0; i < H.GetRegionCount(); ++i) ring.push_back(H.GetRegionElement(i)->Clone());
        Outline(p, ring);
    }
    for (int i = 0; i < H.GetChildCount(); ++i) {
        const TWexData* child = H.GetChild(i);
        if (child != nullptr && child->Kind == ftHatch) Hatch(static_cast<const TWexHatch&>(*child), Flag);
    }
}

// Writes the members one by one as ordinary figures, so nothing of the composite itself remains in
// the file. The member's kind selects the flag, and kinds that are not listed are left out, among
// them images and composites nested in this one.
void TJwwWriter::Composite(const TWexSfigloc& S) {
    for (int i = 0; i < S.GetChildCount(); ++i) {
        const TWexData* member = S.GetChild(i);
        if (member == nullptr || member->Deleted()) continue;
        std::uint16_t flag = 0;
        switch (member->Kind) {
        case ftMarker: case ftCircle: case ftArc: case ftEllipse: case ftEllipseArc:
            flag = kFlagMemberShape;
            break;
        case ftLine: case ftPolyline: case ftSpline: case ftText: case ftDim: case ftHatch: case ftMultiText:
        case ftCellTable:
            flag = kFlagMemberLine;
            break;
        case ftFillArea:
            flag = 0;
            break;
        default:
            continue;
        }
        // Written on the composite's group and layer.
        std::unique_ptr<TWexData> copy;
        // Works on a copy because the member is const and its group and layer must be changed. The
        // copy dies at the end of the step, so no method reached from here may keep a pointer to
        // it. Image does keep one, so image members must stay excluded above.
        member->Clone(copy, false, false);
        copy->Group = S.Group;
        copy->Layer = S.Layer;
        Figure(*copy, flag);
    }
}

// Each line becomes a text record of its own, placed at the position the figure gives for it. The
// one character size serves as both height and width.
void TJwwWriter::MultiText(const TWexMultiText& M, std::uint16_t Flag) {
    TDataProps p;
    M.GetProps(p);
    p.LineType = 1;
    for (int i = 0; i < M.GetLineCount(); ++i) {
        std::string text;
        M.GetPlainLine(i, text);
        TCood base;
        M.GetLinePosition(i, base);
        TTextSeting s;
        s.Base.Height = s.Base.Width = M.GetCharSize();
        s.Base.Spacing = 0;
        s.Base.FontName.clear();
        TTextFrame box{};
        // The box turns the line's base point into the start and end of the text record; corners 0
        // and 1 are the ends that TextRecord expects.
        CalcTextBox(base, text, s.Base.Height, M.Angle, s.Base.Width, 0, 1, false, box);
        TextRecord(p, box[0], box[1], text, s, M.Angle, Flag);
    }
}

// Walks the rows downwards and the cells along each row, writing for every visible cell its fill,
// its borders and its text, in that order. C and B are the top and bottom left corners of the
// current cell, Tp and E the top and bottom right ones. All of them are moved along the table's
// own directions, so a rotated table needs no special case.
void TJwwWriter::CellTable(const TWexCellTable& T, std::uint16_t Flag) {
    const double A = T.Angle;
    // A runs along a row and D a quarter turn clockwise from it, which is down the table. Without
    // rotation A is 0 and D points straight down.
    const double D = NormalizeRadians(A - kPi / 2);
    const double g = kCellTextInset;
    const int rows = T.GetRowCount();
    auto border = [&](const TCellBorder& b, const TCood& P, const TCood& Q) {
        // A border needs both a style and a width; with either at 0 it is not drawn.
        if (b.Style == 0 || b.Width == 0) return;
        TDataProps p;
        T.GetProps(p);
        p.LineType = b.LineType;
        p.LineWidth = b.Width;
        p.Color = b.Color;
        LineRecord(p, P, Q, Flag);
    };
    TCood R = T.Position;
    for (int i = 0; i < rows; ++i) {
        const TCellRow& row = T.Rows[static_cast<std::size_t>(i)];
        TCood C = R, B;
        PolarOffset(C, B, T.GetRowHeight(i), D);
        // Tells whether B, carried over from the previous cell, is still valid. It is if both
        // cells have the same height: two plain cells, or two spanning cells with the same
        // RowSpan. Otherwise B is worked out again from C.
        enum { kNone, kPlain, kSpan } remembered = kNone;
        std::int32_t rememberedSpan = 0;
        TCood lastT = C, lastE = B;
        const TCellRange* last = nullptr;
        for (std::size_t j = 0; j < row.size(); ++j) {
            const TCellRange& cell = row[j];
            last = &cell;
            if (cell.Shown == 0) {
                // A hidden cell with a RowSpan still takes up its column, so C moves on past it.
                // Other hidden cells do not move C, because a wide cell before them has already
                // advanced it by its full width.
                if (cell.RowSpan > 0) PolarOffset(C, C, T.GetColWidth(static_cast<int>(j)), A);
                // After a gap B no longer belongs to C, so the next visible cell has to compute
                // it.
                remembered = kNone;
                continue;
            }
            double W = 0, H = 0;
            const bool spans = cell.ColSpan > 0 || cell.RowSpan > 0;
            if (spans) {
                // ColSpan counts the extra columns, so the loop includes its upper end: with
                // ColSpan 1 and columns of 20 and 30, W is 50. RowSpan works the same way for H,
                // and a negative span counts as 0.
                for (std::int32_t k = 0; k <= std::max(cell.ColSpan, 0); ++k) W += T.GetColWidth(static_cast<int>(j) + k);
                for (std::int32_t k = 0; k <= std::max(cell.RowSpan, 0); ++k) H += T.GetRowHeight(i + k);
                if (!(remembered == kSpan && rememberedSpan == cell.RowSpan)) PolarOffset(C, B, H, D);
                remembered = kSpan;
                rememberedSpan = cell.RowSpan;
            } else {
                if (remembered != kPlain) PolarOffset(C, B, T.GetRowHeight(i), D);
                W = T.GetColWidth(static_cast<int>(j));
                remembered = kPlain;
            }
            TCood Tp, E;
            PolarOffset(C, Tp, W, A);
            PolarOffset(B, E, W, A);
            // CellByte 1 means that the cell has no fill. The solid comes before the borders and
            // the text, so those follow it in the file, and it belongs to no curve.
            if (cell.CellByte != 1) {
                TDataProps p;
                T.GetProps(p);
                const std::uint32_t saved = curveNow_;
                curveNow_ = 0;
                SolidRecord(p, {C, Tp, E, B}, false, static_cast<COLORREF>(cell.CellValue));
                curveNow_ = saved;
            }
            // Each cell draws its own top and left edges and its diagonals. The bottom edge is
            // added only in the last row and the right edge only at the end of a row, so an edge
            // shared by two cells is written once.
            border(cell.Borders[2], C, Tp);
            border(cell.Borders[0], C, B);
            border(cell.Borders[4], C, E);
            border(cell.Borders[5], B, Tp);
            // A cell that spans rows counts by the last row it reaches. In a table of three rows,
            // a cell in row 1 with RowSpan 1 ends in row 2 and draws the bottom edge.
            const int lastRow = spans ? i + cell.RowSpan : i;
            if (lastRow >= rows - 1) border(cell.Borders[3], B, E);
            std::string text = cell.Text;
            const std::size_t a = text.find_first_not_of(" \t\r\n"), b = text.find_last_not_of(" \t\r\n");
            // The search only decides whether there is anything but blanks. The text is then
            // written from cell.Text untrimmed, leading spaces included.
            if (a != std::string::npos && b != std::string::npos) {
                // The inner corners, g in from every edge.
                TCood iC, iT, iE, iB;
                LocalOffsetPoint(C, iC, g, -g, A);
                LocalOffsetPoint(Tp, iT, -g, -g, A);
                LocalOffsetPoint(E, iE, -g, g, A);
                LocalOffsetPoint(B, iB, g, g, A);
                auto mid = [](const TCood& P, const TCood& Q) { return TCood{(P.X + Q.X) / 2, (P.Y + Q.Y) / 2, 0}; };
                const TTextSeting& s = cell.TextSetting;
                TCood anchor;
                // The numbers follow a numeric keypad: 1 to 3 lie along the bottom, 4 to 6 through
                // the middle and 7 to 9 along the top, each from left to right. Any other value
                // counts as 9.
                switch (s.Alignment) {
                case 1: anchor = iB; break;
                case 2: anchor = mid(iB, iE); break;
                case 3: anchor = iE; break;
                case 4: anchor = mid(iC, iB); break;
                case 5: anchor = mid(iC, iE); break;
                case 6: anchor = mid(iT, iE); break;
                case 7: anchor = iC; break;
                case 8: anchor = mid(iC, iT); break;
                default: anchor = iT; break;
                }
                std::vector<std::string> lines;
                // Splits at CR LF. The rest after the last break is always added, so a text
                // without breaks gives one line and a trailing break gives an empty last line.
                for (std::size_t at = 0;;) {
                    const std::size_t cr = cell.Text.find("\r\n", at);
                    lines.push_back(cell.Text.substr(at, cr == std::string::npos ? std::string::npos : cr - at));
                    if (cr == std::string::npos) break;
                    at = cr + 2;
                }
                const auto n = static_cast<double>(std::count(cell.Text.begin(), cell.Text.end(), '\r') + 1);
                const double h = s.Base.Height / 10.0;
                double V = 0;
                if (n > 1 && s.Alignment >= 1 && s.Alignment <= 3) V = h * (n - 1) - T.GetRowHeight(i);
                // V is the distance down the table from the anchor, and this centres the block of
                // lines on it. Three lines of height 2.5 start at -3.75 + 1.25 = -2.5 and continue
                // at 0 and 2.5.
                if (n > 1 && s.Alignment >= 4 && s.Alignment <= 6) V = -h * n / 2 + h / 2;
                for (std::string line : lines) {
                    const std::string blanks(cell.Indent, ' ');
                    // The indent is made of spaces on the side the text is aligned to: in front
                    // for the left column, behind for the right one. Centred text gets none.
                    if (s.Alignment == 1 || s.Alignment == 4 || s.Alignment == 7) line = blanks + line;
                    if (s.Alignment == 3 || s.Alignment == 6 || s.Alignment == 9) line += blanks;
                    TCood base = anchor;
                    // Always measured from the anchor and not from the previous line, so V has to
                    // hold the full distance.
                    if (V != 0) PolarOffset(anchor, base, V, D);
                    TTextFrame box{};
                    CalcTextBox(base, line, s.Base.Height, A, s.Base.Width, s.Base.Spacing, s.Alignment,
                                s.Vertical != 0, box);
                    TDataProps p;
                    T.GetProps(p);
                    p.LineType = 255;
                    // The text's pen takes the place of the line width, because Common turns the
                    // width into the pen colour number.
                    p.LineWidth = s.Base.Pen;
                    TextRecord(p, box[0], box[1], line, s, A, Flag);
                    V += h;
                }
            }
            lastT = Tp;
            lastE = E;
            // This cell's right edge becomes the left edge of the next, which is what makes the
            // carried-over B usable.
            C = Tp;
            B = E;
        }
        // Closes the right side of the row. If the row ends in a cell covered from above, the edge
        // is left out here: the row where that cell begins has already drawn it over its full
        // height.
        if (last != nullptr && !(last->Shown == 0 && last->RowSpan > 0)) border(last->Borders[1], lastT, lastE);
        PolarOffset(R, R, T.GetRowHeight(i), D);
    }
}

// An image becomes a text record that names the enclosed file and gives the width and height. The
// picture data itself is only queued here and written at the end of the file.
void TJwwWriter::Image(const TWexImage& I) {
    // An image without a picture has nothing to enclose.
    if (!I.Bitmap && !(I.Picture && I.Picture->Graphic())) return;
    const std::string enclosed = JwwImageName(static_cast<int>(images_.size()));
    // The name is taken from the list's size before the image is added, so the first one gets
    // number 0. Images without a picture have left by now, so the numbers have no gaps.
    images_.push_back(&I);
    // The reference leaves off the last three characters of the stored name.
    const std::string name = enclosed.substr(0, enclosed.size() - 3);
    TCood first = I.TopLeft, second = I.BottomRight;
    // Y grows upwards, so the height is top minus bottom. Corners (10, 60) and (50, 30) give 40
    // and 30, both positive.
    const std::string text = std::string(kJwwImagePrefix) + name + "," + FormatGeneral15(second.X - first.X) + "," +
                             FormatGeneral15(first.Y - second.Y);
    TTextSeting s;
    s.Base.Pen = 1;
    s.Base.Height = 20;
    s.Base.Width = 20;
    s.Base.Spacing = 0;
    s.Base.FontName = "ＭＳ ゴシック";
    s.Base.Color = 0;
    // The text starts at the lower left corner of the picture, which combines the X of one stored
    // corner with the Y of the other. The image's angle goes into the text's angle.
    const TCood base{first.X, second.Y, 0};
    TTextFrame box{};
    CalcTextBox(base, text, s.Base.Height, I.Angle, s.Base.Width, 0, 1, false, box);
    TDataProps p;
    I.GetProps(p);
    p.LineType = 1;
    TextRecord(p, box[0], box[1], text, s, I.Angle, 0);
}

void TJwwWriter::Marker(const TDataProps& P, std::uint8_t Kind, double Size, double Angle, const TCood& At) {
    TDataProps p = P;
    p.LineType = Kind;
    // A size of 2.5 is scale 1, so 5 is stored as 2. The kind is negated to keep it apart from the
    // end marks, as for ordinary markers in Figure.
    PointRecord(p, At, kJwwExtendedPoint, false, -static_cast<std::int32_t>(Kind), Angle, Size / 2.5, 0);
}

// Serves both survey points and survey areas, which offer the same text methods. Each of the four
// labels is skipped if it is switched off or empty.
template <class TFigure>
void TJwwWriter::SurveyTexts(const TFigure& F, const std::array<TTextSeting, 4>& Settings,
                             const std::array<std::uint8_t, 4>& Show, bool AltFirst) {
    TDataProps p;
    F.GetProps(p);
    for (int i = 0; i < 4; ++i) {
        // With AltFirst the first label shows text 4 in place of text 0, but keeps the box, angle
        // and settings of label 0.
        const std::string text = i == 0 && AltFirst ? std::string(F.GetText(4)) : std::string(F.GetText(i));
        if (!Show[static_cast<std::size_t>(i)] || text.empty()) continue;
        const TTextFrame& box = F.GetTextBox(i);
        TextRecord(p, box[0], box[1], text, Settings[static_cast<std::size_t>(i)], F.GetTextAngle(i), 0);
    }
}

void TJwwWriter::SurveyPoint(const TWexSurvey& S) {
    const TSurveySeting& setting = canvas_.GetSurveySetting(S.Group);
    const std::uint8_t kind = S.Record.PointKind;
    // PointDisplay 2 hides the group's points altogether. A kind beyond the end of KindShow has no
    // switch and is shown.
    if (setting.PointDisplay == 2 || (kind < setting.KindShow.size() && setting.KindShow[kind] == 0)) return;
    TDataProps p;
    S.GetProps(p);
    const TCood at = S.Record.Position;
    // The mark size is held in tenths: 30 gives a mark of 3.0.
    const double q = S.Record.MarkSize / 10.0;
    const std::uint8_t shape = S.Record.MarkShape;
    // Builds the mark from one or two markers or a marker and a line. Shapes 3 to 7 share marker 2
    // and those above 10 share marker 5; shape 3 and those above 12 add nothing. Shape 0 ignores
    // the mark size and always uses 0.25.
    switch (shape) {
    case 0: Marker(p, 3, 0.25, 0, at); break;
    case 1: Marker(p, 4, q, 0, at); break;
    case 2: Marker(p, 7, q, 0, at); break;
    case 8: Marker(p, 6, q, 0, at); break;
    // The same marker as shape 8, turned upside down by half a turn.
    case 9: Marker(p, 6, q, kPi, at); break;
    case 10: Marker(p, 5, q, 0, at); break;
    default:
        if (shape > 10) {
            Marker(p, 5, q, 0, at);
            if (shape == 11) Marker(p, 4, q, 0, at);
            if (shape == 12) Marker(p, 7, 1.4 * q, 0, at);
        } else {
            Marker(p, 2, q, 0, at);
            // A stroke through the mark, as long as the mark is wide: with q = 3 it runs from 1.5
            // left of the point to 1.5 right of it. Shape 5 does the same vertically.
            if (shape == 4) LineRecord(p, TCood{at.X - q / 2, at.Y, 0}, TCood{at.X + q / 2, at.Y, 0}, 0);
            if (shape == 5) LineRecord(p, TCood{at.X, at.Y - q / 2, 0}, TCood{at.X, at.Y + q / 2, 0}, 0);
            if (shape == 6) Marker(p, 4, q, 0, at);
            if (shape == 7) Marker(p, 2, 0.75 * q, 0, at);
        }
        break;
    }
    // Labels need PointDisplay 0; other values that get this far show the mark alone.
    if (setting.PointDisplay == 0)
        SurveyTexts(S, setting.PointLabelSettings, setting.PointLabelShow, setting.PointLabelFlag != 0);
}

// Writes the area's sides as one closed curve and then its labels. The labels do not depend on the
// outline and are written even if it is too short to draw.
void TJwwWriter::SurveyArea(const TWexKakuti& K) {
    const TSurveySeting& setting = canvas_.GetSurveySetting(K.Group);
    if (K.Visible == 0 || setting.AreaDisplay == 2) return;
    TDataProps p;
    K.GetProps(p);
    std::vector<TCood> outline;
    K.GetOutline(outline);
    // The outline repeats its first corner at the end: its sides are the steps between.
    if (outline.size() >= 2) {
        outline.pop_back();
        Points(p, outline, true, 0);
    }
    SurveyTexts(K, setting.AreaLabelSettings, setting.AreaLabelShow, false);
}

// Sends a figure to the code for its kind, and is called again for composite members and hatch
// lines. Flag goes into the records made, except where a kind sets its own: composites choose one
// per member, and images and fill areas use 0. Survey figures are not handled here but in Write,
// and unknown kinds are skipped.
void TJwwWriter::Figure(const TWexData& F, std::uint16_t Flag) {
    if (F.Deleted()) return;
    TDataProps p;
    F.GetProps(p);
    switch (F.Kind) {
    case ftMarker: {
        const auto& m = static_cast<const TWexMarker&>(F);
        // Line type 0 stands for a temporary point. Any other value is the marker's kind and is
        // stored negated.
        if (m.LineType == 0)
            PointRecord(p, m.Position, 0, true, 0, 0, 1, Flag);
        else
            PointRecord(p, m.Position, kJwwExtendedPoint, false, -static_cast<std::int32_t>(m.LineType), m.Angle,
                        m.Size / 2.5, Flag);
        break;
    }
    case ftLine: {
        const auto& l = static_cast<const TWexLine&>(F);
        LineRecord(p, l.StartPoint, l.EndPoint, Flag);
        // Within a composite the arrows take the shape flag while the line keeps the line flag, as
        // with the parts of a dimension.
        const std::uint16_t markFlag = Flag == kFlagMemberLine ? kFlagMemberShape : Flag;
        EndMark(p, l.GetArrow(0), l.StartPoint, CoodAngle(l.EndPoint, l.StartPoint), markFlag);
        EndMark(p, l.GetArrow(1), l.EndPoint, CoodAngle(l.StartPoint, l.EndPoint), markFlag);
        break;
    }
    case ftPolyline: {
        const auto& l = static_cast<const TWexPolyline&>(F);
        Points(p, l.Vertices, l.PolyKind == kPolyClosed, Flag);
        break;
    }
    case ftSpline: {
        const auto& s = static_cast<const TWexSpline&>(F);
        // The curve is written from its computed points, not from its control data, so the file
        // holds a chain of straight lines.
        Points(p, s.CurvePoints, s.PolyKind == kPolyClosed, Flag);
        break;
    }
    case ftCircle: {
        const auto& c = static_cast<const TWexCircle&>(F);
        CircleRecord(p, c.Centre, c.Radius, 0, 2 * kPi, 0, 1, true, Flag);
        break;
    }
    case ftArc: {
        const auto& a = static_cast<const TWexArc&>(F);
        CircleRecord(p, a.Centre, a.Radius, a.StartAngle, NormalizeRadians(a.EndAngle - a.StartAngle), 0, 1, false,
                     Flag);
        // The arrows follow the tangent and point out of the arc at either end, as on the arcs of
        // dimensions.
        EndMark(p, a.GetArrow(0), a.GetAnglePoint(1), a.StartAngle - kPi / 2, Flag);
        EndMark(p, a.GetArrow(1), a.GetAnglePoint(2), a.EndAngle + kPi / 2, Flag);
        break;
    }
    case ftEllipse: {
        const auto& e = static_cast<const TWexEllipse&>(F);
        CircleRecord(p, e.Centre, e.Radius, 0, 2 * kPi, e.Rotation, e.Flatness, true, Flag);
        break;
    }
    case ftEllipseArc: {
        const auto& e = static_cast<const TWexEllipseArc&>(F);
        // The ellipse's angles are converted into parameter angles before the sweep is taken,
        // since the flattening shifts the two by different amounts. Parameters of 300 and 30
        // degrees give -270 and, after the correction, a sweep of 90.
        const double s = EllipseAngleToParam(e.StartAngle, e.Radius, e.Flatness);
        double arc = EllipseAngleToParam(e.EndAngle, e.Radius, e.Flatness) - s;
        if (arc <= 0) arc += 2 * kPi;
        CircleRecord(p, e.Centre, e.Radius, s, arc, e.Rotation, e.Flatness, false, Flag);
        break;
    }
    case ftText: Text(static_cast<const TWexText&>(F), Flag); break;
    case ftDim: Dimension(static_cast<const TWexDim&>(F), Flag); break;
    case ftFillArea: FillArea(static_cast<const TWexFillArea&>(F), Flag); break;
    case ftHatch: Hatch(static_cast<const TWexHatch&>(F), Flag); break;
    case ftSfigloc: Composite(static_cast<const TWexSfigloc&>(F)); break;
    case ftMultiText: MultiText(static_cast<const TWexMultiText&>(F), Flag); break;
    case ftCellTable: CellTable(static_cast<const TWexCellTable&>(F), Flag); break;
    case ftImage: Image(static_cast<const TWexImage&>(F)); break;
    default: break;
    }
}

// Fills a head from the file parameters, the canvas and fixed values, then writes the signature,
// version, memo, paper size and the remaining rows in that order. Fields that are not set keep the
// defaults of JwwHead.
void TJwwWriter::WriteHead(CArchive& Ar) {
    TFileParamStruct& F = ctrl_.FileParams;
    JwwHead h;
    h.Version = kJwwWriteVersion;
    h.Memo = CString(MemoOf(F.Title));
    const TPaperSize paper = canvas_.GetPaperSize();
    // Sizes up to A4 keep their number. The range from A2A to A5A is stored from 8 upwards, so A2A
    // is 8 and the one after it 9; every other size is stored as 0.
    h.PaperSize = paper <= A4 ? paper : (paper >= A2A && paper <= A5A ? 8 + (paper - A2A) : 0);
    for (int g = 0; g < kFileGroups; ++g)
        if (F.GroupStates[g] == 3) h.WriteGroup = static_cast<std::uint32_t>(g);
    for (int g = 0; g < kFileGroups; ++g) {
        JwwHead::Group& group = h.Groups[g];
        group.State = F.GroupStates[g];
        for (int l = 0; l < 16; ++l) {
            if (F.LayerStates[g][l] == 3) group.WriteLayer = static_cast<std::uint32_t>(l);
            group.LayerState[l] = F.LayerStates[g][l];
        }
        // The parameters hold the scale as a factor and the head its reciprocal: 0.01 becomes 100.
        // A factor of 0 would divide by zero and counts as full size.
        group.Scale = F.GroupScales[g] != 0 ? 1.0 / F.GroupScales[g] : 1.0;
    }
    h.SettingWord = 100;
    // Also changes the controller's parameters: the paper size stored there is brought into line
    // with the one written.
    F.Point3.X = width_;
    F.Point3.Y = height_;
    h.ValuesA[0] = width_;
    h.ValuesA[1] = height_;
    h.ValuesA[2] = 1.0;
    h.WordsA[0] = 40;
    h.WordsA[1] = 0;
    const double valuesB[5] = {15.0, 5.0, 5.0, 0.0, 0.0};
    std::copy(std::begin(valuesB), std::end(valuesB), h.ValuesB);
    for (int g = 0; g < kFileGroups; ++g) {
        // The head keeps 16 names per group in a row and the parameters kFileLayers, so the two
        // indexes are worked out separately.
        for (int l = 0; l < 16; ++l) h.LayerNames[g * 16 + l] = CString(F.LayerNames[g * kFileLayers + l]);
        h.GroupNames[g] = CString(F.GroupNames[g]);
    }
    h.BlockC1 = 10.0;
    h.BlockC2 = 36.0;
    h.BlockCWord = 0;
    h.BlockC3 = 1.5;
    h.ValuesD[0] = 0.0;
    h.ValuesD[1] = 25.0;
    const double valuesF[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    std::copy(std::begin(valuesF), std::end(valuesF), h.ValuesF);
    for (int i = 0; i < 8; ++i) h.Jumps[i] = {{1.0, 0.0, 0.0}, 0};
    h.Jumps[9].Word = 1;
    for (int i = 0; i < 10; ++i) h.ValuesG[i] = 100.0 * (i + 1);
    for (int i = 0; i < 10; ++i) {
        COLORREF colour = 0;
        // The first seven screen colours come from the canvas and the last three are fixed.
        // Printer pens are all black and differ in width, from 0.2 for pen 0 to 1.1 for pen 9.
        if (i <= 6) colour = static_cast<COLORREF>(canvas_.GetPenColor(i));
        else if (i == 7) colour = Rgb(0, 128, 128);
        else if (i == 8) colour = Rgb(255, 0, 128);
        else colour = Rgb(192, 192, 192);
        h.ScreenPens[i] = {colour, 1};
        h.PrinterPens[i] = {0, static_cast<std::uint32_t>(i + 1), (i + 2) * 0.1};
    }
    for (int i = 0; i < 8; ++i) {
        h.LineTypes2[i][0] = kLineTypePatterns2[i];
        h.LineTypes2[i][1] = kLineTypeUnits2[i];
        h.LineTypes2[i][2] = 1;
        h.LineTypes2[i][3] = 10;
    }
    // The five rows are computed from n: line type 11 gives 1, 3, 1, 5 after the first word, and
    // line type 15 gives 2, 7, 2, 25.
    for (int n = 11; n <= 15; ++n) {
        const std::uint32_t m = n <= 12 ? 1 : 2;
        auto& t = h.LineTypes11[n - 11];
        t[0] = 0xCCB2B32A;
        t[1] = m;
        t[2] = static_cast<std::uint32_t>(n - 8);
        t[3] = m;
        t[4] = static_cast<std::uint32_t>((n - 10) * 5);
    }
    for (int i = 0; i < 4; ++i) {
        h.LineTypes16[i][0] = kLineTypePatterns16[i];
        h.LineTypes16[i][1] = 32;
        h.LineTypes16[i][2] = kLineTypeK16[i];
        h.LineTypes16[i][3] = kLineTypeK16[i] * 10;
    }
    // The word that ends the line types, then field 23 and the nine words of field 24.
    h.Switches[0] = 0;
    h.Switches[1] = 0;
    h.Switches[2] = 1;
    h.Switches[10] = 10;
    for (int i = 0; i < 257; ++i) {
        // Entries 1 to 16 are the predefined SXF colours. The tables start at 0, hence i - 1;
        // entry 0 and those from 17 on have no name.
        const std::uint32_t colour = i >= 1 && i <= 16 ? static_cast<std::uint32_t>(kSxfColourValues[i - 1]) : 0;
        h.ExtPens[i] = {colour, 18};
        JwwHead::ExtPrinterPen& pen = h.ExtPrinterPens[i];
        pen.Name = CString(i >= 1 && i <= 16 ? platform::sxf::kPredefinedColours[i - 1] : "");
        pen.Color = i >= 1 && i <= 16 ? colour : (i >= 17 && i <= 32 ? Rgb(192, 192, 192) : 0);
        pen.Width = 18;
        pen.Radius = 0.18;
    }
    for (int i = 0; i < 33; ++i) {
        auto& t = h.ExtLineTypes[i];
        JwwHead::ExtLineType& def = h.ExtLineDefs[i];
        // The same shift by one applies here. Entry 0 keeps its defaults, and entries 17 to 32 get
        // an empty pattern with a unit of 32 and a pitch of 10.
        if (i >= 1 && i <= 16) {
            const TSxfLineType& s = kSxfLineTypes[i - 1];
            t[0] = s.Pattern, t[1] = s.Unit, t[2] = 1, t[3] = s.Pitch;
            def.Name = CString(platform::sxf::kPredefinedLineTypes[i - 1]);
            def.Segments = s.Segments;
            std::copy(s.Lengths.begin(), s.Lengths.end(), def.Pitch);
        } else if (i >= 17) {
            t[0] = 0, t[1] = 32, t[2] = 1, t[3] = 10;
        }
    }
    for (int i = 0; i < 10; ++i) {
        JwwHead::TextKind& k = h.TextKinds[i];
        // A missing text style leaves the three sizes at their defaults; the word below is set for
        // all ten kinds.
        if (static_cast<std::size_t>(i) < F.TextStyles.size() && F.TextStyles[i]) {
            const TCharSetBase& b = F.TextStyles[i]->Base;
            k.Values[0] = b.Width / 10.0;
            k.Values[1] = b.Height / 10.0;
            k.Values[2] = b.Spacing / 10.0;
        }
        k.Word = 1;
    }
    // Repeats the sizes of the first text kind, so it has to come after the loop that fills them.
    std::copy(std::begin(h.TextKinds[0].Values), std::end(h.TextKinds[0].Values), h.TextBlock1);
    h.TextBlock2[0] = h.TextBlock2[1] = 1;
    h.TextBlock4 = 0;
    double stored[6];
    // The parameters hold these six values in another order than the file. They are sorted into
    // file order first and then split three and three.
    for (int i = 0; i < 6; ++i) stored[i] = F.TextValues[kJwwTextValueOrder[i]];
    std::copy(stored, stored + 3, h.TextBlock5);
    std::copy(stored + 3, stored + 6, h.TextBlock6);

    Ar.Write(jww::kJwwSignature, 8);
    Ar << h.Version << h.Memo << h.PaperSize;
    jww::PassHeadRows(Ar, h);
}

// Writes the head, turns all figures into records, then adds the record list, an empty block list
// and the images. The archive goes to memory, and only the finished bytes are passed on to the
// file, so a failure before that leaves the target as it was.
void TJwwWriter::Write(const std::string& FileName) {
    SetProgressMax(canvas_.GetDataCount() + 100);
    SetProgressPos(5);
    SetProgressText("作図環境書出中");
    // The archive version is set without naming an archive, so it is not tied to this one. The
    // lock is taken before that and held until the function ends.
    CJwwArchiveLock lock;
    JwwSetArchiveVersion(static_cast<int>(kJwwWriteVersion));
    // Declared before the archive that writes into it, so on an exception the archive is destroyed
    // first.
    CMemFile out(1u << 20);
    CArchive ar(&out, CArchive::store);
    ar.m_strFileName = FileName;
    ar.m_nStoreSchema = kJwwWriteVersion;
    WriteHead(ar);
    SetProgressPos(100);

    for (int g = 0; g < kFileGroups; ++g) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        SetProgressText(std::string("グループ") + kHex[g] + "書出中");
        const auto group = static_cast<std::uint8_t>(g);
        for (int l = 0; l < kFileLayers; ++l) {
            const auto layer = static_cast<std::uint8_t>(l);
            for (std::uint8_t kind : kWrittenKinds) {
                // Going by kind within a layer fixes the order of the records: on one layer, lines
                // come before texts and fill areas after both.
                const int n = canvas_.GetLayerDataCount(kind, group, false, layer);
                for (int i = 0; i < n; ++i) {
                    if (const TWexData* f = canvas_.GetLayerData(kind, group, i, layer)) Figure(*f, 0);
                    StepProgress(1);
                }
            }
        }
        // Survey points and then survey areas follow once all layers of the group are done. They
        // do not pass through Figure, so deleted ones are checked for here.
        for (std::uint8_t kind : {ftSurveyPt, ftSurveyArea}) {
            for (int l = 0; l < kFileLayers; ++l) {
                const auto layer = static_cast<std::uint8_t>(l);
                const int n = canvas_.GetLayerDataCount(kind, group, false, layer);
                for (int i = 0; i < n; ++i) {
                    const TWexData* f = canvas_.GetLayerData(kind, group, i, layer);
                    if (f != nullptr && !f->Deleted()) {
                        if (kind == ftSurveyPt)
                            SurveyPoint(static_cast<const TWexSurvey&>(*f));
                        else
                            SurveyArea(static_cast<const TWexKakuti&>(*f));
                    }
                    StepProgress(1);
                }
            }
        }
    }
    // The count comes first in the file, and it is known only now that every figure has been
    // broken down.
    ar.WriteCount(records_.size());
    for (const auto& record : records_) ar.WriteObject(record.get());
    // The block list is empty, because composites have already been written as their members.
    ar.WriteCount(0);

    SetProgressText("同梱画像を圧縮中");
    SetProgressMax(static_cast<int>(images_.size()));
    SetProgressPos(0);
    ar << static_cast<std::uint32_t>(images_.size());
    for (std::size_t i = 0; i < images_.size(); ++i) {
        platform::vcl::TMemoryStream data;
        const TWexImage& image = *images_[i];
        // The picture's bitmap, or the working bitmap of a picture of another kind.
        std::unique_ptr<platform::vcl::TBitmap> copy;
        // A plain pointer to either the image's own bitmap or the converted copy. The copy lives
        // until the end of this step, long enough for the compression.
        platform::vcl::TBitmap* bitmap = image.Bitmap.get();
        if (bitmap == nullptr && image.Picture) {
            copy = std::make_unique<platform::vcl::TBitmap>();
            copy->Assign(image.Picture->Graphic());
            bitmap = copy.get();
        }
        if (bitmap != nullptr) WriteGzipBitmap(&data, *bitmap);
        ar << CString(JwwImageName(static_cast<int>(i)));
        // The compressed size comes before the data, which is why each picture is first compressed
        // into a stream of its own.
        ar << static_cast<std::uint32_t>(data.GetSize());
        ar.Write(data.Memory(), static_cast<unsigned>(data.GetSize()));
        StepProgress(1);
    }
    // Flushes what the archive still holds in its buffer. Reading the length or detaching the
    // memory before this could cut off the end of the file.
    ar.Close();

    const auto length = static_cast<std::int64_t>(out.GetLength());
    // Detaching passes the memory to this function, and the pointer frees it even if the writing
    // below throws.
    std::unique_ptr<std::uint8_t, decltype(&std::free)> buffer(out.Detach(), &std::free);
    WriteThroughTemporary(ctrl_, FileName, ".tmp-jww", buffer.get(), length);
}

}  // namespace

// Turns the archive and file exceptions of MFC into the write error that names the file.
// Exceptions of other types pass through unchanged.
void WriteJwwFile(TWexFileCtrl& Ctrl, const std::string& FileName, const TWexCanvas& Canvas) {
    TJwwWriter writer(Ctrl, Canvas);
    try {
        writer.Write(FileName);
    } catch (const CException&) {
        throw platform::vcl::EWriteError("JWWファイルを書き込めません: " + FileName);
    }
}

}  // namespace tallis
