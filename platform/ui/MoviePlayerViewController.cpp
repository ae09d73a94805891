/*
 * Plays a local file through a Player that prepareToPlay() builds around a PlayerItem. Playback
 * follows the screen: it starts once the view has appeared and pauses when the view is about to
 * go. The done button and the item's end callback both lead to finish(), which pauses and
 * dismisses. Until prepareToPlay() has succeeded there is no player, and the playback steps do
 * nothing.
 */
#include "platform/ui/MoviePlayerViewController.h"

#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <system_error>

namespace vorlo {

std::shared_ptr<MoviePlayerViewController> MoviePlayerViewController::create(std::filesystem::path file)
{
    return std::make_shared<MoviePlayerViewController>(std::move(file));
}

MoviePlayerViewController::MoviePlayerViewController(std::filesystem::path file)
    : m_file(std::move(file))
{
}

MoviePlayerViewController::~MoviePlayerViewController()
{
    // Cleared first, so an item that outlives this controller no longer carries its callback.
    if (m_item)
        m_item->onPlayedToEnd = nullptr;
    if (m_player)
        m_player->pause();
}

bool MoviePlayerViewController::prepareToPlay()
{
    std::error_code error;
    // The error_code overload turns a file system error into false instead of an exception.
    if (!std::filesystem::is_regular_file(m_file, error))
        return false;
    // A repeated call keeps the existing item and player.
    if (!m_item) {
        m_item = PlayerItem::create(m_file);
        m_player = Player::create(m_item);
        // The controller owns the item, so a strong pointer in the item's callback would form a
        // cycle. shared_from_this() also requires that a shared_ptr already owns the controller,
        // as create() ensures.
        std::weak_ptr<MoviePlayerViewController> weak = std::static_pointer_cast<MoviePlayerViewController>(shared_from_this());
        m_item->onPlayedToEnd = [weak](PlayerItem&) {
            if (auto self = weak.lock())
                self->finish();
        };
    }
    return true;
}

bool MoviePlayerViewController::isPlaying() const
{
    return m_player && m_player->rate() > 0;
}

void MoviePlayerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::black());
    m_doneButton = std::make_shared<Button>(ButtonType::Custom);
    m_doneButton->setFrame({ 10, 24, 60, 30 });
    m_doneButton->setTitle("完成", ControlState::Normal);
    m_doneButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    std::weak_ptr<MoviePlayerViewController> weak = std::static_pointer_cast<MoviePlayerViewController>(shared_from_this());
    m_doneButton->addTarget([weak](Control&) {
        if (auto self = weak.lock())
            self->finish();
    }, ControlEvent::TouchUpInside);
    view()->addSubview(m_doneButton);
}

void MoviePlayerViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_player)
        m_player->play();
}

void MoviePlayerViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_player)
        m_player->pause();
}

void MoviePlayerViewController::finish()
{
    if (m_player)
        m_player->pause();
    // A controller that was not presented has nothing to dismiss, so it only pauses.
    if (presentingViewController())
        dismissViewController(true);
}

}
