#include "cad/pdfimport/pipeline/cnvfont.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figtext.h"
#include "platform/fonts/fonts.h"

namespace {

struct FaceSearch {
    bool found = false;
    LOGFONTA font{};
};

int FaceProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD, std::intptr_t lParam) {
    auto* search = reinterpret_cast<FaceSearch*>(lParam);
    // The last face reported is used, of those in the character set reported first (the
    // family's own): a family is also listed under the other scripts it covers, whose
    // code pages would misread the page's texts.
    if (search->found && font->lfCharSet != search->font.lfCharSet) return 1;
    search->found = true;
    search->font = *font;
    return 1;
}

bool FindFace(HDC dc, const char* face, LOGFONTA* out) {
    if (face == nullptr || *face == '\0') return false;
    LOGFONTA filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(filter.lfFaceName, face, sizeof filter.lfFaceName - 1);
    FaceSearch search;
    EnumFontFamiliesExA(dc, &filter, FaceProc, reinterpret_cast<std::intptr_t>(&search), 0);
    if (search.found) *out = search.font;
    return search.found;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void Cfontsel::Release() {
    if (m_dc != nullptr) {
        if (m_selected) SelectObject(m_dc, m_previous);
        ReleaseDC(nullptr, m_dc);
    }
    if (m_font != nullptr) DeleteObject(m_font);
    m_font = nullptr;
    m_dc = nullptr;
    m_previous = nullptr;
    m_selected = 0;
}

int Cfontsel::Select(const char* face, int cellWidth, int cellHeight) {
    Release();
    m_dc = ::GetDC(nullptr);
    LOGFONTA font{};
    // The default face is looked up only when the face asked for is missing: texts are
    // measured thousands of times a page, nearly always in an installed face.
    const auto fallback = [] { return com_getlocale()->GetFontName(kFontHmin); };
    if (!FindFace(m_dc, face, &font) && !FindFace(m_dc, fallback(), &font)) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("Font 1", face);
        comerr_addstr("Font 2", fallback());
        Release();
        return -9999;
    }
    // A positive height asks for the cell, as measuring callers give it.
    font.lfHeight = cellHeight;
    font.lfWidth = cellWidth;
    m_font = CreateFontIndirectA(&font);
    if (m_font == nullptr) {
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addstr("Font 1", face);
        comerr_addstr("Font 2", fallback());
        Release();
        return -9999;
    }
    m_previous = SelectObject(m_dc, m_font);
    m_selected = 1;
    return 0;
}

int Ccnvfont::SetOption(Ccnvcomopt* options) {
    m_options = options;
    m_lastValid = false;
    m_aliasFaces.clear();
    m_faces.reset();
    return 0;
}

namespace {

// The face lists of the alias faces asked for, kept while the installed families stay
// as they were listed: the list is the same for every page of a run but for the fonts a
// page installs. The Windows faces of other aliases, listed or not, answer no name that
// the faces asked for do not (ListFacesFor), so a list kept for a set of asked faces
// serves that set.
class Ckeptfaces {
public:
    std::shared_ptr<const Ccnvfacelists> Find(std::uint64_t generation, const std::set<std::string, std::less<>>& aliases) {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation) return nullptr;
        const auto it = m_lists.find(aliases);
        return it != m_lists.end() ? it->second : nullptr;
    }
    void Keep(std::uint64_t generation, const std::set<std::string, std::less<>>& aliases,
              std::shared_ptr<const Ccnvfacelists> lists) {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation) {
            m_lists.clear();
            m_generation = generation;
        }
        m_lists[aliases] = std::move(lists);
    }

private:
    std::mutex m_mutex;
    std::uint64_t m_generation = 0;
    std::map<std::set<std::string, std::less<>>, std::shared_ptr<const Ccnvfacelists>> m_lists;
};

Ckeptfaces& KeptFaces() {
    static Ckeptfaces kept;
    return kept;
}

}  // namespace

int Ccnvfont::ListFaces() {
    // The generation before the listing: one that the listing itself moves (a first scan)
    // makes the next page list again, never a list kept under a later state.
    const std::uint64_t generation = platform::fonts::FamiliesGeneration();
    if (auto kept = KeptFaces().Find(generation, m_aliasFaces)) {
        m_faces = std::move(kept);
        return 0;
    }
    auto lists = std::make_shared<Ccnvfacelists>();
    // Only the names count here: the enumeration's metrics would open every font file.
    const auto wanted = [this](std::string_view face) { return m_aliasFaces.count(face) != 0; };
    for (const std::string& face : LocalFaceNames(1, 0, wanted)) {
        int r = lists->faces.AddString(face.c_str());
        if (r >= 0) r = lists->facesNoBlanks.AddString(cnv_without_blanks(face.c_str()).c_str());
        if (r < 0) return r;
    }
    m_faces = lists;
    KeptFaces().Keep(generation, m_aliasFaces, std::move(lists));
    return 0;
}

