// The program entry: hands control to the application loop.
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

int main(int, char**)
{
    vorlo::Log::info("main", "vorlo starting");
    vorlo::RunLoop::main().runUntilIdle();
    vorlo::Log::info("main", "vorlo stopped");
    return 0;
}
