// A library that registers, through static objects, one element converter and one figure
// converter that accept every line and every figure; built twice under two names
// (ZUCV_TEST_MODULE A and B), so that a test can load them in either order.
#include "cad/convkernel/entity/zucv_elem_conv.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/convkernel/entity/zucv_record.h"

#define ZUCV_JOIN2(a, b) a##b
#define ZUCV_JOIN(a, b) ZUCV_JOIN2(a, b)
#define ZUCV_ELEM ZUCV_JOIN(CRegisteredLineConverter, ZUCV_TEST_MODULE)
#define ZUCV_FIG ZUCV_JOIN(CRegisteredFigConverter, ZUCV_TEST_MODULE)
// One more level, so that the class macros see the expanded names.
#define ZUCV_DECLARE_DYNCREATE(c) VT_DECLARE_DYNCREATE(c)
#define ZUCV_IMPLEMENT_DYNCREATE(c, b) VT_IMPLEMENT_DYNCREATE(c, b)
#define ZUCV_DECLARE_DYNAMIC(c) VT_DECLARE_DYNAMIC(c)
#define ZUCV_IMPLEMENT_DYNAMIC(c, b) VT_IMPLEMENT_DYNAMIC(c, b)
#define ZUCV_RUNTIME_CLASS(c) VT_RUNTIME_CLASS(c)

namespace {

class ZUCV_ELEM : public CZuCvElemConverter {
    ZUCV_DECLARE_DYNCREATE(ZUCV_ELEM)

public:
    int IsConvert(const CZuCvRecord& rec) override { return rec.GetEtype() == kEtypeLine ? 1 : 0; }
    int DoConvert(CZuCvRecord& rec) override { return rec.InitZuCvBaseInfo(); }
};
ZUCV_IMPLEMENT_DYNCREATE(ZUCV_ELEM, CZuCvElemConverter)

class ZUCV_FIG : public CZuCvCustomFigConverter {
    ZUCV_DECLARE_DYNAMIC(ZUCV_FIG)

public:
    // Taken off the list when the library goes.
    ~ZUCV_FIG() override { GetZuCvFigConvManager()->RemoveFigConverter(this); }
    int DoLoadConvert(CQoFig&) override { return 1; }
    int DoSaveConvert(const char*, CQoFig&, CQoConverter&) override { return 1; }
    CString GetFileExtString() const override { return ".REG"; }
    int CanConvert(CQoFig&, CQoConverter*) override { return 1; }
};
ZUCV_IMPLEMENT_DYNAMIC(ZUCV_FIG, CZuCvCustomFigConverter)

const CZuCvElemConverterRuntime g_elemEntry(ZUCV_RUNTIME_CLASS(ZUCV_ELEM));
ZUCV_FIG g_figConverter;

}  // namespace
