/*
 * Converts between UTF-16 and single-byte code pages for tests. Bytes and units below 0x80 map to
 * each other unchanged, upper bytes go through the 128-entry table that HighHalf picks for the
 * page, and UTF-8 goes to the rtl converters.
 */
#include "platform/fake/codepage_tables.h"
#include "platform/fake/fake_codepages.h"

namespace qor::platform::fake {

namespace {
const char16_t* HighHalf(unsigned codePage) {
  switch (codePage) {
    case 1251: return kCodePage1251High.data();
    case 1252: return kCodePage1252High.data();
    case 866: return kCodePage866High.data();
    case 437: return kCodePage437High.data();
    // An unknown page has no table: ToUnicode then maps each upper byte to the unit of equal
    // value, and FromUnicode writes '?' for each unit at 0x80 or above.
    default: return nullptr;
  }
}
}  // namespace

std::string TFakeCodePages::FromUnicode(unsigned codePage, rtl::StringView text, bool* usedDefault) {
  if (usedDefault) *usedDefault = false;
  if (codePage == kCodePageUtf8) return rtl::StringToUtf8(text);
  const char16_t* high = HighHalf(codePage);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    int found = -1;
    // This is a linear search, so if a table maps two bytes to one unit, the lower byte wins.
    for (int b = 0; high && b < 128 && found < 0; ++b)
      if (high[b] == c) found = b;
    if (found >= 0) {
      out.push_back(static_cast<char>(0x80 + found));
      continue;
    }
    // No best fit: a default character for each unit, as Windows does for a surrogate pair.
    out.push_back('?');
    if (usedDefault) *usedDefault = true;
  }
  return out;
}

rtl::String TFakeCodePages::ToUnicode(unsigned codePage, std::string_view bytes) {
  if (codePage == kCodePageUtf8) return rtl::Utf8ToString(bytes);
  const char16_t* high = HighHalf(codePage);
  rtl::String out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // On page 1250, byte 0xE9 becomes U+00E9, but FromUnicode on 1250 turns U+00E9 into '?' and
    // sets usedDefault.
    out.push_back(b < 0x80 ? static_cast<char16_t>(b) : high ? high[b - 0x80] : static_cast<char16_t>(b));
  }
  return out;
}

}  // namespace qor::platform::fake
