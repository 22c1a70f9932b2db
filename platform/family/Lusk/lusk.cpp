/*
 * Opens a PDF with libqpdf, changes in memory how a viewer shows it, and writes it out again.
 * OpenPDF makes a LuskDocument that the later calls work on; the setters change its objects at
 * once, but the PDF on disk stays as it is until SavePDF, and ClosePDF frees the document. The
 * open page and the zoom share one /OpenAction array, so both are remembered and either setter
 * writes the array anew. Exceptions from work on a document end as 0 or null. The user's flags
 * live apart in a settings file, and no document call here reads them.
 */
#include "platform/family/Lusk/lusk.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/user_folders.h"
#include "platform/win/profile/profile.h"

// The page helpers refer to objects of pdf, so pdf is declared first and destroyed last. The page
// list is taken once on opening; page numbers stay good because nothing here adds or removes
// pages.
struct LuskDocument {
    QPDF pdf;
    std::vector<QPDFPageObjectHelper> pages;
    bool valid = false;
    // What the open action asks for: the page and the zoom (0: as the viewer has it).
    int openPage = -1;
    // A factor, not a percentage: 100 percent is kept as 1.0.
    double zoom = 0.0;
};

namespace {

const char kSection[] = "Settings";

// The parts are joined without a separator, so UserConfigFolder has to end in a slash. The path is
// worked out on each call and not kept.
std::string SettingsFile() { return platform::files::UserConfigFolder() + "Lusk/Lusk.ini"; }

// A caller cannot tell a flag that was never stored from a stored 0, as both succeed with 0.
int GetFlag(const char* name, int* flag) {
    if (flag == nullptr) return 0;
    const std::string file = SettingsFile();
    *flag = static_cast<int>(platform::win::profile::GetPrivateProfileIntA(kSection, name, 0, file.c_str()));
    return 1;
}

int SetFlag(const char* name, int flag) {
    const std::string file = SettingsFile();
    const std::string value = std::to_string(flag);
    return platform::win::profile::WritePrivateProfileStringA(kSection, name, value.c_str(), file.c_str());
}

// Every call runs guarded: a damaged file must not take the caller down with it.
template <class Work>
int Guarded(Work work) {
    // Changes made before an exception are not rolled back. Work that must be all or nothing has
    // to gather its results first, as RenderThumbnails does.
    try {
        return work() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

bool Usable(const LuskDocument* doc) { return doc != nullptr && doc->valid; }

// The /OpenAction from what was asked: the page, shown at the zoom (null keeps the
// viewer's). The zoom alone opens on the first page.
void WriteOpenAction(LuskDocument& doc) {
    // Needs at least one page, which Usable ensures through valid. After a zoom of 50 percent and
    // open page 2 the array is [third page, /XYZ, null, null, 0.5], whichever was set first.
    const int page = doc.openPage >= 0 ? doc.openPage : 0;
    QPDFObjectHandle action = QPDFObjectHandle::newArray();
    action.appendItem(doc.pages[page].getObjectHandle());
    action.appendItem(QPDFObjectHandle::newName("/XYZ"));
    // The two nulls are the left and top position, which the viewer then keeps as it has them.
    action.appendItem(QPDFObjectHandle::newNull());
    action.appendItem(QPDFObjectHandle::newNull());
    // Four decimals with trailing zeros trimmed: 33.3333 percent is written as 0.3333.
    action.appendItem(doc.zoom > 0.0 ? QPDFObjectHandle::newReal(doc.zoom, 4, true) : QPDFObjectHandle::newNull());
    doc.pdf.getRoot().replaceKey("/OpenAction", action);
}

// The page's /Rotate as 0, 90, 180 or 270, inherited from the page tree when the page has none.
int RotationOf(QPDFPageObjectHelper& page) {
    // The false asks for no private copy of a shared value, as it is only read here.
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const long long value = rotate.isInteger() ? rotate.getIntValue() : 0;
    // A remainder of a negative number is negative in C++, so 360 is added before the second one:
    // -90 gives 270, and 450 gives 90.
    return static_cast<int>(((value % 360) + 360) % 360);
}

// The longer side of a page's thumbnail in pixels, as viewers make them.
constexpr double kThumbSide = 106.0;

void QuietPoppler(const std::string&, void*) {}

// The document as it stands, unencrypted, for the renderer.
std::string Serialized(QPDF& pdf) {
    // The renderer cannot read libqpdf's objects, so it gets the document as bytes, with the
    // changes that are not saved yet.
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // An encrypted copy would ask for its password again, and RenderThumbnails turns a locked
    // document away.
    writer.setPreserveEncryption(false);
    writer.write();
    // The writer hands the buffer over to its caller, who has to delete it.
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// Every page's /Thumb: its content rendered unturned (a viewer turns the thumbnail with
// the page), white paper, 8-bit RGB with the longer side kThumbSide pixels. False, with
// no page changed, when a page cannot be rendered.
bool RenderThumbnails(LuskDocument& doc) {
    // Poppler reads this memory without copying it, so the string must outlive the document made
    // from it.
    const std::string bytes = Serialized(doc.pdf);
    // The handler holds for the whole process, not just for this document.
    poppler::set_debug_error_function(&QuietPoppler, nullptr);
    std::unique_ptr<poppler::document> rendered(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    // Page i of the renderer is paired with doc.pages[i] below, so the counts have to agree.
    if (!rendered || rendered->is_locked() || rendered->pages() != static_cast<int>(doc.pages.size())) return false;
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_bgr24);
    renderer.set_paper_color(0xFFFFFFFF);
    renderer.set_render_hint(poppler::page_renderer::antialiasing);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
    // The thumbnails are gathered here and attached after the loop, so a failure on a late page
    // leaves the earlier pages unchanged.
    std::vector<QPDFObjectHandle> thumbs;
    for (int i = 0; i < rendered->pages(); ++i) {
        std::unique_ptr<poppler::page> page(rendered->create_page(i));
        if (!page) return false;
        const poppler::rectf box = page->page_rect(poppler::crop_box);
        const double side = std::max(std::fabs(box.width()), std::fabs(box.height()));
        // The negated comparison also turns away a NaN, which would pass a test for side <= 0.
        if (!(side > 0) || !std::isfinite(side)) return false;
        // The renderer turns by the page's /Rotate itself: the opposite turn undoes it.
        static constexpr poppler::rotation_enum kUndo[4] = {poppler::rotate_0, poppler::rotate_270,
                                                            poppler::rotate_180, poppler::rotate_90};
        // A page turned by 90 has index 1 and is rendered with 270 more, which makes a full
        // circle.
        const int quarter = RotationOf(doc.pages[static_cast<std::size_t>(i)]) / 90;
        // At 72 dpi one PDF unit is one pixel. A page of 600 by 300 gets 72 * 106 / 600 = 12.72
        // dpi and comes out at 106 by 53 pixels.
        const double dpi = 72.0 * kThumbSide / side;
        const poppler::image image = renderer.render_page(page.get(), dpi, dpi, -1, -1, -1, -1, kUndo[quarter]);
        if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) return false;
        const int w = image.width(), h = image.height(), stride = image.bytes_per_row();
        std::string rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, '\0');
        const char* data = image.const_data();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Rows of the image may be padded, so they are stepped by stride, while the output
                // rows are packed at w * 3 bytes.
                const char* px = data + static_cast<std::ptrdiff_t>(y) * stride + x * 3;
                char* out = rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
                // The image holds blue, green, red; /DeviceRGB wants red first.
                out[0] = px[2], out[1] = px[1], out[2] = px[0];
            }
        }
        QPDFObjectHandle thumb = doc.pdf.newStream(rgb);
        QPDFObjectHandle dict = thumb.getDict();
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(w));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(h));
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        thumbs.push_back(thumb);
    }
    for (std::size_t i = 0; i < thumbs.size(); ++i) doc.pages[i].getObjectHandle().replaceKey("/Thumb", thumbs[i]);
    return true;
}

}  // namespace

