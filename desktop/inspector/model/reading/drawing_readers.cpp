/*
 * Reads the drawing entries of an index element into drawings and drawing sub-folders, searches
 * their files on disk and joins original files to the drawings they belong to. ReadDocuments
 * passes an element either to ReadCommonInformation, which records declared work types and
 * sub-folders, or to ReadDrawing, which builds a drawing and records its kind. The work types and
 * kinds live in the deliverable, so its folders share them, and what ReadDrawing records depends
 * on the declarations read before it. AttachFiles then fills in the paths, and ReadOriginalFiles
 * comes last, as it compares the files on disk with the names already in the tree.
 */
#include "desktop/inspector/model/reading/drawing_readers.h"

#include <algorithm>
#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/masters/target_drawings.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/attachement_files.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/sxf_parser.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/xml/document.h"

namespace {

using platform::xml::Node;

constexpr char kCommonInfo[] = "共通情報";
constexpr char kMakerTag[] = "ソフトメーカ用TAG";
constexpr char kSoftwareInfo[] = "ソフトウェア情報";
constexpr char kDrawFileName[] = "図面ファイル名";
constexpr char kNoInformation[] = "情報がありません。";

std::string ChildText(const Node* Element, const char* Name) {
    const Node* child = Element != nullptr ? Element->FindChild(Name) : nullptr;
    return child != nullptr ? child->Text() : std::string();
}

// Cuts from the last dot only: "A.B.P21" gives "A.B".
std::string WithoutExtension(const std::string& Name) {
    return vcl::ChangeFileExt(Name, "");
}

// Drops the directories and raises ASCII letters only; other characters stay as they are.
std::string UpperName(const std::string& Path) {
    return platform::text::ToUpperAscii(vcl::ExtractFileName(Path));
}

// The drawing kinds of the deliverable that owns the folder's tree; null for a tree of
// its own, whose drawings then record no kinds.
TTargetDrawingManager* TargetsOf(const TPovFolder& Folder) {
    TInspectData* data = DeliverableOf(Folder);
    return data != nullptr ? data->TargetDrawings.get() : nullptr;
}

TAttachementFilesInfo* AttachedFilesOf(const TPovFolder& Folder) {
    // Null for a tree without a deliverable, so callers test the result before they register or
    // mark files.
    TInspectData* data = DeliverableOf(Folder);
    return data != nullptr ? data->AttachedFiles.get() : nullptr;
}

// Every document below the node, depth first through all folders, in tree order.
void CollectDocuments(const TCustomEntityNode& Node, std::vector<TPovDocument*>& Found) {
    for (const auto& child : Node.Children.Items) {
        // A document ends the descent: its own children are its files and are not visited.
        if (auto* document = dynamic_cast<TPovDocument*>(child.get())) {
            Found.push_back(document);
        } else if (auto* folder = dynamic_cast<TPovFolder*>(child.get())) {
            CollectDocuments(*folder, Found);
        }
    }
}

// Every drawing below the folder, through its sub-folders, in tree order.
void CollectDrawings(const TPovFolder& Folder, std::vector<TDrawing*>& Found) {
    for (const auto& child : Folder.Children.Items) {
        if (auto* drawing = dynamic_cast<TDrawing*>(child.get())) {
            Found.push_back(drawing);
        } else if (auto* sub = dynamic_cast<TPovFolder*>(child.get())) {
            CollectDrawings(*sub, Found);
        }
    }
}

// The document's key, or one of its files' names, equals the name by the comparison.
template <class Same>
bool DocumentNames(const TPovDocument& Document, const std::string& Name, Same same) {
    // The comparison gets the document's own name first and the sought name second. The
    // comparisons used here convert only the first, so Name must come prepared: without extension
    // for sameBase, in upper case for sameUpper.
    if (same(Document.GetKey(), Name)) return true;
    for (const auto& child : Document.Children.Items) {
        const auto* file = dynamic_cast<const TPovFile*>(child.get());
        if (file != nullptr && same(vcl::ExtractFileName(file->File->GetFileName()), Name)) {
            return true;
        }
    }
    return false;
}

// Takes the entity out of its parent; the parent is Present while it still has children.
std::unique_ptr<TCustomEntity> Detach(TCustomEntity& Entity) {
    // The entity must have a parent and stand in that parent's list.
    TCustomEntityNode* parent = Entity.GetParent();
    auto& items = parent->Children.Items;
    const auto at = std::find_if(items.begin(), items.end(),
                                 [&](const auto& item) { return item.get() == &Entity; });
    // Moving leaves a null slot, which the erase removes. The entity lives on in the returned
    // pointer, so a caller that ignores the result destroys it.
    std::unique_ptr<TCustomEntity> taken = std::move(*at);
    items.erase(at);
    taken->SetParent(nullptr);
    if (auto* folder = dynamic_cast<TPovFolder*>(parent)) folder->Present = folder->HasChildren();
    return taken;
}

// The first file of a document as a drawing file of another drawing: a drawing's own
// drawing file is moved, any other document gives a drawing file for its own file.
std::unique_ptr<TPovDrawingFile> TakeFirstFile(TPovDocument& Document) {
    for (auto& child : Document.Children.Items) {
        if (dynamic_cast<TPovFile*>(child.get()) == nullptr) continue;
        // The slot of the moved child is null now, and the search for nullptr below finds just
        // that slot. Erasing inside the loop works because this path returns before the next step
        // of the iteration.
        std::unique_ptr<TCustomEntity> taken = std::move(child);
        Document.Children.Items.erase(std::find(Document.Children.Items.begin(),
                                                Document.Children.Items.end(), nullptr));
        // A drawing file is passed on as the same object, with its information. Ownership is
        // released from the old pointer only once the cast has succeeded.
        if (auto* drawingFile = dynamic_cast<TPovDrawingFile*>(taken.get())) {
            taken.release();
            return std::unique_ptr<TPovDrawingFile>(drawingFile);
        }
        // An ordinary file cannot become a drawing file, so a new one takes over its name and
        // path, and the old one is destroyed on return.
        auto made = std::make_unique<TPovDrawingFile>();
        made->SetName(taken->GetName());
        made->File->SetFileName(static_cast<TPovFile*>(taken.get())->File->GetFileName());
        return made;
    }
    auto made = std::make_unique<TPovDrawingFile>();
    // Reached when the document has no file among its children. A collected document then gives
    // the details of its own file; otherwise the result is an empty drawing file, not null.
    if (auto* collected = dynamic_cast<TCollectedDocument*>(&Document)) {
        if (const TDeliveredFile* own = collected->GetFile()) {
            made->SetName(Document.GetName());
            made->File->SetFileName(own->GetFileName());
            made->File->MediaNumber = own->MediaNumber;
            made->File->SetExists(own->GetExists());
            made->File->IconIndex = own->IconIndex;
        }
    }
    return made;
}

// Folder is the level whose drawings absorb others, while Top is the whole area searched for them.
// A drawing in a sub-folder can therefore take over a document from elsewhere below Top.
void MergeSameFileNames(TPovFolder& Top, TPovFolder& Folder) {
    for (std::size_t i = 0; i < Folder.Children.Items.size(); ++i) {
        auto* drawing = dynamic_cast<TDrawing*>(Folder.Children.Items[i].get());
        if (drawing == nullptr || drawing->GetFile() == nullptr) continue;
        const std::string base =
            WithoutExtension(vcl::ExtractFileName(drawing->GetFile()->GetFileName()));
        std::vector<TPovDocument*> all;
        // Collected anew for each drawing, because the merging below destroys documents and an
        // older list would hold dead pointers.
        CollectDocuments(Top, all);
        auto sameBase = [](const std::string& a, const std::string& b) {
            return WithoutExtension(a) == b;
        };
        for (TPovDocument* other : all) {
            // A drawing with the file "A1.P21" has the base "A1" and so absorbs a document with
            // the file "A1.SFC". The drawing itself is excluded, since it matches its own name.
            if (other == drawing || !DocumentNames(*other, base, sameBase)) continue;
            std::unique_ptr<TPovDrawingFile> file = TakeFirstFile(*other);
            file->IsOrgFile = true;
            file->GetInfo()->FromIndex = true;
            drawing->AddChild(std::move(file));
            // Dropping the result destroys the document, so its first file has to be taken before
            // this line.
            Detach(*other);
        }
        // Detaching may have removed siblings before this drawing.
        for (std::size_t j = 0; j < Folder.Children.Items.size(); ++j) {
            // If the drawing stood at index 3 and one sibling before it was removed, it is now at
            // 2; i becomes 2 and the outer loop goes on with 3. Without this, the next sibling
            // would be skipped.
            if (Folder.Children.Items[j].get() == drawing) i = j;
        }
    }
    for (const auto& child : Folder.Children.Items) {
        if (auto* sub = dynamic_cast<TDrawingSubFolder*>(child.get())) MergeSameFileNames(Top, *sub);
    }
}

}  // namespace

