// The standard security handler: the encryption dictionary with its crypt filters, the
// password algorithms of revisions 2 to 4 (RC4 40 to 128 bits and AES-128), and the
// choice of the method for each string and stream. Revisions 5 and 6 are refused.
// MD5, RC4 and AES are the library's own (common/md5, common/cipher).
#pragma once

#include <memory>
#include <vector>

#include "cad/pdfimport/common/wstring.h"
#include "cad/pdfimport/pdf/pdfdict.h"

// One entry of /CF: its name with the "/", method (0 none, 1 RC4, 2 AES-128), /Length
// and authentication event (0 "/DocOpen", 1 "/EFOpen").
class Cpdfcryptf {
public:
    virtual ~Cpdfcryptf() = default;
    Cwstring m_filtername;
    int m_method = 0;
    int m_length = 0;
    int m_authevent = 0;
};

class Cpdfcryptftbl {
public:
    int Add(std::unique_ptr<Cpdfcryptf> filter);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    Cpdfcryptf* GetAt(int index) const { return m_items[static_cast<std::size_t>(index)].get(); }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<Cpdfcryptf>> m_items;
};

class Cpdfencryption : public Cpdfdictionary {
public:
    int ReadKey(int index) override;
    // At the /Encrypt value (following its reference); -180 when the object is absent.
    virtual int Read();
    // 0 identity, 1 RC4, 2 AES for the object and data kind (0 string, 1 stream, 2
    // embedded file).
    int CryptMethodFor(int objectNumber, int kind) const;
    const Cpdfcryptf* FindCryptFilter(const char* name) const;
    int IsSupported() const;

    unsigned char m_o[33] = {};
    unsigned char m_u[33] = {};
    unsigned char m_filekey[26] = {};
    int m_p = 0;
    int m_v = 1;
    int m_length = 40;
    int m_n = 5;
    int m_r = 2;
    int m_encryptmetadata = 1;
    Cpdfcryptftbl m_cryptfilters;
    char m_eff[128] = {};
    char m_stmf[128] = {};
    char m_strf[128] = {};
    int m_metadataobj = 0;
    const Cpdfcryptf* m_efffilter = nullptr;
    const Cpdfcryptf* m_stmffilter = nullptr;
    const Cpdfcryptf* m_strffilter = nullptr;
    int m_keyready = 0;  // the password check has set the file key

private:
    int ReadCryptFilters();
    void ResolveFilters();
    int ReadPasswordHash(unsigned char* out);
};

const unsigned char* GetPasswordPad();
int PadPassword(const unsigned char* password, int length, unsigned char* out, int size);
int ComputeFileKey(const unsigned char* password, int length, const unsigned char* o, const unsigned char* id0,
                   int id0Length, int p, unsigned char* key, int n, int r, int encryptMetadata);
int ComputeUserHash(const unsigned char* password, int length, const unsigned char* o, const unsigned char* id0,
                    int id0Length, int p, unsigned char* key, unsigned char* hash, int n, int r, int encryptMetadata);
int TestUserPassword(const unsigned char* password, int length, const unsigned char* o, const unsigned char* u,
                     const unsigned char* id0, int id0Length, int p, int n, int r, int encryptMetadata);
int TestOwnerPassword(const char* password, const unsigned char* o, const unsigned char* u, const unsigned char* id0,
                      int id0Length, int p, int n, int r, int encryptMetadata);
// The padded user password that /O yields for the owner password (32 bytes).
void RecoverUserPassword(const char* owner, const unsigned char* o, int n, int r, unsigned char* out);
