/*
 * Tells whether two files match from the success flag of one external command.
 */
#include "tests/video/ShortVideoSupport.h"

#include "tests/support/ImageTools.h"

namespace vorlo::test {

bool sameFiles(const std::filesystem::path& a, const std::filesystem::path& b)
{
    bool same = false;
    runCommand("cmp -s " + quoted(a) + " " + quoted(b), &same);
    return same;
}

}
