// The DXF reader: group-code/value pairs of an ASCII DXF file into the drawing
// container, placed on its paper by the header's extents, layers filed sixteen to a
// group in the order of the layer table.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/wexformat/files/wex_dxf.h"
#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_fillarea.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_line.h"
#include "cad/wexformat/model/wex_multitext.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_spline.h"
#include "cad/wexformat/model/wex_text.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"

namespace tallis {

namespace {

// Angles in the pairs are degrees for CIRCLE, ARC, TEXT, MTEXT and INSERT and are turned with this
// factor when read. ELLIPSE parameters are radians already and do not pass through it.
constexpr double kDegToRad = kPi / 180.0;
// SplinePoint blends P * (P + 1) / 2 times for each sample, 325 times at this degree. A spline of
// a higher degree is drawn through its fit points, or through its control points when it has none.
constexpr int kMaxSplineDegree = 25;
// Used only for the pitch in Spline. Two points 1000 mm apart allow 2 * 64 = 128 steps, so the
// pitch becomes 1000 / 128 = 7.8125 mm in place of 1 mm.
constexpr double kCurvePointsPerPoint = 64;
constexpr char kCannotRead[] = "このDXFファイルを正常に読み込むことはできません！";

// How the value line of a pair is to be read. vkOther also marks a value that failed to parse, so
// a handler that tests the kind first keeps its default for that code.
enum TValueKind : std::uint8_t { vkText = 0, vkReal = 1, vkInteger = 2, vkHex = 3, vkOther = 255 };

// The code alone decides the kind, before any entity is known: 8 is text, 42 a real, 62 an
// integer. A code outside the listed ranges, 148 for example, gets vkOther, and its value is kept
// as text without being parsed or reported.
std::uint8_t KindOfCode(int Code) {
    const auto in = [Code](int Low, int High) { return Code >= Low && Code <= High; };
    if (in(0, 9) || in(100, 105) || in(300, 309) || in(320, 369) || in(999, 1009)) return vkText;
    if (in(10, 59) || in(140, 147) || in(210, 239) || in(1010, 1059)) return vkReal;
    if (in(60, 79) || in(90, 99) || in(170, 178) || in(280, 289) || in(1060, 1071))
        return vkInteger;
    if (in(310, 319)) return vkHex;
    return vkOther;
}

// The blanks cut include the carriage return that ReadLine leaves at the end of a CRLF line. The
// cast to unsigned matters: as signed chars, the bytes of double-byte text from 0x80 up would
// compare below a space and be cut as well. The result is a view into S and lives no longer than
// S.
std::string_view TrimView(std::string_view S) {
    std::size_t a = 0, b = S.size();
    while (a < b && static_cast<unsigned char>(S[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(S[b - 1]) <= ' ') --b;
    return S.substr(a, b - a);
}

std::string Upper(std::string_view S) {
    return platform::text::ToUpperAscii(S);
}

// One group code with its value. Value holds the trimmed text whatever the kind; Real and Int mean
// something only while Kind is vkReal or vkInteger, because a failed parse may leave part of a
// number in them.
struct TPair {
    int Code = 0;
    std::string Value;
    std::uint8_t Kind = vkText;
    double Real = 0;
    long long Int = 0;
};

// What an entity takes over from its layer when it names the layer with code 8. Group and Layer
// come from the position in the layer table, the rest from the entry's own codes.
struct TLayerPropStruct {
    std::string Name;
    std::uint8_t Group = 0;
    std::uint8_t Layer = 0;
    std::uint8_t LineType = 0;
    std::uint8_t LineWidth = 0;
    std::int32_t Color = 0;
};

// Names are compared whole and without regard to case, except that anything beginning with DOT
// gives 0, the auxiliary line type. CONTINUOUS, BYBLOCK and names not listed end as 1; BYLAYER is
// held back by Common before it gets here.
std::uint8_t LineTypeOfName(std::string_view Name) {
    const std::string n = Upper(Name);
    if (n == "DASHED" || n == "HIDDEN") return 2;
    if (n == "DASHEDX2" || n == "HIDDENX2") return 3;
    if (n == "DASHED2" || n == "HIDDEN2") return 4;
    if (n == "CENTER2" || n == "DASHDOT2") return 5;
    if (n == "CENTER" || n == "DASHDOT" || n == "CENTERX2" || n == "DASHDOTX2") return 6;
    if (n == "DIVIDE2" || n == "PHANTOM2") return 7;
    if (n == "DIVIDE" || n == "PHANTOM" || n == "DIVIDEX2" || n == "PHANTOMX2") return 8;
    if (n.rfind("DOT", 0) == 0) return 0;
    return 1;
}

// Colour number to colour (red in the lowest byte) and line width; 256 keeps the colour.
void ApplyColourNumber(long long N, TDataProps& Props) {
    static constexpr std::int32_t kColours[] = {0x0000FF, 0x00FFFF, 0x008000,
                                                0xFFFF00, 0xFF0000, 0x800080};
    // For the first six numbers the width equals the number: 3 gives colour 0x008000 and width 3.
    if (N >= 1 && N <= 6) {
        Props.Color = kColours[N - 1];
        Props.LineWidth = static_cast<std::uint8_t>(N);
    } else if (N == 256) {
        // 256 means the layer's colour, so Props.Color is left as LayerOf set it; the width still
        // goes to 1.
        Props.LineWidth = 1;
    } else {
        Props.Color = 0;
        Props.LineWidth = 1;
    }
}

// Brings an angle in radians into 0 up to, but not including, a full turn. An angle that is not
// finite becomes 0, so the figures built from it get a usable number.
double NormalizeAngle(double A) {
    if (!std::isfinite(A)) return 0;
    A = std::fmod(A, k2Pi);
    if (A < 0) A += k2Pi;
    // Needed for tiny negative angles: -1e-20 plus a full turn rounds to exactly the full turn,
    // which this step takes back to 0.
    if (A >= k2Pi) A -= k2Pi;
    return A;
}

// The entity's plane (group codes 210/220/230): the arbitrary-axis rule of the format
// gives its X and Y axes in world coordinates.
struct TOcs {
    // True while the plane is the drawing's own. ToWorld and WorldAngle then return their input
    // unchanged, height included, since a height seen straight from above moves nothing.
    bool World = true;
    double Ax[3] = {1, 0, 0}, Ay[3] = {0, 1, 0}, N[3] = {0, 0, 1};
    bool Mirrored = false;  // the plane's X axis points the other way round: turns reverse

    // Takes a normal of any length and builds the two axes from it. A normal of length 0 or one
    // that is not finite is ignored, and the object stays the drawing's own plane.
    void Set(double Nx, double Ny, double Nz) {
        const double len = std::sqrt(Nx * Nx + Ny * Ny + Nz * Nz);
        if (!(len > 0) || !std::isfinite(len)) return;
        Nx /= len, Ny /= len, Nz /= len;
        N[0] = Nx, N[1] = Ny, N[2] = Nz;
        if (std::fabs(Nx) < 1e-12 && std::fabs(Ny) < 1e-12 && Nz > 0) return;
        World = false;
        double ax[3];
        // Close to the vertical, world Z and the normal are almost parallel and their cross
        // product would nearly vanish, so world Y is used there instead. For the normal (0, 0, -1)
        // this gives the X axis (-1, 0, 0) and the Y axis (0, 1, 0): the point (3, 4) of the plane
        // lands at (-3, 4).
        if (std::fabs(Nx) < 1.0 / 64 && std::fabs(Ny) < 1.0 / 64) {
            // Wy x N
            ax[0] = Nz, ax[1] = 0, ax[2] = -Nx;
        } else {
            // Wz x N
            ax[0] = -Ny, ax[1] = Nx, ax[2] = 0;
        }
        // The length cannot be 0 in either branch: in the first Nz is close to 1 or -1, in the
        // second Nx or Ny is at least 1/64 in size.
        const double l = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
        for (double& v : ax) v /= l;
        Ax[0] = ax[0], Ax[1] = ax[1], Ax[2] = ax[2];
        // The Y axis is N x X axis. Both are of length 1 and at right angles, so it needs no
        // scaling of its own.
        Ay[0] = Ny * ax[2] - Nz * ax[1];
        Ay[1] = Nz * ax[0] - Nx * ax[2];
        Ay[2] = Nx * ax[1] - Ny * ax[0];
        // The vertical part of the normal is also the determinant of the two axes projected onto
        // the drawing; below 0 it means that counter-clockwise in the plane shows as clockwise
        // from above.
        Mirrored = Nz < 0;
    }
    // Z is the height above the plane (the elevation), which a tilted plane moves sideways.
    void ToWorld(double& X, double& Y, double Z = 0) const {
        if (World) return;
        // Both inputs are copied first because the formula for Y still needs the X from before the
        // change.
        const double x = X, y = Y;
        X = x * Ax[0] + y * Ay[0] + Z * N[0];
        Y = x * Ax[1] + y * Ay[1] + Z * N[1];
    }
    // Whether the plane lies in the drawing's own, facing up or down.
    bool Flat() const { return World || (std::fabs(N[0]) < 1e-12 && std::fabs(N[1]) < 1e-12); }
    // A direction in the plane as a world direction in the drawing plane.
    double WorldAngle(double A) const {
        // The direction is mapped as a point at distance 1 with height 0, so the elevation cannot
        // bend it. Under the normal (0, 0, -1) the angle 30 degrees becomes 150.
        if (World) return A;
        double x = std::cos(A), y = std::sin(A);
        ToWorld(x, y);
        return std::atan2(y, x);
    }
};

// A point of a B-spline of degree P over Knots with Weights (empty: all 1) at T, by de
// Boor's algorithm in homogeneous coordinates.
TCood SplinePoint(const std::vector<TCood>& Control, const std::vector<double>& Weights,
                  const std::vector<double>& Knots, int P, double T) {
    // The caller must have checked the data: P from 1 to one less than the number of control
    // points, as many knots as control points plus P plus 1, sorted, and weights none or one for
    // each control point. Nothing is checked here again. With points (0, 0) and (10, 0), P = 1,
    // knots 0 0 1 1 and T = 0.25, the result is (2.5, 0).
    const int n = static_cast<int>(Control.size()) - 1;
    // Finds the knot span that holds T. The search stops at the last control point, so the end of
    // the curve, where T equals the last usable knot, is still computed in the last span.
    int k = P;
    while (k < n && T >= Knots[static_cast<std::size_t>(k + 1)]) ++k;
    std::vector<double> x(static_cast<std::size_t>(P + 1)), y(x.size()), w(x.size());
    // Only the P + 1 control points up to index k bear on this span. As k starts at P, the first
    // index k - P is never negative.
    for (int j = 0; j <= P; ++j) {
        const std::size_t i = static_cast<std::size_t>(k - P + j);
        const double wt = Weights.empty() ? 1.0 : Weights[i];
        x[static_cast<std::size_t>(j)] = Control[i].X * wt;
        y[static_cast<std::size_t>(j)] = Control[i].Y * wt;
        w[static_cast<std::size_t>(j)] = wt;
    }
    for (int r = 1; r <= P; ++r) {
        // Runs downwards because x[J - 1] must still hold the value of the round before when x[J]
        // is computed from it.
        for (int j = P; j >= r; --j) {
            const double lo = Knots[static_cast<std::size_t>(j + k - P)];
            const double hi = Knots[static_cast<std::size_t>(j + 1 + k - r)];
            // Repeated knots make a span of width 0; the factor 0 then takes the place of a
            // division by 0.
            const double a = hi - lo == 0 ? 0 : (T - lo) / (hi - lo);
            const auto J = static_cast<std::size_t>(j);
            x[J] = (1 - a) * x[J - 1] + a * x[J];
            y[J] = (1 - a) * y[J - 1] + a * y[J];
            w[J] = (1 - a) * w[J - 1] + a * w[J];
        }
    }
    const auto top = static_cast<std::size_t>(P);
    // Weights can cancel to 0, which leaves no point to divide out. The control point of the span
    // stands in for it.
    return w[top] == 0 ? Control[static_cast<std::size_t>(k)]
                       : MakeCood(x[top] / w[top], y[top] / w[top], 0);
}

// The centre, radius and counter-clockwise angles of the arc a bulge makes between two
// vertices.
void BulgeArc(const TCood& A, const TCood& B, double Bulge, TCood& Centre, double& Radius,
              double& Start, double& End) {
    // The bulge is the tangent of a quarter of the arc's angle, positive when the arc runs
    // counter-clockwise from A to B. The caller must rule out a bulge of 0 and equal points, since
    // both are divided by. From (0, 0) to (2, 0) with bulge 0.5, h is 0.75, the centre (1, 0.75)
    // and the radius 1.25.
    const double dx = B.X - A.X, dy = B.Y - A.Y, chord = std::hypot(dx, dy);
    const double h = chord / 2 * (1 - Bulge * Bulge) / (2 * Bulge);
    Centre = MakeCood((A.X + B.X) / 2 - dy / chord * h, (A.Y + B.Y) / 2 + dx / chord * h, 0);
    Radius = std::hypot(A.X - Centre.X, A.Y - Centre.Y);
    // The arc figures run counter-clockwise from Start to End, so for a negative bulge the two
    // ends change places instead of the arc being given a direction.
    Start = CoodAngle(Centre, Bulge > 0 ? A : B);
    End = CoodAngle(Centre, Bulge > 0 ? B : A);
}

// A block definition. BaseX and BaseY stay in the file's units, while Templates are already scaled
// and moved so that the base point is their origin; placing them needs no further subtraction of
// the base.
struct TBlock {
    std::string Name;
    double BaseX = 0, BaseY = 0;
    TWexDataList Templates;
};

// Reads in one pass with one pair in hand: pair_ is the current pair, and a handler leaves the
// first pair it did not use there for the next one. Sections act in file order, each building on
// those before it: the header gives scale and origin, the tables the layers, the blocks the
// templates, and the entities are placed with all of these. An object reads one file once.
class TDxfReader {
public:
    // A file of 10,000 bytes may place 4096 + 40,000 = 44,096 items. The size is taken from data_,
    // because Data has already been moved from here.
    TDxfReader(TWexFileCtrl& Ctrl, TWexCanvas& Canvas, std::string Data)
        : ctrl_(Ctrl), canvas_(Canvas), data_(std::move(Data)) {
        // Insertions may multiply what a file holds; what they may place grows with the file.
        budget_ = std::min<std::size_t>(4000000, 4096 + 4 * data_.size());
    }

    // Resets the control's file parameters first, so they are changed even when the result is 1. A
    // fault in a later section does not remove figures already handed to the canvas.
    std::int32_t Read() {
        Prepare();
        // A UTF-8 byte order mark is stepped over, as it would otherwise spoil the first group
        // code, and it settles the text encoding before any version is read.
        if (data_.size() >= 3 && data_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            pos_ = 3;
            utf8_ = true;
        }
        Next();
        bool any = false;
        while (!eof_) {
            if (pair_.Code == 999) {
                Next();
                continue;
            }
            if (pair_.Code == 9 && any) {
                // Header variables after a header ended early (some writers end it
                // after the handle seed): read on as header up to the real end.
                Header(true);
                // Header(true) also stops at a SECTION that comes without an ENDSEC. That pair is
                // left in place and opens its section in the next round.
                if (AtCode0("ENDSEC")) Next();
                continue;
            }
            // Stray pairs between sections are passed over only once one section has been
            // accepted. Before that, a first pair that is not a SECTION ends the read at once,
            // which is how a file of some other kind is told.
            if (pair_.Code != 0 && any) {
                Next();
                continue;
            }
            if (pair_.Code != 0 || Upper(pair_.Value) != "SECTION") {
                // EOF is the regular end and gives no message. Any other word in the place of
                // SECTION is reported and ends the read.
                if (pair_.Value != "EOF") Fail("SECTION異常");
                break;
            }
            Next();
            while (!eof_ && pair_.Code == 999) Next();
            const std::string name = Upper(pair_.Value);
            // The preview picture and the data store of later versions are sections of
            // the format too, skipped like the classes and objects.
            if (eof_ || pair_.Code != 2 ||
                (name != "HEADER" && name != "CLASSES" && name != "TABLES" && name != "BLOCKS" &&
                 name != "ENTITIES" && name != "OBJECTS" && name != "THUMBNAILIMAGE" &&
                 name != "ACDSDATA")) {
                Fail("SECTION名異常");
                break;
            }
            // Set only after the name was accepted, so a file whose first section has an unknown
            // name still counts as not being DXF.
            any = true;
            Next();
            if (name == "HEADER")
                Header();
            else if (name == "TABLES")
                Tables();
            else if (name == "BLOCKS")
                Blocks();
            else if (name == "ENTITIES")
                Entities();
            else
                SkipSection();
            if (aborted_) break;
            // Each section loop also ends when the data does, so the end has to be told apart from
            // a proper ENDSEC here. A file cut off inside its entities gives 3 and keeps its
            // figures.
            if (eof_) {
                aborted_ = true;  // the file ended inside the section
                break;
            }
            Next();  // past ENDSEC
        }
        // Tested before the faults: without any section the result is 1, even though Fail has set
        // aborted_.
        if (!any) return 1;
        return aborted_ || overBudget_ ? 3 : 0;
    }

private:
    // ---- pairs ----
    bool ReadLine(std::string_view& Line) {
        // Cuts at the line feed alone and leaves a carriage return for TrimView. A last line
        // without a line feed still counts. The view points into data_, which is not altered after
        // the construction.
        if (pos_ >= data_.size()) return false;
        const std::size_t nl = data_.find('\n', pos_);
        const std::size_t end = nl == std::string::npos ? data_.size() : nl;
        Line = std::string_view(data_).substr(pos_, end - pos_);
        pos_ = nl == std::string::npos ? data_.size() : nl + 1;
        return true;
    }

    // Makes the next two lines the current pair. A code line without a value line counts as the
    // end of the data.
    void Next() {
        std::string_view codeLine, valueLine;
        if (!ReadLine(codeLine) || !ReadLine(valueLine)) {
            eof_ = true;
            // At the end of the data the pair becomes an empty one of code 0, so loops that run up
            // to the next code 0 stop, while no entity or section name matches it.
            pair_ = TPair{};
            pair_.Code = 0;
            return;
        }
        line_ += 2;
        SetProgressPos(static_cast<int>(std::min<long long>(line_, 0x7FFFFFFF)));
        const std::string_view code = TrimView(codeLine), value = TrimView(valueLine);
        pair_.Value.assign(value);
        pair_.Real = 0;
        pair_.Int = 0;
        int c = 0;
        const auto r = std::from_chars(code.data(), code.data() + code.size(), c);
        // The whole line must be a number: "10x" is refused. The pair then gets the code -1, which
        // no handler knows, and the read goes on with the following two lines.
        if (code.empty() || r.ec != std::errc() || r.ptr != code.data() + code.size()) {
            BadPair(codeLine);
            pair_.Code = -1;
            pair_.Kind = vkOther;
            return;
        }
        pair_.Code = c;
        pair_.Kind = KindOfCode(c);
        if (pair_.Kind == vkReal) {
            // A real that cannot be read is reported once, and its kind is changed so that the
            // entity keeps its default. A CIRCLE with "abc" as code 40 is drawn with radius 1 in
            // file units.
            if (!ParseReal(value, pair_.Real)) {
                BadPair(codeLine);
                pair_.Kind = vkOther;
            }
        } else if (pair_.Kind == vkInteger) {
            long long v = 0;
            const auto q = std::from_chars(value.data(), value.data() + value.size(), v);
            if (value.empty() || q.ec != std::errc() || q.ptr != value.data() + value.size()) {
                // Some writers give integers a decimal part.
                double d = 0;
                // "3.0" becomes 3 and "3.9" too, since the fraction is dropped. The bound keeps
                // the cast inside the range of long long, which ends a little above 9.2e18.
                if (ParseReal(value, d) && std::fabs(d) < 9e18) {
                    v = static_cast<long long>(d);
                } else {
                    BadPair(codeLine);
                    pair_.Kind = vkOther;
                }
            }
            pair_.Int = v;
        } else if (pair_.Kind == vkText && utf8_) {
            // ASCII text is the same in both encodings, so only a value with a byte from 0x80 up
            // is converted to the code page of the drawing's texts. The other kinds need no
            // conversion.
            bool high = false;
            for (const char ch : pair_.Value) high = high || static_cast<unsigned char>(ch) >= 0x80;
            if (high) pair_.Value = platform::text::Utf8ToCp932(pair_.Value);
        }
    }

    // True only when the whole of S is one finite number. V may have been written to even when the
    // answer is false, so callers go by the answer and not by V.
    static bool ParseReal(std::string_view S, double& V) {
        if (S.empty()) return false;
        const auto r = std::from_chars(S.data(), S.data() + S.size(), V);
        if (r.ec == std::errc() && r.ptr == S.data() + S.size() && std::isfinite(V)) return true;
        // "+1.5" and ".5" forms that from_chars refuses.
        std::string s(S);
        // A zero-terminated copy is needed, because S is a view into the middle of the file's data
        // and strtod would read on past its end.
        char* end = nullptr;
        V = std::strtod(s.c_str(), &end);
        return end == s.c_str() + s.size() && std::isfinite(V);
    }

    // Reports a pair and no more: the read continues. Fail, in contrast, also sets aborted_, which
    // makes the result 3 once a section has been accepted; leaving the loop is still up to the
    // caller.
    void BadPair(std::string_view CodeLine) {
        Message(std::string(kCannotRead) + "\n" + std::to_string(line_) +
                "行目のグループコード = " + std::string(TrimView(CodeLine)));
    }
    void Fail(const std::string& What) {
        Message(std::string(kCannotRead) + "\n" + std::to_string(line_) + What);
        aborted_ = true;
    }
    void Message(const std::string& Text, int Type = 1) {
        ShowLibMessageDlg(Text, Type, platform::ui::kOk);
    }

    // The file's word is put into capitals, so Value must be given in capitals to match.
    bool AtCode0(const char* Value) const { return pair_.Code == 0 && Upper(pair_.Value) == Value; }
    // True at the end of the data as well; without that, the section loops would never finish on a
    // file that is cut off.
    bool EndOfSection() const { return eof_ || AtCode0("ENDSEC"); }
    void SkipSection() {
        while (!EndOfSection()) Next();
    }
    // The pairs up to the next code 0, which stays the current pair.
    void Collect(std::vector<TPair>& Pairs) {
        // Called with the entity's own code 0 pair in hand, which the first Next passes over; an
        // entity's name has to be taken before the call. The vector is emptied first, so callers
        // can use the same one for several entities.
        Pairs.clear();
        Next();
        while (!eof_ && pair_.Code != 0) {
            Pairs.push_back(pair_);
            Next();
        }
    }

    // ---- preparation ----
    void Prepare() {
        // Gives the file parameters a defined start, since a DXF file sets only part of them: the
        // layer table later overwrites names and states, the header the scales.
        TFileParamStruct& f = ctrl_.FileParams;
        f.HeadSettings.Flag1 = 0;
        f.HeadSettings.Flag2 = false;
        f.HeadSettings.Point1 = MakeCood(10.0, 10.0, 0);
        f.HeadSettings.Point2 = MakeCood(0, 0, 0);
        f.HeadSettings.Kind = 1;
        f.HeadSettings.Color = 0x808000;
        for (int g = 0; g < kFileGroups; ++g) {
            f.GroupStates[g] = g == 0 ? 3 : 2;
            f.LayerStates[g].fill(2);
        }
        // Has to follow the loop, which sets every layer to 2.
        f.LayerStates[0][0] = 3;
        ctrl_.LoadTextStyles();
        f.Point3 = MakeCood(0, 0, 0);
        f.Byte3 = 1;
        ReadPrintSettings(1, f.PrintSettings);
        // Group 0, layer 0, line type 1, width 1, colour 0: the same values that LayerOf gives for
        // a layer the table does not have.
        props_ = TDataProps{0, 0, 1, 1, 0, 0};
        SetProgressMax(static_cast<int>(std::min<std::size_t>(data_.size(), 0x7FFFFFFF)));
    }

    // ---- header ----
    void ReadXY(double& X, double& Y) {
        // Reads on from the variable's name and stops at the next code 9 or 0, which stays current
        // for the Header loop. A coordinate that is missing or unreadable leaves X or Y as it was.
        Next();
        while (!eof_ && pair_.Code != 9 && pair_.Code != 0) {
            if (pair_.Code == 10 && pair_.Kind == vkReal) X = pair_.Real;
            if (pair_.Code == 20 && pair_.Kind == vkReal) Y = pair_.Real;
            Next();
        }
    }

    // Stray: variables after a header that ended early, read up to the next section too.
    void Header(bool Stray = false) {
        while (!EndOfSection() && !(Stray && AtCode0("SECTION"))) {
            if (pair_.Code != 9) {
                Next();
                continue;
            }
            const std::string var = Upper(pair_.Value);
            if (var == "$EXTMIN") {
                ReadXY(extMinX_, extMinY_);
                haveExtMin_ = true;
            } else if (var == "$EXTMAX") {
                ReadXY(extMaxX_, extMaxY_);
                haveExtMax_ = true;
                // The scale is worked out at this variable, so $EXTMIN counts for it when it has
                // been read before. A header without $EXTMAX leaves the scale at 1.
                FitScale();
            } else if (var == "$ACADVER") {
                Next();
                if (pair_.Code == 1) {
                    // The version is compared as text, four digits against four: AC1015 stays with
                    // code page 932 and AC1024 switches to UTF-8. The flag is only ever switched
                    // on here, so a byte order mark keeps its effect whatever the version says.
                    const std::string v = Upper(pair_.Value);
                    // From AC1021 on, texts are UTF-8.
                    if (v.size() >= 6 && v.compare(0, 2, "AC") == 0 && v.compare(2, 4, "1021") >= 0)
                        utf8_ = true;
                    Next();
                }
            } else {
                Next();
            }
        }
    }

    // Extents that are unset (the minimum beyond the maximum, as writers leave an empty
    // drawing) place nothing and scale nothing.
    bool ExtentsUsable() const {
        // A minimum without a maximum is still good as the origin of the drawing. With a minimum
        // of 1E+20 and a maximum of -1E+20 the answer is false, and the figures keep their own
        // origin.
        return haveExtMin_ && (!haveExtMax_ || (extMinX_ <= extMaxX_ && extMinY_ <= extMaxY_));
    }

    // Picks the scale that brings the extents onto the paper and rounds it to a common form.
    // Without a minimum the extents are measured from 0, 0. Unusable extents end with scale 1.
    void FitScale() {
        double k = 1;
        if (!haveExtMin_ || ExtentsUsable()) {
            double a = std::fabs(extMaxX_ - extMinX_), b = std::fabs(extMaxY_ - extMinY_);
            // The longer extent is measured against the paper's width, the shorter against its
            // height. After the exchange only b can be 0 while the other is not, which is why a
            // alone is tested below.
            if (b > a) std::swap(a, b);
            const TPaperInfo& paper = kPaperTable[canvas_.GetPaperSize()];
            const double w = paper.Width, h = paper.Height;
            // An extent of 0 one way is fitted the other way; none at all keeps scale 1.
            double t = 0;
            if (a > 0 && b > 0)
                t = std::min(h / b, w / a);
            else if (a > 0)
                t = w / a;
            if (t > 0 && std::isfinite(t)) {
                if (t <= 1) {
                    // Reductions become 1 to a whole number. Extents of 42000 by 29700 on a paper
                    // of 420 by 297 give t = 0.01, n = 100 and the scale 0.01.
                    const double n = RoundHalfEven(1 / t);
                    k = n >= 1 ? 1 / n : 1;
                } else if (t <= 100) {
                    // Enlargements up to 100 become 100 over a whole number: t = 3 gives 100 / 3 =
                    // 33.3, m = 33 and the scale 100 / 33, about 3.03.
                    const double m = RoundHalfEven(100 / t);
                    k = m >= 1 ? 100 / m : t;
                } else {
                    k = t;
                }
            }
        }
        if (!(k > 0) || !std::isfinite(k)) k = 1;
        // From here on Place applies this scale to every point, so it must be known before the
        // first block or entity is read.
        k_ = k;
        for (int g = 0; g < kFileGroups; ++g) {
            // The scale is written to the file parameters and to the canvas alike, for each group,
            // so that the two agree.
            ctrl_.FileParams.GroupScales[g] = k;
            canvas_.SetGroupScale(static_cast<std::uint8_t>(g), k);
        }
    }

    // ---- tables ----
    void Tables() {
        while (!EndOfSection()) {
            if (!AtCode0("TABLE")) {
                Next();
                continue;
            }
            Next();
            // The pair after TABLE names the table. The other tables are read through to their end
            // without effect, so nothing in them is taken for a layer.
            const bool layers = pair_.Code == 2 && Upper(pair_.Value) == "LAYER";
            while (!eof_ && !AtCode0("ENDTAB") && !AtCode0("ENDSEC")) {
                if (layers && AtCode0("LAYER")) {
                    LayerEntry();
                } else {
                    Next();
                }
            }
            // When ENDTAB is missing, the inner loop stopped at ENDSEC or at the end of the data;
            // that pair stays, and the outer loop ends on it.
            if (AtCode0("ENDTAB")) Next();
        }
    }

    void LayerEntry() {
        // The number of this layer, counted from 1. The 20th goes to group 1, layer 3. From the
        // 257th on the group stays at 15, so those layers share its sixteen places.
        const std::size_t n = layers_.size() + 1;
        TLayerPropStruct e;
        e.Group = static_cast<std::uint8_t>(std::min<std::size_t>((n - 1) / 16, 15));
        e.Layer = static_cast<std::uint8_t>((n - 1) % 16);
        TFileParamStruct& f = ctrl_.FileParams;
        // The list of names keeps 256 places for each group although sixteen are used here: group
        // 1, layer 3 is entry 259.
        const std::size_t index = static_cast<std::size_t>(e.Group) * 256 + e.Layer;
        Next();
        while (!eof_ && pair_.Code != 0) {
            if (pair_.Code == 2) {
                e.Name = pair_.Value;
                if (index < f.LayerNames.size()) f.LayerNames[index] = e.Name;
            } else if (pair_.Code == 6) {
                e.LineType = LineTypeOfName(pair_.Value);
            } else if (pair_.Code == 62 && pair_.Kind == vkInteger) {
                TDataProps p{0, 0, 0, 0, 0, 0};
                ApplyColourNumber(pair_.Int, p);
                e.Color = p.Color;
                e.LineWidth = p.LineWidth;
                // The format marks a layer that is switched off by a negative colour number; such
                // a layer gets the state 0, any other 2.
                f.LayerStates[e.Group][e.Layer] = pair_.Int >= 0 ? 2 : 0;
            }
            Next();
        }
        // The index is taken before the entry is added, and the name before it is moved away. A
        // repeated name does not replace the first entry in the lookup, yet it still takes up a
        // place in the numbering.
        layerIndex_.emplace(Upper(e.Name), layers_.size());
        layers_.push_back(std::move(e));
    }

    // ---- common codes ----
    void LayerOf(const std::string& Name) {
        // Sets group, layer, line type, width and colour together. An entity's own line type and
        // colour hold only when their codes come after its code 8.
        const auto it = layerIndex_.find(Upper(Name));
        if (it == layerIndex_.end()) {
            props_.Group = 0, props_.Layer = 0, props_.LineType = 1, props_.LineWidth = 1,
            props_.Color = 0;
            return;
        }
        const TLayerPropStruct& e = layers_[it->second];
        props_.Group = e.Group, props_.Layer = e.Layer, props_.LineType = e.LineType;
        props_.LineWidth = e.LineWidth, props_.Color = e.Color;
    }
    // Codes 8, 6 and 62 as an entity reads them; false for any other code.
    bool Common(const TPair& P, bool LineTypes, bool Colours, bool ZeroColour = false) {
        // Works on props_, which is not reset between entities. The answer true means that the
        // code is dealt with and the caller must not look at it, even when its value changed
        // nothing.
        if (P.Code == 8) {
            LayerOf(P.Value);
            return true;
        }
        if (P.Code == 6 && LineTypes) {
            // BYLAYER keeps the line type that code 8 has just brought in.
            if (Upper(P.Value) != "BYLAYER") props_.LineType = LineTypeOfName(P.Value);
            return true;
        }
        if (P.Code == 62 && Colours && P.Kind == vkInteger) {
            // Colour 0 stands for the colour of the enclosing block in the format and normally
            // changes nothing. Points ask for it to count, which makes them black with width 1.
            if (P.Int != 0 || ZeroColour) ApplyColourNumber(P.Int, props_);
            return true;
        }
        return false;
    }
    // Goes through all the pairs ahead of the entity's own loop, because the normal usually comes
    // after the coordinates that depend on it. A part that is missing counts as that of the normal
    // (0, 0, 1).
    static void Extrusion(const std::vector<TPair>& Pairs, TOcs& Ocs) {
        double n[3] = {0, 0, 1};
        bool any = false;
        for (const TPair& p : Pairs) {
            if (p.Kind != vkReal) continue;
            if (p.Code == 210) n[0] = p.Real, any = true;
            if (p.Code == 220) n[1] = p.Real, any = true;
            if (p.Code == 230) n[2] = p.Real, any = true;
        }
        if (any) Ocs.Set(n[0], n[1], n[2]);
    }
    // From file coordinates to paper millimetres: first out of the entity's plane, then away from
    // the origin, which is in file units, and last scaled. With origin 100 and scale 0.01, X = 300
    // lands at 2.
    TCood Place(double X, double Y, const TOcs& Ocs, double Z = 0) const {
        Ocs.ToWorld(X, Y, Z);
        return MakeCood((X - x0_) * k_, (Y - y0_) * k_, 0);
    }

    // ---- sections of figures ----
    void Blocks() {
        while (!EndOfSection()) {
            if (!AtCode0("BLOCK")) {
                Next();
                continue;
            }
            TBlock block;
            x0_ = y0_ = 0;
            Next();
            while (!eof_ && pair_.Code != 0) {
                if (pair_.Code == 2) block.Name = pair_.Value;
                if (pair_.Code == 10 && pair_.Kind == vkReal) block.BaseX = pair_.Real;
                if (pair_.Code == 20 && pair_.Kind == vkReal) block.BaseY = pair_.Real;
                Next();
            }
            // Must stand before the block's entities are read, as it makes Place measure them from
            // the base point. With base 10 and scale 0.5, X = 15 is kept as 2.5.
            x0_ = block.BaseX, y0_ = block.BaseY;
            while (!eof_ && !AtCode0("ENDBLK") && !AtCode0("ENDSEC")) {
                if (pair_.Code != 0) {
                    Next();
                    continue;
                }
                Entity(&block.Templates);
            }
            if (AtCode0("ENDBLK")) {
                // ENDBLK has pairs of its own, such as its handle and layer, which belong to no
                // figure.
                Next();
                while (!eof_ && pair_.Code != 0) Next();
            }
            const std::string key = Upper(block.Name);
            // Stored only now, after its entities: an INSERT of the block inside itself does not
            // find it and leaves a reference instead. A second block of the same name replaces the
            // first for the insertions that follow.
            blocks_[key] = std::move(block);
        }
        x0_ = y0_ = 0;
    }

    void Entities() {
        // Puts the lower left corner of the extents at the paper's origin. It has to be set again
        // here, since Blocks uses the same two fields for its base points.
        if (ExtentsUsable())
            x0_ = extMinX_, y0_ = extMinY_;
        else
            x0_ = y0_ = 0;
        while (!EndOfSection()) {
            if (pair_.Code != 0) {
                Next();
                continue;
            }
            Entity(nullptr);
        }
    }

    // Into the block's templates, or the container when Block is none.
    void Emit(std::unique_ptr<TWexData> Figure, TWexDataList* Block) {
        // Accepts a null figure and drops it, so TextFigure may answer null for a text that cannot
        // be made. Ownership goes to the block or to the canvas.
        if (!Figure) return;
        if (Block)
            Block->push_back(std::move(Figure));
        else
            canvas_.AddData(std::move(Figure), false);
    }

    template <class Make>
    void Try(TWexDataList* Block, Make&& Fn) {
        // The figure is built inside the try, so a constructor that refuses its values costs this
        // one figure only. Errors of other types pass on to the caller of the read.
        try {
            Emit(Fn(), Block);
        } catch (const ECreateError&) {
            // a degenerate figure is left out
        }
    }

    // Reads one entity, including those that belong to it, and leaves the next code 0 pair
    // current. Block is null for the entities section.
    void Entity(TWexDataList* Block) {
        const std::string name = Upper(pair_.Value);
        // These three gather their own pairs. INSERT and POLYLINE also own the entities that
        // follow them, ATTRIB or VERTEX up to SEQEND, and have to read on after the first set of
        // pairs.
        if (name == "INSERT") return Insert(Block);
        if (name == "DIMENSION") return Dimension(Block);
        if (name == "POLYLINE") return Polyline(Block);
        std::vector<TPair> pairs;
        Collect(pairs);
        if (name == "POINT") return Point(pairs, Block);
        if (name == "LINE") return Line(pairs, Block);
        if (name == "LWPOLYLINE") return LwPolyline(pairs, Block);
        if (name == "MLINE" || name == "LEADER") return Chain(name, pairs, Block);
        if (name == "SPLINE") return Spline(pairs, Block);
        if (name == "CIRCLE" || name == "ARC") return CircleOrArc(name == "ARC", pairs, Block);
        if (name == "ELLIPSE") return Ellipse(pairs, Block);
        // 73 is the code of the vertical alignment in a TEXT. Attributes carry it under 74, which
        // Insert passes for them.
        if (name == "TEXT") return Emit(TextFigure(pairs, 73), Block);
        if (name == "MTEXT") return MText(pairs, Block);
        if (name == "SOLID" || name == "TRACE") return Solid(name == "SOLID", pairs, Block);
    }

    void Point(const std::vector<TPair>& Pairs, TWexDataList* Block) {
        double x = 0, y = 0;
        for (const TPair& p : Pairs) {
            if (Common(p, false, true, true)) continue;
            if (p.Kind != vkReal) continue;
            if (p.Code == 10) x = p.Real;
            if (p.Code == 20) y = p.Real;
        }
        // A copy, so that the marker's line type does not stay behind in props_.
        TDataProps props = props_;
        props.LineType = 3;
        Try(Block,
            [&] { return std::make_unique<TWexMarker>(props, 1.0, 0, 0, 0, Place(x, y, TOcs{})); });
    }

    void Line(const std::vector<TPair>& Pairs, TWexDataList* Block) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        for (const TPair& p : Pairs) {
            if (Common(p, true, true)) continue;
            if (p.Kind != vkReal) continue;
            if (p.Code == 10) x1 = p.Real;
            if (p.Code == 20) y1 = p.Real;
            if (p.Code == 11) x2 = p.Real;
            if (p.Code == 21) y2 = p.Real;
        }
        // The ends of a LINE are in world coordinates in the format, whatever its normal says, so
        // the plain plane is used.
        const TCood a = Place(x1, y1, TOcs{}), b = Place(x2, y2, TOcs{});
        // Tested after scaling: a line that shrinks to a point on the paper is left out.
        if (IsZero(a.X - b.X) && IsZero(a.Y - b.Y)) return;
        Try(Block, [&] { return std::make_unique<TWexLine>(props_, a, b, nullptr, nullptr); });
    }

    // A chain of vertices with bulges, given in the entity's plane at height Z: one
    // polyline without bulges, else its lines and arcs one by one (arcs of a tilted plane
    // as the elliptic arcs they make on the drawing).
    void Vertices(const std::vector<TCood>& Raw, std::vector<double> Bulges, bool Closed,
                  const TOcs& Ocs, double Z, TWexDataList* Block) {
        if (Raw.empty()) return;
        std::vector<TCood> points;
        points.reserve(Raw.size());
        for (const TCood& q : Raw) points.push_back(Place(q.X, q.Y, Ocs, Z));
        bool bulged = false;
        // A bulge belongs to the segment that starts at its vertex. On the last vertex it counts
        // only when the chain is closed; in an open chain of three vertices a bulge on the third
        // changes nothing.
        for (std::size_t i = 0; i < Bulges.size() && i < points.size(); ++i)
            bulged = bulged || (Bulges[i] != 0 && std::isfinite(Bulges[i]) &&
                                (Closed || i + 1 < points.size()));
        if (!bulged) {
            Try(Block, [&] {
                return std::make_unique<TWexPolyline>(props_, Closed ? kPolyClosed : kPolyOpen,
                                                      points);
            });
            return;
        }
        const bool flat = Ocs.Flat();
        // A plane facing down turns every bulge the other way round.
        if (flat && Ocs.Mirrored)
            for (double& b : Bulges) b = -b;
        // A closed chain has one segment more, from the last vertex back to the first, which the
        // remainder below reaches. Raw is not empty here, so n - 1 cannot wrap round.
        const std::size_t n = points.size(), segments = Closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const std::size_t j = (i + 1) % n;
            const TCood& a = points[i];
            const TCood& b = points[j];
            const double bulge = i < Bulges.size() && std::isfinite(Bulges[i]) ? Bulges[i] : 0;
            // Repeated vertices make no segment, and BulgeArc would divide by their distance.
            if (IsZero(a.X - b.X) && IsZero(a.Y - b.Y)) continue;
            if (bulge == 0) {
                Try(Block,
                    [&] { return std::make_unique<TWexLine>(props_, a, b, nullptr, nullptr); });
                continue;
            }
            TCood c;
            double r = 0, s = 0, e = 0;
            if (flat) {
                // The points are on the paper already, so centre and radius come out in
                // millimetres and need no scale.
                BulgeArc(a, b, bulge, c, r, s, e);
                Try(Block, [&] {
                    return std::make_unique<TWexArc>(props_, c, r, s, e, 0, nullptr, nullptr);
                });
            } else {
                // In a tilted plane the arc is a circle only in the plane's own coordinates, so it
                // is worked out from the raw vertices and then placed and scaled. The bulges keep
                // their sign here, because TiltedCircle itself deals with a plane that faces down.
                BulgeArc(Raw[i], Raw[j], bulge, c, r, s, e);
                TiltedCircle(true, Place(c.X, c.Y, Ocs, Z), r * k_, s, e, Ocs, Block);
            }
        }
    }

    void Polyline(TWexDataList* Block) {
        std::vector<TPair> pairs;
        Collect(pairs);
        bool closed = false;
        double z = 0;
        TOcs ocs;
        Extrusion(pairs, ocs);
        for (const TPair& p : pairs) {
            if (Common(p, true, true)) continue;
            // Bit 1 of the flags closes the chain; the other bits are ignored.
            if (p.Code == 70 && p.Kind == vkInteger) closed = (p.Int & 1) != 0;
            if (p.Code == 30 && p.Kind == vkReal) z = p.Real;
        }
        std::vector<TCood> points;
        std::vector<double> bulges;
        while (!eof_ && AtCode0("VERTEX")) {
            Collect(pairs);
            double x = 0, y = 0, bulge = 0;
            bool complete = false;
            for (const TPair& p : pairs) {
                // The vertex's own flags say nothing of the chain being closed.
                if (Common(p, true, true)) continue;
                if (p.Kind != vkReal) continue;
                if (p.Code == 10) x = p.Real;
                if (p.Code == 20) y = p.Real, complete = true;
                if (p.Code == 42) bulge = p.Real;
            }
            // A vertex without a readable Y is left out. Points and bulges are always added
            // together, so the same index means the same vertex in both.
            if (complete) {
                points.push_back(MakeCood(x, y, 0));
                bulges.push_back(bulge);
            }
        }
        // Takes SEQEND along with its pairs. Where it is missing, the current pair is already the
        // next entity and is left alone.
        if (AtCode0("SEQEND")) Collect(pairs);
        Vertices(points, std::move(bulges), closed, ocs, z, Block);
    }

    void LwPolyline(const std::vector<TPair>& Pairs, TWexDataList* Block) {
        bool closed = false;
        double z = 0;
        TOcs ocs;
        Extrusion(Pairs, ocs);
        std::vector<TCood> points;
        std::vector<double> bulges;
        double x = 0;
        for (const TPair& p : Pairs) {
            if (Common(p, true, true)) continue;
            if (p.Code == 70 && p.Kind == vkInteger) closed = (p.Int & 1) != 0;
            if (p.Kind != vkReal) continue;
            if (p.Code == 10) x = p.Real;
            // Y completes a vertex, so X has to come before it, and a following code 42 belongs to
            // the vertex just added. The codes 10, 20, 42, 10, 20 with the values 0, 0, 1, 2, 0
            // give the points (0, 0) and (2, 0) with the bulges 1 and 0. A bulge ahead of the
            // first vertex is ignored.
            if (p.Code == 20) {
                points.push_back(MakeCood(x, p.Real, 0));
                bulges.push_back(0);
            }
            if (p.Code == 38) z = p.Real;
            if (p.Code == 42 && !bulges.empty()) bulges.back() = p.Real;
        }
        Vertices(points, std::move(bulges), closed, ocs, z, Block);
    }

    void Chain(const std::string& Name, const std::vector<TPair>& Pairs, TWexDataList* Block) {
        const bool mline = Name == "MLINE";
        // An MLINE gives its start point under 10 and 20 and its vertices under 11 and 21; a
        // LEADER has its vertices under 10 and 20.
        const int xCode = mline ? 11 : 10, yCode = mline ? 21 : 20;
        bool closed = false;
        std::vector<TCood> points;
        double x = 0;
        for (const TPair& p : Pairs) {
            if (Common(p, true, true)) continue;
            if (mline && p.Code == 71 && p.Kind == vkInteger) closed = p.Int == 3;
            if (p.Kind != vkReal) continue;
            if (p.Code == xCode) x = p.Real;
            if (p.Code == yCode) points.push_back(Place(x, p.Real, TOcs{}));
        }
        if (points.empty()) return;
        Try(Block, [&] {
            return std::make_unique<TWexPolyline>(props_, closed ? kPolyClosed : kPolyOpen, points);
        });
    }

    // Takes the best source that the pairs offer: the curve evaluated from its control points when
    // the data is consistent, else the fit points, else the control points themselves.
    void Spline(const std::vector<TPair>& Pairs, TWexDataList* Block) {
        bool closed = false;
        int degree = 3;
        std::vector<TCood> control, fit;
        std::vector<double> knots, weights;
        double cx = 0, fx = 0;
        for (const TPair& p : Pairs) {
            if (Common(p, true, true)) continue;
            if (p.Code == 70 && p.Kind == vkInteger) closed = (p.Int & 1) != 0;
            if (p.Code == 71 && p.Kind == vkInteger)
                degree = static_cast<int>(std::clamp<long long>(p.Int, 0, 64));
            if (p.Kind != vkReal) continue;
            switch (p.Code) {
                case 10:
                    cx = p.Real;
                    break;
                case 20:
                    control.push_back(MakeCood(cx, p.Real, 0));
                    break;
                case 11:
                    fx = p.Real;
                    break;
                case 21:
                    fit.push_back(MakeCood(fx, p.Real, 0));
                    break;
                case 40:
                    knots.push_back(p.Real);
                    break;
                case 41:
                    weights.push_back(p.Real);
                    break;
                default:
                    break;
            }
        }
        const auto place = [&](std::vector<TCood>& Points) {
            for (TCood& q : Points) q = Place(q.X, q.Y, TOcs{});
        };
        const std::uint8_t kind = closed ? kPolyClosed : kPolyOpen;
        // The number of control points. A spline of n points and degree p needs n + p + 1 knots
        // and runs from knot p to knot n: four points of degree 3 need eight knots and run from
        // knots[3] to knots[4]. The conditions below secure what SplinePoint takes for granted,
        // and that this range is not empty.
        const std::size_t n = control.size();
        // Degrees beyond those of any writer are not evaluated (each point costs the
        // square of the degree).
        const bool usable = n >= 2 && degree >= 1 && degree <= kMaxSplineDegree &&
                            static_cast<std::size_t>(degree) < n &&
                            knots.size() == n + static_cast<std::size_t>(degree) + 1 &&
                            (weights.empty() || weights.size() == n) &&
                            std::is_sorted(knots.begin(), knots.end()) &&
                            knots[static_cast<std::size_t>(degree)] < knots[n];
        std::vector<TCood> points;
        if (usable) {
            // The curve itself, sampled evenly in its parameter: the control points only
            // steer it.
            const std::size_t segments = std::clamp<std::size_t>(8 * n, 16, 4096);
            // Four control points give 8 * 4 = 32 segments and so 33 samples.
            const double t0 = knots[static_cast<std::size_t>(degree)], t1 = knots[n];
            for (std::size_t i = 0; i <= segments; ++i) {
                // The last sample takes t1 itself, as the sum could miss the end of the curve by a
                // rounding error.
                const double t = i == segments ? t1
                                               : t0 + (t1 - t0) * static_cast<double>(i) /
                                                          static_cast<double>(segments);
                points.push_back(SplinePoint(control, weights, knots, degree, t));
            }
            place(points);
            // A closed curve joins its last point to the first by its kind, so an end point equal
            // to the start would be there twice.
            if (closed && points.size() > 1 && SameCood(points.front(), points.back()))
                points.pop_back();
        } else if (!fit.empty()) {
            points = std::move(fit);
            place(points);
        } else {
            points = std::move(control);
            place(points);
        }
        if (points.size() < 2) return;
        // The curve is computed at a pitch of 1 mm, widened for a long curve so that it
        // holds at most kCurvePointsPerPoint points for each point given.
        double length = 0;
        // The length is that of the straight steps between the placed points, in millimetres.
        for (std::size_t i = 1; i < points.size(); ++i)
            length += CoodDistance(points[i - 1], points[i]);
        const double pitch =
            std::max(1.0, length / (kCurvePointsPerPoint * static_cast<double>(points.size())));
        Try(Block,
            [&] { return std::make_unique<TWexSpline>(props_, kind, points, pitch, skCubic); });
    }

    void CircleOrArc(bool IsArc, const std::vector<TPair>& Pairs, TWexDataList* Block) {
        double x = 0, y = 0, z = 0, r = 1, a0 = 0, a1 = 90;
        TOcs ocs;
        Extrusion(Pairs, ocs);
        for (const TPair& p : Pairs) {
            if (Common(p, true, true)) continue;
            if (p.Kind != vkReal) continue;
            if (p.Code == 10) x = p.Real;
            if (p.Code == 20) y = p.Real;
            if (p.Code == 30) z = p.Real;
            if (p.Code == 40) r = p.Real;
            if (p.Code == 50) a0 = p.Real;
            if (p.Code == 51) a1 = p.Real;
        }
        const TCood c = Place(x, y, ocs, z);
        const double radius = r * k_;
        // Only a circle seen straight from above or from below is still a circle on the drawing.
        if (!ocs.Flat())
            return TiltedCircle(IsArc, c, radius, a0 * kDegToRad, a1 * kDegToRad, ocs, Block);
        if (!IsArc) {
            Try(Block, [&] { return std::make_unique<TWexCircle>(props_, c, radius); });
            return;
        }
        // For the normal (0, 0, -1) an arc from 0 to 90 degrees gives 180 and 90; the exchange
        // that follows makes it run counter-clockwise from 90 to 180.
        double s = ocs.WorldAngle(a0 * kDegToRad), e = ocs.WorldAngle(a1 * kDegToRad);
        // A mirrored plane runs the arc the other way round in the drawing.
        if (ocs.Mirrored) std::swap(s, e);
        s = NormalizeAngle(s), e = NormalizeAngle(e);
        Try(Block, [&] {
            return std::make_unique<TWexArc>(props_, c, radius, s, e, 0, nullptr, nullptr);
        });
    }

    // A circle in a tilted plane seen from above: an ellipse whose axes are the longest
    // and the shortest image of the plane's radius; its parameter runs with the circle's
    // angle from the major axis' angle on, against it when the plane faces down.
    void TiltedCircle(bool IsArc, const TCood& C, double Radius, double A0, double A1,
                      const TOcs& Ocs, TWexDataList* Block) {
        // The plane's axes as seen on the drawing, without their height. The circle's point at
        // angle t is then cos t * u + sin t * v. For a plane turned by 60 degrees about X, u is
        // (1, 0) and v is (0, 0.5), which ends as an ellipse of ratio 0.5 with its major axis
        // along X.
        const double ux = Ocs.Ax[0], uy = Ocs.Ax[1], vx = Ocs.Ay[0], vy = Ocs.Ay[1];
        const double uu = ux * ux + uy * uy, uv = ux * vx + uy * vy, vv = vx * vx + vy * vy;
        // The angle at which that point lies farthest from the centre: the squared distance has
        // its extremes where tan 2t = 2 uv / (uu - vv). Using atan2 selects the longest one and
        // also copes with equal axes.
        const double t0 = 0.5 * std::atan2(2 * uv, uu - vv);
        const double mx = std::cos(t0) * ux + std::sin(t0) * vx,
                     my = std::cos(t0) * uy + std::sin(t0) * vy;
        const double nx = -std::sin(t0) * ux + std::cos(t0) * vx,
                     ny = -std::sin(t0) * uy + std::cos(t0) * vy;
        const double major = std::hypot(mx, my), minor = std::hypot(nx, ny);
        if (!(major > 0) || !(minor / major > 1e-9)) return;  // seen edge-on: no curve
        const double ratio = minor / major, rotation = NormalizeAngle(std::atan2(my, mx));
        const double radius = Radius * major;
        if (!IsArc) {
            Try(Block,
                [&] { return std::make_unique<TWexEllipse>(props_, C, radius, ratio, rotation); });
            return;
        }
        const bool up = ux * vy - uy * vx > 0;
        // The ellipse's parameter is counted from its major axis, hence the subtraction of t0. For
        // a plane facing down both ends are negated and exchanged: with t0 = 0 the arc from 0 to
        // 90 degrees becomes -90 to 0.
        double s = up ? A0 - t0 : -(A1 - t0), e = up ? A1 - t0 : -(A0 - t0);
        s = EllipseParamToAngle(ratio, radius, NormalizeAngle(s));
        e = EllipseParamToAngle(ratio, radius, NormalizeAngle(e));
        Try(Block, [&] {
            return std::make_unique<TWexEllipseArc>(props_, C, radius, ratio, rotation, s, e, 0);
        });
    }

    // Codes 11 and 21 give the end of the major axis measured from the centre, so they carry both
    // radius and turn: (3, 4) at scale 0.1 gives a radius of 0.5 and a turn of about 53.13
    // degrees. The centre is in world coordinates.
    void Ellipse(const std::vector<TPair>& Pairs, TWexDataList* Block) {
        double x = 0, y = 0, ax = 1, ay = 0, ratio = 1, t0 = 0, t1 = k2Pi;
        double nz = 1;
        for (const TPair& p : Pairs) {
            if (Common(p, true, true)) continue;
            if (p.Kind != vkReal) continue;
            if (p.Code == 10) x = p.Real;
            if (p.Code == 20) y = p.Real;
            if (p.Code == 11) ax = p.Real;
            if (p.Code == 21) ay = p.Real;
            if (p.Code == 40) ratio = p.Real;
            if (p.Code == 41) t0 = p.Real;
            if (p.Code == 42) t1 = p.Real;
            if (p.Code == 230) nz = p.Real;
        }
        const TCood c = Place(x, y, TOcs{});
        const double rotation = CoodAngle(TCood{}, MakeCood(ax, ay, 0));
        const double radius = std::hypot(ax, ay) * k_;
        // A full turn becomes a whole ellipse. This is decided before the normal is looked at, as
        // the direction makes no difference to a closed curve.
        if (t0 == 0 && IsZero(t1 - k2Pi)) {
            Try(Block,
                [&] { return std::make_unique<TWexEllipse>(props_, c, radius, ratio, rotation); });
            return;
        }
        // Against a downward normal the parameters run clockwise in the drawing.
        if (nz < 0) {
            // Negated and exchanged, the ends run counter-clockwise again: 0 to 90 degrees becomes
            // -90 to 0.
            const double s = -t1, e = -t0;
            t0 = s, t1 = e;
        }
        const double s = EllipseParamToAngle(ratio, radius, NormalizeAngle(t0));
        const double e = EllipseParamToAngle(ratio, radius, NormalizeAngle(t1));
        Try(Block, [&] {
            return std::make_unique<TWexEllipseArc>(props_, c, radius, ratio, rotation, s, e, 0);
        });
    }

    // The values for a text that gives no height: 30 tenths, so 3 mm. Alignments are numbered from
    // the bottom row up: 1 to 3 bottom, 4 to 6 middle, 7 to 9 top, each from left to right.
    static TTextSeting StartSetting() {
        TTextSeting s;
        s.Base.Pen = 1;
        s.Base.Height = 30;
        s.Base.Width = 30;
        s.Base.Spacing = 0;
        s.Base.FontName = "ＭＳ ゴシック";
        s.Base.Color = 0;
        s.Alignment = 1;
        s.Vertical = 0;
        s.FrameFlags = 0;
        s.ExtraByte = 0;
        return s;
    }
    std::int32_t Tenths(double Height) const {
        // A height in tenths of a millimetre on the paper: 250 at scale 0.01 gives 25. The limits
        // are those of 16 bits, which MText relies on when it stores the result in a 16-bit size.
        const double v = Height * k_ * 10;
        return std::isfinite(v)
                   ? static_cast<std::int32_t>(std::clamp(RoundHalfEven(v), -32768.0, 32767.0))
                   : 0;
    }

    // A TEXT or an ATTRIB; VCode is the vertical alignment's code.
    std::unique_ptr<TWexData> TextFigure(const std::vector<TPair>& Pairs, int VCode,
                                         bool LayerZeroKeeps = false) {
        TTextSeting setting = StartSetting();
        std::string text;
        double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, rotation = 0;
        long long h = 0, v = 0, generation = 0;
        TOcs ocs;
        Extrusion(Pairs, ocs);
        for (const TPair& p : Pairs) {
            if (p.Code == 8) {
                // An attribute on layer 0 keeps the properties that its INSERT left in props_; for
                // a TEXT, layer 0 is looked up like any other.
                if (!LayerZeroKeeps || p.Value != "0") LayerOf(p.Value);
                continue;
            }
            if (p.Code == 1) text = p.Value;
            if (p.Code == 71 && p.Kind == vkInteger) generation = p.Int;
            if (p.Code == 72 && p.Kind == vkInteger) h = p.Int;
            if (p.Code == VCode && p.Kind == vkInteger) v = p.Int;
            if (p.Kind != vkReal) continue;
            if (p.Code == 10) x1 = p.Real;
            if (p.Code == 20) y1 = p.Real;
            if (p.Code == 30) z1 = p.Real;
            if (p.Code == 11) x2 = p.Real;
            if (p.Code == 21) y2 = p.Real;
            if (p.Code == 31) z2 = p.Real;
            if (p.Code == 50) rotation = p.Real * kDegToRad;
            if (p.Code == 40) {
                setting.Base.Height = setting.Base.Width = Tenths(p.Real);
                props_.LineType = 255;
            }
        }
        // The drawing's own plane seen from below runs its X the other way: the text is
        // made in that plane and then mirrored into the drawing, so that it stands where
        // the file's text shows.
        const bool fromBelow = ocs.Mirrored && ocs.Flat();
        const TOcs plane = fromBelow ? TOcs{} : ocs;
        const TCood first = Place(x1, y1, plane, z1), second = Place(x2, y2, plane, z2);
        rotation = NormalizeAngle(plane.WorldAngle(rotation));
        // Horizontal alignments 3 and 5 stretch the text between its two points; their distance on
        // the paper is handed to the figure, and 0 stands for no fitting.
        const double fit = h == 3 || h == 5 ? CoodDistance(first, second) : 0;
        // The second point counts only for an alignment other than left on the base line. The two
        // fitted kinds start at the first point.
        const bool useFirst = (h == 0 && v == 0) || h == 3 || h == 5;
        TCood position = useFirst ? first : second;
        // The figure's lower edge lies below the base line of the file's text, so the position is
        // lowered by a fifth of the height, at right angles to the text. Height is in tenths,
        // hence the factor 0.02: 30 gives 0.6 mm.
        if (useFirst || v == 0)
            PolarOffset(position, position, setting.Base.Height * 0.02, rotation - kPi2);
        std::uint8_t align = 1;
        // Horizontal 0, 1, 2 choose the column and vertical 2 and 3 the middle or top row; base
        // line and bottom share the lowest row. Horizontal 1 with vertical 3 gives 8. The fitted
        // kinds 3 and 5 keep 1.
        if (h == 0)
            align = v == 2 ? 4 : v == 3 ? 7 : 1;
        else if (h == 1)
            align = v == 2 ? 5 : v == 3 ? 8 : 2;
        else if (h == 2)
            align = v == 2 ? 6 : v == 3 ? 9 : 3;
        else if (h == 4)
            align = 5;
        setting.Alignment = align;
        std::unique_ptr<TWexText> figure;
        try {
            figure = std::make_unique<TWexText>(props_, position, text, setting, rotation, fit);
        } catch (const ECreateError&) {
            return nullptr;
        }
        // A mirrored text (generation flags 2 backward, 4 upside down) has no mirrored
        // letters here: it becomes the text that fills the mirrored one's place, mirrored
        // as a figure about its alignment point, across the line up the text or along its
        // base line.
        const auto mirror = [&](const TCood& At, double LineAngle) {
            TCood along;
            PolarOffset(At, along, 1, LineAngle);
            figure->Mirror(At, along, LineAngle);
        };
        // The point from the file, without the lowering under the base line: the mirror line has
        // to go through the text's own alignment point.
        const TCood anchor = useFirst ? first : second;
        if (generation & 2) mirror(anchor, NormalizeAngle(rotation + kPi2));
        if (generation & 4) mirror(anchor, rotation);
        // The plane's X = 0 is the drawing's, which lies at -X0 * k once placed.
        if (fromBelow) mirror(MakeCood(-x0_ * k_, 0, 0), kPi2);
        return figure;
    }

    // The character of a "\M+" escape: its code page's digit (1 Japanese, 2 traditional
    // Chinese, 3 Korean, 4 Korean Johab, 5 simplified Chinese) and the character's code in
    // that code page, four hexadecimal digits; false for anything that is not a character.
    static bool MultiByteEscape(std::string_view Digits, std::string& Ch) {
        // The first digit must already be 1 to 5, as MTextLines checks before the call; it picks
        // the entry of kPages directly.
        if (Digits.size() != 5 ||
            !std::all_of(Digits.begin() + 1, Digits.end(), [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); }))
            return false;
        static constexpr int kPages[] = {932, 950, 949, 1361, 936};
        const int page = kPages[Digits[0] - '1'];
        // Cannot raise, since the four digits were tested above.
        const unsigned code = static_cast<unsigned>(std::stoul(std::string(Digits.substr(1)), nullptr, 16));
        std::string bytes;
        // A code above 0xFF is two bytes, the first in the upper half: 82A0 on page 932 gives the
        // bytes 82 and A0, the letter あ. A smaller code is one byte.
        if (code > 0xFF) bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
        std::u16string wide;
        if (code == 0 || !platform::text::DecodeCodePage(page, bytes, true, &wide) || wide.size() != 1) return false;
        // The system's own code page keeps its bytes; another's character is taken over as
        // code page 932 has it.
        Ch = page == 932 ? bytes : platform::text::Utf16ToCp932(wide);
        return !Ch.empty();
    }

