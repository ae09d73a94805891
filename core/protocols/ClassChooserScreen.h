// ClassChooserScreen: marks the screen on which a teacher chooses the class a post is published to;
// a form that was opened from it returns past it once the post is saved.
#pragma once

namespace vorlo {

struct ClassChooserScreen {
    virtual ~ClassChooserScreen() = default;
};

}
