// The making of a new temporary file, shared by CreateTempFileName, the mapped file's
// temporary and the kernel's undo log, so that one loop names every such file.
#pragma once

#include <string>
#include <string_view>

namespace platform::files {

// Makes a new file in `folder` named as CreateTempFileName names one and returns that
// name, empty when none could be made. With `keep`, the file stays open for reading and
// writing with its handle in *keep, and its name is removed from the folder at once.
std::string MakeTempFile(std::string_view folder, std::string_view prefix, int* keep);

}  // namespace platform::files
