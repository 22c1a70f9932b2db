// Reading a JWW file into the drawing container: the head into the file parameters, the
// elements into figures (consecutive lines of one curve into polylines, solids into
// filled areas merged per curve), block definitions into composite figures placed at
// every insertion, and image references into images built from the enclosed pictures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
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
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_region.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_sfigloc.h"
#include "cad/wexformat/model/wex_text.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/vcl/brush.h"
#include "platform/vcl/rtl/exceptions.h"

namespace tallis {

namespace {

using platform::vcl::TBrush;
using platform::vcl::TMemoryStream;

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr char kSolidName[] = "JwwSolid";
constexpr char kFontName[] = "ＭＳ ゴシック";
constexpr std::uint64_t kMinPlacedMembers = 100000;
constexpr std::uint64_t kPlacedMembersPerByte = 4;

struct TInsertion {
    TCood Point;
    double ScaleX = 1, ScaleY = 1, Angle = 0;
    std::uint32_t Number = 0;
};

// A text that stands for an enclosed image. It is kept until the pictures are read, after the
// block definitions, and it carries its own copy of the properties because props_ is overwritten
// by the next element.
struct TImageReference {
    TDataProps Props;
    TCood Start;
    double Angle = 0;  // radians
    std::string Text;
};

// Where the figures of one list go: the container, or the members of a block.
using TFigureSink = std::function<void(std::unique_ptr<TWexData>)>;

// The solids of one list that share a curve number: the first of each name waits for the
// merge, the later ones join it then.
class TSolidMerge {
public:
    void Add(std::unique_ptr<TWexFillArea> Area) {
        const std::string name = Area->FillName;
        if (index_.emplace(name, first_.size()).second)
            first_.push_back(std::move(Area));
        else
            later_.emplace(name, std::move(Area));
    }
    // Each first solid, with the later ones of its name that join it when Merge is set,
    // goes to Sink; the rest are freed.
    void Flush(const TFigureSink& Sink, bool Merge) {
        for (auto& first : first_) {
            if (Merge) {
                auto range = later_.equal_range(first->FillName);
                std::vector<std::unique_ptr<TWexFillArea>> work;
                for (auto it = range.first; it != range.second; ++it) work.push_back(std::move(it->second));
                later_.erase(range.first, range.second);
                // Taken from the end of the list backwards.
                std::reverse(work.begin(), work.end());
                if (!work.empty()) TWexFillArea::MergeNeighbours(*first, work);
            }
            Sink(std::move(first));
        }
        first_.clear();
        index_.clear();
        later_.clear();
    }

private:
    // Keeps the order in which the names first appeared, which is the order Flush hands them on;
    // sorted by name, "JwwSolid10" would come before "JwwSolid2".
    std::vector<std::unique_ptr<TWexFillArea>> first_;
    std::map<std::string, std::size_t> index_;
    std::multimap<std::string, std::unique_ptr<TWexFillArea>> later_;
};

// The state of one read. The parts of the file depend on each other in order: the head sets the
// scale and the pens, the element list collects insertions, solids and image references, and these
// are resolved once the blocks and pictures that follow have been read. The collections are not
// emptied between reads, so each file needs a new object.
class TJwwReader {
public:
    TJwwReader(TWexFileCtrl& Ctrl, TWexCanvas& Canvas) : ctrl_(Ctrl), canvas_(Canvas) {}

    std::int32_t Read(const std::string& FileName);

private:
    // Moves the origin from the middle of the sheet to its corner and then scales. With halfWidth_
    // 5000 and factor_ 0.5, x = -5000 gives 0 and x = 0 gives 2500. While block definitions are
    // read the halves are 0, so members are only scaled.
    TCood Convert(const DPoint& P) const {
        TCood q;
        q.X = (P.x + halfWidth_) * factor_;
        q.Y = (P.y + halfHeight_) * factor_;
        return q;
    }
    void ReadHead(CArchive& Ar, std::uint32_t Version);
    void SetPaper(std::uint32_t Paper);
    // The properties of an element's common part: group, layer, and for the kinds that map
    // them the line type, width and colour.
    void CommonProps(const CData& D, bool LineTypeMapped);
    void MapColour(std::uint16_t PenColour);
    void CloseCurve(const TFigureSink& Sink);
    // One element of a list; the figure it yields goes to Sink, a solid of a curve to the
    // list's merge.
    void ReadElement(const CData& D, const TFigureSink& Sink, TSolidMerge& Solids);
    std::unique_ptr<TWexData> Figure(const CData& D, const TFigureSink& Sink);
    std::unique_ptr<TWexData> CircleFigure(const CDataEnko& E);
    std::unique_ptr<TWexData> MarkerFigure(const CDataTen& T);
    std::unique_ptr<TWexData> TextFigure(const CDataMoji& M, bool Reference);
    std::unique_ptr<TWexData> DimensionFigure(const CDataSunpou& S, const TFigureSink& Sink);
    std::unique_ptr<TWexData> SolidFigure(const CDataSolid& S);
    std::unique_ptr<TWexData> CircularSolid(const CDataSolid& S, const std::string& Name);
    TTextSeting TextSetting(const CDataMoji& M) const;
    void ReadBlocks(CArchive& Ar);
    void PlaceBlocks();
    // The solids of the drawing's curves, merged (or, when the read ended early, the
    // first of each curve as it is) into the container.
    void FlushSolids(bool Merge);
    void ReadImages(CArchive& Ar);
    void MakeImages();

