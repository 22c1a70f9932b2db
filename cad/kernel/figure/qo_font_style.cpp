/*
 * Keeps a typeface with its options in a style object and files such styles in a table under
 * numbers from 0 to 255. Setting a face asks the system for the installed font and keeps the
 * answer beside the face, and the validity and pitch questions are answered from that kept copy.
 * Display names are built by one method and compared without building by another, so the two have
 * to follow the same layout. The table enters copies, looks the face up as it adds them, and finds
 * them by number or by display name. Reading an archive goes through the same entry path, while
 * writing walks the table in index order.
 */
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_fig.h"

#include <cstring>
#include <string>

#include "cad/kernel/figure/qo_numbered_table.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"

VT_IMPLEMENT_SERIAL(CQoFontStyle, CObject, 1)
VT_IMPLEMENT_SERIAL(CQoFontStyleCtrl, CQoFigEntity, 1)

namespace {

constexpr const char* kStyleTag = "@FontStyle@";
constexpr const char* kCtrlTag = "@FontStyleCtrl@";
// Version 2 puts the name before the face. The reader takes versions 1 and 2, the writer writes 2.
constexpr std::uint32_t kStyleVersion = 2;
constexpr std::uint32_t kCtrlVersion = 1;
constexpr int kHighestNo = 255;
constexpr unsigned kSubFaceText = 5098;
constexpr unsigned kVerticalSubFaceText = 5099;

// Returning 0 ends the enumeration, so the first match is kept. With no match the callback is not
// run and the caller's zeroed LOGFONTA stays as it was.
int TakeFirstFont(const LOGFONTA* font, const TEXTMETRICA*, DWORD, std::intptr_t out) {
    *reinterpret_cast<LOGFONTA*>(out) = *font;
    return 0;
}

// The option letters of a display name, in their order.
constexpr struct {
    std::uint32_t bit;
    const char* letter;
} kLetters[] = {{CQoFontStyle::kBold, "B"},  {CQoFontStyle::kItalic, "I"},     {CQoFontStyle::kUnderLine, "U"},
                {CQoFontStyle::kStrikeOut, "O"}, {CQoFontStyle::kTwice, "W"}, {CQoFontStyle::kTwiceSpace, "S"},
                {CQoFontStyle::kDetailed, "D"}};
// Both the separator and each letter are one byte long, which HasDisplayName relies on when it
// steps two bytes per option.
constexpr const char* kLetterSeparator = "\xA5";  // half-width middle dot

}  // namespace

// ---- CQoFontStyle ----

CQoFontStyle::CQoFontStyle() = default;

// Takes over the font already found, so unlike assignment it makes no new lookup.
CQoFontStyle::CQoFontStyle(const CQoFontStyle& other)
    : CObject(other),
      m_strName(other.m_strName),
      m_strFace(other.m_strFace),
      m_wNo(other.m_wNo),
      m_dwFlags(other.m_dwFlags),
      m_wCodePage(other.m_wCodePage),
      m_SysFont(other.m_SysFont) {}

CQoFontStyle& CQoFontStyle::operator=(const CQoFontStyle& other) {
    if (this == &other) return *this;
    m_strName = other.m_strName;
    // Goes through the setter so that the kept font is found anew for this face and never belongs
    // to the previous one.
    SetFaceName(other.m_strFace);
    m_wNo = other.m_wNo;
    m_dwFlags = other.m_dwFlags;
    m_wCodePage = other.m_wCodePage;
    return *this;
}

int CQoFontStyle::SetName(const char* name) {
    m_strName = name != nullptr ? name : "";
    return 1;
}

