// The ledger checks of the error log: the DTD file, then the sections of the current
// standard's check settings, item by item, each item's "Check" codes run over the value
// gathered for it.
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "desktop/common/base/kstring.h"
#include "desktop/common/base/normalize_input_text.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/dunmere_info.h"
#include "desktop/photocheck/ent_info.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/err_photo_xml_info.h"
#include "desktop/photocheck/pct_info.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/format.h"

namespace {

// Lines of a text whose every line ends with CR LF (a last line without one counts too).
std::vector<std::string> LinesOf(const std::string& Text) {
    // A closing line break adds no empty line, but an empty line in the middle is kept:
    // "a\r\n\r\nb\r\n" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string::npos) end = Text.size();
        std::size_t stop = end;
        // Drops a single CR directly before the line end; a CR elsewhere in the line stays part of
        // the text.
        if (stop > start && Text[stop - 1] == '\r') --stop;
        lines.push_back(Text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

// Spaces and full-width spaces off both ends, walked character by character.
std::string TrimSpaces(const std::string& Text) {
    // A plain byte search for 81 40 could match the second byte of one character followed by "@".
    // Stepping by whole characters avoids that. begin stays npos while nothing but spaces has been
    // seen, which yields the empty result; tabs are not spaces here.
    std::size_t begin = std::string::npos, end = 0;
    for (std::size_t i = 0; i < Text.size();) {
        const std::size_t width =
            IsLeadByte(static_cast<unsigned char>(Text[i])) && i + 1 < Text.size() ? 2 : 1;
        const bool space = (width == 1 && Text[i] == ' ') ||
                           (width == 2 && Text.compare(i, 2, "\x81\x40") == 0);
        if (!space) {
            if (begin == std::string::npos) begin = i;
            end = i + width;
        }
        i += width;
    }
    return begin == std::string::npos ? std::string() : Text.substr(begin, end - begin);
}

// True for an empty text as well, so callers have to check the length themselves before they rely
// on a number being there.
bool AllDigits(std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The month is tested first because it indexes kDays. February has 29 days in 2000 and 2004 but 28
// in 1900, and year 0 is refused.
bool IsCalendarDate(int Year, int Month, int Day) {
    if (Month < 1 || Month > 12 || Day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    const int days = Month == 2 && leap ? 29 : kDays[Month - 1];
    return Year >= 1 && Day <= days;
}

// Expects digits already confirmed by AllDigits. The date checks pass at most four of them, so the
// int cannot overflow.
int Number(std::string_view Digits) {
    int n = 0;
    for (char c : Digits) n = n * 10 + (c - '0');
    return n;
}

// yyyy-mm-dd; a text that is empty after trimming passes.
bool IsHyphenDate(const std::string& Text) {
    // Trimming serves just this test for blank text. The length below is taken from the untrimmed
    // text, so a correct date with a space in front has 11 bytes and fails.
    if (TrimSpaces(Text).empty()) return true;
    if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-') return false;
    const std::string_view t = Text;
    if (!AllDigits(t.substr(0, 4)) || !AllDigits(t.substr(5, 2)) || !AllDigits(t.substr(8, 2)))
        return false;
    return IsCalendarDate(Number(t.substr(0, 4)), Number(t.substr(5, 2)), Number(t.substr(8, 2)));
}

// yyyymmdd; a text that is empty after trimming passes.
bool IsPlainDate(const std::string& Text) {
    if (TrimSpaces(Text).empty()) return true;
    if (Text.size() != 8 || !AllDigits(Text)) return false;
    const std::string_view t = Text;
    return IsCalendarDate(Number(t.substr(0, 4)), Number(t.substr(4, 2)), Number(t.substr(6, 2)));
}

// The extension comes back with its dot, as in ".JPG", and is empty for a name without one.
std::string UpperExt(const std::string& Name) {
    return platform::text::ToUpperAscii(vcl::ExtractFileExt(Name));
}

// Small letters are left out on purpose of the rule: "p0000001.JPG" fails on its stem.
bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The naming rule of photo ("P") and reference-drawing ("D") files.
bool FollowsNamingRule(const std::string& Name, char Letter, const TEntType& Standard) {
    // The lengths include the dot: 8 characters of stem, the dot and 3 of extension make 12, and
    // 13 is open just where the standard allows 4 characters of extension. "P0000001.JPG" has 12
    // and splits into "P0000001" and ".JPG".
    const int maxExt = Letter == 'P' ? Standard.MaxExtLengthPic() : Standard.MaxExtLength();
    if (!(Name.size() == 12 || (Name.size() == 13 && maxExt == 4))) return false;
    const std::string ext = vcl::ExtractFileExt(Name);
    if (ext.empty()) return false;
    const std::string stem = Name.substr(0, Name.size() - ext.size());
    if (stem.size() != 8 || !std::all_of(stem.begin(), stem.end(), IsNameChar)) return false;
    if (stem[0] != Letter) return false;
    // Where the standard admits other photo formats, the extension itself is not looked at
    // further; otherwise it must be ".JPG" in capitals.
    if (Letter == 'P') return Standard.CanUseExceptJpg() || ext == ".JPG";
    // Drawings under a DTD version below 5 are limited to these two extensions. From 5 on,
    // capitals, digits and underscores will do, as long as something follows the dot.
    if (Standard.DTDVer < 5) return ext == ".JPG" || ext == ".TIF";
    return ext.size() > 1 && std::all_of(ext.begin() + 1, ext.end(), IsNameChar);
}

// Every entry between 「 and 」, one after another.
std::string Bracketed(const std::vector<std::string>& Entries) {
    std::string text;
    for (const std::string& e : Entries) text += "「" + e + "」";
    return text;
}

// Splits one comma-separated settings value into the form Bracketed takes, for use in messages.
std::vector<std::string> InfoList(const std::string& Value) {
    vcl::TStringList entries;
    SplitCsvLine(Value, entries);
    std::vector<std::string> out;
    for (int i = 0; i < entries.GetCount(); ++i) out.push_back(entries.Get(i));
    return out;
}

// The next quoted text at or after Pos (single or double quotes, a doubled quote inside
// standing for one); false when none is left. Quotes are single bytes only.
bool NextQuoted(const std::string& Text, std::size_t& Pos, std::string& Out) {
    while (Pos < Text.size() && Text[Pos] != '\'' && Text[Pos] != '"')
        Pos += IsLeadByte(static_cast<unsigned char>(Text[Pos])) ? 2 : 1;
    // The comparison is >= because a lead byte at the very end moves Pos one past the size.
    if (Pos >= Text.size()) return false;
    const char quote = Text[Pos++];
    Out.clear();
    while (Pos < Text.size()) {
        const unsigned char c = static_cast<unsigned char>(Text[Pos]);
        if (IsLeadByte(c) && Pos + 1 < Text.size()) {
            Out.append(Text, Pos, 2);
            Pos += 2;
        } else if (Text[Pos] == quote) {
            // A doubled quote stands for itself and the text goes on; a single one ends it, with
            // Pos left just behind it so that the next call continues there. From 'it''s',"b" two
            // calls read it's and then b.
            if (Pos + 1 < Text.size() && Text[Pos + 1] == quote) {
                Out += quote;
                Pos += 2;
            } else {
                ++Pos;
                return true;
            }
        } else {
            Out += Text[Pos++];
        }
    }
    // A text whose closing quote is missing still counts as found, with everything up to the end
    // of the input.
    return true;
}

// The number of a code: its second to fourth characters as a whole integer (an
// optional sign, then digits); false when they are not one.
bool CodeNumber(const std::string& Code, int& Number) {
    // "P12" gives 12 and "C01" gives 1, while "P1x" and a lone "P" are refused. At most three
    // characters are taken, so stoi cannot overflow, and anything from the fifth character on is
    // ignored.
    std::string digits = Code.size() > 1 ? Code.substr(1, 3) : std::string();
    std::size_t i = 0;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) ++i;
    if (i == digits.size() || !AllDigits(std::string_view(digits).substr(i))) return false;
    Number = std::stoi(digits);
    return true;
}

const char* const kNeedMessage = "必須記入項目が入力されていません。";
const char* const kNamingMessage = "ファイル名が命名規則にしたがっていません。";
const char* const kMissingFileMessage = "XMLに記述されているオリジナルファイルが見つかりません。";
const char* const kTooManyPixels = "画素数が基準（案）に記載されている有効画素数に対して大きすぎます。";
const char* const kTooFewPixels = "画素数が基準（案）に記載されている有効画素数に対して小さすぎます。";
const char* const kTooLarge = "ファイルサイズが基準(案)に記載されているサイズに対して大きすぎます。";
const char* const kBeforeStart = "「工期開始日」より前の日付が記入されています。";

// Faults of the check settings themselves.
const char* const kSettingsItem = "チェック設定";
const char* const kCycleMessage =
    "チェック設定の参照(Reference)が循環しているため、この設定の参照を途中で打ち切りました。";
const char* const kBadCodeMessage =
    "チェック設定のチェックコードが正しくないため、このチェックを行いませんでした。";
const char* const kNoCountMessage =
    "チェック設定の枚数の上限・下限に対応するメッセージがないため、このチェックを行いませんでした。";
const char* const kUnknownItemMessage =
    "チェック設定の項目名がこの適用基準(案)にないため、この項目のチェックを行いませんでした。";

}  // namespace

// One code of a "Check" value, read once per run.
struct TCodeStep {
    // Kept as written because the settings rows show it; Letter holds its first character in upper
    // case for the dispatch.
    std::string Code;
    char Letter = 0;
    int Number = 0;
    bool Valid = false;  // the number reads
};

// One item of a section of the check settings, with its tag looked up once per run.
struct TItemPlan {
    std::string Name;
    std::vector<TCodeStep> Codes;
    bool Known = false;  // a tag of the section
    int Position = -1;   // tag position
    int Field = -1;      // photo record field (photo items below position 1000)
    // The standard's digits and length of the tag position.
    int Need = 4;
    // Need, Kind and MaxLen keep these defaults when PlanItem returns early, as it does for photo
    // positions from 1000 on. A Need other than 1 means that code C1 stays silent for such an
    // item.
    int Kind = 4;
    int MaxLen = 0;
};

struct TSectionPlan {
    int Section = 0;
    std::vector<TItemPlan> Items;
};

// One error-log run over the photo data of the checker's source.
class TLedgerRun {
public:
    // The current standard is dereferenced at once, so one must be selected before a run starts.
    // Data refers to the checker's own CheckData: Gather and GatherPhoto fill it, and the codes
    // read their value and limits from it.
    explicit TLedgerRun(TErrPhotoXMLInfo& AInfo)
        : Info(AInfo), Source(AInfo.Source()), Standard(*CurrentEntType()), Data(AInfo.CheckData) {}

    void Run();

private:
    void CheckDtdFile();
    TItemPlan PlanItem(int Section, TTreeIniItem* Item);
    void RunSection(const TSectionPlan& Plan, int Photo);
    void Gather(int Section, const TItemPlan& Item);
    void GatherPhoto(int Position, int Field);
    void PhotoRows(const TItemPlan& Item);
    void LedgerRows(const TItemPlan& Item);
    // The messages of the item's codes.
    std::vector<std::string> RunCodes(const TItemPlan& Item);
    // False with a settings row when the code cannot be run; Err set on a finding.
    bool RunCode(char Letter, int Number, const std::string& Name, const std::string& Code,
                 TCheckErr& Err);
    TCustomPctInfo* CurrentPhoto();
    // The file-list item of a measured type named by the value; null otherwise.
    const TPctPropItem* Measured(const TXMLPctPropList& List);
    std::string BaseValue(const std::string& Name);
    std::string KojiValue(const std::string& Name);
    int LengthOf(const std::string& Text) const;
    // The text is written as its data kind asks (it equals its conversion to the kind).
    bool InDataKind(const std::string& Text, int Kind);

    TErrPhotoXMLInfo& Info;
    TCheckSource& Source;
    TEntType& Standard;
    TCheckData& Data;
    int FPhotoCount = 0;
    // What the standard and the source say once per run, asked for every photo.
    bool FIgnoreFrq = false;
    bool FHasPeriod = false;
    std::string FPeriodStart, FPeriodEnd;
    std::unordered_map<std::string, bool> FPlcNeeded, FDaiNeeded;
    bool PlcNeeded(const std::string& Category);
    bool DaiNeeded(const std::string& Category);
    bool FExpressway = false;
    int FFjnNeedDaiPct = 0;
    int FSizeKB = 0, FPixelMax = 0, FPixelMin = 0;
    // Per data kind, whether each character code converts to itself: 0 not known yet,
    // 1 yes, 2 no.
    std::vector<std::uint8_t> FIdentity[16];
    // The term marks of a photo record depend only on its 写真-大分類, 写真区分 and
    // 提出頻度写真 (and the standard): worked out once per combination.
    std::unordered_map<std::string, std::pair<bool, bool>> FTermMarks;
    std::pair<bool, bool> TermMarks(TCustomPctInfo& Photo);
    // The lines of the list item under check; for a reference-drawing entry also its five
    // padded lists one after the other.
    std::vector<std::string> FLines, FSubLines;
    // The last file-list lookup: list, name and position.
    const TXMLPctPropList* FLookupList = nullptr;
    std::string FLookupName;
    int FLookupIndex = -1;
    int FileIndex(const TXMLPctPropList& List);
};

// SerialList and FileNameList must start empty, because codes P4 and P16 recognise a duplicate by
// a failed insert; entries left from an earlier run would turn first uses into duplicates. The run
// object is a temporary, so its caches end with it and the next run asks the standard and the
// source afresh.
void TErrPhotoXMLInfo::MakeErrRows() {
    ErrRows.Clear();
    SerialList.clear();
    FileNameList.clear();
    FSettingsFaults.clear();
    TLedgerRun(*this).Run();
}

// Rows come out in a fixed order: the DTD file, the incomplete ledger entry, cut references, then
// the sections as the settings list them. The members filled in between have to be set before the
// section loop, since GatherPhoto and RunCode read them without checking.
void TLedgerRun::Run() {
    CheckDtdFile();
    std::string item, value, message;
    if (Source.IncompleteLedger(item, value, message)) Info.AddLedgerRow(item, value, message);
    TDunmereInfo& tree = GetDunmereInfo();
    const std::string codePath = "\\" + platform::text::ToLowerAscii(Standard.Code);
    for (const std::string& path : tree.CutReferences()) {
        // A cut reference matters if it is the node of the current standard or lies below it. The
        // backslash in the prefix test keeps a standard named "ab" from also claiming the paths of
        // "abc".
        const std::string lower = platform::text::ToLowerAscii(path);
        if (lower == codePath || lower.starts_with(codePath + "\\"))
            Info.AddSettingsRow(kSettingsItem, path, kCycleMessage);
    }
    FPhotoCount = Source.PhotoCount();
    FIgnoreFrq = Standard.IsCheckKshIgnoreFrq();
    FHasPeriod = Source.WorkPeriod(FPeriodStart, FPeriodEnd);
    FExpressway = Standard.IsExpressway();
    FFjnNeedDaiPct = Standard.FjnNeedDaiPct();
    FSizeKB = StdJpgProp().Value(0);
    FPixelMax = StdJpgProp().Value(1);
    FPixelMin = StdJpgProp().Value(2);
    TTreeIniItem* standardNode = tree.SectionNode(0);
    for (int i = 0; i < standardNode->GetCount(); ++i) {
        TTreeIniItem* section = standardNode->GetChild(i);
        TSectionPlan plan;
        plan.Section = SectionNumber(section->Name);
        // Children whose name yields no section number hold no checks for this run.
        if (plan.Section == 0) continue;
        for (int k = 0; k < section->GetCount(); ++k)
            plan.Items.push_back(PlanItem(plan.Section, ItemAt(section, k)));
        // The items of section 4 are planned once and then run for one photo after another, so the
        // rows are grouped by photo rather than by item. With no photos the section does nothing.
        if (plan.Section == 4) {
            for (int p = 0; p < FPhotoCount; ++p) RunSection(plan, p);
        } else {
            RunSection(plan, 0);
        }
    }
}

// Turns one settings item into a plan that can be run many times without reading the settings
// again. A "Check" value is a count followed by that many quoted codes, such as 2,"C01","C03". The
// plan then gets its tag position, its photo field and the limits the standard sets for it.
TItemPlan TLedgerRun::PlanItem(int Section, TTreeIniItem* Item) {
    TItemPlan plan;
    plan.Name = ItemName(Item);
    const std::string check = ItemCheck(Item);
    TKstring reader;
    reader.SetText(check);
    const int count = reader.NextInteger();
    // Cursor counts from 1 while pos counts from 0. A cursor of 0 or less puts pos at the end of
    // the text, so that no code is read.
    std::size_t pos =
        reader.Cursor() > 0 ? static_cast<std::size_t>(reader.Cursor() - 1) : check.size();
    for (int i = 0; i < count; ++i) {
        TCodeStep step;
        // A count larger than the number of codes present simply ends the list. An empty code is
        // skipped but still uses up one of the count.
        if (!NextQuoted(check, pos, step.Code)) break;
        if (step.Code.empty()) continue;
        step.Valid = CodeNumber(step.Code, step.Number);
        step.Letter = static_cast<char>(platform::text::ToUpperAscii(step.Code.substr(0, 1))[0]);
        plan.Codes.push_back(std::move(step));
    }
    // Items of section 5 have no tag to look up and no value of their own. Marking them known lets
    // their codes run, which suits the A codes that count over all photos.
    if (Section == 5) {
        plan.Known = true;
        return plan;
    }
    const TTagIndexList& index = Section == 2   ? Info.KojTagIndex
                                 : Section == 4 ? Info.PctTagIndex
                                                : Info.BasTagIndex;
    plan.Position = index.Position(plan.Name);
    // Positions below 1000 stand for a field of the photo record. One that has no field is turned
    // into an unknown item, so it is reported as a settings fault instead of being read with field
    // -1.
    if (plan.Position >= 0 && Section == 4 && plan.Position < 1000) {
        plan.Field = TCustomPctInfo::ItemToField(plan.Position);
        if (plan.Field < 0) plan.Position = -1;
    }
    plan.Known = plan.Position >= 0;
    const int position = plan.Position;
    // The tables of the standard are indexed by position, so unknown items and the special photo
    // positions 1000 and 1001 must leave before the lookups below.
    if (!plan.Known || (Section == 4 && position >= 1000)) return plan;
    TEntItems& items = Section == 2 ? Standard.KojItems : Section == 4 ? Standard.PctItems : Standard.BasItems;
    plan.Need = items.Item(position).Need();
    plan.Kind = items.Item(position).Kind();
    plan.MaxLen = Section == 2   ? Standard.KojItemMaxLength(position)
                  : Section == 4 ? Standard.PctItemMaxLength(position)
                                 : Standard.BasItemMaxLength(position);
    return plan;
}

void TLedgerRun::CheckDtdFile() {
    std::vector<std::string> expected;
    std::string shown;
    // With DTD version 4 either of two files is accepted; other versions expect the one file the
    // standard names.
    if (Standard.DTDVer == 4) {
        expected = {"PHOTO03.DTD", "PHOTO04.DTD"};
        shown = "PHOTO03.DTD または PHOTO04.DTD";
    } else {
        shown = vcl::ExtractFileName(Standard.PhotoDTDName());
        expected = {shown};
    }
    // Folder and name are joined as they are, so DataFolder has to end with a separator. The first
    // file found ends the check without a row.
    const std::string folder = Source.DataFolder();
    for (const std::string& name : expected)
        if (FileExistsEx(folder + name)) return;
    Info.AddLedgerRow("DTDファイル名", "", vcl::Format("DTDファイル名が %s ではありません。", shown));
}

// Several tag names can lead to one field: 適用基準, 適用要領基準 and 適用要領 all read AppliedStandard. Case is
// ignored for ASCII letters, and a name outside the table gives an empty value.
std::string TLedgerRun::BaseValue(const std::string& Name) {
    using F = TBaseField;
    static const std::pair<const char*, F> kNames[] = {
        {"DTDバージョン", F::DTDVersion},      {"写真フォルダ名", F::PhotoFolderName},
        {"参考図フォルダ名", F::DrawingFolderName}, {"適用基準", F::AppliedStandard},
        {"適用要領基準", F::AppliedStandard},  {"適用要領", F::AppliedStandard},
        {"媒体情報予備", F::MediaReserve},     {"ソフトウェア名", F::SoftwareName},
        {"バージョン情報", F::VersionInfo},    {"メーカ名", F::MakerName},
        {"メーカ連絡先", F::MakerContact},     {"ソフトメーカ用TAG", F::MakerTags}};
    for (const auto& [name, field] : kNames)
        if (platform::text::CompareIgnoreAsciiCase(Name, name) == 0) return Source.BaseValue(field);
    return {};
}

// Works as BaseValue does, for the construction fields. 工事番号 and 案件番号 share one field, as do the
// three spellings of the river and route name.
std::string TLedgerRun::KojiValue(const std::string& Name) {
    using F = TKojiField;
    static const std::pair<const char*, F> kNames[] = {
        {"発注年度", F::OrderYear},           {"工事番号", F::ConstructionNumber},
        {"案件番号", F::ConstructionNumber},  {"河川路線名等", F::RiverRouteName},
        {"河川-路線名等", F::RiverRouteName}, {"路線水系名等", F::RiverRouteName},
        {"工事名称", F::ConstructionName},    {"工事箇所", F::ConstructionPlace},
        {"工期開始日", F::PeriodStart},       {"工期終了日", F::PeriodEnd},
        {"発注者-大分類", F::OrdererClassL},  {"発注者-中分類", F::OrdererClassM},
        {"発注者-小分類", F::OrdererClassS},  {"発注者コード", F::OrdererCode},
        {"請負者名", F::ContractorName},      {"請負者コード", F::ContractorCode},
        {"発注者備考", F::OrdererRemarks},    {"請負者備考", F::ContractorRemarks}};
    for (const auto& [name, field] : kNames)
        if (platform::text::CompareIgnoreAsciiCase(Name, name) == 0) return Source.KojiValue(field);
    return {};
}

void TLedgerRun::Gather(int Section, const TItemPlan& Item) {
    // The reset comes first so that SubValue, KshLevel or a raised Need of the previous item
    // cannot reach the codes of this one. Photo items get just their limits here; their value
    // follows from GatherPhoto once PctIndex is set.
    Data = {};
    if (Section == 5) return;
    Data.DataKind = Item.Kind;
    Data.Need = Item.Need;
    Data.MaxLen = Item.MaxLen;
    if (Section == 2) {
        Data.Value = KojiValue(Item.Name);
        // The end date carries the start date along so that the K codes can compare the two.
        if (Item.Name == "工期終了日") Data.SubValue = Source.KojiValue(TKojiField::PeriodStart);
    } else if (Section != 4) {
        Data.Value = BaseValue(Item.Name);
    }
}

namespace {

// The lists of a reference-drawing entry, in the order of the companion text.
constexpr int kRefLists[] = {40, 41, 42, 44, 43};

}  // namespace

namespace {

// A photo without this list gives no lines, the same as an empty list.
void ListLines(TCustomPctInfo& Photo, int Field, std::vector<std::string>& Lines) {
    Lines.clear();
    const TPIStrings* list = Photo.List(Field);
    for (int i = 0; list && i < list->GetCount(); ++i) Lines.push_back(list->Get(i));
}

}  // namespace

// List items keep their lines in FLines (and FSubLines) rather than as CR LF texts in
// CheckData: each line is put there before a code runs.
void TLedgerRun::GatherPhoto(int Position, int Field) {
    // RunSection has already made sure that the photo exists. Simple values go to Data.Value,
    // lists to FLines, and the caller must then take the lines one at a time.
    TCustomPctInfo& photo = *CurrentPhoto();
    // Positions 1000 and 1001 have no field of their own: the first takes the file name out of
    // field 10, the second the lines of list 40.
    if (Position == 1000) {
        Data.Value = vcl::ExtractFileName(photo.Value(10));
        return;
    }
    if (Position == 1001) {
        ListLines(photo, 40, FLines);
        return;
    }
    if (Field >= kFirstListField && Field <= kLastListField) {
        ListLines(photo, Field, FLines);
        if (Field == 40 || Field == 42 || Field == 43) {
            std::vector<std::string> lists[5];
            std::size_t q = 0;
            for (int k = 0; k < 5; ++k) {
                ListLines(photo, kRefLists[k], lists[k]);
                q = std::max(q, lists[k].size());
            }
            // The five lists can differ in length, so all are filled up to the longest, q. FLines
            // grows too, so an entry that lacks this one line is still checked, as an empty value.
            // With q = 2, FSubLines holds 10 texts, and the second line of the third list is at 2
            // * 2 + 1 = 5.
            FLines.resize(q);
            FSubLines.clear();
            for (std::vector<std::string>& lines : lists) {
                lines.resize(q);
                FSubLines.insert(FSubLines.end(), lines.begin(), lines.end());
            }
        }
        return;
    }
    Data.Value = Field == 10 ? vcl::ExtractFileName(photo.Value(10)) : photo.Value(Field);
    // Fields 2 to 4 become levels 1 to 3, and the photo category in field 1 goes along as
    // SubValue; code P3 uses the pair to find out whether the level must be filled in.
    if (Field >= 2 && Field <= 4) {
        Data.KshLevel = Field - 1;
        Data.SubValue = photo.Value(1);
    }
    // Raises this item to a required one for photos marked "1" in field 48, if the standard asks
    // for it. The change is made in Data, not in the plan, so the next photo starts again from the
    // standard's own value.
    if (Field == 38 && FFjnNeedDaiPct == 1 && photo.Value(48) == "1") Data.Need = 1;
}

void TLedgerRun::RunSection(const TSectionPlan& Plan, int Photo) {
    const int section = Plan.Section;
    for (const TItemPlan& item : Plan.Items) {
        if (!item.Known) {
            Info.AddSettingsRow(item.Name, "", kUnknownItemMessage);
            continue;
        }
        Gather(section, item);
        const int position = item.Position, field = item.Field;
        if (section == 4) {
            Data.PctIndex = Photo;
            // PctIndex has to be set before this, since CurrentPhoto reads the index from Data.
            if (!CurrentPhoto()) return;
            GatherPhoto(position, field);
            if (position == 1001) {
                for (const std::string& line : FLines) {
                    Data.Value = vcl::ExtractFileName(line);
                    PhotoRows(item);
                }
            } else if (field >= kFirstListField && field <= kLastListField) {
                const std::vector<std::string>& lines = FLines;
                const std::vector<std::string>& sub = FSubLines;
                const std::size_t n = lines.size();
                // The codes run once per line, so a list without lines runs none of them.
                for (std::size_t i = 0; i < n; ++i) {
                    Data.Value = field == 40 ? vcl::ExtractFileName(lines[i]) : lines[i];
                    if (field == 40 || field == 42 || field == 43) {
                        const auto at = [&](std::size_t j) {
                            return j < sub.size() ? sub[j] : std::string();
                        };
                        // Joins the parts of entry i from the five blocks of n texts; for n = 2
                        // and i = 1 these are 1, 3, 5, 7 and 9. The result is empty when the entry
                        // has nothing in any list, and code C5 needs just that difference to ask
                        // for a missing part.
                        Data.SubValue = vcl::ExtractFileName(at(i)) + at(n + i) + at(2 * n + i) +
                                        at(3 * n + i) + at(4 * n + i);
                    }
                    PhotoRows(item);
                }
            } else {
                if (field >= 11 && field <= 13) Data.Value = vcl::ExtractFileName(Data.Value);
                PhotoRows(item);
            }
        } else if (section == 6) {
            // LinesOf returns its own copies, so Data.Value can be overwritten inside the loop
            // that was started from it.
            for (const std::string& line : LinesOf(Data.Value)) {
                Data.Value = line;
                LedgerRows(item);
            }
        } else {
            LedgerRows(item);
        }
    }
}

// Data.Value must still be the text the codes were run over, because the rows show it next to the
// message.
void TLedgerRun::PhotoRows(const TItemPlan& Item) {
    const std::vector<std::string> messages = RunCodes(Item);
    if (messages.empty()) return;
    TCustomPctInfo& photo = *CurrentPhoto();
    std::string item = Item.Name;
    // The settings have one name for this item whatever the file format. The row shows the format
    // found in the photo's extension instead, so a .tif photo is listed under TIFF情報(PIC);
    // extensions not named here fall back to JPEG.
    if (Item.Name == "JPEG情報(PIC)") {
        const std::string ext = UpperExt(photo.Value(10));
        const char* prefix = ext == ".TIF" ? "TIFF" : ext == ".SVG" ? "SVG" : ext == ".MP4" ? "MP4" : "JPEG";
        item = std::string(prefix) + "情報(PIC)";
    }
    for (const std::string& message : messages) Info.AddPhotoRow(photo, item, Data.Value, message);
}

void TLedgerRun::LedgerRows(const TItemPlan& Item) {
    for (const std::string& message : RunCodes(Item))
        Info.AddLedgerRow(Item.Name, Data.Value, message);
}

std::vector<std::string> TLedgerRun::RunCodes(const TItemPlan& Item) {
    std::vector<std::string> messages;
    for (const TCodeStep& step : Item.Codes) {
        // A code that does not read is reported against the settings, and the remaining codes of
        // the item still run.
        if (!step.Valid) {
            Info.AddSettingsRow(Item.Name, step.Code, kBadCodeMessage);
            continue;
        }
        // A fresh record per code keeps an earlier finding from being added twice. RunCode returns
        // false after it has added a settings row itself, and true with an empty Err.Code when the
        // value passed.
        TCheckErr err;
        if (!RunCode(step.Letter, step.Number, Item.Name, step.Code, err)) continue;
        if (!err.Code.empty()) messages.push_back(err.Message);
    }
    return messages;
}

// Null for an index outside the photos of the source. The codes that need a photo test for this
// and then report nothing.
TCustomPctInfo* TLedgerRun::CurrentPhoto() {
    if (Data.PctIndex < 0 || Data.PctIndex >= FPhotoCount) return nullptr;
    return Source.Photo(Data.PctIndex);
}

int TLedgerRun::FileIndex(const TXMLPctPropList& List) {
    // Codes such as P12, P13 and P14 ask for the same name one after another, so the last answer
    // is kept. It is tied to the address of the list and the name, and therefore holds only while
    // the file lists stay unchanged during the run.
    if (FLookupList != &List || FLookupName != Data.Value) {
        FLookupList = &List;
        FLookupName = Data.Value;
        FLookupIndex = List.IndexOf(Data.Value);
    }
    return FLookupIndex;
}

std::pair<bool, bool> TLedgerRun::TermMarks(TCustomPctInfo& Photo) {
    // The tabs keep the parts apart, so that "ab" with "c" and "a" with "bc" give different keys.
    // Of the pair, code P1 reads the first mark and P2 the second.
    std::string key = Photo.Value(0) + '\t' + Photo.Value(1) + '\t' + Photo.Value(50);
    const auto known = FTermMarks.find(key);
    if (known != FTermMarks.end()) return known->second;
    const std::pair<bool, bool> marks{Photo.IsInvalid(0), Photo.IsInvalid(1)};
    FTermMarks.emplace(std::move(key), marks);
    return marks;
}

// Null covers both a name that is not in the list and a file of another type, so the pixel and
// size codes stay silent for either. Reporting a missing file is left to P14 and P15.
const TPctPropItem* TLedgerRun::Measured(const TXMLPctPropList& List) {
    const int index = FileIndex(List);
    const TPctPropItem* item = index < 0 ? nullptr : List.Items(index);
    if (!item) return nullptr;
    const std::string& type = item->TypeName;
    if (type != "JPEG イメージファイル" && type != "SVG ファイル" && type != "TIFF ファイル")
        return nullptr;
    return item;
}

// Asks the standard once per photo category and answers from the map afterwards; DaiNeeded does
// the same for its own question.
bool TLedgerRun::PlcNeeded(const std::string& Category) {
    const auto known = FPlcNeeded.find(Category);
    if (known != FPlcNeeded.end()) return known->second;
    return FPlcNeeded[Category] = Standard.IsPctPlcNeeded(Category);
}

bool TLedgerRun::DaiNeeded(const std::string& Category) {
    const auto known = FDaiNeeded.find(Category);
    if (known != FDaiNeeded.end()) return known->second;
    return FDaiNeeded[Category] = Standard.IsPctDaiNeeded(Category);
}

// The conversion to a data kind treats each character on its own, except that a half-width
// kana joins a voiced mark after it: a text without half-width kana is unchanged when
// each of its characters is, which is worked out once per character and kind.
bool TLedgerRun::InDataKind(const std::string& Text, int Kind) {
    // The full comparison, used wherever the character table cannot settle the answer. The table
    // only speeds up texts that pass.
    const auto whole = [&] { return NormalizeInputText(Text, Kind, true) == Text; };
    if (Kind < 0 || Kind >= 16) return whole();
    std::vector<std::uint8_t>& identity = FIdentity[Kind];
    // One byte for each of the 65536 possible codes, set up when a kind is first asked for.
    if (identity.empty()) identity.assign(0x10000, 0);
    for (std::size_t i = 0; i < Text.size();) {
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        const bool pair = IsLeadByte(c);
        // Half-width kana may combine with the mark after it, and a lead byte at the end has no
        // partner; neither can be judged one character at a time.
        if ((c >= 0xA1 && c <= 0xDF) || (pair && i + 1 >= Text.size())) return whole();
        const std::size_t width = pair ? 2 : 1;
        // A two-byte character becomes one number, so the bytes 82 A0 give 0x82A0, while a single
        // byte stays below 0x100. The two ranges cannot meet, as a lead byte is never zero.
        const std::uint32_t code = pair ? (c << 8) | static_cast<unsigned char>(Text[i + 1]) : c;
        std::uint8_t& state = identity[code];
        if (state == 0) {
            const std::string ch = Text.substr(i, width);
            state = NormalizeInputText(ch, Kind, true) == ch ? 1 : 2;
        }
        // A character that changes on its own does not yet decide the matter; the whole text is
        // converted and compared instead.
        if (state == 2) return whole();
        i += width;
    }
    return true;
}

// The expressway standard counts characters, the others bytes: 工事 is 2 long under the first and 4
// under the others.
int TLedgerRun::LengthOf(const std::string& Text) const {
    return FExpressway ? CharCount(Text) : static_cast<int>(Text.size());
}

// Dispatches on the letter group and then on the number within it. Numbers and letters without a
// case count as passed, so a code unknown here produces no row at all.
bool TLedgerRun::RunCode(char Letter, int Number, const std::string& Name,
                         const std::string& Code, TCheckErr& Err) {
    const std::string& v = Data.Value;
    // A filled Err.Code is what RunCodes takes as a finding, so the message alone would not be
    // enough.
    const auto fault = [&](std::string Message) {
        Err.Code = Code;
        Err.Message = std::move(Message);
    };
    TCustomPctInfo* photo = CurrentPhoto();
    switch (Letter) {
        case 'C':
            switch (Number) {
                case 1:
                    if (Data.Need == 1 && v.empty()) fault(kNeedMessage);
                    break;
                case 2:
                    if (LengthOf(v) > Data.MaxLen) {
                        // The comparison above uses the full limit and just the number shown is
                        // halved. For these data kinds a limit of 64 is shown as 32, which is 64
                        // bytes counted in two-byte characters.
                        const bool halved = Standard.DTDVer != 1 && Data.DataKind >= 4 &&
                                            Data.DataKind <= 6;
                        fault(vcl::Format("記入内容が%d文字を超えています。",
                                          halved ? Data.MaxLen / 2 : Data.MaxLen));
                    }
                    break;
                case 3:
                    if (!InDataKind(v, Data.DataKind))
                        fault("データ表現の異なる文字が入力されています。");
                    break;
                case 4:
                    if (!IsHyphenDate(v)) fault("日付の入力に誤りがあります。例：2003-12-01");
                    break;
                case 5:
                    // For a reference-drawing entry SubValue joins all its parts, so this reports
                    // a part left empty while another one is filled in.
                    if (!Data.SubValue.empty() && v.empty()) fault(kNeedMessage);
                    break;
                case 6:
                    if (!IsPlainDate(v)) fault("日付の入力に誤りがあります。例：20031201");
                    break;
                case 7: {
                    // A standard that names no leading text sets no rule here, and an empty value
                    // passes.
                    const std::string head = Standard.FjnHead();
                    if (!v.empty() && !head.empty() && !v.starts_with(head))
                        fault("先頭が基準(案)に記載されている文字になっていません。");
                    break;
                }
                default:
                    break;
            }
            return true;
        case 'P':
            switch (Number) {
                case 1:
                    if (!v.empty() && photo && TermMarks(*photo).first)
                        fault(vcl::Format("%s以外の用語が入力されています。",
                                          Bracketed(EntInfo().LargeCategoryNames())));
                    break;
                case 2:
                    // An empty value of a required item is passed over, since that case belongs to
                    // C1. If the item is not required, an empty value is judged by the term mark
                    // like any other.
                    if ((Data.Need != 1 || !v.empty()) && photo && TermMarks(*photo).second)
                        fault(vcl::Format("内容が記入されていないか%s以外の用語が入力されています。",
                                          Bracketed(EntInfo().CategoryNames())));
                    break;
                case 3: {
                    // The photo counts for the check as TCustomPctInfo::UsesKshGuide says.
                    if (!v.empty() || Data.KshLevel <= 0 || Data.Need == 1 || !photo ||
                        !(Standard.DTDVer < 5 || FIgnoreFrq || photo->Value(50) == "1"))
                        break;
                    // A category that is not in the table gets digit 0 and so asks for nothing.
                    // Digits 1 and 2 both make the level mandatory.
                    const int entry = Standard.Kss.IndexOf(Data.SubValue);
                    const int digit = entry < 0 ? 0 : Standard.Kss.Digit(entry, Data.KshLevel);
                    static const char* const kLevels[] = {"工種", "種別", "細別"};
                    if (digit == 1 || digit == 2)
                        fault(vcl::Format("写真区分が%sの場合は%sを記入しなければいけません。",
                                          Data.SubValue, kLevels[Data.KshLevel - 1]));
                    break;
                }
                case 4:
                    // The insert takes place for every value, blank ones included, and its failure
                    // marks a repeat. The first photo with a number therefore passes and the later
                    // ones are reported; repeated blanks are let through by the second test. Case
                    // is ignored for ASCII letters.
                    if (!Info.SerialList.insert(platform::text::ToLowerAscii(v)).second &&
                        !TrimSpaces(v).empty())
                        fault("シリアル番号が重複しています｡");
                    break;
                case 5:
                    if (TrimSpaces(v).starts_with("0"))
                        fault("シリアル番号の先頭に\"0\"が入力されています｡");
                    break;
                case 6:
                case 7:
                    if (!v.empty() && !FollowsNamingRule(v, Number == 6 ? 'P' : 'D', Standard))
                        fault(kNamingMessage);
                    break;
                case 8:
                    if (!v.empty() && v != "1") fault("「1」以外が記入されています。");
                    break;
                case 9:
                case 10: {
                    const std::string dir = BaseInfo().InfoValue(Number == 9 ? 1 : 2);
                    if (!v.empty() && v != dir) fault(vcl::Format("「%s」でなければいけません。", dir));
                    break;
                }
                case 12:
                case 20: {
                    // A limit of 0 is no limit: the standard names none.
                    const int max = FPixelMax;
                    const TPctPropItem* item = Measured(Number == 12 ? Info.PicFiles : Info.DraFiles);
                    if (item && max > 0 && item->PixelCount() > max) fault(kTooManyPixels);
                    break;
                }
                case 13:
                case 21: {
                    // Computed in 64 bits because the limit is in units of 1024 bytes: 2097152 of
                    // them would already overflow a 32-bit int. As with the pixel limit, 0
                    // switches the check off.
                    const std::int64_t max = std::int64_t{FSizeKB} * 1024;
                    const TPctPropItem* item = Measured(Number == 13 ? Info.PicFiles : Info.DraFiles);
                    if (item && max > 0 && item->Size > max) fault(kTooLarge);
                    break;
                }
                case 14:
                    if (!v.empty() && FileIndex(Info.PicFiles) < 0) fault(kMissingFileMessage);
                    break;
                case 15:
                    if (!v.empty() && FileIndex(Info.DraFiles) < 0) fault(kMissingFileMessage);
                    break;
                case 16:
                    // The same insert-and-test as for serial numbers in P4, on a set of its own,
                    // so "P0000001.JPG" and "p0000001.jpg" count as one name.
                    if (!Info.FileNameList.insert(platform::text::ToLowerAscii(v)).second &&
                        !TrimSpaces(v).empty())
                        fault("写真ファイル名が重複しています｡");
                    break;
                case 18:
                    if (!v.empty() && v != "image/jpeg") fault("image/jpegでなければいけません。");
                    break;
                case 19:
                    if (!v.empty() && v != "image/jpeg" && v != "image/tiff")
                        fault("image/jpegまたは、image/tiffでなければいけません。");
                    break;
                case 22:
                    // The extension is compared in upper case, so ".jpg" passes here, unlike in
                    // the naming rule of P6.
                    if (!v.empty() && UpperExt(v) != ".JPG") fault(kNamingMessage);
                    break;
                case 23:
                    if (!v.empty() && v != "0" && v != "1") fault("0か1でなければいけません。");
                    break;
                case 24:
                    if (v.empty() && photo && PlcNeeded(photo->Value(1)))
                        fault(vcl::Format(
                            "写真区分が%sの場合は撮影箇所を入力しなければなりません。",
                            Bracketed(InfoList(GetStringsValue(EntInfo().CodeKeys(Standard.Code), "NeedPctPlcKbn")))));
                    break;
                case 25:
                    // Anything but "1" is reported, an empty value included, if the photo's
                    // category calls for it.
                    if (v != "1" && photo && DaiNeeded(photo->Value(1)))
                        fault(vcl::Format(
                            "写真区分が%sの場合は代表写真に「1」を入力しなければなりません。",
                            Bracketed(InfoList(GetStringsValue(EntInfo().CodeKeys(Standard.Code), "NeedPctDaiKbn")))));
                    break;
                case 26: {
                    const int min = FPixelMin;
                    const TPctPropItem* item = Measured(Info.PicFiles);
                    // A minimum of 0 finds nothing, as no pixel count lies below it, so no
                    // separate test for a missing limit is needed.
                    if (item && item->PixelCount() < min) fault(kTooFewPixels);
                    break;
                }
                case 27: {
                    // Without a work period from the source there is nothing to compare the date
                    // with, and the photo passes.
                    if (photo && FHasPeriod && !photo->IsDateInRange(FPeriodStart, FPeriodEnd))
                        fault("撮影年月日が「工期開始日」～「工期終了日」外です。");
                    break;
                }
                case 28:
                    // The condition is that of P23; the two differ in the message, which here also
                    // names the blank as allowed.
                    if (!v.empty() && v != "0" && v != "1") fault("空欄か0か1でなければいけません。");
                    break;
                default:
                    break;
            }
            return true;
        case 'A': {
            // A1 counts the photos marked "1" in field 48 and A2 those in field 50. The count runs
            // over the whole ledger, not over the item's value.
            if (Number != 1 && Number != 2) return true;
            const int field = Number == 1 ? 48 : 50;
            int count = 0;
            for (int p = 0; p < FPhotoCount; ++p)
                if (Source.Photo(p)->Value(field) == "1") ++count;
            const int hi = StdChkInfo().Value(Number == 1 ? 0 : 2);
            const int lo = StdChkInfo().Value(Number == 1 ? 1 : 3);
            // A limit of -1 is no limit. With 1 to 5 allowed, counts from 1 to 5 leave here, while
            // 0 or 6 go on to the messages.
            if (!((lo != -1 && count < lo) || (hi != -1 && count > hi))) return true;
            const char* what = Number == 1 ? "代表写真" : "提出頻度写真";
            if (lo != -1 && hi != -1) {
                fault(vcl::Format("%sが %d 枚あります。%sは %d ～ %d 枚選択しなければなりません。",
                                  what, count, what, lo, hi));
            } else if (Number == 1 && hi == -1 && lo == 1) {
                // With a lower limit of 1 and no upper one, the count can only be 0 at this point,
                // so the message can say that there is no such photo.
                fault("代表写真がありません。代表写真を選択しなければなりません。");
            } else if (Number == 1 && lo == -1) {
                fault(vcl::Format("代表写真が %d 枚あります。代表写真は %d 枚以下を選択しなければなりません。",
                                  count, hi));
            } else if (Number == 2 && lo == -1 && hi == 0) {
                fault(vcl::Format("提出頻度写真が %d 枚あります。提出頻度写真を選択してはいけません", count));
            } else {
                // The other combinations have no wording, for example A2 with a lower limit alone,
                // or A1 with a lower limit of 3 and no upper one. The settings row replaces the
                // finding, and false tells RunCodes to add nothing.
                Info.AddSettingsRow(Name, Code, kNoCountMessage);
                return false;
            }
            return true;
        }
        case 'B':
            if (Number == 1) {
                // B1 and B2 compare the value with what BaseInfo gives for the chosen standard; an
                // empty value passes both.
                const std::string std = BaseInfo().InfoValue(3);
                if (!v.empty() && v != std)
                    fault(vcl::Format(
                        "選択された要領(案)の適用要領基準は「%s」にしなければなりません。", std));
            } else if (Number == 2) {
                const std::string version = BaseInfo().InfoValue(0);
                if (!v.empty() && v != version)
                    fault(vcl::Format("「%s」でなければいけません。", version));
            }
            return true;
        case 'K':
            if (Number == 1 || Number == 2) {
                const auto valid = Number == 1 ? IsHyphenDate : IsPlainDate;
                // Both values must have the form that goes with the code, K1 with hyphens and K2
                // without. Two dates of the same form then sort as plain text: "2003-11-30" comes
                // before "2003-12-01". Malformed dates are left to C4 and C6.
                if (!v.empty() && !Data.SubValue.empty() && valid(v) && valid(Data.SubValue) &&
                    v < Data.SubValue)
                    fault(kBeforeStart);
            }
            return true;
        default:
            return true;
    }
}
