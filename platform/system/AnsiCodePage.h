#pragma once
// The system's ANSI code page, as Windows has one: an installation
// setting here. Default 1252; the environment variable TAGPRESS_ANSI_CODEPAGE
// or the program's settings (setSystemAnsiCodePage) change it.

#include <string>
#include <string_view>

namespace platform {

inline constexpr int kDefaultAnsiCodePage = 1252;

[[nodiscard]] int systemAnsiCodePage();
// Ignores code pages this system cannot convert; returns whether it was taken.
bool setSystemAnsiCodePage(int codePage);

// UTF-16 / UTF-8 text in the system's ANSI code page.
// `replaced`, when given, says whether a character the code page lacks became "?".
[[nodiscard]] std::string toAnsi(std::u16string_view text, bool* replaced = nullptr);
[[nodiscard]] std::string utf8ToAnsi(std::string_view utf8);
[[nodiscard]] std::u16string fromAnsi(std::string_view bytes);

} // namespace platform