// ---- File-name helpers ----

std::string StripHyphenSuffix(std::string_view FileName) {
    // "-" is never a trail byte, so a plain search finds only real hyphens.
    const std::size_t hyphen = FileName.find('-');
    if (hyphen == std::string_view::npos) return std::string(FileName);
    // "ABCDEFGH-1.P21" gives "ABCDEFGH.P21": the part from the first hyphen on goes, and the
    // extension is put back.
    return std::string(FileName.substr(0, hyphen)) + vcl::ExtractFileExt(FileName);
}

// Positions are counted in bytes from 1, and 0 means not found. An empty pattern, a Start below 1
// and a Start beyond the text also give 0.
int PosFrom(int Start, std::string_view Pattern, std::string_view Text) {
    if (Start < 1 || Pattern.empty()) return 0;
    const std::size_t from = static_cast<std::size_t>(Start - 1);
    if (from >= Text.size()) return 0;
    // Walking by characters from the front starts the search on the first character
    // boundary at or after Start, which is one byte later when Start is a trail byte.
    std::size_t i = 0;
    while (i < from) i = platform::text::CharNext(Text, i);
    // Stepping by whole characters keeps the pattern from matching the trail byte of a double-byte
    // character.
    for (; i + Pattern.size() <= Text.size(); i = platform::text::CharNext(Text, i)) {
        if (Text.compare(i, Pattern.size(), Pattern) == 0) return static_cast<int>(i) + 1;
    }
    return 0;
}

