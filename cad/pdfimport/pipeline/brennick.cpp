/*
 * Converts the chosen pages of a PDF into SXF files, one for each page. ConvertDocument reads the
 * settings, opens the PDF through OpenDocument, and calls ConvertPage for each target page, which
 * draws the page into a figure document, sorts its layers, runs the passes, blends and writes.
 * Negative codes report failures, with details recorded through the comerr functions. The names of
 * written files travel back through the options and a per-page list, so that a failed run can
 * delete them.
 */
#include "cad/pdfimport/pipeline/brennick.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/comfile.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "cad/pdfimport/figure/figregion.h"
#include "cad/pdfimport/figure/figs.h"
#include "cad/pdfimport/pdf/pdfunicode.h"
#include "cad/pdfimport/pipeline/callcnv.h"
#include "cad/pdfimport/pipeline/cnvfontlist.h"
#include "cad/pdfimport/pipeline/figtosxf.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"
#include "cad/pdfimport/pipeline/pdfhelpers.h"
#include "platform/files/durable_batch.h"
#include "platform/sxf/sxf_messages.h"
#include "platform/text/text.h"

namespace {

// Gives the code back, so that a caller records and returns in one statement. The caller passes
// its own __LINE__, as the line in here would tell nothing.
int Recorded(int code, int line) {
    comerr_set(code, nullptr, line);
    return code;
}

}  // namespace

// ---- Options ----

int Cbrennickopt::CopyFrom(const Cbrennickopt& other) {
    if (&other == this) return 0;
    const int r = CopySettingsFrom(other);
    return r < 0 ? r : std::min(filesWritten.CopyFrom(other.filesWritten), 0);
}

// Leaves filesWritten to CopyFrom, so ConvertPage can take the settings alone. The first table
// that fails to copy stops the rest, and what was copied before it stays.
int Cbrennickopt::CopySettingsFrom(const Cbrennickopt& other) {
    if (&other == this) return 0;
    pdfPath.Copy(other.pdfPath);
    password.Copy(other.password);
    sxfPath.Copy(other.sxfPath);
    sfcKind = other.sfcKind;
    etcFolder.Copy(other.etcFolder);
    productName.Copy(other.productName);
    errMaxOver = other.errMaxOver;
    fontContext = other.fontContext;
    localeFolder.Copy(other.localeFolder);
    envFolder.Copy(other.envFolder);
    int r = settings.CopyFrom(other.settings);
    if (r >= 0) r = targetPages.CopyFrom(other.targetPages);
    if (r >= 0) r = installedFonts.CopyFrom(other.installedFonts);
    if (r >= 0) r = installedFontNames.CopyFrom(other.installedFontNames);
    if (r >= 0) r = installedFontNamesNoBlanks.CopyFrom(other.installedFontNamesNoBlanks);
    return r < 0 ? r : 0;
}

int Cbrennickopt::BuildFontNameLists() {
    // TrueType faces of every character set, each once, vertical faces left out.
    int r = installedFonts.EnumerateLocal(2, 1, 1, 1);
    if (r < 0) return r;
    // Both lists are emptied first, so a second call does not pile up names. Each face then goes
    // in as it stands and once more without its blanks.
    installedFontNames.RemoveAll();
    installedFontNamesNoBlanks.RemoveAll();
    for (int i = 0; i < installedFonts.GetCount(); ++i) {
        const char* face = installedFonts.GetFaceName(i);
        if (face == nullptr) return Recorded(-200, __LINE__);
        if ((r = installedFontNames.AddString(face)) < 0 ||
            (r = installedFontNamesNoBlanks.AddString(cnv_without_blanks(face).c_str())) < 0)
            return r;
    }
    return 0;
}

// An empty list of targets means every page. With only 3 in the list, page 3 gives 1 and page 2
// gives 0.
int Cbrennickopt::IsTargetPage(int page) const {
    return targetPages.GetCount() == 0 || targetPages.Contains(page) ? 1 : 0;
}

// ---- The converter over a file ----

