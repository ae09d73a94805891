/*
 * Checks the header cell that shows view counts, a reader count and a strip of reader avatars. The
 * fixture puts a placeholder picture in a resource folder of its own, registers the header and
 * avatar layouts and points the image base URL at a local server; teardown undoes the folder and
 * the layouts. A typical test signs a user in, loads the header through its layout, fills it with
 * a record and then reads the labels, the strip and the avatar cells. The signed-in user, the
 * image loader and the layout registry are shared state, so the sign-in has to come before the
 * header is filled.
 */
#include "widgets/UITool.h"
#include "widgets/cells/AvatarImageCell.h"
#include "widgets/cells/VLHeaderViewCell.h"

#include "tests/core/ImageUtilsTestSupport.h"
#include "tests/widgets/ScreenTestSupport.h"

#include "platform/media/Image.h"
#include "platform/media/ImageResources.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace vorlo;
using vorlo::test::ScreenEnvironment;

namespace {

// Marks a border that nobody has recoloured: an avatar without a level must still have exactly
// this colour after the header has filled its cell.
const Color kLayoutBorder = Color::rgb(1, 2, 3);

// The avatar cell as its layout file builds it; its border colour is the layout's.
class AvatarCell : public CollectionViewCell, public AvatarImageCell {
public:
    AvatarCell()
        : CollectionViewCell({ 0, 0, 40, 40 })
    {
        m_picture->layer()->setBorderColor(kLayoutBorder);
        // Differs on purpose from the 20 expected once the strip has laid out, so a cell that the
        // header left alone would fail that check.
        m_picture->layer()->setCornerRadius(10);
        contentView()->addSubview(m_picture);
    }
    std::shared_ptr<ImageView> backImageView() const override { return m_picture; }

private:
    // The default initialiser runs before the constructor's body, which is why the body can style
    // the view and add it at once.
    std::shared_ptr<ImageView> m_picture { std::make_shared<ImageView>(Rect { 0, 0, 40, 40 }) };
};

// A detail record: any type with the six shared texts fills the header; the cell's own holds them.
using DetailRecord = VLHeaderViewCell::Fields;

// Encodes a one-colour picture as PNG and writes it in binary mode, so no byte is translated on
// the way. The parent folder has to exist already, since std::ofstream creates files but not
// directories.
void writePicture(const std::filesystem::path& file, const Color& colour)
{
    auto png = Image::imageWithColor(colour)->pngData();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

class HeaderCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto folder = env.root() / "resources";
        std::filesystem::create_directories(folder / "images");
        writePicture(folder / "images" / "user-logo.png", Color::whiteColor());
        ::setenv("VORLO_RESOURCES", folder.c_str(), 1);
        // Follows the change of VORLO_RESOURCES so that pictures cached under an earlier folder
        // don't answer for this one.
        ImageResources::clearCache();
        ImageLoader::shared().reset();
        // Each load builds a new cell, so the avatars in a strip don't share one image view.
        Nib::registerBuilder(VLHeaderViewCell::avatarLayoutName, [](Responder*) {
            return Nib::Objects { std::make_shared<AvatarCell>() };
        });
        VLHeaderViewCell::registerLayout();
        // Relative picture names in a record resolve against this, so "a.png" is requested as the
        // server's /img/a.png.
        UserInfo::sharedUserInfo()->imgBaseUrl = server.url("/img/");
    }
    // The builders and the environment variable belong to the whole process and would otherwise
    // reach the next test. The cache is cleared after the variable is gone, so pictures from this
    // test's folder aren't kept.
    void TearDown() override
    {
        ImageLoader::shared().reset();
        Nib::unregisterBuilder(VLHeaderViewCell::avatarLayoutName);
        Nib::unregisterBuilder(VLHeaderViewCell::layoutName);
        ::unsetenv("VORLO_RESOURCES");
        ImageResources::clearCache();
    }

    // Changes the shared user, which stays changed until the next call. The permission is a
    // comma-separated list, as in "course:info:view,course:info:edit".
    static void signIn(int userType, const std::string& permission)
    {
        UserInfo::sharedUserInfo()->userType = userType;
        UserInfo::sharedUserInfo()->permission = permission;
    }

