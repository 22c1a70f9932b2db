// The SXF writer: tables, part figures per group, the sheet with its own figures, the
// placements of the part figures and the drawing title, through one SXF engine.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_sxf.h"
#include "cad/wexformat/files/wex_sxf_attributes.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_dim.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_hatch.h"
#include "cad/wexformat/model/wex_image.h"
#include "cad/wexformat/model/wex_tiff.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_textbox.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_sfigloc.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_survey.h"
#include "cad/wexformat/model/wex_text.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/rtl/file_names.h"

namespace tallis {

namespace {

using namespace platform::sxf;

constexpr double kTwoPi = 2 * std::numbers::pi;
// The colour table holds the 16 predefined colours and at most 240 user colours, the
// most a file can name.
constexpr std::size_t kMaxColours = 256;

// The kinds written, in the order they are taken inside a group and layer.
constexpr std::uint8_t kDrawnKinds[] = {ftFillArea, ftHatch, ftMarker, ftLine, ftPolyline, ftSpline,  ftCircle,
                                        ftArc,      ftEllipse, ftEllipseArc, ftText, ftDim,    ftSurveyPt, ftSurveyArea,
                                        ftMultiText, ftCellTable};

// Target must have room for kTextSize bytes, because the length limit is that constant and not the
// real size of the buffer. Text that doesn't fit is cut without an error, and the result is closed
// by a zero byte whether it was cut or not.
void CopyText(char* Target, const std::string& Text) {
    // 256 bytes at most, never half a double-byte character.
    std::size_t n = 0;
    while (n < Text.size()) {
        const auto c = static_cast<unsigned char>(Text[n]);
        // The ranges 0x81 to 0x9F and 0xE0 to 0xFC are the lead bytes of Shift_JIS double-byte
        // characters. If one byte is left before the limit and a lead byte comes next, n + 2
        // passes kTextSize - 1 and the loop stops, so the text ends one byte short instead of with
        // half a character.
        const std::size_t w = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
        if (n + w > kTextSize - 1) break;
        n += w;
    }
    // A lead byte as the last byte of Text still counts as two, which puts n one past the end.
    // Without this clamp the copy would read beyond the string.
    n = std::min(n, Text.size());
    std::memcpy(Target, Text.data(), n);
    Target[n] = '\0';
}

// Strips blanks alone; tabs and line breaks stay. A string that is empty or all blanks comes back
// empty, which the callers use as the signal to put in a default name for a layer, a part figure
// or a composite figure.
std::string Trim(const std::string& S) {
    const std::size_t a = S.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return S.substr(a, S.find_last_not_of(' ') - a + 1);
}

// Writes one SXF file in two passes. Run first lets Collect register the colours, fonts, widths
// and line types that the figures need and mark the layers and groups in use. It then writes the
// tables, the composite curves, the definitions, the part figures and the sheet, in that order, as
// later features refer to earlier ones by code, curve id or name. The tables, the coordinate state
// and the curve list are members filled on the way, so one object serves one file.
class TSxfWriter {
public:
    // Ctrl, Canvas and Options are kept as references and must outlive the writer. The version
    // field may fill its array without a closing zero, hence strnlen; an empty one becomes "3.1".
    // The version's first character later decides which features are written.
    TSxfWriter(TWexFileCtrl& Ctrl, const TWexCanvas& Canvas, const TExportOptions& Options, std::uint8_t Kind,
               std::int32_t LinkMode)
        : ctrl_(Ctrl), canvas_(Canvas), options_(Options), kind_(Kind), linkMode_(LinkMode) {
        version_ = std::string(Options.SxfVersion, strnlen(Options.SxfVersion, sizeof Options.SxfVersion));
        if (version_.empty()) version_ = "3.1";
        // The mask keeps the sheet group between 0 and 15, the range of the 16-entry group arrays.
        // A setting of 17 would become group 1.
        sheetGroup_ = Options.SheetGroup & 15;
    }

    void Run(const std::string& Path);

private:
    // Scope 0 takes everything, scope 1 the current group with all its layers, and any other value
    // the layers that are switched on in a group that is switched on. Both passes ask this
    // function, so a layer skipped while collecting is skipped while writing.
    bool InScope(int G, int L) const {
        if (options_.DataScope == 0) return true;
        if (options_.DataScope == 1) return G == canvas_.CurrentGroup;
        return ctrl_.FileParams.GroupStates[G] != 0 && ctrl_.FileParams.LayerStates[G][L] != 0;
    }
    template <class Fn>
    void ForKindFigures(std::uint8_t K, int G, int L, Fn&& Visit) const {
        const int n = canvas_.GetLayerDataCount(K, static_cast<std::uint8_t>(G), false, static_cast<std::uint8_t>(L));
        for (int i = 0; i < n; ++i) {
            const TWexData* f = canvas_.GetLayerData(K, static_cast<std::uint8_t>(G), i, static_cast<std::uint8_t>(L));
            // A null or deleted figure is passed over here, so visitors get a live reference and
            // need no test of their own.
            if (f && !f->Deleted()) Visit(*f);
        }
    }
    template <class Fn>
    void ForFigures(int G, int L, Fn&& Visit) const {
        // Takes the kinds inside a single layer, which is enough for the collecting pass. The
        // order in which figures arrive here decides the codes of user colours and fonts, since
        // both lists grow in order of first use.
        for (std::uint8_t k : kDrawnKinds) ForKindFigures(k, G, L, Visit);
    }
    // The drawn figures of group G on layers in scope, kind by kind over all layers, so
    // that the fills of every layer lie under the lines of every layer.
    template <class Fn>
    void ForScopeFiguresByKind(int G, Fn&& Visit) const {
        for (std::uint8_t k : kDrawnKinds)
            for (int l = 0; l < 256; ++l)
                if (InScope(G, l)) ForKindFigures(k, G, l, Visit);
    }

    // ---- Collecting pass ----
    std::int32_t SwapBlackWhite(std::int32_t C) const {
        // Swaps pure black and pure white and leaves any other colour alone; 0x010101 stays as it
        // is. RegisterColour and ColourCode both call it before searching. If just one did, a
        // swapped colour would not be found under its code.
        if (!options_.BlackWhiteSwap) return C;
        if (C == 0x000000) return 0xFFFFFF;
        if (C == 0xFFFFFF) return 0x000000;
        return C;
    }
    // A colour's code is its position in colours_ plus one. The list starts with the predefined
    // colours, for which a use flag is set, and a new colour is appended behind them: the first
    // user colour lands at index 16 and gets code 17. Once the list is full, further colours are
    // dropped and ColourCode answers 1 for them.
    void RegisterColour(std::int32_t C) {
        C = SwapBlackWhite(C);
        const auto it = std::find(colours_.begin(), colours_.end(), C);
        if (it != colours_.end()) {
            const auto index = static_cast<std::size_t>(it - colours_.begin());
            if (index < 16) colourUsed_[index] = true;
            return;
        }
        if (colours_.size() < kMaxColours) colours_.push_back(C);
    }
    void RegisterLineType(std::uint8_t LineType) {
        const int code = WexLineTypeToSxf(LineType);
        // Codes outside 1 to 12 have no predefined line type to mark and are ignored. Code 1 sets
        // entry 0.
        if (code >= 1 && code <= 12) lineTypeUsed_[code - 1] = true;
    }
    // The converted width is used as an index into a table of six without a range test, so this
    // relies on SxfWidthToWex returning 1 to 6 for whatever width a figure stores.
    void RegisterWidth(std::uint8_t Width) { widthUsed_[SxfWidthToWex(Width) - 1] = true; }
    void RegisterFont(const std::string& Name) { FontCode(Name, true); }
    // Looks a font up by name, ignoring ASCII case, and returns its 1-based position. With Add
    // set, an unknown name is appended; without it the answer is 1. Run writes the font table in
    // this same order, so the list must not change once the tables are out. An empty name stands
    // for the default font in both uses.
    int FontCode(const std::string& Name, bool Add) {
        const std::string name = Name.empty() ? "ＭＳ ゴシック" : Name;
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            if (platform::text::CompareIgnoreAsciiCase(fonts_[i], name) == 0) return static_cast<int>(i) + 1;
        if (!Add) return 1;
        fonts_.push_back(name);
        return static_cast<int>(fonts_.size());
    }
    // Line type 0 marks an auxiliary line, which is written just when the option asks for it.
    // Collect and the writing methods must apply the same test, or a figure would be written
    // without its colour, width and layer being registered.
    bool AuxiliaryAllowed(const TWexData& F) const { return F.LineType != 0 || options_.AuxiliaryLines; }
    bool Collect(const TWexData& F);

    // ---- Values of features ----
    int ColourCode(std::int32_t C) const {
        // The same swap as in RegisterColour, so the search runs on the value that was stored. A
        // colour that was never registered or didn't fit in the table gets code 1.
        C = SwapBlackWhite(C);
        const auto it = std::find(colours_.begin(), colours_.end(), C);
        return it == colours_.end() ? 1 : static_cast<int>(it - colours_.begin()) + 1;
    }
    // The table holds -1 for a layer nothing was collected on. Raising it to 0 keeps a negative
    // code out of the records.
    int LayerCode(const TWexData& F) const { return std::max(0, layerCodes_[F.Group & 15][F.Layer]); }
    // Chooses how paper values of group G are converted until the next call: S_ divides points, L_
    // divides lengths and R_ is subtracted from angles. It must run before anything of the group
    // is written, because Point, Length and Angle read these members and don't take a group
    // themselves.
    void SetCoordinateState(int G) {
        if (G == sheetGroup_) {
            // The sheet's own figures stay in paper millimetres: both divisors are 1 and nothing
            // is turned.
            survey_ = false;
            S_ = L_ = 1;
            R_ = 0;
        } else if (options_.CoordSystem == 1) {
            // In survey coordinates PaperToSurvey already yields full-size points, so S_ is 1,
            // while lengths are still paper sizes and need the group scale. WritePlacement turns
            // the part figure by the same angle that R_ takes away here.
            survey_ = true;
            S_ = 1;
            R_ = kTwoPi - canvas_.GetSurveyAngle(static_cast<std::uint8_t>(G));
            L_ = canvas_.GetGroupScale(static_cast<std::uint8_t>(G));
        } else {
            survey_ = false;
            // Without survey coordinates points and lengths share the group scale. At a scale of
            // 0.01 a paper length of 50 is written as 5000, and the placement ratio of 0.01 brings
            // it back to 50 on the sheet.
            S_ = L_ = canvas_.GetGroupScale(static_cast<std::uint8_t>(G));
            R_ = 0;
        }
        group_ = G;
    }
    // The point as written, less the converted placement point of the composite figure
    // being defined: a placement point is converted like every other point, in survey
    // coordinates as well.
    TCood Point(const TCood& P) const {
        // offset_ is zero except while the contents of a composite figure are written. The
        // subtraction comes after the conversion, so the offset must itself be a converted point.
        const TCood q = Converted(P);
        return TCood{q.X - offset_.X, q.Y - offset_.Y, 0};
    }
    TCood Converted(const TCood& P) const {
        TCood q = P;
        if (survey_) {
            // The axes change places: the survey Y becomes the written x and the survey X the
            // written y, both times 1000. A survey point X = 10, Y = 20 is written as (20000,
            // 10000).
            TCood s;
            canvas_.PaperToSurvey(static_cast<std::uint8_t>(group_), P, s, 9);
            q = TCood{s.Y * 1000, s.X * 1000, 0};
        }
        return TCood{q.X / S_, q.Y / S_, 0};
    }
    double Length(double V) const { return V / L_; }
    // Takes radians and returns degrees from 0 up to, but not including, 360. With R_ at 0, -pi/6
    // becomes 330.
    double Angle(double A) const {
        double a = std::fmod(A - R_, kTwoPi);
        if (a < 0) a += kTwoPi;
        double d = a * 180 / std::numbers::pi;
        // A tiny negative angle plus a full turn can round to exactly one turn, so the degrees are
        // reduced once more. Values within a millionth of 360 then become 0, which keeps a
        // direction of zero from being written as 359.9999999.
        d = std::fmod(d, 360.0);
        if (d < 0) d += 360;
        if (std::fabs(d - 360) < 1e-6) d = 0;
        return d;
    }

