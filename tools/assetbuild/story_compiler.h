// Story scene scripts written in UTF-8 (assets/story/<name>.txt) compiled into the game's
// Shift-JIS, CR LF scripts (<game>/data/<name>.txt). The one place the scripts are converted.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace q4::assets {

struct BuildContext;

// Converts and checks a script; errors (file:line: why) go to ctx.errors. A text line must be
// all full-width and fit one display line (20 characters, 21 with a closing mark); a command
// line is ASCII and padded to an even length; a page holds at most five lines and a full page
// is not followed by "#w" (that would show an empty page); the script ends with "#e" after a
// "#w"; every "#g" names a picture the builder makes (assets/images/data/<name>.sheet).
bool compile_story(BuildContext& ctx, const std::string& path, const std::string& utf8,
                   std::vector<uint8_t>& out);

// Builds one target "story/<name>.txt" into data/<name>.txt.
bool build_story(BuildContext& ctx, const std::string& target);

}  // namespace q4::assets
