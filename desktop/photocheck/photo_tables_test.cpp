#include "desktop/photocheck/photo_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>

#include "desktop/common/base/normalize_input_text.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/photocheck/ent_type.h"
#include "desktop/photocheck/ent_type_list.h"
#include "platform/db/table.h"
#include "platform/db/table_file.h"
#include "platform/db/table_text.h"
#include "platform/files/files.h"
#include "platform/files/test_folder.h"
#include "platform/ui/message_sink.h"
#include "platform/vcl/forms.h"

namespace {

namespace db = platform::db;

// The tables of a photo module in SQLite, as a host would keep them.
const char* const kSchemas[][2] = {
    {"PctLink", "field ID integer\nfield PctInfoID integer\nfield PctDataID integer\nprimary ID\n"},
    {"PctInfo",
     "field ID integer\nfield PctLBnID integer\nfield PctKbnID integer\nfield PctTtlID integer\n"
     "field PctFNmID integer\nfield RefFN1ID integer\nfield RefFN2ID integer\nfield RefFN3ID "
     "integer\n"
     "field PctFlg integer\nfield PctYMD float\nfield SkoKan string 254\nfield UkeExR string 254\n"
     "field RefIDList string 254\nfield SktID integer\nfield KmkSel string 10\nfield ExtInf "
     "integer\n"
     "field DaiPct string 1\nfield TeiPct integer\nfield FrqPct string 1\nfield AddIRX memo\n"
     "primary ID\nindex PctFNmID PctFNmID\nindex RefFN1ID RefFN1ID\nindex RefFN2ID RefFN2ID\n"
     "index RefFN3ID RefFN3ID\n"},
    {"PctData",
     "field ID integer\nfield FileName string 254\nprimary ID\nindex FileNameUL FileName nocase\n"},
    {"RefData", "field ID integer\nfield FileName string 254\nprimary ID\n"},
    {"Master", "field Field integer\nfield ID integer\nfield Name string 254\nprimary Field;ID\n"},
};

// Answers the module interface with one cursor per table. Most queries read the row the cursor
// stands on, so a caller has to position it with Locate or MoveTo first. Missing fields and nulls
// come back as empty text or 0.
class SqlitePhotoModule : public TPhotoTableModule {
public:
    // Names the tables without opening them, so the object can exist before their files do. Both
    // records receive the module while it is still being constructed.
    explicit SqlitePhotoModule(const std::string& folder)
        : folder_(folder), first_(*this), second_(*this) {
        database_.SetDatabaseName("Photo");
        database_.SetDirectory(folder + "/db");
        for (int i = 0; i < 5; ++i) {
            tables_[i] = std::make_unique<db::Table>(session_);
            tables_[i]->SetDatabaseName("Photo");
            tables_[i]->SetTableName(kSchemas[i][0]);
        }
    }

    // The table files must already be in the db folder; the fixture therefore calls this after its
    // last WriteTable.
    void Open() {
        for (auto& t : tables_) t->Open();
    }

    // The enumerator is used directly as the index, so TPhotoTable must list the tables in the
    // order of kSchemas.
    db::Table& T(TPhotoTable table) { return *tables_[static_cast<int>(table)]; }

