// Pattern dictionaries and halftone regions.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/jbig2/jb2onepattern.h"
#include "cad/pdfimport/jbig2/jb2segment.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// More patterns than this are damaged data.
constexpr std::int64_t kMaxPatterns = std::int64_t{1} << 16;

}  // namespace

int Cwjb2patterndicseg::ReadData() {
    Cwjb2streamreader* reader = Reader();
    m_flags.SetFlags(reader->ReadByte());
    m_patternwidth = reader->ReadByte();
    m_patternheight = reader->ReadByte();
    std::uint32_t graymax = reader->ReadUnsigned(4);
    if (GetTraceLog()->IsEnabled()) {
        GetTraceLog()->Print("pattern Dictionary flags = %d", m_flags.GetValue());
        GetTraceLog()->Print("pattern dictionary size = %d, %d", m_patternwidth, m_patternheight);
        GetTraceLog()->Print("grey max = %u", graymax);
    }
    if (reader->HasOverrun() || graymax >= kMaxPatterns) return Malformed(__LINE__);
    m_graymax = static_cast<int>(graymax);
    m_patterncount = m_graymax + 1;
    int mmr = m_flags.GetFlag(Cwjb2patterndicflags::kMmr);
    int pdTemplate = m_flags.GetFlag(Cwjb2patterndicflags::kTemplate);
    if (!mmr) {
        m_arith->ResetGenericStats(pdTemplate, nullptr);
        m_arith->Start();
    }
    short atx[4] = {static_cast<short>(-m_patternwidth), -3, 2, -2};
    short aty[4] = {0, -1, -2, -2};
    std::unique_ptr<Cwjb2bmp> collective(
        Cwjb2bmp::Make(m_patterncount * m_patternwidth, m_patternheight, m_arith, m_huffman, m_mmr));
    // Made all 0, and left untouched where the data leave it blank.
    if (collective == nullptr) return comerr_getno();
    int result = collective->DecodeGeneric(mmr, pdTemplate, 0, 0, nullptr, atx, aty, m_header->m_datalength - 7);
    if (result < 0) return result;
    for (int i = 0; i < m_patterncount; ++i) {
        Cwjb2bmp* pattern = collective->Slice(i * m_patternwidth, m_patternwidth, m_patternheight);
        if (pattern == nullptr) return -201;
        m_patterns.AddItem(pattern);
    }
    return 0;
}

