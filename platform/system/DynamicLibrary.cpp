#include "platform/system/DynamicLibrary.h"

#include <algorithm>
#include <dlfcn.h>

namespace platform {

DynamicLibrary::DynamicLibrary(std::string soname, std::vector<std::string> symbols)
    : soname_(std::move(soname))
    , symbols_(std::move(symbols))
{
}

bool DynamicLibrary::load()
{
    std::call_once(once_, [this] { open(); });
    return error_.empty();
}

void DynamicLibrary::open()
{
    // RTLD_LOCAL: the library's names do not leak into later lookups of
    // other libraries. RTLD_NOW: a library that cannot be fully bound fails
    // here, with its reason, rather than on some later call.
    void* handle = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error_ = soname_ + " cannot be loaded: " + (why ? why : "unknown reason");
        return;
    }
    std::vector<void*> found;
    found.reserve(symbols_.size());
    for (const std::string& symbol : symbols_) {
        dlerror();
        void* address = dlsym(handle, symbol.c_str());
        if (!address) {
            const char* why = dlerror();
            error_ = soname_ + " lacks " + symbol + ": " + (why ? why : "the symbol is null");
            // Never closed, even so: a library's destructors at dlclose are a
            // risk not worth the few pages it holds.
            return;
        }
        found.push_back(address);
    }
    addresses_ = std::move(found);
}

void* DynamicLibrary::address(std::string_view symbol) const
{
    const auto it = std::find(symbols_.begin(), symbols_.end(), symbol);
    if (it == symbols_.end() || addresses_.empty())
        return nullptr;
    return addresses_[static_cast<std::size_t>(it - symbols_.begin())];
}

} // namespace platform
