/*
 * Gives the image tests reference pixels from ImageMagick, pictures and JPEG data to feed in, a
 * scoped screen size, and a small HTTP server on the loopback address. A typical check writes
 * bytes to a file, lets magick convert it and hands the result to compare. The server answers one
 * connection at a time on its own thread. That thread shares the resources and the recorded hits
 * with the test, both guarded by m_mutex.
 */
#include "tests/widgets/ImageUtilsTestSupport.h"

#include "platform/media/ImageContext.h"
#include "widgets/ImageUtilsScreen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace vorlo::imgtest {

std::string runCommand(const std::string& command, bool* ok)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (ok)
            *ok = false;
        return output;
    }
    char buffer[65536];
    std::size_t n = 0;
    // Reads to the end before pclose, so a command with more output than the pipe holds is not cut
    // off.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    // True only for exit status 0; a failing pclose gives -1 and counts as failure too.
    if (ok)
        *ok = status == 0;
    return output;
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // The temporary stream closes at the end of this statement, so a command started next sees the
    // complete file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

RgbaPixels magick(const std::filesystem::path& file, const std::string& options)
{
    RgbaPixels pixels;
    // Both runs share this base, so the size and the pixel data describe the same converted
    // picture.
    std::string base = "convert-im6.q16 " + quoted(file) + " " + options;
    std::istringstream(runCommand(base + " -format '%w %h' info:")) >> pixels.width >> pixels.height;
    // Depth 8 gives one byte per channel, the four bytes per pixel that compare counts on.
    std::string data = runCommand(base + " -depth 8 rgba:-");
    pixels.rgba.assign(data.begin(), data.end());
    return pixels;
}

PixelDifference compare(const Image& image, const RgbaPixels& reference)
{
    PixelDifference diff;
    if (image.pixelWidth() != reference.width || image.pixelHeight() != reference.height
        || reference.rgba.size() != std::size_t(reference.width) * reference.height * 4) {
        // One more than two 8-bit values can differ, so a size mismatch fails whatever limit a
        // test sets for the maximum.
        diff.maximum = 256;
        return diff;
    }
    double total = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            Rgba ours = image.pixelAt(x, y);
            // Rows follow each other without padding: at width 10, pixel (3, 2) starts at byte (2
            // * 10 + 3) * 4 = 92. Alpha, the fourth byte, is not compared.
            const std::uint8_t* theirs = &reference.rgba[(std::size_t(y) * reference.width + x) * 4];
            int d[3] = { std::abs(ours.r - theirs[0]), std::abs(ours.g - theirs[1]), std::abs(ours.b - theirs[2]) };
            for (int c : d) {
                diff.maximum = std::max(diff.maximum, c);
                total += c;
            }
        }
    }
    diff.mean = total / (double(reference.width) * reference.height * 3);
    return diff;
}

std::shared_ptr<Image> testPicture(int width, int height)
{
    ImageContext context({ double(width), double(height) }, true, 1);
    // Horizontal bands whose colour drifts slowly, so each quarter of the picture looks different.
    for (int y = 0; y < height; y += 4) {
        // Runs from 0 at the top to just under 1. Halfway down, the colour is (0.5, 0.55, 0.5).
        double t = double(y) / height;
        context.fillRect({ 0, double(y), double(width), 4 }, Color { 0.2 + 0.6 * t, 0.8 - 0.5 * t, 0.3 + 0.4 * t, 1 });
    }
    // The two rectangles differ in size, colour and distance from the edges, so a turned or
    // mirrored picture cannot pass for the right one.
    context.fillRect({ width * 0.1, height * 0.1, width * 0.3, height * 0.25 }, Color::rgb(250, 80, 116));
    context.fillRect({ width * 0.55, height * 0.6, width * 0.35, height * 0.3 }, Color::rgb(70, 210, 219));
    return context.image();
}

