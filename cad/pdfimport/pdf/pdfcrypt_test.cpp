#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cad/pdfimport/pdf/pdfcrypt.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdfxref.h"

namespace {

// The encrypted fixtures, made once per process; empty without qpdf.
const std::string& EncryptedFolder() {
    static const std::string folder = [] {
        const std::vector<std::string> made = MakeFixtures();
        return made.empty() ? std::string() : TestFolderPath() + "/fixtures";
    }();
    return folder;
}

std::string Info(TestPdfFile& doc, const char* key) {
    const Cpdfdocitem* item = doc.GetDocInfo().Find(key);
    return item != nullptr ? item->m_value.GetStr() : "<none>";
}

TEST(PdfSecurity, PasswordsGiveTheirLevelsAndDecryptAsQpdfDoes) {
    if (EncryptedFolder().empty()) GTEST_SKIP() << "qpdf is not installed";
    struct Case {
        const char* name;
        int revision;
        int keyBytes;
    } cases[] = {{"enc-r2", 2, 5}, {"enc-r3", 3, 16}, {"enc-r4", 4, 16}, {"enc-r4-meta", 4, 16}, {"enc-r4-objstm", 4, 16},
                 // The page contents behind /Crypt filters: an RC4 filter of its own, /Identity, StdCF.
                 {"enc-r4-crypt", 4, 16}};
    for (const Case& c : cases) {
        const std::string path = EncryptedFolder() + "/" + c.name + ".pdf";
        const std::string plainPath = EncryptedFolder() + "/" + c.name + "-plain.pdf";
        struct Try {
            const char* password;
            int result;
            int level;
        } tries[] = {{"user", 0, 1}, {"owner", 0, 2}, {"wrong", -120, 0}, {nullptr, -120, 0}};
        for (const Try& t : tries) {
            TestPdfFile doc;
            ASSERT_EQ(doc.OpenFile(path.c_str()), 0) << path;
            ASSERT_EQ(doc.Open(), 0) << path;
            ASSERT_TRUE(doc.IsEncrypted()) << path;
            EXPECT_EQ(doc.GetEncryption()->m_r, c.revision) << path;
            EXPECT_EQ(doc.GetEncryption()->m_n, c.keyBytes) << path;
            EXPECT_EQ(doc.read_pagetree(t.password, 1, 0), t.result) << path << " " << (t.password ? t.password : "null");
            EXPECT_EQ(doc.GetAccessLevel(), t.level) << path;
        }
        TestPdfFile doc, plain;
        ASSERT_EQ(doc.OpenAll(path.c_str(), "owner"), 0) << path;
        ASSERT_EQ(plain.OpenAll(plainPath.c_str()), 0) << plainPath;
        EXPECT_EQ(doc.GetEncryption()->m_encryptmetadata, std::string(c.name) == "enc-r4-meta" ? 0 : 1);
        // Strings of the information, and every stream decoded.
        EXPECT_EQ(Info(doc, "/Title"), Info(plain, "/Title")) << path;
        EXPECT_EQ(Info(doc, "/Producer"), Info(plain, "/Producer")) << path;
        EXPECT_EQ(Info(doc, "/Producer").substr(0, 6), "a (b) ") << path;
        // The decoded streams of both, by content: qpdf may number the objects of its
        // two outputs differently. Cross-reference and object streams are its own.
        auto streams = [](Cpdfbase& d) {
            std::multiset<std::string> out;
            for (int n = 1; n < d.GetTrailer()->m_size; ++n) {
                ResolvedObject object;
                const int resolved = ResolveObject(d, n, &object);
                EXPECT_TRUE(resolved == 0 || resolved == Cpdfbase::kAbsent) << n << " " << resolved;
                if (object.kind == 2 && !object.data.empty() && object.type != "/XRef" && object.type != "/ObjStm")
                    out.insert(object.data);
            }
            return out;
        };
        const std::multiset<std::string> ours = streams(doc), theirs = streams(plain);
        EXPECT_EQ(ours, theirs) << path;
        EXPECT_GE(theirs.size(), 3u) << path;
        EXPECT_EQ(doc.GetPageCount(), 3);
    }
}

// A stream's /Crypt filter names a filter of /CF; one that /CF lacks, or a /Crypt filter
// in a document without encryption, fails that stream.
TEST(PdfSecurity, CryptStreamFiltersNameTheirFilter) {
    if (EncryptedFolder().empty()) GTEST_SKIP() << "qpdf is not installed";
    std::string bytes = ReadFileBytes(EncryptedFolder() + "/enc-r4-crypt.pdf");
    const std::size_t named = bytes.find("/Name /RC4F ");
    ASSERT_NE(named, std::string::npos);
    bytes.replace(named, 12, "/Name /NoCF ");  // same length: the offsets stay
    TestPdfDocument doc(bytes);
    ASSERT_EQ(doc.Open(), 0);
    ASSERT_EQ(doc.read_pagetree("user", 1, 0), 0);
    int failed = 0, read = 0;
    for (int n = 1; n < doc.GetTrailer()->m_size; ++n) {
        ResolvedObject object;
        const int r = ResolveObject(doc, n, &object);
        if (r == -23) ++failed;
        else if (r == 0 && object.data.find("BT /F1 12 Tf") != std::string::npos) ++read;
    }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(read, 2);

    TestPdfDocument plain(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                    {2, "<< /Type /Pages /Kids [] /Count 0 >>"},
                                    {3, "<< /Filter /Crypt /DecodeParms << /Name /StdCF >> /Length 5 >>\nstream\nhello\nendstream"}}));
    ASSERT_EQ(plain.Open(), 0);
    ResolvedObject object;
    EXPECT_EQ(ResolveObject(plain, 3, &object), -23);
}

