// libs: InspectorModel
// A generated photo index of 10,000 photos read into the folder tree by the photo
// reader (copy into the work folder, parse, one photograph per element mapped onto the
// edition's photo template, every photo file looked for on the medium), against
// libxml2's bare parse of the same file (`xmllint --noout`) in the same run, both whole
// processes (ours is this program run for that side alone, the edition's photo template
// loaded with it). Counters per side (ours, xmllint): "_ms" wall, "_cpu_ms" user and
// system, "_mb" peak resident; "ratio", "cpu_ratio", "mb_ratio" the reader's over
// xmllint's; the target is at most 5. "documents_per_s" is the photographs read per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/measured_run.h"
#include "bench/scratch.h"
#include "desktop/common/files/file_tools.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/reading/inspect_data.h"
#include "desktop/inspector/model/reading/inspect_data_controller.h"
#include "desktop/inspector/model/reading/photo_reader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 10000;

std::string Scratch() {
    return vtbench::ScratchPath("vt-photo-bench");
}

// The photo index in CP932 under a Shift_JIS declaration, as a deliverable carries it,
// with an empty file for every photo.
void MakeMedium(const std::string& Medium) {
    fs::create_directories(Medium + "/PHOTO/PIC");
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE photodata SYSTEM "
        "\"PHOTO05.DTD\">\r\n<photodata>\r\n<基礎情報><写真フォルダ名>PHOTO/PIC</写真フォルダ名>"
        "<参考図フォルダ名>PHOTO/DRA</参考図フォルダ名><適用要領基準>土木202303-01</適用要領基準>"
        "</基礎情報>\r\n";
    for (int i = 1; i <= kPhotos; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "P%07d.JPG", i);
        xml += "<写真情報>\r\n\t<写真ファイル情報><シリアル番号>" + std::to_string(i) +
               "</シリアル番号><写真ファイル名>" + name +
               "</写真ファイル名><メディア番号>1</メディア番号></写真ファイル情報>\r\n"
               "\t<撮影工種区分><写真-大分類>工事</写真-大分類><写真区分>施工状況写真</写真区分>"
               "<工種>護岸工</工種><種別>ブロック積み</種別><写真タイトル>ブロック据付の状況 " +
               std::to_string(i) +
               "</写真タイトル></撮影工種区分>\r\n\t<撮影情報><撮影箇所>右岸上流側</撮影箇所>"
               "<撮影年月日>2025-06-05</撮影年月日></撮影情報>\r\n"
               "\t<代表写真>0</代表写真><提出頻度写真>0</提出頻度写真>\r\n</写真情報>\r\n";
        std::ofstream(Medium + "/PHOTO/PIC/" + name);
    }
    xml += "<ソフトメーカ用TAG>VT-BENCH</ソフトメーカ用TAG>\r\n</photodata>\r\n";
    std::ofstream(Medium + "/PHOTO/PHOTO.XML", std::ios::binary) << xml;
}

// Our side as a process of its own: the edition's photo template loaded and the index
// under ROOT/medium read into the folder tree, every photograph mapped and found.
bool ReadIndex(const std::string& root) {
    const std::string medium = root + "/medium/";
    auto data = std::make_unique<TInspectData>();
    data->Controller->WorkFolder = root + "/work";
    TConstructionFolder& top = *data->ConstructionFolder;
    top.Book->BookType = 11;  // an edition whose photo folder lists photographs
    top.MediaInfo->MediaNumber = 1;
    // The photo template of the current national edition, from the programs' data.
    TDocumentProperty* property = top.DocumentProperties->Add();
    property->DocKind = 13;
    property->Directory = "PHOTO";
    property->XMLName = "PHOTO.XML";
    property->Structure->Info->FolderKind = 9;
    property->Structure->LoadFromFile(GetExeDir() + "../bin/Vettore/OrderOrgan/Kouji2303/Info/Photo.xml");
    auto folderProperty = std::make_unique<TFolderProperty>();
    folderProperty->SetProperty(property);
    TFolderProperty* shared = top.AddFolderProperty(std::move(folderProperty));
    TPovFolder* photos = top.AddFolder();
    photos->SetKind(9);
    photos->FolderProperty = shared;
    TPhotoDataReader photoReader;
    bool ok = photoReader.Read(*photos, medium) && photos->Children.GetCount() == kPhotos;
    // Mapped and found: the last photo's file is on medium 1.
    const auto* last = dynamic_cast<const TPhotograph*>(photos->Children.Items.back().get());
    ok = ok && last != nullptr && last->GetFile()->MediaNumber == 1;
    top.Children.Clear();
    FreeInspectData(data);
    return ok;
}

void BM_PhotoIndexAgainstXmllint(benchmark::State& state) {
    const std::string root = Scratch();
    fs::remove_all(root);
    MakeMedium(root + "/medium/");
    fs::create_directories(root + "/work");
    vtbench::Side reader("ours"), xmllint("xmllint");
    bool oursFirst = true;
    for (auto _ : state) {
        vtbench::InTurn(
            oursFirst, [&] { reader.Add(vtbench::RunOwnSide("read", root)); },
            [&] { xmllint.Add(vtbench::RunMeasured({"xmllint", "--noout", root + "/medium/PHOTO/PHOTO.XML"})); });
        oursFirst = !oursFirst;
        if (!reader.ok || !xmllint.ok) {
            state.SkipWithError("xmllint or the photo reader failed");
            break;
        }
    }
    fs::remove_all(root);
    vtbench::ReportPair(state, reader, xmllint);
    state.counters["documents_per_s"] = reader.seconds > 0 ? kPhotos * reader.runs / reader.seconds : 0;
}
BENCHMARK(BM_PhotoIndexAgainstXmllint)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

const vtbench::OwnSide kRead("read", ReadIndex);

}  // namespace
