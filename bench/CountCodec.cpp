// count-codec FILE: reads FILE in 4 MiB blocks and prints how many times
// "CODEC" occurs in it. The floor a whole program that reads a cache file
// can reach: the exporter is measured against it (bench/exporter-floor).
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: count-codec FILE\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  constexpr std::size_t kBlock = 4 << 20;
  constexpr std::size_t kKeep = 4;  // a "CODEC" may straddle two blocks
  auto buffer = std::make_unique<char[]>(kKeep + kBlock);
  std::size_t kept = 0, count = 0;
  ssize_t got;
  while ((got = ::read(fd, buffer.get() + kept, kBlock)) > 0) {
    const char* p = buffer.get();
    const char* end = p + kept + static_cast<std::size_t>(got);
    while (const void* hit = ::memmem(p, static_cast<std::size_t>(end - p), "CODEC", 5)) {
      ++count;
      p = static_cast<const char*>(hit) + 5;
    }
    // The last bytes go before the next block unless they end a hit.
    kept = std::min<std::size_t>(kKeep, static_cast<std::size_t>(end - p));
    ::memmove(buffer.get(), end - kept, kept);
  }
  ::close(fd);
  if (got < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%zu\n", count);
  return 0;
}
