// A library of entity processes for the registry test: loading it registers a main
// process, a sub-entity process and an SXF-named process with the kernel's registry.
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

namespace {

class CTestLibProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestLibProc)
};
VT_IMPLEMENT_DYNCREATE(CTestLibProc, CQoEntityProc)

class CTestLibSubProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CTestLibSubProc)
};
VT_IMPLEMENT_DYNCREATE(CTestLibSubProc, CQoSubEntityProc)

class CQoSxfTestLibProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CQoSxfTestLibProc)
};
VT_IMPLEMENT_DYNCREATE(CQoSxfTestLibProc, CQoEntityProc)

const CQoEntityProcRuntime g_proc(VT_RUNTIME_CLASS(CTestLibProc));
const CQoEntityProcRuntime g_sub(VT_RUNTIME_CLASS(CTestLibSubProc));
const CQoEntityProcRuntime g_sxf(VT_RUNTIME_CLASS(CQoSxfTestLibProc));

}  // namespace
