// Japanese text: the code-page tests of the process (by the locale's current code page),
// the walkers that never split a double-byte character, Shift-JIS <-> EUC-JP, the
// user-defined ranges, and the string that knows its encoding (Cwjap).
//
// Shift-JIS text is code page 932 as platform/text reads it; EUC-JP is code page -932.
#pragma once

#include <string>

#include "cad/pdfimport/common/wstring.h"

int GetDbcsCharBytes();
int GetHalfKanaBytes();
void GetCharByteWidths(int* dbcs, int* kana, int* single);
int IsDbcsLeadChar(const char* p);
// Bytes of the character at p by the process's code page: 2 for a double-byte character
// and an EUC-JP half-width katakana, else 1 (0 at the end of the text).
int com_mbcharlen(const char* p);
// The class of the character at p by the process's code page: 1 double-byte, 2 half-width
// katakana, 3 single-byte; its bytes into bytes.
int com_charclass(const char* p, int* bytes);
// The run of characters of one class and width that starts at text: its class, the bytes
// of each character, their count, and where the run ends.
int com_charrun(const char* text, int* bytes, int* count, const char** end);
int IsHalfWidthKana(const char* p);
int com_issjislead(const char* p);
int com_iseuclead(const char* p);
int IsSjisHalfKana(const char* p);
int IsEucSs2(const char* p);
// The next character into buffer (3 bytes at least), terminated; its width; the position
// after it, null at the end of the text.
const char* NextMbChar(const char* p, char* buffer, int* width, int single);
const char* NextEucChar(const char* p, char* buffer, int* width, int single);
const char* NextSjisChar(const char* p, char* buffer, int* width, int single);
int IsMbCharStart(const char* text, const char* position);
int IsInsideMbChar(const char* text, const char* position);
int LastCharKind(const char* text);
int LastCharBytes(const char* text);
int EndsWithChar(const char* text, const char* character, int ignoreCase);
int com_mbstartswith(const char* text, const char* prefix, int ignoreCase);
const char* com_mbstrstr(const char* text, const char* find, int ignoreCase);
int IsEudcChar(const char* p);
int IsSjisEudc(const char* p);
int IsEucEudc(const char* p);

// One character: 1 single byte, 2 double-byte, 3 half-width katakana. out takes 2 bytes
// (SjisCharToEuc) or 1-2 bytes (EucCharToSjis); nothing is terminated.
int SjisCharToEuc(char* out, const char* p);
int EucCharToSjis(char* out, const char* p);
// Whole texts, terminated; the bytes written (without the terminator). out must hold
// twice the source's length and one byte.
int SjisToEuc(const char* source, char* out);
int EucToSjis(const char* source, char* out);
std::string SjisToEucString(const char* source, bool userRanges = true);
std::string EucToSjisString(const char* source);

class Cwjap : public Cwstring {
public:
    Cwjap();
    ~Cwjap() override = default;

    const char* GetText(int* length = nullptr) const override { return Cwstring::GetText(length); }
    virtual const char* GetStr() const { return Cwstring::GetText(nullptr); }

    int Copy(const Cwjap& other);
    int SetSjis(const char* text);
    int SetEuc(const char* text);
    int SetText(const char* text);
    int GetKanaBytes() const;
    int IsDbcsLead(const char* p) const;
    int IsKana(const char* p) const;
    const char* NextChar(const char* p, char* buffer, int* width) const;
    const char* GetAsEuc(int* length);
    const char* GetAsSjis(int* length);
    // Cuts the leading run of one kind off the string: 1 double-byte, 2 half-width
    // katakana, 3 single-byte, 4 user-defined (with the flag); null for an empty string.
    const char* SplitRun(int* kind, int* count, int* width, int userDefined);

    int GetCodePage() const { return m_codepage; }
    int GetByteMode() const { return m_bytemode; }
    void SetCodePage(int codePage, int byteMode) {
        m_codepage = codePage;
        m_bytemode = byteMode;
    }

private:
    int m_codepage;
    int m_bytemode;
    Cwstring m_work;
};
