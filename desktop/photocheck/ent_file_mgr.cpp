#include "desktop/photocheck/ent_file_mgr.h"

#include <exception>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/photocheck/dunmere_resources.h"
#include "desktop/photocheck/ent_type_list.h"
#include "desktop/photocheck/ent_type_list_mgr.h"

const char* const kEntTypeLengthValues[14] = {
    "ETLengthG",  "ETLengthF",  "ETLength16", "ETLength15", "ETLength14",
    "ETLength13", "ETLength12", "ETLength11", "ETLength10", "ETLength9",
    "ETLength8",  "ETLength7",  "ETLength6",  "ETLength4"};
const char* const kEntTypeStringsValues[14] = {
    "ETStringsG",  "ETStringsF",  "ETStrings16", "ETStrings15", "ETStrings14",
    "ETStrings13", "ETStrings12", "ETStrings11", "ETStrings10", "ETStrings9",
    "ETStrings8",  "ETStrings7",  "ETStrings6",  "ETStrings4"};

namespace {

constexpr const char* kEntFiles[] = {"EnTyp", "EntInfo"};

}  // namespace

TEntFileMgr::~TEntFileMgr() = default;

void TEntFileMgr::Prepare() {
    EntPath = GetTempDir() + "_CORLATTP/Dunmere/";
    ForceDirectoriesEx(EntPath);
    for (const char* name : kEntFiles) {
        const std::string file = EntPath + name + ".tin";
        ForceDeleteFile(file);
        SaveTextResource(name, file);
    }
    EnTypTree = std::make_unique<TTreeIni>(EntPath + "EnTyp.tin");
    EntInfoTree = std::make_unique<TTreeIni>(EntPath + "EntInfo.tin");
}

void TEntFileMgr::Remove() {
    if (EntPath.empty()) return;
    for (const char* name : kEntFiles) ForceDeleteFile(EntPath + name + ".tin");
}

std::string GetEntTypeListText(TExtRegistry& Store, const std::string& BuiltInText) {
    std::string user;
    for (int i = 0; i < 14; ++i) {
        try {
            const int length = Store.ReadInteger(kEntTypeLengthValues[i], 0);
            if (length < 1) continue;
            user = Store.ReadBinary(kEntTypeStringsValues[i], length);
            break;
        } catch (const std::exception&) {
            // A value of another type counts as absent.
        }
    }
    return MergeEntTypeText(UserEntTypeText(user), BuiltInText);
}

std::string UserEntTypeText(const std::string& Text) {
    auto* list = new TEntTypeList;
    list->LoadFromText(Text);
    TEntTypeListMgr manager;
    manager.SetEntTypeList(list);
    manager.Extract(4, -1, -1, false);
    std::string result;
    manager.SaveToText(result);
    return result;
}

std::string MergeEntTypeText(const std::string& UserText, const std::string& BuiltInText) {
    TEntTypeList user;
    TEntTypeList builtIn;
    user.LoadFromText(UserText);
    builtIn.LoadFromText(BuiltInText);
    user.Merge(builtIn);
    return user.SaveToText();
}
