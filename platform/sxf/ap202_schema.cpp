#include "platform/sxf/ap202_schema.h"

#include <algorithm>

namespace platform::sxf {

namespace {

struct KnownType {
    std::string_view name;
    std::string_view supertype;  // whose attributes come first; empty: none
    bool mark = false;           // no type to read an instance as, only a mark beside others
};

// The types of annotation that complex instances hold, with the supertypes whose partial
// values carry the attributes of a simple instance before the type's own. Types without
// attributes of their own sit on the chain where the schema puts them.
constexpr KnownType kTypes[] = {
    {"REPRESENTATION_ITEM", {}, true},
    {"GEOMETRIC_REPRESENTATION_ITEM", "REPRESENTATION_ITEM", true},
    {"STYLED_ITEM", "REPRESENTATION_ITEM"},
    {"ANNOTATION_OCCURRENCE", "STYLED_ITEM"},
    {"DRAUGHTING_ANNOTATION_OCCURRENCE", "ANNOTATION_OCCURRENCE", true},
    {"ANNOTATION_CURVE_OCCURRENCE", "ANNOTATION_OCCURRENCE"},
    {"DIMENSION_CURVE", "ANNOTATION_CURVE_OCCURRENCE"},
    {"PROJECTION_CURVE", "ANNOTATION_CURVE_OCCURRENCE"},
    {"LEADER_CURVE", "ANNOTATION_CURVE_OCCURRENCE"},
    {"ANNOTATION_TEXT_OCCURRENCE", "ANNOTATION_OCCURRENCE"},
    {"ANNOTATION_SYMBOL_OCCURRENCE", "ANNOTATION_OCCURRENCE"},
    {"TERMINATOR_SYMBOL", "ANNOTATION_SYMBOL_OCCURRENCE"},
    {"DIMENSION_CURVE_TERMINATOR", "TERMINATOR_SYMBOL"},
    {"LEADER_TERMINATOR", "TERMINATOR_SYMBOL"},
    {"ANNOTATION_FILL_AREA_OCCURRENCE", "ANNOTATION_OCCURRENCE"},
    {"ANNOTATION_SUBFIGURE_OCCURRENCE", "ANNOTATION_OCCURRENCE"},
    {"DRAUGHTING_CALLOUT", "GEOMETRIC_REPRESENTATION_ITEM"},
    {"DRAUGHTING_ELEMENTS", "DRAUGHTING_CALLOUT", true},
    {"DIMENSION_CURVE_DIRECTED_CALLOUT", "DRAUGHTING_CALLOUT"},
    {"LINEAR_DIMENSION", "DIMENSION_CURVE_DIRECTED_CALLOUT"},
    {"ANGULAR_DIMENSION", "DIMENSION_CURVE_DIRECTED_CALLOUT"},
    {"CURVE_DIMENSION", "DIMENSION_CURVE_DIRECTED_CALLOUT"},
    {"DIAMETER_DIMENSION", "DIMENSION_CURVE_DIRECTED_CALLOUT"},
    {"RADIUS_DIMENSION", "DIMENSION_CURVE_DIRECTED_CALLOUT"},
    {"STRUCTURED_DIMENSION_CALLOUT", "DRAUGHTING_CALLOUT"},
    {"LEADER_DIRECTED_CALLOUT", "DRAUGHTING_CALLOUT"},
    {"MAPPED_ITEM", "REPRESENTATION_ITEM"},
    {"ANNOTATION_SYMBOL", "MAPPED_ITEM"},
    {"TEXT_LITERAL", "GEOMETRIC_REPRESENTATION_ITEM"},
    {"TEXT_LITERAL_WITH_EXTENT", "TEXT_LITERAL"},
    {"DRAWING_REVISION", {}},
    {"DRAUGHTING_DRAWING_REVISION", "DRAWING_REVISION"},
    {"TEXT_STYLE", {}},
    {"TEXT_STYLE_WITH_BOX_CHARACTERISTICS", "TEXT_STYLE"},
    {"TEXT_STYLE_WITH_SPACING", "TEXT_STYLE"},
};

const KnownType* Find(std::string_view name) {
    for (const KnownType& t : kTypes)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace

std::string_view SupertypeOf(std::string_view name) {
    const KnownType* t = Find(name);
    return t ? t->supertype : std::string_view();
}

bool IsKindOf(std::string_view name, std::string_view type) {
    // The chain is a dozen long at most; a type that names itself would end it.
    for (std::size_t steps = 0; !name.empty() && steps < std::size(kTypes); ++steps) {
        if (name == type) return true;
        name = SupertypeOf(name);
    }
    return false;
}

std::string_view LeafTypeOf(std::span<const std::string_view> parts) {
    for (const std::string_view part : parts) {
        const KnownType* t = Find(part);
        if (t == nullptr || t->mark) continue;
        const bool below = std::any_of(parts.begin(), parts.end(), [&](std::string_view other) {
            return other != part && IsKindOf(other, part);
        });
        if (!below) return part;
    }
    return parts.empty() ? std::string_view() : parts.front();
}

}  // namespace platform::sxf
