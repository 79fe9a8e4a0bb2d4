/*
 * Makes the music files that the tests read. Each starts as a copy of a ready-made tone and gets
 * its tags through TagLib, so the audio stays the same while name and tags vary. Paths and tag
 * texts come in as UTF-8 and are converted just before the file system or TagLib sees them.
 */
#include "MusicFiles.h"

#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <filesystem>

#ifndef _WIN32
#include "support/OrdinaryUser.h"
#endif

namespace quenlor::testing {

namespace {

// Going through a u8string makes the path class take the bytes as UTF-8; on Windows a plain narrow
// string would be read in the system's code page.
std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

TagLib::String Text(const std::string& utf8) {
  return TagLib::String(utf8, TagLib::String::UTF8);
}

void SetTags(TagLib::Tag& tag, const MusicFile& file) {
  // A field left empty or 0 is not touched, so the copy keeps what the tone has there.
  if (!file.title.empty()) tag.setTitle(Text(file.title));
  if (!file.artist.empty()) tag.setArtist(Text(file.artist));
  if (!file.album.empty()) tag.setAlbum(Text(file.album));
  if (!file.genre.empty()) tag.setGenre(Text(file.genre));
  if (file.year) tag.setYear(file.year);
  if (file.track) tag.setTrack(file.track);
}

}  // namespace

const std::vector<std::string>& ToneTypes() {
  static const std::vector<std::string> types = {"mp3", "ogg", "flac", "wma", "m4a", "wav"};
  return types;
}

std::int64_t SizeOf(const std::string& path) {
  return static_cast<std::int64_t>(std::filesystem::file_size(PathOf(path)));
}

void MakeMusicFile(const std::string& folder, const MusicFile& file) {
  const std::filesystem::path to = PathOf(folder + file.name);
  std::filesystem::create_directories(to.parent_path());
  std::string tone = std::string(QUENLOR_TEST_AUDIO) + "/tone." + file.type;
#ifndef _WIN32
  // A test run as "nobody" reads the copies made for it.
  tone = OrdinaryUserProgram(tone);
#endif
  // Overwriting means a name made twice starts again from the plain tone, not from the earlier
  // tags.
  std::filesystem::copy_file(PathOf(tone), to, std::filesystem::copy_options::overwrite_existing);
  if (file.id3v1) {
    TagLib::MPEG::File mp3(to.c_str());
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_TRUE(mp3.isValid()) << file.name;
    SetTags(*mp3.ID3v1Tag(true), file);
    // StripOthers removes the other kinds of tag, so a reader can find the texts in the ID3v1 tag
    // alone.
    ASSERT_TRUE(mp3.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripOthers)) << file.name;
    return;
  }
  TagLib::FileRef ref(to.c_str());
  ASSERT_FALSE(ref.isNull()) << file.name;
  SetTags(*ref.tag(), file);
  ASSERT_TRUE(ref.save()) << file.name;
}

}  // namespace quenlor::testing
