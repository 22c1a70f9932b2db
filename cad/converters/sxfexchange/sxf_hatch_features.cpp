/*
 * Turns hatch structs into callback records and back, and reports a hatch together with its
 * boundary curves. The Emit of each class runs through EmitHatch: the record is filled and sent,
 * the callback's answer decides whether copies of the boundary curves' members follow, and a guard
 * frees the arrays hung on the record. Filling and rebuilding a record share one field list per
 * kind, which keeps the two directions in step. A per-thread depth counter bounds hatches that
 * lead back to themselves through symbols.
 */
#include "cad/converters/sxfexchange/sxf_hatch_features.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cad/converters/sxfexchange/sxf_assembly.h"
#include "cad/converters/sxfexchange/sxf_int.h"
#include "cad/converters/sxfexchange/sxf_record_fields.h"

using namespace cad::sxfexchange;
using namespace platform::sxf;

namespace {

// A boundary member may place a symbol whose hatch names that boundary again: the
// boundaries are reported that many levels deep at most.
constexpr int kMaxBoundaryDepth = 16;
thread_local int boundaryDepth = 0;

// The first k inner ids as a new array; k beyond the array raises CInvalidArgException.
std::int32_t* InnerIdsOf(std::int32_t k, const IdArray& ids) {
    // A count of zero or less gives null, which FillHatchRecord turns into an inner count of 0.
    if (k <= 0) return nullptr;
    // Tested before the allocation: a struct that claims 2 ids over an array of 1 throws while
    // there is nothing to free yet.
    if (static_cast<std::size_t>(k) > ids.size()) throw CInvalidArgException();
    auto* out = new std::int32_t[k];
    std::copy(ids.begin(), ids.begin() + k, out);
    return out;
}

// Sets count and array together, so that the array is exactly as long as the count. A negative
// count becomes 0; a count of 2 with a null pointer gives the ids {0, 0}.
void InnerIdsFrom(std::int32_t k, const std::int32_t* ids, std::int32_t& number, IdArray& out) {
    number = std::max<std::int32_t>(k, 0);
    out.assign(static_cast<std::size_t>(number), 0);
    if (ids == nullptr) return;
    std::copy(ids, ids + number, out.begin());
}

// The boundary fields of each kind's struct.
struct Boundaries {
    std::int32_t* outer;
    std::int32_t* count;
    IdArray* inner;
};

// The pointers lead into the feature's own struct: a write through them changes the feature, and
// they last no longer than it does. Either all three are set or all three are null, the latter for
// a feature without a struct or of another kind.
Boundaries BoundariesOf(CQoSxfFeature& f) {
    void* p = f.GetFeatureStruct();
    if (p == nullptr) return {nullptr, nullptr, nullptr};
    // Every hatch struct names its boundaries alike.
    const auto of = [](auto* s) { return Boundaries{&s->out_id, &s->number, &s->in_id}; };
    switch (f.kind) {
        case kQoSxfHatchDefined: return of(static_cast<ExternallyDefinedHatchStruct*>(p));
        case kQoSxfHatchFill: return of(static_cast<FillAreaStyleColourStruct*>(p));
        case kQoSxfHatchUser: return of(static_cast<FillAreaStyleHatchingStruct*>(p));
        case kQoSxfHatchTiles: return of(static_cast<FillAreaStyleTilesStruct*>(p));
        default: return {nullptr, nullptr, nullptr};
    }
}

// The inner-id pointer of each kind's record body.
std::int32_t*& RecordInnerIds(QoSxfFeatureRecord& r) {
    // Returned by reference, so that FreeHatchRecord can null the pointer in place. The record's
    // kind has to be right before the call, since any unlisted kind falls to the tiles body.
    switch (r.kind) {
        case kQoSxfHatchDefined: return r.hatchDefined.innerIds;
        case kQoSxfHatchFill: return r.hatchFill.innerIds;
        case kQoSxfHatchUser: return r.hatchUser.innerIds;
        default: return r.hatchTiles.innerIds;
    }
}

std::int32_t& RecordInnerCount(QoSxfFeatureRecord& r) {
    switch (r.kind) {
        case kQoSxfHatchDefined: return r.hatchDefined.innerCount;
        case kQoSxfHatchFill: return r.hatchFill.innerCount;
        case kQoSxfHatchUser: return r.hatchUser.innerCount;
        default: return r.hatchTiles.innerCount;
    }
}

void FreeHatchRecord(QoSxfFeatureRecord* record, std::int32_t kind) {
    if (record == nullptr) return;
    // An end marker carries kind -1: the body is the hatch's all the same.
    const std::int32_t saved = record->kind;
    record->kind = kind;
    delete[] RecordInnerIds(*record);
    // Null and zero stay behind, so a second call on the same record finds nothing left to delete.
    RecordInnerIds(*record) = nullptr;
    RecordInnerCount(*record) = 0;
    record->kind = saved;
    delete[] record->locates;
    record->locates = nullptr;
    record->locateCount = 0;
}

// Frees the record's inner ids and placements on every way out of EmitHatch, also when the
// callback or a boundary member throws. The kind is stored apart, because the record's own may
// have become the end marker by then.
class HatchRecordGuard {
public:
    HatchRecordGuard(QoSxfFeatureRecord& record, std::int32_t kind) : record_(record), kind_(kind) {}
    ~HatchRecordGuard() { FreeHatchRecord(&record_, kind_); }
    HatchRecordGuard(const HatchRecordGuard&) = delete;
    HatchRecordGuard& operator=(const HatchRecordGuard&) = delete;

private:
    QoSxfFeatureRecord& record_;
    std::int32_t kind_;
};

// Counts one level of boundary reporting for as long as it lives. As a destructor does the
// decrement, the level is given back also on an early return or an exception.
class DepthGuard {
public:
    DepthGuard() { ++boundaryDepth; }
    ~DepthGuard() { --boundaryDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Whether the curve with this id is one of the hatch's boundaries.
bool NamesCurve(const Boundaries& b, std::int32_t curveId) {
    if (*b.outer == curveId) return true;
    const std::int32_t k = *b.count;
    if (k > 0 && static_cast<std::size_t>(k) > b.inner->size()) throw CInvalidArgException();
    // Only the ids that the count covers are compared; further entries of a longer array name no
    // boundary.
    for (std::int32_t i = 0; i < k; ++i) {
        if ((*b.inner)[i] == curveId) return true;
    }
    return false;
}

// Returns 0 when the callback or the report of a boundary member answered 0, which stops the
// caller's report too. A null callback or a record that could not be filled gives 1, so the caller
// goes on with its next feature.
int EmitHatch(CQoSxfFeature& hatch, QoSxfFeatureCallback callback, void* user, const AssemblyList* assemblies,
              const LocateStack* locates) {
    if (callback == nullptr) return 1;
    ReportRecord record;
    if (!record.Fill(hatch)) return 1;
    // Declared after the record and so destroyed before it: the arrays are deleted while the
    // record still exists.
    HatchRecordGuard guard(*record, hatch.kind);
    if (locates && !locates->empty()) {
        record->locateCount = static_cast<std::int32_t>(locates->size());
        // The record gets its own copy of the placement stack, and the guard deletes it on return.
        // A callback that needs the placements later has to copy them.
        record->locates = new QoSxfLocate[locates->size()];
        std::copy(locates->begin(), locates->end(), record->locates);
    }
    int r = callback(record.get(), user);
    if (r == 0) return 0;
    if (r & kQoSxfWantPieces) {
        if (assemblies == nullptr) {
            record->kind = kQoSxfEndMarker;
            // This answer replaces the first one, so if it asks for an end marker, the test at the
            // end sends another.
            r = callback(record.get(), user);
        } else if (boundaryDepth >= kMaxBoundaryDepth) {
            // At the limit the hatch's own record has gone out already. Its boundary curves alone
            // are left out, and an end marker still follows if the answer asked for one.
            Log("SXF: ハッチングの境界が深く入れ子になっているため境界を報告しません (#" + std::to_string(hatch.id) + ")");
        } else {
            DepthGuard depth;
            const Boundaries b = BoundariesOf(hatch);
            const std::int32_t layer = hatch.GetLayer();
            // The walk goes over the curves and not over the ids, so a curve named twice is
            // reported once and the list's order counts. With outer 2 and inner {1, 2}, curve 1
            // comes first, then curve 2.
            for (const auto& a : *assemblies) {
                if (!a || a->kind != kQoSxfCurve || !NamesCurve(b, a->id)) continue;
                for (const auto& member : a->members) {
                    if (!member) continue;
                    // The member belongs to its curve, which other hatches may name as well, so
                    // the layer is changed on a clone.
                    std::unique_ptr<CQoSxfFeature> copy(member->Clone());
                    if (!copy) continue;
                    copy->SetLayer(layer);
                    // Handing on the assemblies lets a member that has pieces of its own report
                    // them in turn. A 0 from it ends this hatch at once, without an end marker.
                    if (copy->Emit(callback, user, assemblies, locates) == 0) return 0;
                }
            }
        }
    }
    if (r & kQoSxfWantEndMarker) {
        record->kind = kQoSxfEndMarker;
        r = callback(record.get(), user);
    }
    return r != 0;
}

}  // namespace

namespace cad::sxfexchange {

bool IsHatchKind(std::int32_t kind) {
    // A range test: it holds as long as the hatch codes lie next to each other with no other kind
    // between them.
    return kind >= kQoSxfHatchDefined && kind <= kQoSxfHatchTiles;
}

// Null when the feature has no struct or is no hatch. Otherwise the id can be changed in place, as
// WriteMembers does on its clone.
std::int32_t* HatchOuterId(CQoSxfFeature& hatch) {
    return BoundariesOf(hatch).outer;
}

IdArray* HatchInnerIds(CQoSxfFeature& hatch) {
    const Boundaries b = BoundariesOf(hatch);
    if (b.inner == nullptr) return nullptr;
    // Stricter than the filling of a record: there a negative count means no inner boundaries,
    // here it is refused like one beyond the array.
    if (*b.count < 0 || static_cast<std::size_t>(*b.count) > b.inner->size()) throw CInvalidArgException();
    return b.inner;
}

}  // namespace cad::sxfexchange

// Generates the constructor, Emit and FreeRecord that the hatch classes share. FreeRecord passes
// the feature's kind rather than the record's, so that a record turned into an end marker is still
// freed through the right body.
#define VT_SXF_HATCH_COMMON(cls, Struct, kindCode)                                                             \
    VT_IMPLEMENT_DYNCREATE(cls, CQoSxfFeature)                                                                 \
    cls::cls(const Struct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)                              \
        : CQoSxfFeatureOf(data, kindCode, featureId, info) {}                                                  \
    int cls::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList* assemblies,                   \
                  const LocateStack* locates) {                                                                \
        return EmitHatch(*this, callback, user, assemblies, locates);                                          \
    }                                                                                                          \
    void cls::FreeRecord(QoSxfFeatureRecord* record) { FreeHatchRecord(record, kind); }

VT_SXF_HATCH_COMMON(CQoSxfHatchDefined, ExternallyDefinedHatchStruct, kQoSxfHatchDefined)
VT_SXF_HATCH_COMMON(CQoSxfHatchFill, FillAreaStyleColourStruct, kQoSxfHatchFill)
VT_SXF_HATCH_COMMON(CQoSxfHatchUser, FillAreaStyleHatchingStruct, kQoSxfHatchUser)
VT_SXF_HATCH_COMMON(CQoSxfHatchTiles, FillAreaStyleTilesStruct, kQoSxfHatchTiles)

// ---- Records ----

namespace {

// One list serves both directions: the struct's field always comes first and the record's second,
// and the functor passed as copy decides which side is written. A field added here is therefore
// both filled and read back.
struct DefinedFields {
    template <class Struct, class Body, class Copy>
    void operator()(Struct& s, Body& b, Copy copy) const {
        copy(s.layer, b.layer);
        copy(s.name, b.name);
    }
};

struct FillFields {
    template <class Struct, class Body, class Copy>
    void operator()(Struct& s, Body& b, Copy copy) const {
        copy(s.layer, b.layer);
        copy(s.color, b.color);
    }
};

// Up to kMaxHatchPatterns line sets, as many as the count says.
struct UserFields {
    template <class Struct, class Body, class Copy>
    void operator()(Struct& s, Body& b, Copy copy) const {
        copy(s.layer, b.layer);
        // The count has to be copied before it is used: when a struct is rebuilt from a record,
        // hatch_number holds the record's count only after this step.
        copy(s.hatch_number, b.count);
        // The count itself is copied as it stands, while the loop stays inside the arrays. With a
        // count of 2, sets 0 and 1 are copied and the others keep what they held.
        const int sets = std::clamp(s.hatch_number, 0, kMaxHatchPatterns);
        for (int i = 0; i < sets; ++i) {
            copy(s.hatch_color[i], b.colors[i]);
            copy(s.hatch_type[i], b.lineTypes[i]);
            copy(s.hatch_line_width[i], b.lineWidths[i]);
            copy(s.hatch_start_x[i], b.starts[i].x);
            copy(s.hatch_start_y[i], b.starts[i].y);
            copy(s.hatch_spacing[i], b.spacings[i]);
            copy(s.hatch_angle[i], b.angles[i]);
        }
    }
};

// The tile colour is read back from its own field; the record's colour repeats it.
struct TilesFields {
    template <class Struct, class Body, class Copy>
    void operator()(Struct& s, Body& b, Copy copy) const {
        copy(s.layer, b.layer);
        copy(s.name, b.name);
        copy(s.hatch_color, b.tileColor);
        copy(s.hatch_pattern_x, b.originX);
        copy(s.hatch_pattern_y, b.originY);
        copy(s.hatch_pattern_vector1, b.repeat1Length);
        copy(s.hatch_pattern_vector1_angle, b.repeat1Angle);
        copy(s.hatch_pattern_vector2, b.repeat2Length);
        copy(s.hatch_pattern_vector2_angle, b.repeat2Angle);
        copy(s.hatch_pattern_scale_x, b.scaleX);
        copy(s.hatch_pattern_scale_y, b.scaleY);
        copy(s.hatch_pattern_angle, b.rotation);
    }
};

// Every hatch kind's record: its own fields, then its boundaries, whose inner ids the
// record owns (taken before the record is begun: too many raise CInvalidArgException).
template <class Struct, class Body, class Fields>
int FillHatchRecord(const CQoSxfFeature& feature, const Struct& s, QoSxfFeatureRecord* record,
                    Body QoSxfFeatureRecord::*body, Fields fields) {
    std::int32_t* inner = InnerIdsOf(s.number, s.in_id);
    BeginRecord(record, feature);
    Body& b = record->*body;
    fields(s, b, IntoBody{});
    b.outerId = s.out_id;
    // A count of -3 gave a null array above and is recorded as 0, so that count and pointer agree.
    b.innerCount = inner ? s.number : 0;
    b.innerIds = inner;
    return 1;
}

template <class Struct, class Body, class Fields>
Struct HatchFromRecord(const Body& b, Fields fields) {
    // Value-initialised, so that what the field list passes over, such as line sets beyond the
    // count, is zero.
    Struct s{};
    fields(s, b, FromBody{});
    s.out_id = b.outerId;
    // The ids are copied, so the struct does not depend on the record's array after this.
    InnerIdsFrom(b.innerCount, b.innerIds, s.number, s.in_id);
    return s;
}

}  // namespace

int CQoSxfHatchDefined::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    return FillHatchRecord(*this, *data_, record, &QoSxfFeatureRecord::hatchDefined,
                           DefinedFields{});
}

