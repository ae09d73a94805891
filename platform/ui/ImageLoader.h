// ImageLoader: downloads pictures by URL for image views and buttons, with a memory cache and a disk
// cache in the sandbox's caches folder ("ImageCache", one file per URL named by the URL's MD5).
// Completions run on the main loop: at once for a memory hit, on a later turn for the disk and the
// network. Loads of one URL under way together share one request. The app may set the decoder, which
// serves downloads and disk reads alike. The memory cache keeps at most memoryLimit() bytes of
// bitmaps, the least recently used going first; only a picture that decoded is written to disk.
//
//     ImageLoader::shared().load(url, [](std::shared_ptr<Image> image, ImageLoader::Source) { ... });
#pragma once

#include "platform/foundation/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorlo {

class Image;

class ImageLoader {
public:
    enum class Source { None, Memory, Disk, Network };
    // A null image: the URL could not be loaded or decoded.
    using Completion = std::function<void(std::shared_ptr<Image> image, Source source)>;
    using Decoder = std::function<std::shared_ptr<Image>(const std::string& bytes, const std::string& url)>;
    // Bytes of a network download received so far and the size the server announced; on the main loop.
    using Progress = std::function<void(std::uint64_t received, std::uint64_t expected)>;

    static ImageLoader& shared();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    void load(const std::string& url, Completion completion);
    // The same, telling `progress` how a network download of the URL advances.
    void load(const std::string& url, Completion completion, Progress progress);
    // The picture if the memory cache holds it.
    std::shared_ptr<Image> cachedImage(const std::string& url) const;
    // A null decoder restores the default (JPEG or PNG at scaleOfUrl).
    void setDecoder(Decoder decoder) { m_decoder = std::move(decoder); }
    // 2 when "@2x" is in the URL, else 1.
    static double scaleOfUrl(const std::string& url);

    // The bytes of bitmaps the memory cache may keep: the setting "imageMemoryCacheBytes", 64 MB
    // by default. A smaller limit drops the least recently used pictures at once.
    std::size_t memoryLimit() const { return m_memoryLimit; }
    void setMemoryLimit(std::size_t bytes);
    std::size_t memoryBytes() const { return m_memoryBytes; }

    void clearMemory();
    void clearDisk();
    // The bytes of the pictures kept in the disk cache (the sum of its files' sizes; 0 when none).
    std::uint64_t diskCacheSize() const;
    // Forgets everything and cancels what is under way (tests, sign-out).
    void reset();
    std::filesystem::path diskPath(const std::string& url) const;
    std::size_t networkLoads() const { return m_networkLoads; }
    // URLs whose load is still under way.
    std::size_t pendingLoads() const { return m_waiting.size(); }

private:
    ImageLoader();

    struct Kept {
        std::shared_ptr<Image> image;
        std::size_t bytes { 0 };
        std::list<std::string>::iterator use;
    };

    std::shared_ptr<Image> decode(const std::string& bytes, const std::string& url) const;
    void fetch(const std::string& url);
    void finish(const std::string& url, std::shared_ptr<Image> image, Source source);
    void keep(const std::string& url, const std::shared_ptr<Image>& image);
    void trimMemory();

    std::map<std::string, Kept> m_memory;
    // URLs of the memory cache, the most recently used first.
    mutable std::list<std::string> m_uses;
    std::size_t m_memoryBytes { 0 };
    std::size_t m_memoryLimit { 0 };
    std::map<std::string, std::vector<Completion>> m_waiting;
    std::map<std::string, std::vector<Progress>> m_progress;
    Decoder m_decoder;
    std::shared_ptr<HttpClient> m_client;
    std::size_t m_networkLoads { 0 };
    unsigned m_generation { 0 };
};

}
