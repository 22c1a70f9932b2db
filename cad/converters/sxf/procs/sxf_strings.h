// The library's own texts (data/resources/Savrel.txt), its language library first, and
// the library's extension-module record, which holds the language library that the
// kernel's plug-in loader attaches (AddResourceChain).
#pragma once

#include "platform/win/resources/modules.h"

extern platform::win::resources::AFX_EXTENSION_MODULE SavrelDLL;

// The text of the id, valid until 64 further texts were taken; empty when missing.
const char* SavrelString(unsigned id);
