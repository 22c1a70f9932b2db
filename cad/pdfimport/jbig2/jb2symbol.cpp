// Symbol dictionaries, text regions and the text region decoding procedure that both use
// (a symbol dictionary runs it for aggregated symbols).
#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/jbig2/jb2segment.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// More symbols than this in one region or dictionary are damaged data (the symbol-ID
// contexts grow with the code length).
constexpr std::int64_t kMaxSymbols = std::int64_t{1} << 20;

// Records -23 with the caller's line and returns it, so a check can leave its function in one
// statement. A null trace logs no text.
int Fail(const char* trace, int line) {
    com_debughook();
    if (trace != nullptr && GetTraceLog()->IsEnabled()) GetTraceLog()->Print("%s", trace);
    comerr_set(-23, nullptr, line);
    return -23;
}

// A standard table by a selector; null (a user table or a reserved value) is refused by
// the caller.
const Cwjb2huffmanrow* Select(int selector, std::initializer_list<int> tables) {
    // The selector is an index into the list, not a table number: with {8, 9, 10}, 2 gives table
    // 10 and 3 gives null.
    if (selector < 0 || selector >= static_cast<int>(tables.size())) return nullptr;
    return Jb2StandardTable(*(tables.begin() + selector));
}

// The symbols that the referred-to dictionaries export, in header order; the last
// dictionary found is given back for context reuse.
std::vector<Cwjb2bmp*> InputSymbols(const Cwjb2decoder* decoder, const Cwjb2segheader* header,
                                    Cwjb2symboldicseg** last) {
    // The list holds plain pointers and frees nothing, so the dictionaries have to outlive its
    // use. A symbol's place in it is the ID that the coded data name.
    std::vector<Cwjb2bmp*> symbols;
    for (std::uint32_t number : header->m_referred) {
        Cwjb2seg* segment = decoder->FindSegment(static_cast<int>(number));
        if (segment == nullptr) {
            com_debughook();
            continue;
        }
        // The cast below relies on this test: type 0 is the symbol dictionary, and other
        // referred-to segments are passed over.
        if (segment->GetHeader()->m_segmenttype != 0) continue;
        auto* dictionary = static_cast<Cwjb2symboldicseg*>(segment);
        symbols.insert(symbols.end(), dictionary->m_exported.begin(), dictionary->m_exported.end());
        if (last != nullptr) *last = dictionary;
    }
    return symbols;
}

// Refinement of one symbol in a Huffman-coded region: the arithmetic data take the given
// number of bytes from the next byte boundary, and the reader goes on behind them.
int RefineHuffman(Cwjb2decoder* decoder, Cwjb2bmp* target, int grTemplate, const Cwjb2bmp* reference, int dx, int dy,
                  const short* atx, const short* aty, int size, int segmentEnd) {
    Cwjb2streamreader& reader = decoder->m_reader;
    reader.AlignToByte();
    int start = reader.GetPosition();
    // The size comes from the data. Bounding it by what remains keeps start + size inside the
    // buffer, both for the limit and for the new position.
    if (size < 0 || size > reader.Remaining()) return Fail(nullptr, __LINE__);
    decoder->m_arith->SetLimit(start + size);
    decoder->m_arith->Start();
    int result = target->DecodeRefinement(grTemplate, reference, dx, dy, atx, aty);
    decoder->m_arith->SetLimit(segmentEnd);
    // The position is set from the size and not from what the arithmetic decoder consumed: a start
    // of 100 and a size of 12 go on at 112, even when the refinement failed.
    reader.SetPosition(start + size);
    return result;
}

}  // namespace

