/*
 * Checks the file sandbox: where its folders lie, how its root is chosen and kept private, and
 * that file operations stay inside it. The root is shared by the whole process, so a test that
 * changes it sets it back to the environment's folder at its end. Paths may be absolute or
 * relative to the root, and both go through the same check before a file is touched. Results are
 * often compared with direct file system calls, which do not depend on the sandbox's own answers.
 */
#include "platform/foundation/Sandbox.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorlo;
namespace fs = std::filesystem;

TEST(Sandbox, FoldersLieUnderTheRoot)
{
    test::TestEnvironment env;
    EXPECT_EQ(Sandbox::root(), env.root());
    EXPECT_EQ(Sandbox::documents(), env.root() / "Documents");
    EXPECT_EQ(Sandbox::library(), env.root() / "Library");
    EXPECT_EQ(Sandbox::caches(), env.root() / "Library" / "Caches");
    EXPECT_EQ(Sandbox::temporary(), env.root() / "tmp");
    EXPECT_TRUE(fs::is_directory(env.root() / "Library" / "Caches"));
}

TEST(Sandbox, DefaultRootFromTheEnvironment)
{
    test::TestEnvironment env;
    // An empty path drops the fixed root, so the calls below work it out from the environment
    // variable.
    Sandbox::setRoot({});
    const char* old = std::getenv("VORLO_SANDBOX");
    // Copied, because the text getenv points to may change once the variable is set again.
    std::string saved = old ? old : "";
    ::setenv("VORLO_SANDBOX", (env.root() / "from-env").c_str(), 1);
    EXPECT_EQ(Sandbox::root(), env.root() / "from-env");
    ::unsetenv("VORLO_SANDBOX");
    // The root follows the variable without another setRoot; with it unset, the folder is
    // share/vorlo under some base.
    EXPECT_EQ(Sandbox::root().filename(), "vorlo");
    EXPECT_EQ(Sandbox::root().parent_path().filename(), "share");
    if (old)
        ::setenv("VORLO_SANDBOX", saved.c_str(), 1);
    Sandbox::setRoot(env.root());
}