    // The text of an MTEXT without its formatting codes, cut into lines at "\P".
    static std::vector<std::string> MTextLines(const std::string& S) {
        std::vector<std::string> lines;
        std::string cur;
        for (std::size_t i = 0; i < S.size();) {
            const char c = S[i];
            // The second byte of a double-byte character can equal a backslash, as in 表, which is
            // 95 5C. Copying both bytes together keeps it from being taken for a formatting code.
            if (platform::text::IsLeadByte(c) && i + 1 < S.size()) {
                cur.append(S, i, 2);
                i += 2;
                continue;
            }
            if (c == '{' || c == '}') {
                ++i;  // grouping of formats
                continue;
            }
            if (c != '\\') {
                cur += c;
                ++i;
                continue;
            }
            if (i + 1 >= S.size()) {
                cur += c;  // a lone last backslash stays
                ++i;
                continue;
            }
            const char d = S[i + 1];
            const char u = static_cast<char>(d >= 'a' && d <= 'z' ? d - 32 : d);
            // Codes with an argument run up to a semicolon and are dropped with it: "\H2.5;"
            // leaves nothing. When the semicolon is missing, the rest of the text goes. A small p
            // is a paragraph format, while the capital P further down breaks the line.
            if (std::string_view("ACFHQSTW").find(u) != std::string_view::npos || d == 'p') {
                const std::size_t semi = S.find(';', i + 2);
                i = semi == std::string::npos ? S.size() : semi + 1;
            } else if (u == 'L' || u == 'O' || u == 'K') {
                // Underline, overline and strike-through are switches without an argument, two
                // characters long in either case.
                i += 2;
            } else if (d == 'P') {
                // Empty lines between two breaks are kept; an empty one at the very end is not, as
                // the last line is added only when it has text.
                lines.push_back(std::move(cur));
                cur.clear();
                i += 2;
            } else if (d == 'M' && i + 7 < S.size() && S[i + 2] == '+' && S[i + 3] >= '1' && S[i + 3] <= '5') {
                // "\M+" with the code page's digit and the character's two bytes in hex.
                std::string ch;
                if (MultiByteEscape(S.substr(i + 3, 5), ch)) {
                    cur += ch;
                    i += 8;
                } else {
                    // Only the backslash is passed over, so an escape that cannot be read stays in
                    // the text as plain letters.
                    i += 1;
                }
            } else if (d == 'U' && i + 6 < S.size() && S[i + 2] == '+') {
                std::string ch;
                const std::string hex = S.substr(i + 3, 4);
                bool ok = hex.size() == 4 && std::all_of(hex.begin(), hex.end(), [](char h) {
                              return std::isxdigit(static_cast<unsigned char>(h));
                          });
                if (ok) {
                    // The conversion may raise for a code it cannot turn into text; the escape is
                    // then left as letters in the same way.
                    try {
                        UnicodeHexToAnsi(hex, ch);
                    } catch (const platform::vcl::Exception&) {
                        ok = false;
                    }
                }
                if (ok) {
                    cur += ch;
                    i += 7;
                } else {
                    i += 1;
                }
            } else {
                // An escaped character stands for itself.
                i += 1;
                // A character exists here, because a backslash at the very end was dealt with
                // above. A double-byte one is again taken whole.
                if (platform::text::IsLeadByte(S[i]) && i + 1 < S.size()) {
                    cur.append(S, i, 2);
                    i += 2;
                } else {
                    cur += S[i];
                    ++i;
                }
            }
        }
        if (!cur.empty()) lines.push_back(std::move(cur));
        return lines;
    }

