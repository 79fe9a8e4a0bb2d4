// What is particular to Windows in the platform layer: the registry with its
// two views, UTF-16 file names, binary files, 64-bit offsets, the atomic
// replacement of the settings file, the program folder from the module's
// file name and "\" at the end of folders.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <filesystem>

#include "platform/CacheFolder.h"
#include "platform/File.h"
#include "platform/Registry.h"
#include "platform/Utf16.h"
#include "settings/ProfileFile.h"
#include "settings/SettingsPlace.h"
#include "support/Files.h"
#include "support/StatusChecks.h"
#include "support/TempFolder.h"

namespace quenlor::testing {
namespace {

namespace stdfs = std::filesystem;

// A folder name with letters outside every ANSI code page.
const std::string kWide = "Pl\xC3\xA4yer \xE2\x80\x93 \xE2\x99\xAA \xD0\x96";

stdfs::path Wide(const std::string& utf8) {
  return stdfs::path(WidePath(utf8));
}

// Keys of our own under HKEY_LOCAL_MACHINE\Software\QuenlorTest, removed
// afterwards from both views.
class RegistryKeys : public ::testing::Test {
 protected:
  static constexpr const wchar_t* kRoot = L"Software\\QuenlorTest";
  void TearDown() override {
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      HKEY root;
      if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | view, &root) ==
          ERROR_SUCCESS) {
        ::RegDeleteTreeW(root, L"QuenlorTest");
        ::RegCloseKey(root);
      }
    }
  }
  // Sets the default value of kRoot\name in `view`; false when this user
  // may not write HKEY_LOCAL_MACHINE.
  bool Set(const std::wstring& name, REGSAM view, DWORD type, const void* data, DWORD bytes) {
    HKEY key;
    const std::wstring path = std::wstring(kRoot) + L"\\" + name;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr,
                          &key, nullptr) != ERROR_SUCCESS)
      return false;
    bool ok = !data ||
              ::RegSetValueExW(key, nullptr, 0, type, static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok;
  }
  bool SetText(const std::wstring& name, REGSAM view, const std::wstring& text, DWORD type = REG_SZ) {
    return Set(name, view, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
};

TEST_F(RegistryKeys, ReadsTheDefaultValueFromEitherView) {
  const DWORD number = 1;
  const std::wstring accented = WidePath("C:\\" + kWide + "\\Ctplay2.exe");
  if (!SetText(L"Text", KEY_WOW64_64KEY, L"  C:\\Player\\Ctplay2.exe  "))
    GTEST_SKIP() << "this user may not write HKEY_LOCAL_MACHINE";
  ASSERT_TRUE(SetText(L"Only32", KEY_WOW64_32KEY, L"C:\\32\\Ctplay2.exe"));
  ASSERT_TRUE(SetText(L"Both", KEY_WOW64_32KEY, L"C:\\32\\Ctplay2.exe"));
  ASSERT_TRUE(SetText(L"Both", KEY_WOW64_64KEY, L"C:\\64\\Ctplay2.exe"));
  ASSERT_TRUE(Set(L"NoValue", KEY_WOW64_64KEY, 0, nullptr, 0));
  ASSERT_TRUE(SetText(L"NoValue", KEY_WOW64_32KEY, L"C:\\32\\Ctplay2.exe"));
  ASSERT_TRUE(SetText(L"Expand", KEY_WOW64_64KEY, L"%ProgramFiles%\\Player\\Ctplay2.exe", REG_EXPAND_SZ));
  ASSERT_TRUE(SetText(L"Accented", KEY_WOW64_64KEY, accented));
  ASSERT_TRUE(Set(L"Number", KEY_WOW64_64KEY, REG_DWORD, &number, sizeof number));
  ASSERT_TRUE(SetText(L"Number", KEY_WOW64_32KEY, L"C:\\32\\Ctplay2.exe"));
  ASSERT_TRUE(Set(L"Binary", KEY_WOW64_64KEY, REG_BINARY, "C\0:\0", 4));
  ASSERT_TRUE(Set(L"Unterminated", KEY_WOW64_64KEY, REG_SZ, L"C:\\x", 7));  // an odd length
  ASSERT_TRUE(Set(L"EmbeddedNul", KEY_WOW64_64KEY, REG_SZ, L"C:\\x\0y", 14));

  struct Case {
    const char* name;
    bool ok;
    std::string value;
  } cases[] = {
      {"Text", true, "  C:\\Player\\Ctplay2.exe  "},
      {"Only32", true, "C:\\32\\Ctplay2.exe"},
      {"Both", true, "C:\\64\\Ctplay2.exe"},
      {"NoValue", true, "C:\\32\\Ctplay2.exe"},
      {"Expand", true, "%ProgramFiles%\\Player\\Ctplay2.exe"},  // unexpanded
      {"Accented", true, "C:\\" + kWide + "\\Ctplay2.exe"},
      {"Number", false, ""},  // the 64-bit view decides
      {"Binary", false, ""},
      {"Unterminated", true, "C:\\"},
      {"EmbeddedNul", true, "C:\\x"},
      {"Missing", true, ""},
  };
  std::unique_ptr<RegistryReader> registry = CreateSystemRegistry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string value = "before";
    Status s = registry->ReadDefaultValue(std::string("Software\\QuenlorTest\\") + c.name, value);
    EXPECT_EQ(s.IsOk(), c.ok) << s.Message();
    EXPECT_EQ(value, c.value);
  }
  // Read only: asking created nothing.
  HKEY key;
  EXPECT_NE(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\QuenlorTest\\Missing", 0, KEY_READ, &key),
            ERROR_SUCCESS);
}

