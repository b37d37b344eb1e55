// Test entry: every test binary draws offscreen and plays sound into nothing, whether CTest or a
// developer starts it; a developer may still choose another video driver.
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
#ifdef QM_TSAN
    // The software rasteriser's own worker threads race outside our code; without them every drawing
    // test still runs, and the sanitizer watches only the engine's threads. Children (the executable
    // run by the end-to-end tests) inherit it.
    setenv("LP_NUM_THREADS", "0", 1);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
