// EmotionSelectDelegate: what the emotion keyboard tells the screen that shows it: a picked emotion
// code, or a press of its delete key.
#pragma once

#include <string>

namespace vorlo {

struct EmotionSelectDelegate {
    virtual ~EmotionSelectDelegate() = default;
    // `name` is the code to insert, such as "[微笑]".
    virtual void selectEmotionName(const std::string& name) = 0;
    virtual void deleteEmotion() = 0;
};

}
