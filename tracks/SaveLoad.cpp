#include "tracks/SaveLoad.h"

#include "stage/SceneController.h"

namespace Orvane::Toppleyard {

void SaveLoad::Awake() {
    controller = world().FindObjectOfType<SceneController>();
    path = world().dataFolder;
}

std::string SaveLoad::FullPath(const std::string& filename, bool addPath) const {
    return addPath ? path + "/" + filename : filename;
}

ty::FileResult SaveLoad::Save(const std::string& filename, const std::string& data,
                              bool addPath) {
    auto r = ty::WriteFileAtomic(FullPath(filename, addPath), data);
    if (!r.ok) world().log().Error(r.error);
    return r;
}

ty::FileReadResult SaveLoad::Load(const std::string& filename, bool addPath) {
    return ty::ReadTextFile(FullPath(filename, addPath));
}

ty::FileResult SaveLoad::SaveTemp(const std::string& data) { return Save(tempFile, data, true); }

ty::FileReadResult SaveLoad::LoadTemp() { return Load(tempFile, true); }

bool SaveLoad::TempExists() const { return ty::FileExists(FullPath(tempFile, true)); }

std::vector<std::string> SaveLoad::GetSceneList() {
    auto listed = ty::ListFiles(path, ".scene");
    lastListError_ = listed.ok ? std::string() : listed.error;
    if (!listed.ok) world().log().Error(listed.error);
    return listed.names;
}

}  // namespace Orvane::Toppleyard
