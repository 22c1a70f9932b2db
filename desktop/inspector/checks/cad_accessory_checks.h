// The rules of the CAD accessory files a drawing may name beside its drawing file (a SAF
// attribute file, a raster count and raster files), by the SXF version of the drawing,
// whether it is zipped, and the edition. Each check gives -1 when it passes, else the
// finding code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/checks/check_types.h"

class TPovBook;
class TPovField;
class TPovInfo;

class TCustomCADAccessoryDataChecker {
public:
    TCustomCADAccessoryDataChecker(const TPovBook& Book, std::string Version);
    virtual ~TCustomCADAccessoryDataChecker() = default;

    virtual int MaxRasterCount() const = 0;
    virtual int SafNameCode() const = 0;
    virtual int RasterCountCode() const = 0;
    virtual int CheckSafName(const TPovField& Field) const = 0;
    virtual int CheckSafExists(const TPovField& Field, const TAttachedFileState& State) const;
    virtual int CheckRasterName(const TPovField& Field) const = 0;
    virtual int CheckRasterCount(const TPovField& Field) const;

    int CheckRasterExists(const TPovField& Field, const TAttachedFileState& State) const;
    int CheckRasterCountAgainstNames(const TPovField& Field) const;
    int CheckRasterExtension(const TPovField& Field) const;

    const TPovBook& Book;
    std::string Version;
    std::vector<std::string> RasterExtensions;

protected:
    // The file-name part without extension equals the drawing file's.
    int SameBaseName(const TPovField& Field) const;
    // The naming rule of version 3 rasters.
    bool FitsVersion3Naming(const TPovField& Field) const;
};

enum class TCadCheckerClass {
    None,
    Version2,
    Version2Zip,
    Version3,
    Version3UseFileVer,
    Version3Zip,
};

TCadCheckerClass GetCadCheckerClass(const TPovBook& Book, const std::string& Version, bool Zipped);
std::unique_ptr<TCustomCADAccessoryDataChecker> MakeCadChecker(const TPovBook& Book,
                                                               TCadCheckerClass Class,
                                                               const std::string& Version);
// The drawing of the information is ".P2Z" or ".SFZ".
bool IsZippedDrawing(const TPovInfo* Info);
// The information's "SXFのバージョン" holds a value its fixed items allow; an information
// without that field has no valid version.
bool IsSxfVersionValid(const TPovInfo* Info, std::string& Version);

// The codes for one field ("SAFファイル名", "ラスタファイル数", "ラスタファイル名") in
// report order; Checker null means the version selects no checker (code 70 each).
std::vector<int> CheckCadAccessoryField(const TCustomCADAccessoryDataChecker* Checker,
                                        const TPovField& Field, const TAttachedFileState& State);
