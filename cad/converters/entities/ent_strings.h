// The library's texts (data/resources/Bramwick.txt, ids 13000 to 13321): item names,
// choices, explanations and element names of the entity processes. A language library
// attached to the library's module comes first.
#pragma once

#include "platform/win/resources/modules.h"

// The library's extension-module record, filled while the library attaches.
extern platform::win::resources::AFX_EXTENSION_MODULE BramwickDLL;

// The text of the id, valid for the life of the process; "" when the id is missing. The
// library's own ids are looked up once per resource.
const char* GetEntString(unsigned short id);
