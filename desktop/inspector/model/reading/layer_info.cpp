/*
 * Gathers the drawings found in the folder tree and writes a text file of layer names for each SXF
 * drawing. CollectDrawings walks the tree, lists new drawings in Entities, then hands over to
 * ExtractLayerNames, which goes through the whole list. For each drawing a TGraphicCAD_Drawer
 * first asks the library for the names straight from the file and loads the drawing into a slot
 * only when that fails. Top must be set before collecting; without it both steps do nothing.
 */
#include "desktop/inspector/model/reading/layer_info.h"

#include <unistd.h>

#include <algorithm>

#include "desktop/common/base/document_kinds.h"
#include "desktop/common/bindings/graphic_cad_library.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/folder_readers.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "desktop/inspector/model/reading/read_progress.h"
#include "platform/files/path.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

// Counted in bytes. Only the folder part of the shortened path is used, as the file name is taken
// from the full path.
constexpr std::size_t kRelativePathLimit = 255;

bool IsSxfDrawingPath(const std::string& Path) {
    const std::string extension = platform::text::ToUpperAscii(vcl::ExtractFileExt(Path));
    return extension == ".P21" || extension == ".SFC" || extension == ".P2Z" || extension == ".SFZ";
}

// The drawing's file name with its first "." made "_", and ".txt".
std::string LayerFileName(const std::string& Path) {
    std::string name = vcl::ExtractFileName(Path);
    // "D0010001.P21" gives "D0010001_P21.txt", so a .P21 and an .SFC drawing of the same name in
    // one folder get separate files.
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name[dot] = '_';
    return name + ".txt";
}

std::int32_t AppendLayerName(const char* Name, std::intptr_t Value) {
    // Value is the list's address, carried through the library as an integer. A null name still
    // adds an empty line, so the later names keep their positions.
    reinterpret_cast<vcl::TStrings*>(Value)->Add(Name != nullptr ? Name : "");
    return 0;
}

}  // namespace

std::string GetLayerWorkFolder() {
    return platform::files::UserCacheFolder() + "Vettore/LayerWork/" + std::to_string(getpid()) + "/";
}

// ---- TLayerInfoEntities ----

int TLayerInfoEntities::Add(std::unique_ptr<TLayerInfoEntity> Entity) {
    // An entity without a drawing counts as kind 0 and so goes before the kind-6 ones. With kinds
    // 2, 2, 6 listed, a new kind 2 lands at index 2 and a new kind 6 at index 3.
    auto kindOf = [](const TLayerInfoEntity& e) { return e.Drawing != nullptr ? e.Drawing->GetKind() : 0; };
    const bool final = kindOf(*Entity) == 6;
    const auto firstFinal = std::find_if(Items.begin(), Items.end(),
                                         [&](const auto& e) { return kindOf(*e) == 6; });
    if (final || firstFinal == Items.end()) {
        Items.push_back(std::move(Entity));
        return GetCount() - 1;
    }
    const auto at = Items.insert(firstFinal, std::move(Entity));
    return static_cast<int>(at - Items.begin());
}

TLayerInfoEntity* TLayerInfoEntities::GetItem(int Index) const {
    return ItemAt(Items, Index);
}

TLayerInfoEntity* TLayerInfoEntities::FindByDrawing(const TDrawing* Drawing) const {
    for (const auto& entity : Items) {
        if (entity->Drawing == Drawing) return entity.get();
    }
    return nullptr;
}

// ---- TLayerInfoController ----

namespace {

constexpr char kLayerNamesStep[] = "レイヤ名";

// A folder of its own for each controller of the process.
std::string NextControllerFolder() {
    // The count only rises, so a folder name is not used twice while the process runs.
    static int made = 0;
    return GetLayerWorkFolder() + std::to_string(++made) + "/";
}

}  // namespace

TLayerInfoController::TLayerInfoController() : WorkFolder(NextControllerFolder()) {
    // The system can give out a process number again, so a folder of this name may still hold an
    // earlier program's files. The folder itself is made only when the first layer file is
    // written.
    DeleteFolderTree(vcl::ExcludeTrailingPathDelimiter(WorkFolder));
}

TLayerInfoController::~TLayerInfoController() {
    DeleteFolderTree(vcl::ExcludeTrailingPathDelimiter(WorkFolder));
}

void TLayerInfoController::CollectDrawings(const std::string& Root) {
    if (Top == nullptr) return;
    TConstructionFolder& top = *Top;
    const std::string root = vcl::IncludeTrailingPathDelimiter(Root);
    // Root only decides whether a folder is looked at; the drawings themselves come from the tree
    // below Top.
    if (DirectoryExistsEx(root + "DRAWINGS") && top.DocumentProperties->FindByKind(2) != nullptr) {
        if (TPovFolder* folder = top.FindFolderByKind(2)) CollectFromFolder(*folder);
    }
    if (DirectoryExistsEx(root + "DRAWINGF")) {
        if (TPovFolder* folder = top.FindFolderByKind(6)) CollectFromFolder(*folder);
    }
    ExtractLayerNames();
}

void TLayerInfoController::CollectFromFolder(TPovFolder& Folder) {
    for (const auto& child : Folder.Children.Items) {
        if (auto* sub = dynamic_cast<TDrawingSubFolder*>(child.get())) {
            CollectFromFolder(*sub);
        } else if (auto* drawing = dynamic_cast<TDrawing*>(child.get())) {
            // The walk covers the whole folder on each call, so drawings listed by an earlier call
            // turn up again and must not be added twice.
            if (Entities.FindByDrawing(drawing) != nullptr) continue;
            auto entity = std::make_unique<TLayerInfoEntity>();
            entity->Drawing = drawing;
            Entities.Add(std::move(entity));
        }
    }
}

