#include "cad/convkernel/sxfattr/zucv_dt_sxf_name_rule.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "cad/convkernel/base/tree_ini.h"
#include "cad/convkernel/sxfattr/zucv_dt_sxf_type_unit_rule.h"
#include "cad/convkernel/sxfattr/zucv_sxf_singleton.h"
#include "platform/files/files.h"
#include "platform/vcl/rtl/file_names.h"

namespace {

const char kHeader[] = "HEADERINFO";
const char kDefaultSetName[] = "既定義サンプル";
const char kDefaultSetVersion[] = "1.0";
const char kDefaultDesigner[] = "株式会社コルラット";

// The name is the stem followed by a plainly written positive number. The stem is cut
// once, at the front: a name that repeats the stem further on is not a numbered form.
bool IsNumberedStem(const CString& name, const CString& stem) {
    if (stem.IsEmpty() || name.GetLength() <= stem.GetLength() || name.Left(stem.GetLength()) != stem) return false;
    int number = 0;
    return ReadDtSxfPlainNumber(name.Mid(stem.GetLength()), &number) && number > 0;
}

// Number of child nodes below the path; a missing node has none.
int ChildCount(CZuTreeIni& ini, const char* path) {
    CZuTreeItem* node = ini.GetPathItem(path);
    return node != nullptr ? node->GetCount() : -1;
}

CString RowPath(const char* base, int index) {
    CString path;
    path.Format("%s\\%d", base, index);
    return path;
}

}  // namespace

// --- single instances ------------------------------------------------------------------

class CAutoDeleteSxfNameTypeRule : public CZuCvSxfSingletonGuard<CZuCvDtSxfNameTypeRule> {};
class CAutoDeleteSxfFigAttrNameRule : public CZuCvSxfSingletonGuard<CZuCvDtSxfFigAttrNameRule> {};
class CAutoDeleteSxfTypeNoMakeNameRule : public CZuCvSxfSingletonGuard<CZuCvDtSxfNoMakeName> {};
class CAutoDeleteSxfRuleManager : public CZuCvSxfSingletonGuard<CZuCvDtSxfRuleManager> {};
static CAutoDeleteSxfNameTypeRule g_nameTypeRule;
static CAutoDeleteSxfFigAttrNameRule g_figAttrNameRule;
static CAutoDeleteSxfTypeNoMakeNameRule g_noMakeName;
static CAutoDeleteSxfRuleManager g_ruleManager;

CZuCvDtSxfNameTypeRule* CZuCvDtSxfNameTypeRule::Instance() { return g_nameTypeRule.Get(); }
CZuCvDtSxfFigAttrNameRule* CZuCvDtSxfFigAttrNameRule::Instance() { return g_figAttrNameRule.Get(); }
CZuCvDtSxfNoMakeName* CZuCvDtSxfNoMakeName::Instance() { return g_noMakeName.Get(); }
CZuCvDtSxfRuleManager* CZuCvDtSxfRuleManager::Instance() { return g_ruleManager.Get(); }

// --- name-type rule ----------------------------------------------------------------------

void CZuCvDtSxfNameTypeRule::DeleteAllNameTypes() {
    for (CZuCvDtSxfNameType* row : m_aryNameTypes) delete row;
    m_aryNameTypes.clear();
}

const CZuCvDtSxfNameType* CZuCvDtSxfNameTypeRule::GetAtNameType(const CString& name) const {
    for (const CZuCvDtSxfNameType* row : m_aryNameTypes) {
        if (name == row->GetName()) return row;
        if (row->IsNumber() != 0 && IsNumberedStem(name, row->GetName())) return row;
    }
    return nullptr;
}

int CZuCvDtSxfNameTypeRule::GetType(const CString& name, CString& type) const {
    type = "";
    const CZuCvDtSxfNameType* row = GetAtNameType(name);
    if (row == nullptr) return 0;
    type = row->GetType();
    return 1;
}

int CZuCvDtSxfNameTypeRule::Check(const CString& name, const CString& type) {
    if (name.IsEmpty() || type.IsEmpty()) return 0;
    const CZuCvDtSxfNameType* row = Instance()->GetAtNameType(name);
    return row != nullptr && row->GetType() != type ? 1 : 0;
}

