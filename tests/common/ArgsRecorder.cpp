// Usage: args_recorder OUTPUT PAUSE_MS [ARG...]
// Waits PAUSE_MS milliseconds, then writes each ARG followed by a NUL byte
// to OUTPUT (through a temporary file renamed over it, so a reader never
// sees half of it). An ARG "@signals" is written as the lines of
// /proc/self/status that give the signals this program began with ignored
// and blocked ("SigIgn:\t..." and "SigBlk:\t...").
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
  const std::string out = argv[1];
  const std::string tmp = out + ".part";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 1;
  for (int i = 3; i < argc; ++i) {
    if (std::string(argv[i]) != "@signals") {
      std::fputs(argv[i], f);
      std::fputc('\0', f);
      continue;
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigIgn:", 0) != 0 && line.rfind("SigBlk:", 0) != 0) continue;
      std::fputs(line.c_str(), f);
      std::fputc('\0', f);
    }
  }
  std::fclose(f);
  return std::rename(tmp.c_str(), out.c_str()) == 0 ? 0 : 1;
}
