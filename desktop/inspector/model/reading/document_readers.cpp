/*
 * Turns the children of an index element into documents with their files below a folder, then
 * looks for those files on disk. TDocumentDataReader holds the two shared steps, ReadDocuments and
 * AttachFiles, and asks virtual members for element names, folder mask and tried path. The
 * sub-folder readers group the documents under TSubFolder nodes and run the same two steps on
 * those nodes. ReadDocuments has to come first, because AttachFiles walks the tree it built.
 * AttachFiles can be repeated for further media, since it passes over files that already have a
 * medium.
 */
#include <vector>

#include "desktop/inspector/model/reading/document_readers.h"

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/document_factories.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/reading/collection_readers.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/xml/document.h"

namespace {

constexpr char kMakerTag[] = "ソフトメーカ用TAG";
constexpr char kSubFolderInfo[] = "サブフォルダ情報";
constexpr char kFileNameCaption[] = "ファイル名";
constexpr int kCaptionWidth = 100;

using platform::xml::Node;

// A null element, a missing child and an empty child give the same empty text, so callers cannot
// tell them apart.
std::string ChildText(const Node* Element, const char* Name) {
    const Node* child = Element != nullptr ? Element->FindChild(Name) : nullptr;
    return child != nullptr ? child->Text() : std::string();
}

std::string FieldText(const TPovInfo& Info, const std::string& Name) {
    return Info.GetFieldValue(Name);
}

// Appends a field named Name holding Text to the folder's own information.
void AppendFolderField(TPovFolder& Folder, const std::string& Name, const std::string& Text) {
    // Without a FolderProperty there is no place for the field, and the text is dropped silently.
    if (Folder.FolderProperty == nullptr) return;
    TPovField* field = Folder.FolderProperty->Info->AddField();
    field->SetName(Name);
    field->SetText(Text);
}

// The folders on disk inside Path read as any folders below Parent: the existing child
// of that name, else a new TAnyFolder. Rename, when not empty, names a new folder.
void ReadAnyFolder(TPovFolder& Parent, const std::string& Path, const std::string& Rename = {}) {
    // A renamed folder stands in the tree under its new name, so it has to be looked up by that
    // name. Looking for "ORG800" after it was named "工事出来形図(ORG800)" would miss it and create a
    // second folder.
    const std::string lookup = Rename.empty() ? vcl::ExtractFileName(Path) : Rename;
    const int index = Parent.Children.IndexOfName(lookup, 0);
    // A child of that name that is not a folder gives null here and is treated as not found.
    auto* child = index >= 0 ? dynamic_cast<TPovFolder*>(Parent.Children.Items[index].get()) : nullptr;
    TAnyFolderDataReader reader;
    if (child == nullptr) {
        child = reader.CreateFolder(Parent, Path);
        reader.Read(*child, Path);
        // Set last, so that the given name wins over whatever name creating and reading the folder
        // left.
        if (!Rename.empty()) child->SetName(Rename);
    } else {
        reader.Read(*child, Path);
    }
}

// The comparison is by text and a missing child counts as not zero: "0" passes, while "00", an
// empty text or an absent element makes the result false. Element must not be null.
bool AllZero(const Node* Element, std::initializer_list<const char*> Names) {
    for (const char* name : Names) {
        const Node* child = Element->FindChild(name);
        if (child == nullptr || child->Text() != "0") return false;
    }
    return true;
}

}  // namespace

// ---- TDocumentDataReader ----

TDocumentDataReader::TDocumentDataReader(std::uint8_t FactoryKind) {
    // A kind without a factory class leaves DocumentFactory null, and ReadDocuments then returns
    // false before it touches the folder.
    if (const TDocumentFactoryClass* factory = GetDocumentFactoryClass(FactoryKind)) {
        DocumentFactory = factory->Create();
    }
}

// Defined here because the header only forward-declares TCustomDocumentFactory, and unique_ptr
// needs the complete type to delete it.
TDocumentDataReader::~TDocumentDataReader() = default;