TEST(PdfSecurity, EmptyUserPasswordAndRefusedRevisions) {
    if (EncryptedFolder().empty()) GTEST_SKIP() << "qpdf is not installed";
    {
        TestPdfFile doc;
        ASSERT_EQ(doc.OpenAll((EncryptedFolder() + "/enc-r3-empty.pdf").c_str()), 0);
        EXPECT_EQ(doc.GetAccessLevel(), 1);
        EXPECT_EQ(doc.GetPageCount(), 3);
    }
    {
        TestPdfFile doc;
        ASSERT_EQ(doc.OpenAll((EncryptedFolder() + "/enc-r3-empty.pdf").c_str(), "owner"), 0);
        EXPECT_EQ(doc.GetAccessLevel(), 2);
    }
    TestPdfFile doc;
    ASSERT_EQ(doc.OpenFile((EncryptedFolder() + "/enc-r6.pdf").c_str()), 0);
    ASSERT_EQ(doc.Open(), 0);
    EXPECT_EQ(doc.read_pagetree("owner", 1, 0), -23);
}

TEST(PdfSecurity, LiteralIdStringIsTheFileKeysId) {
    if (EncryptedFolder().empty()) GTEST_SKIP() << "qpdf is not installed";
    std::string bytes = ReadFileBytes(EncryptedFolder() + "/enc-r3.pdf");
    // The trailer's /ID strings rewritten as literal strings of the same bytes.
    const std::size_t id = bytes.rfind("/ID [");
    ASSERT_NE(id, std::string::npos);
    const std::size_t end = bytes.find(']', id);
    const std::string hex = bytes.substr(id + 5, end - id - 5);
    std::string literal;
    for (const std::string& part : {hex.substr(hex.find('<') + 1, 32), hex.substr(hex.rfind('<') + 1, 32)}) {
        literal += "(";
        for (int i = 0; i < 16; ++i) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", std::stoi(part.substr(static_cast<std::size_t>(2 * i), 2), nullptr, 16));
            literal += octal;
        }
        literal += ")";
    }
    bytes.replace(id + 5, end - id - 5, literal);
    TestPdfDocument doc(bytes);
    ASSERT_EQ(doc.Open(), 0);
    EXPECT_EQ(doc.GetTrailer()->m_id.size(), 16u);
    EXPECT_EQ(doc.read_pagetree("user", 1, 0), 0);
    EXPECT_EQ(doc.GetAccessLevel(), 1);
}

