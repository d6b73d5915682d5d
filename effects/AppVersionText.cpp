#include "effects/AppVersionText.h"

#include <string>

#include "platform/Version.h"

namespace Orvane {

void AppVersionText::Start() {
    if (!version) version = GetComponent<ty::ui::Label>();
    if (version) version->text = "v" + std::string(ty::AppVersion());
}

}  // namespace Orvane
