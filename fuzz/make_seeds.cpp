// Writes the seed corpora of the fuzz targets with the project's own writers:
//   fuzz_make_seeds FOLDER
// puts each target's seeds into FOLDER/<target>/. Run by hand when a writer changes; the
// corpora are kept in fuzz/corpus.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "cad/converters/sxfexchange/sxf_fixtures_testing.h"
#include "cad/dxfdwg/dxf_writer.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/font/qo_vfont_file.h"
#include "cad/kernel/font/qo_vfont_testing.h"
#include "cad/kernel/util/base64.h"
#include "cad/kernel/util/data_array.h"
#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/flags.h"
#include "cad/kernel/figure/qo_fig_int_ex_data.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/time_print.h"
#include "cad/kernel/util/zlib_binding.h"
#include "desktop/common/files/csv_list.h"
#include "desktop/launch/pack/pack_files.h"
#include "desktop/common/settings/ext_string_list.h"
#include "desktop/common/settings/tree_ini.h"
#include "desktop/photoauth/cressel/test_photos.h"
#include "platform/imaging/codecs.h"
#include "platform/imaging/flashpix_testing.h"
#include "platform/mfc/archive_testing.h"
#include "platform/mfc/list.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_testing.h"
#include "platform/text/text.h"
#include "platform/win/registry/hive_file.h"
#include "platform/xml/document.h"
#include "platform/zip/zip_writer.h"
#include "cad/convkernel/drawing/zucv_start.h"

namespace fs = std::filesystem;

namespace {

// Builds small sample objects with the writers of each format and stores their bytes as
// g_root/<target>/<name>. After main has set g_root, its blocks run one after another, each with
// its own objects. Writers that give bytes go through Store and Put; writers that need a path
// write a staging file in g_root, which is read back, passed to Put and removed. The SXF, DXF and
// stroke font files are written straight into their target folder, so those blocks create it
// first. Besides g_root, the blocks share the CP932 strings of main and the process-wide zlib
// setting, which is switched and put back.
fs::path g_root;

// Creating a folder that already exists is no error, and the stream truncates an old seed, so a
// second run into the same folder replaces the files. Binary mode and the write of a whole
// std::string keep CR LF and NUL bytes as they are.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(g_root / target);
    std::ofstream(g_root / target / name, std::ios::binary) << bytes;
}

// The project's narrow literals are CP932 already (the execution character set).
std::string Sjis(const char* cp932) { return cp932; }

// The callback writes into a storing archive, and the kind byte goes in front of the archive's
// bytes. The number passed as kind has to match what the target expects for that type, otherwise
// the bytes behind it are read as something else.
template <class Write>
std::string Stored(char kind, Write write) {
    const auto bytes = platform::mfc::testing::Store(write);
    return std::string(1, kind) + std::string(bytes.begin(), bytes.end());
}

// A DXF drawing through the library's writer: a header, a layer table, a block and
// entities of the kinds the reader knows, with CP932 texts.
void WriteDxfSeed(const std::string& path, bool withBlock) {
    // Without a control nothing is written and the caller is not told, so the seed is simply
    // absent.
    DxfSaveCtrl* control = dxfCreateSaveCtrl(path.c_str());
    if (control == nullptr) return;
    // Turns one list of group codes and text values into a data table and hands it to the section.
    // It takes a vector of pairs, not a map, because order and repeated codes carry meaning, as in
    // the polyline below. Each call builds and destroys its own table.
    auto put = [control](std::int32_t section, std::int32_t kind,
                         std::vector<std::pair<std::int32_t, std::string>> groups) {
        DxfDataTable* table = dxfCreateDataTable();
        for (const auto& [code, value] : groups) {
            // Zeroed first, since a number fills just the first four or eight bytes of value.
            DxfDataItem item{};
            item.code = code;
            // The code alone decides how the text is stored. In DXF group 40 is a real, so "2.5"
            // goes in as the eight bytes of a double, while the integer group 62 turns "3" into
            // four bytes. A text that is no number under a numeric code makes stoi or stod throw,
            // so the literals below must fit their codes.
            const std::int32_t type = dxfGetDataType(code);
            if (type == kDxfInteger) {
                const std::int32_t v = std::stoi(value);
                std::memcpy(item.value, &v, 4);
            } else if (type == kDxfReal) {
                const double v = std::stod(value);
                std::memcpy(item.value, &v, 8);
            } else {
                // Cuts the text to the size of the field and ends it with a NUL.
                std::snprintf(item.value, sizeof item.value, "%s", value.c_str());
            }
            dxfSetDataTable(1, 0, table, &item);
        }
        table->kind = kind;
        dxfSetSaveCtrl(control, section, table);
        dxfDestroyDataTable(table);
    };
    put(kDxfHeader, 0, {{9, "$ACADVER"}, {1, "AC1009"}});
    put(kDxfHeader, kDxfExtMin, {{9, "$EXTMIN"}, {10, "0"}, {20, "0"}, {30, "0"}});
    // The table record opens the layer table and the end record two lines on closes it, so a
    // further layer has to be put between them.
    put(kDxfTables, kDxfTable, {{2, "LAYER"}, {70, "1"}});
    put(kDxfTables, kDxfLayer, {{2, Sjis("壁")}, {70, "0"}, {62, "3"}, {6, "DASHED"}});
    put(kDxfTables, kDxfEndTab, {});
    // The insert names DOOR, so the definition and its use stand under the same condition; the
    // flat drawing has neither.
    if (withBlock) {
        put(kDxfBlocks, kDxfBlock, {{8, "0"}, {2, "DOOR"}, {70, "0"}, {10, "1"}, {20, "1"}, {30, "0"}});
        put(kDxfBlocks, kDxfArc, {{8, "0"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "90"}});
        put(kDxfBlocks, kDxfEndBlk, {{8, "0"}});
        // Group 41 doubles x only. The block's base point is (1,1), so the arc's centre (0,0)
        // lands at ((0-1)*2+5, (0-1)+5) = (3,4).
        put(kDxfEntities, kDxfInsert, {{8, "0"}, {2, "DOOR"}, {10, "5"}, {20, "5"}, {41, "2"}});
    }
    put(kDxfEntities, kDxfLine, {{8, Sjis("壁")}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "5"}});
    put(kDxfEntities, kDxfText, {{8, "0"}, {10, "1"}, {20, "1"}, {40, "2.5"}, {1, Sjis("日本語")}});
    // Group 90 announces two vertices and each 10/20 pair starts one. The bulge in group 42
    // belongs to the vertex before it, (0,0), so moving it behind the second pair would bend the
    // closing side instead.
    put(kDxfEntities, kDxfLwPolyline, {{8, "0"}, {90, "2"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "0.5"},
                                       {10, "4"}, {20, "0"}});
    // The tables gathered so far reach the disk here, so this has to come after the last put and
    // before the control is destroyed.
    dxfSaveCtrlToFile(control);
    dxfDestroySaveCtrl(control);
}

}  // namespace

