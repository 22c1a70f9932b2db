// The AP202 reader's entry: the open and its steps in order, the reading of a feature and
// the decoding that hands each feature type to its family.
#include "platform/sxf/ap202_reader_parts.h"

namespace platform::sxf {

Ap202Reader::Ap202Reader() : graph_(std::make_unique<Graph>()) {}
Ap202Reader::~Ap202Reader() = default;

bool Ap202Reader::Open(std::string_view bytes, std::string& error, std::size_t& errorOffset) {
    return OpenFrom(bytes, nullptr, 0, error, errorOffset);
}

bool Ap202Reader::Open(std::string_view bytes, const P21Header& header, std::size_t headerEnd, std::string& error,
                       std::size_t& errorOffset) {
    return OpenFrom(bytes, &header, headerEnd, error, errorOffset);
}

bool Ap202Reader::OpenFrom(std::string_view bytes, const P21Header* header, std::size_t headerEnd, std::string& error,
                           std::size_t& errorOffset) {
    // The instances read below, found while the file is read, and the boxes of the sheets,
    // told apart from their features by the places found here.
    static constexpr std::string_view kNamesRead[] = {
        "DRAUGHTING_PRE_DEFINED_COLOUR", "COLOUR_RGB", "DRAUGHTING_PRE_DEFINED_CURVE_FONT", "CURVE_STYLE_FONT",
        "LENGTH_MEASURE_WITH_UNIT", "EXTERNALLY_DEFINED_TEXT_FONT", "PRESENTATION_LAYER_ASSIGNMENT", "INVISIBILITY",
        "DRAUGHTING_SUBFIGURE_REPRESENTATION", "DRAWING_SHEET_REVISION", "PLANAR_BOX",
        // The contexts for their angle unit, the curve occurrences for the composite curves
        // of the output library's form, and what relates a dimension's two callouts.
        "GEOMETRIC_REPRESENTATION_CONTEXT", "ANNOTATION_CURVE_OCCURRENCE", "DIMENSION_CALLOUT_RELATIONSHIP",
        // What a title block assigns to its drawing, the date of its approval, the drawing's
        // title and the sheets' drawings.
        "DRAUGHTING_CONTRACT_ASSIGNMENT", "DRAUGHTING_ORGANIZATION_ASSIGNMENT", "DRAUGHTING_APPROVAL_ASSIGNMENT",
        "APPROVAL_DATE_TIME", "DRAUGHTING_TITLE", "DRAWING_SHEET_REVISION_USAGE"};
    containerAt_.clear();
    if (header != nullptr ? !file_.Open(bytes, *header, headerEnd, error, errorOffset, kNamesRead)
                          : !file_.Open(bytes, error, errorOffset, kNamesRead))
        return false;
    ownFormBefore_ = WrittenByOwnWriterBefore(file_.Header().preprocessor);
    ownWriter_ = WrittenByOwnWriter(file_.Header().preprocessor);
    bytes_ = bytes;
    graph_->SetBytes(bytes);
    Found f;
    NoteInstances(f);
    ReadLayers(f);
    ReadCompositeCurves(f);
    PairDimensionCallouts(f);
    ReadSymbols(f);
    ReadSheets(f);
    PlaceTitles(f);
    return true;
}

void Ap202Reader::ParseInstance(std::int64_t id, P21Entity& e) const {
    std::string why;
    if (!file_.Parse(id, e, why)) throw Bad{why};
}

void* Decoder::Decode(std::int64_t root, Item& item, int layer) const {
    std::int64_t style = 0, geometry = 0;
    PlainBytes plain(g.Unparsed(root, "ANNOTATION_CURVE_OCCURRENCE"));
    bool plainCurve =
        plain.Take("('',(") && plain.Ref(style) && plain.Take("),") && plain.Ref(geometry) && plain.Take(");");
    if (std::string_view body; !plainCurve) {
        std::span<const std::uint32_t> refs;
        if (g.UnparsedComplex(root, "ANNOTATION_CURVE_OCCURRENCE", body, refs)) {
            PlainBytes b(body);
            plainCurve = ComplexCurveOccurrence(b, refs, style, geometry);
        }
    }
    const P21Entity* const parsed = plainCurve ? nullptr : &g.Get(root);
    // A complex instance is read as its most specific type.
    const std::string_view type = plainCurve ? std::string_view("ANNOTATION_CURVE_OCCURRENCE") : TypeOf(*parsed);
    const bool complex = !plainCurve && parsed->name.empty();
    if (IsName(type, "ANNOTATION_CURVE_OCCURRENCE")) {
        std::int32_t colour = 0, lineType = 0, width = 0;
        if (plainCurve) {
            CurveStyleOfAssignment(style, colour, lineType, width);
        } else if (const std::vector<P21Param>& p = parsed->params; PlainOccurrence(p)) {
            CurveStyleOfAssignment(IdOf(p[2].token), colour, lineType, width);
            geometry = IdOf(p[4].token);
        } else {
            const Args r = g.A(root, "ANNOTATION_CURVE_OCCURRENCE");
            CurveStyle(r, colour, lineType, width);
            geometry = r.Ref(2);
        }
        return CurveFeature(geometry, colour, lineType, width, layer, item);
    }
    if (complex && (IsKindOf(type, "DIMENSION_CURVE_DIRECTED_CALLOUT") || IsName(type, "LEADER_DIRECTED_CALLOUT"))) {
        const Args r = g.A(root, "DRAUGHTING_CALLOUT");
        return IsName(type, "LEADER_DIRECTED_CALLOUT") ? LibraryLeader(root, r, layer, item)
                                                       : LibraryDimension(root, type, r, layer, item);
    }
    const Args r = complex ? AttributesAs(*parsed, type, root, &g.replaced) : Args::Of(*parsed, root, &g.replaced);
    if (IsName(type, "ANNOTATION_SYMBOL_OCCURRENCE")) return Symbol(r, layer, item);
    if (IsName(type, "ANNOTATION_TEXT_OCCURRENCE")) return Text(root, layer, item);
    if (IsName(type, "ANNOTATION_SUBFIGURE_OCCURRENCE")) return Subfigure(r, layer, item);
    if (IsName(type, "LINEAR_DIMENSION") || IsName(type, "DIAMETER_DIMENSION") || IsName(type, "RADIUS_DIMENSION") ||
        IsName(type, "ANGULAR_DIMENSION") || IsName(type, "CURVE_DIMENSION")) {
        return Dimension(type, r, layer, item);
    }
    if (IsName(type, "LEADER_DIRECTED_CALLOUT")) return Leader(root, r, layer, item);
    if (IsName(type, "ANNOTATION_FILL_AREA_OCCURRENCE")) return FillArea(root, r, layer, item);
    if (IsName(type, "DRAUGHTING_CONTRACT_ASSIGNMENT") || IsName(type, "DRAUGHTING_ORGANIZATION_ASSIGNMENT") ||
        IsName(type, "DRAUGHTING_APPROVAL_ASSIGNMENT")) {
        return AssignedTitle(root, item);
    }
    // The title block as the system's own files wrote it before: one instance of its parts.
    if (IsName(type, "DRAUGHTING_TITLE")) return OwnTitle(r, item);
    throw Bad{"#" + std::to_string(root) + ": " + std::string(type) + " はフィーチャではありません"};
}

void* Ap202Reader::ReadFeature(std::int64_t root, Item& item, std::string& error, bool& replaced,
                               ItemStructSpares* spares) const {
    replaced = false;
    item = Item::Count;
    if (void* line = ReadPlainLine(root, item, spares)) return line;
    Graph& g = *graph_;
    try {
        g.Walk(file_, root, styleCodes_, containerAt_.empty() ? nullptr : containerAt_.data());
    } catch (const Bad& b) {
        error = b.text;
        return nullptr;
    }
    // What the decoding makes it owns until it is handed out: a failure frees it.
    const Decoder d{g,           colourCode_, lineTypeCode_,   widthCode_,   fontCode_,     curveIdOf_, styleCodes_,
                    spares,      degreesPerUnit_, symbolNames_, structuredOf_, titles_,    ownFormBefore_,
                    ownWriter_,  {}};
    try {
        if (!bareMembers_.empty() && bareMembers_.count(root) != 0) {
            // A member of a composite curve without an occurrence of its own: on no layer,
            // with codes 0, as in the SFC; the curve holds the style.
            d.CurveFeature(root, 0, 0, 0, 0, item);
        } else {
            const std::size_t at = layerAt_ ? file_.Find(root) : npos;
            d.Decode(root, item, at == npos ? 0 : layerAt_[at]);
        }
        replaced = g.replaced;
        return d.made.Release();
    } catch (const Bad& b) {
        error = b.text;
    } catch (const std::out_of_range&) {
        error = "#" + std::to_string(root) + ": 参照先がありません";
    }
    return nullptr;
}

}  // namespace platform::sxf
