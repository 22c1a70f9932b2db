// The connect-text pass: runs of neighbouring text pieces with one look are joined into
// one text, stacked single characters into vertical texts; and the text measuring that
// the passes and the SXF writer share.
#pragma once

#include "cad/pdfimport/pipeline/cnvtsize.h"
#include "platform/gdi/gdi.h"

class Cfigtcom;
class Cfigtextfixed;

int cnv_measure_chars(HDC dc, const char* text, double* width, double* height);
int cnv_measure_string(HDC dc, const char* text, double* width, double* height);
double cnv_char_size(const Cfigtcom& text);
void cnv_count_char_kinds(const char* text, int* doubleBytes, int* others);
double cnv_pitch_total(const Cfigtextfixed& text);
// The text's length along its writing and its size across, in points; 0 or a negative code.
int cnv_text_extent(const Cfigtextfixed& text, double* along, double* across);
// Characters, a double-byte character counting one.
int cnv_char_count(const char* text);

class Ccnvconnecttext : public Ccnvtsize {
public:
    int SetOption(Ccnvcomopt* options) override;
    int ConvertChain(Cfigcininfo* chain) override;

    int TryJoin(Cfigtextfixed* pending, const Cfigtextfixed& text);
    void FinishJoin(Cfigtextfixed* pending);
    double GlyphLength(const Cfigtextfixed& text) const;
    double GapTo(const Cfigtextfixed& pending, const Cfigtextfixed& text, double advance) const;

private:
    void Join(Cfigtextfixed* pending, const Cfigtextfixed& text, double gap);
    void MakeVertical(Cfigtextfixed* pending);

    Ccnvconnecttextopt* m_connectOptions = nullptr;
    int m_verticalJoin = 0;
    double m_direction = 0.0;
};
