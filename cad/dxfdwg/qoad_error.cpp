/*
 * SetError overwrites the code and the name together, so both tell of the same failure, and
 * DXF-layer errors pass through a translation table before they reach it.
 */
#include "cad/dxfdwg/qoad_error.h"

#include "cad/dxfdwg/dxf_text.h"

namespace {

std::uint32_t g_code = 0;
std::string g_name;

}  // namespace

extern "C" {

void qoadInitLastError() {
    g_code = 0;
    g_name.clear();
}

std::uint32_t qoadGetLastError() {
    return g_code;
}

}  // extern "C"

namespace qoad {

void SetError(std::uint32_t code, const char* operation) {
    g_code = code;
    // A null operation leaves the name empty, and a longer one is cut to 512 bytes.
    g_name = operation ? std::string(operation).substr(0, 512) : std::string();
}

std::uint32_t qoadDxfErrorToCode(std::int32_t dxfCode) {
    static const std::uint32_t kTable[] = {0, 2, 3, 4, 100, 103, 10, 5, 11, 104, 103, 103, 103, 111, 107};
    // DXF code 7 gives 5; -1 and 15 give kQoadOther.
    return dxfCode >= 0 && dxfCode <= 14 ? kTable[dxfCode] : kQoadOther;
}

void SetDxfError(const char* operation) {
    SetError(qoadDxfErrorToCode(dxfGetLastError()), operation);
}

const std::string& LastErrorName() {
    return g_name;
}

SavedError SaveError() {
    return {g_code, g_name};
}

void RestoreError(const SavedError& saved) {
    g_code = saved.code;
    g_name = saved.name;
}

}  // namespace qoad
