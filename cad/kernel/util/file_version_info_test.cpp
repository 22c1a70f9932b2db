/*
 * Reads version records from real libraries and checks the numbers, the string values and the
 * failure results. The kernel's own library and a probe library supply records; a plain text file,
 * a missing file and an empty path supply the cases without one. Outputs are preset to values no
 * correct call would leave, so a result that was never written is noticed.
 */
#include "cad/kernel/util/file_version_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cad/kernel/util/local_resource.h"
#include "platform/files/test_folder.h"

namespace {

namespace resources = platform::win::resources;

// Asks for the path of the module already loaded, so the test does not depend on where the library
// was built.
std::string KernelFile() {
    return resources::ModuleFilePath(KernelExtensionModule().hModule);
}

TEST(FileVersionInfoTest, TheKernelsRecord) {
    CQoFileVersionInfo info(KernelFile().c_str());
    int count = -1;
    const platform::win::DWORD* list = info.GetLangCodeList(&count);
    ASSERT_EQ(count, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 0x03A40411u);  // Japanese, code page 932

    VS_FIXEDFILEINFO fixed{};
    ASSERT_EQ(info.GetFixedInfo(&fixed), 1);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(info.GetFixedInfo(nullptr), 0);

    // Translation 0 searches the list, any other value has to match exactly: 0x04B00411 has the
    // right language but another code page, so it finds nothing.
    const struct {
        const char* name;
        unsigned long translation;
        int result;
        const char* value;
    } cases[] = {
        {"ProductName", 0, 1, "Vettore"},
        {"InternalName", 0x03A40411, 1, "Morvane"},
        {"OriginalFilename", 0, 1, "libMorvane.so"},
        {"FileVersion", 0, 1, "1.0.0.0"},
        {"InternalName", 0x04B00411, 0, ""},  // a translation the record does not have
        {"Comments", 0, 0, ""},
        {nullptr, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // The old text has to be gone even where the lookup fails.
        CString value("old");
        EXPECT_EQ(info.GetValue(c.name, c.translation, &value), c.result)
            << (c.name ? c.name : "null");
        EXPECT_EQ(value, c.value) << (c.name ? c.name : "null");
    }
    CString value;
    EXPECT_EQ(info.GetValue("ProductVersion", 0, value), 1);
    EXPECT_EQ(value, "1.0.0.0");
    // Without an output the call only tells whether the value exists.
    EXPECT_EQ(info.GetValue("ProductName", 0, static_cast<CString*>(nullptr)), 1);
}

TEST(FileVersionInfoTest, ValuesOfAPlugInsOwn) {
    CQoFileVersionInfo info;
    ASSERT_EQ(info.Attach(VT_UTIL_PROBE), 1);
    CString value;
    // A name outside the usual set is looked up the same way, and its text comes back unchanged,
    // blanks and commas included.
    EXPECT_EQ(info.GetValue("QoConverterVersion", 0, &value), 1);
    EXPECT_EQ(value, "6, 2, 0, 1");
    EXPECT_EQ(info.GetValue("InternalName", 0, &value), 1);
    EXPECT_EQ(value, "VtUtilProbe");
}

TEST(FileVersionInfoTest, FilesWithoutARecord) {
    platform::files::TestFolder folder("file_version_info_test");
    const std::string text = folder.path() + "/plain.txt";
    std::ofstream(text) << "no version here\n";
    // Three ways to have no record: a file without one, no file, no path. Each has to give the
    // same empty answers from every getter.
    for (const std::string& path : {text, folder.path() + "/missing.dll", std::string()}) {
        CQoFileVersionInfo info;
        EXPECT_EQ(info.Attach(path.c_str()), 0) << path;
        int count = -1;
        EXPECT_EQ(info.GetLangCodeList(&count), nullptr) << path;
        EXPECT_EQ(count, 0) << path;
        CString value("old");
        EXPECT_EQ(info.GetValue("ProductName", 0, &value), 0) << path;
        EXPECT_EQ(value, "") << path;
        VS_FIXEDFILEINFO fixed{};
        EXPECT_EQ(info.GetFixedInfo(&fixed), 0) << path;
    }
    // The object stays usable: attached again to a file with a record.
    CQoFileVersionInfo info(text.c_str());
    // The failed attach in the constructor must not stand in the way of a later one.
    EXPECT_EQ(info.Attach(KernelFile().c_str()), 1);
    info.Detach();
    // A null count is allowed; after Detach the list is gone as well.
    EXPECT_EQ(info.GetLangCodeList(nullptr), nullptr);
    CQoFileVersionInfo empty(nullptr);
    EXPECT_EQ(empty.GetValue("ProductName", 0, static_cast<CString*>(nullptr)), 0);
}

}  // namespace