int Cmypdftofig::OpenFile(const char* path) {
    // The former file goes first, even when the new path turns out to be unusable, so a failed
    // open leaves the converter without input.
    CloseFile();
    if (path == nullptr || com_isfile(path, 0) != 1) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path != nullptr ? path : "");
        return -20;
    }
    auto source = std::unique_ptr<Cpdffilesource>(new (std::nothrow) Cpdffilesource);
    if (!source) return Recorded(-201, __LINE__);
    if (const int r = source->Open(path); r < 0) return r;
    auto input = std::unique_ptr<Cpdfinput>(new (std::nothrow) Cpdfinput(source.get()));
    if (!input) return Recorded(-201, __LINE__);
    // The members are set only after the source has opened; until here, a failure frees the new
    // objects and leaves the members empty.
    m_source = std::move(source);
    m_input = std::move(input);
    SetInput(m_input.get());
    return 0;
}

int Cmypdftofig::CloseFile() {
    // The order runs from user to used: the converter lets go of the input before it is destroyed,
    // and the input, made with a pointer to the source, goes before the source.
    Clear();
    SetInput(nullptr);
    m_input.reset();
    m_source.reset();
    return 0;
}

// ---- The driver ----

void Cbrennick::MakeEnvFolders(const char* etcFolder, Cwstring* envFolder, Cwstring* unicodeFolder,
                               Cwstring* localeFolder) {
    // "env" is appended without a separator, so the folder must bring its own: "etc/" gives
    // "etc/env" and "etc/env/unicode", while "etc" would give "etcenv".
    envFolder->Set(etcFolder != nullptr ? etcFolder : "");
    envFolder->Append("env");
    unicodeFolder->Copy(*envFolder);
    unicodeFolder->Append("/unicode");
    char codePage[64] = {};
    com_getlocale()->GetCurrentCodePageName(codePage, sizeof codePage);
    localeFolder->Copy(*envFolder);
    localeFolder->Append("/");
    localeFolder->Append(codePage);
}

// Only result 2 gives 0. Negative codes other than -120 pass through, and the rest become -27 with
// a text for the user: -120 without a password asks for one, while -120 with one given reports
// missing permission.
int Cbrennick::CheckOpenResult(int result, const char* password) {
    if (result == 2) return 0;
    if (result != -120 && result < 0) return result;
    comerr_set(-27, nullptr, __LINE__);
    // Access level 1 (the user password, possibly empty) reads the file but is no
    // permission to convert it, whether or not a password was given.
    const bool given = password != nullptr && password[0] != '\0';
    comerr_addstr(nullptr, result == 1 || given ? "No security permission of PDF" : "Password of PDF is necessary");
    return -27;
}

// Returns the result of ReadPages, which the callers take as the page count, or a negative code.
// Pages are read only once the password check has given 2.
int Cbrennick::OpenDocument(Cbrennickopt* options, const char* pdfPath, const char* password, const char* etcFolder,
                            int forConversion) {
    Cwstring env, unicode, locale;
    MakeEnvFolders(etcFolder, &env, &unicode, &locale);
    // The old converter was given plain pointers to the fonts and tables, so it has to go before
    // they are replaced.
    m_converter.reset();
    m_fonts = std::unique_ptr<Cwdglobalfont>(new (std::nothrow) Cwdglobalfont);
    m_tables = std::unique_ptr<Cwuniworld>(new (std::nothrow) Cwuniworld);
    if (!m_fonts || !m_tables) return Recorded(-201, __LINE__);
    // The CID maps and font metrics stand in the etc folder itself.
    m_converter = std::unique_ptr<Cmypdftofig>(new (std::nothrow)
                                                   Cmypdftofig(m_fonts.get(), etcFolder, nullptr, nullptr, nullptr));
    if (!m_converter) return Recorded(-201, __LINE__);
    m_converter->SetSkipBlanks(0);
    if (forConversion) {
        m_converter->SetParseType1Cff(0);
        m_converter->SetFillRangeKind(1);
        // A plain pointer into this object, good only until m_fonts is replaced by the next
        // OpenDocument or destroyed.
        options->fontContext = m_fonts.get();
    }
    int r = LoadUnicodeList(m_tables.get(), unicode.GetStr());
    if (r >= 0) r = m_converter->SetCodeTables(m_tables.get());
    if (r < 0) return r;
    const char* given = password != nullptr ? password : "";
    r = m_converter->OpenFile(pdfPath);
    if (r >= 0) r = m_converter->Open();
    if (r >= 0) r = m_converter->CheckPassword(given);
    // OpenFile has already added the file name to the -20 of a missing file, so that code returns
    // at once. For the others the name is added here. As r is not 2, CheckOpenResult gives a
    // negative code in each case, so this branch cannot pass for a page count.
    if (r != 2) {
        m_converter->Close();
        if (r == -20) return r;
        if ((r = CheckOpenResult(r, password)) < 0) comerr_addstr("Filename", pdfPath);
        return r;
    }
    if ((r = m_converter->LoadSharedTables()) < 0) return r;
    return m_converter->ReadPages(given, forConversion, 0);
}

