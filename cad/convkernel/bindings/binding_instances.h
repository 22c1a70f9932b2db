// The process-wide objects of the outside-library bindings, deleted (and their getters'
// pointers cleared) when the converter kernel unloads; ZuCvUnloadBindings runs them all.
#pragma once

void ZuCvUnloadTollary();        // GetZuTollary
void ZuCvUnloadSmallBindings();  // GetTrxUtils, GetImportLdDataManager, ...
void ZuCvUnloadViewerBindings(); // the three-dimensional viewer bindings
void ZuCvUnloadKoshuManager();   // CZuKoshuManager::Instance
void ZuCvUnloadCoordManager();   // CZuXYHCoordManager::Instance
void ZuCvUnloadDataManager();   // GetZuCvDataManager
void ZuCvUnloadHarbinet();       // CZuHarbinetManager::GetInstance
