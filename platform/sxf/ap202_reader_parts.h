// The parts of the AP202 reader that its files share besides the reading of the bytes
// (ap202_reader_syntax.h): the graph of a feature's instances, what the open finds, and the
// decoder of features. The reader's entry is ap202_reader.cpp; the features are decoded by
// family in ap202_reader_geometry.cpp, ap202_reader_annotation.cpp,
// ap202_reader_dimensions.cpp and ap202_reader_structure.cpp, which also holds the open's
// steps through the file.
#pragma once

#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/sxf/ap202_reader.h"
#include "platform/sxf/ap202_reader_syntax.h"
#include "platform/sxf/ap202_texts.h"

namespace platform::sxf {

using namespace ap202_parts;

// The feature's instances, reached from its root in one walk. The reader keeps one between
// features; an instance is parsed when a read first asks for it (into the buffer its slot
// kept from earlier features), so that what a read only passes through, or only names, is
// never parsed and a feature's read neither copies nor allocates here.
class Ap202Reader::Graph {
    // The walk's visit: each instance appended, unparsed, and entered in the small table
    // while the instances fit it.
    auto Keep() const {
        // Inlined into the walk's loop, which calls it for every instance.
        return [this](std::int64_t id, std::size_t place, std::string&) __attribute__((always_inline)) {
            if (size_ == entities_.size()) {
                entities_.emplace_back();
                places_.push_back(kParsed);
            }
            entities_[size_].id = id;
            places_[size_++] = place;
            if (size_ <= kSmall) {
                std::size_t at = Slot(id);
                while (slots_[at] != 0) at = (at + 1) % kSlots;
                slots_[at] = static_cast<std::uint8_t>(size_);
            }
            return true;
        };
    }

public:
    // With `styles`, the style assignments whose codes they hold are left out of the walk
    // (their chains are most of a small feature's instances); one asked for after all,
    // because another read in the feature took its place, is walked then.
    // With `containers`, the marks by place of the instances that list a share of the
    // drawing (a composite figure's representation, which every placement of it reaches,
    // a sheet, a layer): one that a walk took whole without fault is left out of the walks
    // after it the same way, so that each is walked once for the file, not once for each
    // feature that reaches it. Leaving it out hides no fault: any walk into it would find
    // what that first walk found.
    void Walk(const P21File& file, std::int64_t root, const StyleCodes* styles = nullptr,
              std::uint8_t* containers = nullptr) {
        file_ = &file;
        size_ = 0;
        largeFrom_ = 0;
        std::fill(std::begin(slots_), std::end(slots_), std::uint8_t{0});
        skipped_.clear();
        entered_.clear();
        replaced = false;
        std::string error;
        const bool walked =
            styles == nullptr ? file.WalkPlaces(root, Keep(), error)
                              : file.WalkPlaces(root, Keep(), [&](std::int64_t id, std::size_t at) {
                                    if (containers != nullptr && containers[at] != kNoContainer) {
                                        if (containers[at] == kContainerWalked) {
                                            skipped_.push_back(id);
                                            return true;
                                        }
                                        entered_.push_back(at);
                                        return false;
                                    }
                                    const StyleCodes& kept = styles[StyleSlot(id)];
                                    if (kept.assignment != id || id == 0) return false;
                                    skipped_.push_back(id);
                                    return true;
                                }, error);
        if (!walked) throw Bad{error};
        for (const std::size_t at : entered_) containers[at] = kContainerWalked;
        Index();
    }
    // The file's bytes, which the instances' keywords stand in.
    void SetBytes(std::string_view bytes) { bytesEnd_ = bytes.data() + bytes.size(); }
    // The bytes after the keyword of an instance of the walk, up to the file's end, when
    // the instance is of the type and not parsed yet; empty otherwise.
    template <std::size_t N>
    std::string_view Unparsed(std::int64_t id, const char (&type)[N]) const {
        const std::size_t i = Reach(id);
        if (places_[i] == kParsed) return {};
        const std::string_view name = file_->EntityNameAt(places_[i]);
        if (!IsName(name, type)) return {};
        const char* const after = name.data() + name.size();
        return std::string_view(after, static_cast<std::size_t>(bytesEnd_ - after));
    }
    // The same for a complex instance whose first part is of the type, with its references
    // as the open kept them; false for any other.
    template <std::size_t N>
    bool UnparsedComplex(std::int64_t id, const char (&type)[N], std::string_view& body,
                         std::span<const std::uint32_t>& refs) const {
        const std::size_t i = Reach(id);
        if (places_[i] == kParsed || !file_->EntityNameAt(places_[i]).empty() || !file_->RefsAt(places_[i], refs))
            return false;
        const std::string_view name = file_->NameAt(places_[i]);
        if (!IsName(name, type)) return false;
        const char* const after = name.data() + name.size();
        body = std::string_view(after, static_cast<std::size_t>(bytesEnd_ - after));
        return true;
    }
    static std::size_t StyleSlot(std::int64_t assignment) {
        static_assert(kStyleCodes == 64);
        return static_cast<std::uint64_t>(assignment) * 0x9E3779B97F4A7C15ull >> 58;
    }
    const P21Entity& Get(std::int64_t id) const {
        const std::size_t i = Reach(id);
        if (places_[i] != kParsed) {
            // The walk parsed every instance the open did not pack, so this parses too.
            std::string error;
            if (!file_->ParseAt(places_[i], entities_[i], error)) throw Bad{error};
            places_[i] = kParsed;
        }
        return entities_[i];
    }

private:
    static constexpr std::size_t kParsed = npos;
    // The slot of an instance of the walk, walking a branch left out when it is asked for.
    std::size_t Reach(std::int64_t id) const {
        std::size_t i = Find(id);
        if (i == npos && std::find(skipped_.begin(), skipped_.end(), id) != skipped_.end()) {
            // Walked before in this file, so it walks again without fault.
            std::string error;
            if (file_->WalkPlaces(id, Keep(), error)) {
                Index();
                i = Find(id);
            }
        }
        if (i == npos) throw std::out_of_range("#" + std::to_string(id));
        return i;
    }
    // A feature mostly reaches a dozen instances: they are found through the small open
    // table that the walk fills; a long polyline, curve or callout through a larger one,
    // filled here for the instances added since it was, and made anew (twice the size)
    // when they fill half of it. Each look is constant in time.
    void Index() const {
        if (size_ <= kSmall) return;
        if (2 * size_ > large_.size() || largeFrom_ == 0) {
            largeShift_ = 64 - static_cast<int>(std::bit_width(4 * size_ - 1));
            const std::size_t capacity = std::size_t{1} << (64 - largeShift_);
            large_.assign(capacity, 0);
            largeFrom_ = 0;
        }
        const std::size_t mask = large_.size() - 1;
        for (; largeFrom_ < size_; ++largeFrom_) {
            std::size_t at = LargeSlot(entities_[largeFrom_].id);
            while (large_[at] != 0) at = (at + 1) & mask;
            large_[at] = static_cast<std::uint32_t>(largeFrom_ + 1);
        }
    }
    std::size_t LargeSlot(std::int64_t id) const {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull >> largeShift_);
    }
    std::size_t Find(std::int64_t id) const {
        if (size_ <= kSmall) {
            for (std::size_t at = Slot(id); slots_[at] != 0; at = (at + 1) % kSlots)
                if (entities_[slots_[at] - 1].id == id) return slots_[at] - 1;
        } else {
            // A walk that adds to the graph asks as it goes: the instances added since the
            // table was filled go in first, and the table is made when the graph has just
            // outgrown the small one (it was read before it existed).
            if (largeFrom_ < size_) Index();
            const std::size_t mask = large_.size() - 1;
            for (std::size_t at = LargeSlot(id); large_[at] != 0; at = (at + 1) & mask)
                if (entities_[large_[at] - 1].id == id) return large_[at] - 1;
        }
        return npos;
    }

public:
    // The instance, which must be of the type (for a complex instance: have it as a part).
    template <std::size_t N>
    const P21Entity& Expect(std::int64_t id, const char (&type)[N]) const {
        const P21Entity& e = Get(id);
        if (!IsName(e.name, type) && !IsOfType(e, type)) WrongType(id, type, TypeOf(e));
        return e;
    }
    [[noreturn]] static void WrongType(std::int64_t id, std::string_view type, std::string_view name) {
        throw Bad{"#" + std::to_string(id) + " は " + std::string(type) + " ではありません (" + std::string(name) + ")"};
    }
    template <std::size_t N>
    Args A(std::int64_t id, const char (&type)[N]) const {
        return AttributesAs(Expect(id, type), type, id, &replaced);
    }
    Args A(std::int64_t id) const { return Args::Of(Get(id), id, &replaced); }
    // The instance and what it refers to, added to the graph when a read needs an instance
    // the feature's root does not reach (a dimension's other callout, a curve's style).
    void Also(std::int64_t id) const {
        if (Find(id) != npos) return;
        std::string error;
        // What the graph holds already is not walked again.
        if (!file_->WalkPlaces(id, Keep(), [this](std::int64_t ref) { return Find(ref) != npos; }, error))
            throw Bad{error};
        Index();
    }
    mutable bool replaced = false;  // a text read had a character without a CP932 form
    // Its keyword, without parsing it.
    std::string_view Name(std::int64_t id) const {
        const std::size_t i = Reach(id);
        const std::string_view name = places_[i] != kParsed ? file_->EntityNameAt(places_[i]) : entities_[i].name;
        return name.empty() ? TypeOf(Get(id)) : name;
    }

private:
    // At most half the slots in use, so that a probe ends soon.
    static constexpr std::size_t kSmall = 32, kSlots = 64;
    static std::size_t Slot(std::int64_t id) { return static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull >> 58; }
    // [0, size_) in the walk's order; found by `slots_` (place + 1, 0 free) or, when there
    // are many, by `large_` (the same, larger). A read parses them and may still
    // add the branches the walk left out (`skipped_`), hence mutable.
    const P21File* file_ = nullptr;
    mutable std::vector<P21Entity> entities_;
    mutable std::vector<std::size_t> places_;  // in the file, or kParsed
    mutable std::size_t size_ = 0;
    mutable std::uint8_t slots_[kSlots] = {};
    // Place + 1 (0 free) by the hash of the number, for [0, largeFrom_) when the walk
    // holds more than kSmall; largeFrom_ 0 when made for no walk yet.
    mutable std::vector<std::uint32_t> large_;
    mutable std::size_t largeFrom_ = 0;
    mutable int largeShift_ = 0;
    std::vector<std::int64_t> skipped_;
    // The places of the containers the walk went into, not walked before.
    std::vector<std::size_t> entered_;
    const char* bytesEnd_ = nullptr;
};

