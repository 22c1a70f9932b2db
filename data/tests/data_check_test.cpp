// The data check: cross-checks the built program data as the programs read it, from the
// program's own folder (this test runs from bin/, beside Vettore/ and Common Files/).
#include <gtest/gtest.h>

#include "cad/convkernel/stdcheck/zucv_no_use_string.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/convkernel/stdcheck/zucv_std_item.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "desktop/common/base/document_kinds.h"
#include "desktop/common/files/csv_list.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/inspector/checks/layer_check.h"
#include "desktop/inspector/model/document_properties.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/edition/pov_books.h"
#include "desktop/inspector/model/masters/cds_connector.h"
#include "desktop/inspector/model/masters/cds_data.h"
#include "desktop/inspector/model/masters/master_fields.h"
#include "desktop/inspector/model/management_info.h"
#include "desktop/inspector/model/program_utils.h"
#include "platform/db/table.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/text/text.h"
#include "platform/xml/document.h"

namespace {

using platform::text::ToUtf8;

constexpr std::int32_t kNationalCivil = 100000011;

// Check-mode bits that the data checker knows.
constexpr std::int32_t kKnownModeBits = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x200 |
                                        0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 |
                                        0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x100000;

std::string Samples() { return std::string(VT_SOURCE_DIR) + "/../../samples/"; }

// The editions as the program lists them, and the national civil one.
struct Editions {
    TPovBooks books;
    const TPovBook* national = nullptr;
    Editions() {
        books.LoadBooks("");
        const int i = books.IndexOfId(kNationalCivil);
        if (i >= 0) national = books.GetBook(i);
    }
};

// The element properties of an edition opened as the opened deliverable opens them.
void OpenElementProperties(const TPovBook& book) {
    TElementProperties& properties = GetElementProperties();
    properties.PropertyKind = book.GetPropertyKind();
    properties.SetConstDir(book.ConstDatabaseDir());
    properties.SetDrawDir(book.DrawDir);
    properties.SetRefOrganDir(book.RefOrganDir);
    GetAttributeManager().Clear();
}

std::vector<std::string> Lines(vcl::TStrings* lines) {
    std::vector<std::string> out;
    for (int i = 0; lines && i < lines->GetCount(); ++i) out.push_back(lines->Get(i));
    return out;
}

// Rows of a CP932 CSV file below the program folder, heading row dropped.
std::vector<std::vector<std::string>> CsvRows(const std::string& relative) {
    TCsvList csv;
    csv.LoadFromFile(GetExeDir() + relative);
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r < csv.GetCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < csv.GetRow(r)->GetCount(); ++c) row.push_back(csv.GetRow(r)->Get(c));
        rows.push_back(row);
    }
    return rows;
}

TEST(DataCheck, TheNationalCivilEditionIsListedAndEveryLinkNamesAnEdition) {
    Editions editions;
    ASSERT_NE(editions.national, nullptr);
    const TPovBook& book = *editions.national;
    EXPECT_EQ(book.Name, "工事完成図書の電子納品等要領");
    EXPECT_EQ(book.GetIdKind(), 1);
    EXPECT_TRUE(book.HasNoSeries());
    EXPECT_EQ(book.GetBookCategory(), 7);
    EXPECT_EQ(book.DefaultCorinsVersion, 202103);

    std::set<std::int32_t> ids;
    for (int i = 0; i < editions.books.GetCount(); ++i) ids.insert(editions.books.GetBook(i)->ID);
    // STDLink.tin: the order, the extraction by DTD name and the drawing-standard links.
    TTreeIni link(GetProgramDataDir() + "STDLink.tin");
    std::vector<std::string> named = Lines(link.GetSection("STDOrder"));
    ASSERT_FALSE(named.empty());
    const std::vector<std::string> extracted = Lines(link.GetSection("STDExtract\\INDE_C05.DTD"));
    named.insert(named.end(), extracted.begin(), extracted.end());
    for (const std::string& line : Lines(link.GetSection("STDLink")))
        named.push_back(line.substr(0, line.find('=')));
    for (const std::string& id : named) EXPECT_EQ(ids.count(std::stoi(id)), 1u) << id;
    EXPECT_NE(std::find(extracted.begin(), extracted.end(), std::to_string(kNationalCivil)),
              extracted.end());
}

