// Throws through a frame with a destructor and catches by base class; exits 0
// only when the destructor ran and the message arrived whole.
#include <cstdio>
#include <stdexcept>
#include <string>

static int unwound = 0;

struct Guard {
    ~Guard() { ++unwound; }
};

static int parse(const std::string& text) {
    Guard guard;
    if (text.empty() || text[0] < '0' || text[0] > '9')
        throw std::invalid_argument("not a number: " + text);
    return text[0] - '0';
}

int main() {
    try {
        parse("x7");
    } catch (const std::exception& e) {
        std::printf("caught \"%s\", %d frame unwound\n", e.what(), unwound);
        return std::string(e.what()) == "not a number: x7" && unwound == 1 ? 0 : 1;
    }
    return 1;
}
