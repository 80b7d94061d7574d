#pragma once
// Text conversions the encoders need: UTF-16 and UTF-8 to the bytes of a
// Windows code page given by its number, and back. Qt-free (iconv).
#include <string>
#include <string_view>

namespace platform {

// Code page numbers with a meaning of their own.
inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageShiftJis = 932;

// True when the code page number maps onto a converter of this system.
[[nodiscard]] bool isCodePageSupported(int codePage);

// UTF-16 text to the code page's bytes. A character the code page lacks
// becomes the code page's default character "?", one per character (a
// surrogate pair is one character); an unpaired surrogate is such a character
// too; `replaced`, when given, says whether any was. Throws
// std::invalid_argument for an unsupported code page.
[[nodiscard]] std::string toCodePage(std::u16string_view text, int codePage, bool* replaced = nullptr);

// The same from UTF-8 text (invalid UTF-8 bytes count as lacking characters).
[[nodiscard]] std::string utf8ToCodePage(std::string_view utf8, int codePage);

// Code page bytes to UTF-16; a byte sequence without a character in the
// code page becomes U+FFFD.
[[nodiscard]] std::u16string fromCodePage(std::string_view bytes, int codePage);

// Lossless UTF conversions; invalid input (unpaired surrogates, malformed
// UTF-8) becomes U+FFFD.
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);
[[nodiscard]] std::u16string utf8ToUtf16(std::string_view text);

} // namespace platform