    void MText(const std::vector<TPair>& Pairs, TWexDataList* Block) {
        TTextSeting setting = StartSetting();
        setting.Alignment = 7;
        std::string text, last;
        double x = 0, y = 0, dx = 0, dy = 0, width = 0, rotation = 0;
        bool direction = false;
        std::int16_t size = 30;
        long long attachment = 1;
        for (const TPair& p : Pairs) {
            if (p.Code == 8) {
                LayerOf(p.Value);
                continue;
            }
            // A long text comes in pieces under code 3 and ends with one under code 1. The two are
            // gathered apart and joined after the loop, so the piece of code 1 stands last
            // wherever it appeared.
            if (p.Code == 3) text += p.Value;
            if (p.Code == 1) last += p.Value;
            if (p.Code == 71 && p.Kind == vkInteger) attachment = p.Int;
            if (p.Kind != vkReal) continue;
            if (p.Code == 10) x = p.Real;
            if (p.Code == 20) y = p.Real;
            if (p.Code == 11) dx = p.Real, direction = true;
            if (p.Code == 21) dy = p.Real, direction = true;
            if (p.Code == 50) rotation = p.Real * kDegToRad;
            if (p.Code == 40) {
                setting.Base.Height = setting.Base.Width = Tenths(p.Real);
                size = static_cast<std::int16_t>(setting.Base.Height);
                props_.LineType = 255;
            }
            if (p.Code == 41) {
                const double w = RoundHalfEven(p.Real * k_);
                width = std::isfinite(w) ? w : 0;
            }
        }
        text += last;
        const TCood position = Place(x, y, TOcs{});
        // A direction vector takes precedence over the angle of code 50, whichever of them came
        // first.
        if (direction) rotation = CoodAngle(TCood{}, MakeCood(dx, dy, 0));
        rotation = NormalizeAngle(rotation);
        // The attachment counts rows from the top, the alignments from the bottom: 1 becomes 7, 5
        // stays 5, 9 becomes 3. Values outside 1 to 9 keep the top left, set above.
        const int a = static_cast<int>(std::clamp<long long>(attachment, 0, 10));
        if (a >= 1 && a <= 3)
            setting.Alignment = static_cast<std::uint8_t>(a + 6);
        else if (a >= 4 && a <= 6)
            setting.Alignment = static_cast<std::uint8_t>(a);
        else if (a >= 7 && a <= 9)
            setting.Alignment = static_cast<std::uint8_t>(a - 6);

        std::size_t limit = 256;
        if (width != 0 && setting.Base.Width > 0) {
            // How many bytes fit in the width. A byte takes half a character's width, and Width is
            // in tenths, hence the divisor 20: a frame of 60 mm with characters of 3 mm gives 60 /
            // 1.5 = 40. The limit is never below 1, so the loop below always gets on.
            const double n = std::ceil(width / (setting.Base.Width / 20.0));
            if (n >= 1 && n < 256) limit = static_cast<std::size_t>(n);
        }
        std::vector<std::string> lines;
        for (std::string& line : MTextLines(text)) {
            while (line.size() > limit) {
                std::size_t cut = limit;
                // Never half a double-byte character.
                std::size_t i = 0;
                // Steps by whole characters until the limit is reached, so the cut may fall one
                // byte behind it: with a limit of 5, a row of double-byte characters is cut after
                // 6 bytes.
                while (i < cut)
                    i += platform::text::IsLeadByte(line[i]) && i + 1 < line.size() ? 2 : 1;
                cut = i;
                lines.push_back(line.substr(0, cut));
                line.erase(0, cut);
            }
            lines.push_back(std::move(line));
        }
        if (lines.empty()) return;
        if (lines.size() == 1) {
            Try(Block, [&] {
                return std::make_unique<TWexText>(props_, position, lines[0], setting, rotation, 0);
            });
            return;
        }
        TMultiTextStruct data;
        data.Size = size;
        data.StyleFlags = 0;
        data.FontName = "ＭＳ ゴシック";
        data.Position = position;
        data.Angle = rotation;
        data.Width = width;
        // The rows are set 0 left, 1 right or 2 centred, by the column of the attachment point.
        data.Alignment = (a == 2 || a == 5 || a == 8) ? 2 : (a == 3 || a == 6 || a == 9) ? 1 : 0;
        data.LineSpacing = 0;
        std::vector<TMultiTextLine> rows;
        for (std::string& l : lines) rows.push_back(TMultiTextLine{std::move(l), std::nullopt});
        try {
            auto m = std::make_unique<TWexMultiText>(props_, data, std::move(rows));
            m->LayoutLines();
            // The shift depends on the attachment row: the full height for the top, half for the
            // middle, none for the bottom. It goes at right angles to the rows; with a height of
            // 12 and attachment 5 the figure moves by 6.
            const double lift = a >= 1 && a <= 3 ? m->Height : a >= 4 && a <= 6 ? m->Height / 2 : 0;
            TCood to;
            PolarOffset(m->Position, to, lift, m->Angle + kPi2);
            m->RotateMove(m->Position, to.X - m->Position.X, to.Y - m->Position.Y, 0);
            Emit(std::move(m), Block);
        } catch (const ECreateError&) {
        } catch (const platform::vcl::EConvertError&) {
        }
    }

