#include "platform/foundation/Sandbox.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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
    Sandbox::setRoot({});
    const char* old = std::getenv("VORLO_SANDBOX");
    std::string saved = old ? old : "";
    ::setenv("VORLO_SANDBOX", (env.root() / "from-env").c_str(), 1);
    EXPECT_EQ(Sandbox::root(), env.root() / "from-env");
    ::unsetenv("VORLO_SANDBOX");
    EXPECT_EQ(Sandbox::root().filename(), "vorlo");
    EXPECT_EQ(Sandbox::root().parent_path().filename(), "share");
    if (old)
        ::setenv("VORLO_SANDBOX", saved.c_str(), 1);
    Sandbox::setRoot(env.root());
}

TEST(Sandbox, WriteReadSizeListRemove)
{
    test::TestEnvironment env;
    fs::path file = Sandbox::documents() / "backgroundTask" / "a.jpg";
    ASSERT_TRUE(Sandbox::writeFile(file, "12345"));
    EXPECT_EQ(Sandbox::readFile(file), "12345");
    EXPECT_EQ(Sandbox::fileSize(file), 5u);
    EXPECT_TRUE(Sandbox::writeFile("Documents/backgroundTask/b.jpg", "xy"));
    EXPECT_EQ(Sandbox::contentsOfDirectory(Sandbox::documents() / "backgroundTask"), (std::vector<std::string> { "a.jpg", "b.jpg" }));
    ASSERT_TRUE(Sandbox::writeFile(file, "replaced"));
    EXPECT_EQ(Sandbox::readFile(file), "replaced");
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
    EXPECT_FALSE(Sandbox::createFile(file, "second"));
    EXPECT_EQ(Sandbox::readFile(file), "first");
}

TEST(Sandbox, PathsOutsideTheRootAreRefused)
{
    test::TestEnvironment env;
    fs::path outside = env.root().parent_path() / (env.root().filename().string() + "-outside");
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "keep";
    fs::create_directories(Sandbox::documents());
    fs::create_directory_symlink(outside, Sandbox::documents() / "link");
    fs::create_symlink(outside / "secret.txt", Sandbox::documents() / "file-link");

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
    std::ifstream kept(outside / "secret.txt");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    EXPECT_FALSE(Sandbox::removeItem(env.root()));
    EXPECT_FALSE(Sandbox::removeItem("Documents/.."));
    EXPECT_TRUE(fs::exists(env.root()));
    fs::remove_all(outside);
}

TEST(Sandbox, DotDotThatStaysInsideIsAllowed)
{
    test::TestEnvironment env;
    ASSERT_TRUE(Sandbox::writeFile("Documents/../Library/inside.txt", "ok"));
    EXPECT_EQ(Sandbox::readFile(Sandbox::library() / "inside.txt"), "ok");
}
