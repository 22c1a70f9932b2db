// The kernel's loader finds the converter front in a folder; its figure converters join
// the converter kernel's list in their order, leave it when the library is freed and come
// back when it is loaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/files/test_folder.h"
#include "platform/win/dynlib/dynlib.h"
#include "platform/win/resources/modules.h"

namespace {

namespace fs = std::filesystem;
namespace dynlib = platform::win::dynlib;

const char* const kMembers[] = {"CZuCvFigConvWECad", "CZuCvFigConvAdobeAI", "CZuCvFigConvRK0",
                                "CZuCvFigConvRKZ",   "CZuCvFigConvPDF",     "CZuCvFigConvSXF",     "CZuCvFigConvSXFZIP",
                                "CZuCvFigConvDWG",   "CZuCvFigConvDXF",
                                "CZuCvFigConvJWCad", "CZuCvFigConvZuCad",   "CZuCvFigConvMetaFile",
                                "CZuCvFigConvYBW",   "CZuCvFigConvQVX",     "CZuCvFigConvTLW",
                                "CZuCvFigConvHPGLFile"};

const char* const kImporters[] = {"CZuCvQVXConverter", "CZuCvWEXConverter", "CZuCvYBWConverter", "CZuCvGHTConverter",
                                  "CZuCvWendleerter",  "CZuCvRk0Converter",
                                  "CZuCvRKZConverter", "CZuCvTLWConverter"};

// The library's import converters on the kernel's list, in the list's order (the loader
// sorts the list by type text).
std::vector<std::string> ListedImporters() {
    std::vector<std::string> names;
    for (CQoConverter* c : qoGetFigManager().RefConverters())
        for (const char* name : kImporters)
            if (std::string(c->GetClassStringA()) == name) names.push_back(name);
    return names;
}

std::string NameOf(CZuCvCustomFigConverter* c) { return c != nullptr ? c->GetRuntimeClass()->m_lpszClassName : "(none)"; }

void ExpectListed(bool listed) {
    CZuCvFigConvManager* manager = GetZuCvFigConvManager();
    for (const char* name : kMembers) EXPECT_EQ(manager->GetFigConverter(name) != nullptr, listed) << name;
    if (!listed) return;
    // Searches by extension take the first member in the list's order.
    EXPECT_EQ(NameOf(manager->FindConverter(".jw")), "CZuCvFigConvJWCad");
    EXPECT_EQ(NameOf(manager->FindConverter(".d")), "CZuCvFigConvDWG");
    EXPECT_EQ(NameOf(manager->FindConverter(".s")), "CZuCvFigConvSXF");
    EXPECT_EQ(NameOf(manager->FindConverter(".")), "CZuCvFigConvWECad");
    EXPECT_EQ(NameOf(manager->GetFigConverter("czucvfigconvzucad")), "CZuCvFigConvZuCad");
    for (const char* absent : {"CZuCvFigConvACad", "CZuCvBaseConverter", "CZuCvDrawPartsConverter"})
        EXPECT_EQ(manager->GetFigConverter(absent), nullptr) << absent;
}

TEST(TrevanePlugin, TheLoaderRegistersTheFigureConvertersAndAReloadDoesTheSame) {
    platform::files::TestFolder folder("trevane-plugin");
    const fs::path root = fs::path(folder.path()) / "Convert";
    fs::create_directories(root);
    const fs::path library = root / "libTrevane.so";
    fs::copy_file(VT_TREVANE_LIBRARY, library);

    CZuCvFigConvManager* manager = GetZuCvFigConvManager();
    const int before = manager->GetCount();
    const std::vector<std::string> sorted = {"CZuCvGHTConverter", "CZuCvWendleerter", "CZuCvRk0Converter", "CZuCvRKZConverter",
                                             "CZuCvTLWConverter", "CZuCvWEXConverter", "CZuCvYBWConverter",
                                             "CZuCvQVXConverter"};
    CString report;
    // The import converters join the kernel's list, which the loader sorts by type text.
    EXPECT_EQ(qoGetFigManager().LoadConverter(root.c_str(), 0, &report), static_cast<int>(std::size(kImporters)))
        << report.str();
    EXPECT_TRUE(report.IsEmpty()) << report.str();
    EXPECT_EQ(ListedImporters(), sorted);
    EXPECT_EQ(manager->GetCount(), before + static_cast<int>(std::size(kMembers)));
    ExpectListed(true);

    auto init = reinterpret_cast<int (*)()>(dynlib::FindLoadedProcAddress("Trevane.dll", "_Trevane_InitInstance"));
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(dynlib::FindLoadedProcAddress("Trevane.dll", "AddResourceChain"), nullptr);

    // The loader's reference and one of ours: freed both, the members leave the list.
    dynlib::ModuleHandle module = dynlib::LoadLibrary(library.string());
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(dynlib::FreeLibrary(module));
    ASSERT_TRUE(dynlib::FreeLibrary(module));
    EXPECT_EQ(manager->GetCount(), before);
    EXPECT_TRUE(ListedImporters().empty());
    ExpectListed(false);
    module = dynlib::LoadLibrary(library.string());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(manager->GetCount(), before + static_cast<int>(std::size(kMembers)));
    // Back in the library's order, behind what the kernel held.
    EXPECT_EQ(ListedImporters(), std::vector<std::string>(std::begin(kImporters), std::end(kImporters)));
    ExpectListed(true);
}

}  // namespace
