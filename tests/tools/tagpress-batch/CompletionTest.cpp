// tagpress-batch's bash completion, as the build wrote it with the program
// itself: every entry of the option table, each one the parser takes, and
// folders or files where the option wants one.
#include "support/BashCompletion.h"
#include "tools/tagpress-batch/BatchOptions.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

// Path of the completion script the build generated; TAGPRESS_BINARY_DIR must expand to a string
// literal so the two join at compile time.
const std::string kScript = TAGPRESS_BINARY_DIR "/completion/tagpress-batch";

TEST(BatchCompletion, OffersEveryEntryOfTheTableAndTheParserTakesEach)
{
    // Every name and alias of the option table, kept in a set so order and duplicates do not
    // count; an entry whose alias is null adds only its name.
    std::set<std::string> table;
    for (const batch::OptionEntry& o : batch::optionTable()) {
        table.insert(o.name);
        if (o.alias)
            table.insert(o.alias);
    }
    // Completing a lone "-" must offer exactly the table, nothing more and nothing less.
    const auto offer = testsupport::bashOffers(kScript, { "tagpress-batch", "-" });
    ASSERT_TRUE(offer.registered) << offer.error;
    EXPECT_EQ(std::set<std::string>(offer.words.begin(), offer.words.end()), table);
    // Each offered word, parsed on its own, may still fail, for example for a missing value, but
    // never as an unknown option; a word that parses without error passes too.
    for (const std::string& word : offer.words) {
        try {
            (void)batch::parseOptions({ word });
        } catch (const batch::UsageError& e) {
            EXPECT_EQ(std::string(e.what()).find("unknown option"), std::string::npos) << word << ": " << e.what();
        }
    }
}

TEST(BatchCompletion, CompletesFoldersAndFilesWhereTheOptionWantsThem)
{
    const auto dir = std::filesystem::temp_directory_path() / "batch-completion-test";
    // Cleared first so entries left by an earlier run cannot add offers.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "labels");
    std::ofstream(dir / "layout.fr3") << "x";
    // The prefix "l" matches both the folder labels and the file layout.fr3, so what each option
    // keeps shows whether it wants folders, files or both.
    const std::string all = (dir / "l").string();
    const std::string folder = (dir / "labels").string();
    const std::string file = (dir / "layout.fr3").string();

    struct Case {
        const char* note;
        std::vector<std::string> line;
        std::vector<std::string> expected;
    };
    // A word starting with "-" after --printer completes as an option, so that option's value is
    // optional; --dpi and a plain argument offer nothing.
    const Case cases[] = {
        { "--folder: folders only", { "tagpress-batch", "--folder", all }, { folder } },
        { "--template: files and folders", { "tagpress-batch", "--template", all }, { folder, file } },
        { "-o as --output", { "tagpress-batch", "-o", all }, { folder, file } },
        { "--dpi: a number", { "tagpress-batch", "--dpi", "" }, {} },
        { "options narrowed", { "tagpress-batch", "--r" }, { "--records" } },
        { "--printer: its queue may be left out", { "tagpress-batch", "--printer", "--ti" }, { "--title" } },
        { "no plain arguments", { "tagpress-batch", "" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const auto offer = testsupport::bashOffers(kScript, c.line);
        ASSERT_TRUE(offer.registered) << offer.error;
        // Compared as sets, so the order of the offered words does not matter.
        std::set<std::string> got(offer.words.begin(), offer.words.end());
        EXPECT_EQ(got, std::set<std::string>(c.expected.begin(), c.expected.end()));
    }
    std::filesystem::remove_all(dir);
}

} // namespace
