/*
 * Checks the registration table of the entity processor library and what its attach and detach do
 * to the kernel's registry, attribute manager and dimension part maker. The test program links the
 * library, so it is attached before the first test runs. The registry is shared by the whole
 * process, which is why the unload test must attach again before it ends.
 */
#include "cad/converters/entities/bramwick_module.h"

#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "cad/converters/entities/ent_strings.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dimension/qo_dim_part_maker.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "platform/mfc/array.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

// Counts the whole registry, whoever made the entries, so the tests compare differences and not a
// fixed total.
int RegisteredCount() {
    CObArray all;
    return qoGetEntityProcRegistry().GetSubEntityProc(all);
}

TEST(BramwickModule, TableNamesTheClassesInOrderWithTheStoredSpellings) {
    const auto table = BramwickProcTable();
    ASSERT_EQ(table.size(), 115u);
    std::set<std::string> names;
    for (const auto& row : table) {
        // Lookups go by name, so two rows of one name could not be told apart.
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        // Every process of the table is built.
        ASSERT_NE(row.cls, nullptr) << row.name;
        EXPECT_STREQ(row.cls->m_lpszClassName, row.name);
    }
    EXPECT_STREQ(table[0].name, "CZuCvLineEntityProc");
    // Indexes count from 0: four line, four arc and four point rows come first, which makes 14 the
    // third polyline row. Rows 14, 41 and 72 pin the odd spellings that stored records depend on.
    EXPECT_STREQ(table[14].name, "CZuCvPolyLineStdCheckEntityProc");
    EXPECT_STREQ(table[41].name, "CZuCvDimSubRadiusEntityProc");
    EXPECT_STREQ(table[72].name, "CZuCvDimSinglPropertyEntityProc");
    EXPECT_STREQ(table[114].name, "CZuCvSheetDispSubEntityProc");
}

TEST(BramwickModule, EveryBuiltClassResolvesToOneInstanceAndTheBasesDoNot) {
    ASSERT_TRUE(BramwickIsAttached());
    for (const auto& row : BramwickProcTable()) {
        if (row.cls == nullptr) continue;
        CQoSubEntityProc* first = qoGetEntityProcRegistry().GetSubEntityProc(row.name);
        ASSERT_NE(first, nullptr) << row.name;
        // The second lookup must return the instance that the first one gave, not a new one.
        EXPECT_EQ(qoGetEntityProcRegistry().GetSubEntityProc(row.name), first) << row.name;
        EXPECT_TRUE(first->IsKindOf(row.cls)) << row.name;
    }
    for (const char* base : {"CZuCvStdDimSingleCheckEntityProc", "CZuCvCustomStdDimCheckEntityProc",
                             "CZuCvStdDimPluralCheckEntityProc"}) {
        EXPECT_EQ(qoGetEntityProcRegistry().GetSubEntityProc(base), nullptr) << base;
    }
}

TEST(BramwickModule, UnloadWithdrawsInReverseAndReloadRestoresTheRegistry) {
    namespace dynlib = platform::win::dynlib;
    const int before = RegisteredCount();
    CQoSubEntityProc* line = qoGetEntityProcRegistry().GetSubEntityProc("CZuCvLineEntityProc");
    ASSERT_NE(line, nullptr);
    dynlib::ModuleHandle module = dynlib::LoadLibrary("Bramwick.dll");
    ASSERT_NE(module, nullptr) << dynlib::LastLoadError();
    // Linked by the test program: the load's attach finds the library attached.
    EXPECT_EQ(RegisteredCount(), before);
    ASSERT_TRUE(dynlib::FreeLibrary(module));
    // The program's own reference keeps the library; its detach is the program's end.
    // Detach by hand and look at the registry in between.
    auto detach = reinterpret_cast<void (*)()>(dynlib::FindLoadedProcAddress("Bramwick.dll", "VtProcessDetach"));
    auto attach = reinterpret_cast<int (*)()>(dynlib::FindLoadedProcAddress("Bramwick.dll", "VtProcessAttach"));
    ASSERT_NE(detach, nullptr);
    ASSERT_NE(attach, nullptr);
    detach();
    // From here `line` points to a deleted process and must not be used. The checks up to the
    // attach are EXPECT, so a failed one still reaches it and later tests find the registry
    // filled.
    EXPECT_FALSE(BramwickIsAttached());
    EXPECT_EQ(qoGetEntityProcRegistry().GetSubEntityProc("CZuCvLineEntityProc"), nullptr);
    int built = 0;
    for (const auto& row : BramwickProcTable()) built += row.cls != nullptr;
    // Only rows with a class make an entry, so only those are gone.
    EXPECT_EQ(RegisteredCount(), before - built);
    EXPECT_EQ(GetZuCvSxfAttrManager()->CreateSxfFigureTag(), nullptr);  // no class of ours is left
    EXPECT_EQ(qoGetDimPartMaker(), nullptr);
    ASSERT_EQ(attach(), 1);
    EXPECT_NE(qoGetDimPartMaker(), nullptr);
    EXPECT_EQ(RegisteredCount(), before);
    CZuCvSxfFigureTag* figure = GetZuCvSxfAttrManager()->CreateSxfFigureTag();
    EXPECT_NE(figure, nullptr);
    // The tag goes back through the manager that created it.
    GetZuCvSxfAttrManager()->DeleteSxfFigureTag(figure);
    EXPECT_NE(qoGetEntityProcRegistry().GetSubEntityProc("CZuCvLineEntityProc"), nullptr);
}

TEST(BramwickModule, TextsComeFromTheLibrarysTable) {
    EXPECT_STREQ(GetEntString(13127), "線データ");
    EXPECT_STREQ(GetEntString(13126), "長さ %s");
    // One text holds both choices of a list, split by a newline.
    EXPECT_STREQ(GetEntString(13010), "反時計回り\n時計回り");
    EXPECT_STREQ(GetEntString(13000), "オプション");
    EXPECT_STREQ(GetEntString(12999), "");  // no text under the id
}

}  // namespace