class FakeRegistry : public RegistryReader {
 public:
  explicit FakeRegistry(std::string value) : value_(std::move(value)) {}
  Status ReadDefaultValue(const std::string&, std::string& value) const override {
    value = value_;
    return Status::Ok();
  }

 private:
  std::string value_;
};

TEST(WindowsCacheFolder, FoldersEndInABackslash) {
  TempFolder t;
  const std::string base = stdfs::path(t.Folder()).make_preferred().string();  // "...\"
  const std::string player = base + kWide + "\\";
  stdfs::create_directories(Wide(player + "Cache"));
  WriteBytes(player + "Cache\\TRACKS.NJB", "");  // the system's search ignores letter case
  stdfs::create_directories(Wide(base + "DirFirst\\Cache\\a.njb"));
  const std::string prog = "D:\\Tools\\";

  struct Case {
    std::string value, expected;
  } cases[] = {
      {"  " + player + "Ctplay2.exe  ", player + "Cache\\"},
      {"\"" + player + "Ctplay2.exe\"", prog},
      {base + "Nowhere\\Ctplay2.exe", prog},
      {base + "DirFirst\\Ctplay2.exe", prog},
      {"", prog},
  };
  for (const Case& c : cases) {
    std::string openFolder;
    LocateCacheFolder(FakeRegistry(c.value), prog, openFolder);
    EXPECT_EQ(openFolder, c.expected) << c.value;
  }
  EXPECT_EQ(FirstCacheFile(player + "Cache\\"), "TRACKS.NJB");

  EXPECT_EQ(FolderOf("D:\\Tools\\x.exe"), "D:\\Tools\\");
  EXPECT_EQ(FolderOf("D:x.exe"), "D:");
  EXPECT_EQ(ProgramFolderOf("D:\\Tools\\x.exe"), "D:\\Tools\\");
  EXPECT_EQ(ProgramFolderOf("D:/Tools/x.exe"), "D:\\Tools\\");  // made full by the system
}

TEST(WindowsCacheFolder, TheProgramFolderIsTheModulesFolder) {
  const std::string folder = RunningProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_TRUE(stdfs::exists(Wide(folder + "platform_tests.exe"))) << folder;
}

// An installer puts the program under Program Files, where only
// administrators write: each user keeps settings in %APPDATA%, starting
// from an administrator's file in %ProgramData%. A folder of its own keeps
// them beside the program.
TEST(WindowsSettingsPlace, PerUserUnderProgramFilesBesideTheProgramElsewhere) {
  wchar_t buffer[MAX_PATH];
  ASSERT_GT(::GetEnvironmentVariableW(L"ProgramFiles", buffer, MAX_PATH), 0u);
  const std::string programFiles = Utf8Path(buffer);
  ASSERT_GT(::GetEnvironmentVariableW(L"APPDATA", buffer, MAX_PATH), 0u);
  const std::string appData = Utf8Path(buffer);
  ASSERT_GT(::GetEnvironmentVariableW(L"ProgramData", buffer, MAX_PATH), 0u);
  const std::string programData = Utf8Path(buffer);
  std::string otherCase = programFiles;
  for (char& c : otherCase)
    c = static_cast<char>(std::isupper(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c))
                              : std::toupper(static_cast<unsigned char>(c)));

  struct Case {
    std::string folder;
    bool installed;
  } cases[] = {
      {programFiles + "\\Quenlor\\", true},
      {programFiles + "\\Tools\\Quenlor\\", true},
      {programFiles + "\\", true},
      {otherCase + "\\Quenlor\\", true},  // names compared without case
      {programFiles + " Extra\\Quenlor\\", false},
      {"C:\\Tools\\Quenlor\\", false},
      {"D:\\Program Files\\Quenlor\\", programFiles.starts_with("D:")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const SettingsPlace place = SettingsPlaceOf(c.folder);
    EXPECT_EQ(place.perUser, c.installed);
    if (c.installed) {
      EXPECT_EQ(place.settingsFile, appData + "\\Quenlor\\Quenlor.ini");
      ASSERT_FALSE(place.sharedFiles.empty());
      EXPECT_EQ(place.sharedFiles.front(), programData + "\\Quenlor\\Quenlor.ini");
    } else {
      EXPECT_EQ(place.settingsFile, c.folder + "Quenlor.ini");
      EXPECT_EQ(place.startFolder, c.folder);
    }
  }
}

