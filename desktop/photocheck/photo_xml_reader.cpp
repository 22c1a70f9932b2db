/*
 * Fills the photo records, the basic information and the construction information from PHOTO.XML
 * in one forward walk over a shared tag reader. Import settles the folders, chooses the file to
 * read, calls ReadPhotoXML and then loads the work period. ReadPhotoXML takes the DTD version from
 * the tags before the ledger element, ReadPhotoData hands each group to its own method, and
 * Relabel follows because it needs the standard found there. The group methods turn an element
 * name into a table position and that into a target, so name tables and field arrays must change
 * together.
 */
#include "desktop/photocheck/photo_xml_reader.h"

#include <algorithm>
#include <fstream>
#include <span>
#include <unordered_map>
#include <vector>

#include "desktop/common/base/kstring.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/ent_catalogue.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/quistrel_interface.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

using platform::text::ToUpperAscii;

// A name table: element name (letter case ignored) to its position. The first names are
// those of the DTD version 1 items, which every later version renamed or dropped.
class TNameTable {
public:
    // Positions run on from Items into More without a gap. The arrays that turn a position into a
    // field rely on this: one name more or less in Items shifts every name of More.
    TNameTable(std::span<const char* const> Items, std::initializer_list<const char*> More) {
        int position = 0;
        for (const char* name : Items) Add(name, position++);
        for (const char* name : More) Add(name, position++);
    }
    // Names are mostly written as in the table: an exact hit needs no upper-casing.
    int Find(const std::string& Name) const {
        if (const auto it = FExact.find(Name); it != FExact.end()) return it->second;
        const auto it = FPositions.find(ToUpperAscii(Name));
        return it == FPositions.end() ? -1 : it->second;
    }

private:
    void Add(const char* Name, int Position) {
        // emplace keeps an existing entry, so a name that occurs twice stays at its first
        // position, while the constructor's counter still moves on.
        FExact.emplace(Name, Position);
        FPositions.emplace(ToUpperAscii(Name), Position);
    }
    std::unordered_map<std::string, int> FExact;
    std::unordered_map<std::string, int> FPositions;
};

const TNameTable& BaseInfoTagNames() {
    static const TNameTable table(BasicItemNames(TItemTable::Dtd1), {"適用基準", "適用要領基準", "適用要領"});
    return table;
}

const TNameTable& KojiInfoTagNames() {
    // The added names take positions 15 to 17, which ReadKojiInformation sends to fields that
    // earlier names fill as well. The element that comes later in the file wins.
    static const TNameTable table(ConstructionItemNames(TItemTable::Dtd1, false),
                                  {"河川-路線名等", "案件番号", "路線水系名等"});
    return table;
}

const TNameTable& PhotoInfoTagNames() {
    // The ten added names take positions 35 to 44. ReadPhotoInformation tests bare positions such
    // as 1, 14 to 16, 18, 42 and 43, so the order of the names is part of that code.
    static const TNameTable table(PhotoItemNames(TItemTable::Dtd1),
                                  {"写真ファイル日本語名", "工種区分予備", "参考図ファイル名", "参考図ファイル日本語名",
                                   "参考図タイトル", "参考図MIME", "写真情報予備", "代表写真", "提出頻度写真",
                                   "監督員説明文"});
    return table;
}

// The photo record field of the single elements (-1 for the repeatable ones).
constexpr int kPhotoField[45] = {36, 10, 37, 14, 16, 0,  1,  2,  3,  4,  5,  6,  7,  8,  11,
                                 12, 13, 9,  -1, 15, 18, 19, -1, 21, -1, 23, 24, 25, 26, 27,
                                 28, 29, 30, 31, 32, 38, -1, -1, -1, -1, -1, -1, 48, 50, 51};
// The list field of the repeatable elements and those of "付加情報" (-1 for the others).
int PhotoListField(int Position) {
    switch (Position) {
        case 18: return 44;
        case 22: return 45;
        case 24: return 46;
        case 36: return 39;
        case 37: return 40;
        case 38: return 41;
        case 39: return 42;
        case 40: return 43;
        case 41: return 47;
        default: return -1;
    }
}

// Groups 1 and 2 together are exactly the nine positions of PhotoListField. A group 1 element
// moves the line counter itself, a group 2 element uses the line of the "付加情報" around it.
int PhotoGroup(int Position) {
    switch (Position) {
        case 22:
        case 24:
        case 36:
        case 41: return 1;
        case 18:
        case 37:
        case 38:
        case 39:
        case 40: return 2;
        default: return 0;
    }
}

