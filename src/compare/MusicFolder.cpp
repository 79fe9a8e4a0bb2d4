/*
 * Reads a folder of music files into a track table, so that it can be compared like a cache file.
 * Walk first lists the whole tree on the calling thread and collects the files whose extension is
 * known; ReadMusicFolder then has several threads read them in batches, each file through
 * ReadMusicFile and a ReadOnlyStream that TagLib reads from. Threads write only to their own
 * result slots, and the calling thread alone fills the table and the report, in the walk's order.
 * A file that cannot be read becomes an entry in the report and does not stop the rest.
 */
#include "compare/MusicFolder.h"

#include <taglib/asffile.h>
#include <taglib/audioproperties.h>
#include <taglib/flacfile.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tiostream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <thread>
#include <utility>

#include "catalogue/Cp1252.h"
#include "platform/Ascii.h"
#include "platform/Cores.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace quenlor {

namespace {

// A cache file's texts hold at most this many bytes.
constexpr std::size_t kMaxText = 256;

enum class MusicType { Mpeg, Vorbis, Flac, Asf, Mp4, Wav };

// Several extensions can share a type and codec. The type chooses the TagLib class that opens the
// file; the codec text fills the Codec cell and names the format in the message for a file that is
// not valid.
struct TypeInfo {
  std::string_view extension;
  MusicType type;
  std::string_view codec;
};

// The size must equal the number of entries: a spare element would have an empty extension, which
// a name ending in a dot would match.
constexpr std::array<TypeInfo, 10> kTypes = {{
    {"mp3", MusicType::Mpeg, "MP3"},
    {"ogg", MusicType::Vorbis, "OGG"},
    {"oga", MusicType::Vorbis, "OGG"},
    {"flac", MusicType::Flac, "FLAC"},
    {"wma", MusicType::Asf, "WMA"},
    {"asf", MusicType::Asf, "WMA"},
    {"m4a", MusicType::Mp4, "M4A"},
    {"mp4", MusicType::Mp4, "M4A"},
    {"m4b", MusicType::Mp4, "M4A"},
    {"wav", MusicType::Wav, "WAV"},
}};

// Goes by the text after the last dot, whatever its case: "Song.Live.MP3" is looked up as "MP3"
// and found, while a name without a dot gives null. The pointer refers to kTypes and stays valid
// for the whole run.
const TypeInfo* TypeOfName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  const std::string_view extension = name.substr(dot + 1);
  for (const TypeInfo& info : kTypes)
    if (EqualsIgnoringAsciiCase(info.extension, extension)) return &info;
  return nullptr;
}

// TagLib reads through this stream over the program's file layer: the
// system's reason when a read fails, the same paths (UTF-8 on Windows) as
// every other file of the program, and reads served from a buffer, since
// TagLib asks for many small pieces.
class ReadOnlyStream : public TagLib::IOStream {
 public:
  ReadOnlyStream(fs::Handle file, std::int64_t size) : file_(file), size_(size) {}