int Cwjb2htoneregionseg::ReadData() {
    int result = Cwjb2regionseg::ReadData();
    if (result < 0) return result;
    Cwjb2streamreader* reader = Reader();
    m_flags.SetFlags(reader->ReadByte());
    std::uint32_t gridWidth = reader->ReadUnsigned(4);
    std::uint32_t gridHeight = reader->ReadUnsigned(4);
    std::int64_t gridX = reader->ReadInt32();
    std::int64_t gridY = reader->ReadInt32();
    std::int64_t stepX = static_cast<short>(reader->ReadUnsigned(2));
    std::int64_t stepY = static_cast<short>(reader->ReadUnsigned(2));
    if (GetTraceLog()->IsEnabled()) {
        GetTraceLog()->Print("Halftone region Segment flags = %d", m_flags.GetValue());
        GetTraceLog()->Print("Grid pos and size = %d,%d %u,%u", static_cast<int>(gridX), static_cast<int>(gridY),
                             gridWidth, gridHeight);
        GetTraceLog()->Print("step size = %d,%d", static_cast<int>(stepX), static_cast<int>(stepY));
    }
    if (reader->HasOverrun()) return Malformed(__LINE__);
    if (m_header->m_referredcount != 1) {
        if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("Error in halftone Segment. refSegs should == 1");
        return Malformed(__LINE__);
    }
    Cwjb2seg* referred = m_decoder->FindSegment(static_cast<int>(m_header->m_referred[0]));
    if (referred == nullptr || referred->GetHeader()->m_segmenttype != 16) {
        if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("Error in halftone Segment. Bad dictionary reference");
        return Malformed(__LINE__);
    }
    auto* dictionary = static_cast<Cwjb2patterndicseg*>(referred);
    if (dictionary->m_patterns.GetCount() == 0) return Malformed(__LINE__);
    // The grid is bounded by the region it covers (a turned grid covers at most a few
    // times its area). Counted from what can be made, so that the bounds stay within 64
    // bits: sides of 2^32 cells, and a region over the bitmap limit, which is refused
    // when it is made.
    const std::int64_t cells = static_cast<std::int64_t>(
        std::min<std::uint64_t>(std::uint64_t{gridWidth} * gridHeight, Cwjb2bmp::kMaxPixels + 1));
    const std::int64_t regionPixels =
        std::min<std::int64_t>(static_cast<std::int64_t>(m_regionwidth) * m_regionheight, Cwjb2bmp::kMaxPixels);
    if (cells > 4 * regionPixels + 65536 || cells > Cwjb2bmp::kMaxPixels) return Malformed(__LINE__);

    int bitsPerPixel = Jb2CodeLength(dictionary->m_patterncount);
    const Cwjb2bmp* first = dictionary->m_patterns.Bitmap(0);
    int patternWidth = first->GetWidth();
    int patternHeight = first->GetHeight();
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("pattern size = %d, %d", patternWidth, patternHeight);
    // Drawing every cell costs its pattern's pixels: a grid that would paint the region
    // many times over is damaged data, not a halftone.
    if (cells * (static_cast<std::int64_t>(patternWidth) * patternHeight) > 16 * regionPixels + (std::int64_t{1} << 24))
        return Malformed(__LINE__);
    int mmr = m_flags.GetFlag(Cwjb2htoneregionflags::kMmr);
    int htTemplate = m_flags.GetFlag(Cwjb2htoneregionflags::kTemplate);
    int enableSkip = m_flags.GetFlag(Cwjb2htoneregionflags::kEnableSkip);
    if (mmr && static_cast<std::int64_t>(gridHeight) * bitsPerPixel > static_cast<std::int64_t>(reader->Remaining()) * 8)
        return Malformed(__LINE__);  // every MMR row takes at least one bit
    if (!mmr) {
        m_arith->ResetGenericStats(htTemplate, nullptr);
        m_arith->Start();
    }
    std::unique_ptr<Cwjb2bmp> region(MakeRegionBitmap());
    if (region == nullptr) return comerr_getno();
    // Made all 0: only a region of 1s is filled.
    if (m_flags.GetFlag(Cwjb2htoneregionflags::kDefaultPixel) == 1) region->Fill(1);
    // A grid of no columns or no rows has no cells to decode or draw, and its other
    // side can be millions long.
    if (cells == 0) return Compose(region.release(), 0);

    int gw = static_cast<int>(gridWidth);
    int gh = static_cast<int>(gridHeight);
    auto cellX = [&](int mg, int ng) { return (gridX + mg * stepY + ng * stepX) >> 8; };
    auto cellY = [&](int mg, int ng) { return (gridY + mg * stepX - ng * stepY) >> 8; };
    std::unique_ptr<Cwjb2bmp> skip;
    // With one pattern no plane is decoded, and a skipped cell lies outside the region.
    if (enableSkip && bitsPerPixel > 0) {
        skip.reset(Cwjb2bmp::Make(gw, gh, m_arith, m_huffman, m_mmr));
        if (skip == nullptr) return comerr_getno();
        for (int mg = 0; mg < gh; ++mg)
            for (int ng = 0; ng < gw; ++ng) {
                std::int64_t x = cellX(mg, ng);
                std::int64_t y = cellY(mg, ng);
                if (x + patternWidth <= 0 || x >= m_regionwidth || y + patternHeight <= 0 || y >= m_regionheight)
                    skip->SetPixel(ng, mg, 1);
            }
    }
    // The values (four bytes a cell) are made once a plane has decoded, so that a grid
    // whose data are missing fails before it takes that memory; a dictionary of one
    // pattern codes its values in no plane, and every cell is pattern 0.
    std::vector<std::uint32_t> gray;
    auto makeGray = [&]() -> int {
        if (!gray.empty()) return 0;
        try {
            gray.assign(static_cast<std::size_t>(cells), 0);
        } catch (const std::bad_alloc&) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        return 0;
    };
    std::unique_ptr<Cwjb2bmp> plane(Cwjb2bmp::Make(gw, gh, m_arith, m_huffman, m_mmr));
    if (plane == nullptr) return comerr_getno();
    short atx[4] = {static_cast<short>(htTemplate <= 1 ? 3 : 2), -3, 2, -2};
    short aty[4] = {-1, -1, -2, -2};
    for (int j = bitsPerPixel - 1; j >= 0; --j) {
        plane->Fill(0);
        result = plane->DecodeGeneric(mmr, htTemplate, 0, enableSkip, skip.get(), atx, aty, -1);
        if (result < 0) return result;
        if ((result = makeGray()) < 0) return result;
        for (int mg = 0; mg < gh; ++mg)
            for (int ng = 0; ng < gw; ++ng) {
                std::uint32_t& v = gray[static_cast<std::size_t>(mg) * gw + ng];
                std::uint32_t b = static_cast<std::uint32_t>(plane->GetPixel(ng, mg));
                v = (v << 1) | (b ^ (v & 1));
            }
    }
    int op = m_flags.GetFlag(Cwjb2htoneregionflags::kOperator);
    // One pattern on an unturned grid: every grid row draws the same band of cells at its
    // own height, after the rows above. The band's cells are drawn once, into what the
    // band does to the region under the operator, which is then laid on every grid row:
    // the cost is the grid's width and height instead of its area.
    if (bitsPerPixel == 0 && stepY == 0) {
        const Cwjb2bmp* only = dictionary->m_patterns.Bitmap(0);
        // OR, XOR and XNOR leave what no cell covers as it is when laid with OR, XOR and
        // XOR from 0s, AND when laid with AND from 1s. REPLACE clears what the band's cells
        // cover (a mask of 0s there on 1s, laid with AND) and then sets their pixels (OR).
        const int bandOp = op == 3 ? 2 : op == 4 ? 0 : op;
        std::unique_ptr<Cwjb2bmp> band(Cwjb2bmp::Make(m_regionwidth, patternHeight, nullptr, nullptr, nullptr));
        std::unique_ptr<Cwjb2bmp> keep, blank;
        if (op == 4) {
            keep.reset(Cwjb2bmp::Make(m_regionwidth, patternHeight, nullptr, nullptr, nullptr));
            blank.reset(Cwjb2bmp::Make(patternWidth, patternHeight, nullptr, nullptr, nullptr));
            if (keep == nullptr || blank == nullptr) return comerr_getno();
            keep->Fill(1);
        }
        if (band == nullptr) return comerr_getno();
        if (op == 1) band->Fill(1);
        // Cells outside the region (the skipped ones among them) are clipped away.
        for (int ng = 0; ng < gw; ++ng) {
            const std::int64_t x = cellX(0, ng);
            if (x < -0x40000000 || x > 0x40000000) continue;
            band->Combine(only, static_cast<int>(x), 0, op);
            if (keep != nullptr) keep->Combine(blank.get(), static_cast<int>(x), 0, 4);
        }
        for (int mg = 0; mg < gh; ++mg) {
            const std::int64_t y = cellY(mg, 0);
            if (y < -0x40000000 || y > 0x40000000) continue;
            if (keep != nullptr) region->Combine(keep.get(), 0, static_cast<int>(y), 1);
            region->Combine(band.get(), 0, static_cast<int>(y), bandOp);
        }
        return Compose(region.release(), 0);
    }
    if (bitsPerPixel == 0) {
        const Jb2Grid grid{gridX, gridY, stepX, stepY, gw, gh};
        if ((result = Jb2DrawOnePattern(region.get(), *dictionary->m_patterns.Bitmap(0), grid, op)) < 0) return result;
        return Compose(region.release(), 0);
    }
    if ((result = makeGray()) < 0) return result;
    for (int mg = 0; mg < gh; ++mg)
        for (int ng = 0; ng < gw; ++ng) {
            if (enableSkip && skip->GetPixel(ng, mg)) continue;
            std::uint32_t v = gray[static_cast<std::size_t>(mg) * gw + ng];
            // A value no pattern stands for is damaged data.
            if (v > static_cast<std::uint32_t>(dictionary->m_graymax)) return Malformed(__LINE__);
            std::int64_t x = cellX(mg, ng);
            std::int64_t y = cellY(mg, ng);
            if (x < -0x40000000 || x > 0x40000000 || y < -0x40000000 || y > 0x40000000) continue;
            region->Combine(dictionary->m_patterns.Bitmap(static_cast<int>(v)), static_cast<int>(x),
                            static_cast<int>(y), op);
        }
    return Compose(region.release(), 0);
}
