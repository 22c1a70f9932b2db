/*
 * Checks how version records are read, from three sides: the record that the built library carries
 * on disk, ELF images made in memory, and the version block with its queries. The image tests
 * start from one sound image made from SampleRecord and alter copies of it, so that a failure
 * points at the one thing changed. The block test follows the order that a caller needs: ask for
 * the size, fill a buffer of that size, then query the buffer.
 */
#include "platform/win/resources/version.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/win/resources/elf_image_testing.h"
#include "platform/win/resources/modules.h"

namespace platform::win::resources {
namespace {

using testing::ElfImage;
using testing::Put;
using testing::VersionNoteDescriptor;

// The address of InspectLibraryFile lies in the module that defines it, so the lookup gives the
// path of the library under test wherever the build put it.
std::string PlatformLibrary() {
    return ModuleFilePath(ModuleOfAddress(reinterpret_cast<const void*>(&InspectLibraryFile)));
}

VersionRecord SampleRecord() {
    VersionRecord r;
    r.fixed.dwSignature = kFixedFileInfoSignature;
    // Major 6 in the high 16 bits and minor 2 in the low ones, so version 6.2. The fixed fields
    // not set here stay zero.
    r.fixed.dwFileVersionMS = 0x00060002;
    r.values = {
        {"FileVersion", "6.2.0.1"}, {"ProductName", "Vettore"}, {"AbiTag", "gcc12-cxx20-x86_64"}};
    return r;
}

TEST(VersionRecordTest, OurLibraryCarriesItsRecord) {
    const LibraryFile file = InspectLibraryFile(PlatformLibrary());
    ASSERT_EQ(file.kind, LibraryFile::Kind::Native);
    ASSERT_TRUE(file.record.has_value());
    const VersionRecord& r = *file.record;
    EXPECT_EQ(r.fixed.dwSignature, kFixedFileInfoSignature);
    EXPECT_EQ(r.fixed.dwFileVersionMS, 0x00010000u);  // 1.0
    EXPECT_EQ(r.fixed.dwFileVersionLS, 0u);
    EXPECT_EQ(r.fixed.dwFileType, 2u);  // a library
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(r.fixed.dwFileFlags & VS_FF_DEBUG, VS_FF_DEBUG);
#else
    EXPECT_EQ(r.fixed.dwFileFlags & VS_FF_DEBUG, 0u);
#endif
    // The key is in lower case on purpose: Find ignores letter case. It is asserted first because
    // the next lines dereference what Find returns.
    ASSERT_NE(r.Find("fileversion"), nullptr);
    EXPECT_EQ(*r.Find("FileVersion"), "1.0.0.0");
    EXPECT_EQ(*r.Find("InternalName"), "Platform");
    EXPECT_EQ(*r.Find("OriginalFilename"), "libPlatform.so");
    ASSERT_NE(r.Find("AbiTag"), nullptr);
    // Only the language standard is pinned, with its hyphens; the compiler and machine parts of
    // the tag may differ between builds.
    EXPECT_NE(r.Find("AbiTag")->find("-cxx20-"), std::string::npos);
    // The library's narrow texts are CP932: "表" is 95 5C.
    EXPECT_EQ(*r.Find("NarrowText"), "\x95\x5C");
    EXPECT_EQ(r.Find("QoConverterVersion"), nullptr);
}

TEST(VersionRecordTest, FilesThatAreNotOursOrNotLibraries) {
    // A library of the system that has no record of ours.
    Dl_info info{};
    // dladdr answers 0 for failure, so a nonzero result means that info.dli_fname can be used.
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&std::strlen), &info), 0);
    const LibraryFile libc = InspectLibraryFile(info.dli_fname);
    EXPECT_EQ(libc.kind, LibraryFile::Kind::Native);
    EXPECT_FALSE(libc.record.has_value());
    // A size of 0 tells only that there is no record; the file itself is still a Native library.
    EXPECT_EQ(GetFileVersionInfoSize(info.dli_fname), 0u);

    files::TestFolder folder("version_test");
    const std::string text = folder.path() + "/notes.txt";
    // The stream is a temporary that ends with this statement, so the text is flushed and closed
    // before the file is inspected.
    std::ofstream(text) << "just text\n";
    EXPECT_EQ(InspectLibraryFile(text).kind, LibraryFile::Kind::NotElf);
    EXPECT_EQ(InspectLibraryFile(folder.path() + "/missing.so").kind,
              LibraryFile::Kind::Unreadable);
    EXPECT_EQ(InspectLibraryFile(folder.path()).kind, LibraryFile::Kind::Unreadable);  // a folder
}

TEST(VersionRecordTest, ImagesOfEveryKind) {
    const std::string good = ElfImage(VersionNoteDescriptor(SampleRecord()));
    std::string elf32 = good;
    elf32[4] = 1;  // ELFCLASS32
    std::string bigEndian = good;
    // Byte 5 of an ELF file gives its byte order, where 2 means big-endian. Only this mark
    // changes; the rest of the image stays little-endian.
    bigEndian[5] = 2;
    // An ELF64 header has 64 bytes, so the first 40 keep the magic number but not the whole
    // header. The 183 passed to ElfImage is the ELF machine number of AArch64.
    const struct {
        const char* what;
        std::string bytes;
        LibraryFile::Kind kind;
        bool record;
    } cases[] = {
        {"empty", "", LibraryFile::Kind::Unreadable, false},
        {"text", "#!/bin/sh\necho\n", LibraryFile::Kind::NotElf, false},
        {"cut header", good.substr(0, 40), LibraryFile::Kind::NotElf, false},
        {"32-bit", elf32, LibraryFile::Kind::OtherMachine, false},
        {"big-endian", bigEndian, LibraryFile::Kind::OtherMachine, false},
        {"aarch64", ElfImage(VersionNoteDescriptor(SampleRecord()), 183),
         LibraryFile::Kind::OtherMachine, false},
        {"ours", good, LibraryFile::Kind::Native, true},
    };
    for (const auto& c : cases) {
        const LibraryFile file = InspectLibraryImage(c.bytes);
        EXPECT_EQ(file.kind, c.kind) << c.what;
        EXPECT_EQ(file.record.has_value(), c.record) << c.what;
    }
    const LibraryFile ours = InspectLibraryImage(good);
    ASSERT_TRUE(ours.record);
    EXPECT_EQ(ours.record->fixed.dwFileVersionMS, 0x00060002u);
    // Comparing the vectors checks the order of the pairs as well as their texts.
    EXPECT_EQ(ours.record->values, SampleRecord().values);
}