// What the open finds on its way through the file, handed from each of its steps to the
// ones after it.
struct Ap202Reader::Found {
    TableCodes codes;
    std::set<std::int64_t> invisible;
    std::vector<std::int64_t> layerIds, curveGroups, symbols, sheets;
    std::vector<std::size_t> boxes;  // ascending
    // Occurrences of composite curves, with their curves, and the relations of callouts.
    std::vector<std::pair<std::int64_t, std::int64_t>> curveOccurrences, callouts;
    // Title blocks by their drawing revisions; the dates by their approvals, the titles and
    // the sheets by their drawings.
    std::map<std::int64_t, TitleParts> titleOf;
    std::unordered_map<std::int64_t, std::int64_t> dateOf, titleOfDrawing, sheetOfDrawing;
    bool angleUnitKnown = false;
    // The occurrences that stand for composite curves of the output library's form (no
    // features of their own), and the dimension of each structured callout.
    std::unordered_set<std::int64_t> curveOwn;
    std::unordered_map<std::int64_t, std::int64_t> dimensionOf;
};

template <class Fill>
void Ap202Reader::AddAssembly(int kind, std::int64_t id, const Fill& fill) {
    Assembly a;
    a.instance = id;
    a.id = static_cast<int>(assemblies_[kind].size()) + 1;
    a.bytes.assign(kind == kAssemblySheet ? sizeof(SheetStruct)
                   : kind == kAssemblySymbol ? sizeof(SfigorgStruct) : sizeof(CompositeCurveStruct), '\0');
    try {
        fill(a);
    } catch (const Bad& b) {
        a.error = b.text;
        a.members.clear();
    }
    assemblies_[kind].push_back(std::move(a));
}

