/*
 * Builds a synthetic cache as a 32-byte header followed by a run of label/value frames for each
 * track, with all variation drawn from one seeded random stream. Generate owns that stream, the
 * artist pool, the current album and an output buffer, and hands the buffer to a sink whenever it
 * is nearly full and once more at the end. GenerateBytes and WriteFile are thin sinks over it that
 * collect or store the pieces. Since every draw advances the same state, adding, removing or
 * reordering a draw changes everything generated after it for a given seed.
 */
#include "GenCache.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace quenlor::gencache {

namespace {

// The arithmetic is plain unsigned 64-bit with defined wraparound, and the standard library
// distributions are not used because their results may differ between implementations.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E5ULL) {}
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // n must not be zero, since it is the divisor.
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  // Both ends are included: Between(1, 3) adds Below(3), which is 0 to 2, to 1. It needs lo <= hi.
  std::uint64_t Between(std::uint64_t lo, std::uint64_t hi) { return lo + Below(hi - lo + 1); }
  // Takes one draw whatever the percentage; Chance(35) is true for the values 0 to 34 out of 0 to
  // 99.
  bool Chance(int percent) { return Below(100) < static_cast<std::uint64_t>(percent); }

 private:
  std::uint64_t state_;
};

constexpr std::array<std::string_view, 32> kGenres = {
    "Rock",   "Pop",    "Jazz",   "Blues",   "Classical", "Folk",       "Metal",      "Punk",
    "Reggae", "Soul",   "Funk",   "Country", "Hip-Hop",   "Electronic", "Ambient",    "Techno",
    "House",  "Trance", "Latin",  "Chanson", "Schlager",  "Soundtrack", "World",      "Gospel",
    "R&B",    "Ska",    "Grunge", "Indie",   "Disco",     "Opera",      "Volksmusik", "Acoustic"};

// Syllables with Windows-1252 accents (é è ü ö ñ å ç).
constexpr std::array<std::string_view, 40> kSyllables = {"al",
                                                         "ber",
                                                         "ca",
                                                         "dor",
                                                         "el",
                                                         "fa",
                                                         "gil",
                                                         "ha",
                                                         "in",
                                                         "jo",
                                                         "ka",
                                                         "lu",
                                                         "ma",
                                                         "no",
                                                         "or",
                                                         "pe",
                                                         "qui",
                                                         "ra",
                                                         "so",
                                                         "ta",
                                                         "ul",
                                                         "va",
                                                         "wen",
                                                         "xa",
                                                         "yo",
                                                         "ze",
                                                         "st\xE9",
                                                         "m\xE8r",
                                                         "g\xFC",
                                                         "b\xF6",
                                                         "\xF1o",
                                                         "fj\xE5",
                                                         "\xE7"
                                                         "a",
                                                         "ran",
                                                         "del",
                                                         "mon",
                                                         "tis",
                                                         "ver",
                                                         "lo",
                                                         "dan"};

// A hex escape swallows every hex digit after it, so an accented letter followed by a to f or a
// digit needs its literal split. The letters after the escapes here, n and o, end them naturally.
constexpr std::array<std::string_view, 16> kWords = {
    "Night", "Love", "River",  "Fire",    "Blue",       "Dream",       "Road",  "Heart",
    "Light", "Rain", "Summer", "Caf\xE9", "M\xFCnchen", "Se\xF1orita", "Stone", "Echo"};

// Repeated entries act as weights: lower-case mp3 fills three of the nine slots, and mp3 in any
// case five of nine.
constexpr std::array<std::string_view, 9> kCodecs = {"mp3", "MP3", "Mp3", "wma", "WMA",
                                                     "wav", "WAV", "mp3", "mp3"};

// Changes ASCII letters only, so a name starting with an accented byte such as \xF1 keeps its
// lower-case form.
std::string Capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Uses one draw for the syllable count and then one per syllable, so the length of a name also
// decides how far the random stream moves.
std::string Name(Random& r, int syllablesLo, int syllablesHi) {
  std::string s;
  int k = static_cast<int>(r.Between(syllablesLo, syllablesHi));
  for (int i = 0; i < k; ++i) s += kSyllables[r.Below(kSyllables.size())];
  return Capitalised(s);
}

