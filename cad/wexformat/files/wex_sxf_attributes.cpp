/*
 * Carries figure attributes between a drawing's attribute database and an XML file with the
 * extension .saf beside the SXF file. The writer collects the figures named by the FIDs table
 * while it is constructed, adds a Figure element per AddFigure call and puts the document on disk
 * in Save. The reader goes the other way: Load parses the file and builds a temporary database
 * whose value tables are empty, Tie adds the rows of one placed figure, and LinkTo hands the
 * database to the canvas. Both directions rely on value columns being named group, underscore,
 * attribute.
 */
#include "cad/wexformat/files/wex_sxf_attributes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "cad/wexformat/files/wex_sxf.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_data.h"
#include "platform/db/ado.h"
#include "platform/db/connection.h"
#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/text/text.h"
#include "platform/vcl/rtl/date_time.h"
#include "platform/vcl/rtl/file_names.h"
#include "platform/xml/document.h"

namespace tallis {

namespace {

using platform::db::AdoConnection;
using platform::db::AdoDataSet;
using platform::db::QuoteIdentifier;
using platform::xml::Node;

constexpr char kTiePrefix[] = "$$ATRF$$";
// The attribute set of feature definitions, which names a raster and no values.
constexpr char kFeatureDefinitionSet[] = "フィーチャ定義属性セット";

// The data set is already open on return, so a caller may test Eof at once; a query without rows
// shows as Eof.
std::unique_ptr<AdoDataSet> Query(AdoConnection& Connection, const std::string& Sql) {
    auto set = std::make_unique<AdoDataSet>(Connection);
    set->CommandText = Sql;
    set->Open();
    return set;
}

// A column the table does not have reads as empty text instead of failing, so databases with fewer
// columns can still be written.
std::string FieldText(const AdoDataSet& Set, const char* Name) {
    return Set.FindField(Name) >= 0 ? Set.FieldByName(Name).AsString() : std::string();
}

// Splits at commas, trims blanks and drops empty items: "a, b,,c" gives a, b and c. The bound is
// "<=" so that a list ending in a comma runs one last round with an empty item and leaves by the
// break.
std::vector<std::string> SplitList(const std::string& Text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= Text.size()) {
        const std::size_t comma = Text.find(',', at);
        std::string item = Text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        const std::size_t a = item.find_first_not_of(' ');
        item = a == std::string::npos ? std::string() : item.substr(a, item.find_last_not_of(' ') - a + 1);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return out;
}

// Accepts a null node, which lets callers pass on the result of a failed search; a missing
// attribute and an empty one look the same to them.
std::string Attribute(const Node* N, const char* Name) {
    const std::string* v = N ? N->GetAttribute(Name) : nullptr;
    return v ? *v : std::string();
}

// The "AttributeSet" among the root's children, else among those of its first child.
const Node* FindAttributeSet(const Node* Root) {
    if (!Root) return nullptr;
    if (const Node* set = Root->FindChild("AttributeSet")) return set;
    // The loop returns on the first element child, whether or not that child holds a set; text and
    // other nodes before it are passed over.
    for (const Node* child : Root->ChildNodes()) {
        if (child->NodeType() != platform::xml::NodeType::Element) continue;
        return child->FindChild("AttributeSet");
    }
    return nullptr;
}

// Adds one row through an open data set rather than an INSERT statement, so values never become
// part of SQL text. Fields are set by name, and a field not listed is left as Append made it.
void Insert(AdoConnection& Connection, const std::string& Table,
            const std::vector<std::pair<std::string, platform::db::Value>>& Fields) {
    AdoDataSet set(Connection);
    set.CommandText = "SELECT * FROM " + QuoteIdentifier(Table);
    set.Open();
    set.Append();
    for (const auto& [name, value] : Fields) set.SetField(name, value);
    set.Post();
}

}  // namespace

// Id 12 and "plan.saf" give "$$ATRF$$12$$plan.saf"; AttributeTieId takes the 12 back out.
std::string AttributeTieName(std::int32_t Id, const std::string& SafName) {
    return kTiePrefix + std::to_string(Id) + "$$" + SafName;
}

// Reads what stands between the prefix and the next "$$". Without a second "$$" the whole rest has
// to be digits, so "$$ATRF$$7" gives 7 and "$$ATRF$$7a" gives -1.
std::int32_t AttributeTieId(const std::string& Name) {
    if (Name.rfind(kTiePrefix, 0) != 0) return -1;
    const std::string rest = Name.substr(sizeof kTiePrefix - 1);
    const std::string digits = rest.substr(0, rest.find("$$"));
    // Nine digits at most keep std::stoi inside 32 bits: 999999999 still fits, while ten digits
    // could overflow and throw.
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return -1;
    return std::stoi(digits);
}

// ---- Writer ----

std::unique_ptr<TSxfAttributeWriter> TSxfAttributeWriter::Create(const TWexCanvas& Canvas, const std::string& Version,
                                                                  const std::string& SxfPath) {
    // An empty version passes this test, so a caller that names none still gets a writer if the
    // database is there. A null result means the drawing is written without attributes.
    if (!Version.empty() && Version[0] == '2') return nullptr;
    if (!Canvas.HasAttributeDatabase() || !Canvas.AttributeConnection()) return nullptr;
    return std::unique_ptr<TSxfAttributeWriter>(new TSxfAttributeWriter(Canvas, SxfPath));
}

TSxfAttributeWriter::TSxfAttributeWriter(const TWexCanvas& Canvas, const std::string& SxfPath)
    : canvas_(Canvas), document_(std::make_unique<platform::xml::Document>()) {
    safPath_ = platform::vcl::ChangeFileExt(SxfPath, ".saf");
    safName_ = platform::vcl::ExtractFileName(safPath_);
    Node* root = document_->AddChild("SxfAttributeXML");
    root->SetAttribute("version", "3.1");
    std::string date = platform::vcl::FormatDateTime("yyyy/mm/dd", platform::vcl::Date());
    std::replace(date.begin(), date.end(), '/', '-');
    root->SetAttribute("date", date);
    root->SetAttribute("sxfFile", platform::vcl::ExtractFileName(SxfPath));
    // The program's major and minor version are never assigned: 0 and 00.
    root->SetAttribute("application", "WE_CAD mep 000");
    auto fids = Query(*Canvas.AttributeConnection(), "SELECT * FROM FIDs ORDER BY FID");
    for (fids->First(); !fids->Eof(); fids->Next()) {
        const std::int32_t id = fids->FieldByName("FID").AsInteger();
        // Looked up in the container's index of ids, not by walking every figure.
        const TWexData* figure = Canvas.FindDataById(id, {ftAll});
        // Rows whose figure is gone or deleted are left out here, so later code can use the Figure
        // pointer of a tie without a test. The pointers belong to the canvas, which has to outlive
        // the writer.
        if (!figure || figure->Deleted()) continue;
        ties_.push_back({figure, id, FieldText(*fids, "FigureName")});
    }
}

TSxfAttributeWriter::~TSxfAttributeWriter() = default;

// The pointer leads into ties_, which the constructor alone fills, so it holds for the writer's
// lifetime. If the table names a figure twice, the first row wins.
const TSxfAttributeWriter::TTie* TSxfAttributeWriter::TieOf(const TWexData* Figure) const {
    for (const TTie& t : ties_)
        if (t.Figure == Figure) return &t;
    return nullptr;
}

// Appends to the document in memory, so a second call for the same tie would add a second element.
// Nothing reaches the disk before Save.
void TSxfAttributeWriter::AddFigure(const TTie& Tie) {
    AdoConnection& c = *canvas_.AttributeConnection();
    Node* figure = document_->DocumentElement()->AddChild("Figure");
    figure->SetAttribute("id", std::to_string(Tie.Id));
    figure->SetAttribute("name", Tie.FigureName);
    Node* set = figure->AddChild("AttributeSet");
    auto title = Query(c, "SELECT * FROM Title");
    if (!title->Eof()) {
        set->SetAttribute("name", FieldText(*title, "Name"));
        set->SetAttribute("version", FieldText(*title, "Version"));
        set->SetAttribute("designedBy", FieldText(*title, "DesignedBy"));
    }
    auto figures = Query(c, "SELECT * FROM Figures");
    std::string table, groups;
    // The row is looked for by comparing names here instead of in a WHERE clause, which keeps the
    // figure name out of the SQL text. The first match supplies the value table and the group
    // list.
    for (figures->First(); !figures->Eof(); figures->Next()) {
        if (FieldText(*figures, "FigureName") != Tie.FigureName) continue;
        table = FieldText(*figures, "TableName");
        groups = FieldText(*figures, "Groups");
        break;
    }
    // A figure name without a table still leaves its element with an attribute set, but without
    // groups.
    if (table.empty()) return;
    auto values = Query(c, "SELECT * FROM " + QuoteIdentifier(table) + " WHERE FID = " + std::to_string(Tie.Id));
    auto attrs = Query(c, "SELECT * FROM Attrs");
    for (const std::string& group : SplitList(groups)) {
        Node* g = set->AddChild("AttrGroup");
        g->SetAttribute("name", group);
        // One open Attrs data set serves all groups, hence the return to its first row for each of
        // them.
        for (attrs->First(); !attrs->Eof(); attrs->Next()) {
            if (FieldText(*attrs, "Group") != group) continue;
            const std::string name = FieldText(*attrs, "Name");
            Node* a = g->AddChild("Attr");
            a->SetAttribute("name", name);
            a->SetAttribute("type", FieldText(*attrs, "type"));
            const std::string field = group + "_" + name;
            // The Attr element exists by now in any case; it stays without text when the figure
            // has no value row or the table lacks this column.
            if (!values->Eof() && values->FindField(field) >= 0) a->SetText(values->FieldByName(field).AsString());
        }
    }
}

void TSxfAttributeWriter::Save() const {
    if (document_->SaveToFile(safPath_) != platform::files::FileError::Ok)
        throw ESxfWriteError("属性ファイルを保存できません: " + safPath_);
}

// ---- Reader ----

TSxfAttributeReader::TSxfAttributeReader() : document_(std::make_unique<platform::xml::Document>()) {}
TSxfAttributeReader::~TSxfAttributeReader() = default;

// Null stands for no file, a file that does not parse, or no temporary database. A reader that is
// returned has its database built, which Tie and LinkTo take for granted.
std::unique_ptr<TSxfAttributeReader> TSxfAttributeReader::Load(const std::string& SxfPath) {
    const std::string saf = platform::vcl::ChangeFileExt(SxfPath, ".saf");
    if (!platform::files::FileExists(saf)) return nullptr;
    std::unique_ptr<TSxfAttributeReader> reader(new TSxfAttributeReader());
    if (!reader->document_->LoadFromFile(saf) || !reader->document_->DocumentElement()) return nullptr;
    reader->BuildDatabase();
    return reader->databasePath_.empty() ? nullptr : std::move(reader);
}

// The tables of the attribute database from what the file holds: its attribute set, the
// figure names with their groups, the attributes of each group and one value table per
// figure name with a field per group and attribute.
void TSxfAttributeReader::BuildDatabase() {
    const Node* root = document_->DocumentElement();
    struct TFigureKind {
        std::string Name;
        std::vector<std::string> Groups;
        std::vector<std::string> Fields;  // "<group>_<attribute>"
    };
    std::vector<TFigureKind> kinds;
    std::vector<std::array<std::string, 3>> attrs;  // group, name, type
    for (const Node* figure : root->ChildNodes()) {
        if (figure->NodeName() != "Figure") continue;
        const Node* set = figure->FindChild("AttributeSet");
        if (!set || Attribute(set, "name") == kFeatureDefinitionSet) continue;
        const std::string name = Attribute(figure, "name");
        // Figures of one name share a kind, and their groups and fields are merged without
        // duplicates. Group "Size" with attribute "Height" becomes the column "Size_Height",
        // whichever of the figures brings it.
        auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const TFigureKind& K) { return K.Name == name; });
        if (kind == kinds.end()) kind = kinds.insert(kinds.end(), TFigureKind{name, {}, {}});
        for (const Node* group : set->ChildNodes()) {
            if (group->NodeName() != "AttrGroup") continue;
            const std::string g = Attribute(group, "name");
            if (std::find(kind->Groups.begin(), kind->Groups.end(), g) == kind->Groups.end()) kind->Groups.push_back(g);
            for (const Node* attr : group->ChildNodes()) {
                if (attr->NodeName() != "Attr") continue;
                const std::string a = Attribute(attr, "name");
                const std::string field = g + "_" + a;
                if (std::find(kind->Fields.begin(), kind->Fields.end(), field) == kind->Fields.end())
                    kind->Fields.push_back(field);
                // The type is part of the comparison, so one attribute met with two types gives
                // two Attrs rows but one column.
                const std::array<std::string, 3> row{g, a, Attribute(attr, "type")};
                if (std::find(attrs.begin(), attrs.end(), row) == attrs.end()) attrs.push_back(row);
            }
        }
    }
    // Both early returns leave databasePath_ empty, which Load turns into a null result.
    const std::string folder = platform::files::PrivateTempFolder();
    if (folder.empty()) return;
    const std::string path = platform::files::CreateTempFileName(folder, "saf");
    if (path.empty()) return;
    {
        // The block closes this connection before the ADO connection below opens the same file.
        platform::db::Connection db(platform::files::NativePath(path), true);
        db.Execute("CREATE TABLE Title (Name TEXT, Version TEXT, DesignedBy TEXT)");
        db.Execute("CREATE TABLE Figures (FigureName TEXT, TableName TEXT, Groups TEXT)");
        db.Execute("CREATE TABLE FIDs (FID INTEGER, FigureName TEXT)");
        db.Execute("CREATE TABLE Attrs (\"Group\" TEXT, Name TEXT, type TEXT)");
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            std::string columns = "FID INTEGER";
            for (const std::string& f : kinds[i].Fields) columns += ", " + QuoteIdentifier(f) + " TEXT";
            // Tables are numbered, T_1 for the first kind, so figure names need not serve as table
            // names. tables_ keeps the order of kinds, and the Figures rows below rely on that by
            // index.
            const std::string table = "T_" + std::to_string(i + 1);
            db.Execute(("CREATE TABLE " + QuoteIdentifier(table) + " (" + columns + ")").c_str());
            tables_.emplace_back(kinds[i].Name, table);
        }
    }
    AdoConnection c;
    c.ConnectionString = "Data Source=" + path + ";";
    c.Open();
    const Node* set = FindAttributeSet(root);
    Insert(c, "Title", {{"Name", Attribute(set, "name")}, {"Version", Attribute(set, "version")},
                        {"DesignedBy", Attribute(set, "designedBy")}});
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        std::string groups;
        // Joined with commas, the form SplitList takes apart when such a drawing is written again.
        for (const std::string& g : kinds[i].Groups) groups += (groups.empty() ? "" : ",") + g;
        Insert(c, "Figures", {{"FigureName", kinds[i].Name}, {"TableName", tables_[i].second}, {"Groups", groups}});
    }
    for (const auto& row : attrs) Insert(c, "Attrs", {{"Group", row[0]}, {"Name", row[1]}, {"type", row[2]}});
    // Set last, since a filled path is the sign that the database is complete.
    databasePath_ = path;
}

