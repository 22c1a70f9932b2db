/* The flat interface of the drawing view and convert library Yarrow: numbered figure
 * slots over the converter kernel, with loading, drawing, layer names, zip archives and
 * conversions. The library implements these functions and exports them under their
 * plain names; the desktop programs never link it, they load it at run time and look
 * the names up (desktop/common/bindings). This header is the one that both sides share.
 *
 * Conventions of every function:
 * - integers are signed 32-bit, colours 0x00BBGGRR in 32 bits, coordinates doubles in
 *   drawing units (millimetres);
 * - narrow texts are zero-terminated CP932, owned by the caller and valid for the call;
 *   wide texts (paths) are zero-terminated UTF-16 (char16_t);
 * - window and device-context handles are opaque to the library's callers;
 * - a slot is the number of a figure of the library's process-wide figure manager, -1
 *   meaning no slot;
 * - no C++ exception leaves a function, and every function first puts the floating-point
 *   unit into its default state.
 */
#ifndef CAD_DRAWINGAPI_GCDLL_H
#define CAD_DRAWINGAPI_GCDLL_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GcdllWindow* GCDLL_HWND;
typedef struct GcdllDeviceContext* GCDLL_HDC;

/* Called once per layer name by GCDLL_LoadLayerName with the caller's value; a result
 * above 0 stops the enumeration. The value is pointer-sized so that a caller can hand
 * its own object through. */
typedef int32_t (*GCDLL_LayerNameCallback)(const char* name, intptr_t value);

typedef struct GCDLL_DPoint {
    double x;
    double y;
} GCDLL_DPoint;

/* The DXF/DWG output options (276 bytes, the caller's). */
typedef struct GCDLL_ACadProperty {
    int32_t kind;              /* non-zero DWG, 0 DXF */
    int32_t mask;              /* bit 0 version, bit 1 template, bit 2 shape reading */
    int32_t version;           /* version index 0 to 5 */
    char templatePath[260];    /* zero-terminated CP932 */
    int32_t readShape;         /* shape-reading value */
} GCDLL_ACadProperty;

/* ---- Figure slots, loading, saving and converting ---- */
int32_t GCDLL_GetFreeFigNo(void);
int32_t GCDLL_Load(int32_t slot, const char16_t* path);
int32_t GCDLL_Close(int32_t slot);
int32_t GCDLL_Save(int32_t slot, const char16_t* path);
int32_t GCDLL_Convert(const char16_t* source, const char16_t* destination);
int32_t GCDLL_SetLoadMode(int32_t mode);
int32_t GCDLL_GetLoadMode(void);
/* What the slot's last load left out of its drawing, as the converter that read it
 * counts: the table entries, assemblies and features it passed over (0: read whole), -1
 * when the file did not open, -2 when the converter does not count (or the slot holds
 * no load). The read of a drawing is not repeated to learn it. */
int32_t GCDLL_GetReadFaults(int32_t slot);

/* ---- Drawing into a window; rectangles in device units ---- */
int32_t GCDLL_Draw(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left, int32_t top,
                   int32_t right, int32_t bottom);
int32_t GCDLL_Matching(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left, int32_t top,
                       int32_t right, int32_t bottom);
int32_t GCDLL_Fit(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left, int32_t top,
                  int32_t right, int32_t bottom);
int32_t GCDLL_PaperOrg(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left, int32_t top,
                       int32_t right, int32_t bottom);
int32_t GCDLL_PaperOrgNonMargin(int32_t slot, GCDLL_HWND window, GCDLL_HDC dc, int32_t left,
                                int32_t top, int32_t right, int32_t bottom);
int32_t GCDLL_ReDraw(int32_t slot, GCDLL_HDC dc, int32_t left, int32_t top, int32_t right,
                     int32_t bottom, int32_t keep);
int32_t GCDLL_Zoom(int32_t slot, GCDLL_HDC dc, double factor, int32_t x, int32_t y);
int32_t GCDLL_Scroll(int32_t slot, GCDLL_HDC dc, int32_t dx, int32_t dy);
int32_t GCDLL_GetElemMinMax(int32_t slot, double* x0, double* y0, double* x1, double* y1);
int32_t GCDLL_GetMinMax(int32_t slot, double* x0, double* y0, double* x1, double* y1);
int32_t GCDLL_GetPaperSize(int32_t slot, double* x0, double* y0, double* x1, double* y1);
int32_t GCDLL_GetPaperSizeActiveSheet(int32_t slot, GCDLL_DPoint* p0, GCDLL_DPoint* p1,
                                      GCDLL_DPoint* p2, GCDLL_DPoint* p3);
int32_t GCDLL_CadToClient(int32_t slot, double x, double y, int32_t* column, int32_t* row);
int32_t GCDLL_ClientToCad(int32_t slot, int32_t column, int32_t row, double* x, double* y);
int32_t GCDLL_hasPictureElem(int32_t slot);

