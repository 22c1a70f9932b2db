#include "desktop/photocheck/ent_type.h"

#include <algorithm>
#include <array>
#include <memory>

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/csv_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/photocheck/checker_tools.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/photo_text.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/exceptions.h"
#include "platform/vcl/rtl/text_functions.h"

const char* const NoDuplicateRefKey = "NoDuplicateRef";

// ---- Items ----

namespace {

int DigitAt(const std::string* Digits, int Index) {
    if (!Digits || Index < 1 || Index > static_cast<int>(Digits->size())) return 4;
    const char c = (*Digits)[Index - 1];
    return c >= '0' && c <= '9' ? c - '0' : 4;
}

void PutDigit(std::string* Digits, int Index, int Value) {
    if (!Digits || Index < 1) return;
    if (static_cast<int>(Digits->size()) < Index) Digits->resize(Index, '4');
    (*Digits)[Index - 1] = std::to_string(Value)[0];
}

}  // namespace

int TEntItem::Need() const {
    return DigitAt(FNeed, Index);
}

int TEntItem::Kind() const {
    return DigitAt(FKind, Index);
}

void TEntItem::SetNeed(int Value) {
    PutDigit(FNeed, Index, Value);
}

void TEntItem::SetKind(int Value) {
    PutDigit(FKind, Index, Value);
}

TEntItems::TEntItems() {
    FCursor.FNeed = &Need;
    FCursor.FKind = &Kind;
}

TEntItems::TEntItems(const TEntItems& Other) : Need(Other.Need), Kind(Other.Kind) {
    FCursor.FNeed = &Need;
    FCursor.FKind = &Kind;
}

TEntItems& TEntItems::operator=(const TEntItems& Other) {
    Need = Other.Need;
    Kind = Other.Kind;
    return *this;
}

TEntItem& TEntItems::Item(int I) {
    FCursor.Index = I + 1;
    return FCursor;
}

// ---- Categories ----

namespace {

struct DefaultCategory {
    const char* name;
    const char* kssIdx;
};

constexpr std::array<DefaultCategory, 8> kDefaultCategories = {{
    {"着手前及び完成写真", "000"},
    {"施工状況写真", "333"},
    {"安全管理写真", "300"},
    {"使用材料写真", "333"},
    {"品質管理写真", "200"},
    {"出来形管理写真", "222"},
    {"災害写真", "000"},
    {"その他", "000"},
}};

}  // namespace

void TEntTypeKss::LoadDefaults() {
    Clear();
    for (const DefaultCategory& c : kDefaultCategories) Add(c.name, c.kssIdx);
}

void TEntTypeKss::LoadFromInfo(const std::string& Code) {
    Clear();
    TEntInfo& info = EntInfo();
    TTreeIniItem* tree = info.CodeNode(Code, "KbnTree");
    const std::string list = tree ? GetStringsValue(tree->Lines, "KssItem") : std::string();
    if (list.empty()) {
        LoadDefaults();
        return;
    }
    TTreeIniItem* categories = info.CodeNode(Code, "KbnTree\\" + list);
    for (int i = 0; categories && i < categories->GetCount(); ++i) {
        const TTreeIniItem* item = categories->GetChild(i);
        Add(GetStringsValue(item->Lines, "Name"), GetStringsValueDef(item->Lines, "KssIdx", "333"));
    }
}

void TEntTypeKss::Add(const std::string& Name, const std::string& KssIdx) {
    if (Name.empty() || KssIdx.empty()) return;
    FItems.push_back({Name, KssIdx});
}

int TEntTypeKss::IndexOf(const std::string& Name) const {
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name == Name) return static_cast<int>(i);
    return -1;
}

const TEntTypeKssItem* TEntTypeKss::Items(int I) const {
    return I >= 0 && I < Count() ? &FItems[I] : nullptr;
}