TEST(PdfSecurity, BrokenEncryptionDictionaries) {
    const std::string o32(32, 'A');
    struct Case {
        const char* what;
        std::string encrypt;
        int open;
        int check;
    } cases[] = {
        {"a short /O", "<< /Filter /Standard /V 1 /R 2 /O (short) /U (" + o32 + ") /P -4 >>", -23, 0},
        {"a short /U", "<< /Filter /Standard /V 1 /R 2 /O (" + o32 + ") /U <00> /P -4 >>", -23, 0},
        {"another handler", "<< /Filter /Other /V 1 /R 2 >>", -23, 0},
        {"a crypt filter of no method",
         "<< /Filter /Standard /V 4 /R 4 /Length 128 /O (" + o32 + ") /U (" + o32 +
             ") /P -4 /CF << /StdCF << /CFM /None >> >> /StmF /StdCF /StrF /StdCF >>",
         0, -23},
        {"a key of 20 bytes", "<< /Filter /Standard /V 2 /R 3 /Length 160 /O (" + o32 + ") /U (" + o32 + ") /P -4 >>", 0, -23},
    };
    for (const Case& c : cases) {
        TestPdfDocument doc(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [] >>"}, {3, c.encrypt}},
                                     "/Encrypt 3 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00>]"));
        EXPECT_EQ(doc.Open(), c.open) << c.what;
        if (c.open == 0) {
            EXPECT_EQ(doc.read_pagetree("", 1, 0), c.check) << c.what;
        }
    }
}

TEST(PdfSecurity, CryptFiltersAndTheirMethods) {
    const std::string o32(32, 'A');
    TestPdfDocument doc(BuildPdf(
        {{1, "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>"},
         {2, "<< /Type /Pages /Kids [] >>"},
         {3, "<< /Filter /Standard /V 4 /R 4 /Length 128 /O (" + o32 + ") /U (" + o32 +
                 ") /P -4 /EncryptMetadata false /CF << /StdCF << /CFM /AESV2 /AuthEvent /DocOpen /Length 16 >> /RC << /CFM /V2 >> >> "
                 "/StmF /StdCF /StrF /RC >>"},
         {4, "<< /Type /Metadata /Length 0 >>\nstream\n\nendstream"}},
        "/Encrypt 3 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00>]"));
    ASSERT_EQ(doc.Open(), 0);
    const Cpdfencryption* e = doc.GetEncryption();
    ASSERT_EQ(e->m_cryptfilters.GetCount(), 2);
    const Cpdfcryptf* aes = e->FindCryptFilter("/StdCF");
    ASSERT_NE(aes, nullptr);
    EXPECT_EQ(aes->m_method, 2);
    EXPECT_EQ(aes->m_length, 16);
    EXPECT_EQ(aes->m_authevent, 0);
    EXPECT_EQ(e->CryptMethodFor(9, 1), 2);
    EXPECT_EQ(e->CryptMethodFor(9, 0), 1);
    EXPECT_EQ(e->CryptMethodFor(9, 2), 2);  // no /EFF: the stream filter
    // The password is wrong, but the catalog names the metadata only after the check.
    EXPECT_EQ(doc.read_pagetree("x", 1, 0), -120);
}

TEST(PdfSecurity, PaddingAndKeyLength) {
    unsigned char out[40];
    ASSERT_EQ(PadPassword(reinterpret_cast<const unsigned char*>("abc"), 3, out, sizeof out), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "abc");
    EXPECT_EQ(std::memcmp(out + 3, GetPasswordPad(), 29), 0);
    EXPECT_EQ(out[32], 0);
    const std::string longer(40, 'z');
    ASSERT_EQ(PadPassword(reinterpret_cast<const unsigned char*>(longer.data()), 40, out, sizeof out), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 32), std::string(32, 'z'));
    // With R 4 and unencrypted metadata four FF bytes join the hash.
    const unsigned char o[32] = {1, 2, 3};
    unsigned char a[26], b[26];
    ASSERT_EQ(ComputeFileKey(reinterpret_cast<const unsigned char*>(""), 0, o, o, 16, -4, a, 16, 4, 1), 0);
    ASSERT_EQ(ComputeFileKey(reinterpret_cast<const unsigned char*>(""), 0, o, o, 16, -4, b, 16, 4, 0), 0);
    EXPECT_NE(std::memcmp(a, b, 16), 0);
    EXPECT_EQ(ComputeFileKey(nullptr, 0, o, o, 16, -4, a, 16, 4, 1), -11);
}

}  // namespace
