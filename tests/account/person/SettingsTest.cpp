// The settings list: its rows by role and what they open, the cache size and its texts (also of a
// real picture cache measured with du), the clearing of every cache (the list cache checked with
// the sqlite3 tool), and the log-out through the application delegate.
#include "tests/account/person/SettingsFixture.h"
#include "tests/support/ImageTools.h"

#include "account/codes/BankCardViewController.h"
#include "account/codes/BindAccountViewController.h"
#include "account/codes/ChangePsdViewController.h"
#include "account/login/SavedPasswordStore.h"
#include "account/person/SetTableViewCell.h"
#include "account/person/SetViewController.h"
#include "core/stores/DataManager.h"
#include "core/stores/DataManagerSchema.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/TableView.h"

#include <fstream>
#include <set>

namespace vorlo::test {
namespace {

// A screen of another folder, standing in for it in the registry.
struct NamedScreen : ViewController {
    explicit NamedScreen(std::string name) : name(std::move(name)) { }
    std::string name;
};

// Opens the settings on the fixture's signed-in tab and reads them the way a user would, through
// rows, labels and taps. Rows are addressed by section and row: section 0 holds the account rows,
// which vary with the user type, and section 1 holds four general rows, with the cache row at
// index 2.
class SettingsTest : public SettingsFixture {
protected:
    std::shared_ptr<SetViewController> openSettings(int userType)
    {
        signInOnPersonTab(userType);
        // The lambda copies only the pointer, which stays valid after the loop because the names
        // are string literals.
        for (const char* name : { "AddressListViewController", "PushManageViewController", "AboutViewController", "feedbackViewController" })
            AppSeams::shared().screens.registerScreen(name, [name](const ScreenArgs&) { return std::make_shared<NamedScreen>(name); });
        return show(SetViewController::create());
    }
    std::shared_ptr<SetTableViewCell> cell(SetViewController& screen, int section, int row)
    {
        // Gives null when the table returns no cell or one of another class. Callers dereference
        // the result at once, so the section and row must name an existing settings row.
        return std::dynamic_pointer_cast<SetTableViewCell>(screen.setTBView->cellForRowAtIndexPath({ section, row }));
    }
    // Collects the titles from top to bottom, so comparing the result with a list checks the
    // number of rows and their order as well as the words.
    std::vector<std::string> titles(SetViewController& screen, int section)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < screen.setTBView->numberOfRowsInSection(section); ++row)
            texts.push_back(cell(screen, section, row)->titleLB->text());
        return texts;
    }
    // Taps the row and answers what it opened: the new top screen's registry name or class, or
    // nothing when the settings stay on top; the opened screen is popped again.
    std::string opened(SetViewController& screen, int section, int row)
    {
        tap(*cell(screen, section, row));
        auto shown = top();
        // Stays empty when the settings are still on top, but also for a screen class without a
        // branch below, so a row that opens a new class needs its own branch here.
        std::string name;
        if (auto named = std::dynamic_pointer_cast<NamedScreen>(shown))
            name = named->name;
        else if (std::dynamic_pointer_cast<BindAccountViewController>(shown))
            name = "BindAccountViewController";
        else if (std::dynamic_pointer_cast<ManagePwdViewController>(shown))
            name = "ManagePwdViewController";
        else if (std::dynamic_pointer_cast<BindBankCardViewController>(shown))
            name = "BindBankCardViewController";
        else if (std::dynamic_pointer_cast<ChangeBankCardViewController>(shown))
            name = "ChangeBankCardViewController";
        // Pops only if the tap pushed something. After a row that merely asks a question the
        // settings are still on top, and popping would remove them from under the caller.
        if (shown.get() != &screen) {
            m_delegate->Nav4()->popViewController(false);
            m_env.advanceBy(seconds(1));
        }
        return name;
    }
    std::filesystem::path imageCache() const { return Sandbox::caches() / "ImageCache"; }
    // Makes the cache hold one file of exactly this many bytes. Opening the stream truncates the
    // file, so repeated calls replace the size instead of adding to it, and the temporary stream
    // is closed before the function returns.
    void fillImageCache(std::uint64_t bytes)
    {
        std::filesystem::create_directories(imageCache());
        std::ofstream(imageCache() / "cached", std::ios::binary) << std::string(bytes, 'x');
    }
    std::string cacheRowText(SetViewController& screen)
    {
        // The reload makes the table build its rows again, so the text reflects the files now on
        // disk and not those present when the row was last shown.
        screen.setTBView->reloadData();
        return cell(screen, 1, 2)->rightLB->text();
    }
    // Reads the database file with the command-line tool, so the answer does not depend on
    // DataManager's own reading code. The statement is placed inside double quotes for the shell:
    // it may contain single quotes but no double quotes.
    std::string sqlite(const std::string& sql)
    {
        bool ok = false;
        std::string out = runCommand("sqlite3 " + test::quoted(std::filesystem::path(DataManager::databasePath())) + " \"" + sql + "\"", &ok);
        EXPECT_TRUE(ok) << sql;
        // The tool ends its output with a newline; without it a single value compares directly
        // with a text such as "2". Newlines between several rows stay.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
};

TEST_F(SettingsTest, TheRowsFollowTheUserTypeAndOpenTheirScreens)
{
    struct Case {
        int userType;
        // Matters only for user type 1, where the titles are the same either way: true expects
        // BindBankCardViewController, false expects ChangeBankCardViewController.
        bool bankCardBound;
        std::vector<std::string> accountTitles;
        // Runs parallel to accountTitles: the entry at an index is the screen that the title at
        // the same index opens.
        std::vector<std::string> accountScreens;
    };
    const Case cases[] = {
        { 0, false, { "账号绑定", "密码管理", "收货地址管理" },
            { "BindAccountViewController", "ManagePwdViewController", "AddressListViewController" } },
        { 1, true, { "账号绑定", "密码管理", "银行卡绑定", "收货地址管理" },
            { "BindAccountViewController", "ManagePwdViewController", "BindBankCardViewController", "AddressListViewController" } },
        { 1, false, { "账号绑定", "密码管理", "银行卡绑定", "收货地址管理" },
            { "BindAccountViewController", "ManagePwdViewController", "ChangeBankCardViewController", "AddressListViewController" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "user type " << c.userType << ", card bound " << c.bankCardBound);
        auto screen = openSettings(c.userType);
        // Set on the shared user after the settings are already open, so the bank card row has to
        // go by the value found later than that.
        UserInfo::sharedUserInfo()->hasBindBankCard = c.bankCardBound;
        EXPECT_EQ(screen->titleLabel()->text(), "设置");
        EXPECT_EQ(titles(*screen, 0), c.accountTitles);
        EXPECT_EQ(titles(*screen, 1), (std::vector<std::string> { "推送管理", "关于Vorlo", "缓存管理", "用户反馈" }));
        for (int section = 0; section < 2; ++section) {
            int rows = screen->setTBView->numberOfRowsInSection(section);
            for (int row = 0; row < rows; ++row) {
                auto shown = cell(*screen, section, row);
                // The separator is hidden on the last row alone: with three rows, rows 0 and 1
                // show it and row 2 does not.
                EXPECT_EQ(shown->lineView->isHidden(), row == rows - 1) << section << "," << row;
                EXPECT_TRUE(shown->leftImage->image()) << "icon of " << shown->titleLB->text();
                EXPECT_EQ(shown->selectionStyle(), TableViewCellSelectionStyle::None);
                EXPECT_EQ(screen->setTBView->rectForRowAtIndexPath({ section, row }).height(), 45);
            }
            EXPECT_EQ(screen->setTBView->rectForHeaderInSection(section).height(), 8);
        }
        if (c.userType == 1 && c.bankCardBound)
            writePng("settings-teacher.png");
        if (c.userType == 0)
            writePng("settings-parent.png");
        for (std::size_t row = 0; row < c.accountScreens.size(); ++row)
            EXPECT_EQ(opened(*screen, 0, static_cast<int>(row)), c.accountScreens[row]) << "row " << row;
        EXPECT_EQ(opened(*screen, 1, 0), "PushManageViewController");
        EXPECT_EQ(opened(*screen, 1, 1), "AboutViewController");
        EXPECT_EQ(opened(*screen, 1, 3), "feedbackViewController");
        // Tapped after the other rows because it leaves an alert card open, which is answered
        // before the test goes on. The empty name says only that no known screen opened; the check
        // for the dialog shows that the tap did something.
        EXPECT_EQ(opened(*screen, 1, 2), "") << "the cache row asks instead";
        EXPECT_TRUE(dialog());
        answerDialog(false);
        // Signs out before the next case, which signs in again on the same launched application,
        // since the fixture launches only once per test.
        m_delegate->loginOut();
        m_env.runUntilIdle();
    }
}

TEST_F(SettingsTest, TheCacheRowShowsTheSizeInKilobytesOrMegabytes)
{
    // The values sit on both sides of the limits. Kilobytes are whole and cut off, so 1023 bytes
    // give 0KB and 1048575 give 1023KB; from 1048576 bytes on the text changes to megabytes with
    // two decimals, so 1572864 / 1048576 gives 1.50MB.
    const std::pair<std::uint64_t, const char*> cases[] = {
        { 0, "0KB" }, { 1023, "0KB" }, { 1024, "1KB" }, { 1048575, "1023KB" }, { 1048576, "1.00MB" }, { 1572864, "1.50MB" },
        { 5767168, "5.50MB" },
    };
    for (auto& [bytes, text] : cases)
        EXPECT_EQ(SetViewController::cacheSizeText(bytes), text) << bytes;

    auto screen = openSettings(0);
    // Has to come before the first fillImageCache call, which creates the folder; a missing folder
    // must count as zero.
    EXPECT_EQ(cacheRowText(*screen), "0KB") << "no cache folder yet";
    for (auto& [bytes, text] : cases) {
        fillImageCache(bytes);
        EXPECT_EQ(cacheRowText(*screen), text) << bytes;
    }
    auto row = cell(*screen, 1, 2);
    EXPECT_FALSE(row->rightLB->isHidden());
    EXPECT_EQ(row->rightLB->textAlignment(), TextAlignment::Right);
    EXPECT_EQ(row->rightLB->font().pointSize(), 12);
    // The neighbouring row has no text on the right, so the size belongs to the cache row and does
    // not turn up in the one above it.
    EXPECT_TRUE(cell(*screen, 1, 1)->rightLB->text().empty());
}

TEST_F(SettingsTest, TheCacheSizeIsWhatDuCountsOfTheDownloadedPictures)
{
    auto pictures = m_env.root() / "served";
    std::filesystem::create_directories(pictures);
    const std::vector<std::string> names { "a.png", "b.jpg", "c.png" };
    const std::vector<std::string> sizes { "300x200", "640x480", "1200x900" };
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool ok = false;
        runCommand("convert-im6.q16 -size " + sizes[i] + " plasma:fractal -seed 7 " + quoted(pictures / names[i]), &ok);
        ASSERT_TRUE(ok);
    }
    m_server.serveFolder("pictures/", pictures);
    auto screen = openSettings(1);
    int loaded = 0;
    for (auto& name : names)
        ImageLoader::shared().load(m_server.baseUrl() + "pictures/" + name, [&](std::shared_ptr<Image> image, ImageLoader::Source) {
            // Counts only loads that delivered an image. A failed one keeps the count below three,
            // so the wait runs out and the test stops before it measures anything.
            loaded += image ? 1 : 0;
        });
    ASSERT_TRUE(waitFor([&] { return loaded == 3; }));

    // Passes the files one by one instead of the folder, because du would add the size of the
    // directory entry itself to the total.
    std::string files;
    for (auto& entry : std::filesystem::directory_iterator(imageCache()))
        files += " " + quoted(entry.path());
    // The -b option counts the bytes in the files rather than the disk blocks they occupy, and -c
    // adds a total as the last line, from which tail and cut take the number.
    std::string du = runCommand("du -cb" + files + " | tail -n 1 | cut -f 1");
    std::uint64_t total = std::stoull(du);
    // Rules out that the comparisons below agree merely because both sides are zero.
    EXPECT_GT(total, 0u);
    EXPECT_EQ(ImageLoader::shared().diskCacheSize(), total);
    EXPECT_EQ(cacheRowText(*screen), SetViewController::cacheSizeText(total));
}

// Fills the folders, the picture cache and the list database, declines the question once to see
// that all of it stays, then accepts and checks what is gone, what remains and what was made
// again.
TEST_F(SettingsTest, ClearingEmptiesEveryCacheAndMakesTheListCacheAnew)
{
    auto screen = openSettings(0);
    const std::vector<std::string> cleared { "videoScreenshot", "zoneVideo", "zoneVideoTemp", "zoneVoice", "composes" };
    const std::vector<std::string> kept { "zoneVoiceTemp", "videoThumbnail" };
    for (auto& folder : cleared) {
        // The nested folder makes sure that clearing removes whole trees and not just files lying
        // directly in the folder.
        std::filesystem::create_directories(Sandbox::documents() / folder / "inner");
        std::ofstream(Sandbox::documents() / folder / "inner" / "file") << "kept until cleared";
    }
    for (auto& folder : kept) {
        std::filesystem::create_directories(Sandbox::documents() / folder);
        std::ofstream(Sandbox::documents() / folder / "file") << "stays";
    }
    fillImageCache(2 * 1048576);
    DataManager::initDatabase();
    DataManager::insertNoticeData(Json::array({ { { "id", 1 } }, { { "id", 2 } } }), 42, 0);
    DataManager::insertRankData(Json::array({ { { "userId", 3 } } }), 42, 0);
    DataManager::insertEventData(Json::array({ { { "id", 5 } } }), 42, 0);
    // The names the schema declares, compared below with the tables really present in the database
    // file.
    std::set<std::string> tables;
    for (auto& table : DataManagerSchema::tables())
        tables.insert(std::string(table.name));
    EXPECT_EQ(sqlite("SELECT count(*) FROM " + std::string(DataManagerSchema::of(CacheTable::Notice).name)), "2");
    EXPECT_EQ(cacheRowText(*screen), "2.00MB");

    tap(*cell(*screen, 1, 2));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->alertTitleLabel()->text(), "提示");
    EXPECT_EQ(dialog()->alertContentLabel()->text(), "要清理所有缓存吗？");
    answerDialog(false);
    EXPECT_EQ(cacheRowText(*screen), "2.00MB") << "取消 changes nothing";
    EXPECT_TRUE(std::filesystem::exists(Sandbox::documents() / "zoneVoice" / "inner" / "file"));
    EXPECT_EQ(sqlite("SELECT count(*) FROM " + std::string(DataManagerSchema::of(CacheTable::Notice).name)), "2");

