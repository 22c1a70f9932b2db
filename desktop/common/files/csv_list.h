// TCsvList: a comma-separated file held as a list of rows, each row a string list of
// fields in column order, without their quotes. Files are CP932 bytes without a
// byte-order mark.
//
// CSV text: fields separated by ","; a field may be enclosed in double quotes, inside
// which two quotes stand for one and a comma belongs to the field. A quoted field ends
// at a quote followed by a comma or at a quote that ends the line; an unquoted field
// runs to the next comma, a quote inside it being an ordinary character. A line ending
// with a comma has no empty field after it.
//
// What is written reads back the same: a field holding a line break is written quoted
// and a quoted field may go on over the line breaks that follow until its closing
// quote; an empty last field is written as "" so that it is not lost. A quote that is
// never closed in the rest of the file keeps its text to the end of its line, and the
// next lines are rows of their own.
#pragma once

#include <string>
#include <string_view>

#include "desktop/common/base/ext_list.h"
#include "platform/vcl/rtl/strings.h"

class TCsvList : public TExtList {
public:
    // The row at the index, created on demand together with the rows before it.
    vcl::TStringList* GetRow(int Index) { return static_cast<vcl::TStringList*>(GetItem(Index)); }
    vcl::TPersistent* CreateItem(int Index) override;

    // Clears the list; when the file exists, reads one row per line (lines end at CR LF
    // or LF; an empty line is a row without fields). Raises EInOutError when the file
    // cannot be read.
    void LoadFromFile(const std::string& FileName);
    // Creates or replaces the file: JoinCsvLine of every row followed by CR LF. Raises
    // EInOutError when it cannot be written; the old file then stays as it was.
    void SaveToFile(const std::string& FileName) const;
    // From another TCsvList: this list's rows become copies of its rows.
    void Assign(vcl::TPersistent* Source) override;
};

// Clears Row and fills it with the fields of Line.
void SplitCsvLine(std::string_view Line, vcl::TStrings& Row);
// The fields as one CSV line. A field holding a line feed, a carriage return, a quote or
// a comma is quoted with its quotes doubled; double-byte characters are copied as they
// are (a trail byte 0x5C or 0x7C causes nothing); an empty last field is written "".
std::string JoinCsvLine(const vcl::TStrings& Row);
// Removes the first field and its separator from Text and returns the field.
std::string TakeCsvField(char Separator, std::string& Text);
