// For tests: the kernel's own figure file under ".QVX" (a converter that reads it and can
// be told to fail or throw, and the native figure converter of such drawings), and the
// fakes put on the figure manager's list for a test's life. Include it in one source of a
// test program: it defines the figure converter's run-time class.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/convkernel/entity/zucv_native_fig_converter.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/figure/qo_fig_manager.h"

namespace zucv_testing {

using cad::convert::testing::FakeConverter;

// Reads and writes the kernel's own figure file under ".QVX"; can be told to fail after
// reading or to throw.
class QvxConverter : public FakeConverter {
public:
    QvxConverter() : FakeConverter("QVX", ".QVX") { SetClassName("CZuCvQVXConverter"); }
    int DoLoad(const char* path, CQoFig* fig, CQoSyncUI*, LoadMode) override {
        if (throws) throw std::runtime_error("broken");
        const int read = fig->Load(path, 0, 0);
        return failAfterRead ? 0 : read;
    }
    bool failAfterRead = false;
    bool throws = false;
};

// The figure converter of native drawings: converts the records on load and writes the
// header before a save.
class CTestQvxFigConv : public CZuCvCustomFigConverter {
    VT_DECLARE_DYNAMIC(CTestQvxFigConv)

public:
    ~CTestQvxFigConv() override { GetZuCvFigConvManager()->RemoveFigConverter(this); }
    int DoLoadConvert(CQoFig& fig) override {
        ++loads;
        CZuCvNativeFigConverter native;
        native.SetFig(&fig);
        native.DoLoadConvertElem();
        return 1;
    }
    int DoSaveConvert(const char*, CQoFig& fig, CQoConverter&) override {
        CZuCvNativeFigConverter native;
        native.SetFig(&fig);
        native.SetZuCvFileHeader();
        return 1;
    }
    CString GetFileExtString() const override { return ".QVX"; }
    int CanConvert(CQoFig&, CQoConverter* converter) override {
        return converter != nullptr && CString(converter->GetFileExtString()).CompareNoCase(".QVX") == 0 ? 1 : 0;
    }
    int loads = 0;
};


// The fakes on the manager's list for a test's life.
struct Listed {
    std::vector<CQoConverter*> added;
    explicit Listed(std::initializer_list<CQoConverter*> converters) : added(converters) {
        for (CQoConverter* c : added) qoGetFigManager().RefConverters().push_back(c);
    }
    ~Listed() {
        auto& list = qoGetFigManager().RefConverters();
        for (CQoConverter* c : added) std::erase(list, c);
    }
};

VT_IMPLEMENT_DYNAMIC(CTestQvxFigConv, CZuCvCustomFigConverter)

}  // namespace zucv_testing
