// The drawing's links to its survey databases (one per group) and its SXF attribute
// database.
#include <chrono>

#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_canvas_links.h"
#include "cad/wexformat/model/wex_settings.h"
#include "cad/wexformat/model/wex_survey.h"
#include "platform/db/ado.h"
#include "platform/db/error.h"
#include "platform/files/files.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/ui/message_sink.h"

namespace tallis {

using platform::db::AdoConnection;
using platform::db::AdoDataSet;
using platform::db::Value;

namespace {

// Order is free here, but each list must name its database's tables exactly: HasTables takes a
// file for the wanted kind only when all four are there.
constexpr std::array<const char*, 4> kSurveyTables{"SurveyPt", "SurveyArea", "Usesing", "SvyType"};
constexpr std::array<const char*, 4> kAttributeTables{"Title", "Figures", "FIDs", "Attrs"};
constexpr int kMaxSurveyUsers = 8;

// Stops at the first name that is missing, so one absent table is enough to refuse a database.
bool HasTables(const AdoConnection& C, const std::array<const char*, 4>& Names) {
    for (const char* n : Names)
        if (!C.HasTable(n)) return false;
    return true;
}

// The settings are made before Open because the connection is opened with them. With ReadOnly set,
// the link must not send any statement that writes. The caller owns the connection, and data sets
// opened on it must go before it does.
std::unique_ptr<AdoConnection> OpenConnection(const std::string& Path, bool ReadOnly) {
    auto c = std::make_unique<AdoConnection>();
    c->ConnectionString = BuildJetConnectionString(Path);
    c->LoginPrompt = false;
    c->ReadOnly = ReadOnly;
    c->Open();
    return c;
}

// The data set works on C without owning it, so C has to outlive the result.
std::unique_ptr<AdoDataSet> OpenDataSet(AdoConnection& C, const std::string& Sql) {
    auto d = std::make_unique<AdoDataSet>(C);
    d->CommandText = Sql;
    d->Open();
    return d;
}

}  // namespace

TWexCanvas::~TWexCanvas() {
    // The figures go first: survey figures keep the rows of their links.
    for (auto& list : lists_) list.reset();
    byId_.clear();
    for (int g = 0; g < kListGroups; ++g) {
        try {
            UnlinkSurveyDatabase(static_cast<std::uint8_t>(g));
        } catch (const std::exception&) {
            // Closing a link must not escape a destructor.
        }
    }
    AttributeDatabase.reset();
}

// Groups wrap at 16 through the mask, so 16 reads slot 0. An empty string means that the group has
// no link, which lets LinkSurveyDatabase compare paths without a separate test.
std::string TWexCanvas::GetSurveyDatabasePath(std::uint8_t Group) const {
    const auto& link = SurveyDatabases[Group & 15];
    return link ? link->Connection->DataSource() : std::string();
}

// Takes down the link only; figures made from it still point at its rows, so they must be gone
// before this is called. The link is moved out of its slot first, so the group already counts as
// unlinked if a statement below throws.
void TWexCanvas::UnlinkSurveyDatabase(std::uint8_t Group) {
    auto& link = SurveyDatabases[Group & 15];
    if (!link) return;
    std::unique_ptr<TSurveyLink> old = std::move(link);
    // The data sets run on the connection, so they are released before it closes.
    old->Points.reset();
    old->Areas.reset();
    // The connection's own flag decides, not DatabaseReadOnly, which may have changed since the
    // link was made. A UsageNumber of 0 means no row was taken, so nothing is deleted.
    if (old->UsageNumber > 0 && !old->Connection->ReadOnly)
        old->Connection->Execute("DELETE FROM Usesing WHERE PcID = " + std::to_string(old->UsageNumber));
    old->Connection->Close();
}

// Replaces the group's link in a fixed order: check the new file, drop the old link, clear stale
// usage rows, take a usage number, then read the figures. An empty path only unlinks.
void TWexCanvas::LinkSurveyDatabase(std::uint8_t Group, const std::string& Path) {
    const std::uint8_t g = Group & 15;
    if (Path == GetSurveyDatabasePath(g) && (SurveyDatabases[g] || Path.empty())) return;
    // The figures go before the link, since they read through rows that the link owns.
    auto unlink = [&] {
        if (!SurveyDatabases[g]) return;
        ClearSurveyGroup(g);
        UnlinkSurveyDatabase(g);
    };
    if (Path.empty()) {
        unlink();
        return;
    }
    {
        // The trial only reads the table names.
        auto trial = OpenConnection(Path, true);
        // Checked before the old link is dropped, so a file that is not a survey database leaves
        // the group as it was.
        if (!HasTables(*trial, kSurveyTables)) {
            ShowLibMessageDlg("Mepの測量データベースとして認識できません", 1, platform::ui::kOk);
            return;
        }
    }
    unlink();
    const bool readOnly = DatabaseReadOnly;
    auto link = std::make_unique<TSurveyLink>();
    // Jet keeps an .ldb file beside a database while it is open, so a missing one means no other
    // user. This has to follow the unlinking above, or this container's own connection could be
    // what holds the lock.
    if (!readOnly && !platform::files::FileExists(platform::vcl::ChangeFileExt(Path, ".ldb"))) {
        // Nobody has the database open: usage rows left behind are stale.
        auto c = OpenConnection(Path, false);
        c->Execute("DELETE * FROM Usesing");
    }
    link->Connection = OpenConnection(Path, readOnly);
    AdoConnection& c = *link->Connection;
    auto usage = OpenDataSet(c, "SELECT * FROM Usesing");
    // Read-only links are held to the limit too, though they add no row. For a writable link, at
    // most seven rows remain past this point, so the loop below finds a free number from 1 to 8.
    if (usage->RecordCount() >= kMaxSurveyUsers) {
        ShowLibMessageDlg(Path + "への接続ユーザー数が最大値(8ﾕｰｻﾞｰ)を超えてしまいます" + "\n" + "DBリンクに接続できませんでした", 1,
                          platform::ui::kOk);
        return;
    }
    if (!readOnly) {
        if (usage->FindField("SvyType") < 0) {
            c.Execute("ALTER TABLE Usesing ADD COLUMN SvyType YesNo;");
            c.Execute("ALTER TABLE Usesing ADD COLUMN SvyPt YesNo;");
            c.Execute("ALTER TABLE Usesing ADD COLUMN SvyArea YesNo;");
            // Opened again because the data set above was read before the columns were added.
            usage = OpenDataSet(c, "SELECT * FROM Usesing");
        }
        // Takes the lowest number that no row holds: with 1, 2 and 4 present it tries 1 and 2,
        // then adds a row for 3. The number is kept in the link so that unlinking deletes just
        // that row.
        for (int u = 1; u <= kMaxSurveyUsers; ++u) {
            bool taken = false;
            for (usage->First(); !usage->Eof(); usage->Next())
                if (!usage->FieldByName("PcID").IsNull() && usage->FieldByName("PcID").AsInteger() == u) taken = true;
            if (taken) continue;
            usage->Append();
            usage->SetField("PcID", Value(u));
            usage->SetField("PcName", Value(""));
            usage->Post();
            link->UsageNumber = u;
            break;
        }
    }
    usage.reset();
    {
        auto kinds = OpenDataSet(c, "SELECT * FROM SvyType");
        TSurveySeting& s = GetSurveySetting(g);
        // Stops at whichever ends first, the name slots or the rows; slots beyond the last row
        // keep their former names.
        for (std::size_t i = 0; i < s.KindNames.size() && !kinds->Eof(); ++i, kinds->Next())
            s.KindNames[i] = kinds->FieldByName("TypeName").AsString();
    }
    TSurveyLink& l = *link;
    // The link is stored before the rows are read, so if reading throws, the destructor can still
    // find it and give back the usage number. The reference stays good, as moving the pointer does
    // not move the link.
    SurveyDatabases[g] = std::move(link);
    ReadSurveyTables(g, l);
    lastSurveyLinkTime_ = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Points come first because lots find their corners among the group's points by number. The
// figures get raw pointers to rows, which the link must therefore keep alive.
void TWexCanvas::ReadSurveyTables(std::uint8_t G, TSurveyLink& Link) {
    AdoConnection& c = *Link.Connection;
    const TSurveySeting& settings = GetSurveySetting(G);
    auto converter = [this](std::uint8_t Group, const TCood& Survey) {
        TCood p;
        SurveyToPaper(Group, Survey, p);
        return p;
    };
    Link.Points = OpenDataSet(c, "SELECT * FROM SurveyPt ORDER BY Num");
    for (; !Link.Points->Eof(); Link.Points->Next()) {
        auto row = std::make_unique<TAdoSurveyRow>(*Link.Points, nullptr);
        try {
            InsertData(G, 0, TWexSurvey::CreateFromRow(G, settings, row.get(), converter));
        } catch (const platform::db::DatabaseError&) {
            continue;  // a row whose values are not what the columns hold makes no point
        }
        // Moving the unique_ptr leaves the row at the same address, so the pointer the point was
        // given stays valid.
        Link.Rows.push_back(std::move(row));
    }
    Link.Areas = OpenDataSet(c, "SELECT * FROM SurveyArea ORDER BY Name");
    const std::vector<std::string> tables = c.GetTableNames();
    for (; !Link.Areas->Eof(); Link.Areas->Next()) {
        try {
            // The number of the lot's corner table is in column 24, so a row needs at least 25
            // columns. A value of 1 leads to table A_0001.
            if (Link.Areas->FieldCount() < 25) continue;
            const std::string table = FormatAttrFieldName(static_cast<std::uint16_t>(Link.Areas->Field(24).AsInteger()));
            // The name comes from the file: only a table that is there is read, by its
            // quoted name.
            if (!c.HasTable(table)) continue;
            auto numbers = OpenDataSet(c, "SELECT * FROM " + platform::db::QuoteIdentifier(table));
            std::vector<TWexSurvey*> vertices;
            // Corners keep the order of the table's rows; a number with no point in the group is
            // passed over.
            for (; !numbers->Eof(); numbers->Next())
                if (TWexSurvey* p = FindSurveyPoint(G, numbers->FieldByName("PtNum").AsInteger())) vertices.push_back(p);
            // Unlike a point's row, this one is given the data set itself, through which a changed
            // area text is written back.
            auto row = std::make_unique<TAdoSurveyRow>(*Link.Areas, Link.Areas.get());
            auto lot = TWexKakuti::CreateFromRow(G, vertices, settings, row.get());
            if (!lot) continue;
            InsertData(G, 0, std::move(lot));
            Link.Rows.push_back(std::move(row));
        } catch (const platform::db::DatabaseError&) {
            // A row whose table cannot be read is skipped.
        } catch (const ECreateError&) {
        }
    }
}

std::string TWexCanvas::GetAttributeDatabasePath() const {
    return AttributeDatabase ? AttributeDatabase->Connection->DataSource() : std::string();
}

bool TWexCanvas::HasAttributeDatabase() const { return AttributeDatabase != nullptr; }

void TWexCanvas::UnlinkAttributeDatabase() { AttributeDatabase.reset(); }

// The new link stays local until its tables are found and its data sets are open, so the member
// never holds a half-made link. The old one is dropped first, so a refused file leaves none.
void TWexCanvas::LinkAttributeDatabase(const std::string& Path) {
    if (AttributeDatabase && Path == GetAttributeDatabasePath()) return;
    if (!AttributeDatabase && Path.empty()) return;
    UnlinkAttributeDatabase();
    if (Path.empty()) return;
    auto link = std::make_unique<TAttributeLink>();
    link->Connection = OpenConnection(Path, DatabaseReadOnly);
    if (!HasTables(*link->Connection, kAttributeTables)) {
        ShowLibMessageDlg("MepのSXF属性データベースとして認識できません", 1, platform::ui::kOk);
        return;
    }
    link->Figures = OpenDataSet(*link->Connection, "SELECT * FROM Figures");
    link->Fids = OpenDataSet(*link->Connection, "SELECT * FROM FIDs ORDER BY FID");
    AttributeDatabase = std::move(link);
}

// Walks the shared Figures data set from the start and leaves its cursor at the match or the end,
// so a caller stepping through AttributeFigures loses its place. Names must match in case as well.
std::string TWexCanvas::GetAttributeTableName(const std::string& FigureName) const {
    if (!AttributeDatabase) return {};
    AdoDataSet& f = *AttributeDatabase->Figures;
    for (f.First(); !f.Eof(); f.Next())
        if (f.FieldByName("FigureName").AsString() == FigureName) return f.FieldByName("TableName").AsString();
    return {};
}

// This and the two getters below lend pointers that end with the link; they must not be kept
// across linking or unlinking.
AdoConnection* TWexCanvas::AttributeConnection() const {
    return AttributeDatabase ? AttributeDatabase->Connection.get() : nullptr;
}
AdoDataSet* TWexCanvas::AttributeFigures() const { return AttributeDatabase ? AttributeDatabase->Figures.get() : nullptr; }
AdoDataSet* TWexCanvas::AttributeFids() const { return AttributeDatabase ? AttributeDatabase->Fids.get() : nullptr; }

}  // namespace tallis
