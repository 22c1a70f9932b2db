/*
 * Prepares a photo check and collects its findings as rows. Clear starts a run: it takes tag
 * positions and picture limits from the current standard, empties the lists and loads the tools;
 * folders and verify mode are given after it. The records to check come through a TCheckSource,
 * either one set on the checker or the import control's current reader. Faults end up in ErrRows
 * with eight fields each, whether they concern a photo or the ledger as a whole.
 */
#include "desktop/photocheck/err_photo_xml_info.h"

#include <span>

#include "desktop/photocheck/auth/graphic_svg.h"
#include "desktop/photocheck/auth/tamper_check.h"
#include "desktop/photocheck/auth/tool_folders.h"
#include "desktop/photocheck/ent_catalogue.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/pct_info.h"
#include "desktop/photocheck/photo_import.h"
#include "desktop/photocheck/photo_xml_reader.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"

// ---- Tag indexes ----

void TTagIndexList::Register(const std::string& Name, int Position) {
    // Names are folded to lower case here and in Position, so ASCII case does not matter in a
    // lookup. Registering a name again replaces its earlier position.
    FEntries[platform::text::ToLowerAscii(Name)] = Position;
}

int TTagIndexList::Position(const std::string& Name) const {
    // Position 0 is a valid item, so an unknown name has to be reported as -1.
    const auto it = FEntries.find(platform::text::ToLowerAscii(Name));
    return it == FEntries.end() ? -1 : it->second;
}

namespace {

// A photo row that fills every position has no room for the picture-file items.
constexpr int kFullPhotoRow = 35;

}  // namespace

// ---- The checker ----

TErrPhotoXMLInfo::TErrPhotoXMLInfo(const std::string& HostFolder)
    : AplPath(vcl::IncludeTrailingPathDelimiter(HostFolder)) {}

TErrPhotoXMLInfo::~TErrPhotoXMLInfo() = default;

// The tag rows are the item tables of the standard, so that a tag's position is also
// the position of its need, kind and length digits (the expressway standards have rows
// of their own).
void TErrPhotoXMLInfo::RegisterTags() {
    const TEntType* standard = CurrentEntType();
    const TItemTable table = standard->ItemTable();
    const auto registerRow = [](TTagIndexList& Index, std::span<const char* const> Row) {
        for (std::size_t i = 0; i < Row.size(); ++i) Index.Register(Row[i], static_cast<int>(i));
    };
    registerRow(BasTagIndex, BasicItemNames(table));
    // For family 3 no construction tags are registered by this call.
    if (standard->StandardFamily() != 3) registerRow(KojTagIndex, ConstructionItemNames(table, false));
    const std::span<const char* const> photo = PhotoItemNames(table);
    registerRow(PctTagIndex, photo);
    if (static_cast<int>(photo.size()) < kFullPhotoRow) {
        // 1000 and 1001 lie far beyond the item rows, so they cannot be taken for digit positions:
        // with 21 photo items the row uses 0 to 20.
        PctTagIndex.Register("JPEG情報(PIC)", 1000);
        PctTagIndex.Register("JPEG情報(DRA)", 1001);
    }
}

void TErrPhotoXMLInfo::Clear() {
    CheckData = {};
    // The standard must be selected before Clear is called, since both the tag positions and the
    // limits below are read from it.
    RegisterTags();
    const bool limits = CurrentEntType()->HasJpgLimits();
    for (TXMLPctPropList* list : {&PicFiles, &DraFiles}) {
        list->Clear();
        list->ReadProps = limits;
    }
    // Verify mode does not survive Clear, so SetVerifyMode has to be called after it.
    PicFiles.VerifyMode = false;
    ErrRows.Clear();
    VerifyRows.Clear();
    // AplPath already ends with a delimiter from the constructor, so the folder can be appended
    // directly.
    const std::string tools = AplPath + "Common Files/RoroderaRud/";
    LoadHashCheck(tools);
    SetConverterFolder(tools + "imagemagick/");
    LoadLorrowLibrary();
}

// Folders accumulate until Clear. The return value is the number of files this folder added, 0 if
// it added none.
int TErrPhotoXMLInfo::AddPicFolder(const std::string& Folder) {
    const int before = PicFiles.Count();
    PicFiles.AddFolder(Folder);
    return PicFiles.Count() - before;
}

int TErrPhotoXMLInfo::AddDraFolder(const std::string& Folder) {
    const int before = DraFiles.Count();
    DraFiles.AddFolder(Folder);
    return DraFiles.Count() - before;
}

void TErrPhotoXMLInfo::SetVerifyMode() {
    PicFiles.VerifyMode = true;
}

void TErrPhotoXMLInfo::SetMediaCount(int Count) {
    // Counts of 0 and 1 both mean a single medium. PicFiles holds its own copy of the flag, so
    // both have to be set together.
    MultiMedia = Count > 1;
    PicFiles.MultiMedia = MultiMedia;
}

TCheckSource& TErrPhotoXMLInfo::Source() {
    return FSource ? *FSource : ImportControlSource();
}

