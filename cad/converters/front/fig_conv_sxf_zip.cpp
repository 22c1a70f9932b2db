// The zipped SXF member's working folder of renamed pictures.
#include <unistd.h>

#include <string>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/util/path_string.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"

namespace files = platform::files;

// Ends in a slash, because callers append the file name directly.
std::string CZuCvFigConvSXFZIP::WorkingFolder() {
    // One folder per process: saves of other processes never see, or delete, ours.
    return qoGetTempPath().str() + "SXFZIP/" + std::to_string(static_cast<long>(getpid())) + "/";
}

// Puts one picture into the working folder under its new name and reports that place in result.
// The save path is not used. On 0, result is left untouched and nothing is recorded for deletion.
int CZuCvFigConvSXFZIP::ArrangePicutre(const char*, const char* fileName, CQoPicture* picture, CQoPathString* result) {
    if (picture == nullptr || result == nullptr || fileName == nullptr) return 0;
    const std::string folder = WorkingFolder();
    if (!files::FolderExists(folder)) files::CreateFolders(folder);
    const std::string target = folder + fileName;
    const char* own = picture->GetFileName();
    if (own != nullptr && files::FileExists(own)) {
        // The false lets the copy replace an older file of the same name.
        if (files::CopyFile(own, target, false) != files::FileError::Ok) {
            cad::util::DebugOutput("CZuCvFigConvSXFZIP::ArrangePicutreで画像コピーに失敗!!\n");
            return 0;
        }
    } else if (picture->Save(target.c_str()) == 0) {
        cad::util::DebugOutput("CZuCvFigConvSXFZIP::ArrangePicutreで画像保存生成に失敗!!\n");
        return 0;
    }
    // Recorded only once the file is in place, so the clean-up deletes what this object put there
    // and nothing else.
    placedFiles.push_back(target);
    result->SetDir(folder.c_str(), 1);
    result->SetFname(fileName, 1);
    return 1;
}

// Names the archive alone; the pictures lie in the working folder, where they overwrite no file of
// the user.
void CZuCvFigConvSXFZIP::GetSaveFileList(CQoFig&, const char* path, CQoConverter&, CStringList* list) {
    if (list != nullptr && path != nullptr) list->AddTail(path);
}

// After a result other than 0 the pictures stay where they are, and DoSaveConverted removes them
// later.
int CZuCvFigConvSXFZIP::DoSaveConvert(const char* path, CQoFig& fig, CQoConverter& converter) {
    const int result = CZuCvFigConvSXF::DoSaveConvert(path, fig, converter);
    // A stopped save writes nothing: the pictures placed for it go at once.
    if (result == 0) EmptyWorkingFolder();
    return result;
}

// The folder is emptied after the base class has finished and whatever it answered, so a failed
// save leaves no pictures either.
int CZuCvFigConvSXFZIP::DoSaveConverted(const char* path, CQoFig& fig, CQoConverter& converter) {
    const int result = CZuCvFigConvSXF::DoSaveConverted(path, fig, converter);
    EmptyWorkingFolder();
    return result;
}

// Deletes the recorded files but neither the folder nor its sub-folders. Clearing the list makes a
// second call do nothing.
void CZuCvFigConvSXFZIP::EmptyWorkingFolder() {
    for (const std::string& file : placedFiles) files::DeleteFile(file);
    placedFiles.clear();
}
