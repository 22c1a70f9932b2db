// Text and file helpers of the photo import, the photo checks and the file renaming:
// forbidden file-name characters, the normalisation of construction-management values,
// the width conversion of symbols, XML escaping, quoting of lists, the placeholder
// backup file for older program versions. Texts are CP932; every search for a
// single-byte character passes over double-byte characters whole, so a trail byte
// equal to "\" or "|" is never taken for one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The 0-based position of the single-byte character at or after From, read character
// by character; npos when there is none.
std::size_t FindSingleByte(std::string_view Text, char Ch, std::size_t From = 0);
// The 0-based position of the first occurrence of Pattern that begins at a character
// boundary; npos when there is none (an empty pattern is found at 0).
std::size_t FindText(std::string_view Text, std::string_view Pattern);
inline bool ContainsText(std::string_view Text, std::string_view Pattern) {
    return FindText(Text, Pattern) != std::string_view::npos;
}

// The eleven characters \ / : , ; * ? " < > | that a file name cannot hold.
bool IsForbiddenFileNameChar(char Ch);
// Beeps and shows "ﾌｧｲﾙ名には、以下の文字を使う事はできません。" with the list when the
// typed character is forbidden, and cancels it (Key becomes 0).
void FilterFileNameKey(char& Key);
std::string RemoveForbiddenChars(std::string_view Name);

// Each line in single quotes (inner single quotes doubled), joined with ",".
std::string QuoteLines(std::string_view Text);
// The comma-separated entries (double quotes group an entry) joined with CR LF.
std::string SplitToLines(std::string_view Text);
// The separators of a construction-management value made uniform.
std::string NormalizeSkoKan(std::string_view Text);
// Full-width symbols of the table become their half-width partners, or are left out
// when Drop is true; everything else stays.
std::string ToHalfWidthSymbols(std::string_view Text, bool Drop);
// Escapes " & ' < > as entities; double-byte characters are copied unchanged.
std::string EscapeXml(std::string_view Text);
// The smallest 1-based position at which any of the texts occurs in Data; 0 when none.
int FirstPosOfAny(const std::vector<std::string>& Texts, std::string_view Data);
// The byte length when InBytes, else the number of characters.
int TextMeasure(std::string_view Text, bool InBytes);

// Writes the placeholder backup file that tells older program versions to import the
// data with the current one; the file is made fresh. Raises EFCreateError when it
// cannot be written.
void WriteBackupPlaceholder(const std::string& Path);

// True when the picture register (or the sketch-map and structure-drawing rule, ".RK1"
// and ".KZ1") knows the file's extension, any letter case.
bool IsPictureFileName(const std::string& FileName);
// The name without its extension when IsPictureFileName; otherwise unchanged.
std::string StripPictureExt(const std::string& FileName);
// A reference file can be taken over from DTD version 5 on; before, only a file whose
// extension the picture register knows and whose preview is not the PDF preview.
bool IsRefFileUsable(const std::string& FileName, int DtdVersion);

// Copies every file Base + ".*" whose name without extension equals Base's (compared
// as file names) to NewBase + its extension, overwriting, and clears the copy's
// read-only attribute.
void CopyFilesByBaseName(const std::string& Base, const std::string& NewBase);
// A message box in the middle of the screen, kept on top while the program's other
// stay-on-top windows are lowered; the button pressed.
int ShowTopMessage(const std::string& Text, int Kind, unsigned Buttons, int HelpContext);
// A character-aware ReplaceAll: only occurrences that begin at a character boundary.
std::string ReplaceText(std::string_view Text, std::string_view Old, std::string_view New);
// DTD version above 4 and "True" under "SaveOrgCAD" in the host settings' section
// "Cnv_Info"; false without host settings.
bool IsSaveOrgCad(int DtdVersion);