const TPovBook& TDocumentDataReader::BookOf(const TPovFolder& Folder) {
    // Stands in for folders without a construction folder or without a book, so that callers can
    // ask edition questions with no null test. It is shared by all calls and must stay unchanged.
    static const TPovBook none;
    const TConstructionFolder* top = ConstructionFolderOf(Folder);
    return top != nullptr && top->Book != nullptr ? *top->Book : none;
}

bool TDocumentDataReader::ReadDocuments(const Node* Element, TPovFolder& Folder) {
    if (DocumentFactory == nullptr) return false;
    // The factory keeps a pointer, not a copy, and is given the folder's edition before it is
    // asked for a document class below.
    DocumentFactory->Book = &BookOf(Folder);
    // The folder's information is reset once, so that one common element never empties
    // what another gave (the maker's tag field among them).
    if (Folder.FolderProperty != nullptr) Folder.FolderProperty->ResetInfo();
    const int total = CountElements(Element);
    int done = 0;
    for (const Node* child : Element->ChildNodes()) {
        if (child->NodeType() != platform::xml::NodeType::Element) continue;
        // Counted before the element is judged, so that common and refused elements also move the
        // progress towards total.
        ++done;
        const std::string& name = child->NodeName();
        if (IsCommonElement(name)) {
            if (name == kMakerTag) {
                AppendFolderField(Folder, name, child->Text());
            } else if (Folder.FolderProperty != nullptr) {
                ReadNode(child, Folder.FolderProperty->Info.get());
            }
        } else if (AcceptDocumentElement(child, Folder)) {
            const TPovDocumentClass* documentClass = DocumentFactory->GetDocumentClass();
            // A missing document class ends the whole reading with false; the documents added up
            // to this point stay in the folder.
            if (documentClass == nullptr) return false;
            std::unique_ptr<TPovDocument> made = documentClass->Create();
            TPovDocument* document = made.get();
            // The folder owns the document from here on, and the plain pointer taken before the
            // move is used for the rest. Reading its information after the adding keeps the
            // element's values from being replaced by anything the adding sets.
            Folder.AddChild(std::move(made));
            ReadNode(child, document->GetInfo(), &document->GetExcludedElements());
            document->SetName(document->GetTitle());
            ReadDocumentExtras(*document, child);
            // These indexes address ChildNodes directly, so they count text and comment nodes as
            // well as elements.
            const TIntegerList& indexes = document->GetFileElementIndexes(child);
            for (int i = 0; i < indexes.GetCount(); ++i) {
                auto file = std::make_unique<TPovFile>();
                TPovFile* added = file.get();
                document->AddChild(std::move(file));
                ReadNode(child->ChildNodes()[indexes.Get(i)], added->GetInfo());
            }
        }
        ShowReadCount(Folder, done, total);
    }
    return true;
}

std::string TDocumentDataReader::GetFilesFolder(const TPovFolder& Folder) const {
    // A folder without a file property gives just "\".
    const TDocumentProperty* property =
        Folder.FolderProperty != nullptr ? Folder.FolderProperty->FileProperty : nullptr;
    return (property != nullptr ? property->Directory : std::string()) + "\\";
}

std::string TDocumentDataReader::FilePathIn(const std::string& Candidate, const TPovFolder&,
                                            const std::string& FileName) const {
    // Candidate comes without a trailing delimiter: "D:\X\ORG" and "A.PDF" give "D:\X\ORG\A.PDF".
    return Candidate + "\\" + FileName;
}

