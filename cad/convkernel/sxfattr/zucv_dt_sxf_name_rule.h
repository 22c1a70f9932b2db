// The SXF attribute name rules: the name-type rule (names bound to the type they must
// have), the figure-attribute-name rule (names expected per figure name), the names that
// the system makes itself and users may not (reserved names), and the rule manager that
// loads and saves the two editable rules in one tree settings file (".TIN").
//
// Each is one process-wide instance made on first use and deleted when the library
// unloads. No locking: every caller runs in the user-interface thread.
#pragma once

#include <vector>

#include "platform/mfc/array.h"
#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

class CZuTreeIni;
template <class>
class CZuCvSxfSingletonGuard;

class CZuCvDtSxfNameType {
public:
    CZuCvDtSxfNameType(const CString& name, const CString& type, int customize, int number)
        : m_strName(name), m_strType(type), m_bCustomize(customize), m_bNumber(number) {}
    CZuCvDtSxfNameType(const CZuCvDtSxfNameType&) = default;
    CZuCvDtSxfNameType& operator=(const CZuCvDtSxfNameType&) = default;
    virtual ~CZuCvDtSxfNameType() = default;

    CString GetName() const { return m_strName; }
    CString GetType() const { return m_strType; }
    int IsCustomize() const { return m_bCustomize; }
    // Nonzero: the name is a stem that a positive decimal number may follow.
    int IsNumber() const { return m_bNumber; }

private:
    CString m_strName;
    CString m_strType;
    int m_bCustomize;
    int m_bNumber;
};

class CZuCvDtSxfNameTypeRule {
public:
    static CZuCvDtSxfNameTypeRule* Instance();
    virtual ~CZuCvDtSxfNameTypeRule() { DeleteAllNameTypes(); }
    void Initialize() { DeleteAllNameTypes(); }
    // Takes the row over.
    void AddNameType(CZuCvDtSxfNameType* row) { m_aryNameTypes.push_back(row); }
    int GetCountNameType() const { return static_cast<int>(m_aryNameTypes.size()); }
    const CZuCvDtSxfNameType* GetAtNameType(int index) const { return m_aryNameTypes.at(static_cast<size_t>(index)); }
    // The first row of the name, or of its stem followed by a plainly written positive
    // number; null when none.
    const CZuCvDtSxfNameType* GetAtNameType(const CString& name) const;
    int GetType(const CString& name, CString& type) const;
    // 1 when both texts are given, the name has a row and its type differs; else 0.
    static int Check(const CString& name, const CString& type);

protected:
    friend class CZuCvDtSxfRuleManager;
    // 1 when read; 0 when the row count disagrees with the row nodes (the rule is empty).
    int LoadFromFile(CZuTreeIni& ini);
    int SaveToFile(CZuTreeIni& ini) const;

private:
    template <class> friend class CZuCvSxfSingletonGuard;
    CZuCvDtSxfNameTypeRule() = default;
    void DeleteAllNameTypes();
    std::vector<CZuCvDtSxfNameType*> m_aryNameTypes;
};

class CZuCvDtSxfFigAttrName {
public:
    explicit CZuCvDtSxfFigAttrName(const CString& figName) : m_strFigName(figName) {}
    virtual ~CZuCvDtSxfFigAttrName() = default;
    CString GetFigName() const { return m_strFigName; }
    void SetFigName(const CString& name) { m_strFigName = name; }
    int AddAttrName(const CString& name) { return static_cast<int>(m_aryAttrNames.Add(name)); }
    void GetAttrNames(CStringArray& out) const;
    int GetAttrNameCount() const { return static_cast<int>(m_aryAttrNames.GetSize()); }
    // An index outside the list raises std::invalid_argument.
    CString GetAtAttrName(int index) const;

private:
    CString m_strFigName;
    CStringArray m_aryAttrNames;
};

class CZuCvDtSxfFigAttrNameRule {
public:
    static CZuCvDtSxfFigAttrNameRule* Instance();
    virtual ~CZuCvDtSxfFigAttrNameRule() { DeleteAllFigAttrNames(); }
    void Initialize() { DeleteAllFigAttrNames(); }
    // Takes the row over.
    void AddFigAttrName(CZuCvDtSxfFigAttrName* row) { m_aryFigAttrNames.push_back(row); }
    int GetCountFigAttrName() const { return static_cast<int>(m_aryFigAttrNames.size()); }
    const CZuCvDtSxfFigAttrName* GetAtAttrName(int index) const {
        return m_aryFigAttrNames.at(static_cast<size_t>(index));
    }
    // 1 when there is at least one figure name.
    int GetFigNames(CStringList& names) const;
    // 0 no row of that figure name; 1 its names appended; 2 the row has none.
    int GetAttrNames(const CString& figName, CStringList& names) const;

protected:
    friend class CZuCvDtSxfRuleManager;
    int LoadFromFile(CZuTreeIni& ini);
    int SaveToFile(CZuTreeIni& ini) const;

private:
    template <class> friend class CZuCvSxfSingletonGuard;
    CZuCvDtSxfFigAttrNameRule() = default;
    void DeleteAllFigAttrNames();
    std::vector<CZuCvDtSxfFigAttrName*> m_aryFigAttrNames;
};

class CZuCvDtSxfNoMakeName {
public:
    static CZuCvDtSxfNoMakeName* Instance();
    // 1 for a name the system makes itself: an exact reserved name, or a title stem alone
    // or followed by a plainly written positive number.
    int IsNoMakeName(const CString& name) const;

private:
    template <class> friend class CZuCvSxfSingletonGuard;
    CZuCvDtSxfNoMakeName();
    CStringArray m_aryNames;
    CStringArray m_aryStems;
};

class CZuCvDtSxfRuleManager {
public:
    static CZuCvDtSxfRuleManager* Instance();
    CZuCvDtSxfRuleManager(const CZuCvDtSxfRuleManager&) = default;
    CZuCvDtSxfRuleManager& operator=(const CZuCvDtSxfRuleManager&) = default;
    virtual ~CZuCvDtSxfRuleManager() = default;

    // The header texts return to their defaults; the rules and master file name stay.
    void Initialize();
    CString GetSetName() const { return m_strSetName; }
    CString GetSetVersion() const { return m_strSetVersion; }
    CString GetSetDesignedBy() const { return m_strSetDesignedBy; }
    CString GetMastFileName() const { return m_strMastFileName; }
    // 0 for a missing file (nothing changes). Otherwise the header and both rules are
    // replaced; 1, or 0 when a rule's row count disagreed with its rows (that rule is empty).
    int LoadFromFile(const char* path);
    // The result of writing the file.
    int SaveToFile(const char* path) const;
    // For an existing ".TIN" file (any letter case): its three header texts, 1. Else 0.
    static int GetHeaderInfo(const CString& path, CString& name, CString& version, CString& designer);

private:
    template <class> friend class CZuCvSxfSingletonGuard;
    CZuCvDtSxfRuleManager();
    CString m_strSetName;
    CString m_strSetVersion;
    CString m_strSetDesignedBy;
    CString m_strMastFileName;
};
