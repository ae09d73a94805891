// VLTimeAlbumProductModelView: the pop-up grid of a product's templates (preview and name) over
// the root screen. Choosing one tells the delegate the template's id, name and page backgrounds,
// then the pop closes; a tap on the dimmed backdrop or the close button closes it without a call.
//
//     auto pop = VLTimeAlbumProductModelView::initWithData(product["modelList"]);
//     pop->setDelegate(screen);
//     pop->show();
#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Button;
class Label;

struct VLTimeAlbumProductModelViewDelegate {
    virtual ~VLTimeAlbumProductModelViewDelegate() = default;
    // The template's "id", its "templateName" and its "bigTemplateUrl" split at ",".
    virtual void productModelDidSelected(const Json& modelId, const std::string& modelName, const std::vector<std::string>& modelBackImageUrls) = 0;
};

class VLTimeAlbumProductModelView : public View {
    struct Passkey {
        explicit Passkey() = default;
    };

public:
    static constexpr double columns = 2;
    static constexpr double itemHeight = 150;

    // The templates as the product record lists them ("id", "templateName", "templateUrl",
    // "bigTemplateUrl").
    static std::shared_ptr<VLTimeAlbumProductModelView> initWithData(const Json& models);
    VLTimeAlbumProductModelView(Passkey, const Json& models);

    void setDelegate(std::weak_ptr<VLTimeAlbumProductModelViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<VLTimeAlbumProductModelViewDelegate> delegate() const { return m_delegate.lock(); }

    // Covers the root screen's view.
    void show();
    void dismiss();
    // What a tap on template `index` does.
    void chooseModel(std::size_t index);

    const Json& models() const { return m_models; }
    const std::vector<std::shared_ptr<Button>>& modelButtons() const { return m_modelButtons; }
    const std::shared_ptr<View>& panel() const { return m_panel; }
    const std::shared_ptr<Button>& closeButton() const { return m_closeButton; }

private:
    void build();

    Json m_models = Json::array();
    std::weak_ptr<VLTimeAlbumProductModelViewDelegate> m_delegate;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Button> m_closeButton;
    std::vector<std::shared_ptr<Button>> m_modelButtons;
};

}
