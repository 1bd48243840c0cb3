/*
 * Writes and reads in-memory ustar archives of flat regular files. WriteTar emits, for each
 * member, a 512-byte header and its data padded to whole blocks. A pax 'x' header carrying the
 * path comes first when the name exceeds 100 bytes, and two zero blocks close the archive. ReadTar
 * walks the same blocks, checking checksum and magic on each header. It carries a name from a pax
 * or 'L' header over to the next member, and throws TarError for anything other than a regular
 * file with a plain, unique name.
 */
#include "app/store/tar_archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

// Every header is one block, and every member's data is padded to whole blocks.
constexpr size_t kBlock = 512;

// Where the fields of a header block lie (POSIX ustar).
struct Field {
  size_t at, size;
};
constexpr Field kName{0, 100}, kMode{100, 8}, kUid{108, 8}, kGid{116, 8}, kSize{124, 12}, kMtime{136, 12},
    kChecksum{148, 8}, kType{156, 1}, kMagic{257, 6}, kVersion{263, 2}, kPrefix{345, 155};

// Rounds up to whole blocks: 0 gives 0, 1 gives 512, 512 gives 512, 513 gives 1024.
size_t Padded(size_t size) {
  return (size + kBlock - 1) / kBlock * kBlock;
}

// Zero-padded octal digits and a NUL; the values written (sizes, times) always fit.
void PutOctal(char* header, Field f, unsigned long long value) {
  char text[32];
  // Writes f.size - 1 zero-padded digits, e.g. mode 0644 in the 8-byte field becomes "0000644".
  // The last byte keeps the zero of the cleared header.
  int n = snprintf(text, sizeof text, "%0*llo", static_cast<int>(f.size - 1), value);
  memcpy(header + f.at, text, std::min(static_cast<size_t>(n), f.size - 1));
}

unsigned Checksum(const unsigned char* header) {
  unsigned sum = 0;
  // The checksum field itself counts as eight spaces. The sum can therefore be taken before the
  // field is filled, and checked against it after.
  for (size_t i = 0; i < kBlock; ++i)
    sum += (i >= kChecksum.at && i < kChecksum.at + kChecksum.size) ? ' ' : header[i];
  return sum;
}

void AppendHeader(std::string& out, const std::string& name, char type, size_t size, long long mtime) {
  char header[kBlock] = {};
  // A name of exactly 100 bytes has no NUL, which Text allows for. Longer names are cut here, and
  // WriteTar puts the full name in a pax record.
  memcpy(header + kName.at, name.data(), std::min(name.size(), kName.size));
  PutOctal(header, kMode, 0644);
  PutOctal(header, kUid, 0);
  PutOctal(header, kGid, 0);
  PutOctal(header, kSize, size);
  // Octal cannot hold a negative time, so times before 1970 are written as 0.
  PutOctal(header, kMtime, static_cast<unsigned long long>(std::max(0LL, mtime)));
  header[kType.at] = type;
  memcpy(header + kMagic.at, "ustar", 6);
  memcpy(header + kVersion.at, "00", 2);
  // Six digits and a NUL, then a space at the field's last byte. The largest possible sum, 512 *
  // 255, needs only six octal digits.
  snprintf(header + kChecksum.at, 7, "%06o", Checksum(reinterpret_cast<unsigned char*>(header)));
  header[kChecksum.at + 7] = ' ';
  out.append(header, kBlock);
}

void AppendData(std::string& out, std::string_view data) {
  out.append(data);
  out.append(Padded(data.size()) - data.size(), '\0');
}

// A pax record "LENGTH path=NAME\n", whose length counts its own digits.
std::string PaxPath(const std::string& name) {
  std::string body = " path=" + name + "\n";
  // Finds the length that includes its own digits. For the name "a" the body " path=a\n" has 8
  // bytes; 9 works since "9" adds one digit. A 98-byte body gives 99, then 100, which fail, and
  // settles at 101.
  size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length)
    ++length;
  return std::to_string(length) + body;
}

// A numeric field: optional blanks, octal digits, then a blank or NUL to its end.
bool ReadOctal(const unsigned char* header, Field f, unsigned long long& value) {
  size_t i = f.at, end = f.at + f.size;
  while (i < end && header[i] == ' ')
    ++i;
  value = 0;
  size_t digits = 0;
  for (; i < end && header[i] >= '0' && header[i] <= '7'; ++i, ++digits) {
    // Another digit would overflow 64 bits once any of the top four bits is set, so the field is
    // refused.
    if (value >> 60) return false;
    value = value * 8 + (header[i] - '0');
  }
  for (; i < end; ++i)
    if (header[i] != ' ' && header[i] != '\0') return false;
  // A field with no digits fails. ReadTar rejects the header for a bad checksum or size, but reads
  // a bad mtime as 0.
  return digits > 0;
}

std::string Text(const unsigned char* header, Field f) {
  const char* p = reinterpret_cast<const char*>(header) + f.at;
  // strnlen because a field may fill its full width with no NUL.
  return std::string(p, strnlen(p, f.size));
}

void CheckName(const std::string& name) {
  // Refusing '/' covers absolute and nested paths alike. Together with "." and "..", the name can
  // then only be a plain file in one folder.
  if (name.empty()) throw TarError("a file in the archive has no name");
  if (name.find('\0') != std::string::npos || name.find('/') != std::string::npos || name == "." ||
      name == "..")
    throw TarError("the archive names a file outside its folder: " + name);
}

