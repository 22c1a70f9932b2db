// An in-process spreadsheet application in place of the spreadsheet program's automation
// server: the class of "Excel.Application" is registered with platform/com when this
// library loads, so CLSIDFromProgID finds it and CoCreateInstance makes an Application;
// each Application enters itself in the running-object table, so GetActiveObject
// attaches to the latest one, until its Quit.
//
// Published objects (late bound, by name): Application, Workbooks, Workbook, Sheets,
// Charts, Worksheet, Window, Range, Areas, Font, Borders, Border, Interior, with the
// members the system's spreadsheet library uses. Booleans are accepted in any number
// form; colours travel as doubles; a value that differs across a range reads as Null.
// A call the application rejects raises an automation exception (EXCEPINFO).
//
// Saving: FileFormat 51 writes the XML workbook form, -4143 the binary workbook form. The
// file is written under a temporary name and renamed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/spreadsheet/spreadsheet_model.h"

namespace platform::spreadsheet {

inline constexpr char16_t kProgId[] = u"Excel.Application";
// The class of the application object.
inline constexpr com::GUID kApplicationClass{0x6A4C1E30, 0x5B1D, 0x4C57, {0x9E, 0x21, 0x3D, 0x8A, 0x60, 0x17, 0xB4, 0xC2}};

// The state of one application object.
struct ApplicationModel {
    std::string version = "16.0";
    bool visible = false;
    bool displayAlerts = true;
    bool interactive = true;
    bool screenUpdating = true;
    bool ignoreRemoteRequests = false;
    bool quit = false;
    std::vector<std::shared_ptr<WorkbookModel>> books;
    std::size_t active = 0;
    int booksMade = 0;
    std::shared_ptr<WorkbookModel> ActiveBook() const { return active < books.size() ? books[active] : nullptr; }
};

// Enters the class and the program name (done at load); false when already entered.
bool RegisterServer();
// Takes them out again: CoCreateInstance then finds no spreadsheet, as on a machine
// without one.
void RevokeServer();
bool IsServerRegistered();

// The Version text that applications made from now on report ("16.0" at first).
void SetVersionOfNewApplications(const std::string& version);

// The state behind an application object of this library, null for any other object.
std::shared_ptr<ApplicationModel> ModelOf(com::IDispatch* application);

// Writes the workbook's worksheets in the XML workbook form; false with a CP932 reason
// when the file cannot be written (the destination is then left as it was).
bool WriteWorkbook(const WorkbookModel& book, const std::string& path, std::string* error);
// The same in the binary workbook form: a compound document whose stream "Workbook" holds
// the records; false also when the workbook does not fit the form (more than 4050 cell
// formats, a cell text over 32767 characters, a sheet name over 31).
bool WriteBinaryWorkbook(const WorkbookModel& book, const std::string& path, std::string* error);

}  // namespace platform::spreadsheet
