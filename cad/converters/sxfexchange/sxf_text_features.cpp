/*
 * Transforms texts, external symbols and placements of symbols, and carries them and the title
 * attributes between their structs and feature records. Transform changes a feature's struct in
 * place, FillRecord writes that struct into a record, and FromRecord builds a struct back from
 * one. Emit of a placement reports its own record and, if the callback asks for the pieces, clones
 * and reports the members of the symbol it places. BeginPlacement and Emit share two stacks that
 * grow and shrink together: the open expansions and their positions. A callback answer of 0 ends
 * the whole run.
 */
#include "cad/converters/sxfexchange/sxf_text_features.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/arcfit/line_arc_fit.h"
#include "cad/converters/sxfexchange/sxf_assembly.h"
#include "cad/converters/sxfexchange/sxf_int.h"
#include "cad/converters/sxfexchange/sxf_record_fields.h"

using namespace cad::sxfexchange;
using namespace platform::sxf;

namespace cad::sxfexchange {

int MoveTextStruct(TextStruct& s, double dx, double dy) {
    s.text_x += dx;
    s.text_y += dy;
    return 1;
}

int RotateTextStruct(TextStruct& s, double cx, double cy, double angle) {
    const PlaneTransform t{PlaneTransform::kRotate, cx, cy, angle, 0};
    // The angle is worked out from the insertion point before the next line moves that point.
    s.angle = t.Angle(s.text_x, s.text_y, s.angle);
    t.Point(s.text_x, s.text_y);
    return 1;
}

// Scales the width and height directions as vectors and rebuilds the box from them, since unequal
// factors skew a slanted text. Example: angle 45, width and height 1.414, sx 2, sy 1. The width
// vector (1, 1) becomes (2, 1), so the width is 2.236 and the angle 26.57. The height vector (-1,
// 1) becomes (-2, 1), whose distance from the new baseline is 1.789.
int ScaleTextStruct(TextStruct& s, double sx, double sy, double cx, double cy) {
    double h = s.angle + 90.0;
    // Rounding noise around 0 and a full turn is snapped away first, so that AngleInto360 is not
    // handed a value a hair off either end.
    if (std::fabs(h) < 0.000001) h = 0.0;
    if (std::fabs(std::fabs(h) - 360.0) < 0.000001) h = 360.0;
    h = AngleInto360(h);
    const double hx = s.height * std::cos(RadiansOf(h)), hy = s.height * std::sin(RadiansOf(h));
    const double wx = s.width * std::cos(RadiansOf(s.angle)), wy = s.width * std::sin(RadiansOf(s.angle));
    // Both old sizes are kept because the spacing below scales by the ratio of new to old.
    const double oldHeight = s.height, oldWidth = s.width;
    PlaneTransform{PlaneTransform::kScale, sx, sy, cx, cy}.Point(s.text_x, s.text_y);
    const double h2x = hx * sx, h2y = hy * sy;
    const double w2x = wx * sx, w2y = wy * sy;
    s.width = std::hypot(w2x, w2y);
    s.angle = Atan2Deg(w2y, w2x);
    // A baseline this short (under 0.001 long) gives no usable direction to drop a perpendicular
    // on, so the height becomes 0.
    if (w2x * w2x + w2y * w2y < 0.000001) {
        s.height = 0.0;
    } else {
        const double origin[2] = {0.0, 0.0}, along[2] = {w2x, w2y}, tip[2] = {h2x, h2y};
        double foot[2], distance = 0.0;
        qoadPerpendicularFoot(origin, along, tip, foot, &distance);
        // The height is measured square to the new baseline, not along the scaled height vector,
        // which may lean after an uneven scale.
        s.height = distance;
    }
    // The spacing follows the width when direct is 1 and the height otherwise. A size that was 0
    // has no ratio, so the spacing then stays as it was.
    if (s.direct == 1) {
        if (oldWidth != 0.0) s.spc *= s.width / oldWidth;
    } else if (oldHeight != 0.0) {
        s.spc *= s.height / oldHeight;
    }
    return 1;
}

namespace {

// The fields a TEXT struct shares with a dimension's text block under the same names,
// copied from one to the other (the text whole).
template <class From, class To>
void TextPartFields(const From& from, To& to) {
    // IntoBody serves both directions here, because the field names agree and its text overload
    // copies the whole array, which plain assignment could not do.
    const IntoBody copy;
    copy(from.font, to.font);
    copy(from.str, to.str);
    copy(from.text_x, to.text_x);
    copy(from.text_y, to.text_y);
    copy(from.height, to.height);
    copy(from.width, to.width);
    copy(from.spc, to.spc);
    copy(from.angle, to.angle);
    copy(from.slant, to.slant);
    copy(from.b_pnt, to.b_pnt);
    copy(from.direct, to.direct);
}

}  // namespace

// Layer and colour come from the caller, as the shared field list does not carry them. Fields
// outside the list stay zero.
TextStruct GetTextPart(const TextBlock& block, std::int32_t layer, std::int32_t color) {
    TextStruct t{};
    t.layer = layer;
    t.color = color;
    TextPartFields(block, t);
    return t;
}

// Only the listed fields are overwritten; the text's layer and colour are dropped.
void SetTextPart(TextBlock& block, const TextStruct& t) {
    TextPartFields(t, block);
}

// The remainder and quotient truncate toward zero: base point 0 gives column -1, row 0.
void SplitBasePoint(std::int32_t basePoint, std::int32_t& column, std::int32_t& row) {
    // Base point 8 gives column 7 % 3 = 1 and row 7 / 3 = 2.
    column = (basePoint - 1) % 3;
    row = (basePoint - 1) / 3;
}

// Exact inverse of SplitBasePoint: column 1, row 2 gives 2 * 3 + 1 + 1 = 8, and column -1, row 0
// gives 0 again.
std::int32_t JoinBasePoint(std::int32_t column, std::int32_t row) {
    return row * 3 + column + 1;
}

}  // namespace cad::sxfexchange

