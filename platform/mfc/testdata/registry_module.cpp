// A module loaded by the registry test: it defines one class of its own and one whose
// name the test program has registered first.
#include "platform/mfc/object.h"

namespace {

class CRegistryDerived : public CObject {
    VT_DECLARE_DYNCREATE(CRegistryDerived)
};
VT_IMPLEMENT_DYNCREATE(CRegistryDerived, CObject)

class CModuleOnlyClass : public CObject {
    VT_DECLARE_DYNCREATE(CModuleOnlyClass)
};
VT_IMPLEMENT_DYNCREATE(CModuleOnlyClass, CObject)

}  // namespace

extern "C" const CRuntimeClass* RegistryModuleDerivedClass() {
    return VT_RUNTIME_CLASS(CRegistryDerived);
}
