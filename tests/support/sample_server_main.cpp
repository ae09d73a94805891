// vorlo_sample_server: serves the sample school on 127.0.0.1 until it is stopped (SIGINT or
// SIGTERM). Prints "port <n>" on its first line, so that a script can point the program at it, and
// then, once per path, each request it has no answer for. The live screen's address of the sample
// cameras is read from VORLO_SAMPLE_CAMERA_URL (it holds the camera's password and is never
// printed); uploads to its object storage ("storage/") are kept in a folder of its own, removed on exit.
//
//     vorlo_sample_server [--port N] [--data FOLDER]
#include "tests/support/FakeSchoolServer.h"
#include "tests/support/SampleSchool.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <pthread.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    int port = 0;
    std::filesystem::path folder = vorlo::test::SampleSchool::defaultFolder();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--port") == 0)
            port = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--data") == 0)
            folder = argv[i + 1];
    }
    vorlo::test::SampleSchool school;
    if (const char* camera = std::getenv("VORLO_SAMPLE_CAMERA_URL"))
        school.setCameraUrl(camera);
    std::string uploads = (std::filesystem::temp_directory_path() / "vorlo-sample-storage-XXXXXX").string();
    if (!mkdtemp(uploads.data())) {
        std::fprintf(stderr, "vorlo_sample_server: cannot make a folder for uploads\n");
        return 1;
    }
    school.setUploadsFolder(uploads);
    if (!school.load(folder)) {
        std::fprintf(stderr, "vorlo_sample_server: cannot read the sample data in %s\n", folder.c_str());
        return 1;
    }
    // The server's threads inherit the blocked set, so the signals wait for sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    vorlo::test::FakeSchoolServer server;
    if (!server.start(port)) {
        std::fprintf(stderr, "vorlo_sample_server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    server.setUnscriptedObserver([](const std::string& target) {
        std::printf("vorlo_sample_server: no answer for %s\n", target.c_str());
        std::fflush(stdout);
    });
    school.install(server);
    std::printf("port %d\n", server.port());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    std::error_code error;
    std::filesystem::remove_all(uploads, error);
    std::printf("vorlo_sample_server: stopped\n");
    return 0;
}
