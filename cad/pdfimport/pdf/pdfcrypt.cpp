#include "cad/pdfimport/pdf/pdfcrypt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cad/pdfimport/common/cipher.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/md5.h"
#include "cad/pdfimport/pdf/pdfbase.h"
#include "cad/pdfimport/pdf/pdfxref.h"

namespace {

int Record(int code) {
    comerr_set(code, nullptr, __LINE__);
    return code;
}

const char* const kEncryptKeys[] = {"/Filter", "/R",    "/O",    "/U",    "/P",    "/V", "/Length", "/EncryptMetadata",
                                    "/CF",     "/StrF", "/StmF", "/EFF", nullptr};
const char* const kFilterKeys[] = {"/CFM", "/AuthEvent", "/Length", "/Type", nullptr};

// Crypt filters kept at most: /CF is outside input.
constexpr int kMaxCryptFilters = 256;

void Md5(const void* a, int an, const void* b, int bn, unsigned char* out) {
    Ccommd5 md5;
    md5.Update(a, an);
    if (b != nullptr && bn > 0) md5.Update(b, bn);
    std::memcpy(out, md5.Final(), 16);
}

void Rc4(const unsigned char* key, int keyLength, const unsigned char* in, int length, unsigned char* out) {
    Ccomrc4mem rc4;
    rc4.SetKey(key, keyLength);
    rc4.CryptMem(length, in, out);
}

// The dictionary of one crypt filter.
class Cpdfcryptfread : public Cpdfdictionary {
public:
    explicit Cpdfcryptfread(Cpdfcryptf* filter) : m_filter(filter) {}
    int ReadKey(int index) override {
        char name[128];
        switch (index) {
            case 0: {
                const int r = m_parent->ReadName(name);
                if (r >= 0) m_filter->m_method = std::strcmp(name, "/V2") == 0 ? 1 : (std::strcmp(name, "/AESV2") == 0 ? 2 : 0);
                return r;
            }
            case 1: {
                const int r = m_parent->ReadName(name);
                if (r >= 0) m_filter->m_authevent = std::strcmp(name, "/EFOpen") == 0 ? 1 : 0;
                return r;
            }
            case 2: return m_parent->ReadInteger(&m_filter->m_length);
            case 3: return m_parent->ReadName(name);
            default: return 0;
        }
    }

private:
    Cpdfcryptf* m_filter;
};

// The /CF dictionary: each key names a filter whose dictionary is its value.
class Cpdfcfread : public Cpdfdictionary {
public:
    explicit Cpdfcfread(Cpdfcryptftbl* table) : m_table(table) {}
    int ReadOtherKey(const char* key) override {
        if (m_table->GetCount() >= kMaxCryptFilters) return Record(-23);
        auto filter = std::make_unique<Cpdfcryptf>();
        if (filter->m_filtername.Set(key) < 0) return Record(-201);
        const int result = ReadCryptFilter(filter.get());
        if (int r = m_table->Add(std::move(filter)); r < 0) return r;
        return result == -180 ? 0 : result;
    }

private:
    int ReadCryptFilter(Cpdfcryptf* filter) {
        Cpdfcryptfread reader(filter);
        reader.Bind(m_ipdf, m_parent);
        return reader.ReadKeys(kFilterKeys);
    }

    Cpdfcryptftbl* m_table;
};

}  // namespace

int Cpdfcryptftbl::Add(std::unique_ptr<Cpdfcryptf> filter) {
    try {
        m_items.push_back(std::move(filter));
    } catch (const std::bad_alloc&) {
        return Record(-201);
    }
    return 0;
}

// ---- The encryption dictionary ----

int Cpdfencryption::Read() {
    if (int r = CheckBinding(); r < 0) return r;
    const int result = ReadKeys(kEncryptKeys);
    if (result < 0) return result;
    ResolveFilters();
    return 0;
}

int Cpdfencryption::ReadPasswordHash(unsigned char* out) {
    const int result = m_parent->ReadString(2);
    if (result < 0) return result;
    const std::string& bytes = m_parent->GetStringBuffer();
    // Revisions 2 to 4 hash into 32 bytes: a shorter value cannot be tested.
    if (bytes.size() < 32) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("Password hash length", static_cast<long>(bytes.size()));
        return -23;
    }
    std::memcpy(out, bytes.data(), 32);
    out[32] = 0;
    return 0;
}