constexpr char kAddedInfo[] = "付加情報";

// The DTD each generation names, in the order they are tried, with version and kind.
struct TDTDRow {
    const char* text;
    int version;
    int kind;
};
// No text is contained in another ("PHOTO.DTD" does not occur in "PHOTO02.DTD"), so the substring
// search in Recognize cannot take one generation for another.
constexpr TDTDRow kDTDRows[] = {{"PHOTO.DTD", 1, 1},    {"PHOTO02.DTD", 2, 0}, {"PHOTO02N.DTD", 2, 3},
                                {"PHOTO03.DTD", 3, 6},  {"PHOTO04.DTD", 4, 7}, {"PHOTO05.DTD", 5, 8}};

// The first bytes of the file (fewer when it is shorter); empty when it cannot be read.
std::string ReadHead(const std::string& FileName, size_t Size) {
    std::ifstream in(platform::files::NativePath(FileName), std::ios::binary);
    std::string head(Size, '\0');
    // The read fails on a short or unopened file, but gcount still gives the bytes that arrived, 0
    // for an unopened one. The resize then cuts off the unused zero bytes.
    in.read(head.data(), static_cast<std::streamsize>(Size));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

// The 1-based line of the tag the reader just read: a tag that ended its line has
// already moved the reader to the next one.
int CurrentTagLine(const TTagReader& Reader) {
    return Reader.CharPos == 1 ? Reader.LineIndex : Reader.LineIndex + 1;
}

}  // namespace

TDBExpInpXML::TDBExpInpXML(TEIControl& AControl)
    : TDBExpInp(AControl), WorkPeriod(std::make_unique<TKojKnr>()) {
    const TEntType* standard = CurrentEntType();
    PhotoDTDVersion = standard->DTDVer;
    PhotoDTDKind = standard->StandardFamily();
}

TDBExpInpXML::~TDBExpInpXML() = default;

void TDBExpInpXML::SetPaths() {
    TDBExpInp::SetPaths();
    UseOrg700Folders();
}

void TDBExpInpXML::UseOrg700Folders() {
    // The trailing delimiter goes first, since the file name of a path that ends in one is empty:
    // "x/ORG700/" has to give "ORG700".
    const std::string last = platform::vcl::ExtractFileName(platform::vcl::ExcludeTrailingPathDelimiter(DataFolder));
    if (last == "ORG700" && !DirectoryExistsEx(PicFolder) && !DirectoryExistsEx(DraFolder)) {
        PicFolder = DataFolder;
        DraFolder = DataFolder;
    }
}

int TDBExpInpXML::Import() {
    std::vector<std::string> temporaries;
    int result = 0;
    try {
        SetPaths();
        HasPhoto04DTD = FileExistsEx(DataFolder + "PHOTO04.DTD");
        const std::string ledger = DataFolder + "PHOTO.XML";
        std::string toRead = ledger;
        if (IsUtf8XmlFile(ledger)) {
            const std::string copy = CopyToTempFile(ledger);
            if (!copy.empty()) {
                temporaries.push_back(copy);
                toRead = platform::vcl::ExtractFilePath(copy) +
                         platform::vcl::ChangeFileExt(platform::vcl::ExtractFileName(copy), "") + "_SJIS.xml";
                // Queued before the conversion starts, so that a partly written result is deleted
                // too when the conversion throws.
                temporaries.push_back(toRead);
                ConvertUtf8FileToAnsi(copy, toRead);
            } else {
                // With an empty name ReadPhotoXML drops the old records and reads nothing. The
                // check after it turns this into a ReadError, because the ledger itself does
                // exist.
                toRead.clear();
            }
        } else if (CopyToTempIfRemovable(toRead)) {
            // Whatever toRead names here is deleted at the end of Import, so by now it must be the
            // copy and no longer the ledger.
            temporaries.push_back(toRead);
        }
        ReadPhotoXML(toRead);
        // A ledger that exists but whose Shift-JIS form could not be made was not read.
        if (!FileExistsEx(toRead) && FileExistsEx(ledger)) {
            Stop = TLedgerStop::ReadError;
            StopLine = 0;
            StopTag.clear();
        }
        const std::string period = CurrentEntType()->KojKnrXMLName();
        if (period.empty())
            WorkPeriod->Clear();
        else
            WorkPeriod->LoadFromFile(DataFolder + period);
    } catch (...) {
        // ReadPhotoXML catches its own errors and reports them in Stop, so a failed read of the
        // ledger still ends in 0.
        result = 2;
    }
    for (const std::string& file : temporaries) ForceDeleteFile(file);
    return result;
}

