/*
 * Decides whether work-type numbers, drawing kinds and meeting-record values fit the edition in
 * use. The drawing rules take number and kind from the parsed file name, leave out the numbers
 * that the edition or the number range excludes, and look the rest up in the deliverable's master,
 * answering with a finding code or -1. The meeting rules pick rows of a fixed table by edition and
 * record kind. Nothing is kept between calls: book and deliverable are only read, and a rule that
 * lacks its data mostly reports nothing.
 */
#include "desktop/inspector/checks/work_type_rules.h"

#include <initializer_list>

#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/model/draw_kinds.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/masters/ksh_numbers.h"
#include "desktop/inspector/model/masters/master_fields.h"
#include "desktop/inspector/model/pov_folders.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// One record kind in one edition variant, with the values its two dependent fields may take.
struct TMeetingValues {
    char Variant;
    const char* Kind;
    std::initializer_list<const char*> Types;  // "打合せ簿種類"
    const char* Division;                      // "管理区分"
};

// Kinds are repeated for each variant because the sets differ: "材料確認願" stands only under A and
// "材料確認書" only under D. A kind without a row for its variant ends up with an empty list, which
// restricts nothing.
const TMeetingValues kMeetingValues[] = {
    {'A', "工事履行報告書", {"提出"}, "工程管理"},
    {'A', "材料確認願", {"確認"}, "施工管理"},
    {'A', "段階確認書", {"確認"}, "施工管理"},
    {'A', "確認・立会願", {"確認", "立会"}, "施工管理"},
    {'B', "工事履行報告書", {"提出"}, "工程管理"},
    {'B', "施工段階確認簿", {"確認"}, "施工管理"},
    {'C', "工事履行報告書", {"提出"}, "工程管理"},
    {'C', "段階確認書", {"確認"}, "施工管理"},
    {'C', "使用材料承諾書", {"確認"}, "施工管理"},
    {'C', "確認・立会願", {"確認", "立会"}, "施工管理"},
    {'D', "工事履行報告書", {"提出"}, "工程管理"},
    {'D', "材料確認書", {"確認"}, "施工管理"},
    {'D', "施工検査確認書", {"確認"}, "施工管理"},
    {'D', "確認・立会依頼書", {"確認", "立会"}, "施工管理"},
};

// The first matching test wins, so the order matters for a book that satisfies more than one; A is
// the fallback.
char MeetingVariant(const TPovBook& Book) {
    if (Book.IsIdKind4Or7Category4()) return 'B';
    if (Book.IsSeries320Rev5Up()) return 'C';
    if (Book.IsSeries690Rev6()) return 'D';
    return 'A';
}

const TPovInfo* FolderInfo(const TCheckedDeliverable& Deliverable, int FolderKind) {
    if (Deliverable.Construction == nullptr) return nullptr;
    const TPovFolder* folder =
        Deliverable.Construction->FindFolderByKind(static_cast<std::uint8_t>(FolderKind));
    return folder ? folder->GetInfo() : nullptr;
}

// Null means either that there is no master or that the number is not in it; callers cannot tell
// the two apart.
const TKshField* MasterItem(const TCheckedDeliverable& Deliverable, const std::string& Number) {
    return Deliverable.KshFields ? Deliverable.KshFields->FindByNumber(Number) : nullptr;
}

bool HasDrawingKind(const TKshField* Item, const std::string& Kind) {
    return Item != nullptr && Item->Drawings && Item->Drawings->IndexOfKind(Kind) >= 0;
}

bool IsNumber(const std::string& Text) {
    long long value = 0;
    return ToInteger(Text, value);
}

bool IsOneOf(const std::string& Text, std::initializer_list<const char*> Values) {
    for (const char* value : Values)
        if (Text == value) return true;
    return false;
}

}  // namespace

// On false both outputs keep their old contents. On true Number may still be empty, when the
// drawing kind has no owner.
bool GetDrawingFileInfo(const TPovField* Field, std::string& Number, std::string& Kind) {
    const auto* drawing = dynamic_cast<const TDrawFileNameField*>(Field);
    if (drawing == nullptr || drawing->DrawKind == nullptr) return false;
    Kind = drawing->DrawKind->Code;
    Number = drawing->DrawKind->Owner ? drawing->DrawKind->Owner->WorkType : std::string();
    return true;
}