int TEntTypeKss::Digit(int Item, int Level) const {
    const TEntTypeKssItem* item = Items(Item);
    if (!item || Level < 1 || Level > static_cast<int>(item->KssIdx.size())) return 0;
    const char c = item->KssIdx[Level - 1];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

std::string TEntTypeKss::Symbol(int Item, int Level) const {
    switch (Digit(Item, Level)) {
        case 1:
            return "◎";
        case 2:
            return "○";
        case 3:
            return "△";
        default:
            return "×";
    }
}

// ---- Built-in definitions ----

struct TEntType::Definition {
    const char* version;
    int dtdVer;
    const char* name;  // null: "国土交通省" and the edition of the DTD version
    const char* basNeed;
    const char* basKind;
    const char* kojNeed;
    const char* kojKind;
    const char* pctNeed;
    const char* pctKind;
    const char* code;
    const char* baseName;  // null: the same as the name
};

// The definitions, in the order constructor, H14.7, expressway H24.7, H16.6,
// provisional H18.1, H18.1, H20.5.
static const std::array<TEntType::Definition, 7> kDefinitions = {{
    {"100", 1, nullptr, "111322223", "322441444", "112111112211233", "334443344434344",
     "11123112221333222232223233333331222", "35334664444444555443314444444441111", "", ""},
    {"200", 2, nullptr, "113322223", "224441444", "11211111221123", "11444114441414",
     "11311312222132322322323333", "32411466444442441441444444", "C00001407",
     "国土交通省 [平成14年7月版]"},
    {"200", 2, "東・中・西日本高速道路株式会社 [平成24年7月版]", "11322223", "22441444",
     "11211111221123", "11444114441414", "11112222132232223", "32366444442444744", "D00002407",
     nullptr},
    {"300", 3, nullptr, "1213", "8844", "", "", "11311222213121322223", "32434444444244447344",
     "C00001606", "国土交通省 [平成16年6月版]"},
    {"300", 3, "国土交通省[平成18年1月版]", "1213", "8844", "", "", "11311222213121321223",
     "32434444444244447344", "C000Z1801", "国土交通省 -暫定版- [平成18年1月版]"},
    {"400", 4, nullptr, "1213", "8844", "", "", "11311222213121321223", "32434444444244447344",
     "C00001904", "国土交通省 [平成18年1月版]"},
    {"500", 5, nullptr, "1213", "8844", "", "", "113112222131213211123", "324344444442444473344",
     "C00002005", "国土交通省 [平成20年5月版]"},
}};

void TEntType::Apply(const Definition& D) {
    Version = D.version;
    DTDVer = D.dtdVer;
    Name = D.name ? std::string(D.name) : "国土交通省" + EditionText(D.dtdVer);
    BasItems.Need = D.basNeed;
    BasItems.Kind = D.basKind;
    KojItems.Need = D.kojNeed;
    KojItems.Kind = D.kojKind;
    PctItems.Need = D.pctNeed;
    PctItems.Kind = D.pctKind;
    ChkKsh = true;
    Code = D.code;
    BaseName = D.baseName ? std::string(D.baseName) : Name;
}

TEntType::TEntType() {
    Apply(kDefinitions[0]);
    ID = "00000000";
    NewEditDate();
    Kss.LoadDefaults();
}

void TEntType::SetBuiltInDefinition(int DtdVersion) {
    switch (DtdVersion) {
        case 1:
            Apply(kDefinitions[0]);
            break;
        case 2:
            Apply(IsExpressway() ? kDefinitions[2] : kDefinitions[1]);
            break;
        case 3:
            Apply(kDefinitions[3]);
            break;
        case 4:
            Apply(kDefinitions[5]);
            break;
        default:
            Apply(kDefinitions[6]);
            break;
    }
    NewID();
    NewEditDate();
}

void TEntType::SetProvisionalDefinition() {
    Apply(kDefinitions[4]);
    NewID();
    NewEditDate();
}

// ---- Copy, load and save ----

void TEntType::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TEntType*>(Source);
    if (!other) {
        vcl::TPersistent::Assign(Source);
        return;
    }
    Version = other->Version;
    ID = other->ID;
    EditDate = other->EditDate;
    Name = other->Name;
    BasItems = other->BasItems;
    KojItems = other->KojItems;
    PctItems = other->PctItems;
    ChkKsh = other->ChkKsh;
    DTDVer = other->DTDVer;
    Code = other->Code;
    BaseName = other->BaseName;
    GroupIdx = other->GroupIdx;
    Kss.Clear();
    for (int i = 0; i < other->Kss.Count(); ++i)
        Kss.Add(other->Kss.Items(i)->Name, other->Kss.Items(i)->KssIdx);
}

