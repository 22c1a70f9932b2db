// Reading one key of the registry by value index. The key of the installed fonts below
// the local machine is answered from the fonts fontconfig knows: one value a font file,
// named by its faces' full names, holding the file's path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"

// Roots of the registry.
enum Ccomregroot : int { kRegCurrentUser = 1, kRegLocalMachine = 2 };

// The registry's type numbers and system codes the reader answers.
enum : int { kRegSz = 1, kRegBinary = 3, kRegDword = 4 };
enum : int { kRegErrorFileNotFound = 2, kRegErrorNoMoreItems = 259 };

inline constexpr const char* kRegFontsKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

class Ccomregr {
public:
    Ccomregr() = default;
    Ccomregr(const Ccomregr&) = delete;
    Ccomregr& operator=(const Ccomregr&) = delete;
    virtual ~Ccomregr();

    // Closes any key, then opens the subkey for reading; 0, or -31 recorded with
    // "Func_or_Method", "SubKey" and the system code (also stored in systemError).
    virtual int Open(int root, const char* subKey, int* systemError);
    virtual void Close();

    // Name, type and data size of the value of that index: 0; -200 without an open key,
    // -201, or -31 ("API" = "::RegEnumValue", "Index") past the last value.
    int EnumValueName(int index, Cwstring* name, int* type, int* size);
    // The text of a string value: 0; -9999 ("REG_SZ != " and the type) for another type,
    // -201, -31.
    int EnumValueString(int index, Cwstring* text);

    int IsOpen() const { return m_open; }

private:
    struct Value {
        std::string name;
        int type = kRegSz;
        std::string data;
    };
    int ReadValues();

    int m_root = 0;
    Cwstring m_subKey;
    int m_open = 0;
    Ccomlocalmem m_nameBuffer;
    Ccomlocalmem m_valueBuffer;
    std::vector<Value> m_values;
};

// The fonts key's values: one per font file, "<full names> (TrueType)" and the path.
std::vector<std::pair<std::string, std::string>> fig_fontkeyvalues();
