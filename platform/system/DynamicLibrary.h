#pragma once
// A shared library opened on first use instead of at program start. Large
// libraries that only a rarely used feature needs (libcurl for mail,
// libcrypto for encrypted templates) would otherwise cost every run their
// load time and memory. Once opened, a library stays loaded for the life of
// the process: the function pointers taken from it are never left dangling.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DynamicLibrary {
public:
    // Opens nothing yet. `soname` is the versioned name (libcurl.so.4), so
    // that the functions found have the ABI the headers describe.
    DynamicLibrary(std::string soname, std::vector<std::string> symbols);
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Opens the library and resolves every listed symbol on the first call,
    // from any thread; later calls give the same answer. False when the
    // library or any symbol is missing, and error() says which.
    [[nodiscard]] bool load();
    [[nodiscard]] const std::string& error() const { return error_; }

    // The address of a listed symbol after load() returned true, else null.
    [[nodiscard]] void* address(std::string_view symbol) const;

    // A listed function, as a pointer of the exact type its header declares.
    template <typename Function> [[nodiscard]] Function function(std::string_view symbol) const
    {
        return reinterpret_cast<Function>(address(symbol));
    }

private:
    void open();

    std::string soname_;
    std::vector<std::string> symbols_;
    std::vector<void*> addresses_;
    std::string error_;
    std::once_flag once_;
};

} // namespace platform
