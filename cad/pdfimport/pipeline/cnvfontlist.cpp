/*
 * Translates font names into a configured or installed face plus a style number from 1 to 4.
 * Settings lines enter through the two AddLine methods, which split them at tabs, turn the style
 * text into its number and store the parts by Add. Find and MatchSuffix rewrite a name in place
 * and give back a number that ApplyFontStyle can put on a text shape. Each list keeps its columns
 * in parallel tables, so one index must mean the same item in all of them.
 */
#include "cad/pdfimport/pipeline/cnvfontlist.h"

#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/figure/figtext.h"

std::string cnv_without_blanks(const char* name) {
    std::string out;
    for (const char* p = name != nullptr ? name : ""; *p != '\0'; ++p)
        if (*p != ' ') out += *p;
    return out;
}

// The position in the table plus one is the style number, so "BI" at 3 gives 4. A null name counts
// as the empty one and gives 1, which leaves 0 free for unknown text.
int Cfontstylelist::StyleOfName(const char* name) {
    static const char* const names[] = {"", "B", "I", "BI"};
    for (int i = 0; i < 4; ++i)
        if (com_stricmp(names[i], name != nullptr ? name : "") == 0) return i + 1;
    return 0;
}

int Cfontstylelist::AddStyleName(const char* name) {
    const int style = StyleOfName(name);
    if (style == 0) {
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    return Add(style);
}

int ApplyFontStyle(int style, Cfigtcom* text) {
    switch (style) {
    case kStyleNone: return 0;
    case kStyleBold: text->SetBold(1); return 0;
    case kStyleItalic: text->SetItalic(1); return 0;
    case kStyleBoldItalic:
        text->SetBold(1);
        text->SetItalic(1);
        return 0;
    default:
        comerr_set(-200, nullptr, __LINE__);
        comerr_addint("style", style);
        return -200;
    }
}

int Cfontreplacelist::Find(Cwstring* name, int* style) const {
    for (int i = 0; i < m_sources.GetCount(); ++i) {
        int status = 0;
        const char* source = m_sources.GetString(i, &status);
        if (status < 0) return status;
        if (source == nullptr || std::strcmp(source, name->GetStr()) != 0) continue;
        const char* replacement = m_replacements.GetString(i, &status);
        if (status < 0) return status;
        // The style is read before the name changes, so a failed read leaves the caller's name and
        // style as they were.
        const Clongval value = m_styles.GetValue(i, &status);
        if (status < 0) return status;
        if (name->Set(replacement != nullptr ? replacement : "") < 0) return -201;
        *style = static_cast<int>(value);
        return 1;
    }
    return 0;
}

int Cfontreplacelist::Add(const char* source, const char* replacement, int style) {
    int r = m_sources.AddString(source);
    if (r >= 0) r = m_replacements.AddString(replacement);
    if (r >= 0) r = m_styles.Add(style);
    return r < 0 ? r : 0;
}

void Cfontreplacelist::RemoveAll() {
    m_sources.RemoveAll();
    m_replacements.RemoveAll();
    m_styles.RemoveAll();
}

int Cfontreplacelist::CopyFrom(const Cfontreplacelist& other) {
    int r = m_sources.CopyFrom(other.m_sources);
    if (r >= 0) r = m_replacements.CopyFrom(other.m_replacements);
    if (r >= 0) r = m_styles.CopyFrom(other.m_styles);
    return r < 0 ? r : 0;
}

int Cfontchstylelist::Add(const char* suffix, int style) {
    int r = m_suffixes.AddString(suffix);
    if (r >= 0) r = m_styles.Add(style);
    return r < 0 ? r : 0;
}

void Cfontchstylelist::RemoveAll() {
    m_suffixes.RemoveAll();
    m_styles.RemoveAll();
}

int Cfontchstylelist::CopyFrom(const Cfontchstylelist& other) {
    int r = m_suffixes.CopyFrom(other.m_suffixes);
    if (r >= 0) r = m_styles.CopyFrom(other.m_styles);
    return r < 0 ? r : 0;
}

int Cfontchstylelist::MatchSuffix(const Cstrtbl& installed, const Cstrtbl& installedNoBlanks, Cwstring* name,
                                  int* style) const {
    const std::string text = name->GetStr();
    for (int i = 0; i < m_suffixes.GetCount(); ++i) {
        const char* suffix = m_suffixes.GetString(i);
        if (suffix == nullptr) continue;
        const std::size_t n = std::strlen(suffix);
        // A suffix as long as the whole name is passed over, so the base is never empty. With
        // suffix "-Bold", "Arial-Bold" has 10 characters, n is 5 and the base is "Arial".
        if (n >= text.size() || com_stricmp(text.c_str() + text.size() - n, suffix) != 0) continue;
        const std::string base = text.substr(0, text.size() - n);
        int hit = installedNoBlanks.IndexOfString(base.c_str());
        if (hit < 0) hit = installed.IndexOfString(base.c_str());
        if (hit < 0) continue;
        // An index found in the list without blanks is used in the full list, so both must hold
        // the faces in the same order. A base of "TimesNewRoman" can thus become "Times New
        // Roman".
        const char* face = installed.GetString(hit);
        if (face == nullptr) continue;
        if (name->Set(face) < 0) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        *style = static_cast<int>(m_styles.GetValue(i, nullptr));
        return 0;
    }
    // 0 also stands for no match; name and style are then untouched, so a style set by the caller
    // beforehand stands.
    return 0;
}

namespace {

// The caller records the failure with the file it read the item from.
int IllegalItem(const char*) { return -23; }

}  // namespace

int Cbrennickrfontlist::AddLine(const char* line) {
    const std::string text = line != nullptr ? line : "";
    // Split at the last tab, then at the last tab of what remains.
    const std::size_t last = text.rfind('\t');
    // With the last tab at 0, last - 1 would wrap round to the largest value and the search would
    // find the same tab again.
    const std::size_t middle = last == std::string::npos || last == 0 ? std::string::npos : text.rfind('\t', last - 1);
    if (last == std::string::npos || middle == std::string::npos) return IllegalItem(text.c_str());
    const int style = Cfontstylelist::StyleOfName(text.substr(last + 1).c_str());
    if (style == 0) return IllegalItem(text.c_str());
    // For "A", tab, "B", tab, "BI", last is 3 and middle is 1: the source is "A", the replacement
    // is one character from 2, and the style is 4. Further tabs stay in the source name.
    const int r = Add(text.substr(0, middle).c_str(), text.substr(middle + 1, last - middle - 1).c_str(), style);
    if (r < 0) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}

int Cbrennickchfontstylelist::AddLine(const char* line) {
    const std::string text = line != nullptr ? line : "";
    // The split is at the first tab, so a second one falls into the style text and makes it
    // unknown. An empty suffix is accepted.
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) return IllegalItem(text.c_str());
    const int style = Cfontstylelist::StyleOfName(text.substr(tab + 1).c_str());
    if (style == 0) return IllegalItem(text.c_str());
    if (Add(text.substr(0, tab).c_str(), style) < 0) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    return 0;
}