// Joins one to three parts, each a fixed word or an invented name. Syllables have at most 3 bytes,
// so a phrase has at most 3 * 9 + 2 = 29 bytes, well inside the 16-bit length of a frame.
std::string Phrase(Random& r) {
  std::string s;
  int k = static_cast<int>(r.Between(1, 3));
  for (int i = 0; i < k; ++i) {
    if (i) s += ' ';
    s += r.Chance(50) ? std::string(kWords[r.Below(kWords.size())]) : Name(r, 1, 3);
  }
  return s;
}

// Low byte first: 300 (0x012C) becomes 2C 01. Bits above the low 16 are dropped, so callers must
// keep lengths within 65535.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

struct Album {
  std::string title, artist, genre;
  std::uint32_t year;
  std::uint32_t tracks;
  bool noYear, noGenre;
};

}  // namespace

// Both stored lengths count the closing zero byte. CODEC with mp3 stores 6 and 4, giving 8 + 6 + 4
// = 18 bytes in all.
void AppendTextFrame(std::string& out, std::string_view label, std::string_view value) {
  Put16(out, 0);
  Put16(out, static_cast<std::uint32_t>(label.size() + 1));
  Put16(out, static_cast<std::uint32_t>(value.size() + 1));
  out.append(2, '\0');
  out.append(label);
  out += '\0';
  out.append(value);
  out += '\0';
}

