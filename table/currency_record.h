#pragma once

// A record of the table file as the program holds it, and how two are compared: by what a
// save would write of them.

#include <string>

namespace quillet {

// A pair as the window shows it and a save writes it: the two currency names and the factor.
struct CurrencyPair {
    std::string left_name;
    std::string right_name;
    double factor = 0;
};

// A record of the file: its free first line and its pair.
struct CurrencyRecord : CurrencyPair {
    std::string first_line;
};

// The three lines a save writes for a pair, each with its CR LF.
std::string written_lines(const CurrencyPair& pair);

// The four lines a save writes for a record.
std::string written_lines(const CurrencyRecord& record);

// Whether two pairs are one pair as the table holds it: a save would write both with the same
// three lines. The names compare byte for byte (a CR, LF or byte 26, which a save writes as a
// blank, as that blank); the factor by its 23-character written form, which is what a factor
// reads back as. So a factor that a file held with more digits than are written
// (0.5112918811962181), or that was typed with them, is the same factor as the one a save
// writes in its place, and a factor written once compares equal to itself read back.
bool same_pair(const CurrencyPair& a, const CurrencyPair& b);

// The same for whole records, their first lines included.
bool same_record(const CurrencyRecord& a, const CurrencyRecord& b);

}  // namespace quillet
