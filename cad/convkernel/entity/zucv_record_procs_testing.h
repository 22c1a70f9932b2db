// For tests only: stand-ins of the entity processors' hatching and symbol processes (the
// record sub-entity, property and standard-check process of each) and of the unclassified
// dimension's property process, registered under the processors' class names in
// zucv_record_procs_test.cpp, and a converter process whose companions have names of
// their own. Each stand-in notes the events it is told.
#pragma once

#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_property_entity_proc.h"
#include "cad/convkernel/stdcheck/zucv_std_check_proc.h"

// The class names of the stand-ins told RemovedSxfAttr and OnZuCvNativeFigSave, in order.
inline std::vector<std::string> g_toldProcs;

#define ZUCV_TOLD_STAND_IN(name, base)                                    \
    class name : public base {                                            \
        VT_DECLARE_DYNCREATE(name)                                        \
                                                                          \
    public:                                                               \
        int RemovedSxfAttr(CQoDtbRecord*) override {                      \
            g_toldProcs.push_back(#name);                                 \
            return 0;                                                     \
        }                                                                 \
        int OnZuCvNativeFigSave(CQoDtbRecord*, CQoConverter*) override {  \
            g_toldProcs.push_back(#name);                                 \
            return 0;                                                     \
        }                                                                 \
    };

ZUCV_TOLD_STAND_IN(CZuCvHatchingSubEntityProc, CCarrowbySubEntityProc)
ZUCV_TOLD_STAND_IN(CZuCvHatchingPropertyEntityProc, CZuCvPropertyEntityProc)
ZUCV_TOLD_STAND_IN(CZuCvHatchingStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
ZUCV_TOLD_STAND_IN(CZuCvSymbolSubEntityProc, CCarrowbySubEntityProc)
ZUCV_TOLD_STAND_IN(CZuCvSymbolPropertyEntityProc, CZuCvPropertyEntityProc)
ZUCV_TOLD_STAND_IN(CZuCvSymbolStdCheckEntityProc, CZuCvCustomStdCheckEntityProc)
ZUCV_TOLD_STAND_IN(CZuCvDimUnknownPropertyEntityProc, CZuCvPropertyEntityProc)
ZUCV_TOLD_STAND_IN(CTestOwnSubProc, CCarrowbySubEntityProc)
ZUCV_TOLD_STAND_IN(CTestOwnPropertyProc, CZuCvPropertyEntityProc)
ZUCV_TOLD_STAND_IN(CTestOwnCheckProc, CZuCvCustomStdCheckEntityProc)

#undef ZUCV_TOLD_STAND_IN

// A converter process naming the three CTestOwn… processes as its companions.
class CTestNamingProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CTestNamingProc)

public:
    CCarrowbySubEntityProc* GetZuCvSubEntityProc(const CZuCvRecord*) const override;
    CZuCvPropertyEntityProc* GetZuCvPropertyEntityProc(const CZuCvRecord*) const override;
    CZuCvCustomStdCheckEntityProc* GetZuCvStdCheckEntityProc(const CZuCvRecord*) const override;
};

// A converter process that names no companion (the base's answers).
class CTestSilentProc : public CZuCvEntityProc {
    VT_DECLARE_DYNCREATE(CTestSilentProc)
};
