/*
 * Checks the fields of an information tree against their attributes and the rules of the book's
 * edition. CheckInformation walks the tree; for a field, CheckField reports the attribute faults
 * that AttributeBits collects and then runs CheckFieldRules, which leads on to the category and
 * CAD steps. Findings leave through ReportError, which passes the shared Record to the callback of
 * the current Options, so Record must describe the field before a rule reports. Tests for repeated
 * values use the lists in Options, which the caller empties when a new scope begins.
 */
#include "desktop/inspector/checks/data_checker.h"

#include <initializer_list>

#include "desktop/common/base/kstring.h"
#include "desktop/common/base/normalize_input_text.h"
#include "desktop/inspector/checks/address_checks.h"
#include "desktop/inspector/checks/cad_accessory_checks.h"
#include "desktop/inspector/checks/check_utils.h"
#include "desktop/inspector/checks/coordinate_values.h"
#include "desktop/inspector/checks/corins_data_checker.h"
#include "desktop/inspector/checks/corins_utils_library.h"
#include "desktop/inspector/checks/layer_name_tools.h"
#include "desktop/inspector/checks/location_groups.h"
#include "desktop/inspector/checks/plane_coordinates.h"
#include "desktop/inspector/checks/work_type_rules.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// Bits of an attribute's CheckMode. They are tested one by one and can be combined: 0x18 asks for
// no repeat and for the serial number rules.
constexpr std::int32_t kLocationGroup = 0x1;
constexpr std::int32_t kFixedItems = 0x2;
constexpr std::int32_t kDate = 0x4;
constexpr std::int32_t kNoRepeat = 0x8;
constexpr std::int32_t kSerial = 0x10;
constexpr std::int32_t kFixedLength = 0x20;
constexpr std::int32_t kPositionGroup = 0x40;
constexpr std::int32_t kNewLayer = 0x80;
constexpr std::int32_t kWholeGroup = 0x200;
constexpr std::int32_t kRequiredInFilledGroup = 0x400;
constexpr std::int32_t kLatitudeLongitude = 0x800;
constexpr std::int32_t kNonNegative = 0x1000;
constexpr std::int32_t kAddressCode = 0x2000;
constexpr std::int32_t kStartsWithItem = 0x4000;
constexpr std::int32_t kMustBeBlank = 0x8000;
constexpr std::int32_t kNoCharacterTest = 0x10000;
constexpr std::int32_t kNoLengthTest = 0x20000;
constexpr std::int32_t kBlankWhenNoRegistration = 0x40000;
constexpr std::int32_t kAddressCodeTable = 0x80000;
constexpr std::int32_t kAlternateText = 0x100000;

bool IsOneOf(const std::string& Text, std::initializer_list<const char*> Values) {
    for (const char* value : Values)
        if (Text == value) return true;
    return false;
}

bool StartsWith(const std::string& Text, std::string_view Prefix) {
    // A text shorter than the prefix compares as unequal, and an empty prefix matches every text.
    return Text.compare(0, Prefix.size(), Prefix) == 0;
}

bool IsEmptyAfterTrim(const std::string& Text) {
    return vcl::Trim(Text).empty();
}

bool CategoryIsEmpty(const TPovField& Field) {
    const TCategory* group = GroupOf(Field);
    // A field without a group is treated as one in an empty group.
    return group == nullptr || group->IsEmpty();
}

}  // namespace

// An empty value passes because AttributeBits decides whether one is required; an empty list sets
// no limit.
bool IsInFixedItems(const std::string& Value, const vcl::TStrings& Items) {
    if (Value.empty() || Items.GetCount() == 0) return true;
    for (int i = 0; i < Items.GetCount(); ++i)
        if (Items.Get(i) == Value) return true;
    return false;
}

// The prefix form of IsInFixedItems, with the same two passes: the item "AB" accepts "AB-1".
bool StartsWithFixedItem(const std::string& Value, const vcl::TStrings& Items) {
    if (Value.empty() || Items.GetCount() == 0) return true;
    for (int i = 0; i < Items.GetCount(); ++i)
        if (StartsWith(Value, Items.Get(i))) return true;
    return false;
}

