/*
 * Builds a pack file of the inspection program together with the data of one edition. SetStandard
 * chooses the edition and OutputFolder must be set before Make runs. Make collects full paths in
 * one string list, program files first and book files after them, saves it as a list file and
 * gives that to the pack library through Binding. The Add methods share this list and InstallRoot,
 * and Installed turns Windows names into paths below that root. An empty path stands for a place
 * this installation lacks, and the folder helpers answer it with no files.
 */
#include "desktop/launch/export/inspector_maker.h"

#include <cstring>
#include <vector>

#include "desktop/common/files/file_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/app_res_manager.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/edition/pov_books.h"
#include "desktop/inspector/model/masters/cds_connector.h"
#include "desktop/launch/export/install_layout.h"
#include "platform/files/path.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"

namespace files = platform::files;

namespace {

constexpr std::uint32_t kFilesOnly = 47;   // every attribute but the folder's
constexpr std::uint32_t kFoldersOnly = 16;
constexpr char kDocumentFolder[] = "Vettore/OrderOrgan/";
constexpr char kDrawingStandards[] = "CDS2/Draw/";

std::string Slash(const std::string& Folder) {
    return files::IncludeTrailingSeparator(Folder);
}

// The names of the files directly in the folder, in the order of the search.
std::vector<std::string> FilesIn(const std::string& Folder) {
    std::vector<std::string> names;
    // Callers pass an empty name for a folder that does not apply, and it has to yield no files
    // rather than start a search without a folder.
    if (Folder.empty()) return names;
    TFileList found;
    found.Search(Slash(Folder) + "*.*", kFilesOnly);
    for (int i = 0; i < found.GetCount(); ++i) names.push_back(found.GetName(i));
    return names;
}

bool SameName(const std::string& A, const std::string& B) {
    return platform::text::CompareIgnoreAsciiCase(A, B) == 0;
}

bool IsSumWid(const std::string& Name) {
    return SameName(Name, "SumWid.tin");
}

bool Holds(const std::vector<std::string>& Names, const std::string& Name) {
    for (const std::string& n : Names)
        if (SameName(n, Name)) return true;
    return false;
}

// The files of the primary folder, where the secondary folder has files: those of the
// secondary one, each replaced by the primary one of the same name, then the primary ones
// of other names. "SumWid.tin" never.
void Merge(vcl::TStrings& List, const std::string& Primary, const std::string& Secondary) {
    // With a.tin and b.tin in the primary folder and b.tin and c.tin in the secondary one, the
    // list gets the primary b.tin, the secondary c.tin and then the primary a.tin. An empty
    // secondary name leaves just the primary files.
    const std::vector<std::string> primary = FilesIn(Primary);
    const std::vector<std::string> secondary = FilesIn(Secondary);
    for (const std::string& name : secondary) {
        if (IsSumWid(name)) continue;
        List.Add(Holds(primary, name) ? Slash(Primary) + name : Slash(Secondary) + name);
    }
    for (const std::string& name : primary)
        if (!IsSumWid(name) && !Holds(secondary, name)) List.Add(Slash(Primary) + name);
}

// The last folder name of a path.
std::string LastFolderName(const std::string& Path) {
    // The trailing separator has to go first, since the file name part of "A/B/" would be empty;
    // this way the result is "B".
    return vcl::ExtractFileName(files::ExcludeTrailingSeparator(files::NormalizeSeparators(Path)));
}

// Compares the texts only, after unifying separators and dropping the last one; links are not
// resolved and letter case counts.
bool SameFolder(const std::string& A, const std::string& B) {
    return files::ExcludeTrailingSeparator(files::NormalizeSeparators(A)) ==
           files::ExcludeTrailingSeparator(files::NormalizeSeparators(B));
}

// Deletes the file when the object goes, whatever happened before.
class DeleteOnExit {
public:
    explicit DeleteOnExit(std::string Path) : path_(std::move(Path)) {}
    ~DeleteOnExit() { ForceDeleteFile(path_); }
    DeleteOnExit(const DeleteOnExit&) = delete;
    DeleteOnExit& operator=(const DeleteOnExit&) = delete;

private:
    std::string path_;
};

}  // namespace

std::string GetInstallRoot(const std::string& LibraryFolder) {
    std::string folder = files::NormalizeSeparators(LibraryFolder);
    // Each round drops one folder name, so "/app/Vettore/BIN/" becomes "/app/Vettore" and then
    // "/app/".
    for (int level = 0; level < 2; ++level) folder = files::SplitPath(files::ExcludeTrailingSeparator(folder)).folder;
    return Slash(folder);
}

