// The AP202 reader's annotation: symbols, texts, placements of composite figures and fill
// areas.
#include "platform/sxf/ap202_reader_parts.h"

namespace platform::sxf {

// Follows one text occurrence to its literal, styles and placement and writes plain outputs, so
// that Text and a dimension's Block can each fill a struct of their own. The occurrence's name
// goes back through `name` when asked for, as Block finds its flag there. A fault can be thrown
// when some outputs are already written.
void Decoder::TextOf(std::int64_t occurrence, std::int32_t& colour, std::int32_t& font, char* str, double& x, double& y,
            double& height, double& width, double& spc, double& angle, double& slant, std::int32_t& bPnt,
            std::int32_t& direct, std::string* name) const {
    const Args o = g.A(occurrence, "ANNOTATION_TEXT_OCCURRENCE");
    if (name) *name = o.Str(0);
    const std::int64_t literal = o.Ref(2);
    const Args lit = g.A(literal, "TEXT_LITERAL");
    const std::string mark = lit.Str(0);
    if (!mark.starts_with(kTextMark)) throw Bad{"#" + std::to_string(literal) + ": 基準点の印がありません"};
    // The base point, as a number (the system's files before) or in words (the output
    // library's, "topline right"); then a direction other than the path's.
    const std::string rest = mark.substr(std::strlen(kTextMark));
    const std::size_t space = rest.find(' ');
    std::size_t directAt = space;
    bool inWords = false;
    // The cast to unsigned makes characters below '0' wrap to large values, so one comparison
    // tests for a digit. "6 2" goes the numeric way, with base point 6 and direction 2; "topline
    // right 2" goes the way of words.
    if (!rest.empty() && static_cast<unsigned>(rest[0] - '0') > 9) {
        const std::size_t second = space == npos ? npos : rest.find(' ', space + 1);
        // With "topline right 2" the spaces stand at 7 and 13, so the column is the 5 characters
        // "right". Without a third word `second` is npos, the count runs past the end and substr
        // cuts it there.
        bPnt = space == npos ? 0
                             : ParseBasePointWords(std::string_view(rest).substr(0, space),
                                                   std::string_view(rest).substr(space + 1, second - space - 1));
        if (bPnt == 0) throw Bad{"#" + std::to_string(literal) + ": 基準点がわかりません: " + rest};
        directAt = second;
        inWords = true;
    } else {
        bPnt = ToInt(rest.substr(0, space), "基準点");
    }
    // A number after the base point wins over the literal's path. Without one, a DOWN path reads
    // as 2 and another path as 1.
    direct = directAt != npos ? ToInt(rest.substr(directAt + 1), "文字の向き") : IsName(lit.Enum(4), "DOWN") ? 2 : 1;
    SetText(str, lit.Str(1));
    font = lit.IsUnset(5) ? 0 : Code(fontCode, lit.Ref(5), "文字フォント");
    const Args psa = g.A(o.List(1).Ref(0), "PRESENTATION_STYLE_ASSIGNMENT").List(0);
    psa.Need(1);
    // The box and the spacing: two styles, or two parts of one complex style.
    const std::int64_t spacing = psa.Size() > 1 ? psa.Ref(1) : psa.Ref(0);
    // When the assignment lists one style, this instance and `spacing` are the same complex one,
    // read under two of its type names.
    const Args box = g.A(psa.Ref(0), "TEXT_STYLE_WITH_BOX_CHARACTERISTICS");
    colour = Code(colourCode, g.A(box.Ref(1), "TEXT_STYLE_FOR_DEFINED_FONT").Ref(0), "色");
    const Args characteristics = box.List(2);
    characteristics.Need(4);
    // The measures are told apart by their type keywords, so their order is free. A kind not named
    // here is passed over and leaves its output as the caller had it.
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string_view kind = characteristics.Keyword(k);
        const double v = characteristics.Real(k);
        if (IsName(kind, "BOX_HEIGHT")) height = v;
        else if (IsName(kind, "BOX_WIDTH")) width = v;
        else if (IsName(kind, "BOX_SLANT_ANGLE")) slant = Angle(characteristics, k);
        else if (IsName(kind, "BOX_ROTATE_ANGLE")) angle = Angle(characteristics, k);
    }
    spc = g.A(spacing, "TEXT_STYLE_WITH_SPACING").Real(2);
    const Args placement = g.A(lit.Ref(2), "AXIS2_PLACEMENT_2D");
    if (before) {
        // The system's files before: the placement is the SFC point, the box the string's.
        Point(placement.Ref(1), x, y);
        return;
    }
    // The output library's: the string's width and height in the extent, the box a
    // character's; the SFC point the placement moved along the up direction by the row's
    // share of the height, back at the decimals the placement is written with.
    if (lit.Size() > 6 && IsName(g.Name(literal), "TEXT_LITERAL_WITH_EXTENT")) {
        // These replace the box's values read above, and must do so before the shift below, which
        // takes its share of the string's height and not of a character's.
        const Args extent = g.A(lit.Ref(6), "PLANAR_EXTENT");
        width = extent.Real(1);
        height = extent.Real(2);
    }
    // The coordinates are taken from the list itself because the decimals of their tokens are
    // needed again for the rounding at the end.
    const Args at = g.A(placement.Ref(1), "CARTESIAN_POINT").List(1);
    at.Need(2);
    x = at.Real(0);
    y = at.Real(1);
    // A base point given as a number has no share here, so its placement is kept as the text's
    // point unchanged.
    const double share = inWords ? RowShare(bPnt) : 0;
    if (share == 0) return;
    // The direction comes from the box's rotation first; an axis given by the placement replaces
    // it. An angle of 90 gives about (0, 1).
    double dx = std::cos(angle * kRadiansPerDegree), dy = std::sin(angle * kRadiansPerDegree);
    if (!placement.IsUnset(2)) {
        const Args d = g.A(placement.Ref(2), "DIRECTION").List(1);
        d.Need(2);
        dx = d.Real(0);
        dy = d.Real(1);
    }
    double shiftX = 0, shiftY = 0;
    TextShift(share, height, dx, dy, shiftX, shiftY);
    // The two coordinates round separately, as one may be written with more decimals than the
    // other.
    x = RoundToDecimals(x + shiftX, DecimalsOf(at.Tok(0).text));
    y = RoundToDecimals(y + shiftY, DecimalsOf(at.Tok(1).text));
}