// Accepts yyyy-mm-dd for days that exist. 2003-13-01 fails on the month, and 1900-02-29 fails
// because 1900 is divisible by 100 but not by 400; 2000-02-29 passes. Empty text passes, as a
// missing value is a matter for the Need test.
bool IsValidDateText(const std::string& Text, int CheckLength) {
    const std::string text = vcl::Trim(Text);
    if (text.empty()) return true;
    // Exactly ten bytes, digits apart from the two hyphens, are established before std::stoi is
    // called, so the conversions cannot throw. An element with a check length other than 10 fails
    // for every date that is not empty.
    if (static_cast<int>(text.size()) != CheckLength || text.size() != 10) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            if (text[i] != '-') return false;
        } else if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = month == 2 && leap ? 29 : kDays[month - 1];
    return day <= days;
}

TDataChecker::TDataChecker(const TPovBook& Book, const TCheckedDeliverable& Deliverable,
                           int CorinsVersion)
    : Book(Book),
      Deliverable(Deliverable),
      CorinsVersion(CorinsVersion),
      CurrentArea(&Book.LatitudeLongitudeRange) {}

TDataChecker::~TDataChecker() = default;

void TDataChecker::ReportError(int Code, const TCustomElement* Element) {
    // Counted even without a callback, since CheckInformation compares the count before and after
    // to get its result.
    ++Reports;
    if (Options && Options->OnError) Options->OnError(Element, Record, Code);
}

// Clearing the flag as well lets the next GetCadChecker decide anew; resetting the pointer alone
// would leave it null.
void TDataChecker::FreeCadChecker() {
    CadChecker.reset();
    CadCheckerMade = false;
}

const TCustomCADAccessoryDataChecker* TDataChecker::GetCadChecker(const TPovInfo* Info) {
    // The flag, not the pointer, tells whether the choice was made, so a null result for an
    // invalid version is remembered too. Later calls get the same checker even with another Info,
    // until FreeCadChecker.
    if (!CadCheckerMade) {
        CadCheckerMade = true;
        std::string version;
        if (IsSxfVersionValid(Info, version))
            CadChecker = MakeCadChecker(
                Book, GetCadCheckerClass(Book, version, IsZippedDrawing(Info)), version);
    }
    return CadChecker.get();
}

// Made on first use and dropped when the outermost CheckInformation ends, so the reference must
// not be kept beyond that.
const TAddressChecker& TDataChecker::GetAddressChecker() {
    if (!AddressChecker)
        AddressChecker = std::make_unique<TAddressChecker>(Deliverable.ProgramFolder);
    return *AddressChecker;
}

std::string TDataChecker::ConstructionValue(const char* Name) const {
    const TConstructionFolder* construction = Deliverable.Construction;
    if (construction == nullptr) return {};
    std::string value = InfoValue(construction->ConstructionInfo.get(), Name);
    // The folder's own information is only a fallback for a value that the construction
    // information lacks or leaves empty.
    if (value.empty()) value = InfoValue(construction->GetInfo(), Name);
    return value;
}

// Returns true when the call added no finding, which also holds for a null tree and for a root
// that did not come from an index. Groups are walked by recursion.
bool TDataChecker::CheckInformation(const TCategory* Info, TCheckOptions& CheckOptions) {
    if (Info == nullptr) return true;
    if (const auto* root = dynamic_cast<const TPovInfo*>(Info); root && !root->FromIndex)
        return true;
    // Saved and put back because the calls nest. After the outermost call the earlier pointer is
    // current again, so CheckOptions need not outlive the walk.
    TCheckOptions* previous = Options;
    Options = &CheckOptions;
    const int before = Reports;
    ++Depth;
    for (int i = 0; i < Info->GetCount(); ++i) {
        const TCustomElement* child = Info->GetNode(i);
        if (const auto* group = dynamic_cast<const TCategory*>(child)) {
            CheckInformation(group, CheckOptions);
            // The group's fields have been checked by now, so code 121 follows their own findings.
            // It is reported on the field that CheckAddresses hands back; without one there is no
            // finding. The input is emptied because the fault lies in the group, not in one value.
            if (Book.IsIdKind1() && Book.IsCategory6Or7() && Book.CheckAddressInfo &&
                group->GetName() == "住所情報") {
                const TPovField* first = nullptr;
                if (!CheckAddresses(GetAddressChecker(), *group, first) && first != nullptr) {
                    Record.InputText.clear();
                    ReportError(121, first);
                }
            }
        } else if (const auto* field = dynamic_cast<const TPovField*>(child)) {
            CheckField(*field);
        }
    }
    // Only the outermost call drops the address checker, so the groups of one tree share it.
    if (--Depth == 0) AddressChecker.reset();
    Options = previous;
    return Reports == before;
}

