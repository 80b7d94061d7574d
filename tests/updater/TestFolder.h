/*
 * Gives each test a private folder under /tmp that is created on construction and removed with its
 * contents on destruction. Records a folder's top-level files as a map from name to contents and
 * owner-execute bit, so a test can snapshot before and after a run and compare the two maps. The
 * stream operator prints each file's size and hash rather than its raw bytes, keeping failure
 * messages readable. writeFile and buildBytes fill such folders with chosen permissions and
 * reproducible contents.
 */
#pragma once
// A scratch folder for one test, and a picture of what a folder holds (names,
// contents, executable bit) to compare before and after a run.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace testsupport {

struct FileState {
    std::string contents;
    bool executable = false;
    bool operator==(const FileState&) const = default;
};

using FolderState = std::map<std::string, FileState>;

inline std::ostream& operator<<(std::ostream& os, const FolderState& folder)
{
    os << "{";
    for (const auto& [name, file] : folder)
        os << " " << name << " (" << file.contents.size() << " bytes, " << std::hash<std::string> {}(file.contents)
           << (file.executable ? ", executable" : ", not executable") << ")";
    return os << " }";
}

inline FolderState snapshot(const std::filesystem::path& folder)
{
    FolderState state;
    // directory_iterator lists only the top level; subfolders are not descended into.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        struct stat st { };
        stat(entry.path().c_str(), &st);
        state[entry.path().filename().string()] = { contents.str(), (st.st_mode & S_IXUSR) != 0 };
    }
    return state;
}

inline void writeFile(const std::filesystem::path& path, const std::string& contents, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    // The mode is applied after writing, so it takes effect even when the file already existed
    // with other bits. The default 0644 gives a non-executable file.
    chmod(path.c_str(), mode);
}

// Reproducible bytes of any length; seed tells builds apart.
inline std::string buildBytes(std::size_t size, unsigned seed)
{
    // Seeding mt19937 with the seed makes a given size and seed always produce the same bytes, so
    // expected contents can be rebuilt instead of stored. Each byte is the low eight bits of one
    // draw.
    std::mt19937 engine(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(engine() & 0xFF);
    return s;
}

class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp replaces the six X characters in place, which is why the template is a writable
        // array and not a string literal.
        char name[] = "/tmp/versionpull-test-XXXXXX";
        FRoot = mkdtemp(name);
        // Readable for the unprivileged identity some cases take on.
        chmod(FRoot.c_str(), 0755);
    }
    ~ScratchFolder()
    {
        // Directories are made writable again first because some tests leave the folder at 0555,
        // which would stop remove_all from deleting entries inside. Errors go to ignored, so the
        // destructor never throws.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(FRoot, ignored))
            if (entry.is_directory(ignored))
                chmod(entry.path().c_str(), 0755);
        std::filesystem::remove_all(FRoot, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& root() const { return FRoot; }

private:
    std::filesystem::path FRoot;
};

} // namespace testsupport