// True does not promise any entries: the list stays empty when the variant has no row for the
// kind, or when the field is neither of the two handled names.
bool GetMeetingValueList(const TPovBook& Book, const TPovField& Field, vcl::TStrings& List) {
    List.Clear();
    const std::string kind = InfoValue(Field.Root, "工事帳票種類");
    if (kind.empty() || kind == "打合せ簿") return false;
    const char variant = MeetingVariant(Book);
    for (const TMeetingValues& row : kMeetingValues) {
        if (row.Variant != variant || kind != row.Kind) continue;
        if (Field.GetName() == "打合せ簿種類")
            for (const char* type : row.Types) List.Add(type);
        else if (Field.GetName() == "管理区分")
            List.Add(row.Division);
    }
    return true;
}

// An empty list allows everything. For variant A and kind "段階確認書", the field "管理区分" gets the list
// {"施工管理"}, so "工程管理" is refused; under variant B that kind has no row and any value passes.
bool IsMeetingValueAllowed(const TPovBook& Book, const TPovField& Field) {
    vcl::TStringList list;
    if (!GetMeetingValueList(Book, Field, list) || list.GetCount() == 0) return true;
    // Both sides go through CaseKey, so the comparison is made on the keys and not on the raw
    // texts.
    const std::string value = CaseKey(Field.GetText());
    for (int i = 0; i < list.GetCount(); ++i)
        if (CaseKey(list.Strings(i)) == value) return true;
    return false;
}

// False only when the record's own "管理区分" has a need of exactly 1 for this field and the field is
// blank. Other fields, unknown divisions and other need values pass.
bool IsKshDivisionValueSet(const TPovBook& Book, const TPovField& Field,
                           const TCategory* Category) {
    if (Book.KshDivisionNeeds.GetCount() == 0 || Category == nullptr) return true;
    const std::string& name = Field.GetName();
    if (!IsOneOf(name, {"工種", "種別", "細別"})) return true;
    const TKshDivisionNeed* need =
        Book.KshDivisionNeeds.FindByName(Category->GetFieldValue("管理区分"));
    if (need == nullptr || need->GetNeed(name) != 1) return true;
    return !Field.GetText().empty();
}

bool IsNotAdditionalWorkType(const TCheckedDeliverable& Deliverable, int FolderKind,
                             const std::string& Number) {
    const TPovInfo* info = FolderInfo(Deliverable, FolderKind);
    if (info == nullptr) return true;
    for (int i = 0; i < info->GetCount(); ++i) {
        const auto* group = dynamic_cast<const TCategory*>(info->GetNode(i));
        if (group == nullptr || group->GetName() != "追加工種") continue;
        for (int j = 0; j < group->GetCount(); ++j) {
            const auto* text = dynamic_cast<const TTextElement*>(group->GetNode(j));
            // Numbers are compared as text, so "34" does not match a declared "034".
            if (text && text->GetName() == "追加対象工種-数値" && text->GetText() == Number)
                return false;
        }
    }
    return true;
}

bool IsWorkTypeInRange(const TCheckedDeliverable& Deliverable, const std::string& Number,
                       bool NotAdditional) {
    // Additional numbers are tested with mode 2 and ordinary ones with mode 1. Without a number
    // table nothing is in range, which makes the drawing-kind checks below stay silent.
    return Deliverable.KshNumbers != nullptr &&
           Deliverable.KshNumbers->InRange(Number, NotAdditional ? 1 : 2);
}

bool IsDefinedWorkType(const TPovBook& Book, const TCheckedDeliverable& Deliverable,
                       bool NotAdditional, const std::string& Number) {
    // In this series the master decides, whether or not the number was declared as additional; 800
    // is also accepted from revision 4 on.
    if (Book.IsSeries160())
        return MasterItem(Deliverable, Number) != nullptr ||
               (Number == "800" && Book.IsSeries160Rev4Up());
    if (Book.IsSeries900Sub02()) return MasterItem(Deliverable, Number) != nullptr;
    // In the remaining editions a number counts as defined exactly when the folder does not
    // declare it as additional.
    return NotAdditional;
}

bool IsFolderWorkType(const TCheckedDeliverable& Deliverable, const TPovField& Field) {
    const TPovInfo* info = FolderInfo(Deliverable, FolderKindOf(Field));
    if (info == nullptr) return false;
    const int first = info->IndexOfName("対象工種-数値");
    if (first < 0) return false;
    for (int i = first; i < info->GetCount(); ++i) {
        const auto* text = dynamic_cast<const TTextElement*>(info->GetNode(i));
        // The values are expected as one unbroken run from the first match; a later one behind a
        // different node is not seen.
        if (text == nullptr || text->GetName() != "対象工種-数値") break;
        if (text->GetText() == Field.GetText()) return true;
    }
    return false;
}