    void Solid(bool IsSolid, const std::vector<TPair>& Pairs, TWexDataList* Block) {
        double v[8] = {};
        bool fourth = false;
        double z = 0;
        TOcs ocs;
        Extrusion(Pairs, ocs);
        for (const TPair& p : Pairs) {
            if (Common(p, false, true)) continue;
            if (p.Kind != vkReal) continue;
            const int c = p.Code;
            if (c == 30) z = p.Real;  // the plane's height, the same for every corner
            // Corner n has X under 10 + n and Y under 20 + n, stored side by side: codes 11 and 21
            // go to v[2] and v[3].
            if (c >= 10 && c <= 13) v[(c - 10) * 2] = p.Real;
            if (c >= 20 && c <= 23) v[(c - 20) * 2 + 1] = p.Real;
            if (c == 13 || c == 23) fourth = true;
        }
        // Three corners given: the fourth is the third.
        if (!fourth) v[6] = v[4], v[7] = v[5];
        TCood q[4];
        for (int i = 0; i < 4; ++i) q[i] = Place(v[2 * i], v[2 * i + 1], ocs, z);
        // The format gives the corners of a SOLID crosswise, the fourth opposite the second, so
        // the last two change places: (0, 0), (10, 0), (0, 10), (10, 10) runs round as corners 1,
        // 2, 4, 3. The first is repeated to close the ring.
        std::vector<TCood> ring;
        if (IsSolid && SameCood(q[2], q[3]))
            ring = {q[0], q[1], q[2], q[0]};
        else
            ring = {q[0], q[1], q[3], q[2], q[0]};
        Try(Block, [&] {
            return TWexFillArea::CreateFromPoints(props_, ring, platform::vcl::bsSolid, "", 0, 0);
        });
    }

