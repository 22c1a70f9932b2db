// Errors of the table engine. The engine reports every failure by throwing DatabaseError,
// as the original engine raised its errors to the caller: a missing or damaged table, a
// lock that did not clear within the busy timeout, a bad key, a bad table text.
#pragma once

#include <stdexcept>
#include <string>

namespace platform::db {

class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        NotFound,   // no such table file, database, index or field
        Busy,       // the table stayed locked for the whole busy timeout
        BadFormat,  // not a table file of ours, or a bad schema or row text
        Usage,      // an operation on a closed table, a wrong key, a failed conversion
        Io,         // any other failure of SQLite or the file system
    };

    DatabaseError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace platform::db