    // Gives null when the layout yields no objects or its first object is not the header, so a
    // caller can assert on the result.
    static std::shared_ptr<VLHeaderViewCell> loadHeader()
    {
        auto objects = Nib::load(VLHeaderViewCell::layoutName, nullptr);
        return objects.empty() ? nullptr : std::dynamic_pointer_cast<VLHeaderViewCell>(objects.front());
    }

    // The avatar view of item `item` once the strip has laid out.
    static std::shared_ptr<ImageView> avatar(VLHeaderViewCell& header, int item)
    {
        // Cells exist only after a layout pass; without it the lookup below could miss an item
        // that the strip does have. A null result therefore means that the strip shows no such
        // item.
        header.collectionView->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<AvatarCell>(header.collectionView->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
        return cell ? cell->backImageView() : nullptr;
    }

    ScreenEnvironment env;
    imgtest::PictureServer server;
};

}

TEST_F(HeaderCellTest, TheLayoutFileGivesAWokenCell)
{
    auto header = loadHeader();
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->resdLB->adjustsFontSizeToFitWidth());
    EXPECT_TRUE(header->dataArr.empty());
    EXPECT_EQ(header->collectionView->dataSource(), header);
    EXPECT_EQ(header->collectionView->delegate(), header);
    // The views have different types, and a braced list needs one element type, hence the
    // conversions to View.
    for (auto& view : { std::shared_ptr<View>(header->BrowseNumber), std::shared_ptr<View>(header->resdLB),
             std::shared_ptr<View>(header->moreImag), std::shared_ptr<View>(header->collectionView) })
        EXPECT_EQ(view->superview(), header->contentView());
}