    // ---- insertions ----
    struct TPlacement {
        // Where and how one copy of a block is put. X and Y are paper millimetres and Rotation is
        // in radians. When Tilted is set, M already contains scales and turn, and those fields are
        // not used.
        double X = 0, Y = 0, XScale = 1, YScale = 1, Rotation = 0;
        // A block in a tilted plane, seen from above: its figures are mapped by the whole
        // linear part (x' = M[0] x + M[1] y, y' = M[2] x + M[3] y) and then moved by X, Y.
        bool Tilted = false;
        double M[4] = {1, 0, 0, 1};
    };

    // A linear map of the drawing plane as the figures' own operations make it: a mirror
    // across the X axis (when it turns the plane over), a turn by Psi, stretches S1 >= S2
    // along the axes, and a turn by Phi.
    struct TMapSteps {
        bool Reflect = false;
        double Psi = 0, S1 = 1, S2 = 1, Phi = 0;
    };
    // The singular value decomposition of a 2 by 2 matrix in closed form. The map x' = -2y, y' = x
    // has q = 1.5 and r = 0.5 and gives a turn of 90 degrees, the stretches 2 and 1 and a last
    // turn of 0.
    static TMapSteps MapSteps(const double (&M)[4]) {
        TMapSteps t;
        double a = M[0], b = M[1], c = M[2], d = M[3];
        t.Reflect = a * d - b * c < 0;
        // Mirrored first: the rest then keeps the plane's side.
        if (t.Reflect) b = -b, d = -d;
        const double e = (a + d) / 2, f = (a - d) / 2, g = (c + b) / 2, h = (c - b) / 2;
        const double q = std::hypot(e, h), r = std::hypot(f, g);
        const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
        t.S1 = q + r;
        // For a plane seen nearly edge on, rounding could bring the difference slightly below 0.
        t.S2 = std::max(q - r, 0.0);
        t.Psi = (a2 - a1) / 2;
        t.Phi = (a2 + a1) / 2;
        return t;
    }

