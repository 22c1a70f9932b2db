// CZuCvPictureRec: the kernel's picture written as a converter record (data type 206 on
// the picture's node, on the sheet of its database), and whether a picture is
// monochrome.
#pragma once

#include <cstdint>

#include "cad/kernel/image/qo_picture.h"

class CQoDtbCtrl;
class CQoDtbRecord;

inline constexpr int kZuCvPictureDataType = 206;
// Set in the database number: the picture's own element is updated instead of one added.
inline constexpr int kZuCvPictureUpdate = 0x10000;

class CZuCvPictureRec : public CQoPicture {
    VT_DECLARE_DYNCREATE(CZuCvPictureRec)

public:
    CZuCvPictureRec() = default;
    explicit CZuCvPictureRec(CQoDtbRecord* record) : CQoPicture(record) {}
    ~CZuCvPictureRec() override = default;

    // Fresh converter base information and data type 206 on the record; 0 when the base
    // information cannot be written.
    static int SetInitRecData(CQoDtbRecord* record);
    // Writes the picture (updating element elemNo when kZuCvPictureUpdate is in dtbNo),
    // then makes the written node a converter record of the database's sheet. The write's
    // result: the record number, or 0 or -1 as the kernel's write.
    long ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t elemNo);
    long ZuCvUpdate(CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t elemNo) {
        return ZuCvWrite(ctrl, dtbNo | kZuCvPictureUpdate, elemNo);
    }
    // A one-bit TIFF whose information carries a version, or a BMP or version-less TIFF
    // whose loaded image is a bitmap of one bit per pixel. The image is loaded into a
    // temporary picture when this one holds none; 0 when none can be had.
    int IsMonoColor();
    static int IsMonoColor(CQoDtbRecord* record);
};
