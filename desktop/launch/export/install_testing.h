// For tests only: a small installation of the inspection program, laid out as the packing
// expects it, with two editions, drawing-standard data and menu resources.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/common/settings/ext_string_list.h"
#include "platform/files/test_folder.h"
#include "platform/text/text.h"

namespace installtest {

inline void Write(const std::string& path, const std::string& bytes) {
    const std::string native = platform::text::ToUtf8(path);
    std::filesystem::create_directories(std::filesystem::path(native).parent_path());
    std::ofstream(native, std::ios::binary) << bytes;
}

inline void WriteTin(const std::string& path, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(std::filesystem::path(platform::text::ToUtf8(path)).parent_path());
    TExtStringList list;
    for (const std::string& line : lines) list.Add(line);
    list.SaveToRecordFile(path, true);
}

inline std::string BookData(const char* id, const char* folder, bool withDocuments) {
    const std::string f = folder;
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<BookData>\r\n") +
                      "<ID>" + id + "</ID><Name>要領</Name><History>令和5年3月版</History><BookType>11</BookType>\r\n" +
                      "<ConstDir>" + f + "\\Const</ConstDir><DrawDir>" + f + "\\Draw</DrawDir>\r\n" +
                      "<RefOrganDir>" + f + "\\Ref</RefOrganDir><DefDBDir>" + f + "\\DB</DefDBDir>\r\n";
    if (withDocuments) {
        xml += "<DocumentData><Document><DocKind>1</DocKind><DefPath>" + f +
               "\\Info</DefPath></Document><Document><DocKind>8</DocKind><DefPath>" + f +
               "\\Docs</DefPath></Document></DocumentData>\r\n";
    }
    return xml + "</BookData>\r\n";
}

// R: the installation root, with a trailing separator. Edition 103001002 (series 030) has
// a drawing standard with a parent and additional data; edition 100000011 has none; edition
// 103001005 is a clone of the first.
class Installation {
public:
    explicit Installation(const char* tag) : folder_(tag), R(folder_.path() + "/inst/") {
        Write(R + "vettore", "program");
        Write(R + "ZuCvView.sys", "libPlatformStub.so\r\nConvert\r\n\r\nnothing.so\r\n");
        Write(R + "libPlatformStub.so", "stub");
        Write(R + "Convert/a.dll", "a");
        Write(R + "Convert/Sub/b.dll", "b");
        WriteTin(R + "Vettore/STDINSP.TIN", {"[ToInsp]", "103001002=103001002", "100000011=100000011",
                                              "103001005=103001005", "[UnnecessaryFiles]", " [Vettore]",
                                              " BIN\\X.DLL"});
        WriteTin(R + "Vettore/CDSLink.tin",
                 {"[Exchange]", "103001002=StdA", "103001005=StdA", "100000003=StdBase", "400000003=StdCivil"});
        Write(R + "Vettore/readme.txt", "readme");
        Write(R + "Vettore/BIN/a.dll", "a");
        Write(R + "Vettore/BIN/X.DLL", "x");
        Write(R + "Vettore/BIN/X.DLL.bak", "old x");
        Write(R + "Vettore/BIN/Sub/s.dll", "s");
        Write(R + "Vettore/DB/t.dat", "t");
        Write(R + "Vettore/Img/i.bmp", "i");
        Write(R + "Vettore/Launcher/Pellory", "starter");
        Write(R + "Vettore/OwnerArea/o.csv", "o");
        const std::string a = R + "Vettore/OrderOrgan/EdA/";
        Write(a + "BookData.xml", BookData("103001002", "EdA", true));
        Write(a + "book.dat", "book");
        Write(a + "same.dat", "book folder's");
        Write(a + "SumWid.tin", "w");
        Write(a + "DB/same.dat", "database folder's");
        Write(a + "DB/db.dat", "db");
        Write(a + "DB/SumWid.tin", "w");
        Write(a + "Draw/d.dat", "d");
        Write(a + "Draw/shared.dat", "drawing folder's");
        Write(a + "Draw/SumWid.tin", "w");
        Write(a + "Docs/doc.dat", "doc");
        Write(a + "Docs/shared.dat", "document folder's");
        Write(a + "Ref/r.dat", "r");
        Write(a + "Ref/SumWid.tin", "w");
        const std::string b = R + "Vettore/OrderOrgan/EdB/";
        Write(b + "BookData.xml", BookData("100000011", "EdB", false));
        Write(b + "Draw/e.dat", "e");
        Write(R + "Vettore/OrderOrgan/EdC/BookClone.xml",
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<BookClone><BookData>EdA</BookData>"
              "<History>令和6年版</History><RevisionCode>5</RevisionCode></BookClone>\r\n");
        Write(R + "Common Files/CommonAVI/c.avi", "avi");
        Write(R + "Common Files/Crns/k.csv", "k");
        Write(R + "Common Files/Bin/libFennard.so", "fennard");
        Write(R + "Common Files/RoroderaRud/libCressel.so", "cressel");
        Write(R + "Common Files/Pov/AutonomyJIS_2010.amf", "2010");
        Write(R + "Common Files/Pov/AutonomyJIS_2020.amf", "2020");
        Write(R + "Common Files/Pov/都道府県市区町村境界.amf", "boundaries");
        const std::string d = R + "CDS2/Draw/";
        WriteTin(d + "StdA/Info.tin", {"[Information]", "ID=StdA", "STDLink=StdParent"});
        Write(d + "StdA/a1.tin", "a1");
        Write(d + "StdA/note.txt", "not a setting");
        WriteTin(d + "StdParent/Info.tin", {"[Information]", "ID=StdParent"});
        Write(d + "StdParent/p.tin", "p");
        Write(d + "StdParent/AddInfo/add.tin", "add");
        Write(d + "StdBase/base.tin", "base");
        Write(d + "StdCivil/civil.tin", "civil");
        WriteTin(R + "Menu/Res/Dat/Vettore.tin",
                 {"[Images]", " [ZU]", " BG=Title.bmp", " LG=Logo.bmp", "[Version]", "Version=5.50"});
        Write(R + "Menu/Res/Img/Title.dat", "packed title");
    }

    std::string path() const { return folder_.path(); }

private:
    platform::files::TestFolder folder_;

public:
    const std::string R;
};

}  // namespace installtest
