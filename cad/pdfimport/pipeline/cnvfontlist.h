// The font name lists of the font pass: style numbers by name, font replacements
// (source name, replacement name, style) and style changes by name suffix.
#pragma once

#include <string>

#include "cad/pdfimport/common/tables.h"

class Cfigtcom;

// A face name with every blank removed, as the name lists of installed faces hold it
// beside the name itself.
std::string cnv_without_blanks(const char* name);

// Style numbers: no change, bold, italic, bold and italic.
enum : int { kStyleNone = 1, kStyleBold = 2, kStyleItalic = 3, kStyleBoldItalic = 4 };

class Cfontstylelist : public Clongtbl {
public:
    // The number of a style name ("", "B", "I", "BI", letter case ignored), 0 when unknown.
    static int StyleOfName(const char* name);
    // Appends the number of the name; -23 for an unknown name.
    int AddStyleName(const char* name);
};

// 1 nothing, 2 bold, 3 italic, 4 both; -200 recorded with "style" for another number.
int ApplyFontStyle(int style, Cfigtcom* text);

class Cfontreplacelist {
public:
    Cfontreplacelist() = default;
    Cfontreplacelist(const Cfontreplacelist&) = delete;
    Cfontreplacelist& operator=(const Cfontreplacelist&) = delete;
    virtual ~Cfontreplacelist() = default;

    // 1 with the name replaced and the style given when the name is a source name
    // (exact comparison, first item wins); 0 when not found.
    int Find(Cwstring* name, int* style) const;
    int CopyFrom(const Cfontreplacelist& other);
    int Add(const char* source, const char* replacement, int style);
    void RemoveAll();
    int GetCount() const { return m_sources.GetCount(); }

protected:
    Cstrtbl m_sources{1};
    Cstrtbl m_replacements{1};
    Cfontstylelist m_styles;
};

class Cfontchstylelist {
public:
    Cfontchstylelist() = default;
    Cfontchstylelist(const Cfontchstylelist&) = delete;
    Cfontchstylelist& operator=(const Cfontchstylelist&) = delete;
    virtual ~Cfontchstylelist() = default;

    // A name that ends with a suffix (letter case ignored) and whose rest is an installed
    // face (looked up without blanks first) becomes that face with the suffix's style.
    int MatchSuffix(const Cstrtbl& installed, const Cstrtbl& installedNoBlanks, Cwstring* name, int* style) const;
    int CopyFrom(const Cfontchstylelist& other);
    int Add(const char* suffix, int style);
    void RemoveAll();
    int GetCount() const { return m_suffixes.GetCount(); }

protected:
    Cstrtbl m_suffixes{1};
    Cfontstylelist m_styles;
};

// The settings file's forms of the two lists: one item per line, parts split by TABs.
class Cbrennickrfontlist : public Cfontreplacelist {
public:
    // "name TAB replacement TAB style"; -23 (not recorded) for a missing TAB or an
    // unknown style, -201 recorded.
    int AddLine(const char* line);
};

class Cbrennickchfontstylelist : public Cfontchstylelist {
public:
    // "suffix TAB style"; as Cbrennickrfontlist::AddLine.
    int AddLine(const char* line);
};