int CZuCvDtSxfNameTypeRule::LoadFromFile(CZuTreeIni& ini) {
    DeleteAllNameTypes();
    const int count = ini.ReadInteger(kHeader, "NAMETYPECOUNT", 0);
    if (ChildCount(ini, "NAMETYPE") != count) return count == 0 && ChildCount(ini, "NAMETYPE") < 0 ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const CString path = RowPath("NAMETYPE", i);
        if (ini.GetPathItem(path) == nullptr) continue;
        const CString name = ini.ReadString(path, "Name", "");
        const CString type = ini.ReadString(path, "Type", "");
        const int customize = ini.ReadBoolean(path, "Customize", 1);
        const int number = ini.ReadBoolean(path, "Number", 0);
        m_aryNameTypes.push_back(new CZuCvDtSxfNameType(name, type, customize, number));
    }
    return 1;
}

int CZuCvDtSxfNameTypeRule::SaveToFile(CZuTreeIni& ini) const {
    ini.WriteInteger(kHeader, "NAMETYPECOUNT", GetCountNameType());
    for (int i = 0; i < GetCountNameType(); ++i) {
        const CString path = RowPath("NAMETYPE", i);
        const CZuCvDtSxfNameType* row = m_aryNameTypes[static_cast<size_t>(i)];
        ini.WriteString(path, "Name", row->GetName());
        ini.WriteString(path, "Type", row->GetType());
        ini.WriteBoolean(path, "Customize", row->IsCustomize());
        ini.WriteBoolean(path, "Number", row->IsNumber());
    }
    const int written = ChildCount(ini, "NAMETYPE");
    return (written < 0 ? 0 : written) == GetCountNameType() ? 1 : 0;
}

// --- figure-attribute-name rule ----------------------------------------------------------

void CZuCvDtSxfFigAttrName::GetAttrNames(CStringArray& out) const {
    out.RemoveAll();
    for (int i = 0; i < GetAttrNameCount(); ++i) out.Add(m_aryAttrNames.GetAt(i));
}

CString CZuCvDtSxfFigAttrName::GetAtAttrName(int index) const {
    if (index < 0 || index >= GetAttrNameCount()) throw std::invalid_argument("CZuCvDtSxfFigAttrName::GetAtAttrName");
    return m_aryAttrNames.GetAt(index);
}

void CZuCvDtSxfFigAttrNameRule::DeleteAllFigAttrNames() {
    for (CZuCvDtSxfFigAttrName* row : m_aryFigAttrNames) delete row;
    m_aryFigAttrNames.clear();
}

int CZuCvDtSxfFigAttrNameRule::GetFigNames(CStringList& names) const {
    for (const CZuCvDtSxfFigAttrName* row : m_aryFigAttrNames) names.AddTail(row->GetFigName());
    return m_aryFigAttrNames.empty() ? 0 : 1;
}

int CZuCvDtSxfFigAttrNameRule::GetAttrNames(const CString& figName, CStringList& names) const {
    names.RemoveAll();
    for (const CZuCvDtSxfFigAttrName* row : m_aryFigAttrNames) {
        if (row->GetFigName() != figName) continue;
        for (int j = 0; j < row->GetAttrNameCount(); ++j) names.AddTail(row->GetAtAttrName(j));
        return row->GetAttrNameCount() > 0 ? 1 : 2;
    }
    return 0;
}

int CZuCvDtSxfFigAttrNameRule::LoadFromFile(CZuTreeIni& ini) {
    DeleteAllFigAttrNames();
    const int count = ini.ReadInteger(kHeader, "FIGATTRNAMECOUNT", 0);
    if (ChildCount(ini, "FIGATTRNAME") != count) return count == 0 && ChildCount(ini, "FIGATTRNAME") < 0 ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const CString path = RowPath("FIGATTRNAME", i);
        if (ini.GetPathItem(path) == nullptr) continue;
        auto* row = new CZuCvDtSxfFigAttrName(ini.ReadString(path, "FigName", ""));
        const int names = ini.ReadInteger(path, "AttrNameCount", 0);
        for (int j = 0; j < names; ++j) row->AddAttrName(ini.ReadString(RowPath(path, j), "AttrName", ""));
        m_aryFigAttrNames.push_back(row);
    }
    return 1;
}

