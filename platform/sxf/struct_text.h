// A struct of the engine as one line of text, its fields in file order: "layer=1
// color=2 ... str='...'". Numbers are written so that two structs give the same line
// exactly when their fields are equal; texts in the form of ISO 10303-21 strings, so the
// line is ASCII. For test comparisons and the recording library's record.
#pragma once

#include <string>

#include "platform/sxf/item_types.h"

namespace platform::sxf {

std::string DescribeItem(Item item, const void* data);

}  // namespace platform::sxf
