/*
 * Chooses a factory class for a guideline edition and builds that edition's empty folder tree
 * under a construction folder. The base Build runs first: it loads the captions and the saved
 * widths and gives the construction folder its property. The derived Builds then append folders
 * through AddFolder, and the order of those calls is the order of the folders in the tree.
 * AddFolder ends in LoadCaptions, which draws on both settings trees. The destructor puts the
 * current widths into the same widths tree and saves it, so the construction folder must still be
 * alive then.
 */
#include "desktop/inspector/model/reading/folders_factory.h"

#include <vector>

#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/vcl/rtl/convert.h"

namespace {

// The section's lines as widths; false when a line is no integer.
bool ReadWidths(const vcl::TStrings& Lines, std::vector<std::int32_t>& Widths) {
    Widths.clear();
    for (int i = 0; i < Lines.GetCount(); ++i) {
        std::int32_t value = 0;
        // The widths read before the bad line stay in the vector, so it may be used only after
        // true: "120", "8x" leaves 120 behind and returns false. No lines at all give true and an
        // empty vector.
        if (!vcl::TryStrToInt(Lines.Get(i), value)) return false;
        Widths.push_back(value);
    }
    return true;
}

template <class T>
std::unique_ptr<TCustomFoldersFactory> Make() {
    return std::make_unique<T>();
}

const TFoldersFactoryClass kConstruction{"TConstructionFoldersFactory",
                                         Make<TConstructionFoldersFactory>};
const TFoldersFactoryClass kDeliverIcon{"TConstructionFoldersFactory_DeliverIcon",
                                        Make<TConstructionFoldersFactory_DeliverIcon>};
const TFoldersFactoryClass kElectric{"TElectricFoldersFactory", Make<TElectricFoldersFactory>};
const TFoldersFactoryClass kConstructionH2209{"TConstructionFoldersFactoryH2209",
                                              Make<TConstructionFoldersFactoryH2209>};
const TFoldersFactoryClass kElectricH2209{"TElectricFoldersFactoryH2209",
                                          Make<TElectricFoldersFactoryH2209>};

}  // namespace

std::string GetSummaryWidthsFile(const TPovBook& Book) {
    const std::string base = platform::files::IncludeTrailingSeparator(
        Book.BaseDir.empty() ? GetDefaultBooksDir() : Book.BaseDir);
    std::string relative = platform::files::NormalizeSeparators(Book.ConstDir);
    // With a base of "/books/", a ConstDir of "/books/E1/Const" is cut to "E1/Const", and the file
    // becomes "Vettore/OrderOrgan/E1/Const/SumWid.tin" below the user's data folder. The separator
    // that ends the base keeps "/books2/E1" from matching.
    if (relative.compare(0, base.size(), base) == 0) {
        relative.erase(0, base.size());
    } else {
        // An edition outside its editions folder keeps its whole path below ours.
        while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    }
    relative = platform::files::ExcludeTrailingSeparator(relative);
    return platform::files::UserDataFolder() + "Vettore/OrderOrgan/" +
           platform::files::IncludeTrailingSeparator(relative) + "SumWid.tin";
}

// The reference stays valid for the whole run, since it names one of the constants above. The
// older list also serves category 4 to 7 when the edition is series 010 revision 5 or book type 8.
// Within the older branch the electric test comes first, so an edition that passes both tests gets
// FACILITY and no ICON.
const TFoldersFactoryClass& GetFoldersFactoryClass(const TPovBook& Book) {
    if (!Book.IsCategory4To7() || Book.IsSeries010Rev5() || Book.IsBookType8()) {
        if (Book.IsIdKind3Or6Or7() && !Book.IsSeries040Rev7Up()) return kElectric;
        if (Book.IsSeries220Rev4() || Book.IsSeries030Sub01Rev8Up()) return kDeliverIcon;
        return kConstruction;
    }
    if (Book.IsIdKind3Or6Or7() && !Book.IsSeries020Rev4()) return kElectricH2209;
    return kConstructionH2209;
}

