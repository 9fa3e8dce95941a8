/*
 * Builds the text a save writes for a pair or a record, and compares two of them by that text
 * instead of field by field.
 */
#include "table/currency_record.h"

#include "base/text_file.h"
#include "table/factor_text.h"

namespace quillet {

std::string written_lines(const CurrencyPair& pair) {
    std::string lines;
    append_line(lines, pair.left_name);
    append_line(lines, pair.right_name);
    append_line(lines, factor_text(pair.factor));
    return lines;
}

std::string written_lines(const CurrencyRecord& record) {
    std::string lines;
    append_line(lines, record.first_line);
    // The cast picks the overload for pairs; without it this function would call itself endlessly.
    return lines + written_lines(static_cast<const CurrencyPair&>(record));
}

bool same_pair(const CurrencyPair& a, const CurrencyPair& b) {
    return written_lines(a) == written_lines(b);
}

bool same_record(const CurrencyRecord& a, const CurrencyRecord& b) {
    return written_lines(a) == written_lines(b);
}

}  // namespace quillet
