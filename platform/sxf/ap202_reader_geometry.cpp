// The AP202 reader's geometry: composite curves, the curve features and the line read
// straight from the file's bytes.
#include "platform/sxf/ap202_reader_parts.h"

namespace platform::sxf {

namespace {

// The geometry of a curve feature (CurveFeature reads these), as opposed to an occurrence.
bool IsBareCurve(std::string_view name) {
    return IsName(name, "TRIMMED_CURVE") || IsName(name, "POLYLINE") || IsName(name, "CIRCLE") ||
           IsName(name, "ELLIPSE") || IsName(name, "BEZIER_CURVE");
}

}  // namespace

void Ap202Reader::ReadCompositeCurves(Found& f) {
    auto& invisible = f.invisible;
    auto& curveGroups = f.curveGroups;
    auto& curveOccurrences = f.curveOccurrences;
    auto& curveOwn = f.curveOwn;
    // A composite curve's codes and flag from its occurrence: the flag in the occurrence's
    // name, else 0 where INVISIBILITY lists the occurrence.
    auto curveOf = [&](Graph& g, std::int64_t occurrence, const Args& o, CompositeCurveStruct* curve, bool marked) {
        const std::string mark = o.Str(0);
        if (mark.starts_with(kCurveMark)) curve->flag = ToInt(mark.substr(std::strlen(kCurveMark)), "表示フラグ");
        else if (marked) throw Bad{"#" + std::to_string(occurrence) + ": 複合曲線の印がありません"};
        else curve->flag = invisible.count(occurrence) ? 0 : 1;
        const std::int64_t styleId = g.A(o.List(1).Ref(0), "PRESENTATION_STYLE_ASSIGNMENT").List(0).Ref(0);
        const Args style = g.A(styleId, "CURVE_STYLE");
        auto code = [&](const std::unordered_map<std::int64_t, int>& map, std::int64_t ref) {
            const auto found = map.find(ref);
            if (found == map.end()) throw Bad{"#" + std::to_string(ref) + " は表の要素ではありません"};
            return found->second;
        };
        curve->type = code(lineTypeCode_, style.Ref(1));
        curve->line_width = IsName(style.Keyword(2), "POSITIVE_LENGTH_MEASURE") ? PredefinedWidthCode(style.Real(2))
                                                                                 : CurveWidthCode(style, styleId, widthCode_);
        curve->color = code(colourCode_, style.Ref(3));
    };
    // The curves of the system's member groups ($$SXF_CC_) and those of the output
    // library's form (an occurrence of a composite curve that no group holds), together in
    // the order they stand: a group by its own number, the library's by its curve's.
    struct Next {
        std::int64_t key, group, curve, occurrence;
    };
    std::vector<Next> order;
    std::unordered_set<std::int64_t> grouped;
    for (std::int64_t id : curveGroups) {
        order.push_back({id, id, 0, 0});
        try {
            Graph& g = *graph_;
            g.Walk(file_, id);
            const Args items = g.A(id).List(1);
            if (items.Size() != 0) grouped.insert(g.A(items.Ref(items.Size() - 1), "ANNOTATION_CURVE_OCCURRENCE").Ref(2));
        } catch (const Bad&) {
            // The group's own read says what is wrong.
        } catch (const std::out_of_range&) {
        }
    }
    std::sort(curveOccurrences.begin(), curveOccurrences.end());
    for (const auto& [curve, occurrence] : curveOccurrences) {
        if (!grouped.insert(curve).second) continue;
        curveOwn.insert(occurrence);
        order.push_back({curve, 0, curve, occurrence});
    }
    std::stable_sort(order.begin(), order.end(), [](const Next& a, const Next& b) { return a.key < b.key; });
    for (const Next& next : order) {
        if (next.group != 0) {
            const std::int64_t id = next.group;
            AddAssembly(kAssemblyCurve, id, [&](Assembly& a) {
                Graph& g = *graph_;
                g.Walk(file_, id);
                const Args items = g.A(id).List(1);
                if (items.Size() == 0) throw Bad{"#" + std::to_string(id) + ": 複合曲線がありません"};
                const std::int64_t occurrence = items.Ref(items.Size() - 1);
                const Args o = g.A(occurrence, "ANNOTATION_CURVE_OCCURRENCE");
                curveOf(g, occurrence, o, reinterpret_cast<CompositeCurveStruct*>(a.bytes.data()), true);
                curveIdOf_[o.Ref(2)] = a.id;
                for (std::size_t k = 0; k + 1 < items.Size(); ++k) {
                    // A member without layer and codes, as this writer writes it: its geometry.
                    const std::int64_t member = items.Ref(k);
                    a.members.push_back(member);
                    if (IsBareCurve(g.Name(member))) bareMembers_.insert(member);
                }
            });
            continue;
        }
        // Its members are the curves of its segments, without occurrences of their own; the
        // occurrence itself is no feature.
        const std::int64_t curve = next.curve, occurrence = next.occurrence;
        AddAssembly(kAssemblyCurve, occurrence, [&](Assembly& a) {
            Graph& g = *graph_;
            g.Walk(file_, occurrence);
            const Args o = g.A(occurrence, "ANNOTATION_CURVE_OCCURRENCE");
            curveOf(g, occurrence, o, reinterpret_cast<CompositeCurveStruct*>(a.bytes.data()), false);
            const Args segments = g.A(curve, "COMPOSITE_CURVE").List(1);
            for (std::size_t k = 0; k < segments.Size(); ++k) {
                const std::int64_t geometry = g.A(segments.Ref(k), "COMPOSITE_CURVE_SEGMENT").Ref(2);
                a.members.push_back(geometry);
                bareMembers_.insert(geometry);
            }
            curveIdOf_[curve] = a.id;
        });
    }
}

void* Decoder::CurveFeature(std::int64_t geometry, std::int32_t colour, std::int32_t lineType, std::int32_t width,
                            int layer, Item& item) const {
    const std::string_view shape = g.Name(geometry);
    auto attributes = [&](auto* s) {
        s->layer = layer, s->color = colour, s->type = lineType, s->line_width = width;
        return s;
    };
    if (IsName(shape, "CIRCLE")) {
        auto* s = attributes(Make<CircleStruct>(Item::Circle, item));
        Circle(geometry, s->center_x, s->center_y, s->radius);
        return s;
    }
    if (IsName(shape, "ELLIPSE")) {
        auto* s = attributes(Make<EllipseStruct>(Item::Ellipse, item));
        const Args e = g.A(geometry, "ELLIPSE");
        Placement(e.Ref(1), s->center_x, s->center_y, &s->rotation_angle);
        s->radius_x = e.Real(2);
        s->radius_y = e.Real(3);
        return s;
    }
    if (IsName(shape, "POLYLINE")) {
        auto* s = attributes(Make<PolylineStruct>(Item::Polyline, item));
        Points(geometry, s->number, s->x, s->y);
        return s;
    }
    if (IsName(shape, "BEZIER_CURVE")) {
        auto* s = attributes(Make<SplineStruct>(Item::Spline, item));
        const Args b = g.A(geometry, "BEZIER_CURVE");
        s->open_close = ToInt(b.Str(0), "開閉フラグ");
        PointList(b.List(2), s->number, s->x, s->y);
        return s;
    }
    if (IsName(shape, "TRIMMED_CURVE")) {
        const Trims t = Trimmed(geometry);
        const std::string_view basis = g.Name(t.basis);
        if (IsName(basis, "LINE")) {
            auto* s = attributes(Make<LineStruct>(Item::Line, item));
            if (!t.point1 || !t.point2) throw Bad{"#" + std::to_string(geometry) + ": 線分の端点がありません"};
            Point(t.point1, s->start_x, s->start_y);
            Point(t.point2, s->end_x, s->end_y);
            return s;
        }
        if (IsName(basis, "CIRCLE")) {
            auto* s = attributes(Make<ArcStruct>(Item::Arc, item));
            Circle(t.basis, s->center_x, s->center_y, s->radius);
            s->direction = Direction(t);
            s->start_angle = Angle(t.value1, t.decimals1);
            s->end_angle = Angle(t.value2, t.decimals2);
            return s;
        }
        if (IsName(basis, "ELLIPSE")) {
            auto* s = attributes(Make<EllipseArcStruct>(Item::EllipseArc, item));
            const Args e = g.A(t.basis, "ELLIPSE");
            Placement(e.Ref(1), s->center_x, s->center_y, &s->rotation_angle);
            s->radius_x = e.Real(2);
            s->radius_y = e.Real(3);
            s->direction = Direction(t);
            s->start_angle = Angle(t.value1, t.decimals1);
            s->end_angle = Angle(t.value2, t.decimals2);
            return s;
        }
        if (IsName(basis, "CLOTHOID")) {
            auto* s = attributes(Make<ClothoidStruct>(Item::Clothoid, item));
            const Args c = g.A(t.basis, "CLOTHOID");
            s->direction = ToInt(c.Str(0), "クロソイドの向き");
            Placement(c.Ref(1), s->base_x, s->base_y, &s->angle);
            s->parameter = c.Real(2);
            s->start_length = t.value1;
            s->end_length = t.value2;
            return s;
        }
    }
    throw Bad{"#" + std::to_string(geometry) + ": 曲線の種類 " + std::string(shape) + " は読めません"};
}

// "ANNOTATION_CURVE_OCCURRENCE('',(#style),#trimmed)" on "TRIMMED_CURVE('',#line,(#p),(#q),
// .T.,.CARTESIAN.)" of a "LINE" between points "CARTESIAN_POINT('',(x,y))", each exactly so:
// the decoding reads the line from these alone, and the walk before it passes without
// fault when the line, and every instance it refers to, stands in the file as the open
// packed it and refers only to instances that refer to none (so that no reference leads
// back). The line is read here from the bytes of these instances and the references the
// index keeps of the others, with neither.
void* Ap202Reader::ReadPlainLine(std::int64_t root, Item& item, ItemStructSpares* spares) const {
    std::int64_t style = 0, trimmed = 0, basis = 0, p = 0, q = 0;
    // Writers put each instance just before the first that refers to it: the ends, the
    // direction, the vector, the line, the trimmed curve and the occurrence follow one
    // another, and each is looked for first where that order puts it.
    std::size_t rootAt = 0, trimmedAt = 0, basisAt = 0;
    PlainBytes b({});
    // The references' numbers come from the index (the first text of each instance holds
    // none); one past INT32_MAX, kept there as UINT32_MAX, names no instance and so takes
    // the walk, as its reading from the bytes would.
    P21File::Packed packed;
    const std::span<const std::uint32_t>& refs = packed.refs;
    if (!BodyOf(file_, bytes_, root, "ANNOTATION_CURVE_OCCURRENCE", b, rootAt, FindStepping(file_, root, rootAt_, rootStep_)))
        return nullptr;
    if (const PlainBytes afterName = b;
        !(file_.PackedAt(rootAt, packed) && b.Take("('',(") && b.Ref(refs, 0, style) && b.Take("),") &&
          b.Ref(refs, 1, trimmed) && b.Take(");"))) {
        // The complex form, whose first keyword the index has as the instance's.
        std::span<const std::uint32_t> rootRefs;
        b = afterName;
        if (!file_.RefsAt(rootAt, rootRefs) || !file_.EntityNameAt(rootAt).empty() ||
            !ComplexCurveOccurrence(b, rootRefs, style, trimmed))
            return nullptr;
    }
    // The next feature's bytes, which mostly stand just before its root one step on, are
    // asked for now: they are far in memory, and the reading here is soon done.
    if (const std::size_t ahead = rootAt + rootStep_; ahead < file_.Size()) {
        P21File::Packed next;
        if (file_.PackedAt(ahead, next)) {
            const std::size_t at = static_cast<std::size_t>(next.start - bytes_.data());
            for (std::size_t back = 0; back <= 256; back += 64)
                __builtin_prefetch(bytes_.data() + (at > back ? at - back : 0));
        }
    }
    // The walk leaves out a style assignment whose codes are kept; one it would walk
    // takes the walk. Codes are kept only of an assignment that was read, so it stands in
    // the file.
    const StyleCodes& kept = styleCodes_[Graph::StyleSlot(style)];
    if (kept.assignment != style || style == 0) return nullptr;
    if (!BodyOf(file_, bytes_, trimmed, "TRIMMED_CURVE", b, trimmedAt, rootAt - 1) ||
        !file_.PackedAt(trimmedAt, packed) ||
        !((b.Take("('',") || b.Take("(' ',")) && b.Ref(refs, 0, basis) && b.Take(",(") && b.Ref(refs, 1, p) && b.Take("),(") &&
          b.Ref(refs, 2, q) && b.Take("),.")))
        return nullptr;
    if (!(b.Take("T.") || b.Take("F.")) ||
        !(b.Take(");") || b.Take(",.CARTESIAN.);") || (b.Take(",") && b.Enumeration() && b.Take(");"))))
        return nullptr;
    P21File::Packed line;
    if (!BodyOf(file_, bytes_, basis, "LINE", b, basisAt, trimmedAt - 1) || !file_.PackedAt(basisAt, line))
        return nullptr;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Inlined, with bytes of its own, so that the reading keeps its place in a register.
    auto plainPoint = [this](std::int64_t id, std::size_t near, double& x, double& y) __attribute__((always_inline)) {
        PlainBytes c({});
        std::size_t found = 0;
        return BodyOf(file_, bytes_, id, "CARTESIAN_POINT", c, found, near) && (c.Take("('',(") || c.Take("(' ',(")) &&
               c.Decimal(x) && c.Take(",") && c.Decimal(y) && c.Take("));");
    };
    // A missing end is the decoding's to tell.
    if (p == 0 || q == 0 || !plainPoint(p, basisAt - 4, x1, y1) || !plainPoint(q, basisAt - 3, x2, y2)) return nullptr;
    // What the line refers to: mostly an end, read above, and its vector, whose direction
    // stands just before it; their bytes are not looked at.
    std::size_t near = basisAt - 1;
    for (const std::uint32_t ref : line.refs) {
        if (ref == p || ref == q) continue;
        P21File::Packed below, leaf;
        const std::size_t at = near < file_.Size() && file_.IdAt(near) == ref ? near : file_.Find(ref);
        if (at == npos || !file_.PackedAt(at, below)) return nullptr;
        for (const std::uint32_t end : below.refs) {
            const std::size_t endAt = at - 1 < file_.Size() && file_.IdAt(at - 1) == end ? at - 1 : file_.Find(end);
            if (endAt == npos || !file_.PackedAt(endAt, leaf) || !leaf.refs.empty()) return nullptr;
        }
        near = at - 1;
    }
    // The walk takes a style met again.
    if ((root == style) | (trimmed == style) | (basis == style) | (p == style) | (q == style)) return nullptr;
    item = Item::Line;
    auto* s = static_cast<LineStruct*>(spares ? spares->Make(Item::Line) : MakeItemStruct(Item::Line));
    s->layer = layerAt_ ? layerAt_[rootAt] : 0;
    s->color = kept.colour, s->type = kept.type, s->line_width = kept.width;
    s->start_x = x1, s->start_y = y1, s->end_x = x2, s->end_y = y2;
    return s;
}

}  // namespace platform::sxf