int PosOfThirdHyphen(std::string_view Text) {
    int position = 0;
    for (int hit = 0; hit < 3; ++hit) {
        // Each search starts one past the last hit: "A-B-C-D" gives 2, 4 and 6, so the result is
        // 6. With fewer than three hyphens the result is 0.
        position = PosFrom(position + 1, "-", Text);
        if (position == 0) return 0;
    }
    return position;
}

bool IsStandardDrawingFileName(std::string_view FileName, const TPovBook& Book) {
    const std::string name =
        Book.IsCadStandardType4() ? StripHyphenSuffix(FileName) : std::string(FileName);
    // The 12 bytes include the extension. "ABCDEFGH-1.P21" has 14 and passes only where the hyphen
    // part is stripped first, which leaves "ABCDEFGH.P21".
    return name.size() == 12;
}

std::string DrawingKindOfFileName(std::string_view FileName, const TPovBook& Book) {
    const std::size_t from = Book.IsCadStandardType4() ? 5 : 2;
    // For "ABCDEFGH.P21" this gives "FG" from offset 5 or "CD" from offset 2. The length test is
    // needed because substr throws when the offset lies beyond the end.
    return from < FileName.size() ? std::string(FileName.substr(from, 2)) : std::string();
}

std::string LifeCycleOfFileName(std::string_view FileName, const TPovBook& Book) {
    const std::size_t at = Book.IsCadStandardType4() ? 3 : 0;
    // "ABCDEFGH.P21" gives "D" from offset 3 or "A" from offset 0; a name that is too short gives
    // an empty text.
    return at < FileName.size() ? std::string(FileName.substr(at, 1)) : std::string();
}

