// Inside the platform layer: the contexts texts are translated in, and the start.
#pragma once

namespace plat::internal {

inline constexpr const char* stringsContext = "strings";
inline constexpr const char* menuContext = "menu";

// As the application starts: the language chosen already (a text translated before,
// a test's choice) reaches Qt's own texts, or the user's is chosen now.
void startTranslations();

}  // namespace plat::internal