namespace {

// The keys of the tree-file form, in their stored order.
enum Key {
    kVersion,
    kID,
    kEditDate,
    kName,
    kBasNeed,
    kBasKind,
    kKojNeed,
    kKojKind,
    kPctNeed,
    kPctKind,
    kChkKsh,
    kDTDVer,
    kCode,
    kBaseName,
    kGroupIdx,
    kKeyCount
};
constexpr std::array<const char*, kKeyCount> kKeyNames = {
    "Version", "ID",      "EditDate", "Name",   "BasNeed", "BasKind",  "KojNeed", "KojKind",
    "PctNeed", "PctKind", "ChkKsh",   "DTDVer", "Code",    "BaseName", "GroupIdx"};

}  // namespace

void TEntType::LoadFromKeys(const vcl::TStrings& Keys) {
    std::string* texts[kKeyCount] = {&Version,       &ID,
                                     &EditDate,      &Name,
                                     &BasItems.Need, &BasItems.Kind,
                                     &KojItems.Need, &KojItems.Kind,
                                     &PctItems.Need, &PctItems.Kind,
                                     nullptr,        nullptr,
                                     &Code,          &BaseName,
                                     &GroupIdx};
    for (int k = 0; k < kKeyCount; ++k) {
        const int i = Keys.IndexOfName(kKeyNames[k]);
        if (i < 0) continue;
        const std::string value = Keys.GetValueFromIndex(i);
        if (k == kChkKsh)
            ChkKsh = value == "True";
        else if (k == kDTDVer)
            DTDVer = vcl::StrToInt(value);
        else
            *texts[k] = value;
    }
    DeriveCode();
    if (!CanCheckKsh()) ChkKsh = false;
    Kss.LoadFromInfo(Code);
}

void TEntType::SaveToKeys(vcl::TStrings& Keys) const {
    const std::string values[kKeyCount] = {Version,
                                           ID,
                                           EditDate,
                                           Name,
                                           BasItems.Need,
                                           BasItems.Kind,
                                           KojItems.Need,
                                           KojItems.Kind,
                                           PctItems.Need,
                                           PctItems.Kind,
                                           ChkKsh ? "True" : "False",
                                           std::to_string(DTDVer),
                                           Code,
                                           BaseName,
                                           GroupIdx};
    for (int k = 0; k < kKeyCount; ++k) PutKeyValue(Keys, kKeyNames[k], values[k]);
}

void TEntType::LoadFromFile(const std::string& Path) {
    if (!FileExistsEx(Path)) return;
    TTreeIni tree;
    tree.LoadFromFile(Path, 2);
    LoadFromKeys(*tree.GetSection("EntType"));
}

void TEntType::SaveToFile(const std::string& Path, bool Flag) const {
    if (Path.empty()) return;
    TTreeIni tree;
    SaveToKeys(*tree.GetSection("EntType"));
    const std::string folder = platform::files::SplitPath(Path).folder;
    if (!folder.empty() && !DirectoryExistsEx(folder)) ForceDirectoriesEx(folder);
    // The flag of the root key list is the record file's scramble flag; a ".ini" file
    // is plain text whatever it says.
    if (platform::text::ToLowerAscii(platform::files::SplitPath(Path).extension) == ".ini") {
        tree.SaveToFile(Path, 1);
        return;
    }
    TExtStringList lines;
    lines.AddStrings(*tree.GetStrings());
    lines.SaveToRecordFile(Path, Flag);
}

bool IsStandardFile(const std::string& Path) {
    try {
        if (!FileExistsEx(Path)) return false;
        TTreeIni tree;
        tree.LoadFromFile(Path, 2);
        return tree.GetSection("EntType")->GetCount() > 0;
    } catch (...) {
        return false;
    }
}

void TEntType::NewID() {
    ID = NewUniqueId();
}