int CQoFontStyle::SetFaceName(const char* face) {
    m_strFace = face != nullptr ? face : "";
    // Cleared before the search: a face that is not installed must leave an empty lfFaceName,
    // which HasSystemFont reads as "not found".
    m_SysFont = LOGFONTA{};
    if (m_strFace.IsEmpty()) return 1;
    LOGFONTA filter{};
    // The zeroed filter supplies the final zero byte. A longer face is searched by its first
    // LF_FACESIZE - 1 bytes, though m_strFace keeps it whole.
    std::strncpy(filter.lfFaceName, m_strFace, LF_FACESIZE - 1);
    // DEFAULT_CHARSET lets a font of any character set answer, so the set is learned from the font
    // found.
    filter.lfCharSet = DEFAULT_CHARSET;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExA(screen, &filter, TakeFirstFont, reinterpret_cast<std::intptr_t>(&m_SysFont),
                        0);
    ReleaseDC(nullptr, screen);
    return 1;
}

int CQoFontStyle::SetCodePage(std::uint16_t codePage) {
    m_wCodePage = codePage;
    return 1;
}

int CQoFontStyle::IsFixedPitch() const {
    // The low two bits of lfPitchAndFamily hold the pitch: 1 is fixed, 2 is variable. A face
    // without a found font answers 0 to both questions.
    return HasSystemFont() && (m_SysFont.lfPitchAndFamily & 1) != 0 ? 1 : 0;
}

int CQoFontStyle::IsVariablePitch() const {
    return HasSystemFont() && (m_SysFont.lfPitchAndFamily & 2) != 0 ? 1 : 0;
}

int CQoFontStyle::IsMBCSFont() {
    if (m_SysFont.lfCharSet == 0) {
        // Chinese and Korean faces that report the Western set still write double bytes.
        static const struct {
            const char* face;
            BYTE bits;
        } kFaces[] = {{"SimSun", 0x86}, {"MingLiU", 0x88}, {"Dotum", 0x81}};
        for (const auto& f : kFaces)
            if (std::strcmp(m_SysFont.lfFaceName, f.face) == 0) {
                // The bits stay in the kept font, so GetCharSet gives 0x86 for SimSun from here on
                // and a later call skips the search. Setting the face again clears them.
                m_SysFont.lfCharSet |= f.bits;
                break;
            }
    }
    return (m_SysFont.lfCharSet & 0x8F) != 0 ? 1 : 0;
}

int CQoFontStyle::IsVertical() const {
    // A missing font still has its "@" in the stored face. An empty face yields its terminating
    // zero and so counts as horizontal.
    const char first = HasSystemFont() ? m_SysFont.lfFaceName[0] : m_strFace.GetString()[0];
    return first == '@' ? 1 : 0;
}

const char* CQoFontStyle::GetSubFaceName(const char* face) {
    // A lone "@" names no face, so at least one more byte is needed to choose the vertical
    // substitute.
    const bool vertical = face != nullptr && std::strlen(face) > 1 && face[0] == '@';
    return CQoLocalResource::ToString(KernelExtensionModule(),
                                      vertical ? kVerticalSubFaceText : kSubFaceText);
}

CString CQoFontStyle::GetName(int parts) const {
    if (parts == 0) return m_strName;
    // Built in one string: converters ask for the name of every text's style.
    std::string text;
    if (parts & 1) text = m_strFace.IsEmpty() ? std::string("(Vector)") : m_strFace.str();
    if (parts & 2) {
        bool first = true;
        for (const auto& l : kLetters) {
            if ((m_dwFlags & l.bit) == 0) continue;
            // The space divides the letters from a face. With parts 2 there is none, and underline
            // alone gives "U".
            if (first && !text.empty()) text += ' ';
            if (!first) text += kLetterSeparator;
            text += l.letter;
            first = false;
        }
    }
    // Tests the stored code page and not GetCodePage, so a stroke font with 0 stored shows no
    // language although it reports 932.
    if ((parts & 4) && m_wCodePage != 0) {
        CString language;
        CQoLocaleHelper::GetName(CQoLocaleHelper::GetLCID(static_cast<int>(m_wCodePage)), 1,
                                 language);
        if (!language.IsEmpty() && !text.empty()) text += ' ';
        text += language.str();
    }
    return CString(std::move(text));
}