ExternallyDefinedHatchStruct CQoSxfHatchDefined::FromRecord(const QoSxfFeatureRecord& record) {
    return HatchFromRecord<ExternallyDefinedHatchStruct>(record.hatchDefined, DefinedFields{});
}

int CQoSxfHatchFill::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    return FillHatchRecord(*this, *data_, record, &QoSxfFeatureRecord::hatchFill, FillFields{});
}

FillAreaStyleColourStruct CQoSxfHatchFill::FromRecord(const QoSxfFeatureRecord& record) {
    return HatchFromRecord<FillAreaStyleColourStruct>(record.hatchFill, FillFields{});
}

int CQoSxfHatchUser::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    return FillHatchRecord(*this, *data_, record, &QoSxfFeatureRecord::hatchUser, UserFields{});
}

FillAreaStyleHatchingStruct CQoSxfHatchUser::FromRecord(const QoSxfFeatureRecord& record) {
    return HatchFromRecord<FillAreaStyleHatchingStruct>(record.hatchUser, UserFields{});
}

int CQoSxfHatchTiles::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    const int filled =
        FillHatchRecord(*this, *data_, record, &QoSxfFeatureRecord::hatchTiles, TilesFields{});
    // Set after the common fill, which begins the record and copies the tile colour alone.
    // FromRecord does not look at this field.
    record->hatchTiles.color = data_->hatch_color;
    return filled;
}

FillAreaStyleTilesStruct CQoSxfHatchTiles::FromRecord(const QoSxfFeatureRecord& record) {
    return HatchFromRecord<FillAreaStyleTilesStruct>(record.hatchTiles, TilesFields{});
}