// Compares whether the additional kind is filled in with whether the master already knows the kind
// in the file name. The steps run from exemptions to lookup, and an empty finding (code -1) means
// nothing to report.
TDrawingKindFinding CheckAdditionalDrawingKind(const TPovBook& Book,
                                               const TCheckedDeliverable& Deliverable,
                                               const TPovField& Field) {
    bool given = !Field.GetText().empty();
    // For these books a filled field counts as given only with book type 8; otherwise it is
    // treated as blank and can still lead to 60 or 58.
    if (Book.IsIdKind3Or6Or7() && !Book.IsCategory4To7()) given = given && Book.IsBookType8();
    const auto* drawingField =
        Field.Root ? dynamic_cast<const TPovField*>(Field.Root->FindNode("図面ファイル名"))
                   : nullptr;
    std::string n, kind;
    if (!GetDrawingFileInfo(drawingField, n, kind)) return {};
    const bool na = IsNotAdditionalWorkType(Deliverable, FolderKindOf(Field), n);
    if (!IsNumber(n) || !IsWorkTypeInRange(Deliverable, n, na)) return {};
    // An undefined number has no master kinds to compare with, so only a blank field is reported.
    if (!IsDefinedWorkType(Book, Deliverable, na, n)) {
        if (!given) return {60, &Field};
        return {};
    }
    // These numbers must leave before the master lookup, or they could be reported with 43 or 58.
    if ((Book.IsSeries420Rev2() && Book.IsIdKind4Or7() && IsOneOf(n, {"701", "702", "703"})) ||
        (Book.IsSeries650Rev2Up() && n == "710") ||
        (Book.IsSeries160Rev4Up() && IsOneOf(n, {"700", "800"})) ||
        (Book.IsSeries210Rev5() && n == "099"))
        return {};
    const TKshField* item = MasterItem(Deliverable, n);
    if (item == nullptr) return {};
    const bool found = HasDrawingKind(item, kind);
    // A kind the master lists needs no additional entry, so giving one is 43. An unlisted kind
    // without an entry is 58, placed on the file name. The other two combinations agree.
    if (given && found) return {43, &Field};
    if (!given && !found) return {58, drawingField};
    return {};
}

// Field must be the drawing file name itself; any other field gives -1.
int CheckDrawingKind(const TPovBook& Book, const TCheckedDeliverable& Deliverable,
                     const TPovField& Field) {
    std::string n, kind;
    if (!GetDrawingFileInfo(&Field, n, kind)) return -1;
    if (Book.IsSeries210Rev5() && n == "099") return -1;
    if (Book.IsSeries620Rev3() && IsOneOf(n, {"034", "035"})) return -1;
    if (!IsNumber(n)) return -1;
    if (!IsWorkTypeInRange(Deliverable, n,
                           IsNotAdditionalWorkType(Deliverable, FolderKindOf(Field), n)))
        return -1;
    const TKshField* item = MasterItem(Deliverable, n);
    // An unknown number is measured against the first work type; a master without any
    // work type gives nothing to measure against.
    if (item == nullptr && Deliverable.KshFields && Deliverable.KshFields->GetCount() > 0)
        item = Deliverable.KshFields->GetItem(0);
    // Still null only when the master is absent or has no work types.
    if (item == nullptr) return -1;
    return HasDrawingKind(item, kind) ? -1 : 59;
}

bool IsRegisterWorkType(const std::string& Number) {
    return IsOneOf(Number, {"401", "410", "420"});
}

// Drawings outside the register numbers, and fields without a parsed name, pass without a look at
// the life cycle.
bool HasMaintenanceLifeCycle(const TPovField& Field) {
    std::string n, kind;
    if (!GetDrawingFileInfo(&Field, n, kind) || !IsRegisterWorkType(n)) return true;
    // The cast is valid because GetDrawingFileInfo returned true, which requires its dynamic_cast
    // to this type to succeed.
    return static_cast<const TDrawFileNameField&>(Field).LifeCycle == "M";
}

std::string GetRegisterWorkTypeOutline(const TCheckedDeliverable& Deliverable,
                                       const std::string& Number) {
    if (!IsRegisterWorkType(Number)) return {};
    const TKshField* item = MasterItem(Deliverable, Number);
    return item ? item->Name : std::string();
}

// An empty outline matches any text, so a number such as "500", which is not a register number, or
// a register number not in the master, gives true.
bool IsRegisterOutlineMatching(const TCheckedDeliverable& Deliverable, const std::string& Number,
                               const std::string& Text) {
    const std::string outline = GetRegisterWorkTypeOutline(Deliverable, Number);
    return outline.empty() || outline == Text;
}
