// The texts of the information frames that stand for kinds the figure model cannot render
// (text frame, bar codes, graph): a label for each line and the value texts, by key, and
// the default faces "got" and "min". Read from a "key=value" file of the settings folder.
#pragma once

#include <map>
#include <string>

#include "platform/gdi/gdi.h"

class Cwbrect;
class Cwdcomattr;
class Cwddraw;

class Cfigdrawlabels {
public:
    Cfigdrawlabels() = default;
    virtual ~Cfigdrawlabels() = default;

    // The file's lines into the table; 0, -20 when it cannot be opened.
    int Load(const char* path);
    void Set(const char* key, const char* text) { m_texts[key] = text != nullptr ? text : ""; }
    // The key's text; empty when it has none.
    const char* GetText(const char* key) const;
    // The text of key "." number; empty for a number the table has no text for.
    const char* GetValueText(const char* key, int number) const;

private:
    std::map<std::string, std::string> m_texts;
};

// The font text when it is not empty, else the default face of the font kind ("got" for
// kind 1, "min" for the others).
const char* GetDefaultFontName(const char* font, int fontKind, const Cfigdrawlabels& table);

// Clips the drawing to the rectangle; 0, or -200 recorded without a device context.
int BeginClipToRect(Cwddraw* draw, const Cwdcomattr& attributes, HDC hdc, const Cwbrect& rectangle);