namespace ap202_parts {

// A curve style's width code: a table entry, one of the predefined widths inline, or a code
// without an entry as this writer marks it ("$$SXF_code_<n>" as a descriptive measure).
inline int CurveWidthCode(const Args& style, std::int64_t id, const std::unordered_map<std::int64_t, int>& widthCode) {
    const std::string_view kind = style.Keyword(2);
    if (IsName(kind, "POSITIVE_LENGTH_MEASURE")) {
        const int width = PredefinedWidthCode(style.Real(2));
        if (width == 0) throw Bad{"#" + std::to_string(id) + ": 線幅が既定義の値ではありません"};
        return width;
    }
    if (IsName(kind, "DESCRIPTIVE_MEASURE")) {
        const std::string mark = style.Str(2);
        if (!mark.starts_with(kCodeMark)) throw Bad{"#" + std::to_string(id) + ": 線幅がわかりません: " + mark};
        return ToInt(mark.substr(std::strlen(kCodeMark)), "線幅コード");
    }
    const auto found = widthCode.find(style.Ref(2));
    if (found == widthCode.end()) throw Bad{"#" + std::to_string(style.Ref(2)) + " は線幅の表の要素ではありません"};
    return found->second;
}

struct Decoder {
    const Ap202Reader::Graph& g;
    const std::unordered_map<std::int64_t, int>& colourCode;
    const std::unordered_map<std::int64_t, int>& lineTypeCode;
    const std::unordered_map<std::int64_t, int>& widthCode;
    const std::unordered_map<std::int64_t, int>& fontCode;
    const std::unordered_map<std::int64_t, int>& curveIdOf;
    Ap202Reader::StyleCodes* styleCodes;  // kStyleCodes of them
    ItemStructSpares* spares;             // may be null
    // The file's plane angles in degrees per unit: 1, or 180 / pi where the representation
    // context counts them in radians.
    double degreesPerUnit;
    // The symbols' names by their representations, and the structured callout of each
    // dimension that has one.
    const std::unordered_map<std::int64_t, std::string>& symbolNames;
    const std::unordered_map<std::int64_t, std::int64_t>& structuredOf;
    const std::unordered_map<std::int64_t, Ap202Reader::TitleParts>& titles;
    // The file is the system's own from before its texts and arcs were the output
    // library's (WrittenByOwnWriterBefore), and reads as it did.
    bool before;

