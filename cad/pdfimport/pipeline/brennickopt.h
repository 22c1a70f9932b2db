// The conversion options of a converter handle: the paths and kind of one conversion,
// the etc folder and the folders made from it, the settings read from "brennick.ini",
// the target pages and the list of files the conversion wrote.
// The SXF output options of a page (figtosxfopt.h) derive from it and get a copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/pdfimport/common/fontlist.h"
#include "cad/pdfimport/common/tables.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pipeline/brennickini.h"

class Cwdglobalfont;

// What the conversion left out of a page, in the user's words (CP932).
struct Cpagenotice {
    int page = 0;
    std::string text;
};

class Cbrennickopt {
public:
    Cbrennickopt() = default;
    Cbrennickopt(const Cbrennickopt&) = delete;
    Cbrennickopt& operator=(const Cbrennickopt&) = delete;
    virtual ~Cbrennickopt() = default;

    // Every value of the other options (settings and lists included); the first negative
    // code of a list copy.
    int CopyFrom(const Cbrennickopt& other);
    // The same but for the files written: a page's options collect the page's own files,
    // which the conversion's then take on.
    int CopySettingsFrom(const Cbrennickopt& other);
    // 1 when the target list is empty or holds the page.
    int IsTargetPage(int page) const;
    // The fonts installed in the system into installedFonts, their face names into
    // installedFontNames and the same names without blanks into installedFontNamesNoBlanks;
    // 0, -200 for an entry without a name, or the code of a failing append.
    int BuildFontNameLists();

    Cwstring pdfPath;
    Cwstring password;
    Cwstring sxfPath;
    // 1 SFC, 0 P21.
    std::int32_t sfcKind = 1;
    // Ends with its separator when the caller gave one; names are joined to it directly.
    Cwstring etcFolder;
    Cwstring productName;
    // 1: an SXF table limit exceeded is an error.
    std::int32_t errMaxOver = 1;
    Clongtbl targetPages;
    Cbrennickini settings;
    Cwstring localeFolder;
    // Only valid during a conversion; not owned.
    Cwdglobalfont* fontContext = nullptr;
    // The installed TrueType faces as the conversion found them, read once per conversion.
    Ccomfontlist installedFonts;
    Cstrtbl installedFontNames{1};
    Cstrtbl installedFontNamesNoBlanks{1};
    // Every file the running conversion wrote, in writing order.
    Cstrtbl filesWritten{1};
    Cwstring envFolder;
    // What the running conversion left out of its pages, page by page; no copy takes them.
    std::vector<Cpagenotice> notices;
};
