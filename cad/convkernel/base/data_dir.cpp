/*
 * Mirrors a folder of the disk as a tree of objects. Setting the path only records it with a
 * closing separator; a scan then fills the list of files by wildcard and makes a child object for
 * each subfolder found, which scans itself in turn. The wildcard and the making of children are
 * virtual, so the kinds of folder share one scan. A single manager, made on first use, keeps the
 * tree of the selected project and passes loading and saving on to the figure manager.
 */
#include "cad/convkernel/base/data_dir.h"

#include "cad/convkernel/base/file_list.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/system_helpers.h"
#include "platform/files/files.h"
#include "platform/files/path.h"

VT_IMPLEMENT_DYNAMIC(CZuCvDataDir, CObject)
VT_IMPLEMENT_DYNAMIC(CZuCvCadDataDir, CZuCvDataDir)
VT_IMPLEMENT_DYNAMIC(CZuCvCadDataDirAtp, CZuCvCadDataDir)
VT_IMPLEMENT_DYNAMIC(CZuCvDataDirTIN, CZuCvDataDir)

namespace {

constexpr std::uint32_t kFolderAttribute = 0x10;
constexpr std::uint32_t kHiddenAndSystem = 0x02 | 0x04;

// Owned here: GetZuCvDataManager makes it and ZuCvUnloadDataManager deletes it.
CZuCvDataManager* g_pDataManager = nullptr;

CString WithSeparator(const char* path) {
    return CString(platform::files::IncludeTrailingSeparator(path != nullptr ? path : "").c_str());
}

CString WithoutSeparator(const CString& path) {
    CQoPathString folder(path);
    folder.FileString();
    return folder;
}

}  // namespace

CZuCvDataDir::CZuCvDataDir(const char* path) {
    SetFullPath(path);
    // While this constructor runs, a virtual call reaches this class's own version, so a derived
    // wildcard or child type has no effect on this scan.
    Construct();
}

CZuCvDataDir::~CZuCvDataDir() = default;

int CZuCvDataDir::SetFullPath(const char* path) {
    m_strFullPath = WithSeparator(path);
    return 1;
}

CString CZuCvDataDir::GetDirName() const {
    return CQoPathString(WithoutSeparator(m_strFullPath)).GetFname(1);
}

// The folder is tested before Destruct, so a missing one leaves the earlier tree in place. A
// successful scan deletes the old children, and pointers got from GetDataDir before it are then
// invalid.
int CZuCvDataDir::Construct() {
    if (!CQoPathString(m_strFullPath).IsFolderExist()) return 0;
    Destruct();
    FindDirectries();
    FindDataFiles(m_strFullPath + GetFindWildCard());
    return 1;
}

// Renews only the files of this folder. The children are left alone, so pointers to them stay
// valid.
int CZuCvDataDir::BuildFiles() {
    if (!CQoPathString(m_strFullPath).IsFolderExist()) return 0;
    m_files.RemoveAll();
    FindDataFiles(m_strFullPath + GetFindWildCard());
    return 1;
}

void CZuCvDataDir::Destruct() {
    m_children.clear();
    m_files.RemoveAll();
}

int CZuCvDataDir::FindDirectries() {
    CZuFileList folders;
    folders.FindFiles(m_strFullPath + "*.*", kFolderAttribute, 0);
    for (POSITION p = folders.GetHeadPosition(); p != nullptr;) {
        // The virtual maker gives a child of the same kind, which carries the wildcard down the
        // tree. Build then recurses, so a child is complete with its own subfolders before it is
        // stored.
        std::unique_ptr<CZuCvDataDir> child(CreateNewDataDir());
        child->SetFullPath(folders.GetAtFullNext(p));
        child->Build();
        m_children.push_back(std::move(child));
    }
    return GetDirCount();
}

int CZuCvDataDir::FindDataFiles(const char* pattern) {
    std::vector<platform::files::FindData> found;
    platform::files::FindFiles(pattern, kHiddenAndSystem, found, platform::files::FindDepth::Names);
    for (const platform::files::FindData& entry : found)
        if ((entry.attributes & kFolderAttribute) == 0) m_files.AddTail(m_strFullPath + entry.name.c_str());
    return GetFileCount();
}

// Gives the stored full path, not the bare name.
CString CZuCvDataDir::GetFileName(int index) const {
    if (index < 0 || index >= GetFileCount()) return CString();
    return m_files.GetAt(m_files.FindIndex(index));
}

