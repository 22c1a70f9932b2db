// Fuzz target of the XML a deliverable brings to the model. The first byte chooses what
// the rest is: the index XML of a management folder (the construction folder, drawings,
// meetings, other documents, photos), read by the folder's reader onto the information
// trees of the edition's templates (ReadNode); the binder file BINDER.XML of a tree with
// documents; or the merged index and photo index whose media numbers the media merge
// rewrites. Any bytes are read without a crash, an exception or undefined behaviour, and
// a file the merge rewrote loads again. The tree's edition is the fixture edition BookA
// (copied beside the program by the build).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/program_utils.h"
#include "desktop/inspector/model/reading/binder_building.h"
#include "desktop/inspector/model/reading/folder_readers.h"
#include "desktop/inspector/model/reading/media_read_controller.h"
#include "desktop/inspector/model/reading/reader_choice.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/xml/document.h"

namespace {

namespace fs = std::filesystem;

const std::string& Scratch() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        const fs::path f = fs::path(tmp && *tmp ? tmp : "/tmp") / ("deliverable-xml-" + std::to_string(getpid()));
        fs::create_directories(f);
        return f.string() + "/";
    }();
    return folder;
}

void Write(const std::string& path, std::string_view bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A construction folder over BookA's document properties.
std::unique_ptr<TConstructionFolder> MakeTree() {
    auto tree = std::make_unique<TConstructionFolder>();
    tree->SetName("工事");
    tree->SetKind(1);
    tree->DocumentProperties->LoadFromFile(GetDefaultBooksDir() + "BookA/BookData.xml");
    tree->Book->ID = 101001003;
    tree->Book->BookType = 1;
    tree->MediaInfo->MediaNumber = 1;
    return tree;
}

void GiveProperty(TConstructionFolder& tree, TPovFolder& folder, std::uint8_t docKind) {
    if (TDocumentProperty* property = tree.DocumentProperties->FindByKind(docKind)) {
        auto folderProperty = std::make_unique<TFolderProperty>();
        folderProperty->SetProperty(property);
        folder.FolderProperty = tree.AddFolderProperty(std::move(folderProperty));
    }
}

template <class T = TPovFolder>
T* AddFolder(TConstructionFolder& tree, TCustomEntityNode& parent, const std::string& name,
             std::uint8_t kind, std::uint8_t docKind) {
    auto folder = std::make_unique<T>();
    T* added = folder.get();
    added->SetName(name);
    added->SetKind(kind);
    parent.AddChild(std::move(folder));
    GiveProperty(tree, *added, docKind);
    return added;
}

template <class T>
T* AddDocument(TCustomEntityNode& parent, const std::string& serial) {
    auto document = std::make_unique<T>();
    T* added = document.get();
    added->SetName(serial);
    parent.AddChild(std::move(document));
    if (added->Info->FindNode("シリアル番号") == nullptr) added->Info->AddField()->SetName("シリアル番号");
    added->Info->SetFieldValue("シリアル番号", serial);
    return added;
}

// The folder kinds read from an index XML, with the document kind of their property.
struct XmlFolder {
    std::uint8_t kind, docKind;
    const char* name;
};
constexpr XmlFolder kFolders[] = {
    {1, 1, ""}, {2, 2, "DRAWINGS"}, {4, 4, "MEET"}, {7, 9, "OTHRS"}, {9, 9, "PHOTO"},
};

void ReadFolder(const XmlFolder& which, std::string_view xml) {
    std::unique_ptr<TConstructionFolder> tree = MakeTree();
    TPovFolder* folder = tree.get();
    if (which.kind == 1) {
        GiveProperty(*tree, *tree, which.docKind);
    } else {
        folder = AddFolder(*tree, *tree, which.name, which.kind, which.docKind);
    }
    const std::string medium = Scratch() + "medium/";
    const std::string index = IndexFileOf(*folder, medium);
    if (index.empty()) return;
    platform::files::CreateFolders(platform::files::SplitPath(index).folder);
    platform::files::WriteFileAtomic(index, xml);
    const TFolderDataReaderClass* readerClass = SelectFolderReader(which.kind, *tree->Book);
    if (readerClass == nullptr) return;
    std::unique_ptr<TCustomFolderDataReader> reader = readerClass->Create();
    reader->Read(*folder, medium);
    platform::files::DeleteFile(index);
}

void MakeBinders(std::string_view xml) {
    std::unique_ptr<TConstructionFolder> tree = MakeTree();
    AddFolder(*tree, *tree, "DRAWINGS", 2, 2);
    TPovFolder* meet = AddFolder(*tree, *tree, "MEET", 4, 4);
    for (const char* serial : {"M1", "M2", "M3"}) AddDocument<TMeetDocument>(*meet, serial);
    TPovFolder* othrs = AddFolder(*tree, *tree, "OTHRS", 7, 9);
    auto* org = AddFolder<TSubFolder>(*tree, *othrs, "ORG001", 7, 9);
    AddDocument<TOthrsDocument>(*org, "O1");
    const std::string binder = Scratch() + "BINDER.XML";
    Write(binder, xml);
    TBinderController controller;
    controller.Folder = tree.get();
    if (controller.CanMakeXMLBinders(*tree->Book, binder)) controller.MakeXMLBinders(*tree->Book, binder);
    controller.MakeInfoBinders(*tree->Book);
}

// The merge's two rewrites on a merged folder holding the bytes as both files.
class Rewrite : public TMediaReadController {
public:
    void Run(std::string_view xml) {
        MergePath = Scratch() + "merged/";
        SourcePath = MergePath;
        // Each input gets a folder of its own making: what an earlier rewrite left (a
        // read-only file, a file named like a folder) is no part of it.
        std::error_code gone;
        fs::remove_all(MergePath, gone);
        const std::string index = MergePath + "index_c.xml";
        const std::string photos = MergePath + "PHOTO/PHOTO.xml";
        Write(index, xml);
        Write(photos, xml);
        const std::string before[2] = {ReadAll(index), ReadAll(photos)};
        ResetMediaFields();
        ResetPhotoMediaNumbers();
        // A file the merge wrote over must load as XML again.
        int i = 0;
        for (const std::string& path : {index, photos}) {
            if (ReadAll(path) == before[i++]) continue;
            platform::xml::Document again;
            if (!again.LoadFromFile(path)) std::abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 262144) return 0;
    static const bool ready = [] {
        TElementProperties& properties = GetElementProperties();
        properties.SetConstDir(GetDefaultBooksDir() + "BookA/Const");
        properties.SetDrawDir(GetDefaultBooksDir() + "BookA/Draw");
        properties.SetRefOrganDir(GetDefaultBooksDir() + "BookA/RefOrgan");
        properties.PropertyKind = 1;
        return true;
    }();
    (void)ready;
    const std::string_view xml(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned mode = data[0] % (std::size(kFolders) + 2);
    if (mode < std::size(kFolders)) {
        ReadFolder(kFolders[mode], xml);
    } else if (mode == std::size(kFolders)) {
        MakeBinders(xml);
    } else {
        Rewrite().Run(xml);
    }
    GetAttributeManager().Clear();
    return 0;
}
