/*
 * Holds one photo record as numbered text fields and checks it against the standard that
 * CurrentEntType returns. Plain fields live in FTexts and fields 39 to 47 in string lists, and
 * some plain fields mirror the first lines of a list: SetValueRaw pushes a plain text into its
 * list, ListChanged pushes list lines back out, and both stop once the values are equal. A changed
 * field gets state 3. The checks keep one bit mask per kind of fault, filled at the first query
 * and dropped by Clear and Assign, and kFieldItems links field numbers to the items of the
 * standard.
 */
#include "desktop/photocheck/pct_info.h"

#include <cstdio>

#include "desktop/common/base/kstring.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// The index is the field number, shared with kFieldNames and kFieldItems and written as a bare
// number in the code below, so entries must not be inserted or reordered. Too few entries would
// still compile and leave null pointers at the end.
constexpr std::array<const char*, 51> kFieldCodes = {
    "PctLBn",   "PctKbn", "KshNam", "SbtNam", "SaiNam", "PctTtl",   "PctKR1",   "PctKR2",
    "PctKR3",   "PctPlc", "PctFNm", "RefFN1", "RefFN2", "RefFN3",   "PctFlg",   "PctYMD",
    "PctFIR",   "AddIfR", "FlmNum", "KomNum", "PctIfR", "SkoKan",   "SkoKnR",   "JkyExR",
    "UkeExR",   "HtsExR", "PctIR1", "PctIR2", "PctIR3", "PctMIMID", "RedMM1ID", "RefMM2ID",
    "RefMM3ID", "ExtInf", "SktID",  "KmkSel", "SrlNum", "MdaNum",   "PctFJN",   "PctKRX",
    "RefFNX",   "RefFJX", "RefTtX", "RefMIX", "AddIRX", "TPcIRX",   "SkoKRX",   "PctIRX",
    "DaiPct",   "TeiPct", "FrqPct"};

constexpr std::array<const char*, 51> kFieldNames = {"写真-大分類",
                                                     "写真区分",
                                                     "工種",
                                                     "種別",
                                                     "細別",
                                                     "写真タイトル",
                                                     "工種区分予備1",
                                                     "工種区分予備2",
                                                     "工種区分予備3",
                                                     "撮影箇所",
                                                     "ファイル名",
                                                     "参考図ファイル名1",
                                                     "参考図ファイル名2",
                                                     "参考図ファイル名3",
                                                     "整理フラグ",
                                                     "撮影年月日",
                                                     "写真ファイル情報予備",
                                                     "付加情報予備",
                                                     "フィルム番号",
                                                     "コマ番号",
                                                     "撮影情報予備",
                                                     "施工管理値",
                                                     "施工管理値予備",
                                                     "状況説明予備",
                                                     "請負者説明文",
                                                     "発注者説明文",
                                                     "写真情報予備1",
                                                     "写真情報予備2",
                                                     "写真情報予備3",
                                                     "写真MIME",
                                                     "参考図1-MIME",
                                                     "参考図2-MIME",
                                                     "参考図3-MIME",
                                                     "現在未使用",
                                                     "測点ID",
                                                     "項目選択情報",
                                                     "シリアル番号",
                                                     "メディア番号",
                                                     "ファイル日本語名",
                                                     "工種区分予備",
                                                     "参考図ファイル名",
                                                     "参考図ファイル日本語名",
                                                     "参考図タイトル",
                                                     "参考図MIME",
                                                     "付加情報予備（複）",
                                                     "撮影情報予備（複）",
                                                     "施工管理値予備（複）",
                                                     "写真情報予備",
                                                     "代表写真",
                                                     "提出写真",
                                                     "提出頻度写真"};

