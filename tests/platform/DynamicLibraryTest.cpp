/*
 * Checks the wrapper that loads a shared library and resolves the symbols listed when it is
 * constructed. When a library or one of its listed symbols cannot be found, load fails with an
 * error that starts with a fixed phrase and goes on with the loader's own reason. That failure is
 * kept for later calls. A real library loaded from eight threads at once succeeds in every thread.
 * Only the symbols listed at construction are handed out.
 */
#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::DynamicLibrary;

// name labels the generated test case; errorStart is the text the error must begin with, and the
// error must be longer than it.
struct Missing {
    const char* name;
    const char* soname;
    std::vector<std::string> symbols;
    const char* errorStart; // the message names what is missing
};

class DynamicLibraryMissing : public testing::TestWithParam<Missing> { };

TEST_P(DynamicLibraryMissing, FailsWithAClearErrorAndStaysFailed)
{
    DynamicLibrary library(GetParam().soname, GetParam().symbols);
    EXPECT_FALSE(library.load());
    const std::string error = library.error();
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(GetParam().errorStart, 0), 0u) << error;
    EXPECT_GT(error.size(), std::string(GetParam().errorStart).size()) << "the loader's reason is missing";
    EXPECT_EQ(library.address("zlibVersion"), nullptr);
    // The answer is kept: a second call does not try again or change it.
    EXPECT_FALSE(library.load());
    // The error is still the same string after the second load, so the first answer was kept.
    EXPECT_EQ(library.error(), error);
}

INSTANTIATE_TEST_SUITE_P(Cases, DynamicLibraryMissing,
    testing::Values(Missing { "Library", "libtagpress-no-such-library.so.1", { "anything" },
                        "libtagpress-no-such-library.so.1 cannot be loaded: " },
        Missing { "Symbol", "libz.so.1", { "zlibVersion", "tagpress_no_such_symbol" },
            "libz.so.1 lacks tagpress_no_such_symbol: " }),
    [](const testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });

TEST(DynamicLibrary, ResolvesARealLibraryOnceForAllThreads)
{
    DynamicLibrary library("libz.so.1", { "zlibVersion" });
    std::vector<std::thread> threads;
    std::vector<int> loaded(8, 0);
    for (std::size_t i = 0; i < loaded.size(); ++i)
        threads.emplace_back([&, i] { loaded[i] = library.load() ? 1 : 0; });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(loaded, std::vector<int>(8, 1)) << library.error();
    EXPECT_TRUE(library.error().empty());

    const auto zlibVersion = library.function<const char* (*)()>("zlibVersion");
    ASSERT_NE(zlibVersion, nullptr);
    EXPECT_EQ(std::string(zlibVersion()).rfind("1.", 0), 0u);
    EXPECT_EQ(library.address("deflate"), nullptr) << "only listed symbols are handed out";
}

} // namespace
