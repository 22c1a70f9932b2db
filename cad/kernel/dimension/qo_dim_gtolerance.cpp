/*
 * Builds tolerance frames, datum boxes and datum targets out of mark lines, arcs and texts, and
 * recovers their contents from those parts after reading. A build takes type and scale in
 * StartBuild; PlaceCell then sets BasePoint and DirPoint before the first part, because the parts
 * carry both. FrameRect tells the leader forms how far to shift and where to cut. The stored block
 * has just the settings and the type, so AfterReadProc regains the texts from their IDs: the 100s
 * for the tolerance, the 200s, 300s and 400s for the datums. ModifyDimension rebuilds in a
 * temporary node.
 */
#include "cad/kernel/dimension/qo_dim_gtolerance.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dimension/qo_dim_gtolerance_proc.h"
#include "cad/kernel/dimension/qo_dim_block.h"
#include "cad/kernel/dimension/qo_dim_mark.h"
#include "cad/kernel/dimension/qo_dim_mark_text.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/local_resource.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CQoDimGTolerance, CQoDimension)

namespace {

// Each of these letters becomes a piece of its own in DivString, apart from an S before the
// diameter mark, and a one-letter piece gets a circle in AddPieces.
constexpr char kModifiers[] = "MLSPTFE";
constexpr double kSqrt3 = 1.7320508075688772;

// One item of a characteristic symbol, in units of the cell: a line (a, b)-(c, d) from the
// left edge and the vertical middle, or an arc of centre (a, b), radius c, angles d to e.
struct SymbolItem {
    char kind;  // 'L' line, 'A' arc
    double a, b, c, d, e;
};
struct Symbol {
    const SymbolItem* items;
    int count;
};

// Offsets are fractions of the cell: in a cell 4 wide whose left edge is at x = 10, this line runs
// from 10 + 0.1 * 4 = 10.4 to 10 + 0.9 * 4 = 13.6 at the middle height.
constexpr SymbolItem kStraightness[] = {{'L', 0.1, 0, 0.9, 0, 0}};
constexpr SymbolItem kFlatness[] = {{'L', 0.3, 0.25, 0.9, 0.25, 0},
                                    {'L', 0.9, 0.25, 0.7, -0.25, 0},
                                    {'L', 0.7, -0.25, 0.1, -0.25, 0},
                                    {'L', 0.1, -0.25, 0.3, 0.25, 0}};
constexpr SymbolItem kRoundness[] = {{'A', 0.5, 0, 0.35, 0, 360}};
constexpr SymbolItem kCylindricity[] = {
    {'L', 0.1, -0.4, 0.46, 0.4, 0}, {'L', 0.54, -0.4, 0.9, 0.4, 0}, {'A', 0.5, 0, 0.2, 0, 360}};
constexpr SymbolItem kLineProfile[] = {{'A', 0.5, -0.15, 0.35, 0, 180}};
constexpr SymbolItem kSurfaceProfile[] = {{'L', 0.15, -0.15, 0.85, -0.15, 0}, {'A', 0.5, -0.15, 0.35, 0, 180}};
constexpr SymbolItem kParallelism[] = {{'L', 0.4, 0.4, 0.1, -0.4, 0}, {'L', 0.8, 0.4, 0.5, -0.4, 0}};
constexpr SymbolItem kPerpendicularity[] = {{'L', 0.5, 0.3, 0.5, -0.3, 0}, {'L', 0.2, -0.3, 0.8, -0.3, 0}};
constexpr SymbolItem kAngularity[] = {{'L', 0.8, 0.3, 0.2, -0.3, 0}, {'L', 0.2, -0.3, 0.8, -0.3, 0}};
constexpr SymbolItem kPosition[] = {
    {'L', 0.5, 0.3, 0.5, -0.3, 0}, {'L', 0.2, 0, 0.8, 0, 0}, {'A', 0.5, 0, 0.2, 0, 360}};
constexpr SymbolItem kConcentricity[] = {{'A', 0.5, 0, 0.35, 0, 360}, {'A', 0.5, 0, 0.2, 0, 360}};
constexpr SymbolItem kSymmetry[] = {
    {'L', 0.3, 0.25, 0.7, 0.25, 0}, {'L', 0.1, 0, 0.9, 0, 0}, {'L', 0.3, -0.25, 0.7, -0.25, 0}};
constexpr SymbolItem kCircularRunout[] = {
    {'L', 0.6, 0.3, 0.4, -0.3, 0}, {'L', 0.6, 0.3, 0.43, 0.05, 0}, {'L', 0.6, 0.3, 0.58, 0, 0}};
constexpr SymbolItem kTotalRunout[] = {{'L', 0.4, 0.3, 0.2, -0.3, 0},  {'L', 0.4, 0.3, 0.23, 0.05, 0},
                                       {'L', 0.4, 0.3, 0.38, 0, 0},    {'L', 0.8, 0.3, 0.6, -0.3, 0},
                                       {'L', 0.8, 0.3, 0.63, 0.05, 0}, {'L', 0.8, 0.3, 0.78, 0, 0},
                                       {'L', 0.2, -0.3, 0.6, -0.3, 0}};

template <std::size_t N>
constexpr Symbol Of(const SymbolItem (&items)[N]) {
    return Symbol{items, static_cast<int>(N)};
}
// The index is the type code, which is also stored in the block, so the order must not change:
// another order would turn the symbols of existing figures into different ones. The size 14 goes
// with the bound 13 in MakeTolElem.
constexpr Symbol kSymbols[14] = {Of(kStraightness),    Of(kFlatness),      Of(kRoundness),   Of(kCylindricity),
                                 Of(kLineProfile),     Of(kSurfaceProfile), Of(kParallelism), Of(kPerpendicularity),
                                 Of(kAngularity),      Of(kPosition),      Of(kConcentricity), Of(kSymmetry),
                                 Of(kCircularRunout), Of(kTotalRunout)};

int IsModifier(const CString& piece) {
    return piece.GetLength() == 1 && std::strchr(kModifiers, piece[0]) != nullptr ? 1 : 0;
}

const char* DiameterMark() {
    const char* mark = CQoLocalResource::ToString(KernelExtensionModule(), 5011);
    return mark != nullptr && *mark != 0 ? mark : "φ";
}

DPoint Foot(const DPoint& p, const DPoint& through, double angle) {
    const DPoint end{through.x + 100.0 * cosd(angle), through.y + 100.0 * sind(angle)};
    DPoint foot = through;
    CDtLine(&through, &end).Perln(&p, &foot, nullptr);
    return foot;
}

double Distance(const DPoint& a, const DPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The first crossing of the segment with the circle; 0 when there is none.
int CrossCircle(const DPoint& from, const DPoint& to, const DPoint& centre, double r, DPoint* out) {
    const DtLine seg{from, to};
    const DtArc circle{centre, r, 0.0, 360.0, 2};
    DPoint crosses[2]{};
    int count = 0;
    qoCalInslc(&seg, &circle, crosses, &count);
    if (count < 1) return 0;
    *out = crosses[0];
    return 1;
}

}  // namespace

CQoDimGTolerance::CQoDimGTolerance() { Init(nullptr); }

CQoDimGTolerance::CQoDimGTolerance(CQoFig* fig) { Init(fig); }

CQoDimGTolerance::CQoDimGTolerance(const CQoDimGTolerance& other) : CQoDimension(other) { CopyGTol(other); }

CQoDimGTolerance& CQoDimGTolerance::operator=(const CQoDimGTolerance& other) {
    if (this != &other) {
        CQoDimension::operator=(other);
        CopyGTol(other);
    }
    return *this;
}

// DirPoint is copied too: a copy without it would rebuild turned.
void CQoDimGTolerance::CopyGTol(const CQoDimGTolerance& other) {
    BasePoint = other.BasePoint;
    Type = other.Type;
    strTolerance = other.strTolerance;
    Datums.RemoveAll();
    for (INT_PTR i = 0; i < other.Datums.GetSize(); ++i) Datums.Add(other.Datums[i]);
    DirPoint = other.DirPoint;
    TriangleAngle = other.TriangleAngle;
    TriangleMark = other.TriangleMark;
    // The rectangle is owned by its node, so the copy gets one of its own, or none when the other
    // node has not been built.
    FrameRect = other.FrameRect != nullptr ? std::make_unique<DRect>(*other.FrameRect) : nullptr;
    TargetShift = other.TargetShift;
}

CQoDimEntity* CQoDimGTolerance::Clone() {
    // The settings and the type go into the record first, so that the copy is made from a record
    // that matches the members.
    SetExAttrDataToRec();
    return new CQoDimGTolerance(*this);
}

void CQoDimGTolerance::Init(CQoFig* fig) {
    InitKindNode(fig, DIMATTR_DIMENSION);
    strTolerance.Empty();
    Datums.RemoveAll();
    Type = 0;
    TriangleAngle = 0.0;
    TriangleMark = 0;
    FrameRect.reset();
    TargetShift = 0.0;
}

// --- settings -----------------------------------------------------------------------------

int CQoDimGTolerance::SetType(int type) {
    if (type < 0 || type > kDatumTarget) return 0;
    Type = type;
    return 1;
}

int CQoDimGTolerance::SetTolerance(const char* text) {
    // The old text goes first, so a null argument also leaves the tolerance empty, and a frame
    // cannot then be built.
    strTolerance.Empty();
    if (text == nullptr) return 0;
    strTolerance = text;
    return strTolerance.IsEmpty() ? 0 : 1;
}

int CQoDimGTolerance::SetDatum(const char* first, const char* second, const char* third) {
    Datums.RemoveAll();
    const char* texts[] = {first, second, third};
    for (const char* t : texts) {
        // The first null or empty text ends the list: \"A\", \"\", \"C\" stores A alone, so the
        // datums have no gaps. AfterReadProc keeps the same rule.
        if (t == nullptr || *t == 0) break;
        Datums.Add(t);
    }
    return 1;
}

int CQoDimGTolerance::DivString(const CString& text, CStringArray* out) const {
    if (out == nullptr) return 0;
    out->RemoveAll();
    const std::string_view s(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
    const std::string_view phi = DiameterMark();
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t at = std::string_view::npos;
        // The search moves by whole characters, so a byte inside a multi-byte character is not
        // taken for a letter. The test for 0 is needed because strchr also finds the terminator of
        // kModifiers. \"0.05MA\" gives the pieces 0.05, M and A.
        for (std::size_t j = start; j < s.size(); j = platform::text::CharNext(s, j)) {
            if (platform::text::CharLength(s, j) != 1 || std::strchr(kModifiers, s[j]) == nullptr || s[j] == 0)
                continue;
            const std::string_view rest = s.substr(j + 1);
            // An S directly before the diameter mark, or before its escape form, belongs to the
            // text that follows: \"Sφ10M\" gives Sφ10 and M, not a circled S.
            if (s[j] == 'S' && !rest.empty() && (rest.starts_with(phi) || rest.starts_with("\x1B@"))) continue;
            at = j;
            break;
        }
        if (at == std::string_view::npos) {
            out->Add(CString(std::string(s.substr(start)).c_str()));
            break;
        }
        if (at > start) out->Add(CString(std::string(s.substr(start, at - start)).c_str()));
        out->Add(CString(std::string(s.substr(at, 1)).c_str()));
        start = at + 1;
    }
    return static_cast<int>(out->GetSize());
}

int CQoDimGTolerance::GetTextRect(const char* text, DRect* rect) const {
    DimInfo info{};
    if (rect == nullptr || GetDimInfo(&info) == 0) return 0;
    DtbRecChar chr{};
    chr.Info = info.CharInfo;
    chr.StyleNo = info.StyleNo;
    // The text is measured level, so the x extent of the rectangle is its width. Height and line
    // space are scaled along 90 degrees, width and spacing along 0, to suit a scale that differs
    // in x and y. An empty text is measured as \"W\".
    chr.Info.Slope = 0.0;
    chr.Info.Attr.Hbase = 1;
    chr.Info.Attr.Vbase = 1;
    chr.Info.Height = CDtLine::ScaleLength(chr.Info.Height, 90.0, Scale, 1);
    chr.Info.LineSpace = CDtLine::ScaleLength(chr.Info.LineSpace, 90.0, Scale, 1);
    chr.Info.Width = CDtLine::ScaleLength(chr.Info.Width, 0.0, Scale, 1);
    chr.Info.Space = CDtLine::ScaleLength(chr.Info.Space, 0.0, Scale, 1);
    CQoRecVFont font(Fig != nullptr ? Fig->GetFontStyleCtrl() : nullptr);
    if (font.MakeData(&chr, text != nullptr && *text != 0 ? text : "W", 1.0, 1, 0) == 0) return 0;
    return font.GetArea(rect, nullptr) != 0 ? 1 : 0;
}

// --- building -------------------------------------------------------------------------------

int CQoDimGTolerance::PlaceCell(const DPoint& at, double* size) {
    DimInfo info{};
    if (GetDimInfo(&info) == 0) return 0;
    // The cell is 10/6 of the larger character dimension: characters 3 high and 2.4 wide give a
    // size of 5. The size is not yet divided by Scale; the callers do that separately for width
    // and height.
    const double big = info.CharInfo.Height > info.CharInfo.Width ? info.CharInfo.Height : info.CharInfo.Width;
    *size = big * 10.0 / 6.0;
    BasePoint = at;
    DirPoint = CDtPoint(at.x + *size, at.y);
    return 1;
}

int CQoDimGTolerance::StartBuild(int type, const DPoint* scale, DimInfo* info) {
    // The scale is taken last, so a missing setting or a type out of range leaves it as it was. A
    // null scale keeps the present one, which the leader forms rely on when they call the plain
    // build.
    if (GetDimInfo(info) == 0 || SetType(type) == 0) return 0;
    if (scale != nullptr) Scale = qoDimSymbolScale(*scale);
    return 1;
}

int CQoDimGTolerance::MakeTolElem(int type, const DRect& cell, CQoDimElemArray* out, const DPoint* scale) {
    if (scale != nullptr) Scale = qoDimSymbolScale(*scale);
    if (out == nullptr || type < 0 || type > 13) return 0;
    const double w = cell.Max.x - cell.Min.x, h = cell.Max.y - cell.Min.y;
    const double x0 = cell.Min.x, ym = (cell.Min.y + cell.Max.y) / 2.0;
    const Symbol& symbol = kSymbols[type];
    for (int i = 0; i < symbol.count; ++i) {
        const SymbolItem& it = symbol.items[i];
        DtElement e{};
        if (it.kind == 'L') {
            e.Kind = kDtElemLine;
            e.Elem.Line = DtLine{{x0 + it.a * w, ym + it.b * h}, {x0 + it.c * w, ym + it.d * h}};
        } else {
            e.Kind = kDtElemArc;
            // Only the width scales a radius, so an arc stays round in a cell that is not square.
            // The flag 2 marks a full turn, as for 0 to 360; a half circle gets 0.
            e.Elem.Arc = DtArc{{x0 + it.a * w, ym + it.b * h}, it.c * w, it.d, it.e,
                               static_cast<std::uint16_t>(it.e - it.d == 360.0 ? 2 : 0)};
        }
        out->Add(e);
    }
    return static_cast<int>(out->GetSize());
}

int CQoDimGTolerance::MakeTriangleMark(const DPoint& p, double angle, double size, CQoDimElemArray* out) {
    if (out == nullptr) return 0;
    // The triangle is equilateral with the middle of its base at p: for size 3, k = 1.5 and the
    // apex stands 1.5 * √3 = 2.598 above. The base is not drawn, but the two sides go out in the
    // order left-apex, apex-right, from which AddLeader takes the ends of the base.
    const double k = size / 2.0;
    const DPoint along = qoDimPaperStep(angle, Scale), up = qoDimPaperStep(angle + 90.0, Scale);
    const DPoint left = qoDimAddScaled(p, -k, along), apex = qoDimAddScaled(p, k * kSqrt3, up),
                 right = qoDimAddScaled(p, k, along);
    DtElement e{};
    e.Kind = kDtElemLine;
    e.Elem.Line = DtLine{left, apex};
    out->Add(e);
    e.Elem.Line = DtLine{apex, right};
    out->Add(e);
    return static_cast<int>(out->GetSize());
}

CQoDimMarkText* CQoDimGTolerance::AddText(const char* text, const DPoint& anchor, int hbase, int vbase, int id) {
    CQoDimMarkText* mark = qoDimAddMarkText(this, text, anchor, hbase, vbase, 0.0, BasePoint, id);
    if (mark == nullptr) return nullptr;
    const CQoCharStyleCtrl* styles = Fig != nullptr ? Fig->GetCharStyleCtrl() : nullptr;
    const DimInfo* info = GetDimInfo();
    if (styles != nullptr && info != nullptr) {
        const CQoCharStyle* style = styles->GetStyle(info->StyleNo);
        // Unless the style says that its line distance counts, the text's own line space is set to
        // 0 in the record. Without a style table or a setting the text keeps what it was given.
        if (style == nullptr || style->IsUseLineDist() == 0) {
            DtbRecChar* rec = mark->GetDtbRecord()->RefDtbRecChar();
            if (rec != nullptr) rec->Info.LineSpace = 0.0;
        }
    }
    return mark;
}

int CQoDimGTolerance::AddPieces(const CString& text, int firstId, double left, double y, double w, double h,
                                double* right) {
    CStringArray pieces;
    DivString(text, &pieces);
    double x = left;
    for (INT_PTR n = 0; n < pieces.GetSize(); ++n) {
        DRect r{};
        // A piece takes its text width plus a margin of 0.2 w, but at least w: with w = 5 a text 8
        // wide gets a cell of 9 and is centred 4.5 from its left edge. IDs run on from firstId, so
        // the pieces can be joined in order after reading.
        double width = (GetTextRect(pieces[n], &r) != 0 ? r.Max.x - r.Min.x : 0.0) + 0.2 * w;
        if (width < w) width = w;
        x += width / 2.0;
        if (AddText(pieces[n], DPoint{x, y}, 1, 1, firstId + static_cast<int>(n)) == nullptr) return 0;
        if (IsModifier(pieces[n]) && qoDimAddMarkCircle(this, DPoint{x, y}, 0.4 * w, BasePoint, DirPoint) == nullptr)
            return 0;
        x += width / 2.0;
    }
    // One outline encloses all the pieces. Its left side is left out because the box before it has
    // already drawn that edge; *right hands the new edge to the next text.
    const double top = y + h / 2.0, bottom = y - h / 2.0;
    if (qoDimAddMarkLine(this, DPoint{left, top}, DPoint{x, top}, BasePoint, DirPoint) == nullptr ||
        qoDimAddMarkLine(this, DPoint{x, top}, DPoint{x, bottom}, BasePoint, DirPoint) == nullptr ||
        qoDimAddMarkLine(this, DPoint{x, bottom}, DPoint{left, bottom}, BasePoint, DirPoint) == nullptr)
        return 0;
    *right = x;
    return 1;
}

namespace {

// The four sides of a box in the order left, top, right, bottom.
int AddBox(CQoDimension* dim, const DRect& box, const DPoint& base, const DPoint& dir) {
    const DPoint lb = box.Min, rt = box.Max, lt{box.Min.x, box.Max.y}, rb{box.Max.x, box.Min.y};
    return qoDimAddMarkLine(dim, lb, lt, base, dir) != nullptr && qoDimAddMarkLine(dim, lt, rt, base, dir) != nullptr &&
                   qoDimAddMarkLine(dim, rt, rb, base, dir) != nullptr &&
                   qoDimAddMarkLine(dim, rb, lb, base, dir) != nullptr
               ? 1
               : 0;
}

}  // namespace

int CQoDimGTolerance::MakeFrame(const DPoint& at) {
    double s = 0.0;
    if (PlaceCell(at, &s) == 0) return 0;
    const double w = s / Scale.x, h = s / Scale.y;
    // The given point is the middle of the cell's left edge, so the frame grows to the right of it
    // and evenly up and down.
    const DRect cell{{at.x, at.y - h / 2.0}, {at.x + w, at.y + h / 2.0}};
    if (AddBox(this, cell, BasePoint, DirPoint) == 0) return 0;
    CQoDimElemArray symbol;
    if (MakeTolElem(Type, cell, &symbol, nullptr) == 0) return 0;
    for (INT_PTR i = 0; i < symbol.GetSize(); ++i)
        if (qoDimAddMarkElem(this, symbol[i], BasePoint, DirPoint, 0) == nullptr) return 0;
    // A frame needs a tolerance text. This is found out after the cell and its symbol have been
    // added, so a failed build can leave parts in the node.
    if (strTolerance.IsEmpty()) return 0;
    double right = cell.Max.x;
    if (AddPieces(strTolerance, 100, right, at.y, w, h, &right) == 0) return 0;
    for (INT_PTR i = 0; i < Datums.GetSize() && !Datums[i].IsEmpty(); ++i) {
        // The datums start at 200, 300 and 400, the ranges that AfterReadProc sorts back by id /
        // 100. Each range has room for 100 pieces before it meets the next.
        const int firstId = i < 3 ? 200 + 100 * static_cast<int>(i) : 0;
        if (AddPieces(Datums[i], firstId, right, at.y, w, h, &right) == 0) return 0;
    }
    FrameRect = std::make_unique<DRect>(DRect{cell.Min, {right, cell.Max.y}});
    return 1;
}

int CQoDimGTolerance::MakeDatum(const DPoint& at) {
    double s = 0.0;
    if (PlaceCell(at, &s) == 0) return 0;
    const double w = s / Scale.x, h = s / Scale.y;
    if (Datums.GetSize() == 0 || Datums[0].IsEmpty()) return 0;
    DRect r{};
    double width = GetTextRect(Datums[0], &r) != 0 ? r.Max.x - r.Min.x : 0.0;
    // A short letter gets a square cell of the paper size, and a longer text widens the box to
    // exactly its own width, without the margin that AddPieces adds.
    if (width < w) width = w;
    if (AddText(Datums[0], DPoint{at.x + width / 2.0, at.y}, 1, 1, 200) == nullptr) return 0;
    const DRect box{{at.x, at.y - h / 2.0}, {at.x + width, at.y + h / 2.0}};
    if (AddBox(this, box, BasePoint, DirPoint) == 0) return 0;
    FrameRect = std::make_unique<DRect>(box);
    return 1;
}

int CQoDimGTolerance::MakeDatumTarget(const DPoint& at) {
    double s = 0.0;
    if (PlaceCell(at, &s) == 0) return 0;
    if (Datums.GetSize() == 0 || Datums[0].IsEmpty()) return 0;
    DRect a{};
    // The circle is sized for four capital letters whatever the datum texts are, so targets with
    // the same setting come out equally large. The vertical bases 2 and 0 below put the two texts
    // on opposite sides of the middle line.
    double width = GetTextRect("AAAA", &a) != 0 ? a.Max.x - a.Min.x : 0.0;
    if (width < s / Scale.x) width = s / Scale.x;
    const double r = width / 2.0;
    if (AddText(Datums[0], at, 1, 2, 200) == nullptr) return 0;
    if (Datums.GetSize() == 2 && AddText(Datums[1], at, 1, 0, 300) == nullptr) return 0;
    if (qoDimAddMarkCircle(this, at, r, BasePoint, DirPoint) == nullptr ||
        qoDimAddMarkLine(this, DPoint{at.x - r, at.y}, DPoint{at.x + r, at.y}, BasePoint, DirPoint) == nullptr)
        return 0;
    // This is not the outline: its width stands for the circle's radius, which the leader forms
    // take from Max.x - Min.x when they cut the leader at the circle.
    FrameRect = std::make_unique<DRect>(DRect{{0.0, 0.0}, {r, r}});
    return 1;
}

int CQoDimGTolerance::MakeDimension(int type, const DPoint& at, const DPoint* scale) {
    DimInfo info{};
    if (StartBuild(type, scale, &info) == 0) return 0;
    // Earlier parts, rectangle and shift are dropped before the build, so a second build does not
    // add to the first and a failed one leaves no rectangle behind.
    RemoveAllEnt();
    FrameRect.reset();
    TargetShift = 0.0;
    if (Type == kDatum) return MakeDatum(at);
    if (Type == kDatumTarget) return MakeDatumTarget(at);
    return MakeFrame(at);
}

void CQoDimGTolerance::ShiftFrame(double dx) {
    Move(dx, 0.0);
    // BasePoint stays at the attachment while the parts move, so the shift is summed up here; the
    // leader forms add it to find the centre of the circle as drawn.
    TargetShift += dx;
    if (FrameRect != nullptr) {
        FrameRect->Min.x += dx;
        FrameRect->Max.x += dx;
    }
}

int CQoDimGTolerance::StartLeader(const DPoint& tip, const DPoint& at, DPoint* start, DPoint* attach,
                                  CQoDimElemArray* triangle, const DimInfo& info) {
    *start = tip;
    *attach = at;
    // Without a triangle the leader runs from the tip to the attachment as given. With one, the
    // attachment is moved to its foot on the perpendicular to the triangle's base, so that the
    // leader leaves the apex upright.
    if (Type != kDatum || TriangleMark == 0) return 1;
    const double big = info.CharInfo.Height > info.CharInfo.Width ? info.CharInfo.Height : info.CharInfo.Width;
    const double b = 0.6 * big;
    const double a = CDtLine::ScaleAngle(TriangleAngle, Scale, 0);
    *attach = Foot(at, tip, a + 90.0);
    const double d = Distance(tip, *attach);
    // The distance must be more than twice the triangle's height. Characters of 2.5 give b = 1.5,
    // a height of 1.299 and a limit of 2.598, so the leader keeps at least the triangle's own
    // height beyond the apex.
    if (d <= kSqrt3 * b || ZERO(d - kSqrt3 * b)) return 0;
    if (MakeTriangleMark(tip, a, b, triangle) == 0) return 0;
    *start = qoDimAddScaled(tip, b / 2.0 * kSqrt3, qoDimPaperStep(a + 90.0, Scale));
    return 1;
}

int CQoDimGTolerance::AddLeader(const DPoint* points, int count, const CQoDimElemArray& triangle,
                                const DimInfo& info) {
    if (triangle.GetSize() == 2) {
        // The sides carry the ends of the triangle's base as their attribute points, not those of
        // the node. ModifyDimension takes the tip from their middle and AfterReadProc the angle
        // from their direction.
        const DPoint from = triangle[0].Elem.Line.Start, to = triangle[1].Elem.Line.End;
        for (INT_PTR i = 0; i < triangle.GetSize(); ++i)
            if (qoDimAddMarkElem(this, triangle[i], from, to, 1) == nullptr) return 0;
    }
    CDtPolyLine leader(points, count, 0);
    // The triangle takes the place of the setting's end mark, so the leader gets none.
    const int tips = triangle.GetSize() > 0 ? 0 : info.LineAttr.Tips;
    return qoDimAddMarkLeader(this, leader, tips, BasePoint, DirPoint) != nullptr ? 1 : 0;
}

int CQoDimGTolerance::MakeDimension(int type, const DPoint& tip, const DPoint& at, const DPoint* scale) {
    DimInfo info{};
    if (StartBuild(type, scale, &info) == 0) return 0;
    DPoint t{}, a{};
    CQoDimElemArray triangle;
    // This comes before the frame is built because a triangle may move the attachment. The inner
    // build gets a null scale, as StartBuild has already taken it.
    if (StartLeader(tip, at, &t, &a, &triangle, info) == 0) return 0;
    if (MakeDimension(type, a, nullptr) == 0) return 0;
    const double width = FrameRect->Max.x - FrameRect->Min.x;
    // The frame was built to the right of the attachment; half its width back centres it there, so
    // a frame 20 wide moves by -10.
    ShiftFrame(-width / 2.0);
    // The parts moved their attribute points with them; they belong to the attachment.
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr)
        if (auto* mark = dynamic_cast<CQoDimMarkEnt*>(GetEntNext(pos))) mark->SetAttrPoints(BasePoint, DirPoint);
    DPoint cut{};
    if (Type == kDatumTarget) {
        // Cut at the circle as drawn, moved with the rest, so that the leader meets it.
        if (CrossCircle(t, a, DPoint{a.x + TargetShift, a.y}, width, &cut) == 0) return 1;
    } else {
        const DtLine seg{t, a};
        DPoint crosses[4]{};
        // When the leader does not cross the frame, the frame stands alone and the build still
        // counts as done. The triangle is left out as well, since AddLeader adds it.
        if (qoCalCrossRectLine(FrameRect.get(), &seg, crosses) < 1) return 1;
        cut = crosses[0];
    }
    const DPoint points[2] = {t, cut};
    return AddLeader(points, 2, triangle, info);
}

