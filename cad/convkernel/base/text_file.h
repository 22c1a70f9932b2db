// Reading a text file as the class library's text-mode file does (CStdioFile with
// typeText | shareDenyWrite): CP932 lines without their line ends, CR LF taken as LF.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Hands each line of the file to `line`, in order, until it returns false; a last line
// without a line end counts, an empty file has none. False when the file cannot be opened
// for reading while others may read but not write it.
bool ForEachTextFileLine(const char* path, const std::function<bool(std::string_view)>& line);

// Appends the lines of the file to `lines`. False, with nothing appended, when the file
// cannot be opened as above.
bool ReadTextFileLines(const char* path, std::vector<std::string>& lines);

// The file's lines, each followed by LF, into `text`. False, with `text` untouched, when
// the file cannot be opened as above.
bool ReadTextFile(const char* path, std::string& text);
