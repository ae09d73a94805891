/*
 * Looks for a picture in memory, then on disk, then on the network, and keeps what it finds in
 * memory. The first load of a URL queues its completion and posts the disk read; later ones only
 * join the queue, and finish() answers them together. Posted reads and requests carry the
 * generation they started in, so those from before a reset() do nothing when they arrive.
 */
#include "platform/ui/ImageLoader.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Settings.h"
#include "platform/media/Image.h"


namespace vorlo {

namespace {

constexpr const char* kTag = "ImageLoader";

std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return { reinterpret_cast<const std::uint8_t*>(text.data()), text.size() };
}

std::size_t defaultMemoryLimit()
{
    return Settings::byteCount(SettingKey::imageMemoryCacheBytes, 64 * 1024 * 1024);
}

std::size_t bitmapBytes(const Image& image)
{
    const auto& surface = image.surface();
    if (!surface)
        return 0;
    // The stride includes row padding, so this is the memory the pixels occupy: a stride of 400
    // bytes over 50 rows counts as 20000.
    return std::size_t(cairo_image_surface_get_stride(surface.get())) * std::size_t(cairo_image_surface_get_height(surface.get()));
}

}

ImageLoader::ImageLoader()
    : m_memoryLimit(defaultMemoryLimit())
{
}

ImageLoader& ImageLoader::shared()
{
    static ImageLoader loader;
    return loader;
}

std::filesystem::path ImageLoader::diskPath(const std::string& url) const
{
    return Sandbox::caches() / "ImageCache" / md5Hex(url);
}

std::shared_ptr<Image> ImageLoader::cachedImage(const std::string& url) const
{
    auto found = m_memory.find(url);
    if (found == m_memory.end())
        return nullptr;
    // Splicing moves the list node without invalidating the iterator stored in the entry, so a
    // lookup can mark the picture as most recently used.
    m_uses.splice(m_uses.begin(), m_uses, found->second.use);
    return found->second.image;
}

double ImageLoader::scaleOfUrl(const std::string& url)
{
    return url.find("@2x") != std::string::npos ? 2 : 1;
}

void ImageLoader::setMemoryLimit(std::size_t bytes)
{
    m_memoryLimit = bytes;
    trimMemory();
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
    m_uses.clear();
    m_memoryBytes = 0;
}

void ImageLoader::keep(const std::string& url, const std::shared_ptr<Image>& image)
{
    std::size_t bytes = bitmapBytes(*image);
    // The old entry leaves first, so its bytes are not counted twice and its URL does not stand
    // twice in the list.
    if (auto old = m_memory.find(url); old != m_memory.end()) {
        m_memoryBytes -= old->second.bytes;
        m_uses.erase(old->second.use);
        m_memory.erase(old);
    }
    // A picture bigger than the whole limit would push out all the others and then itself.
    if (bytes > m_memoryLimit)
        return;
    m_uses.push_front(url);
    m_memory[url] = Kept { image, bytes, m_uses.begin() };
    m_memoryBytes += bytes;
    trimMemory();
}

void ImageLoader::trimMemory()
{
    // Map, list and byte total shrink together. With a limit of 100 and three pictures of 40, the
    // oldest goes and 80 remain.
    while (m_memoryBytes > m_memoryLimit && !m_uses.empty()) {
        auto oldest = m_memory.find(m_uses.back());
        m_memoryBytes -= oldest->second.bytes;
        m_memory.erase(oldest);
        m_uses.pop_back();
    }
}

std::shared_ptr<Image> ImageLoader::decode(const std::string& bytes, const std::string& url) const
{
    if (m_decoder)
        return m_decoder(bytes, url);
    return Image::fromData(bytesOf(bytes), scaleOfUrl(url));
}

void ImageLoader::load(const std::string& url, Completion completion, Progress progress)
{
    // An empty URL or a memory hit never reaches finish(), which drops the listeners, so a
    // listener registered for one would linger.
    if (progress && !url.empty() && !cachedImage(url))
        m_progress[url].push_back(std::move(progress));
    load(url, std::move(completion));
}