// Starts the kernel before anything else, as the blocks below build kernel objects. Returns 2 for
// a wrong argument count, 1 when the photo tools give nothing, and 0 otherwise.
int main(int argc, char** argv) {
    ZuCvStartKernel();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    // In CP932 the second byte of 表, ソ and 能 is 0x5C, the backslash. A reader that looks for
    // separators or escapes byte by byte would cut these characters in half, which is why they
    // turn up in names, paths and values throughout. The kana are half-width, one byte each above
    // 0x7F.
    const std::string hyo = Sjis("表示"), so = Sjis("ソ能"), kana = Sjis("ｶﾅ");

    // SFC files of the SXF engine's writer, in both header forms, and its P21 file.
    for (const auto& [name, form, mode] :
         {std::tuple{"library.sfc", platform::sxf::HeaderForm::Library, platform::sxf::kFeatureModeFile},
          std::tuple{"scadec.sfc", platform::sxf::HeaderForm::Scadec, platform::sxf::kFeatureModeFile},
          std::tuple{"ap202.p21", platform::sxf::HeaderForm::Library, platform::sxf::kAp202ModeFile}}) {
        // The engine opens the path itself, so the folder must be there before SXFopen_part21.
        fs::create_directories(g_root / "sxf_engine");
        const std::string path = (g_root / "sxf_engine" / name).string();
        // A new engine for each file, so that no header form or open drawing carries over from the
        // one before.
        platform::sxf::SxfEngine engine;
        engine.SetHeaderForm(form);
        char text[257] = "";
        // Zero means opened. Only then is the drawing written and the file closed; after a failure
        // the loop goes on with the next form.
        if (engine.SXFopen_part21(path.c_str(), platform::sxf::kAccessWrite, 1e-5, 1e-11, 1e-4, 2,
                                  mode, text, text, text, nullptr) == 0) {
            platform::sxf::testing::WriteSampleDrawing(engine);
            engine.SXFclose_part21();
        }
    }

    // Drawings read through the SXF exchange: placements nested and cyclic, a hatch
    // under placements, splines, in both modes where the mode can hold them.
    fs::create_directories(g_root / "sxf_exchange");
    // Name and mode belong together: mode 1 goes with the .sfc names and mode 2 with the .p21
    // names. The hatch is the one drawing written in both.
    for (const auto& [name, mode, write] :
         {std::tuple{"nested.sfc", 1, &cad::sxfexchange::testing::WriteNestedSymbols},
          std::tuple{"hatch.sfc", 1, &cad::sxfexchange::testing::WriteHatchInSymbol},
          std::tuple{"hatch.p21", 2, &cad::sxfexchange::testing::WriteHatchInSymbol},
          std::tuple{"group.p21", 2, &cad::sxfexchange::testing::WriteGroupSymbol},
          std::tuple{"splines.sfc", 1, &cad::sxfexchange::testing::WriteFlatSplines}}) {
        cad::sxfexchange::testing::WriteFixture((g_root / "sxf_exchange" / name).string(), mode, write);
    }

    // CSV lines.
    const std::vector<std::vector<std::string>> rows = {
        {"a", "b,c", "d\"e", ""}, {hyo, so + ",", "x\r\ny", kana}, {"\x81", "q\"\x81", "1"}};
    // Each row becomes a file of its own, row0.csv to row2.csv. The fields hold what a CSV writer
    // must quote or double: commas, quotes, a line break, and an empty last field. The last row
    // has 0x81, a CP932 lead byte, at the end of a field, where a reader that pairs bytes could
    // swallow the quote or comma that follows.
    for (size_t i = 0; i < rows.size(); ++i) {
        vcl::TStringList row;
        for (const auto& f : rows[i]) row.Add(f);
        Put("csv", "row" + std::to_string(i) + ".csv", JoinCsvLine(row));
    }

    // Tree settings and the record files of the encoded-file target.
    {
        const fs::path ini = g_root / "seed.ini";
        TTreeIni tree;
        tree.GetSection("A")->Add("x=1");
        tree.GetSection("A\\B")->Add("name=" + hyo);
        // The section name ends in the bytes 83 5C 94 5C 5C 43. Only the third 5C is a backslash
        // of its own; the first two are the second halves of ソ and 能.
        tree.GetSection(so + "\\C")->Add("v=" + kana);
        tree.SaveToFile(ini.string(), 1);
        // SaveToFile knows only paths, so the tree is written to a staging file and its bytes are
        // read back for Put. The same steps return in the blocks below; the staging file lies
        // directly in g_root, outside the target folders, and has to go again or it would stay
        // beside the corpora.
        std::ifstream in(ini, std::ios::binary);
        Put("tree_ini", "tree.ini", std::string((std::istreambuf_iterator<char>(in)), {}));
        fs::remove(ini);
        TExtStringList lines;
        lines.Add("[A]");
        lines.Add("x=" + hyo);
        // The same two lines are saved both ways, so the two seeds differ only by the scramble
        // setting.
        for (bool scramble : {true, false}) {
            const fs::path tin = g_root / "seed.tin";
            lines.SaveToRecordFile(tin.string(), scramble);
            std::ifstream t(tin, std::ios::binary);
            Put("encoded_file", scramble ? "scrambled.tin" : "plain.tin",
                std::string((std::istreambuf_iterator<char>(t)), {}));
            fs::remove(tin);
        }
    }

    // The converter kernel's string records, plain and scrambled, and a private-profile
    // file as the family's programs write them.
    {
        const fs::path file = g_root / "records.bin";
        {
            std::FILE* f = std::fopen(file.c_str(), "wb");
            // BinWrite works on the descriptor, past the buffer of the stdio stream. That is fine
            // here because nothing is written through f itself. The last argument picks plain (0)
            // or scrambled (1), and the empty string adds a record without content.
            BinWrite(fileno(f), "abc", 0);
            BinWrite(fileno(f), hyo.c_str(), 1);
            BinWrite(fileno(f), "", 0);
            std::fclose(f);
        }
        std::ifstream in(file, std::ios::binary);
        Put("string_record", "records.bin", std::string((std::istreambuf_iterator<char>(in)), {}));
        fs::remove(file);
        // Covers the odd cases of a profile file: a comment line, values in double and in single
        // quotes, a section name with spaces inside the brackets, a key that comes up a second
        // time, and a line without an equals sign. In the first value the 0x5C of 能 stands right
        // before the closing quote.
        Put("profile", "faq.ini",
            "; comment\r\n[Quennet]\r\nURL = \"https://example.invalid/" + so + "\"\r\n[Paradox]\r\nNetDir='" +
                hyo + "'\r\n[ Quennet ]\r\nURL=late\r\nbare line\r\n");
    }

    // The converter kernel's tree INI file in its binary form, scrambled as it writes it
    // and plain; and a zip archive of the system's own writer.
    {
        const fs::path file = g_root / "seed.tin";
        // This is the converter kernel's tree class, not the TTreeIni used above, and its files go
        // to a different target.
        CZuTreeIni tree;
        tree.WriteString("A", "k", hyo.c_str());
        tree.WriteString("A\\B", "x", so.c_str());
        tree.WriteColor("A", "c", 0xFF);
        tree.SaveToFile(file.c_str());
        std::ifstream in(file, std::ios::binary);
        const std::string scrambled((std::istreambuf_iterator<char>(in)), {});
        Put("zu_tree_ini", "tree.tin", scrambled);
        fs::remove(file);
        {
            std::FILE* f = std::fopen(file.c_str(), "wb");
            const char head[5] = {0, 3, 0, 0, 0};
            std::fwrite(head, 1, sizeof head, f);
            // The head went through the stdio buffer while BinWrite writes to the descriptor
            // directly. Without the flush the five head bytes would reach the file only at fclose,
            // behind the records.
            std::fflush(f);
            for (const char* line : {"[A]", "k=v", " [B]"}) BinWrite(fileno(f), line, 0);
            std::fclose(f);
        }
        std::ifstream plain(file, std::ios::binary);
        Put("zu_tree_ini", "plain.tin", std::string((std::istreambuf_iterator<char>(plain)), {}));
        fs::remove(file);

        const fs::path archive = g_root / "seed.zip";
        const fs::path source = g_root / "seed.txt";
        // 300 equal letters and the four bytes of 表示 make 304 bytes, mostly one long run that
        // compresses well.
        std::ofstream(source, std::ios::binary) << std::string(300, 'a') + hyo;
        platform::zip::ArchiveWriter writer;
        writer.Create(archive.string());
        // The name is 95 5C 8E A6 5C: the first 5C belongs to 表, and only the last one is the
        // separator that ends a folder name.
        writer.AddEmpty(hyo + "\\", {0x6000, 0x5A21, 0x10});
        const int fd = ::open(source.c_str(), O_RDONLY);
        // The same descriptor serves two entries, this one with the full 304 bytes.
        writer.AddFile(hyo + "\\" + so + ".txt", {0x6000, 0x5A21, 0x20}, fd, fs::file_size(source));
        ::lseek(fd, 0, SEEK_SET);
        // The offset was set back to the start just before, so these 3 bytes are the first of the
        // file, "aaa", wherever the entry above left the descriptor.
        writer.AddFile("short.bin", {0x6000, 0x5A21, 0x21}, fd, 3);
        ::close(fd);
        writer.AddEmpty("empty.txt", {0x6000, 0x5A21, 0x20});
        // A ZIP file ends in its central directory, so the archive is read back only after Finish.
        writer.Finish();
        std::ifstream zipped(archive, std::ios::binary);
        Put("zip_reader", "system.zip", std::string((std::istreambuf_iterator<char>(zipped)), {}));
        fs::remove(archive);
        fs::remove(source);
    }

    // Registry hive.
    {
        using namespace platform::win::registry;
        KeyNode root;
        // key refers to a node inside root's tree, so what is added to it below is part of what
        // WriteHiveText gets from root. The subkey name has a 0x5C inside its first character.
        KeyNode& key = root.Subkey("Software").Subkey("Corlatt").Subkey(hyo);
        key.values.emplace_back("Name", Value{ValueType::String, so + "=%"});
        key.values.emplace_back("Left", Value{ValueType::Integer, IntegerBytes(200)});
        // The length is given because the data starts with a NUL; without it the string would be
        // empty.
        key.values.emplace_back("Pos", Value{ValueType::Binary, std::string("\0\xF0\x3F", 3)});
        // key is not used any more from here on, where root gains another child.
        root.Subkey("Empty");
        Put("hive", "hive.txt", WriteHiveText(root));
    }

    // XML documents, which are also the tag reader's files.
    {
        platform::xml::Document doc;
        // doc hands out a pointer to the new element, and the children are hung below it. The text
        // set next holds the characters & < > and a quote, which the writer has to escape for the
        // document to read back.
        auto* data = doc.AddChild(Sjis("工事管理項目"));
        data->SetAttribute("DTD_version", "04.0");
        data->AddChild(Sjis("工事名称"))->SetText(hyo + " &<>\"");
        data->AddChild("Empty");
        const std::string text = doc.SaveToText();
        Put("xml", "document.xml", text);
        Put("tag_reader", "document.xml", text);
    }

    // CP932 texts, number texts and figure texts.
    Put("text", "mixed.txt", hyo + so + kana + "abc" + Sjis("①㈱ⅰ髙纊"));
    int numberIndex = 0;
    for (const char* number : {"1+2*3", "-12.5e3,4", "sqrt(2)*(3-1)/4", "12:30'36\""})
        Put("evaluator", "number" + std::to_string(++numberIndex) + ".txt", number);
    {
        // é has no code in CP932 and U+E000 is a private-use character, so neither converts like
        // the two kanji in front. The last seven characters are plain text, a backslash and
        // U+0041, that looks like a written-out code point.
        const std::u16string wide = u"図面\u00e9\ue000\\U+0041";
        std::vector<char> fig(256);
        qoSetFigStringW(fig.data(), wide.c_str(), static_cast<int>(fig.size()), -1, 932, 0);
        Put("evaluator", "figure.txt", fig.data());
    }

    // Base64.
    {
        const std::string bytes = hyo + std::string("\0\xFF\x01", 3);
        // Base64 makes four characters of every three bytes begun, and one more byte holds the
        // ending NUL. Here 4 + 3 = 7 bytes give 4 * (9 / 3) + 1 = 13. The vector starts zeroed, so
        // Put can take the result as a C string.
        std::vector<char> out(4 * ((bytes.size() + 2) / 3) + 1);
        B64_Encode(static_cast<int>(bytes.size()), bytes.data(), out.data());
        Put("base64", "encoded.txt", out.data());
    }

    // Archived values, after the byte that says what the target reads first.
    {
        CQoFlags flags;
        flags.SetON(3);
        // Far enough from flag 3 that the stored set needs more than one word.
        flags.SetON(100);
        Put("archive", "flags", Stored(3, [&](CArchive& ar) { flags.Serialize(ar); }));
        CDWordArray words;
        words.Add(1);
        words.Add(0xFFFFFFFF);
        Put("archive", "words", Stored(2, [&](CArchive& ar) { words.Serialize(ar); }));
        Put("archive", "string", Stored(1, [&](CArchive& ar) { ar << CString(hyo.c_str()); }));
        CQoDataArray values;
        values.SetAt("name", hyo.data(), static_cast<unsigned long>(hyo.size()));
        Put("archive", "data_array", Stored(4, [&](CArchive& ar) { values.Serialize(ar); }));
        CQoTimePrint print;
        Put("archive", "time_print", Stored(5, [&](CArchive& ar) { print.Serialize(ar); }));
        CStringList strings;
        strings.AddTail(CString(so.c_str()));
        Put("archive", "string_list", Stored(6, [&](CArchive& ar) { strings.Serialize(ar); }));
        // WriteObject stores the class information in front of the object, unlike the direct
        // Serialize calls above, so the reader has to find the class itself. It therefore has a
        // kind of its own, 0.
        Put("archive", "object", Stored(0, [&](CArchive& ar) { ar.WriteObject(&print); }));
    }

    // Element arrays (reader byte 0) and area element arrays (1): lines, an arc, an
    // ellipse, a rectangle and a polyline, closed and open.
    {
        CQoAreaElemArray area;
        // The outline runs from (0,0) over (10,0) to (10,10). The arc round (5,10) leads on to
        // (0,10), and the ellipse round (0,5), its long radius of 5 turned by 90 degrees, goes
        // from (0,10) back to (0,0). So the four parts close without a gap; a change to one end
        // point opens the ring. The rectangle and the polygon lie inside it, apart from each
        // other.
        const DtLine lines[] = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}};
        for (const DtLine& l : lines) area.AddDt(&l, 0);
        const DtArc arc{{5, 10}, 5, 0, 180, 0};
        area.AddDt(&arc, 0);
        const DtEllipse ellipse{{0, 5}, 5, 2, 90, 0, 180, 0};
        area.AddDt(&ellipse, 0);
        const DRect rect{{2, 2}, {4, 4}};
        area.AddDt(&rect, 0);
        const DPoint pts[] = {{6, 2}, {8, 2}, {8, 4}, {7, 5}, {6, 4}};
        area.AddDt(pts, 5, 1, 0.0f, 0);
        area.m_nVisible = 1;
        // The qualified call stores only the base class part, so one object gives both seeds.
        // Called without the qualifier it would write the area form under the byte of the plain
        // one.
        Put("elem_array", "array", Stored(0, [&](CArchive& ar) { area.CQoElemArray::Serialize(ar); }));
        Put("elem_array", "area", Stored(1, [&](CArchive& ar) { area.Serialize(ar); }));
        // Only the first two lines, so the path stops at (10,10) and does not come back to (0,0).
        CQoAreaElemArray open;
        open.AddDt(&lines[0], 0);
        open.AddDt(&lines[1], 0);
        Put("elem_array", "open_area", Stored(1, [&](CArchive& ar) { open.Serialize(ar); }));
    }

    // Element database blocks: a node over a line and a long text, with an attribute
    // record, a polyline and extended data; compressed and raw.
    {
        CQoDtb dtb("STANDARD DTB");
        DtbRecord r;
        // One record serves for all the kinds below: set up once here, cleared before each new
        // kind so that no text or attribute of the last one stays in it, and released by
        // qoDtbRecordTerm at the end.
        qoDtbRecordInit(0, &r);
        r.Rec.Etype = kEtypeLine;
        r.Kind.Line.Line = {{0, 0}, {10, 5}};
        std::strcpy(r.ExAttrName, "CQoCurveProc");
        qoDtbRecordSetExAttr(&r, hyo.data(), static_cast<std::uint32_t>(hyo.size()));
        qoDtbRecordSetSubExAttr(&r, so.data(), static_cast<std::uint32_t>(so.size()));
        dtb.SetRecord(1, &r);
        qoDtbRecordClear(&r);
        r.Rec.Etype = kEtypeChar;
        const std::string text = hyo + std::string(120, 'x');
        qoDtbRecordSetString(&r, text.data(), static_cast<std::uint32_t>(text.size()));
        // The next free number is asked for before each append, not counted by hand, so it stays
        // right however many places the long texts take.
        const std::uint32_t textNo = dtb.GetRecordCount() + 1;
        dtb.SetRecord(textNo, &r);
        // The line is already stored and the text's number is known only now, so the link is set
        // in the database itself. With the node's LinkChild of 1 the chain runs from the node to
        // the line and on to the text.
        dtb.GetPtr(1)->First.Rec.Link.Next = textNo;
        qoDtbRecordClear(&r);
        r.Rec.Etype = kEtypeAttr;
        r.Rec.LayNo = 0xFFFF;
        qoDtbRecordSetString(&r, text.data(), static_cast<std::uint32_t>(text.size()));
        const std::uint32_t attrNo = dtb.GetRecordCount() + 1;
        dtb.SetRecord(attrNo, &r);
        qoDtbRecordClear(&r);
        // The node comes after the records it points to because it needs their numbers.
        r.Rec.Etype = kEtypeNode;
        r.Kind.Node.LinkChild = 1;
        r.Kind.Node.LinkAttr = attrNo;
        const std::string name = "group " + so;
        // The name is stored with its ending NUL, hence size + 1; the texts above are stored
        // without one.
        qoDtbRecordSetString(&r, name.c_str(), static_cast<std::uint32_t>(name.size() + 1));
        dtb.SetRecord(dtb.GetRecordCount() + 1, &r);
        qoDtbRecordClear(&r);
        DPoint points[7] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 2}, {3, 2}, {3, 3}};
        r.Rec.Etype = kEtypePolyLine;
        r.Kind.PolyLine.PolyLine = {7, points, 1};
        dtb.SetRecord(dtb.GetRecordCount() + 1, &r);
        qoDtbRecordTerm(&r);
        dtb.SetAttr("name", "data", 4);
        // Serializes the database anew on each call, so the result follows the zlib setting at
        // that moment.
        const auto block = [&] {
            const auto bytes = platform::mfc::testing::Store([&](CArchive& ar) { dtb.Serialize(ar); });
            return std::string(bytes.begin(), bytes.end());
        };
        zLib_canuse();
        Put("dtb", "compressed", block());
        // With zlib reported as missing, the same database is stored uncompressed. The setting
        // holds for the whole process.
        cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Missing);
        Put("dtb", "raw", block());
        // Has to be set back before the next block is made, or the controller's compressed seed
        // would come out raw as well.
        cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Complete);

        // The controller block around it: that database, the arrange database and an
        // empty one, with a work database that is not stored; compressed, raw and in the
        // version without the active name.
        CQoDtbCtrl ctrl;
        // The first database created has index 0, and the one filled above is assigned to it on
        // the next line. The later calls make 1 and 2.
        ctrl.Create("STANDARD DTB");
        *ctrl.GetPtr(0) = dtb;
        ctrl.Create("ARRANGE DTB");
        ctrl.Create(("layer " + hyo).c_str());
        ctrl.CreateWork(-1, 0, nullptr);
        // Index 2 is the empty database with the CP932 name, so the stored active name has a 0x5C
        // byte in it.
        ctrl.SetActiveDtbNo(2);
        const auto ctrlBlock = [&] {
            const auto bytes =
                platform::mfc::testing::Store([&](CArchive& ar) { ctrl.Serialize(ar); });
            return std::string(bytes.begin(), bytes.end());
        };
        Put("dtb_ctrl", "compressed", ctrlBlock());
        cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Missing);
        // Kept in a variable because the same bytes are stored twice, first as they are and then
        // with one byte changed. That offset counts from the start of the block, so it must move
        // with any change to the fields in front of it.
        std::string raw = ctrlBlock();
        Put("dtb_ctrl", "raw", raw);
        raw[10] = 1;  // version 1: the active name is not read
        Put("dtb_ctrl", "version1", raw);
        cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Complete);
    }

    // The figure settings block, current and old body, and the character-style block.
    {
        CQoFigInt fig;
        std::string block = Stored('\0', [&](CArchive& ar) { fig.Serialize(ar); });
        Put("fig_settings", "settings", block);
        // 1 is the kind byte that Stored puts in front, followed by 32 and 2416 bytes of the
        // block, 2449 in all. What the current form has beyond that is cut off.
        std::string old = block.substr(0, 1 + 32 + 2416);
        // The 1 + steps over the kind byte, so bytes 27 to 30 of the block itself are replaced,
        // all within its first 32.
        old[1 + 27] = 0x00;
        old[1 + 28] = 0x00;
        old[1 + 29] = 0x36;
        old[1 + 30] = 0x01;
        Put("fig_settings", "settings_old", old);
        CQoCharStyleCtrl styles;
        CQoCharStyle style;
        style.SetName(hyo.c_str());
        style.UseHeight(1);
        styles.Add(style, -1);
        // The same object as before with a new name, so the height setting made above applies to
        // this style too.
        style.SetName("b");
        styles.Add(style, 7);
        Put("fig_settings", "char_styles", Stored('\1', [&](CArchive& ar) { styles.Serialize(ar); }));
    }

    // Curve definitions: a spline, and a NURBS with knots, weights and tangents.
    {
        // Takes the curve data back out of the record under the name it is kept by. The bytes are
        // copied into a string while the record still exists.
        const auto entry = [&](const char* name, CQoCurveRec& r) {
            std::uint32_t size = 0;
            const auto* d = static_cast<const char*>(r.GetExAttr("CQoCurveProc", &size));
            Put("curve_attr", name, std::string(d, d + size));
        };
        const DPoint points[] = {{0, 0}, {10, 10}, {20, 0}};
        CQoCurveRec spline;
        spline.SetCurveAttr(3, points, 0, 1, 0.5);
        entry("spline", spline);
        // 56 bytes of head, six knots and three weights as doubles: 56 + 48 + 24 = 128. The knot
        // count follows from the curve: three points plus order 3 make 6.
        std::vector<std::uint8_t> block(56 + 6 * 8 + 3 * 8, 0);
        auto* n = reinterpret_cast<CQoCurveRec::tDTPOLYLINE_NURBSATTR*>(block.data());
        n->Size = static_cast<std::int32_t>(block.size());
        std::memcpy(n->Tag, "NRBS", 4);
        n->Flags = 0x60;
        n->Order = 3;
        n->KnotCount = 6;
        n->StartTangent = {1, 0};
        // Six knots and then the three weights 1, 2, 1 in one array. The copy below writes all 72
        // bytes from the knots on, so the weights land right behind them and fill the block to its
        // end. A changed knot count has to be changed here, in KnotCount and in the block size
        // together.
        const double knots[] = {0, 0, 0, 1, 1, 1, 1, 2, 1};
        std::memcpy(n->GetKnots(), knots, sizeof knots);
        CQoCurveRec nurbs;
        // The prepared block goes in as the last argument; the spline above does without it.
        nurbs.SetCurveAttr(3, points, 2, 0, 1.0, n);
        entry("nurbs", nurbs);
    }

    // Element records in their archive form, one of each kind with variable parts; the
    // first byte chooses the copy flags of the record that loads them.
    {
        // The leading zero byte leaves all copy flags off; the fuzzer finds the other combinations
        // by changing it.
        const auto record = [&](const char* name, CQoDtbRecord& r) {
            const auto bytes = platform::mfc::testing::Store([&](CArchive& ar) { r.Serialize(ar); });
            Put("dtb_record", name, std::string(1, '\0') + std::string(bytes.begin(), bytes.end()));
        };
        CQoDtbRecord text;
        // 4 + 60 = 64 bytes of text, and with the three attachments below the record has several
        // parts of variable length.
        text.SetDtCharString((hyo + std::string(60, 'x')).c_str());
        text.SetExAttr("CQoCurveProc", so.data(), static_cast<std::uint32_t>(so.size()));
        text.SetSubEntityProc("Q", "qqqqqqqq", 8);
        text.SetSubExAttr("P", "pppp", 4);
        record("text", text);
        CQoDtbRecord node;
        node.SetDtNode("BaseModule::Symbol::door");
        record("node", node);
        CQoDtbRecord poly;
        const DPoint points[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 2}, {3, 2}};
        // The struct wants a non-const pointer, hence the cast. It points at the local array and
        // holds no points of its own, so the array must live through the call.
        const DtPolyLine pl{6, const_cast<DPoint*>(points), 1};
        poly.SetDtPolyLine(&pl);
        record("polyline", poly);
        CQoDtbRecord attr;
        attr.SetDtAttr(hyo.data(), static_cast<std::uint32_t>(hyo.size()));
        record("attribute", attr);
        CQoDtbRecord line;
        const DtLine l{{1, 2}, {3, 4}};
        line.SetDtLine(&l);
        record("line", line);
    }

    // Tamper-checked photos (cjpeg and exiftool) and a board of two of them.
    {
        namespace photos = cressel::testing;
        const std::string folder = g_root.string();
        photos::PhotoOptions plain, progressive;
        plain.width = progressive.width = 16;
        plain.height = progressive.height = 12;
        // Another seed, so that the two photos on the board differ in content as well as in
        // coding.
        progressive.seed = 2;
        progressive.progressive = true;
        progressive.restartRows = 1;
        progressive.xmp = true;
        std::string jpeg = photos::ReadBytes(photos::MakeDatedJpeg(folder, "seed_a", plain));
        std::string other = photos::ReadBytes(photos::MakeDatedJpeg(folder, "seed_b", progressive));
        fs::remove(g_root / "seed_a.jpg");
        fs::remove(g_root / "seed_b.jpg");
        // Ends the whole run, not just this block: the seeds written above stay, but the stroke
        // fonts, figures, packs, DXF files and images further down are not made. An empty string
        // is the sign that a photo could not be made or read.
        if (jpeg.empty() || other.empty()) {
            std::fprintf(stderr, "cjpeg or exiftool failed: no photo seeds\n");
            return 1;
        }
        // Kept because it is used twice, as a seed and as the first photo of the board.
        std::string dcpmi = photos::TamperCheckedJpeg(jpeg, plain);
        Put("photo_tamper", "dcpmi.jpg", dcpmi);
        Put("photo_tamper", "rmeta.jpg", photos::TamperCheckedJpeg(jpeg, plain, "RMETA"));
        Put("photo_tamper", "progressive.jpg", photos::TamperCheckedJpeg(other, progressive));
        // The two digests are spread over two segments: the image's in the first, marked as
        // continued, and the date's in the second, with sequence 1. Neither segment is complete
        // alone, so a reader has to join them in order.
        photos::SegmentHead first, second;
        first.continuation = 1;
        second.sequence = 1;
        Put("photo_tamper", "continued.jpg",
            photos::InsertAfterStart(
                jpeg,
                photos::MetadataSegment(
                    first, 1,
                    photos::ItemRecords({{cressel::kImageItemName, photos::ScanDigest(jpeg)}})) +
                    photos::MetadataSegment(second, 1,
                                            photos::ItemRecords({{cressel::kDateItemName,
                                                                  photos::DateDigest(plain)}}))));
        const std::string guard(64, '0');
        // The board carries the photos with their check segments, while its hash is worked out
        // from the photos as they were before those were added.
        Put("photo_tamper", "board.svg",
            photos::Board(dcpmi, photos::TamperCheckedJpeg(other, progressive),
                          photos::BoardHash(jpeg, plain, other, progressive, guard)));
    }
    {
        // Stroke fonts written by the font editor's writer: a header font and a legacy
        // index-first font are both read; glyphs of lines, arcs, circles and polylines.
        VfdImage img(300);
        const std::vector<std::uint16_t> blank{2, 0, 0, 1, 1};
        img.AddGlyph(220, 0, blank);
        img.AddGlyph(283, 0, blank);
        img.AddGlyph(5, 0, blank, true);
        const std::string staged = (g_root / "vfont_staged.vfd").string();
        std::ofstream(staged, std::ios::binary) << img.Bytes();
        CQoVFontFile font;
        // The editor's writer changes a font it has loaded, so a staged one comes first. If it
        // does not load, the font seed is left out and the text seeds below are still written.
        if (font.Load(staged.c_str())) {
            CQoElemArray a, hira, mark;
            const DPoint zig[4] = {{0, 0}, {100, 300}, {200, 0}, {300, 300}};
            a.AddDt(zig, 4, 0, 0.0f, 0);
            const DtLine bar{{50, 150}, {250, 150}};
            a.AddDt(&bar, 0);
            const DtArc bow{{200, 100}, 100, 0, 90, 0};
            const DtArc turn{{100, 200}, 50, 180, 90, kDtClockwise};
            hira.AddDt(&bow, 0);
            hira.AddDt(&turn, 0);
            const DtArc ring{{175, 175}, 75, 0, 360, kDtFull};
            mark.AddDt(&ring, 0);
            const DPoint box[4] = {{10, 10}, {340, 10}, {340, 340}, {10, 340}};
            mark.AddDt(box, 4, kDtPolyClosed, 0.0f, 0);
            // The codes hold the CP932 bytes with the lead byte low: あ is 82 A0 and is given as
            // 0xA082, and 81 45 as 0x4581. A single-byte letter such as A stays 0x41.
            font.SetData(0x41, &a);
            font.SetData(0xA082, &hira);
            font.SetData(0x4581, &mark);
            fs::create_directories(g_root / "vfont_file");
            // Written by the font's own Save straight into the corpus and not through Put, so the
            // folder had to be created first.
            font.Save((g_root / "vfont_file" / "font.vfd").string().c_str());
        }
        fs::remove(staged);
        // Texts of the layout: flags, anchors, then the text with its escapes.
        auto text = [](char flags, char anchors, const std::string& body) {
            // The braces make a string of exactly these two characters. With parentheses the first
            // would be taken as a repeat count.
            return std::string{flags, anchors} + body;
        };
        Put("vfont_text", "lines", text(15, 0x45, "AB\x1b_" + Sjis("亜あ") + "\x1b~C"));
        // The second ESC [ opens inside the first, and the two ESC ] in a row close both before E.
        // The sequences at the end stand outside the pairs.
        Put("vfont_text", "nested", text(11, 0x00, "A\x1b[B\x1b_C\x1b[D\x1b]\x1b]E\x1b@\x1b^\x1bQ"));
        Put("vfont_text", "vertical", text(0x2F, 0x9A, Sjis("縦書き") + "\x1b_" + Sjis("　") + "x y"));
        // The length of 14 is given because the text, which starts with a UTF-16 byte order mark,
        // has NUL bytes in it and would otherwise end at the first.
        Put("vfont_text", "gdt", text(15, 0x01, std::string("\xFF\xFE\x42\xE0\x41\x00\xFF\xE0\x00\x30\x20\x00\x74\xE0", 14)));
    }
    {
        // The figure's tables, each after its reader byte.
        CQoUserLogCtrl log;
        CQoUserLog entry;
        entry.SetComment(hyo.c_str());
        log.Add(entry);
        // The same entry again, so the table holds two equal records.
        log.Add(entry);
        Put("figure_tables", "user_log", Stored(0, [&](CArchive& ar) { log.Serialize(ar); }));
        CQoFontStyleCtrl fonts;
        CQoFontStyle font;
        fonts.Add(font, 0);
        // A leading @ in a Windows face name asks for the font turned for vertical writing. The
        // font added before this line still has its defaults, so the table holds one plain and one
        // fully set style.
        font.SetFaceName(Sjis("@ＭＳ 明朝").c_str());
        font.SetBold(1);
        font.SetCodePage(932);
        fonts.Add(font, -1);
        Put("figure_tables", "font_styles", Stored(1, [&](CArchive& ar) { fonts.Serialize(ar); }));
        CQoLineStyleCtrl lines;
        lines.SetDefault();
        Put("figure_tables", "line_styles", Stored(2, [&](CArchive& ar) { lines.Serialize(ar); }));
        CQoTipInfoCtrl tips;
        tips.SetDefault();
        CQoTipInfo tip;
        tip.SetName(hyo.c_str());
        const DtLine stroke{{0, 0}, {-2, 1}};
        tip.AddDt(&stroke, 0);
        const DPoint pts[] = {{0, 0}, {-2, -1}, {-2, 1}};
        tip.AddDt(pts, 3, 1, 0.0f, 0);
        // Comes after both shapes are in and before the tip is handed to the table, so that it
        // works on the finished set.
        tip.BuildEntTip();
        tips.Add(tip, -1);
        Put("figure_tables", "tips", Stored(4, [&](CArchive& ar) { tips.Serialize(ar); }));
        CQoLayerCtrl layers;
        CQoLayer layer;
        layer.SetName(hyo.c_str());
        layer.SetAttr("SXF", "abc", 3);
        layers.Add(layer, 0);
        // The object is the one added above, so this second layer still carries the SXF attribute
        // beside its own name and rule.
        layer.SetName(so.c_str());
        layer.SetRuleElemType(0x8);
        layers.Add(layer, -1);
        CQoFilter filter;
        filter.SetName("f");
        filter.SetFilterString("*A?C*");
        filter.SetKind(CQoFilter::kChar, 2);
        layers.AddFilter(filter);
        Put("figure_tables", "layers", Stored(3, [&](CArchive& ar) { layers.Serialize(ar); }));
        CQoFigIntExDataRecCtrl values;
        values.Add("FigName", hyo.c_str());
        // The type of the argument picks the overload and with it the stored type. That is why the
        // small numbers are written as std::uint8_t{200} or std::int16_t{-5}: a bare 200 would go
        // in as an int, and 0.5 without the f as a double. 200 also shows whether a byte is read
        // back unsigned.
        values.Add("Scale", 2.5);
        values.Add("Byte", std::uint8_t{200});
        values.Add("Short", std::int16_t{-5});
        values.Add("Float", 0.5f);
        values.Add("Int", std::int32_t{7});
        Put("figure_tables", "named_values", Stored(5, [&](CArchive& ar) { values.Serialize(ar); }));
        // The optional-layer block: three sets, the second of two words.
        CQoFlags first;
        // With words of 32 flags, 3 and 10 share the first word, 40 falls into the second as its
        // bit 8, and the third set stays empty.
        first.SetON(3);
        first.SetON(10);
        CQoFlags second;
        second.SetON(40);
        CQoFlags third;
        Put("figure_tables", "optional_layers", Stored(6, [&](CArchive& ar) {
                // The count has to equal the number of sets serialized after it, and its type
                // fixes it at four bytes in the archive.
                ar << std::uint32_t{3};
                first.Serialize(ar);
                second.Serialize(ar);
                third.Serialize(ar);
            }));
    }

    // Figure files: a plain one with records of every kind, the same behind a protect
    // header, and one claiming data version 1, whose databases the upgrade reads as 3.0
    // cells.
    {
        CQoFig fig{-1, DefaultFigServices()};
        CQoLayer layer;
        layer.SetName(hyo.c_str());
        fig.GetLayerCtrl()->Add(layer, -1);
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        // All the records below go into this one database, looked up by name because its number is
        // given by the figure.
        const int no = ctrl->FindName(kStandardDtbName);
        ctrl->Write(no, 0, DPoint{1, 2}, PntAttr{1, 2, 1});
        ctrl->Write(no, 0, DtLine{{0, 0}, {10, 5}}, LinAttr{1, 2, 1, 0, 0, 0});
        ctrl->Write(no, 0, DtArc{{5, 5}, 3, 0, 90, 0}, LinAttr{1, 3, 1, 0, 0, 0});
        DPoint points[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {2, 2}};
        ctrl->Write(no, 0, DtPolyLine{6, points, 0}, LinAttr{});
        ctrl->Write(no, 0, DPoint{0, 0}, ChrInfo{3, 3, 0, 0, 0, 1, {1, 1, 0, 0, 0, 0, 0}}, so.c_str());
        std::uint32_t node = 0;
        const std::string placement(340, '\0');
        // What is written between this call and WriteNodeEnd becomes part of the node, and the
        // returned level tells WriteNodeEnd which node to close. The size of 340 must not exceed
        // the length of the placement string.
        const int level = ctrl->WriteNodeBegin(no, "BaseModule::Group::g", 0, &node, "CQoArrangeProc", placement.data(), 340);
        ctrl->Write(no, 0, DtLine{{1, 1}, {2, 2}}, LinAttr{});
        ctrl->WriteNodeEnd(no, level);
        const fs::path file = g_root / "seed.fig";
        fig.Save(file.string().c_str(), 0, nullptr);
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        in.close();
        fs::remove(file);
        Put("fig_file", "plain", bytes);
        // The literal is split after \x03 because a hex escape takes all hex digits that follow;
        // in one piece the letters abc would become part of the number.
        Put("fig_file", "protected", std::string("\rXX_Protect_XX\x03" "abc\x01\x02\x03\x04") + bytes);
        std::string old = bytes;
        // Bytes 23 to 26 become 1, 0, 0, 0, a little-endian 1. Only this number is changed on the
        // copy; everything behind it stays as the current writer stored it.
        old[23] = 1;
        old[24] = old[25] = old[26] = 0;
        Put("fig_file", "data_version_1", old);
        Put("fig_file", "head_only", bytes.substr(0, 2558));
    }
    {
        // A figure with an embedded picture and a linked one.
        CQoFig fig{-1, DefaultFigServices()};
        const int no = fig.GetDtbCtrl()->FindName(kStandardDtbName);
        CQoDIB dib;
        // 24 bits a pixel, 6 wide and 4 high. The loop blackens the diagonal and ends at 4, the
        // smaller side, so it stays inside the image.
        dib.CreateNewDIB(24, 6, 4, 1);
        for (int i = 0; i < 4; ++i) dib.sSetPixel(i, i, RGBQUAD{0, 0, 0, 0});
        CQoPicture embedded;
        embedded.GetInfo()->Width = 6;
        embedded.GetInfo()->Height = 4;
        embedded.Load(dib.GetBitmapHandle(), 1);
        embedded.Write(fig.GetDtbCtrl(), no, 0);
        // The embedded picture is saved as the file that the linked one loads, so the order of the
        // two matters. The file is removed only after the figure has been saved.
        const fs::path image = g_root / "linked.png";
        embedded.Save(image.string().c_str());
        CQoPicture linked;
        // Place, size and angle are set before Write, which puts the picture into the database.
        linked.GetInfo()->Pos = {10, 0};
        linked.GetInfo()->Width = 6;
        linked.GetInfo()->Height = 4;
        linked.GetInfo()->Angle = 30;
        linked.Load(image.string().c_str(), 0, 1);
        linked.Write(fig.GetDtbCtrl(), no, 0);
        const fs::path file = g_root / "picture.fig";
        fig.Save(file.string().c_str(), 0, nullptr);
        std::ifstream in(file, std::ios::binary);
        Put("picture", "pictures.fig", std::string((std::istreambuf_iterator<char>(in)), {}));
        in.close();
        fs::remove(file);
        fs::remove(image);
    }

    // Packs of the pack library: a small tree with CP932 names (trail byte 5C), a run of
    // zeros and repeated text in a subfolder; an empty pack.
    {
        const fs::path tree = g_root / "pack-tree";
        const std::string root = tree.string() + "/";
        const std::vector<std::pair<std::string, std::string>> files = {
            {hyo + "/" + so + ".txt", "Vettore " + hyo + " " + so + " Vettore " + hyo},
            {"BIN/zeros.dat", std::string(40, '\0') + "x"},
            {"BIN/Sub/text.txt", "abcabcabcabcabc-abcabcabc\r\n0123456789\r\n0123456789"},
        };
        std::string list;
        for (const auto& [name, bytes] : files) {
            // The folder on disk gets UTF-8 names, while the list below names the files in CP932.
            // The packer has to bring the two together.
            const fs::path path = tree / platform::text::ToUtf8(name);
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
            // One full path a line, each ended by CR LF. The empty pack gets a list of just one
            // blank line.
            list += root + name + "\r\n";
        }
        for (const auto& [pack, lines] : {std::pair{"tree.qpf", list}, std::pair{"empty.qpf", std::string("\r\n")}}) {
            // Lies in the tree being packed but is not named in the list itself. It is written
            // anew for each pack and removed after it.
            const std::string listFile = root + "INSP.TXT";
            std::ofstream(listFile, std::ios::binary) << lines;
            const std::string target = (g_root / "pack.qpf").string();
            TPackParams params{};
            std::strcpy(params.Name, "[VETTORE]");
            // The parameters only point at these strings, so listFile, root and target have to
            // stay alive and unchanged until PackFiles returns.
            params.SourceFile = listFile.c_str();
            params.Folder = root.c_str();
            params.TargetFile = target.c_str();
            // Zero is success. A failed pack is left out without a message, and removing a target
            // that was never made does no harm.
            if (PackFiles(params, nullptr, 0) == 0) {
                std::ifstream in(target, std::ios::binary);
                Put("pack_file", pack, std::string((std::istreambuf_iterator<char>(in)), {}));
            }
            fs::remove(target);
            fs::remove(listFile);
        }
        fs::remove_all(tree);
    }
    // DXF files of the library's writer, with and without a block.
    fs::create_directories(g_root / "dxf_text");
    // Both drawings are written a second time for the qoad_read target, so each corpus is complete
    // by itself.
    WriteDxfSeed((g_root / "dxf_text" / "drawing.dxf").string(), true);
    WriteDxfSeed((g_root / "dxf_text" / "flat.dxf").string(), false);
    fs::create_directories(g_root / "qoad_read");
    WriteDxfSeed((g_root / "qoad_read" / "drawing.dxf").string(), true);
    WriteDxfSeed((g_root / "qoad_read" / "flat.dxf").string(), false);

    // TIFF and PNG files of the image codecs' own writers: one-bit (CCITT group 4),
    // grey and colour (LZW), grey and colour PNG.
    {
        namespace imaging = platform::imaging;
        // The encoder comes in as a parameter, so TIFF and PNG share these steps; it has to take a
        // view, a path and a message and return a codec result.
        auto write = [&](const std::string& target, const std::string& name, int bits,
                         auto encode) {
            BITMAPINFOHEADER h{40, 12, 8, 1, static_cast<WORD>(bits), 0, 0, 2835, 2835, 0, 0};
            // The rows of a DIB are padded to four bytes. Twelve pixels take 4 bytes at one bit,
            // 12 at eight and 36 at twenty-four, so the eight rows make 32, 96 or 288 bytes.
            const std::uint32_t line = imaging::DibLineBytes(12, bits);
            std::vector<std::uint8_t> rows(std::size_t{line} * 8);
            // The cast keeps the low byte, so the values wrap: i = 7 gives 259 and is stored as 3.
            // The pattern is the same in every run.
            for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 37);
            std::vector<RGBQUAD> colours =
                bits == 1 ? std::vector<RGBQUAD>{{0, 0, 0, 0}, {255, 255, 255, 0}} : imaging::GreyRamp();
            // The colour table is passed only up to eight bits; a 24-bit image holds its colours
            // in the pixels.
            const imaging::DibView dib{&h, bits <= 8 ? colours.data() : nullptr, rows.data()};
            const fs::path file = g_root / name;
            std::string message;
            if (encode(dib, file.string(), &message) != imaging::kCodecOk) return;
            std::ifstream in(file, std::ios::binary);
            Put(target, name, std::string((std::istreambuf_iterator<char>(in)), {}));
            in.close();
            fs::remove(file);
        };
        write("tiff_decode", "project_bilevel.tif", 1, imaging::EncodeTiff);
        write("tiff_decode", "project_grey.tif", 8, imaging::EncodeTiff);
        write("tiff_decode", "project_rgb.tif", 24, imaging::EncodeTiff);
        write("png_decode", "project_grey.png", 8, imaging::EncodePng);
        write("png_decode", "project_rgb.png", 24, imaging::EncodePng);
    }

    // FlashPix photos of the tests' generator, small tiles: each tile kind, a nested image
    // object, shared JPEG tables, grey, PhotoYCC.
    {
        namespace imaging = platform::imaging;
        struct Seed {
            const char* name;
            int compression, channels, resolutions;
            bool shared, nested, photoYcc;
        } seeds[] = {
            {"plain_rgb.fpx", imaging::kFlashPixUncompressed, 3, 2, false, false, false},
            {"single_colour.fpx", imaging::kFlashPixSingleColour, 4, 1, false, true, false},
            {"jpeg_shared_tables.fpx", imaging::kFlashPixJpeg, 3, 2, true, true, false},
            {"jpeg_grey.fpx", imaging::kFlashPixJpeg, 1, 1, false, false, false},
            {"plain_photoycc.fpx", imaging::kFlashPixUncompressed, 4, 2, false, true, true},
        };
        for (const Seed& seed : seeds) {
            imaging::testing::FlashPixSpec spec;
            // 40 by 24 pixels in tiles of 16 make three columns and two rows. The last column and
            // the last row are filled to 8 pixels only, so partly used tiles are covered.
            spec.width = 40;
            spec.height = 24;
            spec.tileSide = 16;
            spec.channels = seed.channels;
            spec.resolutions = seed.resolutions;
            spec.compression = seed.compression;
            spec.sharedTables = seed.shared;
            spec.nested = seed.nested;
            spec.photoYcc = seed.photoYcc;
            spec.pixel = [](int x, int y, std::uint8_t* c) {
                // Four bytes are written whatever the channel count, so the buffer behind c needs
                // room for four even with the grey image. The largest values, 39 * 6 = 234 and 23
                // * 10 = 230, still fit a byte.
                c[0] = static_cast<std::uint8_t>(x * 6), c[1] = static_cast<std::uint8_t>(y * 10), c[2] = 90, c[3] = 255;
            };
            const fs::path file = g_root / seed.name;
            // A photo the generator cannot write is skipped and the others are still made.
            if (!imaging::testing::WriteFlashPix(file.string(), spec)) continue;
            std::ifstream in(file, std::ios::binary);
            Put("flashpix_decode", seed.name, std::string((std::istreambuf_iterator<char>(in)), {}));
            in.close();
            fs::remove(file);
        }
    }

    // Also reached when single seeds were skipped above, so 0 does not say that every seed was
    // written.
    return 0;
}