    // ---- Features ----
    void Check(int Result, const char* What) {
        if (Result >= 0) return;
        char text[kMessageTextSize] = {};
        int code = 0;
        engine_.PopMsg(nullptr, &code, text);
        throw ESxfWriteError(std::string(What) + ": " + text);
    }
    // Name selects the feature type and Record must be the matching struct: the pointer is
    // untyped, so the compiler can't notice a wrong pair.
    void Feature(const char* Name, const void* Record) { Check(engine_.WriteNextFeature(Name, Record), Name); }
    void WriteFigure(const TWexData& F);
    void WriteLine(int Layer, int Colour, int Type, int Width, const TCood& A, const TCood& B);
    void WritePolyline(int Layer, int Colour, int Type, int Width, const std::vector<TCood>& Points);
    void WriteEndMark(const TWexData& F, const TArrowRecord* Mark, const TCood& End, double Direction);
    void WriteText(const TWexText& T);
    // The frame lines of a text by its frame flags: the underline (bit 2) from corner 1 (3
    // when vertical) to corner 2, the box (bit 3) through the corners 1, 4, 3, 2, 1.
    void WriteFrameLines(int Layer, int Colour, int Width, std::uint8_t Flags, const TTextFrame& Box, bool Vertical);
    void FillTextBlock(const TWexText& T, TextBlock& B);
    void WritePlacement(int G);
    // A figure in a part figure or the sheet: tied to the attribute file, its placement;
    // else its features.
    void WritePlaced(const TWexData& F);
    void WriteCompositeDefinitions(int G);
    // Survey points, land lots and images have no place in a composite figure's
    // definition, nor have values on a leader.
    static bool DefinitionMember(const TWexData& F) {
        if (F.Kind == ftSurveyPt || F.Kind == ftSurveyArea || F.Kind == ftImage) return false;
        return F.Kind != ftDim || static_cast<const TWexDim&>(F).GetDimKind() != dkLeader;
    }
    // Filled areas: a clear brush without a bitmap fills nothing and is not written.
    static bool Hollow(const TWexFillArea& A) {
        return !A.ShadeBitmap && (!A.Brush || (A.Brush->Style == platform::vcl::bsClear && !A.Brush->Bitmap()));
    }
    // A missing brush counts as colour 0. Collect registers this value and WriteFillArea looks it
    // up, so both have to go through this function.
    static std::int32_t FillColour(const TWexFillArea& A) { return A.Brush ? static_cast<std::int32_t>(A.Brush->Color) : 0; }
    // How a hatch goes out: bricks and symbols of an "sxf" symbol as tiles; hatches of an
    // outside definition named "sxf_..." by that name; families of lines, at most four, as
    // hatching; other symbol and outside hatches drawn out as the figures they generated;
    // a pattern the model does not know not at all.
    enum class THatchForm { Tiles, Named, Hatching, DrawnOut, None };
    // Collect and WriteHatch both decide by this function. If they judged a hatch differently, the
    // colours, widths and types it names would be missing from the tables.
    static THatchForm HatchForm(const TWexHatch& H) {
        switch (H.Pattern.Kind) {
        case wex_1Line: case wex_2Line: case wex_3Line: case wex_XLine: case wex_Lattice: case wex_2Lattice:
            return THatchForm::Hatching;
        case wex_Renga:
            return THatchForm::Tiles;
        case wex_Symbol:
            // rfind with position 0 is a test for a prefix. Here "sxf" is enough, while the
            // outside definitions below need "sxf_" with the underscore.
            return H.PatternName.rfind("sxf", 0) == 0 ? THatchForm::Tiles : THatchForm::DrawnOut;
        case wex_ExtLine:
        case wex_ExtSymbol:
            if (H.PatternName.rfind("sxf_", 0) == 0) return THatchForm::Named;
            // An outside line pattern of four lines goes out as hatching; one of five is drawn
            // out. An outside symbol pattern is never written as hatching, whatever its line
            // count.
            return H.Pattern.Kind == wex_ExtLine && H.Pattern.LineCount <= 4 ? THatchForm::Hatching
                                                                            : THatchForm::DrawnOut;
        default:
            return THatchForm::None;
        }
    }
    // The composite curves of a hatch's member filled areas, its holes.
    std::vector<std::int32_t> HatchHoles(const TWexHatch& H) const {
        std::vector<std::int32_t> ids;
        for (const auto& m : H.Members)
            if (m && m->Kind == ftFillArea && CurveId(m.get())) ids.push_back(CurveId(m.get()));
        return ids;
    }
    void WriteCurves(int G);
    // A survey point is drawn unless its group hides survey points (display 2) or its kind.
    bool SurveyPointShown(const TWexSurvey& P) const {
        const TSurveySeting& s = canvas_.GetSurveySetting(P.Group);
        const std::uint8_t kind = P.Record.PointKind;
        // A point kind beyond the end of KindShow has no switch of its own and counts as shown.
        return s.PointDisplay != 2 && (kind >= s.KindShow.size() || s.KindShow[kind] != 0);
    }
    void WriteSurveyPoint(const TWexSurvey& P);
    // The runs of a line of a multi-line text between its escape sequences (the escape
    // character, a letter, a value, ";"): C the colour, F the font, S the character size,
    // U and u the underline on and off; each run with the state in force.
    struct TRunState {
        std::int32_t Colour;
        std::string Font;
        int Size;  // tenths of a millimetre
        bool Underline;
    };
    // Splits one line into runs and calls Visit with the state valid for each. For "ab", an escape
    // with "C255;" and then "cd", it visits "ab" in the text's own colour and "cd" in colour 255.
    // The state starts from the text's own settings at each call, so a change doesn't carry over
    // to the next line. Collect and WriteMultiText share this reading, which keeps the registered
    // fonts and colours in step with those written.
    template <class Fn>
    static void ForRuns(const TWexMultiText& M, std::string_view Line, Fn&& Visit) {
        TRunState state{M.Color, M.FontName, M.GetCharSize(), (M.StyleFlags & 0x04) != 0};
        std::size_t at = 0;
        while (at < Line.size()) {
            const std::size_t esc = Line.find(kTextEscape, at);
            const std::string_view run = Line.substr(at, esc == std::string_view::npos ? std::string_view::npos : esc - at);
            // Two sequences in a row, or one at the start of the line, leave an empty piece
            // between them, which is not visited.
            if (!run.empty()) Visit(state, run);
            if (esc == std::string_view::npos) break;
            const char letter = esc + 1 < Line.size() ? Line[esc + 1] : 0;
            const std::size_t semi = Line.find(';', esc);
            // An escape character at the very end of the line, or one followed directly by ";",
            // has no value. The bounds here then give an empty string instead of running past the
            // line.
            const std::size_t from = std::min(esc + 2, Line.size());
            const std::size_t to = semi == std::string_view::npos ? Line.size() : semi;
            // The value is copied because strtol needs a closing zero, which a view into the line
            // doesn't have.
            const std::string value(Line.substr(from, to > from ? to - from : 0));
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            const bool numeric = !value.empty() && end && *end == '\0';
            // A number that doesn't parse in full leaves colour and size as they were, and so does
            // a size of 0 or less. A font value is taken as it stands; if it is empty, FontCode
            // puts in the default font. U and u ignore any value, and unknown letters are skipped.
            switch (letter) {
            case 'C': if (numeric) state.Colour = static_cast<std::int32_t>(number); break;
            case 'F': state.Font = value; break;
            case 'S': if (numeric && number > 0) state.Size = static_cast<int>(number); break;
            case 'U': state.Underline = true; break;
            case 'u': state.Underline = false; break;
            default: break;
            }
            // A sequence without ";" takes in the rest of the line, so nothing after it is
            // written.
            at = semi == std::string_view::npos ? Line.size() : semi + 1;
        }
    }
    void WriteMultiText(const TWexMultiText& M);
    void WriteCellTable(const TWexCellTable& T);
    // Rasters: a definition of flag 3 whose frame is converted like every point of its
    // group, placed in the group's own part figure (or the sheet), and the picture saved
    // beside the SXF file after it is closed.
    struct TRaster {
        const TWexImage* Image;
        std::string Name;
        std::string File;
    };
    void WriteRasterDefinitions(int G, const std::string& Path);
    void WriteRasterPlacements(int G, int L);
    void SaveRasters(const std::string& Path) const;
    std::vector<TRaster> rasters_;
    // A land lot is drawn when it is visible and its group does not hide areas (display 2).
    bool LotShown(const TWexKakuti& L) const {
        return L.Visible != 0 && canvas_.GetSurveySetting(L.Group).AreaDisplay != 2;
    }
    void WriteLot(const TWexKakuti& L);
    // The dimensions written: the value alone and the linear ones.
    static bool DimWritten(const TWexDim& D) {
        const std::uint8_t k = D.GetDimKind();
        return k == dkValue || k == dkVertical || k == dkHorizontal || k == dkAligned || k == dkFree || k == dkAngle ||
               k == dkRadius || k == dkDiameter || k == dkArcLength || k == dkLeader;
    }
    void FillDimText(const TWexDim& D, TextBlock& B);
    void WriteDim(const TWexDim& D);
    int WriteCurve(const TWexData& Owner, const TWexRegionList& Region);
    void WriteBoundary(const TWexRegionList& Region, int Layer, int Colour, int Type, int Width);
    void WriteFillArea(const TWexFillArea& A);
    void WriteHatch(const TWexHatch& H);
    // Finds the curve by the address of the figure, so the object passed in must be the one
    // WriteCurves saw, not a copy. 0 means there is no curve, and the callers then leave the
    // figure or hole out.
    int CurveId(const TWexData* F) const {
        const auto it = std::find_if(curves_.begin(), curves_.end(), [F](const auto& P) { return P.first == F; });
        return it == curves_.end() ? 0 : it->second;
    }
    void WriteCompositePlacements(int G, int L);
    void WriteTitle();

    TWexFileCtrl& ctrl_;
    const TWexCanvas& canvas_;
    const TExportOptions& options_;
    // Decides in Run whether the file is opened in feature mode or in AP202 mode.
    std::uint8_t kind_;
    // Read just once, at the end of Run, to decide whether the version 2 raster message appears.
    std::int32_t linkMode_;
    std::string version_;
    int sheetGroup_ = 15;
    SxfEngine engine_;

    // Starts with the predefined colours, so codes 1 to 16 are taken from the beginning and user
    // colours follow.
    std::vector<std::int32_t> colours_{std::begin(kSxfColourValues), std::end(kSxfColourValues)};
    bool colourUsed_[16] = {};
    bool lineTypeUsed_[12] = {};
    bool widthUsed_[6] = {};
    std::vector<std::string> fonts_;
    // Three states: -1 when nothing was collected on the layer, 0 when something was and the layer
    // still waits for its table entry, and the SXF layer code once the table is written. The
    // writing methods test for a negative value to skip a layer.
    std::int32_t layerCodes_[16][256] = {};
    // Set when at least one figure of the group was collected. Groups without the flag get no
    // curves, no definitions, no part figure and no placement.
    bool usedGroup_[16] = {};
    std::vector<std::string> layerNames_;
    // Filled while the part figures are defined and read again when they are placed; the name is
    // the link between the two.
    std::string partNames_[16];

