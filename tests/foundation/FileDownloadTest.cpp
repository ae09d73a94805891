#include "platform/foundation/FileDownload.h"
#include "platform/foundation/Sandbox.h"

#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleVideoFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace vorlo {
namespace {

using test::FakeSchoolServer;
using Answer = FakeSchoolServer::Answer;

std::string sourceBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
    return bytes;
}

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void writeAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

using test::fileRangeResponder;

class FileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    void TearDown() override
    {
        server.releaseStalls();
        env.runUntilIdle();
        server.stop();
    }

    struct Outcome {
        bool finished { false };
        std::optional<std::string> failure;
        std::uint64_t chunkSum { 0 };
        std::uint64_t firstChunk { 0 };
        std::uint64_t expected { 0 };
        int callbacks { 0 };
    };

    // Runs one download of "video/a.mp4" to its end.
    Outcome download()
    {
        Outcome outcome;
        FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary,
            { .onBytesReceived =
                    [&outcome](std::uint64_t chunk, std::uint64_t expected) {
                        if (outcome.chunkSum == 0)
                            outcome.firstChunk = chunk;
                        outcome.chunkSum += chunk;
                        outcome.expected = expected;
                    },
                .onFinished = [&outcome] { outcome.finished = true, ++outcome.callbacks; },
                .onFailed = [&outcome](const std::string& why) { outcome.failure = why, ++outcome.callbacks; } });
        EXPECT_TRUE(env.runUntil([&] { return outcome.callbacks > 0; }, seconds(60)));
        env.runUntilIdle();
        EXPECT_EQ(outcome.callbacks, 1);
        return outcome;
    }

    test::TestEnvironment env;
    FakeSchoolServer server;
    std::shared_ptr<HttpClient> client = std::make_shared<HttpClient>();
    std::filesystem::path destination = Sandbox::documents() / "zoneVideo" / "a.mp4";
    std::filesystem::path temporary = Sandbox::documents() / "zoneVideoTemp" / "a.mp4";
};