// The static is built on the first call, even when threads arrive together. It belongs to the
// library and must not be deleted.
CLuskManager* CLuskManager::Instance() {
    static CLuskManager manager;
    return &manager;
}

LuskDocument* CLuskManager::OpenPDF(const char* path, const char* password) {
    if (path == nullptr) return nullptr;
    auto doc = std::make_unique<LuskDocument>();
    try {
        doc->pdf.setSuppressWarnings(true);
        // An empty password counts as none.
        doc->pdf.processFile(path, password != nullptr && *password != '\0' ? password : nullptr);
        doc->pages = QPDFPageDocumentHelper(doc->pdf).getAllPages();
        // A file without pages still gives a document, just not a valid one: the caller can ask
        // IsValidPDF and has to close it all the same.
        doc->valid = doc->pdf.getRoot().isDictionary() && !doc->pages.empty();
    } catch (...) {
        return nullptr;
    }
    return doc.release();
}

int CLuskManager::IsValidPDF(LuskDocument* doc) { return Usable(doc) ? 1 : 0; }

int CLuskManager::GetPDFPageCount(LuskDocument* doc) {
    return Usable(doc) ? static_cast<int>(doc->pages.size()) : 0;
}

int CLuskManager::SetPageOrientation(LuskDocument* doc, int page, int orientation) {
    if (!Usable(doc) || orientation != 1 || page < 0 || page >= static_cast<int>(doc->pages.size())) return 0;
    return Guarded([&] {
        QPDFPageObjectHelper& helper = doc->pages[page];
        const QPDFObjectHandle::Rectangle box = helper.getMediaBox().getArrayAsRectangle();
        // A box may name its corners in either order, hence the absolute values.
        double width = std::fabs(box.urx - box.llx);
        double height = std::fabs(box.ury - box.lly);
        const int rotation = RotationOf(helper);
        // The page is judged as it is shown: a box of 595 by 842 turned by 90 is seen as 842 by
        // 595, so it goes on to 180.
        if (rotation == 90 || rotation == 270) std::swap(width, height);
        // A square page stays as it is. The key is set on the page itself, so other pages that
        // inherit the same /Rotate do not turn with it.
        if (width > height) helper.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger((rotation + 90) % 360));
        return true;
    });
}