  TagLib::FileName name() const override { return ""; }
  TagLib::ByteVector readBlock(unsigned long length) override {
    if (position_ >= size_ || length == 0) return {};
    // Cut to what is left of the file, so a length far beyond the end does not allocate a block of
    // that size.
    const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(length), size_ - position_);
    TagLib::ByteVector out(static_cast<unsigned int>(want), 0);
    std::int64_t done = 0;
    while (done < want) {
      // Refills only when the position is outside the buffered window. With 16384-byte fills,
      // reading 20000 bytes from 0 copies 16384 bytes, fills again at 16384 and copies the other
      // 3616.
      if (position_ < bufferStart_ || position_ >= bufferStart_ + bufferLength_) {
        if (!Fill(position_)) break;
      }
      const std::int64_t from = position_ - bufferStart_;
      const std::int64_t n = std::min(want - done, bufferLength_ - from);
      std::memcpy(out.data() + done, buffer_.data() + from, static_cast<std::size_t>(n));
      done += n;
      position_ += n;
    }
    // After a failed or short read the block holds just the bytes obtained, without the zeros it
    // was created with.
    out.resize(static_cast<unsigned int>(done));
    return out;
  }
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return true; }
  void seek(long offset, Position p) override {
    const std::int64_t base = p == Beginning ? 0 : p == Current ? position_ : size_;
    // A position before the start becomes 0, while one past the end is kept and makes readBlock
    // return an empty block. Seeking to -128 from the end of a 5000-byte file gives 4872.
    position_ = std::max<std::int64_t>(0, base + offset);
  }
  // TagLib's interface uses long, which has 32 bits on Windows, so larger values are held at its
  // maximum instead of turning negative.
  long tell() const override { return static_cast<long>(std::min<std::int64_t>(position_, kLongMax)); }
  long length() override { return static_cast<long>(std::min<std::int64_t>(size_, kLongMax)); }
  void truncate(long) override {}

  // The first read error, 0 when none.
  int Error() const { return error_; }

 private:
  static constexpr std::int64_t kLongMax = std::numeric_limits<long>::max();
  static constexpr std::size_t kBufferBytes = 16 << 10;

  bool Fill(std::int64_t at) {
    buffer_.resize(kBufferBytes);
    std::size_t done = 0;
    const int error = fs::ReadAt(file_, at, buffer_.data(), buffer_.size(), done);
    // The first error is kept, because later reads may fail for other reasons. TagLib sees just a
    // short block, so ReadMusicFile asks Error() for the cause.
    if (error != 0 && error_ == 0) error_ = error;
    bufferStart_ = at;
    // An error leaves an empty window, so no stale bytes are served and the next read tries the
    // file again.
    bufferLength_ = error != 0 ? 0 : static_cast<std::int64_t>(done);
    return bufferLength_ > 0;
  }

  // Borrowed: the stream does not close it, the closer in ReadMusicFile does.
  fs::Handle file_;
  std::int64_t size_;
  std::int64_t position_ = 0;
  std::vector<char> buffer_;
  std::int64_t bufferStart_ = 0, bufferLength_ = 0;
  int error_ = 0;
};

