// Generic region decoding (MMR and arithmetic, templates 0 to 3, typical prediction,
// skip bitmap), generic refinement (templates 0 and 1), and the generic region segment.
#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/jbig2/jb2segment.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// A pixel of the row buffers: not a character type, so that writing one cannot alias
// the arithmetic decoder's registers and they stay in machine registers.
using Pel = std::uint16_t;

// Row buffers hold one value per pixel with this margin on both sides, so that the
// neighbourhood windows and adaptive pixels (offsets -128 to 127) need no bounds checks.
constexpr int kMargin = 136;

const int kTypicalContext[4] = {0x3953, 0x079A, 0x00E3, 0x018A};

// The coded data of a region ended long before the region did.
int Exhausted(int line) {
    comerr_set(-23, nullptr, line);
    return -23;
}

struct RowBuffers {
    // Zeroed by calloc: rows of a wide region that the decoding never reaches (it ends
    // at exhausted data) are never written, so their pages are never made.
    Cwjb2bytes store;
    Pel* rows[3];  // y, y - 1, y - 2
    int width;
    int advanced = 0;
    explicit RowBuffers(int w) : width(w) {
        const std::size_t row = static_cast<std::size_t>(w) + 2 * kMargin;
        if (!store.Allocate(3 * row * sizeof(Pel))) throw std::bad_alloc();
        Pel* first = reinterpret_cast<Pel*>(store.data());
        for (int i = 0; i < 3; ++i) rows[i] = first + static_cast<std::size_t>(i) * row + kMargin;
    }
    // Moves y to y - 1 and y - 1 to y - 2; the new row y starts all 0.
    void Advance() {
        Pel* oldest = rows[2];
        rows[2] = rows[1];
        rows[1] = rows[0];
        rows[0] = oldest;
        // The first three rows are still as calloc gave them.
        if (++advanced > 3) std::fill(rows[0], rows[0] + width, 0);
    }
};

template <typename At>
struct RowContext {
    Pel* r0;
    const Pel* r1;
    const Pel* r2;
    Cwjb2arithdecoder* arith;
    Cwjb2arithdecoderstats* stats;
    const Cwjb2bmp* skip;
    int y;
    int width;
    At& at;
};

// One row of a template: the window of the row two above spans n2 pixels from x + lo2
// and stands at bit s2, the row above n1 pixels from x + lo1 at bit s1, the row itself
// the n0 pixels left of x at bit s0; the adaptive pixels take the lowest bits. Each
// window is shifted by one pixel per step and takes the next pixel at its right end.
template <bool checked, int lo2, int n2, int s2, int lo1, int n1, int s1, int n0, int s0, int atCount, typename At>
int DecodeRow(RowContext<At>& c) {
    unsigned w2 = 0, w1 = 0, w0 = 0;
    for (int i = 0; i < n2; ++i) w2 = (w2 << 1) | c.r2[lo2 + i];
    for (int i = 0; i < n1; ++i) w1 = (w1 << 1) | c.r1[lo1 + i];
    for (int x = 0; x < c.width; ++x) {
        // Data that ended long before a row of millions of pixels did end the row too;
        // the region then fails as exhausted at its next row. The pixels decoded are told.
        if ((x & 0xFFF) == 0xFFF && c.arith->IsExhausted()) return x;
        int bit = 0;
        if (!checked || c.skip == nullptr || !c.skip->GetPixel(x, c.y)) {
            unsigned cx = (w2 << s2) | (w1 << s1) | (w0 << s0);
            for (int i = 0; i < atCount; ++i) cx |= c.at(i, x) << (atCount - 1 - i);
            bit = c.arith->DecodeBit(static_cast<int>(cx), c.stats);
            c.r0[x] = static_cast<Pel>(bit);
        }
        if (n2 > 0) w2 = ((w2 << 1) | c.r2[x + lo2 + n2]) & ((1u << n2) - 1);
        w1 = ((w1 << 1) | c.r1[x + lo1 + n1]) & ((1u << n1) - 1);
        w0 = ((w0 << 1) | static_cast<unsigned>(bit)) & ((1u << n0) - 1);
    }
    return c.width;
}

