/*
 * Keeps a table of named papers and resolves a paper's name, sizes and orientation against it.
 * SetPaperText parses its texts and hands over to SetPaper, which takes free sizes as given or
 * looks the name up through FindByName. The paper only points to its table and does not own it, so
 * the table must outlive each paper that still looks names up.
 */
#include "cad/pdfimport/figure/figpaper.h"

#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"

int Cfigpaperdeftbl::AddPaper(const char* paperName, double widthPoints, double heightPoints) {
    auto* entry = new (std::nothrow) Cfigpaperdef;
    if (entry == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    entry->name.Set(paperName);
    entry->width.SetPoints(widthPoints);
    entry->height.SetPoints(heightPoints);
    const int result = AddItem(entry);
    // The table owns the entry only once AddItem has succeeded; until then it must be deleted
    // here.
    if (result < 0) delete entry;
    return result;
}

Cfigpaperdef* Cfigpaperdeftbl::FindByName(const char* paperName) const {
    for (int i = 0; i < GetCount(); ++i) {
        Cfigpaperdef* entry = GetPaper(i);
        // A null name matches nothing and ends in the recorded -200.
        if (entry != nullptr && paperName != nullptr && com_stricmp(entry->name.GetStr(), paperName) == 0)
            return entry;
    }
    comerr_set(-200, nullptr, __LINE__);
    comerr_addstr("Papaer", paperName != nullptr ? paperName : "");
    return nullptr;
}

Cfigpaper::Cfigpaper(const Cfigpaperdeftbl* table_) : table(table_), name("a4") {
    width.SetPoints(595);
    height.SetPoints(842);
}

int Cfigpaper::SetPaper(const char* paperName, int code, int orientation_, const Ccomlength* width_,
                        const Ccomlength* height_, int turn) {
    const char* given = paperName != nullptr ? paperName : "";
    Ccomlength w, h;
    // This comparison heeds letter case, unlike the table lookup, so "Free" goes to the table.
    if (std::strcmp(given, "free") == 0 || std::strcmp(given, "etc") == 0) {
        name.Set(given);
        if (width_ == nullptr || height_ == nullptr) {
            comerr_set(-11, nullptr, __LINE__);
            comerr_addstr("Paper", given);
            comerr_addptr("Width", width_);
            comerr_addptr("Height", height_);
            return -11;
        }
        w = *width_;
        h = *height_;
    } else {
        const Cfigpaperdef* entry = nullptr;
        if (table != nullptr) {
            entry = table->FindByName(given);
            // The failed first lookup has already recorded -200, even when "free" is then found
            // and the call returns 0.
            if (entry == nullptr) entry = table->FindByName("free");
        }
        if (entry == nullptr) {
            comerr_set(-9999, nullptr, __LINE__);
            comerr_addstr("UnknownPapar", given);
            return -9999;
        }
        // The entry's own spelling is kept: "A4" found as "a4" is stored as "a4", and an unknown
        // name becomes "free".
        name.Set(entry->name.GetStr());
        w = width_ != nullptr ? *width_ : entry->width;
        h = height_ != nullptr ? *height_ : entry->height;
    }
    orientation = orientation_;
    paperCode = code;
    // With turn set and orientation 0, sizes of 595 and 842 give width 842 and height 595. The
    // locals w and h also let the caller pass pointers to this paper's own sizes.
    if (turn && orientation != 1) {
        width = h;
        height = w;
    } else {
        width = w;
        height = h;
    }
    return 0;
}

int Cfigpaper::SetPaperText(const char* paperName, int code, int orientation_, const char* widthText,
                            const char* heightText, int turn) {
    Ccomlength w, h;
    w.Parse(widthText);
    h.Parse(heightText);
    // Both sizes are passed as non-null, so the sizes of a table entry are not used on this path.
    return SetPaper(paperName, code, orientation_, &w, &h, turn);
}

int Cfigpaper::ParseOrientation(const char* word) {
    if (word == nullptr) return 0;
    return std::strcmp(word, "v") == 0 || std::strcmp(word, "port") == 0 ? 1 : 0;
}

void Cfigpaper::Copy(const Cfigpaper& source) {
    if (&source == this) return;
    table = source.table;
    name.Set(source.name.GetStr());
    paperCode = source.paperCode;
    orientation = source.orientation;
    width = source.width;
    height = source.height;
}
