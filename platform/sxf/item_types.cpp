/*
 * Ties each SXF item kind to its names and numbers through one constant table, and makes, copies
 * and frees the item structs that callers hold as untyped pointers. Look-ups return pointers into
 * that table, so they stay valid for the whole run and are not freed. The struct functions pass
 * the Item and the pointer to the fields helpers, which bring back the concrete type; the Item
 * must therefore be the one the struct was made with. ItemStructSpares builds on them: GiveBack
 * stacks structs by kind, and Make takes from the stack before it allocates. Nothing here takes a
 * lock.
 */
#include "platform/sxf/item_types.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/sxf/item_fields.h"
#include "platform/text/text.h"

namespace platform::sxf {

namespace {

using C = ItemCategory;

// In the order of Item.
constexpr ItemInfo kItems[] = {
    {Item::Layer, C::Table, 1, "", "layer_feature", nullptr, ""},
    {Item::PredefinedColour, C::Table, 2, "", "pre_defined_colour_feature", nullptr, ""},
    {Item::UserColour, C::Table, 3, "", "user_defined_colour_feature", nullptr, ""},
    {Item::PredefinedLineType, C::Table, 4, "", "pre_defined_font_feature", nullptr, ""},
    {Item::UserLineType, C::Table, 5, "", "user_defined_font_feature", nullptr, ""},
    {Item::LineWidth, C::Table, 6, "", "width_feature", nullptr, ""},
    {Item::TextFont, C::Table, 7, "", "text_font_feature", nullptr, ""},
    {Item::Sheet, C::Assembly, 1, "", "drawing_sheet_feature", nullptr, ""},
    {Item::Symbol, C::Assembly, 2, "", "sfig_org_feature", nullptr, ""},
    {Item::CompositeCurve, C::Assembly, 3, "", "composite_curve_org_feature",
     "composite_curve_feature", ""},
    {Item::PointMarker, C::Feature, 0, "POINT_MARKER", "point_marker_feature", nullptr, ""},
    {Item::Line, C::Feature, 0, "LINE", "line_feature", nullptr, ""},
    {Item::Circle, C::Feature, 0, "CIRCLE", "circle_feature", nullptr, ""},
    {Item::Arc, C::Feature, 0, "ARC", "arc_feature", nullptr, ""},
    {Item::Ellipse, C::Feature, 0, "ELLIPSE", "ellipse_feature", nullptr, ""},
    {Item::EllipseArc, C::Feature, 0, "ELLIPSE_ARC", "ellipse_arc_feature", nullptr, ""},
    {Item::Polyline, C::Feature, 0, "POLYLINE", "polyline_feature", nullptr, ""},
    {Item::Text, C::Feature, 0, "TEXT", "text_string_feature", nullptr, ""},
    {Item::Spline, C::Feature, 0, "SPLINE", "spline_feature", nullptr, ""},
    {Item::Clothoid, C::Feature, 0, "CLOTHOID", "clothoid_feature", nullptr, "3.1"},
    {Item::SfigLocate, C::Feature, 0, "SFIG_LOCATE", "sfig_locate_feature", nullptr, ""},
    {Item::ExternallyDefinedSymbol, C::Feature, 0, "EXTERNALLY_DEFINED_SYMBOL",
     "externally_defined_symbol_feature", "symbol_externally_defined_feature", ""},
    {Item::LinearDimension, C::Feature, 0, "LINEAR_DIMENSION", "linear_dim_feature", nullptr, ""},
    {Item::CurveDimension, C::Feature, 0, "CURVE_DIMENSION", "curve_dim_feature", nullptr, "3.1"},
    {Item::AngularDimension, C::Feature, 0, "ANGULAR_DIMENSION", "angular_dim_feature", nullptr,
     ""},
    {Item::RadiusDimension, C::Feature, 0, "RADIUS_DIMENSION", "radius_dim_feature", nullptr, ""},
    {Item::DiameterDimension, C::Feature, 0, "DIAMETER_DIMENSION", "diameter_dim_feature",
     nullptr, ""},
    {Item::Label, C::Feature, 0, "LABEL", "label_feature", nullptr, ""},
    {Item::Balloon, C::Feature, 0, "BALLOON", "balloon_feature", nullptr, ""},
    {Item::ExternallyDefinedHatch, C::Feature, 0, "EXTERNALLY_DEFINED_HATCH",
     "externally_defined_hatch_feature", nullptr, ""},
    {Item::FillAreaStyleColour, C::Feature, 0, "FILL_AREA_STYLE_COLOUR",
     "fill_area_style_colour_feature", nullptr, ""},
    {Item::FillAreaStyleHatching, C::Feature, 0, "FILL_AREA_STYLE_HATCHING",
     "fill_area_style_hatching_feature", nullptr, ""},
    {Item::FillAreaStyleTiles, C::Feature, 0, "FILL_AREA_STYLE_TILES",
     "fill_area_style_tiles_feature", "fill_area_style_tiles_hatching_feature", ""},
    {Item::Attribute, C::Feature, 0, "ATTRIBUTE", "drawing_attribute_feature", nullptr, "3"},
};
// This catches a missing or extra row but not two swapped ones. GetItemInfo, FindTable and
// FindAssembly index by position, so a new row must stand where its Item stands in the enum.
static_assert(std::size(kItems) == static_cast<std::size_t>(Item::Count));

}  // namespace

// Indexes without a range check: the item must be a real kind, as Item::Count is one past the last
// row.
const ItemInfo& GetItemInfo(Item item) {
    return kItems[static_cast<int>(item)];
}

namespace {

// The features alone, each with its name's length, in the order of Item: a look-up (one
// for every feature read and freed) passes most names by their length.
struct FeatureName {
    std::string_view name;
    const ItemInfo* info;
};
// Counted at compile time because the array below needs a constant size: 34 rows less 7 tables and
// 3 assemblies give 24.
constexpr std::size_t kFeatureCount = [] {
    std::size_t n = 0;
    for (const ItemInfo& info : kItems) n += info.category == ItemCategory::Feature ? 1 : 0;
    return n;
}();
// The same category test fills the array as counted it, so no slot stays blank. Each entry points
// into kItems, so FindFeature and GetItemInfo give the same address for a kind.
constexpr auto kFeatureNames = [] {
    std::array<FeatureName, kFeatureCount> names{};
    std::size_t n = 0;
    for (const ItemInfo& info : kItems)
        if (info.category == ItemCategory::Feature) names[n++] = {info.name, &info};
    return names;
}();

}  // namespace

const ItemInfo* FindFeature(std::string_view name) {
    for (const FeatureName& feature : kFeatureNames)
        if (name == feature.name) return feature.info;
    return nullptr;
}

const ItemInfo* FindSfcItem(std::string_view sfcName) {
    for (const ItemInfo& info : kItems) {
        // The second name is tested for null first, so that no null pointer reaches the
        // comparison.
        if (text::CompareIgnoreAsciiCase(sfcName, info.sfcName) == 0 ||
            (info.sfcOtherName && text::CompareIgnoreAsciiCase(sfcName, info.sfcOtherName) == 0))
            return &info;
    }
    return nullptr;
}

const ItemInfo* FindTable(std::int32_t tableNumber) {
    if (tableNumber < 1 || tableNumber > 7) return nullptr;
    // Tables lead the enum, so table 3 is row 2, UserColour.
    return &kItems[tableNumber - 1];
}

const ItemInfo* FindAssembly(std::int32_t kind) {
    if (kind < 1 || kind > 3) return nullptr;
    // Sheet is row 7, so kind 2 gives 7 + 2 - 1 = 8, Symbol.
    return &kItems[static_cast<int>(Item::Sheet) + kind - 1];
}

void* MakeItemStruct(Item item) {
    void* made = nullptr;
    // The type arrives as a tag object, and the braces after it value-initialise the struct, which
    // is what zeroes its plain fields.
    fields::WithType(item, [&](auto type) { made = new typename decltype(type)::type{}; });
    return made;
}

void DeleteItemStruct(Item item, void* data) {
    if (data == nullptr) return;
    // Deleted through its real type: deleting a void pointer is undefined and would run no
    // destructor for what the struct holds.
    fields::WithStruct(item, data, [](auto& s) { delete &s; });
}

ItemStructSpares::~ItemStructSpares() {
    // The vectors hold bare pointers and would not free them; the slot's index is the kind to
    // delete by.
    for (std::size_t i = 0; i < std::size(kept_); ++i)
        for (void* data : kept_[i]) DeleteItemStruct(static_cast<Item>(i), data);
}

void* ItemStructSpares::Make(Item item) {
    std::vector<void*>& kept = kept_[static_cast<std::size_t>(item)];
    if (kept.empty()) return MakeItemStruct(item);
    void* data = kept.back();
    // Taken off the stack before it is handed out, so the caller is its only owner.
    kept.pop_back();
    // Zeroed here rather than when given back: where a reader's thread makes the structs
    // and its caller's gives them back, the work falls to the reader's.
    fields::WithStruct(item, data, [](auto& s) { s = std::remove_reference_t<decltype(s)>{}; });
    return data;
}

// Takes ownership either way, so the caller must not use the pointer afterwards. A kept struct
// holds its old contents until Make resets it.
void ItemStructSpares::GiveBack(Item item, void* data) {
    if (data == nullptr) return;
    std::vector<void*>& kept = kept_[static_cast<std::size_t>(item)];
    if (kept.size() >= perKind_) {
        DeleteItemStruct(item, data);
        return;
    }
    kept.push_back(data);
}

void ItemStructSpares::Keep(std::size_t perKind) {
    // A limit of 0 counts as 1. Raising the limit allocates nothing; lowering it from 4 to 2 with
    // three kept frees one.
    perKind_ = std::max<std::size_t>(perKind, 1);
    for (std::size_t i = 0; i < std::size(kept_); ++i) {
        while (kept_[i].size() > perKind_) {
            DeleteItemStruct(static_cast<Item>(i), kept_[i].back());
            kept_[i].pop_back();
        }
    }
}

void ItemStructSpares::TakeFrom(ItemStructSpares& other) {
    for (std::size_t i = 0; i < std::size(kept_); ++i) {
        for (void* data : other.kept_[i]) {
            // This side's limit decides, not the other's: with a limit of 3 and two kept, the
            // first of two incoming structs is kept and the second freed.
            if (kept_[i].size() < perKind_) kept_[i].push_back(data);
            else DeleteItemStruct(static_cast<Item>(i), data);
        }
        // Every pointer has been kept or freed by now; left here, it would be freed again by the
        // other's destructor.
        other.kept_[i].clear();
    }
}

void ItemStructSpares::Swap(ItemStructSpares& other) {
    for (std::size_t i = 0; i < std::size(kept_); ++i) kept_[i].swap(other.kept_[i]);
    // The limits travel with the structs, so neither side ends up over its own.
    std::swap(perKind_, other.perKind_);
}

void CopyItemStruct(Item item, const void* from, void* to) {
    fields::WithStruct(item, to, [&](auto& target) {
        using S = std::remove_reference_t<decltype(target)>;
        // The type comes from the target alone and the source is cast to it unchecked, so both
        // must be of this kind. This is an assignment: the target must already be a made struct.
        target = *static_cast<const S*>(from);
    });
}

}  // namespace platform::sxf