    // A circle or an arc of a block in a tilted plane: the ellipse, or the elliptic arc,
    // that the map makes of it. Null when the plane is seen edge on.
    static std::unique_ptr<TWexData> TiltedTemplate(const TWexData& T, const TPlacement& At) {
        // The centre goes through the matrix directly; size, flatness and turn of the ellipse come
        // from the separate steps of the same map. The casts rely on the caller passing circles
        // and arcs only.
        const TMapSteps m = MapSteps(At.M);
        if (!(m.S1 > 0) || IsZero(m.S2 / m.S1)) return nullptr;
        const auto& c = static_cast<const TWexCircle&>(T);
        const TCood centre = MakeCood(At.M[0] * c.Centre.X + At.M[1] * c.Centre.Y + At.X,
                                      At.M[2] * c.Centre.X + At.M[3] * c.Centre.Y + At.Y, 0);
        const double radius = c.Radius * m.S1, flatness = m.S2 / m.S1, rotation = NormalizeAngle(m.Phi);
        const TDataProps props{c.Group, c.Layer, c.LineType, c.LineWidth, c.Color, 0};
        if (T.Kind == ftCircle) return std::make_unique<TWexEllipse>(props, centre, radius, flatness, rotation);
        const auto& a = static_cast<const TWexArc&>(T);
        // Counter-clockwise ends; the circle's angle t is the ellipse's parameter t + Psi,
        // or Psi - t where the map turns the plane over (and the arc's sense with it).
        double lo = a.Direction == 0 ? a.StartAngle : a.EndAngle, hi = a.Direction == 0 ? a.EndAngle : a.StartAngle;
        // Exchanging the ends keeps the arc counter-clockwise. With Psi 0, an arc from 0 to 90
        // degrees becomes -90 to 0, normalized below.
        if (m.Reflect) {
            const double l = m.Psi - hi, h = m.Psi - lo;
            lo = l, hi = h;
        } else {
            lo += m.Psi, hi += m.Psi;
        }
        return std::make_unique<TWexEllipseArc>(props, centre, radius, flatness, rotation,
                                                EllipseParamToAngle(flatness, radius, NormalizeAngle(lo)),
                                                EllipseParamToAngle(flatness, radius, NormalizeAngle(hi)), 0);
    }