void TLayerInfoController::ExtractLayerNames() {
    vcl::TStringList names;
    if (Top == nullptr) return;
    TGraphicCAD_Drawer drawer;
    const TConstructionFolder& top = *Top;
    const std::string& work = WorkFolder;
    const int total = Entities.GetCount();
    int done = 0;
    for (const auto& entity : Entities.Items) {
        // Counted before the skips below, so the shown number can jump, for example from 2 to 4
        // when the third drawing is skipped.
        ++done;
        names.Clear();
        TDrawing* drawing = entity->Drawing;
        if (drawing == nullptr) continue;
        const std::string path = drawing->GetFile()->GetFileName();
        // A skipped drawing that was never written keeps an empty LayerFile.
        if (!IsSxfDrawingPath(path) || drawing->GetDrawingFile()->IsOrgFile) continue;
        if (drawer.LoadLayerNames(path, names) != 0) {
            drawer.Open(path);
            // Assign replaces whatever the failed direct read left in the list. If Open fails too,
            // LayerNames is empty and an empty file is written.
            names.Assign(&drawer.LayerNames);
        }
        const TDocumentProperty* property =
            top.DocumentProperties->FindByKind(FolderKindToDocKind(drawing->GetKind(), false));
        // With the directory "DRAWINGS", "/m/DRAWINGS/D1.P21" is cut to "DRAWINGS/D1.P21" and its
        // names go to "DRAWINGS/D1_P21.txt" below the work folder. Without a match the file lies
        // directly in the work folder.
        const std::size_t at =
            property != nullptr && !property->Directory.empty() ? path.find(property->Directory)
                                                                : std::string::npos;
        const std::string relative =
            at != std::string::npos ? path.substr(at, kRelativePathLimit) : vcl::ExtractFileName(path);
        // Below the work folder the drawing's folders are folders of this system.
        const std::string folder =
            vcl::ExtractFilePath(work + platform::files::NormalizeSeparators(relative));
        ForceDirectoriesEx(folder);
        entity->LayerFile = folder + LayerFileName(path);
        names.SaveToFile(entity->LayerFile);
        if (TReadProgress* progress = ProgressOf(top)) {
            progress->ShowText(ProgressText(kReadingWaitText, kLayerNamesStep, done, total));
            // Whatever runs from here must not change Entities or delete this controller, because
            // the loop is still walking the list.
            progress->Pump();
        }
    }
}

void TLayerInfoReader::Read(const std::string& Root) {
    Layers_->CollectDrawings(Root);
}

// ---- TGraphicCAD_Drawer ----

TGraphicCAD_Drawer::TGraphicCAD_Drawer() {
    if (!GetGraphicCadLibrary().IsBound()) LoadGraphicCadLibrary();
}

TGraphicCAD_Drawer::~TGraphicCAD_Drawer() {
    if (FigureSlot != kNoFigureSlot) GetGraphicCadLibrary().GcdllClose(FigureSlot);
}

int TGraphicCAD_Drawer::LoadLayerNames(const std::string& File, vcl::TStrings& List) {
    List.BeginUpdate();
    // The address must be that of a vcl::TStrings, since AppendLayerName casts the integer back to
    // exactly that type. Names are added to what List already holds, so the caller clears it
    // first.
    const int result = GetGraphicCadLibrary().GcdllLoadLayerName(
        File, &AppendLayerName, reinterpret_cast<std::intptr_t>(&List));
    List.EndUpdate();
    return result;
}

void TGraphicCAD_Drawer::Open(const std::string& File) {
    TGraphicCadLibrary& library = GetGraphicCadLibrary();
    // A slot is kept after a successful load and reused for the next drawing; after a failed load
    // it is given back and the next call asks for a new one.
    if (FigureSlot == kNoFigureSlot) FigureSlot = library.GcdllGetFreeFigNo();
    if (FigureSlot == kNoFigureSlot) {
        LayerNames.Clear();
        return;
    }
    if (library.GcdllLoad(FigureSlot, platform::text::ToUtf16(File))) {
        FileName = File;
        ReadLayers();
    } else {
        library.GcdllClose(FigureSlot);
        FigureSlot = kNoFigureSlot;
        LayerNames.Clear();
    }
}

void TGraphicCAD_Drawer::ReadLayers() {
    LayerNames.Clear();
    if (FigureSlot == kNoFigureSlot) return;
    TGraphicCadLibrary& library = GetGraphicCadLibrary();
    const int count = library.GcdllGetLayerCount(FigureSlot);
    for (int i = 0; i < count; ++i) {
        std::int32_t size = 0;
        // The call without a buffer only fetches the length. A layer whose length cannot be had
        // gets no line, and a negative length must not reach the conversion to std::size_t below,
        // where it would become huge.
        if (!library.GcdllGetLayerName(FigureSlot, i, nullptr, size) || size < 0) continue;
        // The library writes no terminator: the name is exactly the length it reported.
        std::string name(static_cast<std::size_t>(size), '\0');
        // The call can change the variable it is given, so it gets a copy.
        std::int32_t capacity = size;
        if (library.GcdllGetLayerName(FigureSlot, i, name.data(), capacity)) {
            LayerNames.Add(name);
        } else {
            LayerNames.Add(kLayerNameFailed);
        }
    }
}
