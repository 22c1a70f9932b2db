// ExtRegistry: TExtRegistry, the settings store of the desktop programs in the registry
// under HKEY_CURRENT_USER:
//   "Software\Corlatt"                                 the product family's root
//   ... + "\" + application name                       one program (when UseAppName)
//   ... + "\" + section                                one section (a form or module)
//   "Software\Corlatt\" + application + "\" + form + "\WinPos"   a form's window position
// The section key is left out for the section "（なし）" (none), the application key
// when UseAppName is off; the window-position key always holds both names.
//
// Values: strings REG_SZ, integers REG_DWORD, booleans REG_DWORD 1/0 (any non-zero reads
// true), floats REG_BINARY (the 8 bytes of the double, low byte first). Reads never
// create a key and give the default for a missing key or value; a value of another type
// raises platform::win::registry::RegistryError, as does a write that cannot be made.
// Window positions: "Left", "Top", "Width", "Height" (pixels), "WindowState" (0 normal,
// 1 minimised, 2 maximised). Forms are top-level Qt widgets named by their objectName.
#pragma once

#include <string>

#include "platform/vcl/rtl/object.h"

class QWidget;

// The section that stands for none.
inline constexpr char kNoSection[] = "（なし）";

// RegAppNameOverwrite: a process-wide name (one per process, kept in libDesktopCommon.so)
// that, when not empty, replaces the program's name in every TExtRegistry created
// afterwards.
void SetRegAppName(const std::string& Name);
std::string GetRegAppName();
bool HasRegAppName();

class TExtRegistry : public vcl::TComponent {
public:
    // Section: the owner's Name, or "（なし）" without an owner (or with an unnamed one).
    explicit TExtRegistry(vcl::TComponent* AOwner);

    const std::string& GetSection() const { return section_; }
    // Empty text stores "（なし）".
    void SetSection(const std::string& Value);
    const std::string& AppName() const { return appName_; }

    std::string GetKeyPath() const;

    std::string ReadString(const std::string& Name, const std::string& Default);
    int ReadInteger(const std::string& Name, int Default);
    bool ReadBool(const std::string& Name, bool Default);
    double ReadFloat(const std::string& Name, double Default);
    void WriteString(const std::string& Name, const std::string& Value);
    void WriteInteger(const std::string& Name, int Value);
    void WriteBool(const std::string& Name, bool Value);
    void WriteFloat(const std::string& Name, double Value);
    // Up to Length raw bytes of a binary value: fewer when the stored value is shorter,
    // empty when it is missing (a count kept in another value never reads past it).
    std::string ReadBinary(const std::string& Name, int Length);
    // The first Length bytes of the text (all of it when shorter) as a binary value.
    void WriteBinary(const std::string& Name, const std::string& Text, int Length);

    // Restores the form's saved place, and its size when it can be resized; then its
    // window state. The first call through this store marks positions as loaded; a later
    // one returns true and touches nothing. False when nothing is saved or a value is
    // missing or of another type.
    bool LoadWindowPos(QWidget* Form);
    // LoadWindowPos, else CenterFormOnScreen.
    bool LoadWindowPosOrCenter(QWidget* Form);
    // Writes "WindowState", and for a normal window its place (and size when it can be
    // resized), so a minimised or maximised form keeps its last normal bounds.
    void SaveWindowPos(QWidget* Form);

    bool UseAppName = true;

private:
    std::string WindowPosKey(const QWidget* Form) const;

    std::string section_;
    std::string appName_;
    bool positionsLoaded_ = false;
};

// The settings root of the product family, "Software\Corlatt".
const char* RegistryRootKey();
// The running program's file name up to its first ".".
std::string ProgramBaseName();

// Places the form in the middle of the primary screen's work area (the screen less its
// panels), never left of or above the area.
void CenterFormOnScreen(QWidget* Form);

// TrxResist: the string value of the key "Software\Corlatt"; empty when missing.
std::string ReadBrandValue(const std::string& Name);
