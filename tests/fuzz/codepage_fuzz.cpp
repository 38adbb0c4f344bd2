// The code page rule over any bytes: the first byte picks a limit, the rest is a stored
// field. Checks what the rule promises and aborts where it breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text/codepage.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t limit = data[0] % 64;
    const std::string stored(reinterpret_cast<const char*>(data + 1), size - 1);

    // Whatever the bytes, they read as text that stores and reads back unchanged.
    const std::string text = codepage::toUtf8(stored);
    const std::string again = codepage::fromUtf8(text);
    require(codepage::toUtf8(again) == text);
    // Bytes read as Windows-1252 store back byte for byte.
    if (!codepage::readsAsUtf8(stored)) require(again == stored);

    // Cutting keeps whole characters from the start, within the limit.
    const std::string cut = codepage::fitStored(stored, limit);
    require(cut.size() <= limit || cut == stored);
    const std::string cutText = codepage::toUtf8(cut);
    require(text.compare(0, cutText.size(), cutText) == 0);
    const std::string fitted = codepage::fitUtf8(text, limit);
    require(fitted.size() <= limit);
    require(text.compare(0, codepage::toUtf8(fitted).size(), codepage::toUtf8(fitted)) == 0);

    const std::string shorter = codepage::withoutLastCharacter(stored);
    require(text.compare(0, codepage::toUtf8(shorter).size(), codepage::toUtf8(shorter)) == 0);
    require(codepage::toUtf8(codepage::joinStored({stored, " : ", stored})) == text + " : " + text);
    (void)codepage::formatStored(stored, {stored, cut});
    return 0;
}
