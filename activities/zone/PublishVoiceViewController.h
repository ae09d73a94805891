// PublishVoiceViewController: the zone's voice post: the record button is held to record up to 60
// seconds (8 kHz 16-bit mono), "重录一次" drops the recording, and "提交" turns it into AMR-NB, puts
// it into object storage through a signed address and saves the post. The WAV recording stays in
// "zoneVoice" under the name the feed plays the post by.
//
//     auto voice = std::make_shared<PublishVoiceViewController>();
//     voice->setDelegate(zone);
//     navigation->pushViewController(voice, true);
#pragma once

#include "activities/zone/PublishTextViewController.h"

#include "widgets/screens/ScreenTimer.h"

#include "platform/media/AudioRecorder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vorlo {

class OssService;
struct AudioSampleSource;

class PublishVoiceViewController : public PublishTextViewController, public AudioRecorderDelegate {
public:
    static constexpr int maxSeconds = 60;
    static constexpr const char* kMicrophoneRefused = "请在iPhone的\"设置-隐私-麦克风\"选项中，允许Vorlo网访问你的麦克风。";

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void rightBtnClick() override;
    void dataComplete(const Json& result, int tag) override;

    bool canRecord();
    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void showTime();
    void recordAgainBtClick();

    void audioRecorderDidFinishRecording(AudioRecorder& recorder, bool successfully) override;
    void audioRecorderBeginInterruption(AudioRecorder& recorder) override;
    void audioRecorderEndInterruption(AudioRecorder& recorder, bool shouldResume) override;

    // Where the recorder's sound comes from in place of the microphone (tests give a tone).
    void setSampleSource(std::shared_ptr<AudioSampleSource> source) { m_sampleSource = std::move(source); }

    int valideTime() const { return m_valideTime; }
    bool isRecording() const { return m_timer.isRunning(); }
    const std::optional<std::filesystem::path>& wavFileLocalPath() const { return m_wavFileLocalPath; }
    const std::string& wavFileOssPath() const { return m_wavFileOssPath; }
    const std::shared_ptr<AudioRecorder>& recorder() const { return m_recorder; }

    std::shared_ptr<Label> timeLabel;
    std::shared_ptr<Button> recordBt;
    std::shared_ptr<Label> time2Label;
    std::shared_ptr<Button> recordAgainBt;
    std::shared_ptr<OssService> ossService;

private:
    // Deletes the recording not sent, and the AMR file made of it.
    void discardRecording();

    void beginRecordByFileName();
    void stopRecording();
    void showTimeLabel();

    std::shared_ptr<AudioRecorder> m_recorder;
    std::shared_ptr<AudioSampleSource> m_sampleSource;
    ScreenTimer m_timer;
    int m_valideTime { 0 };
    bool m_recordAllowed { true };
    std::string m_wavFileOssPath;
    std::optional<std::filesystem::path> m_wavFileLocalPath;
    std::string m_savedObjectPath;
};

}
