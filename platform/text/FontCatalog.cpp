#include "platform/text/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <array>

#if defined(__SANITIZE_ADDRESS__)
// What the leak check at exit would report in every program that draws text or writes a
// page (this file is in each of them: the page writer asks the catalog too):
// - fontconfig makes its configuration and caches once and keeps them for the life of the
//   process (cairo's text goes through it too);
// - cairo 1.16 leaks a buffer of the font's subset when it finishes a PDF that holds a CFF
//   font (Noto Sans CJK). Debian's cairo has no frame pointers, so the stack of that buffer
//   ends in cairo and only the library can be named. The page writer holds each cairo object
//   of its own in an owner that destroys it (platform/pdf/PageWriterCairo.cpp).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libcairo.so\n";
}
#endif

namespace ty::text {

namespace {

// The fixed order of the text fonts; the emoji font comes after them (or before them for
// an emoji).
constexpr std::array kTextFamilies = {"DejaVu Sans", "Noto Sans", "Noto Sans CJK JP"};
constexpr const char* kEmojiFamily = "Noto Color Emoji";

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

PatternPtr Ask(FontStyle style) {
    PatternPtr p(FcPatternCreate());
    FcPatternAddInteger(p.get(), FC_WEIGHT,
                        style == FontStyle::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p.get(), FC_SLANT, FC_SLANT_ROMAN);
    return p;
}

PatternPtr Match(FcPattern* asked) {
    FcConfigSubstitute(nullptr, asked, FcMatchPattern);
    FcDefaultSubstitute(asked);
    FcResult result = FcResultNoMatch;
    return PatternPtr(FcFontMatch(nullptr, asked, &result));
}

bool HasFamily(FcPattern* font, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    }
    return false;
}

std::uint64_t Key(char32_t c, FontStyle style, Presentation presentation) {
    return static_cast<std::uint64_t>(c) | (static_cast<std::uint64_t>(style) << 21) |
           (static_cast<std::uint64_t>(presentation) << 22);
}

}  // namespace

struct FontCatalog::Entry {
    FontFace face;
    FcCharSet* charset = nullptr;

    ~Entry() {
        if (charset) FcCharSetDestroy(charset);
    }
    bool Has(char32_t c) const { return charset && FcCharSetHasChar(charset, c); }

    // The face fontconfig matched, or null when it has no file or no characters.
    static std::unique_ptr<Entry> From(FcPattern* font, FontStyle style) {
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        if (!font || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) {
            return nullptr;
        }
        auto entry = std::make_unique<Entry>();
        entry->face.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(font, FC_INDEX, 0, &entry->face.index);
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
            entry->face.family = reinterpret_cast<const char*>(family);
        }
        FcBool outline = FcTrue, colour = FcFalse;
        FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
        FcPatternGetBool(font, FC_COLOR, 0, &colour);
        entry->face.bitmap = !outline || colour;
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        entry->face.embolden =
            style == FontStyle::Bold && !entry->face.bitmap && weight < FC_WEIGHT_DEMIBOLD;
        entry->charset = FcCharSetCopy(charset);
        return entry;
    }

    // The installed face of a family, or null when the family is not installed.
    static std::unique_ptr<Entry> Named(const char* family, FontStyle style) {
        PatternPtr asked = Ask(style);
        FcPatternAddString(asked.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        PatternPtr font = Match(asked.get());
        if (!font || !HasFamily(font.get(), family)) return nullptr;
        return From(font.get(), style);
    }
};

FontCatalog::FontCatalog() {
    for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
        for (const char* family : kTextFamilies) {
            if (auto entry = Entry::Named(family, style)) {
                order_[static_cast<int>(style)].push_back(std::move(entry));
            }
        }
    }
    emoji_ = Entry::Named(kEmojiFamily, FontStyle::Regular);
}

FontCatalog::~FontCatalog() = default;

std::vector<const FontFace*> FontCatalog::Order(FontStyle style) const {
    std::vector<const FontFace*> faces;
    for (const auto& entry : order_[static_cast<int>(style)]) faces.push_back(&entry->face);
    if (emoji_) faces.push_back(&emoji_->face);
    return faces;
}

const FontFace* FontCatalog::Find(char32_t c, FontStyle style, Presentation presentation) {
    const std::uint64_t key = Key(c, style, presentation);
    if (auto at = found_.find(key); at != found_.end()) return at->second;
    const FontFace* face = Search(c, style, presentation);
    found_.emplace(key, face);
    return face;
}

const FontFace* FontCatalog::Search(char32_t c, FontStyle style, Presentation presentation) {
    if (presentation == Presentation::Emoji && emoji_ && emoji_->Has(c)) return &emoji_->face;
    for (const auto& entry : order_[static_cast<int>(style)]) {
        if (entry->Has(c)) return &entry->face;
    }
    if (emoji_ && emoji_->Has(c)) return &emoji_->face;
    return AnyFontWith(c, style);
}

const FontFace* FontCatalog::AnyFontWith(char32_t c, FontStyle style) {
    struct CharSetDeleter {
        void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
    };
    std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
    FcCharSetAddChar(wanted.get(), c);
    PatternPtr asked = Ask(style);
    FcPatternAddString(asked.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddCharSet(asked.get(), FC_CHARSET, wanted.get());
    PatternPtr font = Match(asked.get());
    std::unique_ptr<Entry> entry = Entry::From(font.get(), style);
    if (!entry || !entry->Has(c)) return nullptr;
    // One entry per face: the characters of a script share the font they come from.
    for (const auto& other : others_) {
        if (other->face.file == entry->face.file && other->face.index == entry->face.index &&
            other->face.embolden == entry->face.embolden) {
            return &other->face;
        }
    }
    others_.push_back(std::move(entry));
    return &others_.back()->face;
}

}  // namespace ty::text
