/*
 * Gives access by feature-type name to records held as void*: the name is looked up with
 * FindFeature, and the item found decides which struct the record is cast to. Nothing in the
 * record itself is checked, so a caller must pass the name under which it was made. The point
 * functions share PointsOf and the id functions share IdsOf, while the label and balloon block
 * functions take no name and cast directly.
 */
#include "platform/sxf/struct_helpers.h"

#include "platform/sxf/item_types.h"

namespace platform::sxf {

namespace {

struct Points {
    DoubleArray* x = nullptr;
    DoubleArray* y = nullptr;
};

// The pointers lead into the record itself, so appending through them changes it. Both are set or
// both are null, which is why callers test x alone.
Points PointsOf(const char* name, void* record) {
    const ItemInfo* info = name ? FindFeature(name) : nullptr;
    if (info == nullptr || record == nullptr) return {};
    switch (info->item) {
        case Item::Polyline: {
            auto* s = static_cast<PolylineStruct*>(record);
            return {&s->x, &s->y};
        }
        case Item::Spline: {
            auto* s = static_cast<SplineStruct*>(record);
            return {&s->x, &s->y};
        }
        case Item::Label: {
            auto* s = static_cast<LabelStruct*>(record);
            return {&s->vertex_x, &s->vertex_y};
        }
        case Item::Balloon: {
            auto* s = static_cast<BalloonStruct*>(record);
            return {&s->vertex_x, &s->vertex_y};
        }
        default: return {};
    }
}

IdArray* IdsOf(const char* name, void* record) {
    const ItemInfo* info = name ? FindFeature(name) : nullptr;
    if (info == nullptr || record == nullptr) return nullptr;
    switch (info->item) {
        case Item::ExternallyDefinedHatch: return &static_cast<ExternallyDefinedHatchStruct*>(record)->in_id;
        case Item::FillAreaStyleColour: return &static_cast<FillAreaStyleColourStruct*>(record)->in_id;
        case Item::FillAreaStyleHatching: return &static_cast<FillAreaStyleHatchingStruct*>(record)->in_id;
        case Item::FillAreaStyleTiles: return &static_cast<FillAreaStyleTilesStruct*>(record)->in_id;
        default: return nullptr;
    }
}

}  // namespace

void* MakeStruct(const char* name) {
    const ItemInfo* info = name ? FindFeature(name) : nullptr;
    return info ? MakeItemStruct(info->item) : nullptr;
}

// The name selects the type that is destroyed, so it must match the one given to MakeStruct. With
// an unknown name the record is not freed and stays with the caller.
int DeleteStruct(const char* name, void* record) {
    const ItemInfo* info = name ? FindFeature(name) : nullptr;
    if (info == nullptr) return -1;
    DeleteItemStruct(info->item, record);
    return 0;
}

// After two calls on a new polyline both arrays hold 2 values but number is still 0, and
// WriteSfcArguments refuses such a mismatch.
int AddXYArray(const char* name, double x, double y, void* record) {
    const Points p = PointsOf(name, record);
    if (p.x == nullptr) return -1;
    p.x->push_back(x);
    p.y->push_back(y);
    return 0;
}

int AddIDArray(const char* name, std::int32_t id, void* record) {
    IdArray* ids = IdsOf(name, record);
    if (ids == nullptr) return -1;
    ids->push_back(id);
    return 0;
}

// Replaces the whole block, text included, and leaves the vertex arrays alone; the record must be
// a LabelStruct.
int SetLabel2(const LabelBlock* block, void* record) {
    if (block == nullptr || record == nullptr) return -1;
    static_cast<LabelStruct*>(record)->block = *block;
    return 0;
}

int SetBalloon2(const BalloonBlock* block, void* record) {
    if (block == nullptr || record == nullptr) return -1;
    static_cast<BalloonStruct*>(record)->block = *block;
    return 0;
}

int GetXYArray(const char* name, const void* record, int index, double* x, double* y) {
    const Points p = PointsOf(name, const_cast<void*>(record));
    // The sign is tested before the cast, which would turn -1 into a huge index. Both sizes are
    // tested because the arrays can differ: with 3 x and 2 y values, index 2 gives -1.
    if (p.x == nullptr || index < 0 || static_cast<std::size_t>(index) >= p.x->size() ||
        static_cast<std::size_t>(index) >= p.y->size())
        return -1;
    if (x) *x = (*p.x)[index];
    if (y) *y = (*p.y)[index];
    return 0;
}

int GetHatchIDArray(const char* name, const void* record, int index, std::int32_t* id) {
    const IdArray* ids = IdsOf(name, const_cast<void*>(record));
    if (ids == nullptr || index < 0 || static_cast<std::size_t>(index) >= ids->size()) return -1;
    // A null id only asks whether the index exists.
    if (id) *id = (*ids)[index];
    return 0;
}

int TrnLabel2(const void* record, LabelBlock* block) {
    if (block == nullptr || record == nullptr) return -1;
    *block = static_cast<const LabelStruct*>(record)->block;
    return 0;
}

int TrnBalloon2(const void* record, BalloonBlock* block) {
    if (block == nullptr || record == nullptr) return -1;
    *block = static_cast<const BalloonStruct*>(record)->block;
    return 0;
}

}  // namespace platform::sxf
