// The version record of a module (the library's own version and product name come from
// it), and the paths of modules and of the running program. A module is named by its
// handle (null: the running program). Paths are CP932.
#pragma once

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "platform/win/resources/modules.h"

using Ccommodule = platform::win::resources::ModuleHandle;

class Ccomversion {
public:
    enum {
        kCompanyName, kFileDescription, kFileVersion, kInternalName, kLegalCopyright, kLegalTrademarks,
        kOriginalFileName, kPrivateBuild, kProductName, kProductVersion, kSpecialBuild, kValueCount
    };
    static const char* const kValueNames[kValueCount];

    Ccomversion();
    virtual ~Ccomversion() = default;
    Ccomversion(const Ccomversion&) = delete;
    Ccomversion& operator=(const Ccomversion&) = delete;

    // Reads the version record of the file (null: the running program). Kind 0 never
    // appends the platform to the product name and file description, 1 and 3 only in a
    // 64-bit build, 2 only in a 32-bit one, 4 always. 0, -31 (no record), -201.
    int Read(const char* fileName, int kind);
    // Every text to the empty text; with freeFlag 0 the block and strings are freed too.
    void Reset(int freeFlag);
    const char* GetValue(int which) const { return which >= 0 && which < kValueCount ? m_text[which] : ""; }

    char m_langname[128] = {};
    Cwstring m_filename;
    Cwstring m_platform;
    const char* m_text[kValueCount] = {};
    Cwstring m_values[kValueCount];
    int m_blocksize = 0;
    Ccomlocalmem m_block;
};

// The module's file path into out: its length, -31 ("Func_or_Method" =
// "GetModuleFileName") or -201.
int GetModuleFilePath(Cwstring* out, Ccommodule module, int longForm);
// The long form of the path (here the path with its links resolved); with fallback a
// failed conversion gives the path unchanged. Its length, or -31.
int GetLongPath(const char* path, Cwstring* out, int fallback);
// The module path without a terminating NUL: its length, -9999 ("not enough buf") when
// it does not fit.
int GetModulePathCopy(Ccommodule module, char* buffer, int size);
// The module path up to its last "\" (or "/" when it has none), NUL-terminated, into a
// buffer of at least 1028 bytes; its length.
int GetModuleFolder(Ccommodule module, char* buffer);
int GetProgramFolder(char* buffer);
// The absolute folder of the module without a trailing separator: 0 or -31.
int GetModuleFolderPath(Cwstring* out, Ccommodule module);

// The process-wide record of the error holder's message table.
Ccomerror* GetMessageTableRecord();
