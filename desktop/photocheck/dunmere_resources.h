// The library's own resources of type "TEXT": "DunmereInfo" (the check settings tree),
// "EnTyp" (the built-in standard list) and "EntInfo" (the standard information). They
// are the encoded record files of the photo standard data, compiled into the library;
// the library copies them out byte for byte and reads them only as tree-settings files.
#pragma once

#include <string>
#include <string_view>

// The bytes of the resource of that name (ASCII case ignored); empty when there is none.
std::string_view FindTextResource(std::string_view Name);

// Writes the resource to the file (to a temporary name, then renamed into place).
// Raises vcl::EFCreateError when the resource is missing or the file cannot be written.
void SaveTextResource(std::string_view Name, const std::string& Path);