int Cpdfencryption::ReadKey(int index) {
    if (int r = CheckBinding(); r < 0) return r;
    switch (index) {
        case 0: {
            char name[128];
            const int result = m_parent->ReadName(name);
            if (result < 0) return result;
            if (std::strcmp(name, "/Standard") != 0) {
                comerr_set(-23, nullptr, __LINE__);
                comerr_addstr("/Filter", name);
                return -23;
            }
            return 0;
        }
        case 1: return m_parent->ReadInteger(&m_r);
        case 2: return ReadPasswordHash(m_o);
        case 3: return ReadPasswordHash(m_u);
        case 4: {
            // /P is a 32-bit field; writers give it signed or unsigned.
            double value = 0;
            const int result = m_parent->ReadReal(&value);
            if (result < 0) return result;
            const long long bits = static_cast<long long>(value);
            m_p = static_cast<int>(static_cast<unsigned int>(bits & 0xFFFFFFFFLL));
            return 0;
        }
        case 5: return m_parent->ReadInteger(&m_v);
        case 6: {
            const int result = m_parent->ReadInteger(&m_length);
            if (result >= 0) m_n = m_length / 8;
            return result;
        }
        case 7: return m_parent->ReadBoolean(&m_encryptmetadata);
        case 8: return ReadCryptFilters();
        case 9: return m_parent->ReadName(m_strf);
        case 10: return m_parent->ReadName(m_stmf);
        case 11: return m_parent->ReadName(m_eff);
        default: return 0;
    }
}

int Cpdfencryption::ReadCryptFilters() {
    Cpdfcfread reader(&m_cryptfilters);
    reader.Bind(m_ipdf, m_parent);
    const int result = reader.ReadKeys(nullptr);
    return result == -180 ? 0 : result;
}

void Cpdfencryption::ResolveFilters() {
    m_efffilter = m_stmffilter = m_strffilter = nullptr;
    if (m_v <= 3) return;
    if (m_eff[0] != '\0') m_efffilter = FindCryptFilter(m_eff);
    if (m_stmf[0] != '\0') m_stmffilter = FindCryptFilter(m_stmf);
    if (m_strf[0] != '\0') m_strffilter = FindCryptFilter(m_strf);
}

const Cpdfcryptf* Cpdfencryption::FindCryptFilter(const char* name) const {
    for (int i = 0; i < m_cryptfilters.GetCount(); ++i)
        if (std::strcmp(m_cryptfilters.GetAt(i)->m_filtername.GetStr(), name) == 0) return m_cryptfilters.GetAt(i);
    return nullptr;
}

int Cpdfencryption::CryptMethodFor(int objectNumber, int kind) const {
    if (m_r <= 3) return 1;
    if (objectNumber != 0 && objectNumber == m_metadataobj && !m_encryptmetadata) return 0;
    const Cpdfcryptf* filter = nullptr;
    if (kind == 0) filter = m_strffilter;
    else if (kind == 1) filter = m_stmffilter;
    else if (kind == 2) filter = m_efffilter != nullptr ? m_efffilter : m_stmffilter;
    return filter == nullptr ? 0 : filter->m_method;
}

int Cpdfencryption::IsSupported() const {
    if (m_r > 4 || m_r < 2) return 0;
    if (m_v != 1 && m_v != 2 && m_v != 4) return 0;
    // The file key and the object keys have room for 16 bytes.
    if (m_n < 5 || m_n > 16) return 0;
    for (int i = 0; i < m_cryptfilters.GetCount(); ++i) {
        const int method = m_cryptfilters.GetAt(i)->m_method;
        if (method != 1 && method != 2) return 0;
    }
    return 1;
}

// ---- Password algorithms ----

const unsigned char* GetPasswordPad() {
    static const unsigned char pad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                          0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                          0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
    return pad;
}

int PadPassword(const unsigned char* password, int length, unsigned char* out, int size) {
    if (out == nullptr || size < 32) return Record(-11);
    std::memset(out, 0, static_cast<std::size_t>(size));
    const int n = password == nullptr || length < 0 ? 0 : std::min(length, 32);
    if (n > 0) std::memcpy(out, password, static_cast<std::size_t>(n));
    std::memcpy(out + n, GetPasswordPad(), static_cast<std::size_t>(32 - n));
    return 0;
}

