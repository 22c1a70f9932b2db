// The print surface of a real job: the drawing canvas on the process's printer, A4
// landscape in character cells.
#pragma once

#include <memory>

#include "desktop/inspector/app/print_surface.h"

class TExtCanvas;

class TCanvasPrintSurface : public TPrintSurface {
public:
    TCanvasPrintSurface();
    ~TCanvasPrintSurface() override;

    void BeginJob() override;
    void NewPage() override;
    void EndJob() override;
    bool Failed() const override { return failed_; }
    void SetPenWidth(int Width) override;
    void Line(double X1, double Y1, double X2, double Y2) override;
    void Text(double X, double Y, double Width, int Align, const std::string& Text) override;

private:
    std::unique_ptr<TExtCanvas> canvas_;
    bool printing_ = false;
    bool failed_ = false;
};