bool TDBExpInpXML::IsUtf8XmlFile(const std::string& FileName) {
    if (!FileExistsEx(FileName)) return false;
    // The declaration stands at the head; the whole file is read only when no "?>" lies
    // in the first 64 KB.
    std::string text = ReadHead(FileName, 65536);
    if (text.find("?>") == std::string::npos) {
        vcl::TMemoryStream file;
        try {
            LoadFileToStream(FileName, file);
        } catch (...) {
            return false;
        }
        text.assign(file.Memory(), static_cast<size_t>(file.GetSize()));
    }
    std::string_view rest(text);
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    if (!rest.starts_with("<?xml")) return false;
    // The lines up to and with the first that holds "?>", joined without their breaks.
    std::string joined;
    while (!rest.empty()) {
        size_t end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view line = rest.substr(0, end);
        joined += line;
        if (line.find("?>") != std::string_view::npos) break;
        // Each pass removes the line and one break, with CR LF counting as one. An empty line
        // therefore shortens the rest as well, and the loop ends.
        rest.remove_prefix(end);
        if (rest.starts_with('\r')) rest.remove_prefix(1);
        if (rest.starts_with('\n')) rest.remove_prefix(1);
    }
    joined = platform::text::ToLowerAscii(joined);
    const size_t close = joined.find("?>");
    // npos is the largest value, so min picks whichever quoted form was found. The comparison with
    // the closing "?>" keeps a "utf-8" in a comment behind the declaration from counting.
    const size_t declared = std::min(joined.find("\"utf-8\""), joined.find("'utf-8'"));
    if (declared != std::string::npos && declared < close) return true;
    return joined.find("encoding") == std::string::npos;
}

int TDBExpInpXML::GetPhotoTagGroup(const std::string& Name) {
    if (Name == kAddedInfo) return 3;
    const int position = PhotoInfoTagNames().Find(Name);
    return position < 0 ? 4 : PhotoGroup(position);
}

bool TDBExpInpXML::ReadPhotoXML(const std::string& FileName) {
    PctInfoList.Clear();
    Stop = TLedgerStop::None;
    StopLine = 0;
    StopTag.clear();
    if (FileName.empty() || !FileExistsEx(FileName)) return false;
    try {
        FReader.LoadFromFile(FileName);
        FReader.NextTag();
        PhotoDTDVersion = 0;
        PhotoDTDKind = 0;
        bool sawLedger = false;
        bool ledgerEnded = false;
        while (!FReader.Tag.empty() && !FReader.Mismatch) {
            // The version must be known before the photos are read, because the counting of
            // repeated elements depends on it.
            Recognize(FReader.Tag);
            // Nine characters are compared so that a start tag with attributes, such as photodata
            // DTD_version="05", is taken as well.
            if (ToUpperAscii(LeftText(FReader.Tag, 9)) == "PHOTODATA") {
                sawLedger = true;
                ReadPhotoData();
                Relabel();
                // The ledger ends with its closing tag (which the reader takes for a
                // mismatch when the start tag carried attributes); anything else ended
                // the reading inside it.
                ledgerEnded = ToUpperAscii(FReader.Tag) == "/PHOTODATA";
                if (!ledgerEnded) break;
            }
            FReader.NextTag();
        }
        if (!sawLedger || !ledgerEnded) {
            const bool atEnd = FReader.Tag.empty() && FReader.LineIndex >= FReader.FileLines.GetCount();
            // Mismatch is tested first, since its tag is not empty and would otherwise count as
            // BrokenTag. At the end of the file only a ledger element with something still open is
            // Unclosed; a file without "photodata" keeps None.
            if (FReader.Mismatch)
                Stop = TLedgerStop::Mismatch;
            else if (!atEnd)
                Stop = TLedgerStop::BrokenTag;
            else if (sawLedger && FReader.OpenTags.GetCount() > 0)
                Stop = TLedgerStop::Unclosed;
            if (Stop == TLedgerStop::Unclosed) {
                StopLine = FReader.FileLines.GetCount();
            } else if (Stop != TLedgerStop::None) {
                StopLine = CurrentTagLine(FReader);
                StopTag = FReader.Tag;
            }
        }
        // Also reached after an early stop, so a caller that needs the whole ledger has to look at
        // Stop and not only at this result.
        return true;
    } catch (...) {
        Stop = TLedgerStop::ReadError;
        StopLine = 0;
        StopTag.clear();
        return false;
    }
}

