// The AP202 reader's dimensions: the dimensions, labels and balloons, their arrows,
// extension lines and texts, and the pairing of a dimension's two callouts.
#include "platform/sxf/ap202_reader_parts.h"

namespace platform::sxf {

namespace {

// An arrow's mark code from its terminator symbol's name: the name of one of the
// pre-defined terminator symbols, or the code as the system's own files wrote it before.
std::int32_t ArrowCode(const std::string& name, std::int64_t symbol) {
    // Names of shapes are tried first; what is none of them has to be a number.
    if (const int code = TerminatorSymbolCode(name); code != 0) return code;
    // A code of no shape, which this writer writes as its number, may be negative.
    const std::size_t digit = name.starts_with('-') ? 1 : 0;
    // The digit is looked for after an optional minus: "-3" passes, while "" and "-" are too short
    // and fail with the symbol's number in the message.
    if (name.size() <= digit || static_cast<unsigned>(name[digit] - '0') > 9)
        throw Bad{"#" + std::to_string(symbol) + ": 終端記号 '" + name + "' に当たる矢印コードがありません"};
    return ToInt(name, "矢印コード");
}

}  // namespace

// Fills two maps in opposite directions. structuredOf_ leads from a dimension to its text callout
// and serves both PairCallouts and the later decoding; dimensionOf leads back and serves the
// assemblies. It therefore has to run before the sheets and symbols list their members.
void Ap202Reader::PairDimensionCallouts(Found& f) {
    auto& callouts = f.callouts;
    auto& dimensionOf = f.dimensionOf;
    // The two callouts of a dimension of the output library's form: the structured one of
    // its text is read with the dimension.
    for (const auto& [relating, related] : callouts) {
        // A callout that does not parse counts as not structured, so a broken one costs its
        // pairing and not the open.
        auto structured = [&](std::int64_t callout) {
            P21Entity e;
            std::string why;
            return file_.Parse(callout, e, why) && IsOfType(e, "STRUCTURED_DIMENSION_CALLOUT");
        };
        // The relationship is accepted either way round. The related callout is tested first, so
        // if both are structured it is the one taken as the text; if neither is, the relationship
        // is passed over.
        const bool second = structured(related);
        if (!second && !structured(relating)) continue;
        const std::int64_t dimension = second ? relating : related, text = second ? related : relating;
        structuredOf_[dimension] = text;
        dimensionOf[text] = dimension;
    }
}

// A dimension's structured callout listed beside it is read with it; one listed without
// it stands for it.
void Ap202Reader::PairCallouts(const Found& f, Assembly& a) const {
    const auto& dimensionOf = f.dimensionOf;
    if (dimensionOf.empty()) return;
    // Holds the dimensions of this assembly that have a structured callout, collected first
    // because the callout may be listed before its dimension.
    std::unordered_set<std::int64_t> listed;
    for (const std::int64_t m : a.members)
        if (structuredOf_.count(m) != 0) listed.insert(m);
    std::size_t kept = 0;
    // Compacts the list in place: at most one entry is written for one read, so `kept` does not
    // pass the reading position and the order stays. For a dimension D with callout T, the members
    // D, T, L become D, L, while T, L become D, L with D in the place of T.
    for (const std::int64_t m : a.members) {
        const auto d = dimensionOf.find(m);
        if (d == dimensionOf.end()) a.members[kept++] = m;
        else if (listed.count(d->second) == 0) a.members[kept++] = d->second;
    }
    a.members.resize(kept);
}

// `marked` tells the two forms apart: the system's own dimensions must carry the flag in the
// occurrence's name, while the library's may leave it out and then read as flag 1.
void Decoder::Block(std::int64_t occurrence, std::int32_t& colour, TextBlock& t, bool marked) const {
    std::string name;
    TextOf(occurrence, colour, t.font, t.str, t.text_x, t.text_y, t.height, t.width, t.spc, t.angle, t.slant,
           t.b_pnt, t.direct, &name);
    // This mark is in the name of the occurrence. The base point's shorter mark is in the name of
    // the literal, and TextOf has read it by now.
    if (!name.starts_with(kTextBlockMark)) {
        if (marked) throw Bad{"#" + std::to_string(occurrence) + ": 寸法値の印がありません"};
        t.flag = 1;
        return;
    }
    t.flag = ToInt(name.substr(std::strlen(kTextBlockMark)), "寸法値フラグ");
}

// `naming` says what follows the mark. As Flag, "$$SXF_arw_0" is flag 0. As Ordinal,
// "$$SXF_arw_2_0" is the second arrow with flag 0, and "$$SXF_arw_2" the second with flag 1.
// `marked` makes a name without the mark a fault.
void Decoder::Arrow(std::int64_t terminator, ArrowBlock& arrow, ArrowName naming, bool marked) const {
    const Args t = g.A(terminator, "TERMINATOR_SYMBOL");
    const std::string name = t.Str(0);
    // Set before the name is read, since it stands for a terminator without a mark and for an
    // ordinal without a second number.
    arrow.flag = 1;
    if (name.starts_with(kArrowMark)) {
        const std::string rest = name.substr(std::strlen(kArrowMark));
        const std::size_t under = rest.find('_');
        if (naming == ArrowName::Flag) {
            arrow.flag = ToInt(rest, "矢印フラグ");
        } else {
            // Which arrow it is the roles say; the number only has to be one.
            ToInt(rest.substr(0, under), "矢印の番号");
            if (under != npos) arrow.flag = ToInt(rest.substr(under + 1), "矢印フラグ");
        }
    } else if (marked) {
        throw Bad{"#" + std::to_string(terminator) + ": 矢印の印がありません"};
    }
    const Args defined = g.A(t.Ref(2), "DEFINED_SYMBOL");
    const std::int64_t symbol = defined.Ref(1);
    // The shape comes from the symbol the terminator refers to, independent of the flag in the
    // terminator's own name.
    arrow.code = ArrowCode(g.A(symbol, "PRE_DEFINED_TERMINATOR_SYMBOL").Str(0), symbol);
    const Args target = g.A(defined.Ref(2), "SYMBOL_TARGET");
    Placement(target.Ref(1), arrow.x, arrow.y, nullptr);
    arrow.scale = target.Real(2);
}

// For the system's own form, where the whole rest of the name is the flag. LibraryDimension calls
// ProjectionPoints itself, because its names hold a line number as well.
void Decoder::Projection(std::int64_t id, ExtensionLineBlock& e) const {
    const std::string name = g.A(id, "PROJECTION_CURVE").Str(0);
    if (!name.starts_with(kProjectionMark)) throw Bad{"#" + std::to_string(id) + ": 補助線の印がありません"};
    e.flag = ToInt(name.substr(std::strlen(kProjectionMark)), "補助線フラグ");
    ProjectionPoints(id, e);
}

// Reads either geometry an extension line may have. On a trimmed line the base is the point of the
// underlying line, and the two trimming points are start and end. Otherwise the curve has to give
// three points, in the order base, start, end.
void Decoder::ProjectionPoints(std::int64_t id, ExtensionLineBlock& e) const {
    const std::int64_t geometry = g.A(id, "PROJECTION_CURVE").Ref(2);
    if (IsName(g.Name(geometry), "TRIMMED_CURVE")) {
        const Trims t = Trimmed(geometry);
        // The ends are taken as points; a curve trimmed by parameters alone has none here and
        // fails.
        if (!t.point1 || !t.point2) throw Bad{"#" + std::to_string(geometry) + ": 補助線の端点がありません"};
        Point(g.A(t.basis, "LINE").Ref(1), e.base_x, e.base_y);
        Point(t.point1, e.start_x, e.start_y);
        Point(t.point2, e.end_x, e.end_y);
        return;
    }
    std::int32_t n = 0;
    DoubleArray x, y;
    Points(geometry, n, x, y);
    if (n != 3) throw Bad{"#" + std::to_string(id) + ": 補助線の点が 3 つではありません"};
    e.base_x = x[0], e.base_y = y[0], e.start_x = x[1], e.start_y = y[1], e.end_x = x[2], e.end_y = y[2];
}

// Reads the dimension whose parts stand at fixed places: the curve, the arrows, the extension
// lines where the type has them, and the text last. LibraryDimension is the counterpart that sorts
// parts by their types.
void* Decoder::Dimension(std::string_view type, const Args& r, int layer, Item& item) const {
    const Args contents = r.List(1);
    const bool arcs = IsName(type, "ANGULAR_DIMENSION") || IsName(type, "CURVE_DIMENSION");
    // A radius has 3 parts (curve, arrow, text), a diameter 4 (curve, two arrows, text) and the
    // others 6, with two extension lines before the text. The places used below rest on this
    // check.
    contents.Need(IsName(type, "RADIUS_DIMENSION") ? 3 : IsName(type, "DIAMETER_DIMENSION") ? 4 : 6);
    const Args curve = g.A(contents.Ref(0), "DIMENSION_CURVE");
    std::int32_t colour = 0, lineType = 0, width = 0, textColour = 0;
    CurveStyle(curve, colour, lineType, width);
    auto head = [&](auto* s) {
        s->layer = layer, s->color = colour, s->type = lineType, s->line_width = width;
        return s;
    };
    auto line = [&](auto* s) { DimensionLine(curve.Ref(2), *s); };
    // Angular and curve dimensions share a struct and differ in the item alone. Their dimension
    // curve is a trimmed circle: the circle gives centre and radius, the trimming values the two
    // angles.
    if (arcs) {
        const Trims t = Trimmed(curve.Ref(2));
        auto* s = head(Make<AngularDimStruct>(IsName(type, "ANGULAR_DIMENSION") ? Item::AngularDimension : Item::CurveDimension, item));
        Circle(t.basis, s->center_x, s->center_y, s->radius);
        s->angle0 = Angle(t.value1, t.decimals1);
        s->angle1 = Angle(t.value2, t.decimals2);
        Arrow(contents.Ref(1), s->arr1, ArrowName::Flag, true);
        Arrow(contents.Ref(2), s->arr2, ArrowName::Flag, true);
        Projection(contents.Ref(3), s->ho1);
        Projection(contents.Ref(4), s->ho2);
        Block(contents.Ref(5), textColour, s->text);
        return s;
    }
    if (IsName(type, "LINEAR_DIMENSION")) {
        auto* s = head(Make<LinearDimStruct>(Item::LinearDimension, item));
        line(s);
        Arrow(contents.Ref(1), s->arr1, ArrowName::Flag, true);
        Arrow(contents.Ref(2), s->arr2, ArrowName::Flag, true);
        Projection(contents.Ref(3), s->ho1);
        Projection(contents.Ref(4), s->ho2);
        Block(contents.Ref(5), textColour, s->text);
        return s;
    }
    // A diameter has no extension lines, so its text stands at place 3 and not at 5.
    if (IsName(type, "DIAMETER_DIMENSION")) {
        auto* s = head(Make<DiameterDimStruct>(Item::DiameterDimension, item));
        line(s);
        Arrow(contents.Ref(1), s->arr1, ArrowName::Flag, true);
        Arrow(contents.Ref(2), s->arr2, ArrowName::Flag, true);
        Block(contents.Ref(3), textColour, s->text);
        return s;
    }
    // The radius is what remains, since Decode passes on five type names and the other four have
    // returned above.
    auto* s = head(Make<RadiusDimStruct>(Item::RadiusDimension, item));
    line(s);
    Arrow(contents.Ref(1), s->arr, ArrowName::Flag, true);
    Block(contents.Ref(2), textColour, s->text);
    return s;
}

// The name must equal one of the two marks, as nothing else decides the kind here. Both kinds then
// share the reading of line, arrow and text through pointers into the struct that was made.
void* Decoder::Leader(std::int64_t root, const Args& r, int layer, Item& item) const {
    const std::string mark = r.Str(0);
    const bool balloon = mark == kBalloonMark;
    if (!balloon && mark != kLabelMark) throw Bad{"#" + std::to_string(root) + ": 引出線の種類がわかりません"};
    const Args contents = r.List(1);
    // Leader curve, terminator and text come first in both; a balloon adds its circle as the
    // fourth.
    contents.Need(balloon ? 4 : 3);
    const Args leader = g.A(contents.Ref(0), "LEADER_CURVE");
    LabelFixed* f = nullptr;
    DoubleArray *x = nullptr, *y = nullptr;
    TextBlock* text = nullptr;
    std::int32_t* arrowCode = nullptr;
    double* arrowScale = nullptr;
    // Keeps the address of the struct itself. `f` points to its LabelFixed part, which as a void
    // pointer need not be the same address.
    void* filled = nullptr;
    if (balloon) {
        auto* s = Make<BalloonStruct>(Item::Balloon, item);
        f = s, x = &s->vertex_x, y = &s->vertex_y, text = &s->block.text;
        arrowCode = &s->block.arr_code, arrowScale = &s->block.arr_r, filled = s;
        const Args circle = g.A(contents.Ref(3), "ANNOTATION_CURVE_OCCURRENCE");
        Circle(circle.Ref(2), s->block.center_x, s->block.center_y, s->block.radius);
    } else {
        auto* s = Make<LabelStruct>(Item::Label, item);
        f = s, x = &s->vertex_x, y = &s->vertex_y, text = &s->block.text;
        arrowCode = &s->block.arr_code, arrowScale = &s->block.arr_r, filled = s;
    }
    f->layer = layer;
    CurveStyle(leader, f->color, f->type, f->line_width);
    Points(leader.Ref(2), f->vertex_number, *x, *y);
    // A label or balloon keeps the code and scale of its arrow, so the whole arrow is read into a
    // local and its point and flag go no further.
    ArrowBlock arrow{};
    Arrow(contents.Ref(1), arrow, ArrowName::Flag, true);
    *arrowCode = arrow.code;
    *arrowScale = arrow.scale;
    std::int32_t textColour = 0;
    Block(contents.Ref(2), textColour, *text);
    return filled;
}

// Gathers the parts of the dimension's callout and of its structured one, sorts them by type, and
// fills the struct from what was found. A part other than the curve may be missing; its block is
// then left as Make gave it.
void* Decoder::LibraryDimension(std::int64_t root, std::string_view type, const Args& r, int layer,
                                Item& item) const {
    std::vector<std::int64_t> contents;
    auto take = [&](const Args& list) {
        for (std::size_t k = 0; k < list.Size(); ++k) contents.push_back(list.Ref(k));
    };
    take(r.List(1));
    // The structured callout is tied to the dimension by a relationship and is not among its
    // contents, so it is named to the graph before it is read. Its parts come after the
    // dimension's own, which therefore win where the first found is kept.
    if (const auto structured = structuredOf.find(root); structured != structuredOf.end()) {
        g.Also(structured->second);
        take(g.A(structured->second, "STRUCTURED_DIMENSION_CALLOUT").List(1));
    }
    // The dimension curve, its terminators by their roles, the extension lines by the
    // numbers in their names (an extension line not there is not shown) and the text.
    std::int64_t curve = 0, origin = 0, target = 0, text = 0, projection[2] = {0, 0};
    std::int32_t projectionFlag[2] = {0, 0};
    // The first curve and the first text found are kept and later ones ignored. For extension
    // lines with the same number the last one stays.
    for (const std::int64_t c : contents) {
        const std::string_view kind = g.Name(c);
        if (IsKindOf(kind, "DIMENSION_CURVE")) {
            if (curve == 0) curve = c;
        } else if (IsKindOf(kind, "DIMENSION_CURVE_TERMINATOR")) {
            const Args t = g.A(c, "DIMENSION_CURVE_TERMINATOR");
            // The role is the fifth attribute. A terminator without it, or with a role other than
            // TARGET, counts as the origin.
            const bool isTarget = t.Size() > 4 && t.Tok(4).kind == TokenKind::Enumeration && IsName(t.Enum(4), "TARGET");
            // If the place of its role is taken, a terminator goes to the other one: of two marked
            // as origin, the first becomes arrow 1 and the second arrow 2. A third finds both
            // taken and is dropped.
            std::int64_t* end = isTarget ? &target : &origin;
            if (*end != 0) end = isTarget ? &origin : &target;
            if (*end == 0) *end = c;
        } else if (IsKindOf(kind, "PROJECTION_CURVE")) {
            // "$$SXF_prj_<line>", or "$$SXF_prj_<line>_<flag>" for a flag other than 1.
            const std::string name = g.A(c, "PROJECTION_CURVE").Str(0);
            std::string_view rest = name;
            int line = projection[0] == 0 ? 1 : 2, flag = 1;
            if (rest.starts_with(kProjectionMark)) {
                rest.remove_prefix(std::strlen(kProjectionMark));
                const std::size_t under = rest.find('_');
                line = ToInt(std::string(rest.substr(0, under)), "補助線の番号");
                if (under != npos) flag = ToInt(std::string(rest.substr(under + 1)), "補助線フラグ");
            }
            // The number becomes an index into two arrays of two entries, so it has to be checked
            // before its use.
            if (line != 1 && line != 2) throw Bad{"#" + std::to_string(c) + ": 補助線の番号が 1 でも 2 でもありません"};
            projection[line - 1] = c;
            projectionFlag[line - 1] = flag;
        } else if (IsKindOf(kind, "ANNOTATION_TEXT_OCCURRENCE")) {
            if (text == 0) text = c;
        }
    }
    // The curve is the one part that cannot be missing, as style and geometry of the dimension
    // come from it.
    if (curve == 0) throw Bad{"#" + std::to_string(root) + ": 寸法線がありません"};
    const Args dimensionCurve = g.A(curve, "DIMENSION_CURVE");
    std::int32_t colour = 0, lineType = 0, width = 0, textColour = 0;
    CurveStyle(dimensionCurve, colour, lineType, width);
    auto head = [&](auto* s) {
        s->layer = layer, s->color = colour, s->type = lineType, s->line_width = width;
        return s;
    };
    auto line = [&](auto* s) { DimensionLine(dimensionCurve.Ref(2), *s); };
    // Arrows are read with `marked` false and by ordinal, as the library names them; 0 means that
    // no terminator was found.
    auto arrow = [&](std::int64_t terminator, ArrowBlock& a) {
        if (terminator != 0) Arrow(terminator, a, ArrowName::Ordinal, false);
    };
    auto extensions = [&](ExtensionLineBlock& first, ExtensionLineBlock& second) {
        ExtensionLineBlock* blocks[] = {&first, &second};
        for (int k = 0; k < 2; ++k) {
            // An index without an extension line is passed over, so the second can be filled when
            // the first is missing.
            if (projection[k] == 0) continue;
            ProjectionPoints(projection[k], *blocks[k]);
            blocks[k]->flag = projectionFlag[k];
        }
    };
    auto block = [&](TextBlock& b) {
        if (text != 0) Block(text, textColour, b, false);
    };
    if (IsName(type, "ANGULAR_DIMENSION") || IsName(type, "CURVE_DIMENSION")) {
        auto* s = head(Make<AngularDimStruct>(IsName(type, "ANGULAR_DIMENSION") ? Item::AngularDimension
                                                                               : Item::CurveDimension,
                                              item));
        const Trims t = Trimmed(dimensionCurve.Ref(2));
        Circle(t.basis, s->center_x, s->center_y, s->radius);
        s->angle0 = Angle(t.value1, t.decimals1);
        s->angle1 = Angle(t.value2, t.decimals2);
        arrow(origin, s->arr1);
        arrow(target, s->arr2);
        extensions(s->ho1, s->ho2);
        block(s->text);
        return s;
    }
    if (IsName(type, "LINEAR_DIMENSION")) {
        auto* s = head(Make<LinearDimStruct>(Item::LinearDimension, item));
        line(s);
        arrow(origin, s->arr1);
        arrow(target, s->arr2);
        extensions(s->ho1, s->ho2);
        block(s->text);
        return s;
    }
    if (IsName(type, "DIAMETER_DIMENSION")) {
        auto* s = head(Make<DiameterDimStruct>(Item::DiameterDimension, item));
        line(s);
        arrow(origin, s->arr1);
        arrow(target, s->arr2);
        block(s->text);
        return s;
    }
    if (IsName(type, "RADIUS_DIMENSION")) {
        auto* s = head(Make<RadiusDimStruct>(Item::RadiusDimension, item));
        line(s);
        // A radius has one arrow. It may have been sorted under either role, so the target is
        // preferred and the origin stands in for it.
        arrow(target != 0 ? target : origin, s->arr);
        block(s->text);
        return s;
    }
    // Decode lets any kind of directed dimension callout through to here, so a type outside the
    // five handled above ends as a fault of this feature.
    throw Bad{"#" + std::to_string(root) + ": " + std::string(type) + " はフィーチャではありません"};
}

// The counterpart of Leader for callouts whose parts stand in no fixed order: they are sorted by
// type first, and the leader curve alone is required of a label.
void* Decoder::LibraryLeader(std::int64_t root, const Args& r, int layer, Item& item) const {
    const Args contents = r.List(1);
    std::int64_t leader = 0, terminator = 0, text = 0, circle = 0;
    for (std::size_t k = 0; k < contents.Size(); ++k) {
        const std::int64_t c = contents.Ref(k);
        const std::string_view kind = g.Name(c);
        // The circle is matched by its exact type name, because leader curves are themselves a
        // kind of annotation curve occurrence. Parts of other types give null and are passed over.
        std::int64_t* part = IsKindOf(kind, "LEADER_CURVE")                 ? &leader
                             : IsKindOf(kind, "LEADER_TERMINATOR")          ? &terminator
                             : IsKindOf(kind, "ANNOTATION_TEXT_OCCURRENCE")  ? &text
                             : IsName(kind, "ANNOTATION_CURVE_OCCURRENCE") ? &circle
                                                                            : nullptr;
        // The first part of each type is kept, so a second text or circle changes nothing.
        if (part != nullptr && *part == 0) *part = c;
    }
    if (leader == 0) throw Bad{"#" + std::to_string(root) + ": 引出線がありません"};
    // Named as the system's own files name it; otherwise a balloon is the callout with a
    // circle.
    const std::string mark = r.Str(0);
    // The name decides before the contents do: a callout named as a label stays one even with a
    // circle, and one named as a balloon has to have it. Under another name, a circle makes a
    // balloon and its absence a label.
    const bool balloon = mark == kBalloonMark || (mark != kLabelMark && circle != 0);
    const Args leaderCurve = g.A(leader, "LEADER_CURVE");
    LabelFixed* f = nullptr;
    DoubleArray *x = nullptr, *y = nullptr;
    TextBlock* block = nullptr;
    std::int32_t* arrowCode = nullptr;
    double* arrowScale = nullptr;
    void* filled = nullptr;
    if (balloon) {
        // Can be reached by the name alone, as a callout that became a balloon through its circle
        // has one.
        if (circle == 0) throw Bad{"#" + std::to_string(root) + ": バルーンの円がありません"};
        auto* s = Make<BalloonStruct>(Item::Balloon, item);
        f = s, x = &s->vertex_x, y = &s->vertex_y, block = &s->block.text;
        arrowCode = &s->block.arr_code, arrowScale = &s->block.arr_r, filled = s;
        Circle(g.A(circle, "ANNOTATION_CURVE_OCCURRENCE").Ref(2), s->block.center_x, s->block.center_y,
               s->block.radius);
    } else {
        auto* s = Make<LabelStruct>(Item::Label, item);
        f = s, x = &s->vertex_x, y = &s->vertex_y, block = &s->block.text;
        arrowCode = &s->block.arr_code, arrowScale = &s->block.arr_r, filled = s;
    }
    f->layer = layer;
    CurveStyle(leaderCurve, f->color, f->type, f->line_width);
    Points(leaderCurve.Ref(2), f->vertex_number, *x, *y);
    // Without a terminator the arrow's code and scale stay as Make left them.
    if (terminator != 0) {
        ArrowBlock arrow{};
        Arrow(terminator, arrow, ArrowName::Ordinal, false);
        *arrowCode = arrow.code;
        *arrowScale = arrow.scale;
    }
    // A label or balloon without text holds no text occurrence, as the library writes it.
    std::int32_t textColour = 0;
    if (text != 0) Block(text, textColour, *block, false);
    else *block = AbsentLabelText();
    return filled;
}

}  // namespace platform::sxf
