// SampleActivityPage: the sample school's answers to the activity centre, the activity page and the
// join screen, computed from sample/activity_page.json and the works of sample/activities.json: the
// school's activities, an activity's detail, its works page by page (in the asked order; the award
// list holds the awarded ones), the hot list (the editor's pick, the recommend slot and the
// recommended works), the unread message count, saved works and the slot check.
#pragma once

#include <filesystem>

namespace vorlo::test {

class FakeSchoolServer;

void installSampleActivityPage(FakeSchoolServer& server, const std::filesystem::path& folder);

}