template <bool checked, typename At>
int DecodeTemplateRow(int gbTemplate, RowContext<At>& c) {
    switch (gbTemplate) {
        case 0: return DecodeRow<checked, -1, 3, 13, -2, 5, 8, 4, 4, 4>(c);
        case 1: return DecodeRow<checked, -1, 4, 9, -2, 5, 4, 3, 1, 1>(c);
        case 2: return DecodeRow<checked, -1, 3, 7, -2, 4, 3, 2, 1, 1>(c);
        default: return DecodeRow<checked, 0, 0, 0, -3, 5, 5, 4, 1, 1>(c);
    }
}

}  // namespace

int Cwjb2bmp::DecodeGeneric(int mmr, int gbTemplate, int typicalPrediction, int skip, const Cwjb2bmp* skipBitmap,
                            const short* atx, const short* aty, int mmrLength) {
    if (mmr) return DecodeGenericMmr(mmrLength);
    return DecodeGenericArith(gbTemplate & 3, typicalPrediction, skip, skipBitmap, atx, aty);
}

void Cwjb2bmp::StoreRow(const std::uint16_t* row, int y, int count) {
    std::int64_t base = static_cast<std::int64_t>(y) * m_width;
    unsigned char* bytes = m_pixels.m_bytes.data();
    for (int x = 0; x < count; ++x) {
        if (row[x]) {
            std::int64_t i = base + x;
            bytes[i >> 3] = static_cast<unsigned char>(bytes[i >> 3] | (1u << (i & 7)));
        }
    }
}

int Cwjb2bmp::DecodeGenericArith(int gbTemplate, int typicalPrediction, int skip, const Cwjb2bmp* skipBitmap,
                                 const short* atx, const short* aty) {
    if (m_width == 0 || m_height == 0) return 0;
    RowBuffers buffers(m_width);
    Cwjb2arithdecoderstats* stats = m_arith->m_genericstats;
    int atCount = gbTemplate == 0 ? 4 : 1;
    int ltp = 0;
    for (int y = 0; y < m_height; ++y) {
        // Data that ended long before the region did end it at the next row: a region
        // of millions of rows would otherwise be decoded from fill bytes.
        if (m_arith->IsExhausted()) return Exhausted(__LINE__);
        buffers.Advance();
        Pel* r0 = buffers.rows[0];
        const Pel* r1 = buffers.rows[1];
        const Pel* r2 = buffers.rows[2];
        if (typicalPrediction) {
            if (m_arith->DecodeBit(kTypicalContext[gbTemplate], stats)) ltp ^= 1;
            if (ltp) {
                // A copy of the row above: its pixels go into the store like a decoded row.
                std::copy(r1, r1 + m_width, r0);
                StoreRow(r0, y, m_width);
                continue;
            }
        }
        // Where each adaptive pixel comes from: a row buffer, or the bitmap for rows
        // further up; the usual case of buffers alone takes no branch per pixel.
        const Pel* atRow[4] = {nullptr, nullptr, nullptr, nullptr};
        bool buffered = true;
        for (int i = 0; i < atCount; ++i) {
            // Offsets beyond the margins (a pattern dictionary's -HDPW) go to the bitmap.
            if (atx[i] < -(kMargin - 8) || atx[i] > kMargin - 8)
                buffered = false;
            else if (aty[i] == 0)
                atRow[i] = r0 + atx[i];
            else if (aty[i] == -1)
                atRow[i] = r1 + atx[i];
            else if (aty[i] == -2)
                atRow[i] = r2 + atx[i];
            else
                buffered = false;
        }
        const Pel* rowOf[3] = {r0, r1, r2};
        auto general = [&](int i, int x) -> unsigned {
            if (atRow[i] != nullptr) return atRow[i][x];
            int at = x + atx[i];
            // The rows in the buffers (the current one is not in the bitmap yet).
            if (aty[i] <= 0 && aty[i] >= -2) return at < 0 || at >= m_width ? 0u : rowOf[-aty[i]][at];
            return static_cast<unsigned>(GetPixel(at, y + aty[i]));
        };
        auto fast = [&](int i, int x) -> unsigned { return atRow[i][x]; };
        const Cwjb2bmp* skipRows = skip ? skipBitmap : nullptr;
        // A row its data ended in is stored as far as it was decoded: the rest is blank,
        // and a row of millions of pixels cost a pass over them for nothing.
        int decoded;
        if (buffered && skipRows == nullptr) {
            RowContext<decltype(fast)> context{r0, r1, r2, m_arith, stats, nullptr, y, m_width, fast};
            decoded = DecodeTemplateRow<false>(gbTemplate, context);
        } else {
            RowContext<decltype(general)> context{r0, r1, r2, m_arith, stats, skipRows, y, m_width, general};
            decoded = DecodeTemplateRow<true>(gbTemplate, context);
        }
        StoreRow(r0, y, decoded);
    }
    return m_arith->IsExhausted() ? Exhausted(__LINE__) : 0;
}

