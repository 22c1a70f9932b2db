// The connect-text pass: runs of neighbouring text pieces with one look are joined into
// one text, stacked single characters into vertical texts; and the text measuring that
// the passes and the SXF writer share.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/pdfimport/pipeline/cnvfont.h"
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

    // The characters of a text in the pass's pairing: the double-byte and the other ones,
    // the kind of the last (0 none, 1 other, 2 double-byte), and whether it ends in a lead
    // byte that a next byte would complete. The pending text's are kept like its measure,
    // and counted on as it grows.
    struct Ctally {
        int doubles = 0, others = 0, last = 0;
        bool openLead = false;
    };
    const Ctally& TallyOf(const char* text) const;

    int TryJoin(Cfigtextfixed* pending, const Cfigtextfixed& text);
    void FinishJoin(Cfigtextfixed* pending);
    double GlyphLength(const Cfigtextfixed& text) const;
    double GapTo(const Cfigtextfixed& pending, const Cfigtextfixed& text, double advance) const;

private:
    // `counted` is the pending text's tally, as TallyOf gave it before the join.
    void Join(Cfigtextfixed* pending, const Ctally& counted, const Cfigtextfixed& text, double gap);
    void MakeVertical(Cfigtextfixed* pending);

    // What GlyphLength measured last, in whole units of the measuring font (the extent
    // along the text, or its characters' heights down a column). The pending text grows
    // by the pieces joined to it, and only what it gained is measured again: a line of
    // single characters would otherwise be measured once for every character it has.
    struct Cmeasured {
        std::string face;
        std::string text;
        bool column = false;
        bool wholeCharacters = false;  // the text does not end in a lead byte a piece could complete
        long long units = 0;
    };
    mutable Cmeasured m_measured;
    struct Ccounted {
        std::string text;
        Ctally tally;
    };
    mutable Ccounted m_counted;
    // The units of short texts measured so far in this chain, by face, column and text:
    // the pieces joined are mostly single characters, and few of them differ.
    mutable std::unordered_map<std::string, long long> m_pieceUnits;
    mutable std::string m_pieceKey;  // the key of the piece asked for, in a buffer kept
    // The face selected for measuring pieces, kept over a chain.
    mutable Cfontsel m_selector;
    mutable std::string m_selectedFace;
    mutable bool m_selected = false;
    bool PieceUnits(const char* face, const char* text, bool column, long long* units) const;
    // PieceUnits through the table of pieces by face, column and text.
    bool PieceUnitsOf(const char* face, const char* text, bool column, long long* units) const;
    // The units of the pieces of one or two bytes measured so far, by face and column
    // (their place in contexts) and bytes.
    struct Cbriefpieces {
        std::vector<std::pair<std::string, bool>> contexts;
        std::unordered_map<std::uint32_t, long long> units;
    };
    mutable Cbriefpieces m_briefPieces;

    // The direction GapTo moved along last, in radians to the bit, with its cosine and
    // the sine of its negative.
    struct Cturn {
        bool known = false;
        double angle = 0.0, cosine = 1.0, sine = 0.0;
    };
    mutable Cturn m_turn;
    Ccnvconnecttextopt* m_connectOptions = nullptr;
    int m_verticalJoin = 0;
    double m_direction = 0.0;
};