// Exempts original file names from the maximum length. Where only the extension decides,
// M0001_01.XLSX is let through while a .PDF name is still measured.
bool TDataChecker::MayBeLongerFileName(const TPovField& Field, const std::string& Value) const {
    const int kind = FolderKindOf(Field);
    const std::string& name = Field.GetName();
    const bool fileNameField = (kind == 4 && name == "打合せ簿オリジナルファイル名") ||
                               (kind == 5 && name == "施工計画書オリジナルファイル名") ||
                               (kind == 7 && name == "オリジナルファイル名");
    if (!fileNameField) return false;
    if ((Book.IsSeries040Rev8() || Book.IsSeries110Rev4()) && kind == 7) return true;
    const std::string extension = UpperExtension(Value);
    return Book.IsSeries110Rev4() && (kind == 4 || kind == 5) &&
           (extension == ".XLSX" || extension == ".DOCX");
}

// Collects the attribute faults as bits and reports nothing, so CheckField can also use it to ask
// whether another field is in order.
int TDataChecker::AttributeBits(const TPovField& Field) const {
    const TElementAttribute* attribute = Field.Attribute;
    if (attribute == nullptr) return 0;
    const std::int32_t mode = attribute->CheckMode;
    const std::string value = Field.GetText();
    int bits = 0;
    bool required = true;
    if (mode & kRequiredInFilledGroup) required = !CategoryIsEmpty(Field);
    // A registration number of "0" reverses the demand: the field may be empty even if Need is 1,
    // and a filled one gets bit 32.
    if (mode & kBlankWhenNoRegistration) {
        if (InfoValue(Field.Root, "工事実績システム登録番号") == "0") {
            required = false;
            if (!value.empty()) bits |= 32;
        }
    }
    if (attribute->Need == 1 && value.empty() && required) bits |= 1;
    // The Need test above uses the field's own value; the length, date and character tests use the
    // root's alternate text when the mode asks for it.
    const std::string checked =
        (mode & kAlternateText) && Field.Root ? Field.Root->AlternateText : value;
    const int checkLength = attribute->GetCheckLength();
    if (!checked.empty()) {
        // With MultiByte a character counts once however many bytes it takes; otherwise bytes are
        // counted.
        const int length =
            attribute->MultiByte ? CharCount(checked) : static_cast<int>(checked.size());
        // A check length of 0 sets no limit: the element has no length of its own.
        if (mode & kFixedLength) {
            if (checkLength > 0 && length != checkLength) bits |= 4;
        } else if (checkLength > 0 && length > checkLength && !(mode & kNoLengthTest) &&
                   !MayBeLongerFileName(Field, checked)) {
            bits |= 2;
        }
        if ((mode & kDate) && !IsValidDateText(checked, checkLength)) bits |= 16;
    }
    if (attribute->DataType != 0 && !(mode & kNoCharacterTest)) {
        // Text passes when normalizing it for its data type changes nothing. Line feeds are taken
        // out first so that they do not count as a difference.
        const std::string withoutLineFeeds = ReplaceAll(checked, "\n", "");
        if (NormalizeInputText(withoutLineFeeds, attribute->DataType, true) != withoutLineFeeds)
            bits |= 8;
    }
    return bits;
}

