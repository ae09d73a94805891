// The play window's listener protocols: what the player reports about a cell (the first picture
// shown, result codes) and what the window reports (a touch on a cell). The calls come from the kit's
// own threads; a listener moves its work to the main loop. After a cell's stop has been asked for, no
// further call arrives for that play.
#pragma once

namespace vorlo {

struct IPlayerListenerWithIndex {
    virtual ~IPlayerListenerWithIndex() = default;
    // The first picture of the cell's stream is shown.
    virtual void onStreamPlayed(int index) { (void)index; }
    // A state code of the cell's stream (the stream client's states), or a kit result: -1 the address
    // was refused at once. `optType` is 0 for play.
    virtual void onPlayerResult(int result, int index, int optType)
    {
        (void)result;
        (void)index;
        (void)optType;
    }
};

struct IWindowListener {
    virtual ~IWindowListener() = default;
    // The cell was touched.
    virtual void onWindowSelected(int index) { (void)index; }
};

struct IEventListener : IPlayerListenerWithIndex, IWindowListener { };

}