TEST_F(FileDownloadTest, WholeFileLandsAtItsDestinationWithChunksAddingUpToIt)
{
    const std::string source = sourceBytes(300'000);
    server.respond("GET", "video/a.mp4", fileRangeResponder(source));
    Outcome outcome = download();
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(readAll(destination), source);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(outcome.chunkSum, source.size());
    EXPECT_EQ(outcome.expected, source.size());
    EXPECT_FALSE(server.requests().at(0).headers.contains("Range"));
}

TEST_F(FileDownloadTest, DroppedConnectionKeepsThePartAndTheNextAttemptAsksForTheRest)
{
    const std::string source = sourceBytes(2'000'000);
    Answer dropped = Answer::text(source, "video/mp4");
    dropped.dropConnection = true;
    server.enqueue("GET", "video/a.mp4", dropped);
    Outcome first = download();
    ASSERT_TRUE(first.failure.has_value());
    EXPECT_FALSE(std::filesystem::exists(destination));
    const std::string kept = readAll(temporary);
    ASSERT_GT(kept.size(), 0u);
    ASSERT_LT(kept.size(), source.size());
    EXPECT_EQ(kept, source.substr(0, kept.size()));

    server.clearScripts();
    server.respond("GET", "video/a.mp4", fileRangeResponder(source));
    Outcome second = download();
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(server.requests().back().headers.value("Range"), "bytes=" + std::to_string(kept.size()) + "-");
    EXPECT_EQ(readAll(destination), source);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    // The first chunk counts what was kept, so the chunks add up to the whole file.
    EXPECT_GE(second.firstChunk, kept.size());
    EXPECT_EQ(second.chunkSum, source.size());
    EXPECT_EQ(second.expected, source.size());
}

TEST_F(FileDownloadTest, AnswersThatDoNotContinueTheKeptPart)
{
    const std::string source = sourceBytes(100'000);
    struct Case {
        const char* name;
        FakeSchoolServer::Responder responder;
        bool finishes;
        std::string temporaryAfter;
    };
    const std::string kept = source.substr(0, 40'000);
    const std::vector<Case> cases {
        // A server that ignores the range sends the whole file again: it replaces the part.
        { "whole file instead of the rest", [source](const FakeSchoolServer::Request&) { return Answer::text(source, "video/mp4"); }, true, "" },
        // Another part than asked is refused, and the kept part stays as it was.
        { "wrong part", fileRangeResponder(source, 50'000), false, kept },
        { "missing", [](const FakeSchoolServer::Request&) { return Answer::text("no", "text/plain", 404); }, false, kept },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(destination);
        writeAll(temporary, kept);
        server.clearScripts();
        server.respond("GET", "video/a.mp4", c.responder);
        Outcome outcome = download();
        EXPECT_EQ(outcome.finished, c.finishes);
        if (c.finishes) {
            EXPECT_EQ(readAll(destination), source);
        } else {
            EXPECT_FALSE(std::filesystem::exists(destination));
            EXPECT_EQ(readAll(temporary), c.temporaryAfter);
        }
    }
}

TEST_F(FileDownloadTest, ARangePastTheEndOfAWholeKeptFileFinishesIt)
{
    const std::string source = sourceBytes(10'000);
    writeAll(temporary, source);
    server.respond("GET", "video/a.mp4", fileRangeResponder(source));
    EXPECT_TRUE(download().finished);
    EXPECT_EQ(readAll(destination), source);
}

TEST_F(FileDownloadTest, ACancelledDownloadCallsNothing)
{
    const std::string source = sourceBytes(10'000);
    Answer stalled = Answer::text(source, "video/mp4");
    stalled.stall = true;
    server.answer("GET", "video/a.mp4", stalled);
    int callbacks = 0;
    auto running = FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary,
        { .onBytesReceived = [&](std::uint64_t, std::uint64_t) { ++callbacks; }, .onFinished = [&] { ++callbacks; },
            .onFailed = [&](const std::string&) { ++callbacks; } });
    ASSERT_TRUE(server.waitForRequestCount(1));
    running->cancel();
    server.releaseStalls();
    EXPECT_TRUE(env.runUntil([&] { return client->inFlightCount() == 0; }, seconds(30)));
    env.runUntilIdle();
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(std::filesystem::exists(destination));
}

// What one caller of a download heard.
struct Heard {
    std::uint64_t chunkSum { 0 };
    std::uint64_t expected { 0 };
    int finished { 0 };
    std::vector<std::string> failures;
    FileDownload::Callbacks callbacks()
    {
        return { .onBytesReceived = [this](std::uint64_t chunk, std::uint64_t total) { chunkSum += chunk, expected = total; },
            .onFinished = [this] { ++finished; },
            .onFailed = [this](const std::string& why) { failures.push_back(why); } };
    }
    bool ended() const { return finished > 0 || !failures.empty(); }
};

// A range answer held back until the server's stalls are released.
FakeSchoolServer::Responder stalledRanges(const std::string& source)
{
    return [ranges = fileRangeResponder(source)](const FakeSchoolServer::Request& request) {
        Answer answer = ranges(request);
        answer.stall = true;
        return answer;
    };
}

TEST_F(FileDownloadTest, ASecondStartForTheSameFileJoinsTheRunningOne)
{
    const std::string source = sourceBytes(200'000);
    const std::string kept = source.substr(0, 50'000);
    writeAll(temporary, kept);
    server.respond("GET", "video/a.mp4", stalledRanges(source));
    Heard first, second, third;
    auto a = FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary, first.callbacks());
    ASSERT_TRUE(server.waitForRequestCount(1));
    EXPECT_TRUE(FileDownload::isDownloading(destination));
    // The same files, spelled another way: one transfer.
    auto b = FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination.parent_path() / "." / "a.mp4", temporary, second.callbacks());
    auto c = FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary, third.callbacks());
    EXPECT_FALSE(a->joined());
    EXPECT_TRUE(b->joined());
    EXPECT_EQ(b->resumedFrom(), kept.size());
    c->cancel();
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return first.ended() && second.ended(); }, seconds(60)));
    env.runUntilIdle();
    EXPECT_EQ(server.requestsTo("GET", "video/a.mp4").size(), 1u);
    EXPECT_EQ(readAll(destination), source);
    EXPECT_FALSE(FileDownload::isDownloading(destination));
    for (const Heard* heard : { &first, &second }) {
        EXPECT_EQ(heard->finished, 1);
        EXPECT_TRUE(heard->failures.empty());
        EXPECT_EQ(heard->chunkSum, source.size()) << "every caller's chunks add up to the whole file";
        EXPECT_EQ(heard->expected, source.size());
    }
    EXPECT_FALSE(third.ended());
    EXPECT_EQ(third.chunkSum, 0u) << "a caller that left hears nothing";
}

TEST_F(FileDownloadTest, AJoinerHearsWhatHadArrivedAndTheLastCallerToLeaveStopsTheTransfer)
{
    const std::string source = sourceBytes(200'000);
    const std::string kept = source.substr(0, 80'000);
    writeAll(temporary, kept);
    server.respond("GET", "video/a.mp4", stalledRanges(source));
    Heard first, second;
    FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary, first.callbacks());
    ASSERT_TRUE(server.waitForRequestCount(1));
    // Joined while the rest is on its way: at once it hears what the file holds already.
    auto joiner = FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary, second.callbacks());
    ASSERT_TRUE(joiner->joined());
    ASSERT_TRUE(env.runUntil([&] { return second.chunkSum == kept.size(); }, seconds(10)));
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return first.ended() && second.ended(); }, seconds(60)));
    EXPECT_EQ(first.chunkSum, source.size());
    EXPECT_EQ(second.chunkSum, source.size());
    EXPECT_EQ(second.finished, 1);

    // Two callers of a stalled transfer leave: the request is cancelled and nobody is told.
    std::filesystem::remove(destination);
    Heard third, fourth;
    auto one = FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary, third.callbacks());
    auto two = FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary, fourth.callbacks());
    ASSERT_TRUE(server.waitForRequestCount(2));
    one->cancel();
    EXPECT_TRUE(FileDownload::isDownloading(destination)) << "one caller still waits";
    two->cancel();
    EXPECT_FALSE(FileDownload::isDownloading(destination));
    EXPECT_TRUE(env.runUntil([&] { return client->inFlightCount() == 0; }, seconds(30)));
    server.releaseStalls();
    env.runUntilIdle();
    EXPECT_FALSE(third.ended() || fourth.ended());
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_EQ(server.requestsTo("GET", "video/a.mp4").size(), 2u);
}