// Opens with scratch options and without the conversion settings. The converter is closed after a
// failure too, and can be null when an allocation failed before it was made. *pageCount is written
// only on success.
int Cbrennick::CountPages(const char* pdfPath, const char* password, const char* etcFolder, int* pageCount) {
    Cbrennickopt scratch;
    const int r = OpenDocument(&scratch, pdfPath, password, etcFolder, 0);
    if (m_converter) m_converter->Close();
    if (r < 0) return r;
    *pageCount = r;
    return 0;
}

// Stops at the second hit. Target 3 alone in ten pages gives 0, and the output keeps its given
// name; targets 3 and 5 give 1, and the names get page numbers.
int Cbrennick::HasSeveralTargets(const Cbrennickopt& options, int pageCount) {
    int found = 0;
    for (int i = 1; i <= pageCount; ++i) {
        if (options.IsTargetPage(i) && ++found >= 2) return 1;
    }
    return 0;
}

// Puts the separator and page number between stem and extension. Page 7 with "-" and 3 digits
// inserts "-007"; a digit count outside 2 to 6 inserts "-7" without padding.
void Cbrennick::MakePageFileName(Cwstring* name, const char* separator, int page, int digits) {
    const std::string full = name->GetStr();
    const char* extension = com_getextension(full.c_str(), 1);
    std::string stem = extension != nullptr ? full.substr(0, static_cast<std::size_t>(extension - full.c_str())) : full;
    // The limit counts the bytes of the stem, folder included; the separator, number and extension
    // come on top of it.
    if (stem.size() > 259) stem.resize(259);
    char number[32];
    if (digits >= 2 && digits <= 6)
        std::snprintf(number, sizeof number, "%0*d", digits, page);
    else
        std::snprintf(number, sizeof number, "%d", page);
    name->Set((stem + separator + number + (extension != nullptr ? extension : "")).c_str());
}

// One file that cannot be deleted does not keep the others: the loop goes on and -31 is returned
// at the end. Names with no file behind them are passed over, so a name may be listed before its
// file is written.
int Cbrennick::DeleteOutputs(const Cstrtbl& files) {
    int first = 0;
    for (int i = 0; i < files.GetCount(); ++i) {
        const char* path = files.GetString(i);
        if (path == nullptr || com_isfile(path, 0) != 1) continue;
        if (com_deletefile(path) < 0 && first == 0) first = -31;
    }
    return first;
}