// Exactly the first three bytes count, and they must be ASCII digits: "0123" gives "012", while
// "12A" gives an empty text. The result stays text, so leading zeros matter when two numbers are
// compared.
std::string LeadingNumber(std::string_view Text) {
    if (Text.size() < 3) return {};
    const std::string_view head = Text.substr(0, 3);
    for (char c : head) {
        if (c < '0' || c > '9') return {};
    }
    return std::string(head);
}

// ---- TDrawingDataReader ----

bool TDrawingDataReader::IsCommonElement(const std::string& Name) const {
    // ReadDocuments turns an element that is not common into a drawing, so the common information
    // has to be named here.
    return Name == kCommonInfo || TXMLDataReader::IsCommonElement(Name);
}

TDrawingSubFolder* TDrawingDataReader::NewDrawingSubFolder(TPovFolder& Folder,
                                                           const std::string& Name,
                                                           const std::string& Title, bool Added) {
    TDrawingSubFolder* sub = Folder.AddDrawingSubFolder();
    sub->SetKind(Folder.GetKind());
    // The sub-folder shares the parent's property object, so both show the same folder
    // information.
    sub->FolderProperty = Folder.FolderProperty;
    sub->SummaryCaptions.Assign(&Folder.SummaryCaptions);
    sub->SubFolderName = Name;
    sub->SubFolderTitle = Title;
    sub->IsAdded = Added;
    sub->SetName(Name);
    // A sub-folder that is only declared stays absent until PutDrawingInSubFolder puts a drawing
    // into it.
    sub->Present = false;
    return sub;
}

void TDrawingDataReader::PutDrawingInSubFolder(TPovFolder& Folder, const std::string& Name,
                                               std::unique_ptr<TDrawing> Drawing) {
    TSubFolder* target = nullptr;
    for (const auto& child : Folder.Children.Items) {
        auto* sub = dynamic_cast<TSubFolder*>(child.get());
        // A sub-folder declared in the common information is found here by its exact name and
        // keeps its title. Only an unknown name leads to a new one, without a title and not marked
        // as added.
        if (sub != nullptr && sub->SubFolderName == Name) {
            target = sub;
            break;
        }
    }
    if (target == nullptr) target = NewDrawingSubFolder(Folder, Name, {}, false);
    target->AddChild(std::move(Drawing));
    target->Present = true;
}

bool TDrawingDataReader::ReadDocuments(const Node* Element, TPovFolder& Folder) {
    TConstructionFolder* top = ConstructionFolderOf(Folder);
    if (top == nullptr) return false;
    const TPovBook& book = *top->Book;
    if (TTargetDrawingManager* targets = TargetsOf(Folder)) {
        TTreeIni links(GetProgramDataDir() + "STDLink.tin");
        // -1 stands for a book ID that has no entry in the file.
        targets->SetStdID(links.ReadInteger("STDLink", std::to_string(book.ID), -1));
        TKshNumberManager& numbers = *targets->KshNumbers;
        // The numbers belong to the deliverable and are loaded once; further drawing folders reuse
        // them.
        if (!numbers.Loaded) {
            const std::string own = vcl::ExtractFilePath(book.BookDataFileName) + "KSHInfo.xml";
            // A file beside the book's own data wins over the one in the default directory.
            numbers.LoadFromFile(FileExistsEx(own) ? own
                                                   : vcl::IncludeTrailingPathDelimiter(book.DefDBDir) +
                                                         "KSHInfo.xml");
        }
    }
    if (Folder.FolderProperty != nullptr) Folder.FolderProperty->ResetInfo();
    const int total = CountElements(Element);
    int done = 0;
    for (const Node* child : Element->ChildNodes()) {
        if (child->NodeType() != platform::xml::NodeType::Element) continue;
        if (IsCommonElement(child->NodeName())) {
            ReadCommonInformation(child, Folder);
        } else {
            ReadDrawing(child, Folder);
        }
        ShowReadCount(Folder, ++done, total);
    }
    return true;
}

