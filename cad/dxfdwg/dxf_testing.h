// For tests only: DXF bytes written to a scratch file and opened as a text control.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "cad/dxfdwg/dxf_group.h"
#include "cad/dxfdwg/dxf_text.h"
#include "platform/files/test_folder.h"

namespace dxf::testing {

// Writes the bytes to NAME in the folder and returns the path.
inline std::string WriteFile(const platform::files::TestFolder& folder, const std::string& name,
                             std::string_view bytes) {
    const std::string path = folder.path() + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Data items of a text, an integer and a real value.
inline DxfDataItem TextItem(std::int32_t code, const char* text) {
    DxfDataItem item{};
    item.code = code;
    std::strncpy(item.value, text, sizeof item.value - 1);
    return item;
}
inline DxfDataItem IntItem(std::int32_t code, std::int32_t v) {
    DxfDataItem item{};
    item.code = code;
    std::memcpy(item.value, &v, sizeof v);
    return item;
}
inline DxfDataItem RealItem(std::int32_t code, double v) {
    DxfDataItem item{};
    item.code = code;
    std::memcpy(item.value, &v, sizeof v);
    return item;
}

// A text control over the bytes, closed at the end of the scope.
class OpenText {
public:
    explicit OpenText(std::string_view bytes) : folder_("dxf") {
        handle_ = dxfOpenFile(0, WriteFile(folder_, "t.dxf", bytes).c_str());
    }
    ~OpenText() {
        if (handle_) dxfCloseFile(handle_);
    }
    OpenText(const OpenText&) = delete;
    OpenText& operator=(const OpenText&) = delete;
    platform::win::HGLOBAL handle() const { return handle_; }

    // The next line, or "#" followed by the last error when there is none.
    std::string Line() {
        char line[kDxfLineBuffer];
        if (!dxfLoad1Line(handle_, line)) return "#" + std::to_string(dxfGetLastError());
        return line;
    }

private:
    platform::files::TestFolder folder_;
    platform::win::HGLOBAL handle_ = nullptr;
};

}  // namespace dxf::testing