// ---- TEXT ----

VT_IMPLEMENT_DYNCREATE(CQoSxfText, CQoSxfFeature)

CQoSxfText::CQoSxfText(const TextStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfText, featureId, info) {}

// The numbers in t change meaning with its kind: a move has its offset in a and b, a rotation its
// centre in a and b and its angle in c, a scale its factors in a and b and its centre in c and d.
// The struct must be present.
void CQoSxfText::Transform(const PlaneTransform& t) {
    switch (t.kind) {
        case PlaneTransform::kMove: MoveTextStruct(*data_, t.a, t.b); break;
        case PlaneTransform::kRotate: RotateTextStruct(*data_, t.a, t.b, t.c); break;
        case PlaneTransform::kScale: ScaleTextStruct(*data_, t.a, t.b, t.c, t.d); break;
    }
}

int CQoSxfText::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    const TextStruct& s = *data_;
    QoSxfTextBody& b = record->text;
    b.layer = s.layer;
    b.color = s.color;
    b.font = s.font;
    // Layer, colour and font are copied here; the rest of the text goes through
    // PlacedTextIntoBody, whose counterpart in FromRecord is PlacedTextFromBody.
    PlacedTextIntoBody(s, b);
    return 1;
}

TextStruct CQoSxfText::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfTextBody& b = record.text;
    TextStruct s{};
    s.layer = b.layer;
    s.color = b.color;
    s.font = b.font;
    PlacedTextFromBody(b, s);
    return s;
}

// ---- EXTERNALLY_DEFINED_SYMBOL ----

VT_IMPLEMENT_DYNCREATE(CQoSxfSymbolDefined, CQoSxfFeature)

CQoSxfSymbolDefined::CQoSxfSymbolDefined(const ExternallyDefinedSymbolStruct& data, std::int32_t featureId,
                                         QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfSymbolDefined, featureId, info) {}

// The position moves last, because the scale branch needs the unmoved point to find the new angle.
// The struct holds a single scale, so only t.a is multiplied into it.
void CQoSxfSymbolDefined::Transform(const PlaneTransform& t) {
    ExternallyDefinedSymbolStruct& s = *data_;
    if (t.kind == PlaneTransform::kRotate) s.rotate_angle = AngleInto180(s.rotate_angle + t.c);
    if (t.kind == PlaneTransform::kScale) {
        s.rotate_angle = t.Angle(s.start_x, s.start_y, s.rotate_angle);
        s.scale *= t.a;
    }
    t.Point(s.start_x, s.start_y);
}