// Draws the instances strip by strip onto this bitmap. A strip starts with a T delta and a first
// S, then come its instances with S deltas between them until an out-of-band value closes it.
// Huffman and arithmetic data run through the same loop and differ just in where a number is read
// from. A negative return leaves what was drawn so far in place.
int Cwjb2bmp::DecodeTextRegion(const TextRegionParams& p) {
    Cwjb2decoder* decoder = p.decoder;
    Cwjb2streamreader& reader = decoder->m_reader;
    // The bitmap is made blank: a fill with 0 wrote every page of a region that its
    // data leaves blank, a gigabyte for 2^31 pixels.
    if (p.defaultPixel) Fill(1);
    int strips = 1 << p.logStrips;
    auto decodeInt = [&](const Cwjb2huffmanrow* table, int which) -> Cwjb2decoderesult* {
        return p.huffman ? m_huffman->Decode(table) : m_arith->DecodeInt(which);
    };
    // Arithmetic data running out shows in the arithmetic decoder and not in the reader's overrun
    // flag, so that mode needs both tests.
    auto damaged = [&]() { return reader.HasOverrun() || (!p.huffman && m_arith->IsExhausted()); };
    Cwjb2decoderesult* r = decodeInt(p.tableDT, kIADT);
    if (!r->m_valid) return Fail(nullptr, __LINE__);
    // The first value counts backwards: with 4 strips a 2 gives -8, and a following delta of 3
    // moves the strip to 4. The 64-bit product keeps large damaged values from overflowing.
    std::int64_t stripT = -static_cast<std::int64_t>(r->m_value) * strips;
    std::int64_t firstS = 0;
    int decoded = 0;
    // The inner loop places an instance before it can end, so a pass either advances the count or
    // returns, and the loop finishes.
    while (decoded < p.instances) {
        r = decodeInt(p.tableDT, kIADT);
        if (!r->m_valid || damaged()) return Fail(nullptr, __LINE__);
        stripT += static_cast<std::int64_t>(r->m_value) * strips;
        r = decodeInt(p.tableFS, kIAFS);
        if (!r->m_valid || damaged()) return Fail(nullptr, __LINE__);
        // A strip's first S is relative to the first S of the strip before, not to where that
        // strip ended: 10 followed by a delta of 5 starts at 15, however far the drawing had gone.
        firstS += r->m_value;
        std::int64_t curS = firstS;
        for (;;) {
            int curT = 0;
            // A strip one row high has no row offset in the data, so nothing may be read for it.
            // With logStrips 2 the Huffman form takes 2 bits, 0 to 3.
            if (strips != 1) curT = p.huffman ? static_cast<int>(reader.ReadBits(p.logStrips)) : m_arith->DecodeInt(kIAIT)->m_value;
            std::int64_t t = stripT + curT;
            int id;
            if (p.huffman) {
                if (p.symbolCodes != nullptr) {
                    r = m_huffman->Decode(p.symbolCodes);
                    id = r->m_valid ? r->m_value : -1;
                } else {
                    // Without a code table the ID is a plain number of fixed length.
                    id = static_cast<int>(reader.ReadBits(p.symbolCodeLength));
                }
            } else {
                id = m_arith->DecodeIaid(p.symbolCodeLength);
            }
            // A fixed-length ID can name more than there is: 3 bits reach 7 where the list has 5
            // symbols. The test has to come before the list is indexed.
            if (id < 0 || id >= p.symbolCount || p.symbols[id] == nullptr)
                return Fail("Invalid symbol number in JBIG2 text region", __LINE__);
            const Cwjb2bmp* symbol = p.symbols[id];
            // Declared inside the loop so that the refined copy lives until it has been combined
            // and is freed before the next instance. The dictionary's own bitmap stays unchanged
            // for later instances.
            std::unique_ptr<Cwjb2bmp> refined;
            int ri = 0;
            // The flag is in the data just when the region uses refinement; reading it otherwise
            // would shift what follows.
            if (p.refine) ri = p.huffman ? reader.ReadBit() : m_arith->DecodeInt(kIARI)->m_value;
            if (ri != 0) {
                int rdw, rdh, rdx, rdy;
                if (p.huffman) {
                    // Width, height, x and y deltas follow one another in the data, so these four
                    // reads must keep their order in both branches.
                    rdw = m_huffman->Decode(p.tableRDW)->m_value;
                    rdh = m_huffman->Decode(p.tableRDH)->m_value;
                    rdx = m_huffman->Decode(p.tableRDX)->m_value;
                    rdy = m_huffman->Decode(p.tableRDY)->m_value;
                } else {
                    rdw = m_arith->DecodeInt(kIARDW)->m_value;
                    rdh = m_arith->DecodeInt(kIARDH)->m_value;
                    rdx = m_arith->DecodeInt(kIARDX)->m_value;
                    rdy = m_arith->DecodeInt(kIARDY)->m_value;
                }
                std::int64_t w = static_cast<std::int64_t>(symbol->GetWidth()) + rdw;
                std::int64_t h = static_cast<std::int64_t>(symbol->GetHeight()) + rdh;
                // Lets a refined symbol exceed the region by up to 65536 in each direction and
                // refuses the rest before memory is taken. For a region 100 wide the largest width
                // is 65636.
                if (w < 0 || h < 0 || w > m_width + std::int64_t{0x10000} || h > m_height + std::int64_t{0x10000})
                    return Fail(nullptr, __LINE__);
                refined.reset(Cwjb2bmp::Make(static_cast<int>(w), static_cast<int>(h), m_arith, m_huffman, m_mmr));
                if (refined == nullptr) return comerr_getno();
                // floor(RDW / 2) for negative values too; an offset beyond the integers is
                // damaged data.
                const std::int64_t dx64 = (rdw >> 1) + std::int64_t{rdx}, dy64 = (rdh >> 1) + std::int64_t{rdy};
                // With rdw -3 and rdx 5 the shift gives -2 and dx is 3; a division would round to
                // -1 and give 4.
                if (dx64 < INT_MIN || dx64 > INT_MAX || dy64 < INT_MIN || dy64 > INT_MAX) return Fail(nullptr, __LINE__);
                const int dx = static_cast<int>(dx64), dy = static_cast<int>(dy64);
                int result;
                if (p.huffman) {
                    // The byte count stands after the four deltas and before the aligned
                    // refinement data, so it must be decoded here and checked for damage before it
                    // is used.
                    int size = m_huffman->Decode(p.tableRSize)->m_value;
                    if (damaged()) return Fail(nullptr, __LINE__);
                    int segmentEnd = -1;
                    result = RefineHuffman(decoder, refined.get(), p.refTemplate, symbol, dx, dy, p.ratx, p.raty, size,
                                           segmentEnd);
                } else {
                    result = refined->DecodeRefinement(p.refTemplate, symbol, dx, dy, p.ratx, p.raty);
                }
                if (result < 0) return result;
                // From here on the refined bitmap is the one placed, and its size, not the
                // dictionary symbol's, moves S forward.
                symbol = refined.get();
            }
            int iw = symbol->GetWidth();
            int ih = symbol->GetHeight();
            std::int64_t x, y;
            // T gives the row here and the column when transposed. Corners 1 and 3 put the top row
            // at t; the others put the bottom row there, so t 20 and height 8 cover rows 13 to 20.
            // A right-hand corner needs no case: stepping S by the width less 1 first and then
            // aligning right gives the same x.
            if (!p.transposed) {
                x = curS;
                y = (p.corner == 1 || p.corner == 3) ? t : t - ih + 1;
                // S is left on the symbol's last column, not behind it: from 10 a width of 6 leads
                // to 15, and a delta of 3 with no offset puts the next symbol at 18.
                curS += iw - 1;
            } else {
                y = curS;
                x = (p.corner == 0 || p.corner == 1) ? t : t - iw + 1;
                curS += ih - 1;
            }
            // Keeps the casts to int exact. An instance outside these bounds is not drawn but
            // still counts and still moves S.
            if (x > -0x40000000 && x < 0x40000000 && y > -0x40000000 && y < 0x40000000)
                Combine(symbol, static_cast<int>(x), static_cast<int>(y), p.op);
            ++decoded;
            // Read after the last instance too, so that the value closing the strip is taken from
            // the data before whatever follows the region.
            r = decodeInt(p.tableDS, kIADS);
            if (damaged()) return Fail(nullptr, __LINE__);
            // A strip that does not close by the last instance ends there.
            if (!r->m_valid || decoded >= p.instances) break;
            curS += static_cast<std::int64_t>(r->m_value) + p.sOffset;
            // Bounding S and T after every step keeps the 64-bit sums far from overflow, however
            // many instances the data claim.
            if (curS < -0x40000000 || curS > 0x40000000 || stripT < -0x40000000 || stripT > 0x40000000)
                return Fail(nullptr, __LINE__);
        }
    }
    return 0;
}

