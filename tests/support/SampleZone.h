// SampleZone: the sample school's answers to the zone feed and its publish screens, computed from
// sample/zone.json: the feed by page and kind, new posts kept at its top, praise and delete kept,
// the share page; and the voice posts' files in sample/zone, as object storage serves them.
#pragma once

#include <filesystem>

namespace vorlo::test {

class FakeSchoolServer;

void installSampleZone(FakeSchoolServer& server, const std::filesystem::path& folder);

}
