// The import converter of PDF drawings. It hands the PDF to the PDF-to-SXF library
// (libBrennick.so, loaded by name when the converter is made and bound by export name),
// which writes SFC files into a run folder of this process (import_work.h); the first
// page's drawing is loaded from them through the converter kernel into a temporary figure
// and copied into the caller's. Loads only; a protected PDF asks for its password in
// CZuCvPDFPasswordDialog when there is a progress object.
#pragma once

#include <string>
#include <vector>

#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/util/path_string.h"
#include "cad/pdfimport/brennick/brennick_api.h"
#include "platform/win/dynlib/dynlib.h"

// Offered to a hosting application: after a load, names the loaded figure and opens the
// further SXF files of the same import as documents of their own. Nothing in the system
// calls it.
class IZuCvMultiFigConverter {
public:
    virtual ~IZuCvMultiFigConverter() = default;
    virtual void OpenOtherFigures(CQoFig* fig) = 0;
};

// The library's answer when a password is needed or the document forbids the operation.
inline constexpr int kBrennickPasswordError = -27;

// The entries of the PDF-to-SXF library that the import uses, bound by name; the table
// keeps the library's ordinals in their order.
struct BrennickEntries {
    decltype(&brennick_create) create = nullptr;
    decltype(&brennick_init) init = nullptr;
    decltype(&brennick_release) release = nullptr;
    decltype(&brennick_getpagecount) getpagecount = nullptr;
    decltype(&brennick_addtargetpage) addtargetpage = nullptr;
    decltype(&brennick_brennick) brennick = nullptr;
    decltype(&brennick_getoutsxffilecount) getoutsxffilecount = nullptr;
    decltype(&brennick_getoutsxffilename) getoutsxffilename = nullptr;
    decltype(&brennick_clearall) clearall = nullptr;
    decltype(&brennick_cleartargetpage) cleartargetpage = nullptr;
    decltype(&brennick_geterrormsg) geterrormsg = nullptr;
    decltype(&brennick_setiserrmaxover) setiserrmaxover = nullptr;
    decltype(&brennick_getversion) getversion = nullptr;

    // Loads the library and binds every entry; false (and nothing bound) when the library
    // or an entry is missing.
    bool Bind(const char* library);
    void Unbind();
    bool IsBound() const { return module != nullptr; }

    platform::win::dynlib::ModuleHandle module = nullptr;
};

class CZuCvWendleerter : public CQoConverter, public IZuCvMultiFigConverter {
    VT_DECLARE_DYNCREATE(CZuCvWendleerter)

public:
    // The library is the PDF-to-SXF library unless a host or test names another of the
    // same exports.
    explicit CZuCvWendleerter(const char* library = "Brennick.dll");
    ~CZuCvWendleerter() override;

    const char* GetFileTypeString() override { return "PDF Files"; }
    const char* GetFileExtString() override { return ".pdf"; }
    int IsPropertyEnable() const override { return 0; }
    int IsLoadEnable(const char* path, int second) const override;
    // 1 when the first page filled fig.
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char*, int) const override { return 0; }
    int DoSave(const char*, CQoFig*, CQoSyncUI*, const char*) override { return 0; }

    void OpenOtherFigures(CQoFig* fig) override;

    // A PDF, protected or not.
    int IsPdfFile(const char* path);
    // 1 when the file opens with the password (asked for in the dialog while the library
    // refuses it, when there is a progress object); 0 when it does not or the user
    // cancelled.
    int QueryPassword(const char* path, CString& password, CQoSyncUI* sync);
    // The pages (1-based; none: all) of the PDF converted into SXF files named after sxf.
    int ConvertPages(const char* pdf, const char* sxf, const char* password, const std::vector<int>& pages);
    static CString MakeUniqueWorkFolder(const CString& base);
    // Empties the output list and deletes the run folder that still held its files.
    void ClearOutput();
    void ShowUnreadableMessage(const char* path);

    const std::vector<CString>& GetOutputList() const { return m_aOutput; }
    const CQoPathString& GetFigurePath() const { return m_strFigPath; }
    BRENNICKHANDLE GetHandle() const { return m_hBrennick; }

private:
    int Load(const char* path, CQoFig* fig, CQoSyncUI* sync);

    BrennickEntries m_Entries;
    BRENNICKHANDLE m_hBrennick = nullptr;
    std::vector<CString> m_aOutput;
    CQoPathString m_strFigPath;
    // The run folder of the last load while its further files wait for OpenOtherFigures.
    CString m_strRunFolder;
    CString m_strWorkRoot;
    // The message of a failed load that the library's error text would not explain.
    CString m_strFailure;
};
