// AssetExportSession: writes a Composition as an MPEG-4 file (H.264 picture at the composition's
// render size and frame rate, AAC sound when a segment has sound) on a worker thread, with a
// status that ends as completed, failed or cancelled; the completion runs on the main loop.
//
//     auto exporter = AssetExportSession::create(composition, ExportPreset::MediumQuality);
//     exporter->setOutputPath(path);
//     exporter->setShouldOptimizeForNetworkUse(true);
//     exporter->exportAsynchronously([exporter] { if (exporter->status() == ExportStatus::Completed) ... });
#pragma once

#include "platform/media/Composition.h"
#include "platform/media/MediaError.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vorlo {

enum class ExportPreset { LowQuality, MediumQuality, HighestQuality };
enum class ExportStatus { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };

class AssetExportSession : public std::enable_shared_from_this<AssetExportSession> {
public:
    static std::shared_ptr<AssetExportSession> create(Composition composition, ExportPreset preset);
    AssetExportSession(const AssetExportSession&) = delete;
    AssetExportSession& operator=(const AssetExportSession&) = delete;

    const std::filesystem::path& outputPath() const { return m_outputPath; }
    void setOutputPath(std::filesystem::path path) { m_outputPath = std::move(path); }
    // Puts the file's index first, so that it plays while it downloads.
    void setShouldOptimizeForNetworkUse(bool optimize) { m_optimizeForNetwork = optimize; }

    // Once per session. A file already at the output path makes the export fail, as nothing is
    // overwritten.
    void exportAsynchronously(std::function<void()> completion);
    // Stops a running export; its status becomes Cancelled and no partial file stays.
    void cancelExport() { m_cancelled = true; }

    ExportStatus status() const { return m_status.load(); }
    // Set when the status is Failed or Cancelled.
    std::optional<MediaError> error() const;
    // 0 to 1.
    float progress() const { return m_progress.load(); }

private:
    AssetExportSession(Composition composition, ExportPreset preset);

    void run();
    void fail(MediaErrorCode code, std::string why);

    Composition m_composition;
    ExportPreset m_preset { ExportPreset::MediumQuality };
    std::filesystem::path m_outputPath;
    bool m_optimizeForNetwork { false };
    std::atomic<ExportStatus> m_status { ExportStatus::Unknown };
    std::atomic<bool> m_cancelled { false };
    std::atomic<float> m_progress { 0 };
    mutable std::mutex m_errorMutex;
    std::optional<MediaError> m_error;
};

}