    // The file is the system's own (WrittenByOwnWriter): its angles hold a double's digits.
    bool own;

    // An angle in degrees from a value in the file's unit written with `decimals`: to 15
    // significant digits, and from another writer's file to three decimals fewer than the
    // value's (the output library cuts radians at 14 decimals, which hold a degree to 11).
    double Angle(double value, int decimals) const {
        if (degreesPerUnit == 1) return value;
        const double degrees = value * degreesPerUnit;
        return RoundAngle(own ? degrees : RoundToDecimals(degrees, decimals - 3));
    }
    double Angle(const Args& a, std::size_t i) const { return Angle(a.Real(i), DecimalsOf(a.NumberText(i))); }

    int Code(const std::unordered_map<std::int64_t, int>& map, std::int64_t ref, const char* what) const {
        const auto found = map.find(ref);
        if (found == map.end()) throw Bad{"#" + std::to_string(ref) + " は" + what + "の表の要素ではありません"};
        return found->second;
    }
    void Point(std::int64_t id, double& x, double& y) const {
        if (PlainBytes b(g.Unparsed(id, "CARTESIAN_POINT"));
            (b.Take("('',(") || b.Take("(' ',(")) && b.Decimal(x) && b.Take(",") && b.Decimal(y) && b.Take("));"))
            return;
        const P21Entity& e = g.Expect(id, "CARTESIAN_POINT");
        if (PlainPoint(e.params, x, y)) return;
        const Args c = Args::Of(e, id, &g.replaced).List(1);
        c.Need(2);
        x = c.Real(0);
        y = c.Real(1);
    }
    // x, y and the angle of an AXIS2_PLACEMENT_2D: the angle from its name when it holds
    // one, else from its direction.
    void Placement(std::int64_t id, double& x, double& y, double* angle) const {
        const Args a = g.A(id, "AXIS2_PLACEMENT_2D");
        Point(a.Ref(1), x, y);
        if (!angle) return;
        const std::string name = a.Str(0);
        char* end = nullptr;
        const double named = std::strtod(name.c_str(), &end);
        if (!name.empty() && end && *end == 0) {
            *angle = named;
        } else if (a.IsUnset(2)) {
            *angle = 0;
        } else {
            const Args d = g.A(a.Ref(2), "DIRECTION").List(1);
            *angle = RoundAngle(std::atan2(d.Real(1), d.Real(0)) * 180.0 / 3.14159265358979323846);
        }
    }
    // The curve style of an occurrence's first presentation style.
    // A style assignment reads the same in every feature that refers to it: its codes are
    // kept from the last read.
    void CurveStyle(const Args& occurrence, std::int32_t& colour, std::int32_t& type, std::int32_t& width) const {
        CurveStyleOfAssignment(occurrence.List(1).Ref(0), colour, type, width);
    }
    void CurveStyleOfAssignment(std::int64_t assignment, std::int32_t& colour, std::int32_t& type,
                                std::int32_t& width) const {
        Ap202Reader::StyleCodes& kept = styleCodes[Ap202Reader::Graph::StyleSlot(assignment)];
        if (kept.assignment == assignment && assignment != 0) {
            colour = kept.colour, type = kept.type, width = kept.width;
            return;
        }
        const Args psa = g.A(assignment, "PRESENTATION_STYLE_ASSIGNMENT");
        CurveStyleOf(psa.List(0).Ref(0), colour, type, width);
        kept = {assignment, colour, type, width};
    }
    void CurveStyleOf(std::int64_t id, std::int32_t& colour, std::int32_t& type, std::int32_t& width) const {
        const Args style = g.A(id, "CURVE_STYLE");
        type = Code(lineTypeCode, style.Ref(1), "線種");
        width = CurveWidthCode(style, id, widthCode);
        colour = Code(colourCode, style.Ref(3), "色");
    }
    int SymbolColour(const Args& occurrence) const {
        const Args psa = g.A(occurrence.List(1).Ref(0), "PRESENTATION_STYLE_ASSIGNMENT");
        const Args style = g.A(psa.List(0).Ref(0), "SYMBOL_STYLE");
        return Code(colourCode, g.A(style.Ref(1), "SYMBOL_COLOUR").Ref(0), "色");
    }
    // A trimmed curve's basis and its two trims (points or parameters).
    struct Trims {
        std::int64_t basis;
        std::int64_t point1 = 0, point2 = 0;
        double value1 = 0, value2 = 0;
        bool sense;
        // A direction code other than 0 and 1, from the curve's name ("$$SXF_direction_<n>").
        bool marked = false;
        std::int32_t direction = 0;
        // The decimals the parameters are written with.
        int decimals1 = 0, decimals2 = 0;
    };
    Trims Trimmed(std::int64_t id) const {
        if (PlainBytes b(g.Unparsed(id, "TRIMMED_CURVE")); b.Take("('',")) {
            Trims r{0, 0, 0, 0, 0, false};
            if (b.Ref(r.basis) && b.Take(",(") && b.Ref(r.point1) && b.Take("),(") && b.Ref(r.point2) &&
                b.Take("),.")) {
                r.sense = b.Take("T.,") || b.Take("T.)");
                if (r.sense || b.Take("F.,") || b.Take("F.)")) return r;
            }
        }
        const P21Entity& e = g.Expect(id, "TRIMMED_CURVE");
        if (PlainTrimmedByPoints(e.params)) {
            const std::vector<P21Param>& p = e.params;
            return Trims{IdOf(p[1].token), IdOf(p[3].token), IdOf(p[6].token), 0, 0, IsName(p[8].token.text, "T")};
        }
        const Args t = Args::Of(e, id, &g.replaced);
        Trims r{t.Ref(1), 0, 0, 0, 0, false};
        for (int k = 0; k < 2; ++k) {
            const Args trim = t.List(2 + k);
            trim.Need(1);
            if (trim.Tok(0).kind == TokenKind::EntityName) {
                (k ? r.point2 : r.point1) = trim.Ref(0);
            } else if (IsName(trim.Keyword(0), "PARAMETER_VALUE")) {
                (k ? r.value2 : r.value1) = trim.Real(0);
                (k ? r.decimals2 : r.decimals1) = DecimalsOf(trim.NumberText(0));
            } else {
                throw Bad{"#" + std::to_string(id) + ": トリムが点でもパラメータでもありません"};
            }
        }
        r.sense = IsName(t.Enum(4), "T");
        if (t.Tok(0).kind == TokenKind::String && t.Tok(0).text.starts_with(kDirectionMark)) {
            const std::string name = t.Str(0);
            r.direction = ToInt(name.substr(std::strlen(kDirectionMark)), "円弧の向き");
            r.marked = true;
        }
        return r;
    }
    // An arc's direction: sense .T. is 0 (counter-clockwise), as the output library writes
    // it; the system's files before wrote it for 1.
    std::int32_t Direction(const Trims& t) const {
        if (t.marked) return t.direction;
        return t.sense == before ? 1 : 0;
    }
    void Circle(std::int64_t id, double& cx, double& cy, double& r) const {
        const Args c = g.A(id, "CIRCLE");
        Placement(c.Ref(1), cx, cy, nullptr);
        r = c.Real(2);
    }
    void Points(std::int64_t polyline, std::int32_t& count, DoubleArray& x, DoubleArray& y) const {
        const Args list = g.A(polyline, "POLYLINE").List(1);
        PointList(list, count, x, y);
    }
    void PointList(const Args& list, std::int32_t& count, DoubleArray& x, DoubleArray& y) const {
        x.resize(list.Size());
        y.resize(list.Size());
        for (std::size_t i = 0; i < list.Size(); ++i) Point(list.Ref(i), x[i], y[i]);
        count = static_cast<std::int32_t>(list.Size());
    }
    // A text occurrence into the fields of a text.
    void TextOf(std::int64_t occurrence, std::int32_t& colour, std::int32_t& font, char* str, double& x, double& y,
                double& height, double& width, double& spc, double& angle, double& slant, std::int32_t& bPnt,
                std::int32_t& direct, std::string* name) const;
    // A dimension's or label's text; `marked`: its occurrence must carry the flag in its
    // name, else one without it is a text that is there (flag 1).
    void Block(std::int64_t occurrence, std::int32_t& colour, TextBlock& t, bool marked = true) const;
    // How a terminator's name "$$SXF_arw_<n>" tells the arrow's direction code: the system's
    // files before (simple instances) wrote the code as n; the output library's form numbers
    // the arrows (n 1 or 2, as "$$SXF_prj_" the extension lines), and this writer puts a code
    // other than 1 after the number ("$$SXF_arw_2_0").
    enum class ArrowName { Flag, Ordinal };
    // An arrow without the mark in its name is there (flag 1) unless `marked`.
    void Arrow(std::int64_t terminator, ArrowBlock& arrow, ArrowName naming, bool marked) const;
    void Projection(std::int64_t id, ExtensionLineBlock& e) const;
    // An extension line's base, start and end: a POLYLINE of the three (as this writer
    // wrote it before), or a LINE through the base trimmed by the start and end points, as
    // the output library stores it.
    void ProjectionPoints(std::int64_t id, ExtensionLineBlock& e) const;
    // A straight dimension line's two ends: a TRIMMED_CURVE trimmed by its end points (as a
    // line feature is) or a POLYLINE of the two.
    template <class S>
    void DimensionLine(std::int64_t geometry, S& s) const {
        if (IsName(g.Name(geometry), "POLYLINE")) {
            std::int32_t n = 0;
            DoubleArray x, y;
            Points(geometry, n, x, y);
            if (n != 2) throw Bad{"#" + std::to_string(geometry) + ": 寸法線の点が 2 つではありません"};
            s.sun_x1 = x[0], s.sun_y1 = y[0], s.sun_x2 = x[1], s.sun_y2 = y[1];
            return;
        }
        const Trims t = Trimmed(geometry);
        if (!t.point1 || !t.point2) throw Bad{"#" + std::to_string(geometry) + ": 寸法線の端点がありません"};
        Point(t.point1, s.sun_x1, s.sun_y1);
        Point(t.point2, s.sun_x2, s.sun_y2);
    }
    void Target(std::int64_t id, double& x, double& y, double& angle, double& sx, double& sy) const {
        const Args t = g.A(id, "SYMBOL_TARGET");
        Placement(t.Ref(1), x, y, &angle);
        sx = t.Real(2);
        sy = t.Real(3);
    }
    std::int32_t Curve(std::int64_t compositeCurve) const {
        const auto found = curveIdOf.find(compositeCurve);
        if (found == curveIdOf.end()) throw Bad{"#" + std::to_string(compositeCurve) + " は複合曲線ではありません"};
        return found->second;
    }