// The field's item position per table, in the order of TItemTable (DTD 1, DTD 2,
// DTD 3 and 4, DTD 5, expressway-2012, Hokkaido); -1 none.
constexpr int N = -1;
// Field 15, for example, is item 19 for DTD 1, item 16 for DTD 3 and item 14 for expressway-2012.
// An item number may stand only once in a column, because ItemToField returns the first match.
// Field 51, the last row, has an item in the Hokkaido column alone.
constexpr std::array<std::array<int, 6>, kPctFieldCount> kFieldItems = {{
    {5, 6, 4, 4, 3, 4},       {6, 7, 5, 5, 4, 5},      {7, 8, 6, 6, 5, 6},
    {8, 9, 7, 7, 6, 7},       {9, 10, 8, 8, 7, 8},     {10, 11, 9, 9, 8, 9},
    {11, N, N, N, N, N},      {12, N, N, N, N, N},     {13, N, N, N, N, N},
    {17, 18, 15, 15, 13, 15}, {1, 1, 1, 1, 1, 1},      {14, N, N, N, N, N},
    {15, N, N, N, N, N},      {16, N, N, N, N, N},     {3, N, N, N, N, N},
    {19, 19, 16, 16, 14, 16}, {4, 5, N, N, N, N},      {18, N, N, N, N, N},
    {20, N, N, N, N, N},      {21, N, N, N, N, N},     {22, N, N, N, N, N},
    {23, 21, 18, 19, 15, 19}, {24, N, N, N, N, N},     {25, 23, N, N, N, N},
    {26, 24, 19, 20, 16, 20}, {27, N, N, N, N, N},     {28, N, N, N, N, N},
    {29, N, N, N, N, N},      {30, N, N, N, N, N},     {31, 4, N, N, N, N},
    {32, N, N, N, N, N},      {33, N, N, N, N, N},     {34, N, N, N, N, N},
    {N, N, N, N, N, N},       {N, N, N, N, N, N},      {N, N, N, N, N, N},
    {0, 0, 0, 0, 0, 0},       {2, 3, 3, 3, 2, 3},      {N, 2, 2, 2, N, 2},
    {N, 12, 10, 10, 9, 10},   {N, 13, 11, 11, 10, 11}, {N, 14, 12, 12, N, 12},
    {N, 15, 13, 13, 11, 13},  {N, 16, N, N, N, N},     {N, 17, 14, 14, 12, 14},
    {N, 20, N, N, N, N},      {N, 22, N, N, N, N},     {N, 25, N, N, N, N},
    {N, N, 17, 17, N, 17},    {N, N, N, N, N, N},      {N, N, N, 18, N, 18},
    {N, N, N, N, N, 21},
}};

struct Mirror {
    int list;
    int first;
    int count;
};

// The list fields 39 to 47 and the plain fields they mirror.
constexpr std::array<Mirror, 9> kMirrors = {{
    {39, 6, 3},
    {40, 11, 3},
    {41, -1, 0},
    {42, -1, 0},
    {43, 30, 3},
    {44, -1, 0},
    {45, 20, 1},
    {46, 22, 1},
    {47, 26, 3},
}};

bool IsListField(int Field) {
    return Field >= kFirstListField && Field <= kLastListField;
}

bool ValidField(int Field) {
    return Field >= 0 && Field < kPctFieldCount;
}

// Bit 63 tells a mask that was worked out and found nothing from one that was never filled. Field
// numbers must stay below 63 to leave it free.
constexpr std::uint64_t kComputed = std::uint64_t{1} << 63;

int TableColumn() {
    return static_cast<int>(CurrentEntType()->ItemTable());
}

}  // namespace

// Field 51 is valid in the record but has no entry here, so it gives an empty string, as a number
// out of range does.
std::string PctFieldCode(int Field) {
    return Field >= 0 && Field < 51 ? kFieldCodes[Field] : "";
}

std::string PctFieldName(int Field) {
    return Field >= 0 && Field < 51 ? kFieldNames[Field] : "";
}

// ---- TPIStrings ----

std::string TPIStrings::Get(int Index) const {
    // A read past the end counts as an empty line; Put and FirstLinesEmpty rely on this.
    return Index >= 0 && Index < GetCount() ? Strings(Index) : std::string();
}

