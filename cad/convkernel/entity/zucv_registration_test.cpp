// Converters register through static objects of their libraries, in the order the
// libraries load; that order decides which converter takes a record or a figure.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"

namespace {

std::string LineTaker() {
    CZuCvRecord line;
    DtLine l{{0, 0}, {1, 0}};
    line.SetDtLine(&l);
    CZuCvElemConverter* converter = GetZuCvElemConvManager()->GetZuCvElemConverter(line);
    return converter != nullptr ? converter->GetRuntimeClass()->m_lpszClassName : "";
}

std::string FigureTaker() {
    CZuCvFig fig;
    CZuCvCustomFigConverter* converter = GetZuCvFigConvManager()->GetFigConverter(fig, nullptr);
    return converter != nullptr ? converter->GetRuntimeClass()->m_lpszClassName : "";
}

// In a process of its own: loads the two libraries in the order and answers whether the
// first one's converters take a line and a figure while both are listed. (The libraries
// stay loaded until the process ends: the class library's registry keeps their names.)
bool FirstLoadedTakes(bool aFirst) {
    void* one = dlopen(aFirst ? ZUCV_REG_MODULE_A : ZUCV_REG_MODULE_B, RTLD_NOW | RTLD_LOCAL);
    void* two = dlopen(aFirst ? ZUCV_REG_MODULE_B : ZUCV_REG_MODULE_A, RTLD_NOW | RTLD_LOCAL);
    if (one == nullptr || two == nullptr) return false;
    const std::string first = aFirst ? "A" : "B";
    return LineTaker() == "CRegisteredLineConverter" + first && FigureTaker() == "CRegisteredFigConverter" + first &&
           GetZuCvElemConvManager()->GetZuCvElemConverter("CRegisteredLineConverterA") != nullptr &&
           GetZuCvElemConvManager()->GetZuCvElemConverter("CRegisteredLineConverterB") != nullptr;
}

TEST(ZuCvRegistration, TheLibraryLoadedFirstTakesRecordsAndFigures) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EQ(LineTaker(), "");  // nothing of the libraries before they load
    EXPECT_EXIT(std::exit(FirstLoadedTakes(true) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(FirstLoadedTakes(false) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
