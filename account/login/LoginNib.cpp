/*
 * Builds the login screen's view tree in code and stores the parts in the LoginViewController's
 * public members. registerLayouts registers one builder per layout name, and the suffix in that
 * name selects the vertical metrics, while widths and the bottom row follow the real screen size.
 * The builder wires no actions: the controller's viewDidLoad does that from the members set here.
 * The order in which subviews are added matters, because later ones cover earlier ones: the
 * account list lies over the form, and the welcome picture over everything.
 */
#include "account/login/LoginNib.h"

#include "account/login/LoginViewController.h"
#include "platform/media/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "widgets/UITool.h"

namespace vorlo {

namespace {

// Where the parts of one layout go: the short screen packs them closer.
struct Metrics {
    double width;
    // Decides the space below the social buttons: 12 points up to a height of 480, otherwise 50.
    double height;
    // Top edge of the round user picture.
    double headTop;
    // Top edge of the account field; the fields and buttons below it are placed relative to this.
    double fieldsTop;
    // Space between neighbouring rows of the form; it counts double above the login button.
    double gap;
};

Metrics metricsFor(const std::string& suffix)
{
    if (suffix == "_4")
        return { 320, 480, 28, 118, 8 };
    if (suffix == "_6")
        return { 375, 667, 80, 200, 14 };
    if (suffix == "_6p")
        return { 414, 736, 90, 220, 16 };
    // The layout without a suffix, and the fallback for a suffix not listed above.
    return { 320, 568, 60, 170, 12 };
}

std::shared_ptr<View> separator(double x, double y, double width)
{
    auto line = std::make_shared<View>(Rect { x, y, width, 0.5 });
    line->setBackgroundColor(Color::rgb(215, 215, 215));
    return line;
}

std::shared_ptr<TextField> makeField(const Rect& frame, const std::string& placeholder)
{
    auto field = std::make_shared<TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setFont(Font::systemFont(16));
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    return field;
}

std::shared_ptr<Button> socialButton(const Rect& frame, const char* image)
{
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setImage(Image::imageNamed(image), ControlState::Normal);
    return button;
}

// Fills the owner's members and returns the root view as the nib's single top-level object. The
// form runs down from y, which is advanced before each row, so moving one row shifts all the rows
// after it. With suffix "_4" the rows start at 118, 170, 240, 292 and 344.
Nib::Objects build(LoginViewController& owner, const std::string& suffix)
{
    Metrics m = metricsFor(suffix);
    // The layout follows the screen it is shown on; the metrics only place it vertically.
    Size screen = Screen::main().size();
    double W = screen.width;
    double H = screen.height;
    double margin = 40;
    double fieldWidth = W - 2 * margin;

    auto root = std::make_shared<View>(Rect { 0, 0, W, H });
    root->setBackgroundColor(Color::whiteColor());

    double head = 80;
    owner.userHeadImage = std::make_shared<ImageView>(Image::imageNamed("user-logo"));
    owner.userHeadImage->setFrame({ W / 2 - head / 2, m.headTop, head, head });
    // Half the side makes a circle of the square; the picture itself is cut to it once
    // viewWillAppear turns clipping on.
    owner.userHeadImage->layer()->setCornerRadius(head / 2);
    root->addSubview(owner.userHeadImage);
    owner.userLogoFrame = std::make_shared<ImageView>(Image::imageNamed("logo-frame"));
    owner.userLogoFrame->setFrame(owner.userHeadImage->frame());
    root->addSubview(owner.userLogoFrame);

    double y = m.fieldsTop;
    // 36 points shorter than the line below it, to leave room for the list button. On a 320-point
    // screen the field spans 40 to 244 and the button 248 to 280, flush with the line's end.
    owner.accountTextFiled = makeField({ margin, y, fieldWidth - 36, 44 }, "请输入账号或手机号");
    root->addSubview(owner.accountTextFiled);
    owner.btnUserList = std::make_shared<Button>(ButtonType::Custom, Rect { W - margin - 32, y + 6, 32, 32 });
    owner.btnUserList->setImage(Image::imageNamed("login-user-list"), ControlState::Normal);
    root->addSubview(owner.btnUserList);
    root->addSubview(separator(margin, y + 44, fieldWidth));
    // Just under the account field's line, so the opened list drops down from the field and covers
    // the password row.
    double listTop = y + 45;

    y += 44 + m.gap;
    owner.pwdTextField = makeField({ margin, y, fieldWidth, 44 }, "请输入密码");
    owner.pwdTextField->setSecureTextEntry(true);
    root->addSubview(owner.pwdTextField);
    root->addSubview(separator(margin, y + 44, fieldWidth));

    // The extra 10 points and the doubled gap set the buttons apart from the fields: with a gap of
    // 12 the login button starts 34 points below the password field.
    y += 44 + 2 * m.gap + 10;
    owner.btnLogin = std::make_shared<Button>(ButtonType::Custom, Rect { margin, y, fieldWidth, 44 });
    owner.btnLogin->setTitle("登录", ControlState::Normal);
    owner.btnLogin->setTitleColor(Color::whiteColor(), ControlState::Normal);
    owner.btnLogin->setBackgroundColor(UITool::mainBlueColor());
    root->addSubview(owner.btnLogin);

    y += 44 + m.gap;
    owner.btnRegister = std::make_shared<Button>(ButtonType::Custom, Rect { margin, y, fieldWidth, 44 });
    owner.btnRegister->setTitle("注册", ControlState::Normal);
    owner.btnRegister->setTitleColor(Color::rgb(90, 90, 90), ControlState::Normal);
    owner.btnRegister->setBackgroundColor(Color::whiteColor());
    root->addSubview(owner.btnRegister);

    y += 44 + m.gap;
    owner.btnForgetPwd = std::make_shared<Button>(ButtonType::Custom, Rect { W - margin - 90, y, 90, 30 });
    owner.btnForgetPwd->setTitle("忘记密码？", ControlState::Normal);
    owner.btnForgetPwd->setTitleColor(Color::rgb(140, 140, 140), ControlState::Normal);
    owner.btnForgetPwd->titleLabel()->setFont(Font::systemFont(14));
    root->addSubview(owner.btnForgetPwd);

    double social = 50;
    // Measured up from the bottom edge, independently of y. At a height of 480 the row starts at
    // 418 and its caption at 384, which leaves 10 points below the forgotten-password button of
    // the "_4" layout.
    double socialTop = H - social - (m.height <= 480 ? 12 : 50);
    auto otherWays = std::make_shared<Label>(Rect { 0, socialTop - 34, W, 20 });
    otherWays->setText("其他方式登录");
    otherWays->setFont(Font::systemFont(13));
    otherWays->setTextColor(Color::rgb(160, 160, 160));
    otherWays->setTextAlignment(TextAlignment::Center);
    root->addSubview(otherWays);
    // The two lines stand at the caption's middle and leave 100 points free for it: on a 320-point
    // screen they run from 40 to 110 and from 210 to 280.
    root->addSubview(separator(margin, socialTop - 24, W / 2 - margin - 50));
    root->addSubview(separator(W / 2 + 50, socialTop - 24, W / 2 - margin - 50));
    // Quarter points of the width are the centres of the three buttons: 80, 160 and 240 on a
    // 320-point screen.
    double step = W / 4;
    owner.btnQQ = socialButton({ step - social / 2, socialTop, social, social }, "login-qq");
    owner.btnWeiXin = socialButton({ 2 * step - social / 2, socialTop, social, social }, "login-weixin");
    owner.btnSina = socialButton({ 3 * step - social / 2, socialTop, social, social }, "login-sina");
    for (auto* button : { &owner.btnQQ, &owner.btnWeiXin, &owner.btnSina })
        root->addSubview(*button);

    // Wide enough for the rows' delete buttons, which stand 70 points from the screen's right edge.
    owner.userListTable = std::make_shared<TableView>(Rect { 20, listTop, W - 40, 0 });
    // Hidden and with height 0 at first; showUserList toggles it, and numberOfRowsInSection gives
    // it its height when the table loads.
    owner.userListTable->setHidden(true);
    owner.userListTable->layer()->setBorderWidth(0.5);
    owner.userListTable->layer()->setBorderColor(Color::rgb(215, 215, 215));
    root->addSubview(owner.userListTable);

    // Added after the form and the list, so the red banner shows over both when showLoginError
    // reveals it.
    owner.loginErrorView = std::make_shared<View>(Rect { 0, 20, W, 32 });
    owner.loginErrorView->setBackgroundColor(UITool::mainRedColor().withAlpha(0.9));
    owner.loginErrorView->setHidden(true);
    owner.loginErrorLabel = std::make_shared<Label>(Rect { 10, 0, W - 20, 32 });
    owner.loginErrorLabel->setTextColor(Color::whiteColor());
    owner.loginErrorLabel->setFont(Font::systemFont(14));
    owner.loginErrorLabel->setTextAlignment(TextAlignment::Center);
    owner.loginErrorView->addSubview(owner.loginErrorLabel);
    root->addSubview(owner.loginErrorView);

    // The bundled picture stands in until loadWelcomeImage sets the server's one, and stays if
    // there is none.
    owner.welcomeImage = std::make_shared<ImageView>(Image::imageNamed("welcome-default"));
    owner.welcomeImage->setFrame({ 0, 0, W, H });
    owner.welcomeImage->setContentMode(ContentMode::ScaleAspectFill);
    owner.welcomeImage->setClipsToBounds(true);
    // The picture takes the taps while it is up, so the form beneath can't be used;
    // dismissWelcomePage switches this off as the fade begins.
    owner.welcomeImage->setUserInteractionEnabled(true);
    root->addSubview(owner.welcomeImage);
    return { root };
}

}

void LoginNib::registerLayouts()
{
    for (const char* suffix : { "_4", "", "_6", "_6p" }) {
        std::string name = std::string("LoginViewController") + suffix;
        // A name that is already registered keeps its builder, so calling this again does no harm.
        if (Nib::exists(name))
            continue;
        // The suffix is copied into the builder, which runs later, when the layout is loaded.
        Nib::registerBuilder<LoginViewController>(name, std::function<Nib::Objects(LoginViewController&)>(
            [suffix = std::string(suffix)](LoginViewController& owner) { return build(owner, suffix); }));
    }
}

}