void TPIStrings::Put(int Index, std::string S) {
    // Equal text returns early, which ends the round trip between a list and its plain fields.
    // Empty text past the end is dropped too, since Changed would trim that line anyway.
    if (Index < 0 || S == Get(Index) || (S.empty() && Index >= GetCount())) return;
    // The update bracket keeps Changed from trimming the padding lines; without it each added
    // empty line would be deleted at once and the loop would not end. Put(2, "x") on an empty list
    // gives "", "", "x" and one notification.
    BeginUpdate();
    while (GetCount() <= Index) Add("");
    vcl::TStringList::Put(Index, std::move(S));
    EndUpdate();
}

void TPIStrings::SetUpdateState(bool Updating) {
    // The flag is set before the base call because the end of an update makes the base call
    // Changed, which must already see it false in order to trim.
    FUpdating = Updating;
    vcl::TStringList::SetUpdateState(Updating);
}

void TPIStrings::Changed() {
    // Delete calls Changed again, and the guard stops that recursion. Only trailing empty lines
    // go; one between filled lines stays, so later lines keep their position and their mirrored
    // field.
    if (FInChanged) return;
    FInChanged = true;
    if (!FUpdating)
        while (GetCount() > 0 && Strings(GetCount() - 1).empty()) Delete(GetCount() - 1);
    vcl::TStringList::Changed();
    FInChanged = false;
}

// ---- TCustomPctInfo ----

TCustomPctInfo::TCustomPctInfo() {
    for (const Mirror& m : kMirrors) {
        // The last argument is the highest mirrored line, -1 for none, so the loop in ListChanged
        // does not run for such a list.
        auto list = std::make_unique<TPIStrings>(m.list, m.first, m.count > 0 ? m.count - 1 : -1);
        list->OnChange = vcl::TNotifyEvent::Bind<&TCustomPctInfo::ListChanged>(this);
        FLists[m.list - kFirstListField] = std::move(list);
    }
    Clear();
}

TCustomPctInfo::~TCustomPctInfo() {
    // Unhooked first, so that no list can call back into a record that is being destroyed.
    for (auto& list : FLists) list->OnChange = {};
}

void TCustomPctInfo::Clear() {
    for (auto& list : FLists) {
        // The handler is off while the list empties, so ListChanged does not walk the mirrored
        // fields and mark them changed; their texts are wiped directly below.
        list->OnChange = {};
        list->Clear();
        list->OnChange = vcl::TNotifyEvent::Bind<&TCustomPctInfo::ListChanged>(this);
    }
    for (std::string& t : FTexts) t.clear();
    FTexts[49] = '1';  // a char: GCC 12 takes the copy of a one-byte literal for an overlap
    FStates.fill(0);
    FStationNumber = -1;
    FKmkSel.fill(false);
    FMasks.fill(0);
}

void TCustomPctInfo::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TCustomPctInfo*>(Source);
    if (!other) {
        vcl::TPersistent::Assign(Source);
        return;
    }
    RecordId = other->RecordId;
    // Ascending order copies the plain fields before the lists, so the full list text has the last
    // word over lines put there by its mirrors.
    for (int f = 0; f < kPctFieldCount; ++f) SetValue(f, other->Value(f));
    // Copied after the values, because SetValue has just set the state of each differing field to
    // 3.
    FStates = other->FStates;
    FStationNumber = other->FStationNumber;
    FKmkSel = other->FKmkSel;
    FMasks.fill(0);
}

TPIStrings* TCustomPctInfo::List(int Field) const {
    return IsListField(Field) ? FLists[Field - kFirstListField].get() : nullptr;
}

std::string TCustomPctInfo::Value(int Field) const {
    if (!ValidField(Field)) return {};
    if (const TPIStrings* list = List(Field)) return list->GetText();
    return FTexts[Field];
}

void TCustomPctInfo::SetValue(int Field, const std::string& Text) {
    // An unchanged text leaves the state alone and also ends the recursion from ListChanged.
    if (ValidField(Field) && Text != Value(Field)) SetValueRaw(Field, Text, true);
}