namespace {

// A variable of the environment set or unset for one scope.
class ScopedVariable {
public:
    // A null value unsets the variable. The earlier value is copied before the change, and an
    // empty m_old means there was none, which differs from a variable set to an empty text.
    ScopedVariable(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Keeps the permission bits and drops the file type. If stat fails the test is marked failed and
// the result is 0, since info starts out zeroed.
mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// A folder of another user: made and given away when the tests run as root, else the file
// system's root, which an ordinary user does not own.
fs::path anotherUsersFolder(const fs::path& inside)
{
    // Giving a folder to another user takes root's rights, so an ordinary user gets a folder that
    // exists already.
    if (::geteuid() != 0)
        return "/";
    fs::path folder = inside / "theirs";
    fs::create_directories(folder);
    EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    return folder;
}

}

// Started without HOME (a service, cron, "env -i"), the sandbox stays in the account's own home
// folder, never in a folder of the system's temporary folder that others can make first.
TEST(Sandbox, WithoutHomeTheRootIsInTheAccountsHome)
{
    test::TestEnvironment env;
    Sandbox::setRoot({});
    {
        // Both variables return at the end of this block, before the root is set back.
        ScopedVariable noSandbox("VORLO_SANDBOX", nullptr);
        ScopedVariable noHome("HOME", nullptr);
        passwd* account = ::getpwuid(::geteuid());
        ASSERT_TRUE(account && account->pw_dir);
        EXPECT_EQ(Sandbox::root(), fs::path(account->pw_dir) / ".local" / "share" / "vorlo");
    }
    Sandbox::setRoot(env.root());
}

// The root is private: an open one of the user's is closed to others, and one that is not the
// user's, or no folder, is refused with the reason and no file goes into it.
TEST(Sandbox, TheRootIsTheUsersOwnAndPrivate)
{
    test::TestEnvironment env;
    const fs::path open = env.root() / "open";
    fs::create_directories(open);
    // Opens the folder to everybody, 0777, so the 0700 expected below can only come from
    // checkRoot.
    fs::permissions(open, fs::perms::all);
    Sandbox::setRoot(open);
    std::string why;
    EXPECT_TRUE(Sandbox::checkRoot(&why)) << why;
    EXPECT_EQ(modeOf(open), 0700u);
    EXPECT_TRUE(Sandbox::writeFile(Sandbox::documents() / "a.txt", "mine"));
    // Neither of the two levels exists yet; the write has to create them, with the root private
    // from the start of its use.
    const fs::path made = env.root() / "new" / "root";
    Sandbox::setRoot(made);
    EXPECT_TRUE(Sandbox::writeFile("Documents/a.txt", "mine"));
    EXPECT_EQ(modeOf(made), 0700u);

    const fs::path file = env.root() / "plain-file";
    std::ofstream(file) << "x";
    const struct {
        fs::path root;
        const char* reason;
    } refused[] = {
        { anotherUsersFolder(env.root()), "belongs to another user" },
        { file, "is no folder" },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.root.string());
        Sandbox::setRoot(c.root);
        // Emptied, so a reason left by the previous case cannot satisfy the search below.
        why.clear();
        EXPECT_FALSE(Sandbox::checkRoot(&why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_FALSE(Sandbox::writeFile("Documents/a.txt", "mine"));
        EXPECT_FALSE(Sandbox::readFile("Documents/a.txt"));
        // Asked of the file system directly, since the sandbox refuses to read here anyway. With a
        // plain file as the root, exists simply answers false.
        EXPECT_FALSE(fs::exists(c.root / "Documents" / "a.txt"));
    }
    Sandbox::setRoot(env.root());
}

TEST(Sandbox, WriteReadSizeListRemove)
{
    test::TestEnvironment env;
    fs::path file = Sandbox::documents() / "backgroundTask" / "a.jpg";
    // The folder backgroundTask does not exist yet, so the write has to create it.
    ASSERT_TRUE(Sandbox::writeFile(file, "12345"));
    EXPECT_EQ(Sandbox::readFile(file), "12345");
    EXPECT_EQ(Sandbox::fileSize(file), 5u);
    EXPECT_TRUE(Sandbox::writeFile("Documents/backgroundTask/b.jpg", "xy"));
    EXPECT_EQ(Sandbox::contentsOfDirectory(Sandbox::documents() / "backgroundTask"), (std::vector<std::string> { "a.jpg", "b.jpg" }));
    ASSERT_TRUE(Sandbox::writeFile(file, "replaced"));
    EXPECT_EQ(Sandbox::readFile(file), "replaced");
    // Removes the folder with the files in it. Afterwards reading, sizing and removing the file
    // fail, and listing the missing folder gives an empty list.
    EXPECT_TRUE(Sandbox::removeItem(Sandbox::documents() / "backgroundTask"));
    EXPECT_FALSE(Sandbox::fileExists(file));
    EXPECT_FALSE(Sandbox::readFile(file));
    EXPECT_FALSE(Sandbox::fileSize(file));
    EXPECT_FALSE(Sandbox::removeItem(file));
    EXPECT_TRUE(Sandbox::contentsOfDirectory(Sandbox::documents() / "backgroundTask").empty());
}

TEST(Sandbox, ExclusiveCreateKeepsTheFirstFile)
{
    test::TestEnvironment env;
    fs::path file = Sandbox::caches() / "once.txt";
    EXPECT_TRUE(Sandbox::createFile(file, "first"));
    // Unlike writeFile, which replaces, createFile fails when the name is taken and leaves the
    // content alone.
    EXPECT_FALSE(Sandbox::createFile(file, "second"));
    EXPECT_EQ(Sandbox::readFile(file), "first");
}

TEST(Sandbox, PathsOutsideTheRootAreRefused)
{
    test::TestEnvironment env;
    // A sibling whose name begins with the root's own name. Comparing the paths as plain text by
    // prefix would wrongly take it for a folder inside the root.
    fs::path outside = env.root().parent_path() / (env.root().filename().string() + "-outside");
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "keep";
    fs::create_directories(Sandbox::documents());
    fs::create_directory_symlink(outside, Sandbox::documents() / "link");
    fs::create_symlink(outside / "secret.txt", Sandbox::documents() / "file-link");

    // Ways out by "..", relative and absolute, through a linked folder and a linked file, and by a
    // plain outside path. The file new.txt does not exist, so a link must be noticed in the
    // folders leading to a file still to be made. The empty path is refused as well.
    const fs::path refused[] = {
        "../" + outside.filename().string() + "/secret.txt",
        Sandbox::documents() / ".." / ".." / outside.filename() / "secret.txt",
        Sandbox::documents() / "link" / "secret.txt",
        Sandbox::documents() / "link" / "new.txt",
        Sandbox::documents() / "file-link",
        outside / "secret.txt",
        "/etc/passwd",
        "",
    };
    for (const auto& path : refused) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(Sandbox::resolve(path));
        EXPECT_FALSE(Sandbox::readFile(path));
        EXPECT_FALSE(Sandbox::writeFile(path, "overwritten"));
        EXPECT_FALSE(Sandbox::createFile(path, "overwritten"));
        EXPECT_FALSE(Sandbox::fileSize(path));
        EXPECT_FALSE(Sandbox::removeItem(path));
        EXPECT_TRUE(Sandbox::contentsOfDirectory(path).empty());
    }
    // Read without the sandbox, to show that none of the refused writes and removals reached the
    // file behind the links.
    std::ifstream kept(outside / "secret.txt");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    // The root itself may not be removed, nor under another spelling: "Documents/.." comes to the
    // same folder.
    EXPECT_FALSE(Sandbox::removeItem(env.root()));
    EXPECT_FALSE(Sandbox::removeItem("Documents/.."));
    EXPECT_TRUE(fs::exists(env.root()));
    // Lies beside the environment's root and not in it, so the test removes it itself.
    fs::remove_all(outside);
}

TEST(Sandbox, DotDotThatStaysInsideIsAllowed)
{
    test::TestEnvironment env;
    // The path is judged by where it ends, not by whether it contains "..": this one ends in
    // Library, where the next line finds the file.
    ASSERT_TRUE(Sandbox::writeFile("Documents/../Library/inside.txt", "ok"));
    EXPECT_EQ(Sandbox::readFile(Sandbox::library() / "inside.txt"), "ok");
}
