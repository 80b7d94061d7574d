/*
 * Gives this process a private Firebird configuration folder so that the embedded engine runs in
 * SuperClassic mode and can share a database file with other programs on the same machine.
 * shareEmbeddedDatabases runs share only once. share does nothing when FIREBIRD is already set,
 * when the first database is a local file on a network share, or when the installation root is
 * missing. Otherwise makeFolder creates the folder, fillFolder links the root's entries into it
 * and writes a firebird.conf of its own, and FIREBIRD is pointed at the folder. The folder is held
 * by the namespace-scope PrivateFolder, which removes it at program exit.
 */
#include "labelapp/db/SharedEngine.h"

#include "labelapp/db/DatabaseLocation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <linux/magic.h>
#include <mutex>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>

namespace labelapp {

namespace {

    namespace fs = std::filesystem;

    // The folder the client library takes when FIREBIRD is not set (its
    // build's root, found when this program was built).
    constexpr const char* installationRoot = TAGPRESS_FIREBIRD_ROOT;

    // Removes the folder when the program ends; the client has read the
    // configuration long before.
    class PrivateFolder {
    public:
        ~PrivateFolder()
        {
            // An empty path means there is nothing to remove: either makeFolder never succeeded,
            // or share cleared the path after fillFolder failed.
            if (!path.empty()) {
                // The error_code overload is used so that removal failures are dropped and the
                // destructor does not throw.
                std::error_code ignored;
                fs::remove_all(path, ignored);
            }
        }
        fs::path path;
    };

    bool makeFolder(PrivateFolder& folder)
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code error;
        // When XDG_RUNTIME_DIR is unset, empty or not a directory, the temp directory is used
        // instead, and the error reflects only that last call.
        const fs::path base = runtime && *runtime && fs::is_directory(runtime, error) ? fs::path(runtime)
                                                                                      : fs::temp_directory_path(error);
        if (error)
            return false;
        // mkdtemp replaces the six trailing X's in place, so it needs the writable buffer of a
        // std::string.
        std::string name = (base / "tagpress-firebird-XXXXXX").string();
        if (!mkdtemp(name.data())) // private: mode 0700, a name nobody could have prepared
            return false;
        folder.path = name;
        return true;
    }

    bool fillFolder(const fs::path& folder, const fs::path& root)
    {
        std::error_code error;
        // If the root cannot be opened, the loop does not run and the error is still set for the
        // check after the loop.
        for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
            const fs::path name = entry.path().filename();
            // It is skipped because the folder gets its own firebird.conf below, and a link would
            // take that name.
            if (name == "firebird.conf")
                continue;
            // Any link that fails stops the fill, and share then removes the partly filled folder.
            fs::create_symlink(entry.path(), folder / name, error);
            if (error)
                return false;
        }
        if (error)
            return false;
        std::ofstream conf(folder / "firebird.conf");
        // The first value of a setting counts, so the mode comes before the
        // installation's settings.
        conf << "# tagpress: engines of several programs share a database file\nServerMode = SuperClassic\n";
        // If the installation has no firebird.conf, only the mode line is written.
        if (fs::exists(root / "firebird.conf", error))
            conf << "include " << (root / "firebird.conf").string() << "\n";
        conf.close();
        // The stream's state after close reports whether every write and the close succeeded.
        return static_cast<bool>(conf);
    }

    // The file, or the folder it would be made in.
    bool onNetworkShare(const std::string& path)
    {
        static constexpr std::array<long, 9> network { NFS_SUPER_MAGIC, SMB_SUPER_MAGIC, CIFS_SUPER_MAGIC,
            SMB2_SUPER_MAGIC, AFS_SUPER_MAGIC, AFS_FS_MAGIC, CODA_SUPER_MAGIC, CEPH_SUPER_MAGIC, V9FS_MAGIC };
        struct statfs info { };
        // When statfs fails on both the path and its parent, the path counts as local, and sharing
        // goes ahead.
        if (statfs(path.c_str(), &info) != 0) {
            const fs::path folder = fs::path(path).parent_path();
            if (folder.empty() || statfs(folder.c_str(), &info) != 0)
                return false;
        }
        const long type = static_cast<long>(info.f_type);
        return std::find(network.begin(), network.end(), type) != network.end();
    }

    // It is at namespace scope, so it is destroyed, and the folder deleted, at normal program
    // exit.
    PrivateFolder folder;

    void share(std::string_view firstDatabase)
    {
        if (std::getenv("FIREBIRD"))
            return;
        const DatabaseLocation where = locateDatabase(firstDatabase);
        // Only local paths are checked; a database on a server does not skip sharing.
        if (!where.server && onNetworkShare(where.path))
            return;
        std::error_code error;
        const fs::path root(installationRoot);
        if (root.empty() || !fs::is_directory(root, error) || !makeFolder(folder))
            return;
        // The path is cleared so that the destructor does not try to remove the folder a second
        // time.
        if (!fillFolder(folder.path, root)) {
            fs::remove_all(folder.path, error);
            folder.path.clear();
            return;
        }
        // The third argument overwrites any existing value. share already returned if FIREBIRD was
        // set, so this sets the variable for the first time.
        setenv("FIREBIRD", folder.path.c_str(), 1);
    }

} // namespace

void shareEmbeddedDatabases(std::string_view firstDatabase)
{
    static std::once_flag once;
    // Only the first call's database is checked; later calls return at once, even when they name
    // another database.
    std::call_once(once, share, firstDatabase);
}

std::string sharingAdvice()
{
    return "The database file is held by a program that does not share it: a Firebird server, or a program on "
           "another machine. For several workstations, let a Firebird server serve the database and name it in "
           "barcode.txt as host:path.";
}

} // namespace labelapp