// Changes the shapes in place: region fills of kind 0, 9 and -3 are rewritten, and each clip
// becomes a region with the same path and layers. After a failure, the shapes already changed stay
// so.
int Cbrennick::ConvertImageControl(Cfigs* document) {
    // The chain the page converter draws the page into.
    Cfigcininfo& chain = document->page.shapes;
    for (Ccindata* node = chain.GetFirst(); node != nullptr; node = node->GetNext()) {
        Cfigcom* shape = chain.ShapeOf(node);
        if (shape == nullptr) continue;
        if (shape->kind == kFigReggon) {
            switch (shape->fill.kind) {
                case 0:
                case 9: {
                    // Taken before the kind is overwritten on the next line: kind 9 gives colour
                    // 0, 0, 0 and kind 0 gives 255, 255, 255.
                    const bool black = shape->fill.kind == 9;
                    shape->fill.kind = -2;
                    shape->fill.colour.Set(black ? 0 : 255, black ? 0 : 255, black ? 0 : 255);
                    break;
                }
                case -3:
                    shape->fill.kind = -1;
                    shape->fill.SetPattern(nullptr);
                    // A hidden pen becomes a black one of width 0, as for the regions that replace
                    // clips below; a visible pen keeps its own width, line kind and colour.
                    if (shape->pen.visible == 0) {
                        shape->pen.visible = 1;
                        shape->pen.width = 0.0;
                        shape->pen.lineKind.Reset();
                        shape->pen.colour.SetBlack();
                    }
                    break;
                case -1:
                case -2: break;
                default: com_debughook(); break;
            }
        } else if (shape->kind == kFigClip) {
            auto* clip = static_cast<Cfigclip*>(shape);
            auto* region = new (std::nothrow) Cfigreggon;
            if (region == nullptr) return Recorded(-201, __LINE__);
            // Until SetData hands it to the node, the new region belongs to this code alone, so a
            // failed copy has to delete it.
            int r = region->path.CopyFrom(clip->path);
            if (r >= 0) r = region->layerIds.CopyFrom(clip->layerIds);
            if (r < 0) {
                delete region;
                return r;
            }
            region->pen.visible = 1;
            region->pen.width = 0.0;
            region->pen.lineKind.Reset();
            region->pen.colour.SetBlack();
            region->fill.kind = -1;
            region->UpdateRect();
            // The node takes the region before the clip is deleted, so the chain does not point at
            // a freed shape. The node itself stays, which keeps the loop's GetNext valid. A chain
            // that does not own its shapes leaves the clip alone.
            node->SetData(kFigReggon, region);
            if (chain.IsOwner()) delete clip;
        }
    }
    return 0;
}

// Carries the settings over to the passes and runs them on the document. Some lengths are
// multiplied by k, the points in a millimetre, while angles and switches go over as they are.
int Cbrennick::RunPasses(Cfigtosxfopt* options, Cfigs* document) {
    constexpr double k = kFigtosxfPointsPerMm;
    const Cbrennickini& s = options->settings;
    Callcnv passes;
    passes.clip.clippingOff = s.imageClipping == 0 ? 1 : 0;
    passes.clip.fontContext = options->fontContext;
    passes.clip.areaTest = 1;
    // An area takes the factor k twice: a setting of 2 becomes 200 * k * k.
    passes.clip.maxClipArea = s.maxImageClipArea * 100 * k * k;
    passes.clip.tolerance = s.imageClipTolerance * k;
    passes.region.arcs.enabled = s.restoreArcs;
    passes.region.arcs.minSweep = s.arcMinAngle;
    passes.region.arcs.positionTolerance = s.arcPositionTolerance;
    passes.region.arcs.lengthTolerance = s.arcRadiusTolerance;
    passes.region.arcs.gapTolerance = s.arcGapTolerance;
    passes.region.dashes.enabled = s.restoreDashedLines;
    passes.region.dashes.maxPatternValues = 10.0;
    passes.region.dashes.directionTolerance = s.dashedLineAngleTolerance;
    passes.region.dashes.patternTolerance = s.dashPatternTolerance * k;
    int r = passes.font.styleList.CopyFrom(s.changeFontStyles);
    if (r >= 0) r = passes.font.replaceList.CopyFrom(s.replaceFonts);
    if (r < 0) return r;
    // Has to be null or the address of a converter's LoadedFaces(), as ConvertPage stores it,
    // because the cast below relies on that type.
    passes.font.pdfFontCache = options->pdfFontCache;
    // The embedded fonts the text used under private names, with the PDF's names: the
    // font pass gives their texts the names again.
    if (const auto* loaded = static_cast<const std::vector<std::pair<std::string, std::string>>*>(options->pdfFontCache)) {
        for (const auto& [face, pdfName] : *loaded)
            if (passes.font.loadedFaces.AddString(face.c_str()) < 0 ||
                passes.font.loadedPdfNames.AddString(pdfName.c_str()) < 0)
                return -201;
    }
    // This pointer goes into the options' settings, which outlive the local passes object.
    passes.font.defaultFontName = s.defaultFontName.c_str();
    passes.deloutline.enabled = s.deleteOutlines;
    passes.deloutline.tolerance = s.outlineTolerance;
    // The font metrics file "fontinf.0" stands in the etc folder itself.
    passes.connecttext.localeFolder = options->etcFolder.GetStr();
    passes.tsize.localeFolder = options->etcFolder.GetStr();
    passes.connecttext.connectStrings = s.connectStrings;
    passes.connecttext.connectVertical = s.connectVerticalStrings;
    passes.connecttext.stopAtNonText = s.stopConnectAtNonText;
    passes.connecttext.angleTolerance = s.connectAngleTolerance;
    passes.connecttext.maxPitch = s.connectMaxPitch;
    passes.connecttext.pitchTolerance = s.connectPitchTolerance;
    // Has to come before Run, so that the passes see the converted shapes. Mode 0 leaves the
    // shapes as they are, and a mode other than 0 and 1 is refused with -200 before any pass runs.
    if (s.imageControlMode == 1) {
        if ((r = ConvertImageControl(document)) < 0) return r;
    } else if (s.imageControlMode != 0) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addint("CNVIMGCTRL", s.imageControlMode);
        return -200;
    }
    return passes.Run(document);
}