    tap(*cell(*screen, 1, 2));
    answerDialog(true);
    // Reads the label without cacheRowText(), whose own reload would hide it if clearing did not
    // refresh the table.
    EXPECT_EQ(cell(*screen, 1, 2)->rightLB->text(), "0KB") << "the table reloaded itself";
    EXPECT_FALSE(std::filesystem::exists(imageCache()));
    for (auto& folder : cleared)
        EXPECT_FALSE(std::filesystem::exists(Sandbox::documents() / folder)) << folder;
    for (auto& folder : kept)
        EXPECT_TRUE(std::filesystem::exists(Sandbox::documents() / folder / "file")) << folder;
    EXPECT_TRUE(m_toasts.empty());

    // Leaves out the tables SQLite keeps for itself, whose names start with sqlite_ and which the
    // schema does not declare.
    std::string listed = sqlite("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    std::set<std::string> present;
    for (auto& name : split(listed, "\n"))
        present.insert(name);
    // Comparing whole sets catches a missing table as well as an unexpected one. Together with the
    // zero counts below it shows that the database was left usable and empty, not simply deleted.
    EXPECT_EQ(present, tables);
    for (auto& table : tables)
        EXPECT_EQ(sqlite("SELECT count(*) FROM " + table), "0") << table;
    EXPECT_EQ(sqlite("PRAGMA integrity_check"), "ok");
    writePng("settings-cleared.png");
}

TEST_F(SettingsTest, LoggingOutAsksFirstThenSignsOutThroughTheApplicationDelegate)
{
    auto& seams = AppSeams::shared();
    // These three hooks write to the same record as the platform clients, so their order relative
    // to the im.logoff call can be checked in one list.
    seams.clearActivityCache = [this] { m_clients->record("activity.clear"); };
    seams.clearComposePhotoFile = [this] { m_clients->record("compose.clear"); };
    seams.saveBackgroundTasksToSandbox = [this] { m_clients->record("tasks.save"); };
    auto screen = openSettings(0);
    // Starts as true so that the false expected after the log-out is a visible change.
    UserDefaults::standard().setBool(true, "NeedAutoLogin");
    auto saved = Sandbox::documents() / "MemberInfo.plist";
    std::ofstream(saved) << "saved accounts";
    ASSERT_TRUE(SavedPasswordStore::store("member7", "secret-7"));
    EXPECT_EQ(screen->logoutButton->layer()->cornerRadius(), 15);

    tap(*screen->logoutButton);
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->alertContentLabel()->text(), "确定退出登录吗？");
    writePng("settings-logout.png");
    answerDialog(false);
    EXPECT_EQ(top(), screen) << "取消 stays signed in on the settings";
    EXPECT_EQ(m_delegate->flags().isUserLogin, "yes");
    EXPECT_EQ(window()->rootViewController(), m_delegate->tabBarController());

