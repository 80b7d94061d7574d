/*
 * Converts text between UTF-16, UTF-8 and Windows code pages given by number. Code page
 * conversions go through iconv converters that are opened once per thread and direction, with
 * UTF-16LE on the other side; the UTF-8/UTF-16 pair is converted by hand. One shared loop drives
 * iconv and turns each character it cannot convert into a replacement, then carries on after it.
 * UTF-8 bound for a code page is first decoded to UTF-16.
 */
#include "platform/system/CodePage.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

    // The ISO 8859 numbers map by offset (28595 gives "ISO-8859-5"); every other number becomes
    // "CP" plus the number, which iconv may or may not know.
    std::string iconvName(int codePage)
    {
        switch (codePage) {
        case kCodePageUtf8:
            return "UTF-8";
        case 20127:
            return "ASCII";
        case 1200:
            return "UTF-16LE";
        default:
            break;
        }
        if (codePage >= 28591 && codePage <= 28599)
            return "ISO-8859-" + std::to_string(codePage - 28590);
        return "CP" + std::to_string(codePage);
    }

    // One converter per direction and code page and thread: opening one costs
    // far more than a short conversion.
    class Converter {
    public:
        Converter(const std::string& to, const std::string& from)
            : cd_(iconv_open(to.c_str(), from.c_str()))
        {
        }
        ~Converter()
        {
            if (valid())
                iconv_close(cd_);
        }
        Converter(const Converter&) = delete;
        Converter& operator=(const Converter&) = delete;

        [[nodiscard]] bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
        [[nodiscard]] iconv_t handle() const { return cd_; }

    private:
        iconv_t cd_;
    };

    // A failed open stays in the cache as well, so an unknown code page costs one iconv_open per
    // thread and after that yields null at once. std::map never moves its elements, so the pointer
    // returned stays valid for the thread's life.
    Converter* converter(int codePage, bool toCodePageDirection)
    {
        thread_local std::map<std::pair<int, bool>, Converter> cache;
        const auto key = std::make_pair(codePage, toCodePageDirection);
        auto it = cache.find(key);
        if (it == cache.end()) {
            const std::string cp = iconvName(codePage);
            const std::string to = toCodePageDirection ? cp : std::string("UTF-16LE");
            const std::string from = toCodePageDirection ? std::string("UTF-16LE") : cp;
            // Piecewise construction builds the Converter in place, because it can be neither
            // copied nor moved.
            it = cache.emplace(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(to, from))
                     .first;
        }
        return it->second.valid() ? &it->second : nullptr;
    }

    Converter& requireConverter(int codePage, bool toCodePageDirection)
    {
        Converter* c = converter(codePage, toCodePageDirection);
        if (!c)
            throw std::invalid_argument("unsupported code page " + std::to_string(codePage));
        return *c;
    }

    bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
    bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

    // Runs the converter over the input; on a unit it cannot convert it emits
    // `replacement` and skips `skipUnits(position)` input bytes.
    template <typename Out, typename Skip>
    void convertWithReplacement(iconv_t cd, const char* in, std::size_t inLeft, Out& out, const Out& replacement,
        Skip skipBytes, bool* replaced = nullptr)
    {
        // Resets the shift state, because a cached converter may still hold state from its last
        // use.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        using Unit = typename Out::value_type;
        const std::size_t start = out.size();
        // Starts with room for twice the input bytes plus some slack; E2BIG grows the buffer
        // later.
        out.resize(start + inLeft * 2 / sizeof(Unit) + 16);
        char* outPtr = reinterpret_cast<char*>(out.data() + start);
        std::size_t outLeft = (out.size() - start) * sizeof(Unit);
        auto* inPtr = const_cast<char*>(in);
        while (inLeft > 0) {
            const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            // Any result other than (size_t)-1 means iconv consumed all of the input.
            if (rc != static_cast<std::size_t>(-1))
                break;
            // The write position is kept as a byte offset, because resizing may move the buffer
            // and leave outPtr dangling.
            const std::size_t used = static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(out.data()));
            if (errno == E2BIG) {
                out.resize(out.size() * 2 + 16);
            } else { // EILSEQ or EINVAL: one character the target lacks
                // Cuts off the unwritten tail, so the replacement follows the converted text
                // directly.
                out.resize(used / sizeof(Unit));
                out += replacement;
                if (replaced)
                    *replaced = true;
                const std::size_t skip = std::min(inLeft, skipBytes(inPtr, inLeft));
                inPtr += skip;
                inLeft -= skip;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                out.resize(out.size() + inLeft * 2 / sizeof(Unit) + 16);
                // Rebuilds both pointers from the saved offset plus the replacement, because the
                // buffer may have moved.
                outPtr = reinterpret_cast<char*>(out.data()) + used + replacement.size() * sizeof(Unit);
                outLeft = out.size() * sizeof(Unit) - (used + replacement.size() * sizeof(Unit));
                continue;
            }
            outPtr = reinterpret_cast<char*>(out.data()) + used;
            outLeft = out.size() * sizeof(Unit) - used;
        }
        const std::size_t used = static_cast<std::size_t>(outPtr - reinterpret_cast<char*>(out.data()));
        out.resize(used / sizeof(Unit));
    }

    void appendUtf8(std::string& out, char32_t cp)
    {
        // Encodes one code point in 1 to 4 bytes; for example, U+00E9 gives 0xC3 0xA9 (0xC0|0x03,
        // 0x80|0x29).
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

} // namespace