// The organisation tree as the assignment builds it: three top organisations, the 47
// prefectures as areas and at least the three construction fields of the general editions;
// the national edition names the national organs and, having no series and ID kind 1,
// goes to the first construction field of every area.
TEST(DataCheck, OrganisationTablesPlaceTheEditionUnderTheNationalOrgansAndEveryPrefecture) {
    std::map<std::string, std::vector<std::int32_t>> ids;
    for (const char* name : {"OwnerOrgan", "OwnerArea", "ConstField"}) {
        platform::db::Database database;
        database.SetDatabaseName("OwnerOrgan");
        database.SetDirectory(GetProgramDataDir() + "OwnerArea");
        database.Open();
        platform::db::Table table;
        table.SetDatabaseName("OwnerOrgan");
        table.SetTableName(std::string(name) + ".DAT");
        table.Open();
        for (table.First(); !table.Eof(); table.Next()) {
            ids[name].push_back(table.Fields(0).AsInteger());
            EXPECT_FALSE(table.Fields(1).AsString().empty());
        }
    }
    EXPECT_EQ(ids["OwnerOrgan"], (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_EQ(ids["OwnerArea"].size(), 47u);
    for (int i = 0; i < 47; ++i) EXPECT_EQ(ids["OwnerArea"][i], i + 1);
    EXPECT_GE(ids["ConstField"].size(), 3u);

    Editions editions;
    ASSERT_NE(editions.national, nullptr);
    ASSERT_EQ(editions.national->GetOrganCategoryCount(), 1);
    const TOrganCategory& category = *editions.national->GetOrganCategory(0);
    EXPECT_EQ(category.Category1, ids["OwnerOrgan"][0]);
    EXPECT_EQ(category.Category2, 0);
    EXPECT_EQ(category.Category3, 0);
}

// Every structure file exists and each of its fields has its element properties (a
// Common row of its folder kind with its Check and Assist rows); the values are valid.
TEST(DataCheck, EveryStructureFieldHasValidElementProperties) {
    Editions editions;
    ASSERT_NE(editions.national, nullptr);
    OpenElementProperties(*editions.national);
    TDocumentProperties documents;
    documents.LoadFromFile(editions.national->BookDataFileName);
    ASSERT_GE(documents.GetCount(), 10);
    for (std::uint8_t kind : {1, 4, 5, 6, 7, 8, 9, 10, 13, 19})
        EXPECT_NE(documents.FindByKind(kind), nullptr) << int(kind);

    int fields = 0;
    for (int d = 0; d < documents.GetCount(); ++d) {
        const TDocumentProperty& document = *documents.GetItem(d);
        if (document.XPath.empty()) continue;
        const platform::files::PathParts parts = platform::files::SplitPath(document.XPath);
        const std::string file = document.ResolveDataFile({}, parts.name + parts.extension);
        EXPECT_TRUE(platform::files::FileExists(file)) << ToUtf8(file);
        std::vector<const TCustomElement*> pending{document.GetTemplate()};
        EXPECT_GT(document.GetTemplate()->GetCount(), 0) << ToUtf8(document.XPath);
        while (!pending.empty()) {
            const TCustomElement* element = pending.back();
            pending.pop_back();
            if (const auto* node = dynamic_cast<const TElementNode*>(element)) {
                for (int i = 0; i < node->GetCount(); ++i) pending.push_back(node->GetNode(i));
                continue;
            }
            const auto* field = dynamic_cast<const TPovField*>(element);
            ASSERT_NE(field, nullptr);
            ++fields;
            const std::uint8_t folderKind = DocKindToFolderKind(document.DocKind);
            SCOPED_TRACE(ToUtf8(field->GetName()) + " of folder kind " + std::to_string(folderKind));
            EXPECT_TRUE(GetElementProperties().Locate(folderKind, field->GetName(), field->IndexInfo));
            const TElementAttribute* attribute = field->Attribute;
            ASSERT_NE(attribute, nullptr);
            EXPECT_GE(attribute->DataType, 1);
            EXPECT_LE(attribute->DataType, 13);
            EXPECT_GE(attribute->Need, 1);
            EXPECT_LE(attribute->Need, 3);
            EXPECT_GT(attribute->GetCheckLength(), 0);
            EXPECT_EQ(attribute->CheckMode & ~kKnownModeBits, 0);
            if (attribute->CheckMode & 0x2) { EXPECT_GT(attribute->FixedItems.GetCount(), 0); }
            if (attribute->CheckMode & 0x4) { EXPECT_EQ(attribute->GetCheckLength(), 10); }
        }
    }
    EXPECT_GT(fields, 100);
}

// The photo standard: every standard code of the list has its standard information and
// its check settings.
TEST(DataCheck, EveryPhotoStandardHasItsSettings) {
    const std::string folder = GetExeDir() + "Dunmere/";
    TTreeIni standards(folder + "EnTyp.tin");
    TTreeIni information(folder + "EntInfo.tin");
    TTreeIni settings(folder + "DunmereInfo.tin");
    const std::vector<std::string> entry = Lines(standards.GetSection("EntType0000"));
    ASSERT_FALSE(entry.empty());
    const std::string code = GetStringsValue(*standards.GetSection("EntType0000"), "Code");
    ASSERT_EQ(code.size(), 9u);
    EXPECT_EQ(information.ReadString(code + "\\BaseInfo", "PhotoDir", ""), "PHOTO/PIC");
    EXPECT_FALSE(Lines(information.GetSection(code + "\\KbnTree\\" + "工事")).empty());
    EXPECT_GT(information.ReadInteger(code + "\\StdJpgProp", "PixelMin", 0), 0);
    // Each item of the check settings: a Name and a Check value holding as many quoted
    // codes as its count says.
    int items = 0;
    for (const auto& [section, prefix] : {std::pair{"BasInfo", "B"}, std::pair{"PhoInfo", "P"}}) {
        for (int i = 1;; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%s%02d", prefix, i);
            vcl::TStrings* item = settings.GetSection(code + "\\" + section + "\\" + name);
            if (item->GetCount() == 0) break;
            ++items;
            EXPECT_FALSE(GetStringsValue(*item, "Name").empty());
            const std::string check = GetStringsValue(*item, "Check");
            EXPECT_EQ(std::count(check.begin(), check.end(), '"'), 2 * std::stoi(check)) << check;
        }
    }
    EXPECT_EQ(items, 3 + 23);
}

// The address tables: the boundary table names every municipality of the code table,
// and a row has all four bounds or none (rows without bounds must not fail the
// boundary rule).
TEST(DataCheck, AddressTablesAgree) {
    const auto codes = CsvRows("Common Files/Pov/AutonomyJIS_2020.amf");
    const auto bounds = CsvRows("Common Files/Pov/都道府県市区町村境界.amf");
    ASSERT_GT(codes.size(), 1700u);
    ASSERT_EQ(codes.size(), bounds.size());
    std::set<std::string> known;
    for (const auto& row : codes) known.insert(row.at(0) + row.at(1));
    for (const auto& row : bounds) {
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(known.count(row[0]), 1u) << row[0];
        const int empty = int(row[2].empty()) + row[3].empty() + row[4].empty() + row[5].empty();
        EXPECT_TRUE(empty == 0 || empty == 4) << row[0];
    }
}

// Index files of the sample deliverable: every element of every index file gets its
// element properties, and every code it uses is in the masters.
TEST(DataCheck, SampleElementsHavePropertiesAndTheirCodesAreInTheMasters) {
    Editions editions;
    ASSERT_NE(editions.national, nullptr);
    OpenElementProperties(*editions.national);
    const std::vector<std::pair<std::string, std::uint8_t>> files = {
        {"INDEX_C.XML", 1}, {"MEET/MEET.XML", 4}, {"PLAN/PLAN.XML", 5},
        {"OTHRS/OTHRS.XML", 7}, {"PHOTO/PHOTO.XML", 9}};
    std::map<std::string, std::vector<std::string>> values;
    int elements = 0;
    for (const auto& [file, kind] : files) {
        platform::xml::Document xml;
        ASSERT_TRUE(xml.LoadFromFile(Samples() + "deliverable/" + file)) << file;
        std::vector<const platform::xml::Node*> pending{xml.DocumentElement()};
        while (!pending.empty()) {
            const platform::xml::Node* node = pending.back();
            pending.pop_back();
            if (!node->IsTextElement()) {
                for (const platform::xml::Node* child : node->ChildNodes())
                    if (child->NodeType() == platform::xml::NodeType::Element) pending.push_back(child);
                continue;
            }
            ++elements;
            TAddIndexInfo index;
            if (node->ParentNode()->NodeName() == "関連資料" &&
                node->NodeName() == "シリアル番号")
                index.DispName = "関連資料シリアル番号";
            EXPECT_TRUE(GetElementProperties().Locate(kind, node->NodeName(), index))
                << file << ": " << ToUtf8(node->NodeName());
            if (kind == 1) values[node->NodeName()].push_back(node->Text());
        }
    }
    EXPECT_GT(elements, 100);

    auto column = [](const std::string& master, size_t c) {
        std::set<std::string> out;
        for (const auto& row : CsvRows("Common Files/CRNS/" + master))
            if (row.size() > c) out.insert(row[c]);
        return out;
    };
    const std::map<std::string, std::pair<std::string, size_t>> masters = {
        {"工事分野", {"KojiBunyaR0303.csv", 1}}, {"工事業種", {"KojiSyuruiR0303.csv", 1}},
        {"工種", {"KousyuR0303.CMF", 1}}, {"工法型式", {"KohoKeishikiR0303.csv", 3}}};
    for (const auto& [item, master] : masters) {
        const std::set<std::string> known = column(master.first, master.second);
        ASSERT_FALSE(values[item].empty()) << item;
        for (const std::string& value : values[item]) EXPECT_EQ(known.count(value), 1u) << item;
    }
    std::set<std::string> organs;
    for (const auto& row : CsvRows("Common Files/CRNS/OrdNum_D_R0303.CMF"))
        organs.insert(row.at(0) + row.at(1) + row.at(2) + row.at(3));
    for (const std::string& value : values["発注者コード"]) EXPECT_EQ(organs.count(value), 1u) << value;
    std::set<std::string> addresses;
    for (const auto& row : CsvRows("Common Files/Pov/AutonomyJIS_2020.amf")) addresses.insert(row.at(0) + row.at(1));
    for (const std::string& value : values["住所コード"]) EXPECT_EQ(addresses.count(value), 1u) << value;
}

// Rows of a UTF-8 source table of data/cad-standard/ (comment lines dropped), as CP932
// fields by column name.
std::vector<std::map<std::string, std::string>> StandardTable(const std::string& Name) {
    std::ifstream in(std::string(VT_SOURCE_DIR) + "/../cad-standard/" + Name);
    std::vector<std::string> heads;
    std::vector<std::map<std::string, std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(platform::text::Utf8ToCp932(field));
        if (heads.empty()) {
            heads = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < heads.size(); ++i) row[heads[i]] = i < fields.size() ? fields[i] : "";
        rows.push_back(row);
    }
    return rows;
}

// The layer names of one standard layer file; a name is given without the responsibility
// letter, once, and the file is not empty.
std::vector<std::string> StandardLayerNames(const std::string& File) {
    TCDSLayerEntities layers;
    TCDSLayerReader(layers).Read(File);
    std::vector<std::string> names;
    for (int i = 0; i < layers.GetCount(); ++i) {
        const std::string& name = layers.GetLayer(i)->LayerName;
        EXPECT_FALSE(name.empty()) << ToUtf8(File);
        EXPECT_FALSE(name.size() > 1 && name[1] == '-' && std::string("SDCM").find(name[0]) != std::string::npos)
            << ToUtf8(name) << " carries a responsibility letter";
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << ToUtf8(name) << " twice";
        names.push_back(name);
    }
    EXPECT_FALSE(names.empty()) << ToUtf8(File) << " holds no layer";
    return names;
}

// The drawing-standard data of the layer-name check: every edition that the link file
// names has its standard folder, so the check is offered; every standard's information
// names its own folder, and every layer file its tree names exists and holds layers; the
// drawing kinds are those of the source table.
TEST(DataCheck, DrawingStandardsAreLinkedAndTheirLayerFilesExist) {
    Editions editions;
    ASSERT_NE(editions.national, nullptr);
    TCDSConnector connector(1, "");
    EXPECT_TRUE(connector.ExistsBook(kNationalCivil));
    TTreeIni link(GetProgramDataDir() + "CDSLink.tin");
    for (const std::string& line : Lines(link.GetSection("Exchange")))
        EXPECT_TRUE(connector.ExistsBook(std::stoi(line.substr(0, line.find('='))))) << ToUtf8(line);
    connector.LoadBook(const_cast<TPovBook*>(editions.national));
    EXPECT_EQ(connector.StandardInfo->ID, "CADH2903");

    const auto standards = StandardTable("standards.tsv");
    const auto kinds = StandardTable("drawing-kinds.tsv");
    ASSERT_EQ(standards.size(), 2u);
    for (const auto& standard : standards) {
        const std::string folder = GetExeDir() + "CDS2/Draw/" + standard.at("folder") + "/";
        SCOPED_TRACE(ToUtf8(folder));
        TCDSInfo info;
        TCDSInfoReader(info).Read(folder + "Info.tin");
        EXPECT_EQ(info.GetLinkID(), standard.at("folder"));
        EXPECT_EQ(info.Name, standard.at("name"));
        std::set<std::string> listed;
        for (int c = 0; c < info.GetCount(); ++c)
            for (int k = 0; k < info.GetCategory(c)->GetCount(); ++k) {
                const TCDSKshEntity* ksh = info.GetCategory(c)->GetKsh(k);
                for (int d = 0; d < ksh->GetCount(); ++d) {
                    const TCDSDrawingEntity* drawing = ksh->GetDrawing(d);
                    EXPECT_TRUE(platform::files::FileExists(folder + drawing->FileName))
                        << ToUtf8(drawing->FileName);
                    StandardLayerNames(folder + drawing->FileName);
                    listed.insert(drawing->ID);
                }
            }
        std::set<std::string> expected;
        for (const auto& kind : kinds)
            if (kind.at("folder") == standard.at("folder")) expected.insert(kind.at("code"));
        EXPECT_EQ(listed, expected);
    }
}

// Every drawing kind of the drawing-kind masters, under the standard that an edition's
// standard link names, has its layer file in the edition's drawing standard, or its row
// of the source table says it has none (a partial standard).
TEST(DataCheck, EveryDrawingKindOfTheMastersHasItsLayerFileOrIsPartial) {
    TMasterManager masters;
    masters.SetFolder(GetProgramDataDir() + "DB");
    masters.Open();
    masters.Load();
    ASSERT_GE(masters.Stds->GetCount(), 2);
    std::set<std::pair<std::string, std::string>> partial;
    for (const auto& kind : StandardTable("drawing-kinds.tsv"))
        if (kind.at("layer_file").empty()) partial.insert({kind.at("folder"), kind.at("code")});
    TTreeIni stdLink(GetProgramDataDir() + "STDLink.tin");
    TTreeIni cdsLink(GetProgramDataDir() + "CDSLink.tin");
    int links = 0;
    for (const std::string& line : Lines(stdLink.GetSection("STDLink"))) {
        const std::string edition = line.substr(0, line.find('='));
        const std::string folder = GetStringsValue(*cdsLink.GetSection("Exchange"), edition);
        ASSERT_FALSE(folder.empty()) << edition << " has no drawing standard";
        ++links;
        TCDSInfo info;
        const std::string base = GetExeDir() + "CDS2/Draw/" + folder + "/";
        TCDSInfoReader(info).Read(base + "Info.tin");
        const TKshFieldList* kshs = masters.Stds->GetKshList(std::stoi(line.substr(line.find('=') + 1)));
        ASSERT_NE(kshs, nullptr) << edition;
        for (int k = 0; k < kshs->GetCount(); ++k) {
            const TKshField* ksh = kshs->GetItem(k);
            for (int d = 0; d < ksh->Drawings->GetCount(); ++d) {
                const std::string code = ksh->Drawings->GetItem(d)->Kind;
                if (partial.count({folder, code})) continue;
                const TCDSKshEntity* standard = info.FindKsh(ksh->Number);
                const TCDSDrawingEntity* drawing = standard ? standard->FindDrawing(code) : nullptr;
                ASSERT_NE(drawing, nullptr) << ksh->Number << " " << code;
                EXPECT_TRUE(platform::files::FileExists(base + drawing->FileName)) << ksh->Number << " " << code;
            }
        }
    }
    EXPECT_GT(links, 0);
}

// The converter kernel's form of the standards, from the same tables: the order file
// lists each standard, whose information names its drawing kinds with the same layer
// files, holding the same layers in format 300, the version file's format, each with the
// standard's 16 colours, 15 line types and 9 widths, and the outer frame on TTL.
TEST(DataCheck, TheConverterStandardsHoldTheSameDrawingKindsAndLayers) {
    const std::string root = VT_CONVERTER_ROOT;
    TTreeIni version(root + "CDSVersion.ini");
    EXPECT_EQ(version.ReadInteger("Version", "FileVersion", 0), 300000);
    TTreeIni order(root + "CDS/Draw/STDLink2.tin");
    TTreeIniItem* list = order.FindPath("STDOrder");
    ASSERT_EQ(list->GetCount(), 2);
    for (int s = 0; s < list->GetCount(); ++s) {
        const std::string id = list->GetChild(s)->Name;
        SCOPED_TRACE(ToUtf8(id));
        TTreeIni info(root + "CDS/Draw/" + id + "/Info.tin");
        EXPECT_EQ(info.ReadString("Information", "ID", ""), id);
        TCDSInfo inspector;
        TCDSInfoReader(inspector).Read(GetExeDir() + "CDS2/Draw/" + id + "/Info.tin");
        ASSERT_EQ(inspector.GetCount(), 1);
        const TCDSKshEntity* group = inspector.GetCategory(0)->GetKsh(0);
        TTreeIniItem* plans = info.FindPath("NoHyo")->GetChild(0);
        ASSERT_EQ(plans->GetCount(), group->GetCount());
        for (int p = 0; p < plans->GetCount(); ++p) {
            const vcl::TStrings& keys = *plans->GetChild(p)->GetStrings();
            EXPECT_EQ(GetStringsValue(keys, "ID"), group->GetDrawing(p)->ID);
            const std::string file = GetStringsValue(keys, "FileName");
            EXPECT_EQ(file, group->GetDrawing(p)->FileName);
            TTreeIni layers(root + "CDS/Draw/" + id + "/" + file);
            EXPECT_EQ(layers.ReadInteger("Information", "Version", 0), 300000);
            TTreeIniItem* entries = layers.FindPath("Layer");
            const std::vector<std::string> names =
                StandardLayerNames(GetExeDir() + "CDS2/Draw/" + id + "/" + file);
            ASSERT_EQ(entries->GetCount(), static_cast<int>(names.size()));
            for (int l = 0; l < entries->GetCount(); ++l) {
                TTreeIniItem* layer = entries->GetChild(l);
                EXPECT_EQ(GetStringsValue(*layer->GetStrings(), "LayerName"), names[l]);
                // Every colour, line type and width of the standard, in use.
                const std::string path = layer->GetPath();
                EXPECT_TRUE(layers.ReadBool(path + "\\Color", "UseColor", false));
                EXPECT_EQ(layers.FindPath(path + "\\Color")->GetCount(), 16);
                EXPECT_EQ(layers.FindPath(path + "\\LineStyle")->GetCount(), 15);
                EXPECT_EQ(layers.FindPath(path + "\\LineWidth")->GetCount(), 9);
            }
            EXPECT_EQ(layers.ReadString("Layout\\InFrame", "Layer", ""), "TTL");
        }
    }
}

// The layer table of an SXF drawing as the engine reads it (mode 1 SFC, 2 P21).
std::vector<std::string> DrawingLayers(const std::string& Path) {
    platform::sxf::SxfEngine engine;
    char author[257] = {}, organization[257] = {}, translator[257] = {}, version[257] = {};
    const int mode = Path.substr(Path.size() - 4) == ".SFC" ? platform::sxf::kFeatureModeFile
                                                            : platform::sxf::kAp202ModeFile;
    std::vector<std::string> names;
    EXPECT_EQ(engine.Open(Path.c_str(), platform::sxf::kAccessRead, 0.01, 0.01, 0.01, 2, mode, author,
                          organization, translator, version),
              0)
        << Path;
    for (int end = 0; !end;) {
        platform::sxf::LayerStruct layer{};
        if (engine.ReadTable(platform::sxf::kTableLayer, &layer, &end) < 0) break;
        names.push_back(layer.name);
    }
    engine.Close();
    return names;
}

// The sample drawings against both standards, as the layer-name check matches them (the
// edition's partial matching): the plan's layers are all standard, the fault drawing's
// C-XYZ is not.
TEST(DataCheck, TheSampleDrawingsUseTheStandardsLayers) {
    struct Case {
        const char* drawing;
        const char* standard;
        TLayerResults expected;
    } cases[] = {
        {"deliverable/DRAWINGF/001C0PLZ.P21", "CADH2903/H2903_COMMON.tin", {}},
        {"deliverable/DRAWINGF/002C0PLZ.SFC", "CADH2903/H2903_COMMON.tin", {}},
        // R7.12 has no sub-layers of the objects in its list; C-TTL-FRAM matches TTL only
        // when an entry holds a "-".
        {"deliverable/DRAWINGF/002C0PLZ.SFC", "CADR0712/R0712_OBJECTS.tin",
         {{"C-TTL-FRAM", 0}, {"C-TTL-LINE", 0}, {"C-TTL-TXT", 0}, {"C-BGD-HTXT", 0},
          {"C-BMK-SRVR", 0}, {"C-STR-DIM", 0}}},
        {"faults/misnamed-drawing/changes/DRAWINGF/003C0PLZZ.P21", "CADH2903/H2903_COMMON.tin",
         {{"C-XYZ", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drawing) + " " + c.standard);
        const std::vector<std::string> names = DrawingLayers(Samples() + c.drawing);
        ASSERT_GE(names.size(), 4u);
        TCDSLayerEntities standard;
        TCDSLayerReader(standard).Read(GetExeDir() + "CDS2/Draw/" + c.standard);
        TTextLayerChecker checker;
        checker.CheckLayers(names, &standard, true, false, nullptr);
        EXPECT_EQ(checker.Results(), c.expected);
    }
}

// The converter kernel reads each of its standards' definition files as the data says:
// R7.12 with its four sheets (margins, bound margins, border widths as width numbers),
// the eight text heights, the 15 line types, the nine widths and the four 1:2:4 groups
// of the sheets; H29.3 with its A1 sheet, line types and widths only; both with PL and SL
// in one group, each naming its layer file.
TEST(DataCheck, TheConverterReadsItsStandardsDefinitions) {
    const std::string root = VT_CONVERTER_ROOT;
    struct Case {
        const char* id;
        int sheets, heights, styles, widths, groups;
    } cases[] = {{"CADR0712", 4, 8, 15, 9, 4}, {"CADH2903", 1, 0, 15, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CZuCvStdItem standard;
        standard.SetFielName(CString((root + "CDS/Draw/" + c.id + "/Info.tin").c_str()));
        ASSERT_EQ(standard.LoadFromFile(0), 1);
        EXPECT_EQ(std::string(standard.GetStdID()), c.id);
        EXPECT_EQ(std::string(standard.GetFileNameFormat()), "Nilim_H2903");
        EXPECT_EQ(standard.GetUseResponsibility(), 1);
        ASSERT_EQ(standard.GetFlameList()->GetFlameCount(), c.sheets);
        EXPECT_EQ(standard.GetFontList()->GetFontCount(), c.heights);
        EXPECT_EQ(standard.GetLineStyleList()->GetLineStyleCount(), c.styles);
        ASSERT_EQ(standard.GetLineWidthList()->GetLineWidthCount(), c.widths);
        EXPECT_DOUBLE_EQ(standard.GetLineWidthList()->GetLineWidth(0), 0.13);
        EXPECT_DOUBLE_EQ(standard.GetLineWidthList()->GetLineWidth(8), 2.0);
        ASSERT_EQ(standard.GetLineWidthGroupList()->GetLineWidthGroupCount(), c.groups);
        for (int g = 0; g < c.groups; ++g) {
            const CZuCvLineWidthGroup* group = standard.GetLineWidthGroupList()->GetLineWidthGroup(g);
            const double thin = standard.GetLineWidthList()->GetLineWidth(group->GetSlimLine());
            // The standard widths keep 1:2:4 to within their rounding (0.18 : 0.35 : 0.7).
            EXPECT_NEAR(standard.GetLineWidthList()->GetLineWidth(group->GetHeavyLine()), 2 * thin, 0.015);
            EXPECT_NEAR(standard.GetLineWidthList()->GetLineWidth(group->GetSuperHeavyLine()), 4 * thin, 0.03);
        }
        ASSERT_EQ(standard.GetChildCount(), 1);
        const auto* group = standard.GetChild(0);
        EXPECT_EQ(std::string(group->GetName()), "全工種共通");
        const auto* kinds = dynamic_cast<const CZuCvCustomStdItems*>(group);
        ASSERT_NE(kinds, nullptr);
        ASSERT_EQ(kinds->GetChildCount(), 2);
        for (int k = 0; k < 2; ++k) {
            const auto* plan = dynamic_cast<const CZuCvStdPlanItem*>(kinds->GetChild(k));
            ASSERT_NE(plan, nullptr);
            EXPECT_EQ(std::string(plan->GetPlanKind()), k == 0 ? "PL" : "SL");
            EXPECT_TRUE(platform::files::FileExists(root + "CDS/Draw/" + c.id + "/" +
                                                    std::string(plan->GetFileName())));
        }
    }
    // A1 of R7.12: margins 20 and 40 mm, the border 1.4 mm (width number 8).
    CZuCvStdItem r712;
    r712.SetFielName(CString((root + "CDS/Draw/CADR0712/Info.tin").c_str()));
    r712.LoadFromFile(0);
    const CZuCvFlame* a1 = r712.GetFlameList()->GetFlame(1);
    EXPECT_EQ(std::string(a1->GetPaperName()), "A1");
    EXPECT_EQ(a1->GetMinSpace(), 20u);
    EXPECT_EQ(a1->GetLeftSpace(), 20u);
    EXPECT_EQ(a1->GetMinMargin(), 40u);
    EXPECT_EQ(a1->GetLineWidth(), 8u);
}

// The converter's list of forbidden characters: the machine-dependent codes (circled
// digits, Roman numerals, unit symbols, the extensions) by their code rows, and every
// half-width kana, a voiced one as one character; ordinary text passes.
TEST(DataCheck, TheForbiddenCharactersAreFoundInTexts) {
    CZuCvNoUseStringList list;
    const int before = list.GetNoUseStrCount();
    list.LoadFormNoUseStrFile((std::string(VT_CONVERTER_ROOT) + "CAD/Master/NoUseString.txt").c_str());
    ASSERT_EQ(list.GetNoUseStrCount() - before, 2);
    auto found = [&](const std::string& text) {
        CZuCvStdPlanCheckInfo info;
        std::string all;
        for (int i = before; i < list.GetNoUseStrCount(); ++i) {
            CString hit;
            if (list.GetNoUseString(i)->Check(text.c_str(), hit, &info)) all += std::string(hit);
        }
        return all;
    };
    EXPECT_EQ(found("護岸工 L=120.0m（右岸）"), "");
    EXPECT_EQ(found("①護岸"), "①");
    EXPECT_EQ(found("Ⅲ期 5㎝"), "Ⅲ㎝");
    EXPECT_EQ(found("ｶﾞｲﾄﾞ"), "ｶﾞｲﾄﾞ");
}

}  // namespace
