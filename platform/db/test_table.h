// For tests only: a table of a folder, opened through a session and database of its own
// (as each thread of the program makes its own session).
#pragma once

#include <string>
#include <string_view>

#include "platform/db/table.h"

namespace platform::db {

class FolderTable {
public:
    FolderTable(const std::string& folder, std::string_view name, std::string_view index = "") {
        database_.SetDatabaseName("Folder");
        database_.SetDirectory(folder);
        table_.SetDatabaseName("Folder");
        table_.SetTableName(name);
        table_.SetIndexName(index);
        table_.Open();
    }

    Table& operator*() { return table_; }
    Table* operator->() { return &table_; }

private:
    Session session_;
    Database database_{session_};
    Table table_{session_};
};

}  // namespace platform::db
