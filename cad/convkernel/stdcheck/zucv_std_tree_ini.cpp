#include "cad/convkernel/stdcheck/zucv_std_tree_ini.h"

#include "cad/convkernel/base/tree_ini.h"

namespace zucv_std_ini {

namespace {

// Calls fn for every child of the section in order.
template <class Fn>
void EachChild(CZuTreeIni* ini, const CString& path, Fn fn) {
    CZuTreeItem* node = path.IsEmpty() ? ini : ini->GetPathItem(path);
    if (node == nullptr) return;
    for (POSITION p = node->GetHeadPos(); p != nullptr;) {
        CZuTreeItem* child = node->GetItem(p);
        node->GetNextPos(p);
        if (child != nullptr && !fn(child)) return;
    }
}

}  // namespace

bool IsSection(CZuTreeItem* node) {
    auto* item = node != nullptr && node->IsKindOf(VT_RUNTIME_CLASS(CZuTreeIniItem)) ? static_cast<CZuTreeIniItem*>(node)
                                                                                     : nullptr;
    return item != nullptr && item->IsHeader();
}

CString Data(CZuTreeItem* node) {
    CString data;
    if (node == nullptr || !node->GetData(data)) data = "";
    return data;
}

std::vector<CString> Sections(CZuTreeIni* ini, const CString& path) {
    std::vector<CString> names;
    EachChild(ini, path, [&](CZuTreeItem* child) {
        if (IsSection(child)) names.push_back(child->GetName());
        return true;
    });
    return names;
}

CString FirstValue(CZuTreeIni* ini, const CString& path) {
    CString value;
    EachChild(ini, path, [&](CZuTreeItem* child) {
        if (IsSection(child)) return true;
        value = Data(child);
        return false;
    });
    return value;
}

std::vector<CString> KeyValues(CZuTreeIni* ini, const CString& path) {
    std::vector<CString> values;
    EachChild(ini, path, [&](CZuTreeItem* child) {
        if (!IsSection(child)) values.push_back(Data(child));
        return true;
    });
    return values;
}

}  // namespace zucv_std_ini
