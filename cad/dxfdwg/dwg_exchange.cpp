#include "cad/dxfdwg/dwg_exchange.h"

#include "cad/dxfdwg/dxf_text.h"
#include "platform/dwg/dwg.h"

extern "C" {

std::int32_t dxfLoadDwg(const char* dwgPath, const char* dxfPath) {
    if (dwgPath == nullptr || dxfPath == nullptr || !qoadIsFileExist(dwgPath) ||
        platform::dwg::ConvertDwgToDxf(dwgPath, dxfPath) != platform::dwg::ConvertResult::Done) {
        dxf::SetLastError(kDxfCannotRead);
        return 0;
    }
    return 1;
}

std::int32_t dxfSaveDwg(const char* dxfPath, const char* dwgPath) {
    if (dxfPath == nullptr || dwgPath == nullptr || !qoadIsFileExist(dxfPath) ||
        platform::dwg::ConvertDxfToDwg(dxfPath, dwgPath) != platform::dwg::ConvertResult::Done) {
        dxf::SetLastError(kDxfDwgSaveFailed);
        return 0;
    }
    return 1;
}

}  // extern "C"