// ---- TCustomConstructionFoldersFactory ----

TCustomConstructionFoldersFactory::~TCustomConstructionFoldersFactory() {
    SaveCaptionWidths();
}

TPovBook& TCustomConstructionFoldersFactory::Book() const {
    return *Folder->Book;
}

void TCustomConstructionFoldersFactory::Build() {
    CaptionsTree.LoadFromFile(Book().GetDataFilePath("Summary.tin"), 2);
    // Set only after the captions have loaded: if that load throws, the name is still empty and
    // the destructor writes nothing.
    widthsFile_ = GetSummaryWidthsFile(Book());
    try {
        WidthsTree.LoadFromFile(widthsFile_, 2);
    } catch (const std::exception&) {
        // A damaged saved file counts as none (it is written anew when the factory goes):
        // the shipped widths serve.
        WidthsTree.Lines.Clear();
        WidthsTree.Clear();
    }

    Folder->SetKind(1);
    std::unique_ptr<TFolderProperty> property;
    if (Book().IsIdKind5()) {
        property = std::make_unique<TWaterResourcesFolderProperty>();
    } else {
        property = std::make_unique<TFolderProperty>();
    }
    property->SetProperty(Folder->DocumentProperties->FindByKind(1));
    Folder->FolderProperty = Folder->AddFolderProperty(std::move(property));
}

void TCustomConstructionFoldersFactory::AddFolder(std::uint8_t FolderKind, const std::string& Name,
                                                  const char* CaptionsKey, std::uint8_t DocKind,
                                                  std::uint8_t FileDocKind) {
    TDocumentProperty* documentProperty = Folder->DocumentProperties->FindByKind(DocKind);
    // The folder lists may therefore name kinds that an edition lacks; such a folder is left out
    // and the others keep their order.
    if (documentProperty == nullptr) return;

    TPovFolder* folder = Folder->AddFolder();
    folder->SetKind(FolderKind);
    folder->SetName(Name);

    auto property = std::make_unique<TFolderProperty>();
    property->SetProperty(documentProperty);
    folder->SetPresent(documentProperty->GetIsDefDispView());
    // A file kind that the edition lacks leaves the file property null, but the folder stays.
    if (FileDocKind != 0)
        property->FileProperty = Folder->DocumentProperties->FindByKind(FileDocKind);
    property->ResetInfo();
    // The construction folder takes over the property; the management folder only points to it.
    folder->FolderProperty = Folder->AddFolderProperty(std::move(property));

    LoadCaptions(*folder, CaptionsKey);
}

void TCustomConstructionFoldersFactory::LoadCaptions(TPovFolder& Target, const char* CaptionsKey) {
    // The key selects the captions and shipped widths, while saved widths go by the folder's name.
    // DRAWINGS and DRAWINGF thus share the "DRAWING" captions but keep separate saved widths.
    const std::string key = CaptionsKey != nullptr ? CaptionsKey : Target.GetName();
    Target.SummaryCaptions.Clear();
    Target.SummaryCaptions.AddStrings(*CaptionsTree.GetSection(key + "\\Captions"));

    Target.SummaryWidths.Clear();
    std::vector<std::int32_t> widths;
    // A damaged saved file must not stop every opening: its section then counts as empty.
    if (FileExistsEx(widthsFile_) &&
        ReadWidths(*WidthsTree.GetSection(Target.GetName() + "\\CaptionsWidth"), widths) &&
        !widths.empty()) {
        // The number of saved widths is not compared with the number of captions; two saved widths
        // are taken even where one was shipped.
        for (std::int32_t width : widths) Target.SummaryWidths.Add(width);
        return;
    }
    const vcl::TStrings& shipped = *CaptionsTree.GetSection(key + "\\CaptionsWidth");
    for (int i = 0; i < shipped.GetCount(); ++i)
        Target.SummaryWidths.Add(vcl::StrToInt(shipped.Get(i)));
}

