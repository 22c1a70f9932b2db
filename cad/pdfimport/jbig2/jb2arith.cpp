/*
 * Supplies the register set-up, byte input and integer and symbol-ID procedures around the inline
 * DecodeBit, and sizes the statistics it adapts. Start loads the registers from the reader's
 * current position, so position and limit must be set before it; it leaves the statistics alone,
 * and these are reset or reloaded separately. Each decoded bit goes through the same registers, so
 * calls must follow the order of the coded data.
 */
#include "cad/pdfimport/jbig2/jb2arith.h"

#include "cad/pdfimport/common/comerr.h"

// Qe, NMPS, NLPS, SWITCH for the 47 probability states.
const Cwjb2qerow kJb2QeTable[47] = {
    {0x56010000, 1, 1, 1},   {0x34010000, 2, 6, 0},   {0x18010000, 3, 9, 0},   {0x0AC10000, 4, 12, 0},
    {0x05210000, 5, 29, 0},  {0x02210000, 38, 33, 0}, {0x56010000, 7, 6, 1},   {0x54010000, 8, 14, 0},
    {0x48010000, 9, 14, 0},  {0x38010000, 10, 14, 0}, {0x30010000, 11, 17, 0}, {0x24010000, 12, 18, 0},
    {0x1C010000, 13, 20, 0}, {0x16010000, 29, 21, 0}, {0x56010000, 15, 14, 1}, {0x54010000, 16, 14, 0},
    {0x51010000, 17, 15, 0}, {0x48010000, 18, 16, 0}, {0x38010000, 19, 17, 0}, {0x34010000, 20, 18, 0},
    {0x30010000, 21, 19, 0}, {0x28010000, 22, 19, 0}, {0x24010000, 23, 20, 0}, {0x22010000, 24, 21, 0},
    {0x1C010000, 25, 22, 0}, {0x18010000, 26, 23, 0}, {0x16010000, 27, 24, 0}, {0x14010000, 28, 25, 0},
    {0x12010000, 29, 26, 0}, {0x11010000, 30, 27, 0}, {0x0AC10000, 31, 28, 0}, {0x09C10000, 32, 29, 0},
    {0x08A10000, 33, 30, 0}, {0x05210000, 34, 31, 0}, {0x04410000, 35, 32, 0}, {0x02A10000, 36, 33, 0},
    {0x02210000, 37, 34, 0}, {0x01410000, 38, 35, 0}, {0x01110000, 39, 36, 0}, {0x00850000, 40, 37, 0},
    {0x00490000, 41, 38, 0}, {0x00250000, 42, 39, 0}, {0x00150000, 43, 40, 0}, {0x00090000, 44, 41, 0},
    {0x00050000, 45, 42, 0}, {0x00010000, 45, 43, 0}, {0x56010000, 46, 46, 0},
};

// Both sides must have equal counts; otherwise the states stay untouched and -11 is returned.
int Cwjb2arithdecoderstats::CopyFrom(const Cwjb2arithdecoderstats& other) {
    if (other.m_states.size() != m_states.size()) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    m_states = other.m_states;
    return 0;
}

// Unlike CopyFrom, this also gives the target the source's count.
void Cwjb2arithdecoderstats::CopyTo(Cwjb2arithdecoderstats* other) const { other->m_states = m_states; }

// The reader is borrowed: the destructor frees only the statistics. Size 2 merely gives Resize an
// object to replace, while 512 covers every m_prev that DecodeInt forms.
Cwjb2arithdecoder::Cwjb2arithdecoder(Cwjb2streamreader* reader) : m_reader(reader) {
    m_genericstats = new Cwjb2arithdecoderstats(2);
    m_refinementstats = new Cwjb2arithdecoderstats(2);
    for (auto*& stats : m_intstats) stats = new Cwjb2arithdecoderstats(512);
    m_iaidstats = new Cwjb2arithdecoderstats(2);
}

Cwjb2arithdecoder::~Cwjb2arithdecoder() {
    delete m_genericstats;
    delete m_refinementstats;
    for (auto* stats : m_intstats) delete stats;
    delete m_iaidstats;
}

int Cwjb2arithdecoder::NextByte() {
    int limit = m_limit < 0 ? m_reader->GetLength() : m_limit;
    if (m_reader->GetPosition() >= limit) return 0xFF;
    return m_reader->ReadByte();
}

