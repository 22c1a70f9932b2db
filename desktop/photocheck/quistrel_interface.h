// UNQuistrelInterface: turns a UTF-8 photo ledger into a Shift-JIS file, which the ledger
// reader then reads as Shift-JIS XML. The conversion runs in process through the
// platform's code-page conversion, so it is always available.
#pragma once

#include <string>

// Writes the text of the UTF-8 file Source as CP932 to Target (a leading byte-order mark
// is dropped; a character without a CP932 form becomes "?"). Shows no message and raises
// nothing: when Source cannot be read or Target not written, no target file appears.
void ConvertUtf8FileToAnsi(const std::string& Source, const std::string& Target);
