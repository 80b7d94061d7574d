// bcgen's bash completion, as the build wrote it with the program itself:
// bash offers every option of the tables the parser reads and nothing else,
// each offered option is one the parser takes, and values are completed
// from the same tables.
#include "support/BashCompletion.h"
#include "tools/bcgen/CommandLine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace {

// The completion script the build generated, which bashOffers loads into bash and asks for its
// offers.
const std::string kScript = TAGPRESS_BINARY_DIR "/completion/bcgen";

// A fresh set of the four families each call; the same vector goes to completionOptions and to
// parseCommandLine, so the offers are compared with the very tables the parser reads.
std::vector<std::unique_ptr<bcgen::SymbolFamily>> families()
{
    std::vector<std::unique_ptr<bcgen::SymbolFamily>> all;
    for (auto make :
        { bcgen::makeLinearFamily, bcgen::makeQrFamily, bcgen::makePdf417Family, bcgen::makeDataMatrixFamily })
        all.push_back(make());
    return all;
}

TEST(BcgenCompletion, OffersEveryOptionOfTheTablesAndTheParserTakesEach)
{
    const auto all = families();
    std::set<std::string> table;
    // Each option counts by its name and, when it has one, by its alias; an empty alias is left
    // out so it cannot match an empty offer.
    for (const auto& o : bcgen::completionOptions(all)) {
        table.insert(o.name);
        if (!o.alias.empty())
            table.insert(o.alias);
    }
    for (const auto& family : all)
        for (const auto& spec : family->options())
            EXPECT_TRUE(table.count(spec.name)) << spec.name;
    // Options that no family lists must reach the completion tables as well.
    for (const char* generic : { "--format", "-o", "--no-text", "--help", "-h", "--rotation" })
        EXPECT_TRUE(table.count(generic)) << generic;

    // A lone "-" as the word being completed asks for every option at once.
    const auto offer = testsupport::bashOffers(kScript, { "bcgen", "-" });
    ASSERT_TRUE(offer.registered) << offer.error;
    EXPECT_EQ(std::set<std::string>(offer.words.begin(), offer.words.end()), table);
    // Each offered word is given a value "1", then "--", a symbol and its data; any other
    // UsageError (a bad value, a value where none is taken) is accepted, and only "unknown option"
    // fails the word.
    for (const std::string& word : offer.words) {
        try {
            (void)bcgen::parseCommandLine({ word, "1", "--", "EAN13", "123" }, all);
        } catch (const bcgen::UsageError& e) {
            EXPECT_EQ(std::string(e.what()).find("unknown option"), std::string::npos) << word << ": " << e.what();
        }
    }
}

TEST(BcgenCompletion, CompletesValuesFromTheTables)
{
    const auto all = families();
    const auto dir = std::filesystem::temp_directory_path() / "bcgen-completion-test";
    std::filesystem::create_directories(dir);
    // A single file under the folder, so the prefix ".../e" completes to exactly that one path.
    std::ofstream(dir / "ean.svg") << "x";
    const std::string prefix = (dir / "e").string();

    struct Case {
        const char* note;
        std::vector<std::string> line;
        std::vector<std::string> expected;
    };
    // With "--scale 2" the value is used up, so "--no" is completed as an option again; after "--"
    // even a dash is data and nothing is offered.
    const Case cases[] = {
        { "--format: every format", { "bcgen", "--format", "" }, bcgen::allFormats(all) },
        { "--format narrowed by what is typed", { "bcgen", "--format", "p" }, { "png", "pdf" } },
        { "--rotation: the four angles", { "bcgen", "--rotation", "" }, { "0", "90", "180", "270" } },
        { "-o: files", { "bcgen", "-o", prefix }, { (dir / "ean.svg").string() } },
        { "a number: nothing to offer", { "bcgen", "--scale", "" }, {} },
        { "options after a value", { "bcgen", "--scale", "2", "--no" }, { "--no-text" } },
        { "nothing after --", { "bcgen", "--", "-" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const auto offer = testsupport::bashOffers(kScript, c.line);
        ASSERT_TRUE(offer.registered) << offer.error;
        // The words are compared in order, so each expected list is in the order bash offers them.
        EXPECT_EQ(offer.words, c.expected);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
