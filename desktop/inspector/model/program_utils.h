// Program folders and common utilities of the deliverable model, the checks and the
// user interface: where the program's data lives, tests of file names, drives and
// attributes, and the normal forms of the number, date and angle texts of management
// information. Texts are CP932. No Qt here: the form helpers are in the program's program_forms.h.
#pragma once

#include <cstdint>
#include <string>

#include "desktop/common/files/file_tools.h"
#include "desktop/common/system/program_data_dir.h"
#include "platform/vcl/rtl/date_time.h"

// ---- Program folders (GetExeDir is the shared one of the files tools) ----

// GetProgramDataDir (GetExeDir + "Vettore/"): editions, help, the checker library in
// "BIN", "STDLink.tin"; shared with the desktop library's windows.
// GetProgramDataDir + "OrderOrgan/": the default editions folder.
std::string GetDefaultBooksDir();

// ---- System ----

// False only where free system resources can run short (the Windows 9x family) and 20
// percent or less are free; true here.
bool HasEnoughSystemResources();

// ---- File, drive and attribute tests ----

// The extension in upper case is ".PDF", ".ZIP", ".LZH", ".XLS"; ".PDF" or ".LZH".
bool IsPdfFileName(const std::string& FileName);
bool IsZipFileName(const std::string& FileName);
bool IsLzhFileName(const std::string& FileName);
bool IsXlsFileName(const std::string& FileName);
bool IsPdfOrLzhFileName(const std::string& FileName);

// True when the file exists and has any of the attribute bits.
bool HasFileAttribute(const std::string& Path, std::uint32_t Attributes);
// Adds (On) or removes the bits of an existing file; only read-only can change here.
void SetFileAttribute(const std::string& Path, std::uint32_t Attributes, bool On);

namespace inspector {
// True when the drive of the path is a removable or a CD-ROM drive. (The files tools'
// IsRemovableDrive counts removable drives only.)
bool IsRemovableDrive(const std::string& Path);
}  // namespace inspector

// The full path with every existing part spelled as it is named on disk.
std::string GetLongPathName(const std::string& Path);

// While the free space of the drive of the path cannot be read, warns that no medium is
// ready (Retry, the default, and Cancel). True when the drive is ready, false after Cancel.
bool WaitForMedia(const std::string& Path);

// ---- Texts of numbers, dates and angles ----

// The normal form of a signed decimal value: "+" or "-", at least one integer digit (at
// most six), a decimal point and one to three decimals; "0" for zero.
std::string FormatSignedDecimalText(const std::string& Text);
// The 5th and 8th characters are "-".
bool IsDateText(const std::string& Text);
// Year from characters 1-4, month 6-7, day 9-10; EConvertError for an impossible date.
vcl::TDateTime DateTextToDate(const std::string& Text);
// False only when both are 10-character date texts and the second lies before the first.
bool IsDateRangeOrdered(const std::string& First, const std::string& Second);
bool IsNonNegativeIntegerText(const std::string& Text);
// False only when both are integers (not 99999999) and the second is below the first.
bool IsIntegerRangeOrdered(const std::string& First, const std::string& Second);
// Degrees (all but the last four characters), minutes (the two before the last two)
// and seconds (the last two) of an angle written as digits.
void SplitDmsText(const std::string& Text, std::string& Degrees, std::string& Minutes,
                  std::string& Seconds);

// ---- The first-run time ----

// "LastAccessDate" of the section "Settings": read once when first asked (the current
// time when missing) and written back, unchanged, when the program ends.
vcl::TDateTime GetLastAccessDate();