void ImageLoader::load(const std::string& url, Completion completion)
{
    if (url.empty()) {
        if (completion)
            completion(nullptr, Source::None);
        return;
    }
    if (auto image = cachedImage(url)) {
        if (completion)
            completion(image, Source::Memory);
        return;
    }
    auto& waiting = m_waiting[url];
    // Even a null completion is queued, because the queue's size tells whether a load of this URL
    // has already started.
    waiting.push_back(std::move(completion));
    if (waiting.size() > 1)
        return;
    unsigned generation = m_generation;
    RunLoop::main().post([this, url, generation] {
        if (generation != m_generation)
            return;
        if (auto bytes = Sandbox::readFile(diskPath(url))) {
            // A file that no longer decodes is treated as a miss and falls through to the network.
            if (auto image = decode(*bytes, url)) {
                finish(url, image, Source::Disk);
                return;
            }
        }
        fetch(url);
    });
}

void ImageLoader::fetch(const std::string& url)
{
    if (!m_client)
        m_client = std::make_shared<HttpClient>();
    ++m_networkLoads;
    unsigned generation = m_generation;
    HttpRequest request(HttpMethod::Get, url);
    request.setAnswerKind(HttpAnswerKind::Picture);
    m_client->send(std::move(request), [this, url, generation](const HttpResponse& response) {
        if (generation != m_generation)
            return;
        bool ok = response.completed() && response.status() >= 200 && response.status() < 300;
        std::shared_ptr<Image> image = ok ? decode(response.body(), url) : nullptr;
        // A failed write is only logged; the picture is still delivered and kept in memory.
        if (image && !Sandbox::writeFile(diskPath(url), response.body()))
            Log::warning(kTag, "could not keep a downloaded picture in the disk cache");
        if (!image)
            Log::info(kTag, "picture not loaded (status " + std::to_string(response.status()) + ")");
        finish(url, image, image ? Source::Network : Source::None);
    }, {}, [this, url, generation](std::uint64_t received, std::uint64_t expected) {
        if (generation != m_generation)
            return;
        auto found = m_progress.find(url);
        if (found == m_progress.end())
            return;
        // The loop runs over a copy, since a listener may start another load or call reset() and
        // so change the stored list.
        auto listeners = found->second;
        for (auto& listener : listeners)
            listener(received, expected);
    });
}

void ImageLoader::finish(const std::string& url, std::shared_ptr<Image> image, Source source)
{
    if (image)
        keep(url, image);
    // The queue is taken out before any completion runs, so one that loads the same URL again
    // starts a new load instead of growing the list being walked.
    auto waiting = std::move(m_waiting[url]);
    m_waiting.erase(url);
    m_progress.erase(url);
    for (auto& completion : waiting)
        if (completion)
            completion(image, source);
}

void ImageLoader::clearDisk()
{
    Sandbox::removeItem(Sandbox::caches() / "ImageCache");
}

std::uint64_t ImageLoader::diskCacheSize() const
{
    std::uint64_t total = 0;
    std::error_code error;
    std::filesystem::recursive_directory_iterator files(Sandbox::caches() / "ImageCache", error);
    // Error codes replace exceptions here: a missing folder gives 0, a failed step ends the walk
    // with the sum so far, and a file whose size cannot be read is left out.
    for (auto end = std::filesystem::recursive_directory_iterator(); !error && files != end; files.increment(error)) {
        std::error_code sizeError;
        if (files->is_regular_file(sizeError)) {
            auto size = files->file_size(sizeError);
            if (!sizeError)
                total += size;
        }
    }
    return total;
}

void ImageLoader::reset()
{
    // Raised before anything is dropped, so disk reads already posted and late answers find a
    // different number and return. Completions still waiting are discarded without being called.
    ++m_generation;
    m_client.reset();
    clearMemory();
    m_memoryLimit = defaultMemoryLimit();
    m_waiting.clear();
    m_progress.clear();
    m_decoder = nullptr;
    m_networkLoads = 0;
}

}
