// The converter front's own texts (data/resources/Trevane.txt) and its extension-module
// record, through which its texts and dialogs are reached.
#pragma once

#include "platform/win/resources/modules.h"

extern platform::win::resources::AFX_EXTENSION_MODULE TrevaneDLL;

// The text of the id, valid until 64 further texts were taken; empty when missing.
const char* TrevaneString(unsigned id);