    TWexFileCtrl& ctrl_;
    TWexCanvas& canvas_;
    std::uint32_t version_ = 0;
    std::uint64_t fileSize_ = 0;
    double halfWidth_ = 0, halfHeight_ = 0, factor_ = 1;
    std::array<std::int32_t, 10> printerColours_{};
    std::array<double, 10> pointRadii_{};
    std::array<std::int32_t, 257> sxfColours_{};
    // One record shared by all elements: each element overwrites group, layer, state, width and
    // colour, while the line type keeps its former value unless CommonProps or the figure's method
    // sets it.
    TDataProps props_;
    // The curve being gathered into a polyline: its properties and points.
    bool curveOpen_ = false;
    TDataProps curveProps_;
    std::vector<TCood> curvePoints_;
    std::uint32_t previousCurve_ = 0;
    std::vector<TInsertion> insertions_;
    std::vector<std::unique_ptr<TWexData>> blocks_;  // none for an empty definition
    TSolidMerge solids_;
    std::vector<TImageReference> references_;
    std::map<std::string, std::unique_ptr<platform::vcl::TBitmap>> images_;
};

// Sets the sheet and the numbers Convert works with. Codes 12 to 14 have sizes of their own: they
// are set as A5A and shrunk to a width of 5000, for example 2 * 50000 * 0.05 for code 14. Any
// other unlisted code is taken as A5A at full scale.
void TJwwReader::SetPaper(std::uint32_t Paper) {
    TPaperSize paper = A5A;
    if (Paper <= 4) paper = static_cast<TPaperSize>(Paper);
    else if (Paper >= 8 && Paper <= 11) paper = static_cast<TPaperSize>(A2A + (Paper - 8));
    canvas_.SetPaperSize(paper);
    switch (Paper) {
    case 12: halfWidth_ = 5000.0, halfHeight_ = 3536.5, factor_ = 0.5; break;
    case 13: halfWidth_ = 25000.0, halfHeight_ = 17683.0, factor_ = 0.1; break;
    case 14: halfWidth_ = 50000.0, halfHeight_ = 35366.0, factor_ = 0.05; break;
    default:
        halfWidth_ = kPaperTable[paper].Width / 2.0;
        halfHeight_ = kPaperTable[paper].Height / 2.0;
        factor_ = 1.0;
    }
}

void TJwwReader::ReadHead(CArchive& Ar, std::uint32_t Version) {
    TFileParamStruct& F = ctrl_.FileParams;
    CString memo;
    std::uint32_t paper = 0;
    Ar >> memo >> paper;
    JwwHead head;
    head.Version = Version;
    head.PaperSize = paper;
    jww::PassHeadRows(Ar, head);
    // Has to come before the group scales and the reference point, since both use factor_ or the
    // halves it sets.
    SetPaper(paper);
    for (int g = 0; g < kFileGroups; ++g) {
        const JwwHead::Group& group = head.Groups[g];
        F.GroupStates[g] = static_cast<std::uint8_t>(group.State & 0xFF);
        // A scale that is not a positive number would make every length of the group
        // infinite or mirrored: the group keeps its scale.
        if (std::isfinite(group.Scale) && group.Scale > 0 && std::isfinite(factor_ / group.Scale)) {
            // A group at scale 100 gets 1 / 100 = 0.01 on an ordinary sheet and 0.5 / 100 = 0.005
            // on sheet code 12, whose coordinates are already halved. The quotient is tested too
            // because a tiny scale can pass the first two checks and still overflow.
            F.GroupScales[g] = factor_ / group.Scale;
            canvas_.SetGroupScale(static_cast<std::uint8_t>(g), F.GroupScales[g]);
        }
        for (int l = 0; l < 16; ++l) F.LayerStates[g][l] = static_cast<std::uint8_t>(group.LayerState[l] & 0xFF);
    }
    DPoint reference{head.ValuesA[0], head.ValuesA[1]};
    const TCood p = Convert(reference);
    F.Point3 = TCood{p.X, p.Y, 0};
    F.Byte3 = 5;
    for (int g = 0; g < kFileGroups; ++g) {
        for (int l = 0; l < 16; ++l) F.LayerNames[g * kFileLayers + l] = head.LayerNames[g * 16 + l].str();
        F.GroupNames[g] = head.GroupNames[g].str();
    }
    for (int i = 0; i < 10; ++i) {
        printerColours_[i] = static_cast<std::int32_t>(head.PrinterPens[i].Color);
        pointRadii_[i] = head.PrinterPens[i].Radius;
    }
    if (Version >= 420)
        for (int i = 0; i < 257; ++i) sxfColours_[i] = static_cast<std::int32_t>(head.ExtPrinterPens[i].Color);
    F.TextStyles.clear();
    for (int i = 0; i < 10; ++i) {
        auto style = std::make_unique<TCharSet>();
        style->Name = "Jww_f" + std::to_string(i + 1);
        style->Base.Pen = 1;
        style->Base.Width = TenthsOf(head.TextKinds[i].Values[0]);
        style->Base.Height = TenthsOf(head.TextKinds[i].Values[1]);
        style->Base.Spacing = TenthsOf(head.TextKinds[i].Values[2]);
        style->Base.Color = 0;
        style->Base.FontName = kFontName;
        F.TextStyles.push_back(std::move(style));
    }
    F.TextFlag = head.TextBlock4 != 0 ? 1 : 0;
    const double stored[6] = {head.TextBlock5[0], head.TextBlock5[1], head.TextBlock5[2],
                              head.TextBlock6[0], head.TextBlock6[1], head.TextBlock6[2]};
    // The last three offsets are stored in reverse: stored[3] goes to TextValues[5] and stored[5]
    // to TextValues[3].
    for (int i = 0; i < 6; ++i) F.TextValues[kJwwTextValueOrder[i]] = stored[i];
}

// Sets width and colour from the pen number. Pens 0 to 9 use the number itself as the width, cut
// to 6 at the end, and take their colour from the head: pen 8 gets width 6 and printer colour 8.
// Pens 100 to 256 use the SXF table with width 1.
void TJwwReader::MapColour(std::uint16_t C) {
    if (C <= 9) {
        props_.LineWidth = static_cast<std::uint8_t>(C);
        props_.Color = printerColours_[C];
    } else if (C >= 100 && C <= 256) {
        props_.LineWidth = 1;
        props_.Color = sxfColours_[C];
    } else {
        // No pen of the head describes these numbers: a thin black line.
        props_.LineWidth = 1;
        props_.Color = 0;
    }
    if (props_.LineWidth > 6) props_.LineWidth = 6;
}

void TJwwReader::CommonProps(const CData& D, bool LineTypeMapped) {
    props_.Group = static_cast<std::uint8_t>(std::min<int>(D.m_nGLayer & 0xFF, kFileGroups - 1));
    props_.Layer = static_cast<std::uint8_t>(D.m_nLayer & 0xFF);
    props_.State = 0;
    // Texts, points and solids leave this out because their own methods store something else in
    // LineType.
    if (LineTypeMapped) props_.LineType = JwwPenStyleToLineType(D.m_nPenStyle);
    MapColour(D.m_nPenColor);
}

// Turns the gathered points into one open polyline with the properties of the curve's first line.
// Calling it with no open curve does nothing, so callers need not check. Sink has to be that of
// the list the lines came from, so each list closes its curve before the next one is read.
void TJwwReader::CloseCurve(const TFigureSink& Sink) {
    if (!curveOpen_) return;
    // Cleared before the polyline is built: when that raises some other error, the handler in Read
    // calls this method again and must not try the same points twice.
    curveOpen_ = false;
    try {
        Sink(std::make_unique<TWexPolyline>(curveProps_, kPolyOpen, curvePoints_));
    } catch (const ECreateError&) {
        // A curve whose points all coincide yields nothing.
    }
    curvePoints_.clear();
}

std::unique_ptr<TWexData> TJwwReader::CircleFigure(const CDataEnko& E) {
    const TCood c = Convert(E.m_center);
    const double r = E.m_dRadius * factor_;
    const bool circular = IsZero(E.m_dFlatness - 1);
    if (E.m_nFull != 0) {
        if (circular) return std::make_unique<TWexCircle>(props_, c, r);
        return std::make_unique<TWexEllipse>(props_, c, r, E.m_dFlatness, E.m_dTilt);
    }
    double start = E.m_dStart, end = 0;
    // A negative sweep is turned into a positive one by exchanging the ends: start 1.0 with arc
    // -0.5 becomes 0.5 to 1.0.
    if (E.m_dArc >= 0) {
        end = NormalizeRadians(start + E.m_dArc);
    } else {
        end = start;
        start = NormalizeRadians(start + E.m_dArc);
    }
    // A circular arc has no tilt of its own, so the tilt is added to both angles. The elliptic arc
    // keeps the tilt, and its ends are converted because the file gives them as ellipse parameters
    // and not as angles.
    if (circular)
        return std::make_unique<TWexArc>(props_, c, r, NormalizeRadians(start + E.m_dTilt),
                                         NormalizeRadians(end + E.m_dTilt), 0, nullptr, nullptr);
    return std::make_unique<TWexEllipseArc>(props_, c, r, E.m_dFlatness, E.m_dTilt,
                                            EllipseParamToAngle(E.m_dFlatness, r, start),
                                            EllipseParamToAngle(E.m_dFlatness, r, end), 0);
}

// The marker's kind travels in LineType: 0 or 3 by the flag, or the negated code of an extended
// point, so code -5 gives 5.
std::unique_ptr<TWexData> TJwwReader::MarkerFigure(const CDataTen& T) {
    props_.LineType = T.m_nFlag != 0 ? 0 : 3;
    const auto code = static_cast<std::int32_t>(T.m_nCode);
    double size = 0;
    // A code outside this range falls back to the printer pen's size, twice its radius, but an
    // extended point keeps its own angle either way.
    if (T.m_nPenStyle == kJwwExtendedPoint && code >= -1537 && code <= -1) {
        props_.LineType = static_cast<std::uint8_t>(-code);
        size = 2.5 * T.m_dValue2;
    } else {
        // Pen numbers outside the ten printer pens take the radius of pen 1.
        size = 2 * pointRadii_[T.m_nPenColor <= 9 ? T.m_nPenColor : 1];
    }
    const double angle = T.m_nPenStyle == kJwwExtendedPoint ? T.m_dValue1 : 0.0;
    return std::make_unique<TWexMarker>(props_, size, angle, 2, 0, Convert(T.m_point));
}

TTextSeting TJwwReader::TextSetting(const CDataMoji& M) const {
    TTextSeting s;
    s.Base.Pen = 1;
    s.Base.Width = TenthsOf(M.m_dWidth);
    s.Base.Height = TenthsOf(M.m_dHeight);
    s.Base.Spacing = TenthsOf(M.m_dSpacing);
    s.Base.FontName = M.m_strFont.str();
    s.Base.Color = 0;
    s.Alignment = 1;
    s.Vertical = 0;
    s.FrameFlags = 0;
    s.ExtraByte = 0;
    s.ExtraValue = 0;
    s.BackColor = 0;
    return s;
}

std::unique_ptr<TWexData> TJwwReader::TextFigure(const CDataMoji& M, bool Reference) {
    props_.LineType = static_cast<std::uint8_t>(M.KindWord() & 0xFF);
    const std::string text = M.m_strText.str();
    const double angle = M.m_dAngle * kDegree;
    // Such a text is recorded and gives no figure now: the null result tells ReadElement there is
    // nothing to add, and MakeImages builds the picture later.
    if (Reference && text.compare(0, kJwwImagePrefix.size(), kJwwImagePrefix) == 0) {
        references_.push_back({props_, Convert(M.m_start), angle, text});
        return nullptr;
    }
    return std::make_unique<TWexText>(props_, Convert(M.m_start), text, TextSetting(M), angle, 0);
}

// Gives one linear dimension when the file is of version 420 or later and the element's
// m_nExtended is set; otherwise the element falls apart into a line, sent to Sink here, and a
// text, which is returned.
std::unique_ptr<TWexData> TJwwReader::DimensionFigure(const CDataSunpou& S, const TFigureSink& Sink) {
    const TDataProps own = props_;
    // Each part maps its own pens into the one property record; the last one read wins.
    CommonProps(S.m_line, true);
    CommonProps(S.m_text, false);
    props_.LineType = static_cast<std::uint8_t>(S.m_text.KindWord() & 0xFF);
    const bool extended = version_ >= 420;
    if (extended) {
        for (const CDataSen& l : S.m_aux) CommonProps(l, true);
        for (const CDataTen& p : S.m_points) {
            CommonProps(p, false);
            props_.LineType = p.m_nFlag != 0 ? 0 : 3;
        }
    }
    // The parts carry groups and layers of their own, and CommonProps copied them in; the figure
    // belongs to those of the whole element.
    props_.Group = own.Group;
    props_.Layer = own.Layer;
    TTextSeting setting = TextSetting(S.m_text);
    if (extended && S.m_nExtended != 0) {
        TDimBaseStruct base;
        base.FirstPoint = Convert(S.m_aux[0].m_start);
        base.SecondPoint = Convert(S.m_aux[1].m_start);
        base.Direction = CoodAngle(base.FirstPoint, base.SecondPoint);
        base.DimText = S.m_text.m_strText.str();
        base.TextPosition = Convert(S.m_text.m_start);
        base.TextAngle = S.m_text.m_dAngle * kDegree;
        setting.Base.Color = props_.Color;
        base.TextSetting = setting;
        TLinearDimPart part;
        part.DimLineStart = Convert(S.m_line.m_start);
        part.DimLineEnd = Convert(S.m_line.m_end);
        part.Ext1 = {1, Convert(S.m_aux[0].m_start), Convert(S.m_aux[0].m_end)};
        part.Ext2 = {1, Convert(S.m_aux[1].m_start), Convert(S.m_aux[1].m_end)};
        part.Arrow1Point = part.DimLineStart;
        part.Arrow2Point = part.DimLineEnd;
        part.EndMark = SxfArrowToEndMark(static_cast<int>(S.m_points[0].m_nCode), 1, S.m_points[0].m_dValue2);
        part.ArrowFlag = 1;
        return std::make_unique<TWexLinearDim>(props_, static_cast<std::uint8_t>(dkFree), base, part);
    }
    try {
        Sink(std::make_unique<TWexLine>(props_, Convert(S.m_line.m_start), Convert(S.m_line.m_end), nullptr, nullptr));
    } catch (const ECreateError&) {
        // A dimension line of no length: the text stays.
    }
    return std::make_unique<TWexText>(props_, Convert(S.m_text.m_start), S.m_text.m_strText.str(), setting,
                                      S.m_text.m_dAngle * kDegree, 0);
}

std::unique_ptr<TWexData> TJwwReader::SolidFigure(const CDataSolid& S) {
    // The name is what ties the solids of a curve together in TSolidMerge: curve 7 gives
    // "JwwSolid7", and 0 gives the bare name.
    const std::string name = S.m_lGroup != 0 ? kSolidName + std::to_string(S.m_lGroup) : std::string(kSolidName);
    if (S.m_nPenColor == kJwwRgbPen) props_.Color = static_cast<std::int32_t>(S.m_nColor);
    props_.LineWidth = 255;
    props_.LineType = 0;
    if (S.m_nPenStyle > 100) return CircularSolid(S, name);
    TCood p[4];
    for (int i = 0; i < 4; ++i) p[i] = Convert(S.m_points[i]);
    // With the second and third corners in one place the solid is drawn as a line from the first
    // corner to the second, so the fill values just set are replaced.
    if (SameCood(p[1], p[2])) {
        props_.LineWidth = 1;
        props_.LineType = 1;
        return std::make_unique<TWexLine>(props_, p[0], p[1], nullptr, nullptr);
    }
    std::vector<TCood> ring(p, p + 4);
    // The ring has to end where it began. Four distinct corners get the first one added as a fifth
    // point; when the fourth repeats the first or the third it is a triangle, so A, B, C, C
    // becomes A, B, C, A.
    if (!SameCood(p[3], p[0]) && !SameCood(p[3], p[2]))
        ring.push_back(p[0]);
    else
        ring[3] = p[0];
    return TWexFillArea::CreateFromPoints(props_, ring, platform::vcl::bsSolid, name, kFillOrdinary, 0);
}

// The four points carry numbers in place of corners: centre; radius and flatness; tilt and start;
// sweep and k. Style 101 is a filled circle, sector or segment, 105 and 106 are rings, 111 is only
// the outline; other styles give nothing. What k means depends on the style: a selector for 101
// and 111, the inner radius for the rings.
std::unique_ptr<TWexData> TJwwReader::CircularSolid(const CDataSolid& S, const std::string& Name) {
    const TCood c = Convert(S.m_points[0]);
    const double r = S.m_points[1].x * factor_;
    const double f = S.m_points[1].y;
    const double t = S.m_points[2].x;
    const double arc = S.m_points[3].x;
    const double k = S.m_points[3].y;
    const int style = S.m_nPenStyle;
    const bool circular = IsZero(f - 1);
    // Tested on the sweep itself, because after normalizing both ends of a full turn fall on the
    // same angle.
    const bool whole = IsZero(arc - k2Pi);
    double s = S.m_points[2].y, e = s + arc;
    if (arc < 0) std::swap(s, e);
    s = NormalizeRadians(s);
    e = NormalizeRadians(e);
    TBrush brush;
    brush.Color = static_cast<COLORREF>(props_.Color);
    brush.Style = platform::vcl::bsSolid;
    // Appends the points of one ellipse arc to the ring. A failure is raised, which makes
    // ReadElement drop the whole solid instead of filling a broken outline.
    auto points = [&](TWexRegionList& ring, double radius, double flat, double from, double to, bool down, bool first) {
        if (!AddEllipseArcPoints(ring, c, down ? 2 : 0, first, t, flat, from, to, radius))
            throw ECreateError("円ソリッドの境界を作れません");
    };
    auto fromFigures = [&](std::vector<std::unique_ptr<TWexData>> figures) {
        std::vector<const TWexData*> boundary;
        for (const auto& fig : figures) boundary.push_back(fig.get());
        return TWexFillArea::CreateFromFigures(props_, boundary, &brush, Name, kFillOrdinary, 0);
    };
    auto circleArea = [&](double radius, const std::string& name, std::uint8_t kind) {
        TWexRegionList ring;
        ring.push_back(std::make_unique<TWexRegionCircle>(c, radius));
        return TWexFillArea::Create(props_, ring, &brush, name, kind, 0);
    };
    const auto toAngle = [&](double a, double radius) { return EllipseParamToAngle(f, radius, a); };
    if (style == 101) {
        if (IsZero(k - 100)) {
            if (circular) return circleArea(r, Name, kFillOrdinary);
            TWexRegionList ring;
            points(ring, r, f, 0, k2Pi, true, false);
            return TWexFillArea::Create(props_, ring, &brush, Name, kFillOrdinary, 0);
        }
        // 0 closes the arc through the centre as a sector, 5 closes it with the chord as a
        // segment, and other values give no figure.
        if (k != 0 && k != 5) return nullptr;
        if (circular) {
            auto a = std::make_unique<TWexArc>(props_, c, r, s, e, 0, nullptr, nullptr);
            // The end points are asked for before the arc is moved into the list, which leaves the
            // pointer empty.
            const TCood as = a->GetAnglePoint(1), ae = a->GetAnglePoint(2);
            std::vector<std::unique_ptr<TWexData>> figures;
            figures.push_back(std::move(a));
            if (k == 0) {
                figures.push_back(std::make_unique<TWexLine>(props_, ae, c, nullptr, nullptr));
                figures.push_back(std::make_unique<TWexLine>(props_, c, as, nullptr, nullptr));
            } else {
                figures.push_back(std::make_unique<TWexLine>(props_, ae, as, nullptr, nullptr));
            }
            return fromFigures(std::move(figures));
        }
        TWexRegionList ring;
        points(ring, r, f, toAngle(s, r), toAngle(e, r), true, true);
        // The centre as one more point makes the sector; without it the ring closes along the
        // chord.
        if (k == 0) ring.push_back(std::make_unique<TWexRegionPt>(c));
        return TWexFillArea::Create(props_, ring, &brush, Name, kFillOrdinary, 0);
    }
    if (style == 105 || style == 106) {
        // Style 105 keeps the flatness, while 106 keeps the ring's thickness the same on both
        // axes. With r = 10, f = 0.5, k = 8 and factor_ 1 the inner half height is 5 - 2 = 3, so
        // innerFlat is 3 / 8 = 0.375; style 105 would use 0.5 and reach 4.
        const double innerFlat = style == 106 ? (r * f - (r - k * factor_)) / (k * factor_) : f;
        const double inner = k * factor_;
        if (whole) {
            std::unique_ptr<TWexFillArea> outer;
            std::unique_ptr<TWexFillArea> island;
            if (circular) {
                outer = circleArea(r, Name, kFillOrdinary);
                island = circleArea(inner, kSolidName, kFillIsland);
            } else {
                TWexRegionList ring, innerRing;
                points(ring, r, f, 0, k2Pi, true, false);
                outer = TWexFillArea::Create(props_, ring, &brush, Name, kFillOrdinary, 0);
                points(innerRing, inner, innerFlat, 0, k2Pi, true, false);
                island = TWexFillArea::Create(props_, innerRing, &brush, Name, kFillIsland, 0);
            }
            outer->AddChild(std::move(island));
            return outer;
        }
        if (circular) {
            auto outerArc = std::make_unique<TWexArc>(props_, c, r, s, e, 2, nullptr, nullptr);
            auto innerArc = std::make_unique<TWexArc>(props_, c, inner, s, e, 0, nullptr, nullptr);
            std::vector<std::unique_ptr<TWexData>> figures;
            // The outline goes from the inner arc's end to the outer arc's, back along the outer
            // arc, in to the inner arc's start and along the inner arc. The outer arc therefore
            // has the opposite direction, 2, and its point 1 is where it ends.
            figures.push_back(std::make_unique<TWexLine>(props_, innerArc->GetAnglePoint(2), outerArc->GetAnglePoint(2),
                                                         nullptr, nullptr));
            const TCood outerEnd = outerArc->GetAnglePoint(1), innerStart = innerArc->GetAnglePoint(1);
            figures.push_back(std::move(outerArc));
            figures.push_back(std::make_unique<TWexLine>(props_, outerEnd, innerStart, nullptr, nullptr));
            figures.push_back(std::move(innerArc));
            return fromFigures(std::move(figures));
        }
        TWexRegionList ring;
        points(ring, r, f, toAngle(s, r), toAngle(e, r), true, true);
        points(ring, inner, innerFlat, EllipseParamToAngle(innerFlat, inner, s),
               EllipseParamToAngle(innerFlat, inner, e), false, true);
        return TWexFillArea::Create(props_, ring, &brush, Name, kFillOrdinary, 0);
    }
    if (style == 111) {
        // An outline is not a fill area, so it takes ordinary line values and goes straight to the
        // list even when it has a curve number.
        props_.LineWidth = 1;
        props_.LineType = 1;
        if (IsZero(k - 100)) {
            if (circular) return std::make_unique<TWexCircle>(props_, c, r);
            return std::make_unique<TWexEllipse>(props_, c, r, f, t);
        }
        if (circular)
            return std::make_unique<TWexArc>(props_, c, r, NormalizeRadians(s + t), NormalizeRadians(e + t), 0, nullptr,
                                             nullptr);
        return std::make_unique<TWexEllipseArc>(props_, c, r, f, t, toAngle(s, r), toAngle(e, r), 0);
    }
    return nullptr;
}

// Picks the method by the element's class; plain lines never get here because ReadElement handles
// them. Insertions are only noted, since their definitions come later in the file, and they, like
// image texts and unknown kinds, return null.
std::unique_ptr<TWexData> TJwwReader::Figure(const CData& D, const TFigureSink& Sink) {
    if (const auto* e = dynamic_cast<const CDataEnko*>(&D)) return CircleFigure(*e);
    if (const auto* p = dynamic_cast<const CDataTen*>(&D)) return MarkerFigure(*p);
    if (const auto* m = dynamic_cast<const CDataMoji*>(&D)) return TextFigure(*m, true);
    if (const auto* s = dynamic_cast<const CDataSunpou*>(&D)) return DimensionFigure(*s, Sink);
    if (const auto* s = dynamic_cast<const CDataSolid*>(&D)) return SolidFigure(*s);
    if (const auto* b = dynamic_cast<const CDataBlock*>(&D)) {
        insertions_.push_back({Convert(b->m_insert), b->m_dScaleX, b->m_dScaleY, b->m_dAngle, b->m_nNumber});
        return nullptr;
    }
    return nullptr;
}

// Converts one element in three steps: common properties, figure, destination. Consecutive lines
// with one nonzero curve number are gathered, so A-B, B-C and C-D of curve 5 become the polyline
// A, B, C, D; a line of curve 0 stands alone.
void TJwwReader::ReadElement(const CData& D, const TFigureSink& Sink, TSolidMerge& Solids) {
    const bool line = D.GetRuntimeClass() == VT_RUNTIME_CLASS(CDataSen);
    const bool mapsLineType = line || dynamic_cast<const CDataEnko*>(&D) || dynamic_cast<const CDataSunpou*>(&D);
    CommonProps(D, mapsLineType);
    // Any other kind ends the open curve, even with the same number, and the polyline is added
    // before the new figure, which keeps the order of the file.
    if (!line) CloseCurve(Sink);
    std::unique_ptr<TWexData> figure;
    try {
        if (line) {
            const auto& l = static_cast<const CDataSen&>(D);
            const TCood a = Convert(l.m_start), b = Convert(l.m_end);
            if (D.m_lGroup == 0) {
                CloseCurve(Sink);
                figure = std::make_unique<TWexLine>(props_, a, b, nullptr, nullptr);
            } else if (curveOpen_ && D.m_lGroup == previousCurve_) {
                curvePoints_.push_back(b);
            } else {
                CloseCurve(Sink);
                curveOpen_ = true;
                curveProps_ = props_;
                curvePoints_ = {a, b};
            }
        } else {
            figure = Figure(D, Sink);
        }
    } catch (const platform::vcl::Exception&) {
        // A degenerate element (a line of no length, a ring that cannot close) yields
        // nothing; the reading goes on.
        figure.reset();
    }
    previousCurve_ = D.m_lGroup;
    if (!figure) return;
    // A solid of curve 0 is added at once, and so is a line or outline made from a solid; only
    // fill areas with a curve number wait for the merge.
    if (D.m_lGroup != 0 && figure->Kind == ftFillArea) {
        Solids.Add(std::unique_ptr<TWexFillArea>(static_cast<TWexFillArea*>(figure.release())));
        return;
    }
    Sink(std::move(figure));
}

void TJwwReader::ReadBlocks(CArchive& Ar) {
    // Members lie about the block's origin; the factor stays.
    halfWidth_ = halfHeight_ = 0;
    const std::uint32_t count = jww::ReadListCount(Ar, true);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t mark = Ar.LoadMark();
        std::unique_ptr<CObject> object(jww::AtListPosition(
            true, i + 1, [&] { return Ar.ReadNewObject(VT_RUNTIME_CLASS(CData)); }));
        // Freed once it is copied: a later reference to it, or to a member of it, is refused.
        Ar.ForgetObjectsSince(mark);
        auto* list = dynamic_cast<CDataList*>(object.get());
        // Read catches this and ends the reading with success; a null object lands here as well.
        if (list == nullptr) throw TJwwBlocksEnded();
        TWexDataList members;
        const TFigureSink sink = [&](std::unique_ptr<TWexData> f) {
            if (f) members.push_back(std::move(f));
        };
        CommonProps(*list, false);
        previousCurve_ = list->m_lGroup;
        // The block's own solids of one curve merge among themselves, before the block is
        // copied to its insertions.
        TSolidMerge blockSolids;
        for (POSITION pos = list->m_elements.GetHeadPosition(); pos != nullptr;) {
            const auto* member = static_cast<const CData*>(list->m_elements.GetNext(pos));
            ReadElement(*member, sink, blockSolids);
        }
        // A curve still open would run on into the next block, and its polyline and the merged
        // solids must be among the members before the block is built.
        CloseCurve(sink);
        blockSolids.Flush(sink, true);
        // An empty definition still takes its place, so that the numbers of later blocks keep
        // matching their index.
        if (members.empty())
            blocks_.push_back(nullptr);
        else
            blocks_.push_back(TWexSfigloc::CreateFromMembers(props_, false, members, list->m_strName.str()));
    }
}

void TJwwReader::PlaceBlocks() {
    // Every insertion copies its block: a small file of many insertions of a large block
    // would multiply without end. The copies stay within a budget that grows with the
    // file; insertions beyond it are left out.
    std::uint64_t budget = std::max<std::uint64_t>(kMinPlacedMembers, kPlacedMembersPerByte * fileSize_);
    for (const TInsertion& ins : insertions_) {
        // A block number that names no definition, and a scale that would flatten the
        // block or blow it up, leave the insertion out.
        if (ins.Number >= blocks_.size() || !blocks_[ins.Number]) continue;
        if (!std::isfinite(ins.ScaleX) || !std::isfinite(ins.ScaleY) || IsZero(ins.ScaleX) || IsZero(ins.ScaleY) ||
            !std::isfinite(ins.Angle))
            continue;
        const auto members = static_cast<std::uint64_t>(static_cast<TWexSfigloc&>(*blocks_[ins.Number]).GetChildCount());
        // Ends the placing altogether: smaller insertions further on are left out too.
        if (members > budget) break;
        budget -= members;
        std::unique_ptr<TWexData> copy;
        blocks_[ins.Number]->Clone(copy, true, true);
        // Scaled first, while the copy still lies on the block's own axes; after the turn, unequal
        // factors would skew it.
        copy->Scale(ins.ScaleX, ins.ScaleY);
        // Turned about the block's origin, then moved to the insertion point.
        copy->RotateMove(TCood{}, ins.Point.X, ins.Point.Y, ins.Angle);
        canvas_.AddData(std::move(copy), false);
    }
}

void TJwwReader::FlushSolids(bool Merge) {
    if (Merge) SetProgressText("ｿﾘｯﾄﾞのﾏｰｼﾞ中");
    solids_.Flush([&](std::unique_ptr<TWexData> f) { canvas_.AddData(std::move(f), false); }, Merge);
}

void TJwwReader::ReadImages(CArchive& Ar) {
    SetProgressText("同梱画像の解凍中");
    if (Ar.GetRemainingBytes() == 0) return;
    std::uint32_t count = 0;
    Ar >> count;
    // Each image takes at least its name's prefix and its byte count.
    Ar.CheckRemaining(count, 5);
    for (std::uint32_t i = 0; i < count; ++i) {
        CString stored;
        std::uint32_t size = 0;
        Ar >> stored >> size;
        // Checked before the buffer is sized, so a size larger than the rest of the file does not
        // reserve memory.
        Ar.CheckRemaining(size, 1);
        TMemoryStream data;
        data.SetSize(size);
        // The bytes are taken out of the archive before decoding, so the next image is found even
        // when this one fails.
        Ar.EnsureRead(data.Memory(), size);
        data.SetPosition(0);
        std::string name = stored.str();
        // ".gz" in any case marks a compressed picture; the name drops it.
        const std::string plain = ReplaceAllText(name, ".gz", "");
        try {
            std::unique_ptr<platform::vcl::TBitmap> bitmap;
            if (plain != name) {
                name = plain;
                bitmap = ReadGzipBitmap(&data);
            } else {
                bitmap = std::make_unique<platform::vcl::TBitmap>();
                bitmap->LoadFromStream(&data);
            }
            images_[name] = std::move(bitmap);
        } catch (const platform::vcl::Exception&) {
            // A picture that does not decode: its references yield nothing.
        }
    }
}

// Resolves the references noted by TextFigure. "^@BM%temp%plan_bmp.bmp,200,100" looks up
// "plan_bmp.bmp", gets 200 by 100 as its size and "plan.bmp" as its file name. A reference to a
// picture that was not read is passed over.
void TJwwReader::MakeImages() {
    SetProgressMax(static_cast<int>(references_.size()));
    SetProgressPos(0);
    for (const TImageReference& ref : references_) {
        TImageStruct record;
        const std::vector<std::string> parts = SplitImageReference(ref.Text);
        double width = 0, height = 0;
        const auto image = parts.empty() ? images_.end() : images_.find(parts[0]);
        // A size that is missing, not a number or not positive leaves the reference out.
        if (image != images_.end() && parts.size() >= 3 && ParseImageLength(parts[1], width) &&
            ParseImageLength(parts[2], height)) {
            // The text's start is the lower left corner: start (10, 20) with 200 by 100 gives the
            // top left (10, 120) and the bottom right (210, 20).
            record.TopLeft = TCood{ref.Start.X, ref.Start.Y + height, 0};
            record.BottomRight = TCood{ref.Start.X + width, ref.Start.Y, 0};
            record.FileName = JwwImageFileName(image->first);
            record.TransparentColor = canvas_.GetPenColor(0);
            record.Extra = 0;
            try {
                auto picture = std::make_unique<platform::vcl::TPicture>();
                picture->SetGraphic(image->second.get());
                auto figure = TWexImage::Create(ref.Props, std::move(picture), record, true);
                figure->RotateMove(ref.Start, 0, 0, ref.Angle);
                canvas_.AddData(std::move(figure), false);
            } catch (const platform::vcl::Exception&) {
                // A picture the image figure cannot take: the reference yields nothing.
            }
        }
        StepProgress(1);
    }
}

// Loads the whole file into memory and then takes its parts in the order they are stored. The
// default parameters are written before the file is opened, so they are in force even when the
// file turns out not to be JWW or cannot be read.
std::int32_t TJwwReader::Read(const std::string& FileName) {
    TFileParamStruct& F = ctrl_.FileParams;
    F.HeadSettings.Flag1 = 0;
    F.HeadSettings.Flag2 = false;
    F.HeadSettings.Point1 = TCood{10.0, 10.0, 0};
    F.HeadSettings.Point2 = TCood{};
    F.HeadSettings.Kind = 1;
    F.HeadSettings.Color = 0x808000;
    F.TextStyles.clear();
    for (int i = 1; i <= 10; ++i) {
        auto style = std::make_unique<TCharSet>();
        style->Name = "Jwc_f" + std::to_string(i);
        style->Base.FontName = kFontName;
        style->Base.Color = 0;
        F.TextStyles.push_back(std::move(style));
    }
    F.Point3 = TCood{};
    F.Byte3 = 1;
    ReadPrintSettings(1, F.PrintSettings);

    std::vector<std::uint8_t> bytes;
    {
        TSharedStreamScope scope(ctrl_, FileName, platform::vcl::fmOpenRead | platform::vcl::fmShareDenyNone);
        platform::vcl::TStream* stream = ctrl_.Stream();
        const std::int64_t size = stream->GetSize();
        // The memory file below takes its length as an unsigned, so the size has to fit into 32
        // bits.
        if (size < 0 || size > 0xFFFFFFFFLL) throw platform::vcl::EReadError("JWWファイルが大きすぎます");
        bytes.resize(static_cast<std::size_t>(size));
        if (size > 0) stream->ReadBuffer(bytes.data(), size);
    }
    fileSize_ = bytes.size();
    SetProgressMax(static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF)));
    if (bytes.size() < 8 || std::memcmp(bytes.data(), jww::kJwwSignature, 8) != 0) return kJwwNotThisFormat;

    // Declared before the archive, so it is held until the archive and the memory file are gone;
    // the version set below has to stay in force while elements are read.
    CJwwArchiveLock lock;
    CMemFile file(bytes.data(), static_cast<unsigned>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.m_strFileName = FileName;
    const auto position = [&] { return static_cast<int>(bytes.size() - ar.GetRemainingBytes()); };
    try {
        std::uint8_t signature[8];
        ar.EnsureRead(signature, 8);
        ar >> version_;
        // The elements are created from the archive without being handed the version, so it is set
        // here, before the first of them is read.
        JwwSetArchiveVersion(static_cast<int>(version_));
        ReadHead(ar, version_);
        const std::uint32_t count = jww::ReadListCount(ar, false);
        // With no elements there is nothing to place, so the block definitions and images after
        // the list are not read.
        if (count == 0) return kJwwReadOk;
        const TFigureSink toCanvas = [&](std::unique_ptr<TWexData> f) { canvas_.AddData(std::move(f), false); };
        try {
            for (std::uint32_t i = 0; i < count; ++i) {
                SetProgressPos(position());
                const std::size_t mark = ar.LoadMark();
                std::unique_ptr<CObject> object(jww::AtListPosition(
                    false, i + 1, [&] { return ar.ReadNewObject(VT_RUNTIME_CLASS(CData)); }));
                // Freed once it is converted: a block's member naming it again is refused.
                ar.ForgetObjectsSince(mark);
                if (auto* d = dynamic_cast<CData*>(object.get())) {
                    if (dynamic_cast<CDataList*>(d) != nullptr) {
                        CloseCurve(toCanvas);
                        continue;
                    }
                    ReadElement(*d, toCanvas, solids_);
                }
            }
            // The drawing's last curve has to reach the canvas before ReadBlocks, which gives
            // CloseCurve the sink of a block.
            CloseCurve(toCanvas);
            try {
                ReadBlocks(ar);
            } catch (const TJwwBlocksEnded&) {
                // Nothing after the block definitions is read: no placement, no merge.
                FlushSolids(false);
                return kJwwReadOk;
            }
        } catch (...) {
            // The figures read so far stay in the container.
            CloseCurve(toCanvas);
            // The first solid of each curve is saved without merging; the error then goes on to
            // the outer handlers, which turn archive errors into EReadError.
            FlushSolids(false);
            throw;
        }
        // Placing needs all the definitions, and MakeImages needs the pictures, so neither can
        // move up. A failure from here on no longer passes the inner handler, but the blocks and
        // solids are in the container before ReadImages starts.
        PlaceBlocks();
        FlushSolids(true);
        ReadImages(ar);
        MakeImages();
        SetProgressPos(position());
    } catch (const jww::CJwwListException& e) {
        throw platform::vcl::EReadError("JWWファイルを読み込めません: " + FileName + "\n" +
                                        jww::ListFailureText(e));
    } catch (const CArchiveException&) {
        throw platform::vcl::EReadError("JWWファイルを読み込めません: " + FileName);
    } catch (const CMemoryException&) {
        throw platform::vcl::EReadError("JWWファイルを読み込めません: " + FileName);
    }
    return kJwwReadOk;
}

}  // namespace

std::int32_t ReadJwwFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas) {
    TJwwReader reader(Ctrl, Canvas);
    return reader.Read(FileName);
}

}  // namespace tallis
