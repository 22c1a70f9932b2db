// The converter handle behind the exports: the options of its conversions, the files
// written by its successful conversions, its copy of the last error and the buffer of the
// texts it hands out.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pipeline/brennickopt.h"

// One SXF file with the JPEG files written for it, in writing order.
class Csxffilename {
public:
    Csxffilename() = default;
    Csxffilename(const Csxffilename&) = delete;
    Csxffilename& operator=(const Csxffilename&) = delete;
    virtual ~Csxffilename() = default;
    int Assign(const Csxffilename& other);

    Cwstring name;
    Cstrtbl jpegFiles{1};
};

class Csxffilenamelist : public Cptrtbl {
public:
    Csxffilenamelist() : Cptrtbl(1) {}
    ~Csxffilenamelist() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Csxffilename*>(item); }

    int AddEntry(const Csxffilename& entry);
    // Null with -200 recorded for an index out of range.
    Csxffilename* GetEntry(int i) const;
    // The SXF files of a conversion (".sfc", ".p21" or the extension of the SXF path asked
    // for, letter case ignored) with the JPEG files after each; other files (the dumps) are
    // not listed. 0, or -200 for a JPEG file before any SXF file.
    int AddOutputs(const Cstrtbl& files, const char* sxfPath = nullptr);
};

class Cbrennickdll {
public:
    static constexpr std::int32_t kMagic = 12654;

    Cbrennickdll() = default;
    Cbrennickdll(const Cbrennickdll&) = delete;
    Cbrennickdll& operator=(const Cbrennickdll&) = delete;
    virtual ~Cbrennickdll() { magic = 0; }

    int Init(const char* etcFolder);
    int GetPageCount(const char* pdfPath, const char* password);
    int Convert(const char* pdfPath, const char* password, const char* sxfPath);
    int ConvertKind(const char* pdfPath, const char* password, const char* sxfPath, int kind);
    static int CheckPdfFile(const char* pdfPath);
    int LoadLocale();
    // The version text into the message buffer (null on failure); the number through
    // the pointer (0 or less on failure).
    const char* GetVersion(int* number);
    // The product version's first four numbers as "%02d%02d%02d%02d" read back: 2.4.2 is
    // 2040200.
    static int VersionNumber(const char* productVersion);
    // The library's own version record: 0 or -31.
    static int ReadModuleVersion(Cwstring* productName, Cwstring* productVersion, Cwstring* copyright);
    int SetIsErrMaxOver(int flag);
    void ClearAll();
    void SaveError();
    const char* FormatError();

    Cbrennickopt options;
    Csxffilenamelist outputs;
    // What the last conversion left out of the pages it converted, whether it then ended
    // well or not.
    std::vector<Cpagenotice> notices;
    Cwstring message;
    Ccomerrlow errorCopy;
    std::int32_t magic = kMagic;
};
