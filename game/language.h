#pragma once
// The languages the game speaks and their catalogues: Czech, the language it is written in,
// and the translations under po/, compiled into the program as tables (po/catalogue.cmake).
// The asset build draws each language's pictures from the same catalogues.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace brizolan {

enum class Language : std::uint8_t { Czech, English };

// "cs" and "en", as the command line, the settings and the locale name them.
std::string_view LanguageCode(Language language);
std::optional<Language> LanguageOfCode(std::string_view code);

// The language a locale name asks for ("en_GB.UTF-8", "cs_CZ", "C"): English for any
// "en" or "en_…", Czech for anything else, as the game is Czech unless asked otherwise.
Language LanguageOfLocale(std::string_view locale);

// A text in the language, in UTF-8: the Czech text itself, or its translation from the
// language's catalogue, or the Czech where the catalogue has none. The context tells apart
// two uses of one Czech word ("Konec": the menu's quit and the ending's heading), as
// gettext's msgctxt does. The Czech texts are the catalogues' msgids: xgettext finds them
// in these calls (po/README.md).
std::string_view Translate(Language language, std::string_view czech);
std::string_view Translate(Language language, std::string_view czech, std::string_view context);

// How a language's own pictures are named in Data.orv: the Czech name and this suffix
// ("autori", "autori_en"). Czech has none, so its pictures keep the names they have always had.
std::string_view PictureSuffix(Language language);

// One translation of a catalogue: msgctxt (empty for none), msgid and msgstr.
struct CatalogueEntry {
    std::string_view Context, Czech, Text;
};
// The entries of po/en.po that are translated and not fuzzy, in the file's order.
std::span<const CatalogueEntry> EnglishCatalogue();

}  // namespace brizolan
