#pragma once
// Code pages of the substitute: the ANSI page chosen from the locale, tables from iconv.
#include <map>
#include <mutex>
#include <string>

#include "platform/codepage.h"

namespace qor::platform::posix {

class TPosixCodePages : public TCodePageService {
 public:
  unsigned AnsiCodePage() override;
  unsigned OemCodePage() override;
  std::string FromUnicode(unsigned codePage, rtl::StringView text, bool* usedDefault = nullptr) override;
  rtl::String ToUnicode(unsigned codePage, std::string_view bytes) override;

  // Windows' choice from a locale name: Cyrillic languages 1251, otherwise 1252.
  static unsigned AnsiCodePageForLocale(std::string_view localeName);

 private:
  struct TTable {
    bool Valid = false;
    char16_t Decode[256] = {};
    std::map<char16_t, unsigned char> Encode;
  };
  const TTable* Table(unsigned codePage);
  std::mutex FLock;
  std::map<unsigned, TTable> FTables;
};

}  // namespace qor::platform::posix