int TFolderList::Add(std::string S) {
    // A text already in the list is refused with -1, which keeps GetFolders from naming a folder
    // twice and its files from being packed twice.
    if (IndexOf(S) >= 0) return -1;
    return vcl::TStringList::Add(std::move(S));
}

// Collects the edition's drawing standard folders in the order exchange folder, reference folder,
// AddInfo, shared standard. The result refers to the member Folders, so it lasts only as long as
// this object and changes with the next call.
vcl::TStrings& TCDSExport::GetFolders(const TPovBook& Edition, const std::string& Root) {
    TFolderList folders;
    const std::string draw = Slash(Root) + kDrawingStandards;
    TCDSConnector connector(1, Root);
    folders.Add(draw + connector.GetExchangeFolder(Edition.ID));
    // The edition has to be loaded before StandardInfo is asked for its reference folder.
    connector.LoadBook(&Edition);
    const std::string reference = connector.StandardInfo->GetReferenceFolder();
    if (!reference.empty()) folders.Add(draw + reference);
    // Looks below the folder added last: the reference folder when there is one, otherwise the
    // exchange folder.
    const std::string addInfo = Slash(folders.Get(folders.GetCount() - 1)) + "AddInfo";
    if (DirectoryExistsEx(addInfo)) folders.Add(addInfo);
    // The shared standard of the series: an ID that the link file does not name adds none.
    const auto addShared = [&](std::int32_t ID) {
        const std::string folder = connector.GetExchangeFolder(ID);
        if (!folder.empty()) folders.Add(draw + folder);
    };
    // At most one shared standard is added: a series 030 edition takes 400000003 or 100000003 by
    // its kind, a series 010 edition takes 300000002, and the kinds excluded here take none.
    if (!Edition.IsIdKind3Or6Or7()) {
        if (Edition.IsSeries030()) {
            addShared(Edition.IsIdKind4Or7() ? 400000003 : 100000003);
        } else if (Edition.IsSeries010()) {
            addShared(300000002);
        }
    }
    // Cleared first, so a second call does not keep the folders of the edition before.
    Folders.Clear();
    Folders.AddStrings(folders);
    return Folders;
}

TInspectorMaker::TInspectorMaker(const std::string& LibraryFolder)
    : InstallRoot(GetInstallRoot(LibraryFolder)), Book(std::make_unique<TPovBook>()) {}

std::string TInspectorMaker::Installed(const char* WindowsName) const {
    const std::string path = InstalledPath(WindowsName);
    // An unknown name has to stay empty: joined to InstallRoot it would name the whole
    // installation, and AddFolderTree would then list everything in it.
    return path.empty() ? std::string() : InstallRoot + path;
}

void TInspectorMaker::SetStandard(std::int32_t AID) {
    TPovBooks books;
    books.LoadBooks(InstallRoot);
    // Kept for AddBookFiles, which compares the edition's database folder with it.
    BooksFolder = books.BooksDir;
    ID = AID;
    const int index = books.IndexOfId(AID);
    if (index < 0) throw EInspectorMakerError(kInvalidStandardMessage);
    // The collection is local and ends with this call, so Book takes the entry's data through
    // Assign instead of a pointer into it.
    Book->Assign(*books.GetBook(index));
}

// Returns the pack library's own result, or -1 when the library cannot be loaded. A negative ID or
// an empty output folder throws before anything is written.
std::int32_t TInspectorMaker::Make() {
    if (ID < 0) throw EInspectorMakerError(kInvalidStandardMessage);
    if (OutputFolder.empty()) throw EInspectorMakerError(kNoOutputFolderMessage);
    vcl::TStringList list;
    AddProgramFiles(list);
    AddBookFiles(list);

    const std::string listFile = OutputFolder + "/INSP.TXT";
    // Declared before the list is saved, so the file is deleted even when saving throws, and it
    // still exists while the library reads it below.
    const DeleteOnExit listGoes(listFile);
    list.SaveToFile(listFile);

    const int bound = Binding->LoadGastrell(Installed("Vettore\\BIN\\"));
    // 1 means loaded now and 2 loaded by an earlier call; both leave the entry points ready.
    if (bound != 1 && bound != 2) return -1;
    const std::string packFile = OutputFolder + "/" + PackName;
    TPackParams params{};
    std::strcpy(params.Name, "[VETTORE]");
    // The parameters only point at these texts, so listFile, packFile and InstallRoot must stay
    // alive and unchanged until CompressionFiles returns.
    params.SourceFile = listFile.c_str();
    params.Folder = InstallRoot.c_str();
    params.TargetFile = packFile.c_str();
    return Binding->CompressionFiles(&params, Callback, 0);
}

