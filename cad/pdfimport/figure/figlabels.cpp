/*
 * Keeps label texts in a map filled from a key=value file and looks them up by key, or by key and
 * number. Lookups return a pointer into the map, or an empty string when the key is null or
 * absent, so the pointer must not be held past a change to that entry. BeginClipToRect stands
 * apart from the table and sets a rectangular clip on a drawing.
 */
#include "cad/pdfimport/figure/figlabels.h"

#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/common/wddraw.h"
#include "cad/pdfimport/common/wstring.h"

int Cfigdrawlabels::Load(const char* path) {
    Ccomkeyvalfile file(0);
    const int opened = file.Open(path, "rb");
    if (opened < 0) return opened;
    for (;;) {
        int eof = 0, separator = 0;
        const int r = file.ReadNext(&eof, &separator);
        // A read error ends the loop like the end of the file: the entries read so far stay.
        if (r < 0 || eof) break;
        if (file.GetKey() != nullptr) Set(file.GetKey(), file.GetValue() != nullptr ? file.GetValue() : "");
    }
    file.Close();
    return 0;
}

const char* Cfigdrawlabels::GetText(const char* key) const {
    const auto it = key != nullptr ? m_texts.find(key) : m_texts.end();
    return it != m_texts.end() ? it->second.c_str() : "";
}

const char* Cfigdrawlabels::GetValueText(const char* key, int number) const {
    // Key "bar" and number 3 look up "bar.3".
    return GetText((std::string(key != nullptr ? key : "") + "." + std::to_string(number)).c_str());
}

const char* GetDefaultFontName(const char* font, int fontKind, const Cfigdrawlabels& table) {
    if (com_isnotempty(font)) return font;
    return table.GetText(fontKind == 1 ? "got" : "min");
}

int BeginClipToRect(Cwddraw* draw, const Cwdcomattr& attributes, HDC hdc, const Cwbrect& r) {
    if (hdc == nullptr || draw == nullptr) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addstr("Parameter", "hdc");
        return -200;
    }
    Cwbflagposlistlist path;
    Cwbflagposlist box;
    box.AddPoint(6, r.x, r.y);
    box.AddPoint(2, r.x, r.GetMaxY());
    box.AddPoint(2, r.GetMaxX(), r.GetMaxY());
    box.AddPoint(2, r.GetMaxX(), r.y);
    path.AddItem(&box);  // the table keeps a copy
    draw->BeginClip(attributes, hdc, path);
    return 0;
}