void TDrawingDataReader::ReadCommonInformation(const Node* Element, TPovFolder& Folder) {
    TPovInfo* own = Folder.FolderProperty != nullptr ? Folder.FolderProperty->Info.get() : nullptr;
    const std::string& name = Element->NodeName();
    if (name == kMakerTag) {
        if (own != nullptr) {
            TPovField* field = own->AddField();
            field->SetName(kMakerTag);
            field->SetText(Element->Text());
        }
        // The tag has been stored as a field of its own, so it must not go through ReadNode as
        // well.
        return;
    }
    ReadNode(Element, own);
    TTargetDrawingManager* targets = TargetsOf(Folder);
    if (name == kSoftwareInfo || targets == nullptr) return;
    TDrawKshList& kshs = *targets->TargetKshs;
    for (const Node* child : Element->ChildNodes()) {
        if (child->NodeType() != platform::xml::NodeType::Element) continue;
        const std::string& item = child->NodeName();
        if (item == "対象工種-数値") {
            const std::string number = child->Text();
            if (number.empty()) continue;
            targets->AddTarget(number);
            // The same number can be declared more than once, and the search keeps the list at one
            // entry for it.
            if (kshs.FindByWorkType(number) == nullptr) {
                TDrawKshInfo* entry = kshs.Add();
                entry->WorkType = number;
                // Declared steers ReadDrawing: it decides how the kinds of this work type are
                // recorded.
                entry->Declared = true;
            }
        } else if (item == "追加工種") {
            const std::string number = ChildText(child, "追加対象工種-数値");
            // An entry already made for this number is completed with the summary and marked as
            // declared, not doubled.
            TDrawKshInfo* entry = kshs.FindByWorkType(number);
            if (entry == nullptr) {
                entry = kshs.Add();
                entry->WorkType = number;
            }
            entry->Summary = ChildText(child, "追加対象工種-概要");
            entry->Declared = true;
        } else if (item == "サブフォルダ") {
            // Made even if no drawing is stored in it. ReadDrawing later finds it through the name
            // in "格納サブフォルダ".
            NewDrawingSubFolder(Folder, ChildText(child, "追加サブフォルダ名称"),
                                ChildText(child, "追加サブフォルダ名称の概要"), true);
        }
    }
}

