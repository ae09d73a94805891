// SampleActivities: the sample school's answers to the activity work screens, computed from
// sample/activities.json: the signed-in user's works by page, one work, its comments by page, the
// messages on the works, the works a recommend slot is bought for, and the praise, collect, comment,
// share and slot purchase actions accepted.
#pragma once

#include <filesystem>

namespace vorlo::test {

class FakeSchoolServer;

void installSampleActivities(FakeSchoolServer& server, const std::filesystem::path& folder);

}