// Works on its own copy of the settings. A page that succeeds adds its files to
// options->filesWritten, while a failed one gives them to pageFiles, so no file lands in both.
// Notices go to the caller's options in either case.
int Cbrennick::ConvertPage(Cbrennickopt* options, Cpdftofig* converter, int page, const char* outputName,
                           Cstrtbl* pageFiles, platform::files::DurableBatch* batch) {
    // The page dumps are figure text of version 513, a new file each, neither compressed
    // nor scrambled: the form the figure tools read these dumps in.
    Cfigwopt dumpOptions;
    dumpOptions.version = 513;
    Cfigtosxf writer;
    auto sxfOptions = std::make_unique<Cfigtosxfopt>();
    // Declared before the two documents that are given its address, so it is destroyed after them.
    Cfigpaperdeftbl papers;
    Cfigs document(&papers);
    Cfigs rendering(&papers);
    Csortlayerlist sorter;
    Cfigtosxf_blendmaskimg blender;
    // Whatever this page wrote is handed back, also after a failure.
    struct Handback {
        Cfigtosxfopt* from;
        Cstrtbl* to;
        ~Handback() {
            if (to == nullptr) return;
            for (int i = 0; i < from->filesWritten.GetCount(); ++i) to->AddString(from->filesWritten.GetString(i));
        }
    };
    // The page's options start with no files: copying those of every page before would
    // make a document's pages cost the square of their number.
    int r = sxfOptions->CopySettingsFrom(*options);
    if (r < 0) return r;
    // Declared after sxfOptions, so its destructor runs while the options it reads still exist.
    // From here on each early return hands the page's files back.
    Handback handback{sxfOptions.get(), pageFiles};
    sxfOptions->ResetTables();
    sxfOptions->renderDocument = &rendering;
    sxfOptions->pdfFontCache = &converter->LoadedFaces();
    sxfOptions->sxf.batch = batch;
    // What reading the page left out comes first, also when the reading failed.
    if ((r = converter->SelectPage(page)) >= 0) {
        // Running out of memory here becomes the code -201 like other failures, so the notices are
        // still taken and the caller can close and clean up.
        try {
            r = converter->ConvertPage(&document, 0, 1, 1, nullptr);
        } catch (const std::bad_alloc&) {
            comerr_set(-201, nullptr, __LINE__);
            comerr_addstr(nullptr, "Failure in read of the PDF");
            r = -201;
        }
    }
    TakeNotices(options, converter, page);
    if (r < 0) return r;
    const Cbrennickini& s = options->settings;
    auto dump = [&](const char* suffix) {
        const std::string path = std::string(outputName) + suffix;
        // The name is listed before the file is written, so a dump that breaks off halfway is
        // still among the files to delete.
        int e = sxfOptions->filesWritten.AddString(path.c_str());
        if (e >= 0 && document.SaveFile(path.c_str(), &dumpOptions) < 0) {
            comerr_set(-22, nullptr, __LINE__);
            comerr_addstr("Filename", path.c_str());
            e = -22;
        }
        return e < 0 ? e : 0;
    };
    // This dump shows the page as read, the second one the page after sorting, passes and
    // blending. For output "a.sfc" they are "a.sfc.vrd" and "a.sfc.figcnv.vrd".
    if (s.writeDumps == 1 && (r = dump(".vrd")) < 0) return r;
    if ((r = sorter.SortLayers(&document.layers, s.layerSort)) < 0) return r;
    if ((r = RunPasses(sxfOptions.get(), &document)) < 0) return r;
    if ((r = blender.BlendDocument(&document)) < 0) return r;
    if (s.writeDumps == 1 && (r = dump(".figcnv.vrd")) < 0) return r;
    if ((r = sxfOptions->filesWritten.AddString(outputName)) < 0) return r;
    sxfOptions->sxfPath.Set(outputName);
    writer.document = &document;
    r = writer.Write(sxfOptions.get());
    // What the writer left out, each text once with the times it came.
    std::vector<std::pair<std::string, long long>> written;
    std::unordered_map<std::string, std::size_t> seen;
    for (const Cpagenotice& notice : sxfOptions->notices) {
        // emplace leaves an existing entry alone and returns it, so the map keeps each text's
        // place in written and the order of first appearance holds. Notices A, B, A give A with 2
        // and B with 1.
        const auto [at, added] = seen.emplace(notice.text, written.size());
        if (added) written.emplace_back(notice.text, 1);
        else ++written[at->second].second;
    }
    for (const auto& [text, times] : written)
        options->notices.push_back({page, times > 1 ? text + " (" + std::to_string(times) + " か所)" : text});
    // The writer's result is looked at only now, so that a failed write also tells what was left
    // out.
    if (r < 0) return r;
    // The file takes its place when it is closed.
    if ((r = sxfOptions->CloseFile()) < 0) return r;
    // The page has succeeded, so the destructor must no longer fill pageFiles; the names go to the
    // document's list instead.
    handback.to = nullptr;
    for (int i = 0; i < sxfOptions->filesWritten.GetCount(); ++i)
        if (options->filesWritten.AddString(sxfOptions->filesWritten.GetString(i)) < 0) return -201;
    return 0;
}