void TEntType::NewEditDate() {
    EditDate = NewUniqueId();
}

int TEntType::GroupValue(int I) const {
    if (GroupIdx.empty()) return -1;
    TKstring reader;
    reader.SetText(GroupIdx);
    int value = 0;
    for (int k = 0; k <= I; ++k) value = reader.NextInteger();
    return value;
}

// ---- Families and predicates ----

namespace {

bool CodeIn(const std::string& Code, std::initializer_list<const char*> Codes) {
    return std::any_of(Codes.begin(), Codes.end(), [&](const char* c) { return Code == c; });
}

constexpr std::array<const char*, 6> kExpresswayCodes = {"D00001412", "DS0001604", "D00001807",
                                                         "D00002407", "D00002807", "D00002907"};

}  // namespace

int TEntType::StandardFamily() const {
    if (CodeIn(Code, {"N00001504", "N43001704"})) return 3;
    if (Code == "M00001212") return 4;
    if (Code == "P13010001") return 2;
    if (IsExpresswayFamily()) return 5;
    switch (DTDVer) {
        case 1:
            return 1;
        case 2:
            return 0;
        case 3:
            return 6;
        case 4:
            return 7;
        default:
            return 8;
    }
}

bool TEntType::IsExpressway() const {
    return CodeIn(Code, {"D00002407", "D00002807", "D00002907"});
}

bool TEntType::IsProvisional() const {
    return CodeIn(Code, {"C000Z1801", "CE00Z1801", "K000Z1801", "KE00Z1801"});
}

bool TEntType::IsYokohama() const {
    return CodeIn(Code, {"P14041903", "E14041903", "P14042202", "E14042202"});
}

bool TEntType::IsExpresswayFamily() const {
    return std::any_of(kExpresswayCodes.begin(), kExpresswayCodes.end(),
                       [&](const char* c) { return Code == c; });
}

bool TEntType::IsUserStandard() const {
    const int group = GroupValue(0);
    return group == 4 || group == -1;
}

bool TEntType::IsObsoleteBuiltIn() const {
    return (IsProvisional() && !IsUserStandard()) || Code == "EZ0001411";
}

bool IsAbove4() {
    return CurrentEntType()->DTDVer > 4;
}

bool HasRefFolderRule(int DtdVersion, const std::string& Code) {
    return (DtdVersion >= 3 || Code == "D00001807" || Code == "D00002407") && Code != "TG0000000";
}

bool TEntType::CanCheckKsh() const {
    return IsShowChkKsh() && !IsAutoInpKss() && !IsNoDataChk();
}

int TEntType::KssLevelCount(const std::string& LargeCategory, const std::string& Category) const {
    if (LargeCategory != "工事") return -1;
    const int i = Kss.IndexOf(Category);
    if (i < 0) return -1;
    const std::string& digits = Kss.Items(i)->KssIdx;
    return static_cast<int>(
        std::count_if(digits.begin(), digits.end(), [](char c) { return c != '0'; }));
}

namespace {

bool ListedIn(const std::string& List, const std::string& Category) {
    vcl::TStringList entries;
    SplitCsvLine(List, entries);
    if (List.empty() || entries.GetCount() == 0) return false;
    for (int i = 0; i < entries.GetCount(); ++i)
        if (vcl::AnsiSameText(entries.Get(i), Category)) return true;
    return false;
}

}  // namespace

bool TEntType::IsPctPlcNeeded(const std::string& Category) const {
    return ListedIn(GetStringsValue(InfoKeys(), "NeedPctPlcKbn"), Category);
}

bool TEntType::IsPctDaiNeeded(const std::string& Category) const {
    return ListedIn(GetStringsValue(InfoKeys(), "NeedPctDaiKbn"), Category);
}

// ---- Item catalogue ----

TItemTable TEntType::ItemTable() const {
    if (IsExpressway()) return TItemTable::Expressway;
    if (IsHokkaidoSuiRinH27()) return TItemTable::Hokkaido;
    return ItemTableOfDtd(DTDVer);
}