    // Drops what was recorded up to here, so that the exact comparison below sees only the calls
    // of the confirmed log-out.
    m_clients->calls.clear();
    tap(*screen->logoutButton);
    answerDialog(true);
    m_env.runUntilIdle();
    // The order counts: the two clearing hooks and the saving of the tasks come before the
    // messaging log-off.
    const std::vector<std::string> expected { "activity.clear", "compose.clear", "tasks.save", "im.logoff" };
    EXPECT_EQ(m_clients->calls, expected);
    EXPECT_EQ(UserDefaults::standard().objectForKey("NeedAutoLogin"), Json(false));
    EXPECT_EQ(window()->rootViewController(), m_delegate->Nav1());
    EXPECT_EQ(m_delegate->flags().isUserLogin, "no");
    EXPECT_TRUE(UserInfo::sharedUserInfo()->account.empty());
    // Holds if there is no table at all or a table without settings cells, so a login screen with
    // a table of its own would not fail it.
    EXPECT_FALSE(findView<TableView>(window()) && findView<SetTableViewCell>(window())) << "the settings left with the tab bar";
    std::ifstream in(saved);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The member file and the stored password must both survive the log-out, although the user in
    // memory has been emptied.
    EXPECT_EQ(content, "saved accounts");
    EXPECT_EQ(SavedPasswordStore::read("member7"), "secret-7");
    // Takes back the entry this test stored, so it is not left behind for later tests.
    SavedPasswordStore::remove("member7");
}

}
}
