// Structure-drawing data: the twin of the sketch maps in a ".Kz0"/".Kz1" pair. The head
// file adds the paper code (line 4, also the data number) and the print form's name
// (line 5), and holds the page size undivided; record coordinates are the number / 100
// rounded with halves to even, and the arrow lengths are whole five-character numbers.
// Pens scale plainly with Scale; in black and white every fill and painted arrowhead is
// white. With ShowForm and UseForm the print form is laid under the drawing, fitted into
// the output box as the page (page sizes in 0.1 mm).
#pragma once

#include <memory>
#include <string>

#include "desktop/photocheck/form_ovr.h"
#include "desktop/photocheck/ryakuzu.h"

class TKOZ : public TRKZ {
public:
    void PrepareExtCanvas(TExtCanvas* Canvas, int Mode, int Left, int Top, int Right, int Bottom) override;
    // Also reads the paper code and form name and, with UseForm, the print form.
    void LoadFromFiles(const std::string& BaseName, vcl::TStrings& Lines, int& Height, int& Width) override;
    std::string HeadExtension() const override { return "Kz0"; }
    void Draw() override;
    int PenWidth(int Width) const override;
    // The form file of FormName under the program's "Koz/Prt/Frm" folder, or the
    // "X990000" form when it is absent (FormName then becomes "X990000"). EFOpenError
    // when neither can be read.
    void LoadForm();
    // Draws FormLines in grey, scaled from the form's paper to PaperCode and fitted into
    // the box; nothing when a page size is 0. The canvas's origin and unit come back.
    void DrawFormOverlay();
    // The folder of the print forms (the program's own folder by default).
    std::string FormFolder;

    int PaperCode = 0;
    std::string FormName;
    TExtStringList FormLines;
    bool UseForm = true;
    bool ShowForm = false;
    // Made at the first overlay: listing the installed faces is not free.
    std::unique_ptr<TFormOvr> FormOvr;

protected:
    int Units(const std::string& Line, int Column) const override;
    void ReadArrow(const std::string& Line, char Code, double& Length, double& Angle, int& Paint) const override;
    void ApplyBrush(COLORREF Colour, vcl::TBrushStyle Style, bool Arrowhead) override;
};

class TGraphicKOZ : public TGraphicRKZ {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    // The preview neither loads nor draws print forms.
    TGraphicKOZ();
    // "kz0" in the graphic registry; "kz1" and "kz2" with the picture class.
    static void RegisterFormats();
    // The title and data number come from the ".kz0" file.
    void LoadFromFile(const std::string& FileName) override;
};
