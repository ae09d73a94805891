// CollectionReusableView: a view a collection view hands out again by its reuse identifier: the
// base of its cells and of its section headers and footers.
#pragma once

#include "platform/ui/View.h"

#include <string>

namespace vorlo {

class CollectionReusableView : public View {
public:
    explicit CollectionReusableView(const Rect& frame = {})
        : View(frame)
    {
    }

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    // Called before the view is handed out again from the reuse pool.
    virtual void prepareForReuse() { }

private:
    std::string m_reuseIdentifier;
};

}
