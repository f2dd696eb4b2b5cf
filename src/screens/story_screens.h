// Plugs the story scenes and the staff roll into the stage clear's scene hooks.
#pragma once

namespace q4 {

// Sets stage_clear_scenes.story_scene (the opening, the scene after stage 4 and the ending)
// and stage_clear_scenes.staff_roll. The CG reward is the CG viewer's: its owner sets
// stage_clear_scenes.cg_reward, which the stage clear already calls at the right moment.
void install_story_screens();

}  // namespace q4
