// ExtStringList: TExtStringList, the string list of a settings node. It finds lines and
// entries by name without regard to ASCII letter case, keeps an entry that is set to
// empty text, and reads and writes the system's record files.
//
// Record file, little-endian:
//   0  1  scramble flag: 0 plain, any other value scrambled
//   1  4  line count N, signed
//   5  .. N line records: 4 bytes L (the text's length + 1, signed), then the text and a
//         zero byte. A reader takes the text up to its first zero byte. Scrambled text
//         bytes (never the zero) are rotated as desktop/common/base/data_scramble.h says.
#pragma once

#include <string>
#include <string_view>

#include "platform/vcl/rtl/strings.h"

class TExtStringList : public vcl::TStringList {
public:
    // Replaces the first line named Name by Name + "=" + Value, or appends such a line;
    // an empty Value keeps the line (as "Name=").
    void SetValue(const std::string& Name, const std::string& Value);

    // Clears the list; when the file exists, reads its records. Raises EFOpenError when
    // the file cannot be opened, EReadError when it ends before its records do (a length
    // or count that the bytes left cannot hold).
    void LoadFromRecordFile(const std::string& FileName);
    // Writes the list as a record file (flag 1 when Scramble); nothing for an empty name.
    // Raises EFCreateError when it cannot be written (the old file then stays).
    void SaveToRecordFile(const std::string& FileName, bool Scramble) const;
};

// The lines of a record file's bytes; EReadError when they end early.
void ReadRecordLines(std::string_view Bytes, vcl::TStrings& Lines);
// The bytes of a record file holding the lines; Flag is the first byte (0 plain).
std::string WriteRecordLines(const vcl::TStrings& Lines, unsigned char Flag);