int Cwjb2bmp::DecodeGenericMmr(int mmrLength) {
    m_mmr->Reset();
    // Every mode code takes a bit at least and gives at most two changing elements: a row
    // holds no more of them than its width nor than twice the data's bits, and a region of
    // no rows needs no room at all (a huge width of no height would take gigabytes).
    const std::int64_t room =
        m_height == 0 ? 0 : std::min<std::int64_t>(m_width, 2 * std::max<std::int64_t>(0, m_mmr->BitsLeft()) + 8) + 2;
    std::vector<int> ref, cur;
    try {
        ref.assign(static_cast<std::size_t>(room) + 1, m_width);
        cur.assign(static_cast<std::size_t>(room) + 1, m_width);
    } catch (const std::bad_alloc&) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    int refCount = 0;
    for (int y = 0; y < m_height; ++y) {
        int curCount = 0;
        int result = Jb2DecodeMmrRow(m_mmr, ref.data(), refCount, cur.data(), &curCount, m_width, room);
        if (result < 0) {
            m_mmr->SyncReader();
            return result;
        }
        Jb2FillRow(cur.data(), curCount, m_width, [&](int from, int to) {
            const std::int64_t base = static_cast<std::int64_t>(y) * m_width;
            SetBitRange(base + from, base + to);
        });
        refCount = Jb2MakeReference(cur.data(), curCount, m_width, ref.data());
    }
    if (mmrLength >= 0) {
        m_mmr->SkipTo(mmrLength);
        return 0;
    }
    if (m_mmr->Get24Bits() != 0x001001) {
        if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("Missing EOFB in JBIG2 MMR bitmap data");
        com_debughook();
        m_mmr->SyncReader();
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    // The end-of-block code is consumed; what follows starts on the next byte.
    m_mmr->SkipBits(24);
    m_mmr->SyncReader();
    return 0;
}

unsigned Jb2RefinementContext(int grTemplate, const Cwjb2bmp& target, const Cwjb2bmp& reference, int x, int y,
                              int dx, int dy, const short* atx, const short* aty) {
    // The offsets come from the data and can be any integers: the reference's pixel is
    // found in 64 bits, and one beyond the integers lies outside it (0).
    auto r = [&](int i, int j) {
        const std::int64_t rx = std::int64_t{x} + i - dx, ry = std::int64_t{y} + j - dy;
        if (rx < INT_MIN || rx > INT_MAX || ry < INT_MIN || ry > INT_MAX) return 0u;
        return static_cast<unsigned>(reference.GetPixel(static_cast<int>(rx), static_cast<int>(ry)));
    };
    auto p = [&](int i, int j) { return static_cast<unsigned>(target.GetPixel(x + i, y + j)); };
    if (grTemplate == 0)
        return (p(0, -1) << 12) | (p(1, -1) << 11) | (p(-1, 0) << 10) | (r(0, -1) << 9) | (r(1, -1) << 8) |
               (r(-1, 0) << 7) | (r(0, 0) << 6) | (r(1, 0) << 5) | (r(-1, 1) << 4) | (r(0, 1) << 3) | (r(1, 1) << 2) |
               (p(atx[0], aty[0]) << 1) | r(atx[1], aty[1]);
    return (p(-1, -1) << 9) | (p(0, -1) << 8) | (p(1, -1) << 7) | (p(-1, 0) << 6) | (r(0, -1) << 5) | (r(-1, 0) << 4) |
           (r(0, 0) << 3) | (r(1, 0) << 2) | (r(0, 1) << 1) | r(1, 1);
}

int Cwjb2bmp::DecodeRefinement(int grTemplate, const Cwjb2bmp* reference, int dx, int dy, const short* atx,
                               const short* aty) {
    Cwjb2arithdecoderstats* stats = m_arith->m_refinementstats;
    // A bitmap of no pixels decodes nothing: its 2^31 empty rows were each walked.
    if (m_width == 0 || m_height == 0) return m_arith->IsExhausted() ? Exhausted(__LINE__) : 0;
    for (int y = 0; y < m_height; ++y) {
        if (m_arith->IsExhausted()) return Exhausted(__LINE__);
        for (int x = 0; x < m_width; ++x) {
            if ((x & 0xFFF) == 0xFFF && m_arith->IsExhausted()) break;
            unsigned cx = Jb2RefinementContext(grTemplate, *this, *reference, x, y, dx, dy, atx, aty);
            if (m_arith->DecodeBit(static_cast<int>(cx), stats)) SetPixel(x, y, 1);
        }
    }
    return m_arith->IsExhausted() ? Exhausted(__LINE__) : 0;
}

int Cwjb2genregionseg::ReadData() {
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("==== Reading Immediate Generic Region ====");
    int result = Cwjb2regionseg::ReadData();
    if (result < 0) return result;
    Cwjb2streamreader* reader = Reader();
    m_flags.SetFlags(reader->ReadByte());
    if (GetTraceLog()->IsEnabled()) GetTraceLog()->Print("generic region Segment flags = %d", m_flags.GetValue());
    int mmr = m_flags.GetFlag(Cwjb2genregionflags::kMmr);
    int gbTemplate = m_flags.GetFlag(Cwjb2genregionflags::kTemplate);
    short atx[4] = {0, 0, 0, 0};
    short aty[4] = {0, 0, 0, 0};
    if (!mmr) {
        int pairs = gbTemplate == 0 ? 4 : 1;
        for (int i = 0; i < pairs; ++i) {
            atx[i] = static_cast<short>(reader->ReadSignedByte());
            aty[i] = static_cast<short>(reader->ReadSignedByte());
        }
    }
    if (reader->HasOverrun()) return Malformed(__LINE__);

    int dataEnd = DataEnd();
    if (m_header->m_datalength == -1) {
        // The data end at a marker followed by a four-byte row count.
        m_lengthscanned = 1;
        const unsigned char* data = reader->GetData();
        int first = mmr ? 0x00 : 0xFF;
        int second = mmr ? 0x00 : 0xAC;
        int at = reader->GetPosition();
        int marker = -1;
        for (int i = at; i + 1 < reader->GetLength(); ++i) {
            if (data[i] == first && data[i + 1] == second) {
                marker = i;
                break;
            }
        }
        if (marker < 0 || marker + 6 > reader->GetLength()) return Malformed(__LINE__);
        dataEnd = marker + 6;
        m_header->m_datalength = dataEnd - m_header->m_datastart;
    }
    if (mmr && static_cast<std::int64_t>(m_regionheight) > static_cast<std::int64_t>(dataEnd - reader->GetPosition()) * 8)
        return Malformed(__LINE__);  // every MMR row takes at least one bit

    if (!mmr) {
        m_arith->SetLimit(dataEnd);
        m_arith->ResetGenericStats(gbTemplate, nullptr);
        m_arith->Start();
    }
    std::unique_ptr<Cwjb2bmp> region(MakeRegionBitmap());
    // Made all 0, and left untouched where the data leave it blank.
    if (region == nullptr) return comerr_getno();
    m_mmr->SetLimit(dataEnd);
    // A scanned length leaves the reader to the segment loop, which moves past the row count.
    result = region->DecodeGeneric(mmr, gbTemplate, m_flags.GetFlag(Cwjb2genregionflags::kTypicalPrediction), 0,
                                   nullptr, atx, aty, m_lengthscanned ? -2 : m_header->m_datalength - 18);
    m_mmr->SetLimit(-1);
    if (result < 0) return result;
    return Compose(region.release(), 1);
}