int CZuCvDataDir::GetFiles(CStringList& list) const {
    list.RemoveAll();
    for (POSITION p = m_files.GetHeadPosition(); p != nullptr;) list.AddTail(m_files.GetNext(p));
    return static_cast<int>(list.GetCount());
}

CZuCvDataDir* CZuCvDataDir::GetDataDir(int index) const {
    return index >= 0 && index < GetDirCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

CZuCvDataDir* CZuCvDataDir::GetDataDir(const char* name) const {
    for (const auto& child : m_children)
        if (child->GetDirName().CompareNoCase(name != nullptr ? name : "") == 0) return child.get();
    return nullptr;
}

// Changes the disk and the path of the moved object, but no tree: m_children here and in the old
// parent stay as they were until a new Build. A failed move leaves the object's path untouched.
int CZuCvDataDir::AttachDir(CZuCvDataDir* folder) {
    if (folder == nullptr) return 0;
    const CString target = m_strFullPath + folder->GetDirName();
    const bool moved = platform::files::MoveFile(WithoutSeparator(folder->GetFullPath()).str(), target.str(), false) ==
                       platform::files::FileError::Ok;
    if (moved) folder->SetFullPath(target);
    return moved ? 1 : 0;
}

int CZuCvDataDir::IsBaseKojiDir() const {
    return GetZuTollary()->IsBaseKojiPath(m_strFullPath);
}

// With a path, the question is whether this folder is that path's counterpart under ZuCvCAD_Del:
// "K/ZuCvCAD/A/" is compared as "K/ZuCvCAD_Del/A/". The path must end in a separator to match, as
// m_strFullPath does. A null path asks for the top folder of the project's ZuCvCAD_Del.
int CZuCvDataDir::IsBucketDir(const char* path) const {
    CString bucket;
    if (path != nullptr) {
        bucket = path;
        bucket.Replace("ZuCvCAD/", "ZuCvCAD_Del/");
        bucket.Replace("ZuCvCAD\\", "ZuCvCAD_Del\\");
    } else {
        bucket = GetZuTollary()->GetKojiPath() + "ZuCvCAD_Del/";
    }
    return m_strFullPath.CompareNoCase(bucket) == 0 ? 1 : 0;
}

int CZuCvDataDir::OpeningFileExists() const {
    const CQoFigManager& manager = qoGetFigManager();
    for (int i = 0; i < manager.GetCount(); ++i) {
        auto* fig = ZuCvFig(manager.GetAt(i));
        if (fig == nullptr) continue;
        const char* name = fig->GetZuCvPathName();
        // The folder's path need only occur in the drawing's path, so drawings in subfolders count
        // as well. The closing separator keeps "K/A/" from matching "K/AB/".
        if (name != nullptr && CString(name).Find(m_strFullPath) >= 0) return 1;
    }
    return 0;
}

int CZuCvDataDir::DoChangeSave(CQoFig*, const char*) {
    return 0;
}

int CZuCvDataDir::DoSave(CQoFig*, const char*) {
    return 0;
}

int CZuCvDataDir::DoLoad(CQoFig* fig, const char* path) {
    return fig != nullptr ? fig->Load(path, 0, 0) : 0;
}

CZuCvCadDataDir::CZuCvCadDataDir() {
    tagProductInfo product{};
    qoGetProductInfo(&product);
    SetWildCard(CString("*") + qoGetProductFigureExt(product));
}

int CZuCvCadDataDir::DoLoad(CQoFig*, const char*) {
    return 0;
}

// The project's path is read once, at construction. With no project selected the tree stays
// without path and files.
CZuCvDataManager::CZuCvDataManager() {
    CZuTollary* project = GetZuTollary();
    if (!project->IsSelectKoji()) return;
    m_dataDir.SetFullPath(project->GetKojiPath() + "ZuCvCAD/");
    m_dataDir.Build();
}

int CZuCvDataManager::DoLoad(CQoFig* fig, const char* path) {
    return GetZuCvFigManager().DoLoad(path, fig, nullptr, nullptr, 1, 0);
}

int CZuCvDataManager::DoSave(CQoFig* fig, const char* path) {
    return GetZuCvFigManager().DoSave(path, fig, nullptr, nullptr, nullptr, 0);
}

// After an unload the next call makes a new manager, which reads the project selected at that
// time. Pointers into the old tree must not be kept across it.
CZuCvDataManager* GetZuCvDataManager() {
    if (g_pDataManager == nullptr) g_pDataManager = new CZuCvDataManager;
    return g_pDataManager;
}

void ZuCvUnloadDataManager() {
    delete g_pDataManager;
    g_pDataManager = nullptr;
}
