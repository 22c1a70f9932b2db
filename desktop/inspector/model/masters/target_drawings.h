// TTargetDrawingManager: what the opened deliverable knows of its drawings' work types.
// It holds the drawing masters (loaded whole when it is made), the standard that
// applies to the edition being inspected, the work types the deliverable declares with
// their drawing kinds, and the allowed work-type numbers. The drawing reader sets the
// standard, loads the number ranges and adds the declared work types; the checks ask.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "desktop/inspector/model/draw_kinds.h"
#include "desktop/inspector/model/masters/ksh_numbers.h"
#include "desktop/inspector/model/masters/master_fields.h"

class TTargetDrawingManager {
public:
    // Opens and loads the masters of the system folder (GetSystemMasterFolder) and the
    // user's folder.
    TTargetDrawingManager();
    ~TTargetDrawingManager();
    TTargetDrawingManager(const TTargetDrawingManager&) = delete;
    TTargetDrawingManager& operator=(const TTargetDrawingManager&) = delete;

    // The work types of the current standard; null when it has none.
    TKshFieldList* GetKshFieldList() const;
    void SetStdID(std::int32_t Value) { StdID = Value; }
    // Adds the current standard's work type of that number; false, adding nothing, when
    // the standard does not list it. A number given twice is added twice.
    bool AddTarget(const std::string& Number);
    // Appends the work type with its drawing kinds to TargetKshs.
    void AddKsh(const TKshField& Ksh);

    std::int32_t StdID = -1;
    std::unique_ptr<TDrawKshList> TargetKshs;
    std::unique_ptr<TMasterManager> Masters;
    std::unique_ptr<TKshNumberManager> KshNumbers;
};
