// The story scenes: pages of text over a background with the pictures the script places.
#pragma once

namespace q4 {

constexpr int STORY_SCENES = 5;
// "data\demo_01_01.txt" .. "data\demo_03_02.txt"; any other scene plays scene 0's file.
const char* story_scene_file(int scene);

// Loads, shows and frees one scene; returns when it ends or is skipped (cancel). Decide turns
// the page once the input has been empty; both play the decide sound. The caller owns the
// music. A script that cannot be opened shows nothing.
void run_story_scene(int scene);

}  // namespace q4
