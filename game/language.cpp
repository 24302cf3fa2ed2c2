/*
 * Converts between languages, their codes and locale names, and finds the English for a Czech
 * text, with Czech as the fallback for unknown locales and untranslated texts.
 */
#include "game/language.h"

namespace brizolan {

std::string_view LanguageCode(Language language) {
    return language == Language::English ? "en" : "cs";
}

std::optional<Language> LanguageOfCode(std::string_view code) {
    if (code == "cs") return Language::Czech;
    if (code == "en") return Language::English;
    return std::nullopt;
}

Language LanguageOfLocale(std::string_view locale) {
    // The size is tested before the third character is read, so a bare "en" stays in range; "eng"
    // is not taken as English.
    const bool english =
        locale.substr(0, 2) == "en" && (locale.size() == 2 || locale[2] == '_' ||
                                        locale[2] == '.' || locale[2] == '@' || locale[2] == '-');
    return english ? Language::English : Language::Czech;
}

std::string_view Translate(Language language, std::string_view czech) {
    return Translate(language, czech, {});
}

std::string_view Translate(Language language, std::string_view czech, std::string_view context) {
    if (language == Language::Czech) return czech;
    // Text and context must both match, so a call without context misses an entry that has one and
    // gets the Czech back.
    for (const CatalogueEntry& entry : EnglishCatalogue())
        if (entry.Czech == czech && entry.Context == context) return entry.Text;
    return czech;
}

std::string_view PictureSuffix(Language language) {
    return language == Language::English ? "_en" : "";
}

}  // namespace brizolan
