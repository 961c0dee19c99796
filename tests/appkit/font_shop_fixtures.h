// What the font shop tests share: the shop's settings set for a test and
// put back after it, a server answer of a status and body, and a small PNG
// sample picture made by the test.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "appkit/font_shop_gateway.h"
#include "platform/graphics.h"
#include "settings/settings_store.h"

namespace shop_fixtures {

// Sets the shop's server (and the other settings) for a scope; all empty
// again after it.
class ShopSettingsScope {
 public:
  explicit ShopSettingsScope(const std::string& server, const std::string& homePage = "",
                             const std::string& name = "", const std::string& agent = "") {
    Write(server, homePage, name, agent);
  }
  ~ShopSettingsScope() { Write("", "", "", ""); }
  ShopSettingsScope(const ShopSettingsScope&) = delete;
  ShopSettingsScope& operator=(const ShopSettingsScope&) = delete;

 private:
  static void Write(const std::string& server, const std::string& homePage, const std::string& name,
                    const std::string& agent) {
    SettingsStore& profile = AppProfile();
    profile.WriteString(fontshop::kSettingsSection, fontshop::kServerKey, server);
    profile.WriteString(fontshop::kSettingsSection, fontshop::kHomePageKey, homePage);
    profile.WriteString(fontshop::kSettingsSection, fontshop::kNameKey, name);
    profile.WriteString(fontshop::kSettingsSection, fontshop::kAgentKey, agent);
  }
};

inline std::string Reply(int status, const std::string& body, const std::string& extra = "",
                         const std::string& type = "text/plain") {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         extra + "\r\n" + body;
}

// A width x height PNG: a dark blue band on white over its upper half.
inline std::string SamplePng(int32_t width, int32_t height) {
  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(width, height, 32);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bitmap->SetPixel(x, y, y < height / 2 && x % 7 != 0 ? gfx::Rgb(0, 0, 128) : gfx::Rgb(255, 255, 255));
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("sx_shop_sample_" + std::to_string(getpid()) + ".png");
  if (!gfx::SavePng(*bitmap, path.string())) return {};
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(path);
  return bytes;
}

// The request line's target ("/fontnav/findfonts?contains=..."), from a
// recorded request.
inline std::string RequestTarget(const std::string& request) {
  const size_t first = request.find(' ');
  if (first == std::string::npos) return {};
  const size_t second = request.find(' ', first + 1);
  return request.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// A header's value as the request carries it (name as written); empty when
// none.
inline std::string RequestHeader(const std::string& request, const std::string& name) {
  const std::string key = "\r\n" + name + ": ";
  const size_t at = request.find(key);
  if (at == std::string::npos) return {};
  const size_t from = at + key.size();
  return request.substr(from, request.find("\r\n", from) - from);
}

}  // namespace shop_fixtures