void TInspectorMaker::AddProgramFiles(vcl::TStrings& List) {
    List.Add(Installed("VETTORE.EXE"));
    // Takes only the files directly in this folder; the subfolders that belong in the pack are
    // named one by one below.
    for (const std::string& name : FilesIn(Installed("Vettore\\"))) List.Add(Installed("Vettore\\") + name);
    AddListedFiles(List);
    AddFolderTree(List, Installed("Common Files\\CommonAVI"));
    AddFolderTree(List, Installed("Common Files\\Crns"));
    List.Add(Installed("Common Files\\Bin\\Fennard.dll"));
    for (const char* folder : {"Vettore\\BIN", "Vettore\\DB", "Vettore\\Hlp", "Vettore\\Img", "Vettore\\Launcher",
                               "Vettore\\OwnerArea"}) {
        AddFolderTree(List, Installed(folder));
    }
    AddDrawingStandardFiles(List);
    AddMenuResourceFiles(List);
    // Added whether they exist or not; what this installation lacks altogether it leaves out.
    for (const char* file : {"Common Files\\RoroderaRud\\Cressel.dll",
                             "Common Files\\RoroderaRud\\imagemagick\\magick.exe",
                             "Common Files\\RoroderaRud\\imagemagick\\delegates.xml",
                             "Common Files\\Pov\\AutonomyJIS_2010.amf", "Common Files\\Pov\\AutonomyJIS_2020.amf",
                             "Common Files\\Pov\\都道府県市区町村境界.amf"}) {
        const std::string path = Installed(file);
        if (!path.empty()) List.Add(path);
    }
    // Has to come last, as it can only strike out what is already in the list. The book files
    // follow after it in Make and are therefore not filtered.
    RemoveUnnecessaryFiles(List);
}

// Reads names relative to InstallRoot from the settings file: a file is added itself, a folder
// with its whole tree, and a name that is neither is passed over silently. Only the list's own
// absence throws.
void TInspectorMaker::AddListedFiles(vcl::TStrings& List) {
    const std::string listed = Installed("ZuCvView.sys");
    if (!FileExistsEx(listed)) throw EInspectorMakerError("\"ZuCvView.sys\"が見つかりません。");
    vcl::TStringList lines;
    lines.LoadFromFile(listed);
    for (int i = 0; i < lines.GetCount(); ++i) {
        // A blank line would name the whole installation.
        if (vcl::Trim(lines.Get(i)).empty()) continue;
        const std::string path = InstallRoot + lines.Get(i);
        if (FileExistsEx(path)) {
            List.Add(path);
        } else if (DirectoryExistsEx(path)) {
            AddFolderTree(List, path);
        }
    }
}

// Adds the files of the folder and then calls itself for each subfolder, so a folder's own files
// stand before those below it.
void TInspectorMaker::AddFolderTree(vcl::TStrings& List, const std::string& Folder) {
    if (Folder.empty()) return;
    for (const std::string& name : FilesIn(Folder)) List.Add(Slash(Folder) + name);
    TFileList folders;
    folders.Search(Slash(Folder) + "*.*", kFoldersOnly);
    for (int i = 0; i < folders.GetCount(); ++i) AddFolderTree(List, folders.GetFullName(i));
}

void TInspectorMaker::AddDrawingStandardFiles(vcl::TStrings& List) {
    TCDSConnector connector(1, InstallRoot);
    // An edition the connector does not know has no drawing standard, and the pack goes without
    // these files.
    if (!connector.ExistsBook(Book->ID)) return;
    TCDSExport exporter;
    // Refers into exporter, which therefore has to live until the loop is done.
    const vcl::TStrings& folders = exporter.GetFolders(*Book, InstallRoot);
    for (int i = 0; i < folders.GetCount(); ++i) {
        TFileList found;
        // The search stays in the folder itself, which is why GetFolders names AddInfo as a folder
        // of its own.
        found.Search(Slash(folders.Get(i)) + "*.tin", kFilesOnly);
        for (int f = 0; f < found.GetCount(); ++f) List.Add(found.GetFullName(f));
    }
}

