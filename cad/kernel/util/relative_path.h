// A path written relative to a folder, as the converters' parameter files keep their
// templates: the rest of the path inside the folder, "..\" steps to a folder beside it,
// the path itself on another drive.
#pragma once

#include "platform/mfc/mfc_string.h"

// path: the file; base: the folder (with or without its last separator). The separator of
// the result is the path's own; names compare without ASCII case.
CString qoMakeRelativePath(const char* path, const char* base);