// A tag text as a cache file's: Windows-1252 bytes, "?" for a character the
// code page lacks, up to a zero character and at most 256 bytes.
std::string CellText(const TagLib::String& text) {
  std::string out;
  const std::wstring wide = text.toWString();
  // Each character gives one byte, so the limit on bytes cannot cut a character in half.
  for (std::size_t i = 0; i < wide.size() && out.size() < kMaxText; ++i) {
    auto code = static_cast<char32_t>(wide[i]);
    if (code == 0) break;
    // TagLib's wide strings hold UTF-16 on every system: a pair of
    // surrogates is one character.
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF)
      ++i;
    // For a surrogate pair the code is still the first half, which Windows-1252 lacks, so an emoji
    // gives one "?" and not two.
    const std::optional<unsigned char> byte = Cp1252FromUnicode(code);
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

// The first of the tags that gives the text.
template <typename Get>
std::string FirstText(std::span<TagLib::Tag* const> tags, Get get) {
  // The choice is made for each field on its own: a WAV file can take its title from the ID3v2
  // chunk and its album from the INFO list. Null slots and texts that come out empty are passed
  // over, and kNone stands when no tag has the text.
  for (TagLib::Tag* tag : tags)
    if (tag) {
      std::string text = CellText(get(*tag));
      if (!text.empty()) return text;
    }
  return std::string(kNone);
}

template <typename Get>
std::string FirstNumber(std::span<TagLib::Tag* const> tags, Get get) {
  // TagLib gives 0 for a track number or year that is not set, so 0 counts as missing.
  for (TagLib::Tag* tag : tags)
    if (tag && get(*tag) != 0) return DecimalText(get(*tag));
  return std::string(kNone);
}

// What one file gave: its row's texts and amounts, or why it gave none.
struct FileResult {
  std::array<std::string, kTrackColumnCount> texts;
  TrackAmounts amounts;
  std::int64_t bytes = 0;  // the file's size, which the amounts may not hold
  std::string problem;     // empty when the file was read
};

// The file's base name as Windows-1252 bytes.
std::string NameText(std::string_view name, bool& utf8) {
  // A name that cannot be converted keeps its bytes as they are, so the cell is still filled; the
  // length limit applies either way.
  std::optional<std::string> bytes = Cp1252FromUtf8(name, '?');
  utf8 = bytes.has_value();
  std::string text = bytes ? std::move(*bytes) : std::string(name);
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

std::string ReadError(int error) {
  return SystemErrorText(error);
}

// Expects an empty problem on entry. Each failure sets it and returns before the texts and amounts
// are written, so the caller may use those only while the problem is empty.
void ReadMusicFile(const std::string& path, std::string_view name, const TypeInfo& type, FileResult& result) {
  fs::Handle file = fs::kNoHandle;
  if (const int error = fs::OpenForReading(path, file); error != 0) {
    result.problem = ReadError(error);
    return;
  }
  // Declared before the stream and the TagLib file, so it is destroyed after both: the handle
  // stays open as long as either could read from it, also when TagLib throws.
  struct Closer {
    fs::Handle file;
    ~Closer() { fs::Close(file); }
  } closer{file};
  fs::FileInfo info;
  if (const int error = fs::GetInfo(file, info); error != 0) {
    result.problem = ReadError(error);
    return;
  }
  // The walk looked at the path earlier; this asks about the handle actually opened, in case the
  // entry was replaced in between.
  if (info.kind != fs::FileKind::Regular) {
    result.problem = "not a file";
    return;
  }

  ReadOnlyStream stream(file, info.size);
  constexpr auto kFast = TagLib::AudioProperties::Fast;
  std::unique_ptr<TagLib::File> opened;
  // Both slots start as null. MPEG fills the first and WAV sets both; the other types get their
  // tag after the switch.
  std::array<TagLib::Tag*, 2> tags{};
  switch (type.type) {
    case MusicType::Mpeg: {
      auto f =
          std::make_unique<TagLib::MPEG::File>(&stream, TagLib::ID3v2::FrameFactory::instance(), true, kFast);
      // TagLib takes any bytes for MPEG; a file without one audio frame is
      // none.
      if (f->isValid() && f->firstFrameOffset() < 0) {
        result.problem = "not a valid MP3 file: no MPEG audio frame";
        return;
      }
      tags[0] = f->tag();  // ID3v2, APE and ID3v1 together
      opened = std::move(f);
      break;
    }
    case MusicType::Vorbis:
      opened = std::make_unique<TagLib::Ogg::Vorbis::File>(&stream, true, kFast);
      break;
    case MusicType::Flac:
      opened =
          std::make_unique<TagLib::FLAC::File>(&stream, TagLib::ID3v2::FrameFactory::instance(), true, kFast);
      break;
    case MusicType::Asf:
      opened = std::make_unique<TagLib::ASF::File>(&stream, true, kFast);
      break;
    case MusicType::Mp4:
      opened = std::make_unique<TagLib::MP4::File>(&stream, true, kFast);
      break;
    case MusicType::Wav: {
      auto f = std::make_unique<TagLib::RIFF::WAV::File>(&stream, true, kFast);
      // An ID3v2 chunk, else the RIFF INFO list.
      tags = {f->ID3v2Tag(), f->InfoTag()};
      opened = std::move(f);
      break;
    }
  }
  // Asked before the validity check, because a file cut off by a read error also looks invalid,
  // and the system's reason says more.
  if (stream.Error() != 0) {
    result.problem = ReadError(stream.Error());
    return;
  }
  if (!opened->isValid()) {
    result.problem = "not a valid " + std::string(type.codec) + " file";
    return;
  }
  // For the types that filled no slot, TagLib's general tag serves, and the second slot stays
  // null.
  if (!tags[0]) tags[0] = opened->tag();
  const std::span<TagLib::Tag* const> all(tags);

  const TagLib::AudioProperties* audio = opened->audioProperties();
  // Says whether TagLib found audio properties at all, not whether the length is above 0: a very
  // short file has a known length of 0 seconds, not a missing one.
  const bool hasLength = audio != nullptr;
  const std::int64_t seconds = hasLength ? std::max(0, audio->lengthInSeconds()) : 0;
  const std::int64_t bytes = info.size;

  auto& t = result.texts;
  t[kAlbumColumn] = FirstText(all, [](TagLib::Tag& tag) { return tag.album(); });
  t[ColumnOfCell(kTitleCell)] = FirstText(all, [](TagLib::Tag& tag) { return tag.title(); });
  t[ColumnOfCell(kArtistCell)] = FirstText(all, [](TagLib::Tag& tag) { return tag.artist(); });
  t[ColumnOfCell(kGenreCell)] = FirstText(all, [](TagLib::Tag& tag) { return tag.genre(); });
  t[ColumnOfCell(kTrackCell)] = FirstNumber(all, [](TagLib::Tag& tag) { return tag.track(); });
  t[ColumnOfCell(kLengthCell)] = hasLength ? DurationText(seconds) : std::string(kNone);
  t[ColumnOfCell(kFilesizeCell)] = DecimalText(KilobytesOf(bytes));
  t[ColumnOfCell(kCodecCell)] = std::string(type.codec);
  t[ColumnOfCell(kBitrateCell)] = DecimalText(BitrateOf(bytes, hasLength, seconds));
  t[ColumnOfCell(kYearCell)] = FirstNumber(all, [](TagLib::Tag& tag) { return tag.year(); });
  bool utf8 = true;
  t[ColumnOfCell(kFilenameCell)] = NameText(name, utf8);
  // A record's amounts are 32-bit; a file of 2 GiB or more counts the most
  // they hold.
  constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
  result.amounts = {static_cast<std::int32_t>(std::min(seconds, kMost)),
                    static_cast<std::int32_t>(std::min(bytes, kMost)), hasLength, true};
  // Kept in full for the table's total: a 3 GiB file has 2147483647 in its amounts but adds
  // 3221225472 to TotalBytes.
  result.bytes = bytes;
}

// A file the walk found: where it is and what it is read as.
struct FoundFile {
  std::string path;      // as the system opens it
  std::string relative;  // inside the folder read, for the report
  std::size_t nameAt;    // where its name starts in `path`
  const TypeInfo* type;
};

// Collects music files depth first. Folders are known by device and inode rather than by path, so
// one reached through links is recognised under any name, which also keeps the recursion finite.
class Walk {
 public:
  Walk(FolderReport& report, const std::atomic<bool>* cancel) : report_(report), cancel_(cancel) {}

  // Walks the folder at `path` (whose device and inode are `info`'s), then
  // its subfolders; false when cancelled.
  bool Folder(const std::string& path, const std::string& relative, const fs::FileInfo& info) {
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) return false;
    std::vector<fs::FolderEntry> entries;
    // A folder that cannot be listed does not stop the walk. An empty relative path marks the
    // root, whose error is kept apart because it makes the whole reading fail.
    if (const int error = fs::ListFolder(path, entries); error != 0) {
      if (relative.empty())
        rootError = error;
      else
        report_.unreadableFolders.push_back({relative, ReadError(error)});
      return true;
    }
    // The system lists entries in no promised order. Sorting by bytes makes the rows' order
    // repeatable, and also which of two links to the same folder is followed.
    std::sort(entries.begin(), entries.end(),
              [](const fs::FolderEntry& a, const fs::FolderEntry& b) { return a.name < b.name; });
    // Pushed only after the listing succeeded, so the early return above leaves the path balanced
    // with the pop at the end. A cancelled walk skips the pop, but is then given up as a whole.
    onPath_.push_back({info.device, info.inode});
    for (const fs::FolderEntry& entry : entries) {
      const std::string entryPath = path + kPathSeparator + entry.name;
      const std::string entryRelative =
          relative.empty() ? entry.name : relative + kPathSeparator + entry.name;
      // Counts an entry once, whichever test fails. An exact name that does not convert is only
      // counted and may still be read; one that is not exact cannot be opened by it and is
      // reported below.
      if (!entry.exact || !Cp1252FromUtf8(entry.name, '?')) ++report_.notUtf8Names;
      if (!entry.exact) {
        report_.unreadableFiles.push_back({entryRelative, "its name is not valid Unicode"});
        continue;
      }
      fs::FileInfo entryInfo;
      if (const int error = fs::GetInfo(entryPath, entryInfo); error != 0) {
        // A link that leads nowhere, or an entry gone since the listing.
        report_.unreadableFiles.push_back({entryRelative, ReadError(error)});
        continue;
      }
      if (entryInfo.kind == fs::FileKind::Folder) {
        const std::pair<std::uint64_t, std::uint64_t> id{entryInfo.device, entryInfo.inode};
        // Tested before seen_, which holds the enclosing folders too: a link from "a/b" back to
        // "a" is a loop, while a second link to a finished folder is one met again.
        if (std::find(onPath_.begin(), onPath_.end(), id) != onPath_.end()) {
          ++report_.linkLoops;
          continue;
        }
        if (!seen_.insert(id).second) {
          ++report_.foldersAgain;
          continue;
        }
        // Walked at its place in the name order: with "a.mp3", folder "b" and "c.mp3", the files
        // of "b" come between the other two.
        if (!Folder(entryPath, entryRelative, entryInfo)) return false;
        continue;
      }
      const TypeInfo* type = entryInfo.kind == fs::FileKind::Regular ? TypeOfName(entry.name) : nullptr;
      if (!type) {
        ++report_.otherFiles;
        continue;
      }
      // The name's start is kept as an offset, since a view could dangle when the vector grows and
      // moves its strings. For "/m/a.mp3" it is 8 - 5 = 3.
      files.push_back({entryPath, entryRelative, entryPath.size() - entry.name.size(), type});
    }
    onPath_.pop_back();
    return true;
  }

  // Records the root as seen, which Folder does only for the subfolders it enters.
  void Start(const fs::FileInfo& root) { seen_.insert({root.device, root.inode}); }

  std::vector<FoundFile> files;
  int rootError = 0;  // why the folder itself could not be listed

 private:
  FolderReport& report_;
  const std::atomic<bool>* cancel_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> onPath_;
  // A folder is added before it is listed, so an unreadable one reached twice is reported once.
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
};

Status Cancelled() {
  return Status::Error(StatusCode::Interrupted, "The reading of the folder was stopped");
}

}  // namespace