int ComputeFileKey(const unsigned char* password, int length, const unsigned char* o, const unsigned char* id0,
                   int id0Length, int p, unsigned char* key, int n, int r, int encryptMetadata) {
    if (password == nullptr || o == nullptr || key == nullptr || (id0 == nullptr && id0Length > 0)) return Record(-11);
    if (n < 5 || n > 16) return Record(-11);
    unsigned char padded[32];
    PadPassword(password, length, padded, sizeof padded);
    const unsigned char pbytes[4] = {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                                     static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 24)};
    Ccommd5 md5;
    md5.Update(padded, 32);
    md5.Update(o, 32);
    md5.Update(pbytes, 4);
    if (id0Length > 0) md5.Update(id0, id0Length);
    if (r >= 4 && !encryptMetadata) {
        const unsigned char ff[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        md5.Update(ff, 4);
    }
    unsigned char digest[16];
    std::memcpy(digest, md5.Final(), 16);
    if (r >= 3)
        for (int i = 0; i < 50; ++i) Md5(digest, n, nullptr, 0, digest);
    std::memcpy(key, digest, static_cast<std::size_t>(n));
    key[n] = 0;
    return 0;
}

int ComputeUserHash(const unsigned char* password, int length, const unsigned char* o, const unsigned char* id0,
                    int id0Length, int p, unsigned char* key, unsigned char* hash, int n, int r, int encryptMetadata) {
    if (hash == nullptr) return Record(-11);
    if (int res = ComputeFileKey(password, length, o, id0, id0Length, p, key, n, r, encryptMetadata); res < 0) return res;
    if (r < 3) {
        Rc4(key, n, GetPasswordPad(), 32, hash);
        return 0;
    }
    unsigned char digest[16];
    Md5(GetPasswordPad(), 32, id0, id0Length, digest);
    Rc4(key, n, digest, 16, digest);
    unsigned char round[16];
    for (int i = 1; i <= 19; ++i) {
        for (int k = 0; k < n; ++k) round[k] = static_cast<unsigned char>(key[k] ^ i);
        Rc4(round, n, digest, 16, digest);
    }
    std::memcpy(hash, digest, 16);
    std::memcpy(hash + 16, GetPasswordPad(), 16);
    return 0;
}

int TestUserPassword(const unsigned char* password, int length, const unsigned char* o, const unsigned char* u,
                     const unsigned char* id0, int id0Length, int p, int n, int r, int encryptMetadata) {
    unsigned char key[26], hash[32];
    static const unsigned char empty[1] = {0};
    if (ComputeUserHash(password != nullptr ? password : empty, length, o, id0, id0Length, p, key, hash, n, r,
                        encryptMetadata) < 0)
        return -1;
    return std::memcmp(hash, u, r < 3 ? 32 : 16) == 0 ? 0 : -1;
}

void RecoverUserPassword(const char* owner, const unsigned char* o, int n, int r, unsigned char* out) {
    unsigned char padded[32], digest[16];
    const int length = owner != nullptr ? static_cast<int>(std::strlen(owner)) : 0;
    PadPassword(reinterpret_cast<const unsigned char*>(owner), length, padded, sizeof padded);
    Md5(padded, 32, nullptr, 0, digest);
    if (r >= 3)
        for (int i = 0; i < 50; ++i) Md5(digest, 16, nullptr, 0, digest);
    std::memcpy(out, o, 32);
    Rc4(digest, n, out, 32, out);
    if (r >= 3) {
        unsigned char round[16];
        for (int i = 19; i >= 1; --i) {
            for (int k = 0; k < n; ++k) round[k] = static_cast<unsigned char>(digest[k] ^ i);
            Rc4(round, n, out, 32, out);
        }
    }
}

int TestOwnerPassword(const char* password, const unsigned char* o, const unsigned char* u, const unsigned char* id0,
                      int id0Length, int p, int n, int r, int encryptMetadata) {
    if (o == nullptr || u == nullptr || n < 5 || n > 16) return -1;
    unsigned char candidate[32];
    RecoverUserPassword(password != nullptr ? password : "", o, n, r, candidate);
    return TestUserPassword(candidate, 32, o, u, id0, id0Length, p, n, r, encryptMetadata);
}

// ---- The document's side ----

int Cpdfbase::ComputeKeyFromUserPassword(const unsigned char* password, int length) {
    if (m_encryption == nullptr || m_trailer == nullptr) return Record(-200);
    Cpdfencryption& e = *m_encryption;
    const auto* id = reinterpret_cast<const unsigned char*>(m_trailer->m_id.data());
    const int result = ComputeFileKey(password, length, e.m_o, id, static_cast<int>(m_trailer->m_id.size()), e.m_p,
                                      e.m_filekey, e.m_n, e.m_r, e.m_encryptmetadata);
    if (result >= 0) e.m_keyready = 1;
    return result;
}