    // Closing a table loses its position, so the current ID is noted first and looked up again
    // after reopening. The value 0 stands for no current row, in which case the cursor stays where
    // Open leaves it.
    void Refresh(TPhotoTable table) override {
        ++refreshes;
        db::Table& t = T(table);
        const int id = t.Eof() || t.RecordCount() == 0 ? 0 : t.FieldByName("ID").AsInteger();
        t.Close();
        t.Open();
        if (id) t.FindKey({id});
    }
    bool Locate(TPhotoTable table, int id) override {
        db::Table& t = T(table);
        // FindKey compares with the active index. Going back to the primary one makes the number
        // match ID and not, say, a file name under FileNameUL.
        t.SetIndexName("");
        return t.FindKey({id});
    }
    // A field the table does not have counts as null, like an empty one.
    bool IsNull(TPhotoTable table, const std::string& field) override {
        db::Field* f = T(table).FindField(field);
        return !f || f->IsNull();
    }
    std::string Text(TPhotoTable table, const std::string& field) override {
        db::Field* f = T(table).FindField(field);
        return f && !f->IsNull() ? f->AsString() : std::string();
    }
    // Null and a stored 0 both give 0 here, so a caller that must tell them apart asks IsNull
    // first. TeiPct shows the difference: null in photo 1 loads as "1", while 0 in photo 2 loads
    // as "0".
    int Integer(TPhotoTable table, const std::string& field) override {
        db::Field* f = T(table).FindField(field);
        return f && !f->IsNull() ? f->AsInteger() : 0;
    }
    double DateTime(TPhotoTable table, const std::string& field) override {
        db::Field* f = T(table).FindField(field);
        return f && !f->IsNull() ? f->AsFloat() : 0;
    }
    // Master is keyed by Field and ID together, so both parts form the key: (1, 2) gives 施工状況写真. A
    // pair without a row, such as any ID 0 here, gives an empty text.
    std::string MasterName(int field, int id) override {
        db::Table& m = *tables_[4];
        return m.FindKey({field, id}) ? m.FieldByName("Name").AsString() : std::string();
    }
    int RowCount(TPhotoTable table) override { return T(table).RecordCount(); }
    // The 0-based position is found by walking from the first row and counting up to the current
    // ID; in PctInfo, ID 13 gives 2. A result of 0 means either the first row or no current row.
    int RowIndex(TPhotoTable table) override {
        db::Table& t = T(table);
        if (t.Eof()) return 0;
        const int id = t.FieldByName("ID").AsInteger();
        int row = 0;
        for (t.First(); !t.Eof() && t.FieldByName("ID").AsInteger() != id; t.Next()) ++row;
        // The walk has moved the cursor, so it is put back on the row by its key.
        t.FindKey({id});
        return row;
    }
    // Counterpart of RowIndex. A row number past the end stops at the end of the table.
    void MoveTo(TPhotoTable table, int row) override {
        db::Table& t = T(table);
        t.First();
        for (int i = 0; i < row && !t.Eof(); ++i) t.Next();
    }
    // A range with equal ends on the nocase index selects the names that match in any letter case.
    // The range and the index are undone afterwards, because later key lookups need the primary
    // index over all rows. The cursor does not return to its former row.
    std::vector<int> PctDataIdsByName(const std::string& name) override {
        db::Table& t = T(TPhotoTable::PctData);
        std::vector<int> ids;
        t.SetIndexName("FileNameUL");
        t.SetRange({name}, {name});
        for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("ID").AsInteger());
        t.CancelRange();
        t.SetIndexName("");
        return ids;
    }
    // The folders end in a slash, so a file name can be appended directly.
    std::string PhotoFolder() override { return folder_ + "/PIC/"; }
    std::string RefFolder() override { return folder_ + "/DRA/"; }
    std::string UnassignedFolder() override { return folder_ + "/NEW/"; }
    // The module owns both records; the reference is valid only as long as the module lives.
    TPhotoRecord& Record(bool second) override { return second ? second_ : first_; }

    int refreshes = 0;

private:
    std::string folder_;
    // Declaration order matters: the database is built on the session, and destruction runs in
    // reverse, so the records go first, then the tables, the database and the session.
    db::Session session_;
    db::Database database_{session_};
    std::array<std::unique_ptr<db::Table>, 5> tables_;
    TPhotoRecord first_, second_;
};

// The number picks both the schema and the file name from kSchemas. The rows are comma-separated
// text whose first line names the columns.
void WriteTable(const std::string& folder, int which, const std::string& rows) {
    const db::TableSchema schema = db::ParseSchemaText(kSchemas[which][1], kSchemas[which][0]);
    db::WriteTableFile(
        platform::files::NativePath(folder + "/db/" + db::TableFileName(kSchemas[which][0])),
        schema, db::ParseRowsText(rows, schema, kSchemas[which][0]), true);
}

// The temporary stream closes at the end of the statement, so the file is complete on return. Its
// own path serves as content, which makes every file different.
void Touch(const std::string& path) {
    std::ofstream(path) << path;
}