void TDrawingDataReader::ReadDrawing(const Node* Element, TPovFolder& Folder) {
    TConstructionFolder* top = ConstructionFolderOf(Folder);
    // Used without a null test, because ReadDocuments has already returned for a folder without a
    // construction folder.
    const TPovBook& book = *top->Book;
    auto made = std::make_unique<TDrawing>();
    TDrawing* drawing = made.get();
    drawing->SetKind(Folder.GetKind());
    drawing->GetDrawingFile()->SetKind(Folder.GetKind());
    TPovInfo* info = drawing->GetInfo();
    info->FromIndex = true;
    if (Folder.FolderProperty != nullptr && Folder.FolderProperty->Property != nullptr) {
        // The template goes in first, so that ReadNode fills its fields with the element's values.
        info->Assign(*Folder.FolderProperty->Property->GetTemplate());
    }
    ReadNode(Element, info, &drawing->GetExcludedElements());
    // Adding the drawing resets its information to the folder's template.
    TPovInfo copy;
    copy.Assign(*info);
    if (TAttachementFilesInfo* attached = AttachedFilesOf(Folder)) attached->Register(*info);
    const std::string storage = ChildText(Element, "格納サブフォルダ");
    if (!storage.empty()) {
        // The delimiter is part of SubPath because AttachFiles joins path, SubPath and name
        // without adding one.
        drawing->GetDrawingFile()->SubPath = storage + "\\";
        PutDrawingInSubFolder(Folder, storage, std::move(made));
    } else {
        Folder.AddChild(std::move(made));
    }
    // Puts back the values read from the element; the name on the next line is taken from them.
    drawing->GetInfo()->Assign(copy);
    drawing->SetName(drawing->GetInfo()->GetFieldValue("図面名"));

    const std::string fileName = ChildText(Element, kDrawFileName);
    const std::string workType = ChildText(Element, "対象工種-数値");
    const std::string kindCode = DrawingKindOfFileName(fileName, book);
    TTargetDrawingManager* targets = TargetsOf(Folder);
    // What follows only records the drawing's kind. A file name of another form leaves the drawing
    // in the tree without a kind or life cycle.
    if (!IsStandardDrawingFileName(fileName, book) || targets == nullptr) return;
    TDrawKshList& kshs = *targets->TargetKshs;
    const Node* additional = Element->FindChild("追加図面種類");
    TDrawKindInfo* kind = nullptr;
    // Makes a new work type entry holding just this kind. The entry is not marked as declared,
    // since it comes from a drawing and not from the common information.
    auto AddWorkTypeForKind = [&]() {
        TDrawKshInfo* entry = kshs.Add();
        entry->WorkType = workType;
        TDrawKindInfo* added = entry->Kinds.Add();
        added->Code = kindCode;
        return added;
    };
    // An empty work type is kept out of this first search and goes to the last branch.
    TDrawKshInfo* entry = workType.empty() ? nullptr : kshs.FindByWorkType(workType);
    if (entry != nullptr) {
        if (entry->Declared && additional != nullptr) {
            // A kind code already recorded for the declared work type is used again.
            kind = entry->Kinds.FindByCode(kindCode);
            if (kind == nullptr) {
                kind = entry->Kinds.Add();
                kind->Code = kindCode;
            }
        } else if (entry->Declared) {
            kind = entry->Kinds.Add();
            kind->Code = kindCode;
        } else if (additional != nullptr) {
            kind = entry->Kinds.Add();
            kind->Code = kindCode;
            // On a work type that was not declared, the drawing brings its own description of the
            // kind, which is stored with the new entry.
            kind->Summary = ChildText(additional, "追加図面種類-概要");
            kind->IsAdditional = true;
        } else {
            kind = entry->Kinds.FindByCode(kindCode);
            if (kind == nullptr) kind = AddWorkTypeForKind();
        }
    } else {
        // Entry is null here for an unknown or an empty work type. An unknown one is not found
        // again and gets a new entry, whereas drawings with an empty one gather under a common
        // entry whose WorkType is empty.
        TDrawKshInfo* same = kshs.FindByWorkType(workType);
        if (same == nullptr) {
            kind = AddWorkTypeForKind();
        } else {
            kind = same->Kinds.FindByCode(kindCode);
            if (kind == nullptr) {
                kind = same->Kinds.Add();
                kind->Code = kindCode;
            }
        }
    }
    // Every branch above has set kind. If the information has no field of this type, the kind
    // stays recorded but is not linked to the drawing.
    if (auto* field = dynamic_cast<TDrawFileNameField*>(drawing->GetInfo()->FindNode(kDrawFileName))) {
        field->SetDrawKind(kind);
        field->SetLifeCycle(LifeCycleOfFileName(fileName, book));
    }
}

