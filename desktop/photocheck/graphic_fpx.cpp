#include "desktop/photocheck/graphic_fpx.h"

const vcl::TGraphicClassInfo TGraphicFPX::ClassInfo{"TGraphicFPX", &TGraphicIK5::ClassInfo,
                                                    &vcl::MakeGraphic<TGraphicFPX>};

TGraphicFPX::TGraphicFPX() {
    // The kit's FlashPix kinds; a file the kit reports as any other kind stays empty.
    FAcceptedTypes.reset();
    for (int kind : {16, 17, 18}) FAcceptedTypes.set(static_cast<std::size_t>(kind));
}

void TGraphicFPX::RegisterFormats() {
    RegisterFormat("fpx", "FlashPix ファイル", true, &ClassInfo);
}