void AppendNumberFrame(std::string& out, std::string_view label, std::uint32_t value) {
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(label.size() + 1));
  // A number is four raw bytes with no closing zero, so unlike a text value its length gets no
  // extra one.
  Put16(out, 4);
  out.append(2, '\0');
  out.append(label);
  out += '\0';
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The view passed to the sink points into a buffer that is cleared and refilled, so a sink must
// use or copy the bytes before it returns.
void Generate(const Options& options, const std::function<void(std::string_view)>& sink) {
  Random r(options.seed);
  std::string out;
  out.reserve(1 << 20);
  // A header of the player's kind: a signature and a count the reader ignores.
  out += "NJBCACHE";
  for (int i = 0; i < 4; ++i) out += static_cast<char>((options.tracks >> (8 * i)) & 0xFF);
  out.append(20, '\0');

  std::vector<std::string> artists;
  // Caps the pool of artist names: 300 tracks allow 300 / 40 + 3 = 10.
  const std::size_t artistCount = std::max<std::uint64_t>(1, options.tracks / 40 + 3);
  Album album;
  std::uint32_t trackInAlbum = 0;
  std::uint64_t albumSerial = 0;

  auto newAlbum = [&] {
    // The first call must add an artist because the pick below divides by the pool size. The
    // short-circuits also matter: no chance is drawn while the pool is empty or once it is full.
    if (artists.size() < artistCount && (artists.empty() || r.Chance(35))) {
      // Built in steps: a literal + temporary string makes GCC 12 warn
      // (-Wrestrict) in optimised builds. The draws keep the order GCC gave
      // them before (the second name first), so every seed makes the same file.
      const bool twoNames = r.Chance(40);
      const std::string second = twoNames ? Name(r, 2, 3) : std::string();
      std::string artist = Name(r, 1, 3);
      if (twoNames) {
        artist += ' ';
        artist += second;
      }
      artists.push_back(std::move(artist));
    }
    album.artist = artists[r.Below(artists.size())];
    album.title = Phrase(r);
    // The serial keeps titles distinct even when Phrase repeats itself.
    if (options.shape == Shape::UniqueAlbums) album.title += " #" + std::to_string(++albumSerial);
    album.genre = std::string(kGenres[r.Below(kGenres.size())]);
    album.year = static_cast<std::uint32_t>(r.Between(1955, 2006));
    album.tracks = static_cast<std::uint32_t>(r.Between(5, 20));
    // Decided once per album, so all its tracks lack the year together; the same goes for the
    // genre.
    album.noYear = r.Chance(8);
    album.noGenre = r.Chance(4);
    trackInAlbum = 0;
  };
  newAlbum();
  // Must follow newAlbum, which sets a count of 5 to 20; the huge value then keeps the loop from
  // starting another album.
  if (options.shape == Shape::OneAlbum) album.tracks = UINT32_MAX;

  for (std::uint64_t i = 0; i < options.tracks; ++i) {
    // After a 5-track album the counter is 5, so a new album resets it and the next track is
    // number 1. With UniqueAlbums this also runs before the first track, replacing the album made
    // above, so the first track's title carries #2.
    if (options.shape == Shape::UniqueAlbums || trackInAlbum >= album.tracks) newAlbum();
    ++trackInAlbum;
    const std::string codec(kCodecs[r.Below(kCodecs.size())]);
    const std::string title = Phrase(r);
    const bool compilation = r.Chance(5);
    const std::string artist = compilation ? artists[r.Below(artists.size())] : album.artist;
    const std::uint32_t seconds =
        static_cast<std::uint32_t>(r.Chance(1) ? r.Between(0, 30) : r.Between(90, 600));
    const std::uint32_t kbps = r.Chance(70) ? 128 : static_cast<std::uint32_t>(r.Between(64, 320));
    // One kbps is 1000 / 8 = 125 bytes per second: 180 s at 128 kbps gives 2,880,000. The largest
    // case, 600 s at 320 kbps, is 24,000,000 and fits in 32 bits.
    std::uint32_t bytes = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds) * kbps * 125);
    bytes += static_cast<std::uint32_t>(r.Below(4096));

    // CODEC comes first and is never skipped, so it marks where each track begins. Most other
    // frames are left out now and then, but their values are already drawn by this point.
    AppendTextFrame(out, "CODEC", codec);
    if (!r.Chance(2)) AppendTextFrame(out, "TITLE", title);
    if (!r.Chance(3)) AppendTextFrame(out, "ALBUM", album.title);
    if (!album.noGenre) AppendTextFrame(out, "GENRE", album.genre);
    if (!r.Chance(2)) AppendTextFrame(out, "ARTIST", artist);
    if (!r.Chance(1)) AppendNumberFrame(out, "LENGTH", seconds);
    AppendNumberFrame(out, "FILE SIZE", bytes);
    if (!r.Chance(3)) AppendNumberFrame(out, "TRACK NUM", trackInAlbum);
    if (!album.noYear) AppendNumberFrame(out, "YEAR", album.year);
    // Built from the title and artist even when their own frames were left out.
    std::string fname = std::string(artist) + " - " + title + "." + codec;
    if (!r.Chance(2)) AppendTextFrame(out, "FNAME", fname);

    // Flushing 4096 bytes early leaves room for one more track, whose frames total a few hundred
    // bytes, without growing the buffer. Pieces therefore end between tracks.
    if (out.size() >= (1 << 20) - 4096) {
      sink(out);
      out.clear();
    }
  }
  // With zero tracks this sends the header alone.
  if (!out.empty()) sink(out);
}

std::string GenerateBytes(const Options& options) {
  std::string all;
  Generate(options, [&](std::string_view piece) { all.append(piece); });
  return all;
}

bool WriteFile(const std::string& path, const Options& options) {
  // Binary mode matters: the label length of FILE SIZE is 10, the newline byte, which text mode on
  // Windows would expand to two bytes.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  Generate(options, [&](std::string_view piece) {
    // After a failed write the remaining pieces are still generated but skipped.
    if (ok && std::fwrite(piece.data(), 1, piece.size(), f) != piece.size()) ok = false;
  });
  // Buffered bytes may reach the disk only here, so a failed close also counts as a failed write.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

}  // namespace quenlor::gencache