TEST(WindowsFiles, WideNamesBinaryBytesAndLargeOffsets) {
  TempFolder t;
  const std::string folder = t / kWide;
  stdfs::create_directories(Wide(folder));
  const std::string path = folder + "/" + kWide + ".njb";

  // Written as bytes: a line feed stays one byte, a NUL and 0x1A pass.
  const std::string bytes = std::string("a\nb\r\n\0\x1A\xFF", 8);
  OutputFile out;
  ASSERT_OK(out.Create(path));
  ASSERT_OK(out.Write(bytes));
  ASSERT_OK(out.Commit());
  EXPECT_EQ(ReadBytes(path), bytes);

  // A sparse file of 5 GiB with a mark beyond 4 GiB.
  const std::int64_t markOffset = (std::int64_t{1} << 32) + 12345;
  {
    HANDLE h = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD ignored;
    ::DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = markOffset;
    ASSERT_TRUE(::SetFilePointerEx(h, at, nullptr, FILE_BEGIN));
    DWORD put = 0;
    ASSERT_TRUE(::WriteFile(h, "CODEC", 5, &put, nullptr));
    at.QuadPart = std::int64_t{5} << 30;
    ASSERT_TRUE(::SetFilePointerEx(h, at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(h));
    ::CloseHandle(h);
  }
  InputFile in;
  ASSERT_OK(in.Open(path));
  std::int64_t size = 0;
  ASSERT_OK(in.Size(size));
  EXPECT_EQ(size, std::int64_t{5} << 30);
  char mark[5] = {};
  ASSERT_OK(in.ReadAt(markOffset, mark, 5));
  EXPECT_EQ(std::string(mark, 5), "CODEC");
  char head[3] = {};
  ASSERT_OK(in.ReadAt(0, head, 3));
  EXPECT_EQ(std::string(head, 3), "a\nb");
  in.Close();

  // Missing files are named in the message as given.
  InputFile missing;
  Status s = missing.Open(folder + "/none.njb");
  ASSERT_FALSE(s.IsOk());
  EXPECT_NE(s.Message().find(kWide), std::string::npos) << s.Message();
}

TEST(WindowsFiles, TheSettingsFileIsReplacedInOneStep) {
  TempFolder t;
  const std::string folder = t / kWide;
  stdfs::create_directories(Wide(folder));
  const std::string path = folder + "/Quenlor.ini";
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : stdfs::directory_iterator(Wide(folder)))
      found.push_back(Utf8Path(entry.path().filename().wstring()));
    return found;
  };
  WriteBytes(path, "; mine\r\n[A]\r\nk=1\r\n");

  ProfileFile file;
  ASSERT_OK(file.Load(path));
  EXPECT_TRUE(file.Existed());
  file.WriteString("A", "k", "2");
  file.WriteString("B", "\xC3\xA4", "\xE2\x99\xAA");
  Status saved = file.Save();
  ASSERT_OK(saved);
  const std::string written = "; mine\r\n[A]\r\nk=2\r\n\r\n[B]\r\n\xC3\xA4=\xE2\x99\xAA\r\n";
  EXPECT_EQ(ReadBytes(path), written);
  EXPECT_EQ(names(), std::vector<std::string>{"Quenlor.ini"});  // no temporary file left

  // Another program holding the file open without leave to delete it stops
  // the replacement: the save fails and the file stays as it was.
  {
    HANDLE holder = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    file.WriteString("A", "k", "3");
    EXPECT_FALSE(file.Save().IsOk());
    ::CloseHandle(holder);
  }
  EXPECT_EQ(ReadBytes(path), written);
  EXPECT_EQ(names(), std::vector<std::string>{"Quenlor.ini"});

  // A write-protected file is refused and stays as it was.
  ASSERT_TRUE(::SetFileAttributesW(WidePath(path).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(file.Save().IsOk());
  EXPECT_EQ(ReadBytes(path), written);
  ::SetFileAttributesW(WidePath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_OK(file.Save());
  EXPECT_EQ(ReadBytes(path), "; mine\r\n[A]\r\nk=3\r\n\r\n[B]\r\n\xC3\xA4=\xE2\x99\xAA\r\n");
}

}  // namespace
}  // namespace quenlor::testing