namespace {

int LengthAt(std::span<const int> Lengths, int I) {
    return I >= 0 && I < static_cast<int>(Lengths.size()) ? Lengths[I] : 0;
}

int IndexOfName(std::span<const char* const> Names, std::string_view Name) {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == Name) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> NamesOf(std::span<const char* const> Names, bool KokH22) {
    std::vector<std::string> out(Names.begin(), Names.end());
    if (KokH22)
        for (std::string& n : out)
            if (n == "請負者説明文") n = "受注者説明文";
    return out;
}

}  // namespace

int TEntType::BasItemMaxLength(int I) const {
    if (Code == "ETH000001" && I == 3) return 4;
    return LengthAt(BasicItemLengths(ItemTable()), I);
}

int TEntType::KojItemMaxLength(int I) const {
    if (I == 1 && Code == "N00001504") return 20;
    if (I == 1 && Code == "N43001704") return 21;
    return LengthAt(ConstructionItemLengths(ItemTable()), I);
}

int TEntType::PctItemMaxLength(int I) const {
    const TItemTable table = ItemTable();
    const auto names = PhotoItemNames(table);
    if (I < 0 || I >= static_cast<int>(names.size())) return 0;
    const std::string_view name = names[I];
    if (Code == "N43001704" && (name == "工種" || name == "種別" || name == "細別")) return 254;
    if (I == IndexOfName(names, "写真ファイル名") && MaxExtLengthPic() == 4) return 13;
    if (I == IndexOfName(names, "参考図ファイル名") && MaxExtLength() == 4) return 13;
    return LengthAt(PhotoItemLengths(table), I);
}

std::vector<std::string> TEntType::PctItemNames() const {
    return NamesOf(PhotoItemNames(ItemTable()), IsKokH22());
}

std::vector<std::string> TEntType::BasItemNames() const {
    return NamesOf(BasicItemNames(ItemTable()), false);
}

std::vector<std::string> TEntType::KojItemNames() const {
    return NamesOf(ConstructionItemNames(ItemTable(), StandardFamily() == 3), false);
}

std::string TEntType::PhotoDTDName() const {
    const auto named = [&](const char* fallback) {
        const std::string name = GetStringsValue(InfoKeys(), "PHOTODTDName");
        return name.empty() ? std::string(fallback) : name;
    };
    switch (DTDVer) {
        case 1:
            return "PHOTO.DTD";
        case 2:
            return StandardFamily() == 3 ? "PHOTO02N.DTD" : named("PHOTO02.DTD");
        case 3:
            return named("PHOTO03.DTD");
        case 4:
            return named("PHOTO04.DTD");
        default:
            return named("PHOTO05.DTD");
    }
}

std::string TEntType::PhotoXSLName() const {
    switch (DTDVer) {
        case 3:
            return "PHOTO03.XSL";
        case 4:
            return "PHOTO04.XSL";
        default:
            return "PHOTO05.XSL";
    }
}

// ---- Values of the standard info file ----

const vcl::TStrings& TEntType::InfoKeys() const {
    return EntInfo().CodeKeys(Code);
}

namespace {

int JpgPropValue(const std::string& Code, const char* Key, int Default) {
    return GetStringsInt(EntInfo().CodeKeys(Code, "StdJpgProp"), Key, Default);
}

}  // namespace