TEST_F(FileDownloadTest, AStartSharingOnlyOneFileWithARunningTransferIsRefused)
{
    const std::string source = sourceBytes(10'000);
    server.respond("GET", "video/a.mp4", stalledRanges(source));
    Heard first, other;
    FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary, first.callbacks());
    ASSERT_TRUE(server.waitForRequestCount(1));
    auto refused = FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination.parent_path() / "b.mp4", temporary, other.callbacks());
    EXPECT_FALSE(refused->isRunning());
    ASSERT_TRUE(env.runUntil([&] { return other.ended(); }, seconds(10)));
    EXPECT_EQ(other.failures.size(), 1u);
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return first.ended(); }, seconds(60)));
    EXPECT_EQ(first.finished, 1);
    EXPECT_EQ(readAll(destination), source);
    EXPECT_FALSE(std::filesystem::exists(destination.parent_path() / "b.mp4"));
    EXPECT_EQ(server.requestsTo("GET", "video/a.mp4").size(), 1u);
}

// Two addresses that would land in the same files: the second never takes the first one's bytes.
TEST_F(FileDownloadTest, AStartForAnotherAddressIntoTheSameFilesIsRefused)
{
    const std::string source = sourceBytes(10'000);
    server.respond("GET", "video/a.mp4", stalledRanges(source));
    Heard first, other;
    FileDownload::start(client, server.baseUrl() + "video/a.mp4", destination, temporary, first.callbacks());
    ASSERT_TRUE(server.waitForRequestCount(1));
    auto refused = FileDownload::start(client, server.baseUrl() + "vide/oa.mp4", destination, temporary, other.callbacks());
    EXPECT_FALSE(refused->joined());
    EXPECT_FALSE(refused->isRunning());
    ASSERT_TRUE(env.runUntil([&] { return other.ended(); }, seconds(10)));
    EXPECT_EQ(other.failures.size(), 1u);
    EXPECT_EQ(other.finished, 0);
    server.releaseStalls();
    ASSERT_TRUE(env.runUntil([&] { return first.ended(); }, seconds(60)));
    EXPECT_EQ(first.finished, 1);
    EXPECT_EQ(readAll(destination), source);
    EXPECT_TRUE(server.requestsTo("GET", "vide/oa.mp4").empty());
}

TEST_F(FileDownloadTest, ARestThatDoesNotMakeTheWholeFileNeverReplacesTheCachedOne)
{
    const std::string source = sourceBytes(100'000);
    const std::string older = sourceBytes(70'000);
    writeAll(destination, older);
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    };
    const std::string kept = source.substr(0, 40'000);
    // The kept part changed while the rest was on its way: what the file holds then is no part of
    // the file to continue, and it goes.
    const std::vector<Case> cases {
        { "the kept part went meanwhile", [&] { std::filesystem::remove(temporary); } },
        { "the kept part grew meanwhile", [&] { writeAll(temporary, kept + kept); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(temporary, kept);
        server.clearScripts();
        server.respond("GET", "video/a.mp4", [&, ranges = fileRangeResponder(source)](const FakeSchoolServer::Request& request) {
            c.meanwhile();
            return ranges(request);
        });
        Outcome outcome = download();
        EXPECT_FALSE(outcome.finished);
        EXPECT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(readAll(destination), older) << "the cached file stays as it was";
        EXPECT_FALSE(std::filesystem::exists(temporary));
    }
}

}
}
