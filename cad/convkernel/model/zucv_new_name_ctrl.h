// Candidate names from a base name and a running number, for callers that look for a
// name not taken yet: MakeFirst, then MakeNext until the caller finds a free one.
#pragma once

#include "platform/mfc/mfc_string.h"

class CZuCvNewNameCtrl {
public:
    CZuCvNewNameCtrl() = default;
    CZuCvNewNameCtrl(const CZuCvNewNameCtrl&) = default;
    CZuCvNewNameCtrl& operator=(const CZuCvNewNameCtrl&) = default;
    virtual ~CZuCvNewNameCtrl() = default;

    // Non-zero: numbering starts at 0 instead of 1.
    void SetZeroStart(int on) { m_nZeroStart = on; }
    // Non-zero: every candidate is the base name as it stands.
    void SetIndexMode(int on) { m_nIndexMode = on; }
    // Longest candidate in bytes; 0 or less: no limit.
    void SetMaxLength(int length) { m_nMaxLength = length; }
    // Fewest digits of the number, padded with zeros; 0 or less: none.
    void SetIndexLength(int digits) { m_nIndexLength = digits; }

    // The template holds one "%s" for the number; a null or empty template makes the
    // base name itself the template. 1 with the output set; 0 (output unchanged) when
    // the candidate is longer than the limit.
    int MakeFirst(const char* baseName, const char* suffix, CString& out);
    // The running number advances also when the candidate is refused.
    int MakeNext(CString& out);
    void MakeClose() { m_nIndex = -1; }

private:
    int MakeName(CString& out) const;

    CString m_strBaseName;
    CString m_strSuffix;
    int m_nZeroStart = 0;
    int m_nIndexMode = 0;
    int m_nIndex = -1;
    int m_nMaxLength = -1;
    int m_nIndexLength = -1;
};