namespace {

void AddRow(TCsvList& Rows, std::initializer_list<std::string> Fields) {
    // Asking for the row one past the end is what makes the list grow: with three rows present,
    // GetRow(3) supplies the fourth.
    vcl::TStringList* row = Rows.GetRow(Rows.GetCount());
    for (const std::string& field : Fields) row->Add(field);
}

}  // namespace

void TErrPhotoXMLInfo::AddPhotoRow(TCustomPctInfo& Photo, const std::string& Item,
                                   const std::string& Value, const std::string& Message) {
    // The column order is shared with AddLedgerRow, so a change here must be made there too. Only
    // the file name is shown, without its folder.
    AddRow(ErrRows, {Photo.Value(5), vcl::ExtractFileName(Photo.Value(10)), ToHalfWidth(Item),
                     Value, Message, Photo.Value(2), Photo.Value(3), Photo.Value(4)});
}

void TErrPhotoXMLInfo::AddLedgerRow(const std::string& Item, const std::string& Value,
                                    const std::string& Message) {
    // The empty strings keep the row at eight fields, because a ledger fault has no photo file and
    // no photo classification values to show.
    AddRow(ErrRows, {"PHOTO.XML", "", ToHalfWidth(Item), Value, Message, "", "", ""});
}

void TErrPhotoXMLInfo::AddSettingsRow(const std::string& Item, const std::string& Value,
                                      const std::string& Message) {
    // emplace reports whether the triple was new, so a settings fault met again for another photo
    // gives no second row. The same item with another value still gets its own.
    if (FSettingsFaults.emplace(Item, Value, Message).second) AddLedgerRow(Item, Value, Message);
}

// ---- The import control as a source ----

namespace {

// The current reader of the import control; without one (no photo data in the folder)
// there are no records and no information.
class TImportSource : public TCheckSource {
public:
    std::string DataFolder() override {
        TDBExpInp* reader = Reader();
        return reader ? reader->DataFolder : GetEIControl()->DataPath;
    }
    int PhotoCount() override {
        TDBExpInp* reader = Reader();
        return reader ? reader->PctInfoList.GetCount() : 0;
    }
    // Index must be below PhotoCount(). That count is 0 without a reader, so a loop bounded by it
    // never gets here with a null reader.
    TCustomPctInfo* Photo(int Index) override { return Reader()->PctInfoList.Items(Index); }
    std::string BaseValue(TBaseField Field) override {
        TDBExpInp* reader = Reader();
        if (!reader) return {};
        const TBaseInformation& b = reader->BaseInfo;
        switch (Field) {
            case TBaseField::DTDVersion: return b.DTDVersion;
            case TBaseField::PhotoFolderName: return b.PhotoFolderName;
            case TBaseField::DrawingFolderName: return b.DrawingFolderName;
            case TBaseField::MediaReserve: return b.MediaReserve;
            case TBaseField::SoftwareName: return b.SoftwareName;
            case TBaseField::VersionInfo: return b.VersionInfo;
            case TBaseField::MakerName: return b.MakerName;
            case TBaseField::MakerContact: return b.MakerContact;
            case TBaseField::MakerTags: return b.MakerTagsText();
            case TBaseField::AppliedStandard: return b.AppliedStandard;
        }
        return {};
    }
    std::string KojiValue(TKojiField Field) override {
        TDBExpInp* reader = Reader();
        if (!reader) return {};
        const TKojiInformation& k = reader->KojiInfo;
        // The enumerator is used as the index, so these 15 entries must stay in the order of
        // TKojiField. Inserting a field in one place only would shift the values after it.
        const std::string* fields[] = {
            &k.OrderYear,     &k.ConstructionNumber, &k.RiverRouteName, &k.ConstructionName,
            &k.ConstructionPlace, &k.PeriodStart,    &k.PeriodEnd,      &k.OrdererClassL,
            &k.OrdererClassM, &k.OrdererClassS,      &k.OrdererCode,    &k.ContractorName,
            &k.ContractorCode, &k.OrdererRemarks,    &k.ContractorRemarks};
        return *fields[static_cast<int>(Field)];
    }
    bool WorkPeriod(std::string& Start, std::string& End) override {
        // The cast gives null both without a reader and for a reader of another kind. In those
        // cases, and when there is no work period, Start and End stay untouched.
        auto* xml = dynamic_cast<TDBExpInpXML*>(Reader());
        if (!xml || !xml->WorkPeriod) return false;
        Start = xml->WorkPeriod->StartDate;
        End = xml->WorkPeriod->EndDate;
        return true;
    }
    bool IncompleteLedger(std::string& Item, std::string& Value, std::string& Message) override {
        auto* xml = dynamic_cast<TDBExpInpXML*>(Reader());
        return xml && xml->IncompleteLedgerRow(Item, Value, Message);
    }

private:
    // Fetched anew on each call, so a reader replaced in the import control is picked up at once;
    // ownership stays with the control.
    static TDBExpInp* Reader() { return GetEIControl()->Reader.get(); }
};

}  // namespace

TCheckSource& ImportControlSource() {
    // Created on the first call and kept until the program ends, so the reference stays valid. One
    // object is enough because it holds no state of its own.
    static TImportSource source;
    return source;
}
