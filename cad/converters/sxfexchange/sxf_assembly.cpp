/*
 * Turns an assembly into a sheet, symbol or curve, reports it as an info block and indexes its
 * placements by symbol name. Each setter clears the earlier struct first, so at most one of the
 * three is set and GetInfo can choose by which is present. The locate map holds bare pointers to
 * objects that the member list owns, so the two must change together.
 */
#include "cad/converters/sxfexchange/sxf_assembly.h"

#include <cstring>

#include "cad/converters/sxfexchange/sxf_text_features.h"

using namespace platform::sxf;

namespace {

// The attribute class of a symbol by its name's marker.
std::int32_t AttributeClassOf(const std::string& name) {
    // The marker counts only at the very start: "$$ATRU$$A" gives 1, "A$$ATRU$$" gives 0.
    if (name.rfind("$$ATRU$$", 0) == 0) return 1;
    if (name.rfind("$$ATRS$$", 0) == 0) return 2;
    if (name.rfind("$$ATRF$$", 0) == 0) return 3;
    return 0;
}

std::string NameOf(const char* field) {
    return std::string(field, strnlen(field, kTextSize));
}

}  // namespace

VT_IMPLEMENT_DYNCREATE(CQoSxfAssembly, CObject)

CQoSxfAssembly::CQoSxfAssembly() = default;
CQoSxfAssembly::~CQoSxfAssembly() = default;

// Members, kind and handle are left alone. As the id falls back to -1 here, a sheet or symbol set
// with a negative id ends with -1, not with its earlier id.
void CQoSxfAssembly::ClearStructs() {
    sheet.reset();
    symbol.reset();
    curve.reset();
    name.clear();
    id = -1;
}

void CQoSxfAssembly::SetSheet(const SheetStruct& s, std::int32_t newId) {
    ClearStructs();
    sheet = std::make_unique<SheetStruct>(s);
    if (newId >= 0) id = newId;
    kind = kQoSxfSheet;
    name = NameOf(s.name);
}

void CQoSxfAssembly::SetSymbol(const SfigorgStruct& s, std::int32_t newId) {
    ClearStructs();
    symbol = std::make_unique<SfigorgStruct>(s);
    if (newId >= 0) id = newId;
    kind = kQoSxfSymbol;
    name = NameOf(s.name);
}

void CQoSxfAssembly::SetCurve(const CompositeCurveStruct& c, std::int32_t newId) {
    ClearStructs();
    curve = std::make_unique<CompositeCurveStruct>(c);
    id = newId;
    kind = kQoSxfCurve;
}

std::int32_t CQoSxfAssembly::GetInfo(QoSxfAssemblyInfo* info) const {
    if (info == nullptr) return kind;
    info->kind = kind;
    info->id = id;
    if (sheet) {
        cad::sxfexchange::CopyText(info->name, sheet->name);
        info->type = sheet->type;
        info->orientation = sheet->orient;
        info->freeWidth = sheet->x;
        info->freeHeight = sheet->y;
    } else if (symbol) {
        cad::sxfexchange::CopyText(info->name, symbol->name);
        info->type = symbol->flag;
        info->attributeClass = AttributeClassOf(name);
    } else if (curve) {
        info->color = curve->color;
        info->lineType = curve->type;
        info->lineWidth = curve->line_width;
        info->curveFlag = curve->flag;
    }
    return kind;
}

QoSxfAssemblyInfo* CQoSxfAssembly::RefreshInfo() {
    // Zeroing first keeps values of another kind, such as a curve's colour, from lingering after
    // the kind changes.
    info_ = QoSxfAssemblyInfo{};
    GetInfo(&info_);
    return &info_;
}

void CQoSxfAssembly::BuildLocateMap() {
    if (locateMap) {
        locateMap->clear();
    } else {
        locateMap = std::make_unique<std::map<std::string, CQoSxfFigLocate*>>();
    }
    for (const auto& member : members) {
        // When several members place the same symbol, the last one wins, as it does in AddMember.
        if (auto* locate = dynamic_cast<CQoSxfFigLocate*>(member.get())) (*locateMap)[locate->SymbolName()] = locate;
    }
}

CQoSxfFigLocate* CQoSxfAssembly::FindLocate(const std::string& symbolName) {
    if (!locateMap) BuildLocateMap();
    const auto it = locateMap->find(symbolName);
    return it == locateMap->end() ? nullptr : it->second;
}

void CQoSxfAssembly::RemoveFeatures() {
    members.clear();
    // The map's pointers died with the members; a null map makes the next FindLocate build it
    // again.
    locateMap.reset();
}

void CQoSxfAssembly::AddMember(CQoSxfFeature* feature) {
    members.emplace_back(feature);
    // Without a map there is nothing to update, since a later build reads all members.
    if (!locateMap) return;
    if (auto* locate = dynamic_cast<CQoSxfFigLocate*>(feature)) (*locateMap)[locate->SymbolName()] = locate;
}
