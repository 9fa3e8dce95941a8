#include "converter/name_field.h"

#include <algorithm>

#include "base/cp1252.h"

namespace quillet {

NameFieldText storable_name(std::u16string_view text, std::size_t caret,
                            const ComposeText& compose) {
    const std::u16string composed = compose(text);
    // The caret stays behind what stood before it, composed alike.
    const std::size_t composed_caret =
        std::min(compose(text.substr(0, std::min(caret, text.size()))).size(), composed.size());
    NameFieldText kept{{}, 0, false};
    kept.text.reserve(composed.size());
    for (std::size_t at = 0; at < composed.size();) {
        const std::size_t start = at;
        const char32_t character = next_code_point(composed, at);
        if (character == u'\r' || character == u'\n' || character == 0x1A) {
            // A save writes each as a blank, which the field shows at once.
            kept.text.push_back(u' ');
        } else if (has_cp1252_byte(character)) {
            kept.text.append(composed, start, at - start);
        } else {
            kept.refused = true;
        }
        if (at <= composed_caret) {
            kept.caret = kept.text.size();
        }
    }
    return kept;
}

}  // namespace quillet