    // One copy of every template of the block, placed; Depth guards against blocks that
    // reach themselves through forward references.
    void PlaceBlock(const TBlock& B, const TPlacement& At, TWexDataList* Block, int Depth) {
        for (const auto& t : B.Templates) {
            // Each template counts, even one that then yields no figure, so nested references are
            // bounded by their number as well as by their depth.
            if (++placed_ > budget_) {
                overBudget_ = true;
                return;
            }
            // A template that is only a name, left by an INSERT inside a block whose target had
            // not been read yet. By now all the blocks before the entities are known, so it is
            // looked up again and placed with the same placement.
            if (t->Kind == ftAttribute) {
                const std::string ref = t->Attribute ? t->Attribute->Text : std::string();
                Message(
                    "INSERTで呼び出されたﾌﾞﾛｯｸ \"" + ref +
                        "\" は、前方参照の原則に反して参照元の後に書き出されています！\n"
                        "このインサートの行数と列数は強制的に\"１\"とみなして読み込みを続行します\n"
                        "このメッセージの内容については、このファイルを書き出したソフトの製造元に問"
                        "い合わせてください。",
                    0);
                const auto it = blocks_.find(Upper(ref));
                if (it != blocks_.end() && Depth < 16) PlaceBlock(it->second, At, Block, Depth + 1);
                continue;
            }
            std::unique_ptr<TWexData> copy;
            const double sx = std::fabs(At.XScale), sy = std::fabs(At.YScale);
            try {
                if (At.Tilted) {
                    copy = PlaceTilted(*t, At);
                } else if ((t->Kind == ftCircle || t->Kind == ftArc) && !IsZero(sx - sy)) {
                    copy = StretchCircle(*t, sx, sy);
                } else {
                    // A copy is changed, never the template, so that the block can be placed any
                    // number of times.
                    t->Clone(copy, true, true);
                    copy->Scale(sx, sy);
                }
            } catch (const ECreateError&) {
                continue;
            }
            if (!copy) continue;
            if (!At.Tilted) {
                // A negative scale mirrors about the block's own axes.
                const TCood origin{};
                if (At.XScale < 0) copy->Mirror(origin, MakeCood(0, 1, 0), kPi2);
                if (At.YScale < 0) copy->Mirror(origin, MakeCood(1, 0, 0), 0);
                // Comes last: scales and mirrors work about the block's base point, which is the
                // origin of the templates, and along the block's own axes before it is turned.
                copy->RotateMove(origin, At.X, At.Y, NormalizeAngle(At.Rotation));
            }
            // Width and colour are those of the INSERT, in place of the figure's own.
            copy->LineWidth = props_.LineWidth;
            copy->Color = props_.Color;
            // Group and layer are set only on the way to the canvas. A copy that goes into another
            // block gets them when that block is itself inserted.
            if (!Block) {
                copy->SetGroup(props_.Group);
                copy->SetLayer(props_.Layer);
            }
            Emit(std::move(copy), Block);
        }
    }

