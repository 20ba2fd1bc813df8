#pragma once
// --check-content: loads every scene, template, animation, sound and font and reports
// the first problem with its file and JSON path.
#include <string>

#include "engine/raster/font_cache.h"

namespace orv {

class Engine;
class Content;

bool CheckContent(Engine& engine, std::string& report);
// Every font of fonts.json passes the check (at start-up only the cheap one, so no face
// is opened before text needs it); the message names the font and file otherwise.
bool CheckFonts(Content& content, std::string& error, FontCheck depth = FontCheck::Header);

}  // namespace orv
