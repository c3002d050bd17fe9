#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mivora {

// Which of a counted text's forms a count takes. Languages that tell only one from many
// use One and Many; Russian and its neighbours also Few ("2 канала" beside "5 каналов").
enum class PluralForm { One, Few, Many };

// The form a count takes in the language of languageCode ("en", "ru", "pt_BR"). A
// language without rules of its own takes English's: One for 1, Many for everything else.
PluralForm pluralForm(std::string_view languageCode, std::uint64_t count);

// n written with the digit grouping of languageCode's language, in UTF-8 ("12,000" in
// English, "12 000" with a no-break space in Russian). A code Qt does not know groups as
// English does.
std::string groupedNumberIn(std::string_view languageCode, std::int64_t n);

}  // namespace mivora
