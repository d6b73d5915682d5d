#include <cstdio>
#include <string>

#include "platform/Version.h"

int main() {
    std::printf("toppleyard %s\n", std::string(ty::AppVersion()).c_str());
    return 0;
}
