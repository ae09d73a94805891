// ImageUploadList: what the application delegate asks of the album photo upload list (the album
// screens make the list and hand it to the delegate while uploads run).
#pragma once

namespace vorlo {

struct ImageUploadList {
    virtual ~ImageUploadList() = default;
    // The uploads still in the list (0 for an empty list).
    virtual int taskCount() const = 0;
    // Empties the list, removes its rows and cancels their uploads.
    virtual void removeAllTask() = 0;
    // Takes the list's view off the screen.
    virtual void removeFromSuperview() = 0;
};

}
