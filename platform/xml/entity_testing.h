// For tests and benchmarks only: entities that nest, the shape a small hostile document
// uses to grow without bound.
#pragma once

#include <string>
#include <string_view>

namespace xml_testing {

// The declarations of the internal entities e0 to e<levels>: e0 holds `text`, each other
// ten references to the one before, so that e<levels> stands for 10^levels times the text.
inline std::string NestedEntities(int levels, std::string_view text) {
    std::string declarations = "<!ENTITY e0 \"" + std::string(text) + "\">";
    for (int i = 1; i <= levels; ++i) {
        declarations += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) declarations += "&e" + std::to_string(i - 1) + ";";
        declarations += "\">";
    }
    return declarations;
}

}  // namespace xml_testing