// Every row is written with its own names, also when two rows share a figure name.
int CZuCvDtSxfFigAttrNameRule::SaveToFile(CZuTreeIni& ini) const {
    ini.WriteInteger(kHeader, "FIGATTRNAMECOUNT", GetCountFigAttrName());
    if (m_aryFigAttrNames.empty()) return 1;
    for (int k = 0; k < GetCountFigAttrName(); ++k) {
        const CZuCvDtSxfFigAttrName* row = m_aryFigAttrNames[static_cast<size_t>(k)];
        const CString path = RowPath("FIGATTRNAME", k);
        ini.WriteString(path, "FigName", row->GetFigName());
        ini.WriteInteger(path, "AttrNameCount", row->GetAttrNameCount());
        for (int j = 0; j < row->GetAttrNameCount(); ++j)
            ini.WriteString(RowPath(path, j), "AttrName", row->GetAtAttrName(j));
    }
    return ChildCount(ini, "FIGATTRNAME") == GetCountFigAttrName() ? 1 : 0;
}

// --- reserved names ----------------------------------------------------------------------

CZuCvDtSxfNoMakeName::CZuCvDtSxfNoMakeName() {
    for (const char* name : {"等高線", "画像"}) m_aryNames.Add(name);
    for (const char* stem : {"表題_事業名", "表題_工事名", "表題_契約区分", "表題_図面番号", "表題_図面総数",
                             "表題_図面種別", "表題_尺度", "表題_図面名", "表題_年月日", "表題_会社名",
                             "表題_事務所名"})
        m_aryStems.Add(stem);
}

int CZuCvDtSxfNoMakeName::IsNoMakeName(const CString& name) const {
    for (int i = 0; i < m_aryNames.GetSize(); ++i) {
        if (name == m_aryNames.GetAt(i)) return 1;
    }
    for (int i = 0; i < m_aryStems.GetSize(); ++i) {
        const CString& stem = m_aryStems.GetAt(i);
        if (name == stem || IsNumberedStem(name, stem)) return 1;
    }
    return 0;
}

// --- rule manager ------------------------------------------------------------------------

CZuCvDtSxfRuleManager::CZuCvDtSxfRuleManager()
    : m_strSetName(kDefaultSetName), m_strSetVersion(kDefaultSetVersion), m_strSetDesignedBy(kDefaultDesigner) {}

void CZuCvDtSxfRuleManager::Initialize() {
    m_strSetName = kDefaultSetName;
    m_strSetVersion = kDefaultSetVersion;
    m_strSetDesignedBy = kDefaultDesigner;
}

int CZuCvDtSxfRuleManager::LoadFromFile(const char* path) {
    if (path == nullptr || !platform::files::FileExists(path)) return 0;
    m_strMastFileName = platform::vcl::ExtractFileName(path).c_str();
    CZuTreeIni ini;
    ini.LoadFromFile(path);
    m_strSetName = ini.ReadString(kHeader, "SETNAME", kDefaultSetName);
    m_strSetVersion = ini.ReadString(kHeader, "SETVERSION", kDefaultSetVersion);
    m_strSetDesignedBy = ini.ReadString(kHeader, "SETDESIGNEDBY", kDefaultDesigner);
    // A rule whose row count disagrees with its rows is left empty; the load says so.
    const int figAttrNames = CZuCvDtSxfFigAttrNameRule::Instance()->LoadFromFile(ini);
    const int nameTypes = CZuCvDtSxfNameTypeRule::Instance()->LoadFromFile(ini);
    return figAttrNames != 0 && nameTypes != 0 ? 1 : 0;
}

int CZuCvDtSxfRuleManager::SaveToFile(const char* path) const {
    CZuTreeIni ini;
    ini.WriteInteger(kHeader, "FILEVERTION", 100);
    ini.WriteString(kHeader, "SETNAME", m_strSetName);
    ini.WriteString(kHeader, "SETVERSION", m_strSetVersion);
    ini.WriteString(kHeader, "SETDESIGNEDBY", m_strSetDesignedBy);
    CZuCvDtSxfFigAttrNameRule::Instance()->SaveToFile(ini);
    CZuCvDtSxfNameTypeRule::Instance()->SaveToFile(ini);
    return path != nullptr ? ini.SaveToFile(path) : 0;
}

int CZuCvDtSxfRuleManager::GetHeaderInfo(const CString& path, CString& name, CString& version, CString& designer) {
    if (!platform::files::FileExists(path.GetString())) return 0;
    CString ext = platform::vcl::ExtractFileExt(path.GetString()).c_str();
    if (ext.MakeUpper() != ".TIN") return 0;
    CZuTreeIni ini;
    ini.LoadFromFile(path);
    name = ini.ReadString(kHeader, "SETNAME", "");
    version = ini.ReadString(kHeader, "SETVERSION", "");
    designer = ini.ReadString(kHeader, "SETDESIGNEDBY", "");
    return 1;
}
