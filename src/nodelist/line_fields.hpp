// Cutting a nodelist line into its comma-separated fields, and the text a reader stores from a
// field. Shared by the reader of the program's own format and the FTSC reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nodelist/node_record.hpp"

namespace vale {

// Cuts the text before the first comma of `rest` into `field` and moves `rest` past that comma.
// Returns false, changing neither, when `rest` holds no comma.
bool cut_field(std::string_view& rest, std::string_view& field);

// Stores `value` in a record's text field the way a reader stores every field: its first `width`
// bytes, padded with blanks to `width`, each underscore made a blank. Every control character
// (codes 0 to 31) becomes a blank too, so that no nodelist can put escape sequences or line breaks
// into the goodbye screen. The field's storage is reused, so filling the record buffer for every
// line allocates nothing.
void store_field(std::string& field, std::string_view value, std::size_t width);

// Puts into `names` the flags text (the comma-separated flags at the end of a nodelist line) in
// capitals, with every flag cut to its name, the text before its first ":". An internet flag
// carries a host name behind its name (INA:bbs.example, ITN:bbs.example:2323), and the host name
// is no flag: "V32b,INA:mo.example,ITN:1.2.3.4:23" gives "V32B,INA,ITN". The commas stay, so the
// flag tests still search the whole text. The storage of `names` is reused.
void flag_names_into(std::string& names, std::string_view flags);

// Sets the record's four capability words from a flags text: each is offered when its flag (HST,
// V32, MNP, V42) occurs anywhere in the flag names (flag_names_into), byte for byte (V32B counts
// as V32), not offered otherwise; an empty flags text offers nothing. `names` receives those flag
// names (its storage is reused).
void read_capabilities(std::string_view flags, NodeRecord& record, std::string& names);

// Tells whether a telephone number names a number at all: it holds a digit 1 to 9. Nodelists mark
// a board that takes no calls with a placeholder ("-Unpublished-", "000-0-0-0-0",
// "00-00-000000") or leave the field empty.
bool names_a_number(std::string_view phone);

// Tells whether `word` occurs anywhere in `text`, byte for byte.
bool contains(std::string_view text, std::string_view word);

}  // namespace vale
