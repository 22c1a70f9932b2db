// The ISO 10303-202 entity types that stand as parts of complex instances (ISO 10303-21's
// external mapping: one partial value per type of the instance, in alphabetical order of
// the types' names, each holding only the attributes its own type declares), as the SXF
// output library writes annotation occurrences, text styles, callouts and placements.
// Reading takes an instance as one of its types by that type's partial value and those of
// its supertypes, supertype first, which is where a simple instance of the type holds
// the same attributes; writing puts out the library's forms, listed here.
#pragma once

#include <span>
#include <string_view>

namespace platform::sxf {

// Whether an instance of the type `name` is also one of `type`: the same type, or one of
// the supertypes this reader knows for it.
bool IsKindOf(std::string_view name, std::string_view type);
// The supertype of a known type whose attributes precede its own; empty for a type without
// one and for a type the reader does not know.
std::string_view SupertypeOf(std::string_view name);
// Of the types of a complex instance, the one it is read as: the most specific known type
// that is not only a mark of draughting (REPRESENTATION_ITEM, DRAUGHTING_ELEMENTS and the
// like); the first part's name when none is known.
std::string_view LeafTypeOf(std::span<const std::string_view> parts);

// The forms the output library writes, as the types each has besides the one or two that
// tell them apart (a writer puts all in alphabetical order): an annotation occurrence, with
// ANNOTATION_CURVE_OCCURRENCE (and DIMENSION_CURVE, PROJECTION_CURVE or LEADER_CURVE),
// ANNOTATION_TEXT_OCCURRENCE, ANNOTATION_SYMBOL_OCCURRENCE (and TERMINATOR_SYMBOL with
// DIMENSION_CURVE_TERMINATOR or LEADER_TERMINATOR), ANNOTATION_FILL_AREA_OCCURRENCE or
// ANNOTATION_SUBFIGURE_OCCURRENCE; a callout, with DIMENSION_CURVE_DIRECTED_CALLOUT and the
// dimension's kind (LINEAR_DIMENSION ...), STRUCTURED_DIMENSION_CALLOUT (a dimension's text,
// related to it by a DIMENSION_CALLOUT_RELATIONSHIP) or LEADER_DIRECTED_CALLOUT; a text
// style; a placed composite figure.
inline constexpr std::string_view kOccurrenceForm[] = {"ANNOTATION_OCCURRENCE", "DRAUGHTING_ANNOTATION_OCCURRENCE",
                                                       "GEOMETRIC_REPRESENTATION_ITEM", "REPRESENTATION_ITEM",
                                                       "STYLED_ITEM"};
inline constexpr std::string_view kCalloutForm[] = {"DRAUGHTING_CALLOUT", "DRAUGHTING_ELEMENTS",
                                                    "GEOMETRIC_REPRESENTATION_ITEM", "REPRESENTATION_ITEM"};
inline constexpr std::string_view kTextStyleForm[] = {"TEXT_STYLE", "TEXT_STYLE_WITH_BOX_CHARACTERISTICS",
                                                      "TEXT_STYLE_WITH_SPACING"};
inline constexpr std::string_view kPlacedSymbolForm[] = {"ANNOTATION_SYMBOL", "GEOMETRIC_REPRESENTATION_ITEM",
                                                         "MAPPED_ITEM", "REPRESENTATION_ITEM"};

}  // namespace platform::sxf
