#include "converter/name_field.h"

#include <algorithm>

#include "base/cp1252.h"

namespace quillet {
namespace {

bool high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool low_surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

NameFieldText storable_name(std::u16string_view text, std::size_t caret,
                            const ComposeText& compose) {
    const std::u16string composed = compose(text);
    // The caret stays behind what stood before it, composed alike.
    const std::size_t composed_caret =
        std::min(compose(text.substr(0, std::min(caret, text.size()))).size(), composed.size());
    NameFieldText kept{{}, 0, false};
    kept.text.reserve(composed.size());
    for (std::size_t at = 0; at < composed.size();) {
        const bool pair = high_surrogate(composed[at]) && at + 1 < composed.size() &&
                          low_surrogate(composed[at + 1]);
        const char32_t character = pair ? 0x10000 + ((char32_t{composed[at]} - 0xD800) << 10) +
                                              (char32_t{composed[at + 1]} - 0xDC00)
                                        : char32_t{composed[at]};
        const std::size_t units = pair ? 2 : 1;
        if (character == u'\r' || character == u'\n' || character == 0x1A) {
            // A save writes each as a blank, which the field shows at once.
            kept.text.push_back(u' ');
        } else if (has_cp1252_byte(character)) {
            kept.text.append(composed, at, units);
        } else {
            kept.refused = true;
        }
        at += units;
        if (at <= composed_caret) {
            kept.caret = kept.text.size();
        }
    }
    return kept;
}

}  // namespace quillet