// Adds one FIDs row and one value row per call, so it should run once for each placed figure,
// after the figure has its final id.
std::string TSxfAttributeReader::Tie(std::int32_t TieId, std::int32_t FigureId) {
    const Node* root = document_->DocumentElement();
    for (const Node* figure : root->ChildNodes()) {
        // Ids are compared as text: an id written "012" in the file does not match 12.
        if (figure->NodeName() != "Figure" || Attribute(figure, "id") != std::to_string(TieId)) continue;
        const Node* set = figure->FindChild("AttributeSet");
        if (!set) return {};
        if (Attribute(set, "name") == kFeatureDefinitionSet) {
            const Node* first = set->FindChild("Attr");
            return first && Attribute(first, "name") == "画像" ? first->Text() : std::string();
        }
        const std::string name = Attribute(figure, "name");
        // Column names are put together below exactly as in BuildDatabase; both places have to
        // change together, or the insert would name columns the table does not have.
        const auto table = std::find_if(tables_.begin(), tables_.end(), [&](const auto& T) { return T.first == name; });
        if (table == tables_.end()) return {};
        AdoConnection c;
        c.ConnectionString = "Data Source=" + databasePath_ + ";";
        c.Open();
        Insert(c, "FIDs", {{"FID", FigureId}, {"FigureName", name}});
        std::vector<std::pair<std::string, platform::db::Value>> values{{"FID", FigureId}};
        for (const Node* group : set->ChildNodes()) {
            if (group->NodeName() != "AttrGroup") continue;
            for (const Node* attr : group->ChildNodes())
                if (attr->NodeName() == "Attr")
                    values.emplace_back(Attribute(group, "name") + "_" + Attribute(attr, "name"), attr->Text());
        }
        Insert(c, table->second, values);
        return {};
    }
    return {};
}

void TSxfAttributeReader::LinkTo(TWexCanvas& Canvas) {
    Canvas.LinkAttributeDatabase(databasePath_);
}

}  // namespace tallis
