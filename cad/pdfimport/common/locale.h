// The process locale: the code page table, the current code page and byte mode, the
// currency, the default font faces and the user-defined character ranges. One object per
// process (com_getlocale); every operation holds its lock. Before a locale file is read
// the code page is 1252 in single-byte mode.
//
// Code page -932 stands for EUC-JP; 932 is Shift-JIS.
#pragma once

#include <atomic>

#include "cad/pdfimport/common/propfile.h"

// User-defined character ranges per code-page class: 0 for 1252 and unknown pages, 1 for
// 932, 2 for -932, 3 for 950, 4 for 936, 5 for 949. Each table holds low, high pairs of
// two-byte codes (lead * 256 + trail), inclusive.
class Ccomeudc {
public:
    Ccomeudc() = default;
    virtual ~Ccomeudc() = default;
    static int ClassOf(int codePage);
    void FillBuiltIn();
    void Clear();
    const Clongtbl& GetRanges(int codePage) const { return m_ranges[ClassOf(codePage)]; }
    int Contains(int codePage, int code) const;

private:
    Clongtbl m_ranges[6];
};

enum CcomlocaleFont {
    kFontHz, kFontHh, kFontHk, kFontVz, kFontVh, kFontVk, kFontHmin, kFontVmin, kFontHminvar,
    kFontVminvar, kFontHgot, kFontVgot, kFontHgotvar, kFontVgotvar, kFontCount
};

class Ccomlocale : public Ccompropfile {
public:
    Ccomlocale() = default;
    ~Ccomlocale() override = default;

    // 0 when already read (and not forced), 1 when read, a negative code on failure.
    int Load(const char* path, int force, Cwstring* nameOut);
    int LoadDetails(const char* path, int force);
    int GetCodePage();
    int GetByteMode();
    // The current code page's name into out (at least 64 bytes).
    int GetCurrentCodePageName(char* out, int size = 64);
    int GetCodePageName(int codePage, char* out, int size = 64);
    int GetCodePageByName(const char* name, int* status);
    int GetAcpCodePage(int* status);
    int IsCodePage(int codePage) { return GetCodePage() == codePage; }
    int IsByteMode(int mode) { return GetByteMode() == mode; }
    void Clear() override;

    // The face of a font key ("wfonthmin", ...); "" when unset.
    const char* GetFontName(int which);
    const char* GetFontName(const char* key);
    const char* GetCurrency();
    int GetUseVectorFont();
    int GetLocalCharset();
    int HasBias(int* bias);
    int IsEudc(int codePage, int code);
    int IsLoaded() { return m_localeLoaded; }

    static const char* const kFontKeys[kFontCount];

private:
    Ccommemlock m_lock;
    int m_tableLoaded = 0;
    int m_localeLoaded = 0;
    int m_detailsLoaded = 0;
    // Read for every byte of text that is split into characters: they are read without the
    // lock (written under it).
    std::atomic<int> m_codePage{1252};
    std::atomic<int> m_byteMode{1};
    Cwstring m_currency;
    int m_useVectorFont = 0;
    int m_localCharset = 0;
    Cwstring m_fonts[kFontCount];
    Ccomeudc m_eudc;
    int m_biasGiven = 0;
    int m_bias = 0;
};

Ccomlocale* com_getlocale();

// Windows language identifier of a code page: 1041 for 932 and -932, 2052 for 936, 1042
// for 949, 1028 for 950, 1033 for 1252; 1041 with -9999 for any other.
int com_getlangid(int codePage, int* status);