// Turns the converter's left-out items into notices of this page and empties the report, so the
// next page does not repeat them. An item counted 3 times gets the number 3 behind its text; one
// counted once gets the text alone.
void Cbrennick::TakeNotices(Cbrennickopt* options, Cpdftofig* converter, int page) {
    const Cwperrorlisttbl& report = converter->GetReport();
    for (int i = 0; i < report.GetCount(); ++i) {
        const Cwperrorlist* item = report.GetAt(i);
        if (item->m_severity != Cpdfbase::kLeftOut) continue;
        std::string text = item->m_message.GetStr();
        if (item->m_count > 1) text += " (" + std::to_string(item->m_count) + " か所)";
        options->notices.push_back({page, std::move(text)});
    }
    // Items that the report counted but did not list are told in one closing notice with their
    // number.
    if (const long long more = report.GetUnlisted(Cpdfbase::kLeftOut); more > 0)
        options->notices.push_back({page, "ほかに " + std::to_string(more) + " か所で内容を省きました"});
    converter->ClearReport();
}

int Cbrennick::ConvertDocument(Cbrennickopt* options) {
    int r = options->settings.Read(options->etcFolder.GetStr());
    if (r < 0) return r;
    Cwstring unicode;
    MakeEnvFolders(options->etcFolder.GetStr(), &options->envFolder, &unicode, &options->localeFolder);
    // Emptied before the document is opened, so a failed open leaves no files or notices of an
    // earlier run in the options.
    options->filesWritten.RemoveAll();
    options->notices.clear();
    const int pages =
        OpenDocument(options, options->pdfPath.GetStr(), options->password.GetStr(), options->etcFolder.GetStr(), 1);
    if (pages < 0) return pages;
    if ((r = options->BuildFontNameLists()) < 0) {
        m_converter->Close();
        return r;
    }
    // A target page the document does not have would convert nothing without a word.
    for (int i = 0; i < options->targetPages.GetCount(); ++i) {
        const long page = static_cast<long>(options->targetPages.GetValue(i, nullptr));
        // In a document of 5 pages, 0 and 6 are refused. All targets are checked before the first
        // page converts, so a bad one stops the run with nothing written.
        if (page < 1 || page > pages) {
            comerr_set(-11, nullptr, __LINE__);
            comerr_addint("targetpage", page);
            comerr_addint("pagecount", pages);
            return -11;
        }
    }
    // What a page leaves out is recorded, to be told; the conversion goes on.
    m_converter->SetReportFlags(1);
    m_converter->ClearReport();
    m_converter->m_textaspathfonts.clear();
    for (int i = 0; i < options->settings.textAsPathFonts.GetCount(); ++i)
        m_converter->m_textaspathfonts.emplace_back(options->settings.textAsPathFonts.GetString(i));
    // Settled for the whole document before the loop, so either all file names carry a page number
    // or none does.
    const int several = HasSeveralTargets(*options, pages);
    // The pages' files reach the disk while the next pages convert; each is under its
    // name once the batch has finished.
    platform::files::DurableBatch batch;
    // A file that could not take its place fails as its close would have.
    const auto placed = [&batch] {
        const platform::files::DurableBatch::Failure failure = batch.Finish();
        if (failure.error == 0) return 0;
        comerr_set(-9999, nullptr, __LINE__);
        comerr_addint("SXF Error message no", platform::sxf::kMsgWriteFailed);
        // The path is changed from UTF-8 to code page 932 for both the message and the recorded
        // file fault.
        const std::string path = platform::text::Utf8ToCp932(failure.nativeTarget);
        comerr_addstr(nullptr, platform::sxf::WriteFailedText(path, failure.error).c_str());
        comerr_setfilefault(path.c_str(), failure.error);
        return -9999;
    };
    for (int page = 1; page <= pages; ++page) {
        if (!options->IsTargetPage(page)) continue;
        // A new copy for each page, because MakePageFileName rewrites the name in place and the
        // numbers would pile up, as in "-1-2".
        Cwstring name(options->sxfPath.GetStr());
        if (several) MakePageFileName(&name, "-", page, options->settings.sxfNameDigits);
        Cstrtbl pageFiles{1};
        r = ConvertPage(options, m_converter.get(), page, name.GetStr(), &pageFiles, &batch);
        if (r < 0) {
            // The page's failure stays the one reported: the files written before it are
            // put in place, and deleted, recording nothing.
            comerr_setsuspended(1);
            // Has to come before the deletion: a file stands under its name only once the batch
            // has finished, and DeleteOutputs passes over names without a file, so deleting first
            // could let files appear afterwards.
            placed();
            comerr_setsuspended(0);
            if (options->settings.deleteOutputsOnError == 1) {
                comerr_setsuspended(1);
                // This list holds the files of the pages that succeeded, pageFiles those of the
                // page that failed.
                DeleteOutputs(options->filesWritten);
                DeleteOutputs(pageFiles);
                comerr_setsuspended(0);
            }
            m_converter->Close();
            return r;
        }
    }
    m_converter->Close();
    // Success is settled only here. One file that cannot take its place fails the whole document,
    // and when deletion on error is set, the files of all its pages go.
    r = placed();
    if (r < 0 && options->settings.deleteOutputsOnError == 1) {
        comerr_setsuspended(1);
        DeleteOutputs(options->filesWritten);
        comerr_setsuspended(0);
    }
    return r;
}
