// Stand-in for the program in the context-menu and launcher tests: writes its
// arguments, each followed by NUL, into $RECORD_FILE (through a rename, so the
// file appears whole), and its working folder into $RECORD_FILE.pwd.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("RECORD_FILE");
  if (!record) return 2;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd)) std::ofstream(std::string(record) + ".pwd") << cwd;
  const std::string part = std::string(record) + ".part";
  {
    std::ofstream out(part, std::ios::binary);
    for (int i = 1; i < argc; ++i) out << argv[i] << '\0';
  }
  return std::rename(part.c_str(), record) == 0 ? 0 : 1;
}