void TCustomPctInfo::SetValueRaw(int Field, const std::string& Text, bool Mark) {
    if (!ValidField(Field)) return;
    if (TPIStrings* list = List(Field)) {
        list->SetText(Text);
    } else {
        // Stored before Put, because Put fires ListChanged, which compares the line with this text
        // and has to find them equal.
        FTexts[Field] = Text;
        for (const Mirror& m : kMirrors)
            if (m.count > 0 && Field >= m.first && Field < m.first + m.count)
                List(m.list)->Put(Field - m.first, Text);
    }
    // Mark covers this field only. A list that changes on the way gets state 3 from ListChanged
    // regardless.
    if (Mark) FStates[Field] = 3;
}

void TCustomPctInfo::ListChanged(vcl::TObject* Sender) {
    auto* list = static_cast<TPIStrings*>(Sender);
    FStates[list->Field] = 3;
    // Setting list 40 to two lines fills fields 11 and 12 and empties field 13. Field 13 is marked
    // changed only if it held text before.
    for (int k = 0; k <= list->MirrorLast; ++k) {
        const int field = list->FirstMirror + k;
        if (k < list->GetCount())
            SetValue(field, list->Get(k));
        else
            SetValueRaw(field, "", !FTexts[field].empty());
    }
}

std::uint8_t TCustomPctInfo::State(int Field) const {
    return ValidField(Field) ? FStates[Field] : 0;
}

void TCustomPctInfo::SetState(int Field, std::uint8_t AState) {
    if (ValidField(Field)) FStates[Field] = AState;
}

void TCustomPctInfo::ReplaceStates(std::uint8_t From, std::uint8_t To) {
    for (std::uint8_t& s : FStates)
        if (s == From) s = To;
}

std::string TCustomPctInfo::KmkSelText() const {
    // Flag k is bit k, and 40 flags make ten hex digits: flags 0 and 4 alone give "0000000011".
    std::uint64_t bits = 0;
    for (int k = 0; k < 40; ++k)
        if (FKmkSel[k]) bits |= std::uint64_t{1} << k;
    char text[24];
    std::snprintf(text, sizeof text, "%010llX", static_cast<unsigned long long>(bits));
    return text;
}

void TCustomPctInfo::SetKmkSelText(const std::string& Text) {
    // The "$" prefix makes the conversion read hexadecimal. Text that is not a number gives 0 and
    // so clears all the flags, and bits above 39 are ignored.
    const std::uint64_t bits = static_cast<std::uint64_t>(vcl::StrToInt64Def("$" + Text, 0));
    bool changed = false;
    for (int k = 0; k < 40; ++k) {
        const bool flag = (bits >> k) & 1;
        if (FKmkSel[k] != flag) changed = true;
        FKmkSel[k] = flag;
    }
    // The flags are kept outside FTexts, so SetValue never sees them and the state has to be set
    // by hand, as for the station number.
    if (changed) FStates[35] = 3;
}

void TCustomPctInfo::SetStationNumber(int N) {
    if (N == FStationNumber) return;
    FStationNumber = N;
    FStates[34] = 3;
}

void TCustomPctInfo::SetExtInf(std::uint32_t N) {
    // Zero is stored as an empty text, other values as eight hex digits: 31 becomes "0000001F".
    char text[16] = "";
    if (N != 0) std::snprintf(text, sizeof text, "%08X", N);
    SetValue(33, text);
}

void TCustomPctInfo::SetPctFlg(int N) {
    // Anything but a single digit falls back to "0", so 12 and -1 are both stored as "0".
    SetValue(14, std::to_string(N >= 0 && N <= 9 ? N : 0));
}

vcl::TDateTime TCustomPctInfo::ShootingDate() const {
    const std::string& t = FTexts[15];
    // The text is read as four digits of year, two of month and two of day. A short text, a
    // non-numeric part or an impossible date gives 0, and so does "00000000", which
    // SetShootingDate writes for no date.
    if (t.size() < 8) return 0;
    int year, month, day;
    if (!vcl::TryStrToInt(t.substr(0, 4), year) || !vcl::TryStrToInt(t.substr(4, 2), month) ||
        !vcl::TryStrToInt(t.substr(6, 2), day))
        return 0;
    vcl::TDateTime date = 0;
    return vcl::TryEncodeDate(year, month, day, date) ? date : 0;
}