/* ---- Display options (process-wide; a slot argument is not used) and colours ---- */
int32_t GCDLL_SetBkColor(int32_t slot, uint32_t colour);
int32_t GCDLL_GetBkColor(int32_t slot, uint32_t* colour);
int32_t GCDLL_SwapColor(int32_t slot, uint32_t colour1, uint32_t colour2);
int32_t GCDLL_TranslateColor(int32_t slot, uint32_t from, uint32_t to);
int32_t GCDLL_SetPenColor(int32_t slot, int32_t pen, uint32_t colour, int32_t width);
int32_t GCDLL_UsePenColor(int32_t slot, int32_t value);
int32_t GCDLL_RegisterDialog(int32_t value);
int32_t GCDLL_SetDXFPen(int32_t a, int32_t b, int32_t c);
int32_t GCDLL_SetDXFStyle(int32_t a, int32_t b, int32_t c);
int32_t GCDLL_SetLineStyle(int32_t a, int32_t b, int32_t c);
int32_t GCDLL_SetLineStyleEx(int32_t a, int32_t b, int32_t c);
int32_t GCDLL_SetLineStyleScale(int32_t a, int32_t b, int32_t c);
int32_t GCDLL_SetFont(int32_t a, int32_t b);
int32_t GCDLL_SetFontEx(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
int32_t GCDLL_Initialize(int32_t callerCode);
int32_t GCDLL_SetBkReverseMode(int32_t mode);
int32_t GCDLL_SetDisplayPenWidth(int32_t value);
int32_t GCDLL_IsDisplayPenWidth(void);
int32_t GCDLL_SetPenWidthDetail(int32_t value);
int32_t GCDLL_IsPenWidthDetail(void);
int32_t GCDLL_SetFrameDraw(int32_t value);
int32_t GCDLL_IsFrameDraw(void);
int32_t GCDLL_SetDisplayLinePitch(int32_t value);
int32_t GCDLL_IsDisplayLinePitch(void);
int32_t GCDLL_SetWhiteFillWhiteDraw(int32_t value);
int32_t GCDLL_IsWhiteFillWhiteDraw(void);
int32_t GCDLL_SetDrawOrder(int32_t slot, int32_t value);
int32_t GCDLL_GetDrawOrder(int32_t slot);
int32_t GCDLL_SetMonoTone(int32_t slot, int32_t value);
int32_t GCDLL_GetMonoTone(int32_t slot);
int32_t GCDLL_SetDrawFillElem(int32_t slot, int32_t value);
int32_t GCDLL_GetDrawFillElem(int32_t slot);
int32_t GCDLL_SetLayerDrawMode(int32_t slot, int32_t value);
int32_t GCDLL_GetLayerDrawMode(int32_t slot);
int32_t GCDLL_SetDrawBack(int32_t slot, int32_t value);
int32_t GCDLL_IsDrawBack(int32_t slot);

/* ---- Layer names and figure names ----
 * GCDLL_GetLayerName: without a buffer stores the name's length (no terminator) in
 * *size and gives 1; with a buffer copies at most *size bytes (never half a character)
 * and gives 1 when the name is at least *size bytes long, else stores the length and
 * gives 0. GCDLL_GetFigName needs a buffer of 257 bytes; the FromFigNo functions give
 * the length for a null buffer, so that the caller sizes it (length + 1). */
int32_t GCDLL_GetLayerCount(int32_t slot);
int32_t GCDLL_GetLayerName(int32_t slot, int32_t index, char* buffer, int32_t* size);
int32_t GCDLL_LoadLayerName(const char* path, GCDLL_LayerNameCallback callback, intptr_t value);
int32_t GCDLL_GetFigName(const char16_t* path, char* buffer);
int32_t GCDLL_GetFigNameFromFigNo(int32_t slot, char* buffer);
int32_t GCDLL_GetOutLineFromFigNo(int32_t slot, char* buffer);
int32_t GCDLL_SetFigName(const char16_t* path, const char* name);

/* ---- Highlighting texts: count texts, each with one colour ---- */
int32_t GCDLL_SetFillTexts(int32_t slot, const char* const* texts, const int32_t* colours,
                           int32_t count);

/* ---- Zip archives ---- */
int32_t GCDLL_DoCompress(const char16_t* source, const char16_t* archive);
int32_t GCDLL_DoCompressFolder(const char16_t* folder, const char16_t* archive);
int32_t GCDLL_DoDecompress(const char16_t* archive, const char16_t* folder);

/* ---- DXF/DWG versions; name lists end every name with CR LF ---- */
int32_t GCDLL_DoACadConvert(const char* source, const char* destination, int32_t version,
                            int32_t kind);
int32_t GCDLL_DoACadVerCheck(const char* path);
int32_t GCDLL_GetACadProperty(GCDLL_ACadProperty* property);
int32_t GCDLL_SetACadProperty(GCDLL_ACadProperty* property);
int32_t GCDLL_GetACadSupportVersions(int32_t kind, int32_t* mask);
int32_t GCDLL_GetACadSupportVerNames(int32_t kind, char* buffer);
int32_t GCDLL_GetSupportACadConverterVersions(int32_t* mask);
int32_t GCDLL_GetSupportACadConverterVerNames(char* buffer);
int32_t GCDLL_IsACadConvert(void);
int32_t GCDLL_IsACadPaperArea(int32_t value);

/* ---- Sketch maps; target is a buffer of 260 bytes ---- */
int32_t GCDLL_ConvertRk0(const char* source, char* target);
int32_t GCDLL_IsSameConvertRk0Data(const char16_t* drawing1, const char16_t* drawing2);

#ifdef __cplusplus
}  /* extern "C" */

#include <cstddef>
static_assert(sizeof(GCDLL_ACadProperty) == 276);
static_assert(offsetof(GCDLL_ACadProperty, templatePath) == 12);
static_assert(offsetof(GCDLL_ACadProperty, readShape) == 272);
#endif

#endif /* CAD_DRAWINGAPI_GCDLL_H */
