// The converter kernel's settings in the registry below HKEY_CURRENT_USER: the store
// CExtRegistry (one key per section below "SoftWare\Corlatt\<product>\ZuCvCad"), and the
// three small users of it beside it: the flag reader CZuRegFlagReader, the system-data
// holder CZuSysDataManager and the window-position keeper CZuDialogPosCtrl.
//
// The store is platform/win/registry's, the one the desktop programs use: a value that
// one process or program writes is read by the next one. Key names are compared without
// letter case. Values: integers and booleans REG_DWORD, texts REG_SZ (CP932), doubles and
// floats REG_BINARY (the 8 bytes of the double, low byte first), bytes REG_BINARY.
//
// Every read and write is one whole cycle: the key is opened (created, for a write), the
// value read or set, the key closed. A read never creates a key: a missing key reads as
// a missing value, which gives the caller's default. No operation reports an error
// other than through its result, and nothing is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/mfc/mfc_string.h"

class QWidget;

class CExtRegistry {
public:
    // An empty or null section means none: the values of the application key itself.
    explicit CExtRegistry(const char* section = nullptr);

    void SetSection(const char* section);
    const CString& GetSection() const { return m_strSection; }
    // 0 leaves the application name out of the key path.
    void SetUseAppName(int flag) { m_bUseAppName = flag; }
    // product name + "OCX" inside an OLE control host + "\ZuCvCad".
    const CString& GetAppName() const { return m_strAppName; }

    // Creates (CreateKey) or opens (OpenKey) the key of the path below HKEY_CURRENT_USER
    // with full access; it becomes the current key: 1, else 0 (OpenKey: no such key).
    int CreateKey(const char* path);
    int OpenKey(const char* path);
    // Closes the current key: 1 (also when none was open).
    int CloseKey();

    // 1 when the value was stored, 0 when the key cannot be made or the store failed.
    int WriteInteger(const char* name, int value);
    // The integer the caller passes.
    int WriteBoolean(const char* name, int value);
    int WriteString(const char* name, const char* text);
    int WriteDouble(const char* name, double value);
    // Widened to a double.
    int WriteFloat(const char* name, float value);
    int WriteBinary(const char* name, const void* bytes, int length);

    // The stored value, else the default. An integer reads at most 4 bytes and a double
    // at most 8 of whatever type the value has; a longer value gives the default.
    int ReadInteger(const char* name, int defaultValue);
    int ReadBoolean(const char* name, int defaultValue);
    double ReadDouble(const char* name, double defaultValue);
    float ReadFloat(const char* name, float defaultValue);
    // The stored text up to its first zero byte; a missing or empty value gives the default.
    CString ReadString(const char* name, const char* defaultValue);
    // 1 when exactly `length` bytes are stored and were read into the buffer; otherwise
    // the default bytes (when given) fill the buffer and the result is 0.
    int ReadBinary(const char* name, void* buffer, int length, const void* defaultBytes);

    // 1 when the key of the path exists directly below HKEY_CURRENT_USER.
    int KeyExists(const char* path) const;
    // 1 when the section key exists and holds a value of the name.
    int ValueExists(const char* name) const;

    // The full key path of the section: "SoftWare\Corlatt", "\" and the application name
    // when it is used, "\" and the section unless there is none.
    CString GetKey() const;

private:
    // The bytes of the value as the registry hands them out (a text with its terminator),
    // or nothing when the value does not exist. A read, like a write, creates the section
    // key; `keyFailed` tells when it could not be created or opened.
    std::optional<std::string> QueryBytes(const char* name, bool* keyFailed = nullptr);
    int SetValue(const char* name, int type, std::string bytes);

    CString m_strRoot = "SoftWare\\Corlatt";
    CString m_strSection;
    CString m_strAppName;
    int m_bUseAppName = 1;
    std::optional<std::string> m_hCurrentKey;  // the open key's path
};

// The three flags of the store's application key, read once.
class CZuRegFlagReader {
public:
    CZuRegFlagReader();
    int IsOCFFileMode() const { return m_nFileNameMode; }
    int IsUseTrickCommand() const { return m_nUseTrick; }
    int IsArrangeColorName() const { return m_nArrangeColorName; }

private:
    int m_nFileNameMode = 0;
    int m_nUseTrick = 0;
    int m_nArrangeColorName = 0;
};
CZuRegFlagReader* GetZuRegFlagReader();

// "GrayDisp" of the section "UserProperty" (default 1), read once and written back when
// the holder is destroyed, at the library's unload.
class CZuSysDataManager {
public:
    CZuSysDataManager();
    ~CZuSysDataManager();
    CZuSysDataManager(const CZuSysDataManager&) = delete;
    CZuSysDataManager& operator=(const CZuSysDataManager&) = delete;
    int IsSchLevelGray() const { return m_nGrayDisp; }
    void SetSchLevelGray(int value) { m_nGrayDisp = value; }

private:
    int m_nGrayDisp = 1;
};
CZuSysDataManager* GetZuSysDataManager();

// The place and size of a dialog (a Qt window, not owned) under "WinPos\<name>" of the
// application key; the name is the dialog's class name unless SetSection gives another.
class CZuDialogPosCtrl {
public:
    explicit CZuDialogPosCtrl(QWidget* dialog);
    void SetSection(const char* name) { m_strName = name != nullptr ? name : ""; }
    const CString& GetSection() const { return m_strName; }

    // "Height", "Left", "Top", "Width" of the window's frame in screen pixels; nothing
    // without a dialog or while it has no window.
    void SaveWinPos();
    // Moves the window to the stored place (and size, when it can be resized): 1; 0
    // without a dialog or window. A stored place whose top corners lie on no screen is
    // ignored, and the window keeps its place and size.
    int LoadWinPos();
    void SaveSplitterPos(const char* name, int position);
    // The stored integer, 0 when missing; 0 without a dialog or window.
    int LoadSplitterPos(const char* name);

private:
    bool HasWindow() const;
    CExtRegistry Store() const;

    QWidget* m_pDialog;
    CString m_strName;
};
