#pragma once
// A stack of whole layout texts stored compactly. Consecutive entries of an
// edit history share almost all of their text (each edit appends a few
// records), so an entry keeps only what differs from the entry below it: the
// length of their common prefix and its own tail. Every kCheckpointEvery-th
// entry keeps its whole text, which bounds the work of rebuilding a text.
// Pop and top give back exactly the text that was pushed.

#include <cstddef>
#include <string>
#include <vector>

namespace Orvane::Toppleyard {

class TextHistory {
public:
    static constexpr std::size_t kCheckpointEvery = 64;

    void push(std::string text);
    // The top text; the stack must not be empty.
    const std::string& top() const { return top_; }
    // Removes and returns the top text; the stack must not be empty (checked;
    // without checks an empty stack gives "" and stays empty).
    std::string pop();
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void clear();

    // Bytes held by the stored entries (not counting the cached top).
    std::size_t StoredBytes() const;

private:
    struct Entry {
        std::size_t prefix = 0;  // characters shared with the entry below
        std::string tail;        // the rest; the whole text for a checkpoint
        bool checkpoint = false;
    };
    // Rebuilds the text of entry i.
    std::string Rebuild(std::size_t i) const;

    std::vector<Entry> entries_;
    std::string top_;  // the whole text of the top entry
};

}  // namespace Orvane::Toppleyard