namespace {

// The parameters are generic so that one list serves both ways: the struct is const when a record
// is filled, the body is const when it is read.
constexpr auto SymbolFields = [](auto& s, auto& b, auto copy) {
    copy(s.layer, b.layer);
    copy(s.color, b.color);
    copy(s.color_flag, b.colorFlag);
    copy(s.name, b.name);
    copy(s.start_x, b.x);
    copy(s.start_y, b.y);
    copy(s.rotate_angle, b.angle);
    copy(s.scale, b.scale);
};

// The body's symbolType has no partner in the struct, so it is not listed and FillRecord sets it
// separately.
constexpr auto FigLocateFields = [](auto& s, auto& b, auto copy) {
    copy(s.layer, b.layer);
    copy(s.name, b.name);
    copy(s.x, b.x);
    copy(s.y, b.y);
    copy(s.angle, b.angle);
    copy(s.ratio_x, b.scaleX);
    copy(s.ratio_y, b.scaleY);
};

}  // namespace

int CQoSxfSymbolDefined::FillRecord(QoSxfFeatureRecord* record) {
    return FillByFields(record, *this, &QoSxfFeatureRecord::symbolDefined, SymbolFields);
}

ExternallyDefinedSymbolStruct CQoSxfSymbolDefined::FromRecord(const QoSxfFeatureRecord& record) {
    return StructByFields<ExternallyDefinedSymbolStruct>(record.symbolDefined, SymbolFields);
}

// ---- SFIG_LOCATE ----

VT_IMPLEMENT_DYNCREATE(CQoSxfFigLocate, CQoSxfFeature)

CQoSxfFigLocate::CQoSxfFigLocate(const SfigLocateStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfFigLocate, featureId, info) {}

void CQoSxfFigLocate::Transform(const PlaneTransform& t) {
    SfigLocateStruct& s = *data_;
    t.Point(s.x, s.y);
    // The sum is not wrapped: 350 turned by 20 is stored as 370.
    if (t.kind == PlaneTransform::kRotate) s.angle += t.c;
    if (t.kind == PlaneTransform::kScale) {
        s.ratio_x *= t.a;
        s.ratio_y *= t.b;
    }
}

int CQoSxfFigLocate::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    QoSxfFigLocateBody& b = record->figLocate;
    FigLocateFields(*data_, b, IntoBody{});
    // This is the type of the symbol the placement sits in, or 0 outside a symbol. During Emit,
    // BeginPlacement replaces it with the type of the symbol being placed.
    b.symbolType = assemblyInfo && assemblyInfo->kind == kQoSxfSymbol ? assemblyInfo->type : 0;
    return 1;
}

SfigLocateStruct CQoSxfFigLocate::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfFigLocateBody& b = record.figLocate;
    SfigLocateStruct s{};
    FigLocateFields(s, b, FromBody{});
    // A scale of 0 reads as 1.
    if (s.ratio_x == 0.0) s.ratio_x = 1.0;
    if (s.ratio_y == 0.0) s.ratio_y = 1.0;
    return s;
}