// Reads the region header, flags and instance count, collects the referred-to symbols, prepares
// the Huffman tables or the arithmetic contexts, then has a region bitmap draw itself and hands it
// to Compose. Errors up to the creation of the bitmap end the segment; errors while drawing do
// not.
int Cwjb2textregionseg::ReadData() {
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("==== Reading Text Region ====");
    int result = Cwjb2regionseg::ReadData();
    if (result < 0) return result;
    Cwjb2streamreader* reader = Reader();
    m_flags.SetFlags(static_cast<int>(reader->ReadUnsigned(2)));
    Cwlog* log = GetTraceLog();
    if (log->IsEnabled()) log->Print("text region Segment flags = %d", m_flags.GetValue());
    int huffman = m_flags.GetFlag(Cwjb2textregionflags::kHuffman);
    int refine = m_flags.GetFlag(Cwjb2textregionflags::kRefinement);
    int refTemplate = m_flags.GetFlag(Cwjb2textregionflags::kRefTemplate);
    if (huffman) {
        m_huffmanflags.SetFlags(static_cast<int>(reader->ReadUnsigned(2)));
        if (log->IsEnabled()) log->Print("text region segment Huffman flags = %d", m_huffmanflags.GetValue());
    }
    // These two x, y pairs exist for refinement template 0 alone. In other cases the bytes here
    // already belong to the instance count.
    if (refine && refTemplate == 0) {
        m_ratx[0] = static_cast<short>(reader->ReadSignedByte());
        m_raty[0] = static_cast<short>(reader->ReadSignedByte());
        m_ratx[1] = static_cast<short>(reader->ReadSignedByte());
        m_raty[1] = static_cast<short>(reader->ReadSignedByte());
    }
    m_instancecount = reader->ReadInt32();
    if (log->IsEnabled()) {
        log->Print("noOfSymbolInstances = %d", m_instancecount);
        log->Print("noOfReferredToSegments = %d", m_header != nullptr ? m_header->m_referredcount : 0);
    }
    // One test covers the header reads above, since a read past the end gives 0 and leaves the
    // overrun flag set.
    if (reader->HasOverrun() || m_instancecount < 0) return Malformed(__LINE__);

    std::vector<Cwjb2bmp*> symbols = InputSymbols(m_decoder, m_header.get(), nullptr);
    if (static_cast<std::int64_t>(symbols.size()) > kMaxSymbols) return Malformed(__LINE__);
    int codeLength = Jb2CodeLength(static_cast<std::int64_t>(symbols.size()));

    Cwjb2bmp::TextRegionParams p;
    // Declared outside the branch because p.symbolCodes points into it until the region has been
    // drawn.
    std::vector<Cwjb2huffmanrow> symbolCodes;
    if (huffman) {
        using F = Cwjb2textregionhuffmanflags;
        p.tableFS = Select(m_huffmanflags.GetFlag(F::kFS), {6, 7});
        p.tableDS = Select(m_huffmanflags.GetFlag(F::kDS), {8, 9, 10});
        p.tableDT = Select(m_huffmanflags.GetFlag(F::kDT), {11, 12, 13});
        if (p.tableFS == nullptr || p.tableDS == nullptr || p.tableDT == nullptr) return Malformed(__LINE__);
        if (refine) {
            p.tableRDW = Select(m_huffmanflags.GetFlag(F::kRDW), {14, 15});
            p.tableRDH = Select(m_huffmanflags.GetFlag(F::kRDH), {14, 15});
            p.tableRDX = Select(m_huffmanflags.GetFlag(F::kRDX), {14, 15});
            p.tableRDY = Select(m_huffmanflags.GetFlag(F::kRDY), {14, 15});
            p.tableRSize = Select(m_huffmanflags.GetFlag(F::kRSize), {1});
            if (p.tableRDW == nullptr || p.tableRDH == nullptr || p.tableRDX == nullptr || p.tableRDY == nullptr ||
                p.tableRSize == nullptr)
                return Malformed(__LINE__);
        }
        // The symbol ID table: run-code lengths, then each symbol's code length in runs.
        reader->AlignToByte();
        Cwjb2huffmanrow runRows[36];
        for (int i = 0; i < 35; ++i) {
            int length = static_cast<int>(reader->ReadBits(4));
            // Rows 0 to 31 are code lengths themselves. The other three pack the kind of run and
            // its count into one value: from 259 with 2 extra bits, 3 to 6 repeats of the last
            // length; from 515 with 3 bits, 3 to 10 zeros; from 523 with 7 bits, 11 to 138 zeros.
            if (i < 32)
                runRows[i] = {i, length, 0, 0};
            else if (i == 32)
                runRows[i] = {259, length, 2, 0};
            else if (i == 33)
                runRows[i] = {515, length, 3, 0};
            else
                runRows[i] = {523, length, 7, 0};
        }
        runRows[35] = {0, 0, kHuffEnd, 0};
        // The count leaves out the closing kHuffEnd row, which marks the end of the table and has
        // no code.
        Cwjb2huffmandecoder::AssignCodes(runRows, 35);
        int count = static_cast<int>(symbols.size());
        symbolCodes.reserve(static_cast<std::size_t>(count) + 1);
        while (static_cast<int>(symbolCodes.size()) < count) {
            Cwjb2decoderesult* r = m_huffman->Decode(runRows);
            if (!r->m_valid || reader->HasOverrun()) return Malformed(__LINE__);
            int value = r->m_value;
            int repeat = 1;
            int length = value;
            // A value of 519 is a run of 7 symbols with length 0.
            if (value > 512) {
                repeat = value - 512;
                length = 0;
            } else if (value > 256) {
                if (symbolCodes.empty()) return Malformed(__LINE__);  // nothing to repeat
                // A value of 260 repeats the last length 4 times, which is why a run of this kind
                // can't come first.
                repeat = value - 256;
                length = symbolCodes.back().prefixLength;
            }
            // A run that reaches past the last symbol is cut off there and not refused, so the
            // table has exactly one row for each symbol.
            for (int i = 0; i < repeat && static_cast<int>(symbolCodes.size()) < count; ++i) {
                int index = static_cast<int>(symbolCodes.size());
                // The row's value is the symbol's index and it has no extra bits, so decoding a
                // code yields the ID directly.
                symbolCodes.push_back({index, length, 0, 0});
            }
        }
        symbolCodes.push_back({0, 0, kHuffEnd, 0});
        Cwjb2huffmandecoder::AssignCodes(symbolCodes.data(), count);
        reader->AlignToByte();
        // Taken after the last push_back, as a growing vector could move its rows and leave the
        // pointer dangling.
        p.symbolCodes = symbolCodes.data();
    } else {
        // The code length sizes the symbol ID contexts, so it has to match the p.symbolCodeLength
        // used for drawing.
        m_arith->ResetIntStats(codeLength);
        m_arith->Start();
    }
    // Done in Huffman regions as well: their refinement data are arithmetic-coded, see
    // RefineHuffman.
    if (refine) m_arith->ResetRefinementStats(refTemplate, nullptr);

    std::unique_ptr<Cwjb2bmp> region(MakeRegionBitmap());
    if (region == nullptr) return comerr_getno();
    p.huffman = huffman;
    p.refine = refine;
    p.instances = m_instancecount;
    p.logStrips = m_flags.GetFlag(Cwjb2textregionflags::kLogStrips);
    p.symbolCount = static_cast<int>(symbols.size());
    p.symbolCodeLength = codeLength;
    p.symbols = symbols.data();
    p.defaultPixel = m_flags.GetFlag(Cwjb2textregionflags::kDefaultPixel);
    p.op = m_flags.GetFlag(Cwjb2textregionflags::kOperator);
    p.transposed = m_flags.GetFlag(Cwjb2textregionflags::kTransposed);
    p.corner = m_flags.GetFlag(Cwjb2textregionflags::kCorner);
    p.sOffset = m_flags.GetFlag(Cwjb2textregionflags::kSOffset);
    p.refTemplate = refTemplate;
    p.ratx = m_ratx;
    p.raty = m_raty;
    p.decoder = m_decoder;
    result = region->DecodeTextRegion(p);
    // A failed instance ends the region with what was drawn; the page still gets it.
    (void)result;
    // Ownership of the bitmap leaves this method with release(), so it must not be touched
    // afterwards.
    result = Compose(region.release(), 0);
    if (result < 0) return result;
    reader->AlignToByte();
    return 0;
}

