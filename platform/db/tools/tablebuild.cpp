// vt-tablebuild: makes the table file of one table from its text form.
//
//     vt-tablebuild SCHEMA OUTPUT [ROWS]
//
// SCHEMA (CP932 text), one declaration a line, "#" starts a comment line:
//     field <name> <type> [<size>]          string <size> | memo | integer | boolean | float
//     index <name> <field>[;<field>...] [primary] [unique] [nocase]
//     primary <field>[;<field>...] [nocase]  (the primary index without a name)
// ROWS (CP932 CSV): a first line naming the fields of the columns, then one row a line;
// quoted cells may hold commas, line breaks (stored as CR LF) and doubled quotes; an
// empty cell of a field that is not text is null; booleans by first letter (T/Y, F/N).
// Without ROWS the table is empty.
//
// OUTPUT is written under a temporary name and renamed into place, so a failed build
// keeps the previous file. Exit status 0 on success, 1 with a message naming the file and
// line of the fault, 2 for a wrong command line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/db/table_file.h"
#include "platform/db/table_text.h"

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string(path) + ": cannot be read");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: vt-tablebuild SCHEMA OUTPUT [ROWS]\n");
        return 2;
    }
    try {
        using namespace platform::db;
        TableSchema schema = ParseSchemaText(ReadFile(argv[1]), argv[1]);
        TableRows rows;
        if (argc == 4) rows = ParseRowsText(ReadFile(argv[3]), schema, argv[3]);
        WriteTableFile(argv[2], schema, rows, true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vt-tablebuild: %s\n", e.what());
        return 1;
    }
    return 0;
}
