// For tests and benchmarks only: the definitions and registrations of the test check
// processes of zucv_std_check_testing.h. Included by exactly one source of a program.
#pragma once

#include "cad/convkernel/stdcheck/zucv_std_check_testing.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

VT_IMPLEMENT_DYNCREATE(CTestStdLineProc, CZuCvEntityProc)
VT_IMPLEMENT_DYNCREATE(CTestStdTextProc, CZuCvEntityProc)

CTestStdLineCheck& TestLineCheck() {
    static CTestStdLineCheck check;
    return check;
}

CTestStdTextCheck& TestTextCheck() {
    static CTestStdTextCheck check;
    return check;
}

CZuCvCustomStdCheckEntityProc* CTestStdLineProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return &TestLineCheck();
}

CZuCvCustomStdCheckEntityProc* CTestStdTextProc::GetZuCvStdCheckEntityProc(const CZuCvRecord*) const {
    return &TestTextCheck();
}

static CQoEntityProcRuntime g_testLineProc(VT_RUNTIME_CLASS(CTestStdLineProc));
static CQoEntityProcRuntime g_testTextProc(VT_RUNTIME_CLASS(CTestStdTextProc));
