// The message catalogue of the data check: the text and the level of each finding code
// (0 to 122). Most texts are fixed; some are built from the finding's record, the checked
// node, the edition, the CORINS version in use or the field under check. A code without
// an entry has an empty text.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/inspector/checks/check_types.h"

class TCustomElement;
class TCustomEntity;
class TLatitudeLongitudeRange;
class TPovBook;
class TPovField;
class TPovInfo;

struct TMessageContext {
    const TPovBook* Book = nullptr;
    const TErrorRec* Record = nullptr;
    const TCustomElement* Node = nullptr;
    int CorinsVersion = -1;
    // The entity the finding belongs to, and its folder kind.
    const TCustomEntity* Entity = nullptr;
    int EntityKind = 0;
    const TPovInfo* CurrentInfo = nullptr;
    // The data checker's field under check and its check length (bytes).
    const TPovField* CheckedField = nullptr;
    std::uint32_t CheckLength = 0;
    // The area code 27 names; null: the edition's.
    const TLatitudeLongitudeRange* Area = nullptr;
    const TCheckedDeliverable* Deliverable = nullptr;
};

std::string GetMessageText(int Code, const TMessageContext& Context);
// 1 error, 0 warning.
int GetMessageLevel(int Code, const TMessageContext& Context);
// The name of the CORINS version in use (3003 named as 6).
std::string CorinsVersionName(int Version);
// A seven-digit angle as degrees°minutes′seconds″ without leading zeros.
std::string FormatDmsAngle(const std::string& Text);
