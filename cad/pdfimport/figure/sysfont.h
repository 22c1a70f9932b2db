// The table of installed TrueType fonts the page conversion maps PDF font names to: one
// record a family with its names and the faces of its four styles, filled from the
// registry's fonts key and the fonts folder through the font reader's parameter table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"

// One face of a font file as the font reader's parameter table gives it (names in the
// code page asked for).
struct Cpcttfface {
    std::string familyEnglish;
    std::string familyLocal;
    std::string fullEnglish;
    std::string fullLocal;
    std::string postScript;
    int faceIndex = 0;
    int faceFlag = 1;
};

// Reads every face of a font file: the number of faces, or a negative code (the faces read
// before the error are given all the same). The PDF reader's font parameter table installs
// itself here; the system font table reads nothing without it.
using Cpcttfreader = int (*)(void* context, const char* path, int codePage, int limit, std::vector<Cpcttfface>* faces);
void fig_setttfreader(Cpcttfreader reader);
Cpcttfreader fig_getttfreader();

class Cpcsubsysfont {
public:
    Cpcsubsysfont() = default;
    Cpcsubsysfont(const Cpcsubsysfont&) = delete;
    Cpcsubsysfont& operator=(const Cpcsubsysfont&) = delete;
    virtual ~Cpcsubsysfont() = default;

    Cwstring name;
    Cwstring englishFullName;
    Cwstring postScriptName;
    std::int32_t faceIndex = 0;
};

class Cpcsysfont {
public:
    Cpcsysfont() = default;
    Cpcsysfont(const Cpcsysfont&) = delete;
    Cpcsysfont& operator=(const Cpcsysfont&) = delete;
    virtual ~Cpcsysfont() = default;

    Cwstring familyName;
    Cwstring englishFamilyName;
    Cpcsubsysfont regular;
    Cpcsubsysfont bold;
    Cpcsubsysfont italic;
    Cpcsubsysfont boldItalic;
    std::int32_t faceFlag = 1;
};

class Cpcsysfonttbl : public Cptrtbl {
public:
    Cpcsysfonttbl() : Cptrtbl(1) {}
    ~Cpcsysfonttbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cpcsysfont*>(item); }
    int Compare(Clongval, Clongval) const override { return 0; }

    // 0, or -9999 (no fonts folder, "Locale not support"), the registry reader's code,
    // -200 without a font reader, -201.
    int Load(void* context);
    int LoadChecked(void* context) {
        const int result = Load(context);
        return result < 0 ? result : 0;
    }
    // The first record of that family name, letter case counting; mode 1 only.
    Cpcsysfont* FindByName(const char* familyName, int mode, int* index) const;
    int RemoveByName(const char* familyName);
    int InsertAt(int index, Cpcsysfont* record);
    Cpcsysfont* GetFont(int i) const { return static_cast<Cpcsysfont*>(ItemAt(i)); }

private:
    int AddFace(const Cpcttfface& face);
};