// Fills the shared state before any rule runs. The manager's ReportError reads CurrentField and
// Record.Value2 for the message, so both must belong to this field.
void TDataChecker::CheckField(const TPovField& Field) {
    const TElementAttribute* attribute = Field.Attribute;
    CurrentField = &Field;
    Record = TErrorRec();
    Record.ItemName = attribute ? attribute->DisplayName : std::string();
    Record.InputText = Field.GetText();
    Record.Value2 = attribute ? static_cast<std::uint32_t>(attribute->GetCheckLength()) : 0;
    Record.DocumentName = Record.ItemName;

    const int bits = AttributeBits(Field);
    // Pairs of a bit and its error code, reported in this order: bits 18 (2 + 16) give code 11,
    // then 9. Code 0 is a real finding, not a sign of success.
    static constexpr std::pair<int, int> kBitCodes[] = {{1, 0}, {2, 11}, {4, 10},
                                                        {8, 7}, {16, 9}, {32, 86}};
    for (const auto& [bit, code] : kBitCodes)
        if (bits & bit) ReportError(code, &Field);
    // The period is compared only when both dates passed their own tests, so a malformed date gets
    // its own code and not 30 as well.
    if (bits == 0 && Field.GetName() == "工期終了日" && Book.IsCategory2To7()) {
        const auto* start = dynamic_cast<const TPovField*>(FindSiblingText(Field, "工期開始日"));
        if (start && AttributeBits(*start) == 0 && !start->GetText().empty() &&
            !Field.GetText().empty() && !IsDateRangeOrdered(start->GetText(), Field.GetText()))
            ReportError(30, &Field);
    }
    CheckFieldRules(Field);
}

