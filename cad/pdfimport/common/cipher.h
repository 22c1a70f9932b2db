// The library's own ciphers: RC4 over bytes that come and go through two operations, and
// AES (FIPS-197; 128-, 192- and 256-bit keys) in ECB or CBC mode with PKCS#7 padding.
// The AES tables are computed when an object first needs them.
#pragma once

#include <cstdint>

#include "cad/pdfimport/common/tables.h"

class Ccomrc4base {
public:
    Ccomrc4base() = default;
    virtual ~Ccomrc4base() = default;
    // 1 with a byte, 0 at the end of the input, negative to stop.
    virtual int GetByte(int index, unsigned char* out) = 0;
    // Negative stops the run.
    virtual int PutByte(int index, const unsigned char* byte) = 0;

    void SetKey(const unsigned char* key, int length);
    // Runs the key stream over the input; the number of bytes processed.
    int Crypt();

private:
    int m_i = 0;
    int m_j = 0;
    std::uint32_t m_s[256] = {};
};

class Ccomrc4mem : public Ccomrc4base {
public:
    int GetByte(int index, unsigned char* out) override;
    int PutByte(int index, const unsigned char* byte) override;
    // Input and output may be the same buffer.
    int CryptMem(int length, const unsigned char* input, unsigned char* output);

private:
    int m_length = 0;
    const unsigned char* m_input = nullptr;
    unsigned char* m_output = nullptr;
};

class Cwaeslocal {
public:
    Cwaeslocal() = default;
    virtual ~Cwaeslocal() = default;

    int BuildTables();
    void ExpandEncryptKey(const unsigned char* key);
    void ExpandDecryptKey(const unsigned char* key);
    void SetIv(const unsigned char* iv);
    void EncryptBlocks(const unsigned char* input, unsigned char* output, std::size_t blocks, int mode);
    void DecryptBlocks(const unsigned char* input, unsigned char* output, std::size_t blocks, int mode);

protected:
    int m_nb = 4;
    int m_nk = 4;
    int m_nr = 10;
    std::uint32_t m_roundKeys[120] = {};
    unsigned char m_iv[16] = {};
    int m_tablesBuilt = 0;
    unsigned char m_inverse[256] = {};
    unsigned char m_sbox[256] = {};
    unsigned char m_inverseSbox[256] = {};
    std::uint32_t m_rcon[59] = {};
    std::uint32_t m_te[4][256] = {};
    std::uint32_t m_td[4][256] = {};
    std::uint32_t m_lastEncrypt[4][256] = {};
    std::uint32_t m_lastDecrypt[4][256] = {};

private:
    void EncryptBlock(const unsigned char* in, unsigned char* out) const;
    void DecryptBlock(const unsigned char* in, unsigned char* out) const;
};

class Cwaesex : public Cwaeslocal {
public:
    Cwaesex() = default;
    ~Cwaesex() override = default;

    // mode 0 ECB, 1 CBC; keyBits 128, 192 or 256; iv 16 bytes or null (keep the object's).
    // The output takes the padded length: length - length % 16 + 16.
    int Encrypt(int mode, const unsigned char* key, int keyBits, const unsigned char* iv, const unsigned char* input,
                std::size_t length, unsigned char* output, std::size_t* outLength);
    // The input must be whole blocks (-23 otherwise); the output takes the input length.
    int Decrypt(int mode, const unsigned char* key, int keyBits, const unsigned char* iv, const unsigned char* input,
                std::size_t length, unsigned char* output, std::size_t* outLength);
    int Prepare(int mode, int keyBits);

    static constexpr std::size_t kWorkSize = 204800;

private:
    unsigned char* WorkBuffer(std::size_t size, Ccomlocalmem* once);

    int m_keyBits = 0;
    int m_mode = 1;
    int m_prepared = 0;
    Ccomlocalmem m_work;
    unsigned char* m_cached = nullptr;
};

// A fresh initialisation vector of 16 bytes from the system's random source (OpenSSL);
// should that fail, an MD5 of the local time and an address.
void com_makeaesiv(unsigned char* out);