int Ccnvfont::ListFacesFor(const char* name) {
    // The look-ups below ask for the name and, through the style suffixes, for names it
    // begins with, as they stand or without blanks: only a face of an alias that such a
    // name can be, or its vertical face, can answer them.
    struct Forms {
        std::string face, vertical, faceNoBlanks, verticalNoBlanks;
    };
    static const std::vector<Forms> aliases = [] {
        std::vector<Forms> out;
        for (const std::string& face : platform::fonts::AliasFaces()) {
            const std::string vertical = "@" + face;
            out.push_back({face, vertical, cnv_without_blanks(face.c_str()), cnv_without_blanks(vertical.c_str())});
        }
        return out;
    }();
    const std::string_view text = name;
    const auto begins = [&](const std::string& face) { return text.substr(0, face.size()) == face; };
    bool added = false;
    for (const Forms& alias : aliases) {
        if (m_aliasFaces.count(alias.face) != 0) continue;
        if (begins(alias.face) || begins(alias.vertical) || begins(alias.faceNoBlanks) ||
            begins(alias.verticalNoBlanks)) {
            m_aliasFaces.insert(alias.face);
            added = true;
        }
    }
    return added || !m_faces ? ListFaces() : 0;
}

int Ccnvfont::ResolveName(Cwstring* name, int* style) {
    *style = kStyleNone;
    const Ccnvfontopt& options = Options();
    const char* dot = std::strrchr(name->GetStr(), '.');
    if (options.flag1 && dot != nullptr && com_stricmp(dot + 1, "tmp") == 0) {
        const int at = options.loadedFaces.IndexOfString(name->GetStr());
        const char* pdfName = at >= 0 ? options.loadedPdfNames.GetString(at) : nullptr;
        if (pdfName != nullptr) {
            const char* plus = std::strrchr(pdfName, '+');
            std::string text = plus != nullptr ? plus + 1 : pdfName;
            // The escapes spell the bytes of a Shift-JIS name; an EUC-JP process has it in
            // its own code.
            const int codePage = com_getlocale()->GetCodePage();
            if (codePage == 932 || codePage == -932) {
                std::string decoded;
                for (std::size_t i = 0; i < text.size(); ++i) {
                    if (text[i] == '#' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                        HexDigit(text[i + 2]) >= 0) {
                        decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
                        i += 2;
                    } else {
                        decoded += text[i];
                    }
                }
                text = codePage == -932 ? SjisToEucString(decoded.c_str()) : decoded;
            }
            if (name->Set(text.c_str()) < 0) return -201;
        }
    }
    if (!options.flag2) return 0;
    int r = options.replaceList.Find(name, style);
    if (r != 0) return r < 0 ? r : 0;
    if ((r = ListFacesFor(name->GetStr())) < 0) return r;
    const Ccnvfacelists& lists = *m_faces;
    if (lists.faces.IndexOfString(name->GetStr()) >= 0) return 0;
    const int compact = lists.facesNoBlanks.IndexOfString(name->GetStr());
    if (compact >= 0) return name->Set(lists.faces.GetString(compact)) < 0 ? -201 : 0;
    return options.styleList.MatchSuffix(lists.faces, lists.facesNoBlanks, name, style);
}

int Ccnvfont::ConvertChain(Cfigcininfo* chain) {
    if (chain == nullptr) return 0;
    for (Ccindata* node = chain->GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* figure = chain->ShapeOf(node);
        if (figure == nullptr) continue;
        if (figure->kind == kFigClip) {
            const int r = ConvertChain(&static_cast<Cfigclip*>(figure)->clipMembers);
            if (r < 0) return r;
            continue;
        }
        if (figure->kind != kFigTextFixed) continue;
        auto* text = static_cast<Cfigtcom*>(figure);
        // Texts come in runs of one face: the face resolved last serves the next of it.
        // Its face name is shared as the font pass set it on the first of the run. Texts
        // share their names too: one place is one name, and the bytes are compared only
        // when the places differ.
        if (m_lastValid &&
            (m_lastSourceFace.c_str() == text->doubleByteFace.c_str() || m_lastSource == text->doubleByteFace)) {
            text->doubleByteFace = m_lastFace;
            text->singleByteFace = m_lastFace;
            text->halfWidthFace = m_lastFace;
            ApplyFontStyle(m_lastStyle, text);
            continue;
        }
        m_lastValid = false;
        m_lastSource = text->doubleByteFace;
        m_lastSourceFace = text->doubleByteFace;
        Cwstring name(text->doubleByteFace);
        int style = kStyleNone;
        const int cached = m_sources.IndexOfString(name.GetStr());
        if (cached >= 0) {
            name.Set(m_resolved.GetString(cached));
            style = static_cast<int>(m_styles.GetValue(cached, nullptr));
        } else {
            const std::string source = name.GetStr();
            const int r = ResolveName(&name, &style);
            if (r < 0) return r;
            if (m_sources.AddString(source.c_str()) < 0 || m_resolved.AddString(name.GetStr()) < 0 ||
                m_styles.Add(style) < 0) {
                comerr_set(-201, nullptr, __LINE__);
                return -201;
            }
        }
        text->SetFonts(text->fontFamily, name.GetStr(), name.GetStr(), name.GetStr());
        m_lastFace = text->doubleByteFace;
        m_lastStyle = style;
        m_lastValid = true;
        // A bad style is recorded; the text keeps its new name.
        ApplyFontStyle(style, text);
    }
    return 0;
}