int CQoDimGTolerance::MakeDimension(int type, const DPoint& tip, const DPoint& bend, const DPoint& at,
                                    const DPoint* scale) {
    DimInfo info{};
    if (StartBuild(type, scale, &info) == 0) return 0;
    DPoint t{}, b{};
    CQoDimElemArray triangle;
    if (StartLeader(tip, bend, &t, &b, &triangle, info) == 0) return 0;
    if (ZERO(Distance(t, b))) return 0;
    // The last part of the leader is level: the frame takes its x from at and its y from the bend.
    DPoint a{at.x, b.y};
    if (MakeDimension(type, a, nullptr) == 0) return 0;
    const double width = FrameRect->Max.x - FrameRect->Min.x;
    const DPoint up{b.x, b.y + 100.0};
    // The frame begins at a. If a lies on the side that Position reports as -1, the frame is moved
    // back by its whole width and ends at a. In both cases a is on an edge of the frame, so the
    // leader can end there uncut.
    if (CDtLine(&b, &up).Position(&a) == -1) ShiftFrame(-width);
    if (Type == kDatumTarget) {
        const DPoint centre{BasePoint.x + TargetShift, BasePoint.y};
        DPoint cut{};
        // If the level part does not reach the circle, the target is built again with a straight
        // leader from the tip to the bend, which then serves as the attachment.
        if (CrossCircle(b, a, centre, width, &cut) == 0) {
            FrameRect.reset();
            return MakeDimension(type, tip, bend, scale);
        }
        a = cut;
    } else {
        const DtLine seg{b, a};
        DPoint crosses[4]{};
        DRect frame = *FrameRect;
        const DPoint ends[2] = {b, a};
        if (qoCalCrossRectLine(FrameRect.get(), &seg, crosses) < 1 && qoCalRectCheckLine(&frame, ends) == 1)
            return 1;
    }
    const DPoint points[3] = {t, b, a};
    return AddLeader(points, 3, triangle, info);
}