    // One template of a block in a tilted plane, mapped and moved; circles and arcs become
    // the ellipses they make, every other figure is mapped by its own operations.
    static std::unique_ptr<TWexData> PlaceTilted(const TWexData& T, const TPlacement& At) {
        if (T.Kind == ftCircle || T.Kind == ftArc) return TiltedTemplate(T, At);
        const TMapSteps m = MapSteps(At.M);
        if (!(m.S1 > 0) || IsZero(m.S2 / m.S1)) return nullptr;
        std::unique_ptr<TWexData> copy;
        T.Clone(copy, true, true);
        if (!copy) return nullptr;
        const TCood origin{};
        // The operations follow the order of TMapSteps: mirror, turn by Psi, stretch, turn by Phi.
        // Another order would give another map. The last turn also carries the move to the final
        // place.
        if (m.Reflect) copy->Mirror(origin, MakeCood(1, 0, 0), 0);
        copy->RotateMove(origin, 0, 0, NormalizeAngle(m.Psi));
        copy->Scale(m.S1, m.S2);
        copy->RotateMove(origin, At.X, At.Y, NormalizeAngle(m.Phi));
        return copy;
    }

    void Insert(TWexDataList* Block) {
        std::vector<TPair> pairs;
        Collect(pairs);
        std::string name;
        double x = 0, y = 0, z = 0, sx = 1, sy = 1, colSpacing = 0, rowSpacing = 0, rotation = 0;
        long long cols = 1, rows = 1;
        bool attributes = false;
        TOcs ocs;
        Extrusion(pairs, ocs);
        for (const TPair& p : pairs) {
            if (Common(p, false, true)) continue;
            if (p.Code == 2) name = p.Value;
            if (p.Code == 66) attributes = true;
            if (p.Kind == vkInteger && p.Code == 70) cols = p.Int;
            if (p.Kind == vkInteger && p.Code == 71) rows = p.Int;
            if (p.Kind != vkReal) continue;
            if (p.Code == 10) x = p.Real;
            if (p.Code == 20) y = p.Real;
            if (p.Code == 30) z = p.Real;
            if (p.Code == 41) sx = p.Real;
            if (p.Code == 42) sy = p.Real;
            // Spacings are lengths in the file and are scaled to the paper. The factors sx and sy
            // are not, because the templates already carry the drawing's scale.
            if (p.Code == 44) colSpacing = p.Real * k_;
            if (p.Code == 45) rowSpacing = p.Real * k_;
            if (p.Code == 50) rotation = p.Real * kDegToRad;
        }
        // A count of 0 or less still places the block once.
        cols = std::max<long long>(cols, 1);
        rows = std::max<long long>(rows, 1);
        const TCood at = Place(x, y, ocs, z);
        // In a tilted plane the block's figures are seen from above: the plane's axes
        // projected onto the drawing after the block's own scales and turn.
        const bool tilted = !ocs.Flat();
        double inPlane[4] = {};
        if (tilted) {
            const double c = std::cos(rotation), s = std::sin(rotation);
            // The block's own turn and scales as a matrix; l holds the plane's axes as seen on the
            // drawing. Their product, in the element order that TPlacement uses, maps a template
            // to its place in one step.
            const double r[4] = {c * sx, -s * sy, s * sx, c * sy};
            const double l[4] = {ocs.Ax[0], ocs.Ay[0], ocs.Ax[1], ocs.Ay[1]};
            inPlane[0] = l[0] * r[0] + l[1] * r[2], inPlane[1] = l[0] * r[1] + l[1] * r[3];
            inPlane[2] = l[2] * r[0] + l[3] * r[2], inPlane[3] = l[2] * r[1] + l[3] * r[3];
        }
        // A block placed against a downward normal is mirrored in its own X.
        if (!tilted && ocs.Mirrored) {
            // Mirroring after a turn by an angle equals mirroring first and turning by its
            // negative: a block turned by 30 degrees is mirrored in its own X and turned by -30.
            sx = -sx;
            rotation = -rotation;
        }
        const auto it = blocks_.find(Upper(name));
        if (it == blocks_.end()) {
            // Among the entities a missing block is reported and skipped. Inside a block it may
            // simply come later in the file, so its name is kept as a template, which PlaceBlock
            // looks up when the outer block is placed.
            if (!Block) {
                Message("INSERTで呼び出されたﾌﾞﾛｯｸ \"" + name +
                        "\" が見つかりません\n"
                        "このﾌﾞﾛｯｸは飛ばして読み込みを続行します\n"
                        "このファイルを書き出したソフトの製造元に問い合わせてください。");
            } else {
                TAttributeData ref;
                ref.Text = name;
                Block->push_back(TWexData::CreateAttributeOnly(props_, ref));
            }
        } else {
            for (long long r = 0; r < rows && !overBudget_; ++r) {
                for (long long c = 0; c < cols && !overBudget_; ++c) {
                    // Every cell costs, so that an array of an empty block ends too.
                    if (++placed_ > budget_) {
                        overBudget_ = true;
                        break;
                    }
                    // The array's spacing runs along the turned block, in its plane.
                    TCood offset;
                    RotateCood(MakeCood(static_cast<double>(c) * colSpacing,
                                        static_cast<double>(r) * rowSpacing, 0),
                               offset, rotation);
                    TPlacement place{at.X + offset.X, at.Y + offset.Y, sx, sy, rotation};
                    if (tilted) {
                        // The spacing is a vector in the tilted plane. It goes through the plane's
                        // axes without a height, since the elevation is already contained in the
                        // insertion point.
                        ocs.ToWorld(offset.X, offset.Y);
                        place.X = at.X + offset.X, place.Y = at.Y + offset.Y;
                        place.Tilted = true;
                        std::copy(std::begin(inPlane), std::end(inPlane), std::begin(place.M));
                    }
                    PlaceBlock(it->second, place, Block, 0);
                }
            }
        }
        // Without code 66 no attributes belong to the insertion, and the current pair is already
        // the next entity.
        if (!attributes) return;
        while (!eof_ && AtCode0("ATTRIB")) {
            Collect(pairs);
            Emit(TextFigure(pairs, 74, true), Block);
        }
        if (AtCode0("SEQEND")) Collect(pairs);
    }

    // A dimension is not worked out from its measurements: the file carries its drawn form as a
    // block, and the templates of that block are copied. When the block is missing, nothing is
    // drawn and no message is shown.
    void Dimension(TWexDataList* Block) {
        std::vector<TPair> pairs;
        Collect(pairs);
        std::string name;
        double ix = 0, iy = 0;
        for (const TPair& p : pairs) {
            if (Common(p, false, false)) continue;
            if (p.Code == 2) name = p.Value;
            if (p.Kind == vkReal && p.Code == 12) ix = p.Real;
            if (p.Kind == vkReal && p.Code == 22) iy = p.Real;
        }
        const auto it = blocks_.find(Upper(name));
        if (it == blocks_.end()) return;
        // Templates hold (X - base) * scale, so adding base - origin brings them to where Place
        // would put them: with base 0, origin 100 and scale 0.01 the move is -1.
        const TBlock& b = it->second;
        // The block's figures were read about its base point; the dimension stands where
        // the other figures of this section do.
        const double dx = (b.BaseX + ix - x0_) * k_, dy = (b.BaseY + iy - y0_) * k_;
        for (const auto& t : b.Templates) {
            if (t->Kind == ftAttribute) continue;
            if (placed_ >= budget_) {
                overBudget_ = true;
                return;
            }
            std::unique_ptr<TWexData> copy;
            t->Clone(copy, true, true);
            if (!copy) continue;
            copy->RotateMove(TCood{}, dx, dy, 0);
            // Width and colour come from the dimension; unlike in PlaceBlock, group and layer stay
            // those of the template.
            copy->LineWidth = props_.LineWidth;
            copy->Color = props_.Color;
            ++placed_;
            Emit(std::move(copy), Block);
        }
    }

    TWexFileCtrl& ctrl_;
    TWexCanvas& canvas_;
    // The whole file. The views given by ReadLine point into it, so it must not change during the
    // read.
    std::string data_;
    std::size_t pos_ = 0;
    bool eof_ = false;
    bool utf8_ = false;
    bool aborted_ = false;
    long long line_ = 1;
    TPair pair_;
    // Origin in file units and scale to paper millimetres, as Place uses them. The origin changes
    // its meaning with the section: the base point within a block, the corner of the extents among
    // the entities.
    double x0_ = 0, y0_ = 0, k_ = 1;
    double extMinX_ = 0, extMinY_ = 0, extMaxX_ = 0, extMaxY_ = 0;
    bool haveExtMin_ = false, haveExtMax_ = false;
    std::vector<TLayerPropStruct> layers_;
    std::unordered_map<std::string, std::size_t> layerIndex_;
    // Properties for the next figure, built up by the codes of the current entity; insertions and
    // dimensions hand theirs on to the copies they place.
    TDataProps props_;
    // Keyed by the name in capitals. Nothing is added while a block is being placed, so the
    // references PlaceBlock holds stay valid through its recursion.
    std::map<std::string, TBlock> blocks_;
    // Counts placed templates and the cells of insertion arrays over the whole file, not for each
    // insertion; budget_ is the most that it may reach.
    std::size_t placed_ = 0, budget_ = 0;
    bool overBudget_ = false;
};

}  // namespace

// Takes the whole file into memory and gives the shared stream back before any of it is
// interpreted. An error in opening leaves the function before the control's parameters are reset.
std::int32_t ReadDxfFile(TWexFileCtrl& Ctrl, const std::string& FileName, TWexCanvas& Canvas) {
    std::string data;
    {
        TSharedStreamScope scope(Ctrl, FileName,
                                 platform::vcl::fmOpenRead | platform::vcl::fmShareDenyWrite);
        platform::vcl::TStream* s = Ctrl.Stream();
        const std::int64_t size = s->GetSize();
        data.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
        const std::int64_t got = s->Read(data.data(), static_cast<std::int64_t>(data.size()));
        // Cut down to the bytes really delivered, so a short read leaves no zero bytes at the end
        // to be taken for lines.
        data.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
    }
    return TDxfReader(Ctrl, Canvas, std::move(data)).Read();
}

}  // namespace tallis
