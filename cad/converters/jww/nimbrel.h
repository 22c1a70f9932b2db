// The two converters of the JWW plug-in: CQoNimbrel reads and writes JWW drawings
// (".jww"), CQoConvJWS, derived from it, reads JWS symbol files (".jws"). One static
// object of each registers with the kernel's figure manager while libNimbrel.so loads
// (nimbrel_module.cpp), the JWW converter first.
//
// Settings: the read template, the write template, ReadPenColor, WritePenColor and
// RemoveControlCharOnRead. They are kept in the converter file "<Class>.ini" and in
// parameter files "<name>.prm", which are written in the user's config folder for the
// plug-in (GetSettingsFolder), never beside the library; parameter files and templates
// given by a bare or relative name are looked for there first and then in the library's
// own folder (GetModuleFolder), where the shipped templates lie.
//
// Results: 1 success, 0 failure, as each operation says.
#pragma once

#include "cad/kernel/convert/qo_conv_log.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/util/path_string.h"
#include "platform/mfc/mfc_string.h"

class CQoNimbrel : public CQoConverter {
    VT_DECLARE_DYNCREATE(CQoNimbrel)

public:
    CQoNimbrel();
    ~CQoNimbrel() override;

    const char* GetFileTypeString() override { return m_strFileType; }
    const char* GetFileExtString() override { return m_strFileExt; }
    // 1 when the converter loads or saves at all.
    int IsPropertyEnable() const override;
    // The option sheet, modal (options/jww_prop_sheet.cpp): 1 when the user confirmed it
    // with OK (the settings and the parameter file are written), else 0 with the settings
    // of the parameter file that was selected at opening.
    int DoProperty(CWnd* parent, int pageIndex) override;
    // "ReadPenColor", "WritePenColor", "RemoveControlCharOnRead" (and, to read only,
    // "Initialized"), names compared exactly. Unlike the kernel's map-based default these
    // answer 1 when the value was stored or given, 0 otherwise; a value other than 0 or
    // 1, an empty one or an error value is refused.
    int SetProperty(const char* name, const VARIANT& value) override;
    int GetProperty(const char* name, VARIANT& value) const override;
    // No help file is shipped: "JWCConv.chm" beside the library is looked for as the
    // help says, and is not there.
    int IsHelpEnable() const override;
    int DoHelp(CWnd* parent) override;
    int IsLoadEnable(const char* path, int pass) const override;
    // 1 read, 0 failed, -1 for a null path or a file that cannot be opened.
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char* path, int pass) const override;
    // Writes the figure (which stays as it is) through a temporary file beside the
    // target, so that a failed save leaves the old file: 1 written, 0 failed.
    int DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* option) override;

    // ---- Folders ----
    // The library's folder, with its closing separator, from the instance handle; 0 and
    // an empty folder when the handle is unknown or its file has no folder.
    int GetModuleFolder();
    const CString& ModuleFolder() const { return m_strModuleFolder; }
    // The folder of the converter file and the parameter files, with its closing
    // separator: "Nimbrel/" in the user's config folder (not created here).
    static CString GetSettingsFolder();
    // The converter file of this class.
    CString ConverterIniPath() const;
    // The parameter file of a file name ("A.prm"): the one in the settings folder when it
    // exists there, else a shipped one in the library's folder when that exists, else
    // the settings folder's (which a write creates).
    CString ParamFilePath(const char* fileName) const;
    // The file that a template name stands for: a full path as it is; a relative one
    // under the settings folder when it exists there, else under the library's folder.
    CString ResolveTemplate(const char* name) const;
    // The write template, else "Jww30Write.jww", else "JwwWrite.tpl"; empty when none
    // exists.
    CString FindWriteTemplate() const;

    // ---- Settings ----
    int LoadSettings();
    // 0 when the file names another class or none (nothing changes), else 1.
    int ReadParamFile(const char* path);
    // 0 when the Version or the ClassName key cannot be written, else 1.
    int SaveParamFile(const char* path);
    int WriteConverterIni();
    int IsOwnParamFile(const char* path) const;
    // The path relative to the base folder ("\" or "/" paths): a path inside the base
    // loses the base; one on another drive stays whole; else one "..\" per base folder
    // not shared, then the path's own folders and its file name.
    static CString MakeRelativePath(const char* path, const char* base);
    // A template path as a parameter file keeps it: relative to the settings folder when
    // it lies inside it, else relative to the library's folder.
    CString RelativeTemplate(const char* path) const;

    // ---- Members ----
    CString m_strFileType = "Jw_cad for Windows";
    CString m_strFileExt = ".jww";
    int m_nStdDtbNo = -1;
    int m_nInitialized = 0;
    CQoPathString m_strReadTemplate;
    CQoPathString m_strWriteTemplate = "Jww30Write.jww";
    int m_nReadPenColor = 1;
    int m_nWritePenColor = 1;
    int m_nRemoveControlCharOnRead = 0;
    CString m_strModuleFolder;
    CQoTranslateLayerGroup m_LayerMap;
    CString m_strParamName;

protected:
    // True for the JWS class, which keeps no write template.
    bool IsSymbolConverter() const;
};

class CQoConvJWS : public CQoNimbrel {
    VT_DECLARE_DYNCREATE(CQoConvJWS)

public:
    CQoConvJWS();
    ~CQoConvJWS() override;

    // By extension only: a JWW file is never handed to the symbol converter. DoLoad is
    // the JWW converter's; a symbol file without elements fails and the palette takes
    // the file's pens exactly when no read template was loaded.
    int IsLoadEnable(const char* path, int pass) const override;
    int IsSaveEnable(const char* /*path*/, int /*pass*/) const override { return 0; }
};

// The converters of the loaded library, JWW first (nimbrel_module.cpp).
CQoNimbrel& NimbrelConverter();
CQoConvJWS& NimbrelSymbolConverter();
