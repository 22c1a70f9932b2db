/*
 * RC4 and AES work entirely on state held in the cipher object, so one object must not serve two
 * runs at once. For RC4, SetKey shuffles the state table and Crypt then pulls, transforms and
 * pushes one byte at a time through GetByte and PutByte. For AES, the Cwaesex calls check their
 * arguments, let Prepare build the tables and set the key size, expand the key, store the vector
 * and pass whole blocks to the Cwaeslocal loops. That order matters, because key expansion reads
 * the sizes and the S-box that Prepare sets up. A separate function fills a 16-byte initialisation
 * vector.
 */
#include "cad/pdfimport/common/cipher.h"

#include <sys/random.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/md5.h"

// ---- RC4 ----

void Ccomrc4base::SetKey(const unsigned char* key, int length) {
    for (int k = 0; k < 256; ++k) m_s[k] = static_cast<std::uint32_t>(k);
    if (key != nullptr && length > 0) {
        std::uint32_t j = 0;
        for (int k = 0; k < 256; ++k) {
            // The key repeats over the 256 steps: with a 5-byte key, step 7 uses key[2].
            j = (j + m_s[k] + key[k % length]) & 0xFF;
            std::swap(m_s[k], m_s[j]);
        }
    }
    m_i = m_j = 0;
}

// Encrypts and decrypts alike, since the key stream is combined with the data by XOR. The index
// restarts at 0 on each call although the key stream does not. A byte that PutByte refuses is left
// out of the returned count, but the key stream has already moved past it.
int Ccomrc4base::Crypt() {
    int index = 0;
    for (;; ++index) {
        unsigned char byte = 0;
        if (GetByte(index, &byte) <= 0) break;
        // The index advances before use, so the first byte after SetKey works with m_s[1], not
        // m_s[0].
        m_i = (m_i + 1) & 0xFF;
        m_j = static_cast<int>((static_cast<std::uint32_t>(m_j) + m_s[m_i]) & 0xFF);
        std::swap(m_s[m_i], m_s[m_j]);
        const unsigned char out = byte ^ static_cast<unsigned char>(m_s[(m_s[m_i] + m_s[m_j]) & 0xFF]);
        if (PutByte(index, &out) < 0) break;
    }
    return index;
}

// Returning 0 at m_length is what ends Crypt, and a null input counts as empty.
int Ccomrc4mem::GetByte(int index, unsigned char* out) {
    if (index >= m_length || m_input == nullptr) return 0;
    *out = m_input[index];
    return 1;
}

// A null output drops the byte but still reports success, so the run goes on and the count stays
// the same.
int Ccomrc4mem::PutByte(int index, const unsigned char* byte) {
    if (index != m_length && m_output != nullptr) m_output[index] = *byte;
    return 1;
}

// In-place use works because Crypt fetches the byte at an index before it stores the result at
// that same index. The buffers are only borrowed, and their pointers stay in the object after the
// call.
int Ccomrc4mem::CryptMem(int length, const unsigned char* input, unsigned char* output) {
    m_length = length;
    m_input = input;
    m_output = output;
    return Crypt();
}

// ---- AES ----