// Decodes the new symbols in classes of equal height and then the runs that tell which symbols are
// exported. The working list starts with the symbols of the referred-to dictionaries and new ones
// are appended, so one numbering serves symbol IDs and export runs alike.
int Cwjb2symboldicseg::ReadData() {
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("==== Read Segment Symbol Dictionary ====");
    Cwjb2streamreader* reader = Reader();
    m_flags.SetFlags(static_cast<int>(reader->ReadUnsigned(2)));
    Cwlog* log = GetTraceLog();
    if (log->IsEnabled()) log->Print("symbolDictionaryFlags = %d", m_flags.GetValue());
    using F = Cwjb2symboldicflags;
    int huffman = m_flags.GetFlag(F::kHuffman);
    int refAgg = m_flags.GetFlag(F::kRefAgg);
    int sdTemplate = m_flags.GetFlag(F::kTemplate);
    int refTemplate = m_flags.GetFlag(F::kRefTemplate);
    if (!huffman) {
        // Template 0 has four adaptive pixels, the other templates one. Huffman dictionaries have
        // none in their header, so nothing may be read for them.
        int pairs = sdTemplate == 0 ? 4 : 1;
        for (int i = 0; i < pairs; ++i) {
            m_atx[i] = static_cast<short>(reader->ReadSignedByte());
            m_aty[i] = static_cast<short>(reader->ReadSignedByte());
        }
    }
    if (refAgg && refTemplate == 0) {
        m_ratx[0] = static_cast<short>(reader->ReadSignedByte());
        m_raty[0] = static_cast<short>(reader->ReadSignedByte());
        m_ratx[1] = static_cast<short>(reader->ReadSignedByte());
        m_raty[1] = static_cast<short>(reader->ReadSignedByte());
    }
    m_exportedcount = reader->ReadInt32();
    m_newcount = reader->ReadInt32();
    if (log->IsEnabled()) {
        log->Print("noOfExportedSymbols = %d", m_exportedcount);
        log->Print("noOfNewSymbols = %d", m_newcount);
    }
    if (reader->HasOverrun() || m_exportedcount < 0 || m_newcount < 0) return Malformed(__LINE__);

    Cwjb2symboldicseg* last = nullptr;
    std::vector<Cwjb2bmp*> symbols = InputSymbols(m_decoder, m_header.get(), &last);
    int inputCount = static_cast<int>(symbols.size());
    // Summed in 64 bits, since a new-symbol count near 2^31 would overflow an int before the limit
    // is tested.
    std::int64_t total = static_cast<std::int64_t>(inputCount) + m_newcount;
    if (total > kMaxSymbols || m_exportedcount > total) return Malformed(__LINE__);
    // Based on the final total and not on the symbols decoded so far, so an ID has the same length
    // throughout the dictionary.
    int codeLength = Jb2CodeLength(total);

    const Cwjb2huffmanrow* tableDH = nullptr;
    const Cwjb2huffmanrow* tableDW = nullptr;
    const Cwjb2huffmanrow* tableBMSize = nullptr;
    const Cwjb2huffmanrow* tableAggInst = nullptr;
    int contextUsed = m_flags.GetFlag(F::kContextUsed);
    if (huffman) {
        tableDH = Select(m_flags.GetFlag(F::kDH), {4, 5});
        tableDW = Select(m_flags.GetFlag(F::kDW), {2, 3});
        tableBMSize = Select(m_flags.GetFlag(F::kBMSize), {1});
        tableAggInst = Select(m_flags.GetFlag(F::kAggInst), {1});
        if (tableDH == nullptr || tableDW == nullptr || tableBMSize == nullptr || tableAggInst == nullptr)
            return Malformed(__LINE__);
    } else {
        // Contexts kept by the last referred-to dictionary are passed when the flag asks for them
        // and such a dictionary was found; otherwise null is passed.
        m_arith->ResetGenericStats(sdTemplate, contextUsed && last ? last->m_retainedgeneric.get() : nullptr);
        m_arith->ResetIntStats(codeLength);
        m_arith->Start();
    }
    if (refAgg)
        m_arith->ResetRefinementStats(refTemplate, contextUsed && last ? last->m_retainedrefinement.get() : nullptr);

    // At most 65536 entries are reserved up front, so a large count in the header does not claim
    // memory that the data may never fill. The list can still grow beyond that.
    symbols.reserve(static_cast<std::size_t>(std::min<std::int64_t>(total, 1 << 16)));
    auto decodeInt = [&](const Cwjb2huffmanrow* table, int which) -> Cwjb2decoderesult* {
        return huffman ? m_huffman->Decode(table) : m_arith->DecodeInt(which);
    };
    auto damaged = [&]() { return reader->HasOverrun() || (!huffman && m_arith->IsExhausted()); };
    // Callers give up the bitmap before or on this call: m_symbols takes it over for the segment,
    // and the working list makes it reachable by ID for the symbols after it.
    auto keep = [&](Cwjb2bmp* bitmap) {
        m_symbols.AddItem(bitmap);
        symbols.push_back(bitmap);
    };
    int segmentEnd = DataEnd();
    int decoded = 0;
    std::int64_t classHeight = 0;
    std::vector<int> widths;
    while (decoded < m_newcount) {
        Cwjb2decoderesult* r = decodeInt(tableDH, kIADH);
        if (!r->m_valid || damaged()) return Malformed(__LINE__);
        if (r->m_value < 0 && -static_cast<std::int64_t>(r->m_value) >= classHeight) {
            if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("Bad delta-height value in JBIG2 symbol dictionary");
            comerr_set(-200, nullptr, __LINE__);
            com_debughook();
        }
        classHeight += r->m_value;
        // A height of 0 passes, such as 10 with a delta of -10, while -11 is refused here. The
        // upper bound keeps the cast to int exact.
        if (classHeight < 0 || classHeight > 0x7FFFFFFF) return Malformed(__LINE__);
        // Widths start again from 0 in a new class and add up within it: deltas 10, 3 and -2 give
        // widths 10, 13 and 11.
        std::int64_t symWidth = 0;
        std::int64_t totalWidth = 0;
        widths.clear();
        for (;;) {
            r = decodeInt(tableDW, kIADW);
            if (damaged()) return Malformed(__LINE__);
            // An out-of-band value closes the class. Damage is tested before it, so that running
            // out of data is not taken for a normal end.
            if (!r->m_valid) break;
            // The class needs its closing value even after the last new symbol; another width
            // there is damaged data.
            if (decoded >= m_newcount) return Malformed(__LINE__);
            if (r->m_value < 0 && -static_cast<std::int64_t>(r->m_value) >= symWidth) {
                com_debughook();
                if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("Bad delta-width value in JBIG2 symbol dictionary");
                comerr_set(-23, nullptr, __LINE__);
                return -23;
            }
            symWidth += r->m_value;
            // Both factors are below 2^31, so the 64-bit product can't overflow before it is
            // compared. After this the casts to int are exact.
            if (symWidth > 0x7FFFFFFF || symWidth * classHeight > Cwjb2bmp::kMaxPixels) return Malformed(__LINE__);
            int w = static_cast<int>(symWidth);
            int h = static_cast<int>(classHeight);
            if (huffman && !refAgg) {
                // Just the width is known at this point. The pixels follow once the class is
                // closed, so the symbols join the list there.
                widths.push_back(w);
                totalWidth += w;
                if (totalWidth * classHeight > Cwjb2bmp::kMaxPixels) return Malformed(__LINE__);
            } else if (refAgg) {
                r = decodeInt(tableAggInst, kIAAI);
                if (!r->m_valid || damaged()) return Malformed(__LINE__);
                int instances = r->m_value;
                std::unique_ptr<Cwjb2bmp> bitmap(Cwjb2bmp::Make(w, h, m_arith, m_huffman, m_mmr));
                if (bitmap == nullptr) return comerr_getno();
                // A single instance has a short form: an ID and two offsets, with no strips and no
                // size deltas, because the result has the class height and the width just decoded.
                if (instances == 1) {
                    int id, rdx, rdy;
                    if (huffman) {
                        id = static_cast<int>(reader->ReadBits(codeLength));
                        rdx = m_huffman->Decode(Jb2StandardTable(15))->m_value;
                        rdy = m_huffman->Decode(Jb2StandardTable(15))->m_value;
                    } else {
                        id = m_arith->DecodeIaid(codeLength);
                        rdx = m_arith->DecodeInt(kIARDX)->m_value;
                        rdy = m_arith->DecodeInt(kIARDY)->m_value;
                    }
                    // The list grows as symbols are kept, so an ID can name input symbols and
                    // those already finished: with 10 input and 3 new ones, 0 to 12. A symbol
                    // can't refer to itself or a later one.
                    if (id < 0 || id >= static_cast<int>(symbols.size()) || damaged()) return Malformed(__LINE__);
                    int result;
                    if (huffman) {
                        // The refinement data size precedes the refinement data.
                        int size = m_huffman->Decode(Jb2StandardTable(1))->m_value;
                        if (damaged()) return Malformed(__LINE__);
                        result = RefineHuffman(m_decoder, bitmap.get(), refTemplate, symbols[id], rdx, rdy, m_ratx,
                                               m_raty, size, segmentEnd);
                    } else {
                        result = bitmap->DecodeRefinement(refTemplate, symbols[id], rdx, rdy, m_ratx, m_raty);
                    }
                    if (result < 0) return result;
                } else {
                    if (instances <= 0) return Malformed(__LINE__);
                    Cwjb2bmp::TextRegionParams p;
                    p.huffman = huffman;
                    p.refine = 1;
                    p.instances = instances;
                    // One row per strip, so the text region reads no row offset for its instances.
                    p.logStrips = 0;
                    p.corner = 1;  // top left, not transposed, OR onto 0
                    p.symbolCount = static_cast<int>(symbols.size());
                    p.symbolCodeLength = codeLength;
                    // Fetched anew for each aggregated symbol, because keep may have moved the
                    // list since the last one.
                    p.symbols = symbols.data();
                    p.tableFS = Jb2StandardTable(6);
                    p.tableDS = Jb2StandardTable(8);
                    p.tableDT = Jb2StandardTable(11);
                    p.tableRDW = p.tableRDH = p.tableRDX = p.tableRDY = Jb2StandardTable(15);
                    p.tableRSize = Jb2StandardTable(1);
                    p.refTemplate = refTemplate;
                    p.ratx = m_ratx;
                    p.raty = m_raty;
                    p.decoder = m_decoder;
                    // A failed instance leaves the symbol with what was drawn.
                    bitmap->DecodeTextRegion(p);
                    // Running out of data ends the dictionary, whereas another failure, such as an
                    // invalid symbol ID, costs just the rest of this symbol.
                    if (damaged()) return Malformed(__LINE__);
                }
                keep(bitmap.release());
            } else {
                std::unique_ptr<Cwjb2bmp> bitmap(Cwjb2bmp::Make(w, h, m_arith, m_huffman, m_mmr));
                if (bitmap == nullptr) return comerr_getno();
                int result = bitmap->DecodeGeneric(0, sdTemplate, 0, 0, nullptr, m_atx, m_aty, 0);
                if (result < 0) return result;
                keep(bitmap.release());
            }
            ++decoded;
        }
        if (huffman && !refAgg) {
            // The class's symbols are cut from one collective bitmap.
            Cwjb2decoderesult* size = m_huffman->Decode(tableBMSize);
            if (!size->m_valid || damaged()) return Malformed(__LINE__);
            // The size also selects the coding: above 0 it is the byte count of MMR data, 0 means
            // uncompressed rows, and a negative value is refused.
            int bmSize = size->m_value;
            reader->AlignToByte();
            int w = static_cast<int>(totalWidth);
            int h = static_cast<int>(classHeight);
            std::unique_ptr<Cwjb2bmp> collective(Cwjb2bmp::Make(w, h, m_arith, m_huffman, m_mmr));
            if (collective == nullptr) return comerr_getno();
            if (bmSize > 0) {
                if (bmSize > reader->Remaining()) return Malformed(__LINE__);
                int start = reader->GetPosition();
                // The MMR decoder is held to this bitmap's bytes and then given the segment end
                // back. The reader is placed by the size, so unused bytes at the end are skipped.
                m_mmr->SetLimit(start + bmSize);
                int result = collective->DecodeGeneric(1, 0, 0, 0, nullptr, m_atx, m_aty, bmSize);
                m_mmr->SetLimit(segmentEnd);
                if (result < 0) return result;
                reader->SetPosition(start + bmSize);
            } else if (bmSize == 0) {
                // Rows are padded to whole bytes: a total width of 13 takes 2 bytes, and the test
                // of x against w drops the 3 padding bits.
                std::int64_t rowBytes = (totalWidth + 7) / 8;
                // Tested for the whole bitmap before the first row, so a short segment is refused
                // without a partly filled class.
                if (rowBytes * h > reader->Remaining()) return Malformed(__LINE__);
                for (int y = 0; y < h; ++y) {
                    for (std::int64_t b = 0; b < rowBytes; ++b) {
                        int byte = reader->ReadByte();
                        for (int bit = 0; bit < 8; ++bit) {
                            std::int64_t x = b * 8 + bit;
                            // Writes the 1 bits alone and so relies on Make giving a blank bitmap.
                            if (x < w && (byte & (0x80 >> bit))) collective->SetPixel(static_cast<int>(x), y, 1);
                        }
                    }
                }
            } else {
                return Malformed(__LINE__);
            }
            // Slices follow the order in which the widths were decoded: 10, 13 and 11 are cut at x
            // 0, 10 and 23, which keeps the IDs in data order.
            int x = 0;
            for (std::size_t i = 0; i < widths.size(); ++i) {
                Cwjb2bmp* slice = collective->Slice(x, widths[i], h);
                if (slice == nullptr) return -201;
                keep(slice);
                x += widths[i];
            }
        }
    }

    // Export flags: runs alternate between not exported and exported.
    m_exported.clear();
    // The first run is one of symbols not exported. With 3 input and 4 new symbols, the runs 3 and
    // 4 export just the new ones.
    int exportFlag = 0;
    std::int64_t index = 0;
    // Input symbols are counted too, so a dictionary can export symbols it took from another one.
    int allCount = static_cast<int>(symbols.size());
    // Runs of 0 are allowed, but no more of them than symbols.
    for (std::int64_t runs = 0; index < allCount; ++runs) {
        // A run of 0 does not move the index, so without this bound a series of them would keep
        // the loop going. For 7 symbols up to 17 runs are read.
        if (runs > 2 * static_cast<std::int64_t>(allCount) + 2) return Malformed(__LINE__);
        Cwjb2decoderesult* r = huffman ? m_huffman->Decode(Jb2StandardTable(1)) : m_arith->DecodeInt(kIAEX);
        // A run may not be longer than the symbols left, so the index ends exactly at the count
        // and the copying below stays inside the list.
        if (!r->m_valid || damaged() || r->m_value < 0 || r->m_value > allCount - index) return Malformed(__LINE__);
        if (exportFlag) {
            // The header's count is an upper bound here; exporting fewer symbols is accepted.
            if (static_cast<std::int64_t>(m_exported.size()) + r->m_value > m_exportedcount)
                return Malformed(__LINE__);
            for (int i = 0; i < r->m_value; ++i) m_exported.push_back(symbols[static_cast<std::size_t>(index + i)]);
        }
        index += r->m_value;
        // Switches after an empty run as well, so a leading 0 makes the first symbols exported
        // ones.
        exportFlag ^= 1;
    }
    // The contexts are copied because a later segment resets those of the arithmetic decoder. A
    // dictionary that refers to this one can then start from the copies.
    if (!huffman && m_flags.GetFlag(F::kContextRetained)) {
        m_retainedgeneric.reset(new Cwjb2arithdecoderstats(m_arith->m_genericstats->GetCount()));
        m_arith->m_genericstats->CopyTo(m_retainedgeneric.get());
        if (refAgg) {
            m_retainedrefinement.reset(new Cwjb2arithdecoderstats(m_arith->m_refinementstats->GetCount()));
            m_arith->m_refinementstats->CopyTo(m_retainedrefinement.get());
        }
    }
    reader->AlignToByte();
    return 0;
}
