// The import converter of the outside author's CAD drawing (".wex"). It reads and writes
// the format without parsing it: the vendor library (libTallis.so, loaded by name on first
// use) converts between the format and SFC, and the SFC side goes through the SXF plug-in
// by way of the figure managers. A load runs vendor file -> temporary SFC -> drawing, a
// save drawing -> temporary SFC -> temporary vendor file -> the caller's path. Temporary
// files lie in a run folder of their own per conversion (import_work.h), deleted after it.
//
// Failures answer 0 and, with a progress object, log the message of their code (kind 2):
// the vendor library's results (-2 .. 2, other values), 50 library or entry missing, 100 the
// SFC side or the final copy failed, 200 the library raised an error.
#pragma once

#include <cstdint>

#include "cad/kernel/figure/qo_converter.h"
#include "cad/wexformat/files/tallis_exports.h"
#include "platform/win/dynlib/dynlib.h"

inline constexpr int kWexLoadDllError = 50;
inline constexpr int kWexNativeError = 100;
inline constexpr int kWexRaisedError = 200;

class CZuCvWEXConverter : public CQoConverter {
    VT_DECLARE_DYNCREATE(CZuCvWEXConverter)

public:
    // The library is the vendor library unless a host or test names another of the same
    // four exports.
    explicit CZuCvWEXConverter(const char* library = "Tallis.dll");
    ~CZuCvWEXConverter() override;

    const char* GetFileTypeString() override;
    const char* GetFileExtString() override { return ".wex"; }
    int IsLoadEnable(const char* path, int second) const override;
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI* sync, LoadMode mode) override;
    int IsSaveEnable(const char* path, int second) const override;
    int DoSave(const char* path, CQoFig* fig, CQoSyncUI* sync, const char* extra) override;

    // Loads the library and opens its session once; the session handle, 0 when the
    // library or its open entry is missing.
    int OpenWexLibrary();
    // Ends the session and unloads the library; 0 when the close entry was missing.
    int CloseWexLibrary();
    // 1 when the library's conversion answered 0; *code gets its result or 50 / 200.
    int ConvertWexToSfc(const char* source, const char* target, int* code);
    int ConvertSfcToWex(const char* source, const char* target, int* code);
    // The message of a failed conversion (empty for 0), with the word of reading or
    // writing.
    static void GetResultMessage(CString& out, int code, int reading);
    // base + n + "/" for the first n whose folder does not exist.
    static CString MakeRunFolder(CString base);

    // The options record handed to the library's reading: all data, paper millimetres,
    // group 15, author and organisation "Unknown", SXF "3.1".
    static TExportOptions MakeExportOptions();

private:
    // Binds the conversion entry on first use; false when it or the library is missing.
    template <class F>
    bool BindEntry(F& entry, const char* name);

    CString m_strLibrary;
    platform::win::dynlib::ModuleHandle m_hLibrary = nullptr;
    TWexToSxf m_pWexToSxf = nullptr;
    TSxfToWex m_pSxfToWex = nullptr;
    TWexLibOpen m_pWexLibOpen = nullptr;
    TWexLibClose m_pWexLibClose = nullptr;
    std::int32_t m_nHandle = -1;
    // This process's work root, made on first use and deleted with the object.
    CString m_strWorkRoot;
};
