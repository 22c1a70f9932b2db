// CZuCvUnitCharCtrl: a text of units and quantities written so that any drawing can show
// it: digits raised as a half-height text, the letter "l" drawn as the script litre sign,
// the rest as the main text, all under a group node "単位" that takes the text's place in
// its father. In four-column mode the text is cut into four equal parts of which the
// second is the main text and the third and fourth are written lowered and raised. It can
// also write a short extra text at a corner of a text's box.
//
// Only single-byte digits and "l" are special; double-byte characters never are.
#pragma once

#include "cad/kernel/calc/records.h"
#include "platform/mfc/object.h"

class CQoDtb;
class CQoDtbCtrl;
class CQoFig;
class CZuCvCharRec;
struct ArrangeParam;

// The name of the group node (the library's string 10802).
inline constexpr char kZuCvUnitNodeName[] = "単位";

class CZuCvUnitCharCtrl : public CObject {
public:
    CZuCvUnitCharCtrl() = default;
    ~CZuCvUnitCharCtrl() override = default;

    // The text to work on; not owned.
    void SetDtRecord(CZuCvCharRec* record) { m_pRecord = record; }
    // Writes the group node and its texts into the database, in the placement given (null:
    // the database's own). The resolution's result: a record number, 1 for drawn litre
    // signs, or 0. With flag set, only a final digit is raised.
    long WriteUnit(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place, int flag);
    // WriteUnit with flag 0; 1 when it gave a positive result, else 0.
    int ResolveUnit(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place);
    // The same in four-column mode.
    long WriteUnit80(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place);
    int ResolveUnit80(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place);
    // The extra text at corner type 0 to 5 of the text's box, half size except for types 4
    // and 5: its record number, or 0 when the record is no text, has no string, or extra
    // is null.
    long WritePrefix(CQoFig* fig, CQoDtb* dtb, const ArrangeParam* place, const char* extra, int type);

private:
    long ResolveUnitText(const ArrangeParam& place, CQoDtbCtrl* ctrl, int dtbNo, int flag);
    long ResolveColumns(const ArrangeParam& place, CQoDtbCtrl* ctrl, int dtbNo);
    int DrawLitreSigns(const ArrangeParam& place, CQoDtbCtrl* ctrl, int dtbNo);

    CZuCvCharRec* m_pRecord = nullptr;
    int m_nColumnMode = 0;
};
