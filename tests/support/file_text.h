#pragma once
// A whole file's bytes, for tests that check what was (or was not) written.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orv::test {

// "" when the file cannot be read.
inline std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace orv::test
