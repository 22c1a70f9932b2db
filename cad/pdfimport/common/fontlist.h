// The installed font families of chosen character sets, the screen device context of one
// job, and special folders.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "platform/gdi/gdi.h"

struct Ccomfontentry {
    int kind = 8;  // 2 charsets 0, 2, 255; 7 the locale's charset; 8 another
    ENUMLOGFONTEXA font{};
    NEWTEXTMETRICA metrics{};
    const char* face = font.elfLogFont.lfFaceName;
};

class Ccomfontlist : public Cptrtbl {
public:
    Ccomfontlist() : Cptrtbl(1) {}
    ~Ccomfontlist() override { Clear(); }
    void* CopyItem(void* item) override;
    void DeleteItem(void* item) override { delete static_cast<Ccomfontentry*>(item); }
    // Four slots that no list of this library fills: each answers 6 whatever it is given.
    virtual int Reserved1(int, int, int) { return 6; }
    virtual int Reserved2(int, int, int) { return 6; }
    virtual int Reserved3(int, int, int) { return 6; }
    virtual int Reserved4(int, int, int) { return 6; }
    // Every font type passes.
    virtual int AcceptFontType(DWORD) { return 1; }

    void Clear();
    int AddFont(const ENUMLOGFONTEXA& font, const NEWTEXTMETRICA& metrics, DWORD fontType);
    const char* GetFaceName(int i) const;
    int ContainsFace(const char* name) const;
    int Enumerate(const BYTE* charsets, int count, int filterKind, int clear, int skipVertical);
    int EnumerateLocal(int filterKind, int clear, int all, int skipVertical);

private:
    Ccomlocalmem m_block;
};

// 128 for 932 and -932, 134 for 936, 129 for 949, 136 for 950, 0 for 1252; 128 otherwise.
int GetLocalFontCharSet();
// The face names that EnumerateLocal(0, 1, all, skipVertical) lists, in its order, read
// from the installed families alone: without the metrics the enumeration opens every
// font file for.
std::vector<std::string> LocalFaceNames(int all, int skipVertical);
// The same names, but of the Windows faces the aliases serve only those `aliasFaces` takes
// are sure to be there (with their vertical faces): those names and every other keep
// their order, and the other aliases' faces are not looked up.
std::vector<std::string> LocalFaceNames(int all, int skipVertical,
                                        const std::function<bool(std::string_view)>& aliasFaces);
// 0 every font; 1 type 0 or any with the TrueType or device bit; 2 TrueType only.
int FontTypeFilter(int filterKind, DWORD fontType);

class Ccomtmphdc {
public:
    Ccomtmphdc() = default;
    Ccomtmphdc(const Ccomtmphdc&) = delete;
    Ccomtmphdc& operator=(const Ccomtmphdc&) = delete;
    virtual ~Ccomtmphdc() { Release(); }
    HDC GetScreenDC();
    void Release();

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};

// Windows' special-folder identifiers that are answered here.
enum : int { CSIDL_PERSONAL = 0x05, CSIDL_FONTS = 0x14, CSIDL_APPDATA = 0x1A, CSIDL_LOCAL_APPDATA = 0x1C };

// The folder of a special-folder id: the fonts folder is the first folder fontconfig
// reads, the others the user's XDG folders. -31 (with "API" and "nFolder") and an empty
// text for a folder this system has no answer for.
const char* GetSpecialFolderPath(int folder, Cwstring* out, int* error);

class Ccomspfolder {
public:
    virtual ~Ccomspfolder() = default;
    const char* GetPath(int folder, int* error) { return GetSpecialFolderPath(folder, &m_path, error); }

private:
    Cwstring m_path;
};

// The text after the last separator ("\\" or "/", never a trail byte); the whole path
// without one; "" for null.
const char* GetFileNamePart(const char* path);
