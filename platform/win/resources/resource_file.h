// The resource file of a module: its string table and the names of its other resources,
// as a text file in place of the resource section of a Windows library.
//
// The file is UTF-8 text, read one line at a time (LF or CR LF):
//
//     # a comment; empty lines are skipped as well
//     5001<TAB>ミリメートル
//     6006<TAB>画像ファイル\r\n「%s」\r\nは表示出来ませんでした
//     @BITMAP<TAB>101<TAB>images/logo.bmp
//
// - A string line is its id (decimal, 0 to 65535), one TAB and the text up to the end of
//   the line, blanks included. In the text, "\r", "\n", "\t" and "\\" stand for CR, LF,
//   TAB and the backslash; a backslash before any other character is an error. The text
//   is converted to CP932 strictly: a character without a CP932 form is an error, never
//   a silent "?".
// - A line that starts with "@" names another resource: its type, a TAB, its name, a
//   TAB and the file that holds its bytes, relative to the resource file's folder. Type
//   and name are decimal ids or names; the types CURSOR (1), BITMAP (2), ICON (3),
//   GROUP_CURSOR (12) and GROUP_ICON (14) stand for their ids.
//
// A line in error is skipped and reported; an id given twice keeps its first text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::win::resources {

struct ResourceFileProblem {
    int line;  // 1-based
    std::string message;
};

struct ResourceFile {
    std::unordered_map<std::uint32_t, std::string> strings;  // CP932 texts by id
    // The other resources: the file (UTF-8 path as written, relative to the resource
    // file's folder) by the key of their type and the key of their name (ResourceKey).
    std::map<std::pair<std::string, std::string>, std::string> resources;
};

// Parses the text of a resource file. Problems, when asked for, are appended.
ResourceFile ParseResourceFile(std::string_view utf8,
                               std::vector<ResourceFileProblem>* problems = nullptr);

// The key under which a resource type or name is found, as Windows compares them: an id
// (a pointer value up to 0xFFFF, or a text "#123") is "#" and its decimal number, a name
// is its text in upper case (ASCII letters only). Null gives "".
std::string ResourceKey(const char* nameOrId);

}  // namespace platform::win::resources
