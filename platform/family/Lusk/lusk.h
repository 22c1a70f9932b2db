// The product family's PDF library as the converter front calls it after a PDF has been
// written: it opens the file, sets how a viewer opens it (the page shown first, the zoom,
// the thumbnails panel, every page upright) and saves it back in place. Four flags that
// say which of these the user wants are kept in "Lusk/Lusk.ini" of the user's config
// folder. Built on libqpdf; the thumbnails are rendered by poppler.
#pragma once


// An open document; made by OpenPDF, ended by ClosePDF.
struct LuskDocument;

class CLuskManager {
public:
    static CLuskManager* Instance();

    // Null when the file cannot be read as a PDF (a wrong password included).
    LuskDocument* OpenPDF(const char* path, const char* password);
    // Whether the document was read whole: a catalog with a page tree of at least a page.
    int IsValidPDF(LuskDocument* doc);
    // The pages, 0 for a null or invalid document.
    int GetPDFPageCount(LuskDocument* doc);
    // Orientation 1 turns the page (0-based) upright when it is shown wider than high, by
    // a quarter turn more of its /Rotate; others are refused.
    int SetPageOrientation(LuskDocument* doc, int page, int orientation);
    // The page (0-based) that a viewer opens on.
    int SetOpenPage(LuskDocument* doc, int page);
    // The zoom a viewer opens with, in percent (above 0); on the open page, else the first.
    int SetPercentDisplay(LuskDocument* doc, double percent);
    // Nonzero: every page gets its thumbnail, rendered from the pages as they stand, and a
    // viewer opens with the thumbnails panel; 0 takes the thumbnails and that request away.
    // 0 when a page cannot be rendered, the document then unchanged.
    int SetThumbnailState(LuskDocument* doc, int flag);
    // Writes the document to a temporary file beside the path and renames it into place.
    int SavePDF(LuskDocument* doc, const char* path);
    void ClosePDF(LuskDocument* doc);
    // Whether the PDF library underneath is a version this library was made for.
    int IsValidVersion();

    // The four flags: getters fill the flag (0 when never set) and answer nonzero; setters
    // store it and answer nonzero when the settings file was written.
    int GetSettingOpenFirstPage(int* flag);
    int SetSettingOpenFirstPage(int flag);
    int GetSetting100PercentDisplay(int* flag);
    int SetSetting100PercentDisplay(int flag);
    int GetSettingThumbEmbedded(int* flag);
    int SetSettingThumbEmbedded(int flag);
    int GetSettingAllPageVertical(int* flag);
    int SetSettingAllPageVertical(int flag);

private:
    CLuskManager() = default;
};
