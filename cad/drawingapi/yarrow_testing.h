// For the tests: libYarrow.so loaded by name from its folder as a host loads it, its
// functions bound by name, and SXF drawings written through the exchange.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/drawingapi/gcdll.h"
#include "platform/text/text.h"
#include "platform/win/dynlib/dynlib.h"

namespace yarrow::testing {

inline platform::win::dynlib::ModuleHandle LoadYarrow() {
    return platform::win::dynlib::LoadLibrary(VT_YARROW_FOLDER "Yarrow.dll");
}

// The export of that name, typed as gcdll.h declares it.
#define YARROW_FN(module, name) \
    reinterpret_cast<decltype(&name)>(platform::win::dynlib::GetProcAddress(module, #name))

// A P21 (mode 2) or SFC (mode 1) drawing with the layers, one line on each.
inline bool WriteSxf(const std::string& path, int mode, const std::vector<std::string>& layers) {
    QoSxfOpenInfo info{};
    if ((mode == 1 ? qoSXFOpenFileSfc('w', path.c_str(), &info) : qoSXFOpenFileP21('w', path.c_str(), &info)) == 0)
        return false;
    for (const std::string& layer : layers) qoSXFAddLayer(layer.c_str(), 1);
    qoSXFEnableColor(0);
    qoSXFEnableLType(0);
    qoSXFEnableLWidth(0);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        QoSxfFeatureRecord r{};
        r.kind = kQoSxfLine;
        r.line = {static_cast<std::int32_t>(i + 1), 1, 1, 1, 0, 0, 0, 10, 10};
        if (qoSXFAddFeature(0, &r) <= 0) return false;
    }
    return qoSXFWriteFile() >= 0;
}

inline std::u16string Wide(const std::string& cp932) {
    return platform::text::ToUtf16(cp932);
}

}  // namespace yarrow::testing