TEST(VersionRecordTest, DamagedNotesGiveNoRecordAndNeverReadOutside) {
    const std::string good = ElfImage(VersionNoteDescriptor(SampleRecord()));
    const VS_FIXEDFILEINFO kFixed = SampleRecord().fixed;
    // Each call changes a fresh copy, so damage from one case does not carry over into the next.
    auto damaged = [&](auto change) {
        std::string bytes = good;
        change(bytes);
        return InspectLibraryImage(bytes);
    };
    // The last case ends in the middle of a value: "Key", a zero, then "Valu" with no terminator
    // and no closing empty key. Its length of 8 is given because the text contains a zero. With
    // the 52 fixed bytes that makes 60, already a multiple of 4, so no padding is due that could
    // pass for the end.
    const struct {
        const char* what;
        LibraryFile file;
    } cases[] = {
        {"descriptor beyond the file", damaged([](std::string& b) {
             // A note starts with three 4-byte fields: owner size, descriptor size and type.
             // Offset 4 is thus the descriptor size, 12 the first letter of the owner, and 16 the
             // descriptor, after "VT" padded to 4 bytes.
             Put<std::uint32_t>(b, testing::kNoteOffset + 4, 1u << 30);
         })},
        {"program headers beyond the file",
         damaged([](std::string& b) { Put<std::uint16_t>(b, 56, 0xFFFF); })},
        {"program header too small", damaged([](std::string& b) { Put<std::uint16_t>(b, 54, 8); })},
        {"segment beyond the file", damaged([](std::string& b) {
             // This field is the segment's file offset, set to 2^64 - 5. Adding a size of 52 would
             // wrap round to 47, which looks like a place inside the file, so a plain check of
             // offset plus size would not catch it.
             Put<std::uint64_t>(b, testing::kProgramHeaderOffset + 8, ~0ull - 4);
         })},
        {"another owner", damaged([](std::string& b) { b[testing::kNoteOffset + 12] = 'X'; })},
        {"no signature",
         damaged([](std::string& b) { Put<std::uint32_t>(b, testing::kNoteOffset + 16, 0u); })},
        {"values without their end",
         InspectLibraryImage(
             ElfImage(std::string(reinterpret_cast<const char*>(&kFixed), sizeof kFixed) +
                      std::string("Key\0Valu", 8)))},
    };
    for (const auto& c : cases) {
        // The kind stays Native because the damage leaves the machine and format marks alone; only
        // the record is lost.
        EXPECT_EQ(c.file.kind, LibraryFile::Kind::Native) << c.what;
        EXPECT_FALSE(c.file.record.has_value()) << c.what;
    }
}

TEST(VersionInfoTest, BlockAnswersTheQueries) {
    const std::string path = PlatformLibrary();
    const DWORD size = GetFileVersionInfoSize(path);
    ASSERT_GT(size, sizeof(VS_FIXEDFILEINFO));
    std::string block(size, '\0');
    // One byte less than the reported size must be refused, which shows that the size is exact.
    EXPECT_FALSE(GetFileVersionInfo(path, size - 1, block.data()));  // does not fit
    ASSERT_TRUE(GetFileVersionInfo(path, size, block.data()));

    const void* value = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwSignature, kFixedFileInfoSignature);

    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    // The DWORD has the language in its low half, while the query text puts it first: 0x03A40411
    // here is "041103A4" in the paths below.
    EXPECT_EQ(*static_cast<const DWORD*>(value), kJapaneseTranslation);

    const struct {
        const char* query;
        const char* text;  // null: not found
    } cases[] = {
        {"\\StringFileInfo\\041103A4\\ProductName", "Vettore"},
        {"\\stringfileinfo\\041103a4\\productname", "Vettore"},
        {"\\StringFileInfo\\041103A4\\InternalName", "Platform"},
        {"\\StringFileInfo\\040904B0\\ProductName", nullptr},  // no such translation
        {"\\StringFileInfo\\041103A4\\Comments", nullptr},
        {"\\StringFileInfo\\0411xyzw\\ProductName", nullptr},
        {"\\StringFileInfo\\041103A4", nullptr},
        {"\\Other", nullptr},
    };
    for (const auto& c : cases) {
        const bool found = VerQueryValue(block.data(), c.query, &value, &length);
        // Stops at the first mismatch, since value and length may still hold the answer of an
        // earlier query.
        ASSERT_EQ(found, c.text != nullptr) << c.query;
        if (found) {
            // The string is built from the reported length, so a length that counted the
            // terminating zero would fail here.
            EXPECT_EQ(std::string(static_cast<const char*>(value), length), c.text) << c.query;
        }
    }
    // VerQueryValue gets no buffer size, so a foreign block has to be told by its first bytes,
    // which are not "VTVB" here.
    const char notOurs[] = "MZ\0\0 not a block";
    EXPECT_FALSE(VerQueryValue(notOurs, "\\", &value, &length));
}

}  // namespace
}  // namespace platform::win::resources