std::vector<std::uint8_t> withExifOrientation(const std::vector<std::uint8_t>& jpeg, int orientation)
{
    // Little-endian TIFF header, IFD0 at 8 with one SHORT entry 0x0112, no next IFD.
    std::vector<std::uint8_t> tiff { 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
        std::uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0 };
    // The length counts itself, the six Exif bytes and the 26 of the TIFF part, 34 in all, but not
    // the marker. It stays below 256, so the high byte can be 0.
    std::vector<std::uint8_t> segment { 0xFF, 0xE1, 0, std::uint8_t(2 + 6 + tiff.size()), 'E', 'x', 'i', 'f', 0, 0 };
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    // The segment goes right behind the two-byte start marker, so the input must be a JPEG with at
    // least those two bytes.
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

ScreenScope::ScreenScope(double width, double height, double scale) { ImageUtilsScreen::set({ width, height }, scale); }

// Returns to fixed values, not to those in force before, so an inner scope does not bring back an
// outer one.
ScreenScope::~ScreenScope() { ImageUtilsScreen::set({ 375, 667 }, 2); }

PictureServer::PictureServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one; getsockname then reads it back for url.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 16);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The socket is already listening, so a client that connects before the thread runs waits in
    // the queue.
    m_thread = std::thread([this] { serve(); });
}

PictureServer::~PictureServer()
{
    ::shutdown(m_listener, SHUT_RDWR);
    // The shutdown above makes the blocked accept fail, which ends serve. Closing only after the
    // join keeps the descriptor from being reused while the thread still works with it.
    m_thread.join();
    ::close(m_listener);
}

// The path must begin with a slash and have no query, since that is the form answer looks up.
// Adding a path again replaces its resource.
void PictureServer::add(const std::string& path, Resource resource)
{
    std::lock_guard lock(m_mutex);
    m_resources[path] = std::move(resource);
}

std::string PictureServer::url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

std::vector<PictureServer::Hit> PictureServer::hits() const
{
    // Returns a copy made under the lock, as the server thread may be adding hits.
    std::lock_guard lock(m_mutex);
    return m_hits;
}

void PictureServer::serve()
{
    while (true) {
        int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        answer(connection);
        ::close(connection);
    }
}

void PictureServer::answer(int connection)
{
    std::string request;
    char buffer[4096];
    // A request may arrive in pieces, so it is collected up to the blank line that ends the
    // headers.
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, std::size_t(n));
    }
    std::istringstream lines(request);
    std::string method, path, line, range;
    lines >> method >> path;
    path = path.substr(0, path.find('?'));
    // Skips the rest of the request line, so the loop starts at the first header.
    std::getline(lines, line);
    // getline removes only the line feed, so the blank line that ends the headers reads as a lone
    // carriage return.
    while (std::getline(lines, line) && line != "\r") {
        if (strncasecmp(line.c_str(), "Range: ", 7) == 0)
            range = line.substr(7, line.find('\r') - 7);
    }
    // The answer for an unknown path. Such requests are still recorded as hits.
    Resource resource { {}, false, 404 };
    {
        // The resource is copied out, so the lock is not held while a slow client is being sent
        // data.
        std::lock_guard lock(m_mutex);
        m_hits.push_back({ path, range });
        if (auto it = m_resources.find(path); it != m_resources.end())
            resource = it->second;
    }
    std::size_t first = 0, last = resource.body.empty() ? 0 : resource.body.size() - 1;
    int status = resource.status;
    // Only a range with both ends counts. "bytes=5-" fills just one number, so the whole body goes
    // out with the plain status.
    if (resource.honoursRange && status == 200 && !range.empty()
        && std::sscanf(range.c_str(), "bytes=%zu-%zu", &first, &last) == 2 && first < resource.body.size()) {
        // Asking for 0-999 of a 100-byte body gives last = 99 and a length of 100.
        last = std::min(last, resource.body.size() - 1);
        status = 206;
    } else {
        // sscanf may have filled in one or both numbers before the test failed, so they are set
        // again here.
        first = 0, last = resource.body.size() - 1;
    }
    // Both ends are included: 10-19 is ten bytes.
    std::size_t length = resource.body.empty() ? 0 : last - first + 1;
    std::string head = "HTTP/1.1 " + std::to_string(status) + (status < 300 ? " OK" : " Error") + "\r\nContent-Length: "
        + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    ::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
    std::size_t sent = 0;
    while (sent < length) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up into an error instead of a signal that would end the test process.
        ssize_t n = ::send(connection, resource.body.data() + first + sent, length - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += std::size_t(n);
    }
}

}
