// Jet databases (".mdb") read through mdbtools' library: every user table is copied,
// with its rows, into a SQLite connection, which the ADO layer then reads. The file is
// only read.
#pragma once

#include <string>

namespace platform::db {

class Connection;

// Copies the user tables of the Jet file at the native path into `target`: yes/no columns
// as integers 0 and 1, numbers as numbers, texts as CP932. Throws DatabaseError
// (BadFormat) for a file mdbtools cannot read.
void CopyJetDatabase(const std::string& nativePath, Connection& target);

}  // namespace platform::db
