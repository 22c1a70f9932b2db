#include "cad/kernel/util/qo_table_archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/mfc/archive.h"
#include "platform/mfc/archive_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

using platform::mfc::testing::ArchiveCause;
using platform::mfc::testing::Load;
using platform::mfc::testing::Store;

// A block head as the kernel writes it: the tag string, then the u32 version.
platform::mfc::testing::Bytes Head(const std::string& tag, std::uint32_t version) {
    return Store([&](CArchive& ar) {
        ar << CString(tag.data(), static_cast<int>(tag.size()));
        ar << version;
    });
}

TEST(QoTableArchive, TheHeadIsTakenOnlyWithItsTagAndAVersionInRange) {
    struct Case {
        std::string tag;
        std::uint32_t version;
        int cause;  // -1: taken
    } const cases[] = {
        {"@Tag@", 1, -1},
        {"@Tag@", 3, -1},
        {"@tag@", 1, CArchiveException::badIndex},
        {"@Tag", 1, CArchiveException::badIndex},
        // The whole string counts, not only what stands before a zero byte.
        {std::string("@Tag@\0x", 7), 1, CArchiveException::badIndex},
        {"@Tag@", 0, CArchiveException::badSchema},
        {"@Tag@", 4, CArchiveException::badSchema},
    };
    for (const Case& c : cases) {
        std::uint32_t read = 0;
        const int cause = ArchiveCause([&] {
            Load(Head(c.tag, c.version), [&](CArchive& ar) {
                qo_table_archive::ExpectTag(ar, "@Tag@", "CTest");
                read = qo_table_archive::ExpectVersion(ar, 1, 3, "CTest");
            });
        });
        EXPECT_EQ(cause, c.cause) << c.tag.size() << " " << c.version;
        if (c.cause == -1) { EXPECT_EQ(read, c.version); }
    }
}

}  // namespace