namespace {

// One placement being expanded: its record, the callback's answer to it, the symbol it
// places and the next member to report.
struct Expansion {
    std::unique_ptr<CQoSxfFeature> owned;  // the clone being expanded (null for the first)
    CQoSxfFigLocate* locate = nullptr;
    // Kept for the whole expansion, because the end marker is this same record sent again with
    // another kind.
    QoSxfFeatureRecord record{};
    int answer = 0;
    // Not owned: the symbol must outlive the expansion.
    CQoSxfAssembly* symbol = nullptr;
    // Clones without assembly info of their own point at this member. Expansions are held by
    // unique_ptr, so its address survives growth of the vector.
    QoSxfAssemblyInfo info{};
    std::size_t next = 0;
};

// The symbol a placement expands: the bound one, else the first symbol of that name.
CQoSxfAssembly* PlacedSymbol(CQoSxfFigLocate& locate, const AssemblyList& assemblies) {
    // A binding wins over the name, and a refused binding yields no symbol even if one of that
    // name exists.
    if (locate.placed) return locate.placed;
    if (locate.bindingRefused) return nullptr;
    for (const auto& a : assemblies) {
        if (a && a->kind == kQoSxfSymbol && a->name == locate.SymbolName()) return a.get();
    }
    return nullptr;
}

// Done covers a placement that was reported, skipped or stopped by the callback; the separate
// result tells a stop (0) from the rest (1).
enum class Begun { Done, Expanding };

// The members one placement may report, nested ones included.
constexpr std::size_t kMaxPlacedRecords = 1000000;

// Reports a placement's own record; when the callback asks for the pieces, the
// expansion goes onto the stack (the placement's position joins the shared locate
// stack), else `result` is the report's result.
Begun BeginPlacement(CQoSxfFigLocate& locate, std::unique_ptr<CQoSxfFeature> owned, QoSxfFeatureCallback callback,
                     void* user, const AssemblyList* assemblies, LocateStack& stack,
                     std::vector<std::unique_ptr<Expansion>>& expansions, int& result) {
    result = 1;
    // A placement of a cyclic symbol is skipped with result 1, so its siblings are still reported.
    if (!locate.Data() || (locate.placed && locate.placed->cyclic)) return Begun::Done;
    SfigLocateStruct& s = *locate.Data();
    // The outer placements are applied to the struct only while the record is filled. It is then
    // restored, since the first placement is the caller's own feature and not a clone.
    const SfigLocateStruct kept = s;
    if (!stack.empty()) locate.ApplyLocates(&stack);
    auto expansion = std::make_unique<Expansion>();
    const int filled = locate.FillRecord(&expansion->record);
    s = kept;
    if (!filled) return Begun::Done;
    if (callback == nullptr || assemblies == nullptr) return Begun::Done;
    CQoSxfAssembly* symbol = PlacedSymbol(locate, *assemblies);
    // A placement whose symbol cannot be found is not reported at all, and the run goes on.
    if (symbol == nullptr || symbol->cyclic) return Begun::Done;
    expansion->record.figLocate.symbolType = symbol->SymbolType();
    const int r = callback(&expansion->record, user);
    if (r == 0) {
        result = 0;
        return Begun::Done;
    }
    if (!(r & kQoSxfWantPieces)) {
        // Without pieces there is nothing to wait for, so the end marker follows at once, and its
        // answer decides whether the run continues.
        if (r & kQoSxfWantEndMarker) {
            expansion->record.kind = kQoSxfEndMarker;
            result = callback(&expansion->record, user) != 0;
        }
        return Begun::Done;
    }
    // Moving the pointer does not move the clone, so the reference locate stays valid and the
    // expansion now keeps it alive.
    expansion->owned = std::move(owned);
    expansion->locate = &locate;
    expansion->answer = r;
    expansion->symbol = symbol;
    symbol->GetInfo(&expansion->info);
    // The placement's own values are pushed, not the transformed ones: the outer levels are
    // already on the stack and would otherwise count twice.
    stack.push_back({kept.x, kept.y, kept.angle, kept.ratio_x, kept.ratio_y});
    expansions.push_back(std::move(expansion));
    return Begun::Expanding;
}

}  // namespace

