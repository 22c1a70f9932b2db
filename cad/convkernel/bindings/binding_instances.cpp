#include "cad/convkernel/bindings/binding_instances.h"

#include "cad/convkernel/base/unload_steps.h"

void ZuCvUnloadBindings() {
    // The data-bank client and the coordinate list hand their data back first; the
    // project data that others read goes last.
    ZuCvUnloadDataManager();
    ZuCvUnloadHarbinet();
    ZuCvUnloadCoordManager();
    ZuCvUnloadKoshuManager();
    ZuCvUnloadViewerBindings();
    ZuCvUnloadSmallBindings();
    ZuCvUnloadTollary();
}