// Photo 1: P0000001.JPG with references R1.RK1 (9), A.JPG (5), B.JPG (7) and C.JPG
// (9 again through the list); photo 2 shares the photo file and A.JPG.
class PhotoTables : public ::testing::Test {
protected:
    PhotoTables() : folder_("phototables") {
        const std::string f = folder_.path();
        for (const char* sub : {"/db", "/PIC", "/DRA", "/NEW"}) ForceDirectoriesEx(f + sub);
        // Link 3 points to PctData row 99, which does not exist; the missing-row test depends on
        // it.
        WriteTable(f, 0, "ID,PctInfoID,PctDataID\n1,11,21\n2,12,21\n3,13,99\n");
        // An empty cell is null. All three rows name photo file 21, so renaming that file raises
        // the question about shared use.
        WriteTable(f, 1,
                   "ID,PctLBnID,PctKbnID,PctTtlID,PctFNmID,RefFN1ID,RefFN2ID,RefFN3ID,PctFlg,"
                   "PctYMD,SkoKan,"
                   "UkeExR,RefIDList,SktID,KmkSel,ExtInf,DaiPct,TeiPct,FrqPct,AddIRX\n"
                   "11,1,2,3,21,9,5,7,1,44027,幅：設 100; 実 "
                   "99,説明,00009000050000700009,3,0000000005,26,1,,0,\"a\nb\"\n"
                   "12,1,0,0,21,5,,,0,,,,,,,,,0,1,\n"
                   "13,0,0,0,21,,,,,,,,,,,,,,,\n");
        WriteTable(f, 2, "ID,FileName\n21,P0000001.JPG\n22,P0000002.JPG\n");
        WriteTable(f, 3, "ID,FileName\n5,A.JPG\n7,B.JPG\n9,R1.RK1\n");
        WriteTable(f, 4, "Field,ID,Name\n0,1,工事\n1,2,施工状況写真\n5,3,橋台工\n");
        Touch(f + "/PIC/P0000001.JPG");
        // R1.RK0 and R1.RK2 have no RefData row and exist only on disk beside R1.RK1. There is no
        // C.JPG, which leaves that name free for the rename test.
        for (const char* n :
             {"/DRA/A.JPG", "/DRA/B.JPG", "/DRA/R1.RK0", "/DRA/R1.RK1", "/DRA/R1.RK2"})
            Touch(f + n);
        module_ = std::make_unique<SqlitePhotoModule>(f);
        module_->Open();
        TEntTypeList list;
        // The current entry type lives outside the fixture, so it is assigned anew for each test.
        CurrentEntType()->Assign(list.Items(list.AddBuiltIn(2)));
    }

    platform::files::TestFolder folder_;
    std::unique_ptr<SqlitePhotoModule> module_;
};

TEST_F(PhotoTables, ReferencesFromTheListAndTheFields) {
    SqlitePhotoModule& m = *module_;
    // RefIDList holds five digits per reference: 00009 00005 00007 00009 gives the IDs 9, 5, 7 and
    // 9. References count from 1, and a number past the last gives 0.
    EXPECT_EQ(RefCount(m, 1), 4);
    EXPECT_EQ(RefDataID(m, 4), 9);
    EXPECT_EQ(RefDataID(m, 2), 5);  // the second reference field
    EXPECT_EQ(RefDataID(m, 5), 0);
    EXPECT_EQ(RefCount(m, 2), 1);  // no list: the reference fields that are set
    // Number 0 means the photo file itself, not a reference.
    EXPECT_EQ(RefID(m, 1, 0), 21);
    EXPECT_EQ(FileNameOf(m, 1, 3), "B.JPG");
    EXPECT_EQ(FileNameOf(m, 1, 0), "P0000001.JPG");
    // A negative first argument is the ID of a file row and not of a photo: -9 with 1 reads
    // RefData row 9, -22 with 0 reads PctData row 22.
    EXPECT_EQ(FileNameOf(m, -9, 1), "R1.RK1");
    EXPECT_EQ(FileNameOf(m, -22, 0), "P0000002.JPG");
    EXPECT_EQ(FileNameOf(m, 0, 1), "");
    // The folder and the letter case are ignored. The three uses are the PctInfo rows with
    // PctFNmID 21, including the one behind link 3.
    EXPECT_EQ(PhotoUseCount(m, "x/p0000001.jpg"), 3);
    EXPECT_EQ(RefUseCount(m, 9), 2);  // RefFN1ID of photo 1 and its fourth list entry
    // Photo 1 has ID 5 in RefFN2ID and again as its second list entry, yet counts once; photo 2
    // adds the other use.
    EXPECT_EQ(RefUseCount(m, 5), 2);
}

TEST_F(PhotoTables, AMissingRowIsReportedWithItsTable) {
    platform::ui::ScriptedMessages messages;
    EXPECT_FALSE(LocateRecord(*module_, 3, true));
    EXPECT_FALSE(LocateRecord(*module_, 42, true));
    // Without the flag the failure is silent, which is why only two messages are expected.
    EXPECT_FALSE(LocateRecord(*module_, 42, false));
    const auto shown = messages.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "PctData テーブルの ID (99) が見つかりません。");
    EXPECT_EQ(shown[1].text, "PctLink テーブルの ID (42) が見つかりません。");
    EXPECT_EQ(RefCount(*module_, 42), 0);
}

