/*
 * Runs the ADO layer against a database file that the fixture builds anew for each test:
 * statements and table names, then editing and filtering through a data set, then read-only use
 * and files that cannot be opened. The fixture writes through a plain Connection and gives the
 * AdoConnection only a path, so each test opens it itself, after setting ReadOnly where that
 * matters. The file is named .mdb but holds SQLite data and takes writes.
 */
#include "platform/db/ado.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/files/test_folder.h"

namespace platform::db {
namespace {

class Ado : public ::testing::Test {
protected:
    Ado() : folder_("ado") {
        path_ = folder_.path() + "/d.mdb";
        Connection c(path_, true);
        c.Execute("CREATE TABLE Usesing (PcID INTEGER, PcName TEXT)");
        // The keys are out of order on purpose: the written order 2, 1, 3 and an ORDER BY PcID
        // give different lists.
        c.Execute("INSERT INTO Usesing VALUES (2, 'b'), (1, 'a'), (3, 'c')");
        // The doubled quote stands for one, so the listing must return this name as odd "name.
        c.Execute("CREATE TABLE \"odd \"\"name\" (x INTEGER)");
        connection_.ConnectionString = "Provider=X;Data Source=" + path_ + ";Mode=ReadWrite";
    }
    std::vector<std::string> Names(AdoDataSet& d) {
        std::vector<std::string> out;
        // Leaves the cursor at the end, which the later check of Field(0) relies on.
        for (d.First(); !d.Eof(); d.Next()) out.push_back(d.FieldByName("PcName").AsString());
        return out;
    }
    files::TestFolder folder_;
    std::string path_;
    AdoConnection connection_;
};

TEST_F(Ado, ConnectionStringTablesAndStatements) {
    EXPECT_EQ(AdoConnection::DataSourceOf("A=1;Data Source=c:\\x.mdb;B=2"), "c:\\x.mdb");
    EXPECT_EQ(AdoConnection::DataSourceOf("Data Source=tail"), "tail");
    EXPECT_EQ(AdoConnection::DataSourceOf("Provider=X"), "");
    connection_.Open();
    EXPECT_EQ(connection_.GetTableNames(), (std::vector<std::string>{"Usesing", "odd \"name"}));
    EXPECT_TRUE(connection_.HasTable("USESING"));
    connection_.Execute("DELETE * FROM Usesing WHERE PcID = 2");
    connection_.Execute("ALTER TABLE Usesing ADD COLUMN SvyType YesNo;");
    AdoDataSet d(connection_);
    d.CommandText = "SELECT * FROM Usesing ORDER BY PcID";
    d.Open();
    EXPECT_EQ(d.FieldCount(), 3);
    EXPECT_EQ(d.FieldName(2), "SvyType");
    EXPECT_EQ(d.FindField("pcname"), 1);
    EXPECT_EQ(d.FindField("none"), -1);
    EXPECT_EQ(Names(d), (std::vector<std::string>{"a", "c"}));
    EXPECT_THROW(d.FieldByName("none"), DatabaseError);
    EXPECT_THROW(d.Field(0), DatabaseError);  // at the end
}

TEST_F(Ado, AppendEditPostAndFilter) {
    connection_.Open();
    AdoDataSet d(connection_);
    d.CommandText = "SELECT * FROM Usesing";
    d.Open();
    d.Append();
    d.SetField("PcID", Value(7));
    d.SetField("PcName", Value("g"));
    d.Post();
    // Without ORDER BY the first row is the first one inserted, PcID 2, so "b" becomes "B".
    d.First();
    d.Edit();
    d.SetField("PcName", Value("B"));
    d.Post();
    d.SetFilter("PcName = 'g' AND PcID = 7");
    EXPECT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(Names(d), (std::vector<std::string>{"g"}));
    d.SetFilter("");
    EXPECT_EQ(d.RecordCount(), 4);
    // A filter term takes "=" only; another comparison is refused when the filter is set.
    EXPECT_THROW(d.SetFilter("PcID > 3"), DatabaseError);
    // What was posted is in the file.
    AdoDataSet again(connection_);
    again.CommandText = "SELECT * FROM Usesing ORDER BY PcID";
    again.Open();
    EXPECT_EQ(Names(again), (std::vector<std::string>{"a", "B", "c", "g"}));
}

TEST_F(Ado, ReadOnlyRefusesWritesAndBadFilesAreErrors) {
    connection_.ReadOnly = true;
    connection_.Open();
    EXPECT_THROW(connection_.Execute("DELETE * FROM Usesing"), DatabaseError);
    AdoDataSet d(connection_);
    d.CommandText = "SELECT * FROM Usesing";
    d.Open();
    d.Edit();
    d.SetField("PcName", Value("z"));
    // Edit and SetField change only the pending row, so the refusal comes at Post; Cancel then
    // brings back the stored "b".
    EXPECT_THROW(d.Post(), DatabaseError);
    d.Cancel();
    EXPECT_EQ(d.FieldByName("PcName").AsString(), "b");

    AdoConnection missing;
    missing.ConnectionString = "Data Source=" + folder_.path() + "/none.mdb;";
    try {
        missing.Open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.kind(), DatabaseError::Kind::NotFound);
    }
    const std::string text = folder_.path() + "/text.mdb";
    std::ofstream(text) << "this is no database, only some text that is long enough";
    AdoConnection bad;
    bad.ConnectionString = "Data Source=" + text + ";";
    EXPECT_THROW(bad.Open(), DatabaseError);
    EXPECT_FALSE(bad.Connected());
    // A file that says it is a Jet database but is damaged is refused, not read.
    const std::string jet = folder_.path() + "/jet.mdb";
    // The length 20 (4 + 15 + 1 bytes) has to be given: without it the string would end at the
    // first zero byte and be empty.
    std::ofstream(jet, std::ios::binary) << std::string("\0\1\0\0Standard Jet DB\0", 20) << std::string(100, '\0');
    AdoConnection damaged;
    damaged.ConnectionString = "Data Source=" + jet + ";";
    EXPECT_THROW(damaged.Open(), DatabaseError);
}

}  // namespace
}  // namespace platform::db
