/*
 * Writes a kernel picture and then marks the written node as a converter record, with
 * SetInitRecData passed as the callback that stamps the data type. The monochrome test looks at
 * the format and version first and opens the image only when those do not settle it.
 */
#include "cad/converters/records/zucv_picture_rec.h"

#include "cad/converters/records/zucv_rec_block.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "platform/gdi/gdi.h"

VT_IMPLEMENT_DYNCREATE(CZuCvPictureRec, CQoPicture)

int CZuCvPictureRec::SetInitRecData(CQoDtbRecord* record) {
    if (record == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*record);
    if (!view.InitZuCvBaseInfo()) return 0;
    view.SetZuCvDataType(kZuCvPictureDataType);
    return 1;
}

long CZuCvPictureRec::ZuCvWrite(CQoDtbCtrl* ctrl, int dtbNo, std::uint32_t elemNo) {
    if (ctrl == nullptr) return 0;
    if ((dtbNo & kZuCvPictureUpdate) != 0) SetElemNo(static_cast<long>(elemNo));
    const long recNo = Write(ctrl, dtbNo, 0);
    // Write needs the update flag, but the node is looked up by the plain number: 0x10003 becomes
    // 3.
    carrowby::MakeWrittenNodeConverter(ctrl, dtbNo & ~kZuCvPictureUpdate, recNo, &SetInitRecData);
    return recNo;
}

namespace {

int IsOneBitBitmap(HGDIOBJ image) {
    if (image == nullptr || GetObjectType(image) != OBJ_BITMAP) return 0;
    BITMAP bm{};
    return GetObjectA(image, sizeof bm, &bm) != 0 && bm.bmBitsPixel == 1 ? 1 : 0;
}

}  // namespace

int CZuCvPictureRec::IsMonoColor() {
    const _PictureInfo* info = GetInfo();
    if (info->Format == kPictureTiffMono && info->Version != 0) return 1;
    const bool candidate = info->Format == kPictureBmp || info->Format == kPictureTiffMono;
    if (HGDIOBJ image = GetDrawHandle(); image != nullptr) return candidate ? IsOneBitBitmap(image) : 0;
    if (GetRecord() == nullptr) return 0;
    // A separate picture does the loading, so this one is left without an image as before.
    CQoPicture loaded(GetRecord());
    if (loaded.Load(nullptr, 0, 0) != 0) return 0;
    return candidate ? IsOneBitBitmap(loaded.GetDrawHandle()) : 0;
}

int CZuCvPictureRec::IsMonoColor(CQoDtbRecord* record) {
    if (record == nullptr) return 0;
    CZuCvPictureRec picture(record);
    return picture.IsMonoColor();
}
