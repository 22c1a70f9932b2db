// For tests only: a converter whose answers a test sets, and a sync interface that keeps
// the log lines it is given.
#pragma once

#include <string>
#include <vector>

#include "cad/kernel/figure/qo_conv_item.h"
#include "cad/kernel/figure/qo_converter.h"

namespace cad::convert::testing {

// Claims a path whose extension is its own at pass 0, and any path that contains
// `contentMark` at pass 1; reads and writes as far as the flags say. Registers with the
// figure manager while it lives.
class FakeConverter : public CQoConverter {
public:
    FakeConverter(std::string type, std::string ext) : m_type(std::move(type)), m_ext(std::move(ext)) {}

    const char* GetFileTypeString() override { return m_type.c_str(); }
    const char* GetFileExtString() override { return m_ext.c_str(); }
    // The type stands in for the class name until SetClassName is called, so the manager finds the
    // converter by its type text.
    const char* GetClassStringA() const override { return m_class.empty() ? m_type.c_str() : m_class.c_str(); }

    int IsLoadEnable(const char* path, int pass) const override { return Claims(path, pass, m_loads); }
    int IsSaveEnable(const char* path, int pass) const override { return Claims(path, pass, m_saves); }
    // Opens no file. The call is recorded first, then onLoad may fill the figure, and the hook
    // runs even when loadResult is 0, so a test can combine a filled figure with a failure.
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI*, LoadMode mode) override {
        loaded.push_back(path != nullptr ? path : "");
        loadedFig = fig;
        loadMode = mode;
        if (onLoad) onLoad(fig);
        return loadResult;
    }
    // Works like DoLoad. A null option is stored as an empty text, so the two look the same in
    // saveOption.
    int DoSave(const char* path, CQoFig* fig, CQoSyncUI*, const char* option) override {
        saved.push_back(path != nullptr ? path : "");
        savedFig = fig;
        saveOption = option != nullptr ? option : "";
        if (onSave) onSave(fig);
        return saveResult;
    }
    int IsUnitSave(double unit) const override { return acceptsAnyUnit ? 1 : CQoConverter::IsUnitSave(unit); }
    int Initialize() override { return initializeResult; }
    // Main item, then one version item per entry of versions.
    int GetConvItem(CObArray& items) override {
        // The items are created here and handed over through the array; this class does not delete
        // them. With versions {2, 3} three items go in and the result is 3.
        items.Add(new CQoConvItem(this, static_cast<int>(versions.size())));
        for (int v : versions) items.Add(new CQoConvItem(this, v, nullptr));
        return 1 + static_cast<int>(versions.size());
    }
    CString GetFilterNameString(int verNo) override {
        // Version 0 is the main item and takes the base's text. Others name the version, for
        // example "SXF Ver3 (*.p21)" for type "SXF", extension ".p21" and version 3.
        if (verNo == 0) return CQoConverter::GetFilterNameString(0);
        CString text;
        text.Format("%s Ver%d (*%s)", m_type.c_str(), verNo, m_ext.c_str());
        return text;
    }

    void SetClassName(std::string name) { m_class = std::move(name); }
    void SetAbilities(bool loads, bool saves) {
        m_loads = loads;
        m_saves = saves;
    }
    void SetContentMark(std::string mark) { m_contentMark = std::move(mark); }
    // With this off, a real path can be claimed by the content mark alone.
    void SetClaimsByName(bool on) { m_byName = on; }

    std::vector<std::string> loaded;
    std::vector<std::string> saved;
    CQoFig* loadedFig = nullptr;
    CQoFig* savedFig = nullptr;
    LoadMode loadMode = LoadNormal;
    std::string saveOption;
    int loadResult = 1;
    int saveResult = 1;
    int initializeResult = 1;
    bool acceptsAnyUnit = true;
    std::vector<int> versions;
    // Plain function pointers, so a hook can be a lambda without captures but not one with them.
    void (*onSave)(CQoFig*) = nullptr;
    void (*onLoad)(CQoFig*) = nullptr;

private:
    // Shared rule for loading and saving. A null path asks whether the converter can do the work
    // at all and is answered with 1 at pass 0 only.
    int Claims(const char* path, int pass, bool able) const {
        if (!able) return 0;
        if (path == nullptr) return pass == 0 ? 1 : 0;
        const std::string p(path);
        // Compares the end of the path with the extension, ignoring letter case, so "A.P21" fits
        // ".p21". The size check must come first, since a shorter path would make the start
        // position wrap around. An empty extension fits any path.
        if (pass == 0)
            return m_byName && p.size() >= m_ext.size() &&
                           CString(p.substr(p.size() - m_ext.size())).CompareNoCase(m_ext.c_str()) == 0
                       ? 1
                       : 0;
        // An empty mark would be found in any path, so it is ruled out first.
        return !m_contentMark.empty() && p.find(m_contentMark) != std::string::npos ? 1 : 0;
    }

    std::string m_type;
    std::string m_ext;
    std::string m_class;
    std::string m_contentMark;
    bool m_loads = true;
    bool m_saves = true;
    bool m_byName = true;
};

// kinds and lines grow together, so the same index in both belongs to one call. A null text is
// kept as an empty line.
class LogSyncUI : public CQoSyncUI {
public:
    int IsCancel() override { return 0; }
    void OutputLog(int kind, const char* text) override {
        kinds.push_back(kind);
        lines.push_back(text != nullptr ? text : "");
    }
    std::vector<int> kinds;
    std::vector<std::string> lines;
};

}  // namespace cad::convert::testing
