/*
 * Takes one code through its life: request makes it and passes it to the sender, answered starts a
 * one-second countdown on success, and refusal compares what the user typed with it. m_randomCode
 * holds either a six-digit code or one of the markers none and expired, so the same field also
 * tells which refusal text applies. The end of the countdown, expireNow and changeFailed come
 * together in endCountdown, which puts the button, label and timer back. The button, label and
 * screen are held weakly, so a call after they are gone changes just the state here.
 */
#include "account/codes/VerificationCode.h"

#include "account/AccountText.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "account/LoginAnswer.h"
#include "core/StringUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

namespace vorlo {

using AtEnd = CodeRule::AtEnd;

namespace {
constexpr const char* smsSentToastKey = "kVorloToastStringSendSecurityCode";
}

// Each rule gives the toast for a sent code, what the end of the countdown does to the code, and
// whether a failed change request expires it.
const CodeRule CodeRule::registration { smsSentToastKey, AtEnd::Expire, false };
const CodeRule CodeRule::findPassword { smsSentToastKey, AtEnd::Expire, true };
const CodeRule CodeRule::unbindPhone { smsSentToastKey, AtEnd::Expire, false };
const CodeRule CodeRule::bindPhone { smsSentToastKey, AtEnd::Expire, true };
const CodeRule CodeRule::bindEmail { "kVorloToastStringSendSecurityCodeToEmail", AtEnd::Expire, true };
// After 300 seconds the code becomes none, so a late try gets the incorrect-code text instead of
// the expired one.
const CodeRule CodeRule::setPayPassword { smsSentToastKey, AtEnd::ReturnToNone, false };
// The code outlives its countdown: refusal still accepts it after the label has returned to the
// get-code text.
const CodeRule CodeRule::changePayPassword { smsSentToastKey, AtEnd::StayValid, false };
const CodeRule CodeRule::bindBankCard { smsSentToastKey, AtEnd::Expire, true };
const CodeRule CodeRule::deleteBankCard { smsSentToastKey, AtEnd::Expire, true };

// The rule is kept by reference and must outlive this object; the static rules above do.
VerificationCode::VerificationCode(const CodeRule& rule, Sender send)
    : m_rule(rule)
    , m_send(std::move(send))
{
}

VerificationCode::~VerificationCode()
{
    // The run loop keeps the timer, so it would go on ticking after this object is gone unless it
    // is invalidated here.
    if (auto timer = m_myTimer.lock())
        timer->invalidate();
}

void VerificationCode::attach(std::shared_ptr<Button> button, std::shared_ptr<Label> label, std::weak_ptr<void> owner)
{
    m_button = button;
    m_label = label;
    m_owner = std::move(owner);
}

std::string VerificationCode::countdownText(int seconds)
{
    return format(localText("kVorloViewTextSecurityValidTime"), seconds);
}

std::string VerificationCode::getCodeText() { return localText("kVorloViewTextGetSecurityCode"); }

void VerificationCode::request(const std::string& address)
{
    m_address = address;
    // The new code replaces the old one before anything is sent, so from here on an earlier
    // message's code is refused.
    m_randomCode = StringUtil::createRandomFrom(smallest, largest);
    // Disabled before the send, so that an answer arriving during the call can enable the button
    // again without being overruled.
    setButtonEnabled(false);
    if (m_send)
        m_send(address, std::to_string(m_randomCode));
}

void VerificationCode::answered(const Json& result)
{
    if (LoginAnswer::succeeded(result)) {
        ToastChannel::show(localText(m_rule.sentToastKey));
        // Set before startTimer, which leaves a running timer alone; that timer then simply counts
        // on from 300.
        m_valideTime = validSeconds;
        setButtonEnabled(false);
        setLabel(countdownText(m_valideTime));
        startTimer();
        return;
    }
    setButtonEnabled(true);
    ToastChannel::show(ResponseEnvelope::refusalText(result, networkFailedToast));
}

void VerificationCode::failed()
{
    setButtonEnabled(true);
    ToastChannel::show(networkFailedToast);
}

void VerificationCode::updateButtonText()
{
    // The label starts at 300 and the first tick shows 299; the 300th tick reaches 0 and ends the
    // countdown instead of showing a zero.
    --m_valideTime;
    if (m_valideTime > 0) {
        setLabel(countdownText(m_valideTime));
        return;
    }
    endCountdown(m_rule.atEnd);
}

void VerificationCode::endCountdown(AtEnd atEnd)
{
    // StayValid matches neither branch and leaves m_randomCode as it is.
    if (atEnd == AtEnd::Expire)
        m_randomCode = expired;
    else if (atEnd == AtEnd::ReturnToNone)
        m_randomCode = none;
    setLabel(getCodeText());
    setButtonEnabled(true);
    stopTimer();
}

void VerificationCode::startTimer()
{
    // A second timer would take two seconds off per second and leave the first one without a
    // handle to stop it.
    if (m_isTimerRunning)
        return;
    m_isTimerRunning = true;
    std::weak_ptr<VerificationCode> weak = weak_from_this();
    // While it runs the countdown keeps its screen, as a repeating timer keeps its target.
    std::shared_ptr<void> owner = m_owner.lock();
    m_myTimer = Timer::scheduled(seconds(1), true, [weak, owner](Timer&) {
        if (auto code = weak.lock())
            code->updateButtonText();
    });
}

void VerificationCode::stopTimer()
{
    if (!m_isTimerRunning)
        return;
    m_isTimerRunning = false;
    if (auto timer = m_myTimer.lock())
        timer->invalidate();
    m_myTimer.reset();
}

std::optional<std::string> VerificationCode::refusal(const std::string& typed) const
{
    // The range test comes first so that typing "-1" or "-2" can't match the markers none and
    // expired.
    bool holdsCode = m_randomCode >= smallest && m_randomCode <= largest;
    if (holdsCode && json::integerValue(Json(typed)) == m_randomCode)
        return std::nullopt;
    if (m_randomCode == expired)
        return localText("kVorloToastStringValideSecurityCode");
    return localText("kVorloToastStringIncorrectSecurityCode");
}

void VerificationCode::expireNow()
{
    m_valideTime = 0;
    // Passes Expire whatever the rule's own end is, so even a StayValid code is refused
    // afterwards.
    endCountdown(AtEnd::Expire);
}

void VerificationCode::changeFailed()
{
    if (m_rule.expiresOnFailedChange)
        expireNow();
}

void VerificationCode::setLabel(const std::string& text)
{
    if (auto label = m_label.lock())
        label->setText(text);
}

void VerificationCode::setButtonEnabled(bool enabled)
{
    if (auto button = m_button.lock())
        button->setEnabled(enabled);
}

}
