#pragma once

// What a currency name field takes of what the user enters: the characters the table file
// stores as one byte each (Windows-1252), after the text is composed (NFC), so that "e" and a
// combining acute become the storable "é". A CR, LF or byte 26, which a save writes as a blank
// so as not to break the record, is shown as that blank at once. The rule is applied to the field's
// whole text after any change, however it came in (typed, pasted, dropped, an input method, another
// program), and keeps the caret after what went in.
//
// Texts are UTF-16, as both toolkits hold them. Composing needs the Unicode tables, which the
// system has and the core does not, so the front-end passes its system's composition in.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillet {

// The text composed to NFC; a text the system cannot compose comes back as it is.
using ComposeText = std::function<std::u16string(std::u16string_view)>;

struct NameFieldText {
    std::u16string text;  // what the field keeps
    std::size_t caret;    // where the caret stands in it
    bool refused;         // whether characters were left out (the field beeps)
};

// The field's text after a change, with the caret at `caret` (in UTF-16 units).
NameFieldText storable_name(std::u16string_view text, std::size_t caret,
                            const ComposeText& compose);

}  // namespace quillet