void TDocumentDataReader::AttachFiles(TPovFolder& Folder, const std::string& Path) {
    const TPovBook& book = BookOf(Folder);
    const std::int32_t medium = CurrentMediaNumber(Folder);
    const std::string folderPath = vcl::IncludeTrailingPathDelimiter(Path);
    vcl::TStringList candidates;
    const std::vector<std::string> found = ListFolders(folderPath, GetOriginalFolderMask());
    // Candidates are full paths with no delimiter at the end. Both forms of FilePathIn rely on
    // this: one adds "\" itself, the other cuts off the last part of the path.
    for (int i = 0; i < static_cast<int>(found.size()); ++i) candidates.Add(folderPath + found[i]);
    const std::uint8_t kind = Folder.GetKind();
    if ((book.IsSeries330Rev2() || book.IsSeries640()) &&
        (kind == 4 || kind == 5 || kind == 7 || kind == 8)) {
        // For these editions and kinds the folder itself is the last candidate, so a hit in a
        // masked sub-folder wins over it.
        candidates.Add(vcl::ExcludeTrailingPathDelimiter(folderPath));
    }
    const std::string fileNameElement = GetFileNameElement(book);
    for (const auto& child : Folder.Children.Items) {
        auto* document = dynamic_cast<TPovDocument*>(child.get());
        if (document == nullptr) continue;
        for (const auto& item : document->Children.Items) {
            auto* file = dynamic_cast<TPovFile*>(item.get());
            if (file == nullptr) continue;
            const std::string fileName = FieldText(*file->GetInfo(), fileNameElement);
            const std::string shown = GetJapaneseFileName(*file->GetInfo(), book);
            // The name is set before the medium is tested, so a file found earlier gets its shown
            // name too.
            file->SetName(shown.empty() ? fileName : shown);
            // A file that already has a medium keeps its path and its state.
            if (file->File->MediaNumber >= 1) continue;
            for (int i = 0; i < candidates.GetCount(); ++i) {
                const std::string tried = FilePathIn(candidates[i], Folder, fileName);
                // The path is set on every try, so a file found nowhere ends with the path of the
                // last candidate. With no candidates at all, neither path nor search state is
                // touched.
                file->File->SetFileName(tried);
                const bool exists = FileExistsEx(tried);
                MarkSearched(*file->File, exists, medium);
                // The first hit wins, which makes the order of the candidates matter.
                if (exists) break;
            }
        }
    }
}

// ---- Members with their own element names ----

void TMeetDataReader::ReadDocumentExtras(TPovDocument& Document, const Node* Element) {
    auto* meeting = dynamic_cast<TMeetDocument*>(&Document);
    if (meeting == nullptr) return;
    // A missing serial element leaves both serials as they were, whereas a missing attribute on an
    // existing element empties its serial.
    if (const Node* serial = Element->FindChild("シリアル番号")) {
        const std::string* upper = serial->GetAttribute("上位打合せ簿シリアル番号");
        const std::string* lower = serial->GetAttribute("下位打合せ簿シリアル番号");
        meeting->UpperMeetSerial = upper != nullptr ? *upper : std::string();
        meeting->LowerMeetSerial = lower != nullptr ? *lower : std::string();
    }
    if (const Node* related = Element->FindChild("関連資料")) {
        for (const Node* child : related->ChildNodes()) {
            if (child->NodeType() != platform::xml::NodeType::Element) continue;
            const std::string text = child->Text();
            // Empty elements are left out, so the pending lists hold no blank entries.
            if (text.empty()) continue;
            if (child->NodeName() == "シリアル番号") meeting->PendingPhotoSerials.Add(text);
            if (child->NodeName() == "図面ファイル名") meeting->PendingDrawingFiles.Add(text);
        }
    }
}

std::string TMeetDataReader::GetFileNameElement(const TPovBook&) const {
    return "打合せ簿オリジナルファイル名";
}
std::string TMeetDataReader::GetJapaneseFileName(const TPovInfo& Info, const TPovBook&) const {
    return FieldText(Info, "打合せ簿オリジナルファイル日本語名");
}

std::string TPlanDataReader::GetFileNameElement(const TPovBook&) const {
    return "施工計画書オリジナルファイル名";
}
std::string TPlanDataReader::GetJapaneseFileName(const TPovInfo& Info, const TPovBook&) const {
    return FieldText(Info, "施工計画書オリジナルファイル日本語名");
}

std::string TOthrsH13DataReader::GetFileNameElement(const TPovBook&) const {
    return "その他資料オリジナルファイル名";
}
std::string TOthrsH13DataReader::GetJapaneseFileName(const TPovInfo&, const TPovBook&) const {
    // The empty result makes AttachFiles show the text of the file-name element.
    return {};
}

