// Writes the seed corpora of the entry, reply and dispatch fuzz targets into the
// folders argv[1] (entries), argv[2] (replies) and argv[3] (dispatch calls). Run at
// build time; the inputs follow the formats that the targets read (fuzz_input.h).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace {

namespace fs = std::filesystem;

// Numbers need to be unique only within one folder, since main restarts n for each. Binary mode
// keeps "\r\n" and raw value bytes unchanged.
void Write(const fs::path& dir, int n, const std::string& bytes) {
  std::ofstream(dir / ("seed-" + std::to_string(n)), std::ios::binary) << bytes;
}

// The length goes into one byte, as FuzzInput::Text reads it, so a text must stay within 255
// bytes.
std::string Text(const std::string& text) { return std::string(1, char(text.size())) + text; }

// Copies the value in host byte order, as FuzzInput::Raw does. T sets the width, so it must match
// the type the target reads.
template <class T>
std::string Raw(T value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// The last two, with a null class id and an empty library, must be refused: the target traps if
// either parses.
const char* const kEntries[] = {
    ("# Cinelark class entry, written by the class's DllRegisterServer.\n"
     "progid=Cinelark.cVideoPlayer\nclsid={7C25A4C2-8496-4CAB-8BE8-E392C431A7F3}\n"
     "library=/usr/lib/libCinelark.so\ntypelib.name=Cinelark\ntypelib.version=1.0\n"
     "typelib.help=Cinelark\ninterface.default={5A1C9E77-2D3B-4F60-9C11-0A2B3C4D5E6F}\n"
     "interface.events={6B2DAF88-3E4C-4071-8D22-1B3C4D5E6F70}\ncontrol=yes\n"),
    "clsid={7C25A4C2-8496-4CAB-8BE8-E392C431A7F3}\r\nlibrary=../lib/libX.so\r\n",
    ("# comment\n\nfuture.key=x\nclsid={7C25A4C2-8496-4CAB-8BE8-E392C431A7F3}\nlibrary=/x\n"
     "control=no\ntypelib.version=65535.0\n"),
    "progid=A.b\nclsid={00000000-0000-0000-0000-000000000000}\nlibrary=/x\n",
    "clsid=7C25A4C2-8496-4CAB-8BE8-E392C431A7F3\nlibrary=\n",
};

// Reply records: write mode, code selector, text.
std::string Answer(int write, int code, const std::string& text) {
  // The target uses the second byte as an index into its kCodes: 0 to 2 give code 0, 3 to 5 a
  // failure.
  return std::string(1, char(write)) + std::string(1, char(code)) + Text(text);
}

const char* const kReplies[] = {"125",         "0",     "5000",    "-1",     "2147483648",
                                "0 0 320 240", "1 2 3", "playing", "paused", "stopped",
                                "not ready",   "on",    "off",     "frames", "milliseconds",
                                "25000",       "12",    "file",    "x",      ""};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const fs::path entries = argv[1], replies = argv[2], calls = argv[3];
  for (const fs::path& dir : {entries, replies, calls}) fs::create_directories(dir);
  int n = 0;
  for (const char* e : kEntries) Write(entries, n++, e);

  n = 0;
  for (int write : {0, 2}) {
    std::string all;
    for (const char* r : kReplies) all += Answer(write, 0, r);
    Write(replies, n++, all);
  }
  for (const char* r : kReplies) {
    std::string same;
    // Forty answers stay below the target's limit of 64. Code 0 meets every write mode, but each
    // failure only one: i = 3 gives mode 0 with 263.
    for (int i = 0; i < 40; ++i) same += Answer(i % 3, i % 6, r);
    Write(replies, n++, same);
  }

  n = 0;
  // Longs(Long, Double), Mixed(Boolean, Double, String), Refs(LongRef, StringRef),
  // Optional(Long, Omitted, StringRef), a property put and a read.
  Write(calls, n++, std::string("\0\0\2", 3) + '\2' + Raw<std::int32_t>(40) + '\4' + Raw(2.5));
  Write(calls, n++,
        std::string("\1\0\3", 3) + '\3' + Raw<std::int16_t>(1) + '\4' + Raw(-0.5) + '\5' +
            Text("h\xc3\xa9llo"));
  // '\10' is octal for 8, the by-ref string case.
  Write(calls, n++, std::string("\2\0\2", 3) + '\7' + Raw<std::int32_t>(5) + '\10' + Text("s"));
  // 2147483647.5 rounds to 2147483648, one past the Long range, so its conversion must fail.
  Write(calls, n++, std::string("\3\0\3", 3) + '\4' + Raw(2147483647.5) + '\1' + '\10' + Text(""));
  // Three calls in one input, each run on a new Target, so the read never sees the put's value.
  Write(calls, n++,
        std::string("\4\2\1", 3) + '\4' + Raw(1e300) + std::string("\4\1\0", 3) +
            std::string("\5\0\0", 3));
  return 0;
}