TEST_F(PhotoTables, LoadRecordFillsTheRecordAndItsFiles) {
    LoadRecord(*module_, 1, false);
    TPhotoRecord& r = module_->Record(false);
    EXPECT_EQ(r.RecordId, 1);
    EXPECT_EQ(r.Value(0), "工事");
    EXPECT_EQ(r.Value(1), "施工状況写真");
    EXPECT_EQ(r.Value(5), "橋台工");
    // PctYMD 44027 counts days from 1899-12-30, which makes 15 July 2020.
    EXPECT_EQ(r.Value(15), "20200715");
    EXPECT_EQ(r.Value(14), "1");
    EXPECT_EQ(r.Value(21), "幅：設 100; 実 99");  // loading does not normalise
    // The memo was stored with bare line feeds; the loaded value ends each line with CR LF.
    EXPECT_EQ(r.Value(44), "a\r\nb\r\n");
    EXPECT_EQ(r.Value(10), "P0000001.JPG");
    EXPECT_EQ(r.Value(40), "R1.RK1\r\nA.JPG\r\nB.JPG\r\nR1.RK1\r\n");
    EXPECT_EQ(r.Value(11), "R1.RK1");
    EXPECT_EQ(r.RefItemCount(), 4);
    EXPECT_EQ(r.RefItem(2).Id, 5);
    EXPECT_EQ(r.RefItem(2).FullPath(), folder_.path() + "/DRA/A.JPG");
    EXPECT_EQ(r.Own.FullPath(), folder_.path() + "/PIC/P0000001.JPG");
    EXPECT_EQ(r.StationNumber(), 3);
    EXPECT_TRUE(r.KmkSel(2));
    // ExtInf 26 is written as eight hexadecimal digits: 26 is 1A.
    EXPECT_EQ(r.Value(33), "0000001A");
    EXPECT_EQ(r.Value(48), "1");
    EXPECT_EQ(r.Value(49), "1");  // null: submitted
    EXPECT_EQ(r.Value(50), "0");
    for (int f = 0; f < kPctFieldCount; ++f) EXPECT_NE(r.State(f), 3) << f;
    EXPECT_FALSE(r.Loading);
    LoadRecord(*module_, 2, true);
    EXPECT_EQ(module_->Record(true).Value(49), "0");
    EXPECT_EQ(module_->Record(true).Value(50), "1");
    LoadRecord(*module_, 42, true);
    EXPECT_EQ(module_->Record(true).Value(5), "");
    // This record held photo 2 from the load before, so the 0 shows that an unknown ID resets it.
    EXPECT_EQ(module_->Record(true).RecordId, 0);
}

TEST_F(PhotoTables, NormalizeValueByField) {
    EXPECT_EQ(NormalizeValue("img:01.jpg", 10), "IMG01.JPG");
    EXPECT_EQ(NormalizeValue("note.txt", 40), "NOTE.TXT");
    // The 94 bytes are cut to 80.
    EXPECT_EQ(NormalizeValue(std::string(90, 'a') + ".jpg", 11).size(), 80u);
    EXPECT_EQ(NormalizeValue("幅：設 100; 実 99", 21),
              NormalizeInputTextMax("幅: 設 100、実 99", 4, 254, false));
    EXPECT_EQ(NormalizeValue("anything", 36 + 100), "anything");  // no such field: unchanged
}

