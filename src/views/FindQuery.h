// What the user types to narrow a table, taken apart into the words every
// shown row must hold.
//
// Matching ignores letter case and accents over Windows-1252. Both the typed
// words and the table's texts are folded byte by byte, and a word matches a
// cell whose folded text contains the folded word:
// - A to Z become a to z.
// - A Latin letter with an accent or other mark becomes its base letter, lower
//   case: À..Å à..å to "a", Ç ç to "c", È..Ë è..ë to "e", Ì..Ï ì..ï to "i",
//   Ð ð to "d", Ñ ñ to "n", Ò..Ö Ø ò..ö ø to "o", Ù..Ü ù..ü to "u", Ý ý ÿ Ÿ to
//   "y", Š š to "s", Ž ž to "z", ƒ to "f".
// - Letters written as two in plain Latin become two letters: ß to "ss",
//   Æ æ to "ae", Œ œ to "oe", Þ þ to "th". So "strasse" finds "Straße" and
//   "Æon" finds "aeon", and the other way round.
// - Every other byte (digits, punctuation, ×, ÷, €, typographic quotes and
//   dashes, ª, º, µ, the code page's unused bytes, control bytes) stays
//   itself and matches only itself.
// Folding a folded text changes nothing, so a query may be folded twice.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenlor {

// The blanks that separate words: space, tab, line feed, carriage return and
// the no-break space (0xA0). A word never holds one.
bool IsFindBlank(unsigned char byte);

// Writes the folded form of the Windows-1252 `bytes` at `out`, which must
// have room for twice their number; returns the end of what was written.
char* FoldTo(char* out, std::string_view bytes);

// The same for texts that lie back to back (each starts where the one before
// ends), each written folded and followed by `end`: a whole table row at
// once. `out` must have room for twice the texts' bytes, one more byte per
// text and 8 bytes to spare.
char* FoldTextsTo(char* out, std::span<const std::string_view> texts, char end);

// Appends the folded form of `bytes` to `out`.
void AppendFolded(std::string& out, std::string_view bytes);
std::string Folded(std::string_view bytes);

class FindQuery {
 public:
  // The empty query: every row is shown.
  FindQuery() = default;
  // `typed` is the find text as Windows-1252 bytes. It is split on blanks;
  // each word is folded. A word that lies inside another word of the same
  // query adds nothing (any cell holding the longer one holds it too) and is
  // dropped, as are repeats.
  explicit FindQuery(std::string_view typed);

  bool Empty() const { return words_.empty(); }
  // The folded words, longest first (the longer a word, the fewer rows it
  // usually leaves for the next one to search).
  const std::vector<std::string>& Words() const { return words_; }

  // True when every row this query shows is also shown by `wider`: each word
  // of `wider` lies inside some word of this query. Typing one more letter or
  // one more word gives such a query, and only the rows `wider` showed need
  // searching. Every query narrows the empty one.
  bool Narrows(const FindQuery& wider) const;

  // True when `word` lies inside one of this query's words, so that every
  // row this query shows holds `word` too.
  bool Implies(std::string_view word) const;

  // Same words, whatever their order and repeats in the typed texts.
  bool operator==(const FindQuery& other) const { return words_ == other.words_; }

 private:
  std::vector<std::string> words_;
};

}  // namespace quenlor
