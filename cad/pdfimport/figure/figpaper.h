// Papers of the figure model: the named-paper table a document is given and the paper of
// a page or of the print settings.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/length.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"

struct Cfigpaperdef {
    Cwstring name;
    Ccomlength width;
    Ccomlength height;
};

// Owns its entries; adding takes an entry over.
class Cfigpaperdeftbl : public Cptrtbl {
public:
    Cfigpaperdeftbl() : Cptrtbl(1) {}
    ~Cfigpaperdeftbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cfigpaperdef*>(item); }

    // A new entry of the name and sizes in points; 0 or -201.
    int AddPaper(const char* name, double widthPoints, double heightPoints);
    Cfigpaperdef* GetPaper(int i) const { return static_cast<Cfigpaperdef*>(ItemAt(i)); }
    // The first entry of that name, letter case ignored; null with -200 recorded
    // ("Papaer" = the name) when there is none.
    Cfigpaperdef* FindByName(const char* name) const;
};

class Cfigpaper {
public:
    explicit Cfigpaper(const Cfigpaperdeftbl* table_ = nullptr);
    Cfigpaper(const Cfigpaper&) = delete;
    Cfigpaper& operator=(const Cfigpaper&) = delete;
    virtual ~Cfigpaper() = default;

    // "free" and "etc" need both sizes (-11); any other name is looked up in the table,
    // then "free" is (-9999 "UnknownPapar" when neither is there) and a size not given
    // comes from the entry. With turn set and orientation other than 1 the given sizes
    // are swapped.
    int SetPaper(const char* paperName, int code, int orientation_, const Ccomlength* width_,
                 const Ccomlength* height_, int turn);
    int SetPaperText(const char* paperName, int code, int orientation_, const char* widthText,
                     const char* heightText, int turn);
    // 1 for "v" and "port", 0 for any other word.
    static int ParseOrientation(const char* word);
    // "v" for portrait, "h" for landscape.
    const char* GetOrientationLetter() const { return orientation == 1 ? "v" : "h"; }
    void Copy(const Cfigpaper& source);
    double GetWidthPoints() const { return width.ToPoints(); }
    double GetHeightPoints() const { return height.ToPoints(); }

    const Cfigpaperdeftbl* table;
    Cwstring name;
    std::int32_t paperCode = 9;
    // 1 portrait, 0 landscape.
    std::int32_t orientation = 1;
    Ccomlength width;
    Ccomlength height;
};
