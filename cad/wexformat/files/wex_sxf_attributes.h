// The SXF attribute file (".saf") beside an SXF file and the drawing's attribute
// database. Writing: the figures the database's FIDs table names are tied to the file by
// a definition named "$$ATRF$$<id>$$<file>", and each gets a "Figure" element with its
// attribute set, groups and values. Reading: the attribute tables are built from the file
// in a database of the private temporary folder (no templates are installed), and the
// values of each tied figure are filled in as it is read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::xml {
class Document;
class Node;
}  // namespace platform::xml

namespace tallis {

class TWexCanvas;
class TWexData;

// "$$ATRF$$", the id, "$$" and the attribute file's name.
std::string AttributeTieName(std::int32_t Id, const std::string& SafName);
// The id of a tie name, or -1 when the name is none.
std::int32_t AttributeTieId(const std::string& Name);

class TSxfAttributeWriter {
public:
    // None unless the version does not begin with '2' and the canvas has an attribute
    // database.
    static std::unique_ptr<TSxfAttributeWriter> Create(const TWexCanvas& Canvas, const std::string& Version,
                                                       const std::string& SxfPath);
    ~TSxfAttributeWriter();

    struct TTie {
        const TWexData* Figure;
        std::int32_t Id;
        std::string FigureName;
    };
    // The FIDs rows whose figure exists and is not deleted, in the table's order; the
    // index keeps a figure's look-up constant.
    const std::vector<TTie>& Ties() const { return ties_; }
    const TTie* TieOf(const TWexData* Figure) const;
    std::string TieName(std::int32_t Id) const { return AttributeTieName(Id, safName_); }
    // The "Figure" element of a placed tie: attribute set, groups in the order of the
    // figure's group list, attributes in the order of the Attrs table, and the values.
    void AddFigure(const TTie& Tie);
    // Written after the SXF file is closed; a failed save raises.
    void Save() const;

private:
    TSxfAttributeWriter(const TWexCanvas& Canvas, const std::string& SxfPath);
    const TWexCanvas& canvas_;
    std::string safPath_;
    std::string safName_;
    std::unique_ptr<platform::xml::Document> document_;
    std::vector<TTie> ties_;
};

class TSxfAttributeReader {
public:
    // None when no attribute file lies beside the SXF file or it does not read.
    static std::unique_ptr<TSxfAttributeReader> Load(const std::string& SxfPath);
    ~TSxfAttributeReader();
    // The values of the file's figure TieId for the drawing's figure FigureId. A figure of
    // the feature-definition set stores no values: the answer is then the raster file its
    // "画像" attribute names (empty for none and for every other figure).
    std::string Tie(std::int32_t TieId, std::int32_t FigureId);
    // The database built, linked as the canvas's attribute database.
    void LinkTo(TWexCanvas& Canvas);
    const std::string& DatabasePath() const { return databasePath_; }

private:
    TSxfAttributeReader();
    void BuildDatabase();
    std::unique_ptr<platform::xml::Document> document_;
    std::string databasePath_;
    // Per figure name its value table.
    std::vector<std::pair<std::string, std::string>> tables_;
};

}  // namespace tallis