    // The coordinate state set by SetCoordinateState. S_ and L_ are divisors and must not be zero.
    bool survey_ = false;
    double S_ = 1, L_ = 1, R_ = 0;
    int group_ = 0;
    TCood offset_;
    // May be empty, in which case no figure is tied and each one is written directly.
    std::unique_ptr<TSxfAttributeWriter> attributes_;
    // Composite-curve ids of the filled areas and hatches, in writing order.
    std::vector<std::pair<const TWexData*, int>> curves_;
    // Definition names of the composite figures written.
    std::vector<std::pair<const TWexData*, std::string>> composites_;
};

// Registers what the writing pass will look up for F and returns whether F counts as drawn; Run
// marks its layer and group on that answer. Each case has to name the colours, fonts, widths and
// line types of the matching write method. A colour or font missed here is no error later but
// comes out as code 1.
bool TSxfWriter::Collect(const TWexData& F) {
    switch (F.Kind) {
    case ftMarker:
        if (!AuxiliaryAllowed(F)) return false;
        RegisterColour(F.Color);
        return true;
    case ftLine:
    case ftArc: {
        if (!AuxiliaryAllowed(F)) return false;
        RegisterColour(F.Color);
        RegisterWidth(F.LineWidth);
        RegisterLineType(F.LineType);
        const TArrowRecord* a0 = F.Kind == ftLine ? static_cast<const TWexLine&>(F).GetArrow(0)
                                                  : static_cast<const TWexArc&>(F).GetArrow(0);
        const TArrowRecord* a1 = F.Kind == ftLine ? static_cast<const TWexLine&>(F).GetArrow(1)
                                                  : static_cast<const TWexArc&>(F).GetArrow(1);
        // End marks are drawn continuous in width 1, whatever the line itself looks like, so both
        // must be in the tables.
        if ((a0 && a0->Kind) || (a1 && a1->Kind)) {
            RegisterLineType(1);
            RegisterWidth(1);
        }
        return true;
    }
    case ftPolyline:
    case ftSpline:
    case ftCircle:
    case ftEllipse:
    case ftEllipseArc:
        if (!AuxiliaryAllowed(F)) return false;
        RegisterColour(F.Color);
        RegisterWidth(F.LineWidth);
        RegisterLineType(F.LineType);
        return true;
    case ftText: {
        const auto& t = static_cast<const TWexText&>(F);
        RegisterColour(F.Color);
        RegisterFont(t.FontName);
        // 0x0C joins the underline bit 0x04 and the box bit 0x08. Either one makes WriteFrameLines
        // draw continuous lines in the text's width.
        if (t.FrameFlags & 0x0C) {
            RegisterWidth(F.LineWidth);
            RegisterLineType(1);
        }
        // Anything but a plain text is a label or balloon, whose leader has a colour and width of
        // its own.
        if (t.SubKind != kTextPlain) {
            const auto& label = static_cast<const TWexLabel&>(t);
            RegisterColour(label.LeaderColor);
            RegisterWidth(label.LeaderWidth);
            RegisterLineType(1);
        }
        return true;
    }
    case ftSurveyPt: {
        const auto& p = static_cast<const TWexSurvey&>(F);
        const TSurveySeting& s = canvas_.GetSurveySetting(F.Group);
        if (!SurveyPointShown(p)) return false;
        RegisterColour(F.Color);
        // Display 0 is the setting that shows label texts. With other settings just the marks are
        // written, so the label colours and fonts aren't needed.
        if (s.PointDisplay == 0) {
            for (int i = 0; i < 4; ++i) {
                if (!s.PointLabelShow[i]) continue;
                RegisterColour(s.PointLabelSettings[i].Base.Color);
                RegisterFont(s.PointLabelSettings[i].Base.FontName);
            }
        }
        return true;
    }
    case ftImage:
        // The frame that WriteRasterDefinitions draws around a picture. Colour, width and line
        // type must stay the same as there.
        RegisterColour(0xFF0000);
        RegisterWidth(1);
        RegisterLineType(1);
        return true;
    case ftCellTable: {
        const auto& t = static_cast<const TWexCellTable&>(F);
        for (const auto& row : t.Rows) {
            for (const auto& cell : row) {
                if (!cell.Shown) continue;
                for (const auto& b : cell.Borders) {
                    // The same test as in the border lambda of WriteCellTable: a border without
                    // style, or an auxiliary one without the option, is not drawn and needs no
                    // table entries.
                    if (!b.Style || (b.LineType == 0 && !options_.AuxiliaryLines)) continue;
                    RegisterColour(b.Color);
                    RegisterWidth(b.Width);
                    RegisterLineType(b.LineType);
                    RegisterLineType(1);
                }
                if (!cell.Text.empty()) {
                    RegisterColour(cell.TextSetting.Base.Color);
                    RegisterFont(cell.TextSetting.Base.FontName);
                }
            }
        }
        return true;
    }
    case ftMultiText: {
        const auto& m = static_cast<const TWexMultiText&>(F);
        RegisterColour(F.Color);
        RegisterFont(m.FontName);
        for (const auto& line : m.Lines)
            ForRuns(m, line.Text, [&](const TRunState& S, std::string_view) {
                RegisterColour(S.Colour);
                RegisterFont(S.Font);
                // The frame lines are drawn continuous in the text's width.
                if (S.Underline || (m.StyleFlags & 0x08)) {
                    RegisterWidth(F.LineWidth);
                    RegisterLineType(1);
                }
            });
        return true;
    }
    case ftSurveyArea: {
        const auto& lot = static_cast<const TWexKakuti&>(F);
        if (!LotShown(lot)) return false;
        const TSurveySeting& s = canvas_.GetSurveySetting(F.Group);
        // The auxiliary test covers the outline alone. The labels of a lot are written even when
        // its outline is left out, so the lot still counts as drawn.
        if (AuxiliaryAllowed(F)) {
            RegisterColour(F.Color);
            RegisterWidth(F.LineWidth);
            RegisterLineType(F.LineType);
        }
        for (int i = 0; i < 4; ++i) {
            if (!s.AreaLabelShow[i]) continue;
            RegisterColour(s.AreaLabelSettings[i].Base.Color);
            RegisterFont(s.AreaLabelSettings[i].Base.FontName);
        }
        return true;
    }
    case ftDim: {
        const auto& d = static_cast<const TWexDim&>(F);
        if (!DimWritten(d)) return false;
        RegisterColour(F.Color);
        // The text colour is used by the value-only dimension; the other kinds are written in the
        // figure's own colour.
        RegisterColour(d.GetTextColor());
        RegisterFont(d.Base.TextSetting.Base.FontName);
        RegisterWidth(1);
        RegisterLineType(1);
        return true;
    }
    case ftFillArea: {
        const auto& a = static_cast<const TWexFillArea&>(F);
        // A hollow area is refused together with its members. WriteCurves stops at the same point,
        // so the members have no curves either.
        if (Hollow(a)) return false;
        RegisterColour(F.Color);
        RegisterWidth(F.LineWidth);
        RegisterLineType(F.LineType);
        // An island is used only as a hole through its curve, so its fill colour never reaches a
        // feature.
        if (a.FillKind != kFillIsland) RegisterColour(FillColour(a));
        for (const auto& m : a.Members)
            if (m) Collect(*m);
        return true;
    }
    case ftHatch: {
        const auto& h = static_cast<const TWexHatch&>(F);
        const THatchForm form = HatchForm(h);
        RegisterColour(F.Color);
        RegisterWidth(F.LineWidth);
        RegisterLineType(F.LineType);
        // The line count may exceed the arrays of the pattern, so both limits are tested.
        for (int i = 0; i < h.Pattern.LineCount && i < kMaxHatchPatterns; ++i) {
            RegisterColour(h.Pattern.Colors[i]);
            // Hatching names each line's type and width as well.
            if (form == THatchForm::Hatching) {
                RegisterWidth(h.Pattern.Widths[i]);
                RegisterLineType(h.Pattern.LineTypes[i]);
            }
        }
        // A tile's colour is that of pattern line 0, however many lines the pattern counts.
        if (form == THatchForm::Tiles) RegisterColour(h.Pattern.Colors[0]);
        if (form == THatchForm::DrawnOut)
            for (const auto& g : h.Generated)
                if (g) Collect(*g);
        for (const auto& m : h.Members)
            if (m) Collect(*m);
        return true;
    }
    // A composite figure counts as drawn when at least one live member does. Collect stands in the
    // condition for each live member, so the loop goes on registering after the first success and
    // doesn't stop early.
    case ftSfigloc: {
        bool any = false;
        for (const auto& member : static_cast<const TWexSfigloc&>(F).Members)
            if (member && !member->Deleted() && Collect(*member)) any = true;
        return any;
    }
    default:
        return false;
    }
}

void TSxfWriter::WriteLine(int Layer, int Colour, int Type, int Width, const TCood& A, const TCood& B) {
    LineStruct r{};
    r.layer = Layer;
    r.color = Colour;
    r.type = Type;
    r.line_width = Width;
    // The ends are converted here, so callers hand over paper points. Converting them beforehand
    // would apply scale and offset twice.
    const TCood a = Point(A), b = Point(B);
    r.start_x = a.X;
    r.start_y = a.Y;
    r.end_x = b.X;
    r.end_y = b.Y;
    Feature("LINE", &r);
}

void TSxfWriter::WritePolyline(int Layer, int Colour, int Type, int Width, const std::vector<TCood>& Points) {
    PolylineStruct r{};
    r.layer = Layer;
    r.color = Colour;
    r.type = Type;
    r.line_width = Width;
    // The count must match the two coordinate lists, which get one entry per point in the loop
    // below.
    r.number = static_cast<std::int32_t>(Points.size());
    for (const TCood& p : Points) {
        const TCood q = Point(p);
        r.x.push_back(q.X);
        r.y.push_back(q.Y);
    }
    Feature("POLYLINE", &r);
}

// End points are paper points; the sizes are paper millimetres.
void TSxfWriter::WriteEndMark(const TWexData& F, const TArrowRecord* Mark, const TCood& End, double Direction) {
    // A missing mark, kind 0 and kinds above 11 draw nothing. Direction is the angle in radians
    // from End into the line, and the shapes below are laid out along it.
    if (!Mark || Mark->Kind == 0 || Mark->Kind > 11) return;
    const int layer = LayerCode(F), colour = ColourCode(F.Color);
    // Built in paper millimetres and converted like every other point.
    const double size = Mark->Size;
    const double D = Direction;
    const auto at = [&](double Dist, double A) { return TCood{End.X + Dist * std::cos(A), End.Y + Dist * std::sin(A), 0}; };
    const double pi = std::numbers::pi;
    switch (Mark->Kind) {
    case 2:
    case 5: {
        // Half the diagonal of a square with side size. For size 3 it is about 2.12, which puts
        // the four corners 1.5 to each side of End. The square turns with the line, and p0 is
        // repeated to close it.
        const double d = size * std::sqrt(2.0) / 2;
        const TCood p0 = at(d, D + pi / 4);
        WritePolyline(layer, colour, 1, 1, {p0, at(d, D - pi / 4), at(d, D + pi + pi / 4), at(d, D + pi - pi / 4), p0});
        break;
    }
    case 3:
    case 4:
    case 7: {
        CircleStruct r{};
        r.layer = layer;
        r.color = colour;
        r.type = 1;
        r.line_width = 1;
        const TCood c = Point(End);
        r.center_x = c.X;
        r.center_y = c.Y;
        // The circle has size as its diameter and stands centred on the end point.
        r.radius = Length(size / 2);
        Feature("CIRCLE", &r);
        break;
    }
    case 8: {
        // Two quarter arcs of radius size / 2 that meet at End and form an S. The first is centred
        // half a size ahead of End and runs from D + 90 to D + 180 degrees, finishing at End. The
        // second is centred half a size behind and runs from D - 90 to D, also finishing at End.
        for (int side : {1, -1}) {
            ArcStruct r{};
            r.layer = layer;
            r.color = colour;
            r.type = 1;
            r.line_width = 1;
            const TCood c = Point(at(side * size / 2, D));
            r.center_x = c.X;
            r.center_y = c.Y;
            r.radius = Length(size / 2);
            r.direction = 0;
            r.start_angle = Angle(side > 0 ? D + pi / 2 : D - pi / 2);
            r.end_angle = Angle(side > 0 ? D + pi : D);
            Feature("ARC", &r);
        }
        break;
    }
    case 9:
        // An open arrow: two strokes that meet at End and spread by the mark's angle to each side
        // of the direction.
        WritePolyline(layer, colour, 1, 1, {at(size, D + Mark->Angle), End, at(size, D - Mark->Angle)});
        break;
    case 10:
        // A slash through End. It reaches size to each side, so its whole length is twice the
        // size.
        WriteLine(layer, colour, 1, 1, at(size, D + Mark->Angle), at(size, D + Mark->Angle + pi));
        break;
    default:  // 1, 6, 11
        // The closed arrow head: the same two points as the open one, joined by a base line and
        // closed at End.
        WritePolyline(layer, colour, 1, 1, {End, at(size, D + Mark->Angle), at(size, D - Mark->Angle), End});
        break;
    }
}

// The text values every text-carrying feature shares.
void TSxfWriter::FillTextBlock(const TWexText& T, TextBlock& B) {
    // Flag 0 tells that there is no text; the other values are filled in all the same.
    B.flag = T.Text.empty() ? 0 : 1;
    B.font = FontCode(T.FontName, false);
    CopyText(B.str, T.Text);
    const TCood p = Point(T.Position);
    B.text_x = p.X;
    B.text_y = p.Y;
    if (!T.Vertical) {
        // The figure keeps its sizes in millimetres.
        B.height = Length(T.CharHeight);
        // SXF wants the extent of the whole text along its direction, not the width of one
        // character, so it is measured on the text box. For vertical text height and width change
        // roles: the box gives the height and the character the width.
        B.width = Length(TextBoxSideLength(false, T.Box));
        B.direct = 1;
    } else {
        B.height = Length(TextBoxSideLength(true, T.Box));
        B.width = Length(T.CharWidth);
        B.direct = 2;
    }
    B.spc = Length(T.CharSpacing);
    B.angle = Angle(T.Angle);
    B.slant = 0;
    // Base points run from 1 to 9; a stored alignment outside that range is moved to the nearest
    // end.
    B.b_pnt = std::clamp<int>(T.Alignment, 1, 9);
}

void TSxfWriter::WriteText(const TWexText& T) {
    const int layer = LayerCode(T), colour = ColourCode(T.Color);
    TextBlock b{};
    FillTextBlock(T, b);
    if (T.SubKind == kTextPlain) {
        TextStruct r{};
        r.layer = layer;
        r.color = colour;
        r.font = b.font;
        // Copying the whole array needs both str fields to have the same size, which here is the
        // size FillTextBlock writes into.
        std::memcpy(r.str, b.str, sizeof r.str);
        r.text_x = b.text_x;
        r.text_y = b.text_y;
        r.height = b.height;
        r.width = b.width;
        r.spc = b.spc;
        r.angle = b.angle;
        r.slant = 0;
        r.b_pnt = b.b_pnt;
        r.direct = b.direct;
        Feature("TEXT", &r);
    } else {
        // The cast holds because every kind other than a plain text is at least a label; a balloon
        // is a label as well and is cast further below.
        const auto& label = static_cast<const TWexLabel&>(T);
        LabelFixed fixed{};
        fixed.layer = layer;
        fixed.color = ColourCode(label.LeaderColor);
        fixed.type = 1;
        fixed.line_width = SxfWidthToWex(label.LeaderWidth);
        fixed.vertex_number = static_cast<std::int32_t>(label.LeaderPoints.size());
        std::vector<double> xs, ys;
        for (const TCood& p : label.LeaderPoints) {
            const TCood q = Point(p);
            xs.push_back(q.X);
            ys.push_back(q.Y);
        }
        // A leader without an end mark: code 7 at size 0.1.
        const bool marked = label.EndMark.Kind != 0;
        const int code = marked ? label.EndMark.Kind : 7;
        const double size = marked ? EndMarkToSxfArrowSize(label.EndMark) : 0.1;
        if (T.SubKind == kTextBalloon) {
            const auto& balloon = static_cast<const TWexBalloon&>(T);
            BalloonStruct r{};
            // Assigns just the common leading part of the record through its base class. The
            // vertex lists and the block have to be set separately.
            static_cast<LabelFixed&>(r) = fixed;
            r.vertex_x = xs;
            r.vertex_y = ys;
            const TCood c = Point(balloon.BalloonCentre);
            r.block.center_x = c.X;
            r.block.center_y = c.Y;
            r.block.radius = Length(balloon.BalloonRadius);
            r.block.arr_code = code;
            r.block.arr_r = size;
            r.block.text = b;
            Feature("BALLOON", &r);
        } else {
            LabelStruct r{};
            static_cast<LabelFixed&>(r) = fixed;
            r.vertex_x = xs;
            r.vertex_y = ys;
            r.block.arr_code = code;
            r.block.arr_r = size;
            r.block.text = b;
            Feature("LABEL", &r);
        }
    }
    // Frame lines follow the text for plain texts, labels and balloons alike, in the text's colour
    // and width and not in those of the leader.
    WriteFrameLines(layer, colour, SxfWidthToWex(T.LineWidth), T.FrameFlags, T.Box, T.Vertical != 0);
}

void TSxfWriter::WriteFrameLines(int Layer, int Colour, int Width, std::uint8_t Flags, const TTextFrame& Box,
                                 bool Vertical) {
    // Box index n holds corner n + 1, so an underline goes from Box[0], or from Box[2] for
    // vertical text, to Box[1]. The box flag is tested on its own, so a text can have both.
    if (Flags & 0x04) WriteLine(Layer, Colour, 1, Width, Vertical ? Box[2] : Box[0], Box[1]);
    if (Flags & 0x08) WritePolyline(Layer, Colour, 1, Width, {Box[0], Box[3], Box[2], Box[1], Box[0]});
}

// Sends a figure to its features by kind; a kind not listed writes nothing. The writing pass
// visits every live figure in scope, including those Collect refused, so each case has to repeat
// the test that Collect made.
void TSxfWriter::WriteFigure(const TWexData& F) {
    const int layer = LayerCode(F), colour = ColourCode(F.Color);
    const int type = WexLineTypeToSxf(F.LineType), width = SxfWidthToWex(F.LineWidth);
    switch (F.Kind) {
    case ftMarker: {
        if (!AuxiliaryAllowed(F)) return;
        const auto& m = static_cast<const TWexMarker&>(F);
        PointMarkerStruct r{};
        r.layer = layer;
        r.color = colour;
        const TCood p = Point(m.GetPosition());
        r.start_x = p.X;
        r.start_y = p.Y;
        // A marker keeps its shape in the line type. Values from 1 to 7 are marker codes; anything
        // else is written as code 3.
        r.marker_code = F.LineType >= 1 && F.LineType <= 7 ? F.LineType : 3;
        r.rotate_angle = Angle(m.Angle);
        // A marker of scale 1 is 2.5 in size, so a size of 5 gives a scale of 2.
        r.scale = m.Size / 2.5;
        Feature("POINT_MARKER", &r);
        break;
    }
    case ftLine: {
        if (!AuxiliaryAllowed(F)) return;
        const auto& l = static_cast<const TWexLine&>(F);
        const TCood a = l.GetEndPoint(1), b = l.GetEndPoint(2);
        WriteLine(layer, colour, type, width, a, b);
        const double d = std::atan2(b.Y - a.Y, b.X - a.X);
        // Each mark's direction points from its end into the line.
        WriteEndMark(F, l.GetArrow(0), a, d);
        WriteEndMark(F, l.GetArrow(1), b, d + std::numbers::pi);
        break;
    }
    case ftPolyline:
    case ftSpline: {
        if (!AuxiliaryAllowed(F)) return;
        if (F.Kind == ftSpline && static_cast<const TWexSpline&>(F).SplineKind == skClothoid && !version_.empty() &&
            version_[0] == '3') {
            const auto& c = static_cast<const TWexSpline&>(F);
            TClothoidParams params;
            // The call fills params and returns the turning sense, so it must come before the
            // parameter is tested below.
            const bool clockwise = c.GetClothoidParams(1.0, params);
            // A clothoid given from its end (A negative) is the mirrored spiral from the
            // same origin: the clockwise record. One without a parameter goes out as its
            // points.
            if (c.A != 0 && std::isfinite(c.A) && params.Parameter > 0) {
                ClothoidStruct r{};
                r.layer = layer;
                r.color = colour;
                r.type = type;
                r.line_width = width;
                const TCood b = Point(params.Origin);
                r.base_x = b.X;
                r.base_y = b.Y;
                r.parameter = Length(params.Parameter);
                r.direction = clockwise ? 1 : 0;
                // This angle is in degrees, while Angle expects radians and hands back degrees
                // with the coordinate rotation taken off.
                r.angle = Angle(params.Angle * std::numbers::pi / 180);
                r.start_length = Length(params.StartLength);
                r.end_length = Length(params.EndLength);
                Feature("CLOTHOID", &r);
                break;
            }
        }
        // Splines share this path with polylines and go out as their stored vertices. So does a
        // clothoid that is not written to version 3 or has no usable parameter.
        const auto& p = static_cast<const TWexPolyline&>(F);
        std::vector<TCood> points = p.Vertices;
        // A polyline feature has no closed flag here, so the first point is repeated. The test for
        // an empty list protects front().
        if (p.PolyKind == kPolyClosed && !points.empty()) points.push_back(points.front());
        WritePolyline(layer, colour, type, width, points);
        break;
    }
    case ftCircle: {
        if (!AuxiliaryAllowed(F)) return;
        const auto& c = static_cast<const TWexCircle&>(F);
        CircleStruct r{};
        r.layer = layer;
        r.color = colour;
        r.type = type;
        r.line_width = width;
        const TCood p = Point(c.Centre);
        r.center_x = p.X;
        r.center_y = p.Y;
        r.radius = Length(c.Radius);
        Feature("CIRCLE", &r);
        break;
    }
    case ftArc: {
        if (!AuxiliaryAllowed(F)) return;
        const auto& a = static_cast<const TWexArc&>(F);
        ArcStruct r{};
        r.layer = layer;
        r.color = colour;
        r.type = type;
        r.line_width = width;
        const TCood p = Point(a.Centre);
        r.center_x = p.X;
        r.center_y = p.Y;
        r.radius = Length(a.Radius);
        // An arc with the other direction is written with flag 1 and its two angles exchanged;
        // flag and angles belong together.
        if (a.Direction == 0) {
            r.direction = 0;
            r.start_angle = Angle(a.StartAngle);
            r.end_angle = Angle(a.EndAngle);
        } else {
            r.direction = 1;
            r.start_angle = Angle(a.EndAngle);
            r.end_angle = Angle(a.StartAngle);
        }
        Feature("ARC", &r);
        // The marks look along the arc from its ends. For an arc from 0 to 90 degrees the first
        // mark points to 90 degrees and the second to 0, both into the arc.
        WriteEndMark(F, a.GetArrow(0), a.GetAnglePoint(1), a.StartAngle + std::numbers::pi / 2);
        WriteEndMark(F, a.GetArrow(1), a.GetAnglePoint(2), a.EndAngle - std::numbers::pi / 2);
        break;
    }
    case ftEllipse:
    case ftEllipseArc: {
        if (!AuxiliaryAllowed(F)) return;
        const auto& e = static_cast<const TWexEllipse&>(F);
        const TCood p = Point(e.Centre);
        if (F.Kind == ftEllipse) {
            EllipseStruct r{};
            r.layer = layer;
            r.color = colour;
            r.type = type;
            r.line_width = width;
            r.center_x = p.X;
            r.center_y = p.Y;
            r.radius_x = Length(e.Radius);
            // Flatness is the ratio of the second radius to the first: radius 10 with flatness 0.5
            // gives 10 and 5.
            r.radius_y = Length(e.Radius * e.Flatness);
            r.rotation_angle = Angle(e.Rotation);
            Feature("ELLIPSE", &r);
        } else {
            const auto& a = static_cast<const TWexEllipseArc&>(F);
            EllipseArcStruct r{};
            r.layer = layer;
            r.color = colour;
            r.type = type;
            r.line_width = width;
            r.center_x = p.X;
            r.center_y = p.Y;
            r.radius_x = Length(e.Radius);
            r.radius_y = Length(e.Radius * e.Flatness);
            r.direction = 0;
            r.rotation_angle = Angle(e.Rotation);
            // Parameter angles are measured from the rotation axis: only the rotation
            // carries the coordinate rotation.
            const auto param = [&](double A) {
                double t = std::fmod(EllipseAngleToParam(A, e.Radius, e.Flatness), kTwoPi);
                if (t < 0) t += kTwoPi;
                return t * 180 / std::numbers::pi;
            };
            r.start_angle = param(a.StartAngle);
            r.end_angle = param(a.EndAngle);
            // Unlike circular arcs, the direction flag stays 0 here and a reversed arc is
            // expressed by exchanging the two angles.
            if (a.Direction != 0) std::swap(r.start_angle, r.end_angle);
            Feature("ELLIPSE_ARC", &r);
        }
        break;
    }
    case ftText:
        WriteText(static_cast<const TWexText&>(F));
        break;
    case ftFillArea:
        WriteFillArea(static_cast<const TWexFillArea&>(F));
        break;
    case ftHatch:
        WriteHatch(static_cast<const TWexHatch&>(F));
        break;
    case ftDim:
        // The test is needed again at this point, because a dimension that Collect refused still
        // arrives here with the other figures.
        if (DimWritten(static_cast<const TWexDim&>(F))) WriteDim(static_cast<const TWexDim&>(F));
        break;
    case ftSurveyPt:
        WriteSurveyPoint(static_cast<const TWexSurvey&>(F));
        break;
    case ftSurveyArea:
        WriteLot(static_cast<const TWexKakuti&>(F));
        break;
    case ftMultiText:
        WriteMultiText(static_cast<const TWexMultiText&>(F));
        break;
    case ftCellTable:
        WriteCellTable(static_cast<const TWexCellTable&>(F));
        break;
    default:
        break;
    }
}

// A boundary ring as features: two-point polylines between vertices, two half arcs for a
// circle, an arc for an arc.
void TSxfWriter::WriteBoundary(const TWexRegionList& Region, int Layer, int Colour, int Type, int Width) {
    const auto arc = [&](const TCood& C, double R, double A0, double A1) {
        ArcStruct r{};
        r.layer = Layer;
        r.color = Colour;
        r.type = Type;
        r.line_width = Width;
        const TCood c = Point(C);
        r.center_x = c.X;
        r.center_y = c.Y;
        r.radius = Length(R);
        r.direction = 0;
        r.start_angle = Angle(A0);
        r.end_angle = Angle(A1);
        Feature("ARC", &r);
    };
    // current is the point reached so far. A vertex equal to it writes nothing: (0,0), (10,0),
    // (10,0), (10,5) gives two lines, not three. A closing line appears just when the region ends
    // with its first vertex again.
    bool have = false;
    TCood current;
    for (const auto& e : Region) {
        if (e->ElementKind == kRegionVertex) {
            const TCood p = static_cast<const TWexRegionPt&>(*e).Point;
            if (have && (p.X != current.X || p.Y != current.Y)) WritePolyline(Layer, Colour, Type, Width, {current, p});
            current = p;
            have = true;
        } else if (e->ElementKind == kRegionCircle) {
            const auto& c = static_cast<const TWexRegionCircle&>(*e);
            arc(c.Centre, c.Radius, 0, std::numbers::pi);
            arc(c.Centre, c.Radius, std::numbers::pi, kTwoPi);
        } else if (e->ElementKind == kRegionArc) {
            const auto& r = static_cast<const TWexRegionArc&>(*e);
            // The angles are taken from the end points around the centre. For the other direction
            // they are exchanged, so the arc is written counter-clockwise with flag 0 and covers
            // the same stretch.
            const double s0 = std::atan2(r.StartPoint.Y - r.Centre.Y, r.StartPoint.X - r.Centre.X);
            const double s1 = std::atan2(r.EndPoint.Y - r.Centre.Y, r.EndPoint.X - r.Centre.X);
            if (r.Direction == 0) arc(r.Centre, r.Radius, s0, s1);
            else arc(r.Centre, r.Radius, s1, s0);
            // The next line starts at the arc's end. Nothing is drawn from the previous vertex to
            // the arc's start, so the region must supply that point itself if there is a gap.
            current = r.EndPoint;
            have = true;
        }
    }
}

// The boundary of a filled area or hatch as a composite curve: two-point polylines between
// vertices, two half arcs for a circle, an arc for an arc.
int TSxfWriter::WriteCurve(const TWexData& Owner, const TWexRegionList& Region) {
    // Opens a composite curve, writes the boundary as its contents and returns its id. Fills and
    // hatches refer to this id as out_id or in_id, so the curves have to exist before any of them
    // is written.
    CompositeCurveStruct a{};
    a.color = ColourCode(Owner.Color);
    a.type = WexLineTypeToSxf(Owner.LineType);
    a.line_width = SxfWidthToWex(Owner.LineWidth);
    // The flag is 0 for an outline that should not show: line width 255, or an auxiliary line
    // without the option. The curve is written all the same, since the fill needs it as a
    // boundary.
    a.flag = Owner.LineWidth == 255 || (Owner.LineType == 0 && !options_.AuxiliaryLines) ? 0 : 1;
    const int id = engine_.WriteAssemblyName(kAssemblyCurve, &a);
    Check(id, "SXFwrite_assembly_name");
    // Boundary features belong to no layer.
    WriteBoundary(Region, 0, a.color, a.type, a.line_width);
    // Recorded after the boundary has been written without error. CurveId later finds the id
    // through the owner's address.
    curves_.emplace_back(&Owner, id);
    return id;
}

// A survey point: its marks by mark shape, always closed by a small point mark, and with
// display 0 its shown label texts.
void TSxfWriter::WriteSurveyPoint(const TWexSurvey& P) {
    if (!SurveyPointShown(P)) return;
    const int layer = LayerCode(P), colour = ColourCode(P.Color);
    TCood at;
    // These coordinates don't pass through Point, so swapping the axes, the factor 1000 and the
    // offset are all repeated here. The label texts below still use Point on their paper
    // positions.
    if (survey_) {
        // The point's own survey coordinates, not its paper position converted.
        at = TCood{P.Record.SurveyPos.Y * 1000 / S_ - offset_.X, P.Record.SurveyPos.X * 1000 / S_ - offset_.Y, 0};
    } else {
        at = Point(P.Record.Position);
    }
    // Mark sizes are kept in tenths of a millimetre.
    const double size = P.Record.MarkSize / 10.0;
    // Angle is passed on in degrees and unchanged, so the marks stay upright and don't follow the
    // survey rotation.
    const auto mark = [&](int Code, double Size, double Angle) {
        PointMarkerStruct r{};
        r.layer = layer;
        r.color = colour;
        r.start_x = at.X;
        r.start_y = at.Y;
        r.marker_code = Code;
        r.rotate_angle = Angle;
        r.scale = Size / 2.5;
        Feature("POINT_MARKER", &r);
    };
    switch (P.Record.MarkShape) {
    case 1: mark(4, size, 0); break;
    case 2: mark(7, size, 0); break;
    case 3: case 4: case 5: mark(2, size, 0); break;
    case 6: mark(2, size, 0); mark(4, size, 0); break;
    // Two marks of the same code inside each other. A stored size of 30 gives 3.0 and 2.4, which
    // are the scales 1.2 and 0.96.
    case 7: mark(2, size, 0); mark(2, size * 0.8, 0); break;
    case 8: mark(6, size, 0); break;
    case 9: mark(6, size, 180); break;
    case 10: mark(5, size, 0); break;
    case 11: mark(5, size, 0); mark(4, size, 0); break;
    case 12: mark(5, size, 0); mark(7, size, 0); break;
    default: break;
    }
    // Written for an unknown mark shape too, so a shown point is never without a mark.
    mark(3, 1, 0);
    const TSurveySeting& s = canvas_.GetSurveySetting(P.Group);
    if (s.PointDisplay != 0) return;
    for (int i = 0; i < 4; ++i) {
        const std::string text = P.GetText(i);
        // A label needs both its switch and a text; either one missing skips this label and leaves
        // the others.
        if (!s.PointLabelShow[i] || text.empty()) continue;
        const TTextSeting& t = s.PointLabelSettings[i];
        const TTextFrame& box = P.GetTextBox(i);
        TextStruct r{};
        r.layer = layer;
        r.color = ColourCode(t.Base.Color);
        r.font = FontCode(t.Base.FontName, false);
        CopyText(r.str, text);
        const TCood p = Point(P.GetTextPos(i));
        r.text_x = p.X;
        r.text_y = p.Y;
        r.height = Length(t.Base.Height / 10.0);
        r.width = Length(TextBoxSideLength(false, box));
        r.spc = Length(t.Base.Spacing / 10.0);
        r.angle = Angle(P.GetTextAngle(i));
        r.b_pnt = std::clamp<int>(t.Alignment, 1, 9);
        r.direct = 1;
        Feature("TEXT", &r);
    }
}

// Opens a definition for each live picture of group G, draws its frame in it and fills rasters_.
// WriteRasterPlacements and SaveRasters work from that list, so this has to run before both.
void TSxfWriter::WriteRasterDefinitions(int G, const std::string& Path) {
    const std::string base = platform::vcl::ExtractFileName(Path);
    // Takes off four characters for an extension such as ".sfc": "plan.sfc" gives "plan". A name
    // of four characters or fewer is kept whole.
    const std::string stem = base.size() > 4 ? base.substr(0, base.size() - 4) : base;
    for (int l = 0; l < 256; ++l) {
        if (!InScope(G, l) || layerCodes_[G][l] < 0) continue;
        const int n = canvas_.GetLayerDataCount(ftImage, static_cast<std::uint8_t>(G), false, static_cast<std::uint8_t>(l));
        for (int i = 0; i < n; ++i) {
            const auto* image = static_cast<const TWexImage*>(
                canvas_.GetLayerData(ftImage, static_cast<std::uint8_t>(G), i, static_cast<std::uint8_t>(l)));
            if (!image || image->Deleted()) continue;
            const bool v2 = !version_.empty() && version_[0] == '2';
            // Version 2.0 holds one raster.
            if (v2 && !rasters_.empty()) continue;
            std::string name;
            if (v2) {
                name = "$$RASTER$$" + platform::vcl::ChangeFileExt(base, ".tif");
            } else {
                // The number counts the pictures of all groups together, since rasters_ is not
                // cleared between groups. That keeps names apart when several groups hold
                // pictures.
                const std::string number = std::to_string(rasters_.size());
                const std::string ext = platform::text::CompareIgnoreAsciiCase(
                                            platform::vcl::ExtractFileExt(image->FileName), ".tif") == 0 ||
                                                platform::text::CompareIgnoreAsciiCase(
                                                    platform::vcl::ExtractFileExt(image->FileName), ".tiff") == 0
                                            ? ".tif"
                                            : ".jpg";
                // The first picture of "plan.sfc" is named with number 0 and ends in "plan-0.jpg",
                // or in "plan-0.tif" when its source file is a TIFF.
                name = "$$ATRU$$" + number + "$$Image$$画像$$" + stem + "-" + number + ext;
            }
            SfigorgStruct a{};
            CopyText(a.name, name);
            a.flag = 3;
            Check(engine_.WriteAssemblyName(kAssemblySymbol, &a), "SXFwrite_assembly_name");
            const TCood& tl = image->TopLeft;
            const TCood& br = image->BottomRight;
            // The lower left corner, made from the left edge of one stored corner and the lower
            // edge of the other. The frame starts and ends there.
            const TCood p0{tl.X, br.Y, 0};
            WritePolyline(LayerCode(*image), ColourCode(0xFF0000), 1, 1,
                          {p0, tl, TCood{br.X, tl.Y, 0}, br, p0});
            const std::string folder = platform::vcl::ExtractFilePath(Path);
            // The file name is what follows the last dollar sign of the definition name. Drawing
            // and picture therefore agree on the name, and the picture goes into the folder of the
            // SXF file.
            const std::size_t dollar = name.rfind('$');
            rasters_.push_back({image, name, folder + name.substr(dollar + 1)});
        }
    }
}

void TSxfWriter::WriteRasterPlacements(int G, int L) {
    // Places just the pictures of the given group and layer, and relies on WriteRasterDefinitions
    // having filled the list. The name must equal that of the definition.
    for (const TRaster& r : rasters_) {
        if (r.Image->Group != G || r.Image->Layer != L) continue;
        SfigLocateStruct s{};
        s.layer = LayerCode(*r.Image);
        CopyText(s.name, r.Name);
        const TCood p = Point(TCood{r.Image->TopLeft.X, r.Image->BottomRight.Y, 0});
        s.x = p.X;
        s.y = p.Y;
        s.ratio_x = s.ratio_y = 1;
        Feature("SFIG_LOCATE", &s);
    }
}

// The pictures beside the SXF file: TIFF where the name asks for it, else JPEG.
void TSxfWriter::SaveRasters(const std::string& Path) const {
    (void)Path;
    for (const TRaster& r : rasters_) {
        std::unique_ptr<platform::vcl::TBitmap> copy;
        platform::vcl::TBitmap* bitmap = r.Image->Bitmap.get();
        // A picture without a bitmap of its own is drawn into a temporary one, which copy owns
        // until the picture is saved. Without either source the entry is skipped.
        if (!bitmap && r.Image->Picture && r.Image->Picture->Graphic()) {
            copy = std::make_unique<platform::vcl::TBitmap>();
            copy->Assign(r.Image->Picture->Graphic());
            bitmap = copy.get();
        }
        if (!bitmap) continue;
        // The extension was settled when the definition was named, so the format always fits the
        // name used in the drawing.
        if (platform::text::CompareIgnoreAsciiCase(platform::vcl::ExtractFileExt(r.File), ".tif") == 0) {
            SaveBitmapAsTiffFile(*bitmap, r.File);
        } else {
            platform::vcl::TJPEGImage jpeg;
            jpeg.Assign(bitmap);
            jpeg.SaveToFile(r.File);
        }
    }
}

// A cell table, row by row and cell by cell: the top, left and right borders of every
// cell and the bottom of the last row as lines, and each line of a cell's text aligned in
// the cell (left-aligned lines indented by a blank per indent step).
void TSxfWriter::WriteCellTable(const TWexCellTable& T) {
    const int layer = LayerCode(T);
    const double c = std::cos(T.Angle), s = std::sin(T.Angle);
    // A point X along the rows and Y down the columns from the table's top-left corner.
    const auto at = [&](double X, double Y) {
        // Table rows run downwards while paper Y runs upwards. With angle 0, at(10, 5) is 10 to
        // the right of the position and 5 below it.
        return TCood{T.Position.X + X * c + Y * s, T.Position.Y + X * s - Y * c, 0};
    };
    double y = 0;
    for (int r = 0; r < T.GetRowCount(); ++r) {
        const double rowHeight = T.GetRowHeight(r);
        double x = 0;
        // Rows may hold fewer cells than the table has columns, so the row's own size is a limit
        // as well.
        for (int col = 0; col < T.ColCount && col < static_cast<int>(T.Rows[r].size()); ++col) {
            const double colWidth = T.GetColWidth(col);
            const TCellRange& cell = T.Rows[r][col];
            if (cell.Shown) {
                // A merged cell reaches over the columns and rows of its spans; the
                // cells it covers are not shown.
                double w = colWidth, h = rowHeight;
                // A span counts the additional cells: with widths of 20 and 30, a ColSpan of 1
                // gives 50. Spans reaching past the edge of the table are cut at its last column
                // or row.
                for (int k = 1; k <= cell.ColSpan && col + k < T.ColCount; ++k) w += T.GetColWidth(col + k);
                for (int k = 1; k <= cell.RowSpan && r + k < T.GetRowCount(); ++k) h += T.GetRowHeight(r + k);
                const int lastRow = r + std::max(cell.RowSpan, 0);
                const auto border = [&](const TCellBorder& B, const TCood& A, const TCood& Z) {
                    if (!B.Style || (B.LineType == 0 && !options_.AuxiliaryLines)) return;
                    WriteLine(layer, ColourCode(B.Color), WexLineTypeToSxf(B.LineType), SxfWidthToWex(B.Width), A, Z);
                };
                // The indices into Borders are 2 for the top, 0 for the left, 1 for the right and
                // 3 for the bottom.
                border(cell.Borders[2], at(x, y), at(x + w, y));
                border(cell.Borders[0], at(x, y), at(x, y + h));
                border(cell.Borders[1], at(x + w, y), at(x + w, y + h));
                // For a merged cell the row where it ends counts, not the one where it starts.
                // Otherwise a cell reaching down to the last row would lose its bottom line.
                if (lastRow >= T.GetRowCount() - 1) border(cell.Borders[3], at(x, y + h), at(x + w, y + h));
                if (!cell.Text.empty()) {
                    std::vector<std::string> lines;
                    // Splits the text at CR LF pairs. A pair at the end leaves an empty last line,
                    // which isn't written but does count towards the height of the block.
                    for (std::size_t from = 0;;) {
                        const std::size_t br = cell.Text.find("\r\n", from);
                        lines.push_back(cell.Text.substr(from, br == std::string::npos ? std::string::npos : br - from));
                        if (br == std::string::npos) break;
                        from = br + 2;
                    }
                    const TTextSeting& t = cell.TextSetting;
                    const int align = std::clamp<int>(t.Alignment, 1, 9);
                    const double lineHeight = (t.Base.Height + t.Base.Spacing) / 10.0;
                    const double total = lineHeight * static_cast<double>(lines.size());
                    for (std::size_t i = 0; i < lines.size(); ++i) {
                        std::string text = lines[i];
                        if (text.empty()) continue;
                        const int column = (align - 1) % 3;  // 0 left, 1 centre, 2 right
                        // The indent is made of blanks in the text itself, before its first
                        // character or after its last one, so it scales with the font. Centred
                        // lines get none.
                        if (column == 0) text.insert(0, cell.Indent, ' ');
                        if (column == 2) text.append(cell.Indent, ' ');
                        const double px = column == 0 ? x : column == 1 ? x + w / 2 : x + w;
                        // The lines' baseline inside the cell by the alignment's row.
                        const double top = align >= 7 ? y : align >= 4 ? y + (h - total) / 2 : y + h - total;
                        // Alignments 7 to 9 start at the top, 4 to 6 in the middle and 1 to 3 end
                        // at the bottom. With alignment 5, a cell height of 20 and two lines of
                        // 3.5, the block is 7 high and starts at y + 6.5, so the baselines lie at
                        // y + 10 and y + 13.5.
                        const double py = top + lineHeight * static_cast<double>(i + 1);
                        TTextFrame box{};
                        const TCood base = at(px, py);
                        // The box is needed only for the text's length, which the record wants as
                        // its width. It has to be calculated after the indent was added.
                        CalcTextBox(base, text, t.Base.Height, T.Angle, t.Base.Width, t.Base.Spacing, column + 1, false,
                                    box);
                        TextStruct rec{};
                        rec.layer = layer;
                        rec.color = ColourCode(t.Base.Color);
                        rec.font = FontCode(t.Base.FontName, false);
                        CopyText(rec.str, text);
                        const TCood p = Point(base);
                        rec.text_x = p.X;
                        rec.text_y = p.Y;
                        rec.height = Length(t.Base.Height / 10.0);
                        rec.width = Length(TextBoxSideLength(false, box));
                        rec.spc = Length(t.Base.Spacing / 10.0);
                        rec.angle = Angle(T.Angle);
                        // Just the column is passed on, as a base point from 1 to 3, because the
                        // vertical alignment is already part of the position.
                        rec.b_pnt = column + 1;
                        rec.direct = 1;
                        Feature("TEXT", &rec);
                    }
                }
            }
            // Hidden cells move x along too. Without that, the cells after a merged one would
            // slide to the left.
            x += colWidth;
        }
        y += rowHeight;
    }
}

// A multi-line text: one TEXT per run, each starting where the run before it ended, with
// its frame lines.
void TSxfWriter::WriteMultiText(const TWexMultiText& M) {
    const int layer = LayerCode(M);
    for (int i = 0; i < M.GetLineCount(); ++i) {
        TCood base;
        M.GetLinePosition(i, base);
        // base is carried from run to run within one line and set anew for the next line.
        ForRuns(M, M.Lines[static_cast<std::size_t>(i)].Text, [&](const TRunState& S, std::string_view Run) {
            TTextFrame box{};
            // A run whose box can't be calculated is left out, and the next run starts at the same
            // point.
            if (!CalcTextBox(base, Run, S.Size, M.Angle, S.Size, 0, 1, false, box)) return;
            TextStruct r{};
            r.layer = layer;
            r.color = ColourCode(S.Colour);
            r.font = FontCode(S.Font, false);
            CopyText(r.str, std::string(Run));
            const TCood p = Point(base);
            r.text_x = p.X;
            r.text_y = p.Y;
            r.height = Length(S.Size / 10.0);
            r.width = Length(TextBoxSideLength(false, box));
            r.angle = Angle(M.Angle);
            r.b_pnt = 1;
            r.direct = 1;
            Feature("TEXT", &r);
            // The box from the text's flags, the underline as the runs switch it.
            const auto flags = static_cast<std::uint8_t>((M.StyleFlags & 0x08) | (S.Underline ? 0x04 : 0));
            // A frame is drawn for each run around its own box, in the colour of the run and the
            // line width of the whole text.
            WriteFrameLines(layer, r.color, SxfWidthToWex(M.LineWidth), flags, box, false);
            // Corner 2, the end of the underline, is where the next run begins.
            base = box[1];
        });
    }
}

// A land lot: the outline through its corners and its shown label texts.
void TSxfWriter::WriteLot(const TWexKakuti& L) {
    if (!LotShown(L)) return;
    const int layer = LayerCode(L), colour = ColourCode(L.Color);
    // Only the outline depends on the auxiliary option; the labels below are written in either
    // case.
    if (AuxiliaryAllowed(L)) {
        PolylineStruct r{};
        r.layer = layer;
        r.color = colour;
        r.type = WexLineTypeToSxf(L.LineType);
        r.line_width = SxfWidthToWex(L.LineWidth);
        const auto add = [&](const TCood& Q) {
            r.x.push_back(Q.X);
            r.y.push_back(Q.Y);
        };
        // In this branch the points are converted already and go to add directly, while the
        // outline of an unlinked lot is in paper points and passes through Point. The first corner
        // is added again to close the ring.
        if (survey_ && L.IsLinked) {
            // The corners' own survey coordinates.
            for (const TWexSurvey* v : L.Vertices)
                if (v) add(TCood{v->Record.SurveyPos.Y * 1000 / S_ - offset_.X, v->Record.SurveyPos.X * 1000 / S_ - offset_.Y, 0});
            if (!r.x.empty()) add(TCood{r.x.front(), r.y.front(), 0});
        } else {
            std::vector<TCood> outline;
            L.GetOutline(outline);
            for (const TCood& p : outline) add(Point(p));
        }
        r.number = static_cast<std::int32_t>(r.x.size());
        // A lot with fewer than two points gets no outline, yet its labels still follow.
        if (r.number >= 2) Feature("POLYLINE", &r);
    }
    const TSurveySeting& s = canvas_.GetSurveySetting(L.Group);
    for (int i = 0; i < 4; ++i) {
        const std::string& text = L.GetText(i);
        if (!s.AreaLabelShow[i] || text.empty()) continue;
        const TTextSeting& t = s.AreaLabelSettings[i];
        if (i == 0 && L.Record.BaseAlign != 0) {
            // A name with a base point is a label: its leader runs from the base point,
            // which carries the end mark, to the name.
            TTextSeting setting = t;
            setting.Alignment = L.Record.BaseAlign;
            // The leader runs from the base point to the name. Together with the temporary label
            // this lets WriteText produce the LABEL feature, and the alignment is changed on a
            // copy so that the group's setting stays untouched.
            const TCood leader[] = {L.Record.BasePoint, L.GetTextPos(0)};
            const TWexLabel label(TDataProps{L.Group, L.Layer, 1, L.LineWidth, t.Base.Color, 0}, L.GetTextPos(0), text,
                                  setting, leader, L.Record.BaseArrow, L.GetTextAngle(0));
            WriteText(label);
            continue;
        }
        const TTextFrame& box = L.GetTextBox(i);
        TextStruct r{};
        r.layer = layer;
        r.color = ColourCode(t.Base.Color);
        r.font = FontCode(t.Base.FontName, false);
        CopyText(r.str, text);
        const TCood p = Point(L.GetTextPos(i));
        r.text_x = p.X;
        r.text_y = p.Y;
        r.height = Length(t.Base.Height / 10.0);
        r.width = Length(TextBoxSideLength(false, box));
        r.spc = Length(t.Base.Spacing / 10.0);
        r.angle = Angle(L.GetTextAngle(i));
        r.b_pnt = std::clamp<int>(t.Alignment, 1, 9);
        r.direct = 1;
        Feature("TEXT", &r);
    }
}

// The text block of a dimension from its common record and text box.
void TSxfWriter::FillDimText(const TWexDim& D, TextBlock& B) {
    const TTextSeting& t = D.Base.TextSetting;
    // Here the text setting's pen decides the flag, not whether the text is empty as in
    // FillTextBlock.
    B.flag = t.Base.Pen != 0 ? 1 : 0;
    B.font = FontCode(t.Base.FontName, false);
    CopyText(B.str, D.Base.DimText);
    const TCood p = Point(D.Base.TextPosition);
    B.text_x = p.X;
    B.text_y = p.Y;
    if (!t.Vertical) {
        B.height = Length(t.Base.Height / 10.0);
        B.width = Length(TextBoxSideLength(false, D.Box));
        B.direct = 1;
    } else {
        B.height = Length(TextBoxSideLength(true, D.Box));
        B.width = Length(t.Base.Width / 10.0);
        B.direct = 2;
    }
    B.spc = Length(t.Base.Spacing / 10.0);
    B.angle = Angle(D.Base.TextAngle);
    B.slant = 0;
    B.b_pnt = std::clamp<int>(t.Alignment, 1, 9);
}

void TSxfWriter::WriteDim(const TWexDim& D) {
    const int layer = LayerCode(D), colour = ColourCode(D.Color);
    // Filled once before the kinds are told apart, as each branch below uses this block or its
    // values.
    TextBlock text{};
    FillDimText(D, text);
    // Copies one extension line with the measured point it belongs to. With Nearer set, start and
    // end are exchanged when needed, so the line leads away from that point.
    const auto ext = [&](const TDimExtLine& E, const TCood& Base, ExtensionLineBlock& X, bool Nearer) {
        X.flag = E.Has ? 1 : 0;
        TCood start = E.Start, end = E.End;
        // Angular: the point nearer the measured point comes first.
        if (Nearer && std::hypot(end.X - Base.X, end.Y - Base.Y) < std::hypot(start.X - Base.X, start.Y - Base.Y))
            std::swap(start, end);
        const TCood p0 = Point(Base), p1 = Point(start), p2 = Point(end);
        X.base_x = p0.X;
        X.base_y = p0.Y;
        X.start_x = p1.X;
        X.start_y = p1.Y;
        X.end_x = p2.X;
        X.end_y = p2.Y;
    };
    // A dimension end without a mark still gets a position, with the given code and flag 0. The
    // code for "no mark" depends on the feature: 7 for angular, 9 for arc, radius and diameter, 0
    // for linear dimensions.
    const auto arrow = [&](const TCood& At, const TArrowRecord& Mark, int Flag, int NoneCode, ArrowBlock& X) {
        if (Mark.Kind != 0) {
            X.code = Mark.Kind;
            X.flag = Flag;
        } else {
            X.code = NoneCode;
            X.flag = 0;
        }
        const TCood p = Point(At);
        X.x = p.X;
        X.y = p.Y;
        X.scale = EndMarkToSxfArrowSize(Mark);
    };
    const std::uint8_t kind = D.GetDimKind();
    if (kind == dkAngle) {
        const auto& part = static_cast<const TWexAnglerDim&>(D).Part;
        AngularDimStruct r{};
        r.layer = layer;
        r.color = colour;
        r.type = 1;
        r.line_width = 1;
        // The centre comes from the part's own arc, while the extension lines start from the two
        // measured points.
        const TCood c = Point(part.ArcCentre);
        r.center_x = c.X;
        r.center_y = c.Y;
        r.radius = Length(part.ArcRadius);
        r.angle0 = Angle(part.StartAngle);
        r.angle1 = Angle(part.EndAngle);
        ext(part.Ext1, D.Base.FirstPoint, r.ho1, true);
        ext(part.Ext2, D.Base.SecondPoint, r.ho2, true);
        arrow(part.Arrow1Point, part.EndMark, 1, 7, r.arr1);
        arrow(part.Arrow2Point, part.EndMark, 1, 7, r.arr2);
        r.text = text;
        Feature("ANGULAR_DIMENSION", &r);
        return;
    }
    if (kind == dkLeader) {
        // A value on a leader: a label whose leader has two points, three with the
        // dimension's third point.
        const auto& part = static_cast<const TWexLabelDim&>(D).Part;
        LabelStruct r{};
        r.layer = layer;
        r.color = colour;
        r.type = 1;
        r.line_width = 1;
        std::vector<TCood> leader{part.LeaderStart, part.LeaderEnd};
        if (part.Ext.Has) leader.push_back(part.Ext.End);
        for (const TCood& p : leader) {
            const TCood q = Point(p);
            r.vertex_x.push_back(q.X);
            r.vertex_y.push_back(q.Y);
        }
        // The count follows the list, so it is 2, or 3 when the extension adds a point.
        r.vertex_number = static_cast<std::int32_t>(leader.size());
        const bool marked = part.EndMark.Kind != 0;
        r.block.arr_code = marked ? part.EndMark.Kind : 7;
        r.block.arr_r = marked ? EndMarkToSxfArrowSize(part.EndMark) : 0.1;
        r.block.text = text;
        Feature("LABEL", &r);
        return;
    }
    if (kind == dkArcLength) {
        const auto& part = static_cast<const TWexCircularDim&>(D).Part;
        if (version_.empty() || version_[0] == '2') {
            // Arc-length dimensions exist from version 3 on: version 2.0 gets their
            // parts, the extension lines, the arc, its end marks and the text.
            if (part.Ext1.Has) WriteLine(layer, colour, 1, 1, part.Ext1.Start, part.Ext1.End);
            if (part.Ext2.Has) WriteLine(layer, colour, 1, 1, part.Ext2.Start, part.Ext2.End);
            ArcStruct a{};
            a.layer = layer;
            a.color = colour;
            a.type = 1;
            a.line_width = 1;
            // For an arc length the first measured point is the centre of the arc. That is why
            // both extension lines further down use it as their base.
            const TCood c = Point(D.Base.FirstPoint);
            a.center_x = c.X;
            a.center_y = c.Y;
            a.radius = Length(part.ArcRadius);
            a.direction = 0;
            a.start_angle = Angle(part.StartAngle);
            a.end_angle = Angle(part.EndAngle);
            Feature("ARC", &a);
            // Each mark points along the arc into it.
            WriteEndMark(D, &part.EndMark, part.Arrow1Point, part.StartAngle + std::numbers::pi / 2);
            WriteEndMark(D, &part.EndMark, part.Arrow2Point, part.EndAngle - std::numbers::pi / 2);
            // The TEXT feature has no flag of its own, so a text that is switched off has to be
            // left out here.
            if (text.flag) {
                TextStruct t{};
                t.layer = layer;
                t.color = colour;
                t.font = text.font;
                std::memcpy(t.str, text.str, sizeof t.str);
                t.text_x = text.text_x;
                t.text_y = text.text_y;
                t.height = text.height;
                t.width = text.width;
                t.spc = text.spc;
                t.angle = text.angle;
                t.slant = 0;
                t.b_pnt = text.b_pnt;
                t.direct = text.direct;
                Feature("TEXT", &t);
            }
            return;
        }
        CurveDimStruct r{};
        r.layer = layer;
        r.color = colour;
        r.type = 1;
        r.line_width = 1;
        const TCood c = Point(D.Base.FirstPoint);
        r.center_x = c.X;
        r.center_y = c.Y;
        r.radius = Length(part.ArcRadius);
        r.angle0 = Angle(part.StartAngle);
        r.angle1 = Angle(part.EndAngle);
        ext(part.Ext1, D.Base.FirstPoint, r.ho1, true);
        ext(part.Ext2, D.Base.FirstPoint, r.ho2, true);
        arrow(part.Arrow1Point, part.EndMark, 1, 9, r.arr1);
        arrow(part.Arrow2Point, part.EndMark, 1, 9, r.arr2);
        r.text = text;
        Feature("CURVE_DIMENSION", &r);
        return;
    }
    if (kind == dkRadius || kind == dkDiameter) {
        const auto& part = static_cast<const TWexRadiusDim&>(D).Part;
        const TCood a = Point(part.DimLineStart), b = Point(part.DimLineEnd);
        if (kind == dkRadius) {
            RadiusDimStruct r{};
            r.layer = layer;
            r.color = colour;
            r.type = 1;
            r.line_width = 1;
            r.sun_x1 = a.X;
            r.sun_y1 = a.Y;
            r.sun_x2 = b.X;
            r.sun_y2 = b.Y;
            // An exact comparison picks the mark: when the measured second point coincides with
            // the first arrow's point, that arrow is used with flag 2, otherwise the second arrow
            // with flag 1.
            const bool second = D.Base.SecondPoint.X != part.Arrow1Point.X || D.Base.SecondPoint.Y != part.Arrow1Point.Y;
            if (second) arrow(part.Arrow2Point, part.SecondEndMark, 1, 9, r.arr);
            else arrow(part.Arrow1Point, part.EndMark, 2, 9, r.arr);
            r.text = text;
            Feature("RADIUS_DIMENSION", &r);
        } else {
            DiameterDimStruct r{};
            r.layer = layer;
            r.color = colour;
            r.type = 1;
            r.line_width = 1;
            // With its extension the line runs from the dimension line's end to the
            // extension's end, its arrows drawn from outside.
            const bool extended = part.Ext.Has != 0;
            const TCood start = extended ? b : a;
            const TCood end = extended ? Point(part.Ext.End) : b;
            const int flag = extended ? 2 : 1;
            r.sun_x1 = start.X;
            r.sun_y1 = start.Y;
            r.sun_x2 = end.X;
            r.sun_y2 = end.Y;
            // Both arrows are filled before their distances to the start are compared, since the
            // exchange below works on the written points.
            arrow(part.Arrow1Point, part.EndMark, flag, 9, r.arr1);
            arrow(part.Arrow2Point, part.SecondEndMark, flag, 9, r.arr2);
            // The first arrow stands at the dimension line's start.
            if (std::hypot(r.arr2.x - start.X, r.arr2.y - start.Y) < std::hypot(r.arr1.x - start.X, r.arr1.y - start.Y))
                std::swap(r.arr1, r.arr2);
            r.text = text;
            Feature("DIAMETER_DIMENSION", &r);
        }
        return;
    }
    if (D.GetDimKind() == dkValue) {
        TextStruct r{};
        r.layer = layer;
        // A lone value is a plain text, so it takes the text colour instead of the figure's.
        r.color = ColourCode(D.GetTextColor());
        r.font = text.font;
        std::memcpy(r.str, text.str, sizeof r.str);
        r.text_x = text.text_x;
        r.text_y = text.text_y;
        r.height = text.height;
        r.width = text.width;
        r.spc = text.spc;
        r.angle = text.angle;
        r.b_pnt = text.b_pnt;
        r.direct = text.direct;
        Feature("TEXT", &r);
        return;
    }
    // What is left are the vertical, horizontal, aligned and free dimensions. The cast relies on
    // DimWritten having been tested by the caller and on every other kind having returned above.
    const auto& part = static_cast<const TWexLinearDim&>(D).Part;
    LinearDimStruct r{};
    r.layer = layer;
    r.color = colour;
    r.type = 1;
    r.line_width = 1;
    const TCood a = Point(part.DimLineStart), b = Point(part.DimLineEnd);
    r.sun_x1 = a.X;
    r.sun_y1 = a.Y;
    r.sun_x2 = b.X;
    r.sun_y2 = b.Y;
    ext(part.Ext1, D.Base.FirstPoint, r.ho1, false);
    ext(part.Ext2, D.Base.SecondPoint, r.ho2, false);
    arrow(part.Arrow1Point, part.EndMark, 1, 0, r.arr1);
    arrow(part.Arrow2Point, part.EndMark, 1, 0, r.arr2);
    r.text = text;
    Feature("LINEAR_DIMENSION", &r);
}

// The composite curves of group G's filled areas and hatches, their members included.
void TSxfWriter::WriteCurves(int G) {
    // Calls itself for members at any depth, which is why it is a std::function and not a plain
    // lambda. A deleted or hollow area ends the descent, so its members get no curve and are not
    // filled later.
    std::function<void(const TWexFillArea&)> area = [&](const TWexFillArea& A) {
        if (A.Deleted() || Hollow(A)) return;
        WriteCurve(A, A.Region);
        for (const auto& m : A.Members)
            if (m) area(*m);
    };
    // Every hatch has one, whatever form it is written in.
    const auto hatch = [&](const TWexHatch& H) {
        if (H.Deleted()) return;
        WriteCurve(H, H.Region);
        for (const auto& m : H.Members)
            if (m && m->Kind == ftFillArea) area(static_cast<const TWexFillArea&>(*m));
    };
    for (int l = 0; l < 256; ++l) {
        // The members of composite figures, around each one's placement point.
        const int composites = canvas_.GetLayerDataCount(ftSfigloc, static_cast<std::uint8_t>(G), false,
                                                         static_cast<std::uint8_t>(l));
        for (int i = 0; i < composites; ++i) {
            const auto* c = static_cast<const TWexSfigloc*>(
                canvas_.GetLayerData(ftSfigloc, static_cast<std::uint8_t>(G), i, static_cast<std::uint8_t>(l)));
            if (!c || c->Deleted() || layerCodes_[G][l] < 0) continue;
            // The curve of a member has to lie in the same local coordinates as the member will in
            // its definition. The offset is taken off again after the last member, or the plain
            // areas below would be shifted.
            offset_ = Converted(c->Point1);
            for (const auto& m : c->Members) {
                if (!m) continue;
                if (m->Kind == ftFillArea) area(static_cast<const TWexFillArea&>(*m));
                if (m->Kind == ftHatch) hatch(static_cast<const TWexHatch&>(*m));
            }
            offset_ = TCood{};
        }
        for (const std::uint8_t kind : {ftFillArea, ftHatch}) {
            const int n = canvas_.GetLayerDataCount(kind, static_cast<std::uint8_t>(G), false, static_cast<std::uint8_t>(l));
            for (int i = 0; i < n; ++i) {
                const TWexData* f = canvas_.GetLayerData(kind, static_cast<std::uint8_t>(G), i, static_cast<std::uint8_t>(l));
                // A negative layer code means that nothing on the layer was collected, so no curve
                // is needed.
                if (!f || f->Deleted() || layerCodes_[G][l] < 0) continue;
                if (kind == ftFillArea)
                    area(static_cast<const TWexFillArea&>(*f));
                else
                    hatch(static_cast<const TWexHatch&>(*f));
            }
        }
    }
}

void TSxfWriter::WriteFillArea(const TWexFillArea& A) {
    // No curve means the area was deleted or hollow, and without a boundary there is nothing to
    // fill.
    const int out = CurveId(&A);
    if (!out) return;
    std::vector<std::int32_t> holes;
    // Just the direct island members become holes of this area. Other members are written as areas
    // of their own below, after the area that contains them.
    for (const auto& m : A.Members)
        if (m && m->FillKind == kFillIsland && CurveId(m.get())) holes.push_back(CurveId(m.get()));
    // An area with this name, in any case, goes out as an outside definition and carries no
    // colour.
    if (platform::text::CompareIgnoreAsciiCase(A.FillName, "Area_control") == 0) {
        ExternallyDefinedHatchStruct r{};
        r.layer = LayerCode(A);
        CopyText(r.name, "Area_control");
        r.out_id = out;
        r.number = static_cast<std::int32_t>(holes.size());
        r.in_id = holes;
        Feature("EXTERNALLY_DEFINED_HATCH", &r);
    } else {
        FillAreaStyleColourStruct r{};
        r.layer = LayerCode(A);
        r.color = ColourCode(FillColour(A));
        r.out_id = out;
        r.number = static_cast<std::int32_t>(holes.size());
        r.in_id = holes;
        Feature("FILL_AREA_STYLE_COLOUR", &r);
    }
    for (const auto& m : A.Members)
        if (m && m->FillKind != kFillIsland) WriteFillArea(*m);
}

void TSxfWriter::WriteHatch(const TWexHatch& H) {
    const THatchForm form = HatchForm(H);
    if (form == THatchForm::None) return;
    if (form == THatchForm::Named) {
        const int out = CurveId(&H);
        if (!out) return;
        ExternallyDefinedHatchStruct r{};
        r.layer = LayerCode(H);
        CopyText(r.name, H.PatternName);
        r.out_id = out;
        r.in_id = HatchHoles(H);
        r.number = static_cast<std::int32_t>(r.in_id.size());
        Feature("EXTERNALLY_DEFINED_HATCH", &r);
        return;
    }
    if (form == THatchForm::Tiles) {
        const int out = CurveId(&H);
        if (!out) return;
        const THatchStruct& p = H.Pattern;
        FillAreaStyleTilesStruct r{};
        r.layer = LayerCode(H);
        r.hatch_color = ColourCode(p.Colors[0]);
        const TCood base = Point(p.BasePoints[0]);
        r.hatch_pattern_x = base.X;
        r.hatch_pattern_y = base.Y;
        // For bricks the first vector is one brick length and the second two courses. With
        // Spacings[1] at 200 and Spacings[0] at 50, the vectors are 200 and 100 and the scales 1
        // and 0.5, before Length divides by the group scale.
        if (p.Kind == wex_Renga) {
            CopyText(r.name, "sxf_hatch_style_7_symbol");
            r.hatch_pattern_vector1 = Length(p.Spacings[1]);
            r.hatch_pattern_vector1_angle = Angle(p.Angles[0]);
            r.hatch_pattern_vector2 = Length(p.Spacings[0] * 2);
            r.hatch_pattern_vector2_angle = Angle(p.Angles[1]);
            r.hatch_pattern_scale_x = Length(p.Spacings[1] / 200);
            r.hatch_pattern_scale_y = Length(p.Spacings[0] / 100);
        } else {
            CopyText(r.name, H.PatternName);
            r.hatch_pattern_vector1 = Length(p.Spacings[0]);
            r.hatch_pattern_vector1_angle = Angle(p.Angles[1]);
            r.hatch_pattern_vector2 = Length(p.Spacings[1]);
            r.hatch_pattern_vector2_angle = Angle(p.Angles[2]);
            // The second base point of a symbol pattern holds the two scale factors and not a
            // position. It therefore goes through Length and must not go through Point.
            r.hatch_pattern_scale_x = Length(p.BasePoints[1].X);
            r.hatch_pattern_scale_y = Length(p.BasePoints[1].Y);
        }
        r.hatch_pattern_angle = Angle(p.Angles[0]);
        r.out_id = out;
        r.in_id = HatchHoles(H);
        r.number = static_cast<std::int32_t>(r.in_id.size());
        Feature("FILL_AREA_STYLE_TILES", &r);
        return;
    }
    if (form == THatchForm::DrawnOut) {
        // The pattern is taken apart into the figures it generated, and each is written by its own
        // kind. The outline is added from the region itself, unless width 255 or the auxiliary
        // rule suppresses it.
        for (const auto& g : H.Generated)
            if (g && !g->Deleted()) WriteFigure(*g);
        if (H.LineWidth != 255 && AuxiliaryAllowed(H))
            WriteBoundary(H.Region, LayerCode(H), ColourCode(H.Color), WexLineTypeToSxf(H.LineType),
                          SxfWidthToWex(H.LineWidth));
        return;
    }
    const int out = CurveId(&H);
    if (!out) return;
    FillAreaStyleHatchingStruct r{};
    r.layer = LayerCode(H);
    // Limits the count to the size of the record's arrays; pattern lines beyond it are not
    // written.
    r.hatch_number = std::min<int>(H.Pattern.LineCount, kMaxHatchPatterns);
    for (int i = 0; i < r.hatch_number; ++i) {
        r.hatch_color[i] = ColourCode(H.Pattern.Colors[i]);
        r.hatch_type[i] = WexLineTypeToSxf(H.Pattern.LineTypes[i]);
        r.hatch_line_width[i] = SxfWidthToWex(H.Pattern.Widths[i]);
        const TCood b = Point(H.Pattern.BasePoints[i]);
        r.hatch_start_x[i] = b.X;
        r.hatch_start_y[i] = b.Y;
        r.hatch_spacing[i] = Length(H.Pattern.Spacings[i]);
        r.hatch_angle[i] = Angle(H.Pattern.Angles[i]);
    }
    r.out_id = out;
    r.in_id = HatchHoles(H);
    r.number = static_cast<std::int32_t>(r.in_id.size());
    Feature("FILL_AREA_STYLE_HATCHING", &r);
}

// The composite figures of group G as definitions of their own (flag 4), their members
// around the placement point.
void TSxfWriter::WriteCompositeDefinitions(int G) {
    for (int l = 0; l < 256; ++l) {
        const int n = canvas_.GetLayerDataCount(ftSfigloc, static_cast<std::uint8_t>(G), false, static_cast<std::uint8_t>(l));
        for (int i = 0; i < n; ++i) {
            const auto* c = static_cast<const TWexSfigloc*>(
                canvas_.GetLayerData(ftSfigloc, static_cast<std::uint8_t>(G), i, static_cast<std::uint8_t>(l)));
            if (!c || c->Deleted() || layerCodes_[G][l] < 0) continue;
            // The name links the definition to its placements, so it must not be empty. One equal
            // to an earlier name, ignoring case, gets the number of definitions so far: a second
            // "zukei" after a single definition becomes "zukei1".
            std::string name = Trim(c->SfigName);
            if (name.empty()) name = "zukei";
            for (const auto& [figure, used] : composites_) {
                if (platform::text::CompareIgnoreAsciiCase(used, name) == 0) {
                    name += std::to_string(composites_.size());
                    break;
                }
            }
            composites_.emplace_back(c, name);
            SfigorgStruct a{};
            CopyText(a.name, name);
            a.flag = 4;
            Check(engine_.WriteAssemblyName(kAssemblySymbol, &a), "SXFwrite_assembly_name");
            // From here to the reset, Point gives coordinates around the placement point. For a
            // placement at (100, 50), a member point (120, 60) is written as (20, 10).
            offset_ = Converted(c->Point1);
            for (const auto& member : c->Members) {
                if (!member || member->Deleted() || !DefinitionMember(*member)) continue;
                // Members are written on the composite figure's layer.
                TDataProps saved;
                // LayerCode reads group and layer from the figure itself, so the member is changed
                // for the length of one call. Both values are put back on success and on an
                // exception; otherwise a failed export would leave the drawing altered.
                member->GetProps(saved);
                member->Group = c->Group;
                member->Layer = c->Layer;
                try {
                    WriteFigure(*member);
                } catch (...) {
                    member->Group = saved.Group;
                    member->Layer = saved.Layer;
                    offset_ = TCood{};
                    throw;
                }
                member->Group = saved.Group;
                member->Layer = saved.Layer;
            }
            offset_ = TCood{};
            StepProgress(1);
        }
    }
}

void TSxfWriter::WriteCompositePlacements(int G, int L) {
    const int n = canvas_.GetLayerDataCount(ftSfigloc, static_cast<std::uint8_t>(G), false, static_cast<std::uint8_t>(L));
    for (int i = 0; i < n; ++i) {
        const TWexData* c = canvas_.GetLayerData(ftSfigloc, static_cast<std::uint8_t>(G), i, static_cast<std::uint8_t>(L));
        const auto it = std::find_if(composites_.begin(), composites_.end(), [c](const auto& P) { return P.first == c; });
        // A composite figure without an entry was not defined, for instance because it is deleted,
        // and can't be placed.
        if (it == composites_.end()) continue;
        SfigLocateStruct r{};
        r.layer = LayerCode(*c);
        CopyText(r.name, it->second);
        // Adds back what the definition took off: the local point (20, 10) placed at (100, 50)
        // lies at (120, 60) again. Scale 1 and angle 0 are right because the members were written
        // in the group's own coordinates.
        const TCood p = Converted(static_cast<const TWexSfigloc*>(c)->Point1);
        r.x = p.X;
        r.y = p.Y;
        r.angle = 0;
        r.ratio_x = r.ratio_y = 1;
        Feature("SFIG_LOCATE", &r);
    }
}

void TSxfWriter::WritePlaced(const TWexData& F) {
    // A tied figure was written into a definition by Run, so just a placement goes here. Its
    // position stays 0 because that definition holds full group coordinates.
    const TSxfAttributeWriter::TTie* tie = attributes_ ? attributes_->TieOf(&F) : nullptr;
    if (!tie) {
        WriteFigure(F);
        return;
    }
    SfigLocateStruct r{};
    r.layer = LayerCode(F);
    CopyText(r.name, attributes_->TieName(tie->Id));
    r.ratio_x = r.ratio_y = 1;
    Feature("SFIG_LOCATE", &r);
    // The attribute entry is added after the placement, so a placement that fails leaves no entry
    // behind.
    attributes_->AddFigure(*tie);
}

// The placement of group G's part figure in the sheet.
void TSxfWriter::WritePlacement(int G) {
    SfigLocateStruct r{};
    r.layer = 0;
    CopyText(r.name, partNames_[G]);
    // The ratio reverses the division by the group scale made in Point and Length.
    const double k = canvas_.GetGroupScale(static_cast<std::uint8_t>(G));
    r.ratio_x = r.ratio_y = k;
    if (options_.CoordSystem != 1) {
        r.x = r.y = 0;
        r.angle = 0;
    } else {
        // Rounds to eleven decimals of a degree, so that noise from the conversion isn't written,
        // and then brings the angle into 0 up to 360.
        double angle = std::round((kTwoPi - canvas_.GetSurveyAngle(static_cast<std::uint8_t>(G))) * 180 /
                                  std::numbers::pi * 1e11) / 1e11;
        if (angle < 0) angle += 360;
        if (angle >= 360) angle -= 360;
        TCood s;
        // Asks where the paper's origin lies in survey coordinates, with the axes exchanged as in
        // Converted.
        canvas_.PaperToSurvey(static_cast<std::uint8_t>(G), TCood{}, s, 9);
        const double x = s.Y * 1000, y = s.X * 1000;
        const double a = angle * std::numbers::pi / 180;
        // The shift that brings this point back to the origin after scaling and turning. With
        // angle 0, a scale of 0.001 and the origin at survey X = 10, Y = 20, x and y are 20000 and
        // 10000, and the placement is (-20, -10).
        r.x = -(x * std::cos(a) - y * std::sin(a)) * k;
        r.y = -(x * std::sin(a) + y * std::cos(a)) * k;
        r.angle = angle;
    }
    Feature("SFIG_LOCATE", &r);
}

void TSxfWriter::WriteTitle() {
    AttributeStruct r{};
    std::string values[12];
    const char* names[] = {"事業名", "工事名", "契約区分", "図面名", "図面番号", "図面種別", "尺度",
                           "図面作成年", "図面作成月", "図面作成日", "受注会社名", "発注事業者名"};
    for (const std::string& line : canvas_.GetTitleAttrs()) {
        // The first "=" separates name and value, so a value may contain further ones. If a name
        // occurs twice, the later line wins.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        for (int i = 0; i < 12; ++i)
            if (line.compare(0, eq, names[i]) == 0) values[i] = line.substr(eq + 1);
    }
    // The order must match the first seven entries of names. Entries 7 to 9 are read as numbers,
    // and 10 and 11 are copied at the end.
    char* texts[] = {r.p_name, r.c_name, r.c_type, r.d_name, r.d_no, r.d_type, r.d_scale};
    for (int i = 0; i < 7; ++i) CopyText(texts[i], values[i]);
    // Text that is empty, not entirely a number or out of range gives the default. A month of "13"
    // becomes 1 and a missing year 0.
    const auto number = [](const std::string& Text, int Low, int High, int Default) {
        char* end = nullptr;
        const long v = std::strtol(Text.c_str(), &end, 10);
        return !Text.empty() && *end == '\0' && v >= Low && v <= High ? static_cast<int>(v) : Default;
    };
    r.d_year = number(values[7], 2000, 2100, 0);
    r.d_month = number(values[8], 1, 12, 1);
    r.d_day = number(values[9], 1, 31, 1);
    CopyText(r.c_contractor, values[10]);
    CopyText(r.c_owner, values[11]);
    Feature("ATTRIBUTE", &r);
}

// The order of the steps is fixed: collecting fills the lists, the tables turn them into codes,
// the curves supply ids, and the definitions come before the placements that name them. Features
// belong to the assembly opened last, so the contents of one must be complete before the next name
// is written.
void TSxfWriter::Run(const std::string& Path) {
    const TFileParamStruct& params = ctrl_.FileParams;
    SetProgressMax(canvas_.GetDataCount() + 10);
    SetProgressPos(5);

    // Collecting pass.
    for (int g = 0; g < 16; ++g) {
        for (int l = 0; l < 256; ++l) {
            // Set for layers outside the scope as well, so that later loops can rely on a negative
            // code for anything not taken.
            layerCodes_[g][l] = -1;
            if (!InScope(g, l)) continue;
            const auto collect = [&](const TWexData& F) {
                if (Collect(F)) {
                    layerCodes_[g][l] = 0;
                    usedGroup_[g] = true;
                }
            };
            ForFigures(g, l, collect);
            // Composite figures and images are not among the drawn kinds and have to be collected
            // separately.
            for (const std::uint8_t kind : {ftSfigloc, ftImage}) {
                const int n = canvas_.GetLayerDataCount(kind, static_cast<std::uint8_t>(g), false, static_cast<std::uint8_t>(l));
                for (int i = 0; i < n; ++i) {
                    const TWexData* c = canvas_.GetLayerData(kind, static_cast<std::uint8_t>(g), i, static_cast<std::uint8_t>(l));
                    if (c && !c->Deleted()) collect(*c);
                }
            }
        }
    }

    attributes_ = TSxfAttributeWriter::Create(canvas_, version_, Path);

    // Open.
    char path[kTextSize], author[kTextSize], organization[kTextSize], translator[kTextSize], version[kTextSize];
    CopyText(path, Path);
    // The option fields may fill their arrays without a closing zero, so their length is limited
    // before they become strings.
    CopyText(author, std::string(options_.Author, strnlen(options_.Author, sizeof options_.Author)));
    CopyText(organization, std::string(options_.Organization, strnlen(options_.Organization, sizeof options_.Organization)));
    CopyText(translator, "WE_CAD Mep");
    CopyText(version, version_);
    // The version is set before the file is opened, and it is handed to Open once more.
    Check(engine_.SetFileVersion(version), "SXFset_file_version");
    Check(engine_.Open(path, kAccessWrite, 1e-6, 1e-6, 0.001, 2, kind_ == fkSfc ? kFeatureModeFile : kAp202ModeFile,
                       author, organization, translator, version),
          "SXFopen");
    SetProgressPos(10);
    SetProgressText("定義テーブル書出中");

    // Layers: one SXF layer per name, shared by groups.
    for (int g = 0; g < 16; ++g) {
        for (int l = 0; l < 256; ++l) {
            // Takes layers that hold something and have no code yet.
            if (layerCodes_[g][l] != 0) continue;
            std::string name = Trim(params.LayerNames[g * 256 + l]);
            if (name.empty()) name = std::string(kGroupLetters[g]) + "-" + std::to_string(l);
            const auto it = std::find_if(layerNames_.begin(), layerNames_.end(), [&](const std::string& N) {
                return platform::text::CompareIgnoreAsciiCase(N, name) == 0;
            });
            // A name that was used before, ignoring ASCII case, shares that layer. Its code is the
            // position in layerNames_ plus one, which agrees with the codes returned by WriteTable
            // as long as layers are numbered from 1 in writing order.
            if (it != layerNames_.end()) {
                layerCodes_[g][l] = static_cast<std::int32_t>(it - layerNames_.begin()) + 1;
                continue;
            }
            LayerStruct r{};
            CopyText(r.name, name);
            // The first layer with a name decides the flag: 1 if both its group and the layer are
            // switched on. Layers that join the name later don't change it.
            r.lflag = params.GroupStates[g] != 0 && params.LayerStates[g][l] != 0 ? 1 : 0;
            const int code = engine_.WriteTable(kTableLayer, &r);
            Check(code, "SXFwrite_table");
            layerCodes_[g][l] = code;
            layerNames_.push_back(name);
        }
    }
    for (int i = 0; i < 16; ++i) {
        if (!colourUsed_[i]) continue;
        PredefinedColourStruct r{};
        CopyText(r.name, kPredefinedColours[i]);
        Check(engine_.WriteTable(kTablePredefinedColour, &r), "SXFwrite_table");
    }
    // User colours need no use flag, since they enter the list only when a figure needs them.
    // Their order here must be that of the list, as the codes were counted from it.
    for (std::size_t i = 16; i < colours_.size(); ++i) {
        // Splits the value with the lowest byte first: 0xFF8040 becomes 64, 128 and 255.
        UserColourStruct r{colours_[i] & 0xFF, (colours_[i] >> 8) & 0xFF, (colours_[i] >> 16) & 0xFF};
        Check(engine_.WriteTable(kTableUserColour, &r), "SXFwrite_table");
    }
    for (int i = 0; i < 12; ++i) {
        if (!lineTypeUsed_[i]) continue;
        PredefinedLineTypeStruct r{};
        CopyText(r.name, kPredefinedLineTypes[i]);
        Check(engine_.WriteTable(kTablePredefinedLineType, &r), "SXFwrite_table");
    }
    for (int i = 0; i < 6; ++i) {
        if (!widthUsed_[i]) continue;
        LineWidthStruct r{kPredefinedWidths[i]};
        Check(engine_.WriteTable(kTableLineWidth, &r), "SXFwrite_table");
    }
    for (const std::string& font : fonts_) {
        TextFontStruct r{};
        CopyText(r.name, font);
        Check(engine_.WriteTable(kTableTextFont, &r), "SXFwrite_table");
    }

    // Composite curves of the filled areas and hatches.
    SetProgressText("複合曲線定義書出中");
    for (int g = 0; g < 16; ++g) {
        if (!usedGroup_[g]) continue;
        SetCoordinateState(g);
        WriteCurves(g);
    }

    // Attribute definitions: each tied figure in a definition of its own.
    SetProgressText("複合図形定義書出中");
    if (attributes_) {
        // Each tied figure is written here with its full group coordinates. WritePlaced later puts
        // a placement in the figure's spot in the part figure or sheet.
        for (const auto& tie : attributes_->Ties()) {
            const TWexData& f = *tie.Figure;
            if (layerCodes_[f.Group & 15][f.Layer] < 0) continue;
            SetCoordinateState(f.Group & 15);
            SfigorgStruct a{};
            CopyText(a.name, attributes_->TieName(tie.Id));
            a.flag = 3;
            Check(engine_.WriteAssemblyName(kAssemblySymbol, &a), "SXFwrite_assembly_name");
            WriteFigure(f);
        }
    }

    // Composite-figure definitions.
    for (int g = 0; g < 16; ++g) {
        if (!usedGroup_[g] || canvas_.GetGroupDataCount(ftSfigloc, static_cast<std::uint8_t>(g), false) == 0) continue;
        SetCoordinateState(g);
        WriteCompositeDefinitions(g);
    }

    // Raster definitions.
    for (int g = 0; g < 16; ++g) {
        if (!usedGroup_[g] || canvas_.GetGroupDataCount(ftImage, static_cast<std::uint8_t>(g), false) == 0) continue;
        SetCoordinateState(g);
        WriteRasterDefinitions(g, Path);
    }

    // Part figures.
    SetProgressText("部分図データ書出中");
    // Contents go out in three steps for each group: figures, composite placements and raster
    // placements. The sheet group is left out because its figures are drawn directly on the sheet.
    for (int g = 0; g < 16; ++g) {
        if (!usedGroup_[g] || g == sheetGroup_) continue;
        std::string name = Trim(params.GroupNames[g]);
        if (name.empty()) name = std::string("部分図-") + kGroupLetters[g];
        // Part figures are placed by name, so a name already used by an earlier group gets this
        // group's letter added.
        for (int h = 0; h < g; ++h) {
            if (!partNames_[h].empty() && platform::text::CompareIgnoreAsciiCase(partNames_[h], name) == 0)
                name += std::string("-") + kGroupLetters[g];
        }
        partNames_[g] = name;
        SetCoordinateState(g);
        SfigorgStruct a{};
        CopyText(a.name, name);
        // Flag 2 marks a part figure in survey coordinates and flag 1 one in ordinary coordinates.
        a.flag = options_.CoordSystem == 1 ? 2 : 1;
        Check(engine_.WriteAssemblyName(kAssemblySymbol, &a), "SXFwrite_assembly_name");
        ForScopeFiguresByKind(g, [&](const TWexData& F) {
            WritePlaced(F);
            StepProgress(1);
        });
        for (int l = 0; l < 256; ++l)
            if (InScope(g, l)) WriteCompositePlacements(g, l);
        for (int l = 0; l < 256; ++l)
            if (InScope(g, l)) WriteRasterPlacements(g, l);
    }

    // Sheet.
    SetProgressText("用紙データ書出中");
    {
        SheetStruct sheet{};
        const TPaperSize paper = canvas_.GetPaperSize();
        const TPaperInfo& info = kPaperTable[paper];
        // The figure paper has no sheet of its own: a free-size sheet of its extent.
        CopyText(sheet.name, info.Name ? info.Name : "FREE");
        // Sizes up to A4 use their own number as the type; any other paper is written as type 9
        // with its width and height.
        sheet.type = paper <= A4 ? static_cast<int>(paper) : 9;
        sheet.orient = 1;
        sheet.x = info.Width;
        sheet.y = info.Height;
        // From here on features belong to the sheet, so its own figures and the part placements
        // must follow this call and no other assembly may be opened.
        Check(engine_.WriteAssemblyName(kAssemblySheet, &sheet), "SXFwrite_assembly_name");
    }
    SetProgressText("表記要素書出中");
    SetCoordinateState(sheetGroup_);
    if (usedGroup_[sheetGroup_]) {
        ForScopeFiguresByKind(sheetGroup_, [&](const TWexData& F) {
            WritePlaced(F);
            StepProgress(1);
        });
        for (int l = 0; l < 256; ++l)
            if (InScope(sheetGroup_, l)) WriteCompositePlacements(sheetGroup_, l);
        for (int l = 0; l < 256; ++l)
            if (InScope(sheetGroup_, l)) WriteRasterPlacements(sheetGroup_, l);
    }
    SetProgressText("部分図配置書出中");
    // Placements use the names stored in partNames_, so they can't come before the part figure
    // loop.
    for (int g = 0; g < 16; ++g)
        if (usedGroup_[g] && g != sheetGroup_) WritePlacement(g);
    // The title is written for version 3 alone.
    if (!version_.empty() && version_[0] == '3') WriteTitle();

    SetProgressText("終了処理中");
    // An error on closing throws, so the attribute file and the pictures are written only beside a
    // file that was closed successfully.
    Check(engine_.Close(), "SXFclose");
    if (attributes_) attributes_->Save();
    SaveRasters(Path);
    if (!rasters_.empty() && !version_.empty() && version_[0] == '2' && linkMode_ == 0)
        ShowLibMessageDlg("バージョン２．０でラスターを１つ保存しました",
                          static_cast<int>(platform::ui::MessageType::Information), platform::ui::kOk);
}

}  // namespace

void WriteSxfFile(TWexFileCtrl& Ctrl, const std::string& Path, const TWexCanvas& Canvas, std::int32_t LinkMode,
                  const TExportOptions& Options, std::uint8_t Kind) {
    // A new writer for each file, since its tables and lists are never cleared. An engine error
    // leaves this function as an ESxfWriteError.
    TSxfWriter writer(Ctrl, Canvas, Options, Kind, LinkMode);
    writer.Run(Path);
}

}  // namespace tallis
