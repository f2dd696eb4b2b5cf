// The ranking page in the reader's language: Japanese (the page as rendered) or English, chosen
// by ?lang= or else the browser's Accept-Language, with a link to the other.
#pragma once
#include <string>
#include <string_view>

namespace q4srv {

enum class PageLanguage { Japanese, English };

// "?lang=ja" / "?lang=en" first (nullptr or anything else: not given); then the Accept-Language
// header: the language ranges in order of their weights (q=0 refuses one), the first that is
// ja or en deciding; Japanese when neither is asked for.
PageLanguage page_language(const char* lang_argument, const char* accept_language);
const char* page_language_code(PageLanguage language);  // "ja", "en"

// The rendered page in `language`: every fixed text of the page replaced where it stands in
// the markup (names and other uploaded texts are never touched), the html element's lang, and a
// link to the page in the other language at the top.
std::string localize_page(std::string page, PageLanguage language);

}  // namespace q4srv
