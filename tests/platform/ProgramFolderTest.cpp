// The program folder rule: the executable's folder for a build or an
// unpacked folder; for an installed tree the variable, else the user's data
// folder, and for versionpull the variable or an error.
#include "platform/qtcore/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One environment variable for a case. Each '@' in the value is replaced by the temporary root
// before it is inserted, so cases can name absolute paths that exist only during the run.
struct Env {
    const char* name;
    const char* value; // "@" is replaced by the test folder
};

// installed puts the executable's folder under usr/bin instead of build/tools/bcgen, and
// versionpull picks the second folder rule. Every case in the table sets exactly one of folder and
// errorPart.
struct Case {
    const char* note;
    bool installed;
    bool versionpull;
    std::vector<Env> environment;
    const char* folder; // relative to the test folder, "<bin>" for the executable's; null: an error
    const char* errorPart;
};

// Expected folders end in '/'. The third case shows that '..' and a trailing slash in the variable
// are cleaned away: '@/a/../chosen/' is expected as root + '/chosen/'.
const Case kCases[] = {
    { "build tree: the executable's folder, whatever is set", false, false,
        { { "TAGPRESS_FOLDER", "@/chosen" }, { "XDG_DATA_HOME", "@/xdg" } }, "<bin>", nullptr },
    { "installed: TAGPRESS_FOLDER wins", true, false,
        { { "TAGPRESS_FOLDER", "@/chosen" }, { "XDG_DATA_HOME", "@/xdg" }, { "HOME", "@/home" } }, "chosen/", nullptr },
    { "installed: TAGPRESS_FOLDER is cleaned and made absolute", true, false,
        { { "TAGPRESS_FOLDER", "@/a/../chosen/" } }, "chosen/", nullptr },
    { "installed, no variable: XDG_DATA_HOME", true, false, { { "XDG_DATA_HOME", "@/xdg" }, { "HOME", "@/home" } },
        "xdg/tagpress/", nullptr },
    { "installed, no variable: a relative XDG_DATA_HOME is ignored", true, false,
        { { "XDG_DATA_HOME", "relative/xdg" }, { "HOME", "@/home" } }, "home/.local/share/tagpress/", nullptr },
    { "installed, no variable, no XDG_DATA_HOME: ~/.local/share", true, false, { { "HOME", "@/home" } },
        "home/.local/share/tagpress/", nullptr },
    { "versionpull from a build: its own folder", false, true, {}, "<bin>", nullptr },
    { "versionpull installed: VERSIONPULL_FOLDER", true, true,
        { { "VERSIONPULL_FOLDER", "@/erp" }, { "HOME", "@/home" } }, "erp/", nullptr },
    { "versionpull installed without VERSIONPULL_FOLDER: no guess", true, true,
        { { "HOME", "@/home" }, { "TAGPRESS_FOLDER", "@/chosen" } }, nullptr,
        "set VERSIONPULL_FOLDER to the ERP's program folder" },
    { "versionpull installed, VERSIONPULL_FOLDER names a file", true, true, { { "VERSIONPULL_FOLDER", "@/file" } },
        nullptr, "which is not a folder" },
    { "versionpull installed, VERSIONPULL_FOLDER names nothing", true, true, { { "VERSIONPULL_FOLDER", "@/missing" } },
        nullptr, "which is not a folder" },
};

TEST(ProgramFolder, FollowsTheRuleForEachLayout)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // Creates both kinds of executable folder, the usr tree and a build tree, plus erp, an
    // existing folder that one case points to.
    QDir(root).mkpath(QStringLiteral("usr/bin"));
    QDir(root).mkpath(QStringLiteral("usr/share/tagpress"));
    QDir(root).mkpath(QStringLiteral("build/tools/bcgen"));
    QDir(root).mkpath(QStringLiteral("erp"));
    // A plain file, so that a variable naming a file and one naming nothing are both checked; each
    // must give the 'not a folder' error.
    QFile file(root + QStringLiteral("/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.note);
        const QString bin = root + (c.installed ? QStringLiteral("/usr/bin") : QStringLiteral("/build/tools/bcgen"));
        EXPECT_EQ(platform::isInstalledLocation(bin), c.installed);
        // Starts from an empty environment that holds only the case's variables, so the machine's
        // own HOME or XDG_DATA_HOME never takes part in the choice.
        QProcessEnvironment environment;
        for (const Env& e : c.environment)
            environment.insert(QString::fromLatin1(e.name), QString::fromLatin1(e.value).replace(u'@', root));
        // The two rules differ in name, variable and last flag. In the cases, the rule with false
        // gives an error where the other falls back to the user's data folder.
        const platform::FolderRule rule = c.versionpull
            ? platform::FolderRule { QStringLiteral("versionpull"), QStringLiteral("VERSIONPULL_FOLDER"), false }
            : platform::FolderRule { QStringLiteral("tagpress"), QStringLiteral("TAGPRESS_FOLDER"), true };
        const platform::FolderChoice choice = platform::chooseProgramFolder(bin, rule, environment);
        if (c.folder) {
            // '<bin>' means the executable's folder plus '/'. Any other expectation is relative to
            // the root, so 'xdg/tagpress/' becomes root + '/xdg/tagpress/'.
            const QString expected
                = QString::fromLatin1(c.folder) == u"<bin>" ? bin + u'/' : root + u'/' + QString::fromLatin1(c.folder);
            EXPECT_EQ(choice.folder.toStdString(), expected.toStdString());
            EXPECT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
        } else {
            // An error comes with an empty folder, and its message only has to contain errorPart.
            EXPECT_TRUE(choice.folder.isEmpty());
            EXPECT_NE(choice.error.indexOf(QString::fromLatin1(c.errorPart)), -1) << choice.error.toStdString();
        }
    }
}

} // namespace