std::string TFacilityDataReader::GetFileNameElement(const TPovBook& Book) const {
    // GetJapaneseFileName makes the same choice by the same edition test. The two must change
    // together, or a file's path and its shown name would be taken from differently named
    // elements.
    return Book.IsIdKind4Or7Category1() ? "完成図書オリジナルファイル名" : "設備図書オリジナルファイル名";
}
std::string TFacilityDataReader::GetJapaneseFileName(const TPovInfo& Info,
                                                     const TPovBook& Book) const {
    return FieldText(Info, Book.IsIdKind4Or7Category1() ? "完成図書オリジナルファイル日本語名"
                                                        : "設備図書オリジナルファイル日本語名");
}

bool TFacilityDataReader::Read(TPovFolder& Folder, const std::string& Path) {
    // The base reading has to finish first, because HasChildren below judges the children it
    // leaves.
    const bool result = TDocumentDataReader::Read(Folder, Path);
    const TPovBook& book = BookOf(Folder);
    if (book.IsSeries040Rev2Up() && !book.IsSeries040Rev7Up() && book.IsIdKind3Or6Or7()) {
        Folder.Present = Folder.HasChildren();
    }
    return result;
}

// ---- TCustomSubFolderAndAnyFolderDataReader ----

void TCustomSubFolderAndAnyFolderDataReader::MakeSummaries(TPovFolder& Folder) {
    for (const auto& child : Folder.Children.Items) {
        // The qualified call goes straight to the base version for the sub-folder. An unqualified
        // one would come back to this override, which looks only at TSubFolder children and would
        // pass over the documents.
        if (auto* sub = dynamic_cast<TSubFolder*>(child.get())) TXMLDataReader::MakeSummaries(*sub);
    }
}

bool TCustomSubFolderAndAnyFolderDataReader::IsCommonElement(const std::string& Name) const {
    // The name and title elements stand beside the documents inside a sub-folder element. Counting
    // them as common sends them to the sub-folder's information instead of making a document out
    // of each.
    return Name == GetSubFolderNameElement() || Name == GetSubFolderTitleElement() ||
           TDocumentDataReader::IsCommonElement(Name);
}

bool TCustomSubFolderAndAnyFolderDataReader::ReadPlainDocuments(const Node* Element,
                                                                TPovFolder& Folder) {
    // The qualified call skips the override below and runs the plain document loop on the
    // sub-folder element.
    return TDocumentDataReader::ReadDocuments(Element, Folder);
}

bool TCustomSubFolderAndAnyFolderDataReader::ReadDocuments(const Node* Element,
                                                           TPovFolder& Folder) {
    const TPovBook& book = BookOf(Folder);
    TConstructionFolder* top = ConstructionFolderOf(Folder);
    const bool specialFolders = Folder.GetKind() == 7 && (book.IsSeries570Rev5UpOtherKind() ||
                                                          book.IsSeries570Rev7UpKind4Or7());
    const bool readsOrg700 = book.IsSeries570Rev15UpOtherKind() || book.IsSeries570Rev15UpKind4Or7();
    for (const Node* child : Element->ChildNodes()) {
        if (child->NodeType() != platform::xml::NodeType::Element) continue;
        if (child->NodeName() != kSubFolderInfo) {
            // Outside the sub-folder elements only the maker's tag is kept; other elements at this
            // level are passed over.
            if (child->NodeName() == kMakerTag) AppendFolderField(Folder, kMakerTag, child->Text());
            continue;
        }
        // A missing name or title gives an empty text, and the sub-folder is still made.
        const std::string name = ChildText(child, GetSubFolderNameElement().c_str());
        const std::string title = ChildText(child, GetSubFolderTitleElement().c_str());
        // Those two are read from disk as special folders.
        if (specialFolders && (name == "ORG800" || (name == "ORG700" && !readsOrg700))) continue;
        auto sub = std::make_unique<TSubFolder>();
        TSubFolder* made = sub.get();
        made->SetKind(GetSubFolderKind());
        // The sub-folder needs a property object of its own, because ReadPlainDocuments resets and
        // refills its information. Sharing the parent's object would wipe what the parent and the
        // earlier sub-folders gathered there. The Property and FileProperty of the parent are
        // passed on.
        auto property = std::make_unique<TFolderProperty>();
        if (Folder.FolderProperty != nullptr) {
            property->SetProperty(Folder.FolderProperty->Property);
            property->FileProperty = Folder.FolderProperty->FileProperty;
        }
        // The property is handed over to the construction folder, and the sub-folder holds only
        // the pointer. Without a construction folder it stays null, and the sub-folder's common
        // information is dropped.
        made->FolderProperty =
            top != nullptr ? top->AddFolderProperty(std::move(property)) : nullptr;
        made->SummaryCaptions.Assign(&Folder.SummaryCaptions);
        Folder.AddChild(std::move(sub));
        // Has to be set before ReadPlainDocuments, because
        // TRegisterDataReader::AcceptDocumentElement compares SubFolderName while the documents
        // are being read.
        made->SubFolderName = name;
        made->SubFolderTitle = title;
        made->SetName(name);
        // The outer folder also collects one pair of name and title fields per sub-folder, in the
        // order of the elements.
        AppendFolderField(Folder, GetSubFolderNameElement(), name);
        AppendFolderField(Folder, GetSubFolderTitleElement(), title);
        ReadPlainDocuments(child, *made);
    }
    return true;
}