TEST_F(HeaderCellTest, TheCountsShowForEveryoneAndTheStripOnlyForTeachersWhoMayEdit)
{
    // The strip needs both user type 1 and the edit permission. The "more" picture also needs more
    // than five readers: "5" keeps it hidden, "6" shows it, and "many" counts as no more than
    // five.
    struct Case {
        const char* who;
        int userType;
        const char* permission;
        const char* readAmount;
        bool stripHidden;
        bool moreHidden;
    };
    const Case cases[] = {
        { "parent", 0, "course:info:edit", "9", true, true },
        { "teacher without the permission", 1, "course:info:view", "9", true, true },
        { "teacher, five readers", 1, "course:info:view,course:info:edit", "5", false, true },
        { "teacher, six readers", 1, "course:info:edit", "6", false, false },
        { "teacher, reader count not a number", 1, "course:info:edit", "many", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        signIn(c.userType, c.permission);
        auto header = loadHeader();
        header->setHomeWorkModel(DetailRecord { "120", "45", "7", c.readAmount, "3,9", "a.png,b.png" });
        EXPECT_EQ(header->BrowseNumber->text(), "浏览量 120  浏览人数 45");
        EXPECT_EQ(header->resdLB->text(), "7");
        EXPECT_EQ(header->collectionView->isHidden(), c.stripHidden);
        EXPECT_EQ(header->moreImag->isHidden(), c.moreHidden);
        // The record names two pictures in every case, so a hidden strip must also report no items
        // rather than merely be out of sight.
        const int items = c.stripHidden ? 0 : 2;
        EXPECT_EQ(header->collectionView->numberOfItemsInSection(0), items);
    }
}

TEST_F(HeaderCellTest, CountsAreReadAsIntegersFromTheTexts)
{
    signIn(0, "");
    auto header = loadHeader();
    // Only the leading whole number counts: "12abc" gives 12, "3.9" gives 3 without rounding, and
    // an empty text gives 0.
    header->setModel(DetailRecord { "12abc", "", "3.9", "", "", "" });
    EXPECT_EQ(header->BrowseNumber->text(), "浏览量 12  浏览人数 0");
    EXPECT_EQ(header->resdLB->text(), "3");
}

TEST_F(HeaderCellTest, AvatarsAreRingedInTheirLevelColourAndLoadFromTheServer)
{
    struct Case {
        const char* level;
        std::vector<std::optional<int>> levels;   // none: the layout's colour
    };
    // Levels pair with avatars by position. "5" has one level for three pictures, so the first
    // gets the colour of level 5 and the other two keep the layout's border.
    const Case cases[] = {
        { "3,9,17", { 3, 9, 17 } },
        { "5", { 5, std::nullopt, std::nullopt } },
        { "", { std::nullopt, std::nullopt, std::nullopt } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        signIn(1, "course:info:edit");
        auto header = loadHeader();
        header->setFoodmodel(DetailRecord { "1", "1", "0", "3", c.level, "a.png,b.png,http://elsewhere/c.png" });
        // The first two names get the base URL in front; the third is already a full URL and must
        // pass through unchanged.
        const std::string urls[] = { server.url("/img/a.png"), server.url("/img/b.png"), "http://elsewhere/c.png" };
        for (int item = 0; item < 3; ++item) {
            SCOPED_TRACE(item);
            auto picture = avatar(*header, item);
            ASSERT_TRUE(picture);
            EXPECT_EQ(header->collectionView->frameForItemAtIndexPath(IndexPath::forItem(item, 0)).size, Size(40, 40));
            // Half of the 40-point side, which makes the avatar a circle.
            EXPECT_DOUBLE_EQ(picture->layer()->cornerRadius(), 20);
            EXPECT_TRUE(picture->clipsToBounds());
            EXPECT_DOUBLE_EQ(picture->layer()->borderWidth(), 2);
            const auto& level = c.levels[static_cast<std::size_t>(item)];
            EXPECT_EQ(picture->layer()->borderColor(), level ? UITool::colorByLevel(*level) : kLayoutBorder);
            EXPECT_EQ(picture->imageUrl(), urls[item]);
            // The server was given no pictures and the event loop has not been run, so what shows
            // is still the placeholder.
            ASSERT_TRUE(picture->displayedImage());
            EXPECT_EQ(ImageResources::nameOf(*picture->displayedImage()), "user-logo");
        }
        // The next case asks for the same URLs, so the loader starts it without anything left from
        // this one.
        ImageLoader::shared().reset();
    }
}

TEST_F(HeaderCellTest, TheStripStartsAtItsInsetAndAnAvatarThatDoesNotLoadKeepsThePlaceholder)
{
    auto png = Image::imageWithColor(UITool::mainRedColor())->pngData();
    // Only a.png is registered; missing.png is left out so that its load fails.
    server.add("/img/a.png", { std::vector<std::uint8_t>(png.begin(), png.end()) });
    signIn(1, "course:info:edit");
    auto header = loadHeader();
    header->setModel(DetailRecord { "1", "1", "0", "2", "1,2", "a.png,missing.png" });
    EXPECT_EQ(header->collectionView->frameForItemAtIndexPath(IndexPath::forItem(0, 0)).origin, Point(10, 5));

    auto loaded = avatar(*header, 0);
    auto missing = avatar(*header, 1);
    int answers = 0;
    // The test asks for the same two URLs itself to learn when both have been answered, a failure
    // counting as an answer too. Without this wait, the placeholder on the second avatar could
    // just mean that its load was still running.
    for (const char* path : { "/img/a.png", "/img/missing.png" })
        ImageLoader::shared().load(server.url(path), [&](std::shared_ptr<Image>, ImageLoader::Source) { ++answers; });
    ASSERT_TRUE(env.runUntil([&] { return answers == 2; }));
    ASSERT_TRUE(loaded->displayedImage());
    // The placeholder is white, with a red value of 255, so 250 shows that the served picture has
    // replaced it.
    EXPECT_EQ(loaded->displayedImage()->pixelAt(0, 0).r, 250);
    ASSERT_TRUE(missing->displayedImage());
    EXPECT_EQ(ImageResources::nameOf(*missing->displayedImage()), "user-logo");
}

TEST_F(HeaderCellTest, AHeaderFilledAgainShowsTheNewRecordsReaders)
{
    signIn(1, "course:info:edit");
    auto header = loadHeader();
    header->setModel(DetailRecord { "1", "1", "0", "3", "1,2,3", "a.png,b.png,c.png" });
    // Makes the strip build its third cell first, so the refill below has to get rid of avatars
    // that were really there.
    ASSERT_TRUE(avatar(*header, 2));
    header->setModel(DetailRecord { "1", "1", "0", "1", "4", "d.png" });
    EXPECT_EQ(header->dataArr, (std::vector<std::string> { "d.png" }));
    EXPECT_EQ(header->level, (std::vector<std::string> { "4" }));
    auto only = avatar(*header, 0);
    ASSERT_TRUE(only);
    EXPECT_EQ(only->imageUrl(), server.url("/img/d.png"));
    EXPECT_EQ(avatar(*header, 1), nullptr);
}
