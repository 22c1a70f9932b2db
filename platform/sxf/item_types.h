// The kinds of item an SXF file holds: the seven tables, the three assembly kinds and the
// 24 feature types, with the names the engine's callers use ("LINE", "TEXT" ...) and the
// names written in feature-comment files ("line_feature" ...). The struct of each item is
// in sxf_structs.h; these functions make, copy and free them by kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::sxf {

enum class ItemCategory { Table, Assembly, Feature };

enum class Item : int {
    // Tables, by table number 1..7.
    Layer,
    PredefinedColour,
    UserColour,
    PredefinedLineType,
    UserLineType,
    LineWidth,
    TextFont,
    // Assemblies, by kind 1..3.
    Sheet,
    Symbol,
    CompositeCurve,
    // Features.
    PointMarker,
    Line,
    Circle,
    Arc,
    Ellipse,
    EllipseArc,
    Polyline,
    Text,
    Spline,
    Clothoid,
    SfigLocate,
    ExternallyDefinedSymbol,
    LinearDimension,
    CurveDimension,
    AngularDimension,
    RadiusDimension,
    DiameterDimension,
    Label,
    Balloon,
    ExternallyDefinedHatch,
    FillAreaStyleColour,
    FillAreaStyleHatching,
    FillAreaStyleTiles,
    Attribute,
    Count
};

struct ItemInfo {
    Item item;
    ItemCategory category;
    std::int32_t number;        // table number or assembly kind; 0 for features
    const char* name;           // the callers' feature-type name; empty for tables and assemblies
    const char* sfcName;        // the name in feature-comment files
    const char* sfcOtherName;   // a second name some writers use; null when none
    // The comment opener's version suffix: "" (written "/*SXF"), "3" or "3.1".
    const char* sfcVersion;
};

const ItemInfo& GetItemInfo(Item item);
// By the callers' feature-type name (exact, upper case); null when unknown.
const ItemInfo* FindFeature(std::string_view name);
// By the name in a feature-comment file (either of its spellings, any letter case); null
// when unknown.
const ItemInfo* FindSfcItem(std::string_view sfcName);
const ItemInfo* FindTable(std::int32_t tableNumber);
const ItemInfo* FindAssembly(std::int32_t kind);

// A zeroed struct of the item's kind, freed with DeleteItemStruct.
void* MakeItemStruct(Item item);
void DeleteItemStruct(Item item, void* data);
// A deep copy of the struct (arrays included) into `to`, a struct of the same kind.
void CopyItemStruct(Item item, const void* from, void* to);

// Structs given back by a reader's caller, kept for the next structs of their kinds, so
// that reading many features does not allocate one each: one of each kind, or as many as
// Keep allows. What Make hands out is zeroed as MakeItemStruct's are, and may be freed
// with DeleteItemStruct.
class ItemStructSpares {
public:
    ItemStructSpares() = default;
    ItemStructSpares(const ItemStructSpares&) = delete;
    ItemStructSpares& operator=(const ItemStructSpares&) = delete;
    ~ItemStructSpares();

    void* Make(Item item);
    // Keeps the struct while fewer than the limit of its kind are kept; frees it otherwise.
    void GiveBack(Item item, void* data);
    // How many of each kind are kept (at least one); those over a lower limit are freed.
    void Keep(std::size_t perKind);
    // The other's structs kept here, as many as the limit takes (the rest freed). Each
    // struct is touched by one thread at a time: a struct passes to another thread only
    // in a hand-over that orders the two (a lock both take).
    void TakeFrom(ItemStructSpares& other);
    void Swap(ItemStructSpares& other);

private:
    std::vector<void*> kept_[static_cast<std::size_t>(Item::Count)];
    std::size_t perKind_ = 1;
};

}  // namespace platform::sxf
