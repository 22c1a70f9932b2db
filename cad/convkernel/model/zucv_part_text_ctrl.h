// Reading values back from texts by position: of one text element and a point picked
// near it (on the layout paper), the part nearest to the point, a number inside the text
// or the whole text, as a string, as a text element standing where that part is drawn,
// or as a number. Formatted texts are first split into runs the way the kernel lays them
// out, and the nearest run is used.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"

class CZuCvPartTextCtrl {
public:
    // Flag bits: plus signs, minus signs count as part of a number.
    static constexpr unsigned kPlusSign = 0x1;
    static constexpr unsigned kMinusSign = 0x2;

    CZuCvPartTextCtrl() = default;
    CZuCvPartTextCtrl(const CZuCvPartTextCtrl&) = default;
    virtual ~CZuCvPartTextCtrl() = default;

    void SetRecord(const CQoDtbRecord& record, unsigned flags);

    // The nearest number: single-width digits only, or both widths. 1, or 0 when none.
    int GetSglNumString(DPoint point, CString& out);
    int GetNumString(DPoint point, CString& out);
    int GetSglNumString(DPoint point, CQoDtbRecord& out);
    int GetNumString(DPoint point, CQoDtbRecord& out);
    // The nearest run as a whole.
    int GetExpandString(DPoint point, CString& out);
    int GetExpandString(DPoint point, CQoDtbRecord& out);
    int GetNumber(DPoint point, double& out);
    int GetSglNumber(DPoint point, double& out);

    // The record's runs of uniform formatting as new records (the caller deletes them);
    // their number, or -1.
    static int ExpandString(const CQoDtbRecord& record, CPtrArray* runs);

    // The number scanners: the next token off the front of text; its byte length,
    // positive for a number and negative for any other token, 0 for an empty text.
    using Scanner = int (*)(CString& text, unsigned flags, CString& token);
    static int CheckSglNum(CString& text, unsigned flags, CString& token);
    static int CheckNum(CString& text, unsigned flags, CString& token);

private:
    int GetPartText(DPoint point, CString* text, DPoint* at, Scanner scanner);
    double GetPartString(Scanner scanner, DPoint point, CString* text, DPoint* at);
    double GetPartString(Scanner scanner, const CPtrArray& runs, DPoint point, CString* text, DPoint* at);
    int GetPartInfoArray(Scanner scanner, CStringArray& texts, std::vector<DRect>& rects);
    void SetPartTextInfo(const CString& text, DPoint at, CQoDtbRecord& out);
    int PartRecord(DPoint point, CQoDtbRecord& out, Scanner scanner);
    int PartNumber(DPoint point, double& out, Scanner scanner);

    CQoDtbRecord m_DtbRec;
    unsigned m_nFlags = 0;
};
