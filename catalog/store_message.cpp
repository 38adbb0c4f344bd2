/*
 * Turns the store's latest failure into the text a user reads. The code in storeError selects one
 * sentence, which is filled with the catalog's base; after a blank line comes the store's own
 * wording, or the caller's finding in its place.
 */
#include "catalog/store_message.h"

#include <cstdint>

#include "catalog/catalog_check.h"
#include "panel/resources/strings.h"
#include "panel/texts.h"
#include "store/errors.h"
#include "store/isamv3.h"
#include "store/vlen3.h"

namespace {

// The string of the sentence for store message `code`.
std::uint32_t sentenceFor(std::int16_t code) {
    // Tested ahead of the switch, so a code that counts as damage gets the damage sentence even if
    // a case below lists it.
    if (isDamageCode(code)) return str::catalogDamagedOpenAgain;
    switch (code) {
    case kErrFileLock:
    case kErrRecordLock:
    case kErrLockOverflow:
    case kErrOwned: return str::catalogInUse;
    case kErrStoreFull: return str::catalogFull;
    case kErrHeadWrite:
    case kErrWrite:
    case kErrLioFsync:
    case kErrLioReadOnly:
    case kErrModePrecludes: return str::catalogNotWritten;
    case kErrLseek:
    case kErrRead: return str::catalogNotRead;
    case kErrClose: return str::catalogNotClosed;
    case kErrVlTooLong: return str::titlesTooLong;
    case kErrCreat:
    case kErrOpen:
    case kErrExists:
    case kErrNoFile:
    case kErrNoFile2:
    case kErrLioNoFile:
    case kErrLioTooMany:
    case kErrVlMapperOpen:
    case kErrVlStoreOpen: return str::catalogNotOpened;
    case kErrNoMemory:
    case kErrLioHeadAlloc: return str::catalogNoMemory;
    // A code without a case still gives a sentence, so the message is never left without one.
    default: return str::catalogFailed;
    }
}

}  // namespace

std::string storeErrorMessage(const std::string& base, bool repairOffered, const std::string& found) {
    // The repair question does not depend on storeError.code, so it also suits damage the caller
    // found without a failing store call.
    const std::uint32_t sentence = repairOffered ? str::catalogDamaged : sentenceFor(storeError.code);
    return formatText(sentence, base) + "\n\n" + (found.empty() ? std::string(bt3ErrText()) : found);
}
