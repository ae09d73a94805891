// SampleScore: the sample school's score answers, read from mall_score.json of the sample folder:
// the parents', teachers' and growth rankings a page at a time (an empty page after the last), the
// own growth values, the score tasks and the class activities the task screen shows.
//
//     installSampleScore(server, SampleSchool::defaultFolder());
#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>

namespace vorlo::test {

class FakeSchoolServer;

void installSampleScore(FakeSchoolServer& server, const std::filesystem::path& folder);

// The answer to page `page` (from 1) of a list of pages: that page, or an empty list after the last.
Json sampleRankPage(const Json& pages, long long page);

}