// A change to the letters, separators or "(Vector)" in GetName has to be made here too, or lookups
// by display name stop matching.
bool CQoFontStyle::HasDisplayName(const char* name) const {
    // GetName(3) compared piece by piece: the table is searched by it for every text.
    const char* face = m_strFace.IsEmpty() ? "(Vector)" : m_strFace.GetString();
    const std::size_t length = m_strFace.IsEmpty() ? std::strlen(face) : static_cast<std::size_t>(m_strFace.GetLength());
    // A face read with a zero byte inside equals no string that ends there.
    if (std::strncmp(name, face, length) != 0 || std::memchr(face, 0, length) != nullptr) return false;
    // The match above proves that name has at least length bytes, so this pointer stays within the
    // string or on its final zero.
    const char* rest = name + length;
    const char* separator = " ";
    for (const auto& l : kLetters) {
        if ((m_dwFlags & l.bit) == 0) continue;
        // For "Arial B\xA5I" the rest is " B\xA5I": the space and B match, then \xA5 and I. If the
        // name ends early, the first test fails and rest[1] is not read.
        if (rest[0] != separator[0] || rest[1] != l.letter[0]) return false;
        rest += 2;
        separator = kLetterSeparator;
    }
    // Text left over after the last option means another name.
    return *rest == 0;
}

bool CQoFontStyle::operator==(const CQoFontStyle& other) const {
    // The flags are compared whole, so two styles that differ just in kUsed are unequal. Name,
    // number and found font do not count.
    return m_dwFlags == other.m_dwFlags && GetName(3).str() == other.GetName(3).str() &&
           GetCodePage() == other.GetCodePage();
}

void CQoFontStyle::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << CString(kStyleTag) << kStyleVersion << m_strName << m_strFace << m_wNo << m_dwFlags
           << m_wCodePage;
        qo_table_archive::WriteReserved(ar, sizeof m_Reserve);
        return;
    }
    qo_table_archive::ExpectTag(ar, kStyleTag, "CQoFontStyle");
    const std::uint32_t version =
        qo_table_archive::ExpectVersion(ar, 1, kStyleVersion, "CQoFontStyle");
    // Emptied first, because a version 1 record brings no name and the object may hold one from
    // earlier use.
    m_strName = "";
    if (version == 2) ar >> m_strName;
    ar >> m_strFace >> m_wNo >> m_dwFlags >> m_wCodePage;
    // The old font belonged to the old face. Until SetFaceName runs, a style read with a face
    // reports itself as not valid.
    m_SysFont = LOGFONTA{};
    qo_table_archive::ReadReserved(ar, sizeof m_Reserve, "CQoFontStyle");
}

// ---- CQoFontStyleCtrl ----

CQoFontStyleCtrl::CQoFontStyleCtrl(const CQoFontStyleCtrl& other) : CQoFigEntity(other) {
    Copy(other);
}

CQoFontStyleCtrl& CQoFontStyleCtrl::operator=(const CQoFontStyleCtrl& other) {
    Copy(other);
    return *this;
}

CQoFontStyle* CQoFontStyleCtrl::GetAt(int index) const {
    return qo_numbered_table::At(m_Table, index);
}

CQoFontStyle& CQoFontStyleCtrl::operator[](int index) {
    return qo_numbered_table::Ref(m_Table, index);
}

int CQoFontStyleCtrl::GetIndex(const char* displayName) const {
    // The first match wins: with "Arial" at indexes 1 and 2 the answer is 1.
    if (displayName == nullptr) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (m_Table.GetAt(i)->HasDisplayName(displayName)) return i;
    return -1;
}

int CQoFontStyleCtrl::GetIndex(int number) const {
    return static_cast<int>(m_Table.GetIndexOfNo(number));
}