// The views refer to literals in kTypes and stay valid for the whole run.
std::vector<std::string_view> MusicExtensions() {
  std::vector<std::string_view> extensions;
  for (const TypeInfo& info : kTypes) extensions.push_back(info.extension);
  return extensions;
}

bool IsFolder(const std::string& path) {
  fs::FileInfo info;
  return fs::GetInfo(path, info) == 0 && info.kind == fs::FileKind::Folder;
}

// Fails only when the root cannot be read or the reading is cancelled. Rows are added to what the
// table holds, and after a cancellation those of the finished batches remain in it.
Status ReadMusicFolder(const std::string& folder, TrackTable& table, FolderReport& report,
                       const ProgressFn& progress, const FolderOptions& options) {
  auto cancelled = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };
  if (progress) progress(0);
  fs::FileInfo rootInfo;
  if (const int error = fs::GetInfo(folder, rootInfo); error != 0)
    return Status::Error(CodeOfSystemError(error),
                         "Cannot read " + QuotedName(folder) + ": " + SystemErrorText(error));
  if (rootInfo.kind != fs::FileKind::Folder)
    return Status::Error(StatusCode::NotRegularFile, "Cannot read " + QuotedName(folder) + ": not a folder");
  // Folder puts its own separator before each name, so "music//" becomes "music"; a lone "/" is
  // kept.
  std::string root = folder;
  while (root.size() > 1 && kPathSeparators.find(root.back()) != std::string_view::npos) root.pop_back();
  Walk walk(report, options.cancel);
  walk.Start(rootInfo);
  if (!walk.Folder(root, "", rootInfo)) return Cancelled();
  if (walk.rootError != 0)
    return Status::Error(CodeOfSystemError(walk.rootError),
                         "Cannot read " + QuotedName(folder) + ": " + SystemErrorText(walk.rootError));

  const std::size_t total = walk.files.size();
  const int threads = std::max(1, options.threads > 0 ? options.threads : UsableCores());
  // Files are read in batches, each by all threads at once and then put in
  // the table in the walk's order: what is held apart from the table stays
  // small however many files there are.
  constexpr std::size_t kBatch = 1024;
  // The slots are reused by each batch: 2500 files need 1024 of them, for batches of 1024, 1024
  // and 452.
  std::vector<FileResult> results(std::min(total, kBatch));
  Percentages percentages(static_cast<std::int64_t>(total));
  int lastPercent = 0;
  std::array<std::string_view, kTrackColumnCount> texts;
  for (std::size_t start = 0; start < total; start += kBatch) {
    if (cancelled()) return Cancelled();
    const std::size_t count = std::min(kBatch, total - start);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      // The counter gives each index to one thread, so the slots need no lock. A thread ends when
      // it draws an index at or beyond the count.
      for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
        const FoundFile& found = walk.files[start + i];
        FileResult& result = results[i];
        // The slot may still hold the problem of a file from the batch before.
        result.problem.clear();
        // After a cancellation the remaining indexes are used up without opening files, so the
        // threads end soon.
        if (cancelled()) {
          result.problem = "not read: the reading was stopped";
          continue;
        }
        // An exception leaving a thread's function would end the program, so it becomes this
        // file's problem instead.
        try {
          ReadMusicFile(found.path, std::string_view(found.path).substr(found.nameAt), *found.type, result);
        } catch (const std::bad_alloc&) {
          result.problem = "out of memory";
        } catch (const std::exception& e) {
          result.problem = e.what();
        }
      }
    };
    // The calling thread works too, so it is left out of the count: 8 threads for 3 files start 2
    // helpers. A batch has at least one file, so this is never negative.
    const int helpers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), count)) - 1;
    std::vector<std::thread> workers;
    for (int k = 0; k < helpers; ++k) workers.emplace_back(work);
    work();
    // Joining also makes the helpers' results visible here, which the relaxed counter does not.
    for (std::thread& worker : workers) worker.join();
    if (cancelled()) return Cancelled();

    for (std::size_t i = 0; i < count; ++i) {
      const FoundFile& found = walk.files[start + i];
      FileResult& result = results[i];
      if (!result.problem.empty()) {
        report.unreadableFiles.push_back({found.relative, std::move(result.problem)});
        continue;
      }
      for (int c = 0; c < kTrackColumnCount; ++c) texts[c] = result.texts[c];
      table.AppendRow(texts);
      // Added together with the row, and skipped together with it for a failed file, so that
      // amounts and rows stay in step.
      table.Amounts.push_back(result.amounts);
      if (result.amounts.hasSeconds) table.TotalSeconds += result.amounts.seconds;
      table.TotalBytes += result.bytes;
      ++report.musicFiles;
    }
    const int percent = percentages.Of(static_cast<std::int64_t>(start + count));
    if (progress && percent != lastPercent) progress(percent);
    lastPercent = percent;
  }
  // The walk's problems and the reads' in one order: by path.
  std::stable_sort(report.unreadableFiles.begin(), report.unreadableFiles.end(),
                   [](const FolderProblem& a, const FolderProblem& b) { return a.path < b.path; });
  // A folder without music files never enters the loop, so its 100 is reported here.
  if (progress && lastPercent != 100) progress(100);
  return Status::Ok();
}

}  // namespace quenlor
