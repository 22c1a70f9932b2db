// A module that the registry test loads, unloads and loads again: its class must come and
// go with it.
#include "platform/mfc/object.h"

namespace {

class CUnloadingClass : public CObject {
    VT_DECLARE_DYNCREATE(CUnloadingClass)
};
VT_IMPLEMENT_DYNCREATE(CUnloadingClass, CObject)

}  // namespace
