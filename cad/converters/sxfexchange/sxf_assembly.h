// An assembly of features: the sheet, a symbol (a composite figure that SFIG_LOCATE
// features place) or a composite curve. It owns its member features (file order), the
// engine's struct of its kind and the info block that is reported for it, which stays
// valid while the assembly lives.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/sxfexchange/sxf_feature.h"
#include "platform/mfc/object.h"
#include "platform/sxf/sxf_structs.h"

class CQoSxfFigLocate;

class CQoSxfAssembly : public CObject {
    VT_DECLARE_DYNCREATE(CQoSxfAssembly)

public:
    CQoSxfAssembly();
    ~CQoSxfAssembly() override;
    CQoSxfAssembly(const CQoSxfAssembly&) = delete;
    CQoSxfAssembly& operator=(const CQoSxfAssembly&) = delete;

    // Each takes a copy of the struct; the id is set when it is not negative (always for
    // a curve). Sheet and symbol take their name from the struct.
    void SetSheet(const platform::sxf::SheetStruct& sheet, std::int32_t id);
    void SetSymbol(const platform::sxf::SfigorgStruct& symbol, std::int32_t id);
    void SetCurve(const platform::sxf::CompositeCurveStruct& curve, std::int32_t id);

    // Fills the info (zeroed by the caller; byte `closing` is the caller's); the kind.
    std::int32_t GetInfo(QoSxfAssemblyInfo* info) const;
    // The assembly's own info block, filled afresh (closing 0) on every call.
    QoSxfAssemblyInfo* RefreshInfo();

    // The member that places the symbol, or null; builds the map on first use.
    CQoSxfFigLocate* FindLocate(const std::string& symbolName);
    void BuildLocateMap();
    // Deletes all members and the locate map.
    void RemoveFeatures();
    // Appends a member (owned); a placement is entered in the map when one exists.
    void AddMember(CQoSxfFeature* feature);

    // The symbol type (struct flag); 0 for other kinds.
    std::int32_t SymbolType() const { return symbol ? symbol->flag : 0; }

    std::int32_t kind = 1;
    std::string name;
    std::int32_t id = -1;
    std::unique_ptr<platform::sxf::SheetStruct> sheet;
    std::unique_ptr<platform::sxf::SfigorgStruct> symbol;
    std::unique_ptr<platform::sxf::CompositeCurveStruct> curve;
    std::vector<std::unique_ptr<CQoSxfFeature>> members;
    std::unique_ptr<std::map<std::string, CQoSxfFigLocate*>> locateMap;
    std::int32_t cyclic = 0;
    // The handle qoSXFAddAssembly gave it (0 on reading).
    std::int32_t handle = 0;

private:
    void ClearStructs();
    QoSxfAssemblyInfo info_{};
};