CQoFontStyle* CQoFontStyleCtrl::GetStyle(const char* displayName) const {
    // An unknown name passes -1 on to GetAt, which answers null.
    return GetAt(GetIndex(displayName));
}

CQoFontStyle* CQoFontStyleCtrl::GetStyle(std::uint16_t number) const {
    // Every text asks: a style filed under its number that also sits at that index (as in
    // a table built in number order) is the one the search through the array would find.
    CQoFontStyle* entry = m_Table.Lookup(static_cast<int>(number));
    if (entry != nullptr && number < m_Table.GetSize() && m_Table.GetAt(number) == entry) return entry;
    return GetAt(static_cast<int>(m_Table.Find(entry)));
}

int CQoFontStyleCtrl::Add(const CQoFontStyle& style, int number) {
    // May rewrite number: -1 or 300 becomes a free one, while a number in use ends the call before
    // anything is created.
    if (!qo_numbered_table::TakeNumber(m_Table, &number, 0, kHighestNo)) return -1;
    auto* copy = NewEntryCopy(GetFig(), style, &FigServices::NewFontStyle);
    // Styles read from an archive arrive without a found font, so the entry looks its face up
    // here.
    copy->SetFaceName(style.m_strFace);
    // The entry's own number must equal the one it is filed under, since Remove and Copy take the
    // number from the entry.
    copy->m_wNo = static_cast<std::uint16_t>(number);
    return static_cast<int>(m_Table.Add(number, copy));
}

int CQoFontStyleCtrl::SetStyle(int number, const CQoFontStyle& style) {
    CQoFontStyle* entry = GetAt(GetIndex(number));
    if (entry == nullptr) return 0;
    // Assignment also brings the source's number. The table still files the entry under the old
    // one, so that is put back afterwards.
    const std::uint16_t keep = entry->m_wNo;
    *entry = style;
    entry->m_wNo = keep;
    return 1;
}

int CQoFontStyleCtrl::Remove(int index) {
    return qo_numbered_table::Remove(m_Table, index,
                                     [](const CQoFontStyle& s) { return s.GetStyleNo(); });
}

int CQoFontStyleCtrl::Swap(int a, int b) {
    return m_Table.Swap(a, b);
}

void CQoFontStyleCtrl::Copy(const CQoFontStyleCtrl& src) {
    // Without this test Remove(-1) would empty the source before it is copied.
    if (this == &src) return;
    CQoFigEntity::operator=(src);
    Remove(-1);
    for (int i = 0; i < src.GetCount(); ++i) {
        const CQoFontStyle* style = src.m_Table.GetAt(i);
        // The source's numbers are reused in index order, so entries keep both number and position
        // and no free number is sought.
        m_Table.Add(style->GetStyleNo(), NewEntryCopy(GetFig(), *style, &FigServices::NewFontStyle));
    }
}

void CQoFontStyleCtrl::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << CString(kCtrlTag) << kCtrlVersion << static_cast<std::int32_t>(GetCount());
        for (int i = 0; i < GetCount(); ++i) m_Table.GetAt(i)->Serialize(ar);
        return;
    }
    qo_table_archive::ExpectTag(ar, kCtrlTag, "CQoFontStyleCtrl");
    qo_table_archive::ExpectVersion(ar, kCtrlVersion, kCtrlVersion, "CQoFontStyleCtrl");
    // Comes after the tag and version checks, so a block refused by them leaves the earlier
    // entries in place.
    Remove(-1);
    std::int32_t count = 0;
    ar >> count;
    qo_numbered_table::ReadRecords(m_Table, count, [&] {
        // Each record is read into a temporary and then entered as a copy. Records numbered 3, 3
        // and 400 leave two entries, 3 and 0.
        CQoFontStyle read;
        read.Serialize(ar);
        // A number already taken drops the record; one above 255 gets a free number.
        Add(read, read.GetStyleNo());
    });
}
