/*
 * Gives a text record its SXF size back, provided the text still measures as it did when it was
 * read. GetSfcTextAttr hands out the stored values only for records IsSfcText accepts;
 * TranslateRecord then measures the text afresh and lets SetSfcTextSize turn total sizes into the
 * size of one character.
 */
#include "cad/converters/sxf/conv/sxf_text_proc.h"

#include <cmath>
#include <cstring>

#include "cad/converters/sxf/conv/sxf_codes.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CQoSfcTextProc, CQoEntityProc)

void SetSfcTextSize(ChrInfo* info, const CQoFontStyle* font, const std::string& text, double height, double width,
                    double spacing) {
    int n = 0;
    // Steps by whole characters, so n counts characters and b bytes: two characters of two bytes
    // each give n = 2, b = 4.
    for (std::size_t i = 0; i < text.size(); i = platform::text::CharNext(text, i)) ++n;
    const int b = static_cast<int>(text.size());
    // An empty text leaves before the divisions, with its size unchanged.
    if (n == 0) return;
    if ((info->Attr.Option & 1) == 0) {
        // Gaps lie between characters, hence n - 1 of them: "ABC" with width 10 and spacing 0.5
        // gives (10 - 1) / 3 = 3.
        info->Width = (width - (n - 1) * spacing) / b;
        info->Height = height;
    } else if (font != nullptr && font->IsVertical() != 0) {
        info->Width = width;
        info->Height = (height - (n - 1) * spacing) / b;
    } else {
        info->Width = width * 0.5;
        info->Height = (height - (n - 1) * spacing) / n;
    }
}

int CQoSfcTextProc::IsSfcText(const CQoDtbRecord* r) {
    if (r == nullptr || r->IsCharType() == 0) return 0;
    const char* name = r->GetEntityProcName();
    if (name == nullptr || std::strcmp(name, kName) != 0) return 0;
    return r->GetExAttrSize() >= 72 ? 1 : 0;
}

const SfcTextAttr* CQoSfcTextProc::GetSfcTextAttr(const CQoDtbRecord* r) {
    if (IsSfcText(r) == 0) return nullptr;
    std::uint32_t size = 0;
    const void* data = r->GetExAttr(kName, &size);
    return data != nullptr && size >= sizeof(SfcTextAttr) ? static_cast<const SfcTextAttr*>(data) : nullptr;
}

int CQoSfcTextProc::DtbUpdate(CQoDtbRecord* record) {
    if (record != nullptr) record->ClearExAttr();
    return CQoEntityProc::DtbUpdate(record);
}

int CQoSfcTextProc::IsValid(CQoDtbRecord*) {
    return 1;
}

int CQoSfcTextProc::TranslateRecord(CQoDtbRecord* record) {
    const SfcTextAttr* kept = GetSfcTextAttr(record);
    if (kept == nullptr) return 1;
    // A copy, so nothing below reads through the pointer while the record changes.
    const SfcTextAttr sxf = *kept;
    CQoFontStyleCtrl* fonts = record->GetFontStyleCtrl();
    DtbRecChar* text = record->RefDtbRecChar();
    const CQoFontStyle* font =
        fonts != nullptr ? fonts->GetStyle(static_cast<std::uint16_t>(text->Info.Attr.FontNo)) : nullptr;
    if (font != nullptr) {
        CString string;
        record->GetDtCharString(string);
        DPoint box{};
        // Only a text whose box is still the one measured when it was read takes its SXF
        // values back.
        if (CQoSfcConv::MeasureTextExtent(record, text, string, &box, 0) != 0 && ZERO(sxf.boxHeight - box.y) &&
            ZERO(sxf.boxWidth - box.x)) {
            SetSfcTextSize(&text->Info, font, string.str(), sxf.height, sxf.width, sxf.spacing);
            text->Info.Slope = sxf.angle;
            text->Info.Slant = sxf.slant;
            text->Info.Space = sxf.spacing;
        }
    }
    // Outside the font check, so the binding also goes when the font is not found.
    record->DelEntityProc(kName);
    return 1;
}