void TCustomPctInfo::SetShootingDate(vcl::TDateTime Date) {
    SetValue(15, Date > 0 ? vcl::FormatDateTime("yyyymmdd", Date) : "00000000");
}

void TCustomPctInfo::SetDaiPct(bool Flag) {
    // Off is an empty text here, not "0" as in the next two setters, because CheckRequired takes
    // any non-empty field 48 as on.
    SetValue(48, Flag ? "1" : "");
}

void TCustomPctInfo::SetTeiPct(bool Flag) {
    SetValue(49, Flag ? "1" : "0");
}

void TCustomPctInfo::SetFrqPct(bool Flag) {
    SetValue(50, Flag ? "1" : "0");
}

int TCustomPctInfo::FieldToItem(int Field) {
    return ValidField(Field) ? kFieldItems[Field][TableColumn()] : -1;
}

int TCustomPctInfo::ItemToField(int Item) {
    const int column = TableColumn();
    // The test for a negative item is needed because -1 fills many rows and would otherwise match
    // the first field without an item.
    for (int f = 0; f < kPctFieldCount; ++f)
        if (Item >= 0 && kFieldItems[f][column] == Item) return f;
    return -1;
}

int TCustomPctInfo::ItemNeed(int Field) {
    const int item = FieldToItem(Field);
    // 4 stands for a field the standard does not have, so "ItemNeed(...) <= 3" in the checks means
    // that the item exists.
    return item < 0 ? 4 : CurrentEntType()->PctItems.Item(item).Need();
}

int TCustomPctInfo::ItemKind(int Field) {
    const int item = FieldToItem(Field);
    return item < 0 ? 4 : CurrentEntType()->PctItems.Item(item).Kind();
}

// ---- Checks ----

bool TCustomPctInfo::MaskClear(Mask M) {
    return (FMasks[M] & kComputed) == 0;
}

void TCustomPctInfo::SetMaskBit(Mask M, int Field, bool Flag) {
    if (!ValidField(Field)) return;
    // Setting a single bit also marks the whole mask as computed, so a later query no longer
    // starts the scan.
    FMasks[M] |= kComputed;
    const std::uint64_t bit = std::uint64_t{1} << Field;
    FMasks[M] = Flag ? FMasks[M] | bit : FMasks[M] & ~bit;
}

void TCustomPctInfo::ComputeMask(Mask M) {
    if (M == kInvalid) {
        CheckValues();
        return;
    }
    // Marked up front, so the mask counts as computed even when no item leads to a field. Fields
    // without an item in the current standard are not visited and keep a 0 bit.
    FMasks[M] |= kComputed;
    const int items = CurrentEntType()->PctItems.Count();
    for (int i = 0; i < items; ++i) {
        const int field = ItemToField(i);
        if (field < 0) continue;
        if (M == kMissing) CheckRequired(field);
        if (M == kTooLong) CheckLength(field);
        if (M == kHead) CheckHead(field);
    }
}

bool TCustomPctInfo::MaskBit(Mask M, int Field) {
    if (MaskClear(M)) ComputeMask(M);
    return ValidField(Field) && ((FMasks[M] >> Field) & 1);
}

bool TCustomPctInfo::FirstLinesEmpty(int ListField) const {
    // Each line of list 40 needs a filled partner line in the other list. With three lines in list
    // 40, a list of two lines gives true, since its third reads as empty; with none the answer is
    // false. ListField must be a list field, or List returns null.
    const int n = List(40)->GetCount();
    const TPIStrings* list = List(ListField);
    for (int i = 0; i < n; ++i)
        if (list->Get(i).empty()) return true;
    return false;
}