// The path a pax header sets, if any. Other keys change nothing we keep, except a size, which
// only files far past our limits need.
void ReadPax(std::string_view data, std::string& path) {
  while (!data.empty()) {
    size_t space = data.find(' ');
    size_t length = 0;
    // Each record is "LENGTH key=value\n". The length must have between 1 and 20 digits before the
    // first space.
    if (space == std::string_view::npos || space == 0 || space > 20) throw TarError("the archive is damaged");
    for (size_t i = 0; i < space; ++i) {
      if (data[i] < '0' || data[i] > '9') throw TarError("the archive is damaged");
      length = length * 10 + static_cast<size_t>(data[i] - '0');
    }
    // The length must reach past the space, stay inside the data and end on the newline.
    if (length <= space + 1 || length > data.size() || data[length - 1] != '\n')
      throw TarError("the archive is damaged");
    // For "9 path=a\n", space is 1 and the record is the 6 bytes "path=a".
    std::string_view record = data.substr(space + 1, length - space - 2);
    size_t equals = record.find('=');
    if (equals == std::string_view::npos) throw TarError("the archive is damaged");
    std::string_view key = record.substr(0, equals);
    if (key == "path") path = std::string(record.substr(equals + 1));
    if (key == "size") throw TarError("a file in the archive is too large");
    data.remove_prefix(length);
  }
}

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

}  // namespace

std::string WriteTar(const std::vector<TarMember>& members) {
  std::string out;
  for (const TarMember& m : members) {
    if (m.name.size() > kName.size) {
      std::string pax = PaxPath(m.name);
      AppendHeader(out, "././@PaxHeader", 'x', pax.size(), m.mtime);
      AppendData(out, pax);
    }
    AppendHeader(out, m.name, '0', m.data.size(), m.mtime);
    AppendData(out, m.data);
  }
  // Two zero blocks close the archive.
  out.append(2 * kBlock, '\0');
  return out;
}

std::vector<TarMember> ReadTar(std::string_view archive) {
  std::vector<TarMember> members;
  std::unordered_set<std::string> names;
  std::string longName;  // from a pax or GNU header, for the member that follows
  bool haveLongName = false;
  size_t at = 0;
  for (;;) {
    // This cannot underflow, because at only moves past blocks that were checked to lie inside the
    // archive.
    if (archive.size() - at < kBlock) throw TarError("the archive is cut short");
    const auto* header = reinterpret_cast<const unsigned char*>(archive.data() + at);
    if (AllZero(archive.substr(at, kBlock))) {
      // The first zero block ends the archive. A long name with no member after it, or any nonzero
      // byte from here on, counts as damage.
      if (haveLongName || !AllZero(archive.substr(at))) throw TarError("the archive is damaged");
      return members;
    }
    unsigned long long stored = 0, size = 0, mtime = 0;
    if (!ReadOctal(header, kChecksum, stored) || stored != Checksum(header))
      throw TarError("the archive is damaged (a header's checksum is wrong)");
    std::string magic = Text(header, kMagic);
    // Text stops at the NUL, so the standard "ustar\0" reads as "ustar". The older form with a
    // trailing space reads as "ustar ".
    if (magic != "ustar" && magic != "ustar ") throw TarError("this is not a tar archive of documents");
    if (!ReadOctal(header, kSize, size)) throw TarError("the archive is damaged");
    if (!ReadOctal(header, kMtime, mtime)) mtime = 0;
    char type = static_cast<char>(header[kType.at]);
    at += kBlock;
    // The limit is checked before Padded runs, so the rounding cannot overflow.
    if (size > kTarMaxMemberBytes) throw TarError("a file in the archive is too large");
    if (archive.size() - at < Padded(size)) throw TarError("the archive is cut short");
    std::string_view data = archive.substr(at, size);
    at += Padded(size);
    if (type == 'x') {
      ReadPax(data, longName);
      haveLongName = !longName.empty();
      continue;
    }
    if (type == 'L') {  // GNU's long name: the name, NUL-terminated
      longName.assign(data.data(), strnlen(data.data(), data.size()));
      haveLongName = true;
      continue;
    }
    if (type == 'g') continue;  // global pax settings: nothing we keep
    if (type == '1' || type == '2') throw TarError("the archive holds a link, which is not accepted");
    if (type == '5') throw TarError("the archive holds a folder, which is not accepted");
    // '0', NUL and '7' all count as regular files.
    if (type != '0' && type != '\0' && type != '7')
      throw TarError("the archive holds a special file, which is not accepted");
    std::string name = haveLongName ? longName : Text(header, kName);
    // The prefix is joined with a '/', so any member that uses it is then refused by CheckName.
    if (!haveLongName && !Text(header, kPrefix).empty()) name = Text(header, kPrefix) + "/" + name;
    // A long name applies only to the one member that follows it.
    longName.clear();
    haveLongName = false;
    CheckName(name);
    // The duplicate check compares names exactly, including case.
    if (!names.insert(name).second) throw TarError("the archive holds " + name + " twice");
    if (members.size() >= kTarMaxMembers) throw TarError("the archive holds too many files");
    members.push_back({name, std::string(data), static_cast<long long>(mtime)});
  }
}
