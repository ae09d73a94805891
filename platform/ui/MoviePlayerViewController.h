// MoviePlayerViewController: the full-screen player of a local movie file, presented over a screen:
// a black stage, the file playing from its start, and a done button that dismisses it. It ends by
// itself when the movie has played to its end.
//
//     auto player = MoviePlayerViewController::create(path);
//     player->prepareToPlay();
//     screen->presentViewController(player, true);
#pragma once

#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>

namespace vorlo {

class Button;
class Player;
class PlayerItem;

enum class MovieSourceType { Unknown, File, Streaming };

class MoviePlayerViewController : public ViewController {
public:
    static std::shared_ptr<MoviePlayerViewController> create(std::filesystem::path file);
    explicit MoviePlayerViewController(std::filesystem::path file);
    ~MoviePlayerViewController() override;

    const std::filesystem::path& contentURL() const { return m_file; }
    MovieSourceType movieSourceType() const { return m_sourceType; }
    void setMovieSourceType(MovieSourceType type) { m_sourceType = type; }
    // Opens the file; false when it is not a movie that plays.
    bool prepareToPlay();
    bool isPlaying() const;
    const std::shared_ptr<Button>& doneButton() const { return m_doneButton; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void finish();

    std::filesystem::path m_file;
    MovieSourceType m_sourceType { MovieSourceType::Unknown };
    std::shared_ptr<PlayerItem> m_item;
    std::shared_ptr<Player> m_player;
    std::shared_ptr<Button> m_doneButton;
};

}