void TCustomPctInfo::CheckRequired(int Field) {
    const TEntType* standard = CurrentEntType();
    const int need = ItemNeed(Field);
    const std::string text = Value(Field);
    bool missing = false;
    if (need == 1) {
        if (Field == 15) {
            missing = text.empty() || text == "00000000";
        } else if (Field == 48 || Field == 50) {
            // An empty flag is a valid answer at this stage; the rules for fields 48 and 50
            // further down decide whether it has to be set.
            missing = false;
        } else if ((Field == 40 || Field == 41 || Field == 42 || Field == 44) &&
                   standard->DTDVer >= 3) {
            // From DTD 3 on these lists matter only when list 40 has lines, and then each of those
            // lines needs its partner. Field 40 itself is never missing here.
            missing = List(40)->GetCount() > 0 && Field != 40 && FirstLinesEmpty(Field);
        } else {
            // Besides an empty text, an empty line inside or at the start counts as missing:
            // "a\r\n\r\nb" fails although it holds text.
            missing = text.empty() || text.find("\r\n\r\n") != std::string::npos ||
                      text.rfind("\r\n", 0) == 0;
        }
    } else if (standard->ChkKsh && Field >= 2 && Field <= 4 && text.empty() && UsesKshGuide()) {
        // Fields 2 to 4 use digits 1 to 3 of the category's entry, and a digit of 2 makes the
        // field required. A category that is not found asks for nothing.
        const int category = standard->Kss.IndexOf(Value(1));
        missing = category >= 0 && standard->Kss.Digit(category, Field - 1) == 2;
    }
    if (!missing) {
        if (Field == 42 && standard->DTDVer > 1 && need == 2) {
            missing = FirstLinesEmpty(42);
        } else if (Field == 21 && standard->DTDVer == 2 && need == 2 && vcl::Trim(text).empty()) {
            // Field 21 may stay blank as long as list 46 is blank too; one filled line there makes
            // it required.
            const TPIStrings* values = List(46);
            for (int i = 0; i < values->GetCount() && !missing; ++i)
                missing = !values->Get(i).empty();
        }
    }
    // These rules assign the result instead of adding to it, so they run only while nothing is
    // missing; otherwise they could overwrite a fault already found.
    if (!missing) {
        if (Field == 9 && standard->IsPctPlcNeeded(Value(1))) missing = text.empty();
        if (Field == 48 && standard->IsPctDaiNeeded(Value(1))) missing = text.empty();
        if (Field == 50 && standard->IsFrqPctIsOne()) missing = text != "1";
        if (Field == 38 && standard->FjnNeedDaiPct() == 1 && !Value(48).empty())
            missing = text.empty();
    }
    SetRequiredMissing(Field, missing);
}

void TCustomPctInfo::CheckLength(int Field) {
    const TEntType* standard = CurrentEntType();
    // The limit counts characters for the expressway standards and bytes for the others, so the
    // same Japanese text can pass one and fail the other.
    const bool inBytes = !standard->IsExpressway();
    const auto measure = [&](const std::string& t) {
        return inBytes ? static_cast<int>(t.size()) : CharCount(t);
    };
    int length = 0;
    if (Field >= 10 && Field <= 13) {
        // These fields can hold a folder in front of the file name, and only the name counts
        // towards the limit.
        length = measure(vcl::ExtractFileName(Value(Field)));
    } else if (const TPIStrings* list = List(Field)) {
        // The limit applies to each line, so the longest one decides: lines of 2 and 4 give 4,
        // which passes a limit of 4 and fails a limit of 3.
        for (int i = 0; i < list->GetCount(); ++i) {
            const std::string line =
                Field == 40 ? vcl::ExtractFileName(list->Get(i)) : list->Get(i);
            length = std::max(length, measure(line));
        }
    } else {
        length = measure(Value(Field));
    }
    const int item = FieldToItem(Field);
    SetTooLong(Field,
               ItemNeed(Field) <= 3 && item >= 0 && standard->PctItemMaxLength(item) < length);
}

