/*
 * Records a voice clip while a button is held, then encodes it to AMR, uploads it and saves the
 * post. Touch down starts the timer and the recorder; the release or the time limit stops them,
 * and a release outside drops the clip. m_wavFileLocalPath is the shared state: when it is empty
 * there is nothing to send or delete. After the encoding, dataComplete leads from the signed
 * address to the upload and on to the save. A clip that was not sent is deleted when the screen
 * disappears.
 */
#include "activities/zone/PublishVoiceViewController.h"

#include "activities/ActivityRequest.h"
#include "activities/zone/ZoneService.h"
#include "core/media/AudioUtil.h"

#include "core/StringUtil.h"
#include "core/network/ResponseEnvelope.h"
#include "core/shell/ToastChannel.h"
#include "core/stores/UserInfo.h"
#include "core/upload/OssService.h"
#include "widgets/popups/ActivityView.h"

#include "platform/foundation/JsonReaders.h"
#include "platform/foundation/Log.h"
#include "platform/media/AmrCodec.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

namespace vorlo {

namespace {

// Replaces what follows the last dot, or appends when there is none: "a.wav" becomes "a.amr", and
// so does "a". The last dot is taken to belong to the file name, not to a folder.
std::string withExtension(std::string path, const char* extension)
{
    const auto dot = path.rfind('.');
    if (dot != std::string::npos)
        path.erase(dot);
    return path + extension;
}

}

void PublishVoiceViewController::viewDidLoad()
{
    // Builds the parts rearranged below and the zoneservice used for the upload. The text view is
    // only hidden, because saveSpaceContent still reads its text.
    PublishTextViewController::viewDidLoad();
    const Size screen = Screen::main().bounds().size;
    const double W = screen.width;
    titleLabel()->setText("发语音");
    publishLabel->setText("录音最多一分钟");
    publishLabel->setFrame({ 10, 220, W - 20, 40 });
    textPublish->setHidden(true);
    bgView->setFrame({ 0, 220, W, screen.height - 220 });

    timeLabel = std::make_shared<Label>(Rect { W / 2 - 60, 20, 120, 30 });
    timeLabel->setTextColor(Color::white(0.67));
    timeLabel->setText("00:00");
    timeLabel->setFont(Font::systemFont(40));
    timeLabel->setTextAlignment(TextAlignment::Center);
    view()->addSubview(timeLabel);

    recordBt = std::make_shared<Button>(ButtonType::Custom, Rect { W / 2 - 50, 60, 100, 100 });
    recordBt->setImage(Image::imageNamed("record1"), ControlState::Normal);
    std::weak_ptr<PublishVoiceViewController> weak = selfAs<PublishVoiceViewController>();
    // Turns a member function into a button handler that does nothing once the screen is gone.
    auto on = [weak](void (PublishVoiceViewController::*action)()) {
        return [weak, action](Control&) {
            if (auto screen = weak.lock())
                ((*screen).*action)();
        };
    };
    // The press lasts from touch down to its release, inside or outside the button.
    recordBt->addTarget(on(&PublishVoiceViewController::recordButtonTouchDown), ControlEvent::TouchDown);
    recordBt->addTarget(on(&PublishVoiceViewController::recordButtonTouchUpOutside), ControlEvent::TouchUpOutside);
    recordBt->addTarget(on(&PublishVoiceViewController::recordButtonTouchUpInside), ControlEvent::TouchUpInside);
    view()->addSubview(recordBt);

    time2Label = std::make_shared<Label>(Rect { W / 2 - 60, 160, 120, 40 });
    time2Label->setTextColor(Color::rgb(28, 196, 106));
    time2Label->setText("长按开始录音");
    time2Label->setTextAlignment(TextAlignment::Center);
    view()->addSubview(time2Label);

    // Lies over the area of time2Label, so only one of the two is shown: the hint before a
    // recording, this button after it.
    recordAgainBt = std::make_shared<Button>(ButtonType::Custom, Rect { W / 2 - 60, 170, 120, 30 });
    recordAgainBt->setTitle("重录一次", ControlState::Normal);
    recordAgainBt->setTitleColor(Color::whiteColor(), ControlState::Normal);
    recordAgainBt->setBackgroundColor(Color::rgb(0, 191, 111));
    recordAgainBt->layer()->setCornerRadius(15);
    recordAgainBt->setHidden(true);
    recordAgainBt->addTarget(on(&PublishVoiceViewController::recordAgainBtClick), ControlEvent::TouchUpInside);
    view()->addSubview(recordAgainBt);
    if (!ossService)
        ossService = std::make_shared<OssService>(std::static_pointer_cast<BaseServiceDelegate>(selfAs<PublishVoiceViewController>()));
}

// Also runs when another screen covers this one. The recorder is stopped before its file is
// deleted.
void PublishVoiceViewController::viewWillDisappear(bool animated)
{
    stopRecording();
    recordAgainBtClick();
    PublishTextViewController::viewWillDisappear(animated);
}

// Gives the last known answer. If the permission callback comes after this returns, its result
// counts from the next press on.
bool PublishVoiceViewController::canRecord()
{
    std::weak_ptr<PublishVoiceViewController> weak = selfAs<PublishVoiceViewController>();
    AudioSession::shared().requestRecordPermission([weak](bool granted) {
        if (auto screen = weak.lock())
            screen->m_recordAllowed = granted;
    });
    return m_recordAllowed;
}

void PublishVoiceViewController::recordButtonTouchDown()
{
    recordBt->setImage(Image::imageNamed("record2"), ControlState::Normal);
    if (!canRecord()) {
        std::make_shared<AlertView>("", kMicrophoneRefused, std::weak_ptr<AlertViewDelegate>(), "好")->show();
        return;
    }
    // The count restarts with each press, and a timer still running is stopped so that no second
    // one counts along.
    m_valideTime = 0;
    m_timer.stop();
    m_timer.start(seconds(1), std::weak_ptr<PublishVoiceViewController>(selfAs<PublishVoiceViewController>()),
        &PublishVoiceViewController::showTime);
    // A recording not sent is not kept once another begins.
    discardRecording();
    // New names are set only after the discard, which finds the old files through
    // m_wavFileLocalPath.
    m_wavFileOssPath = StringUtil::createImageOrVideoName("zone", "/zone", 2);
    // Kept as the post's playable file once sent: under the name the feed plays the AMR post by.
    m_wavFileLocalPath = AudioUtil::zoneVoiceFilePath() / AudioUtil::voicePlayName(StringUtil::cacheFileName(withExtension(m_wavFileOssPath, ".amr")));
    beginRecordByFileName();
}

void PublishVoiceViewController::beginRecordByFileName()
{
    MediaError error;
    m_recorder = AudioRecorder::create(*m_wavFileLocalPath, AudioUtil::getAudioRecorderSettingDict(), &error);
    if (!m_recorder) {
        Log::error("PublishVoiceViewController", "no recorder: " + error.description);
        return;
    }
    m_recorder->setDelegate(std::static_pointer_cast<AudioRecorderDelegate>(selfAs<PublishVoiceViewController>()));
    m_recorder->setSampleSource(m_sampleSource);
    m_recorder->setMeteringEnabled(true);
    m_recorder->prepareToRecord();
    auto& session = AudioSession::shared();
    // The session needs a category that allows input, and has to be active, before record() is
    // called.
    session.setCategory(AudioSessionCategory::PlayAndRecord);
    session.setActive(true);
    session.overrideOutputToSpeaker(true);
    m_recorder->record();
}

// Pads below ten: 7 gives "00:07", 42 gives "00:42". The minutes are fixed text.
void PublishVoiceViewController::showTimeLabel()
{
    const std::string seconds = std::to_string(m_valideTime);
    timeLabel->setText(m_valideTime < 10 ? "00:0" + seconds : "00:" + seconds);
}

// Counts whole timer ticks, so a press shorter than the first tick stays at 0 and rightBtnClick
// refuses it. At the limit the recording ends as if the button had been released; the real release
// then finds everything stopped and changes nothing.
void PublishVoiceViewController::showTime()
{
    ++m_valideTime;
    showTimeLabel();
    if (m_valideTime >= maxSeconds) {
        recordButtonTouchUpInside();
        ToastChannel::show("录音最多一分钟");
    }
}

// Can be called when nothing is running. It keeps the file and the count; dropping them is left to
// the caller.
void PublishVoiceViewController::stopRecording()
{
    if (m_recorder && m_recorder->isRecording())
        m_recorder->stop();
    m_timer.stop();
}

void PublishVoiceViewController::recordButtonTouchUpInside()
{
    if (!m_timer.isRunning() && !(m_recorder && m_recorder->isRecording())) {
        // A press that recorded nothing (the microphone refused) leaves the button as it was.
        if (!m_wavFileLocalPath)
            recordBt->setImage(Image::imageNamed("record1"), ControlState::Normal);
        return;
    }
    recordBt->setImage(Image::imageNamed("record3"), ControlState::Normal);
    stopRecording();
    time2Label->setHidden(true);
    recordAgainBt->setHidden(false);
    // Blocks a new press, which would discard this recording; recordAgainBtClick turns the button
    // on again.
    recordBt->setUserInteractionEnabled(false);
}

// If the time limit has already ended the recording, the timer is stopped and a release outside
// keeps the clip.
void PublishVoiceViewController::recordButtonTouchUpOutside()
{
    // A press released beside the button drops what it recorded; the button is ready again.
    if (!m_timer.isRunning())
        return;
    stopRecording();
    recordAgainBtClick();
    m_valideTime = 0;
}

// The .wav and the .amr share one stem, so both are found whichever of them the path names now.
// Clearing the path makes a second call do nothing.
void PublishVoiceViewController::discardRecording()
{
    if (!m_wavFileLocalPath)
        return;
    // Once a submission has made the AMR file, the recording it was made from is beside it.
    for (const char* extension : { ".wav", ".amr" })
        AudioUtil::deleteFileAtPath(std::filesystem::path(*m_wavFileLocalPath).replace_extension(extension));
    m_wavFileLocalPath.reset();
}

// Does not stop a running recorder, so callers that may be recording call stopRecording first. The
// seconds keep their value, but without a path rightBtnClick refuses to send.
void PublishVoiceViewController::recordAgainBtClick()
{
    discardRecording();
    recordBt->setImage(Image::imageNamed("record1"), ControlState::Normal);
    recordAgainBt->setHidden(true);
    time2Label->setHidden(false);
    timeLabel->setText("00:00");
    recordBt->setUserInteractionEnabled(true);
}

void PublishVoiceViewController::rightBtnClick()
{
    // A running timer means the file is still being written, so it can be neither encoded nor
    // sent.
    if (m_timer.isRunning()) {
        ToastChannel::show("录音未完成！");
        return;
    }
    if (!m_wavFileLocalPath || m_valideTime == 0) {
        ToastChannel::show("提交的内容不能为空！");
        return;
    }
    if (!startSubmission())
        return;
    // A retry after a failed upload or save sends the AMR file already made.
    if (m_wavFileLocalPath->extension() == ".wav") {
        const auto amr = std::filesystem::path(*m_wavFileLocalPath).replace_extension(".amr");
        std::string why;
        // The submission is already open here, so a failed encoding must go through failSubmission
        // to end it. The path still names the .wav, and the next tap encodes again.
        if (!AmrCodec::encodeWavFile(*m_wavFileLocalPath, amr, &why)) {
            Log::error("PublishVoiceViewController", "the recording is not encoded: " + why);
            failSubmission("上传失败");
            return;
        }
        // Both paths change together, so the signed name fits the file sent. The .wav stays on
        // disk beside it.
        m_wavFileLocalPath = amr;
        m_wavFileOssPath = withExtension(m_wavFileOssPath, ".amr");
    }
    auto user = UserInfo::sharedUserInfo();
    ossService->getOssUrl(ActivityRequest::deviceDigest(), user->userId, user->userType,
        Json::array({ { { "name", m_wavFileOssPath }, { "contentType", "video/mpeg4" } } }));
}

void PublishVoiceViewController::dataComplete(const Json& result, int tag)
{
    switch (tag) {
    case OssService::signTag: {
        if (refusedOrLeft(result))
            return;
        // Addresses are listed under the object names that were asked for. The local path can be
        // gone by now if the person chose to record again while the signing was under way.
        const std::string address = json::text(json::member(result, "resultInfo"), m_wavFileOssPath);
        if (address.empty() || !m_wavFileLocalPath) {
            failSubmission("上传失败");
            return;
        }
        // A new recording changes m_wavFileOssPath, so the name is kept apart: the post must point
        // to the object that was really uploaded.
        m_savedObjectPath = m_wavFileOssPath;
        zoneservice->putDataToOss(BaseService::OssData(*m_wavFileLocalPath), address, RequestTag::ossPutVideo, "video/mpeg4");
        return;
    }
    case RequestTag::ossPutVideo:
        if (!refusedOrLeft(result))
            saveSpaceContent(3, "", m_savedObjectPath);
        return;
    case ZoneService::saveTag: {
        // False for a refused save, so the AMR file stays and can be sent again from the same
        // screen.
        const bool saved = !hasBeenLeft() && ResponseEnvelope::hasSuccessResult(result);
        // The AMR file went up; the recording stays as the post's playable file, so the screen's
        // going (which discards a recording not sent) must not take it.
        if (saved && m_wavFileLocalPath) {
            AudioUtil::deleteFileAtPath(*m_wavFileLocalPath);
            m_wavFileLocalPath.reset();
        }
        // Has to come after the path is cleared: on success this pops the screen, and
        // viewWillDisappear would delete the .wav through a path still set.
        PublishTextViewController::dataComplete(result, tag);
        return;
    }
    default:
        PublishTextViewController::dataComplete(result, tag);
    }
}

// Only logs; the button and the timer decide when a recording is over.
void PublishVoiceViewController::audioRecorderDidFinishRecording(AudioRecorder&, bool successfully)
{
    Log::debug("PublishVoiceViewController", successfully ? "recording finished" : "recording failed");
}

void PublishVoiceViewController::audioRecorderBeginInterruption(AudioRecorder&)
{
    Log::debug("PublishVoiceViewController", "recording interrupted");
}

// An interrupted clip is dropped, not continued; the person has to press again.
void PublishVoiceViewController::audioRecorderEndInterruption(AudioRecorder&, bool)
{
    stopRecording();
    recordAgainBtClick();
}

}
