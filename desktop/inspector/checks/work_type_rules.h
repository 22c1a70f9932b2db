// Rules that compare management information with the edition's work-type master: the
// work-type number of a drawing, the drawing kind its file name carries, the additional
// drawing kind, the life cycle of register drawings, and the work-type divisions and
// allowed values of meeting records.
#pragma once

#include <string>

#include "desktop/inspector/checks/check_types.h"
#include "platform/vcl/rtl/strings.h"

class TCategory;
class TDrawFileNameField;
class TPovBook;
class TPovField;
class TPovInfo;

// The values allowed for "打合せ簿種類" or "管理区分" by the record's "工事帳票種類";
// false (no list) when that kind is empty or "打合せ簿".
bool GetMeetingValueList(const TPovBook& Book, const TPovField& Field, vcl::TStrings& List);
bool IsMeetingValueAllowed(const TPovBook& Book, const TPovField& Field);
bool IsKshDivisionValueSet(const TPovBook& Book, const TPovField& Field, const TCategory* Category);
// False when an "追加工種" group of the management folder of the kind declares the
// number as "追加対象工種-数値".
bool IsNotAdditionalWorkType(const TCheckedDeliverable& Deliverable, int FolderKind,
                             const std::string& Number);
bool IsWorkTypeInRange(const TCheckedDeliverable& Deliverable, const std::string& Number,
                       bool NotAdditional);
bool IsDefinedWorkType(const TPovBook& Book, const TCheckedDeliverable& Deliverable,
                       bool NotAdditional, const std::string& Number);
// The value is one of the "対象工種-数値" values of the management folder's information.
bool IsFolderWorkType(const TCheckedDeliverable& Deliverable, const TPovField& Field);

struct TDrawingKindFinding {
    int Code = -1;
    // The field the finding belongs to: the checked one, or for 58 the drawing file name.
    const TPovField* Field = nullptr;
};
TDrawingKindFinding CheckAdditionalDrawingKind(const TPovBook& Book,
                                               const TCheckedDeliverable& Deliverable,
                                               const TPovField& Field);
// 59 or -1.
int CheckDrawingKind(const TPovBook& Book, const TCheckedDeliverable& Deliverable,
                     const TPovField& Field);
bool IsRegisterWorkType(const std::string& Number);
bool HasMaintenanceLifeCycle(const TPovField& Field);
std::string GetRegisterWorkTypeOutline(const TCheckedDeliverable& Deliverable,
                                       const std::string& Number);
bool IsRegisterOutlineMatching(const TCheckedDeliverable& Deliverable, const std::string& Number,
                               const std::string& Text);
// The work-type number and drawing-kind code of a parsed drawing file name; false when
// the field carries no parsed name.
bool GetDrawingFileInfo(const TPovField* Field, std::string& Number, std::string& Kind);
