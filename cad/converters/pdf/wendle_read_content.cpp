// The content-stream interpreter: operators of a page, a form or a PostScript body
// become lines, polylines, curves, arcs and hatched areas of "STANDARD DTB", through a
// graphics-state stack that maps user space into millimetres.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/converters/pdf/pdf_read_line.h"
#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/sync_ui.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

// Serves in user space when a subpath is closed and in millimetres in EmitPath.
constexpr double kCloseTolerance = 0.000001;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

double Distance(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The C library's letter classes and lower case of every byte, asked once for each stream
// instead of twice for every chunk; the answers are the locale's, as before.
struct ByteClasses {
    std::array<bool, 256> alpha{};
    std::array<bool, 256> lower{};
    std::array<char, 256> toLower{};
    ByteClasses() {
        for (int c = 0; c < 256; ++c) {
            alpha[static_cast<std::size_t>(c)] = std::isalpha(c) != 0;
            lower[static_cast<std::size_t>(c)] = std::islower(c) != 0;
            toLower[static_cast<std::size_t>(c)] = static_cast<char>(std::tolower(c));
        }
    }
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    bool Alpha(char c) const { return alpha[static_cast<unsigned char>(c)]; }
    bool OperatorChar(char c) const { return Alpha(c) || c == '*'; }
};

// The run of letters and "*" that ends the chunk.
std::string_view OperatorOf(const ByteClasses& bytes, std::string_view chunk) {
    // "1 0 0 1 5 5 cm" gives "cm" and "f*" gives "f*". A chunk that ends in a digit gives an empty
    // view, which the interpreter takes as operands without an operator. The result points into
    // the chunk and lives no longer than its text.
    std::size_t end = chunk.size();
    while (end > 0 && IsBlank(chunk[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && bytes.OperatorChar(chunk[begin - 1])) --begin;
    return chunk.substr(begin, end - begin);
}

// The operators the interpreter tells apart whatever their case, by their lower-case name.
enum class Key { kOther, kK, kG, kSc, kScn, kRg, kRe, kM, kL, kC, kV, kY, kD, kW, kCm };

// Compares only as many characters as op has, so the caller must have matched the length first, as
// KeyOf does by its switch.
bool LowerIs(const ByteClasses& bytes, std::string_view op, const char* lower) {
    for (std::size_t i = 0; i < op.size(); ++i)
        if (bytes.toLower[static_cast<unsigned char>(op[i])] != lower[i]) return false;
    return true;
}

// Upper and lower case give the same key, so "RG" and "rg" are both kRg; where stroking and
// filling differ, the caller looks at the operator's own text.
Key KeyOf(const ByteClasses& bytes, std::string_view op) {
    switch (op.size()) {
    case 1:
        switch (bytes.toLower[static_cast<unsigned char>(op[0])]) {
        case 'k': return Key::kK;
        case 'g': return Key::kG;
        case 'm': return Key::kM;
        case 'l': return Key::kL;
        case 'c': return Key::kC;
        case 'v': return Key::kV;
        case 'y': return Key::kY;
        case 'd': return Key::kD;
        case 'w': return Key::kW;
        default: return Key::kOther;
        }
    case 2:
        if (LowerIs(bytes, op, "sc")) return Key::kSc;
        if (LowerIs(bytes, op, "rg")) return Key::kRg;
        if (LowerIs(bytes, op, "re")) return Key::kRe;
        if (LowerIs(bytes, op, "cm")) return Key::kCm;
        return Key::kOther;
    case 3:
        return LowerIs(bytes, op, "scn") ? Key::kScn : Key::kOther;
    default:
        return Key::kOther;
    }
}

// The first entry of that name wins. *value is written only on a match, so the caller's default
// survives a miss.
const char* FindLabel(const std::vector<_PDFLABELTOOBJNO>& list, std::string_view name, std::uint32_t* value) {
    for (const _PDFLABELTOOBJNO& e : list)
        if (e.Name != nullptr && name == e.Name) {
            *value = e.ObjNo;
            return e.Name;
        }
    return nullptr;
}

}  // namespace

namespace {

// One stream's path and painting, kept apart from the converter's state for brevity.
struct PathBuffer {
    std::vector<DPoint> points;
    std::vector<std::int32_t> kinds;
    // Index of the point a closing operator returns to, or -1 when no subpath is open.
    int subpathStart = -1;
    // True once the points are in millimetres, so that they are not transformed a second time.
    bool mapped = false;
    void Clear() {
        points.clear();
        kinds.clear();
        subpathStart = -1;
        mapped = false;
    }
    void Add(double x, double y, std::int32_t kind) {
        points.push_back({x, y});
        kinds.push_back(kind);
    }
};

}  // namespace

namespace {

// The record of a polyline through points held elsewhere: that of a CDtPolyLine of them,
// without copying them.
DtPolyLine PolyLineOf(const DPoint* points, int count, int closed) {
    // The record borrows the points, so the array must stay alive and unmoved until the record has
    // been written.
    return DtPolyLine{count, const_cast<DPoint*>(points), closed != 0 ? kDtPolyClosed : std::uint16_t{0}};
}

// The record of a stroked run of Bezier points (count of them from points, the point the
// run starts from first): its definition, the polyline flattened from it, the layer and
// the line attributes.
void MakeStrokedCurve(int count, const DPoint* points, int layer, const LinAttr& attr, CQoCurveRec* curve) {
    // The definition has to be set before MakePolyline, which flattens it.
    curve->InitCurveAttr(count, points, CQoCurveRec::kBezier, 0, 0.0);
    curve->MakePolyline();
    curve->SetLayNo(layer);
    LinAttr a = attr;
    curve->SetLineAttr(&a);
}

}  // namespace

// Reads the stream chunk by chunk: path operators fill the buffer, painting operators map it to
// millimetres and hand it to EmitPath, and the others change the attributes or the matrix stack.
// Forms are pushed onto the same reader instead of calling this method again. Returns 0 at the end
// of the stream, and -1 without a figure or its standard drawing, or on cancel.
int CQoWendle::InterpretContent(_tPDFObj* /*obj*/, const char* start, const char* end, int position) {
    if (m_pReadFig == nullptr) return -1;
    CQoDtbCtrl* dtbs = m_pReadFig->GetDtbCtrl();
    const int dtb = dtbs != nullptr ? dtbs->FindName(kStandardDtbName) : -1;
    if (dtb < 0) return -1;
    CQoLayerCtrl* layers = m_pReadFig->GetLayerCtrl();
    const int streamLayer = layers != nullptr ? layers->GetActive() : 0;
    // At position 0 reading starts with the attributes of the top level, not with what an earlier
    // stream left behind.
    if (position == 0 && !m_GsStack.empty()) {
        m_LineAttr = m_GsStack.back().SavedAttr;
        m_TextState = m_GsStack.back().SavedText;
    }

    CQoPDFReadLine reader(start, end, m_nProducerKind);
    PathBuffer path;
    int layerOverride = -1;
    bool inText = false;
    long chunks = 0;
    std::string pending;  // numbers that stood on a line of their own
    std::vector<double> nums;
    // The chunk and its operator are looked at where the reader put them; a chunk that
    // takes the numbers of the lines before it is made in `joined`.
    std::string_view chunk;
    std::string_view op;
    std::string joined;
    const ByteClasses bytes;
    // Depth of the graphics stack at each open form, to restore on leaving it, and the
    // form's object: one that is open is not opened again.
    std::vector<std::size_t> formDepths;
    std::vector<std::uint32_t> formObjects;

    // Undoes what "Do" set up, in reverse order: the reader leaves the form's data before the
    // buffer under it is popped. There must be an open form.
    auto closeForm = [&]() {
        reader.PopStream();
        PopExpandBuff();
        const std::size_t depth = formDepths.back();
        formDepths.pop_back();
        formObjects.pop_back();
        // Cuts off levels the form left open: with 2 levels before it, 2 pushed for it and one "q"
        // without "Q", 5 shrink to 2. The min keeps the stack from growing if the form popped too
        // many.
        m_GsStack.resize(std::min(depth, m_GsStack.size()));
        if (!m_GsStack.empty()) {
            m_LineAttr = m_GsStack.back().SavedAttr;
            m_TextState.Font = m_GsStack.back().SavedText.Font;
        }
    };

    // The record a stroked curve is built in, kept with its buffers for the curves to come.
    CQoCurveRec curve;
    for (;;) {
        if (m_pReadSync != nullptr && chunks % 128 == 0)
            m_pReadSync->StepProgress(m_nProgressPos +
                                      static_cast<int>((m_nProgressTarget - m_nProgressPos) * reader.GetProgress()));
        ++chunks;
        if (m_pReadSync != nullptr && m_pReadSync->IsCancel() != 0) {
            // Open forms are closed first, so the expand buffers and the matrix stack are left as
            // they were before them.
            bAbort = 1;
            while (!formDepths.empty()) closeForm();
            return -1;
        }
        // Operands and operator are read in one pass where the chunk is plain numbers.
        bool numbersRead = false;
        chunk = reader.ReadChunk(nums, &numbersRead);
        // A null view is the end of the current stream, which for a form means going on in the
        // stream that drew it; an empty view is merely a chunk with nothing in it.
        if (chunk.data() == nullptr) {
            if (!formDepths.empty()) {
                closeForm();
                continue;
            }
            return 0;
        }
        if (chunk.empty()) continue;
        if (chunk[0] == '/') {
            if (chunk.compare(0, 8, "/CS0 cs ") == 0) {
                // The colour operator behind the prefix is still to be read: "/CS0 cs 0 0 0 scn"
                // goes on as "0 0 0 scn".
                chunk.remove_prefix(8);
            } else if (chunk.compare(0, 3, "/OC") == 0 && ReadLayer) {
                // The layer found here holds until the next "/OC". A name that is not in the table
                // sets it back to the layer of the stream. The name is looked up with and without
                // its slash.
                layerOverride = -1;
                std::size_t p = 3;
                while (p < chunk.size() && IsBlank(chunk[p])) ++p;
                if (p < chunk.size() && chunk[p] == '/') {
                    std::size_t q = p;
                    while (q < chunk.size() && static_cast<unsigned char>(chunk[q]) >= '!') ++q;
                    std::uint32_t layer = 0;
                    if (FindLabel(m_PageLayerNames, chunk.substr(p, q - p), &layer) != nullptr ||
                        FindLabel(m_PageLayerNames, chunk.substr(p + 1, q - p - 1), &layer) != nullptr)
                        layerOverride = static_cast<int>(layer);
                }
                continue;
            }
        }
        std::size_t lead = 0;
        while (lead < chunk.size() && IsBlank(chunk[lead])) ++lead;
        chunk.remove_prefix(lead);
        op = OperatorOf(bytes, chunk);
        // Operands on their own line belong to the operator that follows.
        if (op.empty()) {
            if (!chunk.empty() && StartsNumber(chunk[0])) pending.append(chunk).append(" ");
            continue;
        }
        if (!pending.empty()) {
            // Only a bare operator takes the waiting numbers: "10 20" and then "m" become "10 20
            // m". An operator with text of its own drops them.
            if (chunk.size() == op.size()) {
                joined.assign(pending).append(chunk);
                chunk = joined;
            }
            pending.clear();
        }
        if (m_nDocKind == kDocPostScript || m_nDocKind == kDocEPS) {
            // PostScript short names are mapped onto the PDF operators so that one set of branches
            // serves both. The comparison respects case, and only op changes, not the chunk.
            static const char* const kNames[][2] = {{"gsave", "q"}, {"mo", "m"},   {"li", "l"},         {"cv", "c"},
                                                    {"cmyk", "k"},  {"cp", "h"},   {"rgb", "rg"},       {"translate", "cm"},
                                                    {"Xk", "k"}};
            for (const auto& n : kNames)
                if (op == n[0]) {
                    op = n[1];
                    break;
                }
        }
        if (!numbersRead) {
            nums.clear();
            if (!chunk.empty() && StartsNumber(chunk[0])) ParseNumbers(chunk.data(), chunk.data() + chunk.size(), nums);
        }

        Key kind = KeyOf(bytes, op);
        // Colours are brought to three RGB components whatever operator set them. One grey value
        // is repeated; CMYK 0.2 0 0 0.3 gives 1 - 0.2 - 0.3 = 0.5, then 0.7 and 0.7. Other operand
        // counts stay as they are and set no colour later.
        if (kind == Key::kK || kind == Key::kG || kind == Key::kSc || kind == Key::kScn || kind == Key::kRg) {
            if (nums.size() == 1) {
                nums = {nums[0], nums[0], nums[0]};
            } else if (nums.size() == 4) {
                const double k = nums[3];
                nums = {std::clamp(1 - nums[0] - k, 0.0, 1.0), std::clamp(1 - nums[1] - k, 0.0, 1.0),
                        std::clamp(1 - nums[2] - k, 0.0, 1.0)};
            }
            if (nums.size() == 3) {
                // The case of the first letter carries the meaning on: "K" becomes "RG" for
                // strokes, "k" becomes "rg" for fills.
                op = bytes.lower[static_cast<unsigned char>(op[0])] ? "rg" : "RG";
                kind = Key::kRg;
            }
        }

        bool handled = false;
        // Index of the first point this operator may add, used as the subpath start.
        const int before = static_cast<int>(path.points.size());
        if (!nums.empty() && (kind == Key::kRe || kind == Key::kM || kind == Key::kL || kind == Key::kC ||
                              kind == Key::kV || kind == Key::kY)) {
            // Also set if the operand count does not fit; the operator then adds no points, but is
            // not tried by the branches below.
            handled = true;
            const std::size_t n = nums.size();
            if (kind == Key::kRe && n == 4) {
                // The fifth point repeats the first, so EmitPath recognises a closed outline
                // without a closing operator.
                const double x = nums[0], y = nums[1], w = nums[2], h = nums[3];
                path.Add(x, y, kPathPoint);
                path.Add(x + w, y, kPathLine);
                path.Add(x + w, y + h, kPathLine);
                path.Add(x, y + h, kPathLine);
                path.Add(x, y, kPathLine);
            } else if (kind == Key::kM && n == 2) {
                path.subpathStart = before;
                path.Add(nums[0], nums[1], kPathPoint);
            } else if (kind == Key::kL && n == 2) {
                path.Add(nums[0], nums[1], kPathLine);
            } else if (kind == Key::kC && n == 6) {
                for (int i = 0; i < 6; i += 2) path.Add(nums[i], nums[i + 1], kPathBezier);
            } else if (kind == Key::kV && n == 4 && !path.points.empty()) {
                // "v" leaves out the first control point, which is the current point. Without a
                // current point nothing is added.
                const DPoint current = path.points.back();
                path.Add(current.x, current.y, kPathBezier);
                path.Add(nums[0], nums[1], kPathBezier);
                path.Add(nums[2], nums[3], kPathBezier);
            } else if (kind == Key::kY && n == 4 && !path.points.empty()) {
                // "y" leaves out the second control point, which is the same as the end point.
                path.Add(nums[0], nums[1], kPathBezier);
                path.Add(nums[2], nums[3], kPathBezier);
                path.Add(nums[2], nums[3], kPathBezier);
            }
            // A path may begin without "m", as with "re", and after a closing operator the start
            // is -1 too; the next path operator then starts the subpath.
            if (path.subpathStart < 0) path.subpathStart = before;
        }

        const bool oneLetter = op.size() == 1 || (op.size() == 2 && op[1] == '*');
        if (!handled && oneLetter && std::strchr("hsbSBfFWn", op[0]) != nullptr) {
            handled = true;
            const char c = op[0];
            const bool close = c == 'h' || c == 's' || c == 'b';
            bool stroke = c == 'S' || c == 's' || c == 'B' || c == 'b';
            bool fill = c == 'B' || c == 'b' || c == 'f' || c == 'F';
            bool clip = false;
            // Clip paths are drawn as outlines if asked for. Otherwise "W" leaves the path for the
            // operator after it.
            if (c == 'W' && ReadClipPathMode > 0) clip = stroke = true;
            // Decided before strokes are switched off, so a path that is not drawn is still
            // discarded and does not run into the next one.
            const bool ends = stroke || fill || c == 'n';
            if (stroke && ReadStrokeMode == 0) stroke = false;
            bool hatch = false;
            bool fillOutline = false;
            if (fill) {
                // Mode 1 draws the outline of a filled area, 2 hatches it and 3 does both; EPS
                // input uses 1. The outline colour applies only if the operator does not stroke by
                // itself, so "B" keeps the stroke's attributes.
                const int mode = m_nDocKind == kDocEPS ? 1 : ReadFillMode;
                hatch = mode == 2 || mode == 3;
                fillOutline = (mode == 1 || mode == 3) && !stroke;
                if (mode == 1 || mode == 3) stroke = true;
            }
            if (close && path.points.size() > 2 && path.subpathStart >= 0 &&
                path.subpathStart < static_cast<int>(path.points.size())) {
                const DPoint first = path.points[static_cast<std::size_t>(path.subpathStart)];
                // Adds the closing line only if the path is not back at its start: a triangle of
                // three points gets a fourth, a rectangle from "re" gets none.
                if (Distance(path.points.back(), first) > kCloseTolerance) path.Add(first.x, first.y, kPathLine);
            }
            if (close) path.subpathStart = -1;
            if ((stroke || hatch) && path.points.size() > 1 && !path.mapped) {
                // Arcs are sought and coordinates rounded only after this, since the grid and the
                // arcs are in millimetres.
                TransformPoints(static_cast<int>(path.points.size()), path.points.data());
                path.mapped = true;
                const int count = static_cast<int>(path.points.size());
                if (BezeirToArc && BezeirToArcDelta > 0) {
                    const int n = RecoverArcs(count, path.points.data(), path.kinds.data());
                    // Only a smaller count of at least 1 shortens the arrays, which must keep the
                    // same length.
                    if (n >= 1 && n < count) {
                        path.points.resize(static_cast<std::size_t>(n));
                        path.kinds.resize(static_cast<std::size_t>(n));
                    }
                } else if (RoundCoord) {
                    RoundCoords(count, &path.points[0].x, 1);
                }
            }
            if (path.mapped) {
                const int layer = layerOverride >= 0 ? layerOverride : streamLayer;
                // Pass 0 writes the hatched area, pass 1 the outline. A fill alone runs 0 to 0, a
                // stroke alone 1 to 1, both 0 to 1; with neither, the loop from 1 to 0 does not
                // run.
                for (int pass = hatch ? 0 : 1; pass <= (stroke ? 1 : 0); ++pass) {
                    std::unique_ptr<CQoHatching> hatching;
                    if (pass == 0) hatching = std::make_unique<CQoHatching>();
                    LinAttr attr = m_LineAttr;
                    if (pass == 1 && (fillOutline || clip)) {
                        const int colour = clip ? m_nClipColor : m_nFillOutlineColor;
                        attr.Pen = 0;
                        attr.Style = 0;
                        // Colour numbers in the attributes are one above the palette index.
                        attr.ColorNo = static_cast<std::uint16_t>(colour + 1);
                    }
                    if (!hatching) attr.FillNo = 0;
                    EmitPath(path.points, path.kinds, attr, layer, dtb, hatching.get(), &curve);
                }
            }
            if (ends) path.Clear();
        }

        if (!handled && op == "q") {
            handled = true;
            if (!m_GsStack.empty()) {
                m_GsStack.back().SavedAttr = m_LineAttr;
                m_GsStack.back().SavedText = m_TextState;
            }
            // The new level starts as identity, because GetCTM multiplies all levels together.
            PushGsLevel({1, 0, 0, 1, 0, 0}, m_LineAttr);
        } else if (!handled && op == "Q") {
            handled = true;
            // The last level stays, so a surplus "Q" cannot take away the mapping to millimetres.
            if (m_GsStack.size() > 1) {
                m_LineAttr = m_GsStack.back().SavedAttr;
                m_TextState = m_GsStack.back().SavedText;
                m_GsStack.pop_back();
            }
            path.Clear();
        }
        if (handled) continue;

        if (kind == Key::kD && !chunk.empty() && chunk[0] == '[') {
            const std::size_t close = chunk.find(']');
            std::vector<double> dashes;
            // Only the array is read, so for "[3 2] 0 d" the phase 0 is not used. An empty array
            // selects style 0.
            ParseNumbers(chunk.data() + 1, chunk.data() + (close == std::string::npos ? chunk.size() : close), dashes);
            m_LineAttr.Style = static_cast<std::uint8_t>(dashes.empty() ? 0 : std::max(GetLineStyleIndex(dashes, 1), 0));
        } else if (kind == Key::kRg && nums.size() == 3) {
            std::uint32_t colour = 0;
            // Red goes into the lowest byte: 1 0 0 gives 0x0000FF. The product is cut, not
            // rounded, so 0.5 becomes 127, and values outside 0 to 1 are clamped.
            for (int i = 0; i < 3; ++i)
                colour |= static_cast<std::uint32_t>(std::clamp(static_cast<int>(nums[static_cast<std::size_t>(i)] * 255), 0, 255))
                          << (8 * i);
            const int index = GetColorIndex(colour, 1);
            if (index >= 0) {
                const auto number = static_cast<std::uint16_t>(index + 1);
                // In EPS one colour counts for lines and areas alike. Otherwise a stroke colour
                // also becomes the fill colour while none is set, that is while the low 12 bits of
                // FillNo are 0; the upper four bits are kept.
                const bool both = m_nDocKind == kDocEPS;
                if (op == "RG" || both) {
                    m_LineAttr.ColorNo = number;
                    if ((m_LineAttr.FillNo & 0x0FFF) == 0 || both)
                        m_LineAttr.FillNo = static_cast<std::uint16_t>((m_LineAttr.FillNo & 0xF000) | number);
                }
                if (op == "rg")
                    m_LineAttr.FillNo = static_cast<std::uint16_t>((m_LineAttr.FillNo & 0xF000) | (number & 0x0FFF));
            }
        } else if (kind == Key::kW && nums.size() == 1) {
            m_dReadLineWidth = nums[0];
            m_TextState.LineWidth = nums[0];
            // The pen is chosen with the matrix in force now, so a later "cm" does not change it.
            // Inside text the width is only remembered.
            if (!inText) m_LineAttr.Pen = static_cast<std::uint8_t>(std::clamp(GetPenIndex(nums[0], 1), 0, 15));
        } else if (kind == Key::kCm && nums.size() == 6) {
            ConcatTopMatrix(nums.data());
        } else if (TextOperator(op, chunk, nums, layerOverride >= 0 ? layerOverride : streamLayer, dtb, &inText)) {
        } else if (op == "Do" && chunk[0] == '/') {
            std::size_t q = 1;
            while (q < chunk.size() && static_cast<unsigned char>(chunk[q]) >= '!') ++q;
            const std::string name(chunk.substr(0, q));
            std::uint32_t objNo = 0;
            // Images are searched before the other objects. One with a file name is drawn as a
            // picture; one without goes on below as a possible form, and the subtype check there
            // decides.
            const _PDFIMAGEINFO* picture = nullptr;
            for (const _PDFIMAGEINFO& e : m_PageImages)
                if (e.Label == name) {
                    picture = &e;
                    break;
                }
            if (picture != nullptr) {
                if (GetPDFObj(picture->ObjNo, nullptr, nullptr, 0, nullptr) == nullptr) {
                    ++m_PageLeftOut[kLeftOutNoObject];
                    continue;
                }
                if (!picture->FileName.empty()) {
                    DrawPDFImage(*picture, layerOverride >= 0 ? layerOverride : streamLayer, dtb);
                    continue;
                }
                objNo = static_cast<std::uint32_t>(picture->ObjNo);
            } else if (FindLabel(m_PageXObjects, name, &objNo) == nullptr) {
                ++m_PageLeftOut[kLeftOutNoName];
                continue;
            }
            if (!ReadForm) continue;
            // A form that draws itself, directly or through others, would open forever.
            if (formDepths.size() >= static_cast<std::size_t>(platform::pdf::kMostNestedForms)) {
                ++m_PageLeftOut[kLeftOutNested];
                continue;
            }
            // Only forms still open are refused, so the same form may be drawn any number of times
            // in succession.
            if (std::find(formObjects.begin(), formObjects.end(), objNo) != formObjects.end()) {
                ++m_PageLeftOut[kLeftOutDrawsItself];
                continue;
            }
            const char* text = nullptr;
            const char* textEnd = nullptr;
            // This first call is for the description, where the subtype and "/Matrix" are found;
            // the content is fetched by the second call, with 1, after the checks have passed.
            _tPDFObj* form = GetPDFObj(static_cast<int>(objNo), &text, &textEnd, 0, nullptr);
            if (form == nullptr || form->SubType != kSubForm) {
                ++m_PageLeftOut[form == nullptr ? kLeftOutNoObject : kLeftOutUnreadable];
                continue;
            }
            // Identity holds if the form has no matrix or one without exactly six numbers.
            std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};
            if (const char* m = SearchText(text, "/Matrix", textEnd); m != nullptr) {
                const char* open = m + 7;
                while (open < textEnd && IsBlank(*open)) ++open;
                std::vector<double> values;
                if (open < textEnd && *open == '[' && ParseNumbers(open + 1, textEnd, values) == 6)
                    std::copy(values.begin(), values.end(), matrix.begin());
            }
            // Asked before the data is expanded, to spare the effort once the allowance for forms
            // is used up; Take below then charges the real size in bytes.
            if (!m_FormWork.CanOpen()) {
                ++m_PageLeftOut[kLeftOutWorkSpent];
                continue;
            }
            // Each way out from here to PushStream has to pop this buffer again; after that
            // closeForm does it.
            PushExpandBuff();
            const char* data = nullptr;
            const char* dataEnd = nullptr;
            int status = 0;
            if (GetPDFObj(form, &data, &dataEnd, 1, &status) == nullptr || status != 0 || data == nullptr) {
                PopExpandBuff();
                ++m_PageLeftOut[kLeftOutUnreadable];
                continue;
            }
            if (!m_FormWork.Take(static_cast<std::uint64_t>(dataEnd - data))) {
                PopExpandBuff();
                ++m_PageLeftOut[kLeftOutWorkSpent];
                continue;
            }
            // The depth is noted before the form's levels are pushed, so closeForm goes back to
            // the level of the caller.
            formDepths.push_back(m_GsStack.size());
            formObjects.push_back(objNo);
            reader.PushStream(data, dataEnd, std::string(chunk).c_str());
            PushGsLevel(matrix, m_LineAttr);
            // The second level receives the form's own changes, while the form matrix stays
            // untouched beneath it.
            PushGsLevel({1, 0, 0, 1, 0, 0}, m_LineAttr);
        }
        // Everything else (gs, cs, J, j, M, ri, BMC, BDC, inline images, text spacing)
        // does not change the figure.
    }
}

// Writes a path already in millimetres, one element for each run of points of the same kind.
// Without hatching the elements go to the drawing, and curve must then be a usable record; with
// hatching they become loops of one area, built at the end, and curve is not used.
void CQoWendle::EmitPath(const std::vector<DPoint>& points, const std::vector<std::int32_t>& kinds,
                         const LinAttr& attr, int layer, int dtb, CQoHatching* hatching, CQoCurveRec* curve) {
    CQoDtbCtrl* dtbs = m_pReadFig->GetDtbCtrl();
    const int n = static_cast<int>(points.size());
    if (hatching != nullptr) {
        _HatchParam param{};
        param.Type = CQoHatching::Fill;
        param.Layer = static_cast<std::uint32_t>(layer);
        // The low 12 bits of FillNo are the colour number.
        param.Fill.Attr.ColorNo = static_cast<std::uint16_t>(attr.FillNo & 0x0FFF);
        hatching->SetParam(&param);
    }
    auto writeSegment = [&](int from, int to, std::int32_t kind) {
        const int count = to - from + 1;
        if (count < 2) return;
        const DPoint* p = &points[static_cast<std::size_t>(from)];
        if (kind == kPathLine && count == 2) {
            const DtLine line{p[0], p[1]};
            if (hatching != nullptr) hatching->AddLoop(&line);
            else dtbs->Write(dtb, layer, line, attr);
        } else if (kind == kPathLine) {
            // If the ends meet, the last point is dropped and the closed flag stands for it: the
            // five points of a rectangle are written as four.
            int used = count;
            int closed = 0;
            if (Distance(p[0], p[count - 1]) <= kCloseTolerance) {
                closed = 1;
                --used;
            }
            if (hatching != nullptr) {
                const CDtPolyLine polyline(p, used, closed);
                hatching->AddLoop(polyline.GetDtPolyLine());
            } else {
                dtbs->Write(dtb, layer, PolyLineOf(p, used, closed), attr);
            }
        } else if (kind == kPathBezier) {
            if (hatching != nullptr) {
                CQoCurveRec loop;
                loop.SetEtype(kEtypePolyLine);
                loop.SetCurveAttr(count, p, CQoCurveRec::kBezier, 0, 0.0);
                hatching->AddLoop(loop.GetCurveAttr());
            } else {
                // The caller's record is filled anew for each curve, which saves allocating its
                // buffers again.
                MakeStrokedCurve(count, p, layer, attr, curve);
                dtbs->Write(dtb, *curve);
            }
        } else if ((kind == kPathArcCW || kind == kPathArcCCW) && count >= 3) {
            // The three points are start, centre and end. With start (15, 5) and centre (5, 5) the
            // radius is 10 and the start angle 0 degrees.
            DtArc arc{};
            arc.Center = p[1];
            arc.R = Distance(p[1], p[2]);
            arc.As = std::atan2(p[0].y - p[1].y, p[0].x - p[1].x) * 180.0 / M_PI;
            arc.Ae = std::atan2(p[2].y - p[1].y, p[2].x - p[1].x) * 180.0 / M_PI;
            if (kind == kPathArcCW) arc.Condition |= kDtClockwise;
            // Equal ends give equal angles, which could also mean an arc of no length; the flag
            // makes it a whole circle.
            if (Distance(p[0], p[2]) <= kCloseTolerance) {
                arc.Condition |= kDtFull;
                arc.Ae = arc.As;
            }
            qoCalArcAngle(0, &arc);
            if (hatching != nullptr) hatching->AddLoop(&arc);
            else dtbs->Write(dtb, layer, arc, attr);
        }
    };
    // A segment is a run of one kind with the point before it; arcs run three points. A
    // point that starts a subpath ends a loop.
    auto walk = [&](auto&& segment, auto&& loopEnd) {
        // Neighbouring runs share a point: for the kinds point, line, line and three Beziers, the
        // line run is 0 to 2 and the curve run 2 to 5. A segKind of 0 means that no run is open.
        int segStart = 0;
        std::int32_t segKind = 0;
        for (int i = 1; i <= n; ++i) {
            // One step past the end counts as a new point, which flushes the last run and ends the
            // last loop.
            const std::int32_t kind = i < n ? kinds[static_cast<std::size_t>(i)] : kPathPoint;
            // Two arcs of the same kind in a row would look like one run, so an arc ends after
            // three points: the points 0 to 4 give the arcs 0 to 2 and 2 to 4.
            const bool arcFull = (segKind == kPathArcCW || segKind == kPathArcCCW) && i - segStart > 2;
            if (segKind != 0 && (kind != segKind || arcFull)) {
                segment(segStart, i - 1, segKind);
                segStart = i - 1;
                segKind = 0;
            }
            if (kind == kPathPoint) {
                loopEnd();
                segStart = i;
                segKind = 0;
                continue;
            }
            if (segKind == 0) segKind = kind;
        }
    };
    walk(writeSegment, [&] {
        // A null element adds nothing to the outline but marks the end of the loop.
        if (hatching != nullptr) hatching->AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    });
    // Built once, after all loops are in, so that the subpaths form a single hatched area.
    if (hatching != nullptr) hatching->Build(dtbs, dtb, 0, 1);
}
