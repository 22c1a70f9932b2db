// The library's process-wide state, destroyed when the library detaches: each step
// deletes the objects of one group of units, clears their getters' pointers and puts
// their other process-wide values back to their start, as a library that is loaded again
// starts with them.
#pragma once

void ZuCvUnloadStringTables();     // CZuCvConsts, CZuCvRoadConsts
void ZuCvUnloadRegistryObjects();  // CZuRegFlagReader, CZuSysDataManager
void ZuCvUnloadSystemHelpers();    // CFirstStart, LoadAppCond
void ZuCvUnloadTextHelpers();      // the 64-bit hash's repeat state
void ZuCvUnloadEnvironment();      // the once-flag of the database folder setting
void ZuCvUnloadZipHelper();        // CZuZipHelper::Instance
void ZuCvUnloadFontList();         // GetZuCvFonts' list
void ZuCvUnloadRoadData();        // the route settings (written back) and the route XML document
void ZuCvUnloadBindings();        // the outside-library bindings and the project data
// The automation names "AutZuCvFig", "AutZuCvLayer", "AutZuCvLayerCtrl", "AutZuCvSheet" and
// "AutZuCvSheetCtrl": withdrawn from the kernel's collection at unload, entered again when
// the library attaches anew.
void ZuCvUnloadAutomationNames();
void ZuCvReloadAutomationNames();