void TCustomPctInfo::CheckValues() {
    // Marked before the early return below, or a standard of family 2 would run this check again
    // at each query.
    FMasks[kInvalid] |= kComputed;
    const TEntType* standard = CurrentEntType();
    if (standard->StandardFamily() == 2) return;
    if (standard->DTDVer == 1 && ItemNeed(14) <= 3)
        SetInvalid(14, Value(14) != "0" && Value(14) != "1");
    TEntInfo& info = EntInfo();
    if (ItemNeed(0) <= 3) SetInvalid(0, !info.IsLargeCategory(Value(0)));
    // Field 1 is compared with the category list only when field 0 is "工事"; for other values its
    // bit stays 0.
    if (Value(0) == "工事" && ItemNeed(1) <= 3)
        SetInvalid(1, !info.IsCategory(Value(1), Value(50) == "1" || standard->IsForceCheckKbn()));
}

void TCustomPctInfo::CheckHead(int Field) {
    if (Field != 38) return;
    const std::string head = CurrentEntType()->FjnHead();
    const std::string& text = FTexts[38];
    // rfind with position 0 is a starts-with test: the prefix "P" accepts "P01" and flags "01P".
    // An empty prefix or an empty text is no mismatch.
    SetHeadMismatch(38, !head.empty() && !text.empty() && text.rfind(head, 0) != 0);
}

// The query is not const: the first one after Clear or Assign works out the mask for all fields,
// and later ones just read their bit.
bool TCustomPctInfo::IsRequiredMissing(int Field) {
    return MaskBit(kMissing, Field);
}
void TCustomPctInfo::SetRequiredMissing(int Field, bool Flag) {
    SetMaskBit(kMissing, Field, Flag);
}
bool TCustomPctInfo::IsTooLong(int Field) {
    return MaskBit(kTooLong, Field);
}
void TCustomPctInfo::SetTooLong(int Field, bool Flag) {
    SetMaskBit(kTooLong, Field, Flag);
}
bool TCustomPctInfo::IsInvalid(int Field) {
    return MaskBit(kInvalid, Field);
}
void TCustomPctInfo::SetInvalid(int Field, bool Flag) {
    SetMaskBit(kInvalid, Field, Flag);
}
bool TCustomPctInfo::IsHeadMismatch(int Field) {
    return MaskBit(kHead, Field);
}
void TCustomPctInfo::SetHeadMismatch(int Field, bool Flag) {
    SetMaskBit(kHead, Field, Flag);
}

namespace {

// Cuts off the computed bit. Without this, a mask that was worked out and found no fault would
// still differ from 0, and the three tests below would fail each record.
constexpr std::uint64_t kFieldBits = (std::uint64_t{1} << kPctFieldCount) - 1;

}  // namespace

bool TCustomPctInfo::AllRequiredPresent() {
    if (MaskClear(kMissing)) ComputeMask(kMissing);
    return (FMasks[kMissing] & kFieldBits) == 0;
}

bool TCustomPctInfo::AllLengthsValid() {
    if (MaskClear(kTooLong)) ComputeMask(kTooLong);
    return (FMasks[kTooLong] & kFieldBits) == 0;
}

bool TCustomPctInfo::AllHeadsValid() {
    if (MaskClear(kHead)) ComputeMask(kHead);
    return (FMasks[kHead] & kFieldBits) == 0;
}

bool TCustomPctInfo::UsesKshGuide() const {
    const TEntType* standard = CurrentEntType();
    // Below DTD 5 the guide applies to all photos; from DTD 5 on, only when the standard ignores
    // the frequency flag or field 50 is "1".
    return standard->DTDVer < 5 || standard->IsCheckKshIgnoreFrq() || FTexts[50] == "1";
}

bool TCustomPctInfo::IsDateInRange(const std::string& From, const std::string& To) const {
    const auto number = [](const std::string& t) {
        return ParseLeadingInt(ReplaceAll(t, "-", ""));
    };
    const int date = number(FTexts[15]);
    // Both bounds are inclusive and an empty one is open. With the hyphens removed, year-month-day
    // texts compare as eight-digit numbers.
    if (!From.empty() && number(From) > date) return false;
    if (!To.empty() && number(To) < date) return false;
    return true;
}