    void* Decode(std::int64_t root, Item& item, int layer) const;
    // The features of each family, which Decode hands them to: symbols, texts, placements
    // of composite figures and fill areas (annotation); dimensions, labels and balloons
    // (dimensions); title blocks (structure).
    void* Symbol(const Args& r, int layer, Item& item) const;
    void* Text(std::int64_t root, int layer, Item& item) const;
    void* Subfigure(const Args& r, int layer, Item& item) const;
    void* FillArea(std::int64_t root, const Args& r, int layer, Item& item) const;
    void* Dimension(std::string_view type, const Args& r, int layer, Item& item) const;
    void* Leader(std::int64_t root, const Args& r, int layer, Item& item) const;
    void* AssignedTitle(std::int64_t root, Item& item) const;
    void* OwnTitle(const Args& r, Item& item) const;
    // The curve feature of a geometry in the codes of a curve style.
    void* CurveFeature(std::int64_t geometry, std::int32_t colour, std::int32_t lineType, std::int32_t width,
                       int layer, Item& item) const;
    // A dimension and a label or balloon of the output library's form, their parts told
    // apart by their types: the callout's own contents and, for a dimension, those of the
    // structured callout related to it.
    void* LibraryDimension(std::int64_t root, std::string_view type, const Args& r, int layer, Item& item) const;
    void* LibraryLeader(std::int64_t root, const Args& r, int layer, Item& item) const;

    // A title block of the output library's form, from the parts the file holds.
    void* Title(const Ap202Reader::TitleParts& t, Item& item) const;

    // The struct being filled, owned until the read hands it out, so that a read left by
    // any exception frees it.
    struct Owned {
        Item item = Item::Count;
        void* data = nullptr;
        Owned() = default;
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
        ~Owned() { Reset(); }
        void Reset() {
            if (data != nullptr) DeleteItemStruct(item, data);
            data = nullptr;
        }
        void* Release() {
            void* d = data;
            data = nullptr;
            return d;
        }
    };
    mutable Owned made;
    template <class S>
    S* Make(Item kind, Item& item) const {
        made.Reset();
        item = made.item = kind;
        made.data = spares ? spares->Make(kind) : MakeItemStruct(kind);
        return static_cast<S*>(made.data);
    }
};

}  // namespace ap202_parts

}  // namespace platform::sxf
