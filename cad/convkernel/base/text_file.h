// Reading a text file as the class library's text-mode file does (CStdioFile with
// typeText | shareDenyWrite): CP932 lines without their line ends, CR LF taken as LF.
#pragma once

#include <string>
#include <vector>

// Appends the lines of the file to `lines`; a last line without a line end counts, an
// empty file has none. False, with nothing appended, when the file cannot be opened for
// reading while others may read but not write it.
bool ReadTextFileLines(const char* path, std::vector<std::string>& lines);