// The type of the symbol instance chooses the feature: a pre-defined point marker holds its code
// as a number in its name, and anything else has to be an externally defined symbol.
void* Decoder::Symbol(const Args& r, int layer, Item& item) const {
    const Args defined = g.A(r.Ref(2), "DEFINED_SYMBOL");
    const std::int64_t symbol = defined.Ref(1);
    // Target gives a scale for both axes, but these two structs take one, so the second ends here.
    double sy = 0;
    if (IsName(g.Name(symbol), "PRE_DEFINED_POINT_MARKER_SYMBOL")) {
        auto* s = Make<PointMarkerStruct>(Item::PointMarker, item);
        s->layer = layer;
        s->color = SymbolColour(r);
        s->marker_code = ToInt(g.A(symbol).Str(0), "マーカーコード");
        Target(defined.Ref(2), s->start_x, s->start_y, s->rotate_angle, s->scale, sy);
        return s;
    }
    auto* s = Make<ExternallyDefinedSymbolStruct>(Item::ExternallyDefinedSymbol, item);
    s->layer = layer;
    s->color_flag = ToInt(r.Str(0), "色フラグ");
    s->color = SymbolColour(r);
    SetText(s->name, g.A(symbol, "EXTERNALLY_DEFINED_SYMBOL").Str(0));
    Target(defined.Ref(2), s->start_x, s->start_y, s->rotate_angle, s->scale, sy);
    return s;
}

void* Decoder::Text(std::int64_t root, int layer, Item& item) const {
    auto* s = Make<TextStruct>(Item::Text, item);
    s->layer = layer;
    TextOf(root, s->color, s->font, s->str, s->text_x, s->text_y, s->height, s->width, s->spc, s->angle, s->slant,
           s->b_pnt, s->direct, nullptr);
    return s;
}

// The mapped item leads to its map, and the map to the representation that is the key of
// symbolNames. Both scales of the target are kept, unlike in Symbol.
void* Decoder::Subfigure(const Args& r, int layer, Item& item) const {
    auto* s = Make<SfigLocateStruct>(Item::SfigLocate, item);
    s->layer = layer;
    const Args mapped = g.A(r.Ref(2), "MAPPED_ITEM");
    // The symbol's own name, as its representation has it, else the placement's.
    const auto symbol = symbolNames.find(g.A(mapped.Ref(1), "SYMBOL_REPRESENTATION_MAP").Ref(1));
    SetText(s->name, symbol != symbolNames.end() ? symbol->second : mapped.Str(0));
    Target(mapped.Ref(2), s->x, s->y, s->angle, s->ratio_x, s->ratio_y);
    return s;
}