TEST_F(PhotoTables, RenameFixesTheExtensionAndMovesCompanions) {
    platform::vcl::ScriptedModalForms forms;
    platform::ui::ScriptedMessages messages;
    messages.Answer(platform::ui::kResultOk);  // the photo file is used by three photos
    LoadRecord(*module_, 1, false);
    TPhotoRecord& r = module_->Record(false);
    std::string name = "IMG.BMP";
    RenameItemFile(r.Own, name);
    // The name is passed by reference and returns as the one really used. BMP does not fit the JPG
    // file, so the real extension is appended, not exchanged.
    EXPECT_EQ(name, "IMG.BMP.JPG");
    EXPECT_TRUE(FileExistsEx(folder_.path() + "/PIC/IMG.BMP.JPG"));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_NE(messages.Shown()[0].text.find("写真が複数存在します。"), std::string::npos);
    // IMG.JPEG becomes IMG.JPG (no other photo has the new name: no question).
    r.SetValue(10, "IMG.BMP.JPG");
    name = "IMG.JPEG";
    RenameItemFile(r.Own, name);
    EXPECT_EQ(name, "IMG.JPG");
    EXPECT_EQ(messages.Shown().size(), 1u);
    // A sketch map takes its companions along; both list lines of R1.RK1 follow.
    name = "R2.RK1";
    messages.Answer(platform::ui::kResultOk);
    RenameItemFile(r.RefItem(1), name);
    EXPECT_EQ(name, "R2.RK1");
    for (const char* n : {"R2.RK0", "R2.RK1", "R2.RK2"})
        EXPECT_TRUE(FileExistsEx(folder_.path() + "/DRA/" + n)) << n;
    EXPECT_FALSE(FileExistsEx(folder_.path() + "/DRA/R1.RK0"));
    EXPECT_EQ(r.List(40)->Get(0), "R2.RK1");
    EXPECT_EQ(r.List(40)->Get(3), "R2.RK1");
    // A shared file whose question is answered Cancel keeps its name.
    LoadRecord(*module_, 2, false);
    messages.Answer(platform::ui::kResultCancel);
    name = "OTHER.JPG";
    RenameItemFile(module_->Record(false).Own, name);
    EXPECT_EQ(name, "P0000001.JPG");
    EXPECT_FALSE(FileExistsEx(folder_.path() + "/PIC/OTHER.JPG"));
    EXPECT_EQ(forms.ShownForms().size(), 0u);
}

TEST_F(PhotoTables, ATakenNameAsksForAnotherOne) {
    platform::vcl::ScriptedModalForms forms;
    platform::ui::ScriptedMessages messages;
    LoadRecord(*module_, 1, false);
    TPhotoRecord& r = module_->Record(false);
    // B.JPG exists: the dialog offers "B"; the user types C, which is free.
    forms.Add(platform::vcl::mrOk, "c");
    // This answers the question about shared use, since A.JPG belongs to both photos. The typed
    // "c" comes back in upper case with the extension of the file.
    messages.Answer(platform::ui::kResultOk);
    std::string name = "B.JPG";
    RenameItemFile(r.RefItem(2), name);
    EXPECT_EQ(name, "C.JPG");
    ASSERT_EQ(forms.ShownForms().size(), 1u);
    EXPECT_EQ(forms.ShownForms()[0].caption, "参考図ファイル名の修正");
    EXPECT_TRUE(FileExistsEx(folder_.path() + "/DRA/C.JPG"));
    EXPECT_FALSE(FileExistsEx(folder_.path() + "/DRA/A.JPG"));
    // A name of a separator never leaves the folder; going back keeps the old name.
    forms.Add(platform::vcl::mrCancel);
    // C.JPG is taken by now, through the rename above, so the dialog opens again and its Cancel
    // leaves B.JPG.
    name = "C.JPG";
    RenameItemFile(r.RefItem(3), name);
    EXPECT_EQ(name, "B.JPG");
    name = "../escape";
    RenameItemFile(r.RefItem(3), name);
    EXPECT_EQ(name, "B.JPG");
    // From DRA, "../escape" would land in the test folder itself, so that is where the check
    // looks.
    EXPECT_FALSE(FileExistsEx(folder_.path() + "/escape.JPG"));
}

TEST_F(PhotoTables, SetNormalizedValueRenamesThroughTheRecord) {
    platform::ui::ScriptedMessages messages;
    messages.Answer(platform::ui::kResultOk);
    LoadRecord(*module_, 1, false);
    TPhotoRecord& r = module_->Record(false);
    SetNormalizedValue(r, 10, " new*name.jpg ");
    // The spaces are trimmed, the asterisk is dropped and the letters are raised before the file
    // on disk is renamed.
    EXPECT_EQ(r.Value(10), "NEWNAME.JPG");
    EXPECT_TRUE(FileExistsEx(folder_.path() + "/PIC/NEWNAME.JPG"));
    SetNormalizedValue(r, 21, "幅：設 1; 実 2");
    EXPECT_EQ(r.Value(21), NormalizeInputTextMax("幅: 設 1、実 2", 4, 254, false));
    // With NormalizeOff set, the half-width katakana are stored as typed.
    r.NormalizeOff = true;
    SetNormalizedValue(r, 5, "ｶﾀｶﾅ");
    EXPECT_EQ(r.Value(5), "ｶﾀｶﾅ");
}

}  // namespace