int CQoDimGTolerance::ModifyDimension(const DimInfo& info) {
    if (GetEntCount() == 0) return 0;
    CDtPolyLine leader;
    // The number of leader points tells which form built the symbol: three for a bend, two for a
    // straight leader, 0 for none. The points q and r stay zero and unused without a leader.
    const int n = qoDimFindMarkLeader(this, &leader) != nullptr ? leader.GetCount() : 0;
    DPoint q{}, r{};
    leader.GetPoint(0, &q);
    leader.GetPoint(1, &r);
    if (n >= 2 && TriangleMark != 0) {
        // The triangle's apex stands for the tip of the earlier build: the middle of its base.
        POSITION pos = GetEntHeadPosition();
        while (pos != nullptr) {
            auto* mark = dynamic_cast<CQoDimMarkEnt*>(GetEntNext(pos));
            DtLine side{};
            if (mark == nullptr || !mark->IsValid(3) || (mark->GetDimAttr() & DIMATTR_LEADER) != 0 ||
                mark->GetLine(&side) == 0)
                continue;
            // A side that touches the leader's start belongs to the triangle. The ends of its
            // base, say (0, 0) and (3, 0), give the tip (1.5, 0); starting from the apex instead
            // would move the triangle outwards at each rebuild.
            const CDtPoint apex(q);
            if (apex == CDtPoint(side.Start) || apex == CDtPoint(side.End)) {
                q = DPoint{(mark->GetBasePoint().x + mark->GetDirPoint().x) / 2.0,
                           (mark->GetBasePoint().y + mark->GetDirPoint().y) / 2.0};
                break;
            }
        }
    }
    // The rebuild happens in a separate node, so a failure returns 0 while this one still has its
    // parts, points and settings.
    CQoDimGTolerance temp(Fig);
    temp.SetDimInfo(&info);
    temp.strTolerance = strTolerance;
    for (INT_PTR i = 0; i < Datums.GetSize(); ++i) temp.Datums.Add(Datums[i]);
    temp.TriangleAngle = TriangleAngle;
    temp.TriangleMark = TriangleMark;
    const DPoint scale = Scale;
    int built = 0;
    // BasePoint serves as the place of the frame in all three forms, since it stayed at the
    // attachment when the frame was shifted.
    if (n >= 3) built = temp.MakeDimension(Type, q, r, BasePoint, &scale);
    else if (n == 2) built = temp.MakeDimension(Type, q, BasePoint, &scale);
    else built = temp.MakeDimension(Type, BasePoint, &scale);
    if (built == 0) return 0;
    BasePoint = temp.BasePoint;
    DirPoint = temp.DirPoint;
    return qoDimTakeRebuild(this, temp, info);
}