// The expansion runs on an explicit stack, so that symbols nested to any depth are
// placed without deepening the call stack; one locate stack is shared, each level
// adding its placement while its members are reported.
int CQoSxfFigLocate::Emit(QoSxfFeatureCallback callback, void* user, const AssemblyList* assemblies,
                          const LocateStack* locates) {
    if (!data_) return 1;
    // A working copy, so the caller's locate stack is left untouched.
    LocateStack stack = locates ? *locates : LocateStack{};
    std::vector<std::unique_ptr<Expansion>> expansions;
    int result = 1;
    if (BeginPlacement(*this, nullptr, callback, user, assemblies, stack, expansions, result) == Begun::Done)
        return result;
    std::size_t placed = 0;
    bool cut = false;
    while (!expansions.empty()) {
        Expansion& top = *expansions.back();
        // The count is shared by all levels. Ten placements per symbol over seven levels would
        // already make ten million members.
        if (placed >= kMaxPlacedRecords && top.next < top.symbol->members.size()) {
            // Symbols that place each other several times grow as powers of their count:
            // the rest of this expansion is left out, its end markers still come.
            if (!cut) Log("SXF: 配置 #" + std::to_string(id) + " の展開が大きすぎるため残りを読み飛ばしました");
            cut = true;
            top.next = top.symbol->members.size();
        }
        if (top.next < top.symbol->members.size()) {
            ++placed;
            // The index advances before anything else, so no path through the loop can report a
            // member twice. Work is done on a clone because layer and info are changed below.
            const CQoSxfFeature* member = top.symbol->members[top.next++].get();
            std::unique_ptr<CQoSxfFeature> clone(member ? member->Clone() : nullptr);
            if (!clone) continue;
            if (clone->assemblyInfo == nullptr) clone->assemblyInfo = &top.info;
            // A placement with a positive layer puts its members on that layer; otherwise they
            // keep their own.
            if (top.locate->Data()->layer > 0) clone->SetLayer(top.locate->Data()->layer);
            int r = 1;
            // A nested placement is pushed here instead of calling its Emit, which would deepen
            // the call stack. The loop then works on it first and returns to this level
            // afterwards.
            if (auto* nested = dynamic_cast<CQoSxfFigLocate*>(clone.get())) {
                if (BeginPlacement(*nested, std::move(clone), callback, user, assemblies, stack, expansions, r) ==
                    Begun::Expanding)
                    continue;
            } else {
                r = clone->Emit(callback, user, assemblies, &stack);
            }
            // A stop leaves at once: open expansions get no end marker.
            if (r == 0) return 0;
            continue;
        }
        // The members are reported: the end marker on request.
        int r = top.answer;
        if (r & kQoSxfWantEndMarker) {
            top.record.kind = kQoSxfEndMarker;
            r = callback(&top.record, user);
        }
        // Both stacks drop one level together, so later siblings are placed without this position.
        // The reference top is dead from here on, which is why the answer was copied into r.
        stack.pop_back();
        expansions.pop_back();
        if (r == 0) return 0;
        result = 1;
    }
    return result;
}

// ---- ATTRIBUTE ----

VT_IMPLEMENT_DYNCREATE(CQoSxfTitleAttr, CQoSxfFeature)

CQoSxfTitleAttr::CQoSxfTitleAttr(const AttributeStruct& data, std::int32_t featureId, QoSxfAssemblyInfo* info)
    : CQoSxfFeatureOf(data, kQoSxfTitleAttr, featureId, info) {}

// Texts are copied at full size whatever their length, so both sides must hold kTextSize bytes.
int CQoSxfTitleAttr::FillRecord(QoSxfFeatureRecord* record) {
    if (record == nullptr || !data_) return 0;
    BeginRecord(record, *this);
    const AttributeStruct& s = *data_;
    QoSxfTitleAttrBody& b = record->titleAttr;
    std::memcpy(b.projectName, s.p_name, kTextSize);
    std::memcpy(b.contractName, s.c_name, kTextSize);
    std::memcpy(b.contractType, s.c_type, kTextSize);
    std::memcpy(b.drawingName, s.d_name, kTextSize);
    std::memcpy(b.drawingNumber, s.d_no, kTextSize);
    std::memcpy(b.drawingType, s.d_type, kTextSize);
    std::memcpy(b.drawingScale, s.d_scale, kTextSize);
    b.year = s.d_year;
    b.month = s.d_month;
    b.day = s.d_day;
    std::memcpy(b.contractor, s.c_contractor, kTextSize);
    std::memcpy(b.owner, s.c_owner, kTextSize);
    return 1;
}

// Each line mirrors one in FillRecord, so a new field has to be added to both.
AttributeStruct CQoSxfTitleAttr::FromRecord(const QoSxfFeatureRecord& record) {
    const QoSxfTitleAttrBody& b = record.titleAttr;
    AttributeStruct s{};
    CopyText(s.p_name, b.projectName);
    CopyText(s.c_name, b.contractName);
    CopyText(s.c_type, b.contractType);
    CopyText(s.d_name, b.drawingName);
    CopyText(s.d_no, b.drawingNumber);
    CopyText(s.d_type, b.drawingType);
    CopyText(s.d_scale, b.drawingScale);
    s.d_year = b.year;
    s.d_month = b.month;
    s.d_day = b.day;
    CopyText(s.c_contractor, b.contractor);
    CopyText(s.c_owner, b.owner);
    return s;
}