void TDBExpInpXML::Recognize(const std::string& Tag) {
    const std::string upper = ToUpperAscii(Tag);
    for (const TDTDRow& row : kDTDRows) {
        if (upper.find(row.text) != std::string::npos) {
            PhotoDTDVersion = row.version;
            PhotoDTDKind = row.kind;
            return;
        }
    }
}

// Works on the finished basic information. PHOTO04.DTD, recognised as 4 and 7, becomes 2 and 5
// under this guideline, while PHOTO02N.DTD (2 and 3) and the versions 1 and 5 stay as they are.
void TDBExpInpXML::Relabel() {
    if (PosFrom(1, "工事記録写真等撮影要領", BaseInfo.AppliedStandard) == 0) return;
    if (PhotoDTDVersion == 2 && PhotoDTDKind == 0) {
        PhotoDTDKind = 5;
    } else if (PhotoDTDVersion == 3 || PhotoDTDVersion == 4) {
        PhotoDTDVersion = 2;
        PhotoDTDKind = 5;
    }
}

void TDBExpInpXML::ReadPhotoData() {
    int position = 0;
    bool firstMakerTag = true;
    FReader.NextTag();
    while (!FReader.IsTagOrEnd("/photodata")) {
        const std::string& tag = FReader.Tag;
        if (tag == "基礎情報") {
            ReadBaseInformation("/基礎情報");
        } else if (tag == "ソフトウェア情報") {
            ReadBaseInformation("/ソフトウェア情報");
        } else if (tag == "工事情報") {
            ReadKojiInformation("/工事情報");
        } else if (tag == "写真情報") {
            ReadPhotoInformation(position++);
        } else if (tag == "ソフトメーカ用TAG") {
            ReadMakerTag(firstMakerTag);
        }
        // Going on would move the reader off the tag that ReadPhotoXML records as the place of the
        // stop. The group methods return early for the same reason.
        if (FReader.Mismatch) break;
        FReader.NextTag();
    }
}

void TDBExpInpXML::ReadMakerTag(bool& FirstInPhotoData) {
    const std::string value = FReader.ReadValue(FReader.Tag);
    // The first tag at this level drops what the basic information left in the list, and the later
    // ones are appended. An empty value is kept here, whereas ReadBaseInformation leaves it out.
    if (FirstInPhotoData) BaseInfo.MakerTags.Clear();
    FirstInPhotoData = false;
    BaseInfo.MakerTags.Add(value);
}

void TDBExpInpXML::ReadBaseInformation(const std::string& EndName) {
    // Indexed by the position in BaseInfoTagNames; nullptr marks the one item that goes to the
    // MakerTags list. Both basic groups use this array, so an item counts in either of them.
    std::string* const fields[] = {&BaseInfo.DTDVersion,    &BaseInfo.PhotoFolderName, &BaseInfo.DrawingFolderName,
                                   &BaseInfo.MediaReserve,  &BaseInfo.SoftwareName,    &BaseInfo.VersionInfo,
                                   &BaseInfo.MakerName,     &BaseInfo.MakerContact,    nullptr,
                                   &BaseInfo.AppliedStandard, &BaseInfo.AppliedStandard, &BaseInfo.AppliedStandard};
    FReader.NextTag();
    while (!FReader.IsTagOrEnd(EndName)) {
        const int position = BaseInfoTagNames().Find(FReader.Tag);
        if (position >= 0) {
            std::string value = FReader.ReadValue(FReader.Tag);
            if (fields[position]) {
                *fields[position] = std::move(value);
            } else {
                BaseInfo.MakerTags.Clear();
                if (!value.empty()) BaseInfo.MakerTags.Add(std::move(value));
            }
        }
        if (FReader.Mismatch) return;
        FReader.NextTag();
    }
}