namespace {

// Multiplies in the AES field GF(2^8) by shift and add, where adding is XOR. When doubling pushes
// out the top bit, 0x1B reduces the result back to a byte: 0x80 times 2 gives 0x1B.
unsigned char Multiply(unsigned char a, unsigned char b) {
    unsigned char product = 0;
    while (b != 0) {
        if (b & 1) product ^= a;
        a = static_cast<unsigned char>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return product;
}

// The zero case is handled apart because shifting a 32-bit value by 32 is undefined; BuildTables
// does call this with n = 0.
std::uint32_t RotateRight(std::uint32_t v, int n) { return n == 0 ? v : (v >> n) | (v << (32 - n)); }

// Big-endian whatever the host: the first byte lands in the top 8 bits. The table look-ups in the
// block functions rely on this, and Store is its exact reverse.
std::uint32_t Load(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

void Store(std::uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

}  // namespace

// Derives all tables from field arithmetic rather than from constants. The order is fixed:
// inverses feed the S-box, the S-box feeds its inverse, and both feed the round tables. The final
// test checks one known entry in each direction, S(0) = 0x63.
int Cwaeslocal::BuildTables() {
    // Zero has no inverse in the field; AES maps it to itself. For the others the search finds the
    // one partner whose product is 1, for example 0x8D for 2.
    m_inverse[0] = 0;
    for (int x = 1; x < 256; ++x)
        for (int y = 1; y < 256; ++y)
            if (Multiply(static_cast<unsigned char>(x), static_cast<unsigned char>(y)) == 1) {
                m_inverse[x] = static_cast<unsigned char>(y);
                break;
            }
    for (int x = 0; x < 256; ++x) {
        // The affine transformation: b ^ rotl(b,1) ^ rotl(b,2) ^ rotl(b,3) ^ rotl(b,4) ^ 0x63.
        const unsigned b = m_inverse[x];
        unsigned s = b;
        // The two shifts form an 8-bit rotation. For x = 1 the inverse is 1, the rotations give 1
        // ^ 2 ^ 4 ^ 8 ^ 16 = 0x1F, and XOR with 0x63 makes the entry 0x7C.
        for (int r = 1; r <= 4; ++r) s ^= ((b << r) | (b >> (8 - r))) & 0xFF;
        m_sbox[x] = static_cast<unsigned char>(s ^ 0x63);
    }
    for (int x = 0; x < 256; ++x) m_inverseSbox[m_sbox[x]] = static_cast<unsigned char>(x);
    m_rcon[0] = 0;
    unsigned char r = 1;
    // Entry i is 2 to the power i - 1 in the field: 1, 2, 4 up to 0x80, then 0x1B. Index 0 is
    // unused by the key expansion, whose first division i / m_nk gives 1.
    for (int i = 1; i < 59; ++i) {
        m_rcon[i] = r;
        r = Multiply(r, 2);
    }
    for (int x = 0; x < 256; ++x) {
        const unsigned char s = m_sbox[x];
        const unsigned char si = m_inverseSbox[x];
        // One word joins SubBytes and MixColumns for a byte in row 0. For x = 0 the S-box gives
        // 0x63, so the word is 0xC66363A5.
        const std::uint32_t te = static_cast<std::uint32_t>(Multiply(s, 2)) << 24 | static_cast<std::uint32_t>(s) << 16 |
                                 static_cast<std::uint32_t>(s) << 8 | Multiply(s, 3);
        const std::uint32_t td = static_cast<std::uint32_t>(Multiply(si, 14)) << 24 |
                                 static_cast<std::uint32_t>(Multiply(si, 9)) << 16 |
                                 static_cast<std::uint32_t>(Multiply(si, 13)) << 8 | Multiply(si, 11);
        // The other rows use the same word rotated by one byte per row, so 0xC66363A5 becomes
        // 0xA5C66363 in table 1. The last-round tables hold only the substituted byte in its row's
        // position, since the final round mixes no columns.
        for (int k = 0; k < 4; ++k) {
            m_te[k][x] = RotateRight(te, 8 * k);
            m_td[k][x] = RotateRight(td, 8 * k);
            m_lastEncrypt[k][x] = static_cast<std::uint32_t>(s) << (24 - 8 * k);
            m_lastDecrypt[k][x] = static_cast<std::uint32_t>(si) << (24 - 8 * k);
        }
    }
    m_tablesBuilt = 1;
    return m_sbox[0] == 0x63 && m_inverseSbox[0x63] == 0 ? 0 : -200;
}

// Fills m_nb * (m_nr + 1) words: 44, 52 or 60 for the three key sizes, all within m_roundKeys. It
// reads 4 * m_nk bytes of key, and needs m_nk and m_nr set and the S-box built beforehand.
void Cwaeslocal::ExpandEncryptKey(const unsigned char* key) {
    const int words = m_nb * (m_nr + 1);
    for (int i = 0; i < m_nk; ++i) m_roundKeys[i] = Load(key + 4 * i);
    for (int i = m_nk; i < words; ++i) {
        std::uint32_t t = m_roundKeys[i - 1];
        auto sub = [this](std::uint32_t w) {
            return static_cast<std::uint32_t>(m_sbox[w >> 24]) << 24 | static_cast<std::uint32_t>(m_sbox[(w >> 16) & 0xFF]) << 16 |
                   static_cast<std::uint32_t>(m_sbox[(w >> 8) & 0xFF]) << 8 | m_sbox[w & 0xFF];
        };
        // At each multiple of the key length the previous word is rotated left by a byte,
        // substituted, and XORed with a round constant in its top byte. Only 256-bit keys (m_nk =
        // 8) take the extra substitution halfway through.
        if (i % m_nk == 0)
            t = sub((t << 8) | (t >> 24)) ^ (m_rcon[i / m_nk] << 24);
        else if (m_nk > 6 && i % m_nk == 4)
            t = sub(t);
        m_roundKeys[i] = m_roundKeys[i - m_nk] ^ t;
    }
}

// DecryptBlock looks up tables that already contain InvMixColumns and adds the round key
// afterwards, so the inner keys need the same transformation. The first and last round keys stay
// untransformed because no column mixing touches them.
void Cwaeslocal::ExpandDecryptKey(const unsigned char* key) {
    ExpandEncryptKey(key);
    // The equivalent inverse cipher: InvMixColumns on the inner round keys, rounds reversed.
    for (int round = 1; round < m_nr; ++round)
        for (int c = 0; c < 4; ++c) {
            std::uint32_t& w = m_roundKeys[4 * round + c];
            // Copies the four bytes first, because w is a reference to the word being replaced.
            const unsigned char b[4] = {static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
                                        static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w)};
            auto row = [&](int a, int bb, int cc, int d) {
                return static_cast<std::uint32_t>(Multiply(b[0], static_cast<unsigned char>(a)) ^
                                                  Multiply(b[1], static_cast<unsigned char>(bb)) ^
                                                  Multiply(b[2], static_cast<unsigned char>(cc)) ^
                                                  Multiply(b[3], static_cast<unsigned char>(d)));
            };
            w = row(14, 11, 13, 9) << 24 | row(9, 14, 11, 13) << 16 | row(13, 9, 14, 11) << 8 | row(11, 13, 9, 14);
        }
    // Swaps whole four-word round keys from both ends, so DecryptBlock can walk forward. With 10
    // rounds, key 5 stays in the middle.
    for (int i = 0, j = m_nr; i < j; ++i, --j)
        for (int c = 0; c < 4; ++c) std::swap(m_roundKeys[4 * i + c], m_roundKeys[4 * j + c]);
}

// Null keeps the vector from an earlier call, or the zero bytes a new object starts with.
void Cwaeslocal::SetIv(const unsigned char* iv) {
    if (iv != nullptr) std::memcpy(m_iv, iv, 16);
}

// Each table round combines substitution, row shift, column mixing and round key. Taking
// successive bytes from s0, s1, s2, s3 for column 0 is the row shift; the other columns start one
// word later.
void Cwaeslocal::EncryptBlock(const unsigned char* in, unsigned char* out) const {
    const std::uint32_t* rk = m_roundKeys;
    std::uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1], s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
    for (int round = 1; round < m_nr; ++round) {
        rk += 4;
        // All four results go to new variables first, because each one reads all four old words.
        const std::uint32_t t0 = m_te[0][s0 >> 24] ^ m_te[1][(s1 >> 16) & 0xFF] ^ m_te[2][(s2 >> 8) & 0xFF] ^ m_te[3][s3 & 0xFF] ^ rk[0];
        const std::uint32_t t1 = m_te[0][s1 >> 24] ^ m_te[1][(s2 >> 16) & 0xFF] ^ m_te[2][(s3 >> 8) & 0xFF] ^ m_te[3][s0 & 0xFF] ^ rk[1];
        const std::uint32_t t2 = m_te[0][s2 >> 24] ^ m_te[1][(s3 >> 16) & 0xFF] ^ m_te[2][(s0 >> 8) & 0xFF] ^ m_te[3][s1 & 0xFF] ^ rk[2];
        const std::uint32_t t3 = m_te[0][s3 >> 24] ^ m_te[1][(s0 >> 16) & 0xFF] ^ m_te[2][(s1 >> 8) & 0xFF] ^ m_te[3][s2 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The loop ran m_nr - 1 times, so this steps to the last round key.
    rk += 4;
    const auto& l = m_lastEncrypt;
    Store(l[0][s0 >> 24] ^ l[1][(s1 >> 16) & 0xFF] ^ l[2][(s2 >> 8) & 0xFF] ^ l[3][s3 & 0xFF] ^ rk[0], out);
    Store(l[0][s1 >> 24] ^ l[1][(s2 >> 16) & 0xFF] ^ l[2][(s3 >> 8) & 0xFF] ^ l[3][s0 & 0xFF] ^ rk[1], out + 4);
    Store(l[0][s2 >> 24] ^ l[1][(s3 >> 16) & 0xFF] ^ l[2][(s0 >> 8) & 0xFF] ^ l[3][s1 & 0xFF] ^ rk[2], out + 8);
    Store(l[0][s3 >> 24] ^ l[1][(s0 >> 16) & 0xFF] ^ l[2][(s1 >> 8) & 0xFF] ^ l[3][s2 & 0xFF] ^ rk[3], out + 12);
}

// The same shape as EncryptBlock, but the bytes come from s0, s3, s2, s1, which shifts the rows
// the other way. It works only with keys from ExpandDecryptKey.
void Cwaeslocal::DecryptBlock(const unsigned char* in, unsigned char* out) const {
    const std::uint32_t* rk = m_roundKeys;
    std::uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1], s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3];
    for (int round = 1; round < m_nr; ++round) {
        rk += 4;
        const std::uint32_t t0 = m_td[0][s0 >> 24] ^ m_td[1][(s3 >> 16) & 0xFF] ^ m_td[2][(s2 >> 8) & 0xFF] ^ m_td[3][s1 & 0xFF] ^ rk[0];
        const std::uint32_t t1 = m_td[0][s1 >> 24] ^ m_td[1][(s0 >> 16) & 0xFF] ^ m_td[2][(s3 >> 8) & 0xFF] ^ m_td[3][s2 & 0xFF] ^ rk[1];
        const std::uint32_t t2 = m_td[0][s2 >> 24] ^ m_td[1][(s1 >> 16) & 0xFF] ^ m_td[2][(s0 >> 8) & 0xFF] ^ m_td[3][s3 & 0xFF] ^ rk[2];
        const std::uint32_t t3 = m_td[0][s3 >> 24] ^ m_td[1][(s2 >> 16) & 0xFF] ^ m_td[2][(s1 >> 8) & 0xFF] ^ m_td[3][s0 & 0xFF] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const auto& l = m_lastDecrypt;
    Store(l[0][s0 >> 24] ^ l[1][(s3 >> 16) & 0xFF] ^ l[2][(s2 >> 8) & 0xFF] ^ l[3][s1 & 0xFF] ^ rk[0], out);
    Store(l[0][s1 >> 24] ^ l[1][(s0 >> 16) & 0xFF] ^ l[2][(s3 >> 8) & 0xFF] ^ l[3][s2 & 0xFF] ^ rk[1], out + 4);
    Store(l[0][s2 >> 24] ^ l[1][(s1 >> 16) & 0xFF] ^ l[2][(s0 >> 8) & 0xFF] ^ l[3][s3 & 0xFF] ^ rk[2], out + 8);
    Store(l[0][s3 >> 24] ^ l[1][(s2 >> 16) & 0xFF] ^ l[2][(s1 >> 8) & 0xFF] ^ l[3][s0 & 0xFF] ^ rk[3], out + 12);
}

// The chain starts from m_iv and m_iv is never updated, so each call begins a new chain. In mode 1
// each block is XORed with the previous ciphertext; in mode 0 the chain is kept but not used.
void Cwaeslocal::EncryptBlocks(const unsigned char* input, unsigned char* output, std::size_t blocks, int mode) {
    unsigned char chain[16];
    std::memcpy(chain, m_iv, 16);
    for (std::size_t b = 0; b < blocks; ++b) {
        unsigned char block[16];
        std::memcpy(block, input + 16 * b, 16);
        if (mode == 1)
            for (int k = 0; k < 16; ++k) block[k] ^= chain[k];
        EncryptBlock(block, output + 16 * b);
        std::memcpy(chain, output + 16 * b, 16);
    }
}

void Cwaeslocal::DecryptBlocks(const unsigned char* input, unsigned char* output, std::size_t blocks, int mode) {
    unsigned char chain[16];
    std::memcpy(chain, m_iv, 16);
    for (std::size_t b = 0; b < blocks; ++b) {
        unsigned char cipher[16];
        std::memcpy(cipher, input + 16 * b, 16);  // the output may be the input
        DecryptBlock(cipher, output + 16 * b);
        if (mode == 1)
            for (int k = 0; k < 16; ++k) output[16 * b + k] ^= chain[k];
        // The next block needs this block's ciphertext, which an in-place run has overwritten in
        // output, so it comes from the copy.
        std::memcpy(chain, cipher, 16);
    }
}

// Tables are built once per object, while the sizes change only when the key size does. For 256
// bits m_nk is 8 and m_nr 14. No key is expanded here.
int Cwaesex::Prepare(int mode, int keyBits) {
    if ((mode != 0 && mode != 1) || (keyBits != 128 && keyBits != 192 && keyBits != 256)) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    if (!m_tablesBuilt && BuildTables() < 0) {
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    if (!m_prepared || keyBits != m_keyBits) {
        m_nb = 4;
        m_nk = keyBits / 32;
        m_nr = m_nk + 6;  // 10, 12, 14 for a block of four words
        m_keyBits = keyBits;
        m_prepared = 1;
    }
    m_mode = mode;
    return 0;
}

// Sizes up to kWorkSize share one buffer that stays with the object; a larger one comes from the
// caller's once, which must therefore outlive its use. A failed allocation leaves m_cached null,
// so the next call tries again.
unsigned char* Cwaesex::WorkBuffer(std::size_t size, Ccomlocalmem* once) {
    int status = 0;
    if (size <= kWorkSize) {
        if (m_cached == nullptr) m_cached = static_cast<unsigned char*>(m_work.Alloc(kWorkSize, &status));
        return m_cached;
    }
    return static_cast<unsigned char*>(once->Alloc(size, &status));
}

int Cwaesex::Encrypt(int mode, const unsigned char* key, int keyBits, const unsigned char* iv,
                     const unsigned char* input, std::size_t length, unsigned char* output, std::size_t* outLength) {
    if (key == nullptr || input == nullptr || output == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const int prepared = Prepare(mode, keyBits);
    if (prepared < 0) return prepared;
    // There is always padding, even after a full block: 20 bytes become 32 with twelve bytes of
    // value 12, and 16 become 32 with sixteen bytes of value 16.
    const std::size_t padded = length - length % 16 + 16;
    Ccomlocalmem once;
    // Padding in a work buffer leaves the input untouched and lets input and output overlap.
    unsigned char* work = WorkBuffer(padded, &once);
    if (work == nullptr) return -201;
    if (length > 0) std::memcpy(work, input, length);
    std::memset(work + length, static_cast<int>(padded - length), padded - length);
    ExpandEncryptKey(key);
    SetIv(iv);
    EncryptBlocks(work, output, padded / 16, m_mode);
    if (outLength != nullptr) *outLength = padded;
    return 0;
}

int Cwaesex::Decrypt(int mode, const unsigned char* key, int keyBits, const unsigned char* iv,
                     const unsigned char* input, std::size_t length, unsigned char* output, std::size_t* outLength) {
    if (key == nullptr || input == nullptr || output == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    // Empty input succeeds before the mode and key size are looked at.
    if (length == 0) {
        if (outLength != nullptr) *outLength = 0;
        return 0;
    }
    // Only whole blocks decipher: a short or cut input would be read past its end.
    if (length % 16 != 0) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("Length", static_cast<long>(length));
        return -23;
    }
    const int prepared = Prepare(mode, keyBits);
    if (prepared < 0) return prepared;
    Ccomlocalmem once;
    unsigned char* work = WorkBuffer(length, &once);
    if (work == nullptr) return -201;
    ExpandDecryptKey(key);
    SetIv(iv);
    // Deciphers into the work buffer, so output is written only after the padding length has been
    // accepted.
    DecryptBlocks(input, work, length / 16, m_mode);
    // The last byte tells how many bytes to drop: 32 deciphered bytes ending in 12 give 20. A
    // value above one block is refused with -23.
    const unsigned n = work[length - 1];
    if (n > 16) {
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    std::memcpy(output, work, length - n);
    if (outLength != nullptr) *outLength = length - n;
    return 0;
}

// Any result other than 16 from getrandom, a short read included, leads to the digest below, which
// is also 16 bytes long.
void com_makeaesiv(unsigned char* out) {
    if (out == nullptr) return;
    // The kernel's generator: a cryptographic library loaded for these 16 bytes alone
    // would be a megabyte and a half of every conversion's memory.
    if (getrandom(out, 16, 0) == 16) return;
    Ccommd5 md5;
    std::tm tm{};
    const std::time_t now = std::time(nullptr);
    if (localtime_r(&now, &tm) != nullptr) {
        const std::int32_t fields[9] = {tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon,
                                        tm.tm_year, tm.tm_wday, tm.tm_yday, tm.tm_isdst};
        unsigned char bytes[36];
        for (int i = 0; i < 9; ++i)
            for (int k = 0; k < 4; ++k) bytes[4 * i + k] = static_cast<unsigned char>(static_cast<std::uint32_t>(fields[i]) >> (8 * k));
        md5.Update(bytes, 36);
    }
    char address[32];
    const int n = std::snprintf(address, sizeof address, "%p", static_cast<void*>(&md5));
    md5.Update(address, n);
    std::memcpy(out, md5.Final(), 16);
}