void TDrawingDataReader::AttachFiles(TPovFolder& Folder, const std::string& Path) {
    const std::int32_t medium = CurrentMediaNumber(Folder);
    for (const auto& child : Folder.Children.Items) {
        if (auto* sub = dynamic_cast<TSubFolder*>(child.get())) {
            // The path stays the same for sub-folders, since the file's SubPath already holds the
            // sub-folder's name.
            AttachFiles(*sub, Path);
            continue;
        }
        auto* drawing = dynamic_cast<TDrawing*>(child.get());
        if (drawing == nullptr) continue;
        std::string name = drawing->GetInfo()->GetFieldValue(kDrawFileName);
        for (const auto& item : drawing->Children.Items) {
            auto* file = dynamic_cast<TPovDrawingFile*>(item.get());
            // A file found on an earlier medium keeps its path and state.
            if (file == nullptr || file->File->MediaNumber >= 1) continue;
            // The index field names the regular drawing file, so an original file is looked for
            // under its own name.
            if (file->IsOrgFile) name = vcl::ExtractFileName(file->File->GetFileName());
            // Path "D:\X\", SubPath "S1\" and name "A.P21" give "D:\X\S1\A.P21", so Path has to
            // end with a delimiter. The path is stored even if nothing is found there.
            const std::string tried = Path + file->SubPath + name;
            file->File->SetFileName(tried);
            MarkSearched(*file->File, FileExistsEx(tried), medium);
        }
        if (TAttachementFilesInfo* attached = AttachedFilesOf(Folder)) {
            attached->MarkFound(Path, *drawing->GetInfo());
        }
    }
}

// ---- TDrawingWithORGFileDataReader ----

void TDrawingWithORGFileDataReader::AttachFiles(TPovFolder& Folder, const std::string& Path) {
    // The search comes first because the merging compares the file names it sets.
    TDrawingDataReader::AttachFiles(Folder, Path);
    const TConstructionFolder* top = ConstructionFolderOf(Folder);
    if (top != nullptr && top->Book->DrawORGMode == 2) MergeSameFileNames(Folder, Folder);
}