// --- reading and the record ---------------------------------------------------------------

int CQoDimGTolerance::Read(CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) {
    return ReadKindNode(ctrl, dtbNo, elemNo, 1);
}

int CQoDimGTolerance::AfterReadProc() {
    if (CQoDimension::AfterReadProc() < 0) return -1;
    int haveMark = 0, haveText = 0, haveLeader = 0;
    DPoint leaderStart{};
    std::map<int, CString> pieces;  // by ID, in order
    std::vector<CQoDimMarkEnt*> lines;
    POSITION pos = GetEntHeadPosition();
    while (pos != nullptr) {
        CQoDimEntity* part = GetEntNext(pos);
        if (part == nullptr || (part->GetDimAttr() & DIMATTR_SKIPMASK) != 0) continue;
        if (auto* mark = dynamic_cast<CQoDimMarkEnt*>(part)) {
            const int leader = (mark->GetDimAttr() & DIMATTR_LEADER) != 0;
            // The first mark supplies the node's points, and a leader replaces them, because the
            // first mark could be a triangle side, which carries the ends of its base instead.
            if (haveMark == 0 || leader) {
                BasePoint = mark->GetBasePoint();
                DirPoint = mark->GetDirPoint();
                haveMark = 1;
            }
            CDtPolyLine points;
            if (leader && haveLeader == 0 && mark->GetPolyLine(&points) != 0 && points.GetCount() > 0) {
                points.GetPoint(0, &leaderStart);
                haveLeader = 1;
            }
            if (!leader && mark->GetEtype() == kEtypeLine) lines.push_back(mark);
        } else if (auto* text = dynamic_cast<CQoDimMarkText*>(part)) {
            if (haveText == 0) {
                qoDimTakeTextSettings(this, *text);
                haveText = 1;
            }
            // The map sorts by ID, so the pieces join correctly whatever the order of the parts.
            // Texts with other IDs are passed over.
            if (text->GetID() >= 100 && text->GetID() < 500)
                pieces[text->GetID()] = text->GetText(nullptr, nullptr, nullptr, nullptr);
        }
    }
    CString joined[4];
    // The hundreds choose the string: 102 goes to index 0, the tolerance, and 203 to index 1, the
    // first datum.
    for (const auto& [id, piece] : pieces) joined[id / 100 - 1] += piece;
    // A triangle is looked for only when there is a leader and no tolerance text, as a frame
    // cannot have one. The first line that touches the leader's start gives the angle, and a
    // second one confirms the triangle; a single line leaves TriangleMark as it was.
    if (haveLeader && joined[0].IsEmpty()) {
        int found = 0;
        for (CQoDimMarkEnt* line : lines) {
            DtLine l{};
            line->GetLine(&l);
            const CDtPoint start(leaderStart);
            if (start != CDtPoint(l.Start) && start != CDtPoint(l.End)) continue;
            if (found++ == 0) {
                const DPoint a = line->GetBasePoint(), b = line->GetDirPoint();
                TriangleAngle = atan2d(b.y - a.y, b.x - a.x);
            } else {
                TriangleMark = 1;
                break;
            }
        }
    }
    strTolerance += joined[0];
    // Each datum only after the one before it.
    for (int i = 1; i <= 3 && !joined[i].IsEmpty(); ++i) Datums.Add(joined[i]);
    return 0;
}

int CQoDimGTolerance::GetGTolAttr(DimGTolAttr* out) const {
    if (qoDimNodeSettingsToAttr(*this, kDimSymbolVersion, out) == 0) return 0;
    // Beyond the shared settings the type is the one value stored here; tolerance and datums live
    // in the text parts.
    out->Type = Type;
    return 1;
}

int CQoDimGTolerance::SetGTolAttr(const DimGTolAttr& attr) {
    // The head is taken before the test, so the invalid mark reaches the node even though its type
    // and settings stay as they were.
    SetExAttrData(attr.Settings.Head);
    // A block marked invalid carries only its head.
    if ((attr.Settings.Head.DimAttr & DIMATTR_INVALID) != 0) return 1;
    qoDimAttrToNodeSettings(this, attr);
    Type = attr.Type;
    return 1;
}

int CQoDimGTolerance::GetExAttrDataFromRec() {
    return TakeExAttrBlock<CQoDimGToleranceProc>(&CQoDimGTolerance::SetGTolAttr);
}

int CQoDimGTolerance::SetExAttrDataToRec() {
    return StoreExAttrBlock<CQoDimGToleranceProc>(DIMCOND_NODE, &CQoDimGTolerance::GetGTolAttr);
}
