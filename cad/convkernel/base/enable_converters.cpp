#include "cad/convkernel/base/enable_converters.h"

int GetEnableConverters(std::vector<ConverterInfo>& list) {
    // ".pdf" is read by the converter front (through the PDF-to-SXF library) and written
    // by the PDF plug-in, which registers its reader under the key spelt as here.
    static const ConverterInfo kRows[] = {
        {"CZuCvQVXConverter:.QVX", 3}, {"CQoDwgConv:.dwg", 3},        {"CQoDxfConv:.dxf", 3},
        {"CZuCvWEXConverter:.wex", 3}, {"CQoConvHPGL:.hgl", 1},       {"CQoJwcConv:.jwc", 3},
        {"CQoNimbrel:.jww", 3},        {"CQoConvJWS:.jws", 1},        {"CQoJwkConv:.jwk", 1},
        {"CZuCvYBWConverter:.YBW", 1}, {"CZuCvGHTConverter:.GHT", 1}, {"CZuCvWendleerter:.pdf", 1},
        {"CQoWendle:.pdf", 2},         {"CZuCvRk0Converter:.RK0", 1}, {"CZuCvRKZConverter:.RKZ", 1},
        {"CQoP21Conv:.p21", 3},        {"CQoSfcConv:.sfc", 3},        {"CQoP2zConv:.p2z", 3},
        {"CQoSfzConv:.sfz", 3},        {"CZuCvTLWConverter:.TLW", 1}, {"CQoConvEmf:.emf", 1},
        {"CQoConvWmf:.wmf", 1},
    };
    list.assign(std::begin(kRows), std::end(kRows));
    return static_cast<int>(list.size());
}

int GetEnableConverters(ConverterModeMap& map) {
    map.clear();
    std::vector<ConverterInfo> rows;
    GetEnableConverters(rows);
    for (const ConverterInfo& row : rows) map[row.key.str()] = row.mode;
    return static_cast<int>(map.size());
}
