// The plug-in's texts: its string table (the language library when the loader gave one,
// else "Wendle.txt" of its own module), and printf formatting of them.
#pragma once

#include <cstdio>
#include <string>

namespace wendle {

// The text of the string id; empty when there is none.
std::string LoadText(unsigned id);

template <class... Args>
std::string Format(unsigned id, Args... args) {
    const std::string format = LoadText(id);
    const int n = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), args...);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace wendle