void Cwjb2arithdecoder::ByteIn() {
    // A byte above 0x8F after 0xFF is a marker. Neither byte is consumed, so each later call lands
    // here again and raises the count IsExhausted tests.
    if (m_b == 0xFF) {
        if (m_b1 > 0x8F) {
            ++m_markerfills;
            m_ct = 8;
        } else {
            m_b = m_b1;
            m_b1 = NextByte();
            // After 0xFF a byte brings only 7 new bits, hence the shift by 9. Its top bit is a
            // carry: from 0x80 up the sum wraps and borrows from the higher bits of m_c.
            m_c += 0xFE00 - (static_cast<std::uint32_t>(m_b) << 9);
            m_ct = 7;
        }
    } else {
        m_b = m_b1;
        m_b1 = NextByte();
        // Adds the inverted byte in bits 8 to 15: 0x12 gives 0xED00.
        m_c += 0xFF00 - (static_cast<std::uint32_t>(m_b) << 8);
        m_ct = 8;
    }
}

void Cwjb2arithdecoder::Start() {
    m_markerfills = 0;
    m_b = NextByte();
    m_b1 = NextByte();
    m_c = static_cast<std::uint32_t>(m_b ^ 0xFF) << 16;
    ByteIn();
    m_c <<= 7;
    m_ct -= 7;
    m_a = 0x80000000u;
}

// The result is the shared m_result, overwritten by the next call.
Cwjb2decoderesult* Cwjb2arithdecoder::DecodeInt(int which) {
    Cwjb2arithdecoderstats* stats = m_intstats[which];
    m_prev = 1;
    auto bit = [&]() {
        int d = DecodeBit(m_prev, stats);
        // A leading 1 marks how many bits came before; from 256 up only the last eight are kept
        // under 0x100, so 0x1A5 followed by 1 becomes 0x14B.
        m_prev = m_prev < 256 ? (m_prev << 1) | d : (((m_prev << 1) | d) & 0xFF) | 0x100;
        return d;
    };
    auto bits = [&](int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 1) | static_cast<std::uint32_t>(bit());
        return v;
    };
    int s = bit();
    std::int64_t v;
    // Each further 1 picks a wider range starting where the last ended: prefix 10, then 0101,
    // gives 5 + 4 = 9.
    if (bit() == 0)
        v = bits(2);
    else if (bit() == 0)
        v = bits(4) + 4;
    else if (bit() == 0)
        v = bits(6) + 20;
    else if (bit() == 0)
        v = bits(8) + 84;
    else if (bit() == 0)
        v = bits(12) + 340;
    else
        v = static_cast<std::int64_t>(bits(32)) + 4436;
    // Minus zero is the out-of-band signal.
    if (s == 1 && v == 0) {
        m_result.m_value = 0;
        m_result.m_valid = 0;
    } else {
        // Values beyond the int range are damaged data; they saturate so that callers'
        // range checks reject them.
        if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
        m_result.m_value = static_cast<int>(s ? -v : v);
        m_result.m_valid = 1;
    }
    return &m_result;
}

// ResetIntStats must have run with this code length. Bits 1, 0, 1 take prev through 3, 6 and 13,
// and 13 - 8 = 5.
int Cwjb2arithdecoder::DecodeIaid(int codeLength) {
    int prev = 1;
    for (int i = 0; i < codeLength; ++i) prev = (prev << 1) | DecodeBit(prev, m_iaidstats);
    return prev - (1 << codeLength);
}

// Retained states of another count are ignored and the contexts start at zero. A changed count
// replaces the object, so older pointers to it dangle.
void Cwjb2arithdecoder::Resize(Cwjb2arithdecoderstats** stats, int count, const Cwjb2arithdecoderstats* retained) {
    if ((*stats)->GetCount() != count) {
        delete *stats;
        *stats = new Cwjb2arithdecoderstats(count);
    }
    if (retained != nullptr && retained->GetCount() == count)
        (*stats)->CopyFrom(*retained);
    else
        (*stats)->Reset();
}

void Cwjb2arithdecoder::ResetIntStats(int codeLength) {
    for (auto* stats : m_intstats) stats->Reset();
    Resize(&m_iaidstats, 1 << (codeLength + 1), nullptr);
}

void Cwjb2arithdecoder::ResetGenericStats(int gbTemplate, const Cwjb2arithdecoderstats* retained) {
    static const int sizes[4] = {1 << 16, 1 << 13, 1 << 10, 1 << 10};
    Resize(&m_genericstats, sizes[gbTemplate & 3], retained);
}

void Cwjb2arithdecoder::ResetRefinementStats(int grTemplate, const Cwjb2arithdecoderstats* retained) {
    Resize(&m_refinementstats, (grTemplate & 1) ? 1 << 10 : 1 << 13, retained);
}