void TCustomSubFolderAndAnyFolderDataReader::AttachFiles(TPovFolder& Folder,
                                                         const std::string& Path) {
    for (const auto& child : Folder.Children.Items) {
        if (auto* sub = dynamic_cast<TSubFolder*>(child.get())) {
            // Only the search itself is the base version; the mask and FilePathIn are still
            // virtual and come from the derived reader.
            TDocumentDataReader::AttachFiles(*sub, Path);
        }
    }
}

std::string TCustomSubFolderAndAnyFolderDataReader::FilePathIn(const std::string& Candidate,
                                                               const TPovFolder& Folder,
                                                               const std::string& FileName) const {
    const auto* sub = dynamic_cast<const TSubFolder*>(&Folder);
    const std::string name = sub != nullptr ? sub->SubFolderName : Folder.GetName();
    // The last part of the candidate is replaced by the sub-folder's name. Candidate
    // "D:\OTHRS\ORG001" with sub-folder "ORG002" gives "D:\OTHRS\ORG002\A.PDF", so sibling
    // candidates lead to the same path.
    return vcl::ExtractFilePath(Candidate) + name + "\\" + FileName;
}

void TCustomSubFolderAndAnyFolderDataReader::ReadExtraFolders(TPovFolder& Folder,
                                                              const std::string& /*Path*/) {
    const TDocumentProperty* property =
        Folder.FolderProperty != nullptr ? Folder.FolderProperty->Property : nullptr;
    const std::string directory = BasePath + (property != nullptr ? property->Directory : "") + "\\";
    for (const auto& child : Folder.Children.Items) {
        auto* sub = dynamic_cast<TSubFolder*>(child.get());
        if (sub == nullptr) continue;
        const std::string inside = directory + sub->GetName() + "\\";
        const std::vector<std::string> folders = ListFolders(inside);
        // The new folders go below the sub-folder, so the list walked by the outer loop does not
        // change.
        for (int i = 0; i < static_cast<int>(folders.size()); ++i) ReadAnyFolder(*sub, inside + folders[i]);
    }
    const TPovBook& book = BookOf(Folder);
    // This test matches specialFolders in ReadDocuments. If the two differed, a folder skipped
    // there would not be picked up here.
    if (Folder.GetKind() != 7 ||
        !(book.IsSeries570Rev5UpOtherKind() || book.IsSeries570Rev7UpKind4Or7())) {
        return;
    }
    const bool readsOrg700 = book.IsSeries570Rev15UpOtherKind() || book.IsSeries570Rev15UpKind4Or7();
    struct Special {
        const char* Name;
        const char* Shown;
    };
    const Special specials[] = {{"ORG700", "工事写真(ダイジェスト版)(ORG700)"},
                                {"ORG800", "工事出来形図(ORG800)"}};
    for (const Special& special : specials) {
        // For these editions ReadDocuments has kept ORG700 as an ordinary sub-folder.
        if (std::string(special.Name) == "ORG700" && readsOrg700) continue;
        const std::string path = directory + special.Name;
        if (!DirectoryExistsEx(path)) continue;
        bool declared = false;
        for (const auto& child : Folder.Children.Items) {
            const auto* sub = dynamic_cast<const TSubFolder*>(child.get());
            // ReadDocuments skips these names by exact spelling, so an element named "org800" has
            // become an ordinary sub-folder. Comparing without case finds it and avoids showing
            // the folder twice.
            if (sub != nullptr && sub->GetKind() == 7 && vcl::SameText(sub->SubFolderName, special.Name)) {
                declared = true;
            }
        }
        // Called after the loop over the children has ended, because it can add a child to that
        // same list.
        if (!declared) ReadAnyFolder(Folder, path, special.Shown);
    }
}