int Cpdfbase::ComputeKeyFromOwnerPassword(const char* password) {
    if (m_encryption == nullptr) return Record(-200);
    unsigned char user[32];
    RecoverUserPassword(password, m_encryption->m_o, m_encryption->m_n, m_encryption->m_r, user);
    return ComputeKeyFromUserPassword(user, 32);
}

int Cpdfbase::CheckPassword(const char* password) {
    m_accesslevel = 2;
    if (m_encryption == nullptr) return 2;
    Cpdfencryption& e = *m_encryption;
    if (!e.IsSupported()) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("checkpassword", "Unsupported Encryption Method");
        return -23;
    }
    if (password == nullptr) password = "";
    if (password[0] == '\0' && e.m_eff[0] != '\0' && e.m_stmf[0] == '\0' && e.m_strf[0] == '\0') {
        m_accesslevel = 1;
        return 1;
    }
    const auto* id = reinterpret_cast<const unsigned char*>(m_trailer->m_id.data());
    const int idLength = static_cast<int>(m_trailer->m_id.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(password);
    const int length = static_cast<int>(std::strlen(password));
    auto refuse = [&] {
        m_accesslevel = 0;
        comerr_set(-27, nullptr, __LINE__);
        comerr_addstr("checkpassword", "wrong password");
        return 0;
    };
    if (TestOwnerPassword(password, e.m_o, e.m_u, id, idLength, e.m_p, e.m_n, e.m_r, e.m_encryptmetadata) != 0) {
        if (TestUserPassword(bytes, length, e.m_o, e.m_u, id, idLength, e.m_p, e.m_n, e.m_r, e.m_encryptmetadata) != 0)
            return refuse();
        m_accesslevel = 1;
        if (length > 0 && TestOwnerPassword("", e.m_o, e.m_u, id, idLength, e.m_p, e.m_n, e.m_r, e.m_encryptmetadata) == 0)
            m_accesslevel = 2;
        if (int r = ComputeKeyFromUserPassword(bytes, length); r < 0) return r;
        return m_accesslevel;
    }
    if (length == 0 && TestUserPassword(bytes, 0, e.m_o, e.m_u, id, idLength, e.m_p, e.m_n, e.m_r, e.m_encryptmetadata) != 0)
        return refuse();
    if (int r = ComputeKeyFromOwnerPassword(password); r < 0) return r;
    m_accesslevel = 2;
    return 2;
}

namespace {

// The per-object key: MD5 of the file key, the low 3 bytes of the object number and the
// low 2 of the generation (low byte first), with "sAlT" for AES; its first min(n + 5, 16)
// bytes for RC4, all 16 for AES.
int ObjectKey(const Cpdfencryption& e, int number, int generation, int aes, unsigned char* key) {
    const int n = e.m_n;
    unsigned char material[16 + 5 + 4];
    std::memcpy(material, e.m_filekey, static_cast<std::size_t>(n));
    material[n] = static_cast<unsigned char>(number);
    material[n + 1] = static_cast<unsigned char>(number >> 8);
    material[n + 2] = static_cast<unsigned char>(number >> 16);
    material[n + 3] = static_cast<unsigned char>(generation);
    material[n + 4] = static_cast<unsigned char>(generation >> 8);
    int m = n + 5;
    if (aes) {
        const unsigned char salt[4] = {115, 65, 108, 84};
        std::memcpy(material + m, salt, 4);
        m += 4;
    }
    Md5(material, m, nullptr, 0, key);
    return aes ? 16 : std::min(n + 5, 16);
}

int Rc4ObjectDecrypt(const Cpdfencryption& e, int number, int generation, const unsigned char* data, std::size_t length,
                     unsigned char* out, std::size_t* outLength) {
    if (e.m_n < 5 || e.m_n > 16) return Record(-11);
    unsigned char key[16];
    const int keyLength = ObjectKey(e, number, generation, 0, key);
    Rc4(key, keyLength, data, static_cast<int>(length), out);
    *outLength = length;
    return 0;
}

}  // namespace

