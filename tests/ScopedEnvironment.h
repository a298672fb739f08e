// Test helper: sets or removes environment variables for the life of the
// object and puts the old values back afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace scovadoc::test {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

  // An empty optional removes the variable.
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

  // Copies program into folder (made if missing) as name, and puts folder
  // first on PATH: a stand-in for a program that the code under test runs.
  void PutOnPath(const std::string& program, const std::string& folder, const std::string& name) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(program, folder + "/" + name);
    const char* path = std::getenv("PATH");
    Set("PATH", folder + ":" + (path ? path : ""));
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace scovadoc::test