// Boundaries are read first, as they are common to the hatch kinds; then the type of the first
// style chooses the struct.
void* Decoder::FillArea(std::int64_t root, const Args& r, int layer, Item& item) const {
    const Args area = g.A(r.Ref(2), "ANNOTATION_FILL_AREA");
    const Args boundaries = area.List(1);
    if (boundaries.Size() == 0) throw Bad{"#" + std::to_string(r.Ref(2)) + ": 外側の境界がありません"};
    // The first boundary is the outer one and those after it are the inner ones, in the file's
    // order. An area with one boundary gives an empty `in` and number 0.
    std::int32_t out = Curve(boundaries.Ref(0));
    IdArray in;
    for (std::size_t k = 1; k < boundaries.Size(); ++k) in.push_back(Curve(boundaries.Ref(k)));
    const Args psa = g.A(r.List(1).Ref(0), "PRESENTATION_STYLE_ASSIGNMENT");
    const Args styles = g.A(psa.List(0).Ref(0), "FILL_AREA_STYLE").List(1);
    styles.Need(1);
    const std::string_view style = g.Name(styles.Ref(0));
    // The structs are separate types with the same member names, so a generic lambda fills the
    // common part of whichever was made.
    auto tail = [&](auto* s) {
        s->layer = layer;
        s->out_id = out;
        s->number = static_cast<std::int32_t>(in.size());
        s->in_id = in;
        return s;
    };
    if (IsName(style, "EXTERNALLY_DEFINED_HATCH_STYLE")) {
        auto* s = tail(Make<ExternallyDefinedHatchStruct>(Item::ExternallyDefinedHatch, item));
        SetText(s->name, g.A(styles.Ref(0)).Str(0));
        return s;
    }
    if (IsName(style, "FILL_AREA_STYLE_COLOUR")) {
        auto* s = tail(Make<FillAreaStyleColourStruct>(Item::FillAreaStyleColour, item));
        s->color = Code(colourCode, g.A(styles.Ref(0)).Ref(1), "色");
        return s;
    }
    if (IsName(style, "FILL_AREA_STYLE_HATCHING")) {
        auto* s = tail(Make<FillAreaStyleHatchingStruct>(Item::FillAreaStyleHatching, item));
        // The count has to be checked before the loop, which uses k as index into the struct's
        // pattern arrays.
        if (styles.Size() > kMaxHatchPatterns) throw Bad{"#" + std::to_string(root) + ": ハッチングが 4 組を超えています"};
        s->hatch_number = static_cast<std::int32_t>(styles.Size());
        // With three patterns in the library's order, k = 0 reads entry 2, k = 1 entry 1 and k = 2
        // entry 0.
        for (std::size_t k = 0; k < styles.Size(); ++k) {
            // The output library lists the patterns last first; the system's files before
            // in the SFC's order.
            const Args h = g.A(styles.Ref(before ? k : styles.Size() - 1 - k), "FILL_AREA_STYLE_HATCHING");
            CurveStyleOf(h.Ref(1), s->hatch_color[k], s->hatch_type[k], s->hatch_line_width[k]);
            const Args repeat = g.A(h.Ref(2), "ONE_DIRECTION_REPEAT_FACTOR");
            // The spacing is the length of the repeat vector. Its direction is not used, since the
            // hatching holds its own angle.
            s->hatch_spacing[k] = g.A(repeat.Ref(1), "VECTOR").Real(2);
            Point(h.Ref(3), s->hatch_start_x[k], s->hatch_start_y[k]);
            s->hatch_angle[k] = Angle(h, 5);
        }
        return s;
    }
    if (IsName(style, "FILL_AREA_STYLE_TILES")) {
        auto* s = tail(Make<FillAreaStyleTilesStruct>(Item::FillAreaStyleTiles, item));
        const Args tiles = g.A(styles.Ref(0), "FILL_AREA_STYLE_TILES");
        const Args repeat = g.A(tiles.Ref(1), "TWO_DIRECTION_REPEAT_FACTOR");
        // The angle is the vector's name when the whole name is a number, which avoids working it
        // out again from the direction. Otherwise the direction gives it: (0, 1) gives 90.
        auto vector = [&](std::int64_t id, double& length, double& angle) {
            const Args v = g.A(id, "VECTOR");
            length = v.Real(2);
            const std::string name = v.Str(0);
            char* end = nullptr;
            angle = std::strtod(name.c_str(), &end);
            // An empty name needs its own test, because strtod then stops at the terminating zero
            // just as after a full number. A name such as "45x" stops at the x and falls to the
            // direction.
            if (name.empty() || *end != 0) {
                const Args d = g.A(v.Ref(1), "DIRECTION").List(1);
                angle = RoundAngle(std::atan2(d.Real(1), d.Real(0)) * 180.0 / 3.14159265358979323846);
            }
        };
        vector(repeat.Ref(1), s->hatch_pattern_vector1, s->hatch_pattern_vector1_angle);
        vector(repeat.Ref(2), s->hatch_pattern_vector2, s->hatch_pattern_vector2_angle);
        const Args tile = g.A(tiles.List(2).Ref(0), "ANNOTATION_SYMBOL_OCCURRENCE");
        s->hatch_color = SymbolColour(tile);
        const Args defined = g.A(tile.Ref(2), "DEFINED_SYMBOL");
        SetText(s->name, g.A(defined.Ref(1), "EXTERNALLY_DEFINED_SYMBOL").Str(0));
        Target(defined.Ref(2), s->hatch_pattern_x, s->hatch_pattern_y, s->hatch_pattern_angle,
               s->hatch_pattern_scale_x, s->hatch_pattern_scale_y);
        return s;
    }
    throw Bad{"#" + std::to_string(styles.Ref(0)) + ": ハッチの種類 " + std::string(style) + " は読めません"};
}

}  // namespace platform::sxf