void TDrawingWithORGFileDataReader::ReadOriginalFiles(TPovFolder& Folder, const std::string& Path) {
    TConstructionFolder* top = ConstructionFolderOf(Folder);
    if (top == nullptr) return;
    const TPovBook& book = *top->Book;
    const std::int32_t medium = top->MediaInfo->MediaNumber;
    const std::string folder = vcl::IncludeTrailingPathDelimiter(Path + book.DrawORGDir);
    const std::vector<std::string> listed = ListFiles(folder);

    std::vector<TPovDocument*> documents;
    // Taken before a file is added below, so the files on disk are compared with the tree as it
    // stood at the start.
    CollectDocuments(Folder, documents);
    auto sameUpper = [](const std::string& a, const std::string& b) { return UpperName(a) == b; };
    vcl::TStringList files;
    for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
        const std::string extension = platform::text::ToUpperAscii(vcl::ExtractFileExt(listed[i]));
        // Index, definition and style files in the folder are not drawings.
        if (extension == ".XML" || extension == ".DTD" || extension == ".XSL") continue;
        const std::string upper = UpperName(listed[i]);
        // A file already known to the tree is left out, including one that an earlier call of this
        // method added, so repeated reading does not double it.
        const bool known = std::any_of(documents.begin(), documents.end(), [&](TPovDocument* d) {
            return DocumentNames(*d, upper, sameUpper);
        });
        if (!known) files.Add(listed[i]);
    }

    std::vector<TDrawing*> drawings;
    // Drawings made further down do not join this list, so two unmatched files with the same base
    // name each get a drawing of their own.
    CollectDrawings(Folder, drawings);
    const bool revisionNames = Folder.GetKind() == 2 && book.IsSeries630Kind4Or7() &&
                               !book.IsSeries630Kind4Or7Rev3();
    for (int i = 0; i < files.GetCount(); ++i) {
        const std::string& name = files[i];
        const std::string base = WithoutExtension(name);
        const std::string full = folder + name;
        TDrawing* match = nullptr;
        bool asRevision = false;
        // The tests run drawing by drawing, and the first drawing that passes one of them takes
        // the file.
        for (TDrawing* drawing : drawings) {
            const std::string key = drawing->GetKey();
            const std::string keyBase = WithoutExtension(key);
            if (vcl::SameText(keyBase, base)) {
                match = drawing;
                break;
            }
            if (revisionNames && keyBase.size() == 8) {
                // An empty result means that no revision name can be formed from the key. The
                // key's base must have 8 bytes to be tried at all.
                const std::string revised = MakeRevisionOneName(key);
                if (!revised.empty() && vcl::SameText(WithoutExtension(revised), base)) {
                    match = drawing;
                    asRevision = true;
                    break;
                }
            }
            // Names that start with no number share no number.
            const std::string number = LeadingNumber(key);
            // For this series a shared three-digit start is enough: the key "012A.P21" matches the
            // file "012-B.DWG".
            if (book.IsSeries631() && !number.empty() && number == LeadingNumber(base)) {
                match = drawing;
                break;
            }
        }
        if (match != nullptr) {
            auto file = std::make_unique<TPovDrawingFile>();
            TPovDrawingFile* added = file.get();
            match->AddChild(std::move(file));
            added->File->SetFileName(full);
            MarkFound(*added->File, medium);
            added->SetKind(Folder.GetKind());
            // Tells this file, found on disk, from those described in the index.
            added->GetInfo()->FromIndex = false;
            // A file matched by its revision name counts as a drawing file in its own right, not
            // as an original, and its shown name differs accordingly.
            added->IsOrgFile = !asRevision;
            added->SetName((asRevision ? "承認図 ( " : "オリジナルファイル ( ") + name + " )");
            Folder.Present = Folder.HasChildren();
            continue;
        }
        auto made = std::make_unique<TDrawing>();
        TDrawing* drawing = made.get();
        // A file that matches no drawing becomes a drawing directly below the folder, not in a
        // sub-folder.
        Folder.AddChild(std::move(made));
        drawing->SetKind(Folder.GetKind());
        drawing->SetName(name);
        drawing->Summary->Add(kNoInformation);
        drawing->Summary->Add(name);
        drawing->GetFile()->SetFileName(full);
        MarkFound(*drawing->GetFile(), medium);
        TPovDrawingFile* first = drawing->GetDrawingFile();
        // The joining loop below recognises a drawing made from an original file alone by this
        // mark on its first file.
        first->IsOrgFile = true;
        first->SetKind(Folder.GetKind());
        first->GetInfo()->FromIndex = false;
    }

    // Drawings that are an original file only join the regular drawing of their name.
    TInspectData* data = DeliverableOf(Folder);
    // i moves on only when nothing was removed. After a Detach the next child has slid into
    // position i and must still be looked at.
    for (std::size_t i = 0; i < Folder.Children.Items.size();) {
        auto* orphan = dynamic_cast<TDrawing*>(Folder.Children.Items[i].get());
        if (orphan == nullptr || !orphan->GetDrawingFile()->IsOrgFile) {
            ++i;
            continue;
        }
        const std::string base = WithoutExtension(vcl::ExtractFileName(orphan->GetFile()->GetFileName()));
        TDrawing* regular = nullptr;
        for (const auto& child : Folder.Children.Items) {
            auto* drawing = dynamic_cast<TDrawing*>(child.get());
            // Only drawings whose first file is not an original qualify, which also excludes the
            // orphan itself. Extensions are ignored, so "A1.DWG" joins the drawing of "A1.P21".
            if (drawing != nullptr && !drawing->GetDrawingFile()->IsOrgFile &&
                WithoutExtension(vcl::ExtractFileName(drawing->GetFile()->GetFileName())) == base) {
                regular = drawing;
                break;
            }
        }
        if (regular == nullptr) {
            ++i;
            continue;
        }
        regular->AddChild(TakeFirstFile(*orphan));
        // Keeps the orphan alive to the end of this pass, because its state and comments are still
        // read below.
        std::unique_ptr<TCustomEntity> freed = Detach(*orphan);
        regular->SetInspectState(orphan->InspectState);
        regular->Comments.Assign(&orphan->Comments);
        // The orphan is about to be destroyed, so its pointer must leave StateDocuments. The
        // regular drawing takes its place only if the orphan was listed, and is not entered twice.
        if (data != nullptr && data->StateDocuments.Remove(orphan) >= 0 &&
            data->StateDocuments.IndexOf(regular) < 0) {
            data->StateDocuments.Add(regular);
        }
    }
}
