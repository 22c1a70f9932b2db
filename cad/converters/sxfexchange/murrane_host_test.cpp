// A host that loads libMurrane.so by its path and binds its functions by name, as the
// SXF converter's host does: the interface's functions are there, nothing else of its
// C++ is, and a drawing is written and read back through the bound functions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cad/converters/sxfexchange/sxf_exchange.h"

namespace {

struct Library {
    void* handle = dlopen(VT_MURRANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ~Library() {
        if (handle) dlclose(handle);
    }
    template <class F>
    F* Bind(const char* name) const {
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
};

TEST(MurraneHost, ExportsItsInterfaceAndNothingElse) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    for (const char* name :
         {"qoSXFOpenFile", "qoSXFOpenFileSfc", "qoSXFOpenFileP21", "qoSXFReadFile", "qoSXFReadFeatureNoMax",
          "qoSXFGetOpenInfo", "qoSetReadFeatureCallBack", "qoSXFGetFeatureCount", "qoSXFGetReadFaultCount",
          "qoSXFFindFigloc",
          "qoSXFFreeFigloc", "qoSXFIsRasterGroup", "qoSXFIsContourGroup", "qoSXFSetRasterCountMax",
          "qoSXFGetRasterCountMax", "qoSXFGetRasterCount", "qoCopyString", "qoSXFAddLayer", "qoSXFEnableColor",
          "qoSXFAddUColor", "qoSXFEnableLType", "qoSXFAddULType", "qoSXFEnableLWidth", "qoSXFAddLWidth",
          "qoSXFAddFont", "qoSXFAddAssembly", "qoSXFAddFeature", "qoSXFWriteFile"}) {
        EXPECT_NE(dlsym(lib.handle, name), nullptr) << name;
    }
    // The engine and the helpers linked into it stay inside.
    EXPECT_EQ(dlsym(lib.handle, "_ZN8platform3sxf9SxfEngineC1Ev"), nullptr);
    EXPECT_EQ(dlsym(lib.handle, "_Z21qoadPerpendicularFootPKdS0_S0_PdS1_"), nullptr);
}

std::int32_t CountRecord(QoSxfFeatureRecord* record, void* user) {
    if (record->kind == kQoSxfLine) ++*static_cast<int*>(user);
    return 1;
}

TEST(MurraneHost, WritesAndReadsThroughTheBoundFunctions) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    const auto open = lib.Bind<decltype(qoSXFOpenFile)>("qoSXFOpenFile");
    const auto add = lib.Bind<decltype(qoSXFAddFeature)>("qoSXFAddFeature");
    const auto write = lib.Bind<decltype(qoSXFWriteFile)>("qoSXFWriteFile");
    const auto read = lib.Bind<decltype(qoSXFReadFile)>("qoSXFReadFile");
    const auto setCallback = lib.Bind<decltype(qoSetReadFeatureCallBack)>("qoSetReadFeatureCallBack");
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/murrane-host.sfc";
    ASSERT_EQ(open('w', path.c_str(), nullptr), 1);
    QoSxfFeatureRecord line{};
    line.kind = kQoSxfLine;
    line.line = {1, 1, 1, 1, 0, 0, 0, 10, 10};
    ASSERT_EQ(add(0, &line), 1);
    ASSERT_EQ(add(0, &line), 1);
    ASSERT_EQ(write(), 0);
    ASSERT_EQ(open('r', path.c_str(), nullptr), 1);
    int lines = 0;
    setCallback(CountRecord, &lines);
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(lines, 2);
    std::remove(path.c_str());
}

}  // namespace