int CLuskManager::SetOpenPage(LuskDocument* doc, int page) {
    if (!Usable(doc) || page < 0 || page >= static_cast<int>(doc->pages.size())) return 0;
    return Guarded([&] {
        doc->openPage = page;
        WriteOpenAction(*doc);
        return true;
    });
}

int CLuskManager::SetPercentDisplay(LuskDocument* doc, double percent) {
    // The negated comparison refuses NaN too; infinity needs its own test.
    if (!Usable(doc) || !(percent > 0.0) || !std::isfinite(percent)) return 0;
    return Guarded([&] {
        doc->zoom = percent / 100.0;
        WriteOpenAction(*doc);
        return true;
    });
}

int CLuskManager::SetThumbnailState(LuskDocument* doc, int flag) {
    if (!Usable(doc)) return 0;
    return Guarded([&] {
        QPDFObjectHandle root = doc->pdf.getRoot();
        if (flag != 0) {
            // Rendering comes first, so a failure leaves the panel request as it was.
            if (!RenderThumbnails(*doc)) return false;
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseThumbs"));
        } else {
            QPDFObjectHandle mode = root.getKey("/PageMode");
            // Only the thumbnails request is taken away; another mode, such as the layers panel,
            // stays.
            if (mode.isName() && mode.getName() == "/UseThumbs") root.removeKey("/PageMode");
            for (QPDFPageObjectHelper& page : doc->pages) page.getObjectHandle().removeKey("/Thumb");
        }
        return true;
    });
}

int CLuskManager::SavePDF(LuskDocument* doc, const char* path) {
    if (!Usable(doc) || path == nullptr || *path == '\0') return 0;
    return Guarded([&] {
        QPDFWriter writer(doc->pdf);
        // libqpdf fetches objects from the opened file as it needs them, and the target may be
        // that very file, so the result is built whole in memory before anything is written.
        writer.setOutputMemory();
        writer.write();
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        const std::string_view data(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        return platform::files::WriteFileAtomic(path, data, 0666) == platform::files::FileError::Ok;
    });
}

void CLuskManager::ClosePDF(LuskDocument* doc) { delete doc; }

// atoi stops at the first dot, so "11.3.0" counts as 11.
int CLuskManager::IsValidVersion() {
    // Pages through the page helpers and writing to memory came with version 10.
    return std::atoi(QPDF::QPDFVersion().c_str()) >= 10 ? 1 : 0;
}

// These key names are what existing settings files hold; under a changed name a stored flag would
// read as 0 again.
int CLuskManager::GetSettingOpenFirstPage(int* flag) { return GetFlag("OpenFirstPage", flag); }
int CLuskManager::SetSettingOpenFirstPage(int flag) { return SetFlag("OpenFirstPage", flag); }
int CLuskManager::GetSetting100PercentDisplay(int* flag) { return GetFlag("100PercentDisplay", flag); }
int CLuskManager::SetSetting100PercentDisplay(int flag) { return SetFlag("100PercentDisplay", flag); }
int CLuskManager::GetSettingThumbEmbedded(int* flag) { return GetFlag("ThumbEmbedded", flag); }
int CLuskManager::SetSettingThumbEmbedded(int flag) { return SetFlag("ThumbEmbedded", flag); }
int CLuskManager::GetSettingAllPageVertical(int* flag) { return GetFlag("AllPageVertical", flag); }
int CLuskManager::SetSettingAllPageVertical(int flag) { return SetFlag("AllPageVertical", flag); }