// A code page counts as supported only when converters open in both directions.
bool isCodePageSupported(int codePage)
{
    return converter(codePage, true) != nullptr && converter(codePage, false) != nullptr;
}

std::string toCodePage(std::u16string_view text, int codePage, bool* replaced)
{
    if (replaced)
        *replaced = false;
    Converter& c = requireConverter(codePage, true);
    std::string out;
    out.reserve(text.size() * 2);
    // A pair of surrogates is one character: skip both when it fails.
    auto skip = [](const char* p, std::size_t left) -> std::size_t {
        if (left >= 4) {
            const auto hi
                = static_cast<char16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
            const auto lo
                = static_cast<char16_t>(static_cast<unsigned char>(p[2]) | (static_cast<unsigned char>(p[3]) << 8));
            if (isHighSurrogate(hi) && isLowSurrogate(lo))
                return 4;
        }
        return 2;
    };
    // iconv reads UTF-16LE bytes; char16_t is in host order, which is little
    // endian on every machine this runs on.
    static_assert(std::endian::native == std::endian::little);
    // The length is passed in bytes, two per UTF-16 unit.
    convertWithReplacement(
        c.handle(), reinterpret_cast<const char*>(text.data()), text.size() * 2, out, std::string("?"), skip, replaced);
    return out;
}

// Malformed UTF-8 becomes U+FFFD first, which the code page then either holds or replaces with
// "?".
std::string utf8ToCodePage(std::string_view utf8, int codePage) { return toCodePage(utf8ToUtf16(utf8), codePage); }

std::u16string fromCodePage(std::string_view bytes, int codePage)
{
    Converter& c = requireConverter(codePage, false);
    std::u16string out;
    // Skips one byte per failure, so each byte that cannot be decoded becomes a U+FFFD of its own;
    // an incomplete sequence at the end (EINVAL) is treated the same way.
    convertWithReplacement(c.handle(), bytes.data(), bytes.size(), out, std::u16string(1, u'\uFFFD'),
        [](const char*, std::size_t) -> std::size_t { return 1; });
    return out;
}

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) {
            cp = ((b & 0x1F) << 6) | (text[i + 1] & 0x3F);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
            cp = ((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
            len = 3;
            // Overlong three-byte forms and encoded surrogates become U+FFFD, but all three bytes
            // are still consumed.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0xFFFD;
        } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((b & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
            len = 4;
            // Overlong four-byte forms and values above U+10FFFF (from F4 90 onwards) become
            // U+FFFD.
            if (cp < 0x10000 || cp > 0x10FFFF)
                cp = 0xFFFD;
        }
        // A code point above the BMP is split into a pair; for example, 0x1F600 gives D83D DE00.
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

} // namespace platform
