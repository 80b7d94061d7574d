/*
 * Keeps one process-wide ANSI code page number, read from the environment on first use and
 * replaceable later, and passes every ANSI conversion to the general code page converters with it.
 */
#include "platform/system/AnsiCodePage.h"

#include "platform/system/CodePage.h"

#include <cstdlib>
#include <string>

namespace platform {
namespace {

    int initialAnsiCodePage()
    {
        if (const char* env = std::getenv("TAGPRESS_ANSI_CODEPAGE")) {
            char* end = nullptr;
            const long cp = std::strtol(env, &end, 10);
            // Only a whole decimal number from 1 to 99999 that this system can convert is taken;
            // "1252x", "0" or an unknown page fall back to the default.
            if (end != env && *end == '\0' && cp > 0 && cp < 100000 && isCodePageSupported(static_cast<int>(cp)))
                return static_cast<int>(cp);
        }
        return kDefaultAnsiCodePage;
    }

    int& ansiCodePageSetting()
    {
        static int codePage = initialAnsiCodePage();
        return codePage;
    }

} // namespace

int systemAnsiCodePage() { return ansiCodePageSetting(); }

bool setSystemAnsiCodePage(int codePage)
{
    if (!isCodePageSupported(codePage))
        return false;
    ansiCodePageSetting() = codePage;
    return true;
}

std::string toAnsi(std::u16string_view text, bool* replaced)
{
    return toCodePage(text, systemAnsiCodePage(), replaced);
}
std::string utf8ToAnsi(std::string_view utf8) { return utf8ToCodePage(utf8, systemAnsiCodePage()); }
std::u16string fromAnsi(std::string_view bytes) { return fromCodePage(bytes, systemAnsiCodePage()); }

} // namespace platform
