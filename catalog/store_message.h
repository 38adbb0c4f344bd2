// What a user reads when the record store fails on a catalog: one sentence that says
// what happened to the catalog and what to do, then the store's own text, byte for
// byte ("Error   23 (line  269, btreev33): Internal inconsistency: ..."), whose
// numbers the catalog's files and the programs that share them are known by.
#pragma once

#include <string>

// The message for the store's latest failure (storeError) on the catalog `base`.
// `repairOffered`: the player asks next whether to repair the damaged catalog, and
// the sentence is that question (answered Yes or No). `found`, when not empty, takes
// the store's text's place: what the player found itself (files missing).
std::string storeErrorMessage(const std::string& base, bool repairOffered = false, const std::string& found = "");
