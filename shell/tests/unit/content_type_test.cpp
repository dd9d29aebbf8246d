#include <gtest/gtest.h>

#include "content_type.h"
#include "test_support.h"

namespace vantor {
namespace {

using namespace std::string_view_literals;

constexpr auto kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv;
constexpr auto kJpeg = "\xff\xd8\xff\xe0\0\x10JFIF"sv;
constexpr auto kHtml = "<!doctype html><html></html>"sv;

TEST(ContentType, SignatureThenExtensionThenHtml) {
  struct Case {
    std::string_view path;
    std::string_view bytes;
    std::string_view expected;
  };
  const Case cases[] = {
      // Signatures win over the extension.
      {"logo.png", kPng, "image/png"},
      {"img/howto/ps-privacy-1.JPG", kJpeg, "image/jpeg"},
      {"img/photo.html", kJpeg, "image/jpeg"},
      {"img/wall.webp", "RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
      {"anim.gif", "GIF89a\x01\0"sv, "image/gif"},
      {"favicon.ico", "\0\0\x01\0\x01\0"sv, "image/vnd.microsoft.icon"},
      {"_webapp/Inter-roman.var.woff2", "wOF2\0\x01\0\0"sv, "application/font-woff"},
      {"fontawesome/webfonts/fa.woff", "wOFF\0\x01\0\0"sv, "application/font-woff"},
      {"apk_downloads/vantor-app-v1.0.apk", "PK\x03\x04\x14\0"sv, "application/zip"},
      {"doc.pdf", "%PDF-1.7\n"sv, "application/pdf"},
      // A RIFF file that is not WebP has no known signature.
      {"clip.avi", "RIFF\x10\0\0\0AVI LIST"sv, "text/html"},
      // ".svg" is decided by its extension even when its bytes look like something else.
      {"icons/x.svg", kPng, "image/svg+xml"},
      {"icons/x.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"sv, "image/svg+xml"},
      // Extensions, on text.
      {"index.html", kHtml, "text/html"},
      {"_webapp/BYXTdEF9.js", "import{a}from\"./x.js\";"sv, "text/javascript"},
      {"_webapp/worker.mjs", "export{}"sv, "text/javascript"},
      {"fontawesome/css/all.min.css", ".fa{}"sv, "text/css"},
      {"_webapp/builds/latest.json", "{\"id\":\"x\"}"sv, "application/json"},
      {"robots.txt", "User-agent: *\n"sv, "text/plain"},
      {"favicon.ico", "not an icon"sv, "image/vnd.microsoft.icon"},
      // Anything else, a route without a dot, and an empty file are pages.
      {"sitemap.xml", "<?xml version=\"1.0\"?>"sv, "text/html"},
      {"__sitemap__/style.xsl", "<?xml version=\"1.0\"?>"sv, "text/html"},
      {"games/12345", kHtml, "text/html"},
      {"some.dir/route", kHtml, "text/html"},
      {"index.html", ""sv, "text/html"},
      {"logo.png", "plain text"sv, "text/html"},
      // Too short to carry the whole signature.
      {"cut.bin", "\x89PN"sv, "text/html"},
  };
  for (const Case& c : cases) {
    const auto bytes = test::bytesOf(c.bytes);
    EXPECT_EQ(contentTypeFor(c.path, bytes), c.expected) << c.path;
  }
}

}  // namespace
}  // namespace vantor