std::string TEntType::KojKnrXMLName() const {
    return GetStringsValue(InfoKeys(), "KojKnrXMLName");
}
std::string TEntType::KojKnrDTDName() const {
    return GetStringsValue(InfoKeys(), "KojKnrDTDName");
}
bool TEntType::IsNoDataChk() const {
    return GetStringsBool(InfoKeys(), "NoDataChk", false);
}
bool TEntType::CanSelectPhotoXML() const {
    return GetStringsBool(InfoKeys(), "CanSelectPhotoXML", true);
}
bool TEntType::IsAutoInpKss() const {
    return GetStringsBool(InfoKeys(), "AutoInpKss", false);
}
int TEntType::PhotoDTDVerForIndexC() const {
    return GetStringsInt(InfoKeys(), "PhotoDTDVer_ForIndexC", DTDVer);
}
bool TEntType::IsFrqPctIsOne() const {
    return GetStringsBool(InfoKeys(), "FrqPctIsOne", false);
}
bool TEntType::IsCheckKshIgnoreFrq() const {
    return GetStringsBool(InfoKeys(), "CheckKshIgnoreFrq", false);
}
std::string TEntType::PovBookDataPath() const {
    return GetStringsValue(InfoKeys(), "PovBookDataPath");
}
bool TEntType::IsNeedKsh() const {
    return GetStringsBool(InfoKeys(), "Needksh", false);
}
int TEntType::DaiPctNeed() const {
    return JpgPropValue(Code, "DaiPctNeed", 1);
}
bool TEntType::IsKokH22() const {
    return GetStringsBool(InfoKeys(), "IsKokH22", false);
}
int TEntType::FjnNeedDaiPct() const {
    return GetStringsInt(InfoKeys(), "FjnNeedDaiPct", 3);
}
std::string TEntType::FjnHead() const {
    return GetStringsValue(InfoKeys(), "FjnHead");
}
bool TEntType::IsForceShowHelp() const {
    return GetStringsBool(InfoKeys(), "ForceShowHelp", false);
}
std::string TEntType::SelEntRetryMsg() const {
    return GetStringsValue(InfoKeys(), "SelEntRetryMsg");
}
bool TEntType::IsShowChkKsh() const {
    return GetStringsBool(InfoKeys(), "ShowChkKsh", true);
}
bool TEntType::IsForceCheckKbn() const {
    return GetStringsBool(InfoKeys(), "ForceCheckKbn", false);
}
bool TEntType::IsHokkaidoSuiRinH27() const {
    return GetStringsBool(InfoKeys(), "IsHokkaidoSuiRinH27", false);
}
int TEntType::MaxExtLengthPic() const {
    return GetStringsInt(InfoKeys(), "MaxExtLength_Pic", 3);
}
int TEntType::MaxExtLength() const {
    return GetStringsInt(InfoKeys(), "MaxExtLength", 3);
}
bool TEntType::CanUseExceptJpg() const {
    return GetStringsBool(InfoKeys(), "CanUseExceptJpg", false);
}

bool TEntType::HasJpgLimits() const {
    return JpgPropValue(Code, "SizeKB", 0) > 0 || JpgPropValue(Code, "PixelMax", 0) > 0 ||
           JpgPropValue(Code, "PixelMin", 0) > 0;
}

// ---- Names and comparison ----

void SplitName(const std::string& Text, std::string& Name, std::string& Edition) {
    const std::size_t open = FindSingleByte(Text, '[');
    if (open == std::string::npos) {
        Name = Text;
        Edition.clear();
        return;
    }
    const std::size_t close = FindSingleByte(Text, ']', open + 1);
    if (close == std::string::npos) {
        Edition = Text.substr(open + 1);
        Name = Text.substr(0, open);
        return;
    }
    Edition = Text.substr(open + 1, close - open - 1);
    Name = Text.substr(0, open) + Text.substr(close + 1);
}

std::string JoinName(const std::string& Name, const std::string& Edition) {
    return Edition.empty() ? Name : Name + "[" + Edition + "]";
}

bool Equal(const TEntType& A, const TEntType& B, int Flags) {
    if (A.BasItems.Need != B.BasItems.Need || A.BasItems.Kind != B.BasItems.Kind ||
        A.KojItems.Need != B.KojItems.Need || A.KojItems.Kind != B.KojItems.Kind ||
        A.PctItems.Need != B.PctItems.Need || A.PctItems.Kind != B.PctItems.Kind ||
        A.ChkKsh != B.ChkKsh || A.Code != B.Code)
        return false;
    if ((Flags & 1) && A.Name != B.Name) return false;
    if ((Flags & 2) && A.ID != B.ID) return false;
    if ((Flags & 4) && A.DTDVer != B.DTDVer) return false;
    if ((Flags & 8) && A.BaseName != B.BaseName) return false;
    return true;
}

TEntType* CurrentEntType() {
    static const std::unique_ptr<TEntType> current = std::make_unique<TEntType>();
    return current.get();
}