int Cpdfbase::AesObjectDecrypt(int number, int generation, const unsigned char* data, std::size_t length, int asIs,
                               unsigned char* out, std::size_t* outLength) {
    const Cpdfencryption& e = *m_encryption;
    if (e.m_n < 5 || e.m_n > 16) return Record(-11);
    // The first 16 bytes are the initialisation vector; less than one block after it is
    // nothing.
    if (length < 32) {
        *outLength = 0;
        return 0;
    }
    unsigned char key[16] = {};
    if (asIs) std::memcpy(key, e.m_filekey, static_cast<std::size_t>(e.m_n));
    else ObjectKey(e, number, generation, 1, key);
    return m_aes.Decrypt(1, key, 128, data, data + 16, length - 16, out, outLength);
}

int Cpdfbase::DecryptWithMethod(int method, int number, int generation, const unsigned char* data, std::size_t length,
                                int asIs, unsigned char* out, std::size_t* outLength) {
    switch (method) {
        case 0:
            if (length > 0) std::memmove(out, data, length);
            *outLength = length;
            return 0;
        case 1: return Rc4ObjectDecrypt(*m_encryption, number, generation, data, length, out, outLength);
        case 2: return AesObjectDecrypt(number, generation, data, length, asIs, out, outLength);
        default: return Record(-200);
    }
}

int Cpdfbase::DecryptObjectData(int number, int generation, const unsigned char* data, std::size_t length, int kind,
                                int asIs, unsigned char* out, std::size_t* outLength) {
    if (data == nullptr || out == nullptr || outLength == nullptr) return Record(-11);
    if (m_encryption == nullptr) return Record(-200);
    return DecryptWithMethod(m_encryption->CryptMethodFor(number, kind), number, generation, data, length, asIs, out,
                             outLength);
}

int Cpdfbase::DecryptWithFilter(int number, int generation, const unsigned char* data, std::size_t length,
                                const char* filterName, int asIs, unsigned char* out, std::size_t* outLength) {
    if (data == nullptr || out == nullptr || outLength == nullptr) return Record(-11);
    if (m_encryption == nullptr) return Record(-200);
    // Metadata left unencrypted stays as stored. A stream that names its crypt filter is
    // decrypted by that filter also where /StmF leaves other streams as they are.
    const Cpdfencryption& e = *m_encryption;
    if (number != 0 && number == e.m_metadataobj && !e.m_encryptmetadata)
        return DecryptWithMethod(0, number, generation, data, length, asIs, out, outLength);
    const Cpdfcryptf* filter = e.FindCryptFilter(filterName != nullptr ? filterName : "");
    if (filter == nullptr) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("Crypt filter", filterName != nullptr ? filterName : "");
        return -23;
    }
    // The named filter's method with the object's own key, as for the document's filters.
    return DecryptWithMethod(filter->m_method, number, generation, data, length, asIs, out, outLength);
}

int Cpdfbase::NeedsDecryption() const {
    return m_encryption != nullptr && m_encryption->m_keyready && m_ipdf != nullptr && m_ipdf->IsMainSource();
}

int Cpdfbase::DecryptCurrent(std::string* bytes, int kind) {
    int number = 0, generation = 0;
    if (std::sscanf(m_ipdf->GetHeaderText(), "%d%d", &number, &generation) != 2) return 0;
    if (m_xrefstreams.count(number) != 0) return 0;
    std::string out(bytes->size() + 4, '\0');
    std::size_t n = 0;
    const int result = DecryptObjectData(number, generation, reinterpret_cast<const unsigned char*>(bytes->data()),
                                         bytes->size(), kind, 0, reinterpret_cast<unsigned char*>(out.data()), &n);
    if (result < 0) return result;
    out.resize(n);
    *bytes = std::move(out);
    return 0;
}

int Cpdfbase::OpenEncryption() {
    delete m_encryption;
    m_encryption = nullptr;
    if (m_trailer->m_encryptpos == 0) return 0;
    m_encryption = new (std::nothrow) Cpdfencryption;
    if (m_encryption == nullptr) return Record(-201);
    m_encryption->Bind(m_ipdf, this);
    m_ipdf->Reset();
    m_ipdf->SelectSource(nullptr);
    m_ipdf->Seek(m_trailer->m_encryptpos);
    m_ipdf->SetInObject(1);
    const int result = m_encryption->Read();
    m_ipdf->SetInObject(0);
    if (result < 0) {
        delete m_encryption;
        m_encryption = nullptr;
        return result == kAbsent ? 0 : result;
    }
    return 0;
}