void TDBExpInpXML::ReadKojiInformation(const std::string& EndName) {
    std::string* const fields[] = {&KojiInfo.OrderYear,         &KojiInfo.ConstructionNumber, &KojiInfo.RiverRouteName,
                                   &KojiInfo.ConstructionName,  &KojiInfo.ConstructionPlace,  &KojiInfo.PeriodStart,
                                   &KojiInfo.PeriodEnd,         &KojiInfo.OrdererClassL,      &KojiInfo.OrdererClassM,
                                   &KojiInfo.OrdererClassS,     &KojiInfo.OrdererCode,        &KojiInfo.ContractorName,
                                   &KojiInfo.ContractorCode,    &KojiInfo.OrdererRemarks,     &KojiInfo.ContractorRemarks,
                                   &KojiInfo.RiverRouteName,    &KojiInfo.ConstructionNumber, &KojiInfo.RiverRouteName};
    FReader.NextTag();
    while (!FReader.IsTagOrEnd(EndName)) {
        const int position = KojiInfoTagNames().Find(FReader.Tag);
        if (position >= 0) *fields[position] = FReader.ReadValue(FReader.Tag);
        if (FReader.Mismatch) return;
        FReader.NextTag();
    }
}

void TDBExpInpXML::ReadPhotoInformation(int P) {
    // Nothing here adds a record, so Items has to supply a new one when P equals the count.
    TEIPctInfo* record = PctInfoList.Items(P);
    int repeat = 0;
    std::string lastRepeatName;
    FReader.NextTag();
    while (!FReader.IsTagOrEnd("/写真情報")) {
        const std::string tag = FReader.Tag;
        // Both spellings share one table position. ReadValue below still gets the tag as written,
        // since it looks for the end of that element.
        const std::string& name = tag == "受注者説明文" ? std::string("請負者説明文") : tag;
        if (PhotoDTDVersion >= 2) {
            const int group = GetPhotoTagGroup(name);
            if (group == 1 || group == 3) {
                repeat = name == lastRepeatName ? repeat + 1 : 0;
                lastRepeatName = name;
            }
        }
        const int position = PhotoInfoTagNames().Find(name);
        if (position >= 0) {
            const std::string value = FReader.ReadValue(tag);
            const int listField = PhotoListField(position);
            if (listField >= 0) {
                TPIStrings* list = record->List(listField);
                list->Put(repeat, listField == 40 && !value.empty() ? DraFolder + value : value);
                if (position == 18 && repeat == 0) record->SetValue(17, list->Get(0));
            } else {
                const int field = kPhotoField[position];
                if (position == 1) {
                    record->SetValue(field, value.empty() ? value : PicFolder + value);
                } else if (position >= 14 && position <= 16) {
                    record->SetValue(field, value.empty() ? value : DraFolder + value);
                } else if (position == 42) {
                    record->SetValue(48, value);
                    // A representative photo also sets field 50, even over a value already there.
                    // A later "提出頻度写真" may replace that "1", but the condition below never lets it
                    // replace a "0".
                    if (record->Value(48) == "1") record->SetValue(50, "1");
                } else if (position == 43) {
                    const std::string current = record->Value(50);
                    if (current.empty() || current == "1") record->SetValue(50, value);
                } else {
                    record->SetValue(field, value);
                }
            }
        }
        if (FReader.Mismatch) return;
        FReader.NextTag();
    }
}

bool TDBExpInpXML::IncompleteLedgerRow(std::string& Item, std::string& Value, std::string& Message) const {
    if (Stop == TLedgerStop::None) return false;
    Item = "PHOTO.XML";
    Value = StopTag.empty() ? std::string() : "<" + StopTag + ">";
    const std::string line = std::to_string(StopLine);
    switch (Stop) {
        case TLedgerStop::Mismatch:
            Message = "タグの対応が正しくないため、PHOTO.XMLの読み込みを" + line +
                      "行目で終了しました。以降の内容は検査されていません。";
            break;
        case TLedgerStop::BrokenTag:
            Message = "PHOTO.XMLの" + line +
                      "行目のタグが行の中で閉じられていないため、読み込みを終了しました。以降の内容は検査されていません。";
            break;
        case TLedgerStop::Unclosed:
            Message = "PHOTO.XMLが途中で終わっています（photodataが閉じられていません）。"
                      "写真情報が欠けている可能性があります。";
            break;
        default:
            Message = "PHOTO.XMLを最後まで読み込めませんでした。内容は検査されていません。";
            break;
    }
    return true;
}
