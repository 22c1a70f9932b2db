// CQoLocaleHelper: the kernel's one place for locale questions. It maps between locale
// identifiers (LCID), ANSI code pages, three-letter language names, GDI character sets
// and default font faces; it switches the thread locale or the C run time's code page,
// and as an object it switches them for its scope and puts them back at its end.
//
// Locale switches touch only the calling thread. The caches, the installed-locale list,
// m_lcidDefault and m_nRelease are process-wide without locks: the kernel asks them
// from its user-interface thread.
//
// This platform has no multi-language service and no font enumeration below the kernel,
// so the fixed tables answer throughout: the character set and the default faces by
// code page, and a face is taken to exist in the character set of its code page.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/mfc/mfc_string.h"
#include "platform/win/locale/locale.h"

// One answer of GetCharSet for a face: code page, character set, face (at most 31 bytes).
struct tagQO_CHARSET {
    int nCodePage;
    std::uint8_t nCharSet;
    char szFaceName[32];
};

class CQoLocaleHelper {
public:
    using LCID = platform::win::locale::LCID;

    // Changes the thread locale to the LCID (or the LCID of the language name) unless it
    // is 0 or the thread locale already; counts one override when it changed it.
    explicit CQoLocaleHelper(LCID lcid);
    explicit CQoLocaleHelper(const char* languageName);
    // Changes the C run time's code page unless it is 0 or less or already the current.
    explicit CQoLocaleHelper(int codePage);
    // A copy restores the same values when it ends, so it counts as one more override in
    // force; an object assigned over no longer restores what it held.
    CQoLocaleHelper(const CQoLocaleHelper& other)
        : m_lcidSaved(other.m_lcidSaved), m_nCodePageSaved(other.m_nCodePageSaved) {
        if (Restores()) ++m_nRelease;
    }
    CQoLocaleHelper& operator=(const CQoLocaleHelper& other) {
        if (this == &other) return *this;
        if (Restores()) --m_nRelease;
        m_lcidSaved = other.m_lcidSaved;
        m_nCodePageSaved = other.m_nCodePageSaved;
        if (Restores()) ++m_nRelease;
        return *this;
    }
    // Puts back what this object changed: the saved LCID, else a saved code page.
    virtual ~CQoLocaleHelper();

    static LCID GetCurrentLCID();
    // The previous thread locale. The first non-zero LCID ever set becomes the default.
    static LCID SetCurrentLCID(LCID lcid);
    static LCID GetDefaultLCID();
    // Sets the C run time's locale for the LCID (0: the default) without changing the
    // thread locale; always 0.
    static int InitThreadLocale(LCID lcid);

    // The ANSI code page of the LCID or language name; 0 when it has none.
    static int GetCP(LCID lcid);
    static int GetCP(const char* languageName);
    // The LCID of an ANSI code page (0 for the pages outside the kernel's table).
    static LCID GetLCID(int codePage);
    // The LCID whose three-letter language name this is (letter case ignored, "MNN" for
    // 1104 exactly); 0 when none.
    static LCID GetLCID(const char* languageName);
    // Kind 0: the three-letter language name ("JPN"; "MNN" for 1104), 1: the English
    // language name, 2: the localised one. 1 when a non-empty name was delivered.
    static int GetName(LCID lcid, int kind, CString& name);

    static int GetCurrentCP();
    static int GetDefaultCP();
    // The previous code page.
    static int SetCurrentCP(int codePage);
    // 1 when the C run time's multibyte code page is 932.
    static int IsJapan();

    // The GDI character set of the code page (0 or less: the current one) for the face.
    static std::uint8_t GetCharSet(int codePage, const char* faceName);
    // The default fixed-width and proportional faces of the code page; with a face that
    // starts with "@" the vertical-writing form.
    static const char* GetFixedWidthFont(int codePage, const char* faceName);
    static const char* GetProportionalFont(int codePage, const char* faceName);
    // A new font as the given one, in the code page's character set. When the font's face
    // has no family in that set, the code page's proportional (variable pitch) or
    // fixed-width face takes its place. Null for a code page of 0 or less, a null font or
    // one whose description cannot be read.
    static HFONT CreateSubFont(int codePage, HFONT font);

    static int GetReleaseCount();

private:
    static int m_nRelease;
    static LCID m_lcidDefault;

    // Whether the destructor puts something back (and uncounts it).
    bool Restores() const { return m_lcidSaved != 0 || m_nCodePageSaved > 0; }

    LCID m_lcidSaved = 0;
    int m_nCodePageSaved = 0;
};
