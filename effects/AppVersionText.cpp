#include "effects/AppVersionText.h"

#include <string>

#include "platform/Version.h"

namespace Orvane {

void AppVersionText::Start() {
    if (!version) version = GetComponent<ty::ui::Label>();
    if (!version) return;
    std::string text = "v";
    text.append(ty::AppVersion());
    version->text = std::move(text);
}

}  // namespace Orvane
