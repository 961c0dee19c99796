// A numeric locale with a decimal comma (de_DE.ISO-8859-1), for tests that
// number reading and writing ignore the process locale. The locale is built
// with localedef in a scratch folder, since the machine need not have it; the
// C locale and LOCPATH are restored when the guard goes. Only LC_NUMERIC is
// set, which is the same in every character set of de_DE: the single-byte
// one is built in a quarter of the time the UTF-8 one takes (its character
// map is the larger part of the work).
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    dir_ = std::filesystem::temp_directory_path() /
           ("serivox-locale-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    const std::string command =
        "localedef -i de_DE -f ISO-8859-1 '" + (dir_ / kName).string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir_ / kName / "LC_NUMERIC"))
      return;
    const char* saved = std::getenv("LOCPATH");
    had_path_ = saved != nullptr;
    if (saved) saved_path_ = saved;
    setenv("LOCPATH", dir_.c_str(), 1);
    path_set_ = true;
    if (!std::setlocale(LC_NUMERIC, kName)) return;
    // The locale must really write a decimal comma, or the test proves nothing.
    char check[16] = "";
    std::snprintf(check, sizeof check, "%g", 0.5);
    active_ = std::string(check) == "0,5";
  }
  ~DecimalCommaLocale() { Restore(); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  // True when LC_NUMERIC is the decimal-comma locale; tests skip otherwise.
  bool active() const { return active_; }

  // Back to the C locale (also done when the guard goes).
  void Restore() {
    std::setlocale(LC_NUMERIC, "C");
    if (path_set_) {
      if (had_path_)
        setenv("LOCPATH", saved_path_.c_str(), 1);
      else
        unsetenv("LOCPATH");
      path_set_ = false;
    }
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
      dir_.clear();
    }
  }

 private:
  static constexpr char kName[] = "de_DE.ISO-8859-1";

  std::filesystem::path dir_;
  std::string saved_path_;
  bool had_path_ = false;
  bool path_set_ = false;
  bool active_ = false;
};

}  // namespace testsupport
