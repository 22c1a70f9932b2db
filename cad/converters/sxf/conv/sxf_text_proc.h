// CQoSfcTextProc: the entity process of text records that keep the SXF values they were
// made from (nine doubles under "CQoSfcTextProc": SXF height, width of the whole string,
// angle, slant and spacing, then the width and height of the text box laid out for
// them). The writer puts the SXF values back while the text is unchanged; translating the
// record puts them into the kernel's text data when the box still matches and drops the
// binding in every case. Any update of the record drops the stored values.
#pragma once

#include <string>

#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"

class CQoDtbRecord;
class CQoFontStyle;

// The values kept under "CQoSfcTextProc", in their stored order (nine doubles).
struct SfcTextAttr {
    double height;     // SXF text height
    double width;      // SXF width of the whole string
    double angle;      // SXF angle
    double slant;      // SXF slant
    double spacing;    // SXF character spacing
    double boxWidth;   // the text box measured for these values
    double boxHeight;
    double unused[2];
};
static_assert(sizeof(SfcTextAttr) == 72);

class CQoSfcTextProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoSfcTextProc)

public:
    static constexpr char kName[] = "CQoSfcTextProc";
    // A text record bound to this process with at least 72 bytes of values.
    static int IsSfcText(const CQoDtbRecord* record);
    // The kept values, or null.
    static const SfcTextAttr* GetSfcTextAttr(const CQoDtbRecord* record);

    int DtbUpdate(CQoDtbRecord* record) override;
    // 1 always.
    int TranslateRecord(CQoDtbRecord* record) override;
    int IsValid(CQoDtbRecord* record) override;
};

// The kernel's character size of a text given its SXF height, total width and spacing:
// horizontal, the width shared by the string's bytes; vertical in a vertical font, the
// height shared by the bytes; vertical in a horizontal font, half the width and the height
// shared by the characters.
void SetSfcTextSize(ChrInfo* info, const CQoFontStyle* font, const std::string& text, double height, double width,
                    double spacing);
