// PublishLocationViewController: the zone's place post: the text with the place chosen on the place
// search; a saved post goes back to the zone feed, past the place search.
#pragma once

#include "activities/zone/PublishTextViewController.h"

#include <string>

namespace vorlo {

class PublishLocationViewController : public PublishTextViewController {
public:
    explicit PublishLocationViewController(std::string addressSearch);

    const std::string& addressSearch() const { return m_addressSearch; }

    void viewDidLoad() override;
    void rightBtnClick() override;

protected:
    void leaveAfterSave() override;

private:
    std::string m_addressSearch;
};

}
