#pragma once
// A plain POSIX tar (ustar, with a pax header for names longer than 100 bytes), written and read
// whole in memory. Only regular files of a flat folder: the reader refuses links, directories,
// devices, names with a '/', absolute or dotted names, bad checksums, sizes that run past the end
// and archives without their closing blocks, so what it returns is safe to store by name.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct TarMember {
  std::string name;
  std::string data;
  long long mtime = 0;  // seconds since 1970
};

// A refused archive; what() says why, in words for the person who chose the file.
struct TarError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr size_t kTarMaxMemberBytes = size_t{64} << 20;  // a data file or program, generously
constexpr size_t kTarMaxMembers = 100000;

std::string WriteTar(const std::vector<TarMember>& members);
// Every member in order. Throws TarError for anything but a sound archive of flat regular files.
std::vector<TarMember> ReadTar(std::string_view archive);
