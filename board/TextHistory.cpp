/*
 * Push splits a new text against the cached top, and pop rebuilds the text below by replaying
 * tails from the nearest checkpoint. After each call the cache equals the text of the last entry,
 * and the prefix comparison in push depends on that.
 */
#include "board/TextHistory.h"

#include <algorithm>

#include "platform/Assert.h"

namespace Orvane::Toppleyard {

void TextHistory::push(std::string text) {
    Entry e;
    if (entries_.empty() || entries_.size() % kCheckpointEvery == 0) {
        e.checkpoint = true;
        e.tail = text;
    } else {
        const std::size_t limit = std::min(top_.size(), text.size());
        std::size_t p = 0;
        // Compare in blocks first; texts are long and mostly equal.
        while (p + 64 <= limit && top_.compare(p, 64, text, p, 64) == 0) p += 64;
        while (p < limit && top_[p] == text[p]) ++p;
        // With "abcd" on top, pushing "abxy" stores prefix 2 and tail "xy".
        e.prefix = p;
        e.tail = text.substr(p);
    }
    entries_.push_back(std::move(e));
    top_ = std::move(text);
}

std::string TextHistory::pop() {
    TY_ASSERT(!entries_.empty(), "check empty() before pop(): the history holds no text");
    if (entries_.empty()) return {};
    std::string out = std::move(top_);
    entries_.pop_back();
    top_ = entries_.empty() ? std::string() : Rebuild(entries_.size() - 1);
    return out;
}

std::string TextHistory::Rebuild(std::size_t i) const {
    // Entry 0 is a checkpoint, so this walk ends: entry 70 starts from 64 and replays six tails,
    // and 63 is the most that can be needed.
    std::size_t start = i;
    while (!entries_[start].checkpoint) --start;
    std::string text = entries_[start].tail;
    for (std::size_t j = start + 1; j <= i; ++j) {
        // This only shortens, because the prefix was measured within the text of the entry below.
        text.resize(entries_[j].prefix);
        text += entries_[j].tail;
    }
    return text;
}

void TextHistory::clear() {
    entries_.clear();
    top_.clear();
}

std::size_t TextHistory::StoredBytes() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.tail.capacity() + sizeof(Entry);
    return n;
}

}  // namespace Orvane::Toppleyard