void TInspectorMaker::AddMenuResourceFiles(vcl::TStrings& List) {
    const std::string tree = Installed("Menu\\Res\\Dat\\Vettore.tin");
    if (FileExistsEx(tree)) List.Add(tree);
    TAppResManager resources;
    resources.LoadFromExePath(Installed("Vettore.exe"));
    for (const char* key : {"BG", "LG"}) {
        const std::string image = resources.GetImagePath(key);
        if (vcl::Trim(image).empty()) continue;
        // The pack takes the .dat file beside the image and not the image the resources name:
        // "x/back.bmp" leads to "x/back.dat".
        const std::string packed = vcl::ChangeFileExt(image, ".dat");
        if (FileExistsEx(packed)) List.Add(packed);
    }
}

void TInspectorMaker::AddBookFiles(vcl::TStrings& List) {
    // When the edition's database folder is the common books folder, it has none of its own;
    // merging it would bring in files that lie directly in the books folder.
    const bool hasDatabaseFolder = !SameFolder(Book->DefDBDir, BooksFolder);
    Merge(List, Book->BookDir, hasDatabaseFolder ? Book->DefDBDir : std::string());

    std::string documents;
    TDocumentProperties properties;
    try {
        properties.LoadFromFile(Book->BookDataFileName);
    } catch (const std::exception&) {
        // Without its document properties the drawing folder's files go alone.
    }
    if (const TDocumentProperty* drawings = properties.FindByKind(8)) {
        // The document folder counts only when its last name differs from that of the drawing
        // folder. A DefPath "A\B" beside a DrawDir ending in "B" leaves documents empty; beside
        // one ending in "C" it gives Vettore/OrderOrgan/A/B below InstallRoot, whose files yield
        // to drawing files of the same name.
        if (!drawings->DefPath.empty() && LastFolderName(drawings->DefPath) != LastFolderName(Book->DrawDir))
            documents = InstallRoot + kDocumentFolder + files::NormalizeSeparators(drawings->DefPath);
    }
    Merge(List, Book->DrawDir, documents);

    for (const std::string& name : FilesIn(Book->RefOrganDir)) List.Add(Slash(Book->RefOrganDir) + name);
    if (vcl::ExtractFileName(Book->BookFileName) == "BookClone.xml") List.Add(Book->BookFileName);
}

// Walks the settings tree below "UnnecessaryFiles", where the nodes form a folder path and their
// lines name files in it, and strikes the matching entries from the list. Without the settings
// file the list stays as it is.
void TInspectorMaker::RemoveUnnecessaryFiles(vcl::TStrings& List) {
    const std::string settings = Installed("Vettore\\STDINSP.TIN");
    if (!FileExistsEx(settings)) return;
    TTreeIni tree;
    tree.LoadFromFile(settings, 2);
    TTreeIniItem* top = tree.FindPath("UnnecessaryFiles");
    // Separators of either form compare alike: the settings name Windows paths.
    const auto key = [](const std::string& Text) {
        return platform::text::ToUpperAscii(files::NormalizeSeparators(Text));
    };
    std::vector<TTreeIniItem*> pending;
    // The stack gives back the last node first, so children are pushed in reverse to be handled in
    // their order in the file. Lines of the top node itself are not read.
    for (int i = top->GetCount() - 1; i >= 0; --i) pending.push_back(top->GetChild(i));
    while (!pending.empty()) {
        TTreeIniItem* node = pending.back();
        pending.pop_back();
        const std::string path = node->GetPath();
        // Cuts the 17 characters of the top node's path, so "\UnnecessaryFiles\Vettore\BIN" leaves
        // "\Vettore\BIN". A line "a.dll" there then looks for that path followed by "\a.dll".
        const std::string below = path.substr(std::string("\\UnnecessaryFiles").size());
        for (int l = 0; l < node->Lines.GetCount(); ++l) {
            const std::string wanted = key(below + "\\" + node->Lines.Get(l));
            for (int e = List.GetCount() - 1; e >= 0; --e) {
                // The wanted text may stand anywhere in the entry, because entries are full paths
                // that begin with InstallRoot and the settings name only the part below it.
                if (platform::text::FindOnCharacter(key(List.Get(e)), wanted) != std::string::npos) {
                    List.Delete(e);
                    // Each line strikes out one entry at most, the last that matches; leaving the
                    // loop here also means that no index is used after the deletion.
                    break;
                }
            }
        }
        for (int i = node->GetCount() - 1; i >= 0; --i) pending.push_back(node->GetChild(i));
    }
}