std::string TCustomSubFolderAndAnyFolderDataReader::GetFilesFolder(const TPovFolder& Folder) const {
    const auto* sub = dynamic_cast<const TSubFolder*>(&Folder);
    const TDocumentProperty* property =
        Folder.FolderProperty != nullptr ? Folder.FolderProperty->Property : nullptr;
    return (property != nullptr ? property->Directory : std::string()) + "\\" +
           (sub != nullptr ? sub->SubFolderName : std::string()) + "\\";
}

std::string TCustomSubFolderAndAnyFolderDataReader::GetFileNameElement(const TPovBook&) const {
    return "オリジナルファイル名";
}

std::string TCustomSubFolderAndAnyFolderDataReader::GetJapaneseFileName(const TPovInfo& Info,
                                                                        const TPovBook&) const {
    return FieldText(Info, "オリジナルファイル日本語名");
}

// ---- TOthrsH16DataReader / TRegisterDataReader ----

void TOthrsH16DataReader::AttachFiles(TPovFolder& Folder, const std::string& Path) {
    // Set before the base search, which asks GetOriginalFolderMask for the candidates, and set
    // anew on each call so that it follows the folder's edition.
    allFolders_ = BookOf(Folder).IsSeries631();
    TCustomSubFolderAndAnyFolderDataReader::AttachFiles(Folder, Path);
}

std::string TOthrsH16DataReader::FilePathIn(const std::string& Candidate, const TPovFolder& Folder,
                                            const std::string& FileName) const {
    const std::string first =
        TCustomSubFolderAndAnyFolderDataReader::FilePathIn(Candidate, Folder, FileName);
    const TPovBook& book = BookOf(Folder);
    // For these editions a file missing from its sub-folder is tried in the candidate itself: when
    // "D:\OTHRS\ORG001\A.PDF" does not exist, candidate "D:\OTHRS\ORG" gives "D:\OTHRS\ORG\A.PDF".
    // That second path is returned unchecked, as AttachFiles tests it anyway.
    if ((book.IsSeries330Rev2() || book.IsSeries640()) && !FileExistsEx(first)) {
        return Candidate + "\\" + FileName;
    }
    return first;
}

bool TRegisterDataReader::AcceptDocumentElement(const Node* Element,
                                                const TPovFolder& Folder) const {
    if (!BookOf(Folder).IsCategory6Or7()) return true;
    const auto* sub = dynamic_cast<const TSubFolder*>(&Folder);
    const std::string folderName = sub != nullptr ? sub->SubFolderName : Folder.GetName();
    if (Element->NodeName() != "台帳情報" || folderName != "ORG999") return true;
    // An entry is refused only if these three fields and the five of its file element below are
    // all "0". One field that is missing or differs keeps the entry.
    if (!AllZero(Element, {"資料名", "台帳管理区分-大分類", "台帳管理区分-小分類"})) return true;
    const Node* file = Element->FindChild("オリジナルファイル情報");
    if (file == nullptr) return true;
    return !AllZero(file, {"シリアル番号", "オリジナルファイル名", "オリジナルファイル作成ソフトバージョン情報",
                           "オリジナルファイル内容", "施設名称"});
}