void TCustomConstructionFoldersFactory::SaveCaptionWidths() {
    if (Folder == nullptr || widthsFile_.empty()) return;
    // This runs in the destructor, where an exception that got out would end the program.
    try {
        for (const auto& child : Folder->Children.Items) {
            auto* folder = dynamic_cast<TPovFolder*>(child.get());
            if (folder == nullptr) continue;
            vcl::TStrings& section = *WidthsTree.GetSection(folder->GetName() + "\\CaptionsWidth");
            // The section still holds the lines loaded in Build, and adding to them would double
            // the widths. Sections of folders that are not in this tree are left alone and go back
            // to the file unchanged.
            section.Clear();
            for (int i = 0; i < folder->SummaryWidths.GetCount(); ++i) {
                section.Add(std::to_string(folder->SummaryWidths.Get(i)));
            }
        }
        WidthsTree.SaveToFile(widthsFile_, 1);
    } catch (...) {
        // A read-only data folder loses the widths, nothing else.
    }
}

// ---- The older editions ----

void TConstructionFoldersFactory::Build() {
    TCustomConstructionFoldersFactory::Build();
    AddFolder(2, "DRAWINGS", "DRAWING", 2, 0);
    AddFolder(3, "SPEC", nullptr, 3, 0);
    AddFolder(4, "MEET", nullptr, 4, 5);
    AddFolder(5, "PLAN", nullptr, 6, 7);
    AddFolder(6, "DRAWINGF", "DRAWING", 8, 0);
    AddFolder(9, "PHOTO", nullptr, 13, 0);
    if (Book().IsCategory3To7()) AddFolder(11, "BORING", nullptr, 16, 0);
    AddFolder(7, "OTHRS", nullptr, 9, 10);
}

void TConstructionFoldersFactory_DeliverIcon::Build() {
    TConstructionFoldersFactory::Build();
    AddFolder(22, "ICON", nullptr, 19, 0);
}

void TElectricFoldersFactory::Build() {
    TConstructionFoldersFactory::Build();
    AddFolder(8, "FACILITY", nullptr, 11, 12);
}

// ---- The newer editions ----

void TConstructionFoldersFactoryH2209::Build() {
    TCustomConstructionFoldersFactory::Build();
    // A virtual call, so a derived class can add folders to the list and still have ICON come
    // last.
    AddManagementFolders();
    if (const TDocumentProperty* icon = Folder->DocumentProperties->FindByKind(19)) {
        // The folder is named after the document property's directory, and with no captions key
        // that name also finds its captions.
        AddFolder(22, icon->Directory, nullptr, 19, 0);
    }
}

void TConstructionFoldersFactoryH2209::AddManagementFolders() {
    // SPEC depends on the drawings here: without document kind 2 it is left out even when the
    // edition has kind 3.
    if (Folder->DocumentProperties->FindByKind(2) != nullptr) {
        AddFolder(2, "DRAWINGS", "DRAWING", 2, 0);
        AddFolder(3, "SPEC", nullptr, 3, 0);
    }
    AddFolder(5, "PLAN", nullptr, 6, 7);
    AddFolder(4, "MEET", nullptr, 4, 5);
    AddFolder(9, "PHOTO", nullptr, 13, 0);
    AddFolder(6, "DRAWINGF", "DRAWING", 8, 0);
    // Two folders carry the name REGISTER, so this one needs its own key to get captions different
    // from those of kind 19.
    AddFolder(42, "REGISTER", "REGISTERPREPOSTPIC", 22, 0);
    AddFolder(19, "REGISTER", nullptr, 17, 18);
    AddFolder(11, "BORING", nullptr, 16, 0);
    AddFolder(7, "OTHRS", nullptr, 9, 10);
}

void TElectricFoldersFactoryH2209::AddManagementFolders() {
    TConstructionFoldersFactoryH2209::AddManagementFolders();
    AddFolder(8, "FACILITY", nullptr, 11, 12);
}
