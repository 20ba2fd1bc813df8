#pragma once
// --check-content: loads every scene, template, animation, sound and font and reports
// the first problem with its file and JSON path.
#include <string>

namespace orv {

class Engine;
class Content;

bool CheckContent(Engine& engine, std::string& report);
// Every font of fonts.json opens; the message names the font and file otherwise.
bool CheckFonts(Content& content, std::string& error);

}  // namespace orv
