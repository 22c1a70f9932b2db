#include "desktop/inspector/model/masters/target_drawings.h"

TTargetDrawingManager::TTargetDrawingManager()
    : TargetKshs(std::make_unique<TDrawKshList>()), Masters(std::make_unique<TMasterManager>()) {
    Masters->SetFolder(GetSystemMasterFolder());
    Masters->Open();
    Masters->Load();
    KshNumbers = std::make_unique<TKshNumberManager>();
}

TTargetDrawingManager::~TTargetDrawingManager() {
    KshNumbers.reset();
    Masters->Close();
    Masters.reset();
    TargetKshs.reset();
}

TKshFieldList* TTargetDrawingManager::GetKshFieldList() const {
    return Masters->Stds->GetKshList(StdID);
}

bool TTargetDrawingManager::AddTarget(const std::string& Number) {
    TKshFieldList* kshs = GetKshFieldList();
    TKshField* ksh = kshs ? kshs->FindByNumber(Number) : nullptr;
    if (!ksh) return false;
    AddKsh(*ksh);
    return true;
}

void TTargetDrawingManager::AddKsh(const TKshField& Ksh) {
    TDrawKshInfo* info = TargetKshs->Add();
    info->WorkType = Ksh.Number;
    info->Summary = Ksh.Name;
    info->Declared = Ksh.Attr != 0;
    for (const auto& drawing : Ksh.Drawings->Items) {
        TDrawKindInfo* kind = info->Kinds.Add();
        kind->Code = drawing->Kind;
        kind->Summary = drawing->Name;
        kind->IsAdditional = drawing->Attr != 0;
    }
}