// The rules are independent, so one field can get several codes, in the order below. Without an
// attribute the mode is 0 and the length 0: the rules tied to a mode bit fall away, while those
// tied to a field name still run.
void TDataChecker::CheckFieldRules(const TPovField& Field) {
    static const vcl::TStringList kNoItems;
    const TElementAttribute* attribute = Field.Attribute;
    const std::int32_t mode = attribute ? attribute->CheckMode : 0;
    const vcl::TStrings& items = attribute ? attribute->FixedItems : kNoItems;
    const int checkLength = attribute ? attribute->GetCheckLength() : 0;
    const std::string v = Field.GetText();
    const std::string& n = Field.GetName();
    const int bytes = static_cast<int>(v.size());

    if ((mode & kMustBeBlank) && !v.empty()) ReportError(64, &Field);
    if (Book.IsCategory1() && (mode & kLocationGroup)) {
        const std::string displayName =
            attribute && !attribute->DisplayName.empty() ? attribute->DisplayName : n;
        if (!IsLocationFieldFilled(Book, displayName, Field, 0)) ReportError(1, &Field);
    }
    if ((mode & kNonNegative) && !v.empty()) {
        long long number = 0;
        // Text that is no integer gets the same code as a negative number.
        if (!ToInteger(v, number) || number < 0) ReportError(31, &Field);
    }
    if ((mode & kStartsWithItem) && !StartsWithFixedItem(v, items)) ReportError(63, &Field);
    // The version number is held to its fixed items only under a classic version; for series 780
    // the rule further down compares it with "6.0" under the others.
    if ((mode & kFixedItems) &&
        (n != "工事実績システムバージョン番号" || IsClassicCorinsVersion()) &&
        !IsInFixedItems(v, items))
        ReportError(12, &Field);
    if ((Book.IsSeries110() && Book.IsIdKind4Or7()) || Book.IsSeries110Rev2Up()) {
        if (Book.IsIdKind4Or7() && n == "請負者コード" && v.empty()) ReportError(57, &Field);
        // CheckField gives code 11 for a text that is too long; here it marks one that is too
        // short. Empty text and "0" pass; with a check length of 11, a number of 10 bytes is
        // reported.
        if (n == "工事番号" && !v.empty() && v != "0" && bytes < checkLength)
            ReportError(11, &Field);
    }
    if (Book.IsSeries790() && n == "工事番号" && !v.empty()) {
        // Where "0" is not accepted it is measured like any other number, and so is too short for
        // a check length above 1.
        const bool zeroAccepted =
            !Book.IsSeries790Rev2Up() || Book.IsSeries790Rev2UpKind1Or3Sub00();
        if (!(v == "0" && zeroAccepted) && bytes < checkLength) ReportError(11, &Field);
    }
    if (Book.IsSeries780() && n == "工事実績システムバージョン番号" && !IsClassicCorinsVersion() &&
        !v.empty() && v != "6.0")
        ReportError(12, &Field);
    if (Book.IsSeries100Rev2() && n == "請負者コード" && v.empty()) ReportError(61, &Field);
    if (Book.IsSeries120Sub01Rev4Up()) {
        if (n == "工事番号" && !v.empty() && v != "0" && bytes < checkLength)
            ReportError(11, &Field);
        if (n == "図面ファイル名" && !Book.IsIdKind3Or6Or7() &&
            dynamic_cast<const TDrawFileNameField*>(&Field) && !HasMaintenanceLifeCycle(Field))
            ReportError(103, &Field);
    }
    if ((Book.IsSeries120Sub01Rev4Up() || Book.IsSeries660Rev4Up()) &&
        !IsPlaneCoordinateInZone(Field))
        ReportError(88, &Field);
    // With both ends of the period known, code 65 covers a date on either side; with one end
    // known, 66 means before the start and 67 after the end. For 2003-04-01 to 2003-09-30, the
    // date 2003-10-01 gives 65, or 67 if the start is empty.
    if (Book.CheckOutOfKouki && IsOneOf(n, {"発行日付", "受理日付", "完了日付"}) && !v.empty()) {
        const std::string start = ConstructionValue("工期開始日");
        const std::string end = ConstructionValue("工期終了日");
        const bool beforeStart = !start.empty() && !IsDateRangeOrdered(start, v);
        const bool afterEnd = !end.empty() && !IsDateRangeOrdered(v, end);
        if (!start.empty() && !end.empty()) {
            if (beforeStart || afterEnd) ReportError(65, &Field);
        } else if (!start.empty()) {
            if (beforeStart) ReportError(66, &Field);
        } else if (afterEnd) {
            ReportError(67, &Field);
        }
    }
    if (Book.CheckReverseMeetDate && (n == "受理日付" || n == "完了日付") && !v.empty()) {
        // Each date is compared with the one before it in the sequence 発行日付, 受理日付, 完了日付. If that
        // one is empty, nothing is compared.
        const std::string earlier =
            InfoValue(Field.Root, n == "受理日付" ? "発行日付" : "受理日付");
        if (!earlier.empty() && !IsDateRangeOrdered(earlier, v)) ReportError(82, &Field);
    }
    // Add both records the value and tells whether it was new, so the first use passes and a
    // repeat is reported. The other conditions stand before Add so that skipped values, such as
    // "0" for a SAF file, never enter the list. Each sort of name has its own list, so equal names
    // of different sorts do not collide.
    if ((mode & kNoRepeat) && Options) {
        TCheckValueLists& lists = Options->Lists;
        std::string version;
        if (n == "ラスタファイル名") {
            if (IsSxfVersionValid(Field.Root, version) && !IsEmptyAfterTrim(v) &&
                !lists.RasterFileNames.Add(v))
                ReportError(73, &Field);
        } else if (n == "SAFファイル名") {
            if (IsSxfVersionValid(Field.Root, version) && version != "2.0" && v != "0" &&
                !IsEmptyAfterTrim(v) && !lists.SafFileNames.Add(v))
                ReportError(74, &Field);
        } else if (!IsEmptyAfterTrim(v) && !lists.OriginalFileNames.Add(v)) {
            ReportError(4, &Field);
        }
    }
    if ((mode & kSerial) && Options) {
        if (!IsEmptyAfterTrim(v) && !Options->Lists.SerialNumbers.Add(v)) ReportError(5, &Field);
        // Text that is not empty after trimming has a first byte, so v[0] exists. Both "01" and
        // "0" are reported.
        if (!IsEmptyAfterTrim(v) && v[0] == '0') ReportError(6, &Field);
    }
    if ((mode & kPositionGroup) &&
        (Book.IsCadStandardType1() || (Book.IsCategory2To7() && CategoryIsEmpty(Field)))) {
        // 0 means no finding. The test for e > 0 has to come last, as it would also catch 4, 8 and
        // 10; it turns 1 into code 2 and the remaining values into 3.
        const int e = GetPositionGroupError(Book, Field, 0);
        if (e == 4)
            ReportError(56, &Field);
        else if (e == 8)
            ReportError(105, &Field);
        else if (e == 10)
            ReportError(113, &Field);
        else if (e > 0)
            ReportError(e == 1 ? 2 : 3, &Field);
    }
    if (IsOneOf(n, {"西側境界平面直角座標", "東側境界平面直角座標", "北側境界平面直角座標",
                    "南側境界平面直角座標", "基準点情報平面直角座標X座標",
                    "基準点情報平面直角座標Y座標"}) &&
        !IsPlaneCoordinateText(Book, v))
        ReportError(14, &Field);
    if (Book.IsCategory2To7()) CheckCategoryTwoToSeven(Field);
    if (FolderKindOf(Field) == 4 && Options && Options->OnGetInfo) {
        if (!IsKshDivisionValueSet(Book, Field, Options->OnGetInfo())) ReportError(83, &Field);
    }
    if (FolderKindOf(Field) == 4 && Book.IsCategory4To7() && !Book.IsSeries010() &&
        !Book.IsSeries130Rev3() && !Book.IsSeries600Rev5() &&
        (n == "打合せ簿種類" || n == "管理区分") && !IsMeetingValueAllowed(Book, Field))
        ReportError(84, &Field);
    int corinsCode = -1;
    if (!CheckCorinsField(Field, corinsCode)) ReportError(corinsCode, &Field);
    // Both bits are needed, 0x82000 together; the address code bit alone does not start this
    // lookup.
    if ((mode & kAddressCode) && (mode & kAddressCodeTable) && !v.empty() &&
        !CheckAddressCode(Deliverable.ProgramFolder, CorinsVersion, v))
        ReportError(90, &Field);
    if (Book.IsCadStandardType3Or4()) CheckCadField(Field);
    if (Book.IsCategory6Or7() &&
        (n == "施設情報平面直角座標X座標" || n == "施設情報平面直角座標Y座標") &&
        GetDatum(Field) != 0 && !IsFacilityPlaneInBoundary(Field))
        ReportError(120, &Field);
    // The test concerns the whole boundary but is tied to one of its fields, so the other sides do
    // not repeat it.
    if (Book.IsIdKind1() && Book.IsCategory6Or7() && Book.CheckAddressInfo &&
        n == "西側境界座標経度" && Field.Root &&
        !CheckBoundaryArea(GetAddressChecker(), Field, *Field.Root)) {
        // ReportError sends the shared Record, so the texts are exchanged for this finding and the
        // field's own are put back afterwards.
        const TErrorRec saved = Record;
        Record.ItemName = "境界座標情報";
        Record.InputText.clear();
        ReportError(122, &Field);
        Record.ItemName = saved.ItemName;
        Record.InputText = saved.InputText;
    }
}

