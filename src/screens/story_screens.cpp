/*
 * Points two of the stage clear's hooks at the story scene and staff roll functions.
 */
#include "screens/story_screens.h"

#include "screens/stage_clear.h"
#include "screens/staff_roll.h"
#include "screens/story_scene.h"

namespace q4 {

void install_story_screens() {
  stage_clear_scenes.story_scene = run_story_scene;
  stage_clear_scenes.staff_roll = run_staff_roll;
}

}  // namespace q4
