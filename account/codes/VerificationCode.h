// VerificationCode: the six-digit code of every screen that makes the user prove a phone number or
// an e-mail address. It makes the code, hands it to the screen's code request, counts 300 seconds
// down on the get-code button's label, checks the code the user types and expires it when the
// screen's rule says so. The screens differ only by their CodeRule and by the request they send.
//
//     m_code = std::make_shared<VerificationCode>(CodeRule::bindPhone,
//         [weak](const std::string& phone, const std::string& code) { ... send tag 4020 ... });
//     m_code->attach(getCodeButton, getCodeLabel, weakSelf);
//     m_code->request(phone);                       // the get-code tap, after the address check
//     m_code->answered(result);                     // dataComplete of the code request
//     if (auto refusal = m_code->refusal(typed)) ToastChannel::show(*refusal);
//
// The code lives in memory only; nothing of it is logged. Main loop thread only.
#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class Button;
class Label;
class Timer;

// What one screen's code does beyond the common rule.
struct CodeRule {
    enum class AtEnd {
        Expire,        // the code expires when the countdown ends
        ReturnToNone,  // the code is forgotten: a later try reads as a wrong code
        StayValid,     // only the label, the button and the timer change
    };
    const char* sentToastKey;
    AtEnd atEnd;
    bool expiresOnFailedChange;

    static const CodeRule registration;
    static const CodeRule findPassword;
    static const CodeRule unbindPhone;
    static const CodeRule bindPhone;
    static const CodeRule bindEmail;
    static const CodeRule setPayPassword;
    static const CodeRule changePayPassword;
    static const CodeRule bindBankCard;
    static const CodeRule deleteBankCard;
};

class VerificationCode : public std::enable_shared_from_this<VerificationCode> {
public:
    static constexpr std::int32_t none = -1;
    static constexpr std::int32_t expired = -2;
    static constexpr int validSeconds = 300;
    static constexpr std::int32_t smallest = 100000;
    static constexpr std::int32_t largest = 999999;

    // Sends the screen's code request for the address with the code as decimal text.
    using Sender = std::function<void(const std::string& address, const std::string& code)>;

    VerificationCode(const CodeRule& rule, Sender send);
    ~VerificationCode();
    VerificationCode(const VerificationCode&) = delete;
    VerificationCode& operator=(const VerificationCode&) = delete;

    // The get-code button and its label; `owner` (the screen) is kept alive while a countdown runs.
    void attach(std::shared_ptr<Button> button, std::shared_ptr<Label> label, std::weak_ptr<void> owner);

    // Makes a new code for the address, disables the button and sends the request.
    void request(const std::string& address);
    // The code request's answer: with "result" 0 the countdown starts; otherwise the button works
    // again and "failInfo" shows (the network failure text when that says nothing). The code
    // stays either way.
    void answered(const Json& result);
    // The code request did not reach the server: the button works again.
    void failed();

    // One second off; at 0 the rule's end.
    void updateButtonText();
    void startTimer();
    void stopTimer();

    // The toast that refuses a typed code, or none when it is the valid code.
    std::optional<std::string> refusal(const std::string& typed) const;
    // Ends the code at once, as the end of the countdown does with the expiring rule: expired,
    // button enabled, timer stopped.
    void expireNow();
    // A change request with the code was refused or not answered: expires it when the rule says so.
    void changeFailed();

    std::int32_t randomCode() const { return m_randomCode; }
    int valideTime() const { return m_valideTime; }
    bool isTimerRunning() const { return m_isTimerRunning; }
    // The running countdown timer (the run loop keeps it), or null.
    std::shared_ptr<Timer> myTimer() const { return m_myTimer.lock(); }
    // The address the current code was sent to.
    const std::string& address() const { return m_address; }
    const CodeRule& rule() const { return m_rule; }

    // The label of a countdown second and of its end.
    static std::string countdownText(int seconds);
    static std::string getCodeText();

private:
    void endCountdown(CodeRule::AtEnd atEnd);
    void setLabel(const std::string& text);
    void setButtonEnabled(bool enabled);

    const CodeRule& m_rule;
    Sender m_send;
    std::weak_ptr<Button> m_button;
    std::weak_ptr<Label> m_label;
    std::weak_ptr<void> m_owner;
    std::int32_t m_randomCode { none };
    int m_valideTime { 0 };
    bool m_isTimerRunning { false };
    std::weak_ptr<Timer> m_myTimer;
    std::string m_address;
};

}