void TDataChecker::CheckCategoryTwoToSeven(const TPovField& Field) {
    const TElementAttribute* attribute = Field.Attribute;
    const std::int32_t mode = attribute ? attribute->CheckMode : 0;
    const std::string v = Field.GetText();
    const std::string& n = Field.GetName();
    // Finds the gap in a partly filled group. Elements with Need 1 are left out here because
    // AttributeBits covers their empty values.
    if ((mode & kWholeGroup) && !(attribute && attribute->Need == 1) && !CategoryIsEmpty(Field) &&
        v.empty())
        ReportError(17, &Field);
    if ((mode & kLocationGroup) && !IsBankCodeSet(Book, Field)) ReportError(19, &Field);
    // For this standard type the coordinate, layer and drawing rules below are skipped.
    if (Book.IsCadStandardType1()) return;
    if (mode & kLatitudeLongitude) {
        TLatitudeLongitudeRange area;
        const int code = CheckLatitudeLongitude(Book, Field, area);
        // CurrentArea lends the local area to the message of code 27. It must be set back before
        // the block ends, or it would point to an object that is gone.
        if (code == 27) CurrentArea = &area;
        if (code != -1) ReportError(code, &Field);
        CurrentArea = &Book.LatitudeLongitudeRange;
    }
    if ((mode & kNewLayer) && Options && !IsEmptyAfterTrim(v) &&
        !Options->Lists.NewLayerNames.Add(v))
        ReportError(16, &Field);
    // These exemptions concern only the layer name rule with code 18; the repeat test above still
    // applies to the same names.
    const bool exempt =
        (Book.IsSeries090Rev4Up() && !Book.IsSeries090Rev13Up() && v == "C-OTRS-DIM") ||
        Book.IsSeries740Rev1Up() || (Book.IsSeries400Rev2() && v == "C-WORK") ||
        (Book.IsSeries630Kind4Or7Rev2() && StartsWith(v, "C-OTRS-")) || Book.IsSeries631Rev2();
    if (!exempt && !(Book.IsSeries840Rev2Up() && StartsWith(v, "C-WORK")) &&
        n == "新規レイヤ-略語" && !v.empty()) {
        int objectKeta = Book.LayerInfo.ObjectKeta;
        int elemKeta = Book.LayerInfo.ElemKeta;
        // Moves one position from the element part to the object part and keeps the total: 4 and 4
        // would become 5 and 3.
        if (Book.IsSeries090Rev13Up() && StartsWith(v, "C-OTRS-DIM")) {
            ++objectKeta;
            --elemKeta;
        }
        if (IsInvalidLayerName(v, objectKeta, elemKeta, Book.LayerInfo.UserKeta,
                               Book.IsCadStandardType4()))
            ReportError(18, &Field);
    }
    if (n == "対象工種-数値" && !v.empty() && !Book.IsSeries631Rev1() &&
        !IsFolderWorkType(Deliverable, Field)) {
        ReportError(42, &Field);
        // Turns off the drawing kind tests below, for this field and for later ones checked with
        // the same options; nothing here turns them on again. The order of the fields in the tree
        // therefore matters.
        if (Options) Options->DrawingTypeChecks = false;
    }
    const bool drawingKinds = Options && Options->DrawingTypeChecks && Book.IsCadStandardType2To4();
    if (drawingKinds && n == "追加図面種類-略語" && !Book.IsSeries631()) {
        const TDrawingKindFinding finding = CheckAdditionalDrawingKind(Book, Deliverable, Field);
        // Code 58 belongs to another field, the drawing file name, so the whole Record is
        // exchanged to describe that field and then restored.
        if (finding.Code == 58 && finding.Field) {
            const TErrorRec saved = Record;
            Record.ItemName = "図面ファイル名";
            Record.InputText = finding.Field->GetText();
            ReportError(58, finding.Field);
            Record = saved;
        } else if (finding.Code != -1) {
            ReportError(finding.Code, &Field);
        }
    }
    if (drawingKinds && n == "図面ファイル名" && !Book.IsBookType8() && Book.IsIdKind3Or6Or7() &&
        (!Book.IsCategory4To7() || Book.IsSeries010Rev5())) {
        const int code = CheckDrawingKind(Book, Deliverable, Field);
        if (code != -1) ReportError(code, &Field);
    }
}

void TDataChecker::CheckCadField(const TPovField& Field) {
    const std::string& n = Field.GetName();
    if (n != "SAFファイル名" && n != "ラスタファイル数" && n != "ラスタファイル名") return;
    // The checker is null when the SXF version was not valid, and is passed on all the same. It is
    // chosen from the first root that asks, so a tree with another version needs FreeCadChecker
    // first.
    const TCustomCADAccessoryDataChecker* checker = GetCadChecker(Field.Root);
    for (int code : CheckCadAccessoryField(checker, Field, Deliverable.AttachedFileState))
        ReportError(code, &Field);
}
